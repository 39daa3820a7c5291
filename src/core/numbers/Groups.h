#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace lhc {

// One row of the fixed group table.
struct GroupRow {
    QString name;
    QList<int> numbers; // ascending
    QString category;
    QString numbersText() const; // "09,21,33,45"
};

// One row of the bundle-special category table.
struct CategoryRow {
    QString name;
    int mostItems; // 0: cannot be bet as a bundle-special bet
};

// The 154 groups in table order.
const QList<GroupRow> &groupTable();
// The 23 categories of the bundle-special category table, in table order.
const QList<CategoryRow> &categoryTable();
// Looks a group up by exact name; nullptr when unknown.
const GroupRow *findGroup(const QString &name);
// The names of the groups of one category in table order.
QStringList groupsOfCategory(const QString &category);

// Two-digit form of a number 1..49 ("05").
QString numberText(int n);
// The number an element names when it converts to an integer 1..49, else 0.
int numberOf(const QString &element);

// Comma list of numbers and group names -> comma list of two-digit numbers (duplicates kept,
// numbers copied as written, unknown elements dropped).
QString GroupNumbers(const QString &items);
// The group of `category` whose numbers contain the number (the last match in table order).
QString GroupOfNumber(const QString &number, const QString &category);
// Names grouped by category, categories in order of first appearance.
QList<QPair<QString, QString>> SplitByCategory(const QString &names);
// The program's one list-splitting rule (blanks also separate, double quotes group an item).
QString GetListItem(const QString &text, int position, QChar delimiter = QLatin1Char(','));
int GetListCount(const QString &text, QChar delimiter = QLatin1Char(','));
// All items of a list split by that rule.
QStringList SplitList(const QString &text, QChar delimiter = QLatin1Char(','));

// The wave colour group ("红波", "绿波", "蓝波") of a number.
QString WaveOf(int n);

// Group-name columns of the group trend table, in table order.
QStringList trendGroupColumns();

} // namespace lhc
