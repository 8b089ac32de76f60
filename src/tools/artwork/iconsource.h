#pragma once

#include <QColor>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

// Monochrome glyphs from a freedesktop icon theme (breeze), recoloured: only the shape of an
// icon is kept, so every picture of the library shares one palette whatever colours the
// theme used.
class IconSource
{
public:
    explicit IconSource(QString themeDir) : m_themeDir(std::move(themeDir)) {}

    // The SVG drawn for name at the given design size (the theme's nearest size folder);
    // empty when the theme has no such icon.
    QString find(const QString &name, int designSize) const;

    // Renders the icon as a glyph of side px in colour, with scale pixels per point (the
    // theme's drawing for the scaled design size); a null image when the icon is missing or
    // unreadable.
    QImage glyph(const QString &name, int designSize, int px, const QColor &colour, int scale = 1);

    // Every SVG read so far, for the build's dependency file.
    QStringList usedFiles() const { return m_used.values(); }

private:
    QString m_themeDir;
    QSet<QString> m_used;
};

// Replaces the colour of every pixel by colour, keeping its coverage.
QImage tinted(const QImage &mask, const QColor &colour);
