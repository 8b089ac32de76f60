#include "fuzzing.h"

#include <cstdio>
#include <cstdlib>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
QTemporaryDir *g_folder = nullptr;

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Warnings about bad input are expected by the thousand; only a fatal message matters.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static int appArgc = 1;
    static char name[] = "kelmo-fuzz";
    static char *appArgv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QCoreApplication app(appArgc, appArgv);
    qInstallMessageHandler(quiet);
    // In memory where there is such a folder: saved files are synced, and a disk makes that slow.
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    g_folder = shm.isDir() && shm.isWritable() ? new QTemporaryDir(QStringLiteral("/dev/shm/kelmo-fuzz-XXXXXX"))
                                               : new QTemporaryDir;
    std::atexit([] { delete g_folder; });
    return 0;
}

QString fuzzFolder()
{
    return g_folder->path();
}

void fuzzFail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: invariante quebrada: %s\n", file, line, what);
    std::abort();
}
