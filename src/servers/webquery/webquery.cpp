#include "webquery.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <thread>

namespace {
const QStringList kSites{QStringLiteral("ssZYR"), QStringLiteral("ssZYRReport"), QStringLiteral("ssDesktop")};

QString verbOf(const QString &sql)
{
    static const QRegularExpression firstWord(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
    return firstWord.match(sql).captured(1).toUpper();
}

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

void TWebQueryService::install(httplib::Server &server)
{
    server.Post(R"(/query/(\w+))",
                [this](const httplib::Request &req, httplib::Response &res) { handle(req, res); });
}

TMariaDbConnection &TWebQueryService::connection()
{
    if (!t_connection)
        t_connection = std::make_unique<TMariaDbConnection>(m_settings);
    return *t_connection;
}

void TWebQueryService::handle(const httplib::Request &req, httplib::Response &res)
{
    const QString site = QString::fromStdString(req.matches[1].str());
    QString verb;
    try {
        if (!kSites.contains(site))
            throw Failure{404, QStringLiteral("Site desconhecido: %1").arg(site)};
        QJsonParseError perr;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &perr);
        const QJsonObject body = doc.object();
        const QJsonValue sql = body.value(QStringLiteral("sql"));
        const QJsonValue params = body.value(QStringLiteral("params"));
        if (perr.error != QJsonParseError::NoError || !doc.isObject() || !sql.isString() ||
            !(params.isArray() || params.isUndefined()))
            throw Failure{
                400, QStringLiteral("Requisição inválida: esperava-se {\"site\", \"sql\", \"params\"}.")};
        if (body.contains(QStringLiteral("site")) && body.value(QStringLiteral("site")).toString() != site)
            throw Failure{400, QStringLiteral("O site da requisição não confere com o endereço.")};
        verb = verbOf(sql.toString());
        const bool readOnly = site == QLatin1String("ssZYRReport");
        if (verb != QLatin1String("SELECT") &&
            (readOnly || (verb != QLatin1String("INSERT") && verb != QLatin1String("UPDATE") &&
                          verb != QLatin1String("DELETE"))))
            throw Failure{403, QStringLiteral("Comando não permitido no site %1: %2").arg(site, verb)};

        QJsonObject answer;
        try {
            answer = connection().execute(sql.toString(), params.toArray());
        } catch (const TMariaDbError &) {
            if (t_connection && t_connection->lost())
                t_connection.reset(); // the next request connects again
            throw;
        }
        answer.insert(QStringLiteral("ok"), true);
        m_log.write(QStringLiteral("REQ %1 %2 ok linhas=%3")
                        .arg(site, verb)
                        .arg(answer.value(QStringLiteral("rows")).toArray().size()));
        replyJson(res, 200, answer);
    } catch (const Failure &f) {
        m_log.write(
            QStringLiteral("REQ %1 %2 %3 %4").arg(site, verb).arg(f.status).arg(singleLine(f.message)));
        replyJson(res, f.status, {{QStringLiteral("ok"), false}, {QStringLiteral("error"), f.message}});
    } catch (const TMariaDbError &e) {
        const QString message = QString::fromUtf8(e.what());
        m_log.write(QStringLiteral("REQ %1 %2 erro %3").arg(site, verb, singleLine(message)));
        replyJson(res, 200, {{QStringLiteral("ok"), false}, {QStringLiteral("error"), message}});
    }
}
