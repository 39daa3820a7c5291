/*
 * Turns what an entry screen selected and typed into orders, or into the message the screen shows
 * instead. Each builder first checks the amount, either with CheckEntryAmount or with
 * WithinEntryLimit directly. It then builds each TXzRec with makeOrder and returns it in an
 * EntryResult, whose ok() is true only when orders exist and no message is set. The overloads
 * without an enterSet argument read ENTERSET and BTBKYENTERSET from Settings and pass them on to
 * the overloads that take the values. SubmitOrder then takes one built order through the entry
 * limit, PrepareOrder and a post function, in that order.
 */
#include "entry/EntryRules.h"

#include "app/Amount.h"
#include "app/Settings.h"
#include "domain/PlayKinds.h"
#include "entry/Baote.h"
#include "entry/BetParser.h"
#include "entry/DigitPairs.h"
#include "entry/EntryLimit.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"

#include <algorithm>

namespace lhc {

namespace {

const QString kInputError = QStringLiteral("输入错误");
const QString kPostFailed = QStringLiteral("下注失败");

// Builds a result with a message and no orders, so ok() is false and the caller shows the text and
// moves the focus instead of posting.
EntryResult refuse(const QString &text, EntryFocus focus = EntryFocus::QuickInput,
                   const QString &caption = QStringLiteral("提示"), MsgIcon icon = MsgIcon::Warning)
{
    EntryResult r;
    r.message = EntryMessage{text, caption, icon};
    r.focus = focus;
    return r;
}

EntryResult single(const TXzRec &order)
{
    EntryResult r;
    r.orders << order;
    return r;
}

// Only Share maps to the share method; Each and Bundle both give the each method.
QString methodName(EntryButton button)
{
    return button == EntryButton::Share ? kMethodShare : kMethodEach;
}

// Searches categoryTable() in order and returns a pointer to the first row with that name, or
// nullptr when no row matches.
const CategoryRow *findCategory(const QString &name)
{
    for (const CategoryRow &c : categoryTable())
        if (c.name == name)
            return &c;
    return nullptr;
}

// A whole amount of the quick input; nullopt when the text is no whole number.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// The message for an amount of the quick input, or nothing when it is usable.
std::optional<EntryResult> checkQuickAmount(const QString &text, qint64 *amount)
{
    // For example, "30" stores 30 and returns nullopt, while "0" or "3a" returns the input-error
    // message. The amount is written only when nullopt is returned.
    const auto v = wholeNumber(text);
    if (!v || *v == 0)
        return refuse(text + QStringLiteral(" 不是一个有效的金额数字。"), EntryFocus::QuickInput, kInputError);
    // The quick line stops one below the entry limit.
    if (*v >= kMaxLineAmount)
        return refuse(EntryLimitMessage(), EntryFocus::QuickInput, QStringLiteral("提示"), MsgIcon::Information);
    *amount = *v;
    return std::nullopt;
}

bool isNumberCode(const QString &code)
{
    bool ok = false;
    const int n = code.toInt(&ok);
    // "07" reads as 7 and counts as a number code; "50", "00" and "ab" do not, so they are looked
    // up as group codes.
    return ok && n >= 1 && n <= 49;
}

// Drops every whitespace character, including those inside the text: "05 12.30" becomes "0512.30".
QString withoutBlanks(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

} // namespace

double ReadAmount(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

std::optional<EntryMessage> CheckEntryAmount(bool groupMode, bool hasSelection, const QString &amountText,
                                             EntryFocus *focus)
{
    // The checks run in a fixed order: selection, then zero, then limit. An unreadable amount
    // reads as 0, so it gets the zero message. The focus is written only when a message is
    // returned and focus is not null.
    if (!hasSelection) {
        if (focus)
            *focus = EntryFocus::QuickInput;
        return EntryMessage{groupMode ? QStringLiteral("请选择下注项目。") : QStringLiteral("请选择下注号码。")};
    }
    const double amount = ReadAmount(amountText);
    if (amount == 0) {
        if (focus)
            *focus = EntryFocus::AmountBox;
        return EntryMessage{QStringLiteral("请输入下注金额。")};
    }
    if (!WithinEntryLimit(amount)) {
        if (focus)
            *focus = EntryFocus::AmountBox;
        return EntryMessage{EntryLimitMessage(), QStringLiteral("提示"), MsgIcon::Information};
    }
    return std::nullopt;
}

EntryResult SelectionOrder(const QString &name, EntryButton button, bool groupMode, const QStringList &selection,
                           const QString &amountText)
{
    EntryFocus focus = EntryFocus::QuickInput;
    if (auto m = CheckEntryAmount(groupMode, !selection.isEmpty(), amountText, &focus))
        return refuse(m->text, focus);
    QString item;
    qsizetype count = 0;
    if (groupMode) {
        // In group mode the item is the comma-joined group names, and count is the number of
        // entries GetListCount finds in those groups' numbers.
        item = selection.join(QLatin1Char(','));
        count = GetListCount(GroupNumbers(item));
    } else {
        // numberOf results of 0 or below are dropped, and so are repeats. The rest are sorted, so
        // a selection "12","03","12" becomes numberText(3),numberText(12) with count 2.
        QList<int> numbers;
        for (const QString &s : selection)
            if (const int n = numberOf(s); n > 0 && !numbers.contains(n))
                numbers << n;
        std::sort(numbers.begin(), numbers.end());
        QStringList texts;
        for (int n : numbers)
            texts << numberText(n);
        item = texts.join(QLatin1Char(','));
        count = texts.size();
    }
    const double amount = RoundAmount(ReadAmount(amountText));
    // With amount 10 over 5 numbers, Each gives a total of 50. Share gives a total of 10 whatever
    // the count, and the stored amount stays 10.
    const double total = button == EntryButton::Share ? amount : RoundAmount(amount * static_cast<double>(count));
    return single(makeOrder(name, groupMode ? kTypeGroup : kTypeSingle, methodName(button), item, amount, total));
}

EntryResult BundleOrder(const QString &name, const QStringList &groups, const QString &amountText)
{
    // The bundle rule is checked before the amount, so an invalid group set is reported even when
    // no amount was typed. The rule's btlx becomes the method and its btxm the item.
    const Tbt check = CheckBaote(groups.join(QLatin1Char(',')));
    if (!check.bt)
        return refuse(check.ErrInfo, EntryFocus::QuickInput, kPostFailed);
    EntryFocus focus = EntryFocus::QuickInput;
    if (auto m = CheckEntryAmount(true, true, amountText, &focus))
        return refuse(m->text, focus);
    const double amount = RoundAmount(ReadAmount(amountText));
    return single(makeOrder(name, kTypeBundle, check.btlx, check.btxm, amount, amount));
}

// The selection must fall into exactly one category. Animals (生肖) allow at most 6 names and tails
// (尾数) at most 5, and the kind comes from the count. For example, 3 animal names give
// anyPositionKind(signCountKind(3)).
TPingte pingteinfo(const QStringList &groups)
{
    TPingte r;
    const auto parts = SplitByCategory(groups.join(QLatin1Char(',')));
    if (parts.isEmpty()) {
        r.ErrInfo = QStringLiteral("请选择平特项目。");
        return r;
    }
    if (parts.size() > 1) {
        r.ErrInfo = QStringLiteral("您所选择的组合不符合平特规则！");
        return r;
    }
    const QString &category = parts.first().first;
    const QString &names = parts.first().second;
    const int count = GetListCount(names);
    if (category == QStringLiteral("生肖")) {
        if (count >= 7) {
            r.ErrInfo = QStringLiteral("最多只支持平特六肖！");
            return r;
        }
        r.ptlx = anyPositionKind(signCountKind(count));
    } else if (category == QStringLiteral("尾数")) {
        if (count >= 6) {
            r.ErrInfo = QStringLiteral("最多只支持平特五尾！");
            return r;
        }
        r.ptlx = anyPositionKind(tailCountKind(count));
    } else {
        r.ErrInfo = QStringLiteral("无效的平特项目，暂时只支持生肖和尾数平特！");
        return r;
    }
    r.pt = true;
    r.ptxm = names;
    return r;
}

EntryResult AnyPositionOrder(const QString &name, const QStringList &groups, const QString &amountText)
{
    const TPingte check = pingteinfo(groups);
    if (!check.pt)
        return refuse(check.ErrInfo);
    EntryFocus focus = EntryFocus::QuickInput;
    if (auto m = CheckEntryAmount(true, true, amountText, &focus))
        return refuse(m->text, focus);
    const double amount = RoundAmount(ReadAmount(amountText));
    // The comma list of names is stored wrapped in double quotes as one item.
    const QString item = QLatin1Char('"') + check.ptxm + QLatin1Char('"');
    return single(makeOrder(name, linkedType(check.ptlx), kMethodEach, item, amount, amount));
}

EntryResult CombinedBundleOrders(const QString &name, const QStringList &groups, const QString &amountText)
{
    // The amount is checked before the selection, so an empty selection with no amount reports the
    // missing amount.
    const double amount = RoundAmount(ReadAmount(amountText));
    if (amount == 0)
        return refuse(QStringLiteral("请输入下注数！"), EntryFocus::AmountBox);
    if (!WithinEntryLimit(amount))
        return refuse(EntryLimitMessage(), EntryFocus::AmountBox, QStringLiteral("提示"), MsgIcon::Information);
    const auto parts = SplitByCategory(groups.join(QLatin1Char(',')));
    if (parts.isEmpty())
        return refuse(QStringLiteral("请选择包特项目"));
    QList<QPair<QString, QString>> items; // bundle type, item
    for (const auto &[category, names] : parts) {
        // A single unsupported category (no row, or a row whose mostItems is 0) refuses the whole
        // batch, so no partial list of orders is returned.
        const CategoryRow *row = findCategory(category);
        if (!row || row->mostItems == 0)
            return refuse(QStringLiteral("暂不支持 ") + (category.isEmpty() ? names : category) +
                          QStringLiteral(" 的包特！"));
        // Two animals and one tail give three orders: two of type 一肖, one of type 一尾, each
        // carrying the full amount.
        const QString type = category == QStringLiteral("生肖") ? QStringLiteral("一肖")
            : category == QStringLiteral("尾数")                ? QStringLiteral("一尾")
                                                                : category;
        for (const QString &n : SplitList(names))
            items.append({type, n});
    }
    // One order per item, each with its own stake as its total: the total of all of them would
    // be stored, shown and charged once per order.
    EntryResult r;
    for (const auto &[type, item] : items)
        r.orders << makeOrder(name, kTypeBundle, type, item, amount, amount);
    return r;
}

EntryResult CombinedAnyPositionOrders(const QString &name, const QStringList &groups, const QString &amountText)
{
    const double amount = RoundAmount(ReadAmount(amountText));
    if (amount == 0)
        return refuse(QStringLiteral("请输入下注数！"), EntryFocus::AmountBox);
    if (!WithinEntryLimit(amount))
        return refuse(EntryLimitMessage(), EntryFocus::AmountBox, QStringLiteral("提示"), MsgIcon::Information);
    const auto parts = SplitByCategory(groups.join(QLatin1Char(',')));
    if (parts.isEmpty())
        return refuse(QStringLiteral("请选择包特项目。"));
    QList<QPair<QString, QString>> items; // kind, item
    // Only animals and tails are accepted; any other category refuses the whole batch before any
    // order is built.
    for (const auto &[category, names] : parts) {
        QString kind;
        if (category == QStringLiteral("生肖"))
            kind = QStringLiteral("平特一肖");
        else if (category == QStringLiteral("尾数"))
            kind = QStringLiteral("平特一尾");
        else
            return refuse(category + QStringLiteral("该项目暂时不支持平特！"), EntryFocus::QuickInput,
                          QStringLiteral("提示"), MsgIcon::Information);
        for (const QString &n : SplitList(names))
            items.append({kind, n});
    }
    EntryResult r;
    for (const auto &[kind, item] : items)
        r.orders << makeOrder(name, linkedType(kind), kMethodEach, item, amount, amount);
    return r;
}

QString CombinedFailureText(const TXzRec &order, const QString &errInfo)
{
    // Method, item and formatted amount are separated by spaces, then a carriage return, then the
    // error text.
    return order.XzMethod + QLatin1Char(' ') + order.XzItem + QLatin1Char(' ') + formatAmount(order.XzJe) +
        QLatin1Char('\r') + errInfo;
}

EntryButton EnterKeyButton(bool bundleEnabled)
{
    const Settings &s = Settings::instance();
    return EnterKeyButton(s.integer(Key::ENTERSET), bundleEnabled, s.integer(Key::BTBKYENTERSET));
}

EntryButton EnterKeyButton(int enterSet, bool bundleEnabled, int bundleUnavailableSet)
{
    // enterSet 0 gives Each and 1 gives Share. Any other value gives Bundle when bundles are
    // enabled; otherwise it gives Share if bundleUnavailableSet is nonzero, else Each.
    if (enterSet == 0)
        return EntryButton::Each;
    if (enterSet == 1)
        return EntryButton::Share;
    if (bundleEnabled)
        return EntryButton::Bundle;
    return bundleUnavailableSet != 0 ? EntryButton::Share : EntryButton::Each;
}

EntryButton PlusKeyButton()
{
    return PlusKeyButton(Settings::instance().integer(Key::ENTERSET));
}

EntryButton PlusKeyButton(int enterSet)
{
    // "+" presses Each only when Enter shares (enterSet 1); for 0 and every other value it presses
    // Share.
    return enterSet == 1 ? EntryButton::Each : EntryButton::Share;
}

EntryResult NumberBoxOrder(const QString &name, const QString &number, const QString &savedText, const QString &text,
                           const AmountEvaluator &evaluate)
{
    const QString typed = text.trimmed();
    const QString saved = savedText.trimmed();
    // An unchanged box returns an empty result: no order, no message, and ok() is false.
    if (typed == saved)
        return {};
    double value = 0;
    // Clearing the box leaves value at 0, so the order takes back the whole saved amount.
    if (!typed.isEmpty()) {
        const QString result = evaluate ? evaluate(typed) : EvalAmount(typed);
        bool ok = false;
        value = result.toDouble(&ok);
        // An "Error" result or a non-numeric one is refused, and restoreText puts the saved text
        // back into the box.
        if (result == QStringLiteral("Error") || !ok) {
            EntryResult r = refuse(QStringLiteral("“") + typed +
                                   QStringLiteral("“ 是一个非法的表达式，本次下注失败！"));
            r.restoreText = true;
            return r;
        }
    }
    bool ok = false;
    // The saved text is read as a plain number, not evaluated; unreadable text counts as 0.
    double previous = saved.toDouble(&ok);
    if (!ok)
        previous = 0;
    // With saved "100", typing "100+50" posts 50 and typing "80" posts −20.
    const double difference = RoundAmount(RoundAmount(value) - previous);
    // "100" changed to "100.0" changes nothing: no order of 0.
    if (difference == 0)
        return {};
    if (!WithinEntryLimit(difference)) {
        EntryResult r = refuse(EntryLimitMessage(), EntryFocus::QuickInput, QStringLiteral("提示"),
                               MsgIcon::Information);
        r.restoreText = true;
        return r;
    }
    // Only the last two characters are read, so "08" and "EtSm08" both give number 8.
    const int n = numberOf(number.right(2));
    return single(makeOrder(name, kTypeSingle, kMethodEach, numberText(n), difference, difference));
}

QString GroupOfCode(const QString &code)
{
    if (code.isEmpty())
        return {};
    // Reads the 名称 column of xmdm for the row whose 代码 equals the code; an empty code skips the
    // query.
    return GetFieldValue(QStringLiteral("xmdm"), QStringLiteral("名称"), QStringLiteral("代码 = ?"), {code});
}

QString QuickInputPreview(const QString &text)
{
    const QString s = withoutBlanks(text);
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    // Only the text before the first dot is split into codes; the amount runs from after that dot
    // up to the next dot.
    const QStringList pairs = DigitPairs(dot < 0 ? s : s.left(dot));
    QStringList shown;
    for (const QString &p : pairs) {
        if (isNumberCode(p)) {
            shown << p;
        } else {
            const QString group = GroupOfCode(p);
            // An unknown code is shown as 未知分组 rather than refused, and a zero or unreadable
            // amount is left out. So if DigitPairs yields 05 and 12, "0512.30" previews as
            // "05-12=30".
            shown << (group.isEmpty() ? QStringLiteral("未知分组") : group);
        }
    }
    QString preview = shown.join(QLatin1Char('-'));
    if (dot >= 0) {
        const auto amount = wholeNumber(s.mid(dot + 1).section(QLatin1Char('.'), 0, 0));
        if (amount && *amount != 0)
            preview += QLatin1Char('=') + QString::number(*amount);
    }
    return preview;
}

EntryResult QuickInputOrder(const QString &name, const QString &text, bool plusKey)
{
    return QuickInputOrder(name, text, plusKey, Settings::instance().integer(Key::ENTERSET));
}

EntryResult QuickInputOrder(const QString &name, const QString &text, bool plusKey, int enterSet)
{
    // Text of two characters or fewer after trimming is refused, since at least one code and one
    // amount digit are needed.
    if (text.trimmed().size() <= 2)
        return refuse(QStringLiteral("请最少输入3位数字，前两位代表快捷代码，后面的位数代表金额。"),
                      EntryFocus::QuickInput, kInputError);
    const QString s = withoutBlanks(text);
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    QString type, item;
    qint64 amount = 0;
    if (dot >= 0) {
        // In the dotted form the amount is checked before the codes. Every pair then becomes a
        // number or its group name, and all of them are joined into one item whose type is
        // kTypeSingle, even when groups are present.
        if (auto m = checkQuickAmount(s.mid(dot + 1).section(QLatin1Char('.'), 0, 0), &amount))
            return *m;
        const QStringList pairs = DigitPairs(s.left(dot));
        if (pairs.isEmpty())
            return refuse(QStringLiteral("无法识别的快捷代码：") + s.left(dot), EntryFocus::QuickInput, kInputError);
        QStringList items;
        for (const QString &p : pairs) {
            if (isNumberCode(p)) {
                items << p;
                continue;
            }
            const QString group = GroupOfCode(p);
            if (group.isEmpty())
                return refuse(QStringLiteral("您没有设置该代码：") + p + QStringLiteral(" 的对应分组。"));
            items << group;
        }
        type = kTypeSingle;
        item = items.join(QLatin1Char(','));
    } else {
        // Without a dot, the first two characters are the only code and the rest is the amount. A
        // code from 1 to 49 is a single number; anything else must map to a group and gives the
        // group type.
        const QString code = s.left(2);
        bool ok = false;
        const int n = code.toInt(&ok);
        if (!ok)
            return refuse(QStringLiteral("无法识别的快捷代码：") + code, EntryFocus::QuickInput, kInputError);
        if (auto m = checkQuickAmount(s.mid(2), &amount))
            return *m;
        if (n >= 1 && n <= 49) {
            type = kTypeSingle;
            item = numberText(n);
        } else {
            const QString group = GroupOfCode(code);
            if (group.isEmpty())
                return refuse(QStringLiteral("您没有设置该代码：") + code + QStringLiteral(" 的对应分组。"));
            type = kTypeGroup;
            item = group;
        }
    }
    // Enter shares when enterSet is 1 and "+" shares otherwise. A group of 12 numbers at 10 each
    // therefore totals 120, while sharing totals 10.
    const bool share = enterSet == 1 ? !plusKey : plusKey;
    const qint64 total = share ? amount : amount * GetListCount(GroupNumbers(item));
    return single(makeOrder(name, type, share ? kMethodShare : kMethodEach, item, static_cast<double>(amount),
                            static_cast<double>(total)));
}

SubmitOutcome SubmitOrder(const TXzRec &order, const std::function<TXzInfo(const TXzRec &)> &post)
{
    SubmitOutcome out;
    out.order = order;
    // Checked before the gate: an order beyond the limit neither asks nor goes upstream.
    if (const QString refusal = EntryLimitRefusal(order); !refusal.isEmpty()) {
        out.status = SubmitOutcome::Failed;
        out.message = refusal;
        return out;
    }
    // PrepareOrder may change out.order, and its message may be empty. The prepared order is what
    // gets posted and returned.
    if (!PrepareOrder(out.order, &out.message)) {
        out.status = SubmitOutcome::Refused;
        return out;
    }
    // Without a post function PostOrder runs here; a false Success turns its ErrInfo into the
    // message.
    const TXzInfo info = post ? post(out.order) : PostOrder(out.order);
    if (!info.Success) {
        out.status = SubmitOutcome::Failed;
        out.message = info.ErrInfo;
        return out;
    }
    out.status = SubmitOutcome::Posted;
    return out;
}

} // namespace lhc
