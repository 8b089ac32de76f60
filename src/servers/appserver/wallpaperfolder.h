#pragma once

#include <optional>
#include <QDateTime>
#include <QFileInfo>
#include <QString>

// The server's picture folder: "splash.png", "wallpaper_<W>x<H>.png" and "selo_<W>x<H>.png"
// (the crest picture for that size), and optionally "wallpapers.json" with the crest position
// per size: {"posicoes": {"1920x1080": 2}, "posicaoPadrao": 1}.
class TWallpaperFolder
{
public:
    explicit TWallpaperFolder(QString path) : m_path(std::move(path)) {}

    std::optional<QFileInfo> splash() const;
    // The picture of that size; else the smallest that covers it; else the largest there is.
    std::optional<QFileInfo> wallpaperFor(int width, int height) const;
    std::optional<QFileInfo> seloFor(int width, int height) const;
    // Time of the newest wallpaper file; invalid when there is none.
    QDateTime lastUpdate() const;
    // 0 when there is no wallpaper for the size.
    int position(int width, int height) const;

    static QString contentHash(const QFileInfo &file);

private:
    std::optional<QFileInfo> pick(const QString &prefix, int width, int height) const;

    QString m_path;
};
