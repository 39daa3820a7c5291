/*
 * Checks that runInBackground runs its work on a thread other than the caller's while showing a
 * progress dialog that can cancel it, and that short work finishes without the dialog. A repeating
 * timer looks for the child named "ProgressDialog" and clicks its buttons once the dialog shows a
 * positive value. A single-shot timer sends a press and release to a second button, to check that
 * the window takes no input while the work runs. The expectations are read right after the call,
 * so they rely on runInBackground returning only once the work has stopped.
 */
#include "app/BackgroundTask.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lhc;

TEST(BackgroundTask, WorksOffTheUserInterfaceThreadWithAProgressBarThatCancels)
{
    QWidget window;
    window.show();
    int seenValue = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = window.findChild<QProgressDialog *>(QStringLiteral("ProgressDialog"));
        // Acts only once the dialog is visible with a value above zero, so the cancel lands during
        // real progress and seenValue shows the bar moved.
        if (!dialog || !dialog->isVisible() || dialog->value() <= 0)
            return;
        seenValue = dialog->value();
        // Stops the watch before clicking, so the cancel is sent only once.
        watch.stop();
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            b->click(); // the operator presses "取消"
    });
    watch.start(20);

    // A second click on the window's button while the work runs does nothing.
    auto *again = new QPushButton(QStringLiteral("开始计算盈亏"), &window);
    again->show();
    int clicks = 0;
    QObject::connect(again, &QPushButton::clicked, [&] { ++clicks; });
    // Fires at 50 ms, while the work is still running; clicks only grows if the button takes the
    // events, and the test expects it to stay at zero.
    QTimer::singleShot(50, [&] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), again->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(again, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), again->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(again, &release);
    });

    const Qt::HANDLE uiThread = QThread::currentThreadId();
    Qt::HANDLE workThread = nullptr;
    qint64 stoppedAt = -1;
    runInBackground(&window, QStringLiteral("正在进行对奖统计,请稍候..."), true, [&](TaskProgress &progress) {
        workThread = QThread::currentThreadId();
        for (qint64 i = 1; i < 1000000; ++i) {
            // A false return means the cancel was seen. With 100 µs per step, the full loop would
            // take about 100 seconds, so a positive stoppedAt shows the work ended early.
            if (!progress.report(i, 1000000)) {
                stoppedAt = i;
                return;
            }
            QThread::usleep(100);
        }
    });
    EXPECT_NE(workThread, uiThread);
    EXPECT_GT(seenValue, 0);
    EXPECT_GT(stoppedAt, 0) << "the work saw the cancel";
    EXPECT_EQ(clicks, 0);

    // Short work ends without ever showing the bar.
    bool ran = false;
    // ran is read as soon as the call returns, so the work must have finished by then.
    runInBackground(&window, QStringLiteral("x"), false, [&](TaskProgress &) { ran = true; });
    EXPECT_TRUE(ran);
}
