/*
 * Reads workstation facts for the error report from Linux sources: /proc files, /etc/os-release,
 * the passwd database, Qt's system, storage and printer classes, and the Firebird client library
 * looked up by name. Each getter stands alone and keeps no state besides its compiled patterns.
 * Text results pass through desconhecidoSeVazio, so blank or unreadable values become
 * Desconhecido, while MemoriaDoProcesso gives 0 and the printer getters give whatever Qt returns,
 * empty included.
 */
#include "diagnostico.h"

#include "programfolder.h"

#include <QFile>
#include <QLibrary>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QSysInfo>
#include <QtGlobal>
#include <pwd.h>
#include <unistd.h>

namespace {
QString desconhecidoSeVazio(const QString &s)
{
    // The string is trimmed once for the test and once for the result, so surrounding spaces or
    // newlines never reach the report.
    return s.trimmed().isEmpty() ? QLatin1String(TDiagnosticoMaquina::Desconhecido) : s.trimmed();
}

QByteArray leArquivo(const char *caminho)
{
    QFile f(QString::fromLatin1(caminho));
    // An unreadable file gives an empty array, which every caller here treats as not found.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 valorMeminfo(const QByteArray &meminfo, const char *chave)
{
    // The pattern is anchored at the start of a line, so the key must begin the line. The kB
    // figure is turned into bytes, e.g. 2048 kB gives 2097152, and a missing key gives -1.
    const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(chave)),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(QString::fromLatin1(meminfo));
    return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : -1;
}

QString mb(qint64 bytes)
{
    // Integer division truncates, so 1572864 bytes reads as 1 MB.
    return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MB");
}
} // namespace

QString TDiagnosticoMaquina::Processador()
{
    static const QRegularExpression re(QStringLiteral("^model name\\s*:\\s*(.+)$"), QRegularExpression::MultilineOption);
    // Only the first "model name" line is taken.
    return desconhecidoSeVazio(re.match(QString::fromLatin1(leArquivo("/proc/cpuinfo"))).captured(1));
}

QString TDiagnosticoMaquina::SistemaOperacional()
{
    static const QRegularExpression re(QStringLiteral("^PRETTY_NAME=\"?([^\"\\n]*)\"?$"),
                                       QRegularExpression::MultilineOption);
    return desconhecidoSeVazio(re.match(QString::fromUtf8(leArquivo("/etc/os-release"))).captured(1));
}

QString TDiagnosticoMaquina::NomeDoMicro()
{
    return desconhecidoSeVazio(QSysInfo::machineHostName());
}

QString TDiagnosticoMaquina::UsuarioDoSistema()
{
    // Takes the account name of the real user id from the passwd database, and falls back to the
    // USER variable only when no entry exists.
    if (const passwd *pw = getpwuid(getuid()))
        return desconhecidoSeVazio(QString::fromLocal8Bit(pw->pw_name));
    return desconhecidoSeVazio(qEnvironmentVariable("USER"));
}

qint64 TDiagnosticoMaquina::MemoriaDoProcesso()
{
    const QList<QByteArray> campos = leArquivo("/proc/self/statm").split(' ');
    // The second field of statm is the resident size in pages, hence the product with the page
    // size. An unreadable file gives 0, not Desconhecido.
    return campos.size() > 1 ? campos.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

QString TDiagnosticoMaquina::Memoria()
{
    const QByteArray meminfo = leArquivo("/proc/meminfo");
    const qint64 total = valorMeminfo(meminfo, "MemTotal");
    const qint64 livre = valorMeminfo(meminfo, "MemAvailable");
    if (total < 0 || livre < 0)
        return QLatin1String(Desconhecido);
    return QStringLiteral("total ") + mb(total) + QStringLiteral(", disponível ") + mb(livre);
}

QString TDiagnosticoMaquina::Discos()
{
    const QStorageInfo disco(TProgramFolder::path());
    if (!disco.isValid())
        return QLatin1String(Desconhecido);
    return QString::fromLocal8Bit(disco.device()) + QStringLiteral(" em ") + disco.rootPath() +
           QStringLiteral(": total ") + mb(disco.bytesTotal()) + QStringLiteral(", livre ") + mb(disco.bytesAvailable());
}

QString TDiagnosticoMaquina::TempoLigado()
{
    const QList<QByteArray> campos = leArquivo("/proc/uptime").split(' ');
    bool ok = false;
    // The first field is seconds as a decimal, and storing it in qint64 drops the fraction, e.g.
    // 90061.5 gives 1 dia(s) 1 h 1 min.
    const qint64 segundos = campos.value(0).toDouble(&ok);
    if (!ok)
        return QLatin1String(Desconhecido);
    return QStringLiteral("%1 dia(s) %2 h %3 min").arg(segundos / 86400).arg(segundos % 86400 / 3600).arg(segundos % 3600 / 60);
}

QString TDiagnosticoMaquina::VersaoQt()
{
    return QString::fromLatin1(qVersion());
}

QString TDiagnosticoMaquina::VersaoMotorBanco()
{
    // The client library is already in the process when the database was opened.
    QLibrary cliente(QStringLiteral("fbclient"), 2);
    using Fn = void (*)(char *);
    const auto versao = reinterpret_cast<Fn>(cliente.resolve("isc_get_client_version"));
    if (!versao)
        return QLatin1String(Desconhecido);
    char texto[256] = {};
    versao(texto);
    return desconhecidoSeVazio(QString::fromLatin1(texto));
}

QString TDiagnosticoMaquina::ImpressoraPadrao()
{
    return QPrinterInfo::defaultPrinterName();
}

QStringList TDiagnosticoMaquina::Impressoras()
{
    return QPrinterInfo::availablePrinterNames();
}
