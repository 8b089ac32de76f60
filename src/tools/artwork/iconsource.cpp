/*
 * Finds icon SVGs in a theme folder laid out as <context>/<size>/<name>.svg, renders them at a
 * chosen pixel size and scale, and recolours the result through tinted so only the shape survives.
 * find picks the size folder nearest the design size; glyph records each file it reads in m_used
 * so usedFiles can list the build's dependencies.
 */
#include "iconsource.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

namespace {
const QStringList kContexts = {QStringLiteral("actions"),   QStringLiteral("status"),
                               QStringLiteral("places"),    QStringLiteral("devices"),
                               QStringLiteral("emblems"),   QStringLiteral("preferences"),
                               QStringLiteral("mimetypes"), QStringLiteral("categories")};
const QList<int> kSizes = {16, 22, 32, 64};
} // namespace

QString IconSource::find(const QString &name, int designSize) const
{
    // The wanted size first, then the others from near to far: a glyph drawn on its own grid
    // stays crisp when scaled by whole factors.
    QList<int> order = kSizes;
    // E.g. designSize 32 gives the order 32, 22, 16, 64; within one size the contexts are tried in
    // list order and the first existing file wins.
    std::sort(order.begin(), order.end(),
              [designSize](int a, int b) { return std::abs(a - designSize) < std::abs(b - designSize); });
    for (int size : order) {
        for (const QString &context : kContexts) {
            const QString path =
                QStringLiteral("%1/%2/%3/%4.svg").arg(m_themeDir, context).arg(size).arg(name);
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return {};
}

QImage IconSource::glyph(const QString &name, int designSize, int px, const QColor &colour, int scale)
{
    // The design size is multiplied by the scale, so a 16-point glyph at scale 2 is taken from the
    // 32 folder first.
    const QString path = find(name, designSize * scale);
    if (path.isEmpty())
        return {};
    m_used.insert(QFileInfo(path).absoluteFilePath());
    m_used.insert(QFileInfo(path).canonicalFilePath());
    QSvgRenderer svg(path);
    if (!svg.isValid())
        return {};
    QImage image(px * scale, px * scale, QImage::Format_ARGB32_Premultiplied);
    // With the device pixel ratio set, the painter works in points, so rendering into px by px
    // fills all px*scale pixels.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, px, px));
    p.end();
    return tinted(image, colour);
}

QImage tinted(const QImage &mask, const QColor &colour)
{
    QImage out = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    // SourceIn keeps each pixel's alpha and replaces its colour, so antialiased edges keep their
    // coverage.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), colour);
    return out;
}
