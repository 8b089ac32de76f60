/*
 * Paints the application's artwork as images: theme glyphs, hand-drawn marks and letters, and
 * composed pictures such as toolbar icons, badges, tiles, icons on a solid background, a close
 * button and a placeholder. Every picture starts from blank, which sizes the buffer by m_scale and
 * sets the matching device pixel ratio, so all drawing uses logical pixels. glyph dispatches on a
 * prefix: "mark:" to mark, "text:" to drawn letters, and anything else to the icon theme. A
 * missing glyph or an unknown mark is recorded in m_problems and drawing continues.
 */
#include "artist.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

QColor Palette::colour(const QString &name) const
{
    // Looks up a named colour first, then a "#" literal. Anything else gives an invalid QColor.
    if (m_colours.contains(name))
        return m_colours.value(name);
    if (name.startsWith(QLatin1Char('#')))
        return QColor::fromString(name);
    return {};
}

QFont artworkFont(qreal pixelSize, int weight)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The pixel size is rounded and at least 1, so a size of 0.3 still gives 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    // Hinting is off, so outlines keep the same shapes at every size and scale.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QImage Artist::blank(QSize size) const
{
    // With m_scale 2, a 24×24 request gives a 48×48 buffer with ratio 2, which painters still
    // address as 24×24.
    QImage image(size * m_scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_scale);
    image.fill(Qt::transparent);
    return image;
}

namespace {
void drawCentred(QPainter &p, const QImage &image, const QRectF &box)
{
    // deviceIndependentSize divides by the image's own ratio, so centring works in the same
    // logical units as box.
    const QSizeF size = image.deviceIndependentSize();
    p.drawImage(QPointF(box.center().x() - size.width() / 2.0, box.center().y() - size.height() / 2.0), image);
}

// A soft shadow under a rounded card: a few widening, fading outlines.
void drawShadow(QPainter &p, const QRectF &card, qreal radius, int spread, int alpha)
{
    p.save();
    p.setPen(Qt::NoPen);
    // Outlines are drawn from widest to narrowest, each with alpha / (i + 1). With spread 4 and
    // alpha 70 the alphas are 14, 17, 23 and 35, so the overlap darkens toward the card.
    for (int i = spread; i >= 1; --i) {
        const qreal grow = i;
        QColor c(10, 20, 40, alpha / (i + 1));
        p.setBrush(c);
        // Each outline grows 0.6·i to the sides, 0.2·i upwards and i downwards, so the shadow
        // falls mostly below the card.
        p.drawRoundedRect(card.adjusted(-grow * 0.6, -grow * 0.2, grow * 0.6, grow), radius + grow,
                          radius + grow);
    }
    p.restore();
}
} // namespace

QImage Artist::glyph(const QString &desenho, int designSize, int px, const QColor &colour)
{
    if (desenho.startsWith(QLatin1String("mark:")))
        return mark(desenho.mid(5), px, colour);
    if (desenho.startsWith(QLatin1String("text:"))) {
        const QString text = desenho.mid(5);
        QImage image = blank(QSize(px, px));
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::Antialiasing);
        // Two letters take a smaller size so that both fit in the glyph's square.
        QFont font = artworkFont(px * (text.size() > 1 ? 0.72 : 0.92), QFont::Bold);
        QPainterPath path;
        // The path is laid out at the origin. The translation below then centres its ink bounds,
        // not the font's line box, in the square.
        path.addText(0, 0, font, text);
        const QRectF bounds = path.boundingRect();
        p.translate(px / 2.0 - bounds.center().x(), px / 2.0 - bounds.center().y());
        p.fillPath(path, colour);
        return image;
    }
    // Any other name is looked up in the icon theme at the given design size. A null image is
    // recorded, not replaced.
    QImage image = m_icons.glyph(desenho, designSize, px, colour, m_scale);
    if (image.isNull())
        m_problems << QStringLiteral("glyph %1 missing or unreadable in the icon theme").arg(desenho);
    return image;
}

QImage Artist::mark(const QString &name, int px, const QColor &colour)
{
    QImage image = blank(QSize(px, px));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = px;
    // The stroke is 9% of the size with a floor of 1.2, e.g. 16 px gives 1.44.
    QPen pen(colour, qMax(1.2, s * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (name == QLatin1String("whatsapp")) {
        // A speech balloon with a handset inside.
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QRectF ring(s * 0.12, s * 0.08, s * 0.78, s * 0.78);
        QPainterPath balloon;
        // The arc starts at 240° and sweeps 330°, ending at 210°. The 30° gap at the lower left is
        // where the lines run to the tail point and back.
        balloon.arcMoveTo(ring, 240);
        balloon.arcTo(ring, 240, 330);
        balloon.lineTo(s * 0.08, s * 0.94);
        balloon.closeSubpath();
        p.drawPath(balloon);
        // The handset is a theme glyph at 46% of the mark's size, centred in the ring.
        drawCentred(p, glyph(QStringLiteral("call-start"), 16, qRound(s * 0.46), colour), ring);
    } else if (name == QLatin1String("instagram")) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(s * 0.14, s * 0.14, s * 0.72, s * 0.72), s * 0.2, s * 0.2);
        p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.16, s * 0.16);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(s * 0.69, s * 0.31), s * 0.05, s * 0.05);
    } else if (name == QLatin1String("play")) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        QPainterPath tri;
        tri.moveTo(s * 0.34, s * 0.24);
        tri.lineTo(s * 0.78, s * 0.5);
        tri.lineTo(s * 0.34, s * 0.76);
        tri.closeSubpath();
        p.drawPath(tri);
    } else if (name == QLatin1String("note")) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(s * 0.36, s * 0.7), s * 0.16, s * 0.14);
        p.drawRect(QRectF(s * 0.44, s * 0.16, s * 0.1, s * 0.56));
        QPainterPath flag;
        flag.moveTo(s * 0.54, s * 0.16);
        flag.cubicTo(s * 0.6, s * 0.32, s * 0.78, s * 0.3, s * 0.82, s * 0.36);
        flag.lineTo(s * 0.82, s * 0.48);
        flag.cubicTo(s * 0.72, s * 0.44, s * 0.6, s * 0.42, s * 0.54, s * 0.36);
        flag.closeSubpath();
        p.drawPath(flag);
    } else if (name == QLatin1String("target")) {
        // The mark of new menu entries: a bright dot with a ring.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // Three concentric discs: colour, white inside it, then colour again at the centre.
        p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56));
        p.setBrush(colour);
        p.drawEllipse(QRectF(s * 0.34, s * 0.34, s * 0.32, s * 0.32));
    } else if (name == QLatin1String("crest")) {
        drawCrest(p, QRectF(0, 0, s, s), colour);
    } else {
        // An unknown name returns the empty transparent image.
        m_problems << QStringLiteral("unknown mark %1").arg(name);
    }
    return image;
}

QImage Artist::toolbar(const QString &desenho, const QColor &colour)
{
    // A 22 px glyph centred on a 24 px square leaves a 1 px margin on each side.
    QImage image = blank(QSize(24, 24));
    const QImage g = glyph(desenho, 22, 22, colour);
    QPainter p(&image);
    drawCentred(p, g, QRectF(0, 0, 24, 24));
    return image;
}

QImage Artist::badge(const QString &desenho, const QColor &colour, int size)
{
    QImage image = blank(QSize(size, size));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the corner pixels stay transparent: lists take the picture's
    // corner as its background.
    const qreal inset = size >= 48 ? size * 0.06 : 1.0;
    const QRectF box(inset, inset, size - 2 * inset, size - 2 * inset);
    // Corner radius is 24% of the box width, the same ratio drawMonogram uses.
    const qreal radius = box.width() * 0.24;
    if (size >= 48)
        drawShadow(p, box, radius, 4, 70);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, colour.lighter(118));
    fill.setColorAt(1, colour.darker(108));
    p.setPen(QPen(colour.darker(125), size >= 48 ? 1.5 : 0.8));
    p.setBrush(fill);
    p.drawRoundedRect(box.adjusted(0.4, 0.4, -0.4, -0.4), radius, radius);
    const int design = size >= 48 ? 32 : 16;
    // Small badges keep the theme's 16 px drawing unscaled, so it stays sharp; letters carry
    // no margin of their own and get one here.
    int px = size >= 48 ? qRound(size * 0.56) : 16;
    if (desenho.startsWith(QLatin1String("text:")))
        px = qRound(box.width() * (size <= 16 ? 0.8 : 0.62));
    const QImage g = glyph(desenho, design, px, Qt::white);
    drawCentred(p, g, box);
    return image;
}

QImage Artist::tile(const QString &desenho, const QColor &colour, const QString &caption, int size, bool hot)
{
    QImage image = blank(QSize(size, size));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // k scales a 128 px design. At size 64, k is 0.5 and the card is inset 3.5 px at the sides,
    // 2.5 px at the top and 4.5 px at the bottom.
    const qreal k = size / 128.0;
    const QRectF card = QRectF(0, 0, size, size).adjusted(7 * k, 5 * k, -7 * k, -9 * k);
    const qreal radius = 16 * k;
    // A hot tile gets a wider, darker shadow and a lighter gradient.
    drawShadow(p, card, radius, hot ? 7 : 5, hot ? 120 : 80);

    QLinearGradient fill(card.topLeft(), card.bottomRight());
    const QColor top = hot ? colour.lighter(128) : colour.lighter(112);
    fill.setColorAt(0, top);
    fill.setColorAt(1, hot ? colour : colour.darker(112));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(card, radius, radius);

    // A quiet light arc in the upper right, the same on every tile.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(card, radius, radius);
    // Clipping to the card keeps the shine and the rings from spilling onto the shadow.
    p.setClipPath(clip);
    QRadialGradient shine(card.topRight() + QPointF(-6 * k, 8 * k), card.width() * 0.75);
    shine.setColorAt(0, QColor(255, 255, 255, hot ? 70 : 48));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawRect(card);
    p.setPen(QPen(QColor(255, 255, 255, 22), 1.0 * k));
    // Four circles with radii 34k to 76k, 14k apart, centred just beyond the card's bottom-left
    // corner.
    for (int i = 0; i < 4; ++i) {
        const qreal r = (34 + i * 14) * k;
        p.drawEllipse(card.bottomLeft() + QPointF(-4 * k, 4 * k), r, r);
    }
    p.restore();

    // A hot tile also gets a white outline 3k inside the card edge.
    if (hot) {
        p.setPen(QPen(QColor(255, 255, 255, 230), 2.4 * k));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(3 * k, 3 * k, -3 * k, -3 * k), radius - 3 * k, radius - 3 * k);
    }

    // The glyph sits in the upper 54% of the card, 10k below its top, at 58k px and design size
    // 32.
    const QRectF glyphBox(card.left(), card.top() + 10 * k, card.width(), card.height() * 0.54);
    const QImage g = glyph(desenho, 32, qRound(58 * k), Qt::white);
    drawCentred(p, g, glyphBox);

    QFont font = artworkFont(10.5 * k, QFont::Bold);
    // The caption box starts at 64% of the card's height and spans 33% of it, 6k in from each
    // side.
    QRectF textBox(card.left() + 6 * k, card.top() + card.height() * 0.64, card.width() - 12 * k,
                   card.height() * 0.33);
    // Long captions go to two lines and a smaller size rather than being cut.
    for (qreal pt = 10.5; pt >= 7.5; pt -= 0.5) {
        font = artworkFont(pt * k, QFont::Bold);
        const QRectF need =
            QFontMetricsF(font).boundingRect(textBox, Qt::AlignHCenter | Qt::TextWordWrap, caption);
        if (need.height() <= textBox.height() && need.width() <= textBox.width())
            break;
    }
    p.setFont(font);
    // A faint copy of the text one k lower gives the white caption a drop shadow.
    p.setPen(QColor(0, 0, 0, 60));
    p.drawText(textBox.translated(0, 1 * k), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, caption);
    p.setPen(Qt::white);
    p.drawText(textBox, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, caption);
    return image;
}

QImage Artist::onSolid(const QString &desenho, QSize size, int glyphPx, const QColor &background,
                       const QColor &colour)
{
    QImage image = blank(size);
    // The background fill replaces blank's transparency over the whole image.
    image.fill(background);
    QPainter p(&image);
    // Glyphs up to 18 px use the 16 px design; larger ones use the 22 px design.
    const QImage g = glyph(desenho, glyphPx <= 18 ? 16 : 22, glyphPx, colour);
    drawCentred(p, g, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QImage Artist::closeHot(int size)
{
    QImage image = blank(QSize(size, size));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_palette[QStringLiteral("danger")]);
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), 3, 3);
    // The cross leaves 2 px on each side of the red square.
    const QImage g = glyph(QStringLiteral("window-close"), 16, size - 4, Qt::white);
    drawCentred(p, g, QRectF(0, 0, size, size));
    return image;
}

QImage Artist::placeholder(int size)
{
    // Shown for a name the library lacks: quiet, so a gap reads as "no picture", not as an error.
    QImage image = blank(QSize(size, size));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grey = m_palette[QStringLiteral("disabled")];
    // A dashed outline inset 2.5 px from each edge.
    p.setPen(QPen(grey, 1.2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2.5, 2.5, size - 5, size - 5), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(grey);
    // Three dots at the centre and at 20% of the size to either side, each with a radius of 6%.
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(size / 2.0 + i * size * 0.2, size / 2.0), size * 0.06, size * 0.06);
    return image;
}

void Artist::drawMonogram(QPainter &p, const QRectF &box, const QColor &fill, const QColor &letter)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, box.width() * 0.24, box.width() * 0.24);
    QPainterPath k;
    k.addText(0, 0, artworkFont(box.height() * 0.68, QFont::Bold), QStringLiteral("K"));
    const QRectF b = k.boundingRect();
    // Moves the letter's ink centre onto the box centre; the save and restore undo the
    // translation.
    p.translate(box.center() - b.center());
    p.fillPath(k, letter);
    p.restore();
}

void Artist::drawCrest(QPainter &p, const QRectF &box, const QColor &colour)
{
    // A plain heraldic shield with a star: stands for the customer's own crest.
    p.save();
    const qreal w = box.width(), h = box.height();
    QPainterPath shield;
    // Flat top at 10% of the height and straight sides down to half height. Two curves then meet
    // at the bottom centre, 4% above the edge.
    shield.moveTo(box.left() + w * 0.12, box.top() + h * 0.1);
    shield.lineTo(box.right() - w * 0.12, box.top() + h * 0.1);
    shield.lineTo(box.right() - w * 0.12, box.top() + h * 0.5);
    shield.cubicTo(box.right() - w * 0.12, box.top() + h * 0.75, box.center().x() + w * 0.12,
                   box.top() + h * 0.86, box.center().x(), box.bottom() - h * 0.04);
    shield.cubicTo(box.center().x() - w * 0.12, box.top() + h * 0.86, box.left() + w * 0.12,
                   box.top() + h * 0.75, box.left() + w * 0.12, box.top() + h * 0.5);
    shield.closeSubpath();
    p.setPen(QPen(colour, qMax(1.0, w * 0.06), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shield);
    QPainterPath star;
    const QPointF c(box.center().x(), box.top() + h * 0.45);
    // Ten points alternate between 22% and 9% of the width, starting straight up and 36° apart,
    // giving a five-pointed star. y is subtracted because screen y grows downward.
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2 ? 0.09 : 0.22) * w;
        const qreal a = M_PI / 2 + i * M_PI / 5;
        const QPointF pt(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        // The first point starts the path; each later one adds a line.
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.fillPath(star, colour);
    p.restore();
}
