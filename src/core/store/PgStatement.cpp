/*
 * Prepares SQL once on a PostgreSQL connection under a process-wide unique name, rewriting each ?
 * as $n. It then asks the server for the parameter types, so that it knows which parameters are
 * whole numbers. run() sends the values as text (byte arrays as binary) and keeps the whole
 * result, which next() and value() walk row by row; value() turns each column's result type into a
 * QVariant. finish() frees that result: run() calls it before executing, and so do the destructor
 * and release(). Every failure goes through fail(), which frees the result and throws DbError with
 * the SQLSTATE.
 */
#include "store/PgStatement.h"

#include "store/Database.h"

#include <QLocale>

#include <libpq-fe.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

namespace lhc {

namespace {

// Shared by all threads and connections and never reset, so the names "lhc_1", "lhc_2", … never
// repeat within the process.
std::atomic<quint64> g_statementCounter{0};

// Type identifiers of the built-in types this schema uses (pg_type.oid).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700;

// Reads the message from the result when there is one, else from the connection, and frees the
// result before throwing so callers need not.
[[noreturn]] void fail(PGresult *result, PGconn *connection)
{
    QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection)).trimmed();
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString sqlState = state ? QString::fromLatin1(state) : QString();
    if (result)
        PQclear(result);
    // A failure that reported no text still gives the operator a message.
    if (message.isEmpty())
        message = QStringLiteral("数据库没有回应。");
    throw DbError(message, sqlState);
}

// Maps the words PostgreSQL writes for non-finite floats to their doubles explicitly; any other
// text is read as a decimal number.
double parseDouble(const char *text)
{
    const QByteArray bytes(text);
    if (bytes == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (bytes == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (bytes == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    return bytes.toDouble();
}

} // namespace

// Tracks whether the scan is inside a single- or double-quoted span, where a ? is kept as it is.
// Example: "SELECT '?' WHERE a = ? AND b = ?" becomes "SELECT '?' WHERE a = $1 AND b = $2" with
// count 2.
QByteArray numberedPlaceholders(const QString &sql, int *count)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += c;
    }
    *count = n;
    return out.toUtf8();
}

bool PgStatement::connectionBusy(PGconn *connection)
{
    // PQTRANS_ACTIVE means a command is still in progress on the connection, such as a result
    // still being fetched.
    return PQtransactionStatus(connection) == PQTRANS_ACTIVE;
}

PgStatement::PgStatement(PGconn *connection, const QString &sql)
    : m_connection(connection), m_name("lhc_" + QByteArray::number(++g_statementCounter))
{
    const QByteArray text = numberedPlaceholders(sql, &m_paramCount);
    PGresult *result = PQprepare(m_connection, m_name.constData(), text.constData(), m_paramCount, nullptr);
    if (!result || PQresultStatus(result) != PGRES_COMMAND_OK)
        fail(result, m_connection);
    PQclear(result);
    // The types the server gave the parameters: a double bound to a whole-number column is rounded
    // here as the server rounds a numeric value it converts.
    result = PQdescribePrepared(m_connection, m_name.constData());
    if (!result || PQresultStatus(result) != PGRES_COMMAND_OK)
        fail(result, m_connection);
    // One flag per parameter, in order, so run() can look each one up by its index.
    for (int i = 0; i < m_paramCount; ++i) {
        const Oid type = PQparamtype(result, i);
        m_wholeParams.push_back(type == kInt2 || type == kInt4 || type == kInt8);
    }
    PQclear(result);
}

PgStatement::~PgStatement()
{
    finish();
}

void PgStatement::release()
{
    finish();
    // In the middle of another command the name stays until the connection closes.
    if (PQstatus(m_connection) == CONNECTION_OK && !connectionBusy(m_connection))
        PQclear(PQexec(m_connection, QByteArray("DEALLOCATE " + m_name).constData()));
}

void PgStatement::run(const QVariantList &params)
{
    // Each parameter gets its text, pointer, length and format in parallel arrays. Parameters
    // beyond params.size() keep a null pointer and go as NULL, and any extra entries in params are
    // ignored.
    finish();
    std::vector<QByteArray> values(static_cast<size_t>(m_paramCount));
    std::vector<const char *> pointers(static_cast<size_t>(m_paramCount), nullptr);
    std::vector<int> lengths(static_cast<size_t>(m_paramCount), 0), formats(static_cast<size_t>(m_paramCount), 0);
    for (int i = 0; i < m_paramCount && i < params.size(); ++i) {
        const QVariant &p = params.at(i);
        QByteArray &v = values[static_cast<size_t>(i)];
        switch (p.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            // Example: 2.5 bound to an integer column is sent as "3", since std::round rounds
            // halves away from zero. NaN and infinity are sent as text, and the server decides
            // what to do with them.
            if (m_wholeParams[static_cast<size_t>(i)] && std::isfinite(p.toDouble()))
                v = QByteArray::number(static_cast<qint64>(std::round(p.toDouble())));
            else
                v = QString::number(p.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            v = QByteArray::number(p.toLongLong());
            break;
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            v = QByteArray::number(p.toULongLong());
            break;
        case QMetaType::Bool: // reads as a boolean and as an integer alike
            v = p.toBool() ? "1" : "0";
            break;
        case QMetaType::QByteArray:
            v = p.toByteArray();
            // Format 1 sends the bytes as binary, so no escaping is needed.
            formats[static_cast<size_t>(i)] = 1;
            break;
        default:
            // A null QVariant of any type but QString leaves the pointer null, which is SQL NULL;
            // a null QString falls through and becomes empty text.
            if (p.isNull() && p.typeId() != QMetaType::QString)
                continue; // NULL
            // Text columns hold empty text, never NULL.
            v = p.toString().toUtf8();
            // The UTF-8 form of a null string is a null array; "" keeps the pointer non-null, so
            // the parameter is sent as empty text rather than NULL.
            if (v.isNull())
                v = QByteArray("");
        }
        // The pointer refers into values[i], which outlives the PQexecPrepared call below.
        pointers[static_cast<size_t>(i)] = v.constData();
        lengths[static_cast<size_t>(i)] = static_cast<int>(v.size());
    }
    // The final 0 asks for text results, which value() parses.
    PGresult *result = PQexecPrepared(m_connection, m_name.constData(), m_paramCount, pointers.data(), lengths.data(),
                                      formats.data(), 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result, m_connection);
    m_result = result;
    // Before the first row, so next() has to be called before any value().
    m_row = -1;
}

bool PgStatement::next()
{
    if (!m_result || m_row + 1 >= PQntuples(m_result))
        return false;
    ++m_row;
    return true;
}

QVariant PgStatement::value(int index) const
{
    // A missing result, an out-of-range row or column, or SQL NULL all give an invalid QVariant.
    if (!m_result || m_row < 0 || index < 0 || index >= PQnfields(m_result) || PQgetisnull(m_result, m_row, index))
        return QVariant();
    const char *text = PQgetvalue(m_result, m_row, index);
    switch (PQftype(m_result, index)) {
    case kBool:
        // The text format writes booleans as "t" or "f".
        return QVariant(text[0] == 't');
    case kInt2:
    case kInt4:
        return QVariant(QByteArray(text).toInt());
    case kInt8:
        return QVariant(QByteArray(text).toLongLong());
    case kFloat4:
    case kFloat8:
    case kNumeric:
        // Numeric columns come back as doubles, the same as the float types.
        return QVariant(parseDouble(text));
    case kBytea: {
        const QByteArray escaped(text);
        // The text format writes bytea in hex as "\x…"; text without that prefix is returned
        // unchanged.
        return QVariant(escaped.startsWith("\\x") ? QByteArray::fromHex(escaped.mid(2)) : escaped);
    }
    default:
        return QVariant(QString::fromUtf8(text, PQgetlength(m_result, m_row, index)));
    }
}

int PgStatement::rowsAffected() const
{
    if (!m_result)
        return -1;
    bool ok = false;
    // PQcmdTuples holds the count as text for commands that report one and is empty otherwise,
    // which gives -1.
    const int n = QByteArray(PQcmdTuples(m_result)).toInt(&ok);
    return ok ? n : -1;
}

void PgStatement::finish()
{
    // Can be called any number of times; after the first call it only resets the row.
    if (m_result) {
        PQclear(m_result);
        m_result = nullptr;
    }
    m_row = -1;
}

} // namespace lhc
