// report, reported, withdraw-report, group-stats: the keep/report allocation and its batches.
#include "CommandParser.h"

#include "app/Settings.h"
#include "entry/BetOrder.h"
#include "exposure/Allocation.h"
#include "exposure/Exposure.h"
#include "exposure/GroupStats.h"
#include "exposure/ReportBatch.h"
#include "exposure/ReportReview.h"
#include "store/DataAccess.h"
#include "store/Refresh.h"

namespace lhc::cli {

namespace {

const QString kSeparatorLine = QStringLiteral("------------------------");

void allocationTables(Output &out, const Allocation &a)
{
    out.table(QStringLiteral("分配"), {QStringLiteral("号码"), QStringLiteral("下注总额"), QStringLiteral("预备吃码"),
                                       QStringLiteral("预备上报"), QStringLiteral("已经上报")});
    for (const AllocRow &r : a.rows())
        if (r.bet != 0 || r.keep != 0 || r.report != 0 || r.reported != 0)
            out.row({r.number, r.bet, r.keep, r.report, r.reported});

    out.table(QStringLiteral("信息"), {QStringLiteral("项目"), QStringLiteral("总额"), QStringLiteral("个数"),
                                       QStringLiteral("最大"), QStringLiteral("最小")});
    const AllocHints h = a.loadHintMsg();
    const QList<QPair<QString, AllocFigures>> figures = {
        {QStringLiteral("吃码信息"), h.keep}, {QStringLiteral("下注信息"), h.bet}, {QStringLiteral("上报信息"), h.reported}};
    for (const auto &[title, f] : figures)
        out.row({title, f.total, f.count, f.largest, f.smallest});

    const AllocRiskSummary risk = a.LoadFxlb();
    out.table(QStringLiteral("风险"), {QStringLiteral("盈利个数"), QStringLiteral("亏损个数"), QStringLiteral("最大赢利"),
                                       risk.smallestLabel()});
    out.row({risk.profitCount, risk.lossCount, risk.largest, risk.smallest});
}

void reportTexts(Output &out, const ReportTexts &texts)
{
    const QString memo = texts.memo();
    if (memo.isEmpty())
        return;
    QString text = QString(memo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QLatin1Char('\n') + kSeparatorLine +
                   QLatin1Char('\n');
    for (const ReportText *t : texts.all())
        if (!t->isEmpty())
            text += t->summary() + QLatin1Char('\n');
    out.text(QStringLiteral("上报文本"), text);
}

int postBatch(Invocation &inv, Allocation &a, const QString &dealer, const ReportKinds &kinds)
{
    inv.status(QStringLiteral("正在向 ") + dealer + QStringLiteral(" 上报……"));
    const ReportBatchOutcome posted = postReportBatch(a.rows(), dealer, kinds, postingOrderChannel());
    for (const QString &refusal : posted.refusals)
        inv.warn(refusal);
    switch (posted.status) {
    case ReportBatchOutcome::Nothing:
        return inv.fail(QStringLiteral("没有可上报的数据。"));
    case ReportBatchOutcome::NoData:
    case ReportBatchOutcome::Failed:
        return inv.fail(dealer + QStringLiteral("：") + posted.caption + QStringLiteral("：") + posted.message);
    case ReportBatchOutcome::Posted:
        break;
    }
    SendRefresh();
    // The screen then shows the largest remaining as its slider value.
    a.LoadData();
    a.applyUniform(true, a.slider().maximum);
    inv.out().table(QStringLiteral("上报"), {QStringLiteral("上报单号"), QStringLiteral("上庄"), QStringLiteral("注单"),
                                             QStringLiteral("剩余最大")});
    inv.out().row({posted.sbdh, dealer, posted.postedOrders, a.slider().maximum});
    return kExitOk;
}

int runReport(Invocation &inv)
{
    const bool reportAll = inv.isSet(QStringLiteral("report-all"));
    const bool hasKeep = inv.isSet(QStringLiteral("keep"));
    if (reportAll && hasKeep)
        return inv.usageError(QStringLiteral("--keep 和 --report-all 只能用一个。"));
    int keep = 0;
    if (hasKeep && !inv.readInteger(QStringLiteral("keep"), &keep, 0, 2000000000))
        return kExitUsage;
    ReportKinds kinds;
    const QString kindsText = inv.value(QStringLiteral("kinds"));
    if (inv.isSet(QStringLiteral("kinds")) && !ReportKinds::parse(kindsText, &kinds))
        return inv.usageError(QStringLiteral("--kinds 的值“") + kindsText + QStringLiteral("”无效：需要 散码,包特,平码,平特 中的一个或几个。"));
    const QString dealer = inv.value(QStringLiteral("to"));
    if (inv.isSet(QStringLiteral("to"))) {
        const Tkhzl account = GetKhzlByName(dealer);
        if (account.Name.isEmpty() || account.Grade != kLevelDealer)
            return inv.fail(QStringLiteral("没有这个上庄：") + dealer);
    }

    Allocation a;
    a.show(true);
    if (reportAll)
        a.applyUniform(false, a.slider().maximum);
    else if (hasKeep)
        a.applyUniform(true, keep);
    if (inv.isSet(QStringLiteral("over-alert"))) {
        LoadKeepSummary(kViewKeep, Settings::instance().flag(Key::TRBT));
        const AlertLineDecision decision = checkOverAlert(OverAlertList());
        if (decision.needsConfirmation)
            reportOverAlert(a, OverAlertList());
        else
            inv.status(decision.message);
    }
    allocationTables(inv.out(), a);
    reportTexts(inv.out(), loadMemoData(a.rows()));
    if (dealer.isEmpty())
        return kExitOk;
    return postBatch(inv, a, dealer, kinds);
}

int runReported(Invocation &inv)
{
    inv.out().table(QStringLiteral("上报"), {QStringLiteral("上报单号"), QStringLiteral("上报时间"), QStringLiteral("上庄")});
    for (const ReportBatchRow &r : listReportBatches())
        inv.out().row({r.sbdh, r.time, r.dealer});
    return kExitOk;
}

int runWithdraw(Invocation &inv)
{
    const bool all = inv.isSet(QStringLiteral("all"));
    if (all == !inv.args().isEmpty())
        return inv.usageError(QStringLiteral("需要一个上报单号，或 --all。"));
    if (!hasReportBatches())
        return inv.fail(kNoReportBatches);
    QStringList withdrawn;
    QString error;
    if (all) {
        for (const ReportBatchRow &r : listReportBatches())
            withdrawn << r.sbdh;
        if (!withdrawAllReportBatches(&error))
            return inv.fail(error);
    } else {
        const QString sbdh = inv.arg(0).trimmed();
        if (GetRecordCount(QStringLiteral("Ysbsj"), QStringLiteral("上报单号 = ?"), {sbdh}) == 0)
            return inv.fail(QStringLiteral("没有这个上报单号：") + sbdh);
        if (!withdrawReportBatch(sbdh, &error))
            return inv.failAbout(sbdh, error);
        withdrawn << sbdh;
    }
    SendRefresh();
    inv.status(QStringLiteral("已撤回 ") + QString::number(withdrawn.size()) + QStringLiteral(" 批上报数据。"));
    inv.out().table(QStringLiteral("撤回"), {QStringLiteral("上报单号")});
    for (const QString &sbdh : withdrawn)
        inv.out().row({sbdh});
    return kExitOk;
}

int runGroupStats(Invocation &inv)
{
    QList<GroupTotal> totals = groupStats();
    if (inv.isSet(QStringLiteral("sort")))
        sortGroupTotals(totals, GroupColumn::Total, true);
    inv.out().table(QStringLiteral("分组统计"), {QStringLiteral("大类"), QStringLiteral("分组"), QStringLiteral("金额汇总")});
    for (const GroupTotal &t : totals)
        inv.out().row({t.category, t.group, t.total});
    return kExitOk;
}

const bool registered = [] {
    registerCommand({
        .name = QStringLiteral("report"),
        .task = Task::KeepReport,
        .summary = QStringLiteral("吃码与上报的分配、上报文本；--to 把这批上报给上庄"),
        .options = {{{QStringLiteral("keep")}, QStringLiteral("金额"), QStringLiteral("每个号码最多吃这么多，其余上报")},
                    {{QStringLiteral("report-all")}, {}, QStringLiteral("全部上报")},
                    {{QStringLiteral("over-alert")}, {}, QStringLiteral("上报超出警戒线的部份")},
                    {{QStringLiteral("to")}, QStringLiteral("上庄"), QStringLiteral("把这批上报过帐给这个上庄")},
                    {{QStringLiteral("kinds")}, QStringLiteral("玩法"),
                     QStringLiteral("上报哪些玩法：散码,包特,平码,平特 中的一个或几个（默认 散码）")}},
        .run = runReport,
    });
    registerCommand({
        .name = QStringLiteral("reported"),
        .task = Task::KeepReport,
        .summary = QStringLiteral("已上报的批次"),
        .run = runReported,
    });
    registerCommand({
        .name = QStringLiteral("withdraw-report"),
        .task = Task::KeepReport,
        .summary = QStringLiteral("撤回一批上报，或全部"),
        .args = {{QStringLiteral("上报单号"), QStringLiteral("要撤回的批次（见 reported）"), Argument::Optional}},
        .options = {{{QStringLiteral("all")}, {}, QStringLiteral("撤回全部上报")}},
        .run = runWithdraw,
        .destructive = Confirmation{kWithdrawAllQuestion, QStringLiteral("all")},
    });
    registerCommand({
        .name = QStringLiteral("group-stats"),
        .task = Task::Exposure,
        .summary = QStringLiteral("每个分组的吃码金额"),
        .options = {{{QStringLiteral("sort")}, {}, QStringLiteral("按金额从大到小排列")}},
        .run = runGroupStats,
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
