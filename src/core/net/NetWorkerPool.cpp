/*
 * Runs posted work on a fixed set of threads that share one mutex-guarded queue: post queues a
 * task and wakes one worker, and stop sets the flag, wakes every worker and joins them once the
 * queue has run dry.
 */
#include "net/NetWorkerPool.h"

#include "store/Database.h"

#include <algorithm>

namespace lhc {

NetWorkerPool::~NetWorkerPool()
{
    stop();
}

int NetWorkerPool::defaultSize()
{
    return std::max(4, 2 * QThread::idealThreadCount());
}

void NetWorkerPool::start(int threads)
{
    // Joins any threads of an earlier start before launching new ones.
    stop();
    m_stopping = false;
    for (int i = 0; i < threads; ++i) {
        m_threads.push_back(std::unique_ptr<QThread>(QThread::create([this] { run(); })));
        m_threads.back()->setObjectName(QStringLiteral("net-worker"));
        m_threads.back()->start();
    }
}

void NetWorkerPool::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_waiting.wakeAll();
    }
    for (auto &t : m_threads)
        t->wait();
    m_threads.clear();
}

void NetWorkerPool::post(std::function<void()> work)
{
    QMutexLocker lock(&m_mutex);
    m_queue.push_back(std::move(work));
    m_waiting.wakeOne();
}

void NetWorkerPool::run()
{
    // Connected before the first login needs it; a database that does not answer now is tried
    // again by the first statement.
    Database::instance().connection();
    for (;;) {
        std::function<void()> work;
        {
            QMutexLocker lock(&m_mutex);
            while (m_queue.empty() && !m_stopping)
                m_waiting.wait(&m_mutex);
            // Reached with work queued only while it remains, so stop still lets queued tasks run.
            if (m_queue.empty())
                return;
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Run outside the lock, so other workers take tasks meanwhile.
        work();
    }
}

} // namespace lhc
