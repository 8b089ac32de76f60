/*
 * Picks and loads the splash image from a wallpaper resource library, trying dated names from the
 * current year back to 2014 and then the undated base name. A customized splash may instead come
 * from a server as byte text, which is decoded as PNG. Compoe chooses between the server picture,
 * the customized picture and the standard one. Only the standard picture is also saved as
 * splash.bmp on a background task, after any earlier save has finished. Grava leaves an unchanged
 * file alone and otherwise writes through a uniquely named temporary file that is renamed over the
 * target.
 */
#include "tsplashmodulos.h"

#include "controlenomesistema.h"
#include "datafolder.h"
#include "imagensdecodificadas.h"
#include "kelmoclock.h"
#include "metodos.h"
#include "programfolder.h"
#include "resourcebundle.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <cstdio>
#include <future>

namespace {
// Holding one future means at most one save runs at a time.
std::future<void> g_gravacao; // the splash picture being kept; main thread only
} // namespace

// For example, with ano 2021, novoVisual true and tipo 2, the list is
// "iSplashScreenNovoVisual2021", 2020 and 2019 as PNG, then 2018 down to 2014 as JPG, then the
// base name as PNG and JPG. With tipo 3 and qtdBrasao 0, the 2021 entry becomes
// "iSplashScreenNovoVisual2021_3_0". A customized name yields only the base name, as PNG and then
// JPG.
QList<TSplashRecurso> TSplashModulos::NomesRecursos(int ano, int tipo, int qtdBrasao, bool novoVisual,
                                                    const QString &personalizado)
{
    QString base;
    if (!personalizado.isEmpty())
        base = QStringLiteral("iSplashScreen") + personalizado;
    else if (novoVisual)
        base = QStringLiteral("iSplashScreenNovoVisual");
    else
        base = QStringLiteral("iSplashScreenKelmo");

    QList<TSplashRecurso> nomes;
    if (personalizado.isEmpty()) {
        for (int a = ano; a >= 2014; --a) {
            const QString comAno = base + QString::number(a);
            if (a < 2019)
                nomes.append({comAno, QStringLiteral("JPG")});
            else if (novoVisual && tipo < 3)
                nomes.append({comAno, QStringLiteral("PNG")});
            else
                nomes.append({comAno + QLatin1Char('_') + QString::number(tipo) + QLatin1Char('_') +
                                  (qtdBrasao <= 0 ? QLatin1Char('0') : QLatin1Char('1')),
                              QStringLiteral("PNG")});
        }
    }
    nomes.append({base, QStringLiteral("PNG")});
    nomes.append({base, QStringLiteral("JPG")});
    return nomes;
}

QImage TSplashModulos::MontaImagem(const QString &pasta, int tipo, int qtdBrasao, bool novoVisual,
                                   const QString &personalizado)
{
    TResourceBundle bundle;
    // If the library cannot be opened, a null image is returned.
    if (!bundle.open(QDir(pasta).filePath(QStringLiteral("dll/wallpaper.rcc"))))
        return {};
    const int ano = TKelmoClock::today().year();
    for (const TSplashRecurso &r : NomesRecursos(ano, tipo, qtdBrasao, novoVisual, personalizado)) {
        // The first name found wins, so newer years come before older ones and before the undated
        // base name.
        if (!bundle.findResource(r.nome, r.tipo))
            continue;
        return TImagensDecodificadas::Carrega(bundle, r.nome, r.tipo, QImage::Format_RGB32);
    }
    return {};
}

QImage TSplashModulos::Compoe(const QString &pasta, const TPersonalizacaoSplash &dados, QString &personalizado,
                              const std::function<QString()> &lePersonalizado,
                              const std::function<std::optional<QJsonArray>()> &doServidor)
{
    std::optional<QJsonArray> doServidorArray;
    // The server is asked only when no customized name was read.
    if (ehPersonalizacaoZYR(dados.codigo)) {
        personalizado = lePersonalizado();
        if (personalizado.isEmpty())
            doServidorArray = doServidor();
    }
    if (doServidorArray)
        return ImagemDoServidor(*doServidorArray);
    if (!personalizado.isEmpty())
        return MontaImagem(pasta, dados.tipo, dados.brasao, dados.novoVisual, personalizado);
    QImage imagem = MontaImagem(pasta, dados.tipo, dados.brasao, dados.novoVisual, QString());
    if (!imagem.isNull()) {
        // Only the next start's host reads it: it need not hold this start up.
        AguardaGravacao();
        // An installed program folder is read-only: the copy goes where the shell writes.
        const QString destino = QDir(pasta) == QDir(TProgramFolder::path()) ? TDataFolder::path() : pasta;
        g_gravacao = std::async(std::launch::async, [destino, imagem] { Grava(destino, imagem); });
    }
    return imagem;
}

void TSplashModulos::AguardaGravacao()
{
    if (g_gravacao.valid())
        g_gravacao.wait();
}

void TSplashModulos::Grava(const QString &pasta, const QImage &bitmap)
{
    const QString alvo = QDir(pasta).filePath(QStringLiteral("splash.bmp"));
    // A shell killed between writing and renaming leaves its temporary file; one that old is
    // no longer being written by any other shell of the folder.
    const QDir dir(pasta);
    // A temporary file last written more than 600 seconds ago is treated as left over.
    const QDateTime antigo = QDateTime::currentDateTime().addSecs(-600);
    for (const QFileInfo &sobra :
         dir.entryInfoList({QStringLiteral("splash.bmp.{*}.tmp")}, QDir::Files | QDir::Hidden | QDir::System))
        if (sobra.lastModified() < antigo)
            QFile::remove(sobra.filePath());
    if (bitmap.isNull())
        return;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !bitmap.save(&buffer, "BMP"))
            return;
    }
    // Most starts compose the same picture as the last one: the file is left as it is.
    {
        QFile atual(alvo);
        // Sizes are compared first, so the file is read only when they match. A missing file has
        // size 0 and never matches non-empty bytes.
        if (atual.size() == bytes.size() && atual.open(QIODevice::ReadOnly) && atual.readAll() == bytes)
            return;
    }
    const QString temp = alvo + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::WithBraces).toUpper() +
                         QStringLiteral(".tmp");
    {
        QFile arquivo(temp);
        // NewOnly fails if the name already exists, and the random UUID in the name keeps two
        // shells from sharing a temporary file.
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly) || arquivo.write(bytes) != bytes.size()) {
            arquivo.close();
            QFile::remove(temp);
            return;
        }
    }
    // rename() replaces the target atomically on the same file system.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(alvo).constData()) != 0)
        QFile::remove(temp);
}

QImage ImagemDoServidor(const QJsonArray &array)
{
    const std::optional<QByteArray> bytes = decodeByteText(array);
    QImage img;
    // Missing, empty or non-PNG data gives a null image.
    if (!bytes || bytes->isEmpty() || !img.loadFromData(*bytes, "PNG"))
        return {};
    return img.convertToFormat(QImage::Format_RGB32);
}
