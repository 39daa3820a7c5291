#include "entry/ChineseAmount.h"

namespace lhc {

namespace {

constexpr int kNoPlace = 5; // no place read yet
constexpr int kWanPlace = 4;

int digitOf(QChar c)
{
    switch (c.unicode()) {
    case u'一':
        return 1;
    case u'二':
        return 2;
    case u'两':
        return 2;
    case u'三':
        return 3;
    case u'四':
        return 4;
    case u'五':
        return 5;
    case u'六':
        return 6;
    case u'七':
        return 7;
    case u'八':
        return 8;
    case u'九':
        return 9;
    default:
        return -1;
    }
}

// 十, 百, 千 as the power of ten they stand for; -1 for any other character.
int placeOf(QChar c)
{
    switch (c.unicode()) {
    case u'十':
        return 1;
    case u'百':
        return 2;
    case u'千':
        return 3;
    default:
        return -1;
    }
}

// One part below 万 (1 … 9999). `last` is the place read before the part: kNoPlace when the part
// opens the number, kWanPlace when it follows 万. `wholeBeforeWan`: the part is all that stands
// before 万, where a lone 两 is the standard form (两万).
std::optional<int> readPart(QStringView t, int last, bool wholeBeforeWan)
{
    const int powers[] = {1, 10, 100, 1000};
    int value = 0;
    bool zero = false;
    qsizetype i = 0;
    while (i < t.size()) {
        const QChar c = t[i];
        if (c == u'零') {
            if (zero || last == kNoPlace)
                return std::nullopt;
            zero = true;
            ++i;
            continue;
        }
        int digit = 0;
        int place = 0;
        if (c == u'十' && i == 0 && last == kNoPlace) {
            digit = 1;
            place = 1;
            ++i;
        } else {
            digit = digitOf(c);
            if (digit < 0)
                return std::nullopt;
            ++i;
            if (i < t.size() && placeOf(t[i]) > 0)
                place = placeOf(t[i++]);
            if (c == u'两' && place < 2 && !(wholeBeforeWan && t.size() == 1))
                return std::nullopt;
        }
        if (last != kNoPlace) {
            if (place >= last)
                return std::nullopt;
            // A skipped place is marked by exactly one 零; 一百五 (150 said short) has none.
            const bool skipped = last - place > 1;
            if (skipped != zero)
                return std::nullopt;
        }
        value += digit * powers[place];
        last = place;
        zero = false;
    }
    if (zero || last == kNoPlace)
        return std::nullopt;
    return value;
}

} // namespace

bool isChineseNumeral(QChar c)
{
    return digitOf(c) > 0 || placeOf(c) > 0 || c == u'零' || c == u'万';
}

std::optional<qint64> ChineseAmount(QStringView text)
{
    const qsizetype wan = text.indexOf(u'万');
    if (wan < 0) {
        const auto part = readPart(text, kNoPlace, false);
        return part ? std::optional<qint64>(*part) : std::nullopt;
    }
    const QStringView high = text.left(wan);
    const QStringView low = text.mid(wan + 1);
    if (low.contains(u'万'))
        return std::nullopt;
    const auto h = readPart(high, kNoPlace, true);
    if (!h)
        return std::nullopt;
    qint64 value = qint64(*h) * 10000;
    if (!low.isEmpty()) {
        const auto l = readPart(low, kWanPlace, false);
        if (!l)
            return std::nullopt;
        value += *l;
    }
    return value;
}

} // namespace lhc
