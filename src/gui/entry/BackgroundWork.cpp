/*
 * Starts `work` on a new QThread and spins a local event loop until the thread's finished signal,
 * with a busy progress dialog that appears only if the work lasts past 300 ms.
 */
#include "entry/BackgroundWork.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

#include <memory>

namespace lhc {

void RunWithWaitWindow(QWidget *parent, const QString &label, const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    // An empty cancel text gives no cancel button; the 0..0 range shows a busy indicator.
    QProgressDialog wait(label, QString(), 0, 0, parent);
    wait.setObjectName(QStringLiteral("WaitWindow"));
    wait.setWindowTitle(QStringLiteral("请稍候"));
    wait.setWindowModality(Qt::ApplicationModal);
    wait.setMinimumDuration(300);
    // setValue starts the minimum-duration timer that pops the dialog up after 300 ms.
    wait.setValue(0);
    QEventLoop loop;
    // Connected before start, so work that ends at once still quits the loop.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // Clicks and keys are held back while waiting; wait then makes sure the thread has ended
    // before the QThread is deleted.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
}

} // namespace lhc
