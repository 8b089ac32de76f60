// A module switch between two generated modules of 3,000 menu entries each, through the click
// handler, against building the same menu tree with no rules. Run on demand:
//   cmake --preset release && cmake --build --preset release --target bench_trocamodulo
//   build/release/bench/bench_trocamodulo [switches]
#include "avisoclientes.h"
#include "benchlinha.h"
#include "classregistry.h"
#include "dialogos.h"
#include "handles.h"
#include "modulogerado.h"
#include "initpacotes.h"
#include "modules/menusistemas.h"
#include "modules/classeskelmo.h"
#include "modules/montarmenu.h"
#include "modules/trocamodulo.h"
#include "programfolder.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tpublicas.h"
#include "tsqlmgr.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {
constexpr int PrivilegiosUsuario = 600;
using modulogerado::montaArvore;
using modulogerado::registraModulo;

// A non-master demo user whose group holds a realistic number of the generated screens.
void concedePrivilegios(int grupo, const QString &prefixo)
{
    TSQLMGR mgr;
    for (int n = 0; n < PrivilegiosUsuario; ++n) {
        const QString chave = QStringLiteral("%1TELA%2_").arg(prefixo.toUpper()).arg(n * 5, 4, 10, QLatin1Char('0'));
        mgr.ComandoSQLParams(QStringLiteral("update or insert into TPRIVILEGIO (BDITEMPRIV, BDDESCPRIV, BDCODSIS) "
                                            "values (?, ?, 7) matching (BDITEMPRIV)"),
                             {chave, chave}, true);
        mgr.ComandoSQLParams(QStringLiteral("update or insert into TPRIVILEGIO_GRUPOUSUARIO (BDCODGRUPO, BDITEMPRIV) "
                                            "values (?, ?) matching (BDCODGRUPO, BDITEMPRIV)"),
                             {grupo, chave}, true);
    }
}

using benchlinha::mediana;

// CPU time of this thread in ms: on a loaded machine the wall time mostly measures the other
// processes, this what the switch itself costs.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The allocator merges the small blocks freed before at the next large request: without this the
// first phase timed after the other's tree was freed pays for merging that tree's blocks.
void assentaMemoria()
{
    void *bloco = std::malloc(4096);
    asm volatile("" : : "r"(bloco) : "memory"); // kept: the pair would be optimised away
    std::free(bloco);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int trocas = argc > 1 ? std::max(4, atoi(argv[1])) : 40;
    QStandardPaths::setTestModeEnabled(true);
    TDialogService::setScripted(true);
    TProgramFolder::setPath(QStringLiteral(KELMO_DIST_DIR));
    qputenv("KELMO_DB_TEMPLATES", KELMO_DB_TEMPLATES);
    HZYR = TClassesKelmoBase::LoadPackage(QStringLiteral("ZYRPackagesComponents"));
    TestDatabase db(QStringLiteral("demo"));
    if (!db.isValid()) {
        std::fprintf(stderr, "demo database not available\n");
        return 1;
    }
    // The real libraries first, so that the generated forms replace their main forms.
    TClassesKelmoBase::LoadPackage(QStringLiteral("LibLalur"));
    TClassesKelmoBase::LoadPackage(QStringLiteral("LibBudget"));
    auto lalur = registraModulo(QStringLiteral("TfrLaluRKelmo"), QStringLiteral("la"));
    auto orcamento = registraModulo(QStringLiteral("TfrOrcamentoKelmo"), QStringLiteral("or"));
    concedePrivilegios(2, QStringLiteral("la"));
    concedePrivilegios(2, QStringLiteral("or"));
    TPublicas::SetCodigoUsuario(2); // MARTA, group "Contábil"
    TPublicas::setPersonalizacao();

    QMainWindow janela;
    janela.setObjectName(QStringLiteral("frKelmo"));
    auto *mdi = new QMdiArea;
    mdi->setObjectName(QStringLiteral("MDIClient"));
    janela.setCentralWidget(mdi);
    auto *tb = janela.addToolBar(QStringLiteral("tbMenuSistema"));
    tb->setObjectName(QStringLiteral("tbMenuSistema"));
    auto *menuSistemas = new TMenuSistemas(&janela);
    auto *botao = new QToolButton;
    botao->setObjectName(QStringLiteral("barra_Sistemas"));
    botao->setMenu(menuSistemas->pmSistemas());
    tb->addWidget(botao);
    // The other controls a switch touches, as the shell's window has them.
    auto *empresas = new QToolButton;
    empresas->setObjectName(QStringLiteral("barra_empresas"));
    tb->addWidget(empresas);
    auto *notificacao = new QToolButton;
    notificacao->setObjectName(QStringLiteral("barra_notificacao"));
    auto *pmTarefas = new QMenu(&janela);
    pmTarefas->setObjectName(QStringLiteral("pmTarefas"));
    for (const char *nome : {"barra_DWQ", "barra_unara", "barra_participantes", "barra_AtendimentoWEB",
                             "barra_ambienteQuilda", "barra_buscaPush", "barra_statusPush"})
        pmTarefas->addAction(QString::fromLatin1(nome + 6))->setObjectName(QString::fromLatin1(nome));
    notificacao->setMenu(pmTarefas);
    tb->addWidget(notificacao);
    auto *tmPosition = new QTimer(&janela);
    tmPosition->setObjectName(QStringLiteral("tmPosition"));
    tmPosition->start(20);
    auto *montador = new TMontadorMenu(&janela);
    TTrocaModulo troca(&janela, menuSistemas, montador);
    janela.resize(1318, 821);
    janela.show();

    QAction *itens[2] = {menuSistemas->item(QStringLiteral("kelmo_lalur")),
                         menuSistemas->item(QStringLiteral("kelmo_orcamento"))};
    for (int i = 0; i < 4; ++i) // warm-up: libraries, caches, the first record of the controls
        itens[i % 2]->trigger();

    std::vector<double> tempoTroca, tempoArvore, cpuTroca, cpuArvore;
    QElapsedTimer relogio;
    for (int i = 0; i < trocas; ++i) {
        assentaMemoria();
        double cpu = cpuMs();
        relogio.start();
        itens[i % 2]->trigger();
        QCoreApplication::processEvents(); // the one repaint at the end of the switch
        tempoTroca.push_back(relogio.nsecsElapsed() / 1e6);
        cpuTroca.push_back(cpuMs() - cpu);

        QMainWindow limpa;
        assentaMemoria();
        cpu = cpuMs();
        relogio.start();
        auto *barra = new QMenuBar(&limpa);
        limpa.setMenuBar(barra);
        montaArvore(barra, i % 2 ? QStringLiteral("or") : QStringLiteral("la"), &limpa);
        tempoArvore.push_back(relogio.nsecsElapsed() / 1e6);
        cpuArvore.push_back(cpuMs() - cpu);
    }
    // What a switch leaves for later: a top-level menu and one of its sub-menus opened by the person
    // right after a switch (their entries are brought up to date as they open), and every sub-menu
    // brought up to date, as if the person opened them all.
    std::vector<double> tempoAbertura, tempoTudo;
    for (int i = 0; i < trocas; ++i) {
        itens[i % 2]->trigger();
        QCoreApplication::processEvents();
        QMenuBar *barra = janela.findChild<QMenuBar *>(i % 2 ? QStringLiteral("mmOrcamento") : QStringLiteral("mmLaluR"));
        QMenu *topo = barra && !barra->actions().isEmpty() ? barra->actions().constFirst()->menu() : nullptr;
        if (!topo)
            break;
        relogio.start();
        emit topo->aboutToShow();
        if (QMenu *grupo = topo->actions().constFirst()->menu())
            emit grupo->aboutToShow();
        tempoAbertura.push_back(relogio.nsecsElapsed() / 1e6);
        relogio.start();
        TMenuGroup::PoeEmDiaTudo(barra);
        tempoTudo.push_back(relogio.nsecsElapsed() / 1e6);
    }
    if (!tempoAbertura.empty()) {
        benchlinha::imprime("troca_modulo_abre_submenus", tempoAbertura, benchlinha::semMedida, "-", "ms");
        benchlinha::imprime("troca_modulo_todos_submenus", tempoTudo, benchlinha::semMedida, "-", "ms");
    }

    // Where a switch spends its time: the menu assembly alone, the customer notice's query, and
    // one bare query of the office database.
    std::vector<double> tempoMontar, tempoAviso, tempoConsulta;
    QMenuBar *alvo = janela.findChild<QMenuBar *>(QStringLiteral("mmLaluR"));
    for (int i = 0; i < trocas; ++i) {
        relogio.start();
        montador->MontarMenu(alvo, tsLalur);
        tempoMontar.push_back(relogio.nsecsElapsed() / 1e6);
        relogio.start();
        TAvisoClientes::Execute(&janela, false, true);
        tempoAviso.push_back(relogio.nsecsElapsed() / 1e6);
        relogio.start();
        {
            TSQLMgrDoPool mgr;
            mgr->ComandoSQL(QStringLiteral("select 1 from RDB$DATABASE"));
        }
        tempoConsulta.push_back(relogio.nsecsElapsed() / 1e6);
    }
    // The same click handlers with no menu assembly: what the switch itself adds.
    std::vector<double> tempoSemMontar;
    {
        TTrocaModulo semMontador(&janela, menuSistemas, nullptr);
        for (int i = 0; i < trocas; ++i) {
            relogio.start();
            if (i % 2)
                semMontador.kelmo_orcamentoClick(itens[1]);
            else
                semMontador.kelmo_lalurClick(itens[0]);
            QCoreApplication::processEvents();
            tempoSemMontar.push_back(relogio.nsecsElapsed() / 1e6);
        }
    }
    std::printf("  the switch without the menu assembly: median %.2f ms\n", mediana(tempoSemMontar));
    std::printf("  of which menu assembly (copy, privileges, report entries): median %.2f ms\n", mediana(tempoMontar));
    std::printf("  customer notice check: median %.2f ms; one bare query: median %.2f ms\n", mediana(tempoAviso),
                mediana(tempoConsulta));

    const double troca_ms = mediana(tempoTroca), arvore_ms = mediana(tempoArvore);
    std::printf("module switch (3000 entries, privileges of a non-master user): median %.2f ms over %d\n", troca_ms,
                trocas);
    std::printf("same menu tree built with no rules:                            median %.2f ms\n", arvore_ms);
    std::printf("ratio: %.2f (goal: switch < 30 ms, ratio < 2)\n", arvore_ms > 0 ? troca_ms / arvore_ms : 0.0);
    benchlinha::imprime("troca_modulo_3000", tempoTroca, arvore_ms, "<=30ms,ratio<=2", "ms");
    const double cpuArvore_ms = mediana(cpuArvore);
    std::printf("CPU time of this thread: switch median %.2f ms, bare tree median %.2f ms, ratio %.2f\n",
                mediana(cpuTroca), cpuArvore_ms, cpuArvore_ms > 0 ? mediana(cpuTroca) / cpuArvore_ms : 0.0);
    benchlinha::imprime("troca_modulo_3000_cpu", cpuTroca, cpuArvore_ms, "ratio<=2", "ms");

    // Memory kept by switching: 100 more switches after everything above has settled.
    const auto assenta = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    };
    assenta();
    const double rssAntes = benchlinha::rssMiB();
    std::vector<double> crescimento;
    for (int i = 0; i < 100; ++i) {
        itens[i % 2]->trigger();
        assenta();
        if (i % 10 == 9)
            crescimento.push_back(benchlinha::rssMiB() - rssAntes);
    }
    std::printf("resident memory: %.1f MiB before 100 switches, %.1f MiB after\n", rssAntes,
                rssAntes + crescimento.back());
    benchlinha::imprime("rss_crescimento_100_trocas", crescimento.back(), benchlinha::semMedida, benchlinha::semMedida,
                        "<=5MiB", "MiB");
    return 0;
}
