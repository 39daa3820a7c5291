// Orders booked per second through the network server over loopback, with 8, 32 and 128 stations
// sending orders one after another (1,000 each, 250 each at 128; every reply checked: a refusal is
// no throughput), and with 8 posting beside 992 logged-in idle stations (the server's memory for
// them measured), on a database where the 128 clients already have 320,000 orders. On SQLite also the
// disk flushes per order (the server's commits are durable: one flush per group commit). SQLite by
// default, PostgreSQL with
// LHC_BENCH_DB_URL. Beside each figure, in the same run, the limit of the same database work done
// through the engine's own API with statements prepared once (SQLite: one connection, one
// transaction per order, and group commit with as many threads as stations handing their orders to
// one writer; PostgreSQL: one libpq connection per station, one transaction per order), and the
// ratio. Afterwards the booked rows and the credit taken are counted: a figure of orders that were
// not booked, or booked twice, fails the run.
#include "admin/Accounts.h"
#include "app/HeapReuse.h"
#include "app/Runtime.h"
#include "app/TimeStamp.h"
#include "net/FrameReader.h"
#include "net/NetServer.h"
#include "store/AuditChain.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/Statistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include "BenchDatabase.h"
#include "SyncCounter.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace lhc;

namespace {

constexpr int kMaxStations = 128;
constexpr int kEarlierOrdersPerClient = 2500;
constexpr int kIdleStations = 992;

int ordersPerStation(int stations)
{
    return stations <= 32 ? 1000 : 32000 / stations;
}

QString idleUserOf(int i)
{
    return QStringLiteral("i%1").arg(i);
}
constexpr int kOrderTotal = 50; // five numbers of 10 each

QString userOf(int i)
{
    return QStringLiteral("u%1").arg(i);
}
QString clientOf(int i)
{
    return QStringLiteral("客%1").arg(i);
}

bool postgres()
{
    return Database::instance().engine() == Engine::Postgres;
}

// 128 network clients with ample credit, each with 2,500 earlier orders of five numbers, and the
// idle stations' clients.
void fillDatabase()
{
    Transaction tx;
    Database &db = Database::instance();
    for (int i = 0; i < kMaxStations; ++i) {
        addAccount(clientOf(i), kLevelClient);
        // A password kept as typed: logins are not what is measured.
        db.exec(QStringLiteral("UPDATE khlb SET 网络 = -1, 用户名 = ?, 密码 = 'p', 额度限制 = -1, 额度 = 1000000000 "
                               "WHERE 姓名 = ?"),
                {userOf(i), clientOf(i)});
        const QString rows = QStringLiteral(
                                 "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %1) ")
                                 .arg(kEarlierOrdersPerClient);
        db.exec(rows +
                    QStringLiteral("INSERT INTO xzlb (ID, 时间, 操作员, 级别, 类型, 姓名, 来源, 总额, 摘要) "
                                   "SELECT 'old-' || ? || '-' || k, '2026-12-12 20:00:00', '主机', '玩家', '散码', ?, "
                                   "'网络', 50, '01,02,03,04,05=10' FROM n"),
                {i, clientOf(i)});
        db.exec(rows +
                    QStringLiteral("INSERT INTO SanMa (ID, 时间, 操作员, 级别, 姓名, t01, t02, t03, t04, t05) "
                                   "SELECT 'old-' || ? || '-' || k, '2026-12-12 20:00:00', '主机', '玩家', ?, "
                                   "10, 10, 10, 10, 10 FROM n"),
                {i, clientOf(i)});
    }
    for (int i = 0; i < kIdleStations; ++i) {
        addAccount(QStringLiteral("闲%1").arg(i), kLevelClient);
        db.exec(QStringLiteral("UPDATE khlb SET 网络 = -1, 用户名 = ?, 密码 = 'p' WHERE 姓名 = ?"),
                {idleUserOf(i), QStringLiteral("闲%1").arg(i)});
    }
    tx.commit();
    RefreshStatistics();
}

// ---- The same database work through the engines' own APIs ----------------------------------

const char *const kRawStatements[] = {
    "SELECT ID, 级别, 姓名, 网络, 额度限制, IP地址, 用户名, 密码, 额度 FROM khlb WHERE 用户名 = $1 AND 级别 = '玩家'",
    "SELECT 姓名 FROM xzlb WHERE ID = $1",
    "SELECT 可用 FROM pl WHERE 姓名 = $1 AND 玩法 = '特码'",
    "UPDATE khlb SET 额度 = 额度 - CAST($1 AS DOUBLE PRECISION) WHERE ID = $2 AND 额度 >= CAST($1 AS DOUBLE PRECISION) "
    "RETURNING 额度",
    "INSERT INTO xzlb (ID,上报单号,时间,操作员,级别,类型,姓名,来源,总额,摘要) "
    "VALUES ($1,'',$2,'主机','玩家','散码',$3,'网络',50,'01,02,03,04,05=10')",
    "INSERT INTO SanMa (ID,上报单号,时间,操作员,级别,姓名,t01,t02,t03,t04,t05) "
    "VALUES ($1,'',$2,'主机','玩家',$3,10,10,10,10,10)",
};

std::string nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// One SQLite connection running the server's statements for one order after another.
class RawSqlite {
public:
    RawSqlite()
    {
        sqlite3_open_v2(runtime().currentDbPath.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 10000);
        sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); // as durable as the server
        for (const char *sql : kRawStatements) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
                std::fprintf(stderr, "%s\n", sqlite3_errmsg(m_db));
            m_statements.push_back(st);
        }
    }
    ~RawSqlite()
    {
        for (sqlite3_stmt *st : m_statements)
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }
    bool begin() { return sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK; }
    bool commit() { return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The reads and writes of one order of `station`; false when a statement fails.
    bool order(int station, const std::string &id)
    {
        const std::string user = userOf(station).toStdString(), name = clientOf(station).toStdString();
        const std::string time = nowText();
        bool ok = run(0, {user}) && run(1, {id}) && run(2, {name});
        sqlite3_int64 clientId = m_lastId;
        ok = ok && run(3, {}, 50.0, clientId) && run(4, {id, time, name}) && run(5, {id, time, name});
        return ok;
    }

private:
    bool run(int index, const std::vector<std::string> &texts, double amount = 0, sqlite3_int64 id = 0)
    {
        sqlite3_stmt *st = m_statements[static_cast<size_t>(index)];
        int k = 1;
        if (index == 3) {
            sqlite3_bind_double(st, k++, amount);
            sqlite3_bind_int64(st, k++, id);
        }
        for (const std::string &t : texts)
            sqlite3_bind_text(st, k++, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (index == 0)
                m_lastId = sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    }

    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
    sqlite3_int64 m_lastId = 0;
};

// One libpq connection with the server's statements prepared once.
class RawPostgres {
public:
    explicit RawPostgres(const QString &url)
    {
        const QUrl u(url);
        QString info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                           .arg(u.host())
                           .arg(u.port(5432))
                           .arg(u.path().mid(1).isEmpty() ? QStringLiteral("postgres") : u.path().mid(1))
                           .arg(u.userName());
        if (!u.password().isEmpty())
            info += QStringLiteral(" password=") + u.password();
        m_conn = PQconnectdb(info.toUtf8().constData());
        for (size_t i = 0; i < std::size(kRawStatements); ++i) {
            m_names.push_back(QStringLiteral("s%1").arg(i).toStdString());
            PQclear(PQprepare(m_conn, m_names.back().c_str(), kRawStatements[i], 0, nullptr));
        }
    }
    ~RawPostgres() { PQfinish(m_conn); }
    bool ok() const { return PQstatus(m_conn) == CONNECTION_OK; }
    bool begin() { return command("BEGIN"); }
    bool commit() { return command("COMMIT"); }
    bool order(int station, const std::string &id)
    {
        const std::string user = userOf(station).toStdString(), name = clientOf(station).toStdString();
        const std::string time = nowText();
        std::string clientId;
        bool ok = run(0, {user}, &clientId) && run(1, {id}) && run(2, {name});
        return ok && run(3, {"50", clientId}) && run(4, {id, time, name}) && run(5, {id, time, name});
    }

private:
    bool command(const char *sql)
    {
        PGresult *r = PQexec(m_conn, sql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    }
    bool run(int index, const std::vector<std::string> &values, std::string *first = nullptr)
    {
        std::vector<const char *> params;
        for (const std::string &v : values)
            params.push_back(v.c_str());
        PGresult *r = PQexecPrepared(m_conn, m_names.at(static_cast<size_t>(index)).c_str(),
                                     static_cast<int>(params.size()), params.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        if (first && status == PGRES_TUPLES_OK && PQntuples(r) > 0)
            *first = PQgetvalue(r, 0, 0);
        PQclear(r);
        return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    }

    PGconn *m_conn = nullptr;
    std::vector<std::string> m_names;
};

// Process CPU seconds (every thread: on SQLite the server, its writer and the stations).
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::atomic<long> g_serial{0};

std::string rawId()
{
    return "raw-" + std::to_string(++g_serial);
}

// SQLite group commit under the server's concurrency: one thread per station hands one order at a
// time to a single writer, which runs every order waiting in one transaction and wakes their
// stations after the commit.
class GroupCommitWriter {
public:
    explicit GroupCommitWriter(int stations) : m_stations(stations) {}

    // Runs the stations' orders; the number of orders whose transaction failed.
    long run(int ordersPerStation)
    {
        std::thread writer([this] { write(); });
        std::vector<std::thread> stations;
        for (int s = 0; s < m_stations; ++s)
            stations.emplace_back([this, s, ordersPerStation] {
                for (int i = 0; i < ordersPerStation; ++i)
                    hand(s);
            });
        for (auto &t : stations)
            t.join();
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_work.notify_one();
        writer.join();
        return m_failed;
    }

private:
    struct Request {
        int station;
        bool done = false;
    };

    void hand(int station)
    {
        Request request{station};
        std::unique_lock lock(m_mutex);
        m_waiting.push_back(&request);
        m_work.notify_one();
        m_done.wait(lock, [&] { return request.done; });
    }

    void write()
    {
        RawSqlite raw;
        std::vector<Request *> batch;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_work.wait(lock, [&] { return !m_waiting.empty() || m_closing; });
                if (m_waiting.empty())
                    return;
                batch.swap(m_waiting);
            }
            bool ok = raw.begin();
            for (Request *r : batch)
                ok = raw.order(r->station, rawId()) && ok;
            ok = raw.commit() && ok;
            {
                std::lock_guard lock(m_mutex);
                if (!ok)
                    m_failed += static_cast<long>(batch.size());
                for (Request *r : batch)
                    r->done = true;
            }
            m_done.notify_all();
            batch.clear();
        }
    }

    const int m_stations;
    std::mutex m_mutex;
    std::condition_variable m_work, m_done;
    std::vector<Request *> m_waiting;
    bool m_closing = false;
    long m_failed = 0;
};

// Orders per second through the engine's API. SQLite: one transaction per order on one connection
// and one thread, or (`groupCommit`) one thread per station handing orders to one writer.
// PostgreSQL: one connection and thread per station, one order per transaction.
double rawLimit(int stations, bool groupCommit, long *failed, double *cpuPerOrder)
{
    const int perStation = ordersPerStation(stations);
    const int total = stations * perStation;
    std::atomic<long> failures{0};
    const double cpu = cpuSeconds();
    QElapsedTimer clock;
    if (!postgres() && groupCommit) {
        GroupCommitWriter writer(stations);
        clock.start();
        failures += writer.run(perStation);
    } else if (!postgres()) {
        RawSqlite raw;
        clock.start();
        for (int done = 0; done < total; ++done) {
            const bool ok = raw.begin() && raw.order(done % stations, rawId()) && raw.commit();
            if (!ok)
                ++failures;
        }
    } else {
        const QString url = qEnvironmentVariable("LHC_BENCH_DB_URL");
        std::vector<std::unique_ptr<RawPostgres>> connections;
        for (int s = 0; s < stations; ++s)
            connections.push_back(std::make_unique<RawPostgres>(url));
        std::vector<std::thread> threads;
        clock.start();
        for (int s = 0; s < stations; ++s)
            threads.emplace_back([&, s] {
                RawPostgres &raw = *connections[static_cast<size_t>(s)];
                for (int i = 0; i < perStation; ++i) {
                    const bool ok = raw.ok() && raw.begin() && raw.order(s, rawId()) && raw.commit();
                    if (!ok)
                        ++failures;
                }
            });
        for (auto &t : threads)
            t.join();
    }
    *failed += failures;
    *cpuPerOrder = (cpuSeconds() - cpu) / total;
    return total / (clock.nsecsElapsed() / 1e9);
}

// What the database holds of the stations' orders, read between the phases.
struct Booked {
    long long orders = 0, numberRows = 0;
    double credit = 0;
};

Booked booked()
{
    Database &db = Database::instance();
    Booked b;
    QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*) FROM xzlb"));
    b.orders = q.next() ? q.value(0).toLongLong() : -1;
    q = db.exec(QStringLiteral("SELECT COUNT(*) FROM SanMa"));
    b.numberRows = q.next() ? q.value(0).toLongLong() : -1;
    q = db.exec(QStringLiteral("SELECT SUM(额度) FROM khlb WHERE 网络 = -1"));
    b.credit = q.next() ? q.value(0).toDouble() : -1;
    return b;
}

// ---- The server ------------------------------------------------------------------------------

struct StationResult {
    std::vector<double> replyMs;
    long accepted = 0, refused = 0;
};

// Logs in, waits for the start, then sends its orders one after another and checks each reply.
void runStation(quint16 port, int index, int orders, std::latch &loggedIn, std::latch &go, StationResult &out)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    FrameReader reader(socket, [&](int ms) {
        if (socket.waitForReadyRead(ms))
            return FrameReader::Wait::More;
        return socket.state() == QAbstractSocket::ConnectedState ? FrameReader::Wait::Quiet : FrameReader::Wait::Gone;
    });
    QString reply;
    QStringList odds;
    bool ready = socket.waitForConnected(5000);
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (ready) {
        socket.write(encodeLineBlock({userOf(index), QStringLiteral("p")}));
        ready = reader.readLine(&reply, 10000) == FrameReader::Result::Ok && reply.startsWith(QStringLiteral("可用")) &&
            reader.readLineBlock(&odds, 10000) == FrameReader::Result::Ok;
    }
    loggedIn.count_down();
    go.wait();
    if (!ready) {
        out.refused = orders;
        return;
    }
    out.replyMs.reserve(static_cast<size_t>(orders));
    for (int i = 0; i < orders; ++i) {
        TXzRec order;
        order.XzGuid = NewGuidStr();
        order.XzType = QStringLiteral("散码");
        order.XzMethod = QStringLiteral("每注");
        order.XzItem = QStringLiteral("01,02,03,04,05");
        order.XzJe = 10;
        order.XzZe = kOrderTotal;
        QElapsedTimer clock;
        clock.start();
        socket.write(encodeNetOrder(userOf(index), order));
        socket.flush();
        if (reader.readLine(&reply, 30000) != FrameReader::Result::Ok) {
            out.refused += orders - i;
            return;
        }
        out.replyMs.push_back(clock.nsecsElapsed() / 1e6);
        if (reply.startsWith(QStringLiteral("可用余额")))
            ++out.accepted;
        else
            ++out.refused;
    }
}

// This process's resident memory in kB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Stations that log in and then send nothing, on plain sockets: what they cost is the server's.
class IdleStations {
public:
    ~IdleStations()
    {
        for (int fd : m_fds)
            ::close(fd);
    }

    // Connects and logs in `count` stations, a few at a time; how many got the login reply.
    int logIn(quint16 port, int count)
    {
        constexpr int kAtOnce = 16;
        int loggedIn = 0;
        for (int from = 0; from < count; from += kAtOnce) {
            std::vector<pollfd> waiting;
            for (int i = from; i < std::min(count, from + kAtOnce); ++i) {
                const int fd = connectTo(port);
                if (fd < 0)
                    continue;
                m_fds.push_back(fd);
                const QByteArray login = encodeLineBlock({idleUserOf(i), QStringLiteral("p")});
                if (::send(fd, login.constData(), static_cast<size_t>(login.size()), MSG_NOSIGNAL) == login.size())
                    waiting.push_back({fd, POLLIN, 0});
            }
            // The reply's first line, then whatever the odds block holds is left unread.
            const QByteArray expected = QStringLiteral("可用").toUtf8();
            for (pollfd &p : waiting) {
                QByteArray got;
                while (got.size() < expected.size() && ::poll(&p, 1, 30000) == 1) {
                    char buffer[4096];
                    const ssize_t n = ::recv(p.fd, buffer, sizeof buffer, 0);
                    if (n <= 0)
                        break;
                    got.append(buffer, n);
                }
                if (got.startsWith(expected))
                    ++loggedIn;
            }
        }
        return loggedIn;
    }

private:
    static int connectTo(quint16 port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }

    std::vector<int> m_fds;
};

void BM_Server(benchmark::State &state)
{
    const int stations = static_cast<int>(state.range(0));
    const int idle = static_cast<int>(state.range(1));
    const int orders = ordersPerStation(stations);
    NetServer server;
    NetLimits limits;
    limits.maxConnections = kMaxStations + kIdleStations + 64;
    limits.maxPerAddress = limits.maxConnections;
    server.setLimits(limits);
    QString error;
    if (!server.start(0, &error, QHostAddress::LocalHost)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    // The idle stations first: their memory is measured before the posting ones add theirs.
    IdleStations idleStations;
    const long rssBefore = residentKb();
    if (idle > 0 && idleStations.logIn(server.port(), idle) != idle) {
        state.SkipWithError("an idle station could not log in");
        return;
    }
    if (idle > 0) {
        QThread::msleep(200); // the server's threads settle
        state.counters["idle_rss_MB"] = (residentKb() - rssBefore) / 1024.0;
    }
    long rawFailed = 0, accepted = 0, refused = 0;
    bool bookedRight = false;
    double rawPerOrder = 0, rawGroup = 0, wall = 0, cpu = 0, rawCpu = 0, rawGroupCpu = 0;
    long syncs = 0;
    std::vector<double> times;
    const qint64 recordsBefore = GetRecordCount(QStringLiteral("audit"), QStringLiteral("1 = 1"));
    for (auto _ : state) {
        // The limits first, then the server, so that all three see tables of about the same size.
        rawPerOrder = rawLimit(stations, false, &rawFailed, &rawCpu);
        if (!postgres())
            rawGroup = rawLimit(stations, true, &rawFailed, &rawGroupCpu);
        const Booked before = booked();
        std::latch loggedIn(stations), go(1);
        std::vector<StationResult> results(static_cast<size_t>(stations));
        std::vector<std::thread> threads;
        for (int i = 0; i < stations; ++i)
            threads.emplace_back(runStation, server.port(), i, orders, std::ref(loggedIn), std::ref(go),
                                 std::ref(results[static_cast<size_t>(i)]));
        loggedIn.wait();
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = cpuSeconds();
        const long syncsStart = bench::SyncCounter::syncs();
        go.count_down();
        for (auto &t : threads)
            t.join();
        wall = clock.nsecsElapsed() / 1e9;
        cpu = cpuSeconds() - cpuStart;
        syncs = bench::SyncCounter::syncs() - syncsStart;
        state.SetIterationTime(wall);
        for (const StationResult &r : results) {
            accepted += r.accepted;
            refused += r.refused;
            times.insert(times.end(), r.replyMs.begin(), r.replyMs.end());
        }
        const Booked after = booked();
        bookedRight = after.orders - before.orders == accepted && after.numberRows - before.numberRows == accepted &&
            before.credit - after.credit == kOrderTotal * static_cast<double>(accepted);
        if (!bookedRight)
            std::fprintf(stderr, "accepted %ld; booked %lld orders, %lld number rows, credit taken %.0f\n", accepted,
                         after.orders - before.orders, after.numberRows - before.numberRows,
                         before.credit - after.credit);
    }
    server.stop();
    if (refused > 0 || rawFailed > 0)
        state.SkipWithError("an order was refused or a raw order failed");
    else if (!bookedRight)
        state.SkipWithError("the booked orders or the credit taken differ from the accepted replies");
    // Every booked order left its audit record, and the chain holds.
    else if (const AuditVerdict trail = verifyAuditTrail(); !trail.sound || trail.count - recordsBefore != accepted)
        state.SkipWithError("the audit trail does not hold one record per booked order");
    const double rate = accepted / wall;
    state.counters["orders_per_s"] = rate;
    state.counters["raw_tx_per_order_per_s"] = rawPerOrder;
    if (!postgres()) {
        state.counters["raw_group_commit_per_s"] = rawGroup;
        state.counters["vs_raw_group"] = rate / rawGroup;
        // Every acknowledged order was on disk: at least one flush per commit, a commit per batch.
        if (accepted > 0)
            state.counters["syncs_per_order"] = static_cast<double>(syncs) / static_cast<double>(accepted);
    }
    state.counters["vs_raw_tx_per_order"] = rate / rawPerOrder;
    // CPU microseconds per order of this process: a figure a loaded machine disturbs little.
    if (accepted > 0)
        state.counters["cpu_us_per_order"] = 1e6 * cpu / static_cast<double>(accepted);
    state.counters["raw_tx_cpu_us_per_order"] = 1e6 * rawCpu;
    if (!postgres())
        state.counters["raw_group_cpu_us_per_order"] = 1e6 * rawGroupCpu;
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    }
    state.SetLabel(postgres() ? "PostgreSQL" : "SQLite");
}

BENCHMARK(BM_Server)
    ->ArgNames({"stations", "idle"})
    ->Args({8, 0})
    ->Args({32, 0})
    ->Args({128, 0})
    ->Args({8, kIdleStations})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // As lhc-cli serve starts.
    resolveLocalTimeZoneOnce();
    keepFreedHeapForReuse();
    QCoreApplication app(argc, argv);
    bench::SyncCounter::install();
    BenchDatabase db;
    if (!db.ok())
        return 1;
    runtime().operatorName = QStringLiteral("主机");
    fillDatabase();
    return runBenchmarks(argc, argv);
}
