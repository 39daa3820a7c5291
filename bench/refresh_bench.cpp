// The reload after a posting over a large period, and the per-number totals of each view.
//
//   refresh_bench                     SQLite in temporary data folders
//
// Figures only; nothing is asserted.
#include "app/Runtime.h"
#include "exposure/Refresh.h"
#include "numbers/Groups.h"
#include "store/Connect.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "CheckedReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace lhc;

namespace {

constexpr int kOrders = 100000;
constexpr int kSingleRows = 100000;
constexpr int kClients = 50;

enum class Dataset { None, Period, SingleRows };

// Holds one temporary data folder for each dataset. The folders stay for the whole process, so a
// dataset is built once and reopened later; `open` records which dataset is connected now.
struct Fixture {
    std::unique_ptr<QTemporaryDir> periodDir;
    std::unique_ptr<QTemporaryDir> singleDir;
    Dataset open = Dataset::None;
};

Fixture &fixture()
{
    // A function-local static is created on the first call and lives until exit, so datasets built
    // by one benchmark remain for the next.
    static Fixture f;
    return f;
}

QString clientName(int i)
{
    // Names cycle through kClients clients, e.g. i = 57 gives client 7, the same name the
    // benchmarks query through clientName(7).
    return QStringLiteral("客%1").arg(i % kClients);
}

QSqlQuery prepare(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // A failed prepare is only reported; the query is still returned, and its first exec in run()
    // then ends the process.
    if (!q.prepare(sql))
        std::fprintf(stderr, "prepare failed: %s\n", qPrintable(sql));
    return q;
}

// Lists the seven fixed columns and then one column per number from 1 to 49, named through
// numberText(n). It adds a matching 56 placeholders, so the binding order in bindSanMa must follow
// this column order.
QString sanMaInsert()
{
    QString sql = QStringLiteral("INSERT INTO SanMa (ID, 时间, 操作员, 级别, 姓名, 备注, 是否摊入");
    for (int n = 1; n <= 49; ++n)
        sql += QStringLiteral(",t") + numberText(n);
    sql += QStringLiteral(") VALUES (?,?,?,?,?,?,?");
    for (int n = 1; n <= 49; ++n)
        sql += QStringLiteral(",?");
    return sql + QLatin1Char(')');
}

void run(QSqlQuery &q)
{
    // Any failed insert ends the process with status 1, so a dataset is never left half written.
    if (!q.exec()) {
        std::fprintf(stderr, "insert failed: %s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// One SanMa row with a few numbers filled.
void bindSanMa(QSqlQuery &q, const QString &id, const QString &level, const QString &name, bool spread,
               QRandomGenerator &rng)
{
    q.addBindValue(id);
    q.addBindValue(QStringLiteral("2026-12-12 20:00:00"));
    q.addBindValue(QStringLiteral("主机"));
    q.addBindValue(level);
    q.addBindValue(name);
    q.addBindValue(spread ? QStringLiteral("包特摊入") : QStringLiteral("")); // text columns are NOT NULL
    // The spread flag is -1 for bundle-special rows and 0 otherwise, the same choice as the note
    // text above.
    q.addBindValue(spread ? -1 : 0);
    double amounts[49] = {};
    // Spread rows place 12 amounts and other rows 1 to 3. Picks may hit the same number and add
    // up; each pick is 5 times 1–20, so 5 to 100.
    const int picks = spread ? 12 : 1 + int(rng.bounded(3));
    for (int k = 0; k < picks; ++k)
        amounts[rng.bounded(49)] += 5 * (1 + int(rng.bounded(20)));
    for (double a : amounts)
        q.addBindValue(a);
}

// Writes the rows of one dataset in a single transaction with bound statements.
void fill(Dataset kind)
{
    // The fixed seed gives the same amounts each time a dataset is built.
    QRandomGenerator rng(20261212);
    Database &database = Database::instance();
    // The transaction is opened before the connection is taken, and every insert below commits
    // together at the end.
    Transaction tx;
    QSqlDatabase db = database.connection();
    QSqlQuery header = prepare(db,
                               QStringLiteral("INSERT INTO xzlb (ID, 时间, 操作员, 级别, 类型, 姓名, 来源, 总额, 摘要) "
                                              "VALUES (?,?,?,?,?,?,?,?,?)"));
    QSqlQuery sanma = prepare(db, sanMaInsert());
    QSqlQuery baote = prepare(db,
                              QStringLiteral("INSERT INTO BaoTe (ID, 时间, 操作员, 级别, 姓名, 方法, 项目, 号码, 金额) "
                                             "VALUES (?,?,?,?,?,?,?,?,?)"));
    QSqlQuery plm = prepare(db,
                            QStringLiteral("INSERT INTO Plm (ID, 时间, 操作员, 级别, 姓名, 方法, 项目, 号码, 金额) "
                                           "VALUES (?,?,?,?,?,?,?,?,?)"));
    const QString zodiacNumbers = GroupNumbers(QStringLiteral("鼠"));
    // In SingleRows, kind100 below is always 0, so every row is single-number and no xzlb header
    // is written.
    const int count = kind == Dataset::Period ? kOrders : kSingleRows;
    for (int i = 0; i < count; ++i) {
        // The row index becomes a 32-digit zero-padded hex ID, e.g. 255 gives thirty zeros
        // followed by "ff".
        const QString id = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'));
        // Every tenth row (i % 10 == 9) is a banker row under the fixed name 上家; the rest spread
        // over the clients.
        const QString level = i % 10 == 9 ? QStringLiteral("上庄") : QStringLiteral("玩家");
        const QString name = level == QStringLiteral("上庄") ? QStringLiteral("上家") : clientName(i);
        // Period: 90% single-number orders, 5% bundle-special, 5% linked-number.
        const int kind100 = kind == Dataset::Period ? i % 20 : 0;
        const QString type = kind100 == 18 ? QStringLiteral("包特")
            : kind100 == 19                ? QStringLiteral("特平|三中二")
                                           : QStringLiteral("散码");
        if (kind == Dataset::Period) {
            for (const QVariant &v :
                 QVariantList{id, QStringLiteral("2026-12-12 20:00:00"), QStringLiteral("主机"), level, type, name,
                              QStringLiteral("本机"), 100, QStringLiteral("01=100")})
                header.addBindValue(v);
            run(header);
        }
        // Both single-number and bundle-special orders get a SanMa row, and only bundle-special
        // ones are marked as spread. Linked-number orders get only their Plm row.
        if (type == QStringLiteral("散码") || type == QStringLiteral("包特")) {
            bindSanMa(sanma, id, level, name, type == QStringLiteral("包特"), rng);
            run(sanma);
        }
        if (type == QStringLiteral("包特")) {
            for (const QVariant &v :
                 QVariantList{id, QStringLiteral("2026-12-12 20:00:00"), QStringLiteral("主机"), level, name,
                              QStringLiteral("一肖"), QStringLiteral("鼠"), zodiacNumbers, 100})
                baote.addBindValue(v);
            run(baote);
        } else if (type.startsWith(QStringLiteral("特平"))) {
            for (const QVariant &v :
                 QVariantList{id, QStringLiteral("2026-12-12 20:00:00"), QStringLiteral("主机"), level, name,
                              QStringLiteral("三中二"), QStringLiteral("01,02,03"), QStringLiteral("01,02,03"), 10})
                plm.addBindValue(v);
            run(plm);
        }
    }
    QString error;
    // A failed commit is only printed; use() still marks the dataset open.
    if (!tx.commit(&error))
        std::fprintf(stderr, "commit failed: %s\n", qPrintable(error));
}

// Opens (and on first use builds) one dataset in its own data folder.
void use(Dataset kind)
{
    Fixture &f = fixture();
    // A benchmark that finds its dataset already connected skips reopening and counting.
    if (f.open == kind)
        return;
    auto &dir = kind == Dataset::Period ? f.periodDir : f.singleDir;
    // A dataset is fresh only when it has no folder yet; a later switch back reuses the folder and
    // its rows without refilling.
    const bool fresh = !dir;
    if (fresh)
        dir = std::make_unique<QTemporaryDir>();
    QString message;
    // The current connection is closed first, so initDataDir and ConnectDb point the database at
    // the other folder.
    Database::instance().close();
    if (!initDataDir(dir->path(), &message) || !ConnectDb(LoginType::Local, QString(), &message)) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(message));
        std::exit(1);
    }
    // The schema upgrade runs on every open and before fill, so the inserts meet the upgraded
    // tables.
    UpgradeSchema();
    if (fresh)
        fill(kind);
    f.open = kind;
    std::fprintf(stderr, "%s: %d orders, %d SanMa rows\n", kind == Dataset::Period ? "period" : "single-number rows",
                 GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")),
                 GetRecordCount(QStringLiteral("SanMa"), QStringLiteral("1 = 1")));
}

void BM_RefreshAfterPosting(benchmark::State &state)
{
    use(Dataset::Period);
    // Client 7 exists in both datasets because clientName cycles through the same names.
    RefreshRequest request = defaultRefreshRequest(clientName(7));
    request.trbt = true;
    // Only RefreshFigures is timed; building the dataset in use() happens before the loop.
    for (auto _ : state) {
        RefreshResult r = RefreshFigures(request);
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel("100000 orders: name figures and total, keep view, alert lines, risk");
}
BENCHMARK(BM_RefreshAfterPosting)->Unit(benchmark::kMillisecond);

void BM_GetSmhz(benchmark::State &state)
{
    // state.range(0) from DenseRange(0, 4) selects one of these five views per run.
    static const QStringList views{QStringLiteral("散码"), QStringLiteral("吃码"), QStringLiteral("玩家"),
                                   QStringLiteral("上庄"), QStringLiteral("包特选项")};
    use(Dataset::SingleRows);
    const QString view = views.at(int(state.range(0)));
    QStringList lines;
    QString summary;
    for (auto _ : state) {
        GetSmhz(view, clientName(7), true, lines, summary);
        benchmark::DoNotOptimize(lines);
    }
    state.SetLabel(view.toStdString() + " over 100000 single-number rows");
}
BENCHMARK(BM_GetSmhz)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    CheckedReporter reporter;
    // The reporter's status becomes the exit code, and the database is closed only after every
    // benchmark has run.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Database::instance().close();
    return reporter.status();
}
