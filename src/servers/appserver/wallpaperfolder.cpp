/*
 * Finds pictures in one server folder by file name: a splash picture, and wallpaper and selo
 * pictures whose names carry their pixel size, chosen for a requested screen size. wallpaperFor
 * and seloFor both go through pick. position first asks wallpaperFor, so a size with no wallpaper
 * gets 0 before wallpapers.json is read. An empty folder path makes splash, pick and position
 * return nothing or 0, and lastUpdate an invalid time. contentHash is static and works on any
 * file.
 */
#include "wallpaperfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

std::optional<QFileInfo> TWallpaperFolder::splash() const
{
    const QFileInfo fi(QDir(m_path).filePath(QStringLiteral("splash.png")));
    if (m_path.isEmpty() || !fi.isFile())
        return std::nullopt;
    return fi;
}

std::optional<QFileInfo> TWallpaperFolder::pick(const QString &prefix, int width, int height) const
{
    if (m_path.isEmpty())
        return std::nullopt;
    // The glob below also admits names such as wallpaper_axb.png; this pattern keeps only names
    // whose two sizes are digits.
    static const QRegularExpression sizeRe(QStringLiteral("^[a-z]+_(\\d+)x(\\d+)\\.png$"));
    std::optional<QFileInfo> covering, largest;
    qint64 coveringArea = 0, largestArea = 0;
    const QFileInfoList files =
        QDir(m_path).entryInfoList({prefix + QStringLiteral("_*x*.png")}, QDir::Files, QDir::Name);
    for (const QFileInfo &fi : files) {
        const auto m = sizeRe.match(fi.fileName());
        if (!m.hasMatch())
            continue;
        const int w = m.captured(1).toInt(), h = m.captured(2).toInt();
        const qint64 area = qint64(w) * h;
        // An exact size wins at once. Otherwise, for 1300x800 among 1280x1024, 1366x768 and
        // 1920x1080, only 1920x1080 covers both sides, so it is the one returned.
        if (w == width && h == height)
            return fi;
        // Files arrive sorted by name and the comparison is strict, so of two covering files with
        // equal area the earlier name is kept.
        if (w >= width && h >= height && (!covering || area < coveringArea)) {
            covering = fi;
            coveringArea = area;
        }
        if (!largest || area > largestArea) {
            largest = fi;
            largestArea = area;
        }
    }
    // With nothing covering, say for 2560x1440, the largest area wins: 1920x1080 (2073600) over
    // 1280x1024 (1310720).
    return covering ? covering : largest;
}

std::optional<QFileInfo> TWallpaperFolder::wallpaperFor(int width, int height) const
{
    return pick(QStringLiteral("wallpaper"), width, height);
}

std::optional<QFileInfo> TWallpaperFolder::seloFor(int width, int height) const
{
    return pick(QStringLiteral("selo"), width, height);
}

QDateTime TWallpaperFolder::lastUpdate() const
{
    if (m_path.isEmpty())
        return {};
    QDateTime newest;
    const QFileInfoList files = QDir(m_path).entryInfoList({QStringLiteral("wallpaper_*.png")}, QDir::Files);
    for (const QFileInfo &fi : files)
        if (!newest.isValid() || fi.lastModified() > newest)
            newest = fi.lastModified();
    return newest;
}

int TWallpaperFolder::position(int width, int height) const
{
    if (!wallpaperFor(width, height))
        return 0;
    QFile file(QDir(m_path).filePath(QStringLiteral("wallpapers.json")));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    // Missing or malformed JSON yields an empty object, so both lookups below fall through to the
    // default of 1.
    const QJsonObject cfg = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonValue own = cfg.value(QStringLiteral("posicoes"))
                               .toObject()
                               .value(QStringLiteral("%1x%2").arg(width).arg(height));
    // A per-size entry counts only when it is a number, keyed like "1920x1080"; otherwise
    // posicaoPadrao is used, or 1 without it.
    if (own.isDouble())
        return own.toInt();
    return cfg.value(QStringLiteral("posicaoPadrao")).toInt(1);
}

QString TWallpaperFolder::contentHash(const QFileInfo &file)
{
    QFile f(file.filePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return QString::fromLatin1(hash.result().toHex());
}
