// A database written by the previous release (2026.12.1 as of commit 72e8530: text formats without
// 宽松识别, no WebSiteMap table) opens and is upgraded in place, its data kept, on both engines.
// The fixtures are that release's database of one client with one bet, dumped by each engine's
// own tool (fixtures/README.md).
#include "TestDatabase.h"

#include "app/Runtime.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "exposure/Exposure.h"
#include "store/Connect.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace lhc;
using lhc::test::Backend;

namespace {

QString fixture(const char *name)
{
    QFile f(QStringLiteral(LHC_TEST_SOURCE_DIR "/fixtures/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(f.readAll());
}

// Writes the previous release's database where the program will open it.
bool writeSqlite(const QString &file, const QString &dump)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    const bool ok = sqlite3_exec(db, dump.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

class SchemaUpgrade : public testing::TestWithParam<Backend> {};

} // namespace

TEST_P(SchemaUpgrade, ThePreviousReleasesDatabaseIsUpgradedInPlaceWithItsData)
{
    QTemporaryDir dir;
    ASSERT_TRUE(initDataDir(dir.path()));
    std::unique_ptr<test::FreshPostgresDatabase> pg;
    QString message;
    if (GetParam() == Backend::Postgres) {
        if (!test::postgresAvailable())
            GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
        pg = std::make_unique<test::FreshPostgresDatabase>();
        ASSERT_TRUE(pg->ok()) << pg->error().toStdString();
        QString error;
        ASSERT_TRUE(test::adminExec(pg->url(), fixture("release-2026.12.1-postgres.sql"), &error))
            << error.toStdString();
        ASSERT_TRUE(ConnectDb(LoginType::Shared, pg->url(), &message)) << message.toStdString();
    } else {
        ASSERT_TRUE(writeSqlite(runtime().defaultDbPath, fixture("release-2026.12.1-sqlite.sql")));
        ASSERT_TRUE(ConnectDb(LoginType::Local, QString(), &message)) << message.toStdString();
    }
    // The older release's layout, as the fixture has it.
    ASSERT_LT(Database::instance().connection().record(QStringLiteral("strjgf")).indexOf(QStringLiteral("宽松识别")),
              0);
    UpgradeSchema();

    const QSqlRecord formats = Database::instance().connection().record(QStringLiteral("strjgf"));
    EXPECT_GE(formats.indexOf(QStringLiteral("宽松识别")), 0);
    EXPECT_FALSE(Database::instance().connection().record(QStringLiteral("websitemap")).isEmpty());
    // The formats kept their rows, all of them read strictly as before.
    EXPECT_GT(GetRecordCount(QStringLiteral("StrJgf"), QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(GetRecordCount(QStringLiteral("StrJgf"), QStringLiteral("宽松识别 <> 0")), 0);
    // The client and the bet of the older release are there, and the book goes on.
    EXPECT_EQ(LoadNumberFigures(QStringLiteral("散码"), QStringLiteral("老玩家")).value(9), 70);
    TXzRec order = makeOrder(QStringLiteral("老玩家"), QStringLiteral("散码"), QStringLiteral("每注"),
                             QStringLiteral("09"), 30, 30);
    ASSERT_TRUE(PrepareOrder(order));
    ASSERT_TRUE(PostOrder(order).Success);
    EXPECT_EQ(LoadNumberFigures(QStringLiteral("散码"), QStringLiteral("老玩家")).value(9), 100);

    // Upgrading again changes nothing.
    UpgradeSchema();
    EXPECT_EQ(LoadNumberFigures(QStringLiteral("散码"), QStringLiteral("老玩家")).value(9), 100);
    Database::instance().close();
}

LHC_INSTANTIATE_BACKENDS(SchemaUpgrade);
