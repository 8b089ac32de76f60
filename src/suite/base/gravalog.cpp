/*
 * Appends text lines to one UTF-8 file per day, named Log_yyyyMMdd.txt, in the data folder's
 * Temp/Logs/ unless another folder is set at run time. The folder override and each file write
 * share one mutex, so concurrent callers neither tear the folder string nor interleave their
 * appends.
 */
#include "gravalog.h"

#include "datafolder.h"
#include "kelmoclock.h"
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <mutex>

namespace {
std::mutex g_mutex;
QString g_pasta;
} // namespace

QString TGravaLogArquivoTXT::pasta()
{
    std::lock_guard lock(g_mutex);
    return g_pasta.isEmpty() ? TDataFolder::file(QStringLiteral("Temp/Logs/")) : g_pasta;
}

void TGravaLogArquivoTXT::setPasta(const QString &pasta)
{
    std::lock_guard lock(g_mutex);
    // A trailing '/' is added so callers can append file names directly; empty stays empty, which
    // makes pasta() fall back to the default folder.
    g_pasta = pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

QString TGravaLogArquivoTXT::arquivoDoDia()
{
    return pasta() + QStringLiteral("Log_%1.txt").arg(TKelmoClock::today().toString(QStringLiteral("yyyyMMdd")));
}

void TGravaLogArquivoTXT::setLog(const QString &texto, bool comData, bool comHora, bool quebraLinha)
{
    const QDateTime agora = TKelmoClock::now();
    QString linha;
    if (comData)
        linha += agora.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ');
    if (comHora)
        linha += agora.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ');
    linha += texto;
    if (quebraLinha)
        linha += QLatin1Char('\n');

    // Folder and file name are read before the lock is taken, because pasta() locks the same
    // non-recursive mutex and would deadlock if called under it.
    const QString folder = pasta();
    const QString file = arquivoDoDia();
    std::lock_guard lock(g_mutex);
    // mkpath succeeds quietly when the folder already exists; if it cannot be made, the open below
    // fails and only the warning is emitted.
    QDir().mkpath(folder);
    QFile f(file);
    if (f.open(QIODevice::Append | QIODevice::WriteOnly))
        f.write(linha.toUtf8());
    else
        qWarning("kelmo.log: cannot write %s: %s", qPrintable(f.fileName()), qPrintable(f.errorString()));
}
