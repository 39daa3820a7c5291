#pragma once

// A statement prepared once on a PostgreSQL connection and run with bound parameters through
// libpq's extended protocol: the server parses and plans the text once, each call sends only the
// values. Qt's driver would send every call as an EXECUTE text that the server parses again.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace lhc {

class PgStatement {
public:
    // Prepares `sql` (with ? placeholders) on `connection`; throws DbError.
    PgStatement(PGconn *connection, const QString &sql);
    ~PgStatement(); // leaves the server's copy: the connection may be gone already
    // Drops the server's copy; only while the connection is open.
    void release();
    PgStatement(const PgStatement &) = delete;
    PgStatement &operator=(const PgStatement &) = delete;

    // Runs the statement with `params` and keeps its whole result; throws DbError.
    void run(const QVariantList &params);
    bool next();
    QVariant value(int index) const;
    int rowsAffected() const;
    void finish(); // releases the result

    // True while the connection is in the middle of another command (a result still being read
    // row by row): a prepared statement cannot run on it then.
    static bool connectionBusy(PGconn *connection);

private:
    PGconn *m_connection;
    QByteArray m_name;
    int m_paramCount = 0;
    std::vector<bool> m_wholeParams; // parameters of a whole-number type
    PGresult *m_result = nullptr;
    int m_row = -1;
};

// The text with each ? outside quotes replaced by $1, $2, …; `count` receives their number.
QByteArray numberedPlaceholders(const QString &sql, int *count);

} // namespace lhc
