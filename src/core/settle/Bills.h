#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lhc {

// One row of the history bills (lszd).
struct BillRow {
    int id = 0;
    QString level, name, date, period, drawText, summary;
    double amount = 0;
};

// What one view of the ledger shows: its rows in ID order, the balance label and the balance.
struct BillView {
    QList<BillRow> rows;
    QString label;
    double balance = 0;
};

// All rows of one side ("玩家" or "上庄"); the balance of all its people.
BillView SideBills(const QString &level);
// The people of one side in the order their accounts were made.
QStringList SidePeople(const QString &level);
// The rows of one name (of either level); the balance read from the side `level`.
BillView PersonBills(const QString &name, const QString &level);
// Every row; the balance is the dealers' balance minus the clients' balance.
BillView AllBills();

// The balances: a client's bills count "应付", "收款" (and the older "输") positive, every other
// kind negative; a dealer's the other way round. Empty `name` means the whole side.
double ClientBalance(const QString &name = {});
double DealerBalance(const QString &name = {});

// Recording a payment. `amountText` as typed: empty or 0 writes nothing and says nothing; an
// amount beyond the entry limit is refused. A payment beyond the balance (one that takes the
// person's balance past 0, or further from it) is written only when `confirmBeyond` answers yes
// to a question naming the balance after it; declined, nothing is written or said.
enum class PaymentKind { Receive, Pay };
struct PaymentResult {
    bool written = false;
    bool error = false; // shown with a warning icon
    QString message;    // empty when there is nothing to say
    QString caption;    // "输入错误" for a bad amount, else empty
};
using PaymentConfirm = std::function<bool(const QString &question)>;
PaymentResult RecordPayment(const QString &level, const QString &name, PaymentKind kind, const QString &amountText,
                            const PaymentConfirm &confirmBeyond);
// The question of a payment beyond the balance, empty when it is within it.
QString PaymentBeyondBalanceQuestion(const QString &level, const QString &name, PaymentKind kind, double amount);

// Said before an order of `name` entered at `orderTime` (the stored time text) is withdrawn or
// undone when the bill of the last settled period (KJHM) was posted for `name` after it: that bill
// counts the order and does not change with it. Empty otherwise.
QString PostedBillWarning(const QString &name, const QString &orderTime);
// The question before withdrawing or undoing such an order, with that warning in front.
QString WithBillWarning(const QString &question, const QString &name, const QString &orderTime);

// The row with an ID, when there is one.
std::optional<BillRow> FindBill(int id);

// The question and the deletion of one row by its ID.
QString deleteBillQuestion();
bool DeleteBillRow(int id);

// Deletes every row of the name (both levels). Returns the message to show.
QString clearBillsQuestion(const QString &name);
bool ClearBills(const QString &name, QString *message = nullptr);
// How many bill rows a person has.
int billCount(const QString &name);

// Narrows a view's rows to one period key (empty: any period) and to dates from `from` to `to`
// (both included; an invalid date leaves that side open).
struct BillFilter {
    QString period;
    QDate from, to;
    bool isEmpty() const { return period.isEmpty() && !from.isValid() && !to.isValid(); }
};
QList<BillRow> filterBills(const QList<BillRow> &rows, const BillFilter &filter);

// The period keys of the bills, newest first.
QStringList billPeriods();

// The sum of rows as a view reads them: the client reading for "玩家", the dealer reading for
// "上庄", and for an empty level (the all view) the dealers' rows less the clients' rows.
double billsSum(const QList<BillRow> &rows, const QString &level);

// The number text of a balance or amount as the ledger shows it.
QString billAmountText(double value);

} // namespace lhc
