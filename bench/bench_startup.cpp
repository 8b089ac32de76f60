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
#include "benchlinha.h"
#include "trocaconfiguracao.h"
#include "serverprocess.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace {
using benchlinha::distPath;
constexpr int MinRuns = 15;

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

using benchlinha::mediana;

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

    // Both children see the same environment; a box would wait for a click that never comes.
    QTemporaryDir caixas;
    const QString registroCaixas = caixas.filePath(QStringLiteral("caixas.jsonl"));
    benchlinha::EscritorioDeBench escritorio;
    QString erro;
    if (!escritorio.inicia(registroCaixas, erro))
        return fail(erro);

    Contender shell{"kelmo", distPath("kelmo"), QStringLiteral("TfrKelmo mostrado"), {}};
    Contender minimal{"minimal_window",
                      QStringLiteral(KELMO_BENCH_DIR "/minimal_window"),
                      QStringLiteral("janela mostrada"),
                      {}};

    for (int i = -1; i < runs; ++i) {
        for (Contender *who : {&shell, &minimal}) {
            const double ms = timeToWindow(*who, erro);
            if (ms < 0)
                return fail(QStringLiteral("%1: %2").arg(QLatin1String(who->name), erro));
            if (i >= 0)
                who->ms.push_back(ms);
        }
    }

    std::printf("Start to main window shown, %d interleaved runs each, QT_QPA_PLATFORM=offscreen\n\n", runs);
    std::printf("%-16s %10s %10s %10s\n", "program", "median ms", "min ms", "max ms");
    for (const Contender *who : {&shell, &minimal}) {
        const auto [lo, hi] = std::minmax_element(who->ms.begin(), who->ms.end());
        std::printf("%-16s %10.1f %10.1f %10.1f\n", who->name, mediana(who->ms), *lo, *hi);
    }
    std::printf("\nratio of medians kelmo / minimal_window: %.2f\n", mediana(shell.ms) / mediana(minimal.ms));
    QFile registro(registroCaixas);
    if (registro.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> linhas = registro.readAll().split('\n');
        std::printf("boxes answered by script during the runs: %lld (first: %s)\n",
                    qlonglong(linhas.count() - 1), linhas.value(0).left(160).constData());
    }
    benchlinha::imprime("inicio_ate_janela", shell.ms, mediana(minimal.ms), "ratio<=2", "ms");
    return 0;
}
