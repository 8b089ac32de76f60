// The shell left alone after login, no screen open, the toasts the demo office raises on screen,
// beside a bare Qt Widgets window idle for the same seconds: wake-ups (voluntary context switches
// of all the process's threads) per second, CPU share, and resident memory after login; then
// which threads spend them. By default ten minutes on the xcb platform under a private Xvfb, so
// that the two-minute rounds and the news timer (240 s) fall inside the window; the programs the
// shell starts (a web view's helpers) are reported on a row of their own.
//
// Run: cmake --preset release && cmake --build --preset release -j2 --target bench_ocioso
//      build/release/bench/bench_ocioso [seconds, default 600] [xcb|offscreen, default xcb]
//
// Like bench_startup it starts kelmo-appserver on a copy of the demo database and puts its own
// ServerConfiguration.con in the release program folder for the run.
#include "benchlinha.h"
#include "processobench.h"
#include "trocaconfiguracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {
using benchlinha::distPath;

struct Fio
{
    QString nome;
    qint64 despertares = 0; // voluntary context switches
    qint64 ticks = 0;       // user + system clock ticks
};

// Every thread of a process, by thread id.
using Amostra = QHash<QString, Fio>;

QByteArray leArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Amostra le(qint64 pid)
{
    Amostra a;
    const QDir tarefas(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &t : tarefas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        Fio f;
        f.nome = QString::fromLocal8Bit(leArquivo(tarefas.filePath(t + QStringLiteral("/comm"))).trimmed());
        for (const QByteArray &linha : leArquivo(tarefas.filePath(t + QStringLiteral("/status"))).split('\n'))
            if (linha.startsWith("voluntary_ctxt_switches:"))
                f.despertares = linha.mid(24).trimmed().toLongLong();
        const QByteArray stat = leArquivo(tarefas.filePath(t + QStringLiteral("/stat")));
        // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
        const QList<QByteArray> campos = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        f.ticks = campos.value(11).toLongLong() + campos.value(12).toLongLong();
        a.insert(t, f);
    }
    return a;
}

// Between two samples, thread by thread: a thread that ended takes its count along, a new one
// counts from zero.
struct Diferenca
{
    qint64 despertares = 0, ticks = 0;
    std::map<QString, std::pair<qint64, qint64>> porNome; // wake-ups, ticks
};

Diferenca entre(const Amostra &antes, const Amostra &depois)
{
    Diferenca d;
    for (auto it = depois.cbegin(); it != depois.cend(); ++it) {
        const Fio anterior = antes.value(it.key());
        const qint64 w = qMax<qint64>(0, it->despertares - anterior.despertares);
        const qint64 t = qMax<qint64>(0, it->ticks - anterior.ticks);
        d.despertares += w;
        d.ticks += t;
        auto &n = d.porNome[it->nome];
        n.first += w;
        n.second += t;
    }
    return d;
}

struct Medida
{
    std::vector<double> porSegundo;
    std::map<QString, std::pair<qint64, qint64>> porNome;
    qint64 ticks = 0;
    double rss = 0;
};

int falha(const QString &o_que)
{
    std::fprintf(stderr, "bench_ocioso: %s\n", qPrintable(o_que));
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int segundos = argc > 1 ? qMax(5, QString::fromLocal8Bit(argv[1]).toInt()) : 600;

    QTemporaryDir pasta;
    benchlinha::EscritorioDeBench escritorio;
    QString erro;
    if (!escritorio.inicia(pasta.filePath(QStringLiteral("caixas.jsonl")), erro))
        return falha(erro);
    std::unique_ptr<benchlinha::XvfbBench> x;
    if (!benchlinha::iniciaPlataforma(argc > 2 ? argv[2] : nullptr, x, erro))
        return falha(erro);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), pasta.path());
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kelmo.startup=true;kelmo.notifications=true"));
    if (x)
        x->ponha(env);
    QProcessEnvironment envShell = env;
    envShell.insert(QStringLiteral("KELMO_LOGIN"), QStringLiteral("ADMIN:Horizonte@2026")); // the demo's administrator

    benchlinha::ProcessoBench shell, minima;
    if (!shell.inicia(distPath("kelmo"), {}, envShell) || !shell.espera("Sessão iniciada", 180000))
        return falha(QStringLiteral("kelmo: %1; its output:\n%2")
                         .arg(shell.erro(), QString::fromLocal8Bit(shell.texto().right(2000))));
    if (!minima.inicia(QStringLiteral(KELMO_BENCH_DIR "/minimal_window"), {}, env) ||
        !minima.espera("janela mostrada", 60000))
        return falha(QStringLiteral("minimal_window: %1").arg(minima.erro()));

    // The first polls after login (two-minute checks, the first counters) settle first.
    QThread::sleep(10);

    const qint64 pids[2] = {shell.pid(), minima.pid()};
    Medida medidas[2];
    Amostra inicio[2], anterior[2];
    for (int i = 0; i < 2; ++i) {
        inicio[i] = anterior[i] = le(pids[i]);
        medidas[i].rss = benchlinha::rssMiB(pids[i]);
    }
    // The shell's helpers (a web view's processes), summed; they come and go.
    QHash<qint64, Amostra> ajudantesInicio, ajudantes;
    for (qint64 p : benchlinha::descendentes(pids[0]))
        ajudantesInicio[p] = ajudantes[p] = le(p);
    std::vector<double> ajudantesPorSegundo;
    for (int s = 0; s < segundos; ++s) {
        QThread::sleep(1);
        shell.drena(); // its log must not fill the pipe
        minima.drena();
        for (int i = 0; i < 2; ++i) {
            const Amostra agora = le(pids[i]);
            medidas[i].porSegundo.push_back(double(entre(anterior[i], agora).despertares));
            anterior[i] = agora;
        }
        qint64 w = 0;
        for (qint64 p : benchlinha::descendentes(pids[0])) {
            const Amostra agora = le(p);
            w += entre(ajudantes.value(p), agora).despertares;
            if (!ajudantesInicio.contains(p))
                ajudantesInicio[p] = Amostra{};
            ajudantes[p] = agora;
        }
        ajudantesPorSegundo.push_back(double(w));
    }
    for (int i = 0; i < 2; ++i) {
        const Diferenca d = entre(inicio[i], anterior[i]);
        medidas[i].porNome = d.porNome;
        medidas[i].ticks = d.ticks;
    }
    qint64 ticksAjudantes = 0;
    for (auto it = ajudantes.cbegin(); it != ajudantes.cend(); ++it)
        ticksAjudantes += entre(ajudantesInicio.value(it.key()), it.value()).ticks;

    shell.drena();
    int toasts = 0;
    QStringList tipos;
    for (const benchlinha::Linha &l : shell.linhas())
        if (const qsizetype i = l.texto.indexOf("Notificação mostrada:"); i >= 0) {
            ++toasts;
            tipos << QString::fromUtf8(l.texto.mid(i + qsizetype(sizeof("Notificação mostrada:")))).trimmed();
        }
    shell.mata();
    minima.mata();

    const double tck = double(sysconf(_SC_CLK_TCK));
    const auto cpu = [&](qint64 ticks) { return 100.0 * double(ticks) / tck / segundos; };
    std::printf("Idle after login, %d s, no screen open, QT_QPA_PLATFORM=%s\n", segundos,
                x ? "xcb (Xvfb)" : "offscreen");
    std::printf("toasts shown since login: %d (%s)\n\n", toasts, qPrintable(tipos.join(QStringLiteral(", "))));
    std::printf("%-22s %12s %14s %14s %8s %10s\n", "program", "wake-ups/s", "wake-ups/s p50", "wake-ups/s p95",
                "CPU %", "RSS MiB");
    const char *nomes[2] = {"kelmo", "minimal_window"};
    for (int i = 0; i < 2; ++i)
        std::printf("%-22s %12.2f %14.1f %14.1f %8.3f %10.1f\n", nomes[i], benchlinha::media(medidas[i].porSegundo),
                    benchlinha::mediana(medidas[i].porSegundo), benchlinha::percentil(medidas[i].porSegundo, 0.95),
                    cpu(medidas[i].ticks), medidas[i].rss);
    std::printf("%-22s %12.2f %14.1f %14.1f %8.3f %10s\n", "kelmo's helpers", benchlinha::media(ajudantesPorSegundo),
                benchlinha::mediana(ajudantesPorSegundo), benchlinha::percentil(ajudantesPorSegundo, 0.95),
                cpu(ticksAjudantes), "-");

    // Which thread spends it, by thread name, most wake-ups first.
    std::printf("\nkelmo by thread (threads of one name summed):\n%-22s %12s %8s\n", "thread", "wake-ups/s", "CPU %");
    std::vector<std::pair<QString, std::pair<qint64, qint64>>> fios(medidas[0].porNome.begin(),
                                                                    medidas[0].porNome.end());
    std::sort(fios.begin(), fios.end(), [](const auto &a, const auto &b) { return a.second.first > b.second.first; });
    for (const auto &[nome, v] : fios)
        std::printf("%-22s %12.2f %8.3f\n", qPrintable(nome), double(v.first) / segundos, cpu(v.second));

    const char *meta = "<=2/s";
    benchlinha::imprime("ocioso_despertares", medidas[0].porSegundo, benchlinha::mediana(medidas[1].porSegundo), meta,
                        "1/s");
    // The goal is a mean rate over the whole window: the mean, beside the minimal window's mean.
    benchlinha::imprime("ocioso_despertares_media", benchlinha::media(medidas[0].porSegundo), benchlinha::semMedida,
                        benchlinha::media(medidas[1].porSegundo), meta, "1/s");
    benchlinha::imprime("ocioso_despertares_ajudantes", benchlinha::media(ajudantesPorSegundo), benchlinha::semMedida,
                        benchlinha::semMedida, "-", "1/s");
    benchlinha::imprime("ocioso_cpu", cpu(medidas[0].ticks), benchlinha::semMedida, cpu(medidas[1].ticks), "<0.1%",
                        "%");
    benchlinha::imprime("ocioso_toasts", toasts, benchlinha::semMedida, benchlinha::semMedida, ">=1", "count");
    benchlinha::imprime("rss_apos_login", medidas[0].rss, benchlinha::semMedida, medidas[1].rss, "reported", "MiB");
    return toasts > 0 ? 0 : 3;
}
