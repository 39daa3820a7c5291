// exposure, risk, copy: the per-number figures, the risk per number and the report texts.
#include "CommandParser.h"
#include "Vocabulary.h"

#include "app/Settings.h"
#include "domain/PlayKinds.h"
#include "exposure/Exposure.h"
#include "exposure/Risk.h"
#include "numbers/Groups.h"

namespace lhc::cli {

namespace {

// Shared by the exposure and risk commands. readTrbt checks the value; registration only declares
// it.
const Option kTrbtOption{{QStringLiteral("trbt")},
                         QStringLiteral("on|off"),
                         QStringLiteral("包特摊入是否计入（默认取设置 TRBT）")};

// "--trbt on|off"; without it the TRBT setting applies. False after a usage error.
bool readTrbt(Invocation &inv, bool *trbt)
{
    // Without --trbt the TRBT setting is read at run time, so the default follows Settings rather
    // than being fixed when the command is registered.
    if (!inv.isSet(QStringLiteral("trbt"))) {
        *trbt = Settings::instance().flag(Key::TRBT);
        return true;
    }
    const QString value = inv.value(QStringLiteral("trbt"));
    // The comparison is exact and case-sensitive: "ON", an empty value or anything else besides
    // "on" and "off" is a usage error.
    if (value != QStringLiteral("on") && value != QStringLiteral("off")) {
        inv.usageError(QStringLiteral("--trbt 的值只能是 on 或 off，不是“") + value + QStringLiteral("”。"));
        return false;
    }
    *trbt = value == QStringLiteral("on");
    return true;
}

// The keep view of a side: 吃码 without --level, else 玩家 or 上庄.
bool readKeepView(Invocation &inv, QString *view)
{
    return readLevel(inv, view, kViewKeep);
}

int runExposure(Invocation &inv)
{
    // Both readers run before the exclusivity check below, so a bad --trbt or --level value is
    // reported first.
    bool trbt = false;
    QString view;
    if (!readTrbt(inv, &trbt) || !readKeepView(inv, &view))
        return kExitUsage;
    const bool baoteOption = inv.isSet(QStringLiteral("baote-option"));
    const bool named = !inv.args().isEmpty();
    // Counts the three selectors as 0/1 each. For example, a name plus --level gives 1+1+0 = 2 >
    // 1, which is a usage error. Because of this, view only keeps the level read above when
    // neither a name nor --baote-option is given.
    if (int(named) + int(inv.isSet(QStringLiteral("level"))) + int(baoteOption) > 1)
        return inv.usageError(QStringLiteral("姓名、--level 和 --baote-option 只能选一种。"));
    if (named) {
        Tkhzl account;
        int rc = kExitOk;
        // The lookup only proves that the name exists. On failure it leaves the exit code in rc.
        // The account record itself is not used afterwards.
        if (!findAccount(inv, inv.arg(0), &account, &rc))
            return rc;
        // A name forces the single view, and the name then reaches LoadNumberFigures as the second
        // argument. inv.arg(0) is passed in every case, but it carries a name only here.
        view = kViewSingle;
    } else if (baoteOption) {
        view = kViewBaoteOption;
    }
    const NumberFigures f = LoadNumberFigures(view, inv.arg(0), trbt);
    inv.out().table(QStringLiteral("号码"), {QStringLiteral("号码"), QStringLiteral("金额")});
    // One row for each of 1 to 49, whatever the loaded figures hold, followed by a separate totals
    // table.
    for (int n = 1; n <= 49; ++n)
        inv.out().row({numberText(n), f.value(n)});
    inv.out().table(QStringLiteral("合计"), {QStringLiteral("个数"), QStringLiteral("总额")});
    inv.out().row({f.count, f.total});
    return kExitOk;
}

int runRisk(Invocation &inv)
{
    bool trbt = false;
    QString view;
    if (!readTrbt(inv, &trbt) || !readKeepView(inv, &view))
        return kExitUsage;
    // The risk command has no name or --baote-option form. The view is the keep view or the side
    // given by --level.
    RiskTable table = LoadFxlb(view, trbt);
    // The rows are sorted with the order text "HM ASC" before printing, so the printed order comes
    // from this sort and not from the load order.
    DbSort(table, QStringLiteral("HM ASC"));
    inv.out().table(QStringLiteral("风险"), {QStringLiteral("号码"), QStringLiteral("金额"), QStringLiteral("风险")});
    for (const RiskRow &r : table.rows)
        inv.out().row({r.HM, r.amount, r.risk});
    inv.out().table(QStringLiteral("合计"), {QStringLiteral("盈利"), QStringLiteral("亏损"), QStringLiteral("风险")});
    // The summary row maps profitCount, lossCount and smallestRisk onto the headers 盈利, 亏损 and 风险.
    inv.out().row({table.profitCount, table.lossCount, table.smallestRisk});
    return kExitOk;
}

int runCopy(Invocation &inv)
{
    QString level;
    // No default view is passed here, and the checks below treat an empty level as "no --level
    // given".
    if (!readLevel(inv, &level))
        return kExitUsage;
    const bool named = !inv.args().isEmpty();
    if (named && !level.isEmpty())
        return inv.usageError(QStringLiteral("姓名和 --level 只能选一种。"));
    const QString kindText = inv.value(QStringLiteral("kind"));
    const qsizetype kindIndex = playKindNames().indexOf(kindText);
    // This is only an error when --kind was actually given. Otherwise a negative index means "no
    // kind chosen".
    if (inv.isSet(QStringLiteral("kind")) && kindIndex < 0)
        return inv.usageError(QStringLiteral("--kind 的值只能是 ") + playKindNames().join(QLatin1Char('|')) +
                              QStringLiteral("，不是“") + kindText + QStringLiteral("”。"));
    // Clamping -1 to 0 gives a usable kind when --kind is absent. The named branch still tests
    // kindIndex, not kind, to tell "all kinds" apart.
    const auto kind = static_cast<PlayKind>(std::max<qsizetype>(kindIndex, 0));
    CopyOutcome outcome;
    if (named) {
        Tkhzl account;
        int rc = kExitOk;
        if (!findAccount(inv, inv.arg(0), &account, &rc))
            return rc;
        // A name without --kind copies every play kind of that person. With --kind, only that one
        // kind is copied.
        outcome = kindIndex < 0 ? CopyAllNameData(inv.arg(0)) : CopyNameData(kind, inv.arg(0));
    } else {
        // With neither a name nor --level, only PlayKind::Single is accepted. Other kinds need a
        // side.
        if (level.isEmpty() && kind != PlayKind::Single)
            return inv.usageError(QStringLiteral("吃码只有散码数据：请用 --level 玩家|上庄 复制其它玩法。"));
        outcome = CopyViewData(kind, level.isEmpty() ? kViewKeep : level);
    }
    // The command fails with the message the copy returned, and no text is printed.
    if (!outcome.copied)
        return inv.fail(outcome.message);
    inv.out().text(QStringLiteral("文本"), outcome.clipboard);
    return kExitOk;
}

// Old spellings: "exposure 吃码|玩家|上庄|包特选项" and "exposure 散码 NAME".
void exposureOldSpellings(Invocation &inv)
{
    // The rewrite runs on the raw arguments. The two-argument 散码 form is tested before the
    // one-argument forms.
    const QString first = inv.arg(0);
    // For example, "exposure 散码 张三" becomes args {张三}, which runExposure then treats as a named,
    // single-view request.
    if (first == kViewSingle && inv.args().size() == 2) {
        inv.noteOldSpelling(QStringLiteral("exposure 散码 姓名"), QStringLiteral("exposure 姓名"));
        inv.setArgs({inv.arg(1)});
    } else if (inv.args().size() == 1 && first == kViewKeep) {
        inv.noteOldSpelling(QStringLiteral("exposure 吃码"), QStringLiteral("exposure"));
        inv.setArgs({});
    } else if (inv.args().size() == 1 && (first == kViewClient || first == kViewDealer)) {
        inv.noteOldSpelling(QStringLiteral("exposure ") + first, QStringLiteral("exposure --level ") + first);
        inv.setArgs({});
        inv.setOption(QStringLiteral("level"), first);
    } else if (inv.args().size() == 1 && first == kViewBaoteOption) {
        inv.noteOldSpelling(QStringLiteral("exposure 包特选项"), QStringLiteral("exposure --baote-option"));
        inv.setArgs({});
        // A flag option with no value, matching the valueless --baote-option declaration.
        inv.setOption(QStringLiteral("baote-option"));
    }
}

// Old spelling: "risk --view 吃码|玩家|上庄".
void riskOldSpellings(Invocation &inv)
{
    // Without --view nothing changes.
    if (!inv.isSet(QStringLiteral("view")))
        return;
    const QString view = inv.value(QStringLiteral("view"));
    // --view is always removed, so runRisk never sees it.
    inv.unsetOption(QStringLiteral("view"));
    if (view == kViewKeep) {
        // No --level is needed for 吃码 because readKeepView already defaults to the keep view.
        inv.noteOldSpelling(QStringLiteral("--view 吃码"), QStringLiteral("不带 --level"));
    } else {
        // Any other value, even an unknown one, is moved to --level unchanged. readLevel then
        // accepts or rejects it.
        inv.noteOldSpelling(QStringLiteral("--view ") + view, QStringLiteral("--level ") + view);
        inv.setOption(QStringLiteral("level"), view);
    }
}

// Old spelling: "copy sm|bt|pm|pt|all NAME|吃码|玩家|上庄".
void copyOldSpellings(Invocation &inv)
{
    // Each word's position is matched against the same position in playKinds().
    static const QStringList oldKinds = {QStringLiteral("sm"), QStringLiteral("bt"), QStringLiteral("pm"),
                                         QStringLiteral("pt"), QStringLiteral("all")};
    const qsizetype kind = oldKinds.indexOf(inv.arg(0));
    // Only exactly two arguments with a known old kind word are rewritten. Everything else is left
    // for runCopy to judge.
    if (inv.args().size() != 2 || kind < 0)
        return;
    const QString target = inv.arg(1);
    QString current = QStringLiteral("copy");
    inv.setArgs({});
    // 玩家/上庄 become --level, 吃码 adds nothing (the keep view), and any other target is kept as a
    // name.
    if (target == kViewClient || target == kViewDealer) {
        inv.setOption(QStringLiteral("level"), target);
        current += QStringLiteral(" --level ") + target;
    } else if (target != kViewKeep) {
        inv.setArgs({target});
        current += QLatin1Char(' ') + target;
    }
    // A position with no matching play kind sets no --kind. For a name, that means the
    // copy-everything path in runCopy.
    if (kind < playKinds().size()) {
        inv.setOption(QStringLiteral("kind"), playKindName(playKinds().at(kind)));
        current += QStringLiteral(" --kind ") + playKindName(playKinds().at(kind));
    }
    // The note pairs the old spelling with the rebuilt one. For example, "copy sm 玩家" becomes
    // "copy --level 玩家 --kind " followed by the name of playKinds().at(0).
    inv.noteOldSpelling(QStringLiteral("copy ") + oldKinds.at(kind) + QLatin1Char(' ') + target, current);
}

// The lambda runs during static initialisation and registers the three commands. The bool exists
// only to trigger that.
const bool registered = [] {
    registerCommand({
        .name = QStringLiteral("exposure"),
        .task = Task::Exposure,
        .summary = QStringLiteral("每个号码的金额：吃码（默认）、一方、一个人或包特选项，以及合计"),
        .args = {{QStringLiteral("姓名"), QStringLiteral("只看这个人的散码"), Argument::Optional}},
        .options = {levelOption(QStringLiteral("看这一方全部的散码")),
                    {{QStringLiteral("baote-option")},
                     {},
                     QStringLiteral("包特选项：玩家的散码，包特摊入只在计入时算")},
                    kTrbtOption},
        .run = runExposure,
        .oldSpellings = exposureOldSpellings,
    });
    registerCommand({
        .name = QStringLiteral("risk"),
        .task = Task::Exposure,
        .summary = QStringLiteral("每个特码开出时的盈亏（风险），以及盈利、亏损个数和最大亏损"),
        .options = {levelOption(QStringLiteral("按这一方的金额算（默认：吃码）")),
                    kTrbtOption,
                    {{QStringLiteral("view")}, QStringLiteral("视图"), {}, true}},
        .run = runRisk,
        .oldSpellings = riskOldSpellings,
    });
    registerCommand({
        .name = QStringLiteral("copy"),
        .task = Task::Exposure,
        .summary = QStringLiteral("上报文本：一个人的、一方的或吃码的数据"),
        .details = QStringLiteral("不带姓名和 --level 时复制吃码的散码数据；带姓名不带 --kind 时复制他的全部数据。"),
        .args = {{QStringLiteral("姓名"), QStringLiteral("复制这个人的数据"), Argument::Optional}},
        .options = {{{QStringLiteral("kind")},
                     QStringLiteral("散码|包特|平码|平特"),
                     QStringLiteral("只复制这一种玩法")},
                    levelOption(QStringLiteral("复制这一方的数据"))},
        .run = runCopy,
        .oldSpellings = copyOldSpellings,
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
