// linked, multi, range, format and post --dry-run through the command-line program.
#include "CliRun.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using lhc::test::CliRun;

namespace {

// Every literal with Chinese text goes through here, so QString reads it as UTF-8.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Splits a command line at single spaces and drops empty pieces, so no argument given this way can
// hold a space; tests that need spaces or newlines build their QStringList by hand.
QStringList words(const char *text)
{
    return u8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

class EntryCommands : public testing::Test {
protected:
    // With LHC_CLI empty the test is skipped rather than failed. Each test then starts from a
    // fresh data folder that is initialised and holds the one client 张三 that the commands below
    // book for.
    void SetUp() override
    {
        if (QProcessEnvironment::systemEnvironment().value(QStringLiteral("LHC_CLI")).isEmpty())
            GTEST_SKIP() << "LHC_CLI is not set";
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(cli({QStringLiteral("init")}).code, 0);
        ASSERT_EQ(cli({QStringLiteral("client"), QStringLiteral("add"), u8("张三")}).code, 0);
    }

    CliRun cli(const QStringList &args) { return lhc::test::runCli(m_dir.path(), args); }

    // A single value of a query on the program's database, through a connection of the test's own.
    QString value(const QString &sql)
    {
        // A new connection name on each call keeps calls from clashing in Qt's registry of named
        // connections.
        const QString name = QUuid::createUuid().toString();
        QString v;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QDir(m_dir.path()).filePath(QStringLiteral("lhc.db")));
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(sql) && q.next())
                    v = q.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase(name);
        // An empty string comes back when the open, the query or its first row fails, so a
        // caller's text comparison then fails.
        return v;
    }
    // The row count of xzlb, used to prove that refused commands, dry runs and --copy book
    // nothing.
    QString orders() { return value(QStringLiteral("SELECT COUNT(*) FROM xzlb")); }

    QTemporaryDir m_dir;
};

TEST_F(EntryCommands, LinkedBooksOneOrderWithALinePerCombination)
{
    // 二全中 over the bankers 01, 02 and 03 gives the pairs 01-02, 01-03 and 02-03: three lines of 10
    // each, in one order totalling 3 × 10 = 30.
    const CliRun r = cli(words("linked 张三 --type 二全中 --mode 复式 --banker 010203 --each 10"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(u8("姓名\t类型\t方法\t注数\t每注\t总额\t摘要\n张三\t特平|二全中\t每注\t3\t10\t30\t")));
    EXPECT_EQ(value(u8("SELECT 总额 FROM xzlb")), QStringLiteral("30"));
    EXPECT_EQ(value(u8("SELECT COUNT(*) FROM Plm WHERE 金额 = 10 AND 方法 = '二全中'")), QStringLiteral("3"));
    // The line for the pair 02,03 keeps it in 项目, and 号码 repeats it.
    EXPECT_EQ(value(u8("SELECT 号码 FROM Plm WHERE 项目 = '02,03'")), QStringLiteral("02,03"));
}

TEST_F(EntryCommands, LinkedModesDryRunCopyAndRefusals)
{
    struct Case {
        const char *line;
        int code;
        const char *out; // the start of stdout, or of stderr when the command fails
    };
    // In the first case --share 10 is split over the 2 combinations, 5 each, while --each gives
    // every combination the full amount. Refusals of option values exit with 2, and refusals of
    // the input itself exit with 1. When the digits as read are too few, the note starts stderr
    // before the failure.
    const Case cases[] = {
        {"linked 张三 --type 三全中 --mode 复式胆拖 --banker 01 --drag 0203 --drag 04 --share 10 --dry-run", 0,
         "姓名\t类型\t方法\t注数\t每注\t总额\t摘要\n张三\t特平|三全中\t平摊\t2\t5\t10\t"},
        {"linked 张三 --type 三全中 --mode 胆拖 --banker 010203 --drag 0405 --each 1 --dry-run", 0,
         "姓名\t类型\t方法\t注数\t每注\t总额\t摘要\n张三\t特平|三全中\t每注\t2\t1\t2\t"},
        {"linked 张三 --type 平特二肖 --mode 连续 --banker 鼠,牛,鼠,虎 --each 5 --copy", 0,
         "上报特平数据:\n二肖鼠牛=5 二肖鼠虎=5"},
        {"linked 张三 --type 二全中 --banker 0102 --each 100 --copy", 0, "上报平码数据:\n二全中 01 02=100"},
        {"linked 张三 --type 总大 --each 100 --dry-run", 0,
         "姓名\t类型\t方法\t注数\t每注\t总额\t摘要\n张三\t特平|总大\t每注\t1\t100\t100\t总大=100"},
        {"linked 张三 --type 十不中 --banker 01020304050607080910111213141516171819202122232425 --each 1", 1,
         "当前输入共有 3268760 注组合，超过了 1000000 注的上限，请减少号码后再试。"},
        // typed numbers read as the dialog's box reads them, with a note when that is not as written
        {"linked 张三 --type 平码 --banker 1,2,3 --each 5 --dry-run", 0,
         "姓名\t类型\t方法\t注数\t每注\t总额\t摘要\n张三\t特平|平码\t每注\t1\t5\t5\t"},
        {"linked 张三 --type 三全中 --banker 0150004902 --each 1 --dry-run", 0,
         "姓名\t类型\t方法\t注数\t每注\t总额\t摘要\n张三\t特平|三全中\t每注\t1\t1\t1\t"},
        {"linked 张三 --type 二全中 --banker 0150 --each 1", 1, "注意：--banker “0150”读作 01："},
        {"linked 张三 --type 二全中 --banker 鼠,牛 --each 1", 1, "注意：--banker “鼠,牛”读作 （没有号码）："},
        {"linked 张三 --type 二全中 --banker 01 --each 1", 1, "这些项目组不成任何 二全中 组合。"},
        {"linked 李四 --type 二全中 --banker 0102 --each 1", 1, "没有名为 李四"},
        {"linked 张三 --type 二全中 --banker 0102 --each 1 --share 2", 2, "--each 和 --share 需要且只能给一个。"},
        {"linked 张三 --type 四全中 --banker 0102 --each 1", 2, "--type 的值“四全中”无效"},
        {"linked 张三 --type 三全中 --mode 复式胆拖 --banker 01 --drag 02 --each 1", 2,
         "这种输入方式需要 2 个 --drag。"},
    };
    // Successful commands are checked on stdout and failing ones on stderr, each by prefix only.
    for (const Case &c : cases) {
        const CliRun r = cli(words(c.line));
        EXPECT_EQ(r.code, c.code) << c.line << '\n' << r.err.toStdString();
        EXPECT_TRUE((c.code == 0 ? r.out : r.err).startsWith(u8(c.out))) << c.line << '\n'
                                                                         << (c.code == 0 ? r.out : r.err).toStdString();
    }
    // None of the cases books: the dry runs, the two --copy runs and every refusal all leave xzlb
    // empty.
    EXPECT_EQ(orders(), QStringLiteral("0"));
    // The 1,2,3 case is run again to see its note, which goes to stderr while the table still goes
    // to stdout. Comma-separated two-digit numbers draw no note.
    const CliRun read = cli(words("linked 张三 --type 平码 --banker 1,2,3 --each 5 --dry-run"));
    EXPECT_TRUE(read.err.startsWith(u8("注意：--banker “1,2,3”读作 12："))) << read.err.toStdString();
    EXPECT_FALSE(cli(words("linked 张三 --type 二全中 --banker 01,02,03 --each 5 --dry-run")).err.contains(u8("注意")));
}

TEST_F(EntryCommands, MultiAndRangeBookTheDialogsOrders)
{
    // The 60 checked is the total that the 散码 order books for these items at 10 each.
    CliRun r = cli(words("multi 张三 01,02/132527-36 --each 10"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(value(u8("SELECT 总额 FROM xzlb WHERE 类型 = '散码'")), QStringLiteral("60"));
    // An unknown group code is refused with exit code 1, not as a usage error.
    r = cli(words("multi 张三 0166 --share 10"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), u8("下注项目中有未能识别的分组代码，请检查。"));

    // Single-digit bounds are written back zero-padded, so 1 and 24 are stored as 01-24.
    r = cli(words("range 张三 1 24 --each 10"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(value(u8("SELECT 摘要 FROM xzlb WHERE 类型 = '特段'")), u8("01-24=10"));
    // A bundle needs 24 or 25 numbers, and 01 to 23 gives only 23.
    r = cli(words("range 张三 01 23 --bundle 100"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), u8("特段包特只能是 24 或 25 个号码!"));
    r = cli(words("range 张三 01 25 --bundle 100"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(value(u8("SELECT 项目 FROM BaoTe WHERE 方法 = '特段'")), u8("01-25"));
    // Equal bounds are refused. No exit code is checked here; the order count below shows that
    // nothing is booked.
    r = cli(words("range 张三 24 24 --each 1"));
    EXPECT_EQ(r.err.trimmed(), u8("终止号码必须大于起始号码。"));
    // Three orders: multi, range with --each and range with --bundle. The refused commands add
    // none.
    EXPECT_EQ(orders(), QStringLiteral("3"));
}

TEST_F(EntryCommands, EveryPostingCommandHoldsTheEntryLimit)
{
    struct Case {
        const char *line;
        int code;
        const char *err; // the start of stderr
    };
    // Amount options must be finite and at most 9999999 in absolute value, and anything else is a
    // usage error (2). post reads its amounts from its items and refuses with 1, both for one item
    // over the limit and for one number whose items add past it: 9000000 + 9000000 = 18000000.
    const Case cases[] = {
        {"multi 张三 02 --each 1e300", 2, "--each 的值“1e300”无效：需要绝对值不超过 9999999 的数字。"},
        {"multi 张三 02 --each nan", 2, "--each 的值“nan”无效"},
        {"range 张三 01 24 --each 1e20", 2, "--each 的值“1e20”无效"},
        {"range 张三 01 24 --bundle 10000000", 2, "--bundle 的值“10000000”无效"},
        {"linked 张三 --type 二全中 --banker 0102 --share -inf", 2, "--share 的值“-inf”无效"},
        {"post 张三 01=9000000 01=9000000", 1, "散码部份 01 的下注金额合计 18000000 过大，不符合常规。"},
        {"post 张三 01=10000000", 1, "散码部份 01=10000000 的下注金额过大，不符合常规。"},
    };
    for (const Case &c : cases) {
        const CliRun r = cli(words(c.line));
        EXPECT_EQ(r.code, c.code) << c.line;
        EXPECT_TRUE(r.err.startsWith(u8(c.err))) << c.line << ": " << r.err.toStdString();
    }
    EXPECT_EQ(orders(), QStringLiteral("0"));
    // 9999999 itself is accepted and books one order, so the limit includes its bound.
    const CliRun r = cli(words("multi 张三 02 --each 9999999"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(orders(), QStringLiteral("1"));
}

TEST_F(EntryCommands, ParseAndPostReadAnUnmarkedGroupAsABundleSpecialBet)
{
    CliRun r = cli({QStringLiteral("parse"), u8("大=100")});
    ASSERT_EQ(r.code, 0);
    // parse prints all four kinds, and only 包特 is filled, with group 大小, item 大 and amount 100.
    EXPECT_EQ(r.out, u8("玩法\t内容\n散码\t\n包特\t大小|大|100\n平特\t\n平码\t\n"));
    r = cli({QStringLiteral("post"), u8("张三"), QStringLiteral("--dry-run"), u8("大=100")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u8("类型\t项目\t每注\t总额\n包特 大小\t大\t100\t100\n合计\t\t\t100\n"));
    EXPECT_EQ(orders(), QStringLiteral("0"));

    // Under the 散码 header the same 大=100 is read as a 散码 item totalling 2500, 25 times the 100,
    // instead of a 包特 line.
    r = cli({QStringLiteral("post"), u8("张三"), QStringLiteral("--dry-run"), u8("上报散码数据:\n大=100")});
    EXPECT_EQ(r.out, u8("类型\t项目\t每注\t总额\n散码 异额\t大=100\t\t2500\n合计\t\t\t2500\n"));
    // One bad item fails the whole post with exit code 1, and the message names that item.
    r = cli({QStringLiteral("post"), u8("张三"), QStringLiteral("--dry-run"), u8("01=20 50=5")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), u8("散码部份 50=5 有误，请查证！"));
    EXPECT_EQ(orders(), QStringLiteral("0"));
}

TEST_F(EntryCommands, FormatsAreListedAddedEditedAndDeleted)
{
    // format add prints the new format as a table row, with an example built from its separators
    // and lenient reading off.
    CliRun r = cli({QStringLiteral("format"), QStringLiteral("add"), u8("斜杠"), QStringLiteral("--sep"),
                    QStringLiteral("/"), QStringLiteral("--end"), QStringLiteral(";")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u8("格式名称\t间隔符\t结束符\t格式举例\t宽松识别\n斜杠\t/\t;\t01/20;02/30;猪/40\t否\n"));
    r = cli({QStringLiteral("format"), QStringLiteral("lenient"), u8("斜杠"), QStringLiteral("on")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u8("格式名称\t间隔符\t结束符\t格式举例\t宽松识别\n斜杠\t/\t;\t01/20;02/30;猪/40\t是\n"));
    // "yes" is a usage error (2), while an unknown format name exits with 1.
    EXPECT_EQ(cli({QStringLiteral("format"), QStringLiteral("lenient"), u8("斜杠"), QStringLiteral("yes")}).code, 2);
    EXPECT_EQ(cli({QStringLiteral("format"), QStringLiteral("lenient"), u8("没有"), QStringLiteral("on")}).code, 1);
    // A name already in use is refused even with other separators.
    r = cli({QStringLiteral("format"), QStringLiteral("add"), u8("斜杠"), QStringLiteral("--sep"), QStringLiteral(":"),
             QStringLiteral("--end"), QStringLiteral(";")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u8("该格式名称已经存在，请重新命名一个名称。")));
    r = cli({QStringLiteral("format"), QStringLiteral("edit"), u8("斜杠"), QStringLiteral("--sep"),
             QStringLiteral("::"), QStringLiteral("--end"), QStringLiteral(":")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u8("间隔符和结束符不能相同。")));
    r = cli({QStringLiteral("format"), QStringLiteral("edit"), u8("斜杠"), QStringLiteral("--sep"), QStringLiteral(":"),
             QStringLiteral("--end"), QStringLiteral(";")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // After the edit, post with the same separators reads 01:20;02:30 as two 散码 items totalling
    // 50.
    r = cli({QStringLiteral("post"), u8("张三"), QStringLiteral("--sep"), QStringLiteral(":"), QStringLiteral("--end"),
             QStringLiteral(";"), QStringLiteral("--dry-run"), QStringLiteral("01:20;02:30")});
    EXPECT_EQ(r.out, u8("类型\t项目\t每注\t总额\n散码 异额\t01=20,02=30\t\t50\n合计\t\t\t50\n"));
    // Deleting needs --yes. The built-in 默认格式 stays in the list afterwards.
    r = cli({QStringLiteral("format"), QStringLiteral("delete"), u8("斜杠"), QStringLiteral("--yes")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({QStringLiteral("format"), QStringLiteral("list")});
    EXPECT_FALSE(r.out.contains(u8("斜杠")));
    EXPECT_TRUE(r.out.contains(u8("默认格式")));
}

} // namespace
