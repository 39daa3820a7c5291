// One linked-number order of 184,756 combinations (十不中 over 20 numbers): generating the
// combinations, and posting the order beside a raw SQLite insert of the same rows (prepared
// once, one transaction) on the same database file in the same run. Peak memory per phase.
#include "app/Runtime.h"
#include "entry/Combinations.h"
#include "entry/LinkedOrder.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "exposure/Refresh.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include "BenchDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <ctime>
#include <string>
#include <vector>

using namespace lhc;

namespace {

constexpr qsizetype kExpected = 184756;
QString g_dbPath;
long g_serial = 0;

// Resets the process's peak resident size, so that the next reading is the peak of one phase.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The peak resident size since the last reset, in MiB.
double peakMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

CombinationInput tenOfTwenty()
{
    CombinationInput in;
    in.k = 10;
    for (int n = 1; n <= 20; ++n)
        in.bankers << numberText(n);
    return in;
}

TXzRec linkedOrder(const CombinationList &list)
{
    const PlayType *type = findPlayType(QStringLiteral("十不中"));
    TXzRec order = LinkedSubmit(kDefaultClient, *type, list, QStringLiteral("1"), false).order;
    PrepareOrder(order);
    return order;
}

long plmRows(const QString &id)
{
    return GetRecordCount(QStringLiteral("Plm"), QStringLiteral("ID = ?"), {id});
}

// The same header and line rows written with the sqlite3 C API; returns wall seconds (CPU in *cpu).
double rawInsert(const TXzRec &order, const CombinationList &list, double *cpu, bool *ok)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(g_dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt *head = nullptr;
    sqlite3_stmt *line = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO xzlb (ID,上报单号,时间,操作员,级别,类型,姓名,来源,总额,摘要) VALUES (?,?,?,?,?,?,?,?,?,?)", -1,
        &head, nullptr);
    sqlite3_prepare_v2(
        db, "INSERT INTO Plm (ID,上报单号,时间,操作员,级别,姓名,方法,项目,号码,金额) VALUES (?,?,?,?,?,?,?,?,?,?)", -1,
        &line, nullptr);
    const std::string id = QStringLiteral("%1").arg(++g_serial, 32, 16, QLatin1Char('0')).toStdString();
    const std::string time = dbTimeText(order.XzTime).toStdString();
    const std::string op = order.XzOperator.toStdString(), level = order.KhGrad.toStdString(),
                      name = order.KhName.toStdString(), type = order.XzType.toStdString(),
                      source = order.XzLy.toStdString(), kind = "十不中";
    // Binds texts to the first parameters and the amount after them.
    auto bind = [](sqlite3_stmt *st, const std::vector<std::string> &texts, double amount) {
        int i = 1;
        for (const std::string &v : texts)
            sqlite3_bind_text(st, i++, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, i, amount);
    };
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    bind(head, {id, "", time, op, level, type, name, source}, order.XzZe);
    sqlite3_bind_text(head, 10, OrderSummary(order).toStdString().c_str(), -1, SQLITE_TRANSIENT);
    bool good = sqlite3_step(head) == SQLITE_DONE;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const std::string item = list.text(i).toStdString();
        bind(line, {id, "", time, op, level, name, kind, item, item}, order.XzJe);
        good = sqlite3_step(line) == SQLITE_DONE && good;
        sqlite3_reset(line);
    }
    good = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && good;
    const double wall = timer.nsecsElapsed() / 1e9;
    *cpu = cpuSeconds() - cpuStart;
    sqlite3_finalize(head);
    sqlite3_finalize(line);
    sqlite3_close(db);
    *ok = good && plmRows(QString::fromStdString(id)) == list.size();
    return wall;
}

void BM_GenerateTenOfTwenty(benchmark::State &state)
{
    const CombinationInput in = tenOfTwenty();
    qsizetype size = 0;
    resetPeak();
    for (auto _ : state) {
        const CombinationList list = GetZh(in);
        size = list.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["combinations"] = double(size);
    state.counters["ok"] = size == kExpected ? 1 : 0;
    state.counters["peak_MiB"] = peakMiB();
}

// The order record of the list (its item text holds every combination).
void BM_BuildTheOrder(benchmark::State &state)
{
    const CombinationList list = GetZh(tenOfTwenty());
    const PlayType *type = findPlayType(QStringLiteral("十不中"));
    qsizetype length = 0;
    for (auto _ : state) {
        const DialogOutcome o = LinkedSubmit(kDefaultClient, *type, list, QStringLiteral("1"), false);
        length = o.order.XzItem.size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["item_chars"] = double(length);
}

void BM_PostTenOfTwenty(benchmark::State &state)
{
    const CombinationList list = GetZh(tenOfTwenty());
    double postWall = 0, postCpu = 0, rawWall = 0, rawCpu = 0, postPeak = 0;
    bool ok = list.size() == kExpected;
    for (auto _ : state) {
        TXzRec order = linkedOrder(list);
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuSeconds();
        const TXzInfo info = PostOrder(order);
        postWall += timer.nsecsElapsed() / 1e9;
        postCpu += cpuSeconds() - cpuStart;
        postPeak = std::max(postPeak, peakMiB());
        ok = ok && info.Success && plmRows(order.XzGuid) == kExpected;

        state.PauseTiming();
        double cpu = 0;
        bool rawOk = false;
        rawWall += rawInsert(order, list, &cpu, &rawOk);
        rawCpu += cpu;
        ok = ok && rawOk;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["post_s"] = postWall / n;
    state.counters["raw_s"] = rawWall / n;
    state.counters["vs_raw"] = rawWall / postWall; // posting speed as a share of the raw insert's
    state.counters["vs_raw_cpu"] = rawCpu / postCpu;
    state.counters["post_peak_MiB"] = postPeak;
    state.counters["ok"] = ok ? 1 : 0;
}

// The figures the main window reloads after such an order, with its 平码/平特 pages showing:
// one line per combination on the client page.
void BM_FiguresAfterTheOrder(benchmark::State &state)
{
    RefreshRequest request = defaultRefreshRequest(kDefaultClient);
    request.clientPage = ClientPage::PingMa;
    request.summaryPage = SummaryPage::PingMa;
    qsizetype lines = 0;
    for (auto _ : state) {
        const RefreshResult r = RefreshFigures(request);
        lines = r.nameLines ? r.nameLines->rows.size() : 0;
    }
    state.counters["client_page_lines"] = double(lines);
}

} // namespace

BENCHMARK(BM_GenerateTenOfTwenty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTheOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostTenOfTwenty)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FiguresAfterTheOrder)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDatabase db;
    if (!db.ok())
        return 1;
    runtime().operatorName = QStringLiteral("主机");
    g_dbPath = runtime().currentDbPath;
    return runBenchmarks(argc, argv);
}
