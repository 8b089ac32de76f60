/*
 * Caches the program folder, with a trailing slash, on first use: KELMO_PROGRAM_DIR when it is
 * set, else the executable's folder. setPath replaces it, and an empty folder clears the cache so
 * the next call works it out again.
 */
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <mutex>

namespace {
std::mutex g_mutex;
QString g_path;

QString withSlash(QString folder)
{
    folder = QDir::cleanPath(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
} // namespace

QString TProgramFolder::path()
{
    std::lock_guard lock(g_mutex);
    if (g_path.isEmpty()) {
        const QByteArray env = qgetenv("KELMO_PROGRAM_DIR");
        g_path = withSlash(env.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(env));
    }
    return g_path;
}

void TProgramFolder::setPath(const QString &folder)
{
    std::lock_guard lock(g_mutex);
    g_path = folder.isEmpty() ? QString() : withSlash(folder);
}
