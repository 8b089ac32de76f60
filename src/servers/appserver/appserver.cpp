/*
 * Publishes the application server's remote methods over HTTP. The constructor registers every
 * handler in a hash keyed "class.method". install sends any path of the form
 * /datasnap/rest/<class>/<method> to handle, which builds the key from the two captured segments,
 * lets answer dispatch, logs the call and writes the JSON reply. Handlers check their own argument
 * count and types and throw, and answer turns those exceptions into the status code. The settings
 * file is read again on each lookup and office parameters are queried per call, so neither is kept
 * between requests.
 */
#include "appserver.h"

#include "exception.h"
#include "kelmoclock.h"
#include "metodos.h"
#include "tsqlmgr.h"

#include <cmath>
#include <limits>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
// Exceptions that answer maps to status codes: invalid arguments or body to 400, an unregistered
// key to 404.
KELMO_DECLARE_EXCEPTION(EArgumentosInvalidos, Exception)
KELMO_DECLARE_EXCEPTION(EMetodoDesconhecido, Exception)

const QString kZYR = QStringLiteral("TZYRMetodos");
const QString kFinanceiro = QStringLiteral("TFinanceiroMetodos");
const QString kPush = QStringLiteral("TMetodosPushZYRService");

// Accepts only a JSON number with no fraction inside int's range: 3 and 3.0 pass, while 2.5 and
// 3e10 fail. NaN fails because every comparison with it is false, and an index past the end reads
// as undefined and fails too.
int intArg(const QJsonArray &args, int i)
{
    const QJsonValue v = args.at(i);
    const double d = v.toDouble();
    // Converting a double out of int's range is undefined: the range is checked first.
    if (!v.isDouble() || !(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) ||
        d != std::trunc(d))
        throw EArgumentosInvalidos(QStringLiteral("Argumento %1 deveria ser um número inteiro.").arg(i + 1));
    return v.toInt();
}

// Strict: a number or a string is not converted to a boolean.
bool boolArg(const QJsonArray &args, int i)
{
    if (!args.at(i).isBool())
        throw EArgumentosInvalidos(QStringLiteral("Argumento %1 deveria ser um valor lógico.").arg(i + 1));
    return args.at(i).toBool();
}

QString textArg(const QJsonArray &args, int i)
{
    if (!args.at(i).isString())
        throw EArgumentosInvalidos(QStringLiteral("Argumento %1 deveria ser um texto.").arg(i + 1));
    return args.at(i).toString();
}

// The count must match exactly; extra arguments are an error as well as missing ones.
void expectArgs(const QJsonArray &args, int count)
{
    if (args.size() != count)
        throw EArgumentosInvalidos(
            QStringLiteral("O método espera %1 argumento(s) e recebeu %2.").arg(count).arg(args.size()));
}

// Lets a missing parameter row or a NULL column answer with a default, for example 0 for the
// personalisation numbers.
QJsonValue orDefault(const QJsonValue &v, const QJsonValue &fallback)
{
    return v.isNull() || v.isUndefined() ? fallback : v;
}
} // namespace

TAppServer::TAppServer(TAppServerOptions options, TServerLog &log)
    : m_options(std::move(options)), m_log(log), m_wallpapers(m_options.wallpapers)
{
    add(kZYR, QStringLiteral("GetServerDateTime"), [](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 0);
        return TKelmoClock::now().toString(Qt::ISODateWithMs);
    });
    add(kZYR, QStringLiteral("GetTipoPersonalizacao"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 0);
        // With no database configured, parametro throws and the call ends with status 500 instead
        // of the default.
        return orDefault(parametro(QStringLiteral("TIPOPERSONALIZACAO"), "BDVALORINT"), 0);
    });
    add(kZYR, QStringLiteral("GetBrasaoPersonalizacao"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 0);
        return orDefault(parametro(QStringLiteral("BRASAOPERSONALIZACAO"), "BDVALORINT"), 0);
    });
    add(kZYR, QStringLiteral("IsNovoVisual"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 0);
        // Null, absent, or any text other than TRUE after trimming and upper-casing gives false; "
        // true " gives true.
        return parametro(QStringLiteral("NOVOVISUAL"), "BDVALORSTR").toString().trimmed().toUpper() ==
               QLatin1String("TRUE");
    });
    add(kZYR, QStringLiteral("GetCodigoPersonalizacao"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 0);
        const QJsonValue code = parametro(QStringLiteral("PERSONALIZACAO"), "BDVALORINT");
        // Unlike the other numeric parameters, a missing code answers with an empty text rather
        // than 0, and a present one is sent as its decimal text.
        return code.isNull() ? QString() : QString::number(code.toInt());
    });
    add(kZYR, QStringLiteral("SplashScreen"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 0);
        // Without a splash picture the result is JSON null; this reply array carries no file name.
        return picture(m_wallpapers.splash(), false);
    });
    add(kZYR, QStringLiteral("checkMensagensInicializacaoKelmo"),
        [this](const QJsonArray &args) -> QJsonValue {
            expectArgs(args, 0);
            QFile file(m_options.messages);
            // No file configured, or one that cannot be opened, gives an empty list, and so does
            // content that is not a JSON array, which is also logged. The list is returned as
            // compact JSON text, not as an array.
            if (m_options.messages.isEmpty() || !file.open(QIODevice::ReadOnly))
                return QStringLiteral("[]");
            const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
            if (!doc.isArray()) {
                m_log.write(
                    QStringLiteral("AVISO mensagens de inicialização ignoradas: %1 não é uma lista JSON")
                        .arg(m_options.messages));
                return QStringLiteral("[]");
            }
            return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
        });
    add(kZYR, QStringLiteral("MeuLogMessage"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 2);
        // The second argument must be a boolean, but its value does not change the log line.
        boolArg(args, 1);
        m_log.write(QStringLiteral("LOG ") + singleLine(textArg(args, 0)));
        return QJsonValue::Null;
    });
    add(kZYR, QStringLiteral("getPossuiDEPAtiva_Servidor"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 0);
        return setting("depAtiva");
    });
    add(kZYR, QStringLiteral("getPossuiGBPluginInstalado_Servidor"),
        [this](const QJsonArray &args) -> QJsonValue {
            expectArgs(args, 0);
            return setting("gbPluginInstalado");
        });
    add(kZYR, QStringLiteral("getPushMessage"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 0);
        // A text comes back only when push is installed and stopped; it is empty when push is
        // absent or running. A missing or non-text pushMensagem gives the stock message.
        if (!setting("pushInstalado") || setting("pushRodando"))
            return QString();
        return settings()
            .value(QStringLiteral("pushMensagem"))
            .toString(QStringLiteral("O serviço Push ZYR está parado no servidor."));
    });
    add(kZYR, QStringLiteral("getPushRodando"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 0);
        // Reports running only when the service is also installed, so pushRodando set on its own
        // answers false.
        return setting("pushInstalado") && setting("pushRodando");
    });
    add(kZYR, QStringLiteral("getPossuiPushInstalado"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 0);
        return setting("pushInstalado");
    });
    add(kZYR, QStringLiteral("habilitaEnvioDadosRecursosZYR"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 0);
        // An empty error means the report can be sent; the same text is logged and returned.
        const QString error = settings().value(QStringLiteral("erroEnvioRecursos")).toString();
        m_log.write(QStringLiteral("RECURSOS envio %1")
                        .arg(error.isEmpty() ? QStringLiteral("ok") : singleLine(error)));
        return error;
    });
    add(kZYR, QStringLiteral("rodaAgoraNoticias"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 0);
        // Writes the news file before replying; a failure reaches the caller as status 500.
        writeNews();
        return QJsonValue::Null;
    });
    add(kZYR, QStringLiteral("WallpaperUpdate"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 0);
        const QDateTime update = m_wallpapers.lastUpdate();
        // Null when the folder gives no valid update time; otherwise the time as ISO text with
        // milliseconds.
        return update.isValid() ? QJsonValue(update.toString(Qt::ISODateWithMs)) : QJsonValue::Null;
    });
    add(kZYR, QStringLiteral("WallpaperPos"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 2);
        return m_wallpapers.position(intArg(args, 0), intArg(args, 1));
    });
    add(kZYR, QStringLiteral("WallpaperHash"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 2);
        const auto file = m_wallpapers.wallpaperFor(intArg(args, 0), intArg(args, 1));
        // An empty hash means no picture matches the two numbers.
        return file ? TWallpaperFolder::contentHash(*file) : QString();
    });
    add(kZYR, QStringLiteral("SeloHash"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 2);
        const auto file = m_wallpapers.seloFor(intArg(args, 0), intArg(args, 1));
        return file ? TWallpaperFolder::contentHash(*file) : QString();
    });
    add(kZYR, QStringLiteral("Wallpaper"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 3);
        const int w = intArg(args, 0), h = intArg(args, 1);
        // The third argument picks seloFor over wallpaperFor, and this reply carries the file name
        // as a third element.
        return picture(boolArg(args, 2) ? m_wallpapers.seloFor(w, h) : m_wallpapers.wallpaperFor(w, h), true);
    });

    // Both financial methods only log their name; name is captured by value, so each handler keeps
    // its own.
    for (const QString &name : {QStringLiteral("ExecuteThreadFinanceiro_GerarCobrancaServicoProcesso"),
                                QStringLiteral("ExecuteThreadRecebimentoAutomatico")}) {
        add(kFinanceiro, name, [this, name](const QJsonArray &args) -> QJsonValue {
            expectArgs(args, 0);
            m_log.write(QStringLiteral("FINANCEIRO ") + name);
            return QJsonValue::Null;
        });
    }

    add(kPush, QStringLiteral("LiberarFuncao"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 3);
        // Arguments are checked before the install state, so bad arguments answer 400 even on a
        // server without push.
        const int a = intArg(args, 0), b = intArg(args, 1), c = intArg(args, 2);
        if (!setting("pushInstalado"))
            throw Exception(QStringLiteral("O serviço Push ZYR não está instalado neste servidor."));
        m_log.write(QStringLiteral("PUSH LiberarFuncao %1 %2 %3").arg(a).arg(b).arg(c));
        return QJsonValue::Null;
    });
    add(kPush, QStringLiteral("ServidorAtivo"), [this](const QJsonArray &args) -> QJsonValue {
        expectArgs(args, 0);
        return setting("pushInstalado");
    });
}

void TAppServer::add(const QString &serverClass, const QString &name, Method method)
{
    // A second registration under the same key replaces the first.
    m_methods.insert(serverClass + QLatin1Char('.') + name, std::move(method));
}

void TAppServer::install(TKelmoHttpServer &server)
{
    // Each segment allows only letters, digits and underscores, so other paths never reach handle.
    server.route(R"(/datasnap/rest/(\w+)/(\w+))",
                [this](const httplib::Request &req, httplib::Response &res) { handle(req, res); });
}

void TAppServer::handle(const httplib::Request &req, httplib::Response &res)
{
    const QString key = QString::fromStdString(req.matches[1].str()) + QLatin1Char('.') +
                        QString::fromStdString(req.matches[2].str());
    QString kind;
    // These headers only tag the log line; they do not change the dispatch.
    if (req.get_header_value("X-DS-Wallpaper") == "true")
        kind = QStringLiteral(" [wallpaper]");
    else if (req.get_header_value("X-DS-Push") == "true")
        kind = QStringLiteral(" [push]");

    const auto [status, reply] = answer(key, QByteArray::fromStdString(req.body));
    // Successful calls log no error text; any other status appends the reply's error.
    m_log.write(QStringLiteral("REQ %1%2 %3%4 de %5")
                    .arg(singleLine(key, 120), kind)
                    .arg(status)
                    .arg(status == 200 ? QString()
                                       : QStringLiteral(" ") +
                                             singleLine(reply.value(QStringLiteral("error")).toString()))
                    .arg(TKelmoHttpServer::caller(req)));
    replyJson(res, status, reply);
}

std::pair<int, QJsonObject> TAppServer::answer(const QString &key, const QByteArray &body)
{
    int status = 200;
    QJsonObject reply;
    try {
        QJsonParseError perr;
        const QJsonDocument doc = QJsonDocument::fromJson(body, &perr);
        // args is read before the checks; with a bad body it comes back undefined, and the
        // combined test below rejects the request either way.
        const QJsonValue args = doc.object().value(QStringLiteral("args"));
        if (perr.error != QJsonParseError::NoError || !doc.isObject() || !args.isArray())
            throw EArgumentosInvalidos(
                QStringLiteral("Corpo da requisição inválido: esperava-se {\"args\": [...]}."));
        const auto it = m_methods.constFind(key);
        if (it == m_methods.cend())
            throw EMetodoDesconhecido(QStringLiteral("Método desconhecido: %1").arg(key));
        // The handler's return value goes under "result"; an exception it throws skips this
        // insert.
        reply.insert(QStringLiteral("result"), (*it)(args.toArray()));
    } catch (const EMetodoDesconhecido &e) {
        status = 404;
        reply.insert(QStringLiteral("error"), e.Message());
    } catch (const EArgumentosInvalidos &e) {
        status = 400;
        // Argument errors are prefixed with the key, for example "TZYRMetodos.WallpaperPos:
        // Argumento 1 deveria ser um número inteiro.".
        reply.insert(QStringLiteral("error"), QStringLiteral("%1: %2").arg(key, e.Message()));
    } catch (const Exception &e) {
        status = 500;
        reply.insert(QStringLiteral("error"), e.Message());
    } catch (const std::exception &e) {
        status = 500;
        reply.insert(QStringLiteral("error"), QString::fromUtf8(e.what()));
    }
    return {status, reply};
}

QJsonObject TAppServer::settings() const
{
    // With no settings file, either unconfigured or absent on disk, every flag reads false and
    // every text takes its default.
    if (m_options.settings.isEmpty())
        return {};
    QFile file(m_options.settings);
    if (!file.exists())
        return {};
    QJsonParseError perr;
    // A file that exists but cannot be opened, does not parse or is not an object throws, so the
    // calling method answers 500.
    const QJsonDocument doc =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &perr) : QJsonDocument();
    if (!doc.isObject())
        throw Exception(
            QStringLiteral("Configuração do servidor de aplicação inválida: %1").arg(m_options.settings));
    return doc.object();
}

bool TAppServer::setting(const char *key) const
{
    // Anything that is not a JSON boolean, including a missing key, reads as false.
    return settings().value(QLatin1String(key)).toBool(false);
}

QJsonValue TAppServer::parametro(const QString &key, const char *column) const
{
    if (m_options.database.isEmpty())
        throw Exception(QStringLiteral("O servidor de aplicação não tem banco de dados configurado."));
    TSQLMGR mgr;
    mgr.ComandoSQLParams(QStringLiteral("select BDVALORSTR, BDVALORINT from TPARAMETRO where BDPARAM = ?"),
                         {key});
    // No row or a NULL column gives JSON null, which callers map to their defaults.
    if (mgr.IsEmpty() || mgr.FN(QLatin1String(column)).IsNull())
        return QJsonValue::Null;
    // The column name chooses the type: BDVALORINT comes back as an integer, any other column as
    // text.
    if (qstrcmp(column, "BDVALORINT") == 0)
        return mgr.FN(QLatin1String(column)).AsInteger();
    return mgr.FN(QLatin1String(column)).AsString();
}

QJsonValue TAppServer::picture(const std::optional<QFileInfo> &file, bool withName) const
{
    if (!file)
        return QJsonValue::Null;
    QFile f(file->filePath());
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler a imagem %1.").arg(file->fileName()));
    const QByteArray bytes = f.readAll();
    // The reply is [encoded text, byte count], plus the file name when asked, in the shape that
    // ImagemDoServidor reads from elements 0 and 1.
    QJsonArray answer{encodeByteText(bytes), int(bytes.size())};
    if (withName)
        answer.append(file->fileName());
    return answer;
}

void TAppServer::writeNews() const
{
    if (m_options.programFolder.isEmpty())
        throw Exception(QStringLiteral("O servidor de aplicação não tem a pasta do programa configurada."));
    const QDate today = TKelmoClock::today();
    // The fields of one news item are joined with this character; the lines are joined with
    // newlines.
    const QString sep = QStringLiteral("\u00EC");
    // Each item is dated today plus 1 − n: item 1 is dated today and item 3 two days back.
    const auto item = [&](int n, const QString &title, const QString &complement, const QString &text) {
        return QStringList{QString::number(n), title,
                           complement,         text,
                           QString(),          today.addDays(1 - n).toString(QStringLiteral("dd/MM/yyyy"))}
            .join(sep);
    };
    // The file holds today's date, a title line, then the three items.
    const QStringList lines{
        today.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("Notícias ZYR"),
        item(1, QStringLiteral("Nova versão disponível"), QStringLiteral("Atualização de dezembro"),
             QStringLiteral(
                 "<b>Nova versão</b> com melhorias no módulo fiscal.]_Atualize pelo Gerenciador ZYR.")),
        item(2, QStringLiteral("Prazo do eSocial"), QString(),
             QStringLiteral("Fique atento aos prazos de envio dos eventos periódicos.")),
        item(3, QStringLiteral("Curso de Escrita Fiscal"), QStringLiteral("Inscrições abertas"),
             QStringLiteral("Turmas presenciais e online.]_Vagas limitadas."))};

    const QString path = QDir(m_options.programFolder).filePath(QStringLiteral("atunews.zyr"));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous news file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !file.commit())
        throw Exception(QStringLiteral("Não foi possível gravar %1.").arg(path));
    m_log.write(QStringLiteral("NOTICIAS gravado %1").arg(path));
}
