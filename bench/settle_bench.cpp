// Settling a period of 100,000 bundle-special and linked-number rows for 500 accounts, on SQLite
// and on PostgreSQL side by side.
#include "app/Connect.h"
#include "app/Runtime.h"
#include "numbers/Groups.h"
#include "settle/Settlement.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/DefaultData.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace lhc;

namespace {

constexpr int kAccounts = 500;
constexpr int kBaoteRows = 50000;
constexpr int kPlmRows = 50000;
constexpr int kRowsPerInsert = 100;

QString account(int i)
{
    return QStringLiteral("客%1").arg(i);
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

void fillPeriod()
{
    Transaction tx;
    QRandomGenerator rng(7);
    for (int i = 0; i < kAccounts; ++i) {
        const QString level = i % 5 == 0 ? QStringLiteral("上庄") : QStringLiteral("玩家");
        Database::instance().exec(QStringLiteral("INSERT INTO khlb (级别, 姓名, 排序) VALUES (?, ?, 30000)"),
                                  {level, account(i)});
        Database::instance().exec(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) "
                                                 "SELECT ?, 玩法, 赔率, 回水, 可用 FROM pl WHERE 姓名 = ? ORDER BY ID"),
                                  {account(i), kDefaultScheme});
    }

    const QString timeText = QStringLiteral("2026-12-12 20:00:00");
    const QStringList signs = groupsOfCategory(QStringLiteral("生肖"));
    {
        // Bundle-special bets: one to three signs, or odd/even.
        BulkInsert ins(QStringLiteral("INSERT INTO BaoTe (ID, 时间, 级别, 姓名, 方法, 项目, 号码, 金额) VALUES "), 8);
        for (int i = 0; i < kBaoteRows; ++i) {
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
                method = ChineseDigit(count) + QStringLiteral("肖");
                item = picked.join(QLatin1Char(','));
            }
            ins.add({QStringLiteral("B%1").arg(i), timeText, who % 5 == 0 ? QStringLiteral("上庄") : QStringLiteral("玩家"),
                     account(who), method, item, GroupNumbers(item), static_cast<double>(10 * rng.bounded(1, 50))});
        }
    }
    {
        // Linked-number and any-position bets, two items per order.
        const QStringList methods = {QStringLiteral("三中二"), QStringLiteral("二全中"), QStringLiteral("二中特"),
                                     QStringLiteral("平特一肖"), QStringLiteral("五不中"), QStringLiteral("总大")};
        BulkInsert ins(QStringLiteral("INSERT INTO Plm (ID, 时间, 级别, 姓名, 方法, 项目, 号码, 金额) VALUES "), 8);
        for (int i = 0; i < kPlmRows; ++i) {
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

// Opens the engine (the data folder's SQLite for an empty URL) and fills its period once.
bool useEngine(const QString &url, QString *message)
{
    static QStringList filled;
    Database::instance().close();
    if (!ConnectDb(url.isEmpty() ? LoginType::Local : LoginType::Shared, url, message))
        return false;
    if (!filled.contains(url)) {
        fillPeriod();
        filled << url;
    }
    return true;
}

void BM_Settle(benchmark::State &state, const QString &url)
{
    QString message;
    if (!useEngine(url, &message)) {
        state.SkipWithError(message.toStdString().c_str());
        return;
    }
    const DrawCheck check = CheckDraw(QStringLiteral("2026"), QStringLiteral("140"),
                                      {QStringLiteral("3"), QStringLiteral("11"), QStringLiteral("19"),
                                       QStringLiteral("27"), QStringLiteral("35"), QStringLiteral("43")},
                                      QStringLiteral("49"));
    int rows = 0;
    for (auto _ : state) {
        const SettleResult r = Settle(check.draw);
        if (!r.ok)
            state.SkipWithError(r.message.toStdString().c_str());
        rows = static_cast<int>(r.rows.size());
    }
    if (rows < kAccounts + 3)
        state.SkipWithError("the result table has not every account");
    state.SetLabel(std::to_string(rows) + " result rows");
}

} // namespace

// SQLite always; PostgreSQL as well when LHC_BENCH_DB_URL names an empty database.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    initDataDir(dir.path());
    benchmark::RegisterBenchmark("BM_Settle/SQLite", BM_Settle, QString())
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    const QString url = qEnvironmentVariable("LHC_BENCH_DB_URL");
    if (!url.isEmpty())
        benchmark::RegisterBenchmark("BM_Settle/PostgreSQL", BM_Settle, url)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    // PostgreSQL's time against SQLite's of the same run.
    RatioReporter reporter(
        [](const std::string &name) {
            const auto at = name.find("PostgreSQL");
            return at == std::string::npos ? std::string() : std::string(name).replace(at, 10, "SQLite");
        },
        [](const std::string &, double ms, double sqliteMs) {
            std::fprintf(stdout, "PostgreSQL %.0f ms = %.2f x SQLite %.0f ms (targets: SQLite under 2000 ms, "
                                 "PostgreSQL within 2 x)\n",
                         ms, ms / sqliteMs, sqliteMs);
        });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Database::instance().close();
    return 0;
}
