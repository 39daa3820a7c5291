// eval, parse and post through the command-line program, each test on a fresh data folder.
#include "CliRun.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using lhc::test::CliRun;

namespace {

// Decodes a literal as UTF-8, for the Chinese client names, headers and messages used throughout.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

class TextCommands : public testing::Test {
protected:
    void SetUp() override
    {
        // A missing LHC_CLI skips the test instead of failing it.
        m_cli = QProcessEnvironment::systemEnvironment().value(QStringLiteral("LHC_CLI"));
        if (m_cli.isEmpty())
            GTEST_SKIP() << "LHC_CLI is not set";
        ASSERT_TRUE(m_dir.isValid());
        // Each test starts on an initialized folder that already holds the client 张三.
        ASSERT_EQ(cli({QStringLiteral("init")}).code, 0);
        ASSERT_EQ(cli({QStringLiteral("client"), QStringLiteral("add"), u8("张三")}).code, 0);
    }

    CliRun cli(const QStringList &args) { return lhc::test::runCli(m_dir.path(), args); }

    // The first row of a query on the program's database, read through a connection of the test's own.
    QList<double> row(const QString &sql)
    {
        // A fresh UUID names each connection, so calls never share a connection and each one can
        // be removed afterwards.
        const QString name = QUuid::createUuid().toString();
        QList<double> values;
        {
            // The inner block destroys the db handle before removeDatabase, which Qt needs for a
            // clean removal.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QDir(m_dir.path()).filePath(QStringLiteral("lhc.db")));
            if (db.open()) {
                QSqlQuery q(db);
                // Only the first row is read. If the file will not open, the query fails or it
                // returns no row, the list is empty.
                if (q.exec(sql) && q.next())
                    for (int i = 0; i < q.record().count(); ++i)
                        values << q.value(i).toDouble();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return values;
    }

    // A missing row gives -1, so a failed query cannot be mistaken for a count of 0.
    double value(const QString &sql) { return row(sql).value(0, -1); }
    // Each booked order is one row of xzlb, which is why this count matches the number of order
    // lines that post prints.
    double orderCount() { return value(QStringLiteral("SELECT COUNT(*) FROM xzlb")); }

    QTemporaryDir m_dir;
    QString m_cli;
};

TEST_F(TextCommands, PostWritesOneOrderOfDifferentAmountsForSingleNumbersAndAGroup)
{
    // Under the 散码 header the group 龙 stands for its single numbers: it books 100 on each of t05,
    // t17, t29 and t41, so the total is 20+30+4×100 = 450 in a single order.
    const CliRun r = cli({QStringLiteral("post"), u8("张三"), u8("上报散码数据:\n01=20 02=30 龙=100")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u8("类型\t总额\t摘要\n散码\t450\t01=20,02=30,龙=100\n"));
    EXPECT_EQ(orderCount(), 1);
    EXPECT_EQ(value(u8("SELECT 总额 FROM xzlb WHERE 姓名='张三' AND 类型='散码'")), 450);
    // t03 is never booked, so it is NULL, and COALESCE turns it into 0.
    EXPECT_EQ(row(u8("SELECT t01, t02, t05, t17, t29, t41, COALESCE(t03, 0) FROM SanMa WHERE 姓名='张三'")),
              QList<double>({20, 30, 100, 100, 100, 100, 0}));
}

TEST_F(TextCommands, PostWithoutAHeaderBooksAGroupAsABundleSpecialBet)
{
    // With no header the group becomes a separate 包特 order of 100, and the numbers alone total
    // 20+30 = 50, which makes two orders.
    const CliRun r = cli({QStringLiteral("post"), u8("张三"), u8("01=20 02=30 龙=100")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u8("类型\t总额\t摘要\n散码\t50\t01=20,02=30\n包特\t100\t包特 一肖 龙=100\n"));
    EXPECT_EQ(orderCount(), 2);
}

TEST_F(TextCommands, PostReadsOtherFormatsNegationAndFiles)
{
    // --sep and --end replace the separator and the entry end, and amounts may be fractional:
    // 20+30.5 = 50.5.
    CliRun r = cli({QStringLiteral("post"), u8("张三"), QStringLiteral("--sep"), QStringLiteral("/"),
                    QStringLiteral("--end"), QStringLiteral(";"), u8("01/20;02/30.5")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u8("类型\t总额\t摘要\n散码\t50.5\t01=20,02=30.5\n"));

    // --negate books the amounts as negative. With the earlier 20 on 01, SUM(t01) comes back to 0.
    r = cli({QStringLiteral("post"), u8("张三"), QStringLiteral("--negate"), u8("01=20")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u8("类型\t总额\t摘要\n散码\t-20\t01=-20\n"));
    EXPECT_EQ(value(u8("SELECT SUM(t01) FROM SanMa WHERE 姓名='张三'")), 0);

    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("chat.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file uses CRLF line ends. Under the 平码 header each bet becomes its own 特平 order, so the
    // output is the header line plus two order lines.
    file.write(u8("上报平码数据:\r\n三中二 02 03 04=300\r\n总双=100\r\n").toUtf8());
    file.close();
    r = cli({QStringLiteral("post"), u8("张三"), QStringLiteral("--file"), path});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    EXPECT_TRUE(lines[1].startsWith(u8("特平|三中二\t300\t"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(u8("特平|总双\t100\t"))) << lines[2].toStdString();

    // A missing file gives exit 1 and a message that starts with the path followed by a full-width
    // colon, then the reason.
    r = cli({QStringLiteral("post"), u8("张三"), QStringLiteral("--file"), path + QStringLiteral(".missing")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(u8("无法读取文件 ") + path + QStringLiteral(".missing："))) << r.err.toStdString();
}

TEST_F(TextCommands, PostRefusesBeforePostingAnything)
{
    struct Case {
        QStringList args;
        const char *message;
    };
    // Each case must exit 1, print exactly its message on standard error and nothing on standard
    // output; once all of them have run, no order exists.
    const Case cases[] = {
        // the last entry is bad: the good ones before it are not posted either
        {{u8("张三"), u8("01=20 02=30\n上报平码数据:\n三中二 02 03=300")},
         "平码部份 三中二|02,03|300 描述的项目个数与实际个数不符，或者字符有误，请查证！三中二\n"},
        {{u8("张三"), u8("01=20 0=5")}, "散码部份 0=5 有误，请查证！\n"},
        {{u8("张三"), u8("01=10000000")}, "散码部份 01=10000000 的下注金额过大，不符合常规。\n"},
        {{u8("李四"), u8("01=20")}, "没有名为 李四 的玩家或上庄。\n"},
        {{u8("张三"), u8("  ")}, "没有要接收的文本。\n"},
    };
    for (const Case &c : cases) {
        const CliRun r = cli(QStringList{QStringLiteral("post")} + c.args);
        EXPECT_EQ(r.code, 1) << c.message;
        EXPECT_EQ(r.err, u8(c.message));
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_EQ(orderCount(), 0);
}

TEST_F(TextCommands, EvalPrintsTheValueOrError)
{
    // Output is a 值 header line followed by the value: (100+50)/4 = 37.5.
    CliRun r = cli({QStringLiteral("eval"), QStringLiteral("(100+50)/4")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("值\n37.5\n"));
    r = cli({QStringLiteral("eval"), QStringLiteral("-3+5")});
    EXPECT_EQ(r.out, QStringLiteral("值\n2\n")) << "a leading minus is not an option";
    // Division by zero is an error: exit 1, nothing on standard output, and the expression echoed
    // in the message.
    r = cli({QStringLiteral("eval"), QStringLiteral("1/0")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err, QStringLiteral("无法计算：1/0\n"));
}

TEST_F(TextCommands, ParsePrintsTheFourListsWithoutPosting)
{
    // parse prints the four lists in a fixed order (散码, 包特, 平特, 平码), one line each. Outside a
    // header, 大=50 lands in 包特 as 大小|大|50.
    CliRun r = cli(
        {QStringLiteral("parse"), u8("01=20 大=50\n上报特平数据:\n二肖鼠牛=5\n上报平码数据:\n平码 05=50 总双=100")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u8("玩法\t内容\n散码\t01=20\n包特\t大小|大|50\n平特\t二肖|鼠,牛|5\n平码\t平码|05|50 总双|100\n"));

    // With ':' and ',' as separator and entry end, single digits are padded to two: 1:5 becomes
    // 01=5. Empty lists still get their line.
    r = cli({QStringLiteral("parse"), QStringLiteral("--sep"), QStringLiteral(":"), QStringLiteral("--end"),
             QStringLiteral(","), QStringLiteral("1:5,2:6")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u8("玩法\t内容\n散码\t01=5 02=6\n包特\t\n平特\t\n平码\t\n"));

    // An unknown header line is refused. Since parse never books, the order count stays 0.
    r = cli({QStringLiteral("parse"), u8("上报其它\n01=5")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, u8("未指明的标注： 上报其它\n"));
    EXPECT_EQ(orderCount(), 0);
}

TEST_F(TextCommands, LenientParsePrintsTheStrictTextOrNamesTheLineItCannotRead)
{
    // In lenient mode standard output shows the rewritten strict text, a blank line, then the
    // lists. Standard error gives one "line N old → new" entry for each rewritten line: 各20 gives
    // 20 to each number, and 二中二 becomes 二全中.
    CliRun r = cli({QStringLiteral("parse"), QStringLiteral("--lenient"), u8("01 02 03各20\n二中二 01 02=10")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              u8("01=20 02=20 03=20\n上报平码数据:\n二全中 01 02=10\n\n"
                 "玩法\t内容\n散码\t01=20 02=20 03=20\n包特\t\n平特\t\n平码\t二全中|01,02|10\n"));
    EXPECT_EQ(r.err, u8("第1行 01 02 03各20 → 01=20 02=20 03=20\n第2行 二中二 01 02=10 → 二全中 01 02=10\n"));

    // A line it cannot read gives exit 1, empty standard output, and an error that names the line
    // and the token.
    r = cli({QStringLiteral("parse"), QStringLiteral("--lenient"), u8("今晚01=20")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err, u8("第1行 今晚01=20 无法识别：“今晚01”不是号码或组名\n"));

    // Without --lenient the text is read strictly, as before.
    r = cli({QStringLiteral("parse"), u8("01 02 03各20")});
    EXPECT_EQ(r.code, 1);
}

TEST_F(TextCommands, LenientPostBooksWhatThePreviewShows)
{
    // --dry-run prints a preview table with a total row and books nothing: 3×20 = 60.
    CliRun r = cli({QStringLiteral("post"), u8("张三"), QStringLiteral("--lenient"), QStringLiteral("--dry-run"),
                    u8("01 02 03各20")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u8("类型\t项目\t每注\t总额\n散码 异额\t01=20,02=20,03=20\t\t60\n合计\t\t\t60\n"));
    EXPECT_EQ(orderCount(), 0);

    // The lenient post books the rewritten text: 5号50元 becomes 05=50, and 鼠马各10 becomes two 包特
    // orders of 10, so three orders in all.
    r = cli({QStringLiteral("post"), u8("张三"), QStringLiteral("--lenient"), u8("5号50元\n鼠马各10")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u8("类型\t总额\t摘要\n散码\t50\t05=50\n包特\t10\t包特 一肖 鼠=10\n包特\t10\t包特 一肖 马=10\n"));
    EXPECT_EQ(orderCount(), 3);

    r = cli({QStringLiteral("post"), u8("张三"), QStringLiteral("--lenient"), u8("01各20\n二中二 01 02 03=10")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              u8("第2行 二中二 01 02 03=10 无法接收：平码部份 二全中|01,02,03|10 "
                 "描述的项目个数与实际个数不符，或者字符有误，请查证！二全中\n"));
    EXPECT_EQ(orderCount(), 3);
}

} // namespace
