#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include "exception.h"

KELMO_DECLARE_EXCEPTION(EWebGetSql, Exception)

enum TSiteZYR { ssZYR = 0, ssZYRReport = 1, ssDesktop = 2 };

QString siteName(TSiteZYR site);

struct TWebGetSql
{
    bool Ok = false;
    // The service's JSON answer: {"ok":true,"columns":[...],"rows":[[...],...]}
    // or {"ok":false,"error":"..."}; read it with the WebGet* readers.
    QString Result;
};

// Where the web-query service listens (host:port). Defaults to WEBQUERY= of the configuration.
void setWebQueryEndpoint(const QString &hostPort);
QString webQueryEndpoint();
// The longest a call may take, connect and whole reply (35 s unless set).
void setWebQueryDeadline(int ms);

// Runs one statement on the maker's web database. user, password, host and port are the HTTP
// proxy (empty host: no proxy). Values travel in params, bound by the service, never spliced.
TWebGetSql WebGetSql(const QString &sql, const QString &user, const QString &password, const QString &host,
                     int port, TSiteZYR site, bool raiseOnError, const QVariantList &params = {});

// The service's reply as it came (status, body): Ok with the body as Result, or the failure.
TWebGetSql webQueryReply(int status, const QByteArray &body, bool raiseOnError);

int WebGetRecordCount(const QString &result);
QString WebGetAsString(const QString &result, int row, int column);
int WebGetAsInteger(const QString &result, int row, int column);

struct TProxy
{
    QString Host;
    int Porta = 0;
    QString Usuario;
    QString Senha;
    bool UsaProxy = false;
};

class TProxyMGR
{
public:
    // The first row of TPROXY in use; UsaProxy false when there is none.
    static TProxy getConfiguracao(QObject *owner);
};

class TWebGetSqlComProxyKelmo
{
public:
    static TWebGetSql ExecSQL(const QString &sql, bool raiseOnError, const QVariantList &params = {},
                              TSiteZYR site = ssZYR);
};
