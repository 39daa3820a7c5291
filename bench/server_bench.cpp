// Orders booked per second through the network server over loopback (SQLite), with 1, 8 and 32
// stations sending at once, and the median and 99th-percentile reply times.
#include "admin/Accounts.h"
#include "app/Connect.h"
#include "app/Runtime.h"
#include "entry/Posting.h"
#include "net/FrameReader.h"
#include "net/NetServer.h"
#include "store/DataAccess.h"
#include "store/Password.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <latch>
#include <mutex>
#include <thread>

using namespace lhc;

namespace {

constexpr int kMaxStations = 32;
constexpr int kOrdersPerStation = 50;

QString userOf(int i)
{
    return QStringLiteral("u%1").arg(i);
}

// One data folder with 32 network clients, made once.
void prepareDatabase()
{
    static QTemporaryDir dir;
    static bool done = false;
    if (done)
        return;
    done = true;
    QString error;
    initDataDir(dir.path(), &error);
    runtime().operatorName = QStringLiteral("主机");
    ConnectDb(LoginType::Local, QString(), &error);
    UpgradeSchema();
    const QString hash = hashPassword(QStringLiteral("p"));
    for (int i = 0; i < kMaxStations; ++i) {
        const QString name = QStringLiteral("客%1").arg(i);
        addAccount(name, kLevelClient);
        ExSql(QStringLiteral("UPDATE khlb SET 网络 = -1, 用户名 = ?, 密码 = ?, 额度限制 = -1, 额度 = 1000000000 WHERE 姓名 = ?"),
              {userOf(i), hash, name});
    }
}

// Logs in, waits for the start, then sends its orders one after another; the reply time of each
// goes to `times`.
void runStation(quint16 port, int index, std::latch &loggedIn, std::latch &go, std::vector<double> &times,
                std::mutex &mutex)
{
    struct Arrive {
        std::latch &latch;
        bool done = false;
        void operator()()
        {
            if (!done)
                latch.count_down();
            done = true;
        }
        ~Arrive() { (*this)(); }
    } arrive{loggedIn};
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return;
    FrameReader reader(socket, [&](int ms) {
        if (socket.waitForReadyRead(ms))
            return FrameReader::Wait::More;
        return socket.state() == QAbstractSocket::ConnectedState ? FrameReader::Wait::Quiet : FrameReader::Wait::Gone;
    });
    socket.write(encodeLineBlock({userOf(index), QStringLiteral("p")}));
    QString reply;
    QStringList odds;
    if (reader.readLine(&reply, 10000) != FrameReader::Result::Ok || reader.readLineBlock(&odds, 10000) != FrameReader::Result::Ok)
        return;
    arrive();
    go.wait();
    std::vector<double> mine;
    for (int i = 0; i < kOrdersPerStation; ++i) {
        TXzRec order;
        order.XzGuid = NewGuidStr();
        order.XzType = QStringLiteral("散码");
        order.XzMethod = QStringLiteral("每注");
        order.XzItem = QStringLiteral("01,02,03,04,05");
        order.XzJe = 10;
        order.XzZe = 50;
        QElapsedTimer clock;
        clock.start();
        socket.write(encodeNetOrder(userOf(index), order));
        if (reader.readLine(&reply, 30000) != FrameReader::Result::Ok)
            break;
        mine.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::lock_guard lock(mutex);
    times.insert(times.end(), mine.begin(), mine.end());
}

void BM_ServerOrders(benchmark::State &state)
{
    prepareDatabase();
    const int stations = static_cast<int>(state.range(0));
    NetServer server;
    QString error;
    if (!server.start(0, &error, QHostAddress::LocalHost)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    std::vector<double> times;
    std::mutex mutex;
    for (auto _ : state) {
        // Only the orders are timed: logins (a slow password hash each) happen before the start.
        std::latch loggedIn(stations), go(1);
        std::vector<std::thread> threads;
        for (int i = 0; i < stations; ++i)
            threads.emplace_back(runStation, server.port(), i, std::ref(loggedIn), std::ref(go), std::ref(times),
                                 std::ref(mutex));
        loggedIn.wait();
        QElapsedTimer clock;
        clock.start();
        go.count_down();
        for (auto &t : threads)
            t.join();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    server.stop();
    state.SetItemsProcessed(static_cast<int64_t>(times.size()));
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
}

BENCHMARK(BM_ServerOrders)->Arg(1)->Arg(8)->Arg(32)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
