// Posting: PostOrder beside the same rows written with raw SQLite statements (prepared once, one
// transaction per order) on the same database file, in alternating phases of the same run. The
// CPU ratio (raw CPU per order / posting CPU per order) is the figure that a loaded machine
// disturbs least.
#include "app/HeapReuse.h"
#include "app/Runtime.h"
#include "app/TimeStamp.h"
#include "entry/Baote.h"
#include "entry/Posting.h"
#include "store/AuditChain.h"
#include "store/Connect.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "BenchDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

using namespace lhc;

namespace {

QString g_dbPath;
long g_serial = 0;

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
    const std::vector<std::string> head = {
        "", "", time, o.XzOperator.toStdString(), o.KhGrad.toStdString(), o.KhName.toStdString()};
    std::vector<RawStatement> out;
    out.push_back(
        {"INSERT INTO xzlb (ID,上报单号,时间,操作员,级别,姓名,类型,来源,摘要,总额) VALUES (?,?,?,?,?,?,?,?,?,?)",
         head,
         {o.XzZe}});
    out.back().texts.insert(out.back().texts.end(),
                            {o.XzType.toStdString(), o.XzLy.toStdString(), OrderSummary(o).toStdString()});
    if (o.XzType == QStringLiteral("包特")) {
        const BaoteSpread s = SpreadBaote(o.XzMethod, o.XzItem, o.XzJe);
        RawStatement spread{"INSERT INTO SanMa (ID,上报单号,时间,操作员,级别,姓名,备注," + s.columns.toStdString() +
                                ") VALUES (?,?,?,?,?,?,?",
                            head,
                            {}};
        spread.texts.push_back("包特摊入");
        for (double v : s.values) {
            spread.sql += ",?";
            spread.numbers.push_back(v);
        }
        spread.sql += ")";
        out.push_back(spread);
        RawStatement bet{
            "INSERT INTO BaoTe (ID,上报单号,时间,操作员,级别,姓名,方法,项目,号码,金额) VALUES (?,?,?,?,?,?,?,?,?,?)",
            head,
            {o.XzJe}};
        bet.texts.insert(bet.texts.end(),
                         {o.XzMethod.toStdString(), o.XzItem.toStdString(),
                          BaoteNumbers(o.XzMethod, o.XzItem).toStdString()});
        out.push_back(bet);
    } else {
        const NumberSpread s = SpreadEven(o.XzItem, o.XzMethod, o.XzJe);
        RawStatement row{"INSERT INTO SanMa (ID,上报单号,时间,操作员,级别,姓名," +
                             s.columns.join(QLatin1Char(',')).toStdString() + ") VALUES (?,?,?,?,?,?",
                         head,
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

// Writes `count` orders with the sqlite3 C API: statements prepared once, one transaction per order.
class RawPoster {
public:
    explicit RawPoster(const TXzRec &order) : m_rows(rawRows(order))
    {
        sqlite3_open_v2(g_dbPath.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(m_db, 10000);
        for (const RawStatement &r : m_rows) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(m_db, r.sql.c_str(), -1, &st, nullptr);
            m_statements.push_back(st);
        }
    }
    ~RawPoster()
    {
        for (sqlite3_stmt *st : m_statements)
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }
    // The number of orders that failed.
    long post(long count)
    {
        long failed = 0;
        for (long i = 0; i < count; ++i) {
            const std::string id = nextId().toStdString();
            bool ok = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
            for (size_t s = 0; s < m_rows.size(); ++s) {
                sqlite3_stmt *st = m_statements[s];
                int k = 1;
                for (size_t t = 0; t < m_rows[s].texts.size(); ++t) {
                    const std::string &v = t == 0 ? id : m_rows[s].texts[t];
                    sqlite3_bind_text(st, k++, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                }
                for (double v : m_rows[s].numbers)
                    sqlite3_bind_double(st, k++, v);
                ok = sqlite3_step(st) == SQLITE_DONE && ok;
                sqlite3_reset(st);
            }
            ok = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
            if (!ok)
                ++failed;
        }
        return failed;
    }

private:
    std::vector<RawStatement> m_rows;
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
};

// Time and CPU of one phase, added up over the rounds.
struct Phase {
    double wall = 0, cpu = 0;
    long orders = 0, failed = 0;
    template <typename Work> void run(long count, Work work)
    {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuSeconds();
        failed += work(count);
        cpu += cpuSeconds() - cpuStart;
        wall += timer.nsecsElapsed() / 1e9;
        orders += count;
    }
};

constexpr int kRounds = 10;
constexpr long kOrdersPerPhase = 300;

// The program's posting and the raw statements take turns, so that both see the same load of the
// machine and the same size of the tables.
void BM_PostOrder(benchmark::State &state, TXzRec (*make)())
{
    TXzRec order = make();
    RawPoster raw(order);
    Phase posted, direct;
    const qint64 recordsBefore = GetRecordCount(QStringLiteral("audit"), QStringLiteral("1 = 1"));
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            posted.run(kOrdersPerPhase, [&](long count) {
                long failed = 0;
                for (long i = 0; i < count; ++i) {
                    order.XzGuid = nextId();
                    if (!PostOrder(order).Success)
                        ++failed;
                }
                return failed;
            });
            direct.run(kOrdersPerPhase, [&](long count) { return raw.post(count); });
        }
        state.SetIterationTime(posted.wall);
    }
    if (posted.failed + direct.failed > 0)
        state.SkipWithError("an order was not written");
    // Every posted order left its audit record, and the chain holds.
    const AuditVerdict trail = verifyAuditTrail();
    if (!trail.sound || trail.count - recordsBefore != posted.orders)
        state.SkipWithError("the audit trail does not hold one record per posted order");
    state.counters["audit_records"] = static_cast<double>(trail.count - recordsBefore);
    state.SetItemsProcessed(posted.orders);
    state.counters["orders_per_s"] = posted.orders / posted.wall;
    state.counters["raw_orders_per_s"] = direct.orders / direct.wall;
    state.counters["vs_raw"] = (posted.orders / posted.wall) / (direct.orders / direct.wall);
    state.counters["cpu_us_per_order"] = 1e6 * posted.cpu / posted.orders;
    state.counters["raw_cpu_us_per_order"] = 1e6 * direct.cpu / direct.orders;
    state.counters["vs_raw_cpu"] = direct.cpu / posted.cpu;
}

} // namespace

BENCHMARK_CAPTURE(BM_PostOrder, single_10_numbers, singleOrder)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PostOrder, bundle_special, bundleOrder)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char **argv)
{
    // As lhc and lhc-cli run: freed memory is kept for reuse, not handed back after every order, and
    // the time zone is read once, not for every time stamp.
    resolveLocalTimeZoneOnce();
    keepFreedHeapForReuse();
    QCoreApplication app(argc, argv);
    BenchDatabase db;
    if (!db.ok())
        return 1;
    g_dbPath = runtime().currentDbPath;
    return runBenchmarks(argc, argv);
}
