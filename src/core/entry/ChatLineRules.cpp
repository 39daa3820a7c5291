#include "entry/ChatLineRules.h"

#include "domain/PlayKinds.h"
#include "domain/Signs.h"
#include "entry/ChineseAmount.h"
#include "entry/LinkedPlayTypes.h"
#include "numbers/Groups.h"

#include <QStringList>

namespace lhc {

namespace {

// The bundle kinds counted in signs or tails, "一肖" … "六肖" and "一尾" … "五尾": a word that starts
// with one is a group name.
const QStringList &countPrefixes()
{
    static const QStringList prefixes = [] {
        QStringList p;
        for (int n = 1; n <= 6; ++n)
            p << signCountKind(n);
        for (int n = 1; n <= 5; ++n)
            p << tailCountKind(n);
        return p;
    }();
    return prefixes;
}

const QString &signLetters()
{
    static const QString letters = zodiacSigns().join(QString());
    return letters;
}

struct LinkedKind {
    QString written;
    QString strict;
    bool total;
};

// The linked-number and sum kinds of the linked-number dialog, and the names clients use for the
// two "all hit" kinds. No name is the start of another, so the first that a text starts with is it.
const QList<LinkedKind> &linkedKinds()
{
    static const QList<LinkedKind> kinds = [] {
        QList<LinkedKind> k;
        for (const PlayType &type : linkedPlayTypes())
            if (type.regularFamily())
                k.append({type.caption, type.caption, type.isSum()});
        k.append({QStringLiteral("二中二"), QStringLiteral("二全中"), false});
        k.append({QStringLiteral("三中三"), QStringLiteral("三全中"), false});
        return k;
    }();
    return kinds;
}

const LinkedKind *linkedKindAt(QStringView text)
{
    for (const LinkedKind &k : linkedKinds())
        if (text.startsWith(k.written))
            return &k;
    return nullptr;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isBlank(QChar c)
{
    return c.unicode() <= u' ';
}

bool allDigits(QStringView t)
{
    for (QChar c : t)
        if (!isDigit(c))
            return false;
    return !t.isEmpty();
}

QString quoted(QStringView t)
{
    return QStringLiteral("“") + t + QStringLiteral("”");
}

// A number as clients write it: one or two digits, 1 … 49, in its two-digit form.
bool drawNumber(QStringView digits, QString *number)
{
    const int n = digits.size() <= 2 ? digits.toInt() : 0;
    if (n < 1 || n > 49)
        return false;
    *number = numberText(n);
    return true;
}

QString outsideRange(QStringView digits)
{
    return QStringLiteral("号码 ") + digits + QStringLiteral(" 不在 01-49 之间");
}

// A format's character counts only when it is a mark: a letter, digit or numeral as a separator
// would split the very numbers and amounts it is meant to separate.
bool isMark(QChar c)
{
    return !isBlank(c) && !c.isLetterOrNumber();
}

// Walks one line left to right; every read function consumes what it read.
class Scanner {
public:
    Scanner(QStringView line, const LineChars &chars, bool linked)
        : text(line), m_separator(isMark(chars.separator) && !linked ? chars.separator : QChar(u'=')),
          m_terminator(isMark(chars.terminator) || isBlank(chars.terminator) ? chars.terminator : QChar(u' '))
    {}

    bool atEnd() const { return at >= text.size(); }
    QChar current() const { return atEnd() ? QChar() : text[at]; }

    bool isSeparator(QChar c) const { return c == m_separator || (c == u'=' && m_terminator != u'='); }
    bool isGap(QChar c) const
    {
        return !isSeparator(c) &&
            (isBlank(c) || c == u',' || c == u'、' || c == u'.' || c == u'/' || c == m_terminator);
    }

    // Skips gaps; false when one of them was something other than a comma.
    bool skipGaps()
    {
        bool commasOnly = true;
        while (!atEnd() && isGap(current())) {
            commasOnly = commasOnly && current() == u',';
            ++at;
        }
        return commasOnly;
    }
    void skipBlanks()
    {
        while (!atEnd() && isBlank(current()))
            ++at;
    }

    // "各", "各个", "每个", "每注" at the current place: its length, else 0.
    int eachLength() const
    {
        const QStringView rest = text.mid(at);
        if (rest.startsWith(u"各个") || rest.startsWith(u"每个") || rest.startsWith(u"每注"))
            return 2;
        return rest.startsWith(u'各') ? 1 : 0;
    }

    // A key or a list item: up to a gap, a separator, 号 or 各.
    QStringView readWord()
    {
        const qsizetype start = at;
        while (!atEnd() && !isGap(current()) && !isSeparator(current()) && current() != u'号' && eachLength() == 0)
            ++at;
        return text.mid(start, at - start);
    }

    // The word at the current place, for a refusal.
    QStringView wordHere() const
    {
        qsizetype end = at;
        while (end < text.size() && !isGap(text[end]))
            ++end;
        return text.mid(at, end - at);
    }

    // An amount: digits (with one decimal point) or a whole Chinese numeral, then 元, 块 or 米;
    // it must end at a gap or the end of the line.
    bool readAmount(QString *amount)
    {
        const qsizetype start = at;
        if (!atEnd() && isDigit(current())) {
            while (!atEnd() && isDigit(current()))
                ++at;
            if (current() == u'.' && !isSeparator(u'.') && at + 1 < text.size() && isDigit(text[at + 1])) {
                at += 2;
                while (!atEnd() && isDigit(current()))
                    ++at;
            }
            *amount = text.mid(start, at - start).toString();
        } else if (!atEnd() && isChineseNumeral(current())) {
            while (!atEnd() && isChineseNumeral(current()))
                ++at;
            const QStringView written = text.mid(start, at - start);
            const auto value = ChineseAmount(written);
            if (!value)
                return refuse(QStringLiteral("金额") + quoted(written) + QStringLiteral("不是完整的写法"));
            *amount = QString::number(*value);
        } else {
            return refuse(QStringLiteral("缺少金额"));
        }
        const bool unit = current() == u'元' || current() == u'块' || current() == u'米';
        if (unit)
            ++at;
        // "各20.03.04": a decimal amount or a list going on — never decided by guessing.
        if (!unit && current() == u'.' && at + 1 < text.size() && isDigit(text[at + 1])) {
            qsizetype end = at;
            while (end < text.size() && (isDigit(text[end]) || text[end] == u'.'))
                ++end;
            return refuse(QStringLiteral("金额") + quoted(text.mid(start, end - start)) + QStringLiteral("有歧义"));
        }
        if (!atEnd() && !isGap(current())) {
            at = start;
            return refuse(QStringLiteral("金额") + quoted(wordHere()) + QStringLiteral("有误"));
        }
        return true;
    }

    bool refuse(const QString &why)
    {
        refusal = why;
        return false;
    }

    QStringView text;
    qsizetype at = 0; // the place read next
    QString refusal;

private:
    QChar m_separator;
    QChar m_terminator;
};

// Items of a list before 各 (or before 号 for a number): a number, a group name, or zodiac
// signs written together (鼠马).
bool listItems(QStringView word, QStringList *items, bool *numbers, QString *why)
{
    QString number;
    if (allDigits(word)) {
        if (!drawNumber(word, &number)) {
            *why = outsideRange(word);
            return false;
        }
        *items << number;
        *numbers = true;
        return true;
    }
    if (findGroup(word.toString())) {
        *items << word.toString();
        return true;
    }
    bool signs = word.size() > 1;
    for (QChar c : word)
        signs = signs && signLetters().contains(c);
    if (!signs) {
        *why = quoted(word) + QStringLiteral("不是号码或组名");
        return false;
    }
    for (QChar c : word)
        *items << QString(c);
    return true;
}

// The key of "key=amount" as the strict parser takes it in the section.
bool entryKey(QStringView word, ChatSection section, QString *key, QString *why)
{
    if (allDigits(word)) {
        if (drawNumber(word, key))
            return true;
        *why = outsideRange(word);
        return false;
    }
    *key = word.toString();
    const bool prefixed = countPrefixes().contains(word.left(2));
    switch (section) {
    case ChatSection::Single:
        if (findGroup(*key))
            return true;
        break;
    case ChatSection::AnyPosition:
        if (prefixed)
            return true;
        *why = quoted(word) + QStringLiteral("不是平特玩法");
        return false;
    default:
        if (prefixed || word.startsWith(kTypeRange) || findGroup(*key))
            return true;
        break;
    }
    *why = quoted(word) + QStringLiteral("不是号码或组名");
    return false;
}

QString missingAmount(QStringView written)
{
    return quoted(written.trimmed()) + QStringLiteral("缺少金额");
}

} // namespace

bool BeginsWithLinkedKind(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    return linkedKindAt(line.mid(i)) != nullptr;
}

LineRead ReadEntryLine(QStringView line, ChatSection section, const LineChars &chars)
{
    Scanner s(line, chars, false);
    QStringList out;
    QStringList pending; // items waiting for 各 and an amount
    qsizetype pendingFrom = 0;
    bool pendingCommaList = true; // only commas between the items, all of them group names: 鼠,牛
    const bool lists = section != ChatSection::AnyPosition;
    auto refuse = [&](const QString &why) { return LineRead{false, {}, why}; };

    while (true) {
        const bool commas = s.skipGaps();
        pendingCommaList = pendingCommaList && commas;
        if (s.atEnd())
            break;
        if (const int each = s.eachLength()) {
            if (!lists || pending.isEmpty())
                return refuse(quoted(line.mid(s.at, each)) + QStringLiteral("前面没有号码或组名"));
            s.at += each;
            s.skipBlanks();
            QString amount;
            if (!s.readAmount(&amount))
                return refuse(s.refusal);
            for (const QString &item : std::as_const(pending))
                out << item + QLatin1Char('=') + amount;
            pending.clear();
            continue;
        }
        const qsizetype wordFrom = s.at;
        const QStringView word = s.readWord();
        if (word.isEmpty())
            return refuse(quoted(line.mid(s.at, 1)) + QStringLiteral("前面没有号码或组名"));
        QString why;
        if (s.current() == u'号' && lists) {
            QString number;
            if (!allDigits(word) || !drawNumber(word, &number))
                return refuse(allDigits(word) ? outsideRange(word) : quoted(word) + QStringLiteral("不是号码"));
            ++s.at;
            if (isDigit(s.current()) || isChineseNumeral(s.current())) {
                if (!pending.isEmpty())
                    return refuse(missingAmount(line.mid(pendingFrom, wordFrom - pendingFrom)));
                QString amount;
                if (!s.readAmount(&amount))
                    return refuse(s.refusal);
                out << number + QLatin1Char('=') + amount;
                continue;
            }
            if (pending.isEmpty()) {
                pendingFrom = wordFrom;
                pendingCommaList = false;
            }
            pending << number;
            continue;
        }
        if (s.isSeparator(s.current())) {
            QString key;
            if (!pending.isEmpty()) {
                // "鼠,牛=100" is one bundle of two signs, as the strict reading has it.
                if (!pendingCommaList || !findGroup(word.toString()))
                    return refuse(missingAmount(line.mid(pendingFrom, wordFrom - pendingFrom)));
                key = line.mid(pendingFrom, s.at - pendingFrom).toString();
                pending.clear();
            } else if (!entryKey(word, section, &key, &why)) {
                return refuse(why);
            }
            ++s.at;
            QString amount;
            if (!s.readAmount(&amount))
                return refuse(s.refusal);
            out << key + QLatin1Char('=') + amount;
            continue;
        }
        if (!lists) {
            QString key;
            return refuse(entryKey(word, section, &key, &why) ? missingAmount(word) : why);
        }
        if (pending.isEmpty()) {
            pendingFrom = wordFrom;
            pendingCommaList = true;
        }
        bool numbers = false;
        if (!listItems(word, &pending, &numbers, &why))
            return refuse(why);
        pendingCommaList = pendingCommaList && !numbers && findGroup(word.toString());
    }
    if (!pending.isEmpty())
        return refuse(missingAmount(line.mid(pendingFrom)));
    return {true, out.join(QLatin1Char(' ')), {}};
}

LineRead ReadLinkedLine(QStringView line, const LineChars &chars)
{
    Scanner s(line, chars, true);
    QStringList out;
    auto refuse = [&](const QString &why) { return LineRead{false, {}, why}; };
    while (true) {
        s.skipGaps();
        if (s.atEnd())
            break;
        const LinkedKind *kind = linkedKindAt(line.mid(s.at));
        if (!kind)
            return refuse(quoted(s.wordHere()) + QStringLiteral("不是平码玩法"));
        const qsizetype kindFrom = s.at;
        s.at += kind->written.size();
        QStringList numbers;
        if (!kind->total) {
            while (true) {
                s.skipGaps();
                if (s.atEnd() || s.current() == u'=')
                    break;
                if (!isDigit(s.current()))
                    return refuse(quoted(s.wordHere()) + QStringLiteral("不是号码"));
                const qsizetype from = s.at;
                while (isDigit(s.current()))
                    ++s.at;
                QString number;
                if (!drawNumber(line.mid(from, s.at - from), &number))
                    return refuse(outsideRange(line.mid(from, s.at - from)));
                numbers << number;
            }
            if (numbers.isEmpty())
                return refuse(kind->written + QStringLiteral(" 缺少号码"));
        } else {
            s.skipBlanks();
        }
        if (s.current() != u'=')
            return refuse(missingAmount(line.mid(kindFrom, s.at - kindFrom)));
        ++s.at;
        QString amount;
        if (!s.readAmount(&amount))
            return refuse(s.refusal);
        out << (numbers.isEmpty() ? kind->strict : kind->strict + QLatin1Char(' ') + numbers.join(QLatin1Char(' '))) +
                QLatin1Char('=') + amount;
    }
    return {true, out.join(QLatin1Char(' ')), {}};
}

} // namespace lhc
