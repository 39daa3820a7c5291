#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace lhc {

// A fixed number of threads that run the server's database work (login checks; bookings on
// PostgreSQL), so that the threads serving sockets never wait for the database and a thousand
// stations need no more database connections than there are workers. Each worker keeps its own
// connection (Database opens one per thread) for as long as the pool runs.
class NetWorkerPool {
public:
    NetWorkerPool() = default;
    ~NetWorkerPool();
    NetWorkerPool(const NetWorkerPool &) = delete;
    NetWorkerPool &operator=(const NetWorkerPool &) = delete;

    void start(int threads);
    // Runs what is queued already, then ends the threads.
    void stop();
    // Queued in the order posted; run by the first free worker.
    void post(std::function<void()> work);

    // Twice the cores, at least 4: enough to keep the database busy while some workers wait on it.
    static int defaultSize();

private:
    void run();

    QMutex m_mutex;
    QWaitCondition m_waiting;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

} // namespace lhc
