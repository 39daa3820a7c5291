/*
 * Inserts bet rows into SanMa, BaoTe and Plm, and sets JJX alert lines, through parameterised
 * ExSql calls. Each helper asserts that its statement succeeded. These are gtest ASSERT_ macros in
 * void functions, so a failure returns from the helper only, and the calling test carries on.
 */
#pragma once

// Bet rows written straight into the line tables, so the figures can be tested without posting.

#include "numbers/Groups.h"
#include "store/DataAccess.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace lhc::test::rows {

// One SanMa row: `amounts` maps numbers to stakes; `spread` marks a "包特摊入" row and
// `countedIn` its 是否摊入.
inline void addSanMa(const QString &level, const QString &name, const QMap<int, double> &amounts, bool spread = false,
                     bool countedIn = false)
{
    // ID is the literal "G" for every row. The stake columns are appended after these five.
    QStringList columns{QStringLiteral("ID"), QStringLiteral("级别"), QStringLiteral("姓名"), QStringLiteral("备注"),
                        QStringLiteral("是否摊入")};
    QVariantList values{QStringLiteral("G"), level, name, spread ? QStringLiteral("包特摊入") : QString(),
                        yesNo(countedIn)};
    // Each stake gets its own column, named t plus the number text. QMap iterates in ascending key
    // order, and columns and values are appended in the same loop, so they stay paired.
    for (auto it = amounts.begin(); it != amounts.end(); ++it) {
        columns << QStringLiteral("t") + numberText(it.key());
        values << it.value();
    }
    // There is one ? per column: three stakes give eight marks, for 5 + 3 columns.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO SanMa (") + columns.join(QLatin1Char(',')) +
                          QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                      values));
}

// 号码 is filled from GroupNumbers(item), so a row's numbers follow from its item text and are not
// given by the caller.
inline void addBaoTe(const QString &level, const QString &name, const QString &method, const QString &item,
                     double amount)
{
    ASSERT_TRUE(
        ExSql(QStringLiteral(
                  "INSERT INTO BaoTe (ID, 时间, 级别, 姓名, 方法, 项目, 号码, 金额) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("B"), QStringLiteral("2026-12-12 20:00:00"), level, name, method, item,
               GroupNumbers(item), amount}));
}

inline void addPlm(const QString &level, const QString &name, const QString &method, const QString &item, double amount)
{
    ASSERT_TRUE(
        ExSql(QStringLiteral(
                  "INSERT INTO Plm (ID, 时间, 级别, 姓名, 方法, 项目, 号码, 金额) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("P"), QStringLiteral("2026-12-12 20:00:00"), level, name, method, item,
               GroupNumbers(item), amount}));
}

// This only changes an existing JJX row whose 号码 matches the number text. It adds no row.
inline void setAlertLine(int number, int line)
{
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE JJX SET 警戒线 = ? WHERE 号码 = ?"), {line, numberText(number)}));
}

} // namespace lhc::test::rows
