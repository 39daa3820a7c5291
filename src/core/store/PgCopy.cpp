#include "store/PgCopy.h"

#include "store/Database.h"
#include "store/PgStatement.h"

#include <QLocale>

#include <libpq-fe.h>

namespace lhc {

namespace {

QString lastError(PGconn *connection)
{
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

// The command's outcome; every result is read, so that the connection is ready for the next one.
void finishCommand(PGconn *connection)
{
    QString error;
    QString state;
    while (PGresult *result = PQgetResult(connection)) {
        // A connection that failed keeps answering with a copy state: ending it is all there is.
        if (PQresultStatus(result) == PGRES_COPY_IN && PQputCopyEnd(connection, "lhc: the copy was abandoned") != 1) {
            PQclear(result);
            throw DbError(lastError(connection));
        }
        if (PQresultStatus(result) != PGRES_COMMAND_OK && error.isEmpty()) {
            error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        }
        PQclear(result);
    }
    if (!error.isEmpty())
        throw DbError(error, state);
}

} // namespace

void PgCopyRows::add(const QVariant &value)
{
    if (m_rowStarted)
        m_data += '\t';
    m_rowStarted = true;
    switch (value.typeId()) {
    case QMetaType::Double:
        // The shortest form that reads back as the same double.
        m_data += QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        m_data += QByteArray::number(value.toLongLong());
        return;
    default:
        break;
    }
    if (value.isNull()) {
        m_data += "\\N";
        return;
    }
    for (const char c : value.toString().toUtf8()) {
        switch (c) {
        case '\\':
            m_data += "\\\\";
            break;
        case '\t':
            m_data += "\\t";
            break;
        case '\n':
            m_data += "\\n";
            break;
        case '\r':
            m_data += "\\r";
            break;
        default:
            m_data += c;
        }
    }
}

void PgCopyRows::endRow()
{
    m_data += '\n';
    m_rowStarted = false;
}

void PgCopyRows::clear()
{
    m_data.clear();
    m_rowStarted = false;
}

void pgCopyIn(const QString &table, const PgCopyRows &rows)
{
    PGconn *connection = Database::postgresHandle(Database::instance().connection());
    if (!connection)
        throw DbError(QStringLiteral("COPY needs a PostgreSQL connection"));
    if (PgStatement::connectionBusy(connection))
        throw DbError(QStringLiteral("the connection is still reading another result"));
    const QByteArray command = "COPY " + table.toUtf8() + " FROM STDIN";
    PGresult *start = PQexec(connection, command.constData());
    const ExecStatusType status = PQresultStatus(start);
    if (status != PGRES_COPY_IN) {
        const QString error = QString::fromUtf8(PQresultErrorMessage(start)).trimmed();
        const QString state = QString::fromLatin1(PQresultErrorField(start, PG_DIAG_SQLSTATE));
        PQclear(start);
        finishCommand(connection);
        throw DbError(error, state);
    }
    PQclear(start);
    const bool sent = PQputCopyData(connection, rows.data().constData(), static_cast<int>(rows.data().size())) == 1;
    const QString sendError = sent ? QString() : lastError(connection);
    // Ended with an error when the data did not go: the server then drops the whole COPY.
    if (PQputCopyEnd(connection, sent ? nullptr : "lhc: sending the rows failed") != 1) {
        const QString endError = lastError(connection);
        // What the server still has to say is read, so that a connection that lives on is free.
        try {
            finishCommand(connection);
        } catch (const DbError &) {}
        throw DbError(endError);
    }
    finishCommand(connection);
    if (!sent)
        throw DbError(sendError);
}

} // namespace lhc
