/*
 * Writes timestamped lines to one daily file per subject in the text log's folder, and prunes that
 * subject's files outside the retention window on every write. Its mutex is separate from the day
 * log's, so it orders only these named writes and the pruning that comes before each one.
 */
#include "gravalognomeado.h"

#include "gravalog.h"
#include "kelmoclock.h"

#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
std::mutex g_mutex;

QString sufixoDia(const QDate &dia)
{
    return dia.toString(QStringLiteral("yyyyMMdd"));
}

// Files "<nome>_yyyyMMdd.txt" whose day lies before the first day kept.
void removeAntigos(const QString &pasta, const QString &nome, const QDate &primeiroGuardado)
{
    const QDir dir(pasta);
    const QString prefixo = nome + QLatin1Char('_');
    // Only names starting with '<nome>_' are listed; a suffix that is not exactly a yyyyMMdd date,
    // such as another subject named '<nome>_x', parses as invalid and that file is left alone.
    for (const QFileInfo &f : dir.entryInfoList({prefixo + QStringLiteral("*.txt")}, QDir::Files)) {
        const QDate dia =
            QDate::fromString(f.completeBaseName().mid(prefixo.size()), QStringLiteral("yyyyMMdd"));
        if (dia.isValid() && dia < primeiroGuardado)
            QFile::remove(f.filePath());
    }
}
} // namespace

QString TGravaLogNomeado::arquivoDoDia(const QString &nome)
{
    return TGravaLogArquivoTXT::pasta() + nome + QLatin1Char('_') + sufixoDia(TKelmoClock::today()) +
           QStringLiteral(".txt");
}

void TGravaLogNomeado::setLog(const QString &nome, const QString &texto, int diasGuardados)
{
    const QDateTime agora = TKelmoClock::now();
    const QString linha = agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss ")) + texto + QLatin1Char('\n');
    const QString pasta = TGravaLogArquivoTXT::pasta();
    const QString arquivo = arquivoDoDia(nome);

    std::lock_guard lock(g_mutex);
    QDir().mkpath(pasta);
    // The first day kept is today + 1 - max(1, diasGuardados): with 7 on the 20th it is the 14th,
    // so seven daily files survive, and 0 or a negative count keeps only today's file.
    removeAntigos(pasta, nome, agora.date().addDays(1 - qMax(1, diasGuardados)));
    QFile f(arquivo);
    if (f.open(QIODevice::Append | QIODevice::WriteOnly))
        f.write(linha.toUtf8());
    else
        qWarning("kelmo.log: cannot write %s: %s", qPrintable(f.fileName()), qPrintable(f.errorString()));
}
