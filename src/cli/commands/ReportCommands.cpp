// report, reported, withdraw-report, group-stats: the keep/report allocation and its batches.
#include "Command.h"

#include "exposure/Allocation.h"
#include "exposure/Exposure.h"
#include "exposure/GroupStats.h"
#include "exposure/ReportBatch.h"
#include "exposure/ReportReview.h"
#include "app/Amount.h"
#include "app/Settings.h"
#include "entry/BetOrder.h"
#include "store/DataAccess.h"
#include "store/Refresh.h"

namespace lhc::cli {

namespace {

const QString kSeparatorLine = QStringLiteral("------------------------");

void printFigures(QTextStream &out, const QString &title, const AllocFigures &f)
{
    out << title << "\t总额:" << f.total << "\t个数:" << f.count << "\t最大:" << f.largest << "\t最小:" << f.smallest
        << '\n';
}

void printAllocation(QTextStream &out, const Allocation &a)
{
    out << "号码\t下注总额\t预备吃码\t预备上报\t已经上报\n";
    for (const AllocRow &r : a.rows())
        if (r.bet != 0 || r.keep != 0 || r.report != 0 || r.reported != 0)
            out << r.number << '\t' << r.bet << '\t' << r.keep << '\t' << r.report << '\t' << r.reported << '\n';
    const AllocHints h = a.loadHintMsg();
    printFigures(out, QStringLiteral("吃码信息"), h.keep);
    printFigures(out, QStringLiteral("下注信息"), h.bet);
    printFigures(out, QStringLiteral("上报信息"), h.reported);
    const AllocRiskSummary risk = a.LoadFxlb();
    out << "盈利个数:" << risk.profitCount << "\t亏损个数:" << risk.lossCount << "\t最大赢利:" << risk.largest << '\t'
        << risk.smallestLabel() << ':' << risk.smallest << '\n';
}

void printTexts(QTextStream &out, const ReportTexts &texts)
{
    const QString memo = texts.memo();
    if (memo.isEmpty())
        return;
    out << QString(memo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << '\n' << kSeparatorLine << '\n';
    for (const ReportText *t : texts.all())
        if (!t->isEmpty())
            out << t->summary() << '\n';
}

int postBatch(CommandContext &ctx, Allocation &a, const QString &dealer, const ReportKinds &kinds)
{
    const Tkhzl account = GetKhzlByName(dealer);
    if (account.Name.isEmpty() || account.Grade != kLevelDealer)
        return fail(ctx, QStringLiteral("没有这个上庄：") + dealer);
    const ReportBatchOutcome out = postReportBatch(a.rows(), dealer, kinds, postingOrderChannel());
    for (const QString &refusal : out.refusals)
        ctx.err << refusal << '\n';
    switch (out.status) {
    case ReportBatchOutcome::Nothing:
        return fail(ctx, QStringLiteral("没有可上报的数据。"));
    case ReportBatchOutcome::NoData:
    case ReportBatchOutcome::Failed:
        return fail(ctx, out.caption + QStringLiteral("：") + out.message);
    case ReportBatchOutcome::Posted:
        break;
    }
    SendRefresh();
    ctx.out << "上报单号:" << out.sbdh << "\t上庄:" << dealer << "\t注单:" << out.postedOrders << '\n';
    // The screen then shows the largest remaining as its slider value.
    a.LoadData();
    a.applyUniform(true, a.slider().maximum);
    ctx.out << "剩余最大:" << a.slider().maximum << '\n';
    return 0;
}

int runReport(CommandContext &ctx)
{
    QStringList args = ctx.args;
    const QString keepText = takeOption(args, QStringLiteral("--keep"));
    const bool reportAll = takeFlag(args, QStringLiteral("--report-all"));
    const bool overAlert = takeFlag(args, QStringLiteral("--over-alert"));
    const QString dealer = takeOption(args, QStringLiteral("--to"));
    const QString kindsText = takeOption(args, QStringLiteral("--kinds"));
    const QString usage =
        QStringLiteral("usage: report [--keep N | --report-all] [--over-alert] [--to DEALER] [--kinds 散码,包特,平码,平特]");
    if (!args.isEmpty() || (reportAll && !keepText.isEmpty()))
        return fail(ctx, usage);
    bool ok = true;
    const int keep = keepText.isEmpty() ? 0 : keepText.toInt(&ok);
    if (!ok)
        return fail(ctx, QStringLiteral("“") + keepText + QStringLiteral("”不是整数。"));
    ReportKinds kinds;
    if (!kindsText.isEmpty() && !ReportKinds::parse(kindsText, &kinds))
        return fail(ctx, usage);

    Allocation a;
    a.show(true);
    if (reportAll)
        a.applyUniform(false, a.slider().maximum);
    else if (!keepText.isEmpty())
        a.applyUniform(true, keep);
    if (overAlert) {
        LoadKeepSummary(kViewKeep, Settings::instance().flag(Key::TRBT));
        const AlertLineDecision decision = checkOverAlert(OverAlertList());
        if (decision.needsConfirmation)
            reportOverAlert(a, OverAlertList());
        else
            ctx.out << decision.message << '\n';
    }
    printAllocation(ctx.out, a);
    printTexts(ctx.out, loadMemoData(a.rows()));
    if (dealer.isEmpty())
        return 0;
    return postBatch(ctx, a, dealer, kinds);
}

int runReported(CommandContext &ctx)
{
    for (const ReportBatchRow &r : listReportBatches())
        ctx.out << r.sbdh << '\t' << r.time << '\t' << r.dealer << '\n';
    return 0;
}

int runWithdraw(CommandContext &ctx)
{
    QStringList args = ctx.args;
    const bool all = takeFlag(args, QStringLiteral("--all"));
    if (all == (args.size() == 1) || args.size() > 1)
        return fail(ctx, QStringLiteral("usage: withdraw-report NO | --all"));
    if (!hasReportBatches())
        return fail(ctx, kNoReportBatches);
    QString error;
    if (all) {
        const int count = listReportBatches().size();
        if (!withdrawAllReportBatches(&error))
            return fail(ctx, error);
        ctx.out << "已撤回 " << count << " 批上报数据。\n";
    } else {
        const QString sbdh = args[0].trimmed();
        if (GetRecordCount(QStringLiteral("Ysbsj"), QStringLiteral("上报单号 = ?"), {sbdh}) == 0)
            return fail(ctx, QStringLiteral("没有这个上报单号：") + sbdh);
        if (!withdrawReportBatch(sbdh, &error))
            return fail(ctx, error);
        ctx.out << "已撤回上报单 " << sbdh << "。\n";
    }
    SendRefresh();
    return 0;
}

int runGroupStats(CommandContext &ctx)
{
    QStringList args = ctx.args;
    const bool sorted = takeFlag(args, QStringLiteral("--sort"));
    if (!args.isEmpty())
        return fail(ctx, QStringLiteral("usage: group-stats [--sort]"));
    QList<GroupTotal> totals = groupStats();
    if (sorted)
        sortGroupTotals(totals, GroupColumn::Total, true);
    ctx.out << "大类\t分组\t金额汇总\n";
    for (const GroupTotal &t : totals)
        ctx.out << t.category << '\t' << t.group << '\t' << formatAmount(t.total) << '\n';
    return 0;
}

const bool registered = [] {
    registerCommand({QStringLiteral("report"),
                     QStringLiteral("report [--keep N | --report-all] [--over-alert] [--to DEALER] [--kinds 散码,包特,平码,平特]  "
                                    "keep/report allocation, report texts; --to posts the batch"),
                     runReport});
    registerCommand({QStringLiteral("reported"), QStringLiteral("reported                  the posted report batches"),
                     runReported});
    registerCommand({QStringLiteral("withdraw-report"),
                     QStringLiteral("withdraw-report NO | --all  withdraw report batches"), runWithdraw});
    registerCommand({QStringLiteral("group-stats"),
                     QStringLiteral("group-stats [--sort]      kept stake per number group"), runGroupStats});
    return true;
}();

} // namespace

} // namespace lhc::cli
