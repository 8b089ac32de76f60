#pragma once

#include <memory>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <stdexcept>

struct st_mysql;
struct st_mysql_stmt;

// A statement the database refused, with the server's message.
class TMariaDbError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct TMariaDbSettings
{
    QString socket;
    QString database = QStringLiteral("kelmo_web");
    QString user; // empty: the current user (socket authentication)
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
    bool lost() const;

private:
    st_mysql_stmt *prepared(const QString &sql);

    st_mysql *m_mysql = nullptr;
};
