#include "tsplashmodulos.h"

#include "kelmoclock.h"
#include "metodos.h"
#include "resourcebundle.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <cstdio>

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
    if (!bundle.open(QDir(pasta).filePath(QStringLiteral("dll/wallpaper.rcc"))))
        return {};
    const int ano = TKelmoClock::today().year();
    for (const TSplashRecurso &r : NomesRecursos(ano, tipo, qtdBrasao, novoVisual, personalizado)) {
        if (!bundle.findResource(r.nome, r.tipo))
            continue;
        const QImage img = bundle.loadImage(r.nome, r.tipo);
        return img.isNull() ? QImage() : img.convertToFormat(QImage::Format_RGB32);
    }
    return {};
}

void TSplashModulos::Grava(const QString &pasta, const QImage &bitmap)
{
    const QString alvo = QDir(pasta).filePath(QStringLiteral("splash.bmp"));
    const QString temp = alvo + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::WithBraces).toUpper() +
                         QStringLiteral(".tmp");
    if (bitmap.isNull() || !bitmap.save(temp, "BMP")) {
        QFile::remove(temp);
        return;
    }
    // rename() replaces the target atomically on the same file system.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(alvo).constData()) != 0)
        QFile::remove(temp);
}

QImage ImagemDoServidor(const QJsonArray &array)
{
    const std::optional<QByteArray> bytes = decodeByteText(array);
    QImage img;
    if (!bytes || bytes->isEmpty() || !img.loadFromData(*bytes, "PNG"))
        return {};
    return img.convertToFormat(QImage::Format_RGB32);
}
