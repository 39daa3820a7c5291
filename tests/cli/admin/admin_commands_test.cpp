#include "TestDatabase.h"

#include "store/DataAccess.h"

#include <QFile>
#include <QProcess>

using namespace lhc;

namespace {

struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

class AdminCommandsTest : public lhc::test::SqliteTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("LHC_CLI"))
            GTEST_SKIP() << "LHC_CLI is not set";
        SqliteTest::SetUp();
    }

    CliRun cli(const QStringList &args)
    {
        QProcess p;
        p.start(qEnvironmentVariable("LHC_CLI"), QStringList{QStringLiteral("--data-dir"), db->dataDir()} + args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

} // namespace

TEST_F(AdminCommandsTest, ClientCommands)
{
    ASSERT_EQ(cli({QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("甲")}).code, 0);
    const CliRun rename = cli({QStringLiteral("client"), QStringLiteral("rename"), QStringLiteral("甲"), QStringLiteral("乙")});
    ASSERT_EQ(rename.code, 0) << rename.err.toStdString();
    EXPECT_EQ(rename.out, QStringLiteral("玩家\t乙\n"));

    const CliRun list = cli({QStringLiteral("client"), QStringLiteral("list")});
    EXPECT_EQ(list.out, QStringLiteral("散客\t0\t\t0\t0\n乙\t0\t\t0\t0\n"));
    EXPECT_EQ(cli({QStringLiteral("client"), QStringLiteral("list"), QStringLiteral("--dealers")}).out,
              QStringLiteral("上家\t0\t\t\n"));

    const CliRun taken = cli({QStringLiteral("client"), QStringLiteral("rename"), QStringLiteral("乙"), QStringLiteral("上家")});
    EXPECT_EQ(taken.code, 1);
    EXPECT_EQ(taken.err.trimmed(), QStringLiteral("上家已经存在玩家或上庄的列表当中，请换一个姓名。"));

    EXPECT_EQ(cli({QStringLiteral("client"), QStringLiteral("delete"), QStringLiteral("乙")}).out, QStringLiteral("玩家\t乙\n"));
    const CliRun last = cli({QStringLiteral("client"), QStringLiteral("delete"), QStringLiteral("散客")});
    EXPECT_EQ(last.code, 1);
    EXPECT_EQ(last.err.trimmed(), QStringLiteral("请最少保留一个客户。"));
}

TEST_F(AdminCommandsTest, OddsListAndSet)
{
    const CliRun list = cli({QStringLiteral("odds"), QStringLiteral("散客")});
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    EXPECT_TRUE(list.out.startsWith(QStringLiteral("特码\t42\t10\t1\n")));
    EXPECT_EQ(list.out.count(QLatin1Char('\n')),
              GetRecordCount(QStringLiteral("pl"), QStringLiteral("姓名 = '默认'")));

    const CliRun set = cli({QStringLiteral("odds"), QStringLiteral("散客"), QStringLiteral("特码"), QStringLiteral("41.5"),
                            QStringLiteral("9.5")});
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
    EXPECT_EQ(set.out, QStringLiteral("特码\t41.5\t9.5\t1\n"));
    EXPECT_EQ(cli({QStringLiteral("odds"), QStringLiteral("散客"), QStringLiteral("特码"), QStringLiteral("x"),
                   QStringLiteral("1")})
                  .code,
              1);
    EXPECT_EQ(cli({QStringLiteral("odds"), QStringLiteral("无此人")}).code, 1);
}

TEST_F(AdminCommandsTest, TrendCommands)
{
    const CliRun add = cli({QStringLiteral("trend"), QStringLiteral("add"), QStringLiteral("2015"), QStringLiteral("1"),
                            QStringLiteral("0,2,3,4,5,6,49")});
    ASSERT_EQ(add.code, 0) << add.err.toStdString();
    EXPECT_TRUE(add.out.startsWith(QStringLiteral("2015001\t\t02\t03\t04\t05\t06\t49\t")));

    const QString file = db->dataDir() + QStringLiteral("list.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("201500201020304050612\n");
    }
    const CliRun import = cli({QStringLiteral("trend"), QStringLiteral("import"), file});
    ASSERT_EQ(import.code, 0) << import.err.toStdString();
    EXPECT_EQ(import.out, QStringLiteral("imported\t1\n"));

    const CliRun show = cli({QStringLiteral("trend"), QStringLiteral("show"), QStringLiteral("特码走势图"),
                             QStringLiteral("--last"), QStringLiteral("1")});
    ASSERT_EQ(show.code, 0) << show.err.toStdString();
    const QStringList lines = show.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QStringList cells = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(cells.size(), 50);
    EXPECT_EQ(cells[0], QStringLiteral("2015002"));
    EXPECT_EQ(cells[12], QStringLiteral("*12"));
    EXPECT_EQ(cells[49], QStringLiteral("1"));

    const CliRun counts = cli({QStringLiteral("trend"), QStringLiteral("show"), QStringLiteral("1"), QStringLiteral("--counts")});
    EXPECT_TRUE(counts.out.startsWith(QStringLiteral("项目\t次数\n12\t1\n49\t1\n01\t0\n"))) << counts.out.toStdString();
}

TEST_F(AdminCommandsTest, PeriodCommands)
{
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO xzlb (ID, 级别, 姓名, 总额) VALUES ('A', '玩家', '散客', 30)")));
    const QString file = db->dataDir() + QStringLiteral("p.Lqx");
    const CliRun save = cli({QStringLiteral("period"), QStringLiteral("save"), file});
    ASSERT_EQ(save.code, 0) << save.err.toStdString();
    EXPECT_EQ(cli({QStringLiteral("period"), QStringLiteral("save"), file}).code, 1) << "not replaced unasked";
    EXPECT_EQ(cli({QStringLiteral("period"), QStringLiteral("save"), file, QStringLiteral("--replace")}).code, 0);

    const CliRun clear = cli({QStringLiteral("period"), QStringLiteral("clear")});
    ASSERT_EQ(clear.code, 0) << clear.err.toStdString();
    EXPECT_TRUE(clear.out.startsWith(QStringLiteral("XZLB\t1\n")));
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")), 0);

    const CliRun open = cli({QStringLiteral("period"), QStringLiteral("open"), file});
    ASSERT_EQ(open.code, 0) << open.err.toStdString();
    EXPECT_TRUE(open.out.contains(QStringLiteral("orders\t1\n玩家\t30\n上庄\t0\n"))) << open.out.toStdString();
    EXPECT_EQ(cli({QStringLiteral("period"), QStringLiteral("open"), file + QStringLiteral("x")}).err.trimmed(),
              QStringLiteral("数据库文件不存在！"));
    EXPECT_EQ(cli({QStringLiteral("period"), QStringLiteral("restore")}).code, 0);
}
