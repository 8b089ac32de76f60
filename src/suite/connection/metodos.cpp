/*
 * Typed clients for the application server's methods. Each wrapper names one server method of its
 * class, sends its arguments as a JSON array through TSQLConnectionZYR::ExecuteMethod, and checks
 * that the reply has the promised kind with TDSResultado; a mismatch raises EDSRespostaInvalida
 * naming class and method. TProcessoKelmo and TMetodosDS_ZYRMetodos build connections flagged Push
 * or Wallpaper from the shared parameters. The byte-text helpers turn bytes into comma-separated
 * decimal text and back, checking the count before anything is allocated.
 */
#include "metodos.h"

#include <cmath>
#include <limits>
#include <memory>
#include <QStringList>

TDSMetodosClient::TDSMetodosClient(TSQLConnectionZYR *connection, QString serverClass)
    : m_connection(connection), m_serverClass(std::move(serverClass))
{
}

void TDSResultado::invalid(const char *expected) const
{
    // E.g. "Resposta inválida do servidor de aplicação ao método TZYRMetodos.WallpaperPos:
    // esperava-se um número inteiro."
    throw EDSRespostaInvalida(QStringLiteral("Resposta inválida do servidor de aplicação ao método %1.%2: "
                                             "esperava-se %3.")
                                  .arg(serverClass, QLatin1String(method), QString::fromUtf8(expected)));
}

void TDSResultado::nenhum() const
{
    // Only JSON null counts as no result; false or an empty string is refused.
    if (!valor.isNull())
        invalid("nenhum resultado");
}

int TDSResultado::inteiro() const
{
    // JSON numbers arrive as doubles, so the integer is recovered by checking its range and
    // fraction. 42 and 42.0 give 42; 3.5, 3e10, a NaN (every comparison false) and any non-number
    // are refused.
    const double d = valor.toDouble();
    // Converting a double out of int's range is undefined: the range is checked first.
    if (!valor.isDouble() || !(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) ||
        d != std::trunc(d))
        invalid("um número inteiro");
    return int(d);
}

bool TDSResultado::logico() const
{
    // Only true or false pass; 0, 1 or "true" are refused.
    if (!valor.isBool())
        invalid("um valor lógico");
    return valor.toBool();
}

QString TDSResultado::texto() const
{
    if (!valor.isString())
        invalid("um texto");
    return valor.toString();
}

QDateTime TDSResultado::dataHora(bool nullable) const
{
    // With nullable set, null gives an invalid QDateTime; without it, null is refused below.
    if (nullable && valor.isNull())
        return {};
    // The text must parse as an ISO date and time, milliseconds allowed. A non-string reads as
    // empty text and fails the same check.
    const QDateTime dt = QDateTime::fromString(valor.toString(), Qt::ISODateWithMs);
    if (!valor.isString() || !dt.isValid())
        invalid("uma data e hora");
    return dt;
}

std::optional<QJsonArray> TDSResultado::lista() const
{
    // Null gives nullopt, while an empty array gives an empty list.
    if (valor.isNull())
        return std::nullopt;
    if (!valor.isArray())
        invalid("uma lista ou nulo");
    return valor.toArray();
}

QJsonValue TDSMetodosClient::call(const char *method, const QJsonArray &args)
{
    // A client built without a connection fails each call with EDSConexao before anything is sent.
    if (!m_connection)
        throw EDSConexao(QStringLiteral("Cliente de métodos sem conexão."));
    // EIdSocketError and EDSMetodoServidor from the connection pass through unchanged.
    return m_connection->ExecuteMethod(m_serverClass, QLatin1String(method), args);
}

void TDSMetodosClient::callVoid(const char *method, const QJsonArray &args)
{
    // Each callX applies the matching TDSResultado check, so a reply of the wrong kind surfaces
    // here as EDSRespostaInvalida.
    result(method, args).nenhum();
}

int TDSMetodosClient::callInteger(const char *method, const QJsonArray &args)
{
    return result(method, args).inteiro();
}

bool TDSMetodosClient::callBoolean(const char *method, const QJsonArray &args)
{
    return result(method, args).logico();
}

QString TDSMetodosClient::callText(const char *method, const QJsonArray &args)
{
    return result(method, args).texto();
}

QDateTime TDSMetodosClient::callDateTime(const char *method, bool nullable, const QJsonArray &args)
{
    return result(method, args).dataHora(nullable);
}

std::optional<QJsonArray> TDSMetodosClient::callArray(const char *method, const QJsonArray &args)
{
    return result(method, args).lista();
}

// Calls go to /datasnap/rest/TZYRMetodos/<method> on the server.
TZYRMetodosClient::TZYRMetodosClient(TSQLConnectionZYR *connection)
    : TDSMetodosClient(connection, QStringLiteral("TZYRMetodos"))
{
}

QDateTime TZYRMetodosClient::GetServerDateTime()
{
    // Not nullable: a null date from the server is refused.
    return callDateTime("GetServerDateTime", false);
}

int TZYRMetodosClient::GetTipoPersonalizacao()
{
    return callInteger("GetTipoPersonalizacao");
}

int TZYRMetodosClient::GetBrasaoPersonalizacao()
{
    return callInteger("GetBrasaoPersonalizacao");
}

bool TZYRMetodosClient::IsNovoVisual()
{
    return callBoolean("IsNovoVisual");
}

QString TZYRMetodosClient::GetCodigoPersonalizacao()
{
    return callText("GetCodigoPersonalizacao");
}

std::optional<QJsonArray> TZYRMetodosClient::SplashScreen()
{
    return callArray("SplashScreen");
}

QString TZYRMetodosClient::checkMensagensInicializacaoKelmo()
{
    return callText("checkMensagensInicializacaoKelmo");
}

void TZYRMetodosClient::MeuLogMessage(const QString &message, bool flag)
{
    // Sent as the argument array [message, flag].
    callVoid("MeuLogMessage", {message, flag});
}

bool TZYRMetodosClient::getPossuiDEPAtiva_Servidor()
{
    return callBoolean("getPossuiDEPAtiva_Servidor");
}

bool TZYRMetodosClient::getPossuiGBPluginInstalado_Servidor()
{
    return callBoolean("getPossuiGBPluginInstalado_Servidor");
}

QString TZYRMetodosClient::getPushMessage()
{
    return callText("getPushMessage");
}

bool TZYRMetodosClient::getPushRodando()
{
    return callBoolean("getPushRodando");
}

bool TZYRMetodosClient::getPossuiPushInstalado()
{
    return callBoolean("getPossuiPushInstalado");
}

QString TZYRMetodosClient::habilitaEnvioDadosRecursosZYR()
{
    return callText("habilitaEnvioDadosRecursosZYR");
}

void TZYRMetodosClient::rodaAgoraNoticias()
{
    callVoid("rodaAgoraNoticias");
}

QDateTime TZYRMetodosClient::WallpaperUpdate()
{
    // Nullable: a null reply gives an invalid QDateTime.
    return callDateTime("WallpaperUpdate", true);
}

int TZYRMetodosClient::WallpaperPos(int width, int height)
{
    // Sent as [width, height].
    return callInteger("WallpaperPos", {width, height});
}

QString TZYRMetodosClient::WallpaperHash(int width, int height)
{
    return callText("WallpaperHash", {width, height});
}

QString TZYRMetodosClient::SeloHash(int width, int height)
{
    return callText("SeloHash", {width, height});
}

std::optional<QJsonArray> TZYRMetodosClient::Wallpaper(int width, int height, bool brasao)
{
    // Sent as [width, height, brasao]; a null reply gives nullopt.
    return callArray("Wallpaper", {width, height, brasao});
}

TFinanceiroMetodosClient::TFinanceiroMetodosClient(TSQLConnectionZYR *connection)
    : TDSMetodosClient(connection, QStringLiteral("TFinanceiroMetodos"))
{
}

void TFinanceiroMetodosClient::ExecuteThreadFinanceiro_GerarCobrancaServicoProcesso()
{
    callVoid("ExecuteThreadFinanceiro_GerarCobrancaServicoProcesso");
}

void TFinanceiroMetodosClient::ExecuteThreadRecebimentoAutomatico()
{
    callVoid("ExecuteThreadRecebimentoAutomatico");
}

TMetodosPushZYRServiceClient::TMetodosPushZYRServiceClient(TSQLConnectionZYR *connection)
    : TDSMetodosClient(connection, QStringLiteral("TMetodosPushZYRService"))
{
}

void TMetodosPushZYRServiceClient::LiberarFuncao(int tipo, int funcao, int valor)
{
    callVoid("LiberarFuncao", {tipo, funcao, valor});
}

bool TMetodosPushZYRServiceClient::ServidorAtivo()
{
    return callBoolean("ServidorAtivo");
}

TSQLConnectionZYR *TProcessoKelmo::ConfigurarConexaoPush(QObject *owner)
{
    // If loading the shared parameters throws, unique_ptr deletes the new connection. release()
    // then hands it to the caller, with owner as its Qt parent.
    auto conn = std::make_unique<TSQLConnectionZYR>(owner); // freed should the settings not load
    conn->LoginPrompt = false;
    dmZYRConnection().loadConnectionParams(conn.get());
    // Set after loading, since loadConnectionParams replaces the whole parameter map. The flag
    // travels with each call as the header "X-DS-Push: true".
    conn->SetParam(QStringLiteral("Push"), QStringLiteral("true"));
    return conn.release();
}

TSQLConnectionZYR *TProcessoKelmo::ConfigurarConexaoWallpaper(QObject *owner)
{
    auto conn = std::make_unique<TSQLConnectionZYR>(owner); // freed should the settings not load
    conn->LoginPrompt = false;
    dmZYRConnection().loadConnectionParams(conn.get());
    // Same order as for Push; each call then carries "X-DS-Wallpaper: true".
    conn->SetParam(QStringLiteral("Wallpaper"), QStringLiteral("true"));
    return conn.release();
}

bool TMetodosDS_ZYRMetodos::fTemPushServidor(TSQLConnectionZYR *connection)
{
    if (!connection)
        return false;
    try {
        // A throwaway connection with the caller's parameters plus Push, so the caller's
        // connection and its kept connections are untouched. It is destroyed on return.
        TSQLConnectionZYR push;
        push.SetParams(connection->Params());
        push.SetParam(QStringLiteral("Push"), QStringLiteral("true"));
        push.Open();
        TMetodosPushZYRServiceClient client(&push);
        return client.ServidorAtivo();
    } catch (const Exception &) {
        return false;
    }
}

QString encodeByteText(const QByteArray &bytes)
{
    QString text;
    // Each byte takes up to three digits and a comma, so one reservation covers the text. Bytes 1
    // and 255 give "1,255"; no bytes give "".
    text.reserve(bytes.size() * 4);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i)
            text += QLatin1Char(',');
        text += QString::number(quint8(bytes.at(i)));
    }
    return text;
}

namespace {
bool blank(QChar c)
{
    // Only these four separate values; any other whitespace is refused like any other character.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}
} // namespace

std::optional<QByteArray> decodeByteText(QStringView text, qint64 count)
{
    // Every value takes at least one character: a count beyond the text's length cannot be met,
    // and is refused before anything is allocated.
    if (count < 0 || count > kMaxByteTextBytes || count > text.size())
        return std::nullopt;
    QByteArray bytes(qsizetype(count), '\0');
    qint64 filled = 0;
    qint64 value = 0;
    int digits = 0;
    bool negative = false;
    bool sign = false;
    bool ended = false; // blanks after the digits: the value is complete
    // close stores the value being read as one byte, keeping its low eight bits: 300 gives 44 and
    // -1 gives 255.
    const auto close = [&]() -> bool {
        if (digits == 0)
            return !sign; // an empty value between commas is skipped; a lone sign is not a number
        bytes[qsizetype(filled++)] = char((negative ? -value : value) & 0xFF);
        value = 0;
        digits = 0;
        negative = sign = ended = false;
        return true;
    };
    // The loop stops once count bytes are filled, so anything after them is not read: "1,2,3" with
    // count 2 gives 1 and 2.
    for (qsizetype i = 0; i < text.size() && filled < count; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(',')) {
            if (!close())
                return std::nullopt;
        } else if (c.isDigit() && c.unicode() < 128 && !ended) {
            // Only ASCII digits reach here, and only before blanks ended the value, so "1 2" falls
            // to the last branch and is refused. value stays at most int's maximum, so times ten
            // cannot overflow qint64.
            value = value * 10 + (c.unicode() - '0');
            if (value > std::numeric_limits<int>::max())
                return std::nullopt;
            ++digits;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && digits == 0 && !sign) {
            // A sign is taken only once and only before digits: "+5" and "-5" pass, while "5-" and
            // "--5" are refused.
            sign = true;
            negative = c == QLatin1Char('-');
        } else if (blank(c)) {
            // Blanks before a value change nothing. After digits or a sign they end the value, so
            // "- 5" is refused as well.
            ended = digits > 0 || sign;
        } else {
            return std::nullopt;
        }
    }
    // The last value has no comma after it and is closed here: "1, 2,,-1" with count 3 gives 1, 2
    // and 255, skipping the empty value. A lone trailing sign fails.
    if (filled < count && !close())
        return std::nullopt;
    // Fewer values than count is refused; count 0 gives an empty array without reading anything.
    if (filled < count)
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> decodeByteText(const QJsonArray &answer)
{
    // The answer is [text, count]; any elements past the second are ignored.
    if (answer.size() < 2 || !answer.at(0).isString())
        return std::nullopt;
    const QJsonValue n = answer.at(1);
    qint64 count = -1;
    if (n.isDouble()) {
        const double d = n.toDouble();
        // A numeric count must be a whole number from 0 to kMaxByteTextBytes, so 2.5 and -1 are
        // refused.
        if (d >= 0 && d <= double(kMaxByteTextBytes) && d == double(qint64(d)))
            count = qint64(d);
    } else if (n.isString()) {
        // Some servers send the count as text.
        bool ok = false;
        // A textual count is trimmed and parsed: " 12 " gives 12, while "12a" and "-1" both end at
        // -1 and are refused. Its upper bound is checked by the text overload.
        count = n.toString().trimmed().toLongLong(&ok);
        if (!ok)
            count = -1;
    }
    if (count < 0)
        return std::nullopt;
    return decodeByteText(answer.at(0).toString(), count);
}
