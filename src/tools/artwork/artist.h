#pragma once

#include "iconsource.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QSize>
#include <QString>

// Named colours of the library; a name not in the table may be written as "#rrggbb".
class Palette
{
public:
    void set(const QString &name, const QColor &colour) { m_colours.insert(name, colour); }
    // Invalid colour when the name is unknown and is no colour either.
    QColor colour(const QString &name) const;
    QColor operator[](const QString &name) const { return colour(name); }

private:
    QHash<QString, QColor> m_colours;
};

// What a splash or a background shows: the product's look, its year and the installation's
// type and crest.
struct SceneSpec
{
    QString look; // "kelmo", "novovisual" or "treinamento"
    int year = 0; // 0: a picture without a year
    int type = 0; // 0: any type
    bool crest = false;
    bool classic = false; // the older, flatter drawing used up to 2018
};

// Draws every picture of the libraries in one style: one palette, rounded shapes, glyphs from
// the icon theme, the same margins at every size.
class Artist
{
public:
    Artist(IconSource &icons, const Palette &palette) : m_icons(icons), m_palette(palette) {}

    // Pixels per point of the small pictures drawn next (1, or 2 for their "@2x" drawing): the
    // same picture in the same points, with the finer detail the pixels allow.
    void setScale(int scale) { m_scale = scale; }
    int scale() const { return m_scale; }

    // desenho: an icon name of the theme, "mark:<name>" for a drawn mark, "text:<letters>".
    QImage glyph(const QString &desenho, int designSize, int px, const QColor &colour);

    // Toolbar picture of 24 px: a glyph on a transparent background.
    QImage toolbar(const QString &desenho, const QColor &colour);
    // A glyph in white on a rounded square of colour, transparent corners.
    QImage badge(const QString &desenho, const QColor &colour, int size);
    // Selector tile: a card in colour with a large glyph and the caption.
    QImage tile(const QString &desenho, const QColor &colour, const QString &caption, int size, bool hot);
    // A glyph on a solid background of the whole picture (the search popup takes its panel
    // colour from such a picture).
    QImage onSolid(const QString &desenho, QSize size, int glyphPx, const QColor &background,
                   const QColor &colour);
    QImage closeHot(int size);
    QImage placeholder(int size);

    QImage toastBackground(QSize size);
    QImage mascot(int size, const QColor &colour);
    QImage splash(const SceneSpec &scene, QSize size);
    QImage background(const SceneSpec &scene, QSize size);

    QStringList problems() const
    {
        QStringList all = m_problems;
        all.removeDuplicates();
        return all;
    }

private:
    QImage mark(const QString &name, int px, const QColor &colour);
    void drawMonogram(QPainter &p, const QRectF &box, const QColor &fill, const QColor &letter);
    void drawCrest(QPainter &p, const QRectF &box, const QColor &colour);

    QImage blank(QSize size) const;

    IconSource &m_icons;
    const Palette &m_palette;
    int m_scale = 1;
    QStringList m_problems;
};

QFont artworkFont(qreal pixelSize, int weight = QFont::Normal);
