/*
 * Runs GUI tests of TfrSelecionaModulo, a grid of module tiles shown over a main window, which it
 * disables while it is visible. Before each test, init builds a fresh main window with an MDI
 * area, a TMenuSistemas whose actions record their name and the redraw lock value when triggered,
 * and a TTravaRedesenho lock. The selector receives a lookup from item name to action, the lock
 * and the bundle path, and mostra shows it and checks the shown state. The tests cover arrow
 * navigation with wrapping and skipped empty cells, preselection from WP_SISTEMA, pointer moves
 * and clicks, picking with Enter, which raises two database counters and may record a dialog,
 * drawing under several themes, opening from TfrKelmo, and keyboard focus kept while a toast
 * appears.
 */
#include "modules/catalogo.h"
#include "modules/janelas.h"
#include "modules/menusistemas.h"
#include "modules/tfrselecionamodulo.h"
#include "modules/travaredesenho.h"
#include "programfolder.h"
#include "serverprocess.h"
#include "testdatabase.h"
#include "tpublicas.h"
#include "tsqlmgr.h"
#include "sessao.h"
#include "tfrkelmo.h"

#include "dialogos.h"
#include "temas.h"
#include "tfrnotificacaopadrao.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
// (column, row) of a caption in the grid.
QPoint celula(const QString &legenda)
{
    // Searches the catalogue for the caption; the index is row-major, so with five columns index 7
    // becomes column 2, row 1.
    const int i = [&] {
        for (const TModuloCatalogo &m : TCatalogoModulos::Modulos())
            if (m.legenda == legenda)
                return m.indice;
        return -1;
    }();
    return {i % TfrSelecionaModulo::Colunas, i / TfrSelecionaModulo::Colunas};
}

QString legendaEm(const TfrSelecionaModulo &f)
{
    // The description of the tile at the current cell, i.e. the caption the selector has selected.
    return f.Icone(f.Col(), f.Row()).Descricao;
}

// Uses counted today: the selector's resource (16) and processes of kind 0.
int contador(const QString &sql)
{
    // A pooled SQL manager; an empty result counts as 0, so a row not yet created still allows a
    // before-and-after comparison.
    TSQLMgrDoPool mgr;
    mgr->ComandoSQL(sql);
    return mgr->IsEmpty() ? 0 : mgr->FN(QStringLiteral("BDQTD")).AsInteger();
}
int usosDoSeletor()
{
    return contador(QStringLiteral("select BDQTD from TRESOURCECOUNT where BDRECURSO = 16 and BDSISTEMA = 0"));
}
int processos()
{
    return contador(QStringLiteral("select BDQTD from TCONTAPROCESSO where BDTIPO = 0"));
}

QString bundle()
{
    return ServerProcess::distFile(QStringLiteral("dll/DllPadroes.rcc"));
}
} // namespace

class TstSelecionaModulo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void teclas_data();
    void teclas();
    void preselecao_data();
    void preselecao();
    void ponteiroParadoMantemPreselecao();
    void cliqueTrocaOModulo();
    void escolha_data();
    void escolha();
    void desenho_data();
    void desenho();
    void abertoPelaJanelaPrincipal();
    void toastNaoTiraOTeclado_data();
    void toastNaoTiraOTeclado();

private:
    void mostra(bool selecionaModulo = true);

    // A throwaway database; every counter query and the picks in escolha go to it.
    TestDatabase m_db;
    // A program folder holding a copy of the bundle under dll/, installed with
    // TProgramFolder::setPath.
    QTemporaryDir m_programa;
    std::unique_ptr<QMainWindow> m_janela;
    QMdiArea *m_mdi = nullptr;
    TMenuSistemas *m_sistemas = nullptr;
    // Owned by the test and handed to the form as a raw pointer, so it must outlive the form.
    std::unique_ptr<TTravaRedesenho> m_trava;
    std::unique_ptr<TfrSelecionaModulo> m_form;
    QMenuBar *m_menuFiscal = nullptr;
    // The lock value seen inside an action handler; -1 means no action fired since init.
    int m_travaNoClique = -1;
    // The object names of the triggered actions, in order; tests that only navigate expect it to
    // stay empty.
    QStringList m_clicados;
};

void TstSelecionaModulo::initTestCase()
{
    QVERIFY2(QFileInfo::exists(bundle()), qPrintable(bundle()));
    // Qt's test mode keeps standard locations away from the user's real settings.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QDir(m_programa.path()).mkpath(QStringLiteral("dll")));
    QVERIFY(QFile::copy(bundle(), m_programa.filePath(QStringLiteral("dll/DllPadroes.rcc"))));
    TProgramFolder::setPath(m_programa.path());
    // Dialogs run scripted, so escolha can read them back through TDialogService::registros
    // instead of waiting on a box.
    TDialogService::setScripted(true);
    QVERIFY(m_db.isValid());
    TPublicas::SetCodigoUsuario(1);
}

// A main window whose fiscal item swaps the menu bar, as a module switch does; the other module
// items leave it as it is (a module whose form is not registered).
void TstSelecionaModulo::init()
{
    m_janela = std::make_unique<QMainWindow>();
    m_janela->resize(1200, 900);
    m_mdi = new QMdiArea(m_janela.get());
    m_janela->setCentralWidget(m_mdi);
    auto *menu = new QMenuBar(m_janela.get());
    menu->addMenu(QStringLiteral("&Cadastros"));
    // The bar is installed through the layout, so the fiscal handler can swap it with
    // layout()->setMenuBar and tests can compare layout()->menuBar().
    m_janela->layout()->setMenuBar(menu);
    m_menuFiscal = new QMenuBar(m_janela.get());
    // Hidden until the fiscal action installs it.
    m_menuFiscal->hide();
    m_sistemas = new TMenuSistemas(m_janela.get());
    m_trava = std::make_unique<TTravaRedesenho>(m_janela.get(), m_mdi);
    m_travaNoClique = -1;
    m_clicados.clear();
    for (QAction *a : m_sistemas->pmSistemas()->actions()) {
        connect(a, &QAction::triggered, this, [this, a] {
            m_clicados << a->objectName();
            // The lock is recorded during the switch; cliqueTrocaOModulo expects 1 here and 0 once
            // the pick has finished.
            m_travaNoClique = m_trava->FTrocaModuloLock();
            if (a->objectName() == QLatin1String("kelmo_fiscal")) {
                m_janela->layout()->menuBar()->hide();
                m_janela->layout()->setMenuBar(m_menuFiscal);
            } else if (a->objectName() == QLatin1String("kelmo_Sair")) {
                m_janela->close();
            }
        });
    }
    m_janela->show();
    m_janela->activateWindow();
    // The selector is created only after the main window is active, so it opens over an active
    // owner.
    QVERIFY(QTest::qWaitForWindowActive(m_janela.get()));
    // The lookup maps an item name to its action; escolha replaces it with one that hides a single
    // name.
    m_form = std::make_unique<TfrSelecionaModulo>(
        m_janela.get(), [this](const QString &nome) { return m_sistemas->item(nome); }, m_trava.get(), bundle());
    // The default active module for preselection; tests that need another one set it before
    // mostra.
    WP_SISTEMA = tsMalvo;
    // Clears dialogs recorded by earlier tests, so escolha counts only its own.
    TDialogService::limpa();
}

void TstSelecionaModulo::cleanup()
{
    // The form goes first because it holds raw pointers to the lock and the window; the lock goes
    // before the window it was built on.
    m_form.reset();
    m_trava.reset();
    m_janela.reset();
}

void TstSelecionaModulo::mostra(bool selecionaModulo)
{
    // Must be set before show: true preselects the active module's tile, false preselects SAIR.
    m_form->SelecionaModulo = selecionaModulo;
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QVERIFY(m_form->CanPaint());
    // While the selector shows, the main window takes no input.
    QVERIFY(!m_janela->isEnabled());
}

void TstSelecionaModulo::teclas_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QString>("para");

    auto row = [](const char *nome, const char *de, Qt::Key tecla, bool ctrl, const char *para) {
        QTest::newRow(nome) << QString::fromUtf8(de) << int(tecla) << ctrl << QString::fromUtf8(para);
    };
    row("direita no meio", "FOLHA", Qt::Key_Right, false, "APURAÇÃO DE PONTO");
    row("Ctrl+direita no meio", "FOLHA", Qt::Key_Right, true, "APURAÇÃO DE PONTO");
    // At the row's end, Right wraps to the start of the next row; with Ctrl it wraps to the start
    // of the same row.
    row("direita na borda desce", "PROTOCOLOS", Qt::Key_Right, false, "CENTRAL DE NOTIFICAÇÕES");
    row("Ctrl+direita na borda fica na linha", "PROTOCOLOS", Qt::Key_Right, true, "LALUR");
    // Empty cells are skipped; past the last filled cell, Right returns to the first cell.
    row("direita pula vazias e volta ao topo", "SAIR", Qt::Key_Right, false, "FOLHA");
    row("Ctrl+direita pula vazias na linha", "SAIR", Qt::Key_Right, true, "SAIR");
    row("esquerda no meio", "FISCAL", Qt::Key_Left, false, "APURAÇÃO DE PONTO");
    row("esquerda na borda sobe", "LALUR", Qt::Key_Left, false, "PATRIMÔNIO");
    // Left before the first cell goes to the last filled one.
    row("esquerda antes da linha 0 vai à última", "FOLHA", Qt::Key_Left, false, "SAIR");
    row("Ctrl+esquerda na borda fica na linha", "LALUR", Qt::Key_Left, true, "PROTOCOLOS");
    row("abaixo no meio", "FISCAL", Qt::Key_Down, false, "TAREFAS");
    // Down skips the empty cell at the column's foot and goes on to the top of the next column;
    // with Ctrl it wraps to the top of the same column.
    row("abaixo pula a vazia e vai à próxima coluna", "GESTOR DE IMPOSTOS", Qt::Key_Down, false, "FISCAL");
    row("Ctrl+abaixo pula a vazia e fica na coluna", "GESTOR DE IMPOSTOS", Qt::Key_Down, true,
        "APURAÇÃO DE PONTO");
    row("abaixo na borda depois da última coluna", "BI SARVO", Qt::Key_Down, false, "FOLHA");
    row("abaixo de SAIR vai à coluna 1", "SAIR", Qt::Key_Down, false, "APURAÇÃO DE PONTO");
    row("Ctrl+abaixo de SAIR volta ao topo", "SAIR", Qt::Key_Down, true, "FOLHA");
    row("acima no meio", "LALUR", Qt::Key_Up, false, "FOLHA");
    row("acima na borda vai à coluna anterior", "FISCAL", Qt::Key_Up, false, "GESTOR DE IMPOSTOS");
    row("acima antes da coluna 0 vai à última", "FOLHA", Qt::Key_Up, false, "BI SARVO");
    row("Ctrl+acima na borda fica na coluna", "FOLHA", Qt::Key_Up, true, "SAIR");
    row("Ctrl+acima pula a vazia da coluna", "PATRIMÔNIO", Qt::Key_Up, true, "BI SARVO");
}

// Each key goes to whatever has the focus in the shown selector.
void TstSelecionaModulo::teclas()
{
    QFETCH(QString, de);
    QFETCH(int, tecla);
    QFETCH(bool, ctrl);
    QFETCH(QString, para);
    mostra();
    const QPoint inicio = celula(de);
    // Sets the starting cell directly so each row tests one key from a known place.
    m_form->setCelulaAtual(inicio.x(), inicio.y());
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->window(), m_form.get());

    // The key goes to the focus widget, the way a user's key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla), ctrl ? Qt::ControlModifier : Qt::NoModifier);

    QCOMPARE(legendaEm(*m_form), para);
    QVERIFY(m_form->isVisible());
    // Navigating never triggers a module action.
    QVERIFY(m_clicados.isEmpty());
}

void TstSelecionaModulo::preselecao_data()
{
    QTest::addColumn<bool>("selecionaModulo");
    QTest::addColumn<int>("sistema");
    QTest::addColumn<QString>("esperada");
    QTest::newRow("módulo ativo: fiscal") << true << int(tsKorvan) << QStringLiteral("FISCAL");
    QTest::newRow("módulo ativo: ponto (tipo 25, código 17)") << true << int(tsPonto) << QStringLiteral("APURAÇÃO DE PONTO");
    QTest::newRow("módulo ativo: BI") << true << int(tsBI) << QStringLiteral("BI SARVO");
    // With selecionaModulo false, the exit tile is preselected whatever the active module is.
    QTest::newRow("Esc no fundo: sair") << false << int(tsKorvan) << QStringLiteral("SAIR");
}

void TstSelecionaModulo::preselecao()
{
    QFETCH(bool, selecionaModulo);
    QFETCH(int, sistema);
    QFETCH(QString, esperada);
    WP_SISTEMA = TTypeSistema(sistema);
    mostra(selecionaModulo);
    QCOMPARE(legendaEm(*m_form), esperada);

    // Esc hides it, the main window takes input again, and the next show preselects afresh.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_janela->isEnabled());
    QVERIFY(!m_form->CanPaint());
    // A different active module before the next show proves the earlier selection is not kept.
    WP_SISTEMA = tsLalur;
    mostra(true);
    QCOMPARE(legendaEm(*m_form), QStringLiteral("LALUR"));
}

void TstSelecionaModulo::ponteiroParadoMantemPreselecao()
{
    WP_SISTEMA = tsKorvan;
    TGradeModulos *grade = m_form->sgModulos();
    // The pointer rests over FOLHA while the grid opens over it.
    mostra();
    const QPoint sobreFolha = grade->RetanguloDaCelula(0, 0).center();
    // The first move repeats the current global pointer position, as when the grid appears under a
    // still pointer, and the selector keeps FISCAL; a move with a different global position
    // selects the tile under it.
    const QPoint parado = QCursor::pos();
    auto move = [&](const QPoint &local, const QPoint &global) {
        QMouseEvent e(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grade, &e);
    };
    move(sobreFolha, parado);
    QCOMPARE(legendaEm(*m_form), QStringLiteral("FISCAL"));

    const QPoint sobreLalur = grade->RetanguloDaCelula(0, 1).center();
    move(sobreLalur, parado + QPoint(3, 155));
    QCOMPARE(legendaEm(*m_form), QStringLiteral("LALUR"));
    // Outside the grid nothing changes.
    move(QPoint(-5, -5), parado + QPoint(1, 1));
    QCOMPARE(legendaEm(*m_form), QStringLiteral("LALUR"));
}

// A real click: the pointer moves onto the tile, the button is pressed and released.
void TstSelecionaModulo::cliqueTrocaOModulo()
{
    mostra();
    TGradeModulos *grade = m_form->sgModulos();
    const QPoint fiscal = grade->RetanguloDaCelula(2, 0).center();
    QWindow *janela = m_form->windowHandle();
    const QPoint noForm = grade->mapTo(m_form.get(), fiscal);
    // Two moves make the second one a real change of position, so the tile under the pointer is
    // selected.
    QTest::mouseMove(janela, noForm + QPoint(1, 1));
    QTest::mouseMove(janela, noForm);
    QCOMPARE(legendaEm(*m_form), QStringLiteral("FISCAL"));
    QTest::mouseClick(janela, Qt::LeftButton, {}, noForm);

    QCOMPARE(m_clicados, QStringList{QStringLiteral("kelmo_fiscal")});
    // The action ran with the lock held at 1, and the lock is back to 0 once the pick is done.
    QCOMPARE(m_travaNoClique, 1);
    QCOMPARE(m_trava->FTrocaModuloLock(), 0);
    // The fiscal action swapped the menu bar, and a changed bar makes the selector close.
    QCOMPARE(m_janela->layout()->menuBar(), m_menuFiscal);
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_janela->isEnabled());
}

void TstSelecionaModulo::escolha_data()
{
    // Columns: the tile to pick, the item name the lookup hides, the action expected to fire,
    // whether the selector stays visible, and the expected dialog text.
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QString>("semItem");
    QTest::addColumn<QString>("clicado");
    QTest::addColumn<bool>("fica");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("troca o menu: fecha") << "FISCAL" << "" << "kelmo_fiscal" << false << "";
    QTest::newRow("mesmo menu: fica aberto") << "CONTÁBIL" << "" << "kelmo_contabil" << true << "";
    QTest::newRow("sem item: em desenvolvimento") << "TAREFAS" << "kelmo_tarefas" << "" << true
                                                  << "O módulo (TAREFAS) encontra-se em desenvolvimento.";
    // The process ends with the main window; the menu is the same one.
    QTest::newRow("sair fecha a janela principal") << "SAIR" << "" << "kelmo_Sair" << true << "";
}

// Enter picks the current tile.
void TstSelecionaModulo::escolha()
{
    QFETCH(QString, legenda);
    QFETCH(QString, semItem);
    QFETCH(QString, clicado);
    QFETCH(bool, fica);
    QFETCH(QString, mensagem);
    if (!semItem.isEmpty()) {
        // Rebuilds the form with a lookup that returns nullptr for semItem, so picking that tile
        // finds no action and shows the message instead.
        m_form = std::make_unique<TfrSelecionaModulo>(
            m_janela.get(),
            [this, semItem](const QString &nome) { return nome == semItem ? nullptr : m_sistemas->item(nome); },
            m_trava.get(), bundle());
    }
    mostra();
    const QPoint c = celula(legenda);
    m_form->setCelulaAtual(c.x(), c.y());
    // The counters are read just before the pick, so each must rise by exactly one.
    const int usos = usosDoSeletor();
    const int contados = processos();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // Every pick counts, whatever it did.
    QCOMPARE(usosDoSeletor(), usos + 1);
    QCOMPARE(processos(), contados + 1);
    QCOMPARE(m_clicados, clicado.isEmpty() ? QStringList() : QStringList{clicado});
    QCOMPARE(m_form->isVisible(), fica);
    // The lock is released whether or not an action ran.
    QCOMPARE(m_trava->FTrocaModuloLock(), 0);
    const QList<TDialogoRegistro> caixas = TDialogService::registros();
    QCOMPARE(caixas.size(), mensagem.isEmpty() ? 0 : 1);
    if (!mensagem.isEmpty()) {
        QCOMPARE(caixas.first().texto, mensagem);
        QCOMPARE(caixas.first().botoes, QStringList{QStringLiteral("ok")});
    }
    if (clicado == QLatin1String("kelmo_Sair"))
        QVERIFY(!m_janela->isVisible());
}

void TstSelecionaModulo::desenho_data()
{
    // Each theme's edit (base) colour, where its window colour differs.
    QTest::addColumn<QString>("tema");
    QTest::addColumn<QColor>("fundo");
    QTest::newRow("Windows") << QStringLiteral("Windows") << QColor(255, 255, 255);
    QTest::newRow("Escuro") << QStringLiteral("Carbon") << QColor(30, 30, 30);
    QTest::newRow("Azul claro") << QStringLiteral("Aqua Light") << QColor(255, 255, 255);
}

// What the user sees: the grid's size, the preselected tile drawn large, the others small on
// the theme's edit colour, the empty cells bare; the whole centred over the main window.
void TstSelecionaModulo::desenho()
{
    QFETCH(QString, tema);
    QFETCH(QColor, fundo);
    // The theme must load; Volta restores Windows when the function leaves, even if a check
    // returns early.
    QVERIFY(TTemasZYR::SetTema(tema));
    struct Volta
    {
        ~Volta() { TTemasZYR::SetTema(QStringLiteral("Windows")); }
    } volta;
    // Unless the window colour differs, the checks below could not tell the edit colour apart.
    QVERIFY(QApplication::palette().color(QPalette::Window) != fundo);
    WP_SISTEMA = tsKorvan;
    // Five columns and four rows of 155 plus a 16 margin on each side: 807 by 652.
    QCOMPARE(m_form->size(), QSize(2 * 16 + 5 * 155, 2 * 16 + 4 * 155));
    // The preselected FISCAL tile at (2,0) has a 155 hot picture, while the others use 128
    // pictures.
    QVERIFY(!m_form->Icone(2, 0).Hot.isNull());
    QCOMPARE(m_form->Icone(2, 0).Hot.size(), QSize(155, 155));
    QCOMPARE(m_form->Icone(3, 0).Enabled.size(), QSize(128, 128));
    mostra();
    const QImage img = m_form->sgModulos()->grab().toImage();
    TGradeModulos *g = m_form->sgModulos();
    // 8 pixels inside a cell: inside a 155 tile, outside a centred 128 one.
    const QPoint canto(8, 8);
    const QRect fiscal = g->RetanguloDaCelula(2, 0);
    const QRect contabil = g->RetanguloDaCelula(3, 0);
    const QRect vazia = g->RetanguloDaCelula(2, 3);
    // The grab is taken at the device pixel ratio, so logical points are scaled before reading
    // pixels.
    const qreal dpr = img.devicePixelRatio();
    auto px = [&](const QPoint &p) { return img.pixelColor((p * dpr)); };
    // Just inside the card of the centred 128 tile (its glyph may be the background's colour).
    QVERIFY(px(contabil.topLeft() + QPoint(24, 24)) != fundo);
    // A 128 tile centred in a 155 cell leaves a margin of about 13, so (8,8) shows the background.
    QCOMPARE(px(contabil.topLeft() + canto), fundo);
    QVERIFY(px(fiscal.topLeft() + QPoint(20, 20)) != fundo);
    // Empty cells draw nothing over the edit colour.
    QCOMPARE(px(vazia.center()), fundo);

    const QRect principal = m_janela->frameGeometry();
    // A tolerance of one pixel allows for rounding when centring.
    QVERIFY(qAbs(m_form->frameGeometry().center().x() - principal.center().x()) <= 1);
    QVERIFY(qAbs(m_form->frameGeometry().center().y() - principal.center().y()) <= 1);

    // Under a real X server, the screen as the user sees it: the grid over the main window.
    if (const QString dir = qEnvironmentVariable("KELMO_SHOTS_DIR"); !dir.isEmpty()) {
        // A short wait lets the window system show the selector before the whole screen is
        // grabbed.
        QTest::qWait(200);
        m_form->screen()->grabWindow(0).save(QDir(dir).filePath(QStringLiteral("seletor_fiscal.png")));
    }
}

// The main window opens it: Esc on the empty desktop with the exit tile, the Ctrl+Alt chord
// with the active module; a chord is refused while it shows.
void TstSelecionaModulo::abertoPelaJanelaPrincipal()
{
    // Drops the per-test window and form, so TfrKelmo is the only main window.
    cleanup();
    TfrKelmo janela;
    janela.FJaEntrouFormShow = true;
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    // No selector exists until the main window first asks for one.
    QVERIFY(!janela.seletorModulos());

    QWidget *area = janela.mdiArea()->viewport();
    // A click on the empty MDI viewport puts the focus on the desktop before Esc.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() / 2, area->height() / 2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    TfrSelecionaModulo *seletor = janela.seletorModulos();
    QVERIFY(seletor);
    QVERIFY(QTest::qWaitForWindowActive(seletor));
    QCOMPARE(legendaEm(*seletor), QStringLiteral("SAIR"));
    QVERIFY(!janela.isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!seletor->isVisible());
    QVERIFY(janela.isEnabled());

    WP_SISTEMA = tsLalur;
    janela.FSeleciona = true; // the login has finished
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : &janela;
    // Ctrl, then Alt, pressed and released with the modifier state each real key event would
    // carry.
    QTest::keyPress(foco, Qt::Key_Control);
    QTest::keyPress(foco, Qt::Key_Alt, Qt::ControlModifier);
    QTest::keyRelease(foco, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyRelease(foco, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(janela.seletorModulos(), seletor); // made once, shown again
    QVERIFY(QTest::qWaitForWindowActive(seletor));
    QCOMPARE(legendaEm(*seletor), QStringLiteral("LALUR"));
    QVERIFY(janela.hooks.SeletorVisivel());
    // Closes the selector before the local main window is destroyed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

void TstSelecionaModulo::toastNaoTiraOTeclado_data()
{
    QTest::addColumn<bool>("daJanela");
    QTest::newRow("toast da janela principal") << true;
    QTest::newRow("toast sem dono") << false;
}

// A toast rising while the selector shows leaves it the keyboard: the next arrow moves the tile.
void TstSelecionaModulo::toastNaoTiraOTeclado()
{
    QFETCH(bool, daJanela);
    mostra();
    const QString antes = legendaEm(*m_form);
    // Run both with the main window as owner and with no owner.
    TfrNotificacaoPadrao toast(daJanela ? m_janela.get() : nullptr);
    toast.lbTitulo()->setText(QStringLiteral("Novidades"));
    toast.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toast));
    // A short wait lets any change of activation caused by the toast take effect before the
    // checks.
    QTest::qWait(50);

    QCOMPARE(QApplication::activeWindow(), m_form.get());
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->window(), m_form.get());
    // The arrow must still reach the selector and move the selection.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QVERIFY(legendaEm(*m_form) != antes);
}

QTEST_MAIN(TstSelecionaModulo)
#include "tst_selecionamodulo.moc"
