/*
 * Calls methods of an application server as JSON over HTTP/1.1 and turns each transport failure
 * into an EIdSocketError. TSQLConnectionZYR keeps its parameters and a few idle keep-alive
 * connections under one mutex. A call copies the parameters and a generation number, does its
 * network work outside the lock, and hands its connection back only if the generation has not
 * moved. A TDeadlineWatch deadline stops the client once the whole call overruns. TdmZYRConnection
 * fills the session's shared connection lazily from the server configuration and the
 * installation's settings, and a changed address or time-out drops the kept connections.
 */
#include "dsconnection.h"

#include "conexaobanco.h"
#include "deadlinewatch.h"
#include "serverkey.h"

#include <atomic>
#include <chrono>

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace {
const QString kHostName = QStringLiteral("HostName");
const QString kPort = QStringLiteral("Port");
const QString kConnectTimeout = QStringLiteral("ConnectTimeout");
const QString kCommunicationTimeout = QStringLiteral("CommunicationTimeout");

// These four drive the client itself; every other parameter is sent to the server as an X-DS-
// header.
bool isTransportParam(const QString &name)
{
    return name == kHostName || name == kPort || name == kConnectTimeout || name == kCommunicationTimeout;
}

// A missing, non-numeric, zero or negative value falls back: "abc", "0" and "-5" all give the
// fallback, while "2500" gives 2500.
int msParam(const QMap<QString, QString> &params, const QString &name, int fallback)
{
    bool ok = false;
    const int ms = params.value(name).toInt(&ok);
    return ok && ms > 0 ? ms : fallback;
}

QString socketText(int lastError)
{
    // An unknown number reads as an aborted connection, the same fallback socketErrorOf uses.
    switch (lastError) {
    case EIdSocketError::ConnectionRefused:
        return QStringLiteral("Connection refused.");
    case EIdSocketError::TimedOut:
        return QStringLiteral("Connection timed out.");
    default:
        return QStringLiteral("Software caused connection abort.");
    }
}

// httplib reports what failed, not the socket number; the elapsed time tells a time-out apart.
int socketErrorOf(httplib::Error error, qint64 elapsedMs, int connectMs, int communicationMs)
{
    switch (error) {
    case httplib::Error::ConnectionTimeout:
        return EIdSocketError::TimedOut;
    case httplib::Error::Connection:
        // A connection failure that used up the whole connect time counts as a time-out: with
        // connectMs 5000, failing after 5002 ms gives 10060, and failing after 20 ms gives 10061
        // (refused).
        return elapsedMs >= connectMs ? EIdSocketError::TimedOut : EIdSocketError::ConnectionRefused;
    case httplib::Error::Read:
        // Likewise, a read that failed only after the communication time is a time-out; sooner
        // than that, the server broke the connection.
        return elapsedMs >= communicationMs ? EIdSocketError::TimedOut : EIdSocketError::ConnectionAborted;
    default:
        return EIdSocketError::ConnectionAborted;
    }
}

int msSetting(const QSettings &settings, const char *key, int fallback)
{
    // Same rule as msParam, applied to the installation's settings.
    bool ok = false;
    const int ms = settings.value(QLatin1String(key)).toInt(&ok);
    return ok && ms > 0 ? ms : fallback;
}

QString methodName(const QString &className, const QString &method)
{
    return className + QLatin1Char('.') + method;
}

// How long a connection may wait for its next call: half the idle time the server announced, so
// that no request is sent while the server is closing its end; none when it announced none.
std::chrono::milliseconds reuseWindow(const httplib::Response &res)
{
    // Only the first timeout= item counts: "timeout=5, max=100" gives 5 * 500 = 2500 ms, and a
    // header without it gives 0.
    for (const QByteArray &part : QByteArray::fromStdString(res.get_header_value("Keep-Alive")).split(',')) {
        const QByteArray item = part.trimmed();
        if (item.startsWith("timeout=")) {
            bool ok = false;
            const int seconds = item.mid(8).toInt(&ok);
            return std::chrono::milliseconds(ok && seconds > 0 ? seconds * 500 : 0);
        }
    }
    return std::chrono::milliseconds(0);
}

constexpr size_t kMaxKept = 4; // as many as the shell asks for at once
} // namespace

// One network connection to the server, idle between calls.
struct TSQLConnectionZYR::TKept
{
    using Clock = std::chrono::steady_clock;
    // reusableUntil starts at the clock's epoch, so a fresh connection is not usable until a reply
    // sets it.
    TKept(const std::string &host, int port) : client(host, port) {}

    // Nothing may arrive on an idle connection: a byte or an end from the server means it is not
    // fit for another request.
    bool usable(Clock::time_point now) const
    {
        if (now >= reusableUntil || !client.is_socket_open())
            return false;
        // A zero time-out makes poll only look. A result of 0 means nothing is readable; pending
        // data, an end from the peer or a poll error (-1) all rule the connection out.
        pollfd p{client.socket(), POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }

    httplib::Client client;
    Clock::time_point reusableUntil;
};

EIdSocketError::EIdSocketError(int lastError, const QString &message)
    : Exception(QStringLiteral("Socket Error # %1\n%2").arg(lastError).arg(message)), m_lastError(lastError)
{
}

// extern "C" and noinline keep this function's frame on the stack of every throw under its plain
// name, which must match kConnectionLayerFrame.
extern "C" __attribute__((noinline, visibility("default"))) void
kelmo_dsconnection_raise_socket_error(int lastError, const char *utf8Detail)
{
    QString text = socketText(lastError);
    // A null or empty detail leaves the plain text, e.g. "Connection timed out."; otherwise the
    // detail follows after a space.
    if (utf8Detail && *utf8Detail)
        text += QLatin1Char(' ') + QString::fromUtf8(utf8Detail);
    throw EIdSocketError(lastError, text);
}

TSQLConnectionZYR::TSQLConnectionZYR(QObject *owner) : QObject(owner) {}

TSQLConnectionZYR::~TSQLConnectionZYR() = default;

QString TSQLConnectionZYR::Param(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    return m_params.value(name);
}

void TSQLConnectionZYR::SetParam(const QString &name, const QString &value)
{
    std::lock_guard lock(m_mutex);
    // An unchanged value keeps the idle connections. Any real change drops them, since they may
    // have been opened with the old host, port or time-outs.
    const auto it = m_params.constFind(name);
    if (it != m_params.cend() && *it == value)
        return;
    m_params.insert(name, value);
    dropKeptLocked();
}

QMap<QString, QString> TSQLConnectionZYR::Params() const
{
    std::lock_guard lock(m_mutex);
    return m_params;
}

void TSQLConnectionZYR::SetParams(const QMap<QString, QString> &params)
{
    std::lock_guard lock(m_mutex);
    // Same rule for the whole map: an equal map changes nothing.
    if (m_params == params)
        return;
    m_params = params;
    dropKeptLocked();
}

void TSQLConnectionZYR::Open()
{
    std::lock_guard lock(m_mutex);
    // Only the address is checked, and nothing is sent. A blank host, or a port that is missing,
    // non-numeric or not positive, raises EDSConexao naming the configuration file.
    if (m_params.value(kHostName).trimmed().isEmpty() || m_params.value(kPort).toInt() <= 0)
        throw EDSConexao(QStringLiteral("Servidor de aplicação não configurado (APPSERVER em %1).")
                             .arg(QLatin1String(TServerConfiguration::FileName)));
    m_connected = true;
}

void TSQLConnectionZYR::Close()
{
    std::lock_guard lock(m_mutex);
    // Connected() turns false, so the next ExecuteMethod passes through Open() again.
    m_connected = false;
    dropKeptLocked();
}

void TSQLConnectionZYR::DropKeptConnections()
{
    std::lock_guard lock(m_mutex);
    dropKeptLocked();
}

void TSQLConnectionZYR::dropKeptLocked()
{
    // Callers hold m_mutex. A call that started earlier still carries the old number, which
    // takeKept and putBack then refuse.
    ++m_generation; // connections of calls under way are not kept either
    m_kept.clear();
}

std::unique_ptr<TSQLConnectionZYR::TKept> TSQLConnectionZYR::takeKept(std::uint64_t generation)
{
    std::lock_guard lock(m_mutex);
    const TKept::Clock::time_point now = TKept::Clock::now();
    // The most recently used is tried first. Unusable ones are popped and destroyed on the way, so
    // a stale stack empties itself. A caller with an old generation gets nothing and opens a new
    // connection.
    while (!m_kept.empty() && generation == m_generation) {
        std::unique_ptr<TKept> kept = std::move(m_kept.back());
        m_kept.pop_back();
        if (kept->usable(now))
            return kept;
    }
    return nullptr;
}

void TSQLConnectionZYR::putBack(std::unique_ptr<TKept> kept, std::uint64_t generation)
{
    std::lock_guard lock(m_mutex);
    if (generation != m_generation)
        return;
    // With four already kept, the oldest (the front) is closed to make room.
    if (m_kept.size() >= kMaxKept)
        m_kept.erase(m_kept.begin());
    m_kept.push_back(std::move(kept));
}

bool TSQLConnectionZYR::Connected() const
{
    std::lock_guard lock(m_mutex);
    return m_connected;
}

QJsonValue TSQLConnectionZYR::ExecuteMethod(const QString &className, const QString &method,
                                            const QJsonArray &args)
{
    // An unconfigured connection fails here, in Open(), before any network work.
    if (!Connected())
        Open();
    QMap<QString, QString> params;
    std::uint64_t generation = 0;
    {
        // Parameters and generation are copied under the lock so the network work below runs
        // without holding it. A SetParams during the call moves the generation, and this call's
        // connection is then not kept.
        std::lock_guard lock(m_mutex);
        params = m_params;
        generation = m_generation;
    }
    const int connectMs = msParam(params, kConnectTimeout, DefaultConnectTimeoutMs);
    const int communicationMs = msParam(params, kCommunicationTimeout, DefaultCommunicationTimeoutMs);

    // A connection is reused only for a request not yet sent anywhere; one that fails is never
    // retried, since the server may have run the method.
    std::unique_ptr<TKept> kept = takeKept(generation);
    if (!kept) {
        kept = std::make_unique<TKept>(params.value(kHostName).trimmed().toStdString(), params.value(kPort).toInt());
        httplib::Client &cli = kept->client;
        // Time-outs are split into seconds and microseconds: 2500 ms gives 2 s and 500000 µs.
        cli.set_connection_timeout(connectMs / 1000, (connectMs % 1000) * 1000);
        cli.set_read_timeout(communicationMs / 1000, (communicationMs % 1000) * 1000);
        cli.set_write_timeout(communicationMs / 1000, (communicationMs % 1000) * 1000);
        cli.set_keep_alive(true);
        cli.set_tcp_nodelay(true);
        // Processes the shell starts must not hold its connections open.
        cli.set_socket_options([](socket_t sock) { ::fcntl(sock, F_SETFD, FD_CLOEXEC); });
    }
    httplib::Client &cli = kept->client;

    // Every call carries the server key. A parameter such as "Wallpaper" = "true" becomes the
    // header "X-DS-Wallpaper: true".
    httplib::Headers headers{{kServerKeyHeader, kelmoServerKey().toStdString()}};
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (!isTransportParam(it.key()))
            headers.emplace("X-DS-" + it.key().toStdString(), it.value().toStdString());

    const QJsonObject body{{QStringLiteral("args"), args}};
    // For TZYRMetodos.GetServerDateTime this is a POST to
    // /datasnap/rest/TZYRMetodos/GetServerDateTime with the body {"args":[...]}.
    const std::string path = "/datasnap/rest/" + className.toStdString() + '/' + method.toStdString();
    QElapsedTimer clock;
    clock.start();
    // Per-read time-outs alone let a server that trickles bytes hold the caller for ever: the
    // whole call, connect and reply, ends at one deadline.
    std::atomic<bool> expired{false};
    // The scope lives only inside this lambda, so the deadline is withdrawn as soon as Post
    // returns; after withdraw the action cannot run, so expired no longer changes once read below.
    // With the defaults the call ends at 5000 + 30000 = 35000 ms.
    httplib::Result res = [&] {
        const TDeadlineScope deadline(
            TDeadlineWatch::Clock::now() + std::chrono::milliseconds(connectMs + communicationMs),
            [&cli, &expired] {
                expired = true;
                cli.stop();
            });
        return cli.Post(path, headers, QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                        "application/json; charset=utf-8");
    }();
    // Once the deadline fired, the call counts as timed out even if a result came back.
    if (!res || expired) {
        const int number = expired ? EIdSocketError::TimedOut
                                   : socketErrorOf(res.error(), clock.elapsed(), connectMs, communicationMs);
        // The detail names where and what, e.g. "(<host>:<port>, TZYRMetodos.IsNovoVisual)".
        const QString detail =
            QStringLiteral("(%1:%2, %3)")
                .arg(params.value(kHostName), params.value(kPort), methodName(className, method));
        kelmo_dsconnection_raise_socket_error(number, detail.toUtf8().constData());
    }
    // The connection is kept only if the server announced an idle time, the socket is still open
    // and nothing more arrived. Otherwise it closes here when kept goes out of scope. The HTTP
    // status plays no part.
    kept->reusableUntil = TKept::Clock::now() + reuseWindow(*res);
    if (kept->usable(TKept::Clock::now()))
        putBack(std::move(kept), generation);

    // The reply is checked after the connection is handed back, so a method error still leaves it
    // reusable.
    return methodReplyResult(res->status, QByteArray::fromStdString(res->body), methodName(className, method));
}

QJsonValue methodReplyResult(int status, const QByteArray &body, const QString &method)
{
    QJsonParseError perr;
    const QJsonDocument reply = QJsonDocument::fromJson(body, &perr);
    // object() of a body that is not a JSON object is empty, so the lookups below find nothing.
    const QJsonObject obj = reply.object();
    // Any status other than 200 fails. A JSON body {"error": "text"} raises EDSMetodoServidor with
    // the server's text; anything else raises EDSRespostaInvalida with the status.
    if (status != 200) {
        const QJsonValue error = obj.value(QStringLiteral("error"));
        if (perr.error == QJsonParseError::NoError && error.isString())
            throw EDSMetodoServidor(error.toString());
        throw EDSRespostaInvalida(
            QStringLiteral("O servidor de aplicação respondeu HTTP %1 ao método %2.").arg(status).arg(method));
    }
    // A 200 reply must be a JSON object with a "result" member. {"result": null} is accepted and
    // returns null, as for methods with no result.
    if (perr.error != QJsonParseError::NoError || !reply.isObject() || !obj.contains(QStringLiteral("result")))
        throw EDSRespostaInvalida(QStringLiteral("Resposta inválida do servidor de aplicação ao método %1.").arg(method));
    return obj.value(QStringLiteral("result"));
}

TdmZYRConnection &TdmZYRConnection::instance()
{
    // Built on first use; C++ runs that initialisation only once, even with concurrent callers.
    static TdmZYRConnection dm;
    return dm;
}

void TdmZYRConnection::ensureParams()
{
    // Callers hold m_mutex. Once loaded, the parameters stand until setServidor, setTimeouts or
    // reset clears m_loaded.
    if (m_loaded)
        return;
    const QString address = m_servidor.isEmpty() ? TConexaoBanco::configuracao().appServer : m_servidor;
    const THostPort hp = THostPort::parse(address);
    // Parameters already on the connection other than the four transport ones are kept; those four
    // are overwritten.
    QMap<QString, QString> params = m_conexao.Params();
    params.insert(kHostName, hp.host);
    params.insert(kPort, QString::number(hp.port));
    int connectMs = m_connectMs, communicationMs = m_communicationMs;
    if (!m_timeoutsSet) { // the installation's settings, else the defaults
        const QSettings settings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
        // A setting that is missing or not positive keeps the value already held in the members.
        connectMs = msSetting(settings, "Servidores/TempoLimiteConexaoMs", connectMs);
        communicationMs = msSetting(settings, "Servidores/TempoLimiteRespostaMs", communicationMs);
    }
    params.insert(kConnectTimeout, QString::number(connectMs));
    params.insert(kCommunicationTimeout, QString::number(communicationMs));
    // SetParams drops the kept connections only when the resulting map differs.
    m_conexao.SetParams(params);
    m_loaded = true;
}

TSQLConnectionZYR *TdmZYRConnection::GetConexao()
{
    std::lock_guard lock(m_mutex);
    ensureParams();
    // The pointer stays valid for the process's life, since the connection is a member of the
    // static instance.
    return &m_conexao;
}

void TdmZYRConnection::loadConnectionParams(TSQLConnectionZYR *target)
{
    std::lock_guard lock(m_mutex);
    ensureParams();
    // The target's own parameters are replaced wholesale, so any extra one must be set after this.
    target->SetParams(m_conexao.Params());
}

void TdmZYRConnection::setServidor(const QString &hostPort)
{
    std::lock_guard lock(m_mutex);
    m_servidor = hostPort;
    m_loaded = false;
    // Kept connections lead to the old address, so they are dropped now. The parameters are
    // rebuilt at the next GetConexao or loadConnectionParams.
    m_conexao.DropKeptConnections();
}

void TdmZYRConnection::setTimeouts(int connectMs, int communicationMs)
{
    std::lock_guard lock(m_mutex);
    m_connectMs = connectMs;
    m_communicationMs = communicationMs;
    m_timeoutsSet = true;
    m_loaded = false;
    m_conexao.DropKeptConnections();
}

void TdmZYRConnection::reset()
{
    std::lock_guard lock(m_mutex);
    m_servidor.clear();
    m_connectMs = TSQLConnectionZYR::DefaultConnectTimeoutMs;
    m_communicationMs = TSQLConnectionZYR::DefaultCommunicationTimeoutMs;
    m_timeoutsSet = false;
    // Emptying the parameters and closing drops the kept connections. The next call then reloads
    // the configuration and passes through Open().
    m_conexao.SetParams({});
    m_conexao.Close();
    m_loaded = false;
}
