/*
 * Sends SQL and its bound parameters as JSON to a web-query HTTP service and reads cells from the
 * JSON rows of the reply. WebGetSql takes the endpoint from setWebQueryEndpoint or, failing that,
 * from the database configuration. It can route the request through a proxy, adds the server key
 * header and stops the request after one overall deadline. webQueryReply turns the status and body
 * into a TWebGetSql whose Result is the raw reply text. Failures either throw EWebGetSql or come
 * back with Ok false and a JSON error text, which the WebGet readers parse like a reply.
 */
#include "webgetsql.h"

#include "conexaobanco.h"
#include "deadlinewatch.h"
#include "serverkey.h"
#include "tsqlmgr.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <httplib.h>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {
std::mutex g_endpointMutex;
QString g_endpoint;
// The overall request deadline in milliseconds, shared by all threads.
std::atomic<int> g_deadlineMs{35000};

QJsonValue toJson(const QVariant &v)
{
    if (v.isNull())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QDate:
        // Dates and date-times are sent as year-first text with a space instead of 'T'. Types not
        // listed use QVariant's text.
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return v.toString();
    }
}

// Readers go over a result cell by cell: the last text parsed on this thread is kept.
QJsonArray rowsOf(const QString &result)
{
    // The reply is parsed only when the text differs from the last one on this thread, so reading
    // 100 rows by 5 columns parses it once, not 500 times. Text without an object holding "rows"
    // gives an empty array.
    thread_local QString lastText;
    thread_local QJsonArray lastRows;
    if (result != lastText) {
        lastRows = QJsonDocument::fromJson(result.toUtf8()).object().value(QStringLiteral("rows")).toArray();
        lastText = result;
    }
    return lastRows;
}

QJsonValue cell(const QString &result, int row, int column)
{
    const QJsonArray rows = rowsOf(result);
    // An out-of-range row or column gives Undefined, which WebGetAsString reads as empty text and
    // WebGetAsInteger as 0.
    if (row < 0 || row >= rows.size())
        return QJsonValue::Undefined;
    const QJsonArray r = rows.at(row).toArray();
    if (column < 0 || column >= r.size())
        return QJsonValue::Undefined;
    return r.at(column);
}

TWebGetSql failure(const QString &message, bool raiseOnError)
{
    // Without raiseOnError, Result carries {"ok":false,"error":message}, the same keys that
    // webQueryReply reads from the service.
    if (raiseOnError)
        throw EWebGetSql(message);
    TWebGetSql r;
    r.Ok = false;
    QJsonObject o{{QStringLiteral("ok"), false}, {QStringLiteral("error"), message}};
    r.Result = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    return r;
}
} // namespace

QString siteName(TSiteZYR site)
{
    switch (site) {
    case ssZYRReport:
        return QStringLiteral("ssZYRReport");
    case ssDesktop:
        return QStringLiteral("ssDesktop");
    case ssZYR:
    default:
        return QStringLiteral("ssZYR");
    }
}

void setWebQueryEndpoint(const QString &hostPort)
{
    std::lock_guard lock(g_endpointMutex);
    g_endpoint = hostPort;
}

void setWebQueryDeadline(int ms)
{
    // Zero or a negative value restores the 35000 ms default.
    g_deadlineMs = ms > 0 ? ms : 35000;
}

QString webQueryEndpoint()
{
    {
        std::lock_guard lock(g_endpointMutex);
        // An endpoint set here wins over the configuration. Setting an empty text goes back to the
        // configuration's WEBQUERY value.
        if (!g_endpoint.isEmpty())
            return g_endpoint;
    }
    return TConexaoBanco::configuracao().webQuery;
}

TWebGetSql WebGetSql(const QString &sql, const QString &user, const QString &password, const QString &host,
                     int port, TSiteZYR site, bool raiseOnError, const QVariantList &params)
{
    const THostPort target = THostPort::parse(webQueryEndpoint());
    // An endpoint such as "srv" with no port parses to port 0 and fails here, before any
    // connection is made.
    if (target.host.isEmpty() || target.port <= 0)
        return failure(QStringLiteral("Serviço de consulta web não configurado."), raiseOnError);

    QJsonArray jsonParams;
    for (const QVariant &p : params)
        jsonParams.append(toJson(p));
    const QJsonObject body{{QStringLiteral("site"), siteName(site)},
                           {QStringLiteral("sql"), sql},
                           {QStringLiteral("params"), jsonParams}};

    httplib::Client cli(target.host.toStdString(), target.port);
    cli.set_connection_timeout(5, 0);
    cli.set_read_timeout(30, 0);
    cli.set_write_timeout(30, 0);
    // A proxy is used only when a host is given, and credentials are sent only with a user name.
    if (!host.trimmed().isEmpty()) {
        cli.set_proxy(host.trimmed().toStdString(), port);
        if (!user.isEmpty())
            cli.set_proxy_basic_auth(user.toStdString(), password.toStdString());
    }
    const std::string path = "/query/" + siteName(site).toStdString();
    const httplib::Headers headers{{kServerKeyHeader, kelmoServerKey().toStdString()}};
    // A service that trickles its reply must not hold the caller beyond one deadline.
    std::atomic<bool> expired{false};
    httplib::Result res = [&] {
        // When the deadline passes, the callback sets expired and stops the client, which ends the
        // Post early.
        const TDeadlineScope deadline(TDeadlineWatch::Clock::now() + std::chrono::milliseconds(g_deadlineMs.load()), [&cli, &expired] {
            expired = true;
            cli.stop();
        });
        return cli.Post(path, headers, QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                        "application/json; charset=utf-8");
    }();
    // Checked before res, so a stopped request reports the timeout and not the transport error it
    // leaves in res.
    if (expired)
        return failure(QStringLiteral("O serviço de consulta web (%1) não respondeu a tempo.").arg(webQueryEndpoint()),
                       raiseOnError);
    if (!res)
        return failure(QStringLiteral("Falha ao acessar o serviço de consulta web (%1): %2")
                           .arg(webQueryEndpoint(), QString::fromStdString(httplib::to_string(res.error()))),
                       raiseOnError);

    return webQueryReply(res->status, QByteArray::fromStdString(res->body), raiseOnError);
}

TWebGetSql webQueryReply(int status, const QByteArray &body, bool raiseOnError)
{
    QJsonParseError perr;
    const QJsonDocument reply = QJsonDocument::fromJson(body, &perr);
    // A body that is not a JSON object fails even with status 200, and the message gives the
    // status.
    if (perr.error != QJsonParseError::NoError || !reply.isObject())
        return failure(QStringLiteral("Resposta inválida do serviço de consulta web (HTTP %1).").arg(status),
                       raiseOnError);
    const QJsonObject obj = reply.object();
    // A non-200 status or an "ok" that is not true fails with the service's "error" text, or with
    // a message naming the status when that text is empty.
    if (status != 200 || !obj.value(QStringLiteral("ok")).toBool()) {
        const QString err = obj.value(QStringLiteral("error")).toString();
        return failure(err.isEmpty() ? QStringLiteral("O serviço de consulta web recusou a consulta (HTTP %1).")
                                           .arg(status)
                                     : err,
                       raiseOnError);
    }
    TWebGetSql r;
    r.Ok = true;
    // Result keeps the whole body, and the readers find its "rows" array through rowsOf.
    r.Result = QString::fromUtf8(body);
    return r;
}

int WebGetRecordCount(const QString &result)
{
    return int(rowsOf(result).size());
}

QString WebGetAsString(const QString &result, int row, int column)
{
    const QJsonValue v = cell(result, row, column);
    if (v.isDouble()) {
        // A whole double prints as an integer, so 42.0 gives "42". Other doubles keep 15
        // significant digits, so 0.1 gives "0.1".
        const double d = v.toDouble();
        // Whole numbers print without a fraction; beyond 2^63 the conversion is undefined.
        if (std::abs(d) < 0x1p63 && d == std::trunc(d))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

int WebGetAsInteger(const QString &result, int row, int column)
{
    const QJsonValue v = cell(result, row, column);
    // QJsonValue::toInt returns its default of 0 for a number that is not whole or is out of int
    // range. Numeric text must be a whole int or it raises.
    if (v.isDouble())
        return v.toInt();
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(t));
    return n;
}

TProxy TProxyMGR::getConfiguracao(QObject *owner)
{
    TSQLMGR mgr(owner);
    mgr.ComandoSQL(QStringLiteral(
        "select BDHOST,BDUSERNAME,BDPASSWORD,BDPORTA,BDUSAPROXY from tproxy where UPPER(BDUSAPROXY)='TRUE'"));
    TProxy p;
    // Only rows whose BDUSAPROXY is TRUE, in any case, are selected. With none, a default TProxy
    // comes back, and with several, the first row read is used.
    if (mgr.IsEmpty())
        return p;
    p.Host = mgr.FN(QStringLiteral("BDHOST")).AsString().trimmed();
    p.Porta = mgr.FN(QStringLiteral("BDPORTA")).AsInteger();
    p.Usuario = mgr.FN(QStringLiteral("BDUSERNAME")).AsString();
    p.Senha = mgr.FN(QStringLiteral("BDPASSWORD")).AsString();
    p.UsaProxy = true;
    return p;
}

TWebGetSql TWebGetSqlComProxyKelmo::ExecSQL(const QString &sql, bool raiseOnError, const QVariantList &params,
                                           TSiteZYR site)
{
    // The proxy is read from the database on every call. WebGetSql goes through it only when its
    // host is not blank.
    const TProxy proxy = TProxyMGR::getConfiguracao(nullptr);
    return WebGetSql(sql, proxy.Usuario, proxy.Senha, proxy.Host, proxy.Porta, site, raiseOnError, params);
}
