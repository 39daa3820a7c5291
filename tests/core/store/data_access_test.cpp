/*
 * Tests the data-access helpers against a freshly made database, parameterised by backend, so
 * GetParam gives Sqlite or Postgres. DatabaseTest supplies the open database with its default
 * rows. Tests write through ExSql, which returns false on failure, and read through
 * GetRecordCount, GetFieldValue and GetSmhz; GetRecordCount throws DbError instead. Covered here
 * are the default data, the per-number lines and summaries of GetSmhz, bound parameters, the
 * repeatable steps of UpgradeSchema, scoped transactions and the statements kept by
 * Database::execCached and cached.
 */
#include "TestDatabase.h"

#include "app/Settings.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/DefaultData.h"

#include <QSqlQuery>

using namespace lhc;
using lhc::test::DatabaseTest;

// An empty subclass, so the parameterised tests of this file get their own fixture for
// LHC_INSTANTIATE_BACKENDS.
class DataAccessTest : public DatabaseTest {};

TEST_P(DataAccessTest, NewDatabaseIsUsableAtOnce)
{
    // The default data fills JJX with 49 rows and adds at least one client and one dealer.
    EXPECT_EQ(GetRecordCount(QStringLiteral("JJX"), QStringLiteral("1 = 1")), 49);
    QStringList clients, dealers;
    GetKhList(QStringLiteral("玩家"), clients);
    GetKhList(QStringLiteral("上庄"), dealers);
    EXPECT_FALSE(clients.isEmpty());
    EXPECT_FALSE(dealers.isEmpty());
    EXPECT_EQ(GetFieldValue(QStringLiteral("pl"), QStringLiteral("赔率"), QStringLiteral("姓名 = ? AND 玩法 = ?"),
                            {kDefaultScheme, QStringLiteral("特码")}),
              QStringLiteral("42"));
    // A new database has no row for kAdminOperator.
    EXPECT_EQ(GetRecordCount(QStringLiteral("users"), QStringLiteral("操作员 = ?"), {kAdminOperator}), 0);
    // Exactly one default text format uses '=' between number and amount and a blank as the end
    // mark.
    EXPECT_EQ(GetRecordCount(QStringLiteral("StrJgf"), QStringLiteral("间隔符 = '=' AND 结束符 = ' '")), 1);
}

TEST_P(DataAccessTest, EmptySanMaGives49ZeroLines)
{
    QStringList list;
    QString summary;
    // With no name and no rows, GetSmhz still gives one line for every number from 01 to 49. The
    // summary reads "numbers with a nonzero amount,total", here "0,0".
    GetSmhz(QStringLiteral("吃码"), QString(), list, summary);
    ASSERT_EQ(list.size(), 49);
    EXPECT_EQ(list.first(), QStringLiteral("01=0"));
    EXPECT_EQ(list.last(), QStringLiteral("49=0"));
    EXPECT_EQ(summary, QStringLiteral("0,0"));
}

TEST_P(DataAccessTest, ViewsSelectTheirRows)
{
    // Every row uses ID "X", since these SanMa rows need no unique id. A 是否摊入 value of -1 marks a
    // row as counted in.
    auto insert = [](const QString &level, const QString &name, const QString &note, int spread, double t01,
                     double t02) {
        ASSERT_TRUE(ExSql(
            QStringLiteral("INSERT INTO SanMa (ID, 级别, 姓名, 备注, 是否摊入, t01, t02) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("X"), level, name, note, spread, t01, t02}));
    };
    // The rows are: client 甲 with 10 on t01 and 0.04 on t02; a 包特摊入 row for 甲 with 5, counted in;
    // a 包特摊入 row for 乙 with 7, not counted in; and the dealer with 30.
    insert(QStringLiteral("玩家"), QStringLiteral("甲"), QString(), 0, 10, 0.04);
    insert(QStringLiteral("玩家"), QStringLiteral("甲"), QStringLiteral("包特摊入"), -1, 5, 0);
    insert(QStringLiteral("玩家"), QStringLiteral("乙"), QStringLiteral("包特摊入"), 0, 7, 0);
    insert(QStringLiteral("上庄"), QStringLiteral("庄"), QString(), 0, 30, 0);

    struct Case {
        const char *view;
        bool trbt;
        const char *first;
        const char *summary;
    };
    // Traced: 包特选项 without trbt adds 甲's counted-in row, 10 + 5 = 15. With trbt the client side
    // takes both spread rows, whichever client or flag, 10 + 5 + 7 = 22, and 吃码 subtracts the
    // dealer's 30, giving -8. Without trbt it is 10 - 30 = -20.
    const Case cases[] = {
        {"散码", true, "01=10", "1,10"},      // the spread rows never count for one client
        {"包特选项", false, "01=15", "1,15"}, // spread rows only when counted in
        {"吃码", true, "01=-8", "1,-8"},      // client 22 less dealer 30, negative counted
        {"吃码", false, "01=-20", "1,-20"},   {"玩家", true, "01=22", "1,22"},
        {"玩家", false, "01=10", "1,10"},     {"上庄", true, "01=30", "1,30"},
    };
    for (const Case &c : cases) {
        QStringList list;
        QString summary;
        GetSmhz(QString::fromUtf8(c.view), QStringLiteral("甲"), c.trbt, list, summary);
        EXPECT_EQ(list.at(0), QString::fromUtf8(c.first)) << c.view << c.trbt;
        EXPECT_EQ(list.at(1), QStringLiteral("02=0")) << "0.04 rounds to 0 and is not counted";
        EXPECT_EQ(summary, QString::fromUtf8(c.summary)) << c.view << c.trbt;
    }
}

TEST_P(DataAccessTest, MissingRowsGiveEmptyResults)
{
    EXPECT_EQ(GetFieldValue(QStringLiteral("khlb"), QStringLiteral("姓名"), QStringLiteral("姓名 = ?"),
                            {QStringLiteral("无")}),
              QString());
    const Tkhzl k = GetKhzlByName(QStringLiteral("无此人"));
    EXPECT_EQ(k.ID, 0);
    EXPECT_TRUE(k.Name.isEmpty());
    // A sum over no rows comes back as 0.0, not as an empty value.
    EXPECT_EQ(GetFieldSum(QStringLiteral("xzlb"), QStringLiteral("总额")), 0.0);
    EXPECT_FALSE(ExSql(QStringLiteral("INSERT INTO no_such_table VALUES (1)")));
    // The two helpers fail differently: ExSql returns false, while GetRecordCount throws DbError.
    EXPECT_THROW(GetRecordCount(QStringLiteral("no_such_table"), QStringLiteral("1 = 1")), DbError);
}

TEST_P(DataAccessTest, NamesAreBoundNotSpliced)
{
    // A name full of quotes, SQL comment marks and a DROP statement. It can only be stored and
    // read back unchanged if it is bound as a value.
    const QString hostile = QStringLiteral("x\" OR 1=1 --'; DROP TABLE khlb; --");
    EXPECT_TRUE(
        ExSql(QStringLiteral("INSERT INTO khlb (级别, 姓名) VALUES (?, ?)"), {QStringLiteral("玩家"), hostile}));
    EXPECT_EQ(GetKhzlByName(hostile).Name, hostile);
    // A count of 1 also shows that khlb still exists.
    EXPECT_EQ(GetRecordCount(QStringLiteral("khlb"), QStringLiteral("姓名 = ?"), {hostile}), 1);
}

TEST_P(DataAccessTest, UpgradeRenamesGoatPlayTypesOnce)
{
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO pl (姓名, 玩法) VALUES ('甲', '平特三肖羊')")));
    // Running the upgrade twice shows the rename is done once: the second run finds nothing left
    // to rename and does not duplicate the row.
    UpgradeSchema();
    UpgradeSchema();
    EXPECT_EQ(GetRecordCount(QStringLiteral("pl"), QStringLiteral("玩法 = '平特三肖猴' AND 姓名 = '甲'")), 1);
    EXPECT_EQ(GetRecordCount(QStringLiteral("pl"), QStringLiteral("玩法 LIKE '%羊'")), 0);
}

// A PostgreSQL database made before amounts were numeric held them as doubles and the credit as a
// whole number: the upgrade makes every amount column numeric and keeps every value.
TEST_P(DataAccessTest, UpgradeMakesOlderAmountColumnsExact)
{
    if (GetParam() != lhc::test::Backend::Postgres)
        GTEST_SKIP() << "SQLite keeps doubles, rounded on every write";
    Database &db = Database::instance();
    // These statements roll the column types back to an older layout, so the upgrade has real work
    // to do.
    db.exec(QStringLiteral("ALTER TABLE khlb ALTER COLUMN 额度 TYPE INTEGER"));
    db.exec(QStringLiteral("ALTER TABLE xzlb ALTER COLUMN 总额 TYPE DOUBLE PRECISION"));
    db.exec(QStringLiteral(
        "ALTER TABLE SanMa ALTER COLUMN t01 TYPE DOUBLE PRECISION, ALTER COLUMN t49 TYPE DOUBLE PRECISION"));
    db.exec(QStringLiteral("ALTER TABLE SanMaSum ALTER COLUMN t01 TYPE DOUBLE PRECISION"));
    db.exec(QStringLiteral("ALTER TABLE lszd ALTER COLUMN 金额 TYPE DOUBLE PRECISION"));
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 额度 = 9697 WHERE 级别 = '玩家'")));
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO xzlb (ID, 姓名, 总额) VALUES ('A', '甲', 0.1)")));
    ASSERT_TRUE(
        ExSql(QStringLiteral("INSERT INTO SanMa (ID, 级别, 姓名, t01, t49) VALUES ('A', '玩家', '甲', 0.3, 2.675)")));
    // Counts the amount columns of the listed tables that are not numeric, or returns -1 if no row
    // comes back. The table names are lower case because PostgreSQL folds unquoted names.
    const auto notNumeric = [&] {
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = current_schema() AND data_type <> "
            "'numeric' "
            "AND (column_name IN ('额度', '总额', '金额', '应付回水', '应付赔金', '输赢') OR column_name LIKE 't__') "
            "AND table_name IN ('khlb', 'xzlb', 'sanma', 'sanmasum', 'baote', 'plm', 'lszd')"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    // Six altered columns: 额度, 总额, SanMa's t01 and t49, SanMaSum's t01 and 金额.
    EXPECT_EQ(notNumeric(), 6);
    UpgradeSchema();
    EXPECT_EQ(notNumeric(), 0);
    UpgradeSchema(); // nothing left to do
    // 0.1 and 2.675 have no exact binary form, so the equality checks show that the type change
    // kept each stored value.
    EXPECT_EQ(GetFieldValue(QStringLiteral("xzlb"), QStringLiteral("总额"), QStringLiteral("ID = 'A'")).toDouble(),
              0.1);
    EXPECT_EQ(GetFieldValue(QStringLiteral("SanMa"), QStringLiteral("t49"), QStringLiteral("ID = 'A'")).toDouble(),
              2.675);
    // The 0.3 written to SanMa has to come back through SanMaSum unchanged.
    EXPECT_EQ(
        GetFieldValue(QStringLiteral("SanMaSum"), QStringLiteral("SUM(t01)"), QStringLiteral("姓名 = '甲'")).toDouble(),
        0.3);
    EXPECT_EQ(
        GetFieldValue(QStringLiteral("khlb"), QStringLiteral("MAX(额度)"), QStringLiteral("级别 = '玩家'")).toDouble(),
        9697);
}

// A database of an earlier version has text formats without the lenient-reading flag.
TEST_P(DataAccessTest, UpgradeAddsTheLenientReadingFlagOfTextFormats)
{
    // StrJgf is rebuilt with the four columns of an earlier version and one row.
    ASSERT_TRUE(ExSql(QStringLiteral("DROP TABLE StrJgf")));
    ASSERT_TRUE(ExSql(QStringLiteral("CREATE TABLE StrJgf (格式名称 TEXT, 间隔符 TEXT, 结束符 TEXT, 格式举例 TEXT)")));
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO StrJgf VALUES ('旧', '=', ' ', '01=20')")));
    UpgradeSchema();
    UpgradeSchema();
    // The upgrade adds 宽松识别 with 0 for the existing row, and the second run does not fail on the
    // column it has already added.
    EXPECT_EQ(GetRecordCount(QStringLiteral("StrJgf"), QStringLiteral("宽松识别 = 0 AND 格式名称 = '旧'")), 1);
}

TEST_P(DataAccessTest, GetKhListPutsNetworkAccountsLast)
{
    // All existing clients become network accounts. Two ordinary ones are then added in reverse
    // order of 排序, so the list must sort them A before B, ahead of the rest.
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 网络 = -1 WHERE 级别 = '玩家'")));
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO khlb (级别, 姓名, 排序) VALUES ('玩家', 'B', 2), ('玩家', 'A', 1)")));
    QStringList list;
    GetKhList(QStringLiteral("玩家"), list);
    ASSERT_GE(list.size(), 3);
    EXPECT_EQ(list.at(0), QStringLiteral("A"));
    EXPECT_EQ(list.at(1), QStringLiteral("B"));
}

TEST_P(DataAccessTest, TransactionRollsBackOnError)
{
    {
        Transaction tx;
        Database::instance().exec(QStringLiteral("INSERT INTO xzlb (ID, 姓名) VALUES ('G1', '甲')"));
        // no commit: leaving the scope rolls back
    }
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("ID = 'G1'")), 0);
}

// Kept statements run on the engine's own interface: values must come back as they went in, a
// question mark inside quotes is text, and a fraction bound to a whole-number column is rounded.
TEST_P(DataAccessTest, KeptStatementsBindAndReadBackEveryKindOfValue)
{
    Database &db = Database::instance();
    const QString name = QStringLiteral("甲 'x?' \\ \"");
    // The name holds a quote, a question mark, a backslash and a double quote. The total 0.1 + 0.2
    // is a double with no short decimal form.
    db.execCached(QStringLiteral("INSERT INTO xzlb (ID, 姓名, 总额) VALUES (?, ?, ?)"),
                  {QStringLiteral("K0"), name, 0.1 + 0.2});
    // 2.5 goes into 排序, a whole-number column.
    db.execCached(QStringLiteral("INSERT INTO khlb (级别, 姓名, 排序) VALUES (?, ?, ?)"),
                  {QStringLiteral("玩家"), name, 2.5});
    CachedQuery q = db.cached(QStringLiteral(
                                  "SELECT x.姓名, x.总额, k.排序, 'a?b' FROM xzlb x JOIN khlb k ON k.姓名 = x.姓名 "
                                  "WHERE x.ID = ?"),
                              {QStringLiteral("K0")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), name);
    EXPECT_EQ(q.value(1).toDouble(), 0.1 + 0.2); // every bit of the double
    // SQLite keeps 2.5 as a real value, because an integer column cannot hold it without loss.
    EXPECT_EQ(q.value(2).toDouble(),
              GetParam() == lhc::test::Backend::Sqlite ? 2.5 : 3.0); // PostgreSQL rounds as for a numeric
    // The question mark inside 'a?b' is text, so the statement has just one placeholder.
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("a?b"));
    EXPECT_FALSE(q.next());
}

TEST_P(DataAccessTest, AFailingKeptStatementSaysWhyAndTheNextCallWorks)
{
    Database &db = Database::instance();
    const QString insert = QStringLiteral("INSERT INTO xzlb (ID, 姓名) VALUES (?, ?)");
    db.execCached(insert, {QStringLiteral("K1"), QStringLiteral("甲")});
    try {
        db.execCached(insert, {QStringLiteral("K1"), QStringLiteral("乙")}); // the identifier is unique
        ADD_FAILURE() << "a second order with the same identifier was written";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    // The same kept statement has to run again after the failure, so an error must leave it
    // usable.
    db.execCached(insert, {QStringLiteral("K2"), QStringLiteral("乙")});
    // Two rows: K1 from the first call and K2. 乙's duplicate K1 was not written.
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("ID IN ('K1', 'K2')")), 2);
}

LHC_INSTANTIATE_BACKENDS(DataAccessTest);

TEST(SortLines, ByNumberAndByAmount)
{
    QStringList list = {QStringLiteral("03=5"), QStringLiteral("01=5"), QStringLiteral("02=9"),
                        QStringLiteral("04=-1")};
    // SortByAmount orders from the largest amount down and breaks ties by number, so 01=5 comes
    // before 03=5.
    SortByAmount(list);
    EXPECT_EQ(list,
              (QStringList{QStringLiteral("02=9"), QStringLiteral("01=5"), QStringLiteral("03=5"),
                           QStringLiteral("04=-1")}));
    // SortByNumber sorts by the number before '=' in ascending order.
    SortByNumber(list);
    EXPECT_EQ(list.first(), QStringLiteral("01=5"));
    EXPECT_EQ(list.last(), QStringLiteral("04=-1"));
}
