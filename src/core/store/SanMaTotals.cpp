/*
 * Keeps SanMaSum holding, for each key of 级别, 姓名, spread flag and 是否摊入, the sums of SanMa's 49
 * amount columns t01…t49. Triggers on SanMa add every inserted row to its key and subtract every
 * deleted one; an update does both. PostgreSQL gets one PL/pgSQL trigger and SQLite gets three. A
 * table created here is filled once from the existing SanMa rows, after the triggers are in place.
 */
#include "store/SanMaTotals.h"

#include "store/Database.h"
#include "store/PgTrigger.h"
#include "store/Schema.h"

#include <QSqlQuery>
#include <QStringList>

namespace lhc {

namespace {

QString column(int n)
{
    // Example: 7 gives "t07" and 49 gives "t49".
    return QStringLiteral("t%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The upsert that adds (sign "") or subtracts (sign "-") one SanMa row (NEW or OLD) to its totals row.
QString upsert(const QString &row, const QString &sign)
{
    // Example for "OLD" with "-": values hold "-OLD.t01" and so on, and a conflict sets t01 =
    // SanMaSum.t01 + excluded.t01, which subtracts the old amounts. When no totals row exists yet,
    // a new row holding the negated amounts is inserted.
    QStringList cols, values, sets;
    for (int n = 1; n <= 49; ++n) {
        cols << column(n);
        values << sign + row + QLatin1Char('.') + column(n);
        sets << column(n) + QStringLiteral(" = SanMaSum.") + column(n) + QStringLiteral(" + excluded.") + column(n);
    }
    // The third key field is -1 when 备注 is '包特摊入' and 0 otherwise, with NULL counting as empty.
    // The initial fill uses the same expression, so trigger rows and filled rows share one key.
    return QStringLiteral("INSERT INTO SanMaSum (级别, 姓名, 包特摊入, 是否摊入, ") + cols.join(QLatin1Char(',')) +
        QStringLiteral(") VALUES (") + row + QStringLiteral(".级别, ") + row +
        QStringLiteral(".姓名, CASE WHEN COALESCE(") + row +
        QStringLiteral(".备注, '') = '包特摊入' THEN -1 ELSE 0 END, ") + row + QStringLiteral(".是否摊入, ") +
        values.join(QLatin1Char(',')) +
        QStringLiteral(") ON CONFLICT (级别, 姓名, 包特摊入, 是否摊入) DO UPDATE SET ") + sets.join(QLatin1Char(','));
}

} // namespace

void createSanMaTotals(bool postgres)
{
    Database &db = Database::instance();
    // Checked before the CREATE, so that the fill at the end runs only for a table made by this
    // call.
    const bool existed = db.connection().tables().contains(kSanMaTotalsTable, Qt::CaseInsensitive);
    QStringList names, definitions, sums;
    for (int n = 1; n <= 49; ++n) {
        names << column(n);
        definitions << column(n) + QLatin1Char(' ') + columnTypeSql(ColumnType::Amount, postgres);
        sums << QStringLiteral("SUM(") + column(n) + QLatin1Char(')');
    }
    if (!existed)
        db.exec(QStringLiteral("CREATE TABLE SanMaSum (级别 TEXT NOT NULL, 姓名 TEXT NOT NULL, "
                               "包特摊入 INTEGER NOT NULL, 是否摊入 INTEGER NOT NULL, ") +
                definitions.join(QStringLiteral(", ")) +
                QStringLiteral(", PRIMARY KEY (级别, 姓名, 包特摊入, 是否摊入))"));

    if (postgres) {
        // DELETE and UPDATE subtract OLD, and INSERT and UPDATE add NEW. RETURN NULL is the return
        // value of an AFTER row trigger, which the server ignores.
        const QString body = QStringLiteral(" BEGIN IF TG_OP IN ('DELETE', 'UPDATE') THEN ") +
            upsert(QStringLiteral("OLD"), QStringLiteral("-")) +
            QStringLiteral("; END IF; IF TG_OP IN ('INSERT', 'UPDATE') THEN ") +
            upsert(QStringLiteral("NEW"), QString()) + QStringLiteral("; END IF; RETURN NULL; END ");
        ensurePgTrigger(QStringLiteral("sanma_sum"), QStringLiteral("SanMa"),
                        QStringLiteral("INSERT OR UPDATE OR DELETE"), body);
    } else {
        // IF NOT EXISTS keeps an existing SQLite trigger even if its text differs, whereas
        // ensurePgTrigger compares the body.
        db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS sanma_sum_ins AFTER INSERT ON SanMa BEGIN ") +
                upsert(QStringLiteral("NEW"), QString()) + QStringLiteral("; END"));
        db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS sanma_sum_del AFTER DELETE ON SanMa BEGIN ") +
                upsert(QStringLiteral("OLD"), QStringLiteral("-")) + QStringLiteral("; END"));
        db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS sanma_sum_upd AFTER UPDATE ON SanMa BEGIN ") +
                upsert(QStringLiteral("OLD"), QStringLiteral("-")) + QStringLiteral("; ") +
                upsert(QStringLiteral("NEW"), QString()) + QStringLiteral("; END"));
    }

    if (!existed) {
        // A database from before the totals table (a saved period file): total what is there.
        const QString spread = QStringLiteral("CASE WHEN COALESCE(备注, '') = '包特摊入' THEN -1 ELSE 0 END");
        // The fill reads only SanMa and inserts into SanMaSum, so the new triggers on SanMa do not
        // fire and no row is counted twice.
        db.exec(QStringLiteral("INSERT INTO SanMaSum (级别, 姓名, 包特摊入, 是否摊入, ") +
                names.join(QLatin1Char(',')) + QStringLiteral(") SELECT 级别, 姓名, ") + spread +
                QStringLiteral(", 是否摊入, ") + sums.join(QLatin1Char(',')) +
                QStringLiteral(" FROM SanMa GROUP BY 级别, 姓名, ") + spread + QStringLiteral(", 是否摊入"));
    }
}

} // namespace lhc
