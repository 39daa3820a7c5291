#pragma once

#include <QList>
#include <QString>

namespace lhc {

// One single-number item of a report as the web-site reporting fills it in: 07=200.
struct WebReportItem {
    int number = 0;   // 1 … 49
    QString amount;   // the amount's shortest decimal text, as it goes into the page's field
    double value = 0; // the same as a number
};

// Reads the items handed over from the keep/report screen (or typed by the operator): number "="
// amount, separated by blanks or commas. Each number once, amounts above 0 and within the entry
// limit. On a refusal nothing is returned and `message` names the item.
bool parseWebReportItems(const QString &text, QList<WebReportItem> *items, QString *message = nullptr);

// The sum of the items' amounts.
double webReportTotal(const QList<WebReportItem> &items);

} // namespace lhc
