// operator list/add/passwd/delete: the operators who log in to the program.
#include "CommandParser.h"
#include "Terminal.h"

#include "admin/Operators.h"
#include "app/Runtime.h"

namespace lhc::cli {

namespace {

// The new password: from --password-file, or typed twice on the terminal without echo. Never from
// the command line.
bool readNewPassword(Invocation &inv, QString *password, int *exitCode)
{
    // Any --password, with or without a value, is refused before any reading is done.
    if (inv.isSet(QStringLiteral("password"))) {
        *exitCode = inv.usageError(QStringLiteral("密码不能写在命令行上（进程列表里看得见）：请用 --password-file 文件"
                                                  "（- 为标准输入），或在终端上输入。"));
        return false;
    }
    bool given = false;
    const QString prompt = QStringLiteral("新密码：");
    const QString again = QStringLiteral("请再输入一次新密码：");
    // readSecret handles --password-file and --ask-password. given stays false when neither is
    // used.
    if (!inv.readSecret(QStringLiteral("password-file"), QStringLiteral("ask-password"), prompt, again, password,
                        &given, exitCode))
        return false;
    // With no password option, the new password is asked on the terminal. Without a terminal it is
    // a usage error, so scripts need --password-file.
    if (!given) {
        if (!atTerminal()) {
            *exitCode = inv.usageError(
                QStringLiteral("需要新密码：没有终端时请用 --password-file 文件（- 为标准输入）。"));
            return false;
        }
        // Asks twice on the error stream. A false result is reported as kSecretsDiffer.
        if (!readNewSecret(inv.err(), prompt, again, password)) {
            *exitCode = inv.fail(kSecretsDiffer);
            return false;
        }
    }
    // Whitespace alone is refused, but the untrimmed text is what gets stored.
    if (password->trimmed().isEmpty()) {
        *exitCode = inv.fail(QStringLiteral("密码不能为空。"));
        return false;
    }
    return true;
}

void operatorTable(Invocation &inv, const QStringList &names)
{
    inv.out().table(QStringLiteral("操作员"), {QStringLiteral("操作员")});
    for (const QString &n : names)
        inv.out().row({n});
}

int runOperatorList(Invocation &inv)
{
    operatorTable(inv, operatorNames());
    return kExitOk;
}

int runOperatorAdd(Invocation &inv)
{
    QString password;
    int rc = kExitOk;
    if (!readNewPassword(inv, &password, &rc))
        return rc;
    QString message;
    if (!addOperator(inv.arg(0), password, &message))
        return inv.failAbout(inv.arg(0),
                             message == kOperatorAddFailed && operatorNames().contains(inv.arg(0).trimmed())
                                 ? QStringLiteral("已经有这个操作员。")
                                 : message);
    // Shows the trimmed name.
    operatorTable(inv, {inv.arg(0).trimmed()});
    return kExitOk;
}

int runOperatorPasswd(Invocation &inv)
{
    QString password;
    int rc = kExitOk;
    if (!readNewPassword(inv, &password, &rc))
        return rc;
    QString message;
    // Whoever runs this command has the database itself: every operator's password, like the host's.
    if (!setOperatorPassword(OperatorAccess::All, runtime().operatorName, inv.arg(0), password, password, &message))
        return inv.failAbout(inv.arg(0), message);
    inv.status(QStringLiteral("密码修改成功。"));
    operatorTable(inv, {inv.arg(0)});
    return kExitOk;
}

// The operator named by the first argument, who may be deleted.
int deletableOperator(Invocation &inv)
{
    const QString name = inv.arg(0);
    // A refusal from deleteOperatorRefusal is reported before the existence check, so it takes
    // precedence over "no such operator".
    if (const QString refusal = deleteOperatorRefusal(name, runtime().operatorName); !refusal.isEmpty())
        return inv.failAbout(name, refusal);
    if (!operatorNames().contains(name))
        return inv.fail(QStringLiteral("没有这个操作员：") + name);
    // Used as the confirmation target. kExitOk means the name may be deleted.
    return kExitOk;
}

int runOperatorDelete(Invocation &inv)
{
    QString message;
    if (!deleteOperator(inv.arg(0), runtime().operatorName, &message))
        return inv.failAbout(inv.arg(0), message);
    // Prints the deleted name as confirmation.
    operatorTable(inv, {inv.arg(0)});
    return kExitOk;
}

QList<Option> passwordOptions()
{
    // Shared by add and passwd. The --password entry has no description and exists only so
    // readNewPassword can detect it and refuse it.
    return {{{QStringLiteral("password-file")},
             QStringLiteral("文件"),
             QStringLiteral("从文件的第一行读密码（- 为标准输入）")},
            {{QStringLiteral("ask-password")},
             {},
             QStringLiteral("在终端上输入密码（不显示；不给任何密码选项时也会这样问）")},
            {{QStringLiteral("password")}, QStringLiteral("密码"), {}, true}};
}

const bool registered = [] {
    const Argument name{QStringLiteral("操作员"), QStringLiteral("操作员的名字")};
    registerCommand({
        .name = QStringLiteral("operator list"),
        .task = Task::Settings,
        .summary = QStringLiteral("操作员列表"),
        .run = runOperatorList,
    });
    registerCommand({
        .name = QStringLiteral("operator add"),
        .task = Task::Settings,
        .summary = QStringLiteral("新增操作员（密码只存摘要）"),
        .details = QStringLiteral("密码不写在命令行上：在终端上输入两次（不显示），或用 --password-file。"),
        .args = {name},
        .options = passwordOptions(),
        .run = runOperatorAdd,
    });
    registerCommand({
        .name = QStringLiteral("operator passwd"),
        .task = Task::Settings,
        .summary = QStringLiteral("修改操作员的登录密码"),
        .details = QStringLiteral("密码不写在命令行上：在终端上输入两次（不显示），或用 --password-file。"),
        .args = {name},
        .options = passwordOptions(),
        .run = runOperatorPasswd,
    });
    registerCommand({
        .name = QStringLiteral("operator delete"),
        .task = Task::Settings,
        .summary = QStringLiteral("删除操作员（主机和最后一个操作员除外）"),
        .args = {name},
        .run = runOperatorDelete,
        .destructive = Confirmation{.question = QStringLiteral("您是否真的要删除 %1 ？"), .target = deletableOperator},
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
