/*
 * Serves POST /query/<site>. handle passes the body to check, which validates the site, the JSON
 * shape and that the sql matches a catalogue statement. run then executes the catalogue's text on
 * this thread's connection, connecting again once when the connection was lost before the
 * statement ran. Refusals are answered with their own HTTP status, database errors with 200 and ok
 * false, and every request is logged on one line. checkAccount is a separate check of the
 * account's grants.
 */
#include "webquery.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace {
// Only these sites are accepted; ssZYRReport is further limited to statements that start with
// select.
const QStringList kSites{QStringLiteral("ssZYR"), QStringLiteral("ssZYRReport"), QStringLiteral("ssDesktop")};

// A refusal found before the database is reached, thrown within handle together with the HTTP
// status to reply with.
struct Failure
{
    int status;
    QString message;
};

// Each worker thread keeps its own connection; MariaDB connections are not shared between threads.
thread_local std::unique_ptr<TMariaDbConnection> t_connection;
} // namespace

TWebQueryService::TWebQueryService(TMariaDbSettings settings, TServerLog &log)
    : m_settings(std::move(settings)), m_log(log)
{
}

void TWebQueryService::install(TKelmoHttpServer &server)
{
    // The captured word becomes req.matches[1], the site name that handle reads.
    server.route(R"(/query/(\w+))", [this](const httplib::Request &req, httplib::Response &res) { handle(req, res); });
}

void TWebQueryService::checkAccount(const TMariaDbSettings &settings)
{
    static const QRegularExpression dangerous(
        QStringLiteral("\\b(ALL PRIVILEGES|FILE|SUPER|CREATE|DROP|ALTER|SHUTDOWN|PROCESS|RELOAD|GRANT OPTION|"
                       "EXECUTE|EVENT|TRIGGER|BINLOG|SLAVE|REPLICATION|READ_ONLY ADMIN|SET USER|"
                       "CONNECTION ADMIN|FEDERATED ADMIN)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    TMariaDbConnection connection(settings);
    for (const QString &grant : connection.grants()) {
        // Only the text before " TO " is checked, so account and host names cannot match a
        // privilege word: "GRANT SELECT, INSERT ON `db`.* TO `web`@`localhost`" is checked as
        // "GRANT SELECT, INSERT ON `db`.*" and passes.
        const QString what = grant.section(QLatin1String(" TO "), 0, 0);
        const QRegularExpressionMatch m = dangerous.match(what);
        if (m.hasMatch())
            throw TMariaDbError(("A conta do banco web tem o privilégio " + m.captured(1) +
                                 "; use uma conta que só consulte e altere linhas (scripts/webdb.sh).")
                                    .toStdString());
    }
}

QJsonObject TWebQueryService::run(const QString &sql, const QJsonArray &params)
{
    // At most two attempts; the second happens only after a lost connection on which the statement
    // had not yet been executed.
    for (int attempt = 0;; ++attempt) {
        try {
            if (!t_connection)
                t_connection = std::make_unique<TMariaDbConnection>(m_settings);
            return t_connection->execute(sql, params);
        } catch (const TMariaDbError &e) {
            if (!e.lost())
                throw;
            // Reset before deciding whether to rethrow, so a broken connection is never reused by
            // a later request on this thread.
            t_connection.reset(); // the database restarted: the next attempt connects again
            // A statement that never reached the server may be sent again, once.
            if (e.executed() || attempt > 0)
                throw;
        }
    }
}

TWebQueryRequest TWebQueryService::check(const QString &site, const QByteArray &body) const
{
    TWebQueryRequest r;
    // Sets status and error on r and returns a copy; the shape already set is kept for the log.
    const auto refuse = [&r](int status, const QString &error) {
        r.status = status;
        r.error = error;
        return r;
    };
    if (!kSites.contains(site))
        return refuse(404, QStringLiteral("Site desconhecido: %1").arg(site));
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &perr);
    const QJsonObject object = doc.object();
    const QJsonValue sql = object.value(QStringLiteral("sql"));
    const QJsonValue params = object.value(QStringLiteral("params"));
    // params may be absent, which yields an empty array below.
    if (perr.error != QJsonParseError::NoError || !doc.isObject() || !sql.isString() ||
        !(params.isArray() || params.isUndefined()))
        return refuse(400, QStringLiteral("Requisição inválida: esperava-se {\"site\", \"sql\", \"params\"}."));
    // The body's site field is optional, but when it is given it must match the site in the path.
    if (object.contains(QStringLiteral("site")) && object.value(QStringLiteral("site")).toString() != site)
        return refuse(400, QStringLiteral("O site da requisição não confere com o endereço."));
    const auto known = m_statements.find(sql.toString());
    if (!known) {
        // An unknown statement is logged by its first 80 characters.
        r.shape = QStringLiteral("desconhecida:") + sql.toString().left(80);
        return refuse(403, QStringLiteral("Comando não permitido no site %1: não é uma consulta do sistema.").arg(site));
    }
    r.shape = known->name;
    if (site == QLatin1String("ssZYRReport") && !known->readsOnly)
        return refuse(403, QStringLiteral("Comando não permitido no site %1: o site só consulta.").arg(site));
    // The catalogue's own text is run, not the caller's, so the request's differences in blanks
    // are dropped.
    r.sql = known->sql;
    r.params = params.toArray();
    return r;
}

void TWebQueryService::handle(const httplib::Request &req, httplib::Response &res)
{
    const QString caller = TKelmoHttpServer::caller(req);
    const QString site = QString::fromStdString(req.matches[1].str());
    QString shape = QStringLiteral("-");
    try {
        const TWebQueryRequest request = check(site, QByteArray::fromStdString(req.body));
        shape = request.shape;
        if (request.status != 200)
            throw Failure{request.status, request.error};
        QJsonObject answer = run(request.sql, request.params);
        answer.insert(QStringLiteral("ok"), true);
        m_log.write(QStringLiteral("REQ %1 %2 %3 ok linhas=%4")
                        .arg(caller, site, singleLine(shape, 120))
                        .arg(answer.value(QStringLiteral("rows")).toArray().size()));
        replyJson(res, 200, answer);
    } catch (const Failure &f) {
        m_log.write(QStringLiteral("REQ %1 %2 %3 %4 %5")
                        .arg(caller, singleLine(site, 40), singleLine(shape, 120))
                        .arg(f.status)
                        .arg(singleLine(f.message)));
        replyJson(res, f.status, {{QStringLiteral("ok"), false}, {QStringLiteral("error"), f.message}});
    } catch (const TMariaDbError &e) {
        const QString message = QString::fromUtf8(e.what());
        m_log.write(QStringLiteral("REQ %1 %2 %3 erro %4").arg(caller, site, singleLine(shape, 120), singleLine(message)));
        // Database errors, including limit overflows, reply 200 with ok false, while refusals
        // carry their own status.
        replyJson(res, 200, {{QStringLiteral("ok"), false}, {QStringLiteral("error"), message}});
    }
}
