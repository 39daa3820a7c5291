// Posting throughput: PostOrder beside the same rows written with raw SQLite statements
// (prepared once, one transaction per order) on the same database file in the same run.
#include "app/Connect.h"
#include "app/Runtime.h"
#include "entry/Baote.h"
#include "entry/Posting.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "BenchDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <ctime>
#include <string>
#include <vector>

using namespace lhc;

namespace {

QString g_dbPath;
long g_serial = 0;

struct Rate {
    double wall, cpu; // orders per second
};

QString nextId()
{
    return QStringLiteral("%1").arg(++g_serial, 32, 16, QLatin1Char('0'));
}

TXzRec singleOrder()
{
    TXzRec o;
    o.XzOperator = QStringLiteral("主机");
    o.KhGrad = QStringLiteral("玩家");
    o.KhName = QStringLiteral("散客");
    o.XzType = QStringLiteral("散码");
    o.XzMethod = QStringLiteral("每注");
    o.XzItem = QStringLiteral("01,05,09,13,17,21,25,29,33,37");
    o.XzLy = QStringLiteral("本机");
    o.XzTime = QDateTime::currentDateTime();
    o.XzJe = 10;
    o.XzZe = 100;
    return o;
}

TXzRec bundleOrder()
{
    TXzRec o = singleOrder();
    o.XzType = QStringLiteral("包特");
    o.XzMethod = QStringLiteral("二肖");
    o.XzItem = QStringLiteral("鼠,牛");
    o.XzJe = o.XzZe = 100;
    return o;
}

// The rows of one order as raw statements: SQL text and its values (text or double).
struct RawStatement {
    std::string sql;
    std::vector<std::string> texts; // bound first, in order; the first is replaced by the order's id
    std::vector<double> numbers;    // bound after the texts
};

std::vector<RawStatement> rawRows(const TXzRec &o)
{
    const std::string time = dbTimeText(o.XzTime).toStdString();
    const std::vector<std::string> head = {"", "", time, o.XzOperator.toStdString(), o.KhGrad.toStdString(),
                                           o.KhName.toStdString()};
    std::vector<RawStatement> out;
    out.push_back({"INSERT INTO xzlb (ID,上报单号,时间,操作员,级别,姓名,类型,来源,摘要,总额) VALUES (?,?,?,?,?,?,?,?,?,?)",
                   head, {o.XzZe}});
    out.back().texts.insert(out.back().texts.end(),
                            {o.XzType.toStdString(), o.XzLy.toStdString(), OrderSummary(o).toStdString()});
    if (o.XzType == QStringLiteral("包特")) {
        const BaoteSpread s = SpreadBaote(o.XzMethod, o.XzItem, o.XzJe);
        RawStatement spread{"INSERT INTO SanMa (ID,上报单号,时间,操作员,级别,姓名,备注," + s.columns.toStdString() + ") VALUES (?,?,?,?,?,?,?", head,
                            {}};
        spread.texts.push_back("包特摊入");
        for (double v : s.values) {
            spread.sql += ",?";
            spread.numbers.push_back(v);
        }
        spread.sql += ")";
        out.push_back(spread);
        RawStatement bet{"INSERT INTO BaoTe (ID,上报单号,时间,操作员,级别,姓名,方法,项目,号码,金额) VALUES (?,?,?,?,?,?,?,?,?,?)", head,
                         {o.XzJe}};
        bet.texts.insert(bet.texts.end(), {o.XzMethod.toStdString(), o.XzItem.toStdString(),
                                           BaoteNumbers(o.XzMethod, o.XzItem).toStdString()});
        out.push_back(bet);
    } else {
        const NumberSpread s = SpreadEven(o.XzItem, o.XzMethod, o.XzJe);
        RawStatement row{"INSERT INTO SanMa (ID,上报单号,时间,操作员,级别,姓名," + s.columnsText().toStdString() + ") VALUES (?,?,?,?,?,?", head,
                         {}};
        for (double v : s.amounts) {
            row.sql += ",?";
            row.numbers.push_back(v);
        }
        row.sql += ")";
        out.push_back(row);
    }
    return out;
}

// Orders per second written with the sqlite3 C API.
Rate rawRate(const TXzRec &order, long count)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(g_dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 10000);
    const std::vector<RawStatement> rows = rawRows(order);
    std::vector<sqlite3_stmt *> stmts;
    for (const RawStatement &r : rows) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, r.sql.c_str(), -1, &st, nullptr);
        stmts.push_back(st);
    }
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    for (long i = 0; i < count; ++i) {
        const std::string id = nextId().toStdString();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (size_t s = 0; s < rows.size(); ++s) {
            sqlite3_stmt *st = stmts[s];
            int k = 1;
            for (size_t t = 0; t < rows[s].texts.size(); ++t) {
                const std::string &v = t == 0 ? id : rows[s].texts[t];
                sqlite3_bind_text(st, k++, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            }
            for (double v : rows[s].numbers)
                sqlite3_bind_double(st, k++, v);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    const Rate rate{count / (timer.nsecsElapsed() / 1e9), count / (cpuSeconds() - cpuStart)};
    for (sqlite3_stmt *st : stmts)
        sqlite3_finalize(st);
    sqlite3_close(db);
    return rate;
}

void BM_PostOrder(benchmark::State &state, TXzRec (*make)())
{
    TXzRec order = make();
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    long failed = 0;
    for (auto _ : state) {
        order.XzGuid = nextId();
        if (!PostOrder(order).Success)
            ++failed;
    }
    const long count = static_cast<long>(state.iterations());
    const Rate posted{count / (timer.nsecsElapsed() / 1e9), count / (cpuSeconds() - cpuStart)};
    const Rate raw = rawRate(order, count);
    state.counters["orders_per_s"] = posted.wall;
    state.counters["raw_orders_per_s"] = raw.wall;
    state.counters["vs_raw"] = posted.wall / raw.wall;
    state.counters["vs_raw_cpu"] = posted.cpu / raw.cpu;
    state.counters["failed"] = static_cast<double>(failed);
}

} // namespace

BENCHMARK_CAPTURE(BM_PostOrder, single_10_numbers, singleOrder)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_PostOrder, bundle_special, bundleOrder)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDatabase db;
    if (!db.ok())
        return 1;
    g_dbPath = runtime().currentDbPath;
    return runBenchmarks(argc, argv);
}
