#include "serverrun.h"

#include <csignal>
#include <pthread.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <thread>
#include <unistd.h>

TServerLog::~TServerLog()
{
    if (m_file)
        std::fclose(m_file);
}

bool TServerLog::setFile(const QString &path)
{
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(path.toLocal8Bit().constData(), "a");
    return m_file != nullptr;
}

void TServerLog::write(const QString &line)
{
    const QByteArray text =
        (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + line).toUtf8() + '\n';
    std::lock_guard lock(m_mutex);
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
    if (m_file) {
        std::fwrite(text.constData(), 1, size_t(text.size()), m_file);
        std::fflush(m_file);
    }
}

namespace {
sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}
} // namespace

void blockStopSignals()
{
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int serveUntilStopped(httplib::Server &server, const QString &bind, int port, TServerLog &log)
{
    server.set_tcp_nodelay(true); // replies are small; do not wait to fill a segment
    const std::string host = bind.toStdString();
    const int bound =
        port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        log.write(QStringLiteral("ERRO não foi possível escutar em %1:%2").arg(bind).arg(port));
        return 1;
    }
    std::printf("PORT=%d\n", bound);
    std::fflush(stdout);
    log.write(QStringLiteral("INICIO escutando em %1:%2").arg(bind).arg(bound));

    std::thread watcher([&server, &log] {
        const sigset_t set = stopSignals();
        int sig = 0;
        sigwait(&set, &sig);
        log.write(QStringLiteral("PARANDO sinal %1").arg(sig));
        server.stop();
    });
    const bool ok = server.listen_after_bind();
    if (!ok)
        ::kill(::getpid(), SIGTERM); // wakes the watcher when the loop ended on its own
    watcher.join();
    log.write(QStringLiteral("FIM"));
    return ok ? 0 : 1;
}

void replyJson(httplib::Response &res, int status, const QJsonObject &body)
{
    res.status = status;
    res.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json; charset=utf-8");
}

QString singleLine(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

TServerCommandLine::TServerCommandLine(const QString &description, int defaultPort)
    : port(QStringLiteral("port"), QStringLiteral("Porta (0: uma livre)."), QStringLiteral("n"),
           QString::number(defaultPort)),
      bind(QStringLiteral("bind"), QStringLiteral("Endereço de escuta."), QStringLiteral("address"),
           QStringLiteral("127.0.0.1")),
      log(QStringLiteral("log"), QStringLiteral("Arquivo de log."), QStringLiteral("file"))
{
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addOptions({port, bind, log});
}

bool TServerCommandLine::process(const QCoreApplication &app, TServerLog &serverLog)
{
    parser.process(app);
    const QByteArray name = QCoreApplication::applicationName().toLocal8Bit();
    if (parser.isSet(log) && !serverLog.setFile(parser.value(log))) {
        std::fprintf(stderr, "%s: cannot open log %s\n", name.constData(), qPrintable(parser.value(log)));
        return false;
    }
    bool ok = false;
    portNumber = parser.value(port).toInt(&ok);
    if (!ok || portNumber < 0 || portNumber > 65535) {
        std::fprintf(stderr, "%s: invalid --port %s\n", name.constData(), qPrintable(parser.value(port)));
        return false;
    }
    return true;
}
