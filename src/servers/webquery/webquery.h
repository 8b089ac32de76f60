#pragma once

#include "mariadbstatement.h"
#include "serverrun.h"

// POST /query/<site> with {"site", "sql", "params"}: runs one statement on the web database with
// the params bound and answers {"ok": true, "columns": [...], "rows": [[...]]} or
// {"ok": false, "error": "..."}. Only SELECT, INSERT, UPDATE and DELETE are taken, one at a time;
// the report site (ssZYRReport) only reads.
class TWebQueryService
{
public:
    TWebQueryService(TMariaDbSettings settings, TServerLog &log);
    void install(httplib::Server &server);

private:
    void handle(const httplib::Request &req, httplib::Response &res);
    TMariaDbConnection &connection();

    TMariaDbSettings m_settings;
    TServerLog &m_log;
};
