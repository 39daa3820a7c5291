// init, groups, group-of, client add: the first commands over the store and the number model.
#include "CommandParser.h"
#include "Vocabulary.h"

#include "admin/Accounts.h"
#include "app/Runtime.h"
#include "numbers/Groups.h"

namespace lhc::cli {

namespace {

int runInit(Invocation &inv)
{
    // This command does no work of its own: it only prints runtime().dataDir and
    // runtime().currentDbPath.
    inv.out().table(QStringLiteral("数据库"), {QStringLiteral("数据文件夹"), QStringLiteral("数据库")});
    inv.out().row({runtime().dataDir, runtime().currentDbPath});
    return kExitOk;
}

int runGroups(Invocation &inv)
{
    // All arguments are joined with commas into one list for GroupNumbers, and its comma-separated
    // result is split back into rows. SkipEmptyParts drops empty entries, so an empty result
    // prints only the header.
    const QString numbers = GroupNumbers(inv.args().join(QLatin1Char(',')));
    inv.out().table(QStringLiteral("号码"), {QStringLiteral("号码")});
    for (const QString &n : numbers.split(QLatin1Char(','), Qt::SkipEmptyParts))
        inv.out().row({n});
    return kExitOk;
}

int runGroupOf(Invocation &inv)
{
    // A number that numberOf accepts (above 0) is rewritten with numberText before the lookup.
    // Text it rejects is passed on exactly as typed.
    const QString number = numberOf(inv.arg(0)) > 0 ? numberText(numberOf(inv.arg(0))) : inv.arg(0);
    const QString group = GroupOfNumber(number, inv.arg(1));
    // An empty group means the number was not found in that category.
    if (group.isEmpty())
        return inv.fail(QStringLiteral("没有找到号码 ") + inv.arg(0) + QStringLiteral(" 在 ") + inv.arg(1) +
                        QStringLiteral(" 中的分组。"));
    inv.out().table(QStringLiteral("分组"), {QStringLiteral("号码"), QStringLiteral("大类"), QStringLiteral("分组")});
    inv.out().row({number, inv.arg(1), group});
    return kExitOk;
}

int runClientAdd(Invocation &inv)
{
    QString level;
    // Without --level, the new account goes to the kLevelClient side.
    if (!readLevel(inv, &level, kLevelClient))
        return kExitUsage;
    QString message;
    if (!addAccount(inv.arg(0), level, &message))
        return inv.failAbout(inv.arg(0), message);
    // Confirms by printing the side and the name as given, not as stored.
    levelAndName(inv.out(), level, inv.arg(0));
    return kExitOk;
}

const bool registered = [] {
    registerCommand({
        .name = QStringLiteral("init"),
        .task = Task::Settings,
        .summary = QStringLiteral("建立或升级数据库，显示数据文件夹和数据库"),
        .run = runInit,
    });
    registerCommand({
        .name = QStringLiteral("groups"),
        .task = Task::Entry,
        .summary = QStringLiteral("分组或号码列表包含的号码，每行一个"),
        .args = {{QStringLiteral("项目"), QStringLiteral("号码、生肖或分组名，如 01 龙 红波"), Argument::Repeated}},
        .run = runGroups,
        .needsDatabase = false,
    });
    registerCommand({
        .name = QStringLiteral("group-of"),
        .task = Task::Entry,
        .summary = QStringLiteral("一个号码在某个大类里的分组"),
        .args = {{QStringLiteral("号码"), QStringLiteral("01 到 49")},
                 {QStringLiteral("大类"), QStringLiteral("大类名称，如 生肖")}},
        .run = runGroupOf,
        .needsDatabase = false,
    });
    registerCommand({
        .name = QStringLiteral("client add"),
        .task = Task::Accounts,
        .summary = QStringLiteral("新增玩家或上庄（赔率取默认方案）"),
        .args = {{QStringLiteral("姓名"), QStringLiteral("新玩家或上庄的姓名")}},
        .options = {levelOption(QStringLiteral("新增到哪一方（默认 玩家）")),
                    {{QStringLiteral("dealer")}, {}, {}, true}},
        .run = runClientAdd,
        .oldSpellings =
            [](Invocation &inv) {
                if (inv.isSet(QStringLiteral("dealer"))) {
                    inv.noteOldSpelling(QStringLiteral("--dealer"), QStringLiteral("--level 上庄"));
                    // Runs before runClientAdd, so readLevel sees --level 上庄 exactly as if it had
                    // been typed.
                    inv.setOption(QStringLiteral("level"), kLevelDealer);
                }
            },
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
