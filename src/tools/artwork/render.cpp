/*
 * Turns one manifest entry into pictures: the entry's kind selects which Artist drawing is made,
 * its key=value arguments supply glyph, colours and sizes, and every result goes to the sink as
 * type, name and image. Bad arguments are reported to errors and replaced by fallbacks so drawing
 * goes on. Splash and background entries expand into one picture per combination of year, size,
 * type and crest, with those values written into the picture's name.
 */
#include "render.h"

#include "themepreview.h"

namespace {
// Reads "WxH", e.g. "640x380"; empty text gives the fallback silently, while unreadable or
// non-positive text is reported and also gives the fallback.
QSize parseSize(const QString &text, QSize fallback, QStringList *errors, const QString &where)
{
    if (text.isEmpty())
        return fallback;
    const QStringList wh = text.split(QLatin1Char('x'));
    bool okW = false, okH = false;
    const int w = wh.value(0).toInt(&okW), h = wh.value(1).toInt(&okH);
    if (wh.size() != 2 || !okW || !okH || w <= 0 || h <= 0) {
        *errors << QStringLiteral("%1: bad size %2").arg(where, text);
        return fallback;
    }
    return {w, h};
}

// Sizes in background names have at least four digits.
QString padded(int value)
{
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

// E.g. 640 gives "0640" and 12800 gives "2800".
QString lastFour(int value)
{
    return padded(value).right(4);
}
} // namespace

void renderEntry(const ManifestEntry &e, Artist &artist, const Palette &palette, const PictureSink &sink,
                 QStringList *errors)
{
    const QString where = QStringLiteral("line %1 (%2)").arg(e.line).arg(e.name);
    // An unknown colour name is reported and replaced by magenta, so drawing still produces a
    // picture.
    auto colour = [&](const QString &key, const QString &fallback) {
        const QString name = e.arg(key, fallback);
        const QColor c = palette[name];
        if (!c.isValid())
            *errors << QStringLiteral("%1: unknown colour %2").arg(where, name);
        return c.isValid() ? c : QColor(Qt::magenta);
    };
    // An absent key gives the fallback without complaint; a present key that is not a positive
    // integer is reported and also gives the fallback.
    auto number = [&](const QString &key, int fallback) {
        bool ok = true;
        const int v = e.args.contains(key) ? e.arg(key).toInt(&ok) : fallback;
        if (!ok || v <= 0)
            *errors << QStringLiteral("%1: bad %2").arg(where, key);
        return ok && v > 0 ? v : fallback;
    };
    // Most kinds default to BITMAP; splash and background pictures read type again with PNG as
    // their default.
    const QString type = e.arg(QStringLiteral("type"), QStringLiteral("BITMAP"));
    const QString glyph = e.arg(QStringLiteral("glyph"));
    // Toolbar, menu, tile and popup pictures are drawn twice: for screens of one and of two
    // pixels per point ("<name>@2x").
    auto small = [&](const QString &name, const std::function<QImage()> &draw) {
        artist.setScale(1);
        sink({type, name, draw()});
        artist.setScale(2);
        sink({type, name + QStringLiteral("@2x"), draw()});
        // Scale goes back to 1 so the next drawing starts at one pixel per point.
        artist.setScale(1);
    };

    if (e.kind == QLatin1String("toolbar")) {
        // Normal, disabled ("_D") and hot ("_H") pictures, filled into three aligned lists.
        const bool custom = e.args.contains(QStringLiteral("colour"));
        const QColor normal = colour(QStringLiteral("colour"), QStringLiteral("ink"));
        // Only a custom colour derives its hot shade, 25% lighter; with the default ink the
        // palette's own hot colour is used.
        const QColor hot = custom ? normal.lighter(125) : palette[QStringLiteral("hot")];
        const QColor disabled = palette[QStringLiteral("disabled")];
        small(e.name, [&] { return artist.toolbar(glyph, normal); });
        small(e.name + QStringLiteral("_D"), [&] { return artist.toolbar(glyph, disabled); });
        small(e.name + QStringLiteral("_H"), [&] { return artist.toolbar(glyph, hot); });
    } else if (e.kind == QLatin1String("badge")) {
        const QColor c = colour(QStringLiteral("colour"), QStringLiteral("brand"));
        const int size = number(QStringLiteral("size"), 24);
        small(e.name, [&] { return artist.badge(glyph, c, size); });
    } else if (e.kind == QLatin1String("glyph")) {
        const int size = number(QStringLiteral("size"), 16);
        const QColor c = colour(QStringLiteral("colour"), QStringLiteral("ink"));
        small(e.name, [&] { return artist.glyph(glyph, size, size, c); });
    } else if (e.kind == QLatin1String("tile")) {
        const QColor c = colour(QStringLiteral("colour"), QStringLiteral("brand"));
        const QString caption = e.arg(QStringLiteral("caption"));
        // Tiles come in two sizes, suffixed 128 and 155; only the larger is drawn hot.
        small(e.name + QStringLiteral("128"), [&] { return artist.tile(glyph, c, caption, 128, false); });
        small(e.name + QStringLiteral("155"), [&] { return artist.tile(glyph, c, caption, 155, true); });
    } else if (e.kind == QLatin1String("solid")) {
        const QSize size = parseSize(e.arg(QStringLiteral("size")), QSize(24, 24), errors, where);
        const int glyphPx = number(QStringLiteral("glyphpx"), 16);
        const QColor background = colour(QStringLiteral("background"), QStringLiteral("brand"));
        const QColor c = colour(QStringLiteral("colour"), QStringLiteral("#ffffff"));
        small(e.name, [&] { return artist.onSolid(glyph, size, glyphPx, background, c); });
    } else if (e.kind == QLatin1String("closehot")) {
        const int size = number(QStringLiteral("size"), 16);
        small(e.name, [&] { return artist.closeHot(size); });
    } else if (e.kind == QLatin1String("placeholder")) {
        const int size = number(QStringLiteral("size"), 24);
        small(e.name, [&] { return artist.placeholder(size); });
    } else if (e.kind == QLatin1String("toast")) {
        sink({type, e.name,
              artist.toastBackground(
                  parseSize(e.arg(QStringLiteral("size")), QSize(310, 134), errors, where))});
    } else if (e.kind == QLatin1String("mascot")) {
        sink({type, e.name,
              artist.mascot(number(QStringLiteral("size"), 96),
                            colour(QStringLiteral("colour"), QStringLiteral("brand")))});
    } else if (e.kind == QLatin1String("theme")) {
        const QImage image = themePreview(
            e.arg(QStringLiteral("style")), e.arg(QStringLiteral("scheme")), e.arg(QStringLiteral("caption")),
            parseSize(e.arg(QStringLiteral("size")), QSize(440, 290), errors, where));
        // A null preview is reported as an unavailable style and nothing is passed to the sink.
        if (image.isNull())
            *errors << QStringLiteral("%1: widget style %2 not available")
                           .arg(where, e.arg(QStringLiteral("style")));
        else
            sink({type, e.name, image});
    } else if (e.kind == QLatin1String("splash") || e.kind == QLatin1String("fundo")) {
        const bool splash = e.kind == QLatin1String("splash");
        const QList<int> years = parseNumberList(e.arg(QStringLiteral("years")), errors);
        const QList<int> types = parseNumberList(e.arg(QStringLiteral("types")), errors);
        // Crests default to 0, so an entry with types but no crests key yields one picture per
        // type.
        const QList<int> crests =
            parseNumberList(e.arg(QStringLiteral("crests"), QStringLiteral("0")), errors);
        QList<QSize> sizes;
        // Splashes default to 640x380; backgrounds have no default, so a background without sizes
        // is reported and produces no picture.
        for (const QString &s : e.arg(QStringLiteral("sizes"), splash ? QStringLiteral("640x380") : QString())
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts))
            sizes << parseSize(s, QSize(640, 380), errors, where);
        if (sizes.isEmpty())
            *errors << QStringLiteral("%1: no sizes").arg(where);
        const QList<int> yearList = years.isEmpty() ? QList<int>{0} : years;
        const QList<int> typeList = types.isEmpty() ? QList<int>{0} : types;
        for (int year : yearList)
            for (const QSize size : sizes)
                for (int t : typeList)
                    for (int crest : types.isEmpty() ? QList<int>{0} : crests) {
                        // E.g. a background "bg" for year 2020, size 1920x1080, type 3, crest 1 is
                        // named bg2020_1920x1080_3_1; a splash with the same values is named
                        // bg2020_3_1, since splash names carry no size.
                        QString name = e.name;
                        if (year > 0)
                            name += QString::number(year);
                        if (!splash) {
                            name += QLatin1Char('_');
                            name += year > 0
                                        ? padded(size.width()) + QLatin1Char('x') + padded(size.height())
                                        : lastFour(size.width()) + QLatin1Char('x') + lastFour(size.height());
                        }
                        if (t > 0)
                            name += QStringLiteral("_%1_%2").arg(t).arg(crest);
                        SceneSpec scene{e.arg(QStringLiteral("look"), QStringLiteral("kelmo")), year, t,
                                        crest > 0, year > 0 && year <= 2018};
                        const QImage image =
                            splash ? artist.splash(scene, size) : artist.background(scene, size);
                        sink({e.arg(QStringLiteral("type"), QStringLiteral("PNG")), name, image});
                    }
    } else {
        *errors << QStringLiteral("%1: unknown kind %2").arg(where, e.kind);
    }
}
