#include "tloggerzyr.h"

#include <QDateTime>
#include <QFile>
#include <mutex>
#include <syslog.h>

namespace {
std::mutex g_mutex;

int priorityOf(TTypeEventLog type)
{
    switch (type) {
    case tel_ERROR:
        return LOG_ERR;
    case tel_WARNING:
        return LOG_WARNING;
    case tel_INFORMATION:
    default:
        return LOG_INFO;
    }
}

const char *typeName(TTypeEventLog type)
{
    switch (type) {
    case tel_ERROR:
        return "ERROR";
    case tel_WARNING:
        return "WARNING";
    case tel_INFORMATION:
    default:
        return "INFORMATION";
    }
}

// The file sink keeps one entry per record: a header line, then the message with its line
// breaks escaped so a reader can split entries reliably.
QByteArray escaped(const QString &msg)
{
    QByteArray out;
    for (const QChar c : msg) {
        if (c == QLatin1Char('\\'))
            out += "\\\\";
        else if (c == QLatin1Char('\r'))
            out += "\\r";
        else if (c == QLatin1Char('\n'))
            out += "\\n";
        else
            out += QString(c).toUtf8();
    }
    return out;
}
} // namespace

void TLogger_ZYR::RegisterDefaultEventLogApps()
{
    RegisterEventLogApp(QLatin1String(DefaultKey));
}

void TLogger_ZYR::RegisterEventLogApp(const QString &)
{
}

void TLogger_ZYR::RegisterLogMessage(const QString &keyApp, const QString &msg, TTypeEventLog type)
{
    std::lock_guard lock(g_mutex);
    const QByteArray ident = keyApp.toUtf8();
    // syslog keeps the identifier pointer: it must stay valid until closelog.
    openlog(ident.constData(), LOG_PID, LOG_USER);
    // journald keeps the line breaks of one message; \r is turned into \n so they show.
    QString text = msg;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    syslog(priorityOf(type), "%s", text.toUtf8().constData());
    closelog();

    const QByteArray sink = qgetenv("KELMO_EVENTLOG_FILE");
    if (sink.isEmpty())
        return;
    QFile f(QString::fromLocal8Bit(sink));
    if (!f.open(QIODevice::Append | QIODevice::WriteOnly))
        return;
    QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
    line += '\t' + ident + '\t' + typeName(type) + '\t' + escaped(msg) + '\n';
    f.write(line);
    f.flush();
}

QString TLogger_ZYR::exitLine(int code, const QString &reason)
{
    return QStringLiteral("KELMO.EXE foi encerrado\r\rExitCode ") + QString::number(code) + QLatin1Char('\r') +
           reason;
}
