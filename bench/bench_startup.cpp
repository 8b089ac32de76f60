// Start-up of the shell beside a bare Qt Widgets window, the time from starting each process to
// its main window shown (for the shell, the line "TfrKelmo mostrado"; login is not included), in
// two ways:
//   warm          the user's own home and caches, the build's program folder, as every day;
//   first start   as right after install: an empty home of its own (settings, caches, fonts'
//                 cache), a program folder just copied, per run.
// Both programs under the offscreen platform with the same environment, runs interleaved so that
// load on the machine falls on both alike. A first pair of each way is not counted. A table of
// phases splits each start: exec to main, the libraries, the splash with its server calls, the
// window built, the packages, the first show (marks of the probe library, sondashell.cpp, and of
// the shell's start-up log).
//
// Run: cmake --preset release && cmake --build --preset release -j2 --target bench_startup
//      build/release/bench/bench_startup [runs of each way, at least 15; default 15]
//
// It starts kelmo-appserver on a copy of the demo database and, while it runs, replaces
// ServerConfiguration.con in the release program folder (the previous file is put back after).
#include "benchlinha.h"
#include "processobench.h"
#include "trocaconfiguracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <vector>

namespace {
using benchlinha::distPath;
using benchlinha::mediana;
constexpr int MinRuns = 15;
const QString Sonda = QStringLiteral(KELMO_BENCH_DIR "/kelmo_bench_sonda.so");

// The phases in order, each ending at the mark named; a phase whose marks did not both come is
// left out of that run.
struct Fase
{
    const char *chave;
    const char *titulo;
};
const Fase FasesShell[] = {
    {"exec_main", "exec -> main"},
    {"bibliotecas", "libraries (libkelmo.so and what it needs)"},
    {"splash", "splash with its server calls"},
    {"janela", "main window built"},
    {"pacotes", "packages"},
    {"primeira_exibicao", "first show"},
};
const Fase FasesMinima[] = {
    {"exec_main", "exec -> main"},
    {"primeira_exibicao", "application, window, first show"},
};

struct Contender
{
    const char *name;
    bool shell;
    bool primeira; // first start after install
    std::vector<double> ms;
    std::map<std::string, std::vector<double>> fases;
};

// Copies a folder with everything in it (links kept), as an installer would.
bool copiaPasta(const QString &de, const QString &para)
{
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), de, para}) == 0;
}

// One start: milliseconds to the window, or negative with the reason in erro.
double umInicio(Contender &who, QString &erro, bool conta)
{
    // A runtime folder of its own per run: a killed shell leaves its instance lock behind.
    QTemporaryDir runtime, pasta;
    if (!runtime.isValid() || !pasta.isValid()) {
        erro = QStringLiteral("no temporary folder");
        return -1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("LD_PRELOAD"), Sonda);
    benchlinha::comPadraoDeTempo(env);
    QString programa = who.shell ? distPath("kelmo") : QStringLiteral(KELMO_BENCH_DIR "/minimal_window");
    if (who.primeira) {
        const QString casa = pasta.filePath(QStringLiteral("home"));
        QDir().mkpath(casa);
        env.insert(QStringLiteral("HOME"), casa);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), casa + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), casa + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), casa + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), casa + QStringLiteral("/.local/state"));
        const QString instalado = pasta.filePath(QStringLiteral("programa"));
        if (who.shell) {
            if (!copiaPasta(QStringLiteral(KELMO_DIST_DIR), instalado)) {
                erro = QStringLiteral("could not copy the program folder");
                return -1;
            }
            programa = instalado + QStringLiteral("/kelmo");
            env.insert(QStringLiteral("FIREBIRD"), instalado + QStringLiteral("/firebird"));
        } else {
            QDir().mkpath(instalado);
            programa = instalado + QStringLiteral("/minimal_window");
            if (!QFile::copy(QStringLiteral(KELMO_BENCH_DIR "/minimal_window"), programa)) {
                erro = QStringLiteral("could not copy minimal_window");
                return -1;
            }
        }
    }
    benchlinha::ProcessoBench p;
    if (!p.inicia(programa, {}, env)) {
        erro = p.erro();
        return -1;
    }
    const auto mostrado = p.espera(who.shell ? "TfrKelmo mostrado" : "janela mostrada", 60000);
    if (!mostrado) {
        erro = p.erro() + QStringLiteral("; its output:\n") + QString::fromLocal8Bit(p.texto().right(2000));
        return -1;
    }
    const double ms = p.msAte(*mostrado);
    if (!conta)
        return ms;
    who.ms.push_back(ms);

    // The phases: each mark's time, the last gauge step before the window shows ending the packages.
    const auto &linhas = p.linhas();
    std::optional<size_t> main, libkelmo, p75, p80, ultimoProgresso;
    for (size_t i = 0; i < *mostrado; ++i) {
        const QByteArray &t = linhas[i].texto;
        if (t.contains("kelmo-bench: marca main "))
            main = i;
        else if (t.contains("kelmo-bench: marca libkelmo "))
            libkelmo = i;
        else if (t.contains("Progresso 75"))
            p75 = i;
        else if (t.contains("Progresso 80"))
            p80 = i;
        if (t.contains("Progresso "))
            ultimoProgresso = i;
    }
    const auto fase = [&](const char *chave, double v) { who.fases[chave].push_back(v); };
    if (main)
        fase("exec_main", p.msAte(*main));
    if (!who.shell) {
        if (main)
            fase("primeira_exibicao", p.msEntre(*main, *mostrado));
        return ms;
    }
    if (main && libkelmo)
        fase("bibliotecas", p.msEntre(*main, *libkelmo));
    if (libkelmo && p75)
        fase("splash", p.msEntre(*libkelmo, *p75));
    if (p75 && p80)
        fase("janela", p.msEntre(*p75, *p80));
    if (p80 && ultimoProgresso && *ultimoProgresso >= *p80) {
        fase("pacotes", p.msEntre(*p80, *ultimoProgresso));
        fase("primeira_exibicao", p.msEntre(*ultimoProgresso, *mostrado));
    }
    return ms;
}

int fail(const QString &what)
{
    std::fprintf(stderr, "bench_startup: %s\n", qPrintable(what));
    return 1;
}

void tabelaDeFases(const Contender &who)
{
    std::printf("\n%s, %s: phases (median ms over %zu runs)\n", who.name, who.primeira ? "first start" : "warm",
                who.ms.size());
    double soma = 0;
    const auto imprimeFases = [&](const Fase *f, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const auto it = who.fases.find(f[i].chave);
            if (it == who.fases.end() || it->second.empty()) {
                std::printf("  %-44s %10s\n", f[i].titulo, "-");
                continue;
            }
            const double m = mediana(it->second);
            soma += m;
            std::printf("  %-44s %10.1f\n", f[i].titulo, m);
        }
    };
    if (who.shell)
        imprimeFases(FasesShell, std::size(FasesShell));
    else
        imprimeFases(FasesMinima, std::size(FasesMinima));
    std::printf("  %-44s %10.1f   (whole start: %.1f)\n", "sum of the phases' medians", soma, mediana(who.ms));
}

// The phase's BENCH line; the bare window's same phase as its reference where it has one.
void linhaDeFase(const Contender &who, const Contender &ref, const Fase &f)
{
    const auto it = who.fases.find(f.chave);
    if (it == who.fases.end())
        return;
    const auto r = ref.fases.find(f.chave);
    const double refMs = std::string(f.chave) == "exec_main" && r != ref.fases.end() ? mediana(r->second)
                                                                                      : benchlinha::semMedida;
    const std::string chave = std::string(who.primeira ? "inicio_primeira_fase_" : "inicio_fase_") + f.chave;
    benchlinha::imprime(chave.c_str(), it->second, refMs, "-", "ms");
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : MinRuns;
    if (runs < MinRuns)
        return fail(QStringLiteral("at least %1 runs of each").arg(MinRuns));
    if (!QFile::exists(Sonda))
        return fail(Sonda + QStringLiteral(" not built"));

    // Both children see the same environment; a box would wait for a click that never comes.
    QTemporaryDir caixas;
    const QString registroCaixas = caixas.filePath(QStringLiteral("caixas.jsonl"));
    benchlinha::EscritorioDeBench escritorio;
    QString erro;
    if (!escritorio.inicia(registroCaixas, erro))
        return fail(erro);

    Contender quente{"kelmo", true, false, {}, {}};
    Contender minimaQuente{"minimal_window", false, false, {}, {}};
    Contender primeira{"kelmo", true, true, {}, {}};
    Contender minimaPrimeira{"minimal_window", false, true, {}, {}};

    for (int i = -1; i < runs; ++i)
        for (Contender *who : {&quente, &minimaQuente, &primeira, &minimaPrimeira})
            if (umInicio(*who, erro, i >= 0) < 0)
                return fail(QStringLiteral("%1 (%2): %3")
                                .arg(QLatin1String(who->name),
                                     who->primeira ? QStringLiteral("first start") : QStringLiteral("warm"), erro));

    std::printf("Start to main window shown, %d interleaved runs each, QT_QPA_PLATFORM=offscreen\n\n", runs);
    std::printf("%-16s %-12s %10s %10s %10s\n", "program", "way", "median ms", "min ms", "max ms");
    for (const Contender *who : {&quente, &minimaQuente, &primeira, &minimaPrimeira}) {
        const auto [lo, hi] = std::minmax_element(who->ms.begin(), who->ms.end());
        std::printf("%-16s %-12s %10.1f %10.1f %10.1f\n", who->name, who->primeira ? "first start" : "warm",
                    mediana(who->ms), *lo, *hi);
    }
    std::printf("\nratio of medians kelmo / minimal_window: warm %.2f, first start %.2f\n",
                mediana(quente.ms) / mediana(minimaQuente.ms), mediana(primeira.ms) / mediana(minimaPrimeira.ms));
    for (const Contender *who : {&quente, &minimaQuente, &primeira, &minimaPrimeira})
        tabelaDeFases(*who);
    QFile registro(registroCaixas);
    if (registro.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> linhas = registro.readAll().split('\n');
        std::printf("\nboxes answered by script during the runs: %lld (first: %s)\n",
                    qlonglong(linhas.count() - 1), linhas.value(0).left(160).constData());
    }
    benchlinha::imprime("inicio_ate_janela", quente.ms, mediana(minimaQuente.ms), "ratio<=6", "ms");
    benchlinha::imprime("inicio_primeira_vez", primeira.ms, mediana(minimaPrimeira.ms), "ratio<=15", "ms");
    for (const Fase &f : FasesShell) {
        linhaDeFase(quente, minimaQuente, f);
        linhaDeFase(primeira, minimaPrimeira, f);
    }
    return 0;
}
