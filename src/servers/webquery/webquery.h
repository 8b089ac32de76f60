#pragma once

#include "mariadbstatement.h"
#include "serverrun.h"
#include "statementlist.h"

// A request read and checked against its site and the catalogue, before anything runs: the
// statement and its values, or the status and reason of its refusal.
struct TWebQueryRequest
{
    int status = 200;
    QString error;
    QString shape = QStringLiteral("-"); // for the log
    QString sql;
    QJsonArray params;
};

// POST /query/<site> with {"site", "sql", "params"}: runs one statement of the shell's web
// catalogue on the web database with the params bound and answers
// {"ok": true, "columns": [...], "rows": [[...]]} or {"ok": false, "error": "..."}. Any other
// statement is refused; the report site (ssZYRReport) only reads.
class TWebQueryService
{
public:
    TWebQueryService(TMariaDbSettings settings, TServerLog &log);
    void install(TKelmoHttpServer &server);
    // Connects once and refuses an account that may write files, change the schema or administer
    // the server; the reason in the message.
    static void checkAccount(const TMariaDbSettings &settings);
    TWebQueryRequest check(const QString &site, const QByteArray &body) const;

private:
    void handle(const httplib::Request &req, httplib::Response &res);
    QJsonObject run(const QString &sql, const QJsonArray &params);

    TMariaDbSettings m_settings;
    TServerLog &m_log;
    TWebStatementList m_statements;
};
