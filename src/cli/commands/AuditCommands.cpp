// audit, audit verify: reading the audit trail and checking its chain.
#include "CommandParser.h"
#include "Vocabulary.h"

#include "admin/AuditGrid.h"
#include "store/AuditChain.h"
#include "store/AuditQuery.h"
#include "store/Database.h"

namespace lhc::cli {

namespace {

int runAudit(Invocation &inv)
{
    // Each filter field is the text of its option. checkAuditFilter validates them together, and a
    // bad value ends with a usage error before any record is read.
    const AuditFilter filter{inv.value(QStringLiteral("since")), inv.value(QStringLiteral("until")),
                             inv.value(QStringLiteral("operator")), inv.value(QStringLiteral("client")),
                             inv.value(QStringLiteral("action"))};
    QString message;
    if (!checkAuditFilter(filter, &message))
        return inv.usageError(message);
    const QList<AuditRecord> records = auditRecords(filter);
    // The grid is built once from the same records. It serves the export, and its titles head the
    // printed table.
    const GridData grid = auditGrid(records);
    // --export writes the grid to a file and returns before anything is printed.
    if (inv.isSet(QStringLiteral("export")))
        return runExport(inv, grid, QStringLiteral("记录"));
    inv.out().table(QStringLiteral("审计记录"), grid.titles);
    // The row values come from the records, not from the grid. Their order has to stay in step
    // with grid.titles.
    for (const AuditRecord &r : records)
        inv.out().row(
            {r.position, r.time, r.station, r.operatorName, r.action, r.client, r.object, r.before, r.after, r.hash});
    return kExitOk;
}

int runAuditVerify(Invocation &inv)
{
    AuditVerdict verdict;
    // Reading the trail can throw DbError. Its message becomes the failure, so a database error is
    // kept apart from a broken chain.
    try {
        verdict = verifyAuditTrail();
    } catch (const DbError &e) {
        return inv.fail(e.message());
    }
    // When the chain is not sound, verdict.message becomes the failure. When it is sound, the same
    // message goes to the status line, and the table adds the count and the last hash.
    if (!verdict.sound)
        return inv.fail(verdict.message);
    inv.status(verdict.message);
    inv.out().table(QStringLiteral("审计校验"),
                    {QStringLiteral("结果"), QStringLiteral("记录数"), QStringLiteral("最后哈希")});
    inv.out().row({QStringLiteral("完好"), verdict.count, verdict.lastHash});
    return kExitOk;
}

const bool registered = [] {
    registerCommand({
        .name = QStringLiteral("audit"),
        .task = Task::Settings,
        .summary = QStringLiteral("审计记录：谁在何时从哪个站点改动了什么，改动前后的数字"),
        .details = QStringLiteral(
            "记录下注、撤单、上报与撤回、对奖、过帐、收付款、帐单删除、赔率、额度、网络设置、"
            "系统设置、操作员和数据清空；数据清空不会清除它。动作的名称："
            "下注、撤销下注、撤消上一单、删除下注明细、上报、撤回上报、对奖、过帐、替换帐单、收款、付款、"
            "删除帐单、清空帐单、赔率变更、额度变更、网络设置变更、增加客户、修改姓名、删除客户、"
            "系统设置变更、增加操作员、删除操作员、修改密码、数据清空、载入保存过的数据。"
            "--export 写进文件；CSV 中以 = + - @ 开头的内容前加单引号，表格软件不会把它当公式执行。"),
        .options =
            QList<Option>{
                {{QStringLiteral("since")},
                 QStringLiteral("时间"),
                 QStringLiteral("从这个时间起（2026-12-01 或 2026-12-01 20:30）")},
                {{QStringLiteral("until")},
                 QStringLiteral("时间"),
                 QStringLiteral("到这个时间为止（只写日期时到当天结束）")},
                {{QStringLiteral("operator")}, QStringLiteral("操作员"), QStringLiteral("只列出这个操作员的记录")},
                {{QStringLiteral("client")}, QStringLiteral("姓名"), QStringLiteral("只列出这个玩家或上庄的记录")},
                {{QStringLiteral("action")},
                 QStringLiteral("动作"),
                 QStringLiteral("只列出这种动作（如 下注、撤销下注）")}} +
            exportOptions(),
        .run = runAudit,
    });
    registerCommand({
        .name = QStringLiteral("audit verify"),
        .task = Task::Settings,
        .summary = QStringLiteral("逐条校验审计记录的哈希链"),
        .details = QStringLiteral(
            "每条记录都带着它自己和前一条记录的 SHA-256 哈希。有记录被删除、改动或调换时退出码为 1，"
            "并指出第一处断开或缺失的位置；完好时说明共有多少条，并给出最后一条的哈希：把它记在数据库以外（纸上、"
            "另一台电脑），以后再校验时对照，连整条链被重算的改动也能看出来。"),
        .run = runAuditVerify,
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
