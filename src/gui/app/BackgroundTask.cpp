#include "app/BackgroundTask.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <memory>

namespace lhc {

namespace {

constexpr int kShowAfterMs = 400; // short work never flashes a dialog
constexpr int kUpdateMs = 50;

// While the work runs, the operator's input reaches the progress dialog only: a second click on
// the button that started it, or closing its window, must wait until it has ended.
class InputGuard : public QObject {
public:
    explicit InputGuard(QWidget *allowed) : m_allowed(allowed) { qApp->installEventFilter(this); }
    ~InputGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::Close: {
            auto *w = qobject_cast<QWidget *>(watched);
            return w && w != m_allowed && !m_allowed->isAncestorOf(w);
        }
        default:
            return false;
        }
    }

private:
    QWidget *m_allowed;
};

} // namespace

bool TaskProgress::report(qint64 done, qint64 total)
{
    m_total = total;
    m_done = done;
    return !m_cancelled;
}

void runInBackground(QWidget *parent, const QString &label, bool cancellable,
                     const std::function<void(TaskProgress &)> &work)
{
    TaskProgress progress;
    QProgressDialog dialog(label, cancellable ? QStringLiteral("取消") : QString(), 0, 0, parent);
    dialog.setObjectName(QStringLiteral("ProgressDialog"));
    dialog.setWindowTitle(QStringLiteral("请稍候"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(kShowAfterMs);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    if (!cancellable)
        dialog.setCancelButton(nullptr);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&progress, &dialog] {
        progress.cancel();
        dialog.setLabelText(QStringLiteral("正在取消,请稍候..."));
    });

    const InputGuard guard(&dialog);
    std::unique_ptr<QThread> thread(QThread::create([&work, &progress] { work(progress); }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer update;
    QObject::connect(&update, &QTimer::timeout, &dialog, [&] {
        const qint64 total = progress.total();
        if (total > 0) {
            // The bar counts in thousandths: row counts may exceed an int.
            dialog.setMaximum(1000);
            dialog.setValue(static_cast<int>(progress.done() * 1000 / total));
        } else {
            dialog.setValue(0); // a busy bar until the work says how much there is
        }
    });
    update.start(kUpdateMs);
    thread->start();
    loop.exec();
    thread->wait();
}

} // namespace lhc
