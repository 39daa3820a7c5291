/*
 * Turns a bet text into four lists of normalised entry strings. ParseBetText splits the text into
 * lines, lets each line holding "上报" pick a section, and gathers the other non-blank lines under
 * the current section. Unmarked and single-number tokens go through Parser::singleToken or
 * Parser::bundleToken, and any-position tokens go through anyPositionToken. The linked section is
 * first rebuilt into "kind|numbers|amount" entries by linkedEntries, and linkedEntry then checks
 * them. Each Parser method checks the amount before the key, writes any refusal through the shared
 * ParseMessage pointer and returns false, which stops the whole parse at the first bad entry.
 */
#include "entry/BetParser.h"

#include "domain/BetOrder.h"
#include "domain/PlayKinds.h"
#include "entry/Baote.h"
#include "entry/EntryLimit.h"
#include "numbers/Groups.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <utility>

namespace lhc {

namespace {

// Where a line's entries belong; Unmarked holds the lines before any header, and their tokens are
// later sorted into single or bundle by their key.
enum class Section { Unmarked, Single, Bundle, AnyPosition, Linked };

const QStringList kSignPrefixes = {QStringLiteral("一肖"), QStringLiteral("二肖"), QStringLiteral("三肖"),
                                   QStringLiteral("四肖"), QStringLiteral("五肖"), QStringLiteral("六肖")};
const QStringList kTailPrefixes = {QStringLiteral("一尾"), QStringLiteral("二尾"), QStringLiteral("三尾"),
                                   QStringLiteral("四尾"), QStringLiteral("五尾")};
// Totals are linked-section kinds that take no numbers: their entries are "kind|amount" and are
// handled before LinkedKindSize is consulted.
const QStringList kTotals = {QStringLiteral("总大"), QStringLiteral("总小"), QStringLiteral("总单"),
                             QStringLiteral("总双")};

// An optional sign followed by decimal digits that fit an int.
bool toInteger(const QString &text, int *value)
{
    // A lone sign or an empty text leaves no digits, so start equals the size and the text is
    // refused.
    const qsizetype start = !text.isEmpty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    if (start == text.size())
        return false;
    for (qsizetype i = start; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    // The loop has already refused anything but digits; toInt still fails on a value past the int
    // range, so "99999999999" gives false.
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

// A whole number 1..49 in its two-digit form, or empty text.
QString drawNumber(const QString &text)
{
    // toInteger accepts signs, but "-3" and "+0" fall outside 1..49 and give empty text, while
    // "+7" gives the same text as "7".
    int n = 0;
    return toInteger(text, &n) && n >= 1 && n <= 49 ? numberText(n) : QString();
}

enum class AmountCheck { Ok, TooLarge, NotNumber };

// Plain decimal numbers only: an optional sign, digits and at most one point.
AmountCheck checkAmount(const QString &amount)
{
    // Only one leading sign is skipped, so a typed "-5" under negate becomes "--5" and is
    // NotNumber at the second sign.
    const qsizetype start = !amount.isEmpty() && (amount[0] == u'+' || amount[0] == u'-') ? 1 : 0;
    qsizetype digits = 0;
    bool point = false;
    for (qsizetype i = start; i < amount.size(); ++i) {
        if (amount[i] >= u'0' && amount[i] <= u'9')
            ++digits;
        else if (amount[i] == u'.' && !point)
            point = true;
        else
            return AmountCheck::NotNumber;
    }
    // digits counts only digits, so an empty text, a lone sign or a lone point is NotNumber while
    // "1." and ".5" pass; only a number that gets this far meets the entry limit, and failing it
    // is TooLarge.
    bool ok = false;
    const double v = amount.toDouble(&ok);
    if (digits == 0 || !ok || !std::isfinite(v))
        return AmountCheck::NotNumber;
    return WithinEntryLimit(v) ? AmountCheck::Ok : AmountCheck::TooLarge;
}

// Holds the settings shared by every token of one parse; each token method appends at most one
// normalised entry to out and returns true, or sets the message and returns false without
// appending.
class Parser {
public:
    Parser(QChar keySep, bool negate, ParseMessage *message) : m_keySep(keySep), m_negate(negate), m_message(message) {}

    bool singleToken(const QString &token, QStringList &out);
    bool bundleToken(const QString &token, QStringList &out);
    bool anyPositionToken(const QString &token, QStringList &out);
    bool linkedEntry(const QString &entry, QStringList &out);

    // The "-" is added before checkAmount, so the negative amount is both what gets checked and
    // what gets stored.
    QString signedAmount(const QString &typed) const { return m_negate ? QStringLiteral("-") + typed : typed; }

    // Returns false so that callers can end with return refuse(...); with a null message target
    // the text is dropped and only false is returned.
    bool refuse(const QString &text, MessageIcon icon)
    {
        if (m_message)
            *m_message = {text, icon};
        return false;
    }

private:
    enum class Named { Ok, BadCount, Unknown };
    // The names after a 肖/尾 prefix: n signs of one character or n tails of two, all distinct.
    static Named prefixNames(const QString &prefix, const QString &rest, QStringList *names);

    QChar m_keySep;
    bool m_negate;
    ParseMessage *m_message;
};

Parser::Named Parser::prefixNames(const QString &prefix, const QString &rest, QStringList *names)
{
    const bool signs = kSignPrefixes.contains(prefix);
    // n is the prefix's position plus one: "三肖" needs 3 names of one character, and "二尾" needs 2
    // names of two characters, so its rest must be 4 characters long. Callers pass only a prefix
    // from one of the two lists.
    const int n = static_cast<int>((signs ? kSignPrefixes : kTailPrefixes).indexOf(prefix)) + 1;
    const int width = signs ? 1 : 2;
    // A wrong length is reported as BadCount, the same result as a repeated name.
    if (rest.size() != n * width)
        return Named::BadCount;
    const QString category = signs ? QStringLiteral("生肖") : QStringLiteral("尾数");
    names->clear();
    for (int i = 0; i < n; ++i) {
        const QString name = rest.mid(i * width, width);
        // Each name must be a group of the matching category, so a tail name after a sign prefix
        // is Unknown.
        const GroupRow *g = findGroup(name);
        if (!g || g->category != category)
            return Named::Unknown;
        *names << name;
    }
    // A name given twice would name fewer groups than the prefix promises.
    if (QSet<QString>(names->begin(), names->end()).size() != names->size())
        return Named::BadCount;
    return Named::Ok;
}

bool Parser::singleToken(const QString &token, QStringList &out)
{
    const QString head = QStringLiteral("散码部份 ") + token;
    // At most two parts, key and amount; a missing amount becomes empty text (or "-" under negate)
    // and is refused as not a number.
    const QStringList parts = SplitList(token, m_keySep);
    if (parts.size() > 2)
        return refuse(head + QStringLiteral(" 的格式有误，请查证。"), MessageIcon::Warning);
    const QString key = parts.value(0);
    const QString amount = signedAmount(parts.value(1));
    switch (checkAmount(amount)) {
    case AmountCheck::TooLarge:
        return refuse(head + QStringLiteral(" 的下注金额过大，不符合常规。"), MessageIcon::Information);
    case AmountCheck::NotNumber:
        return refuse(head + QStringLiteral(" 金额输入错误，必须是合法数字，请注意检查格式是否有误！"),
                      MessageIcon::Warning);
    case AmountCheck::Ok:
        break;
    }
    int n = 0;
    // A numeric key must be 1..49 and is stored in numberText's form, so "1=20" and "01=20" give
    // the same entry; the stored entry always uses '=' whatever keySep is.
    if (toInteger(key, &n)) {
        if (n < 1 || n > 49)
            return refuse(head + QStringLiteral(" 有误，请查证！"), MessageIcon::Information);
        out << numberText(n) + QLatin1Char('=') + amount;
        return true;
    }
    // Any other key must name a known group and is stored as typed.
    if (!findGroup(key))
        return refuse(head + QStringLiteral(" 有误，请查证！"), MessageIcon::Information);
    out << key + QLatin1Char('=') + amount;
    return true;
}

bool Parser::bundleToken(const QString &token, QStringList &out)
{
    // Text after a second '=' is ignored, and the amount is checked before the key's form.
    const QStringList parts = SplitList(token, u'=');
    const QString key = parts.value(0);
    const QString typed = parts.value(1);
    const QString amount = signedAmount(typed);
    switch (checkAmount(amount)) {
    case AmountCheck::TooLarge:
        return refuse(QStringLiteral("包特部份 ") + token + QStringLiteral(" 的下注金额过大，不符合常规。"),
                      MessageIcon::Information);
    case AmountCheck::NotNumber:
        return refuse(QStringLiteral("包特部份 ") + token +
                          QStringLiteral(" 金额输入错误，必须是合法数字，请注意检查格式是否有误！"),
                      MessageIcon::Warning);
    case AmountCheck::Ok:
        break;
    }
    const QString prefix = key.left(2);
    const QString rest = key.mid(2);
    if (prefix == QStringLiteral("特段")) {
        const QStringList ends = rest.split(u'-');
        int from = 0;
        int to = 0;
        // Needs two integer ends with 1 ≤ from < to ≤ 49 and a span of 23 or 24: "特段1-24" passes
        // (24 − 1 = 23) and is stored as "特段|01-24|amount", while "特段01-20" is refused.
        const bool ok = ends.size() == 2 && toInteger(ends[0], &from) && toInteger(ends[1], &to) && from >= 1 &&
            to <= 49 && from < to && (to - from == 23 || to - from == 24);
        if (!ok)
            return refuse(QStringLiteral("包特部份： ") + token + QStringLiteral(" 不符合要求，请查证！"),
                          MessageIcon::Information);
        // Posting reads a range by its first and last two characters: keep both ends two-digit.
        out << QStringLiteral("特段|") + numberText(from) + QLatin1Char('-') + numberText(to) + QLatin1Char('|') +
                amount;
        return true;
    }
    // For 肖/尾 prefixes the names are checked here and stored comma-joined, so "三肖龙虎兔" becomes
    // "三肖|龙,虎,兔|amount" when each name is a sign group.
    if (kSignPrefixes.contains(prefix) || kTailPrefixes.contains(prefix)) {
        QStringList names;
        switch (prefixNames(prefix, rest, &names)) {
        case Named::BadCount:
            return refuse(QStringLiteral("包特部份： ") + token +
                              QStringLiteral(" 描述的项目个数与实际个数不符，或者字符有误，请查证！"),
                          MessageIcon::Information);
        case Named::Unknown:
            return refuse(QStringLiteral("不存在这个包特规则：") + token, MessageIcon::Information);
        case Named::Ok:
            break;
        }
        out << prefix + QLatin1Char('|') + names.join(QLatin1Char(',')) + QLatin1Char('|') + amount;
        return true;
    }
    // Any other key goes whole to CheckBaote, which supplies the stored type and items or the
    // refusal text.
    const Tbt bt = CheckBaote(key);
    if (!bt.bt)
        return refuse(bt.ErrInfo, MessageIcon::Information);
    out << bt.btlx + QLatin1Char('|') + bt.btxm + QLatin1Char('|') + amount;
    return true;
}

bool Parser::anyPositionToken(const QString &token, QStringList &out)
{
    const QStringList parts = SplitList(token, u'=');
    const QString key = parts.value(0);
    const QString typed = parts.value(1);
    const QString amount = signedAmount(typed);
    switch (checkAmount(amount)) {
    case AmountCheck::TooLarge:
        return refuse(key + QStringLiteral(" 的下注金额 ") + typed + QStringLiteral(" 过大，不符合常规。"),
                      MessageIcon::Information);
    case AmountCheck::NotNumber:
        return refuse(QStringLiteral("平特部份 ") + typed +
                          QStringLiteral(" 金额输入错误，必须是合法数字，请注意检查格式是否有误！"),
                      MessageIcon::Warning);
    case AmountCheck::Ok:
        break;
    }
    const QString prefix = key.left(2);
    // Unlike bundleToken, only 肖/尾 prefixes are accepted here. The too-large message names the key
    // and the typed amount rather than the whole token.
    if (!kSignPrefixes.contains(prefix) && !kTailPrefixes.contains(prefix))
        return refuse(QStringLiteral("不存在这个平特规则：") + token, MessageIcon::Information);
    QStringList names;
    switch (prefixNames(prefix, key.mid(2), &names)) {
    case Named::BadCount:
        return refuse(QStringLiteral("平特部份： ") + token +
                          QStringLiteral(" 描述的项目个数与实际个数不符，或者字符有误，请查证！"),
                      MessageIcon::Information);
    case Named::Unknown:
        return refuse(QStringLiteral("不存在这个平特规则：") + token, MessageIcon::Information);
    case Named::Ok:
        break;
    }
    out << prefix + QLatin1Char('|') + names.join(QLatin1Char(',')) + QLatin1Char('|') + amount;
    return true;
}

bool Parser::linkedEntry(const QString &entry, QStringList &out)
{
    // entry comes from linkedEntries as "kind|numbers|amount", or as "kind|amount" for a total;
    // GetListItem counts items from 1.
    const QString kind = GetListItem(entry, 1, u'|');
    const QString head = QStringLiteral("平码部份 ") + entry;
    // Returns true after refusing, the inverse of refuse, so callers write if (amountRefused(...))
    // return false.
    auto amountRefused = [&](const QString &subject, const QString &typed) {
        switch (checkAmount(signedAmount(typed))) {
        case AmountCheck::TooLarge:
            return !refuse(subject + QStringLiteral(" 的下注金额 ") + typed + QStringLiteral(" 过大，不符合常规。"),
                           MessageIcon::Information);
        case AmountCheck::NotNumber:
            return !refuse(head + QStringLiteral(" 金额输入错误，必须是合法数字，请注意检查格式是否有误！"),
                           MessageIcon::Warning);
        case AmountCheck::Ok:
            break;
        }
        return false;
    };
    if (kTotals.contains(kind)) {
        const QString typed = GetListItem(entry, 2, u'|');
        if (amountRefused(kind, typed))
            return false;
        out << kind + QLatin1Char('|') + signedAmount(typed);
        return true;
    }
    const int required = LinkedKindSize(kind);
    // A kind unknown to LinkedKindSize (0) is refused before its amount is read.
    if (required == 0)
        return refuse(head + QStringLiteral(" 有误，请查证！"), MessageIcon::Information);
    const QString numbers = GetListItem(entry, 2, u'|');
    const QString typed = GetListItem(entry, 3, u'|');
    // The amount is checked before the count, so a bad amount is reported even when the count is
    // also wrong.
    if (amountRefused(numbers, typed))
        return false;
    // Example: 三中二 needs exactly 3 numbers; "1,2,3" passes and is stored in numberText form, while
    // "1,2" or "1,2,2" is refused with the count message.
    const QStringList items = SplitList(numbers);
    if (items.size() != required)
        return refuse(head + QStringLiteral(" 描述的项目个数与实际个数不符，或者字符有误，请查证！") + kind,
                      MessageIcon::Information);
    QStringList normalised;
    for (const QString &item : items) {
        const QString n = drawNumber(item);
        if (n.isEmpty())
            return refuse(head + QStringLiteral(" 有误，请查证！"), MessageIcon::Information);
        // A number named twice would bet fewer numbers than the kind requires.
        if (normalised.contains(n))
            return refuse(head + QStringLiteral(" 描述的项目个数与实际个数不符，或者字符有误，请查证！") + kind,
                          MessageIcon::Information);
        normalised << n;
    }
    out << kind + QLatin1Char('|') + normalised.join(QLatin1Char(',')) + QLatin1Char('|') + signedAmount(typed);
    return true;
}

// Which section a header line selects; false for a header of no known kind.
bool headerSection(const QString &line, Section *section)
{
    // The tests run in this order, so a header naming several kinds takes the first match: single,
    // then bundle, then any-position (or "特平"), then regular as the linked section.
    if (line.contains(playKindName(PlayKind::Single)))
        *section = Section::Single;
    else if (line.contains(playKindName(PlayKind::Bundle)))
        *section = Section::Bundle;
    else if (line.contains(playKindName(PlayKind::AnyPosition)) || line.contains(QStringLiteral("特平")))
        *section = Section::AnyPosition;
    else if (line.contains(playKindName(PlayKind::Regular)))
        *section = Section::Linked;
    else
        return false;
    return true;
}

// Lines joined into one text, blanks squeezed, split by the list rule at `separator`.
QStringList tokensOf(const QStringList &lines, QChar joiner, QChar separator)
{
    // Squeezing after the join makes a blank at a line end count only once.
    return SplitList(SqueezeBlanks(lines.join(joiner)).trimmed(), separator);
}

// The linked-number section: an entry ends at the first blank after its "="; inside an
// entry the kind and the numbers are separated by blanks. "五不中 03 04=100" -> "五不中|03,04|100".
QStringList linkedEntries(const QStringList &lines)
{
    // A blank before any '=' separates the kind from the numbers and becomes ','; a blank after an
    // '=' ends the entry and becomes '/'. seenEquals resets at each blank, so "二全中 05 06=50 总双=10"
    // becomes "二全中,05,06=50/总双=10".
    QString text = SqueezeBlanks(lines.join(u' ')).trimmed();
    bool seenEquals = false;
    for (QChar &c : text) {
        if (c == u'=') {
            seenEquals = true;
        } else if (c == u' ') {
            c = seenEquals ? u'/' : u',';
            seenEquals = false;
        }
    }
    QStringList entries;
    // The first ',' and the first '=' of each entry become '|', giving "二全中|05,06|50" and "总双|10".
    for (QString entry : SplitList(text, u'/')) {
        const qsizetype comma = entry.indexOf(u',');
        if (comma >= 0)
            entry[comma] = u'|';
        const qsizetype equals = entry.indexOf(u'=');
        if (equals >= 0)
            entry[equals] = u'|';
        entries << entry;
    }
    return entries;
}

} // namespace

QString SqueezeBlanks(const QString &text)
{
    const QString t = text.trimmed();
    QString out = t.left(2);
    out.reserve(t.size());
    // Only the space character is squeezed; tabs and other whitespace inside the text stay as they
    // are.
    for (qsizetype i = 2; i < t.size(); ++i) {
        if (t.at(i) == u' ' && out.endsWith(u' '))
            continue;
        out += t.at(i);
    }
    return out;
}

int LinkedKindSize(const QString &kind)
{
    // Built once on the first call; totals such as "总双" are absent here because linkedEntry
    // handles them before this lookup.
    static const QHash<QString, int> counts = {{QStringLiteral("平码"), 1},   {QStringLiteral("二全中"), 2},
                                               {QStringLiteral("二中特"), 2}, {QStringLiteral("硬碰"), 2},
                                               {QStringLiteral("特串"), 2},   {QStringLiteral("三全中"), 3},
                                               {QStringLiteral("三中二"), 3}, {QStringLiteral("五不中"), 5},
                                               {QStringLiteral("六不中"), 6}, {QStringLiteral("七不中"), 7},
                                               {QStringLiteral("八不中"), 8}, {QStringLiteral("九不中"), 9},
                                               {QStringLiteral("十不中"), 10}};
    return counts.value(kind, 0);
}

bool ParseBetText(const QString &text, QStringList &single, QStringList &bundle, QChar entrySep, QChar keySep,
                  bool negate, QStringList &linked, QStringList &anyPosition, ParseMessage *message)
{
    // Cleared first, so a true result leaves an empty message.
    if (message)
        *message = {};
    if (text.isEmpty())
        return false;

    // Splits on CRLF, CR or LF, so the same text gives the same lines whatever its line endings.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QMap<Section, QStringList> sections;
    Section current = Section::Unmarked;
    for (const QString &line : text.split(lineBreak)) {
        // A line containing "上报" is only a header: it switches the current section and its own
        // text is never parsed; an unknown header ends the parse with a message.
        if (line.contains(QStringLiteral("上报"))) {
            if (!headerSection(line, &current)) {
                if (message)
                    *message = {QStringLiteral("未指明的标注： ") + line, MessageIcon::None};
                return false;
            }
            continue;
        }
        // Blank lines are dropped; lines before the first header go to Unmarked.
        if (!line.trimmed().isEmpty())
            sections[current] << line;
    }

    Parser parser(keySep, negate, message);
    QStringList singleTokens;
    QStringList bundleTokens;
    // The key used for sorting is the first keySep item of each unmarked token; sorted tokens run
    // before those of the marked Single and Bundle sections.
    for (const QString &token : tokensOf(sections.value(Section::Unmarked), entrySep, entrySep)) {
        int n = 0;
        const QString key = GetListItem(token, 1, keySep);
        if (toInteger(key, &n))
            singleTokens << token;
        else
            bundleTokens << token;
    }
    singleTokens << tokensOf(sections.value(Section::Single), entrySep, entrySep);
    bundleTokens << tokensOf(sections.value(Section::Bundle), entrySep, entrySep);

    // Sections are checked in this order: single, bundle, any-position, linked. Empty tokens, as
    // from doubled separators, are skipped.
    for (const QString &token : std::as_const(singleTokens))
        if (!token.isEmpty() && !parser.singleToken(token, single))
            return false;
    for (const QString &token : std::as_const(bundleTokens))
        if (!token.isEmpty() && !parser.bundleToken(token, bundle))
            return false;
    // The any-position section joins its lines with blanks and splits at commas; entrySep plays no
    // part here.
    for (const QString &token : tokensOf(sections.value(Section::AnyPosition), u' ', u','))
        if (!token.isEmpty() && !parser.anyPositionToken(token, anyPosition))
            return false;
    for (const QString &entry : linkedEntries(sections.value(Section::Linked)))
        if (!entry.isEmpty() && !parser.linkedEntry(entry, linked))
            return false;
    return true;
}

} // namespace lhc
