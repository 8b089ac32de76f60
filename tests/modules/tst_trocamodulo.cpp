/*
 * Drives TTrocaModulo on a main window whose controls carry the object names the switch looks them
 * up by. A switch can come from a systems-menu click, from Ctrl+2 through the window's event
 * filter and FormShortCut, or from TItemDeMenu::ChangeSistema. It replaces the menu bar, the
 * caption, the module button text, the visible notification entries and the global WP_SISTEMA,
 * under its redraw lock. Each test builds a Sessao first, which resets the user state, the log
 * folder and the recorded dialogs, and then a JanelaTeste. Dialogs run scripted: answers queued
 * with TDialogService::responde are used in order, and every dialog is recorded. The server
 * address points at a port with no listener, so server calls fail at once, and the clock is fixed
 * so log timestamps can be compared.
 */
#include "acessoexclusivo.h"
#include "modules/catalogo.h"
#include "classregistry.h"
#include "dialogos.h"
#include "dsconnection.h"
#include "exception.h"
#include "gravalog.h"
#include "handles.h"
#include "initpacotes.h"
#include "itemdemenu.h"
#include "kelmoclock.h"
#include "modules/menusistemas.h"
#include "modules/classeskelmo.h"
#include "modules/itensmenu.h"
#include "modules/montarmenu.h"
#include "modules/trocamodulo.h"
#include "modules/tfrselecionamodulo.h"
#include "programfolder.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tpublicas.h"
#include "tsqlmgr.h"

#include <algorithm>
#include <memory>
#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <QPointer>
#include <QSet>
#include <utility>

namespace {
// Object names of the notification entries, all created hidden. Each entry's text is the name
// without its first six characters.
const QStringList kEntradasNotificacao{
    QStringLiteral("barra_TarefasUsuarioTreeView"), QStringLiteral("barra_paineltarefas"),
    QStringLiteral("barra_CertificadosVencidos"), QStringLiteral("barra_DWQ"), QStringLiteral("barra_arquivamento"), QStringLiteral("barra_speds"),
    QStringLiteral("barra_cartaocredito"), QStringLiteral("barra_unara"), QStringLiteral("barra_UnaraDirect"),
    QStringLiteral("barra_eSocial"), QStringLiteral("barra_participantes"), QStringLiteral("barra_depreciacao"),
    QStringLiteral("barra_ambienteQuilda"), QStringLiteral("barra_parcelatributos"),
    QStringLiteral("barra_AtendimentoWEB"), QStringLiteral("barra_Omie"), QStringLiteral("barra_buscaPush"),
    QStringLiteral("barra_statusPush")};

// A main window with the controls of the shell a module switch works on, found by their names.
class JanelaTeste : public QObject
{
public:
    QMainWindow janela;
    QMdiArea *mdi = new QMdiArea;
    QMenuBar *mmPrinc = new QMenuBar;
    QToolBar *tbMenuSistema = new QToolBar;
    QToolBar *toolBar1 = new QToolBar;
    QToolButton *barraSistemas = new QToolButton;
    QMenu *pmTarefas = new QMenu(&janela);
    QTimer *tmPosition = new QTimer(&janela);
    QTimer *timerCheckClose = new QTimer(&janela);
    TMenuSistemas *menuSistemas = nullptr;
    TMontadorMenu *montador = nullptr;
    TTrocaModulo *troca = nullptr;
    // Filled by the setCaptionKelmo callback, so the tests can compare what the switch reported.
    QString caption, biblioteca;

    JanelaTeste()
    {
        // The object names set in this constructor are how the switch finds these controls.
        janela.setObjectName(QStringLiteral("frKelmo"));
        mdi->setObjectName(QStringLiteral("MDIClient"));
        janela.setCentralWidget(mdi);
        mmPrinc->setObjectName(QStringLiteral("mmPrinc"));
        // A placeholder menu; switchesTheWholeWindow checks that its text never reaches the
        // caption.
        mmPrinc->addMenu(QStringLiteral("#SISTEMA#"));
        janela.setMenuBar(mmPrinc);
        tbMenuSistema->setObjectName(QStringLiteral("tbMenuSistema"));
        toolBar1->setObjectName(QStringLiteral("ToolBar1"));
        janela.addToolBar(toolBar1);
        janela.addToolBar(tbMenuSistema);
        menuSistemas = new TMenuSistemas(&janela);
        barraSistemas->setObjectName(QStringLiteral("barra_Sistemas"));
        // The module button's drop-down is the systems menu, whose items trigger the switches.
        barraSistemas->setMenu(menuSistemas->pmSistemas());
        tbMenuSistema->addWidget(barraSistemas);
        auto *notificacao = new QToolButton;
        notificacao->setObjectName(QStringLiteral("barra_notificacao"));
        pmTarefas->setObjectName(QStringLiteral("pmTarefas"));
        for (const QString &nome : kEntradasNotificacao) {
            QAction *a = pmTarefas->addAction(nome.mid(6));
            a->setObjectName(nome);
            a->setVisible(false);
        }
        notificacao->setMenu(pmTarefas);
        toolBar1->addWidget(notificacao);
        tmPosition->setObjectName(QStringLiteral("tmPosition"));
        // Running every 20 ms before any switch, so the tests can check it comes back at the same
        // interval.
        tmPosition->start(20);
        timerCheckClose->setObjectName(QStringLiteral("TimerCheckClose"));
        // Given an interval but left stopped: its first recorded state is off, and a restore must
        // put it back off.
        timerCheckClose->setInterval(10000);

        montador = new TMontadorMenu(&janela);
        troca = new TTrocaModulo(&janela, menuSistemas, montador);
        // Records the caption and the library and sets the window title.
        troca->setCaptionKelmo = [this](const QString &c, const QString &b) {
            caption = c;
            biblioteca = b;
            janela.setWindowTitle(c);
        };
        // Packages show their screens as MDI subwindows here; the destructor clears the hook so no
        // later test reaches this window's deleted MDI area.
        TPackages::setMostraForm([this](QWidget *form) { mdi->addSubWindow(form)->show(); });
        // Routes the window's key presses to FormShortCut; this is how Ctrl+2 reaches a switch.
        janela.installEventFilter(this);
        janela.resize(1024, 700);
    }
    ~JanelaTeste() override { TPackages::setMostraForm(nullptr); }

    // Looks the entry up by object name; null when it does not exist.
    QAction *entrada(const QString &nome) const { return pmTarefas->findChild<QAction *>(nome); }

protected:
    // The main window's chords, as the shell's window reads them.
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Consumes a key press only when FormShortCut reports it handled; every other event goes
        // on.
        return e->type() == QEvent::KeyPress && menuSistemas->FormShortCut(static_cast<QKeyEvent *>(e));
    }
};

// Counts the events of one type a widget receives.
class ContaEventos : public QObject
{
public:
    // Keeps a reference to the caller's counter, so that int must outlive this filter.
    ContaEventos(QWidget *alvo, QEvent::Type tipo, int &contagem) : m_tipo(tipo), m_contagem(contagem)
    {
        alvo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == m_tipo)
            ++m_contagem;
        return false;
    }

private:
    QEvent::Type m_tipo;
    int &m_contagem;
};

// The widgets that received a paint event while it lives.
class RegistraPinturas : public QObject
{
public:
    // An application-wide filter sees paint events for every widget; the destructor removes it.
    RegistraPinturas() { qApp->installEventFilter(this); }
    ~RegistraPinturas() override { qApp->removeEventFilter(this); }
    // Compared by address only, to check whether a given widget was painted.
    QSet<QObject *> pintados;

protected:
    bool eventFilter(QObject *alvo, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            pintados.insert(alvo);
        return false;
    }
};

// A form that keeps the parameter list it is given, as the assistant chat does.
class TfrGuardaParametros : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Q_INVOKABLE makes the method callable by name through the meta-object system;
    // rightDockedFormKeepsItsParameters expects exactly one object to arrive here.
    Q_INVOKABLE void SetListaObj(const QObjectList &lista) { guardados = lista; }
    QObjectList guardados;
};

// Registers the form under its class name. The factory parents it to the owner, and qobject_cast
// gives a parentless form when the owner is not a widget.
const TClassRegistrar g_guardaParametros({QStringLiteral("TfrGuardaParametros"), QString(),
                                          [](QObject *dono) -> QObject * {
                                              return new TfrGuardaParametros(qobject_cast<QWidget *>(dono));
                                          },
                                          {}});

// An office session: the demo database with its administrator logged in.
struct Sessao
{
    TestDatabase db{QStringLiteral("demo")};
    // Log files go to this temporary folder and are removed with the session.
    QTemporaryDir logs;
    Sessao()
    {
        // Clears the previous session, logs in user code 1, loads the customisation, redirects the
        // log and starts with no dialog records.
        LimpaSessaoUsuario();
        TPublicas::SetCodigoUsuario(1);
        TPublicas::setPersonalizacao();
        TGravaLogArquivoTXT::setPasta(logs.path());
        TDialogService::limpa();
    }
    // Points the log away from the temporary folder before QTemporaryDir deletes it.
    ~Sessao() { TGravaLogArquivoTXT::setPasta(QString()); }

    // Reads the current log file, or returns an empty string when it cannot be opened, so
    // contains() checks fail instead of erroring.
    QString textoLog() const
    {
        QFile f(TGravaLogArquivoTXT::arquivoDoDia());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// The texts of the recorded dialogs, in the order they were recorded.
QStringList textosDialogos()
{
    QStringList textos;
    for (const TDialogoRegistro &r : TDialogService::registros())
        textos.append(r.texto);
    return textos;
}

// The first entry of the menu whose screen class is registered.
QAction *entradaComTela(const QList<QAction *> &acoes)
{
    for (QAction *a : acoes) {
        // Searches submenus depth first; a submenu with no match moves on to the next sibling
        // instead of returning its own action.
        if (a->menu()) {
            if (QAction *achada = entradaComTela(a->menu()->actions()))
                return achada;
            continue;
        }
        const QString nome = a->objectName();
        // A leaf qualifies when it is enabled, is no separator, does not start with "un", and has
        // a '_' whose prefix, from index 2 on, after "Tfr" names a registered class. Example:
        // "xxCliente_1" gives "TfrCliente".
        if (!a->isSeparator() && a->isEnabled() && !nome.startsWith(QLatin1String("un")) && nome.contains(QLatin1Char('_')) &&
            TClassesKelmoBase::GetClass(QStringLiteral("Tfr") + nome.mid(2, nome.indexOf(QLatin1Char('_')) - 2), false))
            return a;
    }
    return nullptr;
}

// The window a click at a screen point reaches, stacked as the window manager stacks them: a
// window that stays on top, and the windows it owns, over every other; an owned window over its owner.
QWidget *janelaNoPonto(const QPoint &p)
{
    QWidget *topo = nullptr;
    // Starting below any real rank means the first visible window that contains the point wins
    // over none.
    std::pair<int, int> maior{-1, -1};
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->frameGeometry().contains(p))
            continue;
        // The first value is 1 when the window or any window that owns it stays on top. The second
        // counts the window and its owners, so an unowned window scores 1. The pair compares
        // on-top first, then depth. A box owned by a stay-on-top window scores {1,2} and beats
        // that window's {1,1} and the main window's {0,1}. On a tie, the window found first is
        // kept.
        std::pair<int, int> nivel{0, 0};
        for (QWidget *x = w; x; x = x->parentWidget() ? x->parentWidget()->window() : nullptr, ++nivel.second)
            if (x->windowFlags() & Qt::WindowStaysOnTopHint)
                nivel.first = 1;
        if (nivel > maior) {
            maior = nivel;
            topo = w;
        }
    }
    return topo;
}

// A person's click at the middle of a button, sent to whatever the screen shows there.
QWidget *clicaOndeSeVe(QWidget *botao)
{
    // The point is in global coordinates, so whatever window covers the button receives the click
    // instead of the button.
    const QPoint p = botao->mapToGlobal(botao->rect().center());
    QWidget *janela = janelaNoPonto(p);
    if (!janela)
        return nullptr;
    // The deepest child under the point, or the window itself when no child is there.
    QWidget *alvo = janela->childAt(janela->mapFromGlobal(p));
    if (!alvo)
        alvo = janela;
    // Returns the widget actually clicked; callers compare it with the button to see whether the
    // button was reachable.
    QTest::mouseClick(alvo, Qt::LeftButton, {}, alvo->mapFromGlobal(p));
    return alvo;
}
} // namespace

class TstTrocaModulo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Standard locations point at test folders, so the run does not touch the user's real
        // ones.
        QStandardPaths::setTestModeEnabled(true);
        // Dialogs are answered from queued answers and recorded instead of shown;
        // holidayBoxesTakeTheMouseOverAWindowOnTop turns this off for a while.
        TDialogService::setScripted(true);
        // The program folder comes from an environment variable set for the test run.
        TProgramFolder::setPath(qEnvironmentVariable("KELMO_DIST_DIR"));
        HZYR = TClassesKelmoBase::LoadPackage(QStringLiteral("ZYRPackagesComponents"));
        // Nothing answers here: the server calls of a switch fail at once.
        dmZYRConnection().setServidor(QStringLiteral("127.0.0.1:1"));
        // A fixed time makes the log timestamp and the holiday question's day predictable;
        // cleanupTestCase clears it.
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(14, 2, 11)));
    }
    void cleanupTestCase() { TKelmoClock::setNow({}); }

    void switchesTheWholeWindow_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("biblioteca");
        QTest::addColumn<QString>("mostrada");
        // The three ways a switch starts. The last column is an entry the new module must show; it
        // is empty when none is expected.
        QTest::newRow("click on the payroll item")
            << "click" << "kelmo_folha" << "mmNimra" << int(tsNimra) << "LibPayroll" << "barra_eSocial";
        QTest::newRow("Ctrl+2 for accounting")
            << "atalho" << "kelmo_contabil" << "mmMalvo" << int(tsMalvo) << "LibAccounting" << "barra_DWQ";
        QTest::newRow("a module library asks for the time clock")
            << "callback" << "kelmo_ponto" << "mmPonto" << int(tsPonto) << "LibTimeClock" << "";
    }
    void switchesTheWholeWindow()
    {
        QFETCH(QString, como);
        QFETCH(QString, item);
        QFETCH(QString, menu);
        QFETCH(int, tipo);
        QFETCH(QString, biblioteca);
        QFETCH(QString, mostrada);
        Sessao sessao;
        JanelaTeste j;
        j.janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j.janela));
        // A leftover of the previous module, hidden by the switch unless the new module shows it.
        j.entrada(QStringLiteral("barra_unara"))->setVisible(true);
        // getPainelTarefas and moduloCarregado must each fire exactly once per switch.
        QSignalSpy painel(j.troca, &TTrocaModulo::getPainelTarefas);
        QSignalSpy carregado(j.troca, &TTrocaModulo::moduloCarregado);

        if (como == QLatin1String("click"))
            j.menuSistemas->item(item)->trigger();
        else if (como == QLatin1String("atalho"))
            QTest::keyClick(&j.janela, Qt::Key_2, Qt::ControlModifier);
        else
            TItemDeMenu::ChangeSistema(TTypeSistema(tipo));

        QCOMPARE(carregado.count(), 1);
        QCOMPARE(j.janela.menuBar()->objectName(), menu);
        QVERIFY(j.janela.menuBar()->isVisible());
        QVERIFY(!j.janela.menuBar()->actions().isEmpty());
        QVERIFY(!j.mmPrinc->isVisible()); // kept, only hidden
        // The switch stores the new module type in the global WP_SISTEMA.
        QCOMPARE(int(WP_SISTEMA), tipo);
        const QString legenda = j.menuSistemas->item(item)->text();
        QVERIFY(!legenda.contains(QLatin1String("#SISTEMA#")));
        QCOMPARE(j.caption, legenda);
        QCOMPARE(j.biblioteca, biblioteca);
        // Trimmed because legendaCentralizada pads the caption with blanks on both sides.
        QCOMPARE(j.barraSistemas->text().trimmed(), legenda);
        QVERIFY(!j.entrada(QStringLiteral("barra_unara"))->isVisible());
        if (!mostrada.isEmpty())
            QVERIFY(j.entrada(mostrada)->isVisible());
        QCOMPARE(painel.count(), 1);
        QVERIFY(!j.troca->LoadingMenus());
        // After the switch the lock is back at zero and the window repaints again.
        QCOMPARE(j.troca->trava().FTrocaModuloLock(), 0);
        QVERIFY(j.janela.updatesEnabled());
        const TModuloCatalogo *m = TCatalogoModulos::PorMenuItem(item);
        // The log must hold the module's textoTroca followed directly by the fixed time; the full
        // log is printed when this fails.
        QVERIFY2(sessao.textoLog().contains(m->textoTroca + QStringLiteral("16/12/2026 14:02:11 - ")),
                 qPrintable(sessao.textoLog()));
    }

    // Every entry but the first two goes at a switch, also those no module list names; the new
    // module (the time clock shows none) then shows its own.
    void switchHidesEveryEntryButTheFirstTwo()
    {
        Sessao sessao;
        JanelaTeste j;
        j.janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j.janela));
        // Every entry is made visible first, so any entry the switch fails to hide would still
        // show.
        for (QAction *a : j.pmTarefas->actions())
            a->setVisible(true);
        j.menuSistemas->item(QStringLiteral("kelmo_ponto"))->trigger();
        QStringList visiveis;
        for (const QAction *a : j.pmTarefas->actions())
            if (a->isVisible())
                visiveis << a->objectName();
        QCOMPARE(visiveis, (QStringList{QStringLiteral("barra_TarefasUsuarioTreeView"),
                                        QStringLiteral("barra_paineltarefas")}));
    }

    void switchInsideAnOuterLockRepaintsOnceAtItsEnd()
    {
        Sessao sessao;
        JanelaTeste j;
        auto *sonda = new QLabel(QStringLiteral("sonda"));
        j.mdi->addSubWindow(sonda)->show();
        j.janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j.janela));
        int pinturas = 0;
        // The counter shares the pinturas variable declared above, which outlives it.
        ContaEventos contador(sonda, QEvent::Paint, pinturas);
        int niveis = 0;
        QObject::connect(j.troca, &TTrocaModulo::moduloCarregado, j.troca,
                         [&] { niveis = j.troca->trava().FTrocaModuloLock(); });

        // The outer level is held by the test, as the selector grid holds it around a click.
        j.troca->BeginTrocaModulo(); // the selector grid around the click
        // Accounting asks nothing on the way (a question paints the window before it shows).
        j.menuSistemas->item(QStringLiteral("kelmo_contabil"))->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(niveis, 3); // outer, click handler, load routine
        QCOMPARE(pinturas, 0);
        // When the click returns, only the test's own level is left, and nothing has been painted
        // yet.
        QCOMPARE(j.troca->trava().FTrocaModuloLock(), 1);
        // Releasing the outer level gives one pass on the next round of events; the 100 ms wait
        // shows that no later pass follows.
        j.troca->EndTrocaModulo();
        QCoreApplication::processEvents();
        const int passada = pinturas;
        QVERIFY(passada > 0);
        QTest::qWait(100);
        QCOMPARE(pinturas, passada);
    }

    void changeRequestForTheActiveModuleDoesNothing()
    {
        Sessao sessao;
        JanelaTeste j;
        QSignalSpy carregado(j.troca, &TTrocaModulo::moduloCarregado);
        j.troca->MenuChangeModulo(tsLalur);
        QCOMPARE(carregado.count(), 1);
        QCOMPARE(j.janela.menuBar()->objectName(), QStringLiteral("mmLaluR"));
        // Asking again for the module already active loads nothing and emits no signal.
        j.troca->MenuChangeModulo(tsLalur);
        QCOMPARE(carregado.count(), 1);
        // A second switch to another module keeps each module's own bar.
        j.troca->MenuChangeModulo(tsOrcamento);
        QCOMPARE(j.janela.menuBar()->objectName(), QStringLiteral("mmOrcamento"));
        // The previous module's bar stays a child of the window, only hidden.
        QVERIFY(j.janela.findChild<QMenuBar *>(QStringLiteral("mmLaluR")));
        QVERIFY(!j.janela.findChild<QMenuBar *>(QStringLiteral("mmLaluR"))->isVisible());
    }

    void loginLoadsByTheUsersSystemCode_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("menu");
        QTest::newRow("2 payroll") << 2 << "mmNimra";
        QTest::newRow("17 time clock") << 17 << "mmPonto";
        QTest::newRow("18 BI") << 18 << "mmBI";
        QTest::newRow("16 is accounting") << 16 << "mmMalvo";
        // Code 16 and an unknown code both load accounting.
        QTest::newRow("unknown is accounting") << 99 << "mmMalvo";
    }
    void loginLoadsByTheUsersSystemCode()
    {
        QFETCH(int, codigo);
        QFETCH(QString, menu);
        Sessao sessao;
        JanelaTeste j;
        QSignalSpy painel(j.troca, &TTrocaModulo::getPainelTarefas);
        j.troca->LoadModuloDoUsuario(codigo);
        QCOMPARE(j.janela.menuBar()->objectName(), menu);
        QCOMPARE(painel.count(), 0); // the login load is no click
        // After a login load, the flag FPodeMostrarPropNaTrocaMod is set.
        QVERIFY(j.troca->FPodeMostrarPropNaTrocaMod);
    }

    void menuEntryOpensItsScreenAsMdiChild()
    {
        Sessao sessao;
        JanelaTeste j;
        j.janela.show();
        j.menuSistemas->item(QStringLiteral("kelmo_folha"))->trigger();
        // The first enabled menu entry whose screen class is registered, so triggering it can open
        // a screen.
        QAction *entrada = entradaComTela(j.janela.menuBar()->actions());
        QVERIFY(entrada);
        const int antes = j.mdi->subWindowList().size();
        entrada->trigger();
        // QTRY because the screen may appear only after the event loop runs.
        QTRY_COMPARE(j.mdi->subWindowList().size(), antes + 1);
        QVERIFY(j.mdi->subWindowList().last()->widget());
        // Open screens stay open across a switch, back to their normal state.
        j.mdi->subWindowList().last()->showMaximized();
        j.menuSistemas->item(QStringLiteral("kelmo_contabil"))->trigger();
        QCOMPARE(j.mdi->subWindowList().size(), antes + 1);
        QVERIFY(!j.mdi->subWindowList().last()->isMaximized());
    }

    void covidReportCopyRunsItsSourceOnce()
    {
        // The payroll's copies of the COVID reports, reached as a person does after a switch:
        // a click runs the entry it was copied from, and only that.
        Sessao sessao;
        JanelaTeste j;
        j.janela.resize(900, 600);
        j.janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&j.janela));
        j.menuSistemas->item(QStringLiteral("kelmo_folha"))->trigger();
        QMenuBar *barra = j.janela.menuBar();
        // Finds the top-level menu action by its caption.
        QAction *processos = ItensMenu::menuTopo(barra, {QStringLiteral("Pr&ocessos")});
        QVERIFY(processos && processos->menu());
        // Clicks at the centre of the action's area and waits for the submenu; it returns false if
        // the menu does not show before the wait times out.
        const auto abre = [](QWidget *onde, const QRect &area, QMenu *menu) {
            QTest::mouseClick(onde, Qt::LeftButton, {}, area.center());
            return QTest::qWaitFor([menu] { return menu->isVisible(); });
        };
        QVERIFY(abre(barra, barra->actionGeometry(processos), processos->menu()));
        QAction *covid = nullptr;
        for (QAction *a : processos->menu()->actions())
            if (a->objectName() == QLatin1String("UNCOVID19"))
                covid = a;
        QVERIFY(covid && covid->menu());
        QVERIFY(abre(processos->menu(), processos->menu()->actionGeometry(covid), covid->menu()));
        QAction *relatorios = covid->menu()->actions().constLast();
        QCOMPARE(relatorios->text(), QStringLiteral("Relatórios"));
        QVERIFY(abre(covid->menu(), covid->menu()->actionGeometry(relatorios), relatorios->menu()));
        QAction *copia = relatorios->menu()->actions().constFirst();
        // The source entry has the copy's object name followed by '_'.
        QAction *fonte = j.janela.findChild<QAction *>(copia->objectName() + QLatin1Char('_'));
        QVERIFY(fonte);
        QVERIFY(copia->isEnabled());
        QSignalSpy copiaDisparos(copia, &QAction::triggered);
        QSignalSpy fonteDisparos(fonte, &QAction::triggered);
        const int telas = j.mdi->subWindowList().size();
        // A real click on the copy, not trigger(), so it goes through the same path as a person's
        // click.
        QTest::mouseClick(relatorios->menu(), Qt::LeftButton, {}, relatorios->menu()->actionGeometry(copia).center());
        QTRY_COMPARE(fonteDisparos.size(), 1);
        QCOMPARE(copiaDisparos.size(), 1);
        QTRY_COMPARE(j.mdi->subWindowList().size(), telas + 1);
        // A short wait lets any second binding fire; the screen count must stay one higher.
        QTest::qWait(50);
        QCOMPARE(j.mdi->subWindowList().size(), telas + 1); // one screen, not one per binding
    }

    void holidayScheduleQuestion_data()
    {
        QTest::addColumn<QDate>("hoje");
        // Whether another holder already has the exclusive lock that the update uses.
        QTest::addColumn<bool>("travadaNoutra");
        // Answers queued in order; each question takes the next one.
        QTest::addColumn<QVariantList>("respostas");
        QTest::addColumn<int>("perguntas");
        QTest::addColumn<bool>("abre");
        QTest::addColumn<bool>("pendente"); // the "left pending" notice
        const QVariantList sim{int(mrYes), int(mrYes)};
        QTest::newRow("yes and yes: the update starts") << QDate(2026, 12, 16) << false << sim << 2 << true << false;
        QTest::newRow("yes then no: left pending")
            << QDate(2026, 12, 16) << false << QVariantList{int(mrYes), int(mrNo)} << 2 << false << true;
        QTest::newRow("no: left pending") << QDate(2026, 12, 16) << false << QVariantList{int(mrNo)} << 1 << false << true;
        // On this earlier day the schedules count as up to date and nothing is asked.
        QTest::newRow("schedules up to date") << QDate(2026, 10, 5) << false << sim << 0 << false << false;
        QTest::newRow("lock held elsewhere") << QDate(2026, 12, 16) << true << sim << 0 << false << false;
    }
    void holidayScheduleQuestion()
    {
        QFETCH(QDate, hoje);
        QFETCH(bool, travadaNoutra);
        QFETCH(QVariantList, respostas);
        QFETCH(int, perguntas);
        QFETCH(bool, abre);
        QFETCH(bool, pendente);
        Sessao sessao;
        // Sets the row's day before the load reads the clock.
        TKelmoClock::setNow(QDateTime(hoje, QTime(9, 0)));
        // A second exclusive-access object over the program folder, able to hold the lock as
        // another holder would.
        TAcessoExclusivo outra(nullptr, TProgramFolder::path());
        if (travadaNoutra)
            QVERIFY(outra.BloqueioManual(QStringLiteral("TIRSO_FERIASEMABERTO")));
        JanelaTeste j;
        QSignalSpy escala(j.troca, &TTrocaModulo::AbreEscalaFeriasTirso);
        for (const QVariant &r : respostas)
            TDialogService::responde(r);
        // Calls the payroll load directly with its menu item, without going through a click.
        j.troca->LoadFolhaPagamento(j.menuSistemas->item(QStringLiteral("kelmo_folha")));
        // Restores the usual time as soon as the load returns, for the checks below and for later
        // tests.
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(14, 2, 11)));

        const QStringList textos = textosDialogos();
        const QString pergunta =
            QStringLiteral("É necessário atualizar a escala de férias das empresas do Tirso Social, deseja fazer isso agora?");
        QCOMPARE(textos.contains(pergunta), perguntas >= 1);
        // The second question appears only when the first one is answered yes.
        QCOMPARE(textos.contains(QStringLiteral("O processo pode demorar vários minutos. Continuar?")), perguntas >= 2);
        QCOMPARE(escala.count(), abre ? 1 : 0);
        // wProcesso is true only when the update really started.
        QCOMPARE(j.troca->wProcesso, abre);
        QCOMPARE(textos.contains(QStringLiteral("O processo vai ficar pendente no ícone de notificações do Tirso Social e os "
                                               "períodos de férias em aberto do Tirso Social estarão desatualizados.")),
                 pendente);
        if (perguntas > 0) {
            const TDialogoRegistro primeira = TDialogService::registros().first();
            // The first recorded dialog must offer exactly these two buttons, in this order.
            QCOMPARE(primeira.botoes, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")}));
        }
        if (travadaNoutra) // the lock is free again once the question is over
            outra.Libera(QStringLiteral("TIRSO_FERIASEMABERTO"));
        // A new holder can take the lock afterwards, so the switch did not leave it held.
        TAcessoExclusivo depois(nullptr, TProgramFolder::path());
        QVERIFY(depois.BloqueioManual(QStringLiteral("TIRSO_FERIASEMABERTO")));
    }

    // Picking payroll in the module drop-down: the drop-down is gone and the window, the payroll
    // menu bar included, has been painted before the holiday question appears over it.
    void questionComesAfterTheDropDownClosedAndTheWindowPainted()
    {
        Sessao sessao;
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        JanelaTeste j;
        j.janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j.janela));
        QMenu *pm = j.menuSistemas->pmSistemas();
        QAction *folha = j.menuSistemas->item(QStringLiteral("kelmo_folha"));
        // Opens the drop-down as a popup and waits until it is on screen, as a person would see
        // it.
        pm->popup(j.janela.mapToGlobal(QPoint(20, 60)));
        QVERIFY(QTest::qWaitForWindowExposed(pm));

        RegistraPinturas pinturas;
        bool perguntou = false, dropDownAberto = true, barraPintada = false;
        QString barra;
        // Runs at each dialog; std::exchange lets only the first call record the state of the
        // window.
        TDialogService::setObservador([&](const TDialogoRegistro &) {
            if (std::exchange(perguntou, true))
                return;
            // No active popup means the drop-down had already closed when the question came up.
            dropDownAberto = QApplication::activePopupWidget() != nullptr;
            barra = j.janela.menuWidget()->objectName();
            // Whether the window's menu bar had received a paint since pinturas was created, that
            // is, before the question.
            barraPintada = pinturas.pintados.contains(j.janela.menuWidget());
        });
        // Answers the question no, so the click finishes without starting the update.
        TDialogService::responde(int(mrNo));
        // The whole switch, question included, runs inside this click.
        QTest::mouseClick(pm, Qt::LeftButton, {}, pm->actionGeometry(folha).center());
        TDialogService::setObservador({});
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(14, 2, 11)));

        QVERIFY(perguntou);
        QVERIFY(!dropDownAberto);
        QCOMPARE(barra, QStringLiteral("mmNimra"));
        QVERIFY(barraPintada);
        // The redraw lock must be released even though a question came up during the switch.
        QVERIFY(j.troca->trava().Travado() == false);
    }

    // Payroll picked from a window that stays on top, with the main window disabled under it as
    // the screen search leaves it: each holiday box, one right after the other, closes on a click
    // of its last button where the box shows on screen.
    void holidayBoxesTakeTheMouseOverAWindowOnTop()
    {
        Sessao sessao;
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        JanelaTeste j;
        j.janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&j.janela));
        // A frameless window that stays on top, standing where the screen search would be.
        QWidget pesquisa(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        auto *campo = new QLineEdit(&pesquisa);
        // Return in the field triggers the payroll item, so the switch starts from this window.
        connect(campo, &QLineEdit::returnPressed, j.menuSistemas->item(QStringLiteral("kelmo_folha")),
                &QAction::trigger);
        // A 700×400 window centred over the main window, so it covers the main window's middle.
        pesquisa.setGeometry(QRect(QPoint(), QSize(700, 400)).translated(j.janela.geometry().center() - QPoint(350, 200)));
        // The main window is disabled under it, as the screen search leaves it.
        j.janela.setEnabled(false);
        pesquisa.show();
        QVERIFY(QTest::qWaitForWindowActive(&pesquisa));
        campo->setFocus();

        TDialogService::setScripted(false);
        // Scripted dialogs come back at scope exit, even when a check below returns early.
        const auto roteiro = qScopeGuard([] { TDialogService::setScripted(true); });
        QStringList fechadas, perdidas;
        QTimer pessoa;
        // Every 30 ms, a simulated person looks for a visible modal message box. It sorts the
        // box's buttons left to right by screen position and clicks the last one at the point
        // where it shows. The box counts as closed only if that click landed on the button and hid
        // the box. Otherwise the box is logged as out of reach and rejected, so the switch can go
        // on.
        connect(&pessoa, &QTimer::timeout, &pessoa, [&] {
            auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!caixa || !caixa->isVisible())
                return;
            QList<QPushButton *> botoes = caixa->findChildren<QPushButton *>();
            std::sort(botoes.begin(), botoes.end(), [](QPushButton *a, QPushButton *b) {
                return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
            });
            const QString texto = caixa->text();
            if (!botoes.isEmpty() && clicaOndeSeVe(botoes.last()) == botoes.last() && !caixa->isVisible()) {
                fechadas.append(texto);
            } else {
                perdidas.append(texto);
                caixa->reject(); // so the switch goes on and the test ends
            }
        });
        pessoa.start(30);
        // The switch runs inside this key click; the boxes' own event loops let the timer fire.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        pessoa.stop();
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(14, 2, 11)));

        QVERIFY2(perdidas.isEmpty(), qPrintable(QStringLiteral("out of the mouse's reach: ") + perdidas.join(" | ")));
        QCOMPARE(fechadas,
                 (QStringList{QStringLiteral("É necessário atualizar a escala de férias das empresas do Tirso Social, "
                                             "deseja fazer isso agora?"),
                              QStringLiteral("O processo vai ficar pendente no ícone de notificações do Tirso Social e os "
                                             "períodos de férias em aberto do Tirso Social estarão desatualizados.")}));
        // The switch still completed to payroll, and no update was started.
        QCOMPARE(WP_SISTEMA, tsNimra);
        QVERIFY(!j.troca->wProcesso);
    }

    // The assistant chat's parameter object lives as long as the form that keeps it.
    void rightDockedFormKeepsItsParameters()
    {
        QWidget dono;
        // Opens the form by class name, docked on the owner; the form receives one parameter
        // object.
        auto *form = qobject_cast<TfrGuardaParametros *>(
            TTrocaModulo::AbreFormAdireita(QStringLiteral("TfrGuardaParametros"), &dono));
        QVERIFY(form);
        QCOMPARE(form->guardados.size(), 1);
        QPointer<QObject> parametros = form->guardados.first();
        QCOMPARE(parametros->property("POSICAO").toString(), QStringLiteral("DIREITA"));
        delete form;
        // Deleting the form deleted the parameter object, which the form owns.
        QVERIFY(parametros.isNull());
        // An unregistered class name gives null.
        QCOMPARE(TTrocaModulo::AbreFormAdireita(QStringLiteral("TfrNaoRegistrada"), &dono), nullptr);
    }

    // The selector disables the whole main window while it shows: a session's first switch,
    // picked there with the keyboard, must leave the bars usable once the selector closes.
    void barsUsableAfterAFirstSwitchFromTheSelector()
    {
        Sessao sessao;
        JanelaTeste j;
        j.janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&j.janela));
        // The selector gets the window, a way to look up the systems items by name, and the
        // switch's redraw lock.
        TfrSelecionaModulo seletor(
            &j.janela, [&j](const QString &nome) { return j.menuSistemas->item(nome); }, &j.troca->trava());
        seletor.show();
        QVERIFY(QTest::qWaitForWindowActive(&seletor));
        // The selector disables the main window while it shows.
        QVERIFY(!j.janela.isEnabled());
        seletor.setCelulaAtual(3, 0); // accounting asks nothing on the way
        QCOMPARE(seletor.Icone(3, 0).Descricao, QStringLiteral("CONTÁBIL"));
        // A switch to the module already active does nothing, so another module is set first to
        // make this a real switch.
        WP_SISTEMA = tsKelmo;
        // Return on the focused selector picks the current cell.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(WP_SISTEMA, tsMalvo);
        seletor.close();
        QVERIFY(j.janela.isEnabled());
        QVERIFY(j.tbMenuSistema->isEnabled());
        QVERIFY(j.toolBar1->isEnabled());
        QVERIFY(j.tmPosition->isActive());
        // And so at the next switch, made from the bar.
        j.menuSistemas->item(QStringLiteral("kelmo_lalur"))->trigger();
        QCOMPARE(WP_SISTEMA, tsLalur);
        QVERIFY(j.tbMenuSistema->isEnabled());
    }

    void enabledControlsComeBackAsFirstRecorded()
    {
        JanelaTeste j;
        // Armed once for a due moment: a switch neither cancels it nor fires it later again.
        auto *devido = new QTimer(&j.janela);
        devido->setSingleShot(true);
        devido->start(60000);
        QSignalSpy pushMorto(j.troca, &TTrocaModulo::getPushMorto);
        // Disabling stops tmPosition and disables both toolbars, but leaves the single-shot timer
        // running.
        j.troca->SetEnabledControls(false);
        QVERIFY(devido->isActive());
        QVERIFY(!j.tmPosition->isActive());
        QVERIFY(!j.tbMenuSistema->isEnabled());
        QVERIFY(!j.toolBar1->isEnabled());
        j.timerCheckClose->start(); // switched on elsewhere meanwhile
        // Enabling restores the first recorded state: tmPosition runs again at 20 ms and
        // timerCheckClose goes back off. getPushMorto fires once.
        j.troca->SetEnabledControls(true);
        QVERIFY(j.tmPosition->isActive());
        QCOMPARE(j.tmPosition->interval(), 20);
        QVERIFY(!j.timerCheckClose->isActive());
        QVERIFY(j.tbMenuSistema->isEnabled());
        QCOMPARE(pushMorto.count(), 1);
        devido->stop();
        // A timer stopped in the meantime is not started again by the restore.
        j.troca->SetEnabledControls(false);
        j.troca->SetEnabledControls(true);
        QVERIFY(!devido->isActive());

        // The record is never taken again: a timer on at the second switch is still put back off.
        j.timerCheckClose->start();
        j.troca->SetEnabledControls(false);
        j.troca->SetEnabledControls(true);
        QVERIFY(!j.timerCheckClose->isActive());
    }

    void openingTheModuleDropDownCountsAsAnAction()
    {
        JanelaTeste j;
        auto *temporizador = new TClassTemporizador(&j.janela);
        // The switch reaches the timer through this global; it is cleared again before the window,
        // and the timer with it, is deleted.
        WP_TEMPORIZADOR = temporizador;
        const qsizetype antes = temporizador->Acoes().size();
        // Emits the signal directly, as opening the drop-down would, and expects one more recorded
        // action.
        emit j.menuSistemas->pmSistemas()->aboutToShow();
        QCOMPARE(temporizador->Acoes().size(), antes + 1);
        WP_TEMPORIZADOR = nullptr;
    }

    void moduleButtonCaptionIsPaddedSymmetrically_data()
    {
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<int>("maior");
        QTest::newRow("short caption") << "Kelmo LALUR" << 300;
        QTest::newRow("blanks around are trimmed first") << "  Kelmo FOLHA   " << 250;
        QTest::newRow("already wider than widest + 24") << "Kelmo CENTRAL DE NOTIFICAÇÕES" << 0;
        // A negative value stands for a width computed below so that the caption alone is exactly
        // as wide as the widest item plus 24.
        QTest::newRow("exactly at widest + 24") << "FISCAL" << -1;
        QTest::newRow("many blanks to add") << "BI" << 900;
    }
    void moduleButtonCaptionIsPaddedSymmetrically()
    {
        QFETCH(QString, legenda);
        QFETCH(int, maior);
        const QFontMetrics fm(QApplication::font());
        const QString limpa = legenda.trimmed();
        if (maior < 0)
            maior = fm.horizontalAdvance(limpa) - 24;
        const QString texto = TTrocaModulo::legendaCentralizada(legenda, fm, maior);
        const qsizetype antes = texto.indexOf(limpa);
        QVERIFY(antes >= 0);
        // The blanks after the caption equal the blanks before it.
        QCOMPARE(texto.size() - antes - limpa.size(), antes); // as many blanks after as before
        QVERIFY(fm.horizontalAdvance(texto) >= maior + 24);
        // Minimality: removing one blank from each end must drop the width below maior + 24. With
        // no padding, the text is just the trimmed caption.
        if (antes > 0) // one blank less on each side would be too narrow
            QVERIFY(fm.horizontalAdvance(texto.mid(1, texto.size() - 2)) < maior + 24);
        else
            QCOMPARE(texto, limpa);
    }

    void moduleButtonFollowsTheWidestItem_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::newRow("short name") << QStringLiteral("kelmo_lalur");
        QTest::newRow("widest name") << QStringLiteral("kelmo_notificacoes");
    }

    // The bar is as wide as the widest module name and a margin, and never so narrow that the
    // style cuts letters out of the caption, picture and drop-down arrow beside it as in the shell.
    void moduleButtonFollowsTheWidestItem()
    {
        QFETCH(QString, modulo);
        Sessao sessao;
        JanelaTeste j;
        // The toolbar style and popup mode used in the shell, which decide the button's size hint.
        j.tbMenuSistema->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        j.barraSistemas->setPopupMode(QToolButton::InstantPopup);
        j.janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j.janela));
        QAction *item = j.menuSistemas->item(modulo);
        QVERIFY(item);
        j.troca->MontaMenuSistema();
        j.troca->SetSistemaSelecionado(item);
        const QFontMetrics fm(j.tbMenuSistema->font());
        // maior is the widest item text in the drop-down, measured in the toolbar's font.
        int maior = 0;
        for (const QAction *a : j.menuSistemas->pmSistemas()->actions())
            maior = qMax(maior, fm.horizontalAdvance(a->text()));
        QCOMPARE(j.barraSistemas->text(), TTrocaModulo::legendaCentralizada(item->text(), fm, maior));
        // The toolbar is maior + 63 wide, or its own size hint when that is larger.
        QCOMPARE(j.tbMenuSistema->width(), qMax(maior + 63, j.tbMenuSistema->sizeHint().width()));
        // QTRY because the layout settles after the events run; a button narrower than its hint
        // would be clipped.
        QTRY_VERIFY(j.barraSistemas->width() >= j.barraSistemas->sizeHint().width());
    }

    void failedLoadReleasesTheLockAndTheLoadingFlag()
    {
        Sessao sessao;
        JanelaTeste j;
        j.janela.show();
        // The finance load ends with two calls to the application server, which is not there.
        bool lancou = false;
        try {
            // The finance load ends with server calls to the unreachable address set in
            // initTestCase, which throw EIdSocketError.
            j.troca->kelmo_financeiroClick(j.menuSistemas->item(QStringLiteral("kelmo_financeiro")));
        } catch (const EIdSocketError &) {
            lancou = true;
        }
        QVERIFY(lancou);
        // Even after the throw, the lock is back at zero, updates are on and the loading flag is
        // clear.
        QCOMPARE(j.troca->trava().FTrocaModuloLock(), 0);
        QVERIFY(j.janela.updatesEnabled());
        QVERIFY(!j.troca->LoadingMenus());
        // The bar, the library and the finance class were already switched before the failing
        // calls.
        QCOMPARE(j.janela.menuBar()->objectName(), QStringLiteral("mmFinanceiro"));
        QCOMPARE(j.biblioteca, QStringLiteral("LibFinanceFirm"));
        QCOMPARE(TMontadorMenu::CLASSE_FINANCEIRO(), QStringLiteral("TfrFinanceiroContabilidade"));
        QVERIFY(!j.janela.menuBar()->actions().isEmpty());
    }

    void pushWithoutPushServerTellsTheCustomer()
    {
        Sessao sessao;
        // Stores a support phone number in the settings; the expected message below contains it.
        QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo")).setValue(QStringLiteral("Suporte/Telefone"),
                                                                            QStringLiteral("(11) 4000-1234"));
        JanelaTeste j;
        j.menuSistemas->item(QStringLiteral("kelmo_pushZYR"))->trigger();
        // Exactly one dialog, naming the customisation loaded by the session.
        QCOMPARE(textosDialogos(),
                 QStringList{QStringLiteral("Prezado cliente ") + WP_PERSONALIZACAO +
                             QStringLiteral(". Você não possui o Push ZYR instalado. Entre em contato com o suporte "
                                            "técnico da ZYR pelo telefone (11) 4000-1234.")});
        QVERIFY(j.tmPosition->isActive()); // controls given back
        QCOMPARE(j.janela.menuBar(), j.mmPrinc); // no switch

        // Clears the records, so the next check sees only dialogs from the robot user's run.
        TDialogService::limpa();
        WP_USUARIO_ROBO = true;
        j.menuSistemas->item(QStringLiteral("kelmo_pushZYR"))->trigger();
        // The flag is reset before the check, so a failure does not leave it set for later tests.
        WP_USUARIO_ROBO = false;
        QVERIFY(textosDialogos().isEmpty());
    }
};

QTEST_MAIN(TstTrocaModulo)
#include "tst_trocamodulo.moc"
