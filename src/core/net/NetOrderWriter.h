#pragma once

#include "net/NetSession.h"

#include <QMutex>
#include <QSet>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

namespace lhc {

// The reply to an order that found the writer's queue full; the peer may send it again.
inline const QString kReplyBusy = QStringLiteral("Ed:服务端忙，请稍后再发");

// Books the orders that the server's connection threads have checked, and answers each only once
// it is committed.
//
// PostgreSQL: the connection thread books its order itself, in a transaction of its own on its own
// connection; the database keeps concurrent orders apart (the conditional credit update, the unique
// order identifier, transactions). An order that fails is tried once more, so that a resend racing
// its first copy is answered as the duplicate it is. When the connection was lost, perhaps during
// COMMIT, nobody but the database knows whether the order was booked: the thread asks it by the
// order's identifier once it answers again (within kRecoveryMs), and books the order if it is not
// there; failing that, the answer is kReplyResend, never "not booked".
//
// SQLite, which has one writer at a time: one writer thread books for every connection, with
// commits that are on disk before they return (an acknowledged order survives a power cut).
// Connections queue their orders (at most `capacity` waiting; beyond that the answer is
// kReplyBusy) and are answered after the commit. The writer takes every waiting order, books them all in one
// transaction and commits (group commit: one disk flush for the batch); when any of them fails, the batch is rolled
// back and its orders are booked one transaction each.
class NetOrderWriter {
public:
    static constexpr int kDefaultCapacity = 1024;
    static constexpr int kMaxBatch = 256;
    static constexpr int kRecoveryMs = 15000;
    static constexpr int kRecoveryPauseMs = 250;
    static constexpr qsizetype kMaxUnresolved = 100000;

    explicit NetOrderWriter(BookingFn book, int capacity = kDefaultCapacity);
    ~NetOrderWriter();
    NetOrderWriter(const NetOrderWriter &) = delete;
    NetOrderWriter &operator=(const NetOrderWriter &) = delete;

    // Books one checked order and returns its result; blocks until it is committed or refused.
    NetOrderResult book(const NetOrderRequest &request);

    using Answer = std::function<void(const NetOrderResult &)>;
    // SQLite: queues one checked order for the writer thread without waiting. `answer` runs on the
    // writer thread once the order's transaction has ended, or at once on the caller's thread
    // (refused already, or the queue is full).
    void enqueue(const NetOrderRequest &request, Answer answer);

    // Ends the writer thread after the orders already queued. The next order starts it again.
    void stop();
    // Orders waiting for a lost database stop waiting and are answered kReplyResend (the server is
    // stopping); `on` false lets them wait again.
    void setGivingUp(bool on);

    // Orders waiting for the writer now.
    int queued() const;

private:
    struct Job {
        NetOrderRequest request;
        Answer answer;
        NetOrderResult result;
    };
    class WriterThread;

    NetOrderResult bookOnOwnConnection(const NetOrderRequest &request);
    void writerLoop();
    void bookBatch(const std::deque<std::unique_ptr<Job>> &batch);
    bool takeUnresolved(const QString &id);
    void rememberUnresolved(const QString &id);

    BookingFn m_book;
    int m_capacity;
    mutable QMutex m_mutex;
    QWaitCondition m_queued; // the writer waits for orders
    std::deque<std::unique_ptr<Job>> m_queue;
    bool m_stopping = false;
    std::unique_ptr<QThread> m_writer;
    std::atomic<bool> m_givingUp{false};
    // Orders answered kReplyResend: their lost try may have been written, without its log line and
    // notice. When the station sends one again and it is found booked, those go out then.
    QSet<QString> m_unresolved;
};

} // namespace lhc
