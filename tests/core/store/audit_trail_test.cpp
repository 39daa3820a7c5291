/*
 * Tests the store's audit trail: records added with appendAudit get consecutive positions and each
 * carries the hash of the one before it, verifyAuditTrail walks that chain and reports the first
 * break, auditRecords filters and limits what is read back, and createSchema brings older or
 * damaged trails into shape. Tests written with TEST_P are instantiated at the end through
 * LHC_INSTANTIATE_BACKENDS, and emptyTrail branches on the engine, so the same tests run against
 * SQLite and PostgreSQL. One test uses only SQLite to rebuild an older table layout. Another needs
 * a PostgreSQL server named by LHC_TEST_PG_URL to check the stations' role against the
 * installation grants.
 */
#include "TestDatabase.h"

#include "app/Runtime.h"
#include "store/AuditChain.h"
#include "store/AuditQuery.h"
#include "store/AuditTrail.h"
#include "store/Connect.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using namespace lhc;
using lhc::test::DatabaseTest;

// Fixture whose helpers all go through the Database::instance() singleton.
class AuditTrailTest : public DatabaseTest {
protected:
    // Appends n OrderPosted records with objects ID1..IDn. The figure is i % 49 + 1 padded to two
    // digits, so i = 3 gives "04=10" and i = 49 gives "01=10". n of zero or less appends nothing,
    // which the appendedAfter = 0 cases rely on.
    static void append(int n)
    {
        for (int i = 1; i <= n; ++i)
            appendAudit({AuditAction::OrderPosted, QStringLiteral("张三"), QStringLiteral("ID%1").arg(i), QString(),
                         QStringLiteral("上报散码数据:\n%1=10").arg(i % 49 + 1, 2, 10, QLatin1Char('0')), QString()});
    }
    static void exec(const QString &sql, const QVariantList &params = {}) { Database::instance().exec(sql, params); }
    // The condition "1 = 1" counts every row in audit.
    static int records() { return GetRecordCount(QStringLiteral("audit"), QStringLiteral("1 = 1")); }
    // No records and a head at the start, as in a new database.
    static void emptyTrail()
    {
        exec(QStringLiteral("DELETE FROM audit"));
        // The next position comes from different places per engine. PostgreSQL keeps it in the
        // AuditHead row, which is reset to 0 with an empty hash. SQLite keeps it in the table's
        // AUTOINCREMENT counter, which is dropped so the next record is position 1 again.
        if (Database::instance().engine() == Engine::Postgres)
            exec(QStringLiteral("UPDATE AuditHead SET 序号 = 0, 哈希 = ''"));
        else
            exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'audit'"));
    }
};

TEST_P(AuditTrailTest, RecordsAreChainedInOrder)
{
    append(3);
    const QList<AuditRecord> all = auditRecords({});
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].position, 1);
    // The first record has no predecessor, so its previous hash is empty.
    EXPECT_TRUE(all[0].previousHash.isEmpty());
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(all[i].position, i + 1);
        EXPECT_EQ(all[i].previousHash, all[i - 1].hash);
    }
    // The action is stored as its display label, not as the enum name.
    EXPECT_EQ(all[2].action, QStringLiteral("下注"));
    // The operator is not the second value passed to appendAudit ("张三"). Both the record and the
    // older layout below keep 操作员 and 姓名 as separate columns.
    EXPECT_EQ(all[2].operatorName, QStringLiteral("主机"));
    EXPECT_EQ(all[2].station, auditStation());
    // auditHash recomputes the hash from the record's fields, so the stored hash must match a
    // fresh computation.
    EXPECT_EQ(all[2].hash, auditHash(all[2]));
    const AuditVerdict v = verifyAuditTrail();
    EXPECT_TRUE(v.sound) << v.message.toStdString();
    EXPECT_EQ(v.count, 3);
}

// A change that is rolled back leaves no record, and the next record takes its place in the chain.
TEST_P(AuditTrailTest, RolledBackRecordLeavesNoTrace)
{
    append(2);
    {
        // tx is destroyed without commit(), so the record appended inside it is rolled back.
        Transaction tx;
        append(1);
    }
    EXPECT_EQ(records(), 2);
    // This record must take position 3 freed by the rollback. A skipped position would make
    // verification fail.
    append(1);
    EXPECT_EQ(records(), 3);
    const AuditVerdict v = verifyAuditTrail();
    EXPECT_TRUE(v.sound) << v.message.toStdString();
}

// Every way of changing the stored trail is found at the position where the chain breaks.
TEST_P(AuditTrailTest, VerifyFindsTheFirstBrokenLink)
{
    // position is where verification must report the break. appendedAfter is how many records are
    // appended after tampering.
    struct Case {
        const char *what;
        QStringList statements;
        qint64 position;
        int appendedAfter = 0;
    };
    // Moves the record at position %2 to position %1. The swap case parks one record at 0 first,
    // because two records cannot share a position.
    const QString move = QStringLiteral("UPDATE audit SET 序号 = %1 WHERE 序号 = %2");
    const QList<Case> cases = {
        {"a record removed", {QStringLiteral("DELETE FROM audit WHERE 序号 = 3")}, 3},
        {"the first record removed", {QStringLiteral("DELETE FROM audit WHERE 序号 = 1")}, 1},
        {"a figure altered", {QStringLiteral("UPDATE audit SET 变更后 = '上报散码数据:\n04=1000' WHERE 序号 = 3")}, 3},
        {"the operator altered", {QStringLiteral("UPDATE audit SET 操作员 = 'Admin' WHERE 序号 = 2")}, 2},
        {"two records swapped", {move.arg(0).arg(2), move.arg(2).arg(3), move.arg(3).arg(0)}, 2},
        {"a record removed and the rest renumbered",
         {QStringLiteral("DELETE FROM audit WHERE 序号 = 2"), move.arg(2).arg(3), move.arg(3).arg(4),
          move.arg(4).arg(5)},
         2},
        {"the last record removed", {QStringLiteral("DELETE FROM audit WHERE 序号 = 5")}, 5},
        {"the last record altered", {QStringLiteral("UPDATE audit SET 姓名 = '李四' WHERE 序号 = 5")}, 5},
        // The next record must not take the removed one's place.
        {"the last records removed, then more appended", {QStringLiteral("DELETE FROM audit WHERE 序号 >= 4")}, 4, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same five records at positions 1 to 5, which the expected
        // positions assume.
        emptyTrail();
        append(5);
        for (const QString &sql : c.statements)
            exec(sql);
        // In the last case the head still remembers position 5, so the two new records follow it.
        // The gap at 4 stays visible instead of being filled.
        append(c.appendedAfter);
        const AuditVerdict v = verifyAuditTrail();
        EXPECT_FALSE(v.sound);
        EXPECT_EQ(v.position, c.position) << v.message.toStdString();
        // The message names the broken position as "第 N 条".
        EXPECT_TRUE(v.message.contains(QStringLiteral("第 %1 条").arg(c.position))) << v.message.toStdString();
    }
}

// Stations appending at the same moment on their own connections take turns: one chain, no fork.
TEST_P(AuditTrailTest, ConcurrentAppendsKeepOneChain)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 40;
    std::atomic<int> failures{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread commits one transaction per record. If two transactions read the same head,
        // they would either collide on a position or fork the chain.
        threads.emplace_back(QThread::create([&failures] {
            for (int i = 0; i < kEach; ++i) {
                try {
                    Transaction tx;
                    appendAudit({AuditAction::PaymentReceived, QStringLiteral("王五"), QString(), QString(),
                                 QStringLiteral("收款 1"), QString()});
                    // A failed commit counts as a failure just like a thrown DbError, so no append
                    // may be lost.
                    if (!tx.commit())
                        ++failures;
                } catch (const DbError &) {
                    ++failures;
                }
            }
        }));
        threads.back()->start();
    }
    for (auto &t : threads)
        t->wait();
    EXPECT_EQ(failures, 0);
    // 4 threads × 40 records = 160 records, and all of them must verify as one chain.
    EXPECT_EQ(records(), kThreads * kEach);
    const AuditVerdict v = verifyAuditTrail();
    EXPECT_TRUE(v.sound) << v.message.toStdString();
    EXPECT_EQ(v.count, kThreads * kEach);
}

TEST_P(AuditTrailTest, FiltersSelectRecords)
{
    appendAudit({AuditAction::OrderPosted, QStringLiteral("张三"), QStringLiteral("A"), QString(),
                 QStringLiteral("01=1"), QStringLiteral("甲")});
    appendAudit({AuditAction::OrderDeleted, QStringLiteral("张三"), QStringLiteral("A"), QStringLiteral("01=1"),
                 QString(), QStringLiteral("乙")});
    appendAudit({AuditAction::OrderPosted, QStringLiteral("李四"), QStringLiteral("B"), QString(),
                 QStringLiteral("02=1"), QStringLiteral("甲")});
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    struct Case {
        AuditFilter filter;
        QList<qint64> positions;
    };
    // The third filter field matches the last value passed to appendAudit (甲/乙), the fourth
    // matches the second value (张三/李四), and the fifth is an action label. So "撤销下注" picks only the
    // OrderDeleted record, and the combined case leaves only record 3. A start of tomorrow or an
    // end of yesterday selects nothing, while the minute bounds just before and after today
    // include all three.
    const QList<Case> cases = {
        {{}, {1, 2, 3}},
        {{{}, {}, QStringLiteral("甲"), {}, {}}, {1, 3}},
        {{{}, {}, {}, QStringLiteral("张三"), {}}, {1, 2}},
        {{{}, {}, {}, {}, QStringLiteral("撤销下注")}, {2}},
        {{{}, {}, QStringLiteral("甲"), QStringLiteral("李四"), QStringLiteral("下注")}, {3}},
        {{today, today, {}, {}, {}}, {1, 2, 3}}, // a date alone as the end means the whole day
        {{tomorrow, {}, {}, {}, {}}, {}},
        {{{}, yesterday, {}, {}, {}}, {}},
        {{yesterday + QStringLiteral(" 23:59"), tomorrow + QStringLiteral(" 00:00"), {}, {}, {}}, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        QList<qint64> got;
        for (const AuditRecord &r : auditRecords(c.filter))
            got << r.position;
        EXPECT_EQ(got, c.positions) << c.filter.since.toStdString() << "|" << c.filter.until.toStdString() << "|"
                                    << c.filter.operatorName.toStdString() << "|" << c.filter.client.toStdString()
                                    << "|" << c.filter.action.toStdString();
    }
    QList<qint64> latest;
    // With a limit of 2 the latest two records come back, still in ascending order (2, 3, not 3,
    // 2).
    for (const AuditRecord &r : auditRecords({}, 2))
        latest << r.position;
    EXPECT_EQ(latest, (QList<qint64>{2, 3}));
}

TEST(AuditFilter, RefusesWhatItCannotRead)
{
    QString message;
    // Dates are read as "yyyy-MM-dd", with an optional " HH:mm".
    EXPECT_TRUE(
        checkAuditFilter({QStringLiteral("2026-12-01"), QStringLiteral("2026-12-01 20:30"), {}, {}, {}}, &message));
    // Each refusal leaves a message naming the field it could not read. For an unknown action the
    // message mentions "下注".
    EXPECT_FALSE(checkAuditFilter({QStringLiteral("12/01/2026"), {}, {}, {}, {}}, &message));
    EXPECT_TRUE(message.contains(QStringLiteral("起始时间")));
    EXPECT_FALSE(checkAuditFilter({{}, QStringLiteral("明天"), {}, {}, {}}, &message));
    EXPECT_TRUE(message.contains(QStringLiteral("截止时间")));
    EXPECT_FALSE(checkAuditFilter({{}, {}, {}, {}, QStringLiteral("偷改")}, &message));
    EXPECT_TRUE(message.contains(QStringLiteral("下注")));
}

// A database from before the trail gets it when it is opened; a trail whose head row is gone gets
// one that takes up where the stored records end.
TEST_P(AuditTrailTest, OpeningAnOlderDatabaseAddsTheTrail)
{
    append(2);
    // Losing the head row must not restart positions. createSchema rebuilds the head from the last
    // stored record, position 2, so the third append chains on and three records verify.
    exec(QStringLiteral("DELETE FROM AuditHead"));
    ASSERT_TRUE(createSchema());
    append(1);
    AuditVerdict v = verifyAuditTrail();
    EXPECT_TRUE(v.sound) << v.message.toStdString();
    EXPECT_EQ(v.count, 3);

    // Dropping both tables mimics a database from before the trail. createSchema creates them
    // empty, and positions start again at 1.
    exec(QStringLiteral("DROP TABLE audit"));
    exec(QStringLiteral("DROP TABLE AuditHead"));
    ASSERT_TRUE(createSchema());
    append(2);
    v = verifyAuditTrail();
    EXPECT_TRUE(v.sound) << v.message.toStdString();
    EXPECT_EQ(v.count, 2);
}

LHC_INSTANTIATE_BACKENDS(AuditTrailTest);

// An lhc.db whose trail was written before the position became the row's key (a position index,
// a time index and a head row kept by a trigger) is rebuilt when it is opened: the records stay and
// still verify, and a record cut off before the upgrade is still found.
class AuditTrailLayout : public lhc::test::SqliteTest {};

TEST_F(AuditTrailLayout, OpeningAnOlderLayoutUpgradesIt)
{
    Database &db = Database::instance();
    const auto exec = [&db](const QString &sql) { db.exec(sql); };
    // Returns -1 when the query yields no row.
    const auto count = [&db](const QString &sql) {
        QSqlQuery q = db.exec(sql);
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    struct Case {
        const char *what;
        int headPosition; // what the old head row says
        bool sound;
        qint64 position;
    };
    for (const Case &c :
         {Case{"the head at the last record", 3, true, 0}, Case{"a record cut off before the upgrade", 4, false, 4}}) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM audit"));
        exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'audit'"));
        for (int i = 1; i <= 3; ++i)
            appendAudit({AuditAction::PaymentReceived, QStringLiteral("王五"), QString(), QString(),
                         QStringLiteral("收款 %1").arg(i), QString()});
        // Rebuilds audit as plain columns without a key, copying the records over. The old
        // position and time indexes and the head-updating trigger are then recreated.
        exec(QStringLiteral("ALTER TABLE audit RENAME TO audit_keyed"));
        exec(QStringLiteral(
            "CREATE TABLE audit (序号 INTEGER NOT NULL DEFAULT 0, 时间 TEXT NOT NULL DEFAULT '', "
            "站点 TEXT NOT NULL DEFAULT '', 操作员 TEXT NOT NULL DEFAULT '', 动作 TEXT NOT NULL DEFAULT '', "
            "姓名 TEXT NOT NULL DEFAULT '', 对象 TEXT NOT NULL DEFAULT '', 变更前 TEXT NOT NULL DEFAULT '', "
            "变更后 TEXT NOT NULL DEFAULT '', 前哈希 TEXT NOT NULL DEFAULT '', 哈希 TEXT NOT NULL DEFAULT '')"));
        exec(QStringLiteral("INSERT INTO audit SELECT * FROM audit_keyed"));
        exec(QStringLiteral("DROP TABLE audit_keyed"));
        exec(QStringLiteral("CREATE UNIQUE INDEX ux_audit_position ON audit(序号)"));
        exec(QStringLiteral("CREATE INDEX ix_audit_time ON audit(时间)"));
        exec(QStringLiteral("CREATE TRIGGER audit_head AFTER INSERT ON audit BEGIN "
                            "UPDATE AuditHead SET 哈希 = NEW.哈希; END"));
        exec(QStringLiteral("DELETE FROM AuditHead"));
        // The head row takes record 3's hash but the case's position. A head at 4 with only three
        // stored records stands for record 4 cut off before the upgrade.
        exec(QStringLiteral("INSERT INTO AuditHead (键, 序号, 哈希) SELECT 1, %1, 哈希 FROM audit WHERE 序号 = 3")
                 .arg(c.headPosition));

        QString error;
        ASSERT_TRUE(createSchema(&error)) << error.toStdString();
        // After the upgrade, 序号 is the table's primary key (pk = 1), and no index or trigger
        // remains on audit.
        EXPECT_EQ(count(QStringLiteral("SELECT pk FROM pragma_table_info('audit') WHERE name = '序号'")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE tbl_name = 'audit' "
                                       "AND type IN ('index', 'trigger')")),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM audit")), 3);
        AuditVerdict v = verifyAuditTrail();
        EXPECT_EQ(v.sound, c.sound) << v.message.toStdString();
        EXPECT_EQ(v.position, c.position) << v.message.toStdString();

        // Appending goes on from the highest position the old head had given.
        appendAudit({AuditAction::PaymentMade, QStringLiteral("王五"), QString(), QString(), QStringLiteral("付款 1"),
                     QString()});
        // The new record takes headPosition + 1: 4 when the head was at 3, and 5 when it was at 4,
        // so the cut-off position stays a gap.
        EXPECT_EQ(count(QStringLiteral("SELECT MAX(序号) FROM audit")), c.headPosition + 1);
        v = verifyAuditTrail();
        EXPECT_EQ(v.sound, c.sound) << v.message.toStdString();
        // In the broken case the count stops at the three records before the gap. In the sound
        // case all four records verify.
        EXPECT_EQ(v.count, c.sound ? 4 : 3) << v.message.toStdString();
    }
}

// The installation's grants: the stations' role owns every table but the trail, which it may only
// read and append to. Posting goes on; removing or changing a record is refused by the database.
TEST(AuditAppendOnly, TheStationsRoleCanAppendButNotRewrite)
{
    if (!lhc::test::postgresAvailable())
        GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
    const QString admin = qEnvironmentVariable("LHC_TEST_PG_URL");
    // The millisecond stamp gives the role and the database names that differ between runs.
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString role = QStringLiteral("lhc_station_") + stamp;
    const QString name = QStringLiteral("lhc_book_") + stamp;
    ASSERT_TRUE(lhc::test::adminExec(admin, QStringLiteral("CREATE ROLE ") + role + QStringLiteral(" LOGIN"), nullptr));
    ASSERT_TRUE(lhc::test::adminExec(
        admin, QStringLiteral("CREATE DATABASE ") + name + QStringLiteral(" OWNER ") + role, nullptr));
    QTemporaryDir dir;
    ASSERT_TRUE(initDataDir(dir.path()));
    const QString url = lhc::test::postgresUrl(name, role);
    QString message;
    // The role owns the new database at this point, so connecting creates the tables and the first
    // append succeeds without extra grants.
    ASSERT_TRUE(ConnectDb(LoginType::Shared, url, &message)) << message.toStdString();
    appendAudit(
        {AuditAction::PaymentReceived, QStringLiteral("散客"), QString(), QString(), QStringLiteral("收款 1"), {}});

    // What the installation guide has the database's administrator run.
    // (The database's owner owns its schema and may drop any table in it, so the database goes
    // to the administrator too and the role keeps the right to create tables.)
    for (const QString &sql : {QString(QStringLiteral("ALTER DATABASE ") + name + QStringLiteral(" OWNER TO postgres")),
                               QString(QStringLiteral("GRANT CREATE ON SCHEMA public TO ") + role),
                               QStringLiteral("ALTER TABLE audit OWNER TO postgres"),
                               QString(QStringLiteral("GRANT SELECT, INSERT ON audit TO ") + role)}) {
        QString error;
        // Each statement runs as the administrator against the new database, without the station
        // role in the URL.
        ASSERT_TRUE(lhc::test::adminExec(lhc::test::postgresUrl(name), sql, &error)) << error.toStdString();
    }

    Database::instance().close();
    // Reconnecting checks that the station can still open the database once it no longer owns
    // audit, and that appending still works with only SELECT and INSERT.
    ASSERT_TRUE(ConnectDb(LoginType::Shared, url, &message)) << message.toStdString();
    appendAudit({AuditAction::PaymentMade, QStringLiteral("散客"), QString(), QString(), QStringLiteral("付款 1"), {}});
    for (const QString &sql :
         {QStringLiteral("DELETE FROM audit WHERE 序号 = 1"),
          QStringLiteral("UPDATE audit SET 变更后 = '收款 1000' WHERE 序号 = 1"), QStringLiteral("TRUNCATE audit"),
          QStringLiteral("DROP TABLE audit"), QStringLiteral("ALTER TABLE audit DISABLE TRIGGER audit_head")}) {
        // Every rewrite must raise DbError, either reported as permission denied or with SQLSTATE
        // 42501 (insufficient privilege). A statement that succeeds is a failure.
        try {
            Database::instance().exec(sql);
            ADD_FAILURE() << sql.toStdString() << " went through";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.permissionDenied() || e.sqlState() == QStringLiteral("42501")) << e.message().toStdString();
        }
    }
    // The refused statements left both records in place and the chain intact.
    const AuditVerdict v = verifyAuditTrail();
    EXPECT_TRUE(v.sound) << v.message.toStdString();
    EXPECT_EQ(v.count, 2);

    // The connection is closed before the drop, and WITH (FORCE) ends any other sessions. Cleanup
    // results are not checked.
    Database::instance().close();
    lhc::test::adminExec(admin, QStringLiteral("DROP DATABASE ") + name + QStringLiteral(" WITH (FORCE)"), nullptr);
    lhc::test::adminExec(admin, QStringLiteral("DROP ROLE ") + role, nullptr);
}
