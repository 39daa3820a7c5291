#pragma once

#include "domain/BetOrder.h"
#include "store/AuditTrail.h"
#include "store/ChangeNotice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lhc {

// Columns ("t01" …) and amounts of one single-number row, in order of first appearance.
struct NumberSpread {
    QStringList columns;
    QList<double> amounts;
    bool isEmpty() const { return columns.isEmpty(); }
};

// Numbers and group names of `numbers` spread by method: "每注" puts the amount on every
// occurrence, anything else ("平摊") shares it over all occurrences (share rounded first).
NumberSpread SpreadEven(const QString &numbers, const QString &method, double amount);

// Entries "key=amount" (a key is a number or a group name); numbers named by several entries
// get the sum. `error` is set and an empty spread returned when an amount is not a number.
NumberSpread SpreadList(const QString &entries, QString *error = nullptr);

// The four "特平|" kinds that bet on the sum of the draw ("总大", "总小", "总单", "总双"): one line, no numbers.
bool IsTotalKind(const QString &kind);

// The line rows an order writes, as posting computes them from its type, method, items and amount.
struct OrderRows {
    struct Line {
        QString method, item, numbers;
        double amount = 0;
    };
    NumberSpread single;        // the SanMa row of a "散码", "分组" or "特段" order
    std::optional<Line> bundle; // the BaoTe row of a "包特" order
    QList<Line> items;          // the Plm rows of a "特平|" order
    QString error;              // an entry whose amount is not a number

    // The amount of each line that carries stake: every number of the single-number row, the BaoTe
    // row, every Plm row. (A bundle's "包特摊入" row shows its stake on numbers; it adds none.)
    QList<double> stakes() const;
};
// Reads nothing from the database.
OrderRows BuildOrderRows(const TXzRec &order);

// The summary text stored with an order in 摘要.
QString OrderSummary(const TXzRec &order);

// The operation-log line of an order (time and total as the DISPLAYTIME / DISPLAYZE settings say).
QString OrderLogLine(const TXzRec &order);

// Writes the order: the xzlb header and its SanMa, BaoTe or Plm rows in one transaction (a savepoint
// inside the caller's). On failure nothing of the order stays and ErrInfo holds the database message,
// or the entry limit's refusal (EntryLimitRefusal) of an amount beyond it.
TXzInfo PostOrder(const TXzRec &order);

// The same rows inside the caller's transaction; throws DbError (also for an order beyond the entry
// limit). Every writer of orders comes here: the order's audit record is written with the rows, its
// log line (LogOperation) and its change notice (ChangeNotice.h) go out after the commit, the
// outermost one when the order is part of a batch.
void WriteOrderRows(const TXzRec &order);
// The log line and change notice of an order whose rows are in the book, registered in the caller's
// transaction: WriteOrderRows's last step, and the network server's for a booking whose commit it
// could not hear (found by its identifier afterwards).
void NoteOrderWritten(const TXzRec &order);
// WriteOrderRows as a booking result (the network server's booking inside its own transaction).
TXzInfo BookOrder(const TXzRec &order);

// Removes one order whole (its Plm, SanMa, BaoTe and xzlb rows) in one transaction.
// False for an empty identifier or a database error; an unknown identifier removes nothing.
bool DeleteOrder(const QString &id, QString *error = nullptr);
// The same statements inside the caller's transaction, with the change noted and recorded in the
// audit trail under `action` (the order's lines before it); throws DbError.
void DeleteOrderRows(const QString &id, AuditAction action = AuditAction::OrderDeleted);

// How an order is named in the audit trail: its identifier, marked when it came or went over the network.
QString orderAuditObject(const QString &id, const QString &source);

} // namespace lhc
