// Round trip of the query component on the embedded engine: open a one-row select on
// TPARAMETRO and read its first row; and the database pages the process writes per such select
// (pwrite64 calls counted by strace, with forced writes each is a synchronous write).
// Needs FIREBIRD=<program folder>/firebird. Besides Google Benchmark's report, each figure is
// printed as one line: BENCH <key> median=<v> p95=<v> ref=<v|-> goal=<text> unit=<u>.
#include "conexaobanco.h"
#include "exception.h"
#include "tsqlmgr.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kSelect = QStringLiteral("select BDVALORSTR from TPARAMETRO where BDPARAM = 'VersaoBanco'");
const QString kSelectBound = QStringLiteral("select BDVALORSTR from TPARAMETRO where BDPARAM = ?");

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = size_t(std::ceil(p * double(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

double p95(const std::vector<double> &v)
{
    return percentile(v, 0.95);
}

void readOnce(const QString &sql, const QVariantList *params)
{
    TSQLMGR mgr;
    if (params)
        mgr.ComandoSQLParams(sql, *params);
    else
        mgr.ComandoSQL(sql);
    mgr.First();
    benchmark::DoNotOptimize(mgr.FN(QStringLiteral("BDVALORSTR")).AsString());
}

void BM_ComandoSQL(benchmark::State &state)
{
    for (auto _ : state)
        readOnce(kSelect, nullptr);
}
BENCHMARK(BM_ComandoSQL)->Repetitions(9)->ReportAggregatesOnly(true)->ComputeStatistics("p95", p95)->Unit(
    benchmark::kMicrosecond);

void BM_ComandoSQLParams(benchmark::State &state)
{
    const QVariantList params{QStringLiteral("VersaoBanco")};
    for (auto _ : state)
        readOnce(kSelectBound, &params);
}
BENCHMARK(BM_ComandoSQLParams)->Repetitions(9)->ReportAggregatesOnly(true)->ComputeStatistics("p95", p95)->Unit(
    benchmark::kMicrosecond);

// Keeps the median and p95 of every benchmark for the BENCH lines.
class Collector : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, std::map<std::string, double>> figures;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate)
                figures[run.run_name.function_name][run.aggregate_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

void printLine(const char *key, double median, double p95, const char *ref, const char *goal, const char *unit)
{
    std::printf("BENCH %s median=%.3g p95=%.3g ref=%s goal=%s unit=%s\n", key, median, p95, ref, goal, unit);
}

// pwrite64 calls of one child run of `selects` selects, or -1 when strace cannot run.
long pageWritesOf(const QString &self, const QString &db, int selects)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("strace.txt"));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("strace"), {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-c"),
                                       QStringLiteral("-e"), QStringLiteral("trace=pwrite64"), QStringLiteral("-o"), out,
                                       self, QStringLiteral("--selects"), QString::number(selects), db});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The summary's row for the call: % time, seconds, usecs/call, calls, [errors,] syscall.
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> cols = line.simplified().split(' ');
        if (cols.size() >= 5 && cols.last() == "pwrite64")
            return cols.at(3).toLong();
    }
    return 0; // no pwrite64 at all
}

// The child: attach, warm up, then run the selects; what attach and detach write is measured
// apart (a run of 0 selects) and taken off.
int runSelects(int selects)
{
    for (int i = 0; i < selects; ++i)
        readOnce(kSelect, nullptr);
    TConexaoBanco::closeThreadConnection();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const bool child = argc == 4 && qstrcmp(argv[1], "--selects") == 0;
    // KELMO_DB_TEMPLATES, as for the tests, points at another folder of database files.
    const QString templates = qEnvironmentVariable("KELMO_DB_TEMPLATES", QStringLiteral(KELMO_DB_TEMPLATES));
    const QString db = child ? QString::fromLocal8Bit(argv[3]) : dir.path() + QStringLiteral("/demo.fdb");
    if (!child && (!dir.isValid() || !QFile::copy(templates + QStringLiteral("/demo.fdb"), db))) {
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
        if (child)
            return runSelects(QByteArray(argv[2]).toInt());
    } catch (const Exception &e) {
        std::fprintf(stderr, "bench_sqlmgr: %s\n", qPrintable(e.Message()));
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    TConexaoBanco::closeThreadConnection();

    for (const auto &[name, stats] : collector.figures) {
        const std::string key = name == "BM_ComandoSQL" ? "sqlmgr_select" : "sqlmgr_select_parametros";
        const auto median = stats.find("median"), high = stats.find("p95");
        if (median != stats.end() && high != stats.end())
            printLine(key.c_str(), median->second, high->second, "-", "-", "us");
    }

    // Page writes per select: runs of 100 selects against runs of none, in a child under strace.
    constexpr int kSelects = 100;
    constexpr int kRuns = 5;
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> perSelect;
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty()) {
        std::fprintf(stderr, "bench_sqlmgr: strace not found; page writes not measured\n");
    } else {
        for (int r = 0; r < kRuns; ++r) {
            const long none = pageWritesOf(self, db, 0), many = pageWritesOf(self, db, kSelects);
            if (none < 0 || many < 0) {
                std::fprintf(stderr, "bench_sqlmgr: strace could not trace the child (ptrace refused?)\n");
                perSelect.clear();
                break;
            }
            perSelect.push_back(double(many - none) / kSelects);
        }
    }
    if (!perSelect.empty()) {
        std::printf("Page writes (pwrite64) per one-row select, %d runs of %d: median %.2f, p95 %.2f\n", kRuns,
                    kSelects, percentile(perSelect, 0.5), p95(perSelect));
        printLine("paginas_por_select", percentile(perSelect, 0.5), p95(perSelect), "1", "0", "pwrite");
    }
    return 0;
}
