// The shell's look: time from the key to the first painted frame of the module selector grid and
// of the screen search popup (pictures already loaded), and the loading of every image list of
// the main window from the picture bundle. Run on demand:
//   cmake --preset release && cmake --build --preset release --target bench_aparencia
//   build/release/bench/bench_aparencia [rounds]
// Each figure is printed for people and once as a "BENCH key median=... p95=..." line.
#include "benchlinha.h"
#include "dialogos.h"
#include "modules/classeskelmo.h"
#include "modules/recursoskelmo.h"
#include "modules/tfrselecionamodulo.h"
#include "modules/tresourceszyr.h"
#include "navigation/aparenciabusca.h"
#include "navigation/selecionamenu.h"
#include "programfolder.h"
#include "resourcebundle.h"
#include "screenuserconfig.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tfrkelmo.h"
#include "tsqlmgr.h"
#include "usuariomgr.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double quantil(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
    return v[i];
}

void relata(const char *chave, const char *texto, const std::vector<double> &ms, const char *meta)
{
    std::printf("%s: median %.2f ms, p95 %.2f ms over %zu (goal: %s)\n", texto, quantil(ms, 0.5), quantil(ms, 0.95),
                ms.size(), meta);
    benchlinha::imprime(chave, ms.empty() ? benchlinha::semMedida : quantil(ms, 0.5),
                        ms.size() > 1 ? quantil(ms, 0.95) : benchlinha::semMedida, benchlinha::semMedida, meta, "ms");
}

// Many rows, so the popup draws a full list.
class FonteFixa : public TFonteBusca
{
public:
    TResultadoBusca Busca(const Sql::Busca::Filtro &) override
    {
        TResultadoBusca r;
        for (int i = 0; i < 60; ++i) {
            TLinhaMenu m;
            m.item = QStringLiteral("Relatório de conferência %1").arg(i);
            m.dir = QStringLiteral("Relatórios\\Conferências");
            m.dirNulo = false;
            m.name = QStringLiteral("SRCONFERENCIA%1_X").arg(i);
            m.codSis = 2 + i % 17;
            m.codSisNulo = false;
            r.menus << m;
        }
        for (int c : {0, 2, 3, 4, 5, 17})
            r.filtros << TLinhaFiltro{c, c, false, QStringLiteral("Módulo %1").arg(c), 10};
        return r;
    }
    QList<QPair<int, int>> Repositorio() override { return {}; }
};

// Remembers whether a paint that counts has reached the widget.
class Pintura : public QObject
{
public:
    std::function<bool()> conta;
    bool vista = false;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && (!conta || conta()))
            vista = true;
        return false;
    }
};

// The main window's keys as the desktop routes them: Esc opens the selector, Ctrl+Shift the search.
class Janela : public QMainWindow
{
public:
    std::function<void()> esc, ctrlShift;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Escape && esc)
            esc();
        else if (e->key() == Qt::Key_Shift && (e->modifiers() & Qt::ControlModifier) && ctrlShift)
            ctrlShift();
    }
};

// Milliseconds from the key to the end of the first counted paint, then the window is hidden.
// With depois, the window is hidden only once that holds, and the time from the key until then
// goes to *ateDepois.
std::vector<double> primeiroQuadro(Janela &janela, int rodadas, QKeyCombination tecla, Pintura &pintura,
                                   QWidget *alvo, QWidget *janelaAlvo, const std::function<bool()> &depois = {},
                                   std::vector<double> *ateDepois = nullptr)
{
    alvo->installEventFilter(&pintura);
    std::vector<double> ms;
    for (int i = 0; i < rodadas; ++i) {
        pintura.vista = false;
        QElapsedTimer t;
        t.start();
        QTest::keyClick(&janela, tecla.key(), tecla.keyboardModifiers());
        while (!pintura.vista && t.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (depois) {
            while (!depois() && t.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            ateDepois->push_back(double(t.nsecsElapsed()) / 1e6);
        }
        janelaAlvo->close();
        QTest::qWait(5);
        janela.activateWindow();
        (void)QTest::qWaitForWindowActive(&janela, 500);
    }
    alvo->removeEventFilter(&pintura);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 60;
    QStandardPaths::setTestModeEnabled(true);
    TDialogService::setScripted(true);
    TProgramFolder::setPath(QStringLiteral(KELMO_DIST_DIR));
    // This build's database templates unless the caller names others.
    if (qEnvironmentVariableIsEmpty("KELMO_DB_TEMPLATES"))
        qputenv("KELMO_DB_TEMPLATES", KELMO_DB_TEMPLATES);
    TestDatabase db;
    if (!db.isValid() || !FKelmoResource().isOpen()) {
        std::fprintf(stderr, "database or picture bundle not available\n");
        return 1;
    }
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));

    // Every image list of the main window, as at its first show: open the bundle, fill the lists.
    {
        TfrKelmo kelmo;
        std::vector<double> ms;
        for (int i = 0; i < rodadas; ++i) {
            TRecursosKelmo listas;
            QElapsedTimer t;
            t.start();
            TResources_ZYR recursos;
            recursos.SetDllPath(TProgramFolder::file(QStringLiteral("dll")));
            recursos.SetDllName(QStringLiteral("DllPadroes.rcc"));
            recursos.LoadDll();
            listas.LoadResources(&kelmo, recursos);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        relata("aparencia_listas_imagens", "loading every image list of the main window", ms, "<50");
        std::vector<double> icones;
        for (int i = 0; i < rodadas; ++i) {
            TModuloIcon::Descarrega();
            QElapsedTimer t;
            t.start();
            TModuloIcon::LoadIcons(FKelmoResource(), Qt::white, QColor(0, 120, 215), QColor(31, 58, 95));
            icones.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        relata("aparencia_icones_busca", "the search popup's module icons in four shades", icones, "-");
    }

    Janela janela;
    janela.setGeometry(100, 80, 1280, 860);
    janela.show();
    (void)QTest::qWaitForWindowActive(&janela, 2000);

    // The selector grid: its tiles are read once, when it is first created.
    QElapsedTimer criacao;
    criacao.start();
    TfrSelecionaModulo seletor(&janela, [](const QString &) { return nullptr; }, nullptr);
    std::printf("selector created with its tiles in %.2f ms\n", double(criacao.nsecsElapsed()) / 1e6);
    janela.esc = [&] {
        seletor.SelecionaModulo = false;
        seletor.show();
    };
    Pintura grade;
    grade.conta = [&] { return seletor.CanPaint(); };
    relata("aparencia_seletor_primeiro_quadro", "selector grid: key to first painted frame",
           primeiroQuadro(janela, rodadas, Qt::Key_Escape, grade, seletor.sgModulos(), &seletor), "p95<16");

    // As in the shell: a logged-in user whose privileges and recent screens live in the database,
    // read through the same calls the services library makes.
    {
        TSQLMGR q;
        q.ComandoSQL(QStringLiteral("update or insert into tusuario (bdcodusu, bdnomusu) values (7, 'BENCH') "
                                    "matching (bdcodusu)"),
                     true);
    }
    WP_CODIGOUSUARIO = 7;
    TScreenUserConfig::SalvarParaUsuario_Estatico(QStringLiteral("PesquisaTelas"), QStringLiteral("Recentes"),
                                                  QStringLiteral("SRCONFERENCIA3_X|SRCONFERENCIA5_X"));
    TMenuGroup::setFonteUsuario({[] { return TUsuarioMGR::Privilegios(WP_CODIGOUSUARIO); },
                                 [] { return TUsuarioMGR::GrupoMaster(WP_CODIGOUSUARIO); }});

    auto *popup = new TfrSelecionaMenu(&janela);
    popup->setFonte(std::make_unique<FonteFixa>());
    janela.ctrlShift = [&] { TfrSelecionaMenu::barra_pesquisaClick(&janela); };
    Pintura linhas;
    // The popup reads the privileges, recent screens and menu tables again after its first frame;
    // that time, from the key until done, is reported apart.
    std::vector<double> revisao;
    relata("aparencia_busca_primeiro_quadro", "search popup: key to first painted rows",
           primeiroQuadro(janela, rodadas, Qt::ControlModifier | Qt::Key_Shift, linhas, popup->lbPesquisa()->viewport(),
                          popup, [&] { return !popup->RevisaoPendente(); }, &revisao),
           "p95<16");
    relata("aparencia_busca_revisao", "search popup: key to its readings done again", revisao, "-");
    return 0;
}
