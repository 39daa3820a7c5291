/*
 * Runs a PostgreSQL LISTEN on a libpq connection of its own, in a worker thread. run() loops
 * through three steps. connectOnce opens the connection without blocking and within a time limit.
 * listen sends LISTEN and waits for its answer. serve emits each payload as notified() until the
 * connection breaks, after which lost() is reported and the loop sleeps for a doubling delay. Each
 * wait goes through waitFor or pause, which also poll the read end of a pipe, so stop() can set
 * m_stopping, write one byte to end any wait, and then join the thread.
 */
#include "store/DatabaseListener.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSqlDatabase>

#include <libpq-fe.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <vector>

namespace lhc {

namespace {

// The first constant bounds a whole connection attempt, from PQconnectStartParams until
// PGRES_POLLING_OK. The second bounds the wait for the answer to LISTEN.
constexpr int kConnectTimeoutMs = 5000;
constexpr int kCommandTimeoutMs = 10000;

QString pgError(PGconn *pg)
{
    return QString::fromUtf8(PQerrorMessage(pg)).trimmed();
}

} // namespace

// Owns the libpq handle. The destructor closes it, so the connection of each run() iteration is
// freed when it leaves scope, on every return path.
struct DatabaseListener::Connection {
    PGconn *pg = nullptr;
    ~Connection()
    {
        if (pg)
            PQfinish(pg);
    }
};

DatabaseListener::Params postgresParams(const QSqlDatabase &db)
{
    DatabaseListener::Params p;
    // A server that goes away without closing the connection (a cable, a VPN) is found out
    // within a minute or so.
    p["keepalives"] = "1";
    // Idle 20 s, then 3 probes 10 s apart: 20 + 3 × 10 = 50 s before the connection is dropped.
    p["keepalives_idle"] = "20";
    p["keepalives_interval"] = "10";
    p["keepalives_count"] = "3";
    p["application_name"] = "lhc notices";
    if (!db.hostName().isEmpty())
        p["host"] = db.hostName().toUtf8();
    if (db.port() > 0)
        p["port"] = QByteArray::number(db.port());
    if (!db.databaseName().isEmpty())
        p["dbname"] = db.databaseName().toUtf8();
    if (!db.userName().isEmpty())
        p["user"] = db.userName().toUtf8();
    if (!db.password().isEmpty())
        p["password"] = db.password().toUtf8();
    // Entries of the form "key=value" separated by ';' are added last, so they override any
    // keyword set above. For "sslmode=require;connect_timeout=3" both are added, while "=x" and
    // "flag" are skipped because the '=' must come after at least one character.
    for (const QString &option : db.connectOptions().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = option.indexOf(QLatin1Char('='));
        if (eq > 0)
            p[option.left(eq).trimmed().toUtf8()] = option.mid(eq + 1).trimmed().toUtf8();
    }
    return p;
}

DatabaseListener::DatabaseListener(const Params &params, const QString &channel, QObject *parent)
    : QThread(parent), m_params(params), m_channel(channel)
{
    // The pipe is non-blocking so that stop()'s write cannot block. If pipe2 fails, both ends
    // become -1, which waitFor and pause check in order to leave the pipe out of the poll.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
}

DatabaseListener::~DatabaseListener()
{
    // The thread is joined before the pipe is closed, because its waits may still poll the read
    // end.
    stop();
    for (int fd : m_wake)
        if (fd >= 0)
            close(fd);
}

// run() reads firstMs when it starts and after each successful LISTEN, and longestMs after each
// failure.
void DatabaseListener::setRetryDelays(int firstMs, int longestMs)
{
    m_firstDelayMs = firstMs;
    m_longestDelayMs = longestMs;
}

void DatabaseListener::stop()
{
    // The flag is set before the byte is written, so a wait woken by the byte already sees it. The
    // byte is never read, so the pipe stays readable and every later wait also returns at once.
    m_stopping = true;
    if (m_wake[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = write(m_wake[1], &byte, 1);
    }
    wait();
}

// Returns true only when poll reported an event on fd before the timeout and no stop was
// requested. POLLERR and POLLHUP count as events, which leaves the error to be found by the libpq
// call that follows. A timeout, a poll failure or a stop gives false.
bool DatabaseListener::waitFor(int fd, short events, int timeoutMs)
{
    pollfd fds[2] = {{fd, events, 0}, {m_wake[0], POLLIN, 0}};
    // A count of 1 polls only the socket when the pipe could not be made.
    const int n = poll(fds, m_wake[0] >= 0 ? 2 : 1, timeoutMs);
    if (n <= 0 || m_stopping)
        return false;
    return fds[0].revents != 0;
}

void DatabaseListener::pause(int ms)
{
    pollfd fd{m_wake[0], POLLIN, 0};
    // With no pipe, poll is given zero descriptors and simply sleeps for ms.
    poll(&fd, m_wake[0] >= 0 ? 1 : 0, ms);
}

// Builds the null-terminated keyword and value arrays that libpq expects. Their pointers point
// into the QByteArrays of m_params, which outlive the call. Passing 0 as the last argument means
// dbname is not read as a connection string.
bool DatabaseListener::connectOnce(Connection &c, QString *error)
{
    std::vector<const char *> keys;
    std::vector<const char *> values;
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
        keys.push_back(it.key().constData());
        values.push_back(it.value().constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    c.pg = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!c.pg || PQstatus(c.pg) == CONNECTION_BAD) {
        *error = c.pg ? pgError(c.pg) : QStringLiteral("out of memory");
        return false;
    }
    // The server's messages (a shutdown's FATAL) come through lost(), not on stderr.
    PQsetNoticeProcessor(
        c.pg, [](void *, const char *) {}, nullptr);
    QElapsedTimer clock;
    clock.start();
    // A non-blocking connect starts as if polling had asked for writing: libpq requires waiting
    // for a writable socket before the first PQconnectPoll.
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    for (;;) {
        if (state == PGRES_POLLING_OK)
            return true;
        if (state == PGRES_POLLING_FAILED) {
            *error = pgError(c.pg);
            return false;
        }
        // The remaining time is worked out again on each pass. After 4200 ms have passed, left is
        // 800, so the next poll waits at most 0.8 s.
        const int left = kConnectTimeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0 || m_stopping) {
            *error = QStringLiteral("timeout expired");
            return false;
        }
        // If the wait ended without an event, the state is unchanged and the checks above end the
        // loop on a timeout or a stop.
        if (waitFor(PQsocket(c.pg), state == PGRES_POLLING_READING ? POLLIN : POLLOUT, left))
            state = PQconnectPoll(c.pg);
    }
}

bool DatabaseListener::listen(Connection &c, QString *error)
{
    // PQescapeIdentifier double-quotes the name, so the channel keeps its case and characters as
    // given. The buffer it returns must be released with PQfreemem, which happens once it has been
    // copied into sql.
    char *channel = PQescapeIdentifier(c.pg, m_channel.toUtf8().constData(),
                                       static_cast<size_t>(m_channel.toUtf8().size()));
    if (!channel) {
        *error = pgError(c.pg);
        return false;
    }
    const QByteArray sql = QByteArrayLiteral("LISTEN ") + channel;
    PQfreemem(channel);
    if (!PQsendQuery(c.pg, sql.constData())) {
        *error = pgError(c.pg);
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // PQisBusy stays true until a complete result has arrived. Each readable socket is read with
    // PQconsumeInput, and a read failure ends the attempt.
    while (PQisBusy(c.pg)) {
        const int left = kCommandTimeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0 || m_stopping) {
            *error = QStringLiteral("LISTEN got no answer");
            return false;
        }
        if (waitFor(PQsocket(c.pg), POLLIN, left) && !PQconsumeInput(c.pg)) {
            *error = pgError(c.pg);
            return false;
        }
    }
    bool ok = true;
    // Results must be read until PQgetResult returns null before the connection takes another
    // command. Any result that is not COMMAND_OK records its message but does not end the loop, so
    // every result is cleared.
    while (PGresult *result = PQgetResult(c.pg)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            *error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            ok = false;
        }
        PQclear(result);
    }
    return ok;
}

void DatabaseListener::serve(Connection &c, QString *reason)
{
    for (;;) {
        // Notifications that arrived together with the LISTEN answer, or with the last read, are
        // queued inside libpq. They are delivered before the next wait.
        while (PGnotify *notice = PQnotifies(c.pg)) {
            // `extra` is the payload. The channel is not checked because this connection listens
            // on one channel only.
            Q_EMIT notified(QString::fromUtf8(notice->extra));
            PQfreemem(notice);
        }
        if (PQstatus(c.pg) == CONNECTION_BAD) {
            *reason = pgError(c.pg);
            return;
        }
        const int fd = PQsocket(c.pg);
        if (fd < 0) {
            *reason = pgError(c.pg);
            return;
        }
        // With no timeout, false means a stop or a poll failure. A failure such as an interrupted
        // call simply polls again.
        if (!waitFor(fd, POLLIN, -1)) {
            if (m_stopping)
                return;
            continue;
        }
        if (!PQconsumeInput(c.pg)) {
            *reason = pgError(c.pg);
            return;
        }
    }
}

// listenedBefore tells the first LISTEN apart from a renewed one. failureReported limits lost() to
// one report per run of failures. With the default delays, the pauses between attempts go 500,
// 1000, 2000, 4000, 8000, 8000 ms.
void DatabaseListener::run()
{
    bool listenedBefore = false;
    bool failureReported = false;
    int delay = m_firstDelayMs;
    while (!m_stopping) {
        Connection c;
        QString error;
        // LISTEN is sent only after the connection succeeds, and `error` holds the message of
        // whichever step failed.
        if (connectOnce(c, &error) && listen(c, &error)) {
            Q_EMIT listening(listenedBefore);
            listenedBefore = true;
            failureReported = false;
            delay = m_firstDelayMs;
            // serve returns only on a stop or a broken connection. A broken one falls through to
            // the report and pause below, and the delay has just been reset to the first value.
            serve(c, &error);
            if (m_stopping)
                return;
        }
        if (m_stopping)
            return;
        // One report for a run of failed attempts.
        if (!failureReported)
            Q_EMIT lost(error.isEmpty() ? QStringLiteral("connection lost") : error);
        failureReported = true;
        pause(delay);
        // Doubling is capped at the longest delay, so with the defaults delay never goes above
        // 8000.
        delay = std::min(delay * 2, m_longestDelayMs);
    }
}

} // namespace lhc
