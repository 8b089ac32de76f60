#include "datafolder.h"

#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <unistd.h>

namespace {
std::mutex g_mutex;
QString g_program; // the program folder g_path was chosen for
QString g_path;

QString withSlash(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

QString userDataFolder()
{
    // XDG: a relative value is invalid and ignored.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg + QStringLiteral("/kelmo");
    return QDir::homePath() + QStringLiteral("/.local/share/kelmo");
}
// A folder the user cannot write to, or a package's (read-only for its users, root's too); a
// folder that is not there stays the program's, for the start-up checks to report.
bool installed(const QString &program)
{
    return QFileInfo(program).isDir() &&
           (program.startsWith(QLatin1String("/usr/")) || ::access(QFile::encodeName(program).constData(), W_OK) != 0);
}
} // namespace

QString TDataFolder::path()
{
    const QString program = TProgramFolder::path();
    std::lock_guard lock(g_mutex);
    if (g_path.isEmpty() || g_program != program) {
        g_program = program;
        const QString env = qEnvironmentVariable("KELMO_DATA_DIR");
        if (!env.isEmpty())
            g_path = withSlash(env);
        else if (installed(program))
            g_path = withSlash(userDataFolder());
        else
            g_path = program;
        if (g_path != program)
            QDir().mkpath(g_path);
    }
    return g_path;
}

bool TDataFolder::separate()
{
    return path() != TProgramFolder::path();
}

QString TDataFolder::settingsFile(const QString &relative)
{
    if (separate()) {
        const QString own = file(relative);
        if (QFileInfo::exists(own))
            return own;
    }
    const QString shared = TProgramFolder::file(relative);
    const QFileInfo info(shared);
    return info.isSymLink() ? info.symLinkTarget() : shared;
}
