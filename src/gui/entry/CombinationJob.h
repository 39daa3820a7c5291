#pragma once

#include "entry/Combinations.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <memory>

class QThread;

namespace lhc {

// Generates combinations on a worker thread, reporting progress and taking a cancel; a newer
// start supersedes a running one, whose result is dropped.
class CombinationJob : public QObject {
    Q_OBJECT
public:
    explicit CombinationJob(QObject *parent = nullptr);
    ~CombinationJob() override;

    void start(const CombinationInput &input);
    void cancel();
    bool isRunning() const { return m_running; }
    // The list of the last finished run.
    CombinationList take() { return std::move(m_result); }

Q_SIGNALS:
    void progress(quint64 done, quint64 total);
    // The last started run ended; `cancelled` when it was cancelled (then the list is empty).
    void finished(bool cancelled);

private:
    struct Run {
        int id = 0;
        std::atomic_bool cancel{false};
        CombinationList list;
        bool cancelled = false;
    };

    std::shared_ptr<Run> m_current;
    QList<QThread *> m_threads;
    CombinationList m_result;
    int m_nextId = 0;
    bool m_running = false;
};

} // namespace lhc
