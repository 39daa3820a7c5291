// orders, undo, delete-order: reading and withdrawing the period's bet orders.
#include "Command.h"

#include "app/Amount.h"
#include "entry/OrderDeletion.h"
#include "store/Refresh.h"

namespace lhc::cli {

namespace {

QString orderLine(const OrderHeader &o, bool withId = false)
{
    QStringList fields{QString::number(o.serial), o.time, o.operatorName, o.level, o.type, o.name, o.source,
                       formatAmount(o.total), o.summary};
    if (withId)
        fields << o.id;
    return fields.join(QLatin1Char('\t'));
}

int runOrders(CommandContext &ctx)
{
    QStringList args = ctx.args;
    // The identifier that delete-order takes, as a last column.
    const bool withId = takeFlag(args, QStringLiteral("--id"));
    if (args.size() > 1)
        return fail(ctx, QStringLiteral("usage: orders [NAME] [--id]"));
    for (const OrderHeader &o : ListOrders(args.value(0)))
        ctx.out << orderLine(o, withId) << '\n';
    return 0;
}

int runUndo(CommandContext &ctx)
{
    if (!ctx.args.isEmpty())
        return fail(ctx, QStringLiteral("usage: undo"));
    QString error;
    const auto order = UndoLastOrder(&error);
    if (!order)
        return fail(ctx, error.isEmpty() ? QStringLiteral("没有可以撤消的本机单据。") : error);
    SendRefresh();
    ctx.out << UndoLogLine(*order) << '\n';
    return 0;
}

int runDeleteOrder(CommandContext &ctx)
{
    if (ctx.args.size() != 1)
        return fail(ctx, QStringLiteral("usage: delete-order ID"));
    const auto order = FindOrder(ctx.args[0]);
    QString message;
    if (!WithdrawOrder(ctx.args[0], &message))
        return fail(ctx, message);
    SendRefresh();
    ctx.out << orderLine(*order) << '\n';
    return 0;
}

const bool registered = [] {
    registerCommand({QStringLiteral("orders"),
                     QStringLiteral("orders [NAME] [--id]      the period's orders in entry order (TAB-separated)"),
                     runOrders});
    registerCommand({QStringLiteral("undo"), QStringLiteral("undo                      undo the newest order entered here"),
                     runUndo});
    registerCommand({QStringLiteral("delete-order"),
                     QStringLiteral("delete-order ID           withdraw one order with all its lines"), runDeleteOrder});
    return true;
}();

} // namespace

} // namespace lhc::cli
