#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace lhc {

// Short codes (table xmdm): digits typed in place of a group name. A code belongs to one group
// at most; an empty code means the group has none.

// The groups of the short-code dialog, in its order (67 names in six groups).
struct ShortCodeGroup {
    QString title;
    QStringList names;
};
const QList<ShortCodeGroup> &shortCodeGroups();

// Every row of xmdm: group name -> code (also the empty ones).
QHash<QString, QString> shortCodes();

// Writes the codes of the given groups in one transaction. Each code is checked first (digits
// only, no repeat among the given codes nor with the code of another group); when one is
// refused nothing is written, `refusedIndex` gets its position and `message` the reason
// ("不能存在重复值！" for a repeat).
bool saveShortCodes(const QList<QPair<QString, QString>> &codes, int *refusedIndex = nullptr,
                    QString *message = nullptr);

inline const QString kRepeatedCode = QStringLiteral("不能存在重复值！");

} // namespace lhc
