// The large pictures: splash screens, desktop backgrounds, the toast background and the BI
// assistant.
#include "artist.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {
// Three colours of one look. dark and light are the two ends of the background gradients. accent
// marks highlights such as the glow, the underline bar, the training pill and the second wave
// colour.
struct Scheme
{
    QColor dark, light, accent;
};

// Interpolates each RGBA channel separately in floating point: t = 0 gives a, t = 1 gives b. For
// example, mix(white, light, 0.05) is 95% white.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// The colour is taken by value, so the caller's copy keeps its alpha. a is on the 0–255 scale.
QColor alpha(QColor c, int a)
{
    c.setAlpha(a);
    return c;
}

// One colour family per look and installation type, so a customer recognises its own.
Scheme schemeOf(const SceneSpec &s)
{
    // Tested first, so a classic spec gets the same colours whatever its look or type. The
    // training look comes next and also ignores the type.
    if (s.classic)
        return {QColor(0x1d, 0x4f, 0x91), QColor(0x3c, 0x7d, 0xc9), QColor(0xff, 0xff, 0xff)};
    if (s.look == QLatin1String("treinamento"))
        return {QColor(0x1c, 0x22, 0x30), QColor(0x39, 0x4a, 0x63), QColor(0xff, 0x8a, 0x3d)};
    // Only the "novovisual" look takes the first colour set of each pair below; every other look
    // takes the second.
    const bool nv = s.look == QLatin1String("novovisual");
    switch (s.type) {
    case 2:
        return nv ? Scheme{QColor(0x12, 0x34, 0x5c), QColor(0x2d, 0x8f, 0xd5), QColor(0x9b, 0xe1, 0x5d)}
                  : Scheme{QColor(0x0d, 0x3f, 0x47), QColor(0x1e, 0x8c, 0x83), QColor(0x7f, 0xd6, 0xc2)};
    case 3:
        return nv ? Scheme{QColor(0x2b, 0x17, 0x40), QColor(0xb0, 0x45, 0x6e), QColor(0xff, 0xc4, 0x6b)}
                  : Scheme{QColor(0x22, 0x28, 0x3a), QColor(0x4d, 0x5b, 0x7a), QColor(0xf0, 0xa8, 0x4a)};
    // Any type other than 2 or 3 lands here.
    default:
        return nv ? Scheme{QColor(0x25, 0x1a, 0x57), QColor(0x4b, 0x57, 0xd6), QColor(0x52, 0xd1, 0xdc)}
                  : Scheme{QColor(0x13, 0x28, 0x4a), QColor(0x2f, 0x6e, 0xb5), QColor(0x4f, 0xb3, 0xe8)};
    }
}

// Draws the text as a filled path, so the painter's pen and brush are left alone. The path is laid
// out with its baseline at y 0 and then shifted. For example, a path spanning x 2..102,
// right-aligned at x 500, moves by 398 so its right edge lands on 500.
void fillText(QPainter &p, const QString &text, const QFont &font, QPointF baseline, const QColor &colour,
              Qt::Alignment align = Qt::AlignLeft)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    qreal x = baseline.x();
    // AlignRight is tested before AlignHCenter, so passing both right-aligns.
    if (align & Qt::AlignRight)
        x -= path.boundingRect().right();
    else if (align & Qt::AlignHCenter)
        x -= path.boundingRect().center().x();
    p.fillPath(path.translated(x, baseline.y()), colour);
}

// Dots sit at cell centres, step apart, starting half a step in from the top-left corner. Alpha
// fades to 0 toward the bottom and, with fadeLeft, toward the left edge. For example, colour alpha
// 46 with fx 0.5 and fy 0.5 gives qRound(11.5) = 12.
void dotGrid(QPainter &p, const QRectF &area, qreal step, qreal radius, const QColor &colour, bool fadeLeft)
{
    // save/restore keep the pen and brush changes from leaking into the caller's later drawing.
    p.save();
    p.setPen(Qt::NoPen);
    for (qreal y = area.top() + step / 2; y < area.bottom(); y += step) {
        for (qreal x = area.left() + step / 2; x < area.right(); x += step) {
            const qreal fx = fadeLeft ? (x - area.left()) / area.width() : 1.0;
            const qreal fy = 1.0 - (y - area.top()) / area.height();
            p.setBrush(alpha(colour, qRound(colour.alpha() * fx * fy)));
            p.drawEllipse(QPointF(x, y), radius, radius);
        }
    }
    p.restore();
}

// Draws count circle outlines only, with radii from, from + step, and so on. The splash at k = 1
// gets radii 44, 74, up to 44 + 7·30 = 254.
void rings(QPainter &p, QPointF centre, qreal from, qreal step, int count, const QColor &colour, qreal width)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width));
    for (int i = 0; i < count; ++i)
        p.drawEllipse(centre, from + i * step, from + i * step);
    p.restore();
}

// Draws three bands whose bases sit at 70%, 78% and 86% of the height. Each band's top edge is a
// cubic curve, and the band is closed along the bottom, so the lower bands overlap and deepen the
// colour. diagonal raises lift from 6% to 22% of the height; with h = 1080 that is 237.6 pixels
// instead of 64.8.
void waves(QPainter &p, QSizeF size, const QColor &a, const QColor &b, bool diagonal)
{
    const qreal w = size.width(), h = size.height();
    p.save();
    p.setPen(Qt::NoPen);
    const QColor colours[] = {alpha(a, 30), alpha(b, 26), alpha(a, 18)};
    for (int i = 0; i < 3; ++i) {
        const qreal base = h * (0.70 + 0.08 * i);
        const qreal lift = diagonal ? h * 0.22 : h * 0.06;
        QPainterPath band;
        band.moveTo(0, base + lift * 0.2);
        band.cubicTo(w * 0.3, base - lift * (1.0 - 0.3 * i), w * 0.62, base + h * 0.10, w, base - lift * 0.8);
        band.lineTo(w, h);
        band.lineTo(0, h);
        band.closeSubpath();
        p.setBrush(colours[i]);
        p.drawPath(band);
    }
    p.restore();
}
} // namespace

// k scales every measure from a 380-pixel-high layout, so the picture keeps its proportions at any
// height. The width only sets positions. Steps paint back to front, so moving one changes what
// covers what.
QImage Artist::splash(const SceneSpec &s, QSize size)
{
    const Scheme c = schemeOf(s);
    const qreal W = size.width(), H = size.height(), k = H / 380.0;
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    QLinearGradient bg(0, 0, W, H);
    bg.setColorAt(0, c.dark);
    bg.setColorAt(1, c.light);
    // A classic spec swaps the diagonal gradient for a horizontal one in the same colours.
    if (s.classic) {
        bg = QLinearGradient(0, 0, W, 0);
        bg.setColorAt(0, c.dark);
        bg.setColorAt(1, c.light);
    }
    p.fillRect(image.rect(), bg);

    const bool training = s.look == QLatin1String("treinamento");
    if (s.classic) {
        QPainterPath stripe;
        stripe.moveTo(W * 0.55, 0);
        stripe.lineTo(W * 0.80, 0);
        stripe.lineTo(W * 0.60, H);
        stripe.lineTo(W * 0.35, H);
        stripe.closeSubpath();
        p.fillPath(stripe, QColor(255, 255, 255, 18));
    } else {
        QRadialGradient glow(QPointF(W * 0.85, H * 0.2), W * 0.55);
        glow.setColorAt(0, alpha(c.accent, 60));
        glow.setColorAt(1, alpha(c.accent, 0));
        p.fillRect(image.rect(), glow);
        rings(p, QPointF(W * 0.86, H * 0.28), 44 * k, 30 * k, 8, QColor(255, 255, 255, 20), 1.1 * k);
        dotGrid(p, QRectF(W * 0.45, 0, W * 0.55, H * 0.8), 15 * k, 1.1 * k, QColor(255, 255, 255, 46), true);
    }
    // The year sits under the monogram and text because it is drawn before them. A year of 0 or
    // less drops it both here and in the footer.
    if (s.year > 0)
        fillText(p, QString::number(s.year), artworkFont(132 * k, QFont::Black),
                 QPointF(W - 26 * k, H - 52 * k), QColor(255, 255, 255, 20), Qt::AlignRight);

    // The wordmark, tagline, accent bar and pill are all placed relative to this square, so moving
    // it moves the whole group. At k = 1 the tagline baseline is at 166 + 42 = 208.
    const QRectF mono(48 * k, 104 * k, 62 * k, 62 * k);
    drawMonogram(p, mono, QColor(255, 255, 255, 240), c.dark);
    fillText(p, QStringLiteral("Kelmo"), artworkFont(54 * k, QFont::Bold),
             QPointF(mono.right() + 18 * k, mono.bottom() - 8 * k), Qt::white);
    const QString tagline =
        training ? QStringLiteral("Ambiente de treinamento") : QStringLiteral("Gestão contábil integrada");
    fillText(p, tagline, artworkFont(16 * k), QPointF(mono.left(), mono.bottom() + 42 * k),
             QColor(255, 255, 255, 215));
    p.fillRect(QRectF(mono.left(), mono.bottom() + 58 * k, 56 * k, 3 * k), c.accent);
    if (training) {
        // The pill sits 42k above the monogram. Its text baseline is 4.5k below the pill's centre,
        // so the 12k text looks vertically centred.
        const QRectF pill(mono.left(), mono.top() - 42 * k, 74 * k, 24 * k);
        p.setPen(Qt::NoPen);
        p.setBrush(c.accent);
        p.drawRoundedRect(pill, 12 * k, 12 * k);
        fillText(p, QStringLiteral("TV ZYR"), artworkFont(12 * k, QFont::Bold),
                 QPointF(pill.center().x(), pill.center().y() + 4.5 * k), Qt::white, Qt::AlignHCenter);
    }
    if (s.crest)
        drawCrest(p, QRectF(W - 86 * k, 26 * k, 52 * k, 52 * k), QColor(255, 255, 255, 215));

    // Darkens a footer band 40k high with a 1k light line along its top edge.
    p.fillRect(QRectF(0, H - 40 * k, W, 40 * k), QColor(0, 0, 0, 46));
    p.fillRect(QRectF(0, H - 40 * k, W, 1 * k), QColor(255, 255, 255, 30));
    const QString footer =
        s.year > 0 ? QStringLiteral("ZYR Sistemas  ·  %1").arg(s.year) : QStringLiteral("ZYR Sistemas");
    fillText(p, footer, artworkFont(11 * k), QPointF(mono.left(), H - 16 * k), QColor(255, 255, 255, 185));
    fillText(p, QStringLiteral("Carregando..."), artworkFont(11 * k), QPointF(W - 26 * k, H - 16 * k),
             QColor(255, 255, 255, 150), Qt::AlignRight);
    return image;
}

// Same scheme as the splash, but k is based on a 1080-pixel height.
QImage Artist::background(const SceneSpec &s, QSize size)
{
    const Scheme c = schemeOf(s);
    const qreal W = size.width(), H = size.height(), k = H / 1080.0;
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    // Light, so the dark labels drawn over the desktop stay readable.
    QLinearGradient bg(0, 0, 0, H);
    bg.setColorAt(0, mix(Qt::white, c.light, 0.05));
    bg.setColorAt(1, mix(Qt::white, c.dark, 0.15));
    p.fillRect(image.rect(), bg);

    const bool nv = s.look == QLatin1String("novovisual");
    const bool training = s.look == QLatin1String("treinamento");
    // The second wave colour is light for classic specs and accent otherwise. Only "novovisual"
    // gets the steep diagonal waves.
    waves(p, QSizeF(W, H), c.light, s.classic ? c.light : c.accent, nv);
    // "novovisual" gets rings, other non-classic looks get the dot grid, and classic gets neither.
    if (nv)
        rings(p, QPointF(W * 0.92, H * 0.12), 90 * k, 56 * k, 9, alpha(c.light, 26), 1.6 * k);
    else if (!s.classic)
        dotGrid(p, QRectF(W * 0.6, 0, W * 0.4, H * 0.45), 30 * k, 2.2 * k, alpha(c.dark, 40), true);

    // The monogram and the measured word are centred as one group. Group width = side + 36k gap +
    // word width. For example, W = 1920, k = 1 and a 300-pixel word give a width of 486 and origin
    // x = 717. The monogram's centre sits at 42% of the height.
    const qreal monoSide = 150 * k;
    const QFont word = artworkFont(124 * k, QFont::Bold);
    const qreal wordWidth = QFontMetricsF(word).horizontalAdvance(QStringLiteral("Kelmo"));
    const qreal groupWidth = monoSide + 36 * k + wordWidth;
    const QPointF origin((W - groupWidth) / 2, H * 0.42 - monoSide / 2);
    // Alpha 20 makes the logo a faint watermark behind desktop icons.
    drawMonogram(p, QRectF(origin, QSizeF(monoSide, monoSide)), alpha(c.dark, 20), alpha(Qt::white, 120));
    fillText(p, QStringLiteral("Kelmo"), word,
             QPointF(origin.x() + monoSide + 36 * k, origin.y() + monoSide - 22 * k), alpha(c.dark, 20));
    if (training) {
        // The icon is centred horizontally, 150k above the group. The caption is centred 90k below
        // the monogram.
        const QImage tv = glyph(QStringLiteral("video-television"), 32, qRound(96 * k), alpha(c.accent, 90));
        p.drawImage(QPointF(W / 2 - tv.width() / 2.0, origin.y() - 150 * k), tv);
        fillText(p, QStringLiteral("TV ZYR  ·  Ambiente de treinamento"), artworkFont(40 * k, QFont::Bold),
                 QPointF(W / 2, origin.y() + monoSide + 90 * k), alpha(c.dark, 70), Qt::AlignHCenter);
    }
    if (s.crest)
        drawCrest(p, QRectF(W - 190 * k, 40 * k, 140 * k, 140 * k), alpha(c.dark, 36));
    if (s.year > 0)
        fillText(p, QStringLiteral("Kelmo %1").arg(s.year), artworkFont(18 * k),
                 QPointF(W - 30 * k, H - 24 * k), alpha(c.dark, 80), Qt::AlignRight);
    return image;
}

// Uses fixed pixel sizes with no scaling: a 27-pixel header strip and its divider, a 4-pixel brand
// bar on the left, and a one-pixel frame.
QImage Artist::toastBackground(QSize size)
{
    const qreal W = size.width(), H = size.height();
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, H);
    bg.setColorAt(0, Qt::white);
    bg.setColorAt(1, QColor(0xf1, 0xf5, 0xfa));
    p.fillRect(image.rect(), bg);
    const QColor brand = m_palette[QStringLiteral("brand")];
    p.fillRect(QRectF(0, 0, W, 27), QColor(0xe8, 0xef, 0xf8));
    p.fillRect(QRectF(0, 27, W, 1), QColor(0xd3, 0xdd, 0xea));
    p.fillRect(QRectF(0, 0, 4, H), brand);
    // The centre lies 10 pixels past the right edge and 14 below the bottom, so only arcs of the
    // rings reach the image.
    rings(p, QPointF(W + 10, H + 14), 30, 16, 5, alpha(brand, 16), 1.0);
    p.setPen(QColor(0xb9, 0xc6, 0xd6));
    p.setBrush(Qt::NoBrush);
    // Half-pixel offsets put the antialiased 1-pixel pen on whole pixels instead of spreading it
    // over two. W−1 and H−1 keep the right and bottom edges inside the image.
    p.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));
    return image;
}

// Uses premultiplied ARGB cleared to transparent, so everything outside the bubble stays
// see-through. All geometry is a fraction of size.
QImage Artist::mascot(int size, const QColor &colour)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF bubble(s * 0.08, s * 0.08, s * 0.84, s * 0.66);
    QPainterPath shape;
    shape.addRoundedRect(bubble, s * 0.18, s * 0.18);
    QPainterPath tail;
    // The tail starts 2 pixels inside the bubble, so the union overlaps and leaves no seam.
    tail.moveTo(s * 0.22, bubble.bottom() - 2);
    tail.lineTo(s * 0.16, s * 0.92);
    tail.lineTo(s * 0.42, bubble.bottom() - 2);
    tail.closeSubpath();
    shape = shape.united(tail);
    // Builds a soft shadow from five faint copies, each 0.7 pixels further down. Where they
    // overlap near the shape, the shadow grows darker.
    for (int i = 5; i >= 1; --i)
        p.fillPath(shape.translated(0, i * 0.7), QColor(10, 20, 40, 14));
    QLinearGradient fill(bubble.topLeft(), bubble.bottomRight());
    fill.setColorAt(0, colour.lighter(125));
    fill.setColorAt(1, colour.darker(110));
    p.fillPath(shape, fill);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    // A small chart: bars and a rising line, the assistant's subject.
    const qreal base = bubble.bottom() - s * 0.14, barW = s * 0.1;
    // Bar heights are fractions of size. The bars stand on a common base, 0.16·size apart, with
    // opacity rising 150, 190, 230.
    const qreal heights[] = {0.16, 0.26, 0.36};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(QColor(255, 255, 255, 150 + i * 40));
        p.drawRoundedRect(QRectF(s * 0.24 + i * s * 0.16, base - s * heights[i], barW, s * heights[i]), 2, 2);
    }
    QPen line(Qt::white, s * 0.035, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    const QPointF pts[] = {{s * 0.22, base - s * 0.24},
                           {s * 0.42, base - s * 0.32},
                           {s * 0.56, base - s * 0.28},
                           {s * 0.76, base - s * 0.44}};
    p.drawPolyline(pts, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // A dot caps the line's last, highest point.
    p.drawEllipse(pts[3], s * 0.04, s * 0.04);
    return image;
}
