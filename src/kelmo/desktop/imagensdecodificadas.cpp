#include "imagensdecodificadas.h"

#include "resourcebundle.h"

#include <QColorSpace>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>
#include <cstdio>
#include <cstring>

namespace {
constexpr quint32 Assinatura = 0x314d494b; // "KIM1"
constexpr qint32 MaiorLado = 16384;
constexpr qint32 MaiorOrigem = 4096;

struct Cabecalho
{
    quint32 assinatura = Assinatura;
    qint32 largura = 0;
    qint32 altura = 0;
    qint32 formato = 0;
    qint32 bytesPorLinha = 0;
    qint32 tamanhoOrigem = 0;
    qint32 pontosPorMetroX = 0;
    qint32 pontosPorMetroY = 0;
    quint64 soma = 0;
};

// Catches a torn or zero-filled entry; a cache, not a defence against someone forging one.
quint64 soma(const uchar *p, qsizetype n)
{
    quint64 a = 1, b = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        a += w;
        b += a;
    }
    for (; i < n; ++i) {
        a += p[i];
        b += a;
    }
    return a ^ (b * 0x9e3779b97f4a7c15ULL);
}

// What the entry was made from: the library file as it is now, the picture and the format.
QByteArray origem(const TResourceBundle &bundle, const QString &name, const QString &type, QImage::Format format)
{
    const QFileInfo info(bundle.fileName());
    return QStringLiteral("%1\n%2\n%3\n%4/%5\n%6")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(type.toUpper(), name.toLower())
        .arg(int(format))
        .toUtf8();
}

QString arquivoDaEntrada(const QString &pasta, const TResourceBundle &bundle, const QString &name,
                         const QString &type, QImage::Format format)
{
    // One entry per picture and format, whatever the library's version: a new library replaces it.
    const QByteArray quem = QStringLiteral("%1\n%2/%3\n%4")
                                .arg(QFileInfo(bundle.fileName()).absoluteFilePath(), type.toUpper(), name.toLower())
                                .arg(int(format))
                                .toUtf8();
    return QDir(pasta).filePath(
        QString::fromLatin1(QCryptographicHash::hash(quem, QCryptographicHash::Sha1).toHex().left(24)) +
        QStringLiteral(".img"));
}

QImage le(const QString &arquivo, const QByteArray &deOnde, QImage::Format format)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    Cabecalho c;
    if (f.read(reinterpret_cast<char *>(&c), sizeof c) != qint64(sizeof c) || c.assinatura != Assinatura ||
        c.formato != int(format) || c.largura <= 0 || c.altura <= 0 || c.largura > MaiorLado ||
        c.altura > MaiorLado || c.tamanhoOrigem != deOnde.size() || c.tamanhoOrigem > MaiorOrigem)
        return {};
    if (f.read(c.tamanhoOrigem) != deOnde)
        return {};
    QImage imagem(c.largura, c.altura, format);
    if (imagem.isNull() || imagem.bytesPerLine() != c.bytesPorLinha ||
        f.size() != qint64(sizeof c) + c.tamanhoOrigem + imagem.sizeInBytes())
        return {};
    if (f.read(reinterpret_cast<char *>(imagem.bits()), imagem.sizeInBytes()) != imagem.sizeInBytes() ||
        soma(imagem.constBits(), imagem.sizeInBytes()) != c.soma)
        return {};
    imagem.setDotsPerMeterX(c.pontosPorMetroX);
    imagem.setDotsPerMeterY(c.pontosPorMetroY);
    return imagem;
}

void grava(const QString &arquivo, const QByteArray &deOnde, const QImage &imagem)
{
    if (!QDir().mkpath(QFileInfo(arquivo).path()))
        return;
    Cabecalho c;
    c.largura = imagem.width();
    c.altura = imagem.height();
    c.formato = int(imagem.format());
    c.bytesPorLinha = int(imagem.bytesPerLine());
    c.tamanhoOrigem = int(deOnde.size());
    c.pontosPorMetroX = imagem.dotsPerMeterX();
    c.pontosPorMetroY = imagem.dotsPerMeterY();
    c.soma = soma(imagem.constBits(), imagem.sizeInBytes());
    // Written whole under a name of its own, then put in place: a reader never sees half of it.
    // Not synced: a lost entry is only decoded again.
    const QString temp = arquivo + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    const bool ok = f.write(reinterpret_cast<const char *>(&c), sizeof c) == qint64(sizeof c) &&
                    f.write(deOnde) == deOnde.size() &&
                    f.write(reinterpret_cast<const char *>(imagem.constBits()), imagem.sizeInBytes()) ==
                        imagem.sizeInBytes();
    f.close();
    // rename() replaces an older entry at once, for readers in other shells too.
    if (!ok || std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(arquivo).constData()) != 0)
        QFile::remove(temp);
}
} // namespace

namespace TImagensDecodificadas {

QString Pasta()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("imagens"));
}

QImage Carrega(const TResourceBundle &bundle, const QString &name, const QString &type, QImage::Format format)
{
    if (!bundle.isOpen() || !bundle.findResource(name, type))
        return {};
    const QString pasta = Pasta();
    QByteArray deOnde;
    QString arquivo;
    if (!pasta.isEmpty()) {
        deOnde = origem(bundle, name, type, format);
        arquivo = arquivoDaEntrada(pasta, bundle, name, type, format);
        QImage guardada = le(arquivo, deOnde, format);
        if (!guardada.isNull())
            return guardada;
    }
    QImage imagem = bundle.loadImage(name, type);
    if (imagem.isNull())
        return {};
    imagem.convertTo(format);
    // A picture with a colour space of its own would lose it in the entry: it is decoded each time.
    if (!arquivo.isEmpty() && !imagem.colorSpace().isValid() && deOnde.size() <= MaiorOrigem &&
        imagem.width() <= MaiorLado && imagem.height() <= MaiorLado)
        grava(arquivo, deOnde, imagem);
    return imagem;
}

} // namespace TImagensDecodificadas
