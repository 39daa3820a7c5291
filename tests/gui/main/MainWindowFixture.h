#pragma once

#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "main/MainWindow.h"
#include "store/DefaultData.h"

#include "TestDatabase.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>
#include <QWindow>

#include <memory>

namespace lhc::test {

// Input as the operator gives it: events through the application, so every filter sees them.
inline void keyClick(QWidget *w, Qt::Key key, const QString &text = {})
{
    QString t = text;
    if (t.isEmpty()) {
        if (key == Qt::Key_Return)
            t = QStringLiteral("\r");
        else if (key == Qt::Key_Plus)
            t = QStringLiteral("+");
        else if (key == Qt::Key_Escape)
            t = QString(QChar(27));
        else if (key == Qt::Key_Backspace)
            t = QString(QChar(8));
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
}

inline void keyClicks(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        const Qt::Key key = ch.isDigit() ? Qt::Key(Qt::Key_0 + ch.digitValue())
            : ch == QLatin1Char('.')     ? Qt::Key_Period
            : ch == QLatin1Char('+')     ? Qt::Key_Plus
            : ch == QLatin1Char('-')     ? Qt::Key_Minus
                                         : Qt::Key_A;
        keyClick(w, key, QString(ch));
    }
}

// Typing at the keyboard: each key goes to the window that has the keyboard, and there to its focus.
inline void typeAtKeyboard(const QString &text)
{
    for (const QChar ch : text) {
        QWindow *target = QGuiApplication::focusWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, ch.toLatin1());
    }
    QApplication::processEvents();
}

inline void mouseClick(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
}

// A UDP port nothing listens on now.
inline quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// A TCP port nothing listens on now (the server's PORT cannot be 0).
inline quint16 freeTcpPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A logged-in main window on a fresh database; message boxes are recorded and answered.
class MainWindowFixture {
public:
    void open()
    {
        runtime().operatorName = kHostOperator;
        // Notices of other programs on this machine (other tests' windows) never reach this window.
        runtime().refreshPort = freeUdpPort();
        Settings::instance().set(Key::PLAYAUDIO, false);
        Settings::instance().set(Key::KEYBOARD, false);
        setMsgBoxHandler([this](const MsgBoxCall &call) {
            messages << call.text;
            captions << call.caption;
            return answer;
        });
        window = std::make_unique<MainWindow>();
        window->setConfirmClose(false);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }

    void close()
    {
        window.reset();
        setMsgBoxHandler({});
    }

    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *w = window->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    void click(const QString &name)
    {
        find<QPushButton>(name)->click();
        QApplication::processEvents();
    }
    // Types into an emptied line edit that has the focus, key by key.
    void type(const QString &name, const QString &text)
    {
        QLineEdit *e = find<QLineEdit>(name);
        e->setFocus();
        e->clear();
        QApplication::processEvents();
        keyClicks(e, text);
    }
    void key(const QString &name, Qt::Key k) { keyClick(find<QWidget>(name), k); }
    QString text(const QString &name) const { return find<QLineEdit>(name)->text(); }
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }

    std::unique_ptr<MainWindow> window;
    QStringList messages;
    QStringList captions;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

// A test of the main window as the operator finds it after the login, on a database of `Engine`'s
// (DatabaseTest: each engine in turn).
template <typename Engine> class MainWindowOn : public Engine, public MainWindowFixture {
protected:
    void SetUp() override
    {
        Engine::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        open();
    }
    void TearDown() override
    {
        close();
        Engine::TearDown();
    }
};

} // namespace lhc::test
