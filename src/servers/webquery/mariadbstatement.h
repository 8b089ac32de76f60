#pragma once

#include <memory>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <stdexcept>

struct st_mysql;
struct st_mysql_stmt;

// A statement the database refused, with the server's message.
class TMariaDbError : public std::runtime_error
{
public:
    explicit TMariaDbError(const std::string &message, unsigned int code = 0, bool executed = true)
        : std::runtime_error(message), m_code(code), m_executed(executed)
    {
    }
    // The connection is gone (server restarted or stopped): a new one is needed.
    bool lost() const { return m_code == 2006 || m_code == 2013 || m_code == 2055 || m_code == 1927; }
    // False when the statement failed before it was sent to run, so running it again is harmless.
    bool executed() const { return m_executed; }

private:
    unsigned int m_code;
    bool m_executed;
};

// A result over the service's limits.
class TMariaDbLimit : public TMariaDbError
{
public:
    using TMariaDbError::TMariaDbError;
};

struct TMariaDbSettings
{
    QString socket;
    QString database = QStringLiteral("kelmo_web");
    QString user; // empty: the current user (socket authentication)
    QString password;
    int maxRows = 5000;             // rows of one result
    qint64 maxBytes = 8 << 20;      // bytes of one result's values
    int maxStatementSeconds = 20;   // the server stops a statement that runs longer
};

// One connection to MariaDB. Every statement runs as a server-side prepared statement with its
// values bound, never spliced into the text.
class TMariaDbConnection
{
public:
    explicit TMariaDbConnection(const TMariaDbSettings &settings);
    ~TMariaDbConnection();
    TMariaDbConnection(const TMariaDbConnection &) = delete;
    TMariaDbConnection &operator=(const TMariaDbConnection &) = delete;

    // {"columns": [...], "rows": [[...]...]} for a result, plus "affected" and "insertId" otherwise.
    QJsonObject execute(const QString &sql, const QJsonArray &params);
    // Prepares without running and returns the number of placeholders; raises when a table or
    // column does not exist.
    int prepare(const QString &sql);
    // The account's privileges as SHOW GRANTS lists them.
    QStringList grants();

private:
    st_mysql_stmt *prepared(const QString &sql);

    st_mysql *m_mysql = nullptr;
    int m_maxRows;
    qint64 m_maxBytes;
};
