#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lhc {

// The bundle-special spread table (btdh) as the settings dialog and the command line edit it.
// After a change the stored bundle-special bets are spread again (RespreadAll, entry/Baote.h).

struct SpreadRow {
    QString type;      // 包特类型, the key; "其它" serves every type without a row
    bool tie = false;  // 打和
    QString tieNumber; // 打和码, two digits or empty
    int tieRate = 0;   // 打和码摊入率, percent of a number's share
    int rate = 0;      // 摊入率, thousandths of the stake per number
    bool even = false; // 平均摊入
    bool operator==(const SpreadRow &) const = default;
};

// All rows: the bundle types of a new database in their order, then any others by name.
QList<SpreadRow> spreadRows();

// Checks a row as typed: a tie number is empty or a number 1-49 (made two digits here), the rates
// are whole numbers from 0 to 1000000. False with the reason.
bool checkSpreadRow(SpreadRow &row, QString *message = nullptr);

// Writes the given rows (matched by type) in one transaction, each checked first; when one is
// refused nothing is written.
bool saveSpreadRows(const QList<SpreadRow> &rows, QString *message = nullptr);

// The column titles of the table, which are also the field names of setSpreadField.
const QStringList &spreadFields();

// Sets one field of one type's row ("打和" and "平均摊入" take 1/0, yes/no, on/off).
bool setSpreadField(const QString &type, const QString &field, const QString &value, QString *message = nullptr);

} // namespace lhc
