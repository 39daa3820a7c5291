// website list, add, edit, delete and script through the command-line program.
#include "CliRun.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using lhc::test::CliRun;

namespace {

// Each test gets its own temporary data folder, initialised with `init`, and every command runs
// against it.
class WebsiteCommands : public testing::Test {
protected:
    void SetUp() override
    {
        // Without the path of the program under test, every test of this fixture is skipped.
        if (QProcessEnvironment::systemEnvironment().value(QStringLiteral("LHC_CLI")).isEmpty())
            GTEST_SKIP() << "LHC_CLI is not set";
        ASSERT_TRUE(m_dir.isValid());
        // The folder must be initialised before any website command can run.
        ASSERT_EQ(cli({QStringLiteral("init")}).code, 0);
    }

    CliRun cli(const QStringList &args) { return lhc::test::runCli(m_dir.path(), args); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(WebsiteCommands, SitesAreListedAddedEditedAndDeleted)
{
    CliRun r = cli({QStringLiteral("website"), QStringLiteral("add"), QStringLiteral("--address=bet.example.com"),
                    QStringLiteral("--fields=input[name=\"n{NN}\"]")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              QStringLiteral("编号\t名称\t网址\t号码输入框\t提交按钮\n"
                             "1\tbet.example.com\thttp://bet.example.com\tinput[name=\"n{NN}\"]\t\n"));

    // Edit changes only the fields it is given; the address and fields from add stay as they were.
    r = cli({QStringLiteral("website"), QStringLiteral("edit"), QStringLiteral("1"), QStringLiteral("--name=甲站"),
             QStringLiteral("--submit=#go")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({QStringLiteral("website"), QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"名称\": \"甲站\""))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"提交按钮\": \"#go\""))) << r.out.toStdString();

    struct Refusal {
        QStringList args;
        int code;
    };
    // Each refusal lists its arguments and its exit code: 2 for add without an address, 1 for a
    // file address, a field pattern with no number placeholder, and the unknown site 9.
    const Refusal refusals[] = {
        {{QStringLiteral("add"), QStringLiteral("--address=file:///etc/passwd")}, 1},
        {{QStringLiteral("add"), QStringLiteral("--name=x")}, 2},
        {{QStringLiteral("edit"), QStringLiteral("1"), QStringLiteral("--fields=input.amount")}, 1},
        {{QStringLiteral("edit"), QStringLiteral("9"), QStringLiteral("--name=x")}, 1},
        {{QStringLiteral("delete"), QStringLiteral("9"), QStringLiteral("--yes")}, 1},
    };
    for (const Refusal &refusal : refusals) {
        r = cli(QStringList{QStringLiteral("website")} + refusal.args);
        EXPECT_EQ(r.code, refusal.code) << refusal.args.join(QLatin1Char(' ')).toStdString() << r.err.toStdString();
        // A refused command prints nothing on standard output.
        EXPECT_TRUE(r.out.isEmpty());
    }

    // Delete needs --yes to go ahead.
    r = cli({QStringLiteral("website"), QStringLiteral("delete"), QStringLiteral("1"), QStringLiteral("--yes")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({QStringLiteral("website"), QStringLiteral("list")});
    // After the only site is deleted, the list shows just its header.
    EXPECT_EQ(r.out, QStringLiteral("编号\t名称\t网址\t号码输入框\t提交按钮\n"));
}

TEST_F(WebsiteCommands, ScriptsAreThoseOfTheScreen)
{
    ASSERT_EQ(cli({QStringLiteral("website"), QStringLiteral("add"), QStringLiteral("--address=https://a.example.com/"),
                   QStringLiteral("--fields=#amt_{N}")})
                  .code,
              0);
    // With --fill, each number becomes an entry in which {N} is replaced by the number without its
    // leading zero, so 07=200 gives {"n":7,"sel":"#amt_7","value":"200"}.
    CliRun r = cli({QStringLiteral("website"), QStringLiteral("script"), QStringLiteral("1"),
                    QStringLiteral("--fill=07=200 12=150")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("{\"n\":7,\"sel\":\"#amt_7\",\"value\":\"200\"}")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"mode\":\"fill\"")));
    // Without --fill, the script runs in check mode.
    r = cli({QStringLiteral("website"), QStringLiteral("script"), QStringLiteral("1")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"mode\":\"check\"")));
    // A zero amount is refused as a usage error, with code 2.
    r = cli({QStringLiteral("website"), QStringLiteral("script"), QStringLiteral("1"), QStringLiteral("--fill=07=0")});
    EXPECT_EQ(r.code, 2);
}
