/*
 * Reads and writes the alert line of each number 1 to 49 in table JJX. alertLineTexts turns the
 * stored map into box texts. saveAlertLines checks every text with wholeAmount before writing,
 * then inside runTransaction updates or inserts each number and gathers before/after pairs into
 * one settings audit entry.
 */
#include "admin/AlertLines.h"

#include "app/Amount.h"
#include "app/Refusal.h"
#include "exposure/Exposure.h"
#include "numbers/Groups.h"
#include "store/AuditTrail.h"
#include "store/ChangeNotice.h"
#include "store/Database.h"

namespace lhc {

namespace {

// Accepts 1 to 7 ASCII digits and nothing else: "1234567" passes, while "12345678", "-5", "1.5"
// and "" fail; seven digits keep toInt within int.
bool wholeAmount(const QString &text)
{
    if (text.isEmpty() || text.size() > 7)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QList<QString> alertLineTexts()
{
    const QHash<int, double> lines = LoadAlertLines();
    QList<QString> texts;
    for (int n = 1; n <= 49; ++n)
        texts << (lines.contains(n) ? formatAmount(lines.value(n)) : QString());
    return texts;
}

bool saveAlertLines(const QList<QPair<int, QString>> &lines, int *refusedNumber, QString *message)
{
    for (const auto &[number, text] : lines) {
        const QString t = text.trimmed();
        // Every entry is checked before anything is written, so one bad text stops the whole save
        // and refusedNumber gets the first failing number.
        if (number < 1 || number > 49 || (!t.isEmpty() && !wholeAmount(t))) {
            if (refusedNumber)
                *refusedNumber = number;
            return refuse(message, QStringLiteral("警戒线必须是不超过七位的整数：") + numberText(number));
        }
    }
    Database &db = Database::instance();
    return runTransaction(
        [&] {
            noteChange(ChangeKind::Settings);
            const QHash<int, double> stored = LoadAlertLines();
            AuditChanges changes;
            for (const auto &[number, text] : lines) {
                const int value = text.trimmed().isEmpty() ? 0 : text.trimmed().toInt();
                changes.compare(numberText(number), formatAmount(stored.value(number)), QString::number(value));
                QSqlQuery q = db.exec(QStringLiteral("UPDATE JJX SET 警戒线 = ? WHERE TRIM(号码) = ?"),
                                      {value, numberText(number)});
                // When no row was updated the number has no row yet, so one is inserted.
                if (q.numRowsAffected() == 0)
                    db.exec(QStringLiteral("INSERT INTO JJX (号码, 警戒线) VALUES (?, ?)"),
                            {numberText(number), value});
            }
            changes.append(AuditAction::SettingChanged, QString(), QStringLiteral("警戒线"));
        },
        message);
}

} // namespace lhc
