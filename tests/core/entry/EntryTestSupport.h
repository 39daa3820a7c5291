#pragma once

#include "app/Amount.h"
#include "domain/BetOrder.h"
#include "entry/PrepareOrder.h"
#include "numbers/Groups.h"
#include "store/Database.h"

#include <QStringList>

namespace lhc::test {

// An order for one account, prepared as an entry screen would.
inline TXzRec preparedOrder(const QString &name, const QString &type, const QString &method, const QString &item,
                            double amount, double total)
{
    TXzRec o = makeOrder(name, type, method, item, amount, total);
    PrepareOrder(o);
    return o;
}

// The non-zero number columns of the SanMa rows of one order: "t01=20,t02=10" (in number order).
inline QString sanmaColumns(const QString &id, const QString &note = {})
{
    QStringList cols;
    for (int n = 1; n <= 49; ++n)
        cols << QStringLiteral("SUM(t") + numberText(n) + QLatin1Char(')');
    QSqlQuery q = Database::instance().exec(QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) +
                                                QStringLiteral(" FROM SanMa WHERE ID = ? AND 备注 = ?"),
                                            {id, note});
    QStringList out;
    if (q.next())
        for (int n = 1; n <= 49; ++n)
            if (const double v = q.value(n - 1).toDouble(); v != 0)
                out << QStringLiteral("t") + numberText(n) + QLatin1Char('=') + formatAmount(v);
    return out.join(QLatin1Char(','));
}

} // namespace lhc::test
