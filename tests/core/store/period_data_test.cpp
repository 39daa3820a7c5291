/*
 * Tests the period data. ClearPeriodData archives the period tables and then empties them.
 * SavePeriodFile writes them to a period file, OpenPeriodFile switches the program to such a file
 * and RestoreMainData switches back. The helpers count and addOrder work through GetRecordCount
 * and ExSql on whichever database is open. PeriodDataTest runs for each backend; PeriodFileTest
 * runs on SQLite only. The tests check the row counts, the engine and runtime().loginType after
 * each switch.
 */
#include "TestDatabase.h"

#include "app/OperationLog.h"
#include "app/Runtime.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/DefaultData.h"
#include "store/PeriodData.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace lhc;
using lhc::test::DatabaseTest;
using lhc::test::SqliteTest;

namespace {

int count(const QString &table)
{
    // Counts every row of the table, on whichever database is open at the time.
    return GetRecordCount(table, QStringLiteral("1 = 1"));
}

// One order for the client, spread over xzlb, SanMa (the amount on t07), BaoTe and Plm under one
// fresh id. A report row with the fixed number R1 is added on every call. A failed ASSERT only
// returns from this helper.
void addOrder(const QString &name, double total)
{
    const QString id = NewGuidStr();
    ASSERT_TRUE(ExSql(
        QStringLiteral("INSERT INTO xzlb (ID, 级别, 姓名, 类型, 来源, 总额) VALUES (?, '玩家', ?, '散码', '本机', ?)"),
        {id, name, total}));
    ASSERT_TRUE(
        ExSql(QStringLiteral("INSERT INTO SanMa (ID, 级别, 姓名, t07) VALUES (?, '玩家', ?, ?)"), {id, name, total}));
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO BaoTe (ID, 级别, 姓名) VALUES (?, '玩家', ?)"), {id, name}));
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO Plm (ID, 级别, 姓名) VALUES (?, '玩家', ?)"), {id, name}));
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO Ysbsj (上报单号, 上庄姓名) VALUES ('R1', '上家')")));
}

} // namespace

class PeriodDataTest : public DatabaseTest {};

TEST_P(PeriodDataTest, ClearKeepsMasterDataHistoryAndTheOperationLog)
{
    addOrder(kDefaultClient, 20);
    ASSERT_TRUE(ExSql(QStringLiteral(
        "INSERT INTO lszd (级别, 姓名, 期号, 操作摘要, 金额) VALUES ('玩家', '散客', '2026001', '输', 5)")));
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO Zst_KJJL (期号, 特码) VALUES ('2026001', '07')")));
    {
        QFile log(operationLogPath());
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("12:00 散客 散码 20\n");
    }
    // Master data, history and users: a clear must leave their counts as they were.
    const QStringList kept = {QStringLiteral("khlb"),     QStringLiteral("pl"),   QStringLiteral("lszd"),
                              QStringLiteral("Zst_KJJL"), QStringLiteral("JJX"),  QStringLiteral("btdh"),
                              QStringLiteral("xmdm"),     QStringLiteral("users")};
    QHash<QString, int> before;
    for (const QString &t : kept)
        before[t] = count(t);

    QString message;
    ASSERT_TRUE(ClearPeriodData(&message)) << message.toStdString();
    // Every table listed by periodTables must be empty after the clear.
    for (const QString &t : periodTables())
        EXPECT_EQ(count(t), 0) << t.toStdString();
    QStringList totals;
    QString summary;
    GetSmhz(QStringLiteral("吃码"), QString(), true, totals, summary);
    EXPECT_EQ(summary, QStringLiteral("0,0"));
    for (const QString &t : kept)
        EXPECT_EQ(count(t), before[t]) << t.toStdString();
    // The log was written just before the clear and must still hold its one line.
    ASSERT_EQ(readOperationLog().size(), 1) << "the operation log is only ever appended";
    EXPECT_EQ(readOperationLog().first().text, QStringLiteral("12:00 散客 散码 20"));
}

TEST_P(PeriodDataTest, ClearFirstArchivesThePeriodSoItCanBeOpenedAgain)
{
    QString message, archive;
    ASSERT_TRUE(ClearPeriodData(&message, &archive)) << message.toStdString();
    // A clear with no orders writes no archive and leaves the path empty.
    EXPECT_TRUE(archive.isEmpty()) << "an empty period leaves no file";

    addOrder(kDefaultClient, 20);
    ASSERT_TRUE(ClearPeriodData(&message, &archive)) << message.toStdString();
    EXPECT_EQ(count(QStringLiteral("xzlb")), 0);
    const QFileInfo file(archive);
    // The archive sits in the data folder; dataDir ends with '/', so the slash is appended before
    // comparing.
    EXPECT_EQ(file.absolutePath() + QLatin1Char('/'), runtime().dataDir);
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("清空前备份-")));
    EXPECT_EQ(file.suffix(), kPeriodFileExtension);

    // The archive opens as a period file holding the one order of 20 on t07. Restoring then
    // returns to the cleared main data.
    ASSERT_TRUE(OpenPeriodFile(archive, &message)) << message.toStdString();
    EXPECT_EQ(count(QStringLiteral("xzlb")), 1);
    EXPECT_EQ(GetFieldSum(QStringLiteral("SanMa"), QStringLiteral("t07")), 20);
    ASSERT_TRUE(RestoreMainData(&message)) << message.toStdString();
    EXPECT_EQ(count(QStringLiteral("xzlb")), 0);

    // Two clears in the same second keep both files.
    const QDateTime at = QDateTime::fromString(QStringLiteral("2026-03-01T20:30:00"), Qt::ISODate);
    // The first name is taken by creating the file, so a second name for the same second gets "-2"
    // before the extension.
    const QString first = ArchiveFileName(at);
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_TRUE(ArchiveFileName(at).endsWith(QStringLiteral("清空前备份-20260301-203000-2.Lqx")));
}

TEST_P(PeriodDataTest, SavedFileReopensWithTheDataAndTakesNewBets)
{
    addOrder(kDefaultClient, 20);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p1.Lqx"));
    QString message;
    ASSERT_TRUE(SavePeriodFile(file, false, &message)) << message.toStdString();

    // This order goes only into the main data, because the file was already written.
    addOrder(kDefaultClient, 5); // after the save: not in the file
    ASSERT_TRUE(OpenPeriodFile(file, &message)) << message.toStdString();
    EXPECT_EQ(runtime().loginType, LoginType::PeriodFile);
    EXPECT_EQ(Database::instance().engine(), Engine::Sqlite);
    EXPECT_EQ(count(QStringLiteral("xzlb")), 1);
    EXPECT_EQ(GetFieldSum(QStringLiteral("SanMa"), QStringLiteral("t07")), 20);
    QStringList totals;
    QString summary;
    GetSmhz(QStringLiteral("玩家"), QString(), true, totals, summary);
    EXPECT_EQ(summary, QStringLiteral("1,20")) << "per-number totals of the file";
    // In the opened file the default client has as many odds rows as the default scheme.
    EXPECT_EQ(GetRecordCount(QStringLiteral("pl"), QStringLiteral("姓名 = ?"), {kDefaultClient}),
              GetRecordCount(QStringLiteral("pl"), QStringLiteral("姓名 = ?"), {kDefaultScheme}));
    addOrder(kDefaultClient, 1); // written into the period file
    // The title for the open file carries the loaded-file marker before the quoted file name.
    EXPECT_TRUE(periodFileTitle(file).contains(QStringLiteral("          载入文件：\"")));

    ASSERT_TRUE(RestoreMainData(&message)) << message.toStdString();
    EXPECT_EQ(Database::instance().engine(),
              GetParam() == lhc::test::Backend::Sqlite ? Engine::Sqlite : Engine::Postgres);
    // The main data holds the orders of 20 and 5, total 25. The order of 1 went into the period
    // file.
    EXPECT_EQ(count(QStringLiteral("xzlb")), 2);
    EXPECT_EQ(GetFieldSum(QStringLiteral("SanMa"), QStringLiteral("t07")), 25);
}

TEST_P(PeriodDataTest, AnExistingFileIsReplacedOnlyWhenConfirmed)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.Lqx"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QString message;
    // Without confirmation the existing 3-byte file stays untouched.
    EXPECT_FALSE(SavePeriodFile(file, false, &message));
    EXPECT_EQ(QFile(file).size(), 3);
    ASSERT_TRUE(SavePeriodFile(file, true, &message)) << message.toStdString();
    EXPECT_GT(QFile(file).size(), 3);
    // No temporary ".part" file is left next to the saved one.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
    ASSERT_TRUE(OpenPeriodFile(file, &message)) << message.toStdString();
    // The file holds the two default khlb rows.
    EXPECT_EQ(count(QStringLiteral("khlb")), 2);
}

TEST_P(PeriodDataTest, AFileOfAnEarlierVersionIsUpgradedWhenOpened)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.Lqx"));
    QString message;
    ASSERT_TRUE(SavePeriodFile(file, false, &message)) << message.toStdString();
    ASSERT_TRUE(OpenPeriodFile(file, &message)) << message.toStdString();
    // StrJgf in the open file is replaced by its older four-column shape. Restoring closes the
    // file, and opening it again must add 宽松识别.
    ASSERT_TRUE(ExSql(QStringLiteral("DROP TABLE StrJgf")));
    ASSERT_TRUE(ExSql(QStringLiteral("CREATE TABLE StrJgf (格式名称 TEXT, 间隔符 TEXT, 结束符 TEXT, 格式举例 TEXT)")));
    ASSERT_TRUE(RestoreMainData(&message)) << message.toStdString();

    ASSERT_TRUE(OpenPeriodFile(file, &message)) << message.toStdString();
    EXPECT_GE(Database::instance().connection().record(QStringLiteral("StrJgf")).indexOf(QStringLiteral("宽松识别")),
              0);
}

LHC_INSTANTIATE_BACKENDS(PeriodDataTest);

class PeriodFileTest : public SqliteTest {};

TEST_F(PeriodFileTest, FilesThatDoNotOpenLeaveThePreviousDatabaseOpen)
{
    addOrder(kDefaultClient, 20);
    QTemporaryDir dir;
    QString message;
    // A missing file gets the file-not-found message.
    EXPECT_FALSE(OpenPeriodFile(dir.filePath(QStringLiteral("none.Lqx")), &message));
    EXPECT_EQ(message, QStringLiteral("数据库文件不存在！"));

    const QString garbage = dir.filePath(QStringLiteral("bad.Lqx"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    // 4096 bytes of 'x' are no database, so the open fails with the integrity message.
    EXPECT_FALSE(OpenPeriodFile(garbage, &message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("连接数据库失败，请确认数据库文件的完整性。")));
    // After both failures the local database is still the open one, with its order.
    EXPECT_EQ(runtime().loginType, LoginType::Local);
    EXPECT_EQ(count(QStringLiteral("xzlb")), 1);
}

TEST_F(PeriodFileTest, SavingOntoTheOpenDatabaseIsRefused)
{
    QString message;
    // Saving onto the open main database is refused even with confirmation, and its rows stay.
    EXPECT_FALSE(SavePeriodFile(runtime().defaultDbPath, true, &message));
    EXPECT_EQ(count(QStringLiteral("khlb")), 2);
}

TEST_F(PeriodFileTest, RestoreReportsAMissingMainDatabase)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.Lqx"));
    QString message;
    ASSERT_TRUE(SavePeriodFile(file, false, &message)) << message.toStdString();
    ASSERT_TRUE(OpenPeriodFile(file, &message)) << message.toStdString();
    // The main database and its write-ahead log and shared-memory files are removed while the
    // period file is open.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(runtime().defaultDbPath + QString::fromLatin1(suffix));

    EXPECT_FALSE(RestoreMainData(&message));
    EXPECT_EQ(message, QStringLiteral("数据库文件不存在！"));
    // RestoreMainData must not create an empty main database in place of the missing one.
    EXPECT_FALSE(QFile::exists(runtime().defaultDbPath)) << "not made anew";
    EXPECT_EQ(runtime().loginType, LoginType::PeriodFile) << "the period file stays open";
    EXPECT_EQ(count(QStringLiteral("khlb")), 2);
}
