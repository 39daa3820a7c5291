#pragma once

#include "../main/MainWindowFixture.h"

#include "Screenshot.h"
#include "app/InputBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace lhc::test {

// A logged-in main window whose modal screens the test drives; input boxes are answered from
// `inputs` in order and recorded in `prompts`.
class AdminScreenTest : public DatabaseTest, public MainWindowFixture {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        open();
        setInputBoxHandler([this](const InputBoxCall &call) -> std::optional<QString> {
            prompts << call.caption + QLatin1Char('|') + call.prompt;
            if (inputs.isEmpty())
                return std::nullopt;
            return inputs.takeFirst();
        });
    }
    void TearDown() override
    {
        setInputBoxHandler({});
        close();
        DatabaseTest::TearDown();
    }

    // Clicks a main-window button that opens a modal dialog, runs `act` on the dialog once it shows,
    // and returns when the dialog has closed (`act` closes it, or it is rejected afterwards).
    template <typename Dialog> void drive(const QString &buttonName, const std::function<void(Dialog *)> &act)
    {
        bool ran = false;
        std::function<void()> poll;
        poll = [&] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(10, poll);
                return;
            }
            ran = true;
            act(dialog);
            if (dialog->isVisible())
                dialog->reject();
        };
        QTimer::singleShot(0, poll);
        click(buttonName);
        EXPECT_TRUE(ran) << buttonName.toStdString();
    }

    // Saves a picture of a widget into the build folder, beside the test program.
    static void screenshot(QWidget *w, const QString &name)
    {
        QApplication::processEvents();
        saveScreenshot(w, QStringLiteral("admin_") + name);
    }

    QStringList inputs;
    QStringList prompts;
};

} // namespace lhc::test
