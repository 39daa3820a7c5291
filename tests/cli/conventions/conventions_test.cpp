// The conventions every lhc-cli command follows: help anywhere, strict options, exit codes,
// nothing on stdout for a failure, --json, --yes and the questions asked on a terminal.
#include "CliRun.h"
#include "TestDatabase.h"

#include "store/DataAccess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

using namespace lhc;
using lhc::test::CliRun;

namespace {

class Conventions : public lhc::test::SqliteTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("LHC_CLI"))
            GTEST_SKIP() << "LHC_CLI is not set";
        SqliteTest::SetUp();
    }
    CliRun cli(const QStringList &args) { return lhc::test::runCli(db->dataDir(), args); }
};

QStringList words(const char *line)
{
    return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

TEST_F(Conventions, CommandLinesGiveTheirExitCodeAndOutputs)
{
    struct Case {
        const char *line;
        int code;
        const char *out; // the start of stdout; nullptr: stdout stays empty
        const char *err; // a part of stderr; nullptr: stderr stays empty
    };
    const Case cases[] = {
        // help anywhere, and nothing done
        {"--help", 0, "lhc-cli ", nullptr},
        {"help", 0, "lhc-cli ", nullptr},
        {"help client add", 0, "用法：lhc-cli client add [选项] 姓名\n", nullptr},
        {"client add --help", 0, "用法：lhc-cli client add [选项] 姓名\n", nullptr},
        {"client add 丙 -h", 0, "用法：lhc-cli client add [选项] 姓名\n", nullptr},
        {"period save --help", 0, "用法：lhc-cli period save", nullptr},
        {"client --help", 0, "用法：lhc-cli client 子命令", nullptr},
        {"help bogus", 2, nullptr, "没有这个命令：bogus"},
        // version
        {"--version", 0, "lhc-cli " LHC_VERSION "\n", nullptr},
        // usage errors: exit code 2, the usage on stderr
        {"", 2, nullptr, "缺少命令。"},
        {"bogus", 2, nullptr, "没有这个命令：bogus"},
        {"client", 2, nullptr,
         "client 需要子命令：add、copy-odds、default-odds、delete、disable、enable、list、order、rename、set"},
        {"client list --bogus", 2, nullptr, "用法：lhc-cli client list"},
        {"--bogus client list", 2, nullptr, "bogus"},
        {"client list --level", 2, nullptr, "level"},
        {"client list --level 庄家", 2, nullptr, "--level 的值只能是 玩家 或 上庄"},
        {"orders --id=1", 2, nullptr, "id"},
        {"client add", 2, nullptr, "缺少参数：姓名"},
        {"client list 甲", 2, nullptr, "多余的参数：甲"},
        {"serve --json", 2, nullptr, "json"},
        {"settle 2016 5 1,2,3", 2, nullptr, "开奖号码须为六个平码和一个特码"},
        // --opt=value, options before and after the command
        {"client list --level=上庄", 0, "姓名\t网络\tIP地址\t用户名\n上家\t", nullptr},
        {"--quiet client list --level 上庄", 0, "姓名\t网络\tIP地址\t用户名\n上家\t", nullptr},
        {"eval -3+5", 0, "值\n2\n", nullptr},
        // a failure names its object and prints nothing on stdout
        {"report --to 无名", 1, nullptr, "没有这个上庄：无名"},
        {"client rename 无名 某", 1, nullptr, "没有名为 无名 的玩家或上庄。"},
        {"statement 无名", 1, nullptr, "没有名为 无名 的玩家或上庄。"},
        {"eval abc", 1, nullptr, "无法计算：abc"},
        {"period open /nonexistent/p.Lqx", 1, nullptr, "/nonexistent/p.Lqx"},
        // destructive commands need --yes without a terminal, and then do nothing
        {"period clear", 2, nullptr, "--yes"},
        {"client delete 散客", 2, nullptr, "删除 散客 将导致所有关于他的设置及下注资料都被删除，确定吗？"},
        {"withdraw-report --all --yes", 1, nullptr, "没有上报的数据。"},
        {"-y delete-order X", 1, nullptr, "没有这张注单：X"},
        {"bills clear 无名 --yes", 1, nullptr, "无名 没有帐单。"},
        // ... but first they look for what they would change: nobody is asked about nothing
        {"delete-order X", 1, nullptr, "没有这张注单：X"},
        {"client delete 无名", 1, nullptr, "没有名为 无名 的玩家或上庄。"},
        {"client default-odds 无名", 1, nullptr, "没有名为 无名 的玩家或上庄。"},
        {"client copy-odds 无名", 1, nullptr, "没有名为 无名 的玩家或上庄。"},
        {"format delete 无名", 1, nullptr, "无名：没有这个格式。"},
        {"operator delete 无名", 1, nullptr, "没有这个操作员：无名"},
        {"withdraw-report ABCD", 1, nullptr, "没有上报的数据。"},
        {"withdraw-report --all", 1, nullptr, "没有上报的数据。"},
        {"bills delete 99", 1, nullptr, "没有编号为 99 的帐单。"},
        {"bills clear 散客", 1, nullptr, "散客 没有帐单。"},
        {"trend delete 2026 1", 1, nullptr, "没有第 2026001 期的开奖记录。"},
        // a password in the database address is used, with a warning; never shown
        {"--db postgresql://u:pw-secret@127.0.0.1:1/x client list", 1, nullptr, "PGPASSWORD"},
        // old spellings still work, with a note
        {"client list --dealers", 0, "姓名\t网络\tIP地址\t用户名\n", "--level 上庄"},
    };
    for (const Case &c : cases) {
        const CliRun r = cli(words(c.line));
        SCOPED_TRACE(c.line);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        if (c.out)
            EXPECT_TRUE(r.out.startsWith(QString::fromUtf8(c.out))) << r.out.toStdString();
        else
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        if (c.err)
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("pw-secret")));
        if (c.code == 2 && c.err && QByteArray(c.line).contains(' ')) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("用法："))) << r.err.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("--help"))));
    QStringList names;
    GetKhList(QStringLiteral("玩家"), names);
    EXPECT_EQ(names, QStringList{QStringLiteral("散客")}) << "help and errors added nobody";
}

TEST_F(Conventions, HelpIsTheSameEverywhereAndGroupedByTask)
{
    const CliRun byCommand = cli({QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("--help")});
    EXPECT_EQ(cli({QStringLiteral("help"), QStringLiteral("client"), QStringLiteral("add")}).out, byCommand.out);
    EXPECT_TRUE(byCommand.out.contains(QStringLiteral("--level 玩家|上庄")));
    EXPECT_FALSE(byCommand.out.contains(QStringLiteral("--dealer"))) << "old spellings are not shown";

    const QString all = cli({QStringLiteral("help")}).out;
    EXPECT_EQ(cli({QStringLiteral("--help")}).out, all);
    qsizetype last = -1;
    for (const char *group : {"账户", "录入", "汇总与风险", "吃码与上报", "结算", "本期数据", "网络", "设置与数据库"}) {
        const qsizetype at = all.indexOf(QLatin1Char('\n') + QString::fromUtf8(group));
        EXPECT_GT(at, last) << group;
        last = at;
    }
    EXPECT_TRUE(all.contains(QStringLiteral("PGPASSWORD"))) << "where the database password comes from";
    EXPECT_TRUE(all.contains(QStringLiteral("~/.pgpass")));
}

TEST_F(Conventions, OutputIsTsvWithAHeaderOrJson)
{
    ASSERT_EQ(cli({QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("a\\b\tc")}).code, 0);
    const CliRun tsv = cli({QStringLiteral("client"), QStringLiteral("list")});
    EXPECT_TRUE(tsv.out.contains(QStringLiteral("\na\\\\b\\tc\t0\t\t0\t0\n"))) << tsv.out.toStdString();

    for (const QStringList &args :
         {QStringList{QStringLiteral("client"), QStringLiteral("list"), QStringLiteral("--json")},
          QStringList{QStringLiteral("--json"), QStringLiteral("exposure")},
          QStringList{QStringLiteral("report"), QStringLiteral("--json")},
          QStringList{QStringLiteral("eval"), QStringLiteral("1+1"), QStringLiteral("--json")}}) {
        const CliRun r = cli(args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << args.join(u' ').toStdString() << r.out.toStdString();
        EXPECT_FALSE(doc.isEmpty());
    }
    const CliRun list = cli({QStringLiteral("client"), QStringLiteral("list"), QStringLiteral("--json")});
    EXPECT_EQ(QJsonDocument::fromJson(list.out.toUtf8()).array().at(1)[QStringLiteral("姓名")].toString(),
              QStringLiteral("a\\b\tc"));

    // Amounts are numbers in JSON, also where the core hands them over as text.
    const struct {
        const char *line;
        const char *column;
        double value;
    } amounts[] = {
        {"eval 1+1.5 --json", "值", 2.5},
        {"alert 07 --json", "警戒线", 5000},
        {"post 散客 07=20 08=30 --dry-run --json", "总额", 50},
    };
    for (const auto &a : amounts) {
        SCOPED_TRACE(a.line);
        const CliRun r = cli(words(a.line));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QJsonValue cell = QJsonDocument::fromJson(r.out.toUtf8()).array().at(0)[QString::fromUtf8(a.column)];
        EXPECT_TRUE(cell.isDouble()) << r.out.toStdString();
        EXPECT_EQ(cell.toDouble(), a.value);
    }
}

// A terminal: lhc-cli on a pseudo-terminal, typing each answer once its prompt has appeared.
struct TerminalRun {
    int code = -1;     // -1 when a signal ended it
    int signal = 0;    // the signal that ended it
    bool echo = false; // whether the terminal echoes what is typed after it ended
    QByteArray screen;
};

struct Typed {
    QByteArray prompt;
    QByteArray answer;
};

TerminalRun onTerminal(const QStringList &args, const std::vector<Typed> &typing)
{
    std::vector<QByteArray> owned;
    owned.push_back(qgetenv("LHC_CLI"));
    for (const QString &a : args)
        owned.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &a : owned)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    TerminalRun run;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return run;
    const pid_t pid = fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        close(master);
        login_tty(slave);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The test keeps the terminal open to read its settings once the program has ended.
    char buffer[4096];
    size_t next = 0;
    qsizetype seen = 0;
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 30000;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 100) > 0) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0)
                run.screen.append(buffer, n);
        } else {
            waited += 100;
            if (ended)
                break;
            ended = waitpid(pid, &status, WNOHANG) == pid;
        }
        if (next < typing.size()) {
            const qsizetype at = run.screen.indexOf(typing[next].prompt, seen);
            if (at >= 0) {
                seen = at + typing[next].prompt.size();
                (void)write(master, typing[next].answer.constData(), typing[next].answer.size());
                ++next;
            }
        }
    }
    if (!ended) { // a program that hangs fails the test instead of blocking it
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    termios settings{};
    run.echo = tcgetattr(slave, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
    close(slave);
    close(master);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

TEST_F(Conventions, DestructiveCommandsAskOnATerminal)
{
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO xzlb (ID, 级别, 姓名, 总额) VALUES ('A', '玩家', '散客', 30)")));
    const QStringList clear{QStringLiteral("--data-dir"), db->dataDir(), QStringLiteral("period"),
                            QStringLiteral("clear")};
    TerminalRun r = onTerminal(clear, {{"[y/N]", "n\n"}});
    EXPECT_EQ(r.code, 1) << r.screen.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.screen).contains(QStringLiteral("已取消")));
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")), 1);

    r = onTerminal(clear, {{"[y/N]", "y\n"}});
    EXPECT_EQ(r.code, 0) << r.screen.toStdString();
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")), 0);
}

TEST_F(Conventions, PasswordsAreTypedTwiceWithoutEcho)
{
    const QStringList set{QStringLiteral("--data-dir"), db->dataDir(),          QStringLiteral("client"),
                          QStringLiteral("set"),        QStringLiteral("散客"), QStringLiteral("--ask-password")};
    TerminalRun r = onTerminal(set, {{"新密码：", "hidden-pw\n"}, {"再输入一次", "other-pw\n"}});
    EXPECT_EQ(r.code, 1) << r.screen.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.screen).contains(QStringLiteral("两次输入的密码不一致"))) << r.screen.toStdString();
    EXPECT_TRUE(GetKhzlByName(QStringLiteral("散客")).password.isEmpty()) << "a mistyped password is not saved";

    r = onTerminal(set, {{"新密码：", "hidden-pw\n"}, {"再输入一次", "hidden-pw\n"}});
    EXPECT_EQ(r.code, 0) << r.screen.toStdString();
    EXPECT_FALSE(r.screen.contains("hidden-pw")) << r.screen.toStdString();
    EXPECT_TRUE(r.echo);
    EXPECT_TRUE(GetKhzlByName(QStringLiteral("散客")).password.startsWith(QStringLiteral("pbkdf2-")));
}

TEST_F(Conventions, CtrlCAtAPasswordPromptGivesTheTerminalItsEchoBack)
{
    const QStringList set{QStringLiteral("--data-dir"), db->dataDir(),          QStringLiteral("client"),
                          QStringLiteral("set"),        QStringLiteral("散客"), QStringLiteral("--ask-password")};
    const TerminalRun r = onTerminal(set, {{"新密码：", "\x03"}});
    EXPECT_EQ(r.signal, SIGINT) << r.screen.toStdString();
    EXPECT_TRUE(r.echo) << "the shell is left without echo";
}

TEST_F(Conventions, ManPageAndCompletionComeFromTheCommands)
{
    const CliRun man = cli({QStringLiteral("--man-page")});
    ASSERT_EQ(man.code, 0);
    EXPECT_TRUE(man.out.startsWith(QStringLiteral(".TH LHC\\-CLI 1")));
    for (const char *command : {"client add", "period clear", "serve", "trend show"})
        EXPECT_TRUE(man.out.contains(QStringLiteral(".SS \"") + QString::fromUtf8(command) + QLatin1Char('"')))
            << command;
    EXPECT_TRUE(man.out.contains(QStringLiteral("\\-\\-level 玩家|上庄"))) << "the options as --help shows them";

    const QString library = QStringLiteral("/usr/share/bash-completion/bash_completion");
    if (!QFile::exists(library))
        GTEST_SKIP() << "bash-completion is not installed";
    const QString script = db->dataDir() + QStringLiteral("lhc-cli.bash");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cli({QStringLiteral("--bash-completion")}).out.toUtf8());
    }
    // Completes a command line the way bash does on TAB and prints the candidates.
    auto complete = [&](const QString &line) {
        QProcess bash;
        bash.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"),
                    QStringLiteral("source %1; source %2; COMP_LINE=\"$1\"; COMP_POINT=${#COMP_LINE}; "
                                   "read -ra COMP_WORDS <<< \"$1\"; [[ $1 == *' ' ]] && COMP_WORDS+=(''); "
                                   "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _lhc_cli; echo \"${COMPREPLY[*]}\"")
                        .arg(library, script),
                    QStringLiteral("complete"), line});
        bash.waitForFinished(30000);
        return QString::fromUtf8(bash.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(complete(QStringLiteral("lhc-cli client ")),
              QStringLiteral("add copy-odds default-odds delete disable enable list order rename set"));
    EXPECT_EQ(complete(QStringLiteral("lhc-cli client add 甲 --level ")), QStringLiteral("玩家 上庄"));
    EXPECT_TRUE(complete(QStringLiteral("lhc-cli period clear --")).contains(QStringLiteral("--yes")));
    EXPECT_EQ(complete(QStringLiteral("lhc-cli help tr")), QStringLiteral("trend"));
}
