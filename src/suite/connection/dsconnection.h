#pragma once

#include "exception.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>
#include <QJsonArray>
#include <QJsonValue>
#include <QMap>
#include <QObject>
#include <QString>

// Name of the exported function every transport failure of the application-server connection
// is raised from. The global exception handler looks for it in the call stack of a socket error
// to tell a lost application server from any other socket failure.
inline constexpr const char *kConnectionLayerFrame = "kelmo_dsconnection_raise_socket_error";

// A socket failure, numbered as the network component library numbers them
// (10053 aborted, 10060 timed out, 10061 refused).
class EIdSocketError : public Exception
{
public:
    EIdSocketError(int lastError, const QString &message);
    QString ClassName() const override { return QStringLiteral("EIdSocketError"); }
    int LastError() const { return m_lastError; }

    static constexpr int ConnectionAborted = 10053;
    static constexpr int TimedOut = 10060;
    static constexpr int ConnectionRefused = 10061;

private:
    int m_lastError;
};

// An HTTP server answered with an error status; ErrorMessage is the reply's body.
class EIdHTTPProtocolException : public Exception
{
public:
    EIdHTTPProtocolException(int errorCode, const QString &message, const QString &errorMessage)
        : Exception(message), m_errorCode(errorCode), m_errorMessage(errorMessage)
    {
    }
    QString ClassName() const override { return QStringLiteral("EIdHTTPProtocolException"); }
    int ErrorCode() const { return m_errorCode; }
    const QString &ErrorMessage() const { return m_errorMessage; }

private:
    int m_errorCode;
    QString m_errorMessage;
};

// The method ran on the server and failed there; the message is the server's.
KELMO_DECLARE_EXCEPTION(EDSMetodoServidor, Exception)
// The server answered something other than the reply the method promises.
KELMO_DECLARE_EXCEPTION(EDSRespostaInvalida, Exception)
// The connection has no usable server address.
KELMO_DECLARE_EXCEPTION(EDSConexao, Exception)

extern "C" {
// Raises EIdSocketError. Never inlined, so its frame is on the stack of every such throw.
[[noreturn]] void kelmo_dsconnection_raise_socket_error(int lastError, const char *utf8Detail);
}

// The driver connection to the application server: HTTP/1.1 + JSON, one request per method call.
// Params: "HostName", "Port", "ConnectTimeout" and "CommunicationTimeout" (milliseconds) drive the
// transport; any other parameter (such as "Wallpaper" = "true") travels with each call so the
// server knows which connection it serves. A few network connections are kept for the next calls
// while the server keeps them too; changed params or Close() drop them.
class TSQLConnectionZYR : public QObject
{
    Q_OBJECT
public:
    explicit TSQLConnectionZYR(QObject *owner = nullptr);
    ~TSQLConnectionZYR() override;

    QString Param(const QString &name) const;
    void SetParam(const QString &name, const QString &value);
    QMap<QString, QString> Params() const;
    void SetParams(const QMap<QString, QString> &params);

    bool LoginPrompt = false;

    // Checks the address; the network is first touched by a call.
    void Open();
    void Close();
    bool Connected() const;
    // Closes the network connections kept from earlier calls.
    void DropKeptConnections();

    // Calls <className>.<method> with the arguments and returns the result value (null for none).
    // Raises EDSMetodoServidor, EIdSocketError or EDSRespostaInvalida.
    QJsonValue ExecuteMethod(const QString &className, const QString &method, const QJsonArray &args);

    static constexpr int DefaultConnectTimeoutMs = 5000;
    static constexpr int DefaultCommunicationTimeoutMs = 30000;

private:
    struct TKept;
    std::unique_ptr<TKept> takeKept(std::uint64_t generation);
    void putBack(std::unique_ptr<TKept> kept, std::uint64_t generation);
    void dropKeptLocked();

    mutable std::mutex m_mutex;
    QMap<QString, QString> m_params;
    bool m_connected = false;
    std::vector<std::unique_ptr<TKept>> m_kept; // idle, the most recently used last
    std::uint64_t m_generation = 0;             // moves on whenever the kept ones must not be used
};

// The result of one method's reply as the server sent it (status, body); "Class.Method" names the
// method in messages. Raises EDSMetodoServidor or EDSRespostaInvalida.
QJsonValue methodReplyResult(int status, const QByteArray &body, const QString &method);

// The shared connection of the session, built from APPSERVER= of the server configuration; its
// time-outs from the settings Servidores/TempoLimiteConexaoMs and Servidores/TempoLimiteRespostaMs
// (5 s and 30 s by default). A call ends at their sum, whatever the server sends.
class TdmZYRConnection
{
public:
    static TdmZYRConnection &instance();

    TSQLConnectionZYR *GetConexao();
    // Copies the shared connection's parameters into another connection.
    void loadConnectionParams(TSQLConnectionZYR *target);

    // Overrides the configured address (host:port); empty returns to the configuration.
    void setServidor(const QString &hostPort);
    void setTimeouts(int connectMs, int communicationMs);
    // Forgets overrides and the loaded address (tests).
    void reset();

private:
    TdmZYRConnection() = default;
    void ensureParams();

    std::mutex m_mutex;
    TSQLConnectionZYR m_conexao;
    QString m_servidor;
    int m_connectMs = TSQLConnectionZYR::DefaultConnectTimeoutMs;
    int m_communicationMs = TSQLConnectionZYR::DefaultCommunicationTimeoutMs;
    bool m_timeoutsSet = false; // by setTimeouts(), over the settings
    bool m_loaded = false;
};

inline TdmZYRConnection &dmZYRConnection()
{
    return TdmZYRConnection::instance();
}
