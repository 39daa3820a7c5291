// init, groups, group-of, client add: the first commands over the store and the number model.
#include "Command.h"

#include "admin/Accounts.h"
#include "app/Runtime.h"
#include "entry/BetOrder.h"
#include "numbers/Groups.h"

namespace lhc::cli {

namespace {

int runInit(CommandContext &ctx)
{
    ctx.out << "data folder: " << runtime().dataDir << '\n';
    ctx.out << "database: " << runtime().currentDbPath << '\n';
    return 0;
}

int runGroups(CommandContext &ctx)
{
    if (ctx.args.isEmpty())
        return fail(ctx, QStringLiteral("usage: groups ITEMS"));
    ctx.out << GroupNumbers(ctx.args.join(QLatin1Char(','))) << '\n';
    return 0;
}

int runGroupOf(CommandContext &ctx)
{
    if (ctx.args.size() != 2)
        return fail(ctx, QStringLiteral("usage: group-of NUMBER CATEGORY"));
    const QString number = numberOf(ctx.args[0]) > 0 ? numberText(numberOf(ctx.args[0])) : ctx.args[0];
    const QString group = GroupOfNumber(number, ctx.args[1]);
    if (group.isEmpty())
        return fail(ctx, QStringLiteral("没有找到号码 ") + ctx.args[0] + QStringLiteral(" 在 ") + ctx.args[1] +
                             QStringLiteral(" 中的分组。"));
    ctx.out << group << '\n';
    return 0;
}

int runClientAdd(CommandContext &ctx)
{
    QStringList args = ctx.args;
    const bool dealer = takeFlag(args, QStringLiteral("--dealer"));
    if (args.size() != 1)
        return fail(ctx, QStringLiteral("usage: client add NAME [--dealer]"));
    QString message;
    if (!addAccount(args[0], dealer ? kLevelDealer : kLevelClient, &message))
        return fail(ctx, message);
    ctx.out << (dealer ? kLevelDealer : kLevelClient) << '\t' << args[0] << '\n';
    return 0;
}

const bool registered = [] {
    registerCommand({QStringLiteral("init"), QStringLiteral("init                      create or upgrade the database"),
                     runInit});
    registerCommand({QStringLiteral("groups"), QStringLiteral("groups ITEMS              numbers of a comma list"),
                     runGroups, false});
    registerCommand({QStringLiteral("group-of"),
                     QStringLiteral("group-of NUMBER CATEGORY  the group of a number in a category"), runGroupOf,
                     false});
    registerCommand({QStringLiteral("client add"),
                     QStringLiteral("client add NAME [--dealer] add a client or dealer with the default odds"),
                     runClientAdd});
    return true;
}();

} // namespace

} // namespace lhc::cli
