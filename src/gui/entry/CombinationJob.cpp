/*
 * Each start cancels the previous run and runs GetZh on a new QThread with a shared Run holding
 * the cancel flag and the result. Progress and the end are queued back to this object's thread and
 * ignored unless that Run is still m_current, so a superseded run's result is dropped. Threads
 * stay in m_threads until finished; the destructor cancels and waits for those left.
 */
#include "entry/CombinationJob.h"

#include <QThread>

namespace lhc {

CombinationJob::CombinationJob(QObject *parent) : QObject(parent) {}

CombinationJob::~CombinationJob()
{
    cancel();
    // Finished threads have already removed themselves, so only live ones are waited for and
    // deleted here.
    for (QThread *t : std::as_const(m_threads)) {
        t->wait();
        delete t;
    }
}

void CombinationJob::start(const CombinationInput &input)
{
    cancel();
    auto run = std::make_shared<Run>();
    run->id = ++m_nextId;
    m_current = run;
    m_running = true;
    // The destructor waits for every thread, so `this` outlives them.
    QThread *thread = QThread::create([this, run, input] {
        GenerationControl control;
        control.cancel = &run->cancel;
        // Called on the worker thread; the queued call moves the signal onto this object's thread,
        // and the Run check drops progress of a superseded run.
        control.progress = [this, run](std::uint64_t done, std::uint64_t total) {
            QMetaObject::invokeMethod(
                this,
                [this, run, done, total] {
                    if (m_current == run)
                        Q_EMIT progress(done, total);
                },
                Qt::QueuedConnection);
        };
        // GetZh sets `cancelled`; it is read only after the thread finished.
        run->list = GetZh(input, control, &run->cancelled);
    });
    m_threads << thread;
    connect(thread, &QThread::finished, this, [this, thread, run] {
        // Removed before deleteLater, so the destructor never waits on a thread about to be freed.
        m_threads.removeOne(thread);
        thread->deleteLater();
        if (m_current != run)
            return; // superseded
        m_running = false;
        // Only the current run reaches here; m_running stays true while a newer run is current.
        m_result = std::move(run->list);
        Q_EMIT finished(run->cancelled);
    });
    thread->start();
}

void CombinationJob::cancel()
{
    // Only raises the flag; the run still ends through finished, with `cancelled` as GetZh reports
    // it.
    if (m_current)
        m_current->cancel = true;
}

} // namespace lhc
