// Round trip of one application-server method on loopback: the client, HTTP and kelmo-appserver.
// Reports the median over repetitions.
#include "metodos.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

namespace {
int startAppServer(QProcess &server)
{
    server.setStandardErrorFile(QProcess::nullDevice()); // its request log, a line per call
    if (qEnvironmentVariableIsEmpty("KELMO_SERVER_KEY"))
        qputenv("KELMO_SERVER_KEY", "bench-metodos-shared-key"); // the server and the client read it
    server.start(QStringLiteral(KELMO_DIST_DIR "/kelmo-appserver"),
                 {QStringLiteral("--port"), QStringLiteral("0")});
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && server.waitForReadyRead(int(deadline.remainingTime()))) {
        while (server.canReadLine()) {
            const QByteArray line = server.readLine().trimmed();
            if (line.startsWith("PORT="))
                return line.mid(5).toInt();
        }
    }
    return 0;
}

void BM_GetServerDateTime(benchmark::State &state)
{
    for (auto _ : state) {
        TZYRMetodosClient client(dmZYRConnection().GetConexao());
        benchmark::DoNotOptimize(client.GetServerDateTime());
    }
}
BENCHMARK(BM_GetServerDateTime)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same call over a connection of its own each time, as every call went before connections
// were kept.
void BM_GetServerDateTime_NewConnection(benchmark::State &state)
{
    for (auto _ : state) {
        TSQLConnectionZYR conexao;
        dmZYRConnection().loadConnectionParams(&conexao);
        benchmark::DoNotOptimize(TZYRMetodosClient(&conexao).GetServerDateTime());
    }
}
BENCHMARK(BM_GetServerDateTime_NewConnection)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QProcess server;
    const int port = startAppServer(server);
    if (port <= 0) {
        std::fprintf(stderr, "bench_metodos: kelmo-appserver did not start\n");
        return 1;
    }
    dmZYRConnection().setServidor(QStringLiteral("127.0.0.1:%1").arg(port));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server.terminate();
    server.waitForFinished(10000);
    return 0;
}
