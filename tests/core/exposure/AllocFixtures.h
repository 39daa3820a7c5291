/*
 * Inline helpers insert SanMa, BaoTe and Plm rows directly through ExSql. Allocation and report
 * tests use them to set up stored bets without posting orders. Each row takes the given ID, level
 * and optional report number, with a fixed default time. Every insert is wrapped in ASSERT_TRUE,
 * so a failed insert stops the calling test, and the helpers must return void.
 */
#pragma once

#include "store/DataAccess.h"

#include <QString>

#include <gtest/gtest.h>

// Rows written directly, as posting leaves them, for the allocation and report tests.
namespace lhc::test {

// A SanMa row with one amount on one number.
inline void addSanMa(const QString &id, const QString &level, const QString &name, int number, double amount,
                     const QString &note = {}, int spread = 0, const QString &sbdh = {})
{
    // The number picks a two-digit column: 7 becomes t07 and 12 becomes t12, and only that column
    // receives the amount.
    const QString column = QStringLiteral("t%1").arg(number, 2, 10, QLatin1Char('0'));
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO SanMa (ID, 上报单号, 时间, 级别, 姓名, 备注, 是否摊入, ") + column +
                          QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {id, sbdh, QStringLiteral("2026-12-11 20:00:00"), level, name, note, spread, amount}));
}

inline void addBaoTe(const QString &id, const QString &level, const QString &method, const QString &item, double amount,
                     int spread = 0, const QString &sbdh = {},
                     const QString &time = QStringLiteral("2026-12-11 20:00:00"))
{
    // BaoTe and Plm rows always carry the name 甲; tests tell rows apart by ID, level, method and
    // item.
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO BaoTe (ID, 上报单号, 时间, 级别, 姓名, 方法, 项目, 金额, 是否摊入) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {id, sbdh, time, level, QStringLiteral("甲"), method, item, amount, spread}));
}

inline void addPlm(const QString &id, const QString &level, const QString &method, const QString &item, double amount,
                   const QString &sbdh = {}, const QString &time = QStringLiteral("2026-12-11 20:00:00"))
{
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO Plm (ID, 上报单号, 时间, 级别, 姓名, 方法, 项目, 金额) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {id, sbdh, time, level, QStringLiteral("甲"), method, item, amount}));
}

// With no condition given, every row of the table is counted.
inline int countRows(const QString &table, const QString &condition = QStringLiteral("1 = 1"),
                     const QVariantList &params = {})
{
    return GetRecordCount(table, condition, params);
}

} // namespace lhc::test
