#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// A picture of a sample screen drawn by the real widget style with the theme's colours;
// a null image when the style does not exist. scheme: "claro", "escuro", "grafite" or
// empty for the style's own colours.
QImage themePreview(const QString &styleName, const QString &scheme, const QString &caption, QSize size);
