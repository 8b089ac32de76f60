// Round trip of the query component on the embedded engine: open a one-row select on
// TPARAMETRO and read its first row. Needs FIREBIRD=<program folder>/firebird.
#include "conexaobanco.h"
#include "exception.h"
#include "tsqlmgr.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kSelect = QStringLiteral("select BDVALORSTR from TPARAMETRO where BDPARAM = 'VersaoBanco'");
const QString kSelectBound = QStringLiteral("select BDVALORSTR from TPARAMETRO where BDPARAM = ?");

void BM_ComandoSQL(benchmark::State &state)
{
    for (auto _ : state) {
        TSQLMGR mgr;
        mgr.ComandoSQL(kSelect);
        mgr.First();
        benchmark::DoNotOptimize(mgr.FN(QStringLiteral("BDVALORSTR")).AsString());
    }
}
BENCHMARK(BM_ComandoSQL)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_ComandoSQLParams(benchmark::State &state)
{
    const QVariantList params{QStringLiteral("VersaoBanco")};
    for (auto _ : state) {
        TSQLMGR mgr;
        mgr.ComandoSQLParams(kSelectBound, params);
        mgr.First();
        benchmark::DoNotOptimize(mgr.FN(QStringLiteral("BDVALORSTR")).AsString());
    }
}
BENCHMARK(BM_ComandoSQLParams)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // KELMO_DB_TEMPLATES, as for the tests, points at another folder of database files.
    const QString templates = qEnvironmentVariable("KELMO_DB_TEMPLATES", QStringLiteral(KELMO_DB_TEMPLATES));
    const QString db = dir.path() + QStringLiteral("/demo.fdb");
    if (!dir.isValid() || !QFile::copy(templates + QStringLiteral("/demo.fdb"), db)) {
        std::fprintf(stderr, "bench_sqlmgr: cannot copy %s/demo.fdb\n", qPrintable(templates));
        return 1;
    }
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    TServerConfiguration cfg;
    cfg.database = db;
    TConexaoBanco::setConfiguracao(cfg);
    try {
        TSQLMGR warmUp; // opens this thread's connection outside the measurement
        warmUp.ComandoSQL(kSelect);
        if (warmUp.IsEmpty()) {
            std::fprintf(stderr, "bench_sqlmgr: the demo database has no VersaoBanco parameter\n");
            return 1;
        }
    } catch (const Exception &e) {
        std::fprintf(stderr, "bench_sqlmgr: %s\n", qPrintable(e.Message()));
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TConexaoBanco::closeThreadConnection();
    return 0;
}
