// The shell left alone after login, no screen open, beside a bare Qt Widgets window idle for the
// same seconds: wake-ups (voluntary context switches of all the process's threads) per second,
// CPU share, and resident memory after login. Both run at the same time under the offscreen
// platform, so that load on the machine falls on both alike.
//
// Run: cmake --preset release && cmake --build --preset release -j2 --target bench_ocioso
//      build/release/bench/bench_ocioso [seconds, default 60]
//
// Like bench_startup it starts kelmo-appserver on a copy of the demo database and puts its own
// ServerConfiguration.con in the release program folder for the run.
#include "benchlinha.h"
#include "serverprocess.h"
#include "trocaconfiguracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {
using benchlinha::distPath;

struct Amostra
{
    QHash<QString, qint64> porThread; // voluntary context switches of each live thread
    qint64 ticksCpu = 0;              // user + system clock ticks
};

// Switches between two samples: a thread that ended takes its count along, so the sum is taken
// thread by thread (a new thread counts from zero).
qint64 despertaresEntre(const Amostra &antes, const Amostra &depois)
{
    qint64 n = 0;
    for (auto it = depois.porThread.cbegin(); it != depois.porThread.cend(); ++it)
        n += qMax<qint64>(0, it.value() - antes.porThread.value(it.key(), 0));
    return n;
}

Amostra le(qint64 pid)
{
    Amostra a;
    const QDir tarefas(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &t : tarefas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tarefas.filePath(t + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &linha : status.readAll().split('\n'))
            if (linha.startsWith("voluntary_ctxt_switches:"))
                a.porThread.insert(t, linha.mid(24).trimmed().toLongLong());
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray texto = stat.readAll();
        // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
        const QList<QByteArray> campos = texto.mid(texto.lastIndexOf(')') + 2).split(' ');
        a.ticksCpu = campos.value(11).toLongLong() + campos.value(12).toLongLong();
    }
    return a;
}

struct Medida
{
    std::vector<double> porSegundo;
    double cpuPorCento = 0;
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
    const int segundos = argc > 1 ? qMax(5, QString::fromLocal8Bit(argv[1]).toInt()) : 60;

    QTemporaryDir pasta;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(pasta.path()));
    benchlinha::EscritorioDeBench escritorio;
    QString erro;
    if (!escritorio.inicia(pasta.filePath(QStringLiteral("caixas.jsonl")), erro))
        return falha(erro);
    qputenv("KELMO_LOGIN", "ADMIN:Horizonte@2026"); // the demo office's administrator

    ServerProcess shell;
    if (!shell.start(distPath("kelmo"), {}, QStringLiteral("Sessão iniciada"), true, 180000))
        return falha(QStringLiteral("kelmo: %1").arg(shell.errorString()));
    ServerProcess minima;
    if (!minima.start(QStringLiteral(KELMO_BENCH_DIR "/minimal_window"), {}, QStringLiteral("janela mostrada"), true,
                      60000))
        return falha(QStringLiteral("minimal_window: %1").arg(minima.errorString()));

    // The first polls after login (two-minute checks, the first counters) settle first.
    QThread::sleep(10);

    const qint64 pids[2] = {shell.pid(), minima.pid()};
    Medida medidas[2];
    Amostra inicio[2], anterior[2];
    for (int i = 0; i < 2; ++i) {
        inicio[i] = anterior[i] = le(pids[i]);
        medidas[i].rss = benchlinha::rssMiB(pids[i]);
    }
    for (int s = 0; s < segundos; ++s) {
        QThread::sleep(1);
        for (int i = 0; i < 2; ++i) {
            const Amostra agora = le(pids[i]);
            medidas[i].porSegundo.push_back(double(despertaresEntre(anterior[i], agora)));
            anterior[i] = agora;
        }
    }
    const double tck = double(sysconf(_SC_CLK_TCK));
    for (int i = 0; i < 2; ++i)
        medidas[i].cpuPorCento = 100.0 * double(anterior[i].ticksCpu - inicio[i].ticksCpu) / tck / segundos;

    // The shell catches SIGTERM and goes on running.
    ::kill(pid_t(shell.pid()), SIGKILL);
    shell.stop();
    minima.stop();

    std::printf("Idle after login, %d s, no screen open, QT_QPA_PLATFORM=offscreen\n\n", segundos);
    std::printf("%-16s %14s %14s %8s %10s\n", "program", "wake-ups/s p50", "wake-ups/s p95", "CPU %", "RSS MiB");
    const char *nomes[2] = {"kelmo", "minimal_window"};
    for (int i = 0; i < 2; ++i)
        std::printf("%-16s %14.1f %14.1f %8.2f %10.1f\n", nomes[i], benchlinha::mediana(medidas[i].porSegundo),
                    benchlinha::percentil(medidas[i].porSegundo, 0.95), medidas[i].cpuPorCento, medidas[i].rss);

    benchlinha::imprime("ocioso_despertares", medidas[0].porSegundo, benchlinha::mediana(medidas[1].porSegundo),
                        "<=2/s", "1/s");
    // The goal is a rate over the whole minute: the mean, beside the per-second median and p95.
    const auto media = [](const std::vector<double> &v) {
        double soma = 0;
        for (double x : v)
            soma += x;
        return v.empty() ? 0.0 : soma / double(v.size());
    };
    benchlinha::imprime("ocioso_despertares_media", media(medidas[0].porSegundo), media(medidas[0].porSegundo),
                        media(medidas[1].porSegundo), "<=2/s", "1/s");
    benchlinha::imprime("ocioso_cpu", medidas[0].cpuPorCento, medidas[0].cpuPorCento, medidas[1].cpuPorCento,
                        "<0.1%", "%");
    benchlinha::imprime("rss_apos_login", medidas[0].rss, medidas[0].rss, medidas[1].rss, "reported", "MiB");
    return 0;
}
