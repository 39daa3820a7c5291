// linked, multi, range: the linked-number, same-amount and range bets of the entry dialogs.
#include "CommandParser.h"
#include "Vocabulary.h"

#include "domain/PlayKinds.h"
#include "entry/Combinations.h"
#include "entry/DigitPairs.h"
#include "entry/EntryRules.h"
#include "entry/LinkedInput.h"
#include "entry/LinkedOrder.h"
#include "entry/Posting.h"
#include "entry/RangeEntry.h"
#include "entry/SameAmountEntry.h"
#include "numbers/Groups.h"

#include <QRegularExpression>

#include <algorithm>

namespace lhc::cli {

namespace {

// These three options are shared by linked, multi and range, so their help texts match across the
// commands.
const Option kEach{{QStringLiteral("each")}, QStringLiteral("金额"), QStringLiteral("每注：每一项都下这个金额")};
const Option kShare{{QStringLiteral("share")}, QStringLiteral("金额"), QStringLiteral("平摊：这个金额分摊到所有项")};
const Option kDryRun{{QStringLiteral("dry-run")}, {}, QStringLiteral("只显示注单，不过帐")};

// The amount of --each or --share (exactly one of them); false after a usage error.
bool readEachOrShare(Invocation &inv, bool *share, QString *amount, int *exitCode)
{
    // each == *share catches both cases, neither given and both given. For example, --each 10
    // gives share false and amount "10".
    const bool each = inv.isSet(QStringLiteral("each"));
    *share = inv.isSet(QStringLiteral("share"));
    if (each == *share) {
        *exitCode = inv.usageError(QStringLiteral("--each 和 --share 需要且只能给一个。"));
        return false;
    }
    const QString option = *share ? QStringLiteral("share") : QStringLiteral("each");
    double value = 0;
    // readStake only validates the amount here, and the parsed value is thrown away. The amount
    // passed on is the option's trimmed text.
    if (!inv.readStake(option, &value)) {
        *exitCode = kExitUsage;
        return false;
    }
    *amount = inv.value(option).trimmed();
    return true;
}

void orderTable(Invocation &inv)
{
    inv.out().table(QStringLiteral("注单"),
                    {QStringLiteral("姓名"), QStringLiteral("类型"), QStringLiteral("方法"), QStringLiteral("注数"),
                     QStringLiteral("每注"), QStringLiteral("总额"), QStringLiteral("摘要")});
}

// Shows the order and, unless --dry-run, posts it for the account.
int bookOrder(Invocation &inv, const TXzRec &order, qsizetype lines)
{
    orderTable(inv);
    // A bundle order shows an empty method column.
    const QString method = order.XzType == kTypeBundle ? QString() : order.XzMethod;
    // --dry-run prints the summary of the unposted order. After posting, the summary comes from
    // out.order, the order SubmitOrder returns.
    if (inv.isSet(QStringLiteral("dry-run"))) {
        inv.out().row(
            {order.KhName, order.XzType, method, qlonglong(lines), order.XzJe, order.XzZe, OrderSummary(order)});
        inv.status(QStringLiteral("未过帐（--dry-run）。"));
        return kExitOk;
    }
    const SubmitOutcome out = SubmitOrder(order);
    // Any status other than Posted is a failure. An empty message is replaced with 未过帐.
    if (out.status != SubmitOutcome::Posted)
        return inv.failAbout(order.KhName,
                             QStringLiteral("下注失败：") +
                                 (out.message.isEmpty() ? QStringLiteral("未过帐。") : out.message));
    inv.out().row(
        {order.KhName, order.XzType, method, qlonglong(lines), order.XzJe, order.XzZe, OrderSummary(out.order)});
    return kExitOk;
}

// A dialog's outcome from the command line: the order booked, or its message as the failure.
int bookOutcome(Invocation &inv, const DialogOutcome &o, qsizetype lines)
{
    // A Message outcome fails with its text. Any other action except Post fails as nothing to bet.
    if (o.action == DialogOutcome::Action::Message)
        return inv.fail(o.message.text);
    if (o.action != DialogOutcome::Action::Post)
        return inv.fail(QStringLiteral("没有要下注的项目。"));
    return bookOrder(inv, o.order, lines);
}

std::optional<InputMode> modeOf(const QString &text)
{
    const QStringList names = {QStringLiteral("复式"), QStringLiteral("连续"), QStringLiteral("胆拖"),
                               QStringLiteral("复式胆拖")};
    // The index in names becomes the InputMode, so this list must keep the enum's order. For
    // example, 胆拖 gives InputMode(2), and an unknown text gives nullopt.
    const qsizetype i = names.indexOf(text);
    if (i < 0)
        return std::nullopt;
    return InputMode(i);
}

// Whether numbers typed as `text` read as written: no letters, every run of digits whole pairs,
// each 01 to 49.
bool numbersReadAsWritten(const QString &text)
{
    // Letters mean the text was not numbers as written.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
        return false;
    static const QRegularExpression notDigits(QStringLiteral("[^0-9]+"));
    // Each run of digits must have an even length, and NumberPairs must give one pair per two
    // digits. For example, "1,2,3" splits into three one-digit runs and returns false.
    for (const QString &run : text.split(notDigits, Qt::SkipEmptyParts))
        if (run.size() % 2 != 0 || NumberPairs(run).size() != run.size() / 2)
            return false;
    return true;
}

// The items of --banker or one --drag as the dialog's box reads them. Numbers: the digits paired
// from the left, separators not counted, pairs outside 01 to 49 and a last single digit dropped;
// when that is not what was written, a note says what was read. Animals and tails: every name
// must be one (*error set otherwise).
QStringList readItems(Invocation &inv, const QString &option, const QString &text, ItemKind kind, QString *error)
{
    // For animals and tails, fewer items than SplitList finds means some name was not recognized,
    // so *error is set. The items are still returned. *error is never cleared here, and the caller
    // checks it only after every field is read.
    const QStringList items = ReadLinkedBox(text, kind);
    if (kind != ItemKind::Numbers) {
        if (items.size() != SplitList(text).size())
            *error = QStringLiteral("无法识别的项目：") + text;
    } else if (!numbersReadAsWritten(text)) {
        // Numbers never set *error. A text read differently from how it was written only brings a
        // warning that shows what was read.
        inv.warn(QStringLiteral("注意：--") + option + QStringLiteral(" “") + text + QStringLiteral("”读作 ") +
                 (items.isEmpty() ? QStringLiteral("（没有号码）") : items.join(QLatin1Char(','))) +
                 QStringLiteral("：号码两位一组，分隔符不算，00、50 以上和多出的一位不算。"));
    }
    return items;
}

int runLinked(Invocation &inv)
{
    const QString name = inv.arg(0);
    // An unknown --type is a usage error that lists the captions of every linked play.
    const PlayType *type = findPlayType(inv.value(QStringLiteral("type")));
    if (!type) {
        QStringList captions;
        for (const PlayType &t : linkedPlayTypes())
            captions << t.caption;
        return inv.usageError(QStringLiteral("--type 的值“") + inv.value(QStringLiteral("type")) +
                              QStringLiteral("”无效：可用 ") + captions.join(QLatin1Char('|')) + QStringLiteral("。"));
    }
    const QString modeText = inv.value(QStringLiteral("mode"));
    // With no --mode the mode is 复式. A mode other than 复式 needs k of at least 2.
    const std::optional<InputMode> mode = modeText.isEmpty() ? InputMode::Compound : modeOf(modeText);
    if (!mode)
        return inv.usageError(QStringLiteral("--mode 的值“") + modeText +
                              QStringLiteral("”无效：可用 复式|连续|胆拖|复式胆拖。"));
    if (*mode != InputMode::Compound && type->k < 2)
        return inv.usageError(type->caption + QStringLiteral(" 只能用复式输入。"));
    bool share = false;
    QString amount;
    int rc = kExitOk;
    if (!inv.isSet(QStringLiteral("copy")) && !readEachOrShare(inv, &share, &amount, &rc))
        return rc;
    // With --copy, readEachOrShare is skipped. The amount is the raw text of --share if it is set,
    // otherwise of --each.
    if (inv.isSet(QStringLiteral("copy")))
        amount = inv.value(inv.isSet(QStringLiteral("share")) ? QStringLiteral("share") : QStringLiteral("each"));

    CombinationInput in;
    in.k = type->k;
    in.mode = *mode;
    QString error;
    // Sum plays such as 总大 take no items, and list stays an empty CombinationList.
    if (!type->isSum()) {
        // --banker may be left out only in 胆拖 mode.
        if (!inv.isSet(QStringLiteral("banker")) && *mode != InputMode::BankerDrag)
            return inv.usageError(QStringLiteral("需要 --banker。"));
        in.bankers = CutBankers(readItems(inv, QStringLiteral("banker"), inv.value(QStringLiteral("banker")),
                                          type->kind, &error),
                                type->k, *mode);
        const QStringList drags = inv.values(QStringLiteral("drag"));
        const bool dragModes = *mode == InputMode::BankerDrag || *mode == InputMode::CompoundBankerDrag;
        // 复式胆拖 with k above 2 needs k-1 --drag groups, so k = 4 needs 3. Every other case needs
        // one.
        const qsizetype dragCount = *mode == InputMode::CompoundBankerDrag && type->k > 2 ? type->k - 1 : 1;
        if (!dragModes && !drags.isEmpty())
            return inv.usageError(QStringLiteral("--drag 只用于胆拖和复式胆拖。"));
        if (dragModes && drags.size() != dragCount)
            return inv.usageError(QStringLiteral("这种输入方式需要 ") + QString::number(dragCount) +
                                  QStringLiteral(" 个 --drag。"));
        // A single group fills in.drags. Several groups are each appended to in.dragGroups in the
        // order given.
        for (const QString &d : drags) {
            if (dragCount == 1)
                in.drags = readItems(inv, QStringLiteral("drag"), d, type->kind, &error);
            else
                in.dragGroups << readItems(inv, QStringLiteral("drag"), d, type->kind, &error);
        }
        if (!error.isEmpty())
            return inv.fail(error);
    }

    CombinationList list(type->k, {});
    if (!type->isSum()) {
        // The count is checked against the bound before GetZh builds the list, so an oversized
        // request is refused without generating it. An empty refusal means the count is within the
        // bound.
        const QString refusal = CombinationBoundMessage(CountCombinations(in), CombinationBound());
        if (!refusal.isEmpty())
            return inv.fail(refusal);
        list = GetZh(in);
        if (list.isEmpty())
            return inv.fail(QStringLiteral("这些项目组不成任何 ") + type->caption + QStringLiteral(" 组合。"));
    }
    // --copy only prints the report text. There is no account lookup and no posting, and CRLF is
    // turned into LF for the terminal.
    if (inv.isSet(QStringLiteral("copy"))) {
        QList<QStringList> all;
        for (qsizetype i = 0; i < list.size(); ++i)
            all << list.at(i);
        const LinkedCopy copy = LinkedCopyText(*type, all, amount);
        if (!copy.ok)
            return inv.fail(copy.message.text);
        QString text = copy.text;
        inv.out().text(QStringLiteral("上报文本"), text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return kExitOk;
    }
    Tkhzl account;
    // The account is checked only on the posting path, after the combinations have been built.
    if (!findAccount(inv, name, &account, &rc))
        return rc;
    inv.status(QStringLiteral("组合数：") + QString::number(list.size()));
    // A sum play counts as one line. Otherwise the line count is the number of combinations.
    return bookOutcome(inv, LinkedSubmit(name, *type, list, amount, share), type->isSum() ? 1 : list.size());
}

int runMulti(Invocation &inv)
{
    const QString name = inv.arg(0);
    // Every argument after the name is joined with spaces into one text. For example, 01,02 and
    // 132527 become "01,02 132527".
    const QString items = inv.args().mid(1).join(u' ');
    bool share = false;
    QString amount;
    int rc = kExitOk;
    if (!readEachOrShare(inv, &share, &amount, &rc))
        return rc;
    Tkhzl account;
    if (!findAccount(inv, name, &account, &rc))
        return rc;
    const QStringList entries = SameAmountEntries(items);
    // The entry count read from the same text is shown as the order's number of lines.
    return bookOutcome(inv, SameAmountSubmit(name, items, entries, amount, share, kModePost), entries.size());
}

int runRange(Invocation &inv)
{
    const QString name = inv.arg(0);
    const bool bundle = inv.isSet(QStringLiteral("bundle"));
    bool share = false;
    QString amount;
    int rc = kExitOk;
    if (bundle) {
        // --bundle excludes --each and --share. Its amount is validated by readStake and passed on
        // as trimmed text.
        if (inv.isSet(QStringLiteral("each")) || inv.isSet(QStringLiteral("share")))
            return inv.usageError(QStringLiteral("--bundle 不能和 --each、--share 一起用。"));
        double value = 0;
        if (!inv.readStake(QStringLiteral("bundle"), &value))
            return kExitUsage;
        amount = inv.value(QStringLiteral("bundle")).trimmed();
    } else if (!readEachOrShare(inv, &share, &amount, &rc)) {
        return rc;
    }
    Tkhzl account;
    if (!findAccount(inv, name, &account, &rc))
        return rc;
    // The button follows the amount option: --bundle first, then --share, and --each otherwise.
    const RangeButton button = bundle ? RangeButton::Bundle : share ? RangeButton::Share : RangeButton::Each;
    const DialogOutcome o = RangeSubmit(name, inv.arg(1), inv.arg(2), amount, button, kModePost);
    const int from = numberOf(inv.arg(1)), to = numberOf(inv.arg(2));
    // The line count is to − from + 1 when the range runs upward, so 05 to 12 gives 8. A reversed
    // range gives 0.
    return bookOutcome(inv, o, to >= from ? to - from + 1 : 0);
}

// Registers linked, multi and range during static initialization. kEach, kShare and kDryRun are
// shared among their options.
const bool registered = [] {
    registerCommand({
        .name = QStringLiteral("linked"),
        .task = Task::Entry,
        .summary = QStringLiteral("平码/平特：一张注单包含所有组合（二全中、三中二、五不中、平特二肖……）"),
        .details = QStringLiteral(
            "项目：号码写成两位一组（010203 或 01,02,03），与输入框一样两位两位地读，分隔符不算"
            "（1,2,3 读作 12，00 和 50 以上不算）；生肖、尾数用逗号分隔（鼠,牛）。\n"
            "复式：胆码的每 k 个组合；连续：胆码依次每 k 个一组；胆拖：全部胆码加拖码；\n"
            "复式胆拖：每个胆码配每组拖码各一个（k>2 时给 k-1 个 --drag）。\n"
            "组合数超过上限（设置 ZHMAX，默认 1000000）时拒绝。总大、总小、总单、总双不需要项目。"),
        .args = {{QStringLiteral("姓名"), QStringLiteral("玩家或上庄")}},
        .options = {{{QStringLiteral("type")},
                     QStringLiteral("玩法"),
                     QStringLiteral("二全中、三中二、十不中、平特二肖、总大……")},
                    {{QStringLiteral("mode")},
                     QStringLiteral("复式|连续|胆拖|复式胆拖"),
                     QStringLiteral("输入方式（默认复式）")},
                    {{QStringLiteral("banker")}, QStringLiteral("项目"), QStringLiteral("胆码")},
                    {{QStringLiteral("drag")}, QStringLiteral("项目"), QStringLiteral("拖码（复式胆拖可给多组）")},
                    kEach,
                    kShare,
                    kDryRun,
                    {{QStringLiteral("copy")}, {}, QStringLiteral("只打印上报文本（金额为整数），不过帐")}},
        .run = runLinked,
    });
    registerCommand({
        .name = QStringLiteral("multi"),
        .task = Task::Entry,
        .summary = QStringLiteral("多号同额：许多号码和分组代码下同一个金额"),
        .details = QStringLiteral("号码两位一组，其它字符只作分隔（01,02/132527 即 01 02 13 25 27）；"
                                  "00、50～99 是分组代码。"),
        .args = {{QStringLiteral("姓名"), QStringLiteral("玩家或上庄")},
                 {QStringLiteral("号码"), QStringLiteral("号码和分组代码"), Argument::Repeated}},
        .options = {kEach, kShare, kDryRun},
        .run = runMulti,
    });
    registerCommand({
        .name = QStringLiteral("range"),
        .task = Task::Entry,
        .summary = QStringLiteral("特段：从起始号码到终止号码下同一个金额，或 24/25 个号码的特段包特"),
        .args = {{QStringLiteral("姓名"), QStringLiteral("玩家或上庄")},
                 {QStringLiteral("起始"), QStringLiteral("起始号码")},
                 {QStringLiteral("终止"), QStringLiteral("终止号码")}},
        .options =
            {kEach, kShare, {{QStringLiteral("bundle")}, QStringLiteral("金额"), QStringLiteral("特段包特")}, kDryRun},
        .run = runRange,
    });
    return true;
}();

} // namespace

} // namespace lhc::cli
