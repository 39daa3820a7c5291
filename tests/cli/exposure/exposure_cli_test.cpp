#include "TestDatabase.h"

#include "store/DataAccess.h"

#include <QProcess>

using namespace lhc;

namespace {

struct CliRun {
    int rc = -1;
    QString out;
    QString err;
};

class ExposureCliTest : public lhc::test::SqliteTest {
protected:
    CliRun cli(const QStringList &args)
    {
        const QString program = qEnvironmentVariable("LHC_CLI");
        QProcess p;
        p.start(program, QStringList{QStringLiteral("--data-dir"), db->dataDir()} + args);
        p.waitForFinished(30000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    void SetUp() override
    {
        SqliteTest::SetUp();
        if (qEnvironmentVariableIsEmpty("LHC_CLI"))
            GTEST_SKIP() << "LHC_CLI is not set";
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO SanMa (ID, 级别, 姓名, t05, t12) VALUES ('A', '玩家', '甲', 1000, 0)")));
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO SanMa (ID, 级别, 姓名, 备注, t07) VALUES ('B', '玩家', '甲', '包特摊入', 40)")));
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO SanMa (ID, 级别, 姓名, t05) VALUES ('C', '上庄', '上家', 100.5)")));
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
    };
    const Case cases[] = {
        {{QStringLiteral("吃码")}, "05=899.5", "07=40", "2,939.5"},
        {{QStringLiteral("吃码"), QStringLiteral("--trbt"), QStringLiteral("off")}, "05=899.5", "07=0", "1,899.5"},
        {{QStringLiteral("上庄")}, "05=100.5", "07=0", "1,100.5"},
        {{QStringLiteral("散码"), QStringLiteral("甲")}, "05=1000", "07=0", "1,1000"},
        {{QStringLiteral("包特选项")}, "05=1000", "07=0", "1,1000"},
    };
    for (const Case &c : cases) {
        const CliRun r = cli(QStringList{QStringLiteral("exposure")} << c.args);
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 50);
        EXPECT_EQ(lines.at(0), QStringLiteral("01=0"));
        EXPECT_EQ(lines.at(4), QString::fromUtf8(c.line05)) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(lines.at(6), QString::fromUtf8(c.line07)) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(lines.at(49), QString::fromUtf8(c.summary)) << c.args.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(ExposureCliTest, WrongArgumentsFail)
{
    for (const QStringList &args : {QStringList{QStringLiteral("exposure"), QStringLiteral("散码")},
                                    QStringList{QStringLiteral("exposure"), QStringLiteral("其它")},
                                    QStringList{QStringLiteral("exposure"), QStringLiteral("吃码"), QStringLiteral("--trbt"),
                                                QStringLiteral("yes")},
                                    QStringList{QStringLiteral("risk"), QStringLiteral("--view"), QStringLiteral("散码")},
                                    QStringList{QStringLiteral("copy"), QStringLiteral("xx"), QStringLiteral("甲")}}) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.rc, 1) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
}

TEST_F(ExposureCliTest, RiskListsEveryNumberThenTheCounters)
{
    const CliRun r = cli({QStringLiteral("risk"), QStringLiteral("--view"), QStringLiteral("玩家"), QStringLiteral("--trbt"),
                       QStringLiteral("off")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 50);
    EXPECT_EQ(lines.at(4), QStringLiteral("05\t1000\t-41100"));
    EXPECT_EQ(lines.at(5), QStringLiteral("06\t0\t900"));
    EXPECT_EQ(lines.at(49), QStringLiteral("盈利:48, 亏损:1, 风险:-41100"));
}

TEST_F(ExposureCliTest, CopyPrintsTheClipboardText)
{
    CliRun r = cli({QStringLiteral("copy"), QStringLiteral("sm"), QStringLiteral("甲")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("上报散码数据:\r\n05=1000\r\n------------------------\r\n散码个数:1   金额:1000\n"));

    r = cli({QStringLiteral("copy"), QStringLiteral("sm"), QStringLiteral("上庄")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("上报散码数据:\r\n05=101\r\n")));

    r = cli({QStringLiteral("copy"), QStringLiteral("bt"), QStringLiteral("甲")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("没有 甲 的包特数据可供复制。"));
}
