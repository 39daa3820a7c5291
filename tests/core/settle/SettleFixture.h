/*
 * Fixture for settlement tests over the test database. SetUp empties the person and odds tables,
 * and the helpers insert people, odds, bet rows and single-number rows through bound parameters,
 * asserting that each statement succeeds. BaoTe and Plm rows share one seconds counter for their
 * timestamps, so rows written in sequence get increasing times. breakTable installs an
 * engine-specific trigger that makes writes for one person fail.
 */
#pragma once

#include "TestDatabase.h"

#include "store/DataAccess.h"
#include "store/Database.h"

#include <QStringList>

#include <initializer_list>

namespace lhc::test {

// A database without the default accounts, and small helpers that write bet rows with bound values.
class SettleFixture : public DatabaseTest {
protected:
    void SetUp() override
    {
        // The base fixture may skip the test or fail to open the database, and the deletes must
        // not run then.
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Tests start with no people and no odds, so they see only what they add.
        ASSERT_TRUE(ExSql(QStringLiteral("DELETE FROM khlb")));
        ASSERT_TRUE(ExSql(QStringLiteral("DELETE FROM pl")));
    }

    // One odds row for addPerson, written to pl.
    struct Odds {
        const char *playType;
        double odds;
        double rebate;
    };

    // Converts a UTF-8 literal, because the tests pass Chinese names as char strings.
    static QString u(const char *text) { return QString::fromUtf8(text); }

    void addPerson(const char *level, const char *name, std::initializer_list<Odds> odds = {})
    {
        // Every added person gets 排序 30000.
        ASSERT_TRUE(
            ExSql(QStringLiteral("INSERT INTO khlb (级别, 姓名, 排序) VALUES (?, ?, 30000)"), {u(level), u(name)}));
        for (const Odds &o : odds)
            ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) VALUES (?, ?, ?, ?, -1)"),
                              {u(name), u(o.playType), o.odds, o.rebate}));
    }

    void addBaote(const char *level, const char *name, const char *method, const char *item, const char *numbers,
                  double stake, const char *id = "B")
    {
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO BaoTe (ID, 时间, 级别, 姓名, 方法, 项目, 号码, 金额) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                          {u(id), QStringLiteral("2016-01-02 20:00:%1").arg(++m_second % 60, 2, 10, QLatin1Char('0')),
                           u(level), u(name), u(method), u(item), u(numbers), stake}));
    }

    void addPlm(const char *level, const char *name, const char *method, const char *item, double stake,
                const char *id = "P")
    {
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO Plm (ID, 时间, 级别, 姓名, 方法, 项目, 号码, 金额) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                          {u(id), QStringLiteral("2016-01-02 20:00:%1").arg(++m_second % 60, 2, 10, QLatin1Char('0')),
                           u(level), u(name), u(method), u(item), QString(), stake}));
    }

    // One SanMa row; `note` "包特摊入" marks a spread row.
    void addSingle(const char *level, const char *name, std::initializer_list<std::pair<int, double>> stakes,
                   const char *note = "")
    {
        QStringList cols;
        QStringList marks;
        QVariantList values{u(level), u(name), u(note)};
        for (const auto &[n, amount] : stakes) {
            // Each stake names its column by the two-digit number, so 5 writes to t05.
            // Placeholders and values are appended in the same order, so each value binds to its
            // column.
            cols << QStringLiteral("t%1").arg(n, 2, 10, QLatin1Char('0'));
            marks << QStringLiteral("?");
            values << amount;
        }
        // Only the listed number columns are set, and the ID is always 'S'.
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO SanMa (ID, 级别, 姓名, 备注, ") + cols.join(QLatin1Char(',')) +
                              QStringLiteral(") VALUES ('S', ?, ?, ?, ") + marks.join(QLatin1Char(',')) +
                              QLatin1Char(')'),
                          values));
    }

    // A trigger that makes every change of `table` fail, to show that nothing is half applied.
    void breakTable(const QString &table, const QString &event)
    {
        // SQLite triggers can abort directly in SQL. The other engine needs a plpgsql function for
        // the trigger to call.
        if (Database::instance().engine() == Engine::Sqlite) {
            // The WHEN clause limits the failure to rows whose 姓名 is '乙'; other people's rows
            // still go through.
            ASSERT_TRUE(ExSql(QStringLiteral("CREATE TRIGGER broken BEFORE ") + event + QStringLiteral(" ON ") + table +
                              QStringLiteral(" WHEN NEW.姓名 = '乙' BEGIN SELECT RAISE(ABORT, 'broken'); END")));
        } else {
            // Both created objects are named broken, so a second call in one test would fail its
            // CREATE.
            ASSERT_TRUE(ExSql(QStringLiteral("CREATE FUNCTION broken() RETURNS trigger AS $$ BEGIN "
                                             "IF NEW.姓名 = '乙' THEN RAISE EXCEPTION 'broken'; END IF; RETURN NEW; "
                                             "END $$ LANGUAGE plpgsql")));
            ASSERT_TRUE(ExSql(QStringLiteral("CREATE TRIGGER broken BEFORE ") + event + QStringLiteral(" ON ") + table +
                              QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION broken()")));
        }
    }

private:
    // Shared by addBaote and addPlm, and it only grows.
    int m_second = 0;
};

} // namespace lhc::test
