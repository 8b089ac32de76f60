// Start-up of the shell beside a bare Qt Widgets window: the time from starting each process to
// its main window shown (for the shell, the line "TfrKelmo mostrado"; login is not included), both
// under the offscreen platform with the same environment, runs interleaved so that load on the
// machine falls on both alike. A first pair warms the disk cache and is not counted.
//
// Run: cmake --preset release && cmake --build --preset release -j2 --target bench_startup
//      build/release/bench/bench_startup [runs of each, at least 15; default 15]
//
// It starts kelmo-appserver on a copy of the demo database and, while it runs, replaces
// ServerConfiguration.con in the release program folder (the previous file is put back after).
#include "serverconfiguration.h"
#include "serverprocess.h"
#include "testdatabase.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace {
constexpr int MinRuns = 15;

QString distPath(const char *name)
{
    return QStringLiteral(KELMO_DIST_DIR "/") + QLatin1String(name);
}

// The shell reads its configuration from its own folder; whatever was there comes back afterwards.
class ConfigurationSwap
{
public:
    explicit ConfigurationSwap(const TServerConfiguration &cfg)
        : m_path(distPath(TServerConfiguration::FileName))
    {
        QFile previous(m_path);
        if (previous.open(QIODevice::ReadOnly))
            m_previous = previous.readAll();
        m_ok = cfg.save(m_path);
    }
    ~ConfigurationSwap()
    {
        if (!m_previous) {
            QFile::remove(m_path);
            return;
        }
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(*m_previous);
    }
    ConfigurationSwap(const ConfigurationSwap &) = delete;
    ConfigurationSwap &operator=(const ConfigurationSwap &) = delete;
    bool isValid() const { return m_ok; }

private:
    QString m_path;
    std::optional<QByteArray> m_previous;
    bool m_ok = false;
};

struct Contender
{
    const char *name;
    QString program;
    QString marker;
    std::vector<double> ms;
};

// Milliseconds from starting the program to its marker line, or a negative number when it never came.
double timeToWindow(const Contender &who, QString &error)
{
    // A runtime folder of its own per run: a killed shell leaves its instance lock behind.
    QTemporaryDir runtime;
    if (!runtime.isValid()) {
        error = QStringLiteral("no temporary folder");
        return -1;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    ServerProcess process;
    QElapsedTimer clock;
    clock.start();
    const bool shown = process.start(who.program, {}, who.marker, true, 60000);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!shown)
        error = process.errorString();
    // The shell's process catches SIGTERM and goes on running.
    if (process.isRunning())
        ::kill(pid_t(process.pid()), SIGKILL);
    process.stop();
    return shown ? ms : -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int fail(const QString &what)
{
    std::fprintf(stderr, "bench_startup: %s\n", qPrintable(what));
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : MinRuns;
    if (runs < MinRuns)
        return fail(QStringLiteral("at least %1 runs of each").arg(MinRuns));

    // The fixtures find the program folder and the database templates through these.
    if (qEnvironmentVariableIsEmpty("KELMO_DIST_DIR"))
        qputenv("KELMO_DIST_DIR", KELMO_DIST_DIR);
    if (qEnvironmentVariableIsEmpty("KELMO_DB_TEMPLATES"))
        qputenv("KELMO_DB_TEMPLATES", KELMO_DB_TEMPLATES);
    qputenv("FIREBIRD", QFile::encodeName(distPath("firebird")));

    TestDatabase database(QStringLiteral("demo"));
    if (!database.isValid())
        return fail(
            QStringLiteral("could not copy %1").arg(TestDatabase::templatePath(QStringLiteral("demo"))));
    AppServerOptions options;
    options.database = database.path();
    options.wallpapers = distPath("wallpapers");
    AppServerProcess appServer;
    if (!appServer.start(options))
        return fail(appServer.errorString());

    TServerConfiguration cfg;
    cfg.database = database.path();
    cfg.appServer = appServer.address();
    // Nothing listens there: the shell must reach its main window without the web service.
    cfg.webQuery = QStringLiteral("127.0.0.1:9");
    const ConfigurationSwap swap(cfg);
    if (!swap.isValid())
        return fail(QStringLiteral("could not write %1").arg(distPath(TServerConfiguration::FileName)));

    // Both children see the same environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "kelmo.startup=true");
    qputenv("KELMO_HOST_QUIET", "1");

    Contender shell{"kelmo", distPath("kelmo"), QStringLiteral("TfrKelmo mostrado"), {}};
    Contender minimal{"minimal_window",
                      QStringLiteral(KELMO_BENCH_DIR "/minimal_window"),
                      QStringLiteral("janela mostrada"),
                      {}};

    QString error;
    for (int i = -1; i < runs; ++i) {
        for (Contender *who : {&shell, &minimal}) {
            const double ms = timeToWindow(*who, error);
            if (ms < 0)
                return fail(QStringLiteral("%1: %2").arg(QLatin1String(who->name), error));
            if (i >= 0)
                who->ms.push_back(ms);
        }
    }

    std::printf("Start to main window shown, %d interleaved runs each, QT_QPA_PLATFORM=offscreen\n\n", runs);
    std::printf("%-16s %10s %10s %10s\n", "program", "median ms", "min ms", "max ms");
    for (const Contender *who : {&shell, &minimal}) {
        const auto [lo, hi] = std::minmax_element(who->ms.begin(), who->ms.end());
        std::printf("%-16s %10.1f %10.1f %10.1f\n", who->name, median(who->ms), *lo, *hi);
    }
    std::printf("\nratio of medians kelmo / minimal_window: %.2f\n", median(shell.ms) / median(minimal.ms));
    return 0;
}
