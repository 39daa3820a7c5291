// Settling a period of bundle-special and linked-number rows for 500 accounts: 100,000 and
// 1,000,000 rows, on SQLite or (LHC_BENCH_DB_URL) PostgreSQL. Each size is settled twice: the
// first settlement writes every row, the second (another draw) only the rows whose outcome
// changed. Prints wall and CPU seconds and the process's peak memory during the settlement.
#include "app/Runtime.h"
#include "domain/PlayKinds.h"
#include "numbers/Groups.h"
#include "settle/Settlement.h"
#include "store/Connect.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/DefaultData.h"
#include "store/Statistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>

#include "BenchDatabase.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <unistd.h>

using namespace lhc;

namespace {

constexpr int kAccounts = 500;
constexpr int kBaseRows = 100000; // written row by row; larger periods are copies with other amounts
constexpr int kRowsPerInsert = 100;

QString account(int i)
{
    return QStringLiteral("客%1").arg(i);
}

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The process's peak resident memory (VmHWM) in MB, and a reset of it so that the next reading
// covers only what follows.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Inserts rows `kRowsPerInsert` at a time with one multi-row statement of bound values.
class BulkInsert {
public:
    BulkInsert(const QString &head, int columns) : m_head(head), m_columns(columns) {}
    ~BulkInsert() { flush(); }
    void add(const QVariantList &row)
    {
        m_values += row;
        if (++m_rows == kRowsPerInsert)
            flush();
    }
    void flush()
    {
        if (m_rows == 0)
            return;
        const QString one = QLatin1Char('(') + QStringList(m_columns, QStringLiteral("?")).join(QLatin1Char(',')) +
            QLatin1Char(')');
        Database::instance().exec(m_head + QStringList(m_rows, one).join(QLatin1Char(',')), m_values);
        m_values.clear();
        m_rows = 0;
    }

private:
    QString m_head;
    int m_columns;
    QVariantList m_values;
    int m_rows = 0;
};

void addAccounts()
{
    Transaction tx;
    for (int i = 0; i < kAccounts; ++i) {
        const QString level = i % 5 == 0 ? QStringLiteral("上庄") : QStringLiteral("玩家");
        Database::instance().exec(QStringLiteral("INSERT INTO khlb (级别, 姓名, 排序) VALUES (?, ?, 30000)"),
                                  {level, account(i)});
        Database::instance().exec(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) "
                                                 "SELECT ?, 玩法, 赔率, 回水, 可用 FROM pl WHERE 姓名 = ? ORDER BY ID"),
                                  {account(i), kDefaultScheme});
    }
    tx.commit();
}

// Half bundle-special rows, half linked-number rows, as a day of betting leaves them.
void fillBase()
{
    Transaction tx;
    Database::instance().exec(QStringLiteral("DELETE FROM BaoTe"));
    Database::instance().exec(QStringLiteral("DELETE FROM Plm"));
    QRandomGenerator rng(7);
    const QString timeText = QStringLiteral("2026-12-12 20:00:00");
    const QStringList signs = groupsOfCategory(QStringLiteral("生肖"));
    {
        // Bundle-special bets: one to three signs, or odd/even.
        BulkInsert ins(QStringLiteral("INSERT INTO BaoTe (ID, 时间, 级别, 姓名, 方法, 项目, 号码, 金额) VALUES "), 8);
        for (int i = 0; i < kBaseRows / 2; ++i) {
            const int who = static_cast<int>(rng.bounded(kAccounts));
            QString method, item;
            if (i % 4 == 0) {
                method = QStringLiteral("单双");
                item = rng.bounded(2) ? QStringLiteral("单") : QStringLiteral("双");
            } else {
                const int count = 1 + static_cast<int>(rng.bounded(3));
                QStringList picked;
                while (picked.size() < count) {
                    const QString s = signs.at(static_cast<int>(rng.bounded(12)));
                    if (!picked.contains(s))
                        picked << s;
                }
                method = signCountKind(count);
                item = picked.join(QLatin1Char(','));
            }
            ins.add({QStringLiteral("B%1").arg(i), timeText,
                     who % 5 == 0 ? QStringLiteral("上庄") : QStringLiteral("玩家"), account(who), method, item,
                     GroupNumbers(item), static_cast<double>(10 * rng.bounded(1, 50))});
        }
    }
    {
        // Linked-number and any-position bets, two items per order.
        const QStringList methods = {QStringLiteral("三中二"),   QStringLiteral("二全中"), QStringLiteral("二中特"),
                                     QStringLiteral("平特一肖"), QStringLiteral("五不中"), QStringLiteral("总大")};
        BulkInsert ins(QStringLiteral("INSERT INTO Plm (ID, 时间, 级别, 姓名, 方法, 项目, 号码, 金额) VALUES "), 8);
        for (int i = 0; i < kBaseRows / 2; ++i) {
            const int order = i / 2;
            const int who = order % kAccounts;
            const QString method = methods.at(order % methods.size());
            QString item;
            if (method == QStringLiteral("平特一肖")) {
                item = signs.at(static_cast<int>(rng.bounded(12)));
            } else if (method != QStringLiteral("总大")) {
                const int count = method == QStringLiteral("五不中") ? 5 : method == QStringLiteral("三中二") ? 3 : 2;
                QStringList numbers;
                while (numbers.size() < count) {
                    const QString n = numberText(1 + static_cast<int>(rng.bounded(49)));
                    if (!numbers.contains(n))
                        numbers << n;
                }
                item = numbers.join(QLatin1Char(','));
            }
            ins.add({QStringLiteral("P%1").arg(order), timeText,
                     who % 5 == 0 ? QStringLiteral("上庄") : QStringLiteral("玩家"), account(who), method, item,
                     GroupNumbers(item), static_cast<double>(5 * rng.bounded(1, 40))});
        }
    }
    tx.commit();
}

// Grows the base rows to `rows` with copies that stake other amounts (so no two rows share all inputs).
void growTo(int rows)
{
    Transaction tx;
    for (int copy = 1; copy < rows / kBaseRows; ++copy) {
        for (const char *table : {"BaoTe", "Plm"})
            Database::instance().exec(
                QStringLiteral("INSERT INTO %1 (ID, 时间, 级别, 姓名, 方法, 项目, 号码, 金额) "
                               "SELECT ID || '-%2', 时间, 级别, 姓名, 方法, 项目, 号码, 金额 + %2 "
                               "FROM %1 WHERE ID NOT LIKE '%-%'")
                    .arg(QString::fromLatin1(table))
                    .arg(copy));
    }
    tx.commit();
}

DrawNumbers draw(const QStringList &regular, const QString &special)
{
    return CheckDraw(QStringLiteral("2026"), QStringLiteral("140"), regular, special).draw;
}

// CPU seconds of this connection's PostgreSQL server process (0 on SQLite): on a loaded machine
// client CPU + server CPU is what the settlement costs, whatever the wall clock says.
double serverCpuSeconds()
{
    if (Database::instance().engine() != Engine::Postgres)
        return 0;
    QSqlQuery q = Database::instance().exec(QStringLiteral("SELECT pg_backend_pid()"));
    if (!q.next())
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(q.value(0).toInt()));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = stat.readAll().split(')').value(1).trimmed().split(' ');
    // After the name: state is field 3, utime 14 and stime 15 (counted from 1 with pid and name).
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The settled results in the tables agree with the result table (each person's sums are rounded).
bool resultsWritten(const SettleResult &r)
{
    double bt = 0, pm = 0;
    int people = 0;
    for (const ResultRow &row : r.rows) {
        if (!row.isPerson())
            continue;
        bt += row.values[BtResult];
        pm += row.values[PmResult];
        ++people;
    }
    const double tolerance = 0.05 * people + 0.01;
    return bt != 0 && pm != 0 &&
        std::abs(GetFieldSum(QStringLiteral("BaoTe"), QStringLiteral("输赢")) - bt) <= tolerance &&
        std::abs(GetFieldSum(QStringLiteral("Plm"), QStringLiteral("输赢")) - pm) <= tolerance;
}

struct Run {
    double wall = 0, cpu = 0, serverCpu = 0, peakMb = 0;
    bool ok = false;
};

Run settleOnce(const DrawNumbers &d)
{
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    const double cpu = cpuSeconds();
    const double serverCpu = serverCpuSeconds();
    const SettleResult r = Settle(d);
    Run run{clock.nsecsElapsed() / 1e9, cpuSeconds() - cpu, serverCpuSeconds() - serverCpu, peakMegabytes(), r.ok};
    run.ok = r.ok && resultsWritten(r);
    if (!r.ok)
        std::fprintf(stderr, "%s\n", qPrintable(r.message));
    return run;
}

void BM_Settle(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    fillBase();
    growTo(rows);
    RefreshStatistics(); // as after an import or a period file is opened
    Run first, again;
    for (auto _ : state) {
        first = settleOnce(draw({QStringLiteral("3"), QStringLiteral("11"), QStringLiteral("19"), QStringLiteral("27"),
                                 QStringLiteral("35"), QStringLiteral("43")},
                                QStringLiteral("49")));
        again = settleOnce(draw({QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("19"), QStringLiteral("27"),
                                 QStringLiteral("30"), QStringLiteral("43")},
                                QStringLiteral("8")));
        state.SetIterationTime(first.wall);
        if (!first.ok || !again.ok)
            state.SkipWithError("settlement failed or its results are not in the tables");
    }
    state.counters["first_s"] = first.wall;
    state.counters["first_cpu_s"] = first.cpu;
    if (Database::instance().engine() == Engine::Postgres) {
        state.counters["first_server_cpu_s"] = first.serverCpu;
        state.counters["again_server_cpu_s"] = again.serverCpu;
    }
    state.counters["first_peak_MB"] = first.peakMb;
    state.counters["again_s"] = again.wall;
    state.counters["again_cpu_s"] = again.cpu;
    state.counters["again_peak_MB"] = again.peakMb;
    state.SetLabel(Database::instance().engine() == Engine::Postgres ? "PostgreSQL" : "SQLite");
}

} // namespace

BENCHMARK(BM_Settle)
    ->ArgName("rows")
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDatabase db;
    if (!db.ok())
        return 1;
    addAccounts();
    return runBenchmarks(argc, argv);
}
