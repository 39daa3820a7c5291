#pragma once

#include <QList>
#include <QString>

namespace lhc {

// One play-type row of an account's (or the default scheme's) odds.
struct OddsRow {
    int id = 0;
    QString playType;      // 玩法
    double odds = 0;       // 赔率, includes the returned stake
    double rebate = 0;     // 回水, percent
    bool available = true; // 可用
};

// Which field of an odds row a refusal is about.
enum class OddsField { Odds, Rebate };

// Why the odds and rebate of a play type may not be saved, naming the field by its column title
// ("赔率倍数", "回水百分比"); empty when they may. Odds are above 0 and at most the entry limit
// (the play types of the year's sign and of tail 0 may hold 0: the ordinary odds apply); the
// rebate is 0 to 100 percent. A value that is not a number (NaN) is refused.
QString CheckOdds(const QString &playType, double odds, double rebate, OddsField *field = nullptr);

// The rows of `name` in ID order ("默认" gives the default scheme).
QList<OddsRow> oddsRows(const QString &name);

// Appends to `name` every play type of the default scheme it lacks, in the default order,
// with the default values. Returns how many rows were added.
int completeOdds(const QString &name);

// Writes odds, rebate and the available flag of the given rows (matched by ID, owned by `name`)
// in one transaction. False with CheckOdds' refusal of the first row out of range (nothing is
// written), or with the error's text (caption "数据提交失败") when writing fails.
bool saveOdds(const QString &name, const QList<OddsRow> &rows, QString *message = nullptr);

// Sets one play type of `name`; false with a message when it has no such play type or CheckOdds
// refuses the values.
bool setOdds(const QString &name, const QString &playType, double odds, double rebate, QString *message = nullptr);

// Opens or closes play types to the network orders of `name` (可用); "全部" means every play type.
// False with a message when it has no such play type.
bool setPlayTypesAvailable(const QString &name, const QStringList &playTypes, bool available,
                           QString *message = nullptr);

// Makes the odds of `name` the default scheme: each default row takes the values of the row
// with the same play type; play types the default lacks are appended to it.
bool setAsDefaultScheme(const QString &name, QString *message = nullptr);

// Copies the odds of `name` to every other account of its level: each target row takes the
// values of the row with the same play type; play types the target lacks are appended.
bool copyOddsToLevel(const QString &name, QString *message = nullptr);

// Questions of the two operations above, for the level word "玩家" or "上庄".
QString setAsDefaultQuestion(const QString &levelWord);
QString copyToAllQuestion(const QString &levelWord);

} // namespace lhc
