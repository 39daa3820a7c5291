/*
 * Runs the command-line program's exposure, risk and copy commands against a SqliteTest database,
 * checking their printed tables, exit codes and stderr notes. SetUp adds the player 甲 and three
 * SanMa rows: 甲's 1000 on 05, a 包特摊入 row of 40 on 07 for 甲, and a 上庄 row of 100.5 on 05 for 上家.
 * The program runs on the fixture's own data folder, so it reads exactly these rows. Every test is
 * skipped when LHC_CLI is empty.
 */
#include "CliRun.h"
#include "TestDatabase.h"

#include "admin/Accounts.h"
#include "store/DataAccess.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace lhc;
using lhc::test::CliRun;

namespace {

class ExposureCliTest : public lhc::test::SqliteTest {
protected:
    CliRun cli(const QStringList &args) { return lhc::test::runCli(db->dataDir(), args); }

    void SetUp() override
    {
        // The base SetUp runs first so that db exists before the skip check and the inserts.
        SqliteTest::SetUp();
        if (qEnvironmentVariableIsEmpty("LHC_CLI"))
            GTEST_SKIP() << "LHC_CLI is not set";
        ASSERT_TRUE(addAccount(QStringLiteral("甲"), QStringLiteral("玩家")));
        ASSERT_TRUE(
            ExSql(QStringLiteral("INSERT INTO SanMa (ID, 级别, 姓名, t05, t12) VALUES ('A', '玩家', '甲', 1000, 0)")));
        ASSERT_TRUE(ExSql(QStringLiteral(
            "INSERT INTO SanMa (ID, 级别, 姓名, 备注, t07) VALUES ('B', '玩家', '甲', '包特摊入', 40)")));
        ASSERT_TRUE(
            ExSql(QStringLiteral("INSERT INTO SanMa (ID, 级别, 姓名, t05) VALUES ('C', '上庄', '上家', 100.5)")));
    }
};

} // namespace

TEST_F(ExposureCliTest, ExposurePrintsTheFiguresAndTheSummary)
{
    struct Case {
        QStringList args;
        const char *line05;
        const char *line07;
        const char *summary;
        bool oldSpelling = false;
    };
    // With no filter the 上庄 row is taken off the player side: 05 shows 1000 − 100.5 = 899.5, and
    // 07's 40 makes two numbers totalling 939.5. --trbt off drops the 包特摊入 row, as does naming 甲
    // or --baote-option. The last four cases use old spellings, which give the same figures plus a
    // 旧写法 note on stderr.
    const Case cases[] = {
        {{}, "05\t899.5", "07\t40", "2\t939.5"},
        {{QStringLiteral("--trbt"), QStringLiteral("off")}, "05\t899.5", "07\t0", "1\t899.5"},
        {{QStringLiteral("--level"), QStringLiteral("上庄")}, "05\t100.5", "07\t0", "1\t100.5"},
        {{QStringLiteral("甲")}, "05\t1000", "07\t0", "1\t1000"},
        {{QStringLiteral("--baote-option")}, "05\t1000", "07\t0", "1\t1000"},
        {{QStringLiteral("吃码")}, "05\t899.5", "07\t40", "2\t939.5", true},
        {{QStringLiteral("上庄")}, "05\t100.5", "07\t0", "1\t100.5", true},
        {{QStringLiteral("散码"), QStringLiteral("甲")}, "05\t1000", "07\t0", "1\t1000", true},
        {{QStringLiteral("包特选项")}, "05\t1000", "07\t0", "1\t1000", true},
    };
    for (const Case &c : cases) {
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        const CliRun r = cli(QStringList{QStringLiteral("exposure")} << c.args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Index 0 is the title, 1 to 49 are the numbers 01 to 49 (so index 5 is 05), 50 is the
        // summary title and 51 is the summary.
        ASSERT_EQ(lines.size(), 52) << what; // title, 49 numbers, title and summary
        EXPECT_EQ(lines.at(0), QStringLiteral("号码\t金额"));
        EXPECT_EQ(lines.at(1), QStringLiteral("01\t0"));
        EXPECT_EQ(lines.at(5), QString::fromUtf8(c.line05)) << what;
        EXPECT_EQ(lines.at(7), QString::fromUtf8(c.line07)) << what;
        EXPECT_EQ(lines.at(50), QStringLiteral("个数\t总额"));
        EXPECT_EQ(lines.at(51), QString::fromUtf8(c.summary)) << what;
        EXPECT_EQ(r.err.contains(QStringLiteral("旧写法")), c.oldSpelling) << what;
    }
}

TEST_F(ExposureCliTest, WrongArgumentsFail)
{
    struct Case {
        QStringList args;
        int code;
    };
    // Exit code 1 for an unknown client, and 2 for usage errors such as a bad option value or a
    // client given together with --level. In each case stdout stays empty and stderr is not.
    const Case cases[] = {
        {{QStringLiteral("exposure"), QStringLiteral("其它")}, 1}, // no such client
        {{QStringLiteral("exposure"), QStringLiteral("--trbt"), QStringLiteral("yes")}, 2},
        {{QStringLiteral("exposure"), QStringLiteral("甲"), QStringLiteral("--level"), QStringLiteral("玩家")}, 2},
        {{QStringLiteral("risk"), QStringLiteral("--level"), QStringLiteral("散码")}, 2},
        {{QStringLiteral("copy"), QStringLiteral("甲"), QStringLiteral("--kind"), QStringLiteral("xx")}, 2},
        {{QStringLiteral("copy"), QStringLiteral("xx"), QStringLiteral("甲")}, 2},
    };
    for (const Case &c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
}

TEST_F(ExposureCliTest, RiskListsEveryNumberThenTheCounters)
{
    // --level= and --view= are both accepted and must print the same table.
    for (const QString &side : {QStringLiteral("--level=玩家"), QStringLiteral("--view=玩家")}) {
        const CliRun r = cli({QStringLiteral("risk"), side, QStringLiteral("--trbt"), QStringLiteral("off")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 52);
        EXPECT_EQ(lines.at(0), QStringLiteral("号码\t金额\t风险"));
        // 05, the only number with a stake, is the one losing number in the summary, and its
        // -41100 is also the summary's risk.
        EXPECT_EQ(lines.at(5), QStringLiteral("05\t1000\t-41100"));
        EXPECT_EQ(lines.at(6), QStringLiteral("06\t0\t900"));
        EXPECT_EQ(lines.at(50), QStringLiteral("盈利\t亏损\t风险"));
        EXPECT_EQ(lines.at(51), QStringLiteral("48\t1\t-41100"));
    }
}

TEST_F(ExposureCliTest, CopyPrintsTheClipboardText)
{
    // Lines end in \r\n, and only the final newline is a bare \n, which the JSON form leaves out.
    const QString text = QStringLiteral(
        "上报散码数据:\r\n05=1000\r\n------------------------\r\n散码个数:1   金额:1000\n");
    CliRun r = cli({QStringLiteral("copy"), QStringLiteral("甲"), QStringLiteral("--kind"), QStringLiteral("散码")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, text);
    // The old form "copy sm 甲" still prints the same text, and stderr shows the current spelling.
    r = cli({QStringLiteral("copy"), QStringLiteral("sm"), QStringLiteral("甲")});
    EXPECT_EQ(r.out, text);
    EXPECT_TRUE(r.err.contains(QStringLiteral("copy 甲 --kind 散码"))) << r.err.toStdString();

    r = cli({QStringLiteral("copy"), QStringLiteral("--level"), QStringLiteral("上庄")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // For the 上庄 level, row C's 100.5 is printed as 101.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("上报散码数据:\r\n05=101\r\n")));

    r = cli({QStringLiteral("copy"), QStringLiteral("--json"), QStringLiteral("甲"), QStringLiteral("--kind=散码")});
    EXPECT_EQ(QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("文本")).toString(),
              text.chopped(1));

    // With no 包特 data for 甲 the command exits with 1 and says so.
    r = cli({QStringLiteral("copy"), QStringLiteral("甲"), QStringLiteral("--kind"), QStringLiteral("包特")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("没有 甲 的包特数据可供复制。"));
}
