#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

namespace lhc {

// What work on another thread tells the progress bar, and how it learns of a cancel.
class TaskProgress {
public:
    // Thread-safe; false once the operator has cancelled.
    bool report(qint64 done, qint64 total);
    bool cancelled() const { return m_cancelled.load(); }

    qint64 done() const { return m_done.load(); }
    qint64 total() const { return m_total.load(); }
    void cancel() { m_cancelled = true; }

private:
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    std::atomic<bool> m_cancelled{false};
};

// Runs `work` on a thread of its own (with its own database connection) while the user interface
// keeps running and, after a short moment, a modal progress bar shows `label`. With `cancellable`
// the bar has a "取消" button that makes TaskProgress::report return false. Returns when the work
// has ended.
void runInBackground(QWidget *parent, const QString &label, bool cancellable,
                     const std::function<void(TaskProgress &)> &work);

} // namespace lhc
