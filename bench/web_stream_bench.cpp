// The server's booking rate while browsers follow the owner's web view: 8 stations send orders one
// after another as fast as the server answers, once with no live stream open and once with 50
// streams open (each a browser reading every update), alternately, three rounds each. Prints both
// rates (the median round), their ratio, the CPU time per order and the updates the streams read.
// SQLite by default, PostgreSQL with LHC_BENCH_DB_URL.
#include "admin/Accounts.h"
#include "admin/Operators.h"
#include "app/Runtime.h"
#include "domain/BetOrder.h"
#include "net/FrameReader.h"
#include "net/NetServer.h"
#include "net/WireCodec.h"
#include "store/ChangeNotice.h"
#include "store/Database.h"
#include "store/DefaultData.h"
#include "web/WebServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

#include "BenchDatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <thread>
#include <vector>

using namespace lhc;

namespace {

constexpr int kStations = 8;
// Eight stations with 500 orders each make 4,000 orders per round.
constexpr int kOrdersPerStation = 500;
constexpr int kStreams = 50;
constexpr int kRounds = 3;
const QString kPassword = QStringLiteral("bench-owner");

QString userOf(int i)
{
    return QStringLiteral("u%1").arg(i);
}

void fillDatabase()
{
    // One transaction adds the accounts 客0 to 客7, each with login u0 to u7, password 'p', 网络 -1
    // and 额度限制 0.
    Transaction tx;
    for (int i = 0; i < kStations; ++i) {
        const QString name = QStringLiteral("客%1").arg(i);
        addAccount(name, kLevelClient);
        Database::instance().exec(QStringLiteral(
                                      "UPDATE khlb SET 网络 = -1, 用户名 = ?, 密码 = 'p', 额度限制 = 0 WHERE 姓名 = ?"),
                                  {userOf(i), name});
    }
    tx.commit();
    // The web login later sends this same password for the host operator.
    setOperatorPassword(OperatorAccess::All, kHostOperator, kHostOperator, kPassword, kPassword);
}

// Logs in, waits for the start, sends its orders one after another; the accepted count.
long runStation(quint16 port, int index, std::latch &ready, std::latch &go)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // The wait callback reports More when data arrives within `ms`, Quiet while the socket is
    // still connected, and Gone once it has closed.
    FrameReader reader(socket, [&](int ms) {
        if (socket.waitForReadyRead(ms))
            return FrameReader::Wait::More;
        return socket.state() == QAbstractSocket::ConnectedState ? FrameReader::Wait::Quiet : FrameReader::Wait::Gone;
    });
    QString reply;
    QStringList odds;
    // If the connection fails within 5 s, login and orders are skipped, but the station still
    // counts down `ready` so the round cannot hang.
    bool ok = socket.waitForConnected(5000);
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (ok) {
        // Login needs a one-line reply and then a line block, each within 10 s.
        socket.write(encodeLineBlock({userOf(index), QStringLiteral("p")}));
        ok = reader.readLine(&reply, 10000) == FrameReader::Result::Ok &&
            reader.readLineBlock(&odds, 10000) == FrameReader::Result::Ok;
    }
    // Every station signals readiness, successful or not, before waiting for the common start.
    ready.count_down();
    go.wait();
    long accepted = 0;
    // The loop stops at the first missing reply, so the station's remaining orders are never sent.
    for (int i = 0; ok && i < kOrdersPerStation; ++i) {
        TXzRec order;
        order.XzGuid = NewGuidStr();
        order.XzType = QStringLiteral("散码");
        order.XzMethod = QStringLiteral("每注");
        order.XzItem = QStringLiteral("01,02,03,04,05");
        order.XzJe = 10;
        order.XzZe = 50;
        socket.write(encodeNetOrder(userOf(index), order));
        socket.flush();
        // The next order is sent only after this reply, so each station has one order in flight at
        // a time.
        ok = reader.readLine(&reply, 30000) == FrameReader::Result::Ok;
        // Only replies starting with 可用余额 count as accepted orders.
        if (ok && reply.startsWith(QStringLiteral("可用余额")))
            ++accepted;
    }
    return accepted;
}

// Orders per second of one round and the process's CPU seconds per order.
std::pair<double, double> bookingRound(quint16 port, long *accepted)
{
    std::latch ready(kStations), go(1);
    std::vector<long> counts(kStations);
    std::vector<std::thread> threads;
    for (int i = 0; i < kStations; ++i)
        threads.emplace_back([&, i] { counts[size_t(i)] = runStation(port, i, ready, go); });
    // The clock and CPU reading start only after every station has logged in, so logins are left
    // out of the rate.
    ready.wait();
    QElapsedTimer clock;
    clock.start();
    const double cpu = cpuSeconds();
    go.count_down();
    for (auto &t : threads)
        t.join();
    const double seconds = clock.nsecsElapsed() / 1e9;
    long n = 0;
    for (long c : counts)
        n += c;
    *accepted += n;
    // The max with 1 avoids a division by zero when nothing was accepted; for example, 4,000
    // orders in 2 s give 2,000 per second.
    return {n / seconds, (cpuSeconds() - cpu) / std::max<long>(n, 1)};
}

// 50 browsers' live streams on a thread of their own; counts the updates they read.
class Browsers : public QThread {
public:
    Browsers(quint16 port, QByteArray token) : m_port(port), m_token(std::move(token)) {}
    // Both counters are atomic because the stream thread writes them while the benchmark thread
    // reads them.
    std::atomic<long> updates{0};
    std::atomic<int> open{0};
    void finish()
    {
        // quit() ends the event loop and wait() joins the thread; when run() returns, its sockets
        // are destroyed and the streams close.
        quit();
        wait();
    }

protected:
    void run() override
    {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < kStreams; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            QTcpSocket *raw = s.get();
            // The sockets are created inside run(), so this handler runs on the stream thread and
            // counts the "event: figures" markers in each chunk it reads.
            QObject::connect(raw, &QTcpSocket::readyRead, raw, [this, raw] {
                const QByteArray data = raw->readAll();
                updates += data.count("event: figures");
            });
            raw->connectToHost(QHostAddress::LocalHost, m_port);
            // A stream counts as open only if it connects within 5 s; it requests /api/events with
            // the session cookie.
            if (raw->waitForConnected(5000)) {
                raw->write("GET /api/events HTTP/1.1\r\nHost: bench\r\nCookie: lhc_session=" + m_token + "\r\n\r\n");
                ++open;
            }
            sockets.push_back(std::move(s));
        }
        exec();
    }

private:
    quint16 m_port;
    QByteArray m_token;
};

QByteArray login(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    s.waitForConnected(5000);
    const QByteArray form = "operator=%E4%B8%BB%E6%9C%BA&password=" + kPassword.toUtf8();
    s.write(
        "POST /login HTTP/1.1\r\nHost: bench\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
        QByteArray::number(form.size()) + "\r\n\r\n" + form);
    QByteArray answer;
    // Reading stops at the end of the headers or after 10 s without data.
    while (!answer.contains("\r\n\r\n") && s.waitForReadyRead(10000))
        answer += s.readAll();
    const qsizetype at = answer.indexOf("lhc_session=");
    // 12 is the length of "lhc_session="; with no cookie the token is empty, and with no ';' a
    // negative length makes mid() return the rest.
    return at < 0 ? QByteArray() : answer.mid(at + 12, answer.indexOf(';', at) - at - 12);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // With three rounds this is the middle value, at index 1.
    return v[v.size() / 2];
}

void BM_BookingWithLiveStreams(benchmark::State &state)
{
    NetServer server;
    NetLimits limits;
    // All eight stations connect from one address, and all 50 streams share one address and one
    // session, so both limits are raised above those counts.
    limits.maxPerAddress = 64;
    server.setLimits(limits);
    WebServer web;
    WebLimits webLimits;
    webLimits.maxPerAddress = 128;
    webLimits.maxStreamsPerSession = kStreams;
    QString error;
    // Both servers start on port 0, and the port actually used is read back through port().
    if (!server.start(0, &error, QHostAddress::LocalHost) || !web.start(WebConfig{}, &error, webLimits)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    // Every booking's commit reaches the view, as in `serve --web-port`.
    setChangeSink([&web](const QList<DataChange> &) { web.noteChange(); });
    const QByteArray token = login(web.port());
    std::vector<double> without, with, cpuWithout, cpuWith;
    long accepted = 0, updates = 0;
    int streamsOpen = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const auto [rate, cpu] = bookingRound(server.port(), &accepted);
            without.push_back(rate);
            cpuWithout.push_back(cpu);
            // A fresh set of browsers each round means no stream carries over into the next round
            // without streams.
            Browsers browsers(web.port(), token);
            browsers.start();
            QThread::msleep(500); // every stream has its first update
            // The baseline leaves out the updates received during the 500 ms wait, so only those
            // caused by this round's bookings are counted.
            const long before = browsers.updates;
            const auto [rateWith, cpuStreams] = bookingRound(server.port(), &accepted);
            QThread::msleep(300); // the last update arrives
            with.push_back(rateWith);
            cpuWith.push_back(cpuStreams);
            updates += browsers.updates - before;
            streamsOpen = browsers.open;
            browsers.finish();
        }
    }
    // The sink is cleared before `web` is destroyed, because the sink captures it by reference.
    setChangeSink({});
    web.stop();
    server.stop();
    // Full acceptance means 2 × 3 × 8 × 500 = 24,000 orders; the streams must also read at least
    // one update per stream per round, 150 in all.
    if (accepted != long(2 * kRounds) * kStations * kOrdersPerStation || streamsOpen != kStreams ||
        updates < kRounds * kStreams)
        state.SkipWithError("an order was refused, a stream did not open or the streams got no updates");
    state.counters["orders_per_s_no_streams"] = median(without);
    state.counters["orders_per_s_50_streams"] = median(with);
    // A ratio below 1 means booking slowed down while the streams were open.
    state.counters["rate_ratio"] = median(with) / median(without);
    state.counters["cpu_us_per_order_no_streams"] = 1e6 * median(cpuWithout);
    state.counters["cpu_us_per_order_50_streams"] = 1e6 * median(cpuWith);
    state.counters["updates_per_stream_per_round"] = double(updates) / kStreams / kRounds;
    state.SetLabel(Database::instance().engine() == Engine::Postgres ? "PostgreSQL" : "SQLite");
}

BENCHMARK(BM_BookingWithLiveStreams)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDatabase db;
    if (!db.ok())
        return 1;
    // The operator name is set before the accounts and the password are written.
    runtime().operatorName = kHostOperator;
    fillDatabase();
    return runBenchmarks(argc, argv);
}
