#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace lhc {

// Rows for PostgreSQL's COPY … FROM STDIN in its text format: one line a row, fields apart by tabs.
class PgCopyRows {
public:
    void add(const QVariant &value); // the next field of the current row
    void endRow();
    const QByteArray &data() const { return m_data; }
    void clear();

private:
    QByteArray m_data;
    bool m_rowStarted = false;
};

// Copies `rows` into `table` on this thread's PostgreSQL connection, inside its transaction: the
// rows travel as they are, with no statement text or array for the server to parse. Throws DbError.
void pgCopyIn(const QString &table, const PgCopyRows &rows);

} // namespace lhc
