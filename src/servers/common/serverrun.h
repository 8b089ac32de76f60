#pragma once

#include <atomic>
#include <cstdio>
#include <httplib.h>
#include <mutex>
#include <QCommandLineParser>
#include <QJsonObject>
#include <QString>

// A server's log: one line per event to stderr and, when set, to a file. Each line is flushed
// before the reply goes out, so whoever got the reply can already read it.
class TServerLog
{
public:
    ~TServerLog();
    bool setFile(const QString &path);
    void write(const QString &line);

private:
    std::mutex m_mutex;
    std::FILE *m_file = nullptr;
};

// Blocks SIGTERM and SIGINT in the calling thread and every thread it starts later, so that
// only the stop watcher of serveUntilStopped receives them. Call first thing in main.
void blockStopSignals();

// How much a caller may take of a server: a request is read whole within readSeconds and
// answered within handlerSeconds, or its connection is closed; workers grow on demand up to
// maxWorkers, so a few slow callers cannot hold every one. A connection carries up to
// requestsPerConnection requests and waits idleSeconds at most for the next (0: one request per
// connection); an idle one gives way at once to callers waiting for a worker.
struct TServerLimits
{
    size_t maxBody = 1024 * 1024;
    int readSeconds = 5;
    int handlerSeconds = 60;
    int maxWorkers = 128;
    int idleSeconds = 4;
    int requestsPerConnection = 100;
};

class TElasticPool;
class TDeadlineStream;

// The HTTP server of both reference servers. Every request must carry the shared key and, when
// it names them, an Origin and a Host of this server; others are refused before their body is
// read. Bodies over the limit are refused unread.
class TKelmoHttpServer : public httplib::Server
{
public:
    TKelmoHttpServer(QByteArray key, TServerLog &log, TServerLimits limits = {});
    // A POST route; the handler runs under the handler deadline.
    void route(const char *pattern, Handler handler);
    void setBoundPort(int port) { m_port = port; }
    const TServerLimits &limits() const { return m_limits; }
    // "address:port" of the request's caller, for log lines.
    static QString caller(const httplib::Request &req);

protected:
    bool process_and_close_socket(socket_t sock) override;

private:
    HandlerResponse admit(const httplib::Request &req, httplib::Response &res);
    bool ownHost(const std::string &host) const;
    bool awaitNextRequest(const TDeadlineStream &stream) const;
    // Whether a connection is waiting for a worker and no more may be made.
    bool workersScarce() const;

    QByteArray m_key;
    TServerLog &m_log;
    TServerLimits m_limits;
    int m_port = 0;
    std::atomic<TElasticPool *> m_pool{nullptr};
};

// The shared key from KELMO_SERVER_KEY or, with --key-file, from that file (first line);
// empty when neither is given.
QByteArray serverKeyFrom(const QString &keyFile);

// Binds to bind:port (0 picks a free port), prints "PORT=<n>" as the first line of stdout and
// serves until SIGTERM or SIGINT. Returns the exit code of the process.
int serveUntilStopped(TKelmoHttpServer &server, const QString &bind, int port, TServerLog &log);

// The text on one log line: line breaks shown as \r and \n, other control characters as \xNN,
// cut at maxChars.
QString singleLine(QString text, int maxChars = 400);

void replyJson(httplib::Response &res, int status, const QJsonObject &body);

// The command line both servers share: --port, --bind (loopback by default), --log, --key-file
// and --idle-seconds; a server without a key does not start.
struct TServerCommandLine
{
    TServerCommandLine(const QString &description, int defaultPort);
    // Parses the arguments (exiting on --help or unknown options) and opens the log; false, with
    // the reason on stderr, when the port or the log is unusable.
    bool process(const QCoreApplication &app, TServerLog &log);

    QCommandLineParser parser;
    QCommandLineOption port;
    QCommandLineOption bind;
    QCommandLineOption log;
    QCommandLineOption keyFile;
    QCommandLineOption idleSeconds;
    int portNumber = 0;
    QByteArray key;
    TServerLimits limits;
};
