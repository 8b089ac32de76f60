#pragma once

#include <QHash>
#include <QImage>
#include <QString>

class TResourceBundle;

// The big pictures of the picture libraries (splash, desktop background) kept decoded on disk,
// in the user's cache folder: decoding a full-screen PNG costs every start tens of milliseconds
// of processor, reading its pixels back a few. An entry belongs to one picture of one library
// file (its path, size and time) in one pixel format; any other library file decodes again and
// replaces it. A damaged or foreign entry is decoded again as well, never shown.
namespace TImagensDecodificadas {

// The picture as bundle.loadImage(name, type) converted to format; null when the library has
// no such picture or it cannot be decoded. With soOpacas, a picture with transparency is returned
// as decoded (not converted, not kept).
QImage Carrega(const TResourceBundle &bundle, const QString &name, const QString &type, QImage::Format format,
               bool soOpacas = false);

// Where the entries lie; empty without a writable cache folder (then nothing is kept).
QString Pasta();

} // namespace TImagensDecodificadas

// Many small pictures of one library (toolbar and menu pictures) kept decoded together in one
// entry: read whole when made, written back when destroyed if it decoded any picture the entry
// lacked. Same rules as above for a replaced library or a damaged entry.
class TPacoteImagens
{
public:
    explicit TPacoteImagens(const TResourceBundle &bundle);
    ~TPacoteImagens();
    TPacoteImagens(const TPacoteImagens &) = delete;
    TPacoteImagens &operator=(const TPacoteImagens &) = delete;

    // As bundle.loadImage(name, type, devicePixelRatio).
    QImage Imagem(const QString &name, const QString &type, qreal devicePixelRatio = 1);

private:
    const TResourceBundle &m_bundle;
    QString m_arquivo;
    QByteArray m_origem;
    QHash<QString, QImage> m_imagens;
    bool m_novas = false;
};
