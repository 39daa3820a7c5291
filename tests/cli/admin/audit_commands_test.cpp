#include "CliRun.h"
#include "TestDatabase.h"

#include "store/Database.h"
#include "store/DefaultData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace lhc;
using lhc::test::CliRun;

namespace {

class AuditCommandsTest : public lhc::test::SqliteTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("LHC_CLI"))
            GTEST_SKIP() << "LHC_CLI is not set";
        SqliteTest::SetUp();
    }

    CliRun cli(const QStringList &args) { return lhc::test::runCli(db->dataDir(), args); }
};

} // namespace

// Three orders, one of them withdrawn, odds changed and the period cleared: the trail lists each with
// its operator and verifies; with one record deleted behind the program's back it does not.
TEST_F(AuditCommandsTest, ListsTheDaysChangesAndFindsADeletedRecord)
{
    for (const char *text : {"01=10 02=20", "05=30", "大=100"})
        ASSERT_EQ(cli({QStringLiteral("post"), kDefaultClient, QString::fromUtf8(text)}).code, 0);
    const QStringList orders = cli({QStringLiteral("orders"), QStringLiteral("--id")}).out.split(QLatin1Char('\n'));
    const QString second = orders.value(2).section(QLatin1Char('\t'), -1);
    ASSERT_EQ(second.size(), 32);
    ASSERT_EQ(cli({QStringLiteral("--yes"), QStringLiteral("delete-order"), second}).code, 0);
    ASSERT_EQ(cli({QStringLiteral("odds"), kDefaultClient, QStringLiteral("--play"), QStringLiteral("特码"),
                   QStringLiteral("--odds"), QStringLiteral("41"), QStringLiteral("--rebate"), QStringLiteral("9")})
                  .code,
              0);
    ASSERT_EQ(cli({QStringLiteral("--yes"), QStringLiteral("period"), QStringLiteral("clear")}).code, 0);

    const CliRun listed = cli({QStringLiteral("audit"), QStringLiteral("--json")});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    const QJsonArray records = QJsonDocument::fromJson(listed.out.toUtf8()).array();
    QStringList actions;
    for (const QJsonValue &r : records) {
        actions << r[QStringLiteral("动作")].toString();
        EXPECT_EQ(r[QStringLiteral("操作员")].toString(), kHostOperator);
        EXPECT_EQ(r[QStringLiteral("哈希")].toString().size(), 64);
    }
    EXPECT_EQ(actions,
              (QStringList{QStringLiteral("下注"), QStringLiteral("下注"), QStringLiteral("下注"),
                           QStringLiteral("撤销下注"), QStringLiteral("赔率变更"), QStringLiteral("数据清空")}));
    ASSERT_EQ(records.size(), 6);
    EXPECT_EQ(records[3][QStringLiteral("对象")].toString(), second);
    EXPECT_EQ(records[3][QStringLiteral("变更前")].toString(), QStringLiteral("上报散码数据:\n05=30"));
    EXPECT_EQ(records[4][QStringLiteral("变更后")].toString(), QStringLiteral("特码 赔率=41 回水=9 可用=是"));

    const CliRun withdrawn = cli({QStringLiteral("audit"), QStringLiteral("--action"), QStringLiteral("撤销下注"),
                                  QStringLiteral("--client"), kDefaultClient});
    EXPECT_EQ(withdrawn.out.count(QLatin1Char('\n')), 2) << withdrawn.out.toStdString();
    EXPECT_EQ(cli({QStringLiteral("audit"), QStringLiteral("--action"), QStringLiteral("偷改")}).code, 2);

    CliRun verified = cli({QStringLiteral("audit"), QStringLiteral("verify")});
    EXPECT_EQ(verified.code, 0) << verified.err.toStdString();
    EXPECT_TRUE(verified.out.startsWith(QStringLiteral("结果\t记录数\t最后哈希\n完好\t6\t")))
        << verified.out.toStdString();

    // What the sqlite3 tool would do to the file.
    Database::instance().exec(QStringLiteral("DELETE FROM audit WHERE 序号 = 4"));
    verified = cli({QStringLiteral("audit"), QStringLiteral("verify")});
    EXPECT_EQ(verified.code, 1);
    EXPECT_TRUE(verified.out.isEmpty());
    EXPECT_TRUE(verified.err.contains(QStringLiteral("第 4 条缺失"))) << verified.err.toStdString();
}
