// orders, undo, delete-order: reading and withdrawing the period's bet orders.
#include "CommandParser.h"
#include "Vocabulary.h"

#include "admin/OrderHistory.h"
#include "app/OperationLog.h"
#include "entry/OrderDeletion.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace lhc::cli {

namespace {

void orderTable(Invocation &inv, bool withId)
{
    QStringList columns{QStringLiteral("序号"), QStringLiteral("时间"), QStringLiteral("操作员"), QStringLiteral("级别"),
                        QStringLiteral("类型"), QStringLiteral("姓名"), QStringLiteral("来源"), QStringLiteral("总额"),
                        QStringLiteral("摘要")};
    if (withId)
        columns << QStringLiteral("ID");
    inv.out().table(QStringLiteral("注单"), columns);
}

void orderRow(Invocation &inv, const OrderHeader &o, bool withId)
{
    QVariantList cells{o.serial, o.time, o.operatorName, o.level, o.type, o.name, o.source, o.total, o.summary};
    if (withId)
        cells << o.id;
    inv.out().row(cells);
}

// The export format named by --format, else by the file's extension.
bool readExportFormat(Invocation &inv, const QString &path, ExportFormat *format)
{
    const QString given = inv.isSet(QStringLiteral("format")) ? inv.value(QStringLiteral("format")).toLower()
                                                               : QFileInfo(path).suffix().toLower();
    for (ExportFormat f : {ExportFormat::Excel, ExportFormat::Text, ExportFormat::Csv, ExportFormat::Html, ExportFormat::Rtf}) {
        const QString ext = exportExtension(f);
        if (given == ext || (f == ExportFormat::Html && given == QStringLiteral("html"))) {
            *format = f;
            return true;
        }
    }
    inv.usageError(QStringLiteral("导出格式“") + given + QStringLiteral("”无效：用 --format csv|txt|htm|rtf|xlsx。"));
    return false;
}

// --export -: the file goes to standard output (CSV unless --format says otherwise).
int exportToStandardOutput(Invocation &inv, const QList<OrderHeader> &orders)
{
    ExportFormat format = ExportFormat::Csv;
    if (inv.isSet(QStringLiteral("format")) && !readExportFormat(inv, QString(), &format))
        return kExitUsage;
    QTemporaryDir folder;
    const QString path = folder.filePath(exportFileName(QStringLiteral("orders"), format));
    QString message;
    if (!folder.isValid() || !exportGrid(orderHistoryGrid(orders, inv.arg(0).isEmpty()), path, format, true, &message))
        return inv.fail(QStringLiteral("导出失败：") + (message.isEmpty() ? folder.errorString() : message));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return inv.failAbout(path, file.errorString());
    inv.out().bytes(file.readAll());
    return kExitOk;
}

int runOrders(Invocation &inv)
{
    QString level;
    if (!readLevel(inv, &level))
        return kExitUsage;
    const QList<OrderHeader> orders = historyOrders(level, inv.arg(0));
    if (inv.value(QStringLiteral("export")) == QStringLiteral("-"))
        return exportToStandardOutput(inv, orders);
    if (inv.isSet(QStringLiteral("export"))) {
        const QString requested = inv.value(QStringLiteral("export"));
        ExportFormat format;
        if (!readExportFormat(inv, requested, &format))
            return kExitUsage;
        const QString path = QFileInfo(exportFileName(requested, format)).absoluteFilePath();
        QString message;
        if (!exportGrid(orderHistoryGrid(orders, inv.arg(0).isEmpty()), path, format, inv.isSet(QStringLiteral("replace")),
                        &message))
            return inv.failAbout(path, message == kExportOverwriteQuestion ? QStringLiteral("文件已存在（加 --replace 替换）。")
                                                                          : message);
        inv.out().table(QStringLiteral("导出"), {QStringLiteral("文件"), QStringLiteral("注单")});
        inv.out().row({path, orders.size()});
        return kExitOk;
    }
    const bool withId = inv.isSet(QStringLiteral("id"));
    orderTable(inv, withId);
    for (const OrderHeader &o : orders)
        orderRow(inv, o, withId);
    return kExitOk;
}

int runUndo(Invocation &inv)
{
    QString error;
    const auto order = UndoLastOrder(&error);
    if (!order)
        return inv.fail(error.isEmpty() ? QStringLiteral("没有可以撤消的本机单据。") : error);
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

const bool registered = [] {
    registerCommand({
        .name = QStringLiteral("orders"),
        .task = Task::Period,
        .summary = QStringLiteral("本期的注单，按录入顺序"),
        .details = QStringLiteral("--export 把注单按“操作记录”界面的样子写进文件（时间、操作员、姓名、总额、来源、摘要）；"
                                  "CSV 中以 = + - @ 开头的内容前加单引号，表格软件不会把它当公式执行。"),
        .args = {{QStringLiteral("姓名"), QStringLiteral("只列出这个人的注单"), Argument::Optional}},
        .options = {{{QStringLiteral("id")}, {}, QStringLiteral("最后加一列注单 ID（delete-order 用）")},
                    levelOption(QStringLiteral("只列出这一方的注单")),
                    {{QStringLiteral("export")}, QStringLiteral("文件"),
                     QStringLiteral("写进文件而不是输出（没有扩展名时按格式加上）；- 写到标准输出（默认 CSV）")},
                    {{QStringLiteral("format")}, QStringLiteral("csv|txt|htm|rtf|xlsx"),
                     QStringLiteral("导出的格式（默认按文件的扩展名）")},
                    {{QStringLiteral("replace")}, {}, QStringLiteral("导出文件已存在时替换它")}},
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
        .destructive = Confirmation{.question = QStringLiteral("确定要撤销注单 %1 吗？"),
                                    .target = [](Invocation &inv) { return FindOrder(inv.arg(0)) ? kExitOk : noSuchOrder(inv); }},
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
