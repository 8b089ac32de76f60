#pragma once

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

// Binds to bind:port (0 picks a free port), prints "PORT=<n>" as the first line of stdout and
// serves until SIGTERM or SIGINT. Returns the exit code of the process.
int serveUntilStopped(httplib::Server &server, const QString &bind, int port, TServerLog &log);

// The text on one log line: line breaks shown as \r and \n.
QString singleLine(QString text);

void replyJson(httplib::Response &res, int status, const QJsonObject &body);

// The command line both servers share: --port, --bind (loopback by default) and --log.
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
    int portNumber = 0;
};
