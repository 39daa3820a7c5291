#pragma once

#include "../main/MainWindowFixture.h"
#include "ScreenOnDatabase.h"

#include "Screenshot.h"
#include "entry/Tfrm_Dhte.h"
#include "exposure/Exposure.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTimer>

#include <functional>

namespace lhc::test {

// A main window on a fresh database with its entry dialogs reached by name.
class EntryDialogFixture : public MainWindowFixture {
public:
    template <typename T = QWidget> T *in(QWidget *dialog, const QString &name) const
    {
        T *w = dialog->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Types into a box of a dialog, key by key, after emptying it.
    void typeIn(QWidget *dialog, const QString &name, const QString &text)
    {
        QLineEdit *e = in<QLineEdit>(dialog, name);
        e->setFocus();
        e->clear();
        keyClicks(e, text);
    }
    void keyIn(QWidget *dialog, const QString &name, Qt::Key key) { keyClick(in<QWidget>(dialog, name), key); }
    void clickIn(QWidget *dialog, const QString &name)
    {
        in<QAbstractButton>(dialog, name)->click();
        QApplication::processEvents();
    }
    QString label(QWidget *dialog, const QString &name) const { return in<QLabel>(dialog, name)->text(); }

    // Opens a main-window dialog by its button and returns it.
    template <typename T> T *openDialog(const QString &button, const QString &objectName)
    {
        click(button);
        T *d = window->findChild<T *>(objectName);
        EXPECT_NE(d, nullptr) << objectName.toStdString();
        if (d) {
            EXPECT_TRUE(d->isVisible());
        }
        return d;
    }

    static bool waitFor(const std::function<bool()> &done, int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Runs `drive` on the modal dialog once it is shown (the caller then starts the modal loop).
    static void whenModal(const std::function<void(QWidget *)> &drive)
    {
        QTimer::singleShot(0, [drive] {
            QWidget *modal = nullptr;
            waitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, 5000);
            if (modal)
                drive(modal);
        });
    }

    // The client's single-number stake on a number.
    static double stake(int n) { return LoadNumberFigures(kViewSingle, kDefaultClient, true).value(n); }
    static double total() { return GetFieldSum(QStringLiteral("xzlb"), QStringLiteral("总额")); }

    // Saves a screenshot of a dialog into the build folder, beside the test program.
    static void screenshot(QWidget *dialog, const QString &name)
    {
        saveScreenshot(dialog, QStringLiteral("entry_") + name);
    }
};

// The fixture on each engine's fresh database.
using EntryDialogTest = ScreenOnDatabase<EntryDialogFixture>;

} // namespace lhc::test
