/*
 * Keeps decoded QImages in cache files and gives them back only when every check passes. Each file
 * starts with Topo and the origin bytes (the library's path, size and modification time), so a
 * changed library makes le reject the file. Each picture follows as Registro, its name, padding to
 * a multiple of Alinhamento and its raw pixels with a checksum. le returns an empty hash on any
 * mismatch so callers decode again, and grava writes a temporary file and renames it over the
 * entry. Carrega keeps one picture per entry file, while TPacoteImagens reads a whole entry when
 * built and writes it back when destroyed if Imagem added pictures.
 */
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

// An entry: Topo, the origin's bytes, then each picture as Registro, its name's bytes, zeros up
// to the next multiple of Alinhamento and its pixels.
namespace {
// First field of every entry; any other value makes le reject the file.
constexpr quint32 Assinatura = 0x334d494b; // "KIM3"
constexpr qint64 Alinhamento = 16; // pixels start at a multiple of it
// Upper bounds checked on reading: a picture's side, a name's bytes and the pictures in one entry.
constexpr qint32 MaiorLado = 16384;
constexpr qint32 MaiorTexto = 4096;
constexpr qint32 MaisImagens = 4096;

// Written and read as raw struct bytes, so the file holds the machine's own byte order and struct
// layout.
struct Topo
{
    quint32 assinatura = Assinatura;
    qint32 tamanhoOrigem = 0;
    qint32 quantas = 0;
};

struct Registro
{
    qint32 tamanhoNome = 0;
    qint32 largura = 0;
    qint32 altura = 0;
    qint32 formato = 0;
    qint32 bytesPorLinha = 0;
    qint32 pontosPorMetroX = 0;
    qint32 pontosPorMetroY = 0;
    qint32 milesimosRazao = 0; // device pixel ratio × 1000
    quint64 soma = 0;
};

// Catches a torn or zero-filled entry; a cache, not a defence against someone forging one.
quint64 soma(const uchar *p, qsizetype n)
{
    // Adds 8-byte words, in native order, into a and a running total of a into b, then the
    // leftover bytes one at a time; for n = 11 that is one word and three bytes.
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

template<typename T>
bool leBloco(QFile &f, T &bloco)
{
    // A short read returns false, and the caller then rejects the whole entry.
    return f.read(reinterpret_cast<char *>(&bloco), sizeof bloco) == qint64(sizeof bloco);
}

qint64 alinhado(qint64 pos)
{
    // Rounds up to a multiple of Alinhamento: 45 gives 48, and 48 stays 48.
    return (pos + Alinhamento - 1) / Alinhamento * Alinhamento;
}

// One picture; false when the entry is damaged there.
bool leImagem(QFile &f, QString &nome, QImage &imagem)
{
    Registro r;
    // The ratio bounds, 1000 to 8000, match cabeNaEntrada's 1 to 8.
    if (!leBloco(f, r) || r.tamanhoNome < 0 || r.tamanhoNome > MaiorTexto || r.largura <= 0 || r.altura <= 0 ||
        r.largura > MaiorLado || r.altura > MaiorLado || r.formato <= QImage::Format_Invalid ||
        r.formato >= QImage::NImageFormats || r.milesimosRazao < 1000 || r.milesimosRazao > 8000)
        return false;
    const QByteArray texto = f.read(r.tamanhoNome);
    if (texto.size() != r.tamanhoNome || !f.seek(alinhado(f.pos())))
        return false;
    imagem = QImage(r.largura, r.altura, QImage::Format(r.formato));
    // bytesPerLine must match, so rows padded differently by this build reject the entry instead
    // of being read misaligned.
    if (imagem.isNull() || imagem.bytesPerLine() != r.bytesPorLinha ||
        f.read(reinterpret_cast<char *>(imagem.bits()), imagem.sizeInBytes()) != imagem.sizeInBytes() ||
        soma(imagem.constBits(), imagem.sizeInBytes()) != r.soma)
        return false;
    imagem.setDotsPerMeterX(r.pontosPorMetroX);
    imagem.setDotsPerMeterY(r.pontosPorMetroY);
    imagem.setDevicePixelRatio(r.milesimosRazao / 1000.0);
    nome = QString::fromUtf8(texto);
    return true;
}

bool escreveImagem(QFile &f, const QString &nome, const QImage &imagem)
{
    const QByteArray texto = nome.toUtf8();
    Registro r;
    r.tamanhoNome = int(texto.size());
    r.largura = imagem.width();
    r.altura = imagem.height();
    r.formato = int(imagem.format());
    r.bytesPorLinha = int(imagem.bytesPerLine());
    r.pontosPorMetroX = imagem.dotsPerMeterX();
    r.pontosPorMetroY = imagem.dotsPerMeterY();
    // A ratio of 1.5 is stored as 1500.
    r.milesimosRazao = qRound(imagem.devicePixelRatio() * 1000);
    r.soma = soma(imagem.constBits(), imagem.sizeInBytes());
    if (f.write(reinterpret_cast<const char *>(&r), sizeof r) != qint64(sizeof r) || f.write(texto) != texto.size())
        return false;
    // Padding runs from the end of the name to the next multiple of Alinhamento, where leImagem
    // seeks for the pixels.
    const QByteArray zeros(int(alinhado(f.pos()) - f.pos()), '\0');
    return f.write(zeros) == zeros.size() &&
           f.write(reinterpret_cast<const char *>(imagem.constBits()), imagem.sizeInBytes()) == imagem.sizeInBytes();
}

// Only what an entry can give back as it was decoded.
bool cabeNaEntrada(const QImage &imagem)
{
    // A picture with a valid colour space is left out because Registro has no field for one; the
    // size and ratio limits mirror leImagem's checks.
    return !imagem.isNull() && !imagem.colorSpace().isValid() && imagem.width() <= MaiorLado &&
           imagem.height() <= MaiorLado && imagem.devicePixelRatio() >= 1 && imagem.devicePixelRatio() <= 8;
}

QString pastaDasEntradas()
{
    // Without a cache location the folder is empty, so arquivoDaEntrada gives an empty name, which
    // le and grava refuse.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("imagens"));
}

// What an entry was made from: the library file as it is now.
QByteArray origem(const TResourceBundle &bundle)
{
    const QFileInfo info(bundle.fileName());
    // Path, size and modification time in milliseconds, separated by newlines; a change in any of
    // them makes le reject the entry.
    return QStringLiteral("%1\n%2\n%3")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .toUtf8();
}

// One entry per library file and what it holds, whatever the library's version: a new library
// replaces it.
QString arquivoDaEntrada(const TResourceBundle &bundle, const QString &conteudo)
{
    const QString pasta = pastaDasEntradas();
    if (pasta.isEmpty())
        return {};
    // The file name is the first 24 hex digits of the SHA-1 of the path, a newline and the content
    // key, plus ".img". Size and time are left out, so a new library file writes over the same
    // entry.
    const QByteArray quem = (QFileInfo(bundle.fileName()).absoluteFilePath() + QLatin1Char('\n') + conteudo).toUtf8();
    return QDir(pasta).filePath(
        QString::fromLatin1(QCryptographicHash::hash(quem, QCryptographicHash::Sha1).toHex().left(24)) +
        QStringLiteral(".img"));
}

QHash<QString, QImage> le(const QString &arquivo, const QByteArray &deOnde)
{
    QHash<QString, QImage> imagens;
    QFile f(arquivo);
    Topo t;
    // All or nothing: a bad header, a different origin, a bad picture or bytes left after the last
    // picture all give an empty hash.
    if (arquivo.isEmpty() || !f.open(QIODevice::ReadOnly) || !leBloco(f, t) || t.assinatura != Assinatura ||
        t.tamanhoOrigem != deOnde.size() || t.quantas < 0 || t.quantas > MaisImagens || f.read(t.tamanhoOrigem) != deOnde)
        return {};
    for (int i = 0; i < t.quantas; ++i) {
        QString nome;
        QImage imagem;
        if (!leImagem(f, nome, imagem))
            return {};
        // A later picture with the same name replaces the earlier one.
        imagens.insert(nome, imagem);
    }
    if (!f.atEnd())
        return {};
    return imagens;
}

void grava(const QString &arquivo, const QByteArray &deOnde, const QHash<QString, QImage> &imagens)
{
    // Every failure just returns: nothing is kept, and the next reader decodes again.
    if (arquivo.isEmpty() || imagens.size() > MaisImagens || !QDir().mkpath(QFileInfo(arquivo).path()))
        return;
    Topo t;
    t.tamanhoOrigem = int(deOnde.size());
    t.quantas = int(imagens.size());
    // Written whole under a name of its own, then put in place: a reader never sees half of it.
    // Not synced: a lost entry is only decoded again.
    const QString temp = arquivo + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    QFile f(temp);
    // NewOnly refuses a file that already exists under the temporary name.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    bool ok = f.write(reinterpret_cast<const char *>(&t), sizeof t) == qint64(sizeof t) && f.write(deOnde) == deOnde.size();
    for (auto i = imagens.cbegin(); ok && i != imagens.cend(); ++i)
        ok = escreveImagem(f, i.key(), i.value());
    f.close();
    // rename() replaces an older entry at once, for readers in other shells too.
    if (!ok || std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(arquivo).constData()) != 0)
        QFile::remove(temp);
}

QString chave(const QString &name, const QString &type, qreal devicePixelRatio)
{
    // Example: chave("Brasao", "png", 2) is "PNG/brasao@2"; every ratio above 1 gives "@2".
    return QStringLiteral("%1/%2@%3").arg(type.toUpper(), name.toLower()).arg(devicePixelRatio > 1 ? 2 : 1);
}
} // namespace

namespace TImagensDecodificadas {

QString Pasta()
{
    return pastaDasEntradas();
}

QImage Carrega(const TResourceBundle &bundle, const QString &name, const QString &type, QImage::Format format,
               bool soOpacas)
{
    // A closed bundle or one without the resource gives a null picture.
    if (!bundle.isOpen() || !bundle.findResource(name, type))
        return {};
    // Always ratio 1, plus '#' and the format's number, so each format has its own entry file.
    const QString nome = chave(name, type, 1) + QLatin1Char('#') + QString::number(int(format));
    const QString arquivo = arquivoDaEntrada(bundle, nome);
    const QByteArray deOnde = origem(bundle);
    const QImage guardada = le(arquivo, deOnde).value(nome);
    // The whole entry is read, but only this name in the asked format is used.
    if (!guardada.isNull() && guardada.format() == format)
        return guardada;
    QImage imagem = bundle.loadImage(name, type);
    // A null picture, or one with transparency under soOpacas, is returned as decoded, unconverted
    // and not stored.
    if (imagem.isNull() || (soOpacas && imagem.hasAlphaChannel()))
        return imagem;
    imagem.convertTo(format);
    if (cabeNaEntrada(imagem))
        grava(arquivo, deOnde, {{nome, imagem}});
    return imagem;
}

} // namespace TImagensDecodificadas

// A closed bundle leaves m_arquivo empty, so the destructor's grava refuses to write.
TPacoteImagens::TPacoteImagens(const TResourceBundle &bundle) : m_bundle(bundle)
{
    if (!bundle.isOpen())
        return;
    m_arquivo = arquivoDaEntrada(bundle, QStringLiteral("pacote"));
    m_origem = origem(bundle);
    m_imagens = le(m_arquivo, m_origem);
}

TPacoteImagens::~TPacoteImagens()
{
    // Written back only when Imagem added a picture; the whole hash is rewritten.
    if (m_novas)
        grava(m_arquivo, m_origem, m_imagens);
}

QImage TPacoteImagens::Imagem(const QString &name, const QString &type, qreal devicePixelRatio)
{
    // Every ratio above 1 shares one key, so the picture stored first under it is returned for all
    // of them.
    const QString nome = chave(name, type, devicePixelRatio);
    const auto guardada = m_imagens.constFind(nome);
    if (guardada != m_imagens.cend())
        return *guardada;
    const QImage imagem = m_bundle.loadImage(name, type, devicePixelRatio);
    // A picture that does not fit an entry is returned but not kept, and it is decoded again next
    // time.
    if (cabeNaEntrada(imagem)) {
        m_imagens.insert(nome, imagem);
        m_novas = true;
    }
    return imagem;
}
