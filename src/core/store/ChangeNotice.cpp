#include "store/ChangeNotice.h"

#include "app/Sink.h"
#include "store/Database.h"
#include "store/DatabaseNotice.h"

namespace lhc {

namespace {

Sink<const QList<DataChange> &> g_sink;

// The changes of the transaction that just committed on this thread, gathered by its
// after-commit work and handed on by its last piece.
thread_local QList<DataChange> t_committed;
const char kHandOn = 0;

void handOn()
{
    const QList<DataChange> changes = std::exchange(t_committed, {});
    g_sink(changes);
}

} // namespace

void noteChange(ChangeKind kind, const QString &client)
{
    const DataChange change{kind, client};
    // Stations on a shared PostgreSQL database hear of it through the database: the server holds
    // the notice until this transaction commits and drops it with a rollback.
    if (Database::instance().engine() == Engine::Postgres)
        notifyDatabase(change);
    Transaction::afterCommit([change] {
        if (!t_committed.contains(change))
            t_committed << change;
    });
    Transaction::afterCommitOnce(&kHandOn, handOn);
}

void setChangeSink(std::function<void(const QList<DataChange> &changes)> sink)
{
    g_sink.set(std::move(sink));
}

} // namespace lhc
