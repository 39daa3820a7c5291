#pragma once

#include "store/AuditChain.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lhc {

// What to list of the trail; an empty field does not filter.
struct AuditFilter {
    QString since;        // from this time on: "yyyy-MM-dd" or "yyyy-MM-dd HH:mm[:ss]"
    QString until;        // up to this time; a date alone means up to the end of that day
    QString operatorName; // exactly this operator
    QString client;       // exactly this client or dealer
    QString action;       // exactly this action ("下注", "撤销下注" … AuditTrail.h)
};

// Whether the filter's times and action can be read; false with the message naming the field.
bool checkAuditFilter(const AuditFilter &filter, QString *message = nullptr);

// The records that pass the filter in chain order; with `latest` > 0 only the last that many.
// Throws DbError.
QList<AuditRecord> auditRecords(const AuditFilter &filter, int latest = 0);

// The operators and the clients or dealers the trail names, each sorted, for the filters' lists.
struct AuditNames {
    QStringList operators;
    QStringList clients;
};
AuditNames auditNames();

} // namespace lhc
