// The database file between runs, and its backup: lhc.db alone holds everything once no program
// has it open, and `backup` writes a whole copy while the database is in use.
#include "CliRun.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lhc::test;

namespace {

// The client every run in this file books against: bookOneOrder adds it, and both of its posts use
// it.
const QString kClient = QStringLiteral("张三");

// A data folder with one client and one order, booked by separate runs of lhc-cli.
void bookOneOrder(const QString &dir)
{
    // ASSERT_ in a void helper returns only from the helper, so a failed step stops the booking
    // while the calling test goes on. Each runCli is its own process, so the order passes through
    // three separate program starts and exits.
    ASSERT_EQ(runCli(dir, {QStringLiteral("init")}).code, 0);
    ASSERT_EQ(runCli(dir, {QStringLiteral("client"), QStringLiteral("add"), kClient}).code, 0);
    const CliRun post = runCli(dir, {QStringLiteral("post"), kClient, QStringLiteral("07=20")});
    ASSERT_EQ(post.code, 0) << post.err.toStdString();
}

// The orders lhc-cli lists in a data folder, as TSV.
QString orders(const QString &dir)
{
    // On a nonzero exit the failure is recorded and the standard output is still returned, so the
    // callers' contains checks then fail on that text.
    const CliRun run = runCli(dir, {QStringLiteral("orders")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    return run.out;
}

} // namespace

TEST(DatabaseFile, AfterEveryCommandTheDatabaseFileAloneHoldsTheData)
{
    QTemporaryDir dir, copy;
    bookOneOrder(dir.path());
    // A missing log file also reads as size 0, so this passes whether the log was removed or
    // emptied; only a log still holding content fails it.
    EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("lhc.db-wal"))).size() > 0)
        << "the write-ahead log was not written back when the program ended";
    // Copying only lhc.db into an empty folder and finding the order there shows that no data was
    // left behind in side files.
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("lhc.db")), copy.filePath(QStringLiteral("lhc.db"))));
    EXPECT_TRUE(orders(copy.path()).contains(QStringLiteral("07=20")));
}

TEST(DatabaseFile, BackupWritesAWholeDatabaseWhileAnotherProgramWrites)
{
    QTemporaryDir dir, restored;
    bookOneOrder(dir.path());
    // A second program keeps the database open and goes on booking while the copy is made.
    QProcess writer;
    // With "--file -" the writer reads its post text from standard input, so it keeps the database
    // open until its write channel is closed below.
    writer.start(qEnvironmentVariable("LHC_CLI"),
                 {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("post"), kClient, QStringLiteral("--file"),
                  QStringLiteral("-")});
    ASSERT_TRUE(writer.waitForStarted());
    writer.write("08=30");

    // The backup goes into the data folder itself, next to lhc.db.
    const QString backup = dir.filePath(QStringLiteral("备份.db"));
    const CliRun run = runCli(dir.path(), {QStringLiteral("backup"), backup});
    // The writer's input is closed only after the backup has returned, so the writer is running
    // for the whole copy; it then posts and exits.
    writer.closeWriteChannel();
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(backup));
    EXPECT_FALSE(QFileInfo::exists(backup + QStringLiteral("-wal"))) << "a backup is one file";

    ASSERT_TRUE(QFile::copy(backup, restored.filePath(QStringLiteral("lhc.db"))));
    const QString listed = orders(restored.path());
    EXPECT_TRUE(listed.contains(QStringLiteral("07=20"))) << listed.toStdString();

    // A second backup to an existing file must fail and point to --replace. With --replace it
    // succeeds. Naming the live database fails even with --replace.
    const CliRun again = runCli(dir.path(), {QStringLiteral("backup"), backup});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("--replace"))) << again.err.toStdString();
    EXPECT_EQ(runCli(dir.path(), {QStringLiteral("backup"), backup, QStringLiteral("--replace")}).code, 0);
    EXPECT_EQ(runCli(dir.path(),
                     {QStringLiteral("backup"), dir.filePath(QStringLiteral("lhc.db")), QStringLiteral("--replace")})
                  .code,
              1)
        << "the database itself is never overwritten";
}

TEST(DatabaseFile, APostgresDatabaseIsBackedUpWithPgDump)
{
    if (!postgresAvailable())
        GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
    FreshPostgresDatabase database;
    ASSERT_TRUE(database.ok()) << database.error().toStdString();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lhc.dump"));
    const CliRun run = runCli(dir.path(), {QStringLiteral("--db"), database.url(), QStringLiteral("backup"), file});
    EXPECT_EQ(run.code, 1) << "nothing was written";
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(run.err.contains(QStringLiteral("pg_dump --format=custom --file='") + file + QLatin1Char('\'')))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("--dbname='postgresql://"))) << run.err.toStdString();
}
