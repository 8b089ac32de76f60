// The UI thread of the logged-in shell while its periodic work runs (the notification rounds,
// the content checks, the server pings, the news timer) against a Firebird server across a LAN:
// the demo office on a private server behind a relay that adds 5 ms each way, someone idle and
// typing into a field. A 1 ms timer on the UI thread (latenciajanela.cpp, loaded into the shell)
// gives the event loop's lateness; its maximum and p99 over the run, beside the same probe in
// this program's bare event loop over the same seconds.
//
// Run: cmake --preset release && cmake --build --preset release -j2 --target bench_rodadas
//      build/release/bench/bench_rodadas [seconds, default $BENCH_STALL_SECONDS or 600]
//
// Like bench_startup it starts kelmo-appserver on a copy of the demo database and puts its own
// ServerConfiguration.con in the program folder for the run.
#include "benchlinha.h"
#include "processobench.h"
#include "stallingproxy.h"
#include "trocaconfiguracao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
int falha(const QString &o_que)
{
    std::fprintf(stderr, "bench_rodadas: %s\n", qPrintable(o_que));
    return 1;
}

// The probe in a bare event loop for the same seconds, while the shell's output is kept drained.
std::vector<double> sondaNua(int segundos, benchlinha::ProcessoBench &shell)
{
    std::vector<double> atrasos;
    QEventLoop laco;
    QElapsedTimer relogio;
    relogio.start();
    qint64 ultimo = relogio.nsecsElapsed();
    QTimer sonda, drena;
    sonda.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        const qint64 agora = relogio.nsecsElapsed();
        atrasos.push_back(qMax(0.0, double(agora - ultimo) / 1e6 - 1.0));
        ultimo = agora;
    });
    QObject::connect(&drena, &QTimer::timeout, [&] { shell.drena(); });
    sonda.start(1);
    drena.start(500);
    QTimer::singleShot(segundos * 1000, &laco, &QEventLoop::quit);
    laco.exec();
    return atrasos;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int padrao = qEnvironmentVariableIsSet("BENCH_STALL_SECONDS") ? qEnvironmentVariableIntValue("BENCH_STALL_SECONDS") : 600;
    const int segundos = qMax(10, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : padrao);
    const QString sondaLib = QStringLiteral(KELMO_BENCH_DIR "/kelmo_bench_latencia.so");
    if (!QFile::exists(sondaLib))
        return falha(sondaLib + QStringLiteral(" not built"));

    // The office database on a private server, reached only through the relay.
    qputenv("KELMO_FIREBIRD_SERVIDOR", "1");
    if (qEnvironmentVariableIsEmpty("KELMO_DIST_DIR"))
        qputenv("KELMO_DIST_DIR", KELMO_DIST_DIR);
    const int portaServidor = TestDatabase::serverPort();
    if (portaServidor <= 0)
        return falha(QStringLiteral("the Firebird server did not start (scripts/fbserver.sh)"));
    StallingProxy rele(portaServidor);
    rele.setDelay(std::chrono::milliseconds(5));

    QTemporaryDir pasta;
    benchlinha::EscritorioDeBench escritorio;
    QString erro;
    if (!escritorio.inicia(pasta.filePath(QStringLiteral("caixas.jsonl")), erro, [&rele](TServerConfiguration &cfg) {
            cfg.host = QStringLiteral("127.0.0.1");
            cfg.port = rele.port();
        }))
        return falha(erro);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), pasta.path());
    env.insert(QStringLiteral("KELMO_LOGIN"), QStringLiteral("ADMIN:Horizonte@2026")); // the demo's administrator
    env.insert(QStringLiteral("LD_PRELOAD"), sondaLib);
    env.insert(QStringLiteral("KELMO_BENCH_LATENCIA"), QString::number(segundos));

    benchlinha::ProcessoBench shell;
    if (!shell.inicia(benchlinha::distPath("kelmo"), {}, env) || !shell.espera("LATENCIA começou", 300000))
        return falha(QStringLiteral("kelmo: %1; its output:\n%2")
                         .arg(shell.erro(), QString::fromLocal8Bit(shell.texto().right(3000))));
    const std::vector<double> nua = sondaNua(segundos, shell);
    const auto fim = shell.espera("LATENCIA max=", 120000);
    if (!fim)
        return falha(QStringLiteral("kelmo: %1; its output:\n%2")
                         .arg(shell.erro(), QString::fromLocal8Bit(shell.texto().right(3000))));
    shell.drena();
    const QString linha = QString::fromUtf8(shell.linhas()[*fim].texto);
    const auto campo = [&linha](const char *nome) {
        const QRegularExpression re(QLatin1String(nome) + QStringLiteral("=([0-9.]+)"));
        const auto m = re.match(linha);
        return m.hasMatch() ? m.captured(1).toDouble() : benchlinha::semMedida;
    };
    std::printf("The shell logged in against a Firebird server behind a relay adding 5 ms each way, idle and typing, "
                "%d s; connections through the relay: %d\n",
                segundos, rele.connections());
    for (size_t i = *fim; i < shell.linhas().size(); ++i)
        if (shell.linhas()[i].texto.startsWith("LATENCIA"))
            std::printf("%s\n", shell.linhas()[i].texto.constData());
    const double maxNua = nua.empty() ? benchlinha::semMedida : *std::max_element(nua.begin(), nua.end());
    std::printf("bare event loop: max=%.3f p99=%.3f n=%zu\n", maxNua, benchlinha::percentil(nua, 0.99), nua.size());
    benchlinha::imprime("ui_stall_max", campo("max"), benchlinha::semMedida, maxNua, "<=50ms", "ms");
    benchlinha::imprime("ui_stall_p99", campo("p99"), benchlinha::semMedida, benchlinha::percentil(nua, 0.99), "-",
                        "ms");
    benchlinha::imprime("ui_stall_over_50ms", campo("longas"), benchlinha::semMedida,
                        double(std::count_if(nua.begin(), nua.end(), [](double v) { return v > 50; })), "0", "count");
    shell.mata();
    return 0;
}
