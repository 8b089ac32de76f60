#include "gravalog.h"

#include "kelmoclock.h"
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <mutex>

namespace {
std::mutex g_mutex;
}

QString TGravaLogArquivoTXT::pasta()
{
    return TProgramFolder::file(QStringLiteral("Temp/Logs/"));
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

    std::lock_guard lock(g_mutex);
    QDir().mkpath(pasta());
    QFile f(arquivoDoDia());
    if (f.open(QIODevice::Append | QIODevice::WriteOnly))
        f.write(linha.toUtf8());
    else
        qWarning("kelmo.log: cannot write %s: %s", qPrintable(f.fileName()), qPrintable(f.errorString()));
}
