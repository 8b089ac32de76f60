/*
 * Wraps the MariaDB C client for the web query service. A connection is opened with timeouts and
 * per-session row and time limits, and then each statement is prepared on the server, has its JSON
 * parameters copied into typed bind buffers, and is run. Results are fetched one row at a time
 * into bounded string buffers, and a longer value is fetched again whole. Each cell is turned back
 * into a JSON number or string by its column type. Errors are raised as TMariaDbError, or
 * TMariaDbLimit when a result is too large, and StatementGuard closes every prepared statement on
 * any exit, including exceptions.
 */
#include "mariadbstatement.h"

#include <mysql.h>
#include <pwd.h>
#include <QByteArray>
#include <unistd.h>
#include <vector>

namespace {
// Closes the statement it holds when it leaves scope; setting stmt to null first hands ownership
// on instead, as prepared does before returning.
struct StatementGuard
{
    MYSQL_STMT *stmt;
    ~StatementGuard()
    {
        if (stmt)
            mysql_stmt_close(stmt);
    }
};

// Raises the statement's own message and code; executed is false for failures before
// mysql_stmt_execute, which lets the caller resend the statement after a lost connection without
// running it twice.
[[noreturn]] void fail(MYSQL_STMT *stmt, bool executed = true)
{
    throw TMariaDbError(mysql_stmt_error(stmt), mysql_stmt_errno(stmt), executed);
}

// Name of the effective user, used as the account when none is configured so that socket
// authentication matches; empty when the uid has no passwd entry.
QString currentUser()
{
    const passwd *pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

// Every cell is fetched as text, so the column's declared type decides what it becomes: integer
// types and YEAR become qint64, FLOAT and DOUBLE become double, BIT is rebuilt from its bytes, and
// anything else, such as decimals and dates, stays a UTF-8 string. Text that does not parse for
// its numeric type also stays a string.
QJsonValue cellValue(const MYSQL_FIELD &field, const QByteArray &bytes)
{
    bool ok = false;
    switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR: {
        const qint64 v = bytes.toLongLong(&ok);
        if (ok)
            return v;
        break; // an unsigned value beyond 64-bit signed stays text
    }
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE: {
        const double v = bytes.toDouble(&ok);
        if (ok)
            return v;
        break;
    }
    // The bytes are read as a big-endian number: the two bytes 0x01 0x02 give 1*256 + 2 = 258.
    case MYSQL_TYPE_BIT: {
        qint64 v = 0;
        for (const char c : bytes)
            v = (v << 8) | quint8(c);
        return v;
    }
    default:
        break;
    }
    return QString::fromUtf8(bytes);
}

// Keeps each bound value alive until the statement has run.
struct ParamBuffers
{
    // Each vector has one slot per parameter, sized once in the constructor and never resized, so
    // the pointers stored in binds stay valid; a parameter uses only the slot matching its type.
    std::vector<MYSQL_BIND> binds;
    std::vector<QByteArray> texts;
    std::vector<long long> integers;
    std::vector<double> reals;

    // Null and undefined bind as NULL, booleans as LONGLONG 1 or 0, JSON integers as LONGLONG,
    // other numbers as LONGLONG or DOUBLE, and strings as UTF-8 STRING. Arrays and objects throw,
    // naming the 1-based position.
    explicit ParamBuffers(const QJsonArray &params)
        : binds(size_t(params.size())), texts(size_t(params.size())), integers(size_t(params.size())),
          reals(size_t(params.size()))
    {
        for (qsizetype i = 0; i < params.size(); ++i) {
            MYSQL_BIND &b = binds[size_t(i)];
            // Zeroes the bind so that the fields not set below, such as length and is_null, start
            // out cleared.
            b = MYSQL_BIND{};
            const QJsonValue v = params.at(i);
            if (v.isNull() || v.isUndefined()) {
                b.buffer_type = MYSQL_TYPE_NULL;
            } else if (v.isBool()) {
                integers[size_t(i)] = v.toBool() ? 1 : 0;
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &integers[size_t(i)];
            } else if (v.isDouble() && v.toVariant().typeId() == QMetaType::LongLong) {
                // JSON integers arrive exact in 64 bits; only fractions travel as DOUBLE.
                integers[size_t(i)] = v.toInteger();
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &integers[size_t(i)];
            } else if (v.isDouble()) {
                // A whole number held as a double, such as 3.0, is bound as the integer 3, while
                // 2.5 stays DOUBLE.
                const double d = v.toDouble();
                if (std::abs(d) < 9.0e15 && d == double(qint64(d))) { // range first: the cast is undefined past it
                    integers[size_t(i)] = qint64(d);
                    b.buffer_type = MYSQL_TYPE_LONGLONG;
                    b.buffer = &integers[size_t(i)];
                } else {
                    reals[size_t(i)] = d;
                    b.buffer_type = MYSQL_TYPE_DOUBLE;
                    b.buffer = &reals[size_t(i)];
                }
            } else if (v.isString()) {
                // The bytes are kept in texts so the pointer outlives this loop, and buffer_length
                // counts bytes, so a multibyte character counts as more than one.
                texts[size_t(i)] = v.toString().toUtf8();
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = texts[size_t(i)].data();
                b.buffer_length = static_cast<unsigned long>(texts[size_t(i)].size());
            } else {
                throw TMariaDbError("Parâmetro " + std::to_string(i + 1) +
                                    ": só valores simples (texto, número, lógico ou nulo) são aceitos.");
            }
        }
    }
};
} // namespace

// Opens the connection and then applies the session limits. If either step fails, the handle is
// closed and nulled before the throw, with executed false, so the destructor does not close it
// again.
TMariaDbConnection::TMariaDbConnection(const TMariaDbSettings &settings)
    : m_maxRows(settings.maxRows), m_maxBytes(settings.maxBytes)
{
    m_mysql = mysql_init(nullptr);
    if (!m_mysql)
        throw TMariaDbError("Sem memória para a conexão com o banco web.");
    // In seconds: connecting gives up after 5, and each read or write after 30.
    const unsigned int connectTimeout = 5, ioTimeout = 30;
    mysql_options(m_mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(m_mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(m_mysql, MYSQL_OPT_READ_TIMEOUT, &ioTimeout);
    mysql_options(m_mysql, MYSQL_OPT_WRITE_TIMEOUT, &ioTimeout);
    // The byte arrays are held in locals so their constData stays valid through
    // mysql_real_connect.
    const QByteArray user = (settings.user.isEmpty() ? currentUser() : settings.user).toUtf8();
    const QByteArray database = settings.database.toUtf8();
    const QByteArray socket = settings.socket.toLocal8Bit();
    const QByteArray password = settings.password.toUtf8();
    // The server itself stops a select at one row past the limit and any statement that runs too long.
    const QByteArray limits = QStringLiteral("SET SESSION sql_select_limit = %1, max_statement_time = %2")
                                  .arg(qMax(1, m_maxRows) + 1)
                                  .arg(qMax(1, settings.maxStatementSeconds))
                                  .toUtf8();
    // With maxRows 5000 the session limit is 5001, so the fetch loop in execute can tell a full
    // result from an oversized one. An empty password is passed as null, and an empty socket
    // leaves the client's default.
    if (!mysql_real_connect(m_mysql, "localhost", user.constData(),
                            settings.password.isEmpty() ? nullptr : password.constData(), database.constData(),
                            0, socket.isEmpty() ? nullptr : socket.constData(), 0) ||
        mysql_real_query(m_mysql, limits.constData(), static_cast<unsigned long>(limits.size())) != 0) {
        const std::string error = mysql_error(m_mysql);
        const unsigned int code = mysql_errno(m_mysql);
        mysql_close(m_mysql);
        m_mysql = nullptr;
        throw TMariaDbError("Não foi possível conectar ao banco web: " + error, code, false);
    }
}

// Runs SHOW GRANTS as a plain query and returns the first column of each row; when no result set
// comes back, the list is empty.
QStringList TMariaDbConnection::grants()
{
    if (mysql_query(m_mysql, "SHOW GRANTS") != 0)
        throw TMariaDbError(mysql_error(m_mysql), mysql_errno(m_mysql), false);
    std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES *)> result(mysql_store_result(m_mysql), mysql_free_result);
    QStringList lines;
    while (result) {
        MYSQL_ROW row = mysql_fetch_row(result.get());
        if (!row)
            break;
        lines.append(QString::fromUtf8(row[0]));
    }
    return lines;
}

TMariaDbConnection::~TMariaDbConnection()
{
    if (m_mysql)
        mysql_close(m_mysql);
}

// Returns a prepared statement that the caller owns and must close. Preparing fails with executed
// false, and so does a missing table or column.
MYSQL_STMT *TMariaDbConnection::prepared(const QString &sql)
{
    MYSQL_STMT *stmt = mysql_stmt_init(m_mysql);
    if (!stmt)
        throw TMariaDbError(mysql_error(m_mysql), mysql_errno(m_mysql), false);
    StatementGuard g{stmt};
    const QByteArray text = sql.toUtf8();
    if (mysql_stmt_prepare(stmt, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        fail(stmt, false);
    // Releases the guard so the statement outlives this scope.
    g.stmt = nullptr;
    return stmt;
}

// Prepares only to count the placeholders; the guard closes the statement afterwards.
int TMariaDbConnection::prepare(const QString &sql)
{
    StatementGuard g{prepared(sql)};
    return int(mysql_stmt_param_count(g.stmt));
}

// The order of steps is prepare, check that the placeholder count equals the number of params,
// bind, execute, then either report affected rows or read the result set within the row and byte
// limits.
QJsonObject TMariaDbConnection::execute(const QString &sql, const QJsonArray &params)
{
    StatementGuard g{prepared(sql)};
    MYSQL_STMT *stmt = g.stmt;
    const unsigned long expected = mysql_stmt_param_count(stmt);
    if (expected != static_cast<unsigned long>(params.size()))
        throw TMariaDbError("A consulta tem " + std::to_string(expected) + " parâmetro(s) e vieram " +
                            std::to_string(params.size()) + ".");
    ParamBuffers in(params);
    // Binding is skipped when there are no placeholders. Object in must stay alive until after
    // execute, because the binds point into its vectors.
    if (expected > 0 && mysql_stmt_bind_param(stmt, in.binds.data()) != 0)
        fail(stmt, false);
    if (mysql_stmt_execute(stmt) != 0)
        fail(stmt);

    QJsonObject answer;
    // No metadata means the statement produced no result set, as with an INSERT or UPDATE.
    MYSQL_RES *meta = mysql_stmt_result_metadata(stmt);
    if (!meta) {
        answer.insert(QStringLiteral("columns"), QJsonArray());
        answer.insert(QStringLiteral("rows"), QJsonArray());
        answer.insert(QStringLiteral("affected"), qint64(mysql_stmt_affected_rows(stmt)));
        answer.insert(QStringLiteral("insertId"), qint64(mysql_stmt_insert_id(stmt)));
        return answer;
    }
    std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES *)> metaGuard(meta, mysql_free_result);
    // Rows are read one at a time from the server, never all stored first, so a large result
    // costs no more than the limits allow.

    const unsigned int columns = mysql_num_fields(meta);
    const MYSQL_FIELD *fields = mysql_fetch_fields(meta);
    std::vector<MYSQL_BIND> out(columns);
    std::vector<QByteArray> buffers(columns);
    std::vector<unsigned long> lengths(columns);
    std::vector<my_bool> nulls(columns), errors(columns);
    QJsonArray names;
    for (unsigned int c = 0; c < columns; ++c) {
        names.append(QString::fromUtf8(fields[c].name, int(fields[c].name_length)));
        // Each buffer is the column's declared length clamped to 64..1024, plus one byte. A
        // 10-character column gets 65 bytes and a 5000-character one gets 1025; longer values are
        // fetched whole below.
        buffers[c].resize(qBound(qsizetype(64), qsizetype(fields[c].length), qsizetype(1024)) + 1);
        out[c] = MYSQL_BIND{};
        out[c].buffer_type = MYSQL_TYPE_STRING;
        out[c].buffer = buffers[c].data();
        out[c].buffer_length = static_cast<unsigned long>(buffers[c].size());
        out[c].length = &lengths[c];
        out[c].is_null = &nulls[c];
        out[c].error = &errors[c];
    }
    if (mysql_stmt_bind_result(stmt, out.data()) != 0)
        fail(stmt);

    QJsonArray rows;
    qint64 bytes = 0;
    for (;;) {
        // A value larger than its buffer makes the fetch report truncation rather than 1. That
        // case is not treated as an error; each such column is fetched again below.
        const int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA)
            break;
        if (rc == 1)
            fail(stmt);
        // Checked before the row is kept: with maxRows 5000, the 5001st row, which the session
        // limit still lets through, raises TMariaDbLimit.
        if (rows.size() >= m_maxRows)
            throw TMariaDbLimit("O resultado passa do limite de " + std::to_string(m_maxRows) + " linhas.");
        for (unsigned int c = 0; c < columns; ++c)
            bytes += nulls[c] ? 0 : qint64(lengths[c]);
        if (bytes > m_maxBytes)
            throw TMariaDbLimit("O resultado passa do limite de " + std::to_string(m_maxBytes) + " bytes.");
        QJsonArray row;
        for (unsigned int c = 0; c < columns; ++c) {
            if (nulls[c]) {
                row.append(QJsonValue::Null);
                continue;
            }
            QByteArray value;
            // lengths holds the value's full size even when the buffer took only part of it, so
            // the column is fetched again from offset 0 into a buffer of exactly that size.
            if (lengths[c] > out[c].buffer_length) { // truncated: fetch the whole value
                value.resize(qsizetype(lengths[c]));
                MYSQL_BIND whole{};
                unsigned long length = 0;
                whole.buffer_type = MYSQL_TYPE_STRING;
                whole.buffer = value.data();
                whole.buffer_length = lengths[c];
                whole.length = &length;
                if (mysql_stmt_fetch_column(stmt, &whole, c, 0) != 0)
                    fail(stmt);
            } else {
                value = QByteArray(buffers[c].constData(), qsizetype(lengths[c]));
            }
            row.append(cellValue(fields[c], value));
        }
        rows.append(row);
    }
    answer.insert(QStringLiteral("columns"), names);
    answer.insert(QStringLiteral("rows"), rows);
    return answer;
}
