// A module switch on the real main window: the shell started on the demo office, a real login,
// then switches between two modules of 3,000 entries (generated, as in bench_trocamodulo) timed
// inside the process (trocasjanela.cpp) with everything a switch sets off connected, wall and the
// UI thread's CPU, also with every sub-menu filled after the switch. The reference is the same
// menu tree built bare with Qt in the same process. Items named on the command line switch
// between the demo's own modules instead.
//
// Run: cmake --preset release && cmake --build --preset release -j2 --target bench_trocareal
//      build/release/bench/bench_trocareal [switches, default 40] [item] [item]
//
// Like bench_startup it starts kelmo-appserver on a copy of the demo database and puts its own
// ServerConfiguration.con in the release program folder for the run.
#include "benchlinha.h"
#include "processobench.h"
#include "trocaconfiguracao.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {
int falha(const QString &o_que)
{
    std::fprintf(stderr, "bench_trocareal: %s\n", qPrintable(o_que));
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int trocas = argc > 1 ? qMax(4, QString::fromLocal8Bit(argv[1]).toInt()) : 40;
    const QString itemA = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("kelmo_lalur");
    const QString itemB = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("kelmo_orcamento");
    const QString trocasLib = QStringLiteral(KELMO_BENCH_DIR "/kelmo_bench_trocas.so");
    if (!QFile::exists(trocasLib))
        return falha(trocasLib + QStringLiteral(" not built"));

    QTemporaryDir pasta;
    benchlinha::EscritorioDeBench escritorio;
    QString erro;
    if (!escritorio.inicia(pasta.filePath(QStringLiteral("caixas.jsonl")), erro))
        return falha(erro);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), pasta.path());
    env.insert(QStringLiteral("KELMO_LOGIN"), QStringLiteral("ADMIN:Horizonte@2026")); // the demo's administrator
    env.insert(QStringLiteral("LD_PRELOAD"), trocasLib);
    // The demo's own modules hold a few dozen entries: the two modules' forms are replaced by
    // generated ones of 3,000 entries each, unless items were named.
    QString roteiro = QStringLiteral("%1;%2;%3").arg(trocas).arg(itemA, itemB);
    if (argc <= 2)
        roteiro += QStringLiteral(";TfrLaluRKelmo;TfrOrcamentoKelmo;LibLalur;LibBudget");
    env.insert(QStringLiteral("KELMO_BENCH_TROCAS"), roteiro);

    benchlinha::ProcessoBench shell;
    if (!shell.inicia(benchlinha::distPath("kelmo"), {}, env))
        return falha(shell.erro());
    // Login, then 40 switches with a settling pause each: minutes on a loaded machine.
    if (!shell.espera("troca_real_submenus_cheios_cpu", 900000))
        return falha(QStringLiteral("kelmo: %1; its output:\n%2")
                         .arg(shell.erro(), QString::fromLocal8Bit(shell.texto().right(3000))));
    for (const benchlinha::Linha &l : shell.linhas())
        if (l.texto.startsWith("BENCH ") || l.texto.startsWith("module switch on the real"))
            std::printf("%s\n", l.texto.constData());
    return 0;
}
