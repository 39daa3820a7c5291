#include "net/NetOrderWriter.h"

#include "store/Database.h"

#include <QDeadlineTimer>
#include <QSemaphore>

namespace lhc {

class NetOrderWriter::WriterThread : public QThread {
public:
    explicit WriterThread(NetOrderWriter *owner) : m_owner(owner) {}

protected:
    void run() override { m_owner->writerLoop(); }

private:
    NetOrderWriter *m_owner;
};

NetOrderWriter::NetOrderWriter(BookingFn book, int capacity) : m_book(std::move(book)), m_capacity(capacity) {}

NetOrderWriter::~NetOrderWriter()
{
    stop();
}

NetOrderResult NetOrderWriter::book(const NetOrderRequest &request)
{
    if (!request.refusal.isEmpty()) {
        NetOrderResult r;
        r.reply = request.refusal;
        return r;
    }
    if (Database::instance().engine() != Engine::Sqlite)
        return bookOnOwnConnection(request);
    NetOrderResult result;
    QSemaphore answered;
    enqueue(request, [&](const NetOrderResult &r) {
        result = r;
        answered.release();
    });
    answered.acquire();
    return result;
}

namespace {

bool failed(const NetOrderResult &r)
{
    return !r.booked && r.reply == kReplyNotBooked && !r.failure.isEmpty();
}

} // namespace

NetOrderResult NetOrderWriter::bookOnOwnConnection(const NetOrderRequest &request)
{
    Database &db = Database::instance();
    // A failed commit may still have been written (the server can die after writing it, before its
    // answer): then, as when the connection is lost, only the database can say, once it answers.
    const auto outcomeUnknown = [&db](const NetOrderResult &r) { return r.commitUnknown || db.connectionLost(); };
    const QString id = request.order.XzGuid;
    NetOrderResult r = handleNetOrder(request, m_book, takeUnresolved(id));
    if (!failed(r))
        return r;
    if (!outcomeUnknown(r)) {
        r = handleNetOrder(request, m_book); // a resend racing its first copy: now a duplicate
        if (!failed(r) || !outcomeUnknown(r))
            return r;
    }
    const QString firstFailure = r.failure;
    QDeadlineTimer deadline(kRecoveryMs);
    while (!m_givingUp) {
        r = handleNetOrder(request, m_book, true);
        if (!failed(r) || !outcomeUnknown(r))
            return r;
        if (deadline.hasExpired())
            break;
        QThread::msleep(kRecoveryPauseMs);
    }
    r.reply = kReplyResend;
    r.failure = firstFailure;
    rememberUnresolved(id);
    return r;
}

bool NetOrderWriter::takeUnresolved(const QString &id)
{
    QMutexLocker lock(&m_mutex);
    return m_unresolved.remove(id);
}

void NetOrderWriter::rememberUnresolved(const QString &id)
{
    QMutexLocker lock(&m_mutex);
    // Only an outage fills it; the bound keeps a hostile peer from growing it without end.
    if (m_unresolved.size() < kMaxUnresolved)
        m_unresolved.insert(id);
}

void NetOrderWriter::setGivingUp(bool on)
{
    m_givingUp = on;
}

void NetOrderWriter::enqueue(const NetOrderRequest &request, Answer answer)
{
    NetOrderResult refused;
    if (!request.refusal.isEmpty()) {
        refused.reply = request.refusal;
        answer(refused);
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        if (static_cast<int>(m_queue.size()) < m_capacity) {
            if (!m_writer) {
                m_stopping = false;
                m_writer = std::make_unique<WriterThread>(this);
                m_writer->start();
            }
            m_queue.push_back(std::make_unique<Job>(Job{request, std::move(answer), {}}));
            m_queued.wakeOne();
            return;
        }
    }
    refused.reply = kReplyBusy;
    answer(refused);
}

void NetOrderWriter::stop()
{
    std::unique_ptr<QThread> writer;
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_queued.wakeAll();
        writer = std::move(m_writer);
    }
    if (writer)
        writer->wait();
}

int NetOrderWriter::queued() const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_queue.size());
}

void NetOrderWriter::writerLoop()
{
    // An answer tells the station its order is booked: the commit must survive a power cut.
    Database::instance().setDurableCommits(true);
    for (;;) {
        std::deque<std::unique_ptr<Job>> batch;
        {
            QMutexLocker lock(&m_mutex);
            while (m_queue.empty() && !m_stopping)
                m_queued.wait(&m_mutex);
            if (m_queue.empty())
                return;
            while (!m_queue.empty() && static_cast<int>(batch.size()) < kMaxBatch) {
                batch.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
        }
        bookBatch(batch);
        for (const auto &job : batch)
            job->answer(job->result);
    }
}

void NetOrderWriter::bookBatch(const std::deque<std::unique_ptr<Job>> &batch)
{
    try {
        Transaction tx;
        if (!tx.isActive())
            throw DbError(QStringLiteral("transaction"));
        for (const auto &job : batch)
            job->result = decideNetOrder(job->request, m_book);
        QString error;
        if (!tx.commit(&error))
            throw DbError(error);
    } catch (const DbError &) {
        // One order failed, or the commit: each order again on its own, so that only a failing one fails.
        for (const auto &job : batch)
            job->result = handleNetOrder(job->request, m_book);
    }
}

} // namespace lhc
