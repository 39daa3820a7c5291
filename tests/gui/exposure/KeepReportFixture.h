#pragma once

#include "Screenshot.h"
#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "store/DefaultData.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace lhc::test {

// Posts an order for a name as the entry screens do.
inline void bet(const QString &name, const QString &type, const QString &method, const QString &item, double amount,
                double total)
{
    TXzRec order = makeOrder(name, type, method, item, amount, total);
    QString message;
    ASSERT_TRUE(PrepareOrder(order, &message)) << message.toStdString();
    ASSERT_TRUE(PostOrder(order).Success);
}

// The book of the screen tests: singles on 07, 12 and 25, a bundle-special bet counted as a
// bundle and a linked-number bet.
inline void seedBook()
{
    for (const auto &[number, amount] : {std::pair{"07", 300}, std::pair{"12", 150}, std::pair{"25", 80}})
        bet(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"), QString::fromLatin1(number), amount,
            amount);
    bet(kDefaultClient, QStringLiteral("包特"), QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 100, 100);
    bet(kDefaultClient, QStringLiteral("特平|五不中"), QStringLiteral("每注"), QStringLiteral("\"03,04,05,06,07\""),
        100, 100);
}

// Keys as the operator types them: each to the widget that has the keyboard focus.
inline void typeKeys(const QString &text)
{
    for (const QChar ch : text) {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        const Qt::Key key = ch.isDigit() ? Qt::Key(Qt::Key_0 + ch.digitValue())
            : ch == QLatin1Char('-')     ? Qt::Key_Minus
                                         : Qt::Key_A;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
        QApplication::processEvents();
    }
}

inline void pressKey(Qt::Key key)
{
    QWidget *w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
    QApplication::processEvents();
}

// Runs `act` on the next modal dialog as soon as it is open.
inline void whenModal(std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

// Into the build folder, beside the test program.
inline void screenshot(QWidget *w, const QString &name)
{
    QApplication::processEvents();
    saveScreenshot(w, name);
}

} // namespace lhc::test
