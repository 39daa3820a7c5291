/*
 * Maps the four play kinds to their Chinese names and back, and builds order type and kind texts
 * from a prefix, a Chinese digit and a sign or tail suffix. A name is accepted with or without the
 * trailing 数据 of its caption.
 */
#include "domain/PlayKinds.h"

#include <QStringList>

namespace lhc {

QString playKindName(PlayKind kind)
{
    switch (kind) {
    case PlayKind::Single:
        return QStringLiteral("散码");
    case PlayKind::Bundle:
        return QStringLiteral("包特");
    case PlayKind::Regular:
        return QStringLiteral("平码");
    case PlayKind::AnyPosition:
        return QStringLiteral("平特");
    }
    // Reached only for a value outside the four enumerators, which gives an empty name.
    return {};
}

std::optional<PlayKind> playKindNamed(const QString &name)
{
    // Example: 包特数据 gives Bundle, while an empty string or any other word gives none.
    for (PlayKind kind : playKinds())
        if (name == playKindName(kind) || name == playKindName(kind) + QStringLiteral("数据"))
            return kind;
    return std::nullopt;
}

const QList<PlayKind> &playKinds()
{
    static const QList<PlayKind> kinds = {PlayKind::Single, PlayKind::Bundle, PlayKind::Regular, PlayKind::AnyPosition};
    return kinds;
}

QString linkedType(const QString &kind)
{
    return kTypeLinkedPrefix + kind;
}

bool isSingleNumberType(const QString &type)
{
    return type == kTypeSingle || type == kTypeGroup || type == kTypeRange;
}

QString signCountKind(int count)
{
    // Example: 3 gives 三肖; a count outside 0-9 gives just 肖, since ChineseDigit then returns
    // empty.
    return ChineseDigit(count) + QStringLiteral("肖");
}

QString tailCountKind(int count)
{
    return ChineseDigit(count) + QStringLiteral("尾");
}

QString anyPositionKind(const QString &countKind)
{
    return playKindName(PlayKind::AnyPosition) + countKind;
}

QString ChineseDigit(int n)
{
    static const QStringList digits = {QStringLiteral("零"), QStringLiteral("一"), QStringLiteral("二"),
                                       QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                                       QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"),
                                       QStringLiteral("九")};
    return n >= 0 && n <= 9 ? digits.at(n) : QString();
}

} // namespace lhc
