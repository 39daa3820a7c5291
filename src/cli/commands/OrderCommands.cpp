// orders, undo, delete-order: reading and withdrawing the period's bet orders.
#include "CommandParser.h"
#include "Vocabulary.h"

#include "admin/OrderHistory.h"
#include "app/OperationLog.h"
#include "entry/OrderDeletion.h"

namespace lhc::cli {

namespace {

// Declares the order table's columns; the ID column is appended last only when withId is set, so
// orderRow must get the same flag or its cells will not line up with the headings.
void orderTable(Invocation &inv, bool withId)
{
    QStringList columns{QStringLiteral("序号"), QStringLiteral("时间"), QStringLiteral("操作员"),
                        QStringLiteral("级别"), QStringLiteral("类型"), QStringLiteral("姓名"),
                        QStringLiteral("来源"), QStringLiteral("总额"), QStringLiteral("摘要")};
    if (withId)
        columns << QStringLiteral("ID");
    inv.out().table(QStringLiteral("注单"), columns);
}

// Emits one order in the same column order that orderTable declares, with the ID appended last
// only when withId is set.
void orderRow(Invocation &inv, const OrderHeader &o, bool withId)
{
    QVariantList cells{o.serial, o.time, o.operatorName, o.level, o.type, o.name, o.source, o.total, o.summary};
    if (withId)
        cells << o.id;
    inv.out().row(cells);
}

int runOrders(Invocation &inv)
{
    QString level;
    if (!readLevel(inv, &level))
        return kExitUsage;
    // Filters by the level read above and by the optional name argument; when no name is given,
    // the level is the only filter.
    const QList<OrderHeader> orders = historyOrders(level, inv.arg(0));
    if (inv.isSet(QStringLiteral("export")))
        return runExport(inv, orderHistoryGrid(orders, inv.arg(0).isEmpty()), QStringLiteral("注单"));
    const bool withId = inv.isSet(QStringLiteral("id"));
    orderTable(inv, withId);
    for (const OrderHeader &o : orders)
        orderRow(inv, o, withId);
    return kExitOk;
}

int runUndo(Invocation &inv)
{
    QString error;
    // An empty error alongside no order is treated as "nothing of this machine's to undo", so a
    // fixed message replaces the blank one.
    const auto order = UndoLastOrder(&error);
    if (!order)
        return inv.fail(error.isEmpty() ? QStringLiteral("没有可以撤消的本机单据。") : error);
    // The log line is written before the status line, and the undone order is then printed with
    // its ID, so it can be found again.
    appendOperationLog(UndoLogLine(*order));
    inv.status(UndoLogLine(*order));
    orderTable(inv, true);
    orderRow(inv, *order, true);
    return kExitOk;
}

int noSuchOrder(Invocation &inv)
{
    return inv.fail(QStringLiteral("没有这张注单：") + inv.arg(0));
}

int runDeleteOrder(Invocation &inv)
{
    const QString id = inv.arg(0);
    // The header is fetched before WithdrawOrder runs, so that it is still on hand for the log
    // line and the printed row afterwards.
    const auto order = FindOrder(id);
    if (!order)
        return noSuchOrder(inv);
    QString message;
    if (!WithdrawOrder(id, &message))
        return inv.failAbout(id, message);
    appendOperationLog(WithdrawLogLine(*order));
    orderTable(inv, true);
    orderRow(inv, *order, true);
    return kExitOk;
}

// Registration runs during static initialisation of this file; the bool only exists to force the
// lambda to run once, before any command is looked up.
const bool registered = [] {
    registerCommand({
        .name = QStringLiteral("orders"),
        .task = Task::Period,
        .summary = QStringLiteral("本期的注单，按录入顺序"),
        .details = QStringLiteral(
            "--export 把注单按“操作记录”界面的样子写进文件（时间、操作员、姓名、总额、来源、摘要）；"
            "CSV 中以 = + - @ 开头的内容前加单引号，表格软件不会把它当公式执行。"),
        .args = {{QStringLiteral("姓名"), QStringLiteral("只列出这个人的注单"), Argument::Optional}},
        .options = QList<Option>{{{QStringLiteral("id")}, {}, QStringLiteral("最后加一列注单 ID（delete-order 用）")},
                                 levelOption(QStringLiteral("只列出这一方的注单"))} +
            exportOptions(),
        .run = runOrders,
    });
    registerCommand({
        .name = QStringLiteral("undo"),
        .task = Task::Entry,
        .summary = QStringLiteral("撤消本机最新的一张注单"),
        .run = runUndo,
    });
    registerCommand({
        .name = QStringLiteral("delete-order"),
        .task = Task::Period,
        .summary = QStringLiteral("撤销一张注单及其全部明细（在线上庄的注单除外）"),
        .args = {{QStringLiteral("ID"), QStringLiteral("注单 ID（见 orders --id）")}},
        .run = runDeleteOrder,
        .destructive =
            Confirmation{.question = QStringLiteral("确定要撤销注单 %1 吗？"),
                         .target = [](Invocation &inv) { return FindOrder(inv.arg(0)) ? kExitOk : noSuchOrder(inv); }},
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
