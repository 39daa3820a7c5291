#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace lhc {

// The four kinds of play as operators name them: single numbers, bundle-specials, linked numbers
// and any-position bets. Reports, their review and the command line speak of these.
enum class PlayKind { Single, Bundle, Regular, AnyPosition };

// "散码", "包特", "平码", "平特".
QString playKindName(PlayKind kind);
// The kind a name (or its caption, "散码数据" …) stands for; none for another word.
std::optional<PlayKind> playKindNamed(const QString &name);
// The four in that order.
const QList<PlayKind> &playKinds();

// Order types (类型 of xzlb, TXzRec::XzType).
inline const QString kTypeSingle = QStringLiteral("散码");
inline const QString kTypeGroup = QStringLiteral("分组");
inline const QString kTypeRange = QStringLiteral("特段");
inline const QString kTypeBundle = QStringLiteral("包特");
// A linked-number or any-position order is "特平|" followed by its kind: "特平|五不中", "特平|平特一肖".
inline const QString kTypeLinkedPrefix = QStringLiteral("特平|");
QString linkedType(const QString &kind);
// The types whose lines are one single-number row: "散码", "分组", "特段".
bool isSingleNumberType(const QString &type);

// Methods of single-number orders (方法, TXzRec::XzMethod): the amount on every number, shared over
// the numbers, or a different amount per number ("07=10,08=20").
inline const QString kMethodEach = QStringLiteral("每注");
inline const QString kMethodShare = QStringLiteral("平摊");
inline const QString kMethodEntries = QStringLiteral("异额");

// Kinds counted in signs or tails: the bundle types "二肖" … and "一尾" …, and the any-position
// kinds "平特一肖" …, "平特一尾" ….
QString signCountKind(int count);
QString tailCountKind(int count);
QString anyPositionKind(const QString &countKind);

// "零" … "九" for 0 … 9, empty otherwise.
QString ChineseDigit(int n);

} // namespace lhc
