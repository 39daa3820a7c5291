#pragma once

#include <QString>
#include <QTemporaryDir>

namespace lhc::test {

// A PostgreSQL server of one test's own (scripts/pg-test-server.sh), for what the shared test server
// must not go through: being stopped at once, as a power cut would, and started again.
class PrivatePostgres {
public:
    PrivatePostgres();
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres &) = delete;
    PrivatePostgres &operator=(const PrivatePostgres &) = delete;

    bool ok() const { return !m_url.isEmpty(); }
    QString error() const { return m_error; }
    QString url() const { return m_url; } // the server's "postgres" database
    bool crash();                         // pg_ctl stop -m immediate
    bool resume();                        // started again on the same port

private:
    bool run(const QString &command, QString *output = nullptr);

    QTemporaryDir m_parent;
    QString m_dir;
    QString m_url;
    QString m_error;
};

} // namespace lhc::test
