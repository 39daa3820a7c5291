#include "store/SanMaTotals.h"

#include "store/Database.h"

#include <QStringList>

namespace lhc {

namespace {

const QString kKey = QStringLiteral("级别, 姓名, 备注, 是否摊入");

QStringList numberColumns()
{
    QStringList cols;
    for (int i = 1; i <= 49; ++i)
        cols << QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
    return cols;
}

// Adds (sign "") or takes away (sign "-") one SanMa row (`row` is NEW or OLD) to its key's totals.
QString addRowSql(const QString &row, const QString &sign)
{
    const QStringList cols = numberColumns();
    QStringList values{row + QStringLiteral(".级别"), row + QStringLiteral(".姓名"), row + QStringLiteral(".备注"),
                       row + QStringLiteral(".是否摊入")};
    QStringList sets;
    for (const QString &c : cols) {
        values << sign + row + QLatin1Char('.') + c;
        sets << c + QStringLiteral(" = SanMaHz.") + c + QStringLiteral(" + excluded.") + c;
    }
    return QStringLiteral("INSERT INTO SanMaHz (") + kKey + QStringLiteral(", ") + cols.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + QStringLiteral(") ON CONFLICT (") + kKey +
           QStringLiteral(") DO UPDATE SET ") + sets.join(QStringLiteral(", "));
}

void createTriggers(Database &db)
{
    const QString add = addRowSql(QStringLiteral("NEW"), QString());
    const QString remove = addRowSql(QStringLiteral("OLD"), QStringLiteral("-"));
    if (db.engine() == Engine::Postgres) {
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION sanmahz_sync() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "IF TG_OP <> 'INSERT' THEN ") +
                remove + QStringLiteral("; END IF; IF TG_OP <> 'DELETE' THEN ") + add +
                QStringLiteral("; END IF; RETURN NULL; END $$"));
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS sanmahz_sync ON SanMa"));
        db.exec(QStringLiteral("CREATE TRIGGER sanmahz_sync AFTER INSERT OR UPDATE OR DELETE ON SanMa "
                               "FOR EACH ROW EXECUTE FUNCTION sanmahz_sync()"));
        return;
    }
    db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS sanmahz_ins AFTER INSERT ON SanMa BEGIN ") + add +
            QStringLiteral("; END"));
    db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS sanmahz_del AFTER DELETE ON SanMa BEGIN ") + remove +
            QStringLiteral("; END"));
    db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS sanmahz_upd AFTER UPDATE ON SanMa BEGIN ") + remove +
            QStringLiteral("; ") + add + QStringLiteral("; END"));
}

// Fills the empty table from the SanMa rows already there.
void fillFromSanMa(Database &db)
{
    QStringList sums;
    for (const QString &c : numberColumns())
        sums << QStringLiteral("SUM(") + c + QLatin1Char(')');
    db.exec(QStringLiteral("INSERT INTO SanMaHz (") + kKey + QStringLiteral(", ") + numberColumns().join(QStringLiteral(", ")) +
            QStringLiteral(") SELECT ") + kKey + QStringLiteral(", ") + sums.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM SanMa GROUP BY ") + kKey);
}

} // namespace

void installSanMaTotals()
{
    Database &db = Database::instance();
    QMutexLocker lock(&db.lock());
    if (db.connection().tables().contains(QStringLiteral("SanMaHz"), Qt::CaseInsensitive))
        return;
    QStringList cols{QStringLiteral("级别 TEXT NOT NULL DEFAULT ''"), QStringLiteral("姓名 TEXT NOT NULL DEFAULT ''"),
                     QStringLiteral("备注 TEXT NOT NULL DEFAULT ''"), QStringLiteral("是否摊入 INTEGER NOT NULL DEFAULT 0")};
    for (const QString &c : numberColumns())
        cols << c + QStringLiteral(" DOUBLE PRECISION NOT NULL DEFAULT 0");
    db.exec(QStringLiteral("CREATE TABLE SanMaHz (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')'));
    db.exec(QStringLiteral("CREATE UNIQUE INDEX ux_sanmahz_key ON SanMaHz (") + kKey + QLatin1Char(')'));
    createTriggers(db);
    fillFromSanMa(db);
}

} // namespace lhc
