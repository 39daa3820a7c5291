// exposure, risk, copy: the per-number figures, the risk per number and the report texts.
#include "Command.h"

#include "app/Amount.h"
#include "app/Settings.h"
#include "exposure/Exposure.h"
#include "exposure/Risk.h"

namespace lhc::cli {

namespace {

// "--trbt on|off"; without it the TRBT setting applies.
bool takeTrbt(CommandContext &ctx, QStringList &args, bool *trbt)
{
    const QString value = takeOption(args, QStringLiteral("--trbt"));
    if (value.isEmpty()) {
        *trbt = Settings::instance().flag(Key::TRBT);
        return true;
    }
    if (value != QStringLiteral("on") && value != QStringLiteral("off")) {
        fail(ctx, QStringLiteral("--trbt takes on or off"));
        return false;
    }
    *trbt = value == QStringLiteral("on");
    return true;
}

int runExposure(CommandContext &ctx)
{
    QStringList args = ctx.args;
    bool trbt = false;
    if (!takeTrbt(ctx, args, &trbt))
        return 1;
    const QString usage = QStringLiteral("usage: exposure 散码|吃码|玩家|上庄|包特选项 [NAME] [--trbt on|off]");
    if (args.isEmpty() || args.size() > 2 || !isNumberView(args[0]))
        return fail(ctx, usage);
    const QString view = args[0];
    if (view == kViewSingle && args.size() != 2)
        return fail(ctx, QStringLiteral("散码 needs a NAME"));
    const NumberFigures f = LoadNumberFigures(view, args.value(1), trbt);
    for (const QString &line : f.lines)
        ctx.out << line << '\n';
    ctx.out << f.summary << '\n';
    return 0;
}

int runRisk(CommandContext &ctx)
{
    QStringList args = ctx.args;
    bool trbt = false;
    if (!takeTrbt(ctx, args, &trbt))
        return 1;
    QString view = takeOption(args, QStringLiteral("--view"));
    if (view.isEmpty())
        view = kViewKeep;
    if (!args.isEmpty() || !isKeepView(view))
        return fail(ctx, QStringLiteral("usage: risk [--view 吃码|玩家|上庄] [--trbt on|off]"));
    RiskTable table = LoadFxlb(view, trbt);
    DbSort(table, QStringLiteral("HM ASC"));
    for (const RiskRow &r : table.rows)
        ctx.out << r.HM << '\t' << formatAmount(r.amount) << '\t' << formatAmount(r.risk) << '\n';
    ctx.out << "盈利:" << table.profitText() << ", 亏损:" << table.lossText() << ", 风险:" << table.smallestRiskText()
            << '\n';
    return 0;
}

int runCopy(CommandContext &ctx)
{
    const QString usage = QStringLiteral("usage: copy sm|bt|pm|pt|all NAME|吃码|玩家|上庄");
    if (ctx.args.size() != 2)
        return fail(ctx, usage);
    const QString kind = ctx.args[0];
    const QString target = ctx.args[1];
    CopyOutcome outcome;
    if (kind == QStringLiteral("all")) {
        outcome = CopyAllNameData(target);
    } else {
        CopyKind k;
        if (kind == QStringLiteral("sm"))
            k = CopyKind::SanMa;
        else if (kind == QStringLiteral("bt"))
            k = CopyKind::BaoTe;
        else if (kind == QStringLiteral("pm"))
            k = CopyKind::PingMa;
        else if (kind == QStringLiteral("pt"))
            k = CopyKind::PingTe;
        else
            return fail(ctx, usage);
        const bool wholeView = target == kViewClient || target == kViewDealer ||
                               (k == CopyKind::SanMa && target == kViewKeep);
        outcome = wholeView ? CopyViewData(k, target) : CopyNameData(k, target);
    }
    if (!outcome.copied)
        return fail(ctx, outcome.message);
    ctx.out << outcome.clipboard << '\n';
    return 0;
}

const bool registered = [] {
    registerCommand({QStringLiteral("exposure"),
                     QStringLiteral("exposure VIEW [NAME] [--trbt on|off]  per-number figures of 散码 (NAME), 吃码, 玩家, "
                                    "上庄 or 包特选项, then count,total"),
                     runExposure});
    registerCommand({QStringLiteral("risk"),
                     QStringLiteral("risk [--view 吃码|玩家|上庄] [--trbt on|off]  number, figure and risk, then the "
                                    "counters"),
                     runRisk});
    registerCommand({QStringLiteral("copy"),
                     QStringLiteral("copy sm|bt|pm|pt|all NAME|吃码|玩家|上庄  report text of a name (散码/包特/平码/平特/"
                                    "all) or of a view or level"),
                     runCopy});
    return true;
}();

} // namespace

} // namespace lhc::cli
