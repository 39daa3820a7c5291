#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace lhc {

// What a change touched, for those who follow the data.
enum class ChangeKind {
    Orders,     // orders posted, booked for a remote station, deleted, undone, lines cleared
    Reports,    // report batches posted or withdrawn
    Accounts,   // clients and dealers added, renamed, deleted, reordered, their credit and network
    Odds,       // odds, rebates and the play kinds an account may play
    Settings,   // stored settings that change figures: bundle spread, alert lines, short codes
    Settlement, // a draw's results written to the bets, posted to the bills
    Bills,      // payments and deletions in the history bills
    Period,     // the period's data cleared
};

struct DataChange {
    ChangeKind kind = ChangeKind::Orders;
    QString client; // the client or dealer concerned; empty when the change is not about one
    bool operator==(const DataChange &) const = default;
};

// The one call for "data changed": a writer calls it inside the transaction of its change (or
// right after a statement that committed on its own). When the outermost transaction commits,
// the change sink hears, once, of every distinct change the transaction noted; of work rolled back
// nobody hears.
void noteChange(ChangeKind kind, const QString &client = {});

// Where committed changes go: a front end tells the other stations (SendRefresh). Called on the
// committing thread, which may be any thread, once per transaction; it must not block. An empty
// function drops them.
void setChangeSink(std::function<void(const QList<DataChange> &changes)> sink);

} // namespace lhc
