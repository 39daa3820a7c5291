// report, reported, withdraw-report, group-stats: the keep/report allocation and its batches.
#include "CommandParser.h"

#include "app/Settings.h"
#include "domain/BetOrder.h"
#include "exposure/Allocation.h"
#include "exposure/AllocationPicks.h"
#include "exposure/Exposure.h"
#include "exposure/GroupStats.h"
#include "exposure/ReportBatch.h"
#include "exposure/ReportReview.h"
#include "store/DataAccess.h"

#include <optional>

namespace lhc::cli {

namespace {

// Separates the memo from the per-kind summaries in the report text.
const QString kSeparatorLine = QStringLiteral("------------------------");

// Prints three tables from one allocation: per-number amounts, the keep/bet/reported figures, and
// the single-row risk summary.
void allocationTables(Output &out, const Allocation &a)
{
    out.table(QStringLiteral("分配"),
              {QStringLiteral("号码"), QStringLiteral("下注总额"), QStringLiteral("预备吃码"),
               QStringLiteral("预备上报"), QStringLiteral("已经上报")});
    // A number is listed only if at least one of its four amounts is non-zero, so untouched
    // numbers stay out of the table.
    for (const AllocRow &r : a.rows())
        if (r.bet != 0 || r.keep != 0 || r.report != 0 || r.reported != 0)
            out.row({r.number, r.bet, r.keep, r.report, r.reported});

    out.table(QStringLiteral("信息"),
              {QStringLiteral("项目"), QStringLiteral("总额"), QStringLiteral("个数"), QStringLiteral("最大"),
               QStringLiteral("最小")});
    const AllocHints h = a.loadHintMsg();
    const QList<QPair<QString, AllocFigures>> figures = {{QStringLiteral("吃码信息"), h.keep},
                                                         {QStringLiteral("下注信息"), h.bet},
                                                         {QStringLiteral("上报信息"), h.reported}};
    for (const auto &[title, f] : figures)
        out.row({title, f.total, f.count, f.largest, f.smallest});

    // The last heading comes from the summary itself (smallestLabel), so its wording follows the
    // computed result rather than being fixed here.
    const AllocRiskSummary risk = a.LoadFxlb();
    out.table(QStringLiteral("风险"),
              {QStringLiteral("盈利个数"), QStringLiteral("亏损个数"), QStringLiteral("最大赢利"),
               risk.smallestLabel()});
    out.row({risk.profitCount, risk.lossCount, risk.largest, risk.smallest});
}

// Every number's proposed keep and its result if it is drawn, worst first (the screen's list).
void riskList(Output &out, const Allocation &a)
{
    out.table(QStringLiteral("风险列表"),
              {QStringLiteral("号码"), QStringLiteral("金额"), QStringLiteral("风险"), QStringLiteral("序号")});
    for (const AllocRisk &r : a.LoadFxlb().rows)
        out.row({r.HM, r.amount, r.risk, r.ID});
}

void searchTrail(Output &out, const MaxLossSearch &search)
{
    out.table(QStringLiteral("搜索过程"),
              {QStringLiteral("步"), QStringLiteral("平均吃码"), QStringLiteral("最大亏损")});
    // Steps are numbered from 1 because the counter is pre-incremented inside the row.
    int step = 0;
    for (const MaxLossStep &s : search.trail())
        out.row({++step, s.position, s.loss});
    out.table(QStringLiteral("最多亏"),
              {QStringLiteral("目标"), QStringLiteral("平均吃码"), QStringLiteral("最大亏损")});
    out.row({search.target(), search.position(), search.loss()});
}

void reportTexts(Output &out, const ReportTexts &texts)
{
    const QString memo = texts.memo();
    // With an empty memo nothing is printed at all, not even the kind summaries.
    if (memo.isEmpty())
        return;
    // CRLF is normalised to LF before the separator line and the summaries are appended.
    QString text = QString(memo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QLatin1Char('\n') +
        kSeparatorLine + QLatin1Char('\n');
    // Kinds whose text is empty are left out, so only kinds with something to report add a line.
    for (const ReportText *t : texts.all())
        if (!t->isEmpty())
            text += t->summary() + QLatin1Char('\n');
    out.text(QStringLiteral("上报文本"), text);
}

// Posts the allocation's rows to the dealer for the chosen kinds, prints any refusals as warnings,
// then reloads and prints the batch number and the largest amount still remaining.
int postBatch(Invocation &inv, Allocation &a, const QString &dealer, const ReportKinds &kinds)
{
    inv.status(QStringLiteral("正在向 ") + dealer + QStringLiteral(" 上报……"));
    const ReportBatchOutcome posted = postReportBatch(a.rows(), dealer, kinds, postingOrderChannel());
    for (const QString &refusal : posted.refusals)
        inv.warn(refusal);
    // Nothing gets a fixed message, while NoData and Failed both report "dealer: caption:
    // message"; only Posted falls through to the summary.
    switch (posted.status) {
    case ReportBatchOutcome::Nothing:
        return inv.fail(QStringLiteral("没有可上报的数据。"));
    case ReportBatchOutcome::NoData:
    case ReportBatchOutcome::Failed:
        return inv.fail(dealer + QStringLiteral("：") + posted.caption + QStringLiteral("：") + posted.message);
    case ReportBatchOutcome::Posted:
        break;
    }
    // The screen then shows the largest remaining as its slider value.
    a.LoadData();
    // The data is reloaded first so that the slider maximum reflects what is left after this batch
    // has been posted.
    a.applyUniform(true, a.slider().maximum);
    inv.out().table(QStringLiteral("上报"),
                    {QStringLiteral("上报单号"), QStringLiteral("上庄"), QStringLiteral("注单"),
                     QStringLiteral("剩余最大")});
    // The remaining-maximum cell is read after applyUniform, so it shows the same value the screen
    // would show on its slider.
    inv.out().row({shortReportNumber(posted.sbdh), dealer, posted.postedOrders, a.slider().maximum});
    return kExitOk;
}

// The numbers an allocation applies to: --range, --numbers or all 49. False after a usage error.
bool selectedNumbers(Invocation &inv, QString *numbers, int *exitCode)
{
    *numbers = Allocation::allNumbers();
    // Starts from all 49 numbers; --range or --numbers narrows that, and when neither is given the
    // full set is kept.
    QString error;
    if (inv.isSet(QStringLiteral("range"))) {
        const QString range = inv.value(QStringLiteral("range"));
        bool fromOk = false, toOk = false;
        // The text before the first '-' is the start and everything after it is the end: "01-24"
        // gives 1 and 24, "5" leaves the end empty so toOk is false, and "24-01" fails because
        // from > to.
        const int from = range.section(QLatin1Char('-'), 0, 0).trimmed().toInt(&fromOk);
        const int to = range.section(QLatin1Char('-'), 1).trimmed().toInt(&toOk);
        if (!fromOk || !toOk || from < 1 || to > 49 || from > to) {
            *exitCode = inv.usageError(QStringLiteral("--range 的值“") + range +
                                       QStringLiteral("”无效：需要 起-止，两个 01 到 49 之间的号码，起不大于止。"));
            return false;
        }
        *numbers = rangeNumbers(from, to);
    } else if (inv.isSet(QStringLiteral("numbers")) &&
               !readNumberList(inv.value(QStringLiteral("numbers")), numbers, &error)) {
        *exitCode = inv.usageError(QStringLiteral("--numbers 的值无效：") + error);
        // When --range is set, --numbers is never read; runReport has already rejected the two
        // options being given together.
        return false;
    }
    return true;
}

int runReport(Invocation &inv)
{
    // These are the mutually exclusive ways to set the amounts; each one found is collected as
    // "--name", so the error can list every clash, e.g. "--keep、--percent".
    const QStringList amounts = {QStringLiteral("keep"),       QStringLiteral("report"),
                                 QStringLiteral("percent"),    QStringLiteral("report-percent"),
                                 QStringLiteral("report-all"), QStringLiteral("max-loss")};
    QStringList given;
    for (const QString &o : amounts)
        if (inv.isSet(o))
            given << QStringLiteral("--") + o;
    if (given.size() > 1)
        return inv.usageError(given.join(QStringLiteral("、")) + QStringLiteral(" 只能用一个。"));
    // mid(2) strips the leading "--" again, leaving the bare option name used in the comparisons
    // below.
    const QString amountOption = given.isEmpty() ? QString() : given.first().mid(2);
    const bool selection = inv.isSet(QStringLiteral("range")) || inv.isSet(QStringLiteral("numbers"));
    if (inv.isSet(QStringLiteral("range")) && inv.isSet(QStringLiteral("numbers")))
        return inv.usageError(QStringLiteral("--range 和 --numbers 只能用一个。"));
    // A number selection needs a per-number amount, so it is refused alone or with --report-all or
    // --max-loss, which apply to every number.
    if (selection &&
        (amountOption.isEmpty() || amountOption == QStringLiteral("report-all") ||
         amountOption == QStringLiteral("max-loss")))
        return inv.usageError(
            QStringLiteral("--range、--numbers 需要 --keep、--report、--percent 或 --report-percent。"));
    int amount = 0;
    // Percentages must be 0 to 100, --report-all takes no value, and every other amount, including
    // --max-loss, must be 0 to 999999999.
    if (amountOption == QStringLiteral("percent") || amountOption == QStringLiteral("report-percent")) {
        if (!inv.readInteger(amountOption, &amount, 0, 100))
            return kExitUsage;
    } else if (!amountOption.isEmpty() && amountOption != QStringLiteral("report-all") &&
               !inv.readInteger(amountOption, &amount, 0, 999999999)) {
        return kExitUsage;
    }
    QString numbers;
    int exitCode = kExitOk;
    if (!selectedNumbers(inv, &numbers, &exitCode))
        return exitCode;
    ReportKinds kinds;
    const QString kindsText = inv.value(QStringLiteral("kinds"));
    // Without --kinds the default-constructed ReportKinds is used; a given but unparsable value is
    // a usage error.
    if (inv.isSet(QStringLiteral("kinds")) && !ReportKinds::parse(kindsText, &kinds))
        return inv.usageError(QStringLiteral("--kinds 的值“") + kindsText +
                              QStringLiteral("”无效：需要 散码,包特,平码,平特 中的一个或几个。"));
    const bool dryRun = inv.isSet(QStringLiteral("dry-run"));
    const QString dealer = inv.value(QStringLiteral("to"));
    if (inv.isSet(QStringLiteral("to"))) {
        // The dealer must exist and be at dealer level; this is checked even under --dry-run, so a
        // trial run still names a real dealer.
        const Tkhzl account = GetKhzlByName(dealer);
        if (account.Name.isEmpty() || account.Grade != kLevelDealer)
            return inv.fail(QStringLiteral("没有这个上庄：") + dealer);
    }

    // As the screen opens: the suggested uniform keep, then the chosen allocation.
    Allocation a;
    a.show(true);
    std::optional<MaxLossSearch> search;
    // The first argument is true for the keep options and false for the report options; Fixed
    // takes the amount as money and Percent as a percentage.
    if (amountOption == QStringLiteral("keep"))
        a.WriteCmsb(true, numbers, AllocMode::Fixed, amount);
    else if (amountOption == QStringLiteral("report"))
        a.WriteCmsb(false, numbers, AllocMode::Fixed, amount);
    else if (amountOption == QStringLiteral("percent"))
        a.WriteCmsb(true, numbers, AllocMode::Percent, amount);
    else if (amountOption == QStringLiteral("report-percent"))
        a.WriteCmsb(false, numbers, AllocMode::Percent, amount);
    else if (amountOption == QStringLiteral("report-all"))
        a.applyUniform(false, a.slider().maximum);
    else if (amountOption == QStringLiteral("max-loss"))
        search.emplace(a, amount).run();
    // --over-alert works on the allocation that the amount option has already produced; it
    // refreshes the keep summary, then either reports the over-alert part or prints the decision's
    // message.
    if (inv.isSet(QStringLiteral("over-alert"))) {
        LoadKeepSummary(kViewKeep, Settings::instance().flag(Key::TRBT));
        const AlertLineDecision decision = checkOverAlert(OverAlertList());
        if (decision.needsConfirmation)
            reportOverAlert(a, OverAlertList());
        else
            inv.status(decision.message);
    }
    if (search)
        searchTrail(inv.out(), *search);
    allocationTables(inv.out(), a);
    // The per-number risk list is printed only for trial runs.
    if (dryRun)
        riskList(inv.out(), a);
    reportTexts(inv.out(), loadMemoData(a.rows()));
    // Without --to the command only prints; with --to and --dry-run it prints and says that
    // nothing was posted.
    if (dealer.isEmpty())
        return kExitOk;
    if (dryRun) {
        inv.status(QStringLiteral("试算：没有上报给 ") + dealer + QStringLiteral("。"));
        return kExitOk;
    }
    return postBatch(inv, a, dealer, kinds);
}

int runReported(Invocation &inv)
{
    if (inv.isSet(QStringLiteral("details"))) {
        QString error;
        // The option's help allows only the leading digits of the batch number; the lookup's error
        // is passed through unchanged.
        const std::optional<ReportBatchRow> batch = findReportBatch(inv.value(QStringLiteral("details")), &error);
        if (!batch)
            return inv.fail(error);
        inv.out().text(QStringLiteral("上报明细"),
                       QString(batch->detail).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) +
                           QLatin1Char('\n'));
        return kExitOk;
    }
    inv.out().table(QStringLiteral("上报"),
                    {QStringLiteral("上报单号"), QStringLiteral("上报时间"), QStringLiteral("上庄")});
    for (const ReportBatchRow &r : listReportBatches())
        inv.out().row({shortReportNumber(r.sbdh), r.time, r.dealer});
    return kExitOk;
}

// What withdraw-report would withdraw: the batch of its argument, or every batch with --all.
// Nothing after a failure (*exitCode).
QList<ReportBatchRow> batchesToWithdraw(Invocation &inv, int *exitCode)
{
    const bool all = inv.isSet(QStringLiteral("all"));
    // True when both --all and a number are given, or when neither is, so exactly one of the two
    // is required.
    if (all == !inv.args().isEmpty()) {
        *exitCode = inv.usageError(QStringLiteral("需要一个上报单号，或 --all。"));
        return {};
    }
    // Checked before listing, so --all with no batches fails with kNoReportBatches instead of
    // printing an empty table.
    if (!hasReportBatches()) {
        *exitCode = inv.fail(kNoReportBatches);
        return {};
    }
    if (all)
        return listReportBatches();
    QString error;
    const std::optional<ReportBatchRow> batch = findReportBatch(inv.arg(0), &error);
    if (!batch) {
        *exitCode = inv.fail(error);
        return {};
    }
    return {*batch};
}

int runWithdraw(Invocation &inv)
{
    int rc = kExitOk;
    const QList<ReportBatchRow> batches = batchesToWithdraw(inv, &rc);
    // An empty list is taken as failure, and rc carries the exit code set by batchesToWithdraw.
    if (batches.isEmpty())
        return rc;
    QString error;
    // --all withdraws in one call; otherwise the single batch found is withdrawn by its full
    // number, and the list gathered beforehand is what gets printed.
    if (inv.isSet(QStringLiteral("all")) ? !withdrawAllReportBatches(&error)
                                         : !withdrawReportBatch(batches.first().sbdh, &error))
        return inv.fail(error);
    inv.status(QStringLiteral("已撤回 ") + QString::number(batches.size()) + QStringLiteral(" 批上报数据。"));
    inv.out().table(QStringLiteral("撤回"),
                    {QStringLiteral("上报单号"), QStringLiteral("上报时间"), QStringLiteral("上庄")});
    for (const ReportBatchRow &r : batches)
        inv.out().row({shortReportNumber(r.sbdh), r.time, r.dealer});
    return kExitOk;
}

int runBundleOptions(Invocation &inv)
{
    const bool spread = inv.isSet(QStringLiteral("spread"));
    const bool report = inv.isSet(QStringLiteral("report"));
    if (spread && report)
        return inv.usageError(QStringLiteral("--spread 和 --report 只能用一个。"));
    const QString who = inv.arg(0).trimmed();
    // A name only selects which options to change, so it makes no sense without a mode to set.
    if (!who.isEmpty() && !spread && !report)
        return inv.usageError(QStringLiteral("给出姓名时需要 --spread 或 --report。"));
    QList<BundleOption> options = loadBundleOptions();
    if (spread || report) {
        QList<BundleOption> chosen;
        // An empty name selects every option; otherwise a match on name or ID counts, and the flag
        // is set in place so the table below shows the new value.
        for (BundleOption &o : options)
            if (who.isEmpty() || o.name == who || o.id == who) {
                o.spread = spread;
                chosen << o;
            }
        // With no name, an empty selection means there are no options at all; with a name, the
        // failure names it.
        if (chosen.isEmpty())
            return who.isEmpty() ? inv.fail(kNoBundleOptions)
                                 : inv.failAbout(who, QStringLiteral("没有未上报的包特：") + who);
        QString error;
        // Only the chosen options are saved; the others are printed as loaded.
        if (!saveBundleOptions(chosen, &error))
            return inv.fail(error);
        inv.status(QStringLiteral("已将 ") + QString::number(chosen.size()) +
                   (spread ? QStringLiteral(" 笔包特设为摊入。") : QStringLiteral(" 笔包特设为按包特上报。")));
    }
    inv.out().table(QStringLiteral("包特选项"),
                    {QStringLiteral("ID"), QStringLiteral("姓名"), QStringLiteral("方法"), QStringLiteral("项目"),
                     QStringLiteral("金额"), QStringLiteral("是否摊入")});
    for (const BundleOption &o : options)
        inv.out().row(
            {o.id, o.name, o.method, o.item, o.amount, o.spread ? QStringLiteral("是") : QStringLiteral("否")});
    return kExitOk;
}

int runGroupStats(Invocation &inv)
{
    QList<GroupTotal> totals = groupStats();
    // --sort orders by the total column, largest first as the option's help states.
    if (inv.isSet(QStringLiteral("sort")))
        sortGroupTotals(totals, GroupColumn::Total, true);
    inv.out().table(QStringLiteral("分组统计"),
                    {QStringLiteral("大类"), QStringLiteral("分组"), QStringLiteral("金额汇总")});
    for (const GroupTotal &t : totals)
        inv.out().row({t.category, t.group, t.total});
    return kExitOk;
}

const bool registered = [] {
    registerCommand({
        .name = QStringLiteral("report"),
        .task = Task::KeepReport,
        .summary = QStringLiteral("吃码与上报的分配、上报文本；--to 把这批上报给上庄"),
        .details = QStringLiteral("先按打开吃码上报窗口时那样分配（建议平均吃码），再按下面的选项改；"
                                  "--keep、--report、--percent、--report-percent、--report-all、--max-loss 只能用一个，"
                                  "--range 或 --numbers 把它限于这些号码。不给 --to 或给 --dry-run 时什么也不过帐。"),
        .options =
            {{{QStringLiteral("keep")}, QStringLiteral("金额"), QStringLiteral("每个号码最多吃这么多，其余上报")},
             {{QStringLiteral("report")}, QStringLiteral("金额"), QStringLiteral("每个号码最多上报这么多，其余吃下")},
             {{QStringLiteral("percent")}, QStringLiteral("百分比"), QStringLiteral("每个号码吃下剩余的这个百分比")},
             {{QStringLiteral("report-percent")},
              QStringLiteral("百分比"),
              QStringLiteral("每个号码上报剩余的这个百分比")},
             {{QStringLiteral("report-all")}, {}, QStringLiteral("全部上报")},
             {{QStringLiteral("max-loss")},
              QStringLiteral("金额"),
              QStringLiteral("我打算最多亏：找出亏损不超过它的平均吃码，并列出搜索过程")},
             {{QStringLiteral("range")},
              QStringLiteral("起-止"),
              QStringLiteral("只分配这一段号码（段数吃码/上报），如 01-24")},
             {{QStringLiteral("numbers")},
              QStringLiteral("号码"),
              QStringLiteral("只分配这些号码（多号同额），如 01,07,12")},
             {{QStringLiteral("over-alert")}, {}, QStringLiteral("上报超出警戒线的部份")},
             {{QStringLiteral("dry-run")}, {}, QStringLiteral("只试算：列出分配和风险列表，不过帐")},
             {{QStringLiteral("to")}, QStringLiteral("上庄"), QStringLiteral("把这批上报过帐给这个上庄")},
             {{QStringLiteral("kinds")},
              QStringLiteral("玩法"),
              QStringLiteral("上报哪些玩法：散码,包特,平码,平特 中的一个或几个（默认 散码）")}},
        .run = runReport,
        // "--range 01 24": the two ends as two words.
        .oldSpellings =
            [](Invocation &inv) {
                // Rewrites the older "--range 01 24" form: when the range has no '-' and there is
                // exactly one argument, that argument becomes the end, giving "01-24", and the
                // argument list is cleared.
                if (inv.isSet(QStringLiteral("range")) && inv.args().size() == 1 &&
                    !inv.value(QStringLiteral("range")).contains(QLatin1Char('-'))) {
                    inv.setOption(QStringLiteral("range"),
                                  inv.value(QStringLiteral("range")) + QLatin1Char('-') + inv.arg(0));
                    inv.setArgs({});
                }
            },
    });
    registerCommand({
        .name = QStringLiteral("reported"),
        .task = Task::KeepReport,
        .summary = QStringLiteral("已上报的批次，或一批的上报明细"),
        .options = {{{QStringLiteral("details")},
                     QStringLiteral("上报单号"),
                     QStringLiteral("列出这一批上报的明细（单号可以只写开头几位）")}},
        .run = runReported,
    });
    registerCommand({
        .name = QStringLiteral("withdraw-report"),
        .task = Task::KeepReport,
        .summary = QStringLiteral("撤回一批上报，或全部"),
        .args = {{QStringLiteral("上报单号"), QStringLiteral("要撤回的批次（reported 列出的单号，或其开头几位）"),
                  Argument::Optional}},
        .options = {{{QStringLiteral("all")}, {}, QStringLiteral("撤回全部上报")}},
        .run = runWithdraw,
        .destructive = Confirmation{kWithdrawOneQuestion + QStringLiteral("（上报单号 %1）"), QStringLiteral("all"),
                                    kWithdrawAllQuestion,
                                    [](Invocation &inv) {
                                        // The target check runs the same argument and batch checks
                                        // and discards the list, so a bad number or an empty
                                        // history stops before the question is asked.
                                        int rc = kExitOk;
                                        batchesToWithdraw(inv, &rc);
                                        return rc;
                                    }},
    });
    registerCommand({
        .name = QStringLiteral("bundle-options"),
        .task = Task::KeepReport,
        .summary = QStringLiteral("未上报的玩家包特：摊入散码，或按包特上报"),
        .details = QStringLiteral("不带选项时列出；--spread 或 --report 改这个玩家（或这笔注单 ID）的包特，"
                                  "不给姓名时改全部。"),
        .args = {{QStringLiteral("姓名"), QStringLiteral("玩家姓名或注单 ID"), Argument::Optional}},
        .options = {{{QStringLiteral("spread")}, {}, QStringLiteral("摊入散码（全部摊入）")},
                    {{QStringLiteral("report")}, {}, QStringLiteral("按包特上报（全部撤回）")}},
        .run = runBundleOptions,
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
