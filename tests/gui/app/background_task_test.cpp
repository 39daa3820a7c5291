#include "app/BackgroundTask.h"

#include <QApplication>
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
        if (!dialog || !dialog->isVisible() || dialog->value() <= 0)
            return;
        seenValue = dialog->value();
        watch.stop();
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            b->click(); // the operator presses "取消"
    });
    watch.start(20);

    const Qt::HANDLE uiThread = QThread::currentThreadId();
    Qt::HANDLE workThread = nullptr;
    qint64 stoppedAt = -1;
    runInBackground(&window, QStringLiteral("正在进行对奖统计,请稍候..."), true, [&](TaskProgress &progress) {
        workThread = QThread::currentThreadId();
        for (qint64 i = 1; i < 1000000; ++i) {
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

    // Short work ends without ever showing the bar.
    bool ran = false;
    runInBackground(&window, QStringLiteral("x"), false, [&](TaskProgress &) { ran = true; });
    EXPECT_TRUE(ran);
}
