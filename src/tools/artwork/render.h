#pragma once

#include "artist.h"
#include "manifest.h"

#include <functional>
#include <QImage>
#include <QString>

struct Picture
{
    QString type; // resource type: BITMAP, PNG, JPG, RCDATA
    QString name; // resource name
    QImage image;
};

using PictureSink = std::function<void(Picture)>;

// Draws the pictures one manifest line stands for and hands each to sink as soon as it is
// drawn (backgrounds are large: they are never all held at once).
void renderEntry(const ManifestEntry &entry, Artist &artist, const Palette &palette, const PictureSink &sink,
                 QStringList *errors);
