// The 20 ms window watchdog with the screen count unchanged (its every tick but a few), against
// the cost of the count alone.
#include "modules/janelas.h"
#include "utilforms.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <memory>

namespace {
// A main window with an MDI area holding the given number of screens, its window menu and the
// watchdog, all built before the timed loop so setup cost stays out of the figures.
struct Desktop
{
    explicit Desktop(int telas)
    {
        janela.setObjectName(QStringLiteral("frKelmo"));
        mdi = new QMdiArea(&janela);
        janela.setCentralWidget(mdi);
        auto *barra = new QMenuBar(&janela);
        QMenu *menu = barra->addMenu(QStringLiteral("&Janelas"));
        // The group holds both arrangement actions, and a QActionGroup is exclusive by default, so
        // checking one unchecks the other.
        auto *grupo = new QActionGroup(menu);
        for (const char *c : {"Cascata", "Padrão"}) {
            QAction *a = menu->addAction(QString::fromUtf8(c));
            a->setCheckable(true);
            grupo->addAction(a);
        }
        janela.setMenuBar(barra);
        TUtilForms_ZYR::setMdiArea(mdi);
        gerenciador = new TGerenciadorJanelas(&janela, mdi);
        gerenciador->GetMenuJanela();
        for (int i = 0; i < telas; ++i)
            mdi->addSubWindow(new QLabel(QStringLiteral("tela")))->show();
        janela.resize(1200, 800);
        janela.show();
        menu->actions().first()->trigger(); // Cascata, arranged once here
    }

    QMainWindow janela;
    QMdiArea *mdi;
    TGerenciadorJanelas *gerenciador;
};

// Each iteration is one watchdog tick with no screen added or removed; the arguments 1, 10 and 50
// are screen counts.
void BM_VigiaSemMudanca(benchmark::State &state)
{
    Desktop d(int(state.range(0)));
    for (auto _ : state)
        d.gerenciador->PosicionaJanelas(false);
}
BENCHMARK(BM_VigiaSemMudanca)->Arg(1)->Arg(10)->Arg(50);

// The baseline is just the screen count; DoNotOptimize keeps the compiler from dropping the unused
// size.
void BM_SoAContagem(benchmark::State &state)
{
    Desktop d(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(d.mdi->subWindowList().size());
}
BENCHMARK(BM_SoAContagem)->Arg(1)->Arg(10)->Arg(50);
} // namespace

int main(int argc, char **argv)
{
    // This must be set before QApplication is built, because the platform plugin is chosen then;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
