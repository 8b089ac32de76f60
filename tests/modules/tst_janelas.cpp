/*
 * Tests TGerenciadorJanelas, which arranges MDI subwindows, keeps the window menu's radio items,
 * reacts to keys on the MDI background, places a status-bar panel and writes a desktop launcher;
 * it also tests the calculator screen. Desktop builds a main window with a named MDI area, status
 * bar and menu bar, points TUtilForms_ZYR and TPackages at that area, creates the manager and
 * calls GetMenuJanela as login does. Each test builds its own Desktop on the stack, so the window
 * and its children go away when the test returns. initTestCase opens a test database with one user
 * and loads the component package once; cleanup resets the globals, the dialog log and the stored
 * settings the tests change.
 */
#include "accessors/externalutils.h"
#include "classregistry.h"
#include "dialogos.h"
#include "handles.h"
#include "initpacotes.h"
#include "modules/janelas.h"
#include "programfolder.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tfrcalculadora.h"
#include "tsqlmgr.h"
#include "utilforms.h"

#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

// A browser screen as the module libraries name it.
class TfrChromiumZYR : public QWidget
{
    Q_OBJECT
};

using Geometria = std::function<QRect(QSize)>;
// Lets std::function geometry producers be data columns, so rows can compute rectangles from the
// window size, which is known only at run time.
Q_DECLARE_METATYPE(Geometria)

namespace {
// Fixed size of the MDI area; the expected positions in cascata and ladoALadoSoAoClicar rely on
// it.
const QSize Area(1000, 300);

// Runs one parameterised SQL command on the test database opened in initTestCase.
void exec(const QString &sql, const QVariantList &params)
{
    TSQLMGR mgr;
    mgr.ComandoSQLParams(sql, params, true);
}

void ajuste(const QString &chave, const QVariant &valor)
{
    // Writes to the same settings store that cleanup clears after every test.
    QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo")).setValue(chave, valor);
}

// The main window's pieces the window manager finds by name, and a module menu with a window
// menu like the modules' (radio items of one exclusive group).
class Desktop
{
public:
    // areaFixa false lets the MDI area follow the window's size, which the tests that maximize the
    // window need.
    explicit Desktop(bool areaFixa = true)
    {
        janela.setObjectName(QStringLiteral("frKelmo"));
        mdi = new QMdiArea(&janela);
        mdi->setObjectName(QStringLiteral("MDIClient"));
        mdi->setFrameShape(QFrame::NoFrame);
        if (areaFixa)
            mdi->setFixedSize(Area);
        janela.setCentralWidget(mdi);
        auto *sb = new QStatusBar(&janela);
        sb->setObjectName(QStringLiteral("sbPrincipal"));
        janela.setStatusBar(sb);

        auto *barra = new QMenuBar(&janela);
        barra->setObjectName(QStringLiteral("mmTeste"));
        QMenu *janelas = barra->addMenu(QStringLiteral("&Janelas"));
        auto *grupo = new QActionGroup(janelas);
        // The six items form one exclusive group, so checking one unchecks the rest; item() finds
        // them by caption.
        for (const char *c : {"&Maximizar", "&Horizontal", "&Vertical", "&Cascata", "&Padrão", "Multi&monitores"}) {
            QAction *a = janelas->addAction(QString::fromUtf8(c));
            a->setCheckable(true);
            grupo->addAction(a);
        }
        QMenu *util = barra->addMenu(QStringLiteral("&Utilitários"));
        util->addAction(QStringLiteral("Anotações..."));
        util->addAction(QStringLiteral("Calendário..."));
        util->addAction(QStringLiteral("TV ZYR..."));
        janela.setMenuBar(barra);

        TUtilForms_ZYR::setMdiArea(mdi);
        TUtilForms_ZYR::setDesacoplado(false);
        // Screens the packages show, such as the calculator opened by F7, become subwindows of
        // this area.
        TPackages::setMostraForm([this](QWidget *form) { mdi->addSubWindow(form)->show(); });
        gerenciador = new TGerenciadorJanelas(&janela, mdi);
        janela.show();
        gerenciador->GetMenuJanela(); // as at login: "Padrão" without a stored choice
    }
    // Clears the callback, because its lambda captures this and must not outlive the Desktop.
    ~Desktop() { TPackages::setMostraForm(nullptr); }

    QAction *item(const QString &legenda) const
    {
        // Searches only the first menu of the bar, the window menu, and compares captions with '&'
        // removed, so "Padrão" matches "&Padrão"; returns null when no caption matches.
        const auto itens = janela.menuBar()->actions().first()->menu()->actions();
        for (QAction *a : itens)
            if (a->text().remove(QLatin1Char('&')) == legenda)
                return a;
        return nullptr;
    }

    // The content defaults to a label; the subwindow is shown before it is resized, so tests see
    // the size asked for.
    QMdiSubWindow *abre(QSize tamanho = {200, 100}, QWidget *tela = nullptr)
    {
        if (!tela)
            tela = new QLabel(QStringLiteral("tela"));
        QMdiSubWindow *sub = mdi->addSubWindow(tela);
        sub->show();
        sub->resize(tamanho);
        return sub;
    }

    // Back to front.
    QList<QMdiSubWindow *> pilha() const { return mdi->subWindowList(QMdiArea::StackingOrder); }

    // janela is a member object; mdi and gerenciador are its children and are deleted with it.
    QMainWindow janela;
    QMdiArea *mdi;
    TGerenciadorJanelas *gerenciador;
};

QPoint passo(int n)
{
    // Offset of the n-th cascade step: passo(2) is twice PassoEsquerda across and twice PassoTopo
    // down.
    return {n * TGerenciadorJanelas::PassoEsquerda, n * TGerenciadorJanelas::PassoTopo};
}
} // namespace

class TstJanelas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void cascata_data();
    void cascata();
    void ladoALadoSoAoClicar_data();
    void ladoALadoSoAoClicar();
    void vigiaSoAgeQuandoAContagemMuda();
    void padraoPuxaJanelaNova();
    void multimonitoresNaoArranja();
    void sequenciaRestauraOrdem();
    void escolhaGuardada_data();
    void escolhaGuardada();
    void menuDoModuloFiscal();

    void teclasDoFundo_data();
    void teclasDoFundo();
    void avisoClientes();
    void monitorDeAcoes();

    void ajustaTelasFilhas_data();
    void ajustaTelasFilhas();
    void painelDaBarraDeStatus();

    void atalho_data();
    void atalho();
    void atalhoSemPasta();

    void calculadora_data();
    void calculadora();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TstJanelas::initTestCase()
{
    // Redirects the standard locations to test folders so the run does not touch the user's own
    // files.
    QStandardPaths::setTestModeEnabled(true);
    // The program folder comes from KELMO_DIST_DIR; an unset variable gives an empty path.
    TProgramFolder::setPath(QString::fromLocal8Bit(qgetenv("KELMO_DIST_DIR")));
    // Scripted dialogs record their text and buttons instead of showing, and tests read them back
    // through registros.
    TDialogService::setScripted(true);
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    // User 7 is the code that escolhaGuardada and avisoClientes put in WP_CODIGOUSUARIO.
    exec(QStringLiteral("insert into TUSUARIO (BDCODUSU, BDNOMUSU) values (?, ?)"), {7, QStringLiteral("ANA")});
    // The accessors ask the component package the shell loaded.
    HZYR = TClassesKelmoBase::LoadPackage(QStringLiteral("ZYRPackagesComponents"));
}

void TstJanelas::cleanup()
{
    TDialogService::limpa();
    WP_CODIGOUSUARIO = 0;
    TUtilForms_ZYR::setDesacoplado(false);
    WP_SEQUENCIARELATORIO.Executando = false;
    WP_EXTRAINFOMONITOR = nullptr;
    // Clears the whole settings store, covering what ajuste, the stored window choice and the mode
    // switches wrote.
    QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo")).clear();
}

void TstJanelas::cascata_data()
{
    // alturas are window heights in opening order, and passos is each window's expected cascade
    // step.
    QTest::addColumn<QList<int>>("alturas");
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("navegador"); // opened before this window; -1: none
    QTest::addColumn<QList<int>>("passos");

    const QList<int> doze(12, 100);
    // With 100-pixel windows the step 6 window ends at 6*29+100=274; step 7 would end at 303, past
    // the 300 height, so the eighth window starts over at step 0.
    QTest::newRow("doze janelas") << doze << 200 << -1 << QList<int>{0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4};
    QList<int> umaAlta = doze;
    umaAlta[4] = 200; // 4 * 29 + 200 passes 300
    // The fifth window, at step 4 and 200 high, would end at 316, so it restarts at step 0 and the
    // later windows count on from there.
    QTest::newRow("uma janela alta") << umaAlta << 200 << -1 << QList<int>{0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 0};
    // With 900-pixel widths it is the right edge of the 1000 width that makes the cascade wrap
    // after five windows.
    QTest::newRow("largas") << doze << 900 << -1 << QList<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1};
    // The browser screen opened before the fourth window is left out of the cascade: it keeps its
    // spot, and the others get the same steps as without it.
    QTest::newRow("navegador no meio") << doze << 200 << 3 << QList<int>{0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4};
}

void TstJanelas::cascata()
{
    QFETCH(QList<int>, alturas);
    QFETCH(int, largura);
    QFETCH(int, navegador);
    QFETCH(QList<int>, passos);
    Desktop d;
    // Guards the premise that the viewport is exactly Area, on which every expected step depends.
    QCOMPARE(d.mdi->viewport()->size(), Area);

    QList<QMdiSubWindow *> janelas;
    QMdiSubWindow *chromium = nullptr;
    for (int i = 0; i < alturas.size(); ++i) {
        if (i == navegador) {
            chromium = d.abre({300, 120}, new TfrChromiumZYR);
            chromium->move(555, 77);
        }
        janelas << d.abre({largura, alturas.at(i)});
        // All windows start at the same spot, so only the cascade can produce the expected
        // positions.
        janelas.last()->move(600, 150);
    }
    QCOMPARE(janelas.last()->height(), alturas.last());

    d.item(QStringLiteral("Cascata"))->trigger();

    for (int i = 0; i < janelas.size(); ++i)
        QVERIFY2(janelas.at(i)->pos() == passo(passos.at(i)), qPrintable(QString::number(i)));
    if (chromium)
        QCOMPARE(chromium->pos(), QPoint(555, 77));
}

void TstJanelas::ladoALadoSoAoClicar_data()
{
    QTest::addColumn<QString>("arranjo");
    QTest::addColumn<QRect>("frente");
    QTest::addColumn<QRect>("atras");
    // Horizontal splits the 300 height into two 150 rows with the last-opened window on top;
    // Vertical splits the 1000 width into two 500 columns.
    QTest::newRow("Horizontal") << "Horizontal" << QRect(0, 0, 1000, 150) << QRect(0, 150, 1000, 150);
    QTest::newRow("Vertical") << "Vertical" << QRect(0, 0, 500, 300) << QRect(500, 0, 500, 300);
}

void TstJanelas::ladoALadoSoAoClicar()
{
    QFETCH(QString, arranjo);
    QFETCH(QRect, frente);
    QFETCH(QRect, atras);
    Desktop d;
    QMdiSubWindow *primeira = d.abre();
    QMdiSubWindow *segunda = d.abre();

    d.item(arranjo)->trigger();
    QCOMPARE(segunda->geometry(), frente);
    QCOMPARE(primeira->geometry(), atras);

    QMdiSubWindow *terceira = d.abre({200, 100});
    terceira->move(40, 40);
    // Tiling happens only on the menu click: a later positioning pass and the timer leave the new
    // window and the tiled ones where they are.
    d.gerenciador->PosicionaJanelas(false);
    QTest::qWait(60); // the watchdog runs on its own as well
    QCOMPARE(terceira->geometry(), QRect(40, 40, 200, 100));
    QCOMPARE(segunda->geometry(), frente);
}

void TstJanelas::vigiaSoAgeQuandoAContagemMuda()
{
    Desktop d;
    QMdiSubWindow *primeira = d.abre();
    d.abre();
    d.item(QStringLiteral("Cascata"))->trigger();
    QCOMPARE(primeira->pos(), passo(0));

    primeira->move(300, 100);
    // Three passes with an unchanged window count do not restore the cascade over a window moved
    // by hand.
    for (int i = 0; i < 3; ++i)
        d.gerenciador->PosicionaJanelas(false);
    QTest::qWait(60);
    QCOMPARE(primeira->pos(), QPoint(300, 100));

    // Idle, the watchdog sleeps; a new screen wakes it once and it alone puts the cascade back.
    auto *timer = d.janela.findChild<QTimer *>(QStringLiteral("tmPosition"));
    QVERIFY(timer);
    QTRY_VERIFY(!timer->isActive());
    QMdiSubWindow *nova = d.abre();
    nova->move(500, 10);
    QVERIFY(timer->isActive());
    // Opening a subwindow starts the timer at once with a 20 ms interval.
    QCOMPARE(timer->interval(), 20);
    QTRY_COMPARE(primeira->pos(), passo(0));
    // The third window takes step 2, and the first is put back at step 0.
    QCOMPARE(nova->pos(), passo(2));
    QCOMPARE(d.gerenciador->QtdJanelas(), 3);
    QTRY_VERIFY(!timer->isActive());

    // A closed screen wakes it too: the cascade closes the gap.
    primeira->move(300, 100);
    nova->close();
    QVERIFY(timer->isActive());
    QTRY_COMPARE(d.gerenciador->QtdJanelas(), 2);
    // After the close, the two remaining windows take steps 0 and 1 in stacking order.
    const auto pilha = d.mdi->subWindowList(QMdiArea::StackingOrder);
    QCOMPARE(pilha.first()->pos(), passo(0));
    QCOMPARE(pilha.last()->pos(), passo(1));
}

void TstJanelas::padraoPuxaJanelaNova()
{
    Desktop d;
    d.item(QStringLiteral("Padrão"))->trigger();
    QMdiSubWindow *dentro = d.abre();
    dentro->move(30, 180); // bottom 280: inside
    d.gerenciador->PosicionaJanelas(false);
    QCOMPARE(dentro->pos(), QPoint(30, 180));

    QMdiSubWindow *abaixo = d.abre();
    abaixo->move(50, 250); // bottom 350: below the area
    d.gerenciador->PosicionaJanelas(false);
    // A new window sticking out below the area is pulled to the top and keeps its x.
    QCOMPARE(abaixo->pos(), QPoint(50, 0));
    QCOMPARE(dentro->pos(), QPoint(30, 180));

    // Same count: a window dragged below stays.
    abaixo->move(50, 250);
    d.gerenciador->PosicionaJanelas(false);
    // The pull happens only when the window count changes.
    QCOMPARE(abaixo->pos(), QPoint(50, 250));
}

void TstJanelas::multimonitoresNaoArranja()
{
    Desktop d;
    QMdiSubWindow *janela = d.abre();
    janela->move(300, 100);

    QAction *multi = d.item(QStringLiteral("Multimonitores"));
    // The multi-monitor item turns on detached mode, in which no arrangement runs.
    multi->trigger();
    QVERIFY(multi->isChecked());
    QVERIFY(TUtilForms_ZYR::Desacoplado());

    d.item(QStringLiteral("Cascata"))->setChecked(true); // checked, but the mode wins
    d.abre();
    // Neither the forced pass nor the plain pass moves the window while detached.
    d.gerenciador->PosicionaJanelas(true);
    d.gerenciador->PosicionaJanelas(false);
    QCOMPARE(janela->pos(), QPoint(300, 100));

    // Picking Cascata leaves detached mode and arranges at once.
    d.item(QStringLiteral("Cascata"))->trigger();
    QVERIFY(!TUtilForms_ZYR::Desacoplado());
    QCOMPARE(janela->pos(), passo(0));
}

void TstJanelas::sequenciaRestauraOrdem()
{
    Desktop d;
    QList<QMdiSubWindow *> telas = {d.abre(), d.abre(), d.abre(), d.abre()};
    d.item(QStringLiteral("Multimonitores"))->trigger();
    const auto antes = d.pilha();
    QCOMPARE(antes, telas);

    // The session runs the callbacks the manager registered.
    WP_SEQUENCIARELATORIO.Executando = true;
    // OnStart leaves detached mode and freezes updates of the main window for the run.
    WP_SEQUENCIARELATORIO.OnStart(nullptr);
    QVERIFY(!TUtilForms_ZYR::Desacoplado());
    QVERIFY(!d.janela.updatesEnabled());
    // A click on the window menu is ignored while the sequence runs.
    d.item(QStringLiteral("Horizontal"))->trigger();
    // The size is unchanged, so the Horizontal click was ignored.
    QCOMPARE(telas.first()->size(), QSize(200, 100));
    telas.at(0)->raise();
    telas.at(1)->raise();
    QMdiSubWindow *relatorio = d.abre();
    delete telas.takeAt(2);
    WP_SEQUENCIARELATORIO.Executando = false;
    WP_SEQUENCIARELATORIO.OnFinish(nullptr);

    QVERIFY(TUtilForms_ZYR::Desacoplado());
    QVERIFY(d.janela.updatesEnabled());
    // The stacking from before the run comes back: the raises during it are undone, the deleted
    // window is dropped, the report opened meanwhile goes to the back, and telas.at(2) is now the
    // former fourth window.
    QCOMPARE(d.pilha(), (QList<QMdiSubWindow *>{relatorio, telas.at(0), telas.at(1), telas.at(2)}));
}

void TstJanelas::escolhaGuardada_data()
{
    QTest::addColumn<QString>("guardada");
    QTest::addColumn<QString>("marcada");
    QTest::addColumn<bool>("arranja"); // the click arranges the open screens at once
    QTest::newRow("nenhuma") << "" << "Padrão" << false;
    QTest::newRow("Cascata") << "Cascata" << "Cascata" << true;
    // The stored choice is matched after trimming and ignoring case; a caption no longer in the
    // menu falls back to Padrão.
    QTest::newRow("espaços e caixa") << "  vertical " << "Vertical" << true;
    QTest::newRow("não existe mais") << "Lado a lado" << "Padrão" << false;
}

void TstJanelas::escolhaGuardada()
{
    QFETCH(QString, guardada);
    QFETCH(QString, marcada);
    QFETCH(bool, arranja);
    WP_CODIGOUSUARIO = 7;
    // The choice is stored for user 7 before the Desktop exists; the GetMenuJanela call below is
    // the one checked.
    uExternalUtils::SetJanelaCheck(guardada);
    Desktop d;
    QMdiSubWindow *tela = d.abre();
    tela->move(300, 100);
    d.abre()->move(300, 100);

    d.gerenciador->GetMenuJanela(); // after the next login

    QVERIFY(d.item(marcada)->isChecked());
    // The stored value comes back normalized to the checked caption, Padrão when nothing or
    // something unknown was stored.
    QCOMPARE(uExternalUtils::getJanelaCheck(), marcada);
    // Only a stored tiling or cascade moves the open windows at once; Padrão leaves them in place.
    QCOMPARE(tela->pos() != QPoint(300, 100), arranja);
}

void TstJanelas::menuDoModuloFiscal()
{
    // Loads the fiscal library and builds its form through the class registry, to test against
    // that form's real menus.
    TClassesKelmoBase::LoadPackage(QStringLiteral("LibFiscal"));
    const auto info = TClassesKelmoBase::GetClass(QStringLiteral("TfrEscritaFiscal"), false);
    QVERIFY(info);
    std::unique_ptr<QObject> form(info->create(nullptr));
    auto *mm = form->findChild<QMenuBar *>(QStringLiteral("mmPrincipal"));
    QMenu *janelas = form->findChild<QMenu *>(QStringLiteral("unJanelas"));
    QMenu *util = form->findChild<QMenu *>(QStringLiteral("unUtilitarios"));
    QAction *multi = form->findChild<QAction *>(QStringLiteral("unJanelaMultimonitores_"));
    QVERIFY(mm && janelas && util && multi);
    Desktop d;
    // Reparenting hands the menu bar to the Desktop window, which is destroyed, taking the bar
    // with it, before the form.
    mm->setParent(&d.janela);
    d.janela.setMenuBar(mm);

    d.gerenciador->GetMenuJanela();
    d.gerenciador->GetMenuJanela(); // again, after a module switch back: nothing doubles
    d.gerenciador->GetMenuUtilitarios();
    d.gerenciador->GetMenuUtilitarios();

    // The manager binds to the module's own items by object name instead of adding items of its
    // own.
    QCOMPARE(d.gerenciador->FMaximizar()->objectName(), QStringLiteral("unJanelaMaximizar_"));
    QCOMPARE(d.gerenciador->FHorizontal()->objectName(), QStringLiteral("unJanelaHorizontal_"));
    QCOMPARE(d.gerenciador->FVertical()->objectName(), QStringLiteral("unJanelaVertical_"));
    QCOMPARE(d.gerenciador->FCascata()->objectName(), QStringLiteral("unJanelaCascata_"));
    QCOMPARE(d.gerenciador->FPadrao()->objectName(), QStringLiteral("unJanelaPadrao_"));
    QVERIFY(d.gerenciador->FPadrao()->isChecked());

    auto textos = [](const QMenu *m) {
        QStringList t;
        const auto itens = m->actions();
        for (const QAction *a : itens)
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    };
    // After Multimonitores come only a separator and the screen personalization item.
    QCOMPARE(textos(janelas).mid(textos(janelas).indexOf(QStringLiteral("Multimonitores"))),
             (QStringList{QStringLiteral("Multimonitores"), QStringLiteral("-"),
                          QStringLiteral("Personalização de telas")}));
    const QStringList u = textos(util);
    // The manager places its FAQ and Informativos items between the module's first item and the TV
    // item, and the repeated call adds no second copy.
    QCOMPARE(u.mid(0, 4), (QStringList{QStringLiteral("Anotações..."), QStringLiteral("Mostrar FAQs ocultados..."),
                                       QStringLiteral("Informativos..."), QStringLiteral("TV ZYR...")}));
    QCOMPARE(u.count(QStringLiteral("Informativos...")), 1);

    QSignalSpy tema(d.gerenciador, &TGerenciadorJanelas::mudarTema);
    QSignalSpy faqs(d.gerenciador, &TGerenciadorJanelas::mostrarFAQsOcultos);
    QSignalSpy informativos(d.gerenciador, &TGerenciadorJanelas::abrirInformativos);
    // Each item the manager adds emits its own signal exactly once.
    janelas->findChild<QAction *>(QStringLiteral("miPersonalizacaoTelas"))->trigger();
    util->findChild<QAction *>(QStringLiteral("miMostrarFAQsOcultos"))->trigger();
    util->findChild<QAction *>(QStringLiteral("miInformativos"))->trigger();
    QCOMPARE(tema.count(), 1);
    QCOMPARE(faqs.count(), 1);
    QCOMPARE(informativos.count(), 1);

    // The module's own multi-monitor item switches the mode.
    multi->trigger();
    QVERIFY(TUtilForms_ZYR::Desacoplado());

    // Opening the menu lists the screens open by then.
    auto *notas = new QLabel;
    notas->setWindowTitle(QStringLiteral("Notas de entrada"));
    d.abre({200, 100}, notas);
    QVERIFY(!textos(janelas).contains(QStringLiteral("Notas de entrada")));
    // The list of open screens is rebuilt on aboutToShow, not when a screen opens.
    emit janelas->aboutToShow();
    QVERIFY(textos(janelas).contains(QStringLiteral("Notas de entrada")));
}

void TstJanelas::teclasDoFundo_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("estado");
    QTest::addColumn<bool>("ajuda");
    QTest::addColumn<bool>("seletor");
    QTest::addColumn<bool>("calculadora");

    // Only plain Ctrl+F1 shows help; Esc opens the selector; only plain F7 opens the calculator;
    // the other combinations do nothing.
    QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << int(Qt::ControlModifier) << true << false << false;
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << false << false << false;
    QTest::newRow("Ctrl+Shift+F1") << int(Qt::Key_F1) << int(Qt::ControlModifier | Qt::ShiftModifier) << false
                                   << false << false;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << false << true << false;
    QTest::newRow("F7") << int(Qt::Key_F7) << 0 << false << false << true;
    QTest::newRow("Ctrl+F7") << int(Qt::Key_F7) << int(Qt::ControlModifier) << false << false << false;
}

void TstJanelas::teclasDoFundo()
{
    QFETCH(int, tecla);
    QFETCH(int, estado);
    QFETCH(bool, ajuda);
    QFETCH(bool, seletor);
    QFETCH(bool, calculadora);
    // The stored support phone is part of the help text checked below.
    ajuste(QStringLiteral("Suporte/Telefone"), QStringLiteral("(11) 4000-1234"));
    Desktop d;
    QVERIFY(QTest::qWaitForWindowActive(&d.janela));
    d.mdi->setFocus();
    QSignalSpy abrir(d.gerenciador, &TGerenciadorJanelas::abrirSeletor);

    QTest::keyClick(d.mdi, Qt::Key(tecla), Qt::KeyboardModifiers(estado));

    const auto registros = TDialogService::registros();
    QCOMPARE(registros.size(), ajuda ? 1 : 0);
    if (ajuda) {
        QCOMPARE(registros.first().texto,
                 QStringLiteral("Help não disponível.\r\rEntre em contato com a ZYR\r(11) 4000-1234"));
        QCOMPARE(registros.first().botoes, QStringList{QStringLiteral("ok")});
    }
    QCOMPARE(abrir.count(), seletor ? 1 : 0);
    if (seletor)
        QCOMPARE(abrir.first().first().toBool(), false);
    const auto telas = d.mdi->subWindowList();
    QCOMPARE(telas.size(), calculadora ? 1 : 0);
    if (calculadora) {
        QVERIFY(qobject_cast<TfrCalculadora *>(telas.first()->widget()));
        // The calculator opens as a subwindow inside the main window, through the TPackages
        // callback set by Desktop.
        QVERIFY(d.janela.isAncestorOf(telas.first()));
    }

    // The same key typed in a screen is the screen's, even when it lets it climb.
    QMdiSubWindow *tela = d.abre({300, 200}, new QLineEdit);
    tela->widget()->setFocus();
    TDialogService::limpa();
    QTest::keyClick(tela->widget(), Qt::Key(tecla), Qt::KeyboardModifiers(estado));
    QCOMPARE(TDialogService::registros().size(), 0);
    QCOMPARE(abrir.count(), seletor ? 1 : 0);
    // The only new subwindow is the one just opened; the key opened no second calculator.
    QCOMPARE(d.mdi->subWindowList().size(), telas.size() + 1);
}

void TstJanelas::avisoClientes()
{
    // A single notice whose start date is in the past.
    exec(QStringLiteral("insert into TAVISOCLIENTE (BDTITULO, BDTEXTO, BDDATAINI) values (?, ?, ?)"),
                      {QStringLiteral("Recesso"), QStringLiteral("Não haverá expediente na sexta."), QDate(2020, 3, 1)});
    Desktop d;
    QVERIFY(QTest::qWaitForWindowActive(&d.janela));
    d.mdi->setFocus();
    auto ctrlF2 = [&] {
        TDialogService::limpa();
        QTest::keyClick(d.mdi, Qt::Key_F2, Qt::ControlModifier);
        const auto r = TDialogService::registros();
        return r.isEmpty() ? QString() : r.first().texto;
    };

    // Ctrl+F2 shows the notice only when a user is set and the notice setting is not false.
    QCOMPARE(ctrlF2(), QString()); // nobody logged in
    WP_CODIGOUSUARIO = 7;
    QCOMPARE(ctrlF2(), QStringLiteral("Não haverá expediente na sexta."));
    QCOMPARE(ctrlF2(), QStringLiteral("Não haverá expediente na sexta.")); // forced: seen or not
    ajuste(QStringLiteral("Avisos/MensagemPropaganda"), false);
    QCOMPARE(ctrlF2(), QString());
}

void TstJanelas::monitorDeAcoes()
{
    TExtraInfoMonitor monitor;
    // The monitor lives on the stack, which is why cleanup clears this global pointer.
    WP_EXTRAINFOMONITOR = &monitor;
    Desktop d;
    QVERIFY(QTest::qWaitForWindowActive(&d.janela));
    auto *edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("edValor"));
    d.abre({300, 200}, edit);

    d.mdi->setFocus();
    QTest::mouseClick(d.mdi->viewport(), Qt::LeftButton, {}, QPoint(900, 280));
    edit->setFocus();
    QTest::mouseClick(edit, Qt::MiddleButton, Qt::ShiftModifier);
    d.mdi->setFocus();
    QTest::keyClick(d.mdi, Qt::Key_Shift);
    QTest::keyClick(d.mdi, Qt::Key_B, Qt::ControlModifier);

    // Each event is logged as object name, kind, a number and modifiers in brackets; the lone
    // Shift press leaves no entry.
    QCOMPARE(monitor.Acoes().join(QStringLiteral(" | ")),
             QStringLiteral("MDIClient: clique 0 | edValor: clique 2 [Shift] | MDIClient: tecla B [Ctrl]"));
}

void TstJanelas::ajustaTelasFilhas_data()
{
    // Geometries from the main window's size m.
    QTest::addColumn<Geometria>("antes");
    QTest::addColumn<Geometria>("depois"); // null: the whole MDI area
    QTest::addColumn<bool>("maximizada");
    QTest::addColumn<bool>("desacoplado");
    // fixa ignores the size and always gives the same rectangle.
    auto fixa = [](QRect r) { return Geometria([r](QSize) { return r; }); };

    QTest::newRow("cabe") << fixa({10, 10, 200, 100}) << fixa({10, 10, 200, 100}) << true << false;
    // A window sticking out to the right or below is placed 250 pixels from the main window's
    // right or bottom edge and keeps its size.
    QTest::newRow("passa à direita") << Geometria([](QSize m) { return QRect(m.width() - 100, 10, 200, 100); })
                                     << Geometria([](QSize m) { return QRect(m.width() - 250, 10, 200, 100); })
                                     << true << false;
    QTest::newRow("passa embaixo") << Geometria([](QSize m) { return QRect(10, m.height() - 50, 200, 100); })
                                   << Geometria([](QSize m) { return QRect(10, m.height() - 250, 200, 100); })
                                   << true << false;
    // A negative left edge is moved to 0; a wide window sticking out to the right moves to x 0
    // when its width still fits.
    QTest::newRow("esquerda negativa") << fixa({-30, 10, 200, 100}) << fixa({0, 10, 200, 100}) << true << false;
    QTest::newRow("larga à direita") << Geometria([](QSize m) { return QRect(100, 10, m.width() - 20, 100); })
                                     << Geometria([](QSize m) { return QRect(0, 10, m.width() - 20, 100); })
                                     << true << false;
    // A window wider or taller than the main window is made to fill the whole viewport, marked by
    // a null depois.
    QTest::newRow("mais larga") << Geometria([](QSize m) { return QRect(0, 0, m.width() + 10, 100); }) << Geometria()
                                << true << false;
    QTest::newRow("mais alta") << Geometria([](QSize m) { return QRect(0, 0, 200, m.height() + 10); }) << Geometria()
                               << true << false;
    const Geometria fora([](QSize m) { return QRect(m.width() - 100, m.height() - 50, 200, 100); });
    // Nothing moves unless the main window is maximized and detached mode is off.
    QTest::newRow("não maximizada") << fora << fora << false << false;
    QTest::newRow("multimonitores") << fora << fora << true << true;
}

void TstJanelas::ajustaTelasFilhas()
{
    QFETCH(Geometria, antes);
    QFETCH(Geometria, depois);
    QFETCH(bool, maximizada);
    QFETCH(bool, desacoplado);
    // The area must follow the window here, since geometries come from the maximized size.
    Desktop d(false);
    if (maximizada)
        d.janela.showMaximized();
    // QTRY waits for the window manager to apply or refuse the maximization.
    QTRY_COMPARE(d.janela.isMaximized(), maximizada);
    const QSize m = d.janela.size();
    QMdiSubWindow *tela = d.abre();
    tela->setGeometry(antes(m));
    TUtilForms_ZYR::setDesacoplado(desacoplado);

    d.gerenciador->AjustaTelasFilhas();

    QCOMPARE(tela->geometry(), depois ? depois(m) : d.mdi->viewport()->rect());
}

void TstJanelas::painelDaBarraDeStatus()
{
    Desktop d(false);
    auto *sb = d.janela.findChild<QStatusBar *>(QStringLiteral("sbPrincipal"));
    auto *painel = new QWidget(sb);
    painel->resize(120, 20);
    d.gerenciador->setPosPanelBotoesBarraStatus(painel);
    // The panel is right-aligned 12 pixels from the status bar's right edge; maximized, it sits 8
    // pixels further right.
    QCOMPARE(painel->pos(), QPoint(sb->width() - 120 - 12, 0));
    d.janela.showMaximized();
    QTRY_VERIFY(d.janela.isMaximized());
    d.gerenciador->setPosPanelBotoesBarraStatus(painel);
    QCOMPARE(painel->pos(), QPoint(sb->width() + 8 - 120 - 12, 0));
    // A null panel must just return.
    d.gerenciador->setPosPanelBotoesBarraStatus(nullptr); // no panel yet: nothing to place
}

void TstJanelas::atalho_data()
{
    QTest::addColumn<QString>("executavel"); // inside a temporary folder
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("exec"); // %1: the temporary folder

    // Inside a modulos folder the launcher folder goes beside that folder; otherwise it goes
    // inside the executable's own folder.
    QTest::newRow("pasta modulos") << "ZYR/modulos/kelmo"
                                   << "ZYR/kelmo/Kelmo.desktop"
                                   << "Exec=%1/ZYR/modulos/kelmo";
    QTest::newRow("espaço no caminho") << "Meus Programas/modulos/kelmo"
                                       << "Meus Programas/kelmo/Kelmo.desktop"
                                       << "Exec=\"%1/Meus Programas/modulos/kelmo\"";
    // A space makes the path quoted; '%' is doubled, and '$' is escaped with a backslash that is
    // itself doubled inside the quotes, as desktop entries require.
    QTest::newRow("caracteres reservados") << "a%b$c/modulos/kelmo"
                                           << "a%b$c/kelmo/Kelmo.desktop"
                                           << "Exec=\"%1/a%%b\\\\$c/modulos/kelmo\"";
    QTest::newRow("outra pasta") << "bin/kelmo-shell"
                                 << "bin/kelmo/Kelmo.desktop"
                                 << "Exec=%1/bin/kelmo-shell";
}

void TstJanelas::atalho()
{
    QFETCH(QString, executavel);
    QFETCH(QString, arquivo);
    QFETCH(QString, exec);
    QTemporaryDir tmp;
    const QString exe = tmp.filePath(executavel);
    QCOMPARE(TGerenciadorJanelas::ArquivoAtalho(exe), tmp.filePath(arquivo));

    // A launcher left by an older executable of the same folder is replaced whole.
    QVERIFY(TGerenciadorJanelas::GravaAtalho(exe + QStringLiteral("-antigo")));
    // After a launcher written for an older executable in the same folder, one file remains with a
    // single Exec line for the current one.
    QVERIFY(TGerenciadorJanelas::GravaAtalho(exe));

    QFile f(tmp.filePath(arquivo));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(linhas.first(), QStringLiteral("[Desktop Entry]"));
    QVERIFY(linhas.contains(QStringLiteral("Type=Application")));
    QVERIFY(linhas.contains(QStringLiteral("Name=Kelmo")));
    QCOMPARE(linhas.filter(QRegularExpression(QStringLiteral("^Exec="))), QStringList{exec.arg(tmp.path())});
    // Hidden files are listed too, so a leftover temporary file would fail the check.
    QCOMPARE(QDir(QFileInfo(f).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Kelmo.desktop")});
    f.close();

    // Every start writes it: an unchanged launcher is not written again.
    const QDateTime antes = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(antes, QFileDevice::FileModificationTime));
    f.close();
    QVERIFY(TGerenciadorJanelas::GravaAtalho(exe));
    QCOMPARE(QFileInfo(f.fileName()).lastModified().toUTC().toSecsSinceEpoch(), antes.toSecsSinceEpoch());
}

void TstJanelas::atalhoSemPasta()
{
    // The executable named like the launcher's folder, outside a "modulos" folder.
    QTemporaryDir tmp;
    // bin/kelmo is a file where the launcher folder would go, so the folder cannot be created.
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("bin"))));
    QFile exe(tmp.filePath(QStringLiteral("bin/kelmo")));
    QVERIFY(exe.open(QIODevice::WriteOnly));
    exe.write("#!/bin/sh\n");
    exe.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("pasta do atalho não criada")));
    QVERIFY(!TGerenciadorJanelas::GravaAtalho(exe.fileName()));
    // The executable keeps its 10 bytes: nothing overwrote it.
    QCOMPARE(exe.size(), 10);
}

void TstJanelas::calculadora_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("visor");
    // Operators apply left to right with no precedence (2+3*4 is 5*4=20), a comma is the decimal
    // separator, a second operator replaces the first, an operator shows the running result,
    // division by zero shows Erro and ignores digits until Delete, and leading zeros are dropped.
    QTest::newRow("soma") << "12+3=" << "15";
    QTest::newRow("da esquerda para a direita") << "2+3*4=" << "20";
    QTest::newRow("vírgula") << "7/2=" << "3,5";
    QTest::newRow("vírgula primeiro") << ",5*4=" << "2";
    QTest::newRow("operador trocado") << "9+-4=" << "5";
    QTest::newRow("parcial") << "2+3*" << "5";
    QTest::newRow("divisão por zero") << "1/0=5" << "Erro";
    QTest::newRow("limpa") << "1/0=C4" << "4";
    QTest::newRow("zero à esquerda") << "007" << "7";
}

void TstJanelas::calculadora()
{
    QFETCH(QString, teclas);
    QFETCH(QString, visor);
    TfrCalculadora tela;
    tela.show();
    // 'C' stands for the Delete key; every other character is typed as text.
    for (QChar c : teclas) {
        if (c == QLatin1Char('C'))
            QTest::keyClick(&tela, Qt::Key_Delete);
        else
            QTest::keyClicks(&tela, QString(c));
    }
    QCOMPARE(tela.findChild<QLineEdit *>(QStringLiteral("edVisor"))->text(), visor);
}

QTEST_MAIN(TstJanelas)
#include "tst_janelas.moc"
