/*
 * Tests the assembly that copies a module's menus into the shell's window and applies the
 * installation, user privileges and click routing to the copy. `TMenuGroup::MontaMenu` copies one
 * menu bar into another. `TMontadorMenu::MontarMenu` loads a module form by system type and then
 * drives that copy, the toolbar buttons, the generated report folders and the menu style. Every
 * test shares global state: the `WP_` variables, the settings, the user privilege source, the
 * click registry and the demo database. `initTestCase` must run first, and `init` resets the
 * shared state before each test. Each test then sets only what it checks and relies on the order
 * of those calls.
 */
#include "modules/classeskelmo.h"
#include "classregistry.h"
#include "controlenomesistema.h"
#include "dialogos.h"
#include "handles.h"
#include "kelmoclock.h"
#include "menufixture.h"
#include "initpacotes.h"
#include "modules/estilomenu.h"
#include "modules/montarmenu.h"
#include "programfolder.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tsqlmgr.h"
#include "temporizador.h"
#include "utilmenus.h"
#include "zyrexports.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
using MenuFixture::item;
using MenuFixture::submenu;

// The pieces of the main window the menu assembly looks for.
struct JanelaTeste
{
    // Declared first because the other members' initializers parent their widgets to it, directly
    // or through its toolbar. Members are destroyed in reverse order, so it goes last and takes
    // every child widget with it.
    QMainWindow janela;
    QMdiArea *mdi = new QMdiArea(&janela);
    QMenuBar *menu = new QMenuBar(&janela);
    // Each button is made through `botao`, which puts it on the window's single toolbar; the first
    // call creates that toolbar. The object names are the ones the assembly looks up.
    QToolButton *empresas = botao(QStringLiteral("barra_empresas"));
    QToolButton *login = botao(QStringLiteral("barra_login"));
    QToolButton *notificacao = botao(QStringLiteral("barra_notificacao"));
    QToolButton *sistemas = botao(QStringLiteral("barra_Sistemas"));
    QToolButton *refresh = botao(QStringLiteral("barra_calendariorefresh1"));
    // Pop-up menus hung on the notification and systems buttons in the constructor. The three
    // actions below live in them so that `botoesPorPrivilegio` can check entries reached through a
    // tool button.
    QMenu *pmTarefas = new QMenu(&janela);
    QMenu *pmSistemas = new QMenu(&janela);
    QAction *dwq = item(pmTarefas, QStringLiteral("barra_DWQ"));
    QAction *tirso = item(pmTarefas, QStringLiteral("barra_Tirso"));
    QAction *folha = item(pmSistemas, QStringLiteral("kelmo_folha"));

    // The member initializers have already run when this body starts, so the toolbar and its
    // buttons exist. Here the window and the menu bar get the object names the assembly searches
    // for.
    JanelaTeste()
    {
        janela.setObjectName(QStringLiteral("frKelmo"));
        janela.setCentralWidget(mdi);
        menu->setObjectName(QStringLiteral("mmNimra"));
        janela.layout()->setMenuBar(menu);
        notificacao->setMenu(pmTarefas);
        sistemas->setMenu(pmSistemas);
        // Forms the module asks to show become MDI sub-windows, which is how `cliqueAbreTelaMdi`
        // sees a click open a screen.
        TPackages::setMostraForm([this](QWidget *form) { mdi->addSubWindow(form)->show(); });
    }
    // The installed callback captures `this`, so it is removed here; a later click would otherwise
    // reach a destroyed `mdi`.
    ~JanelaTeste() { TPackages::setMostraForm({}); }

    // The button is created without a parent; adding it to the toolbar reparents it, so it is
    // freed with the window.
    QToolButton *botao(const QString &nome)
    {
        auto *b = new QToolButton;
        b->setObjectName(nome);
        barra()->addWidget(b);
        return b;
    }
    // Reuses the toolbar the first button created, so every button ends up on one toolbar.
    QToolBar *barra()
    {
        auto *tb = janela.findChild<QToolBar *>();
        return tb ? tb : janela.addToolBar(QStringLiteral("ToolBar1"));
    }
};

// Depth-first search in menu order. Each action's own name is checked before its sub-menu is
// entered, so a sub-menu's action (such as `unZYRInterno`) can be found as well as its entries.
// Returns the first match, or null when no action has the name.
QAction *achaEm(const QList<QAction *> &itens, const QString &nome)
{
    for (QAction *a : itens) {
        if (a->objectName() == nome)
            return a;
        if (a->menu())
            if (QAction *achado = achaEm(a->menu()->actions(), nome))
                return achado;
    }
    return nullptr;
}

// An entry as the user reaches it: through the menu bar's sub-menus.
QAction *acha(const QMenuBar *menu, const QString &nome)
{
    return achaEm(menu->actions(), nome);
}

// The shell's window with a module menu copied into its menu bar; the copy's clicks are counted.
struct JanelaComMenu
{
    // `origem` is the module's bar and is never shown. `alvo` gets no parent until the constructor
    // hands it to the window, which then owns it.
    QMainWindow janela;
    QMenuBar origem;
    QMenuBar *alvo = new QMenuBar;
    TMenuGroup grupo{&janela};
    // Declared after `grupo` so that it is built once the group exists and destroyed before it.
    QSignalSpy clicados{&grupo, &TMenuGroup::menuClicado};

    JanelaComMenu()
    {
        janela.setObjectName(QStringLiteral("frKelmo"));
        janela.setCentralWidget(new QWidget);
        janela.setMenuBar(alvo);
    }
    // Shown and active, so that clicks and keys reach it as a person's do.
    bool mostra()
    {
        // Sized so the bar can lay out its entries at positions a mouse click can reach. Returns
        // false when the window never becomes active, and callers verify that result.
        janela.resize(500, 300);
        janela.show();
        return QTest::qWaitForWindowActive(&janela);
    }
};

// Keeps the bar's order and includes hidden actions. A name missing from the result therefore
// means the entry was not copied at all, not merely hidden.
QStringList nomesTopo(const QMenuBar *menu)
{
    QStringList nomes;
    for (QAction *a : menu->actions())
        nomes.append(a->objectName());
    return nomes;
}

} // namespace

// Each private slot is one test; every `_data` slot feeds rows to the slot of the same name. Two
// members hold the per-run settings folder and the demo database.
class TstMontaMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void copiaFormataEFiltra_data();
    void copiaFormataEFiltra();
    void copiaPropriedades();

    void montaFolha();
    void segundoMontarLiberaPrimeiro();
    void semClasseDeixaMenu_data();
    void semClasseDeixaMenu();
    void cliqueAbreTelaMdi();
    void botoesPorPrivilegio();
    void moduloPushSemPush();
    void itensEspeciais_data();
    void itensEspeciais();
    void ajudaBiRegistraLeitura();
    void cliqueRegistradoEAtividade();
    void telaDoPush();
    void cliqueQueTrocaDeModulo();
    void usuarioDoBanco();
    void privilegiosDoBancoAcompanhamMudancas();
    void entradasComoAPessoaAsAlcanca();
    void subMenusComoAPessoaOsAbre();
    void atualizaMenuReaplicaPrivilegios();
    void recargaRefazRelatorios();
    void desenhoDosMenus_data();
    void desenhoDosMenus();

private:
    // Removed together with the test object. The settings path points into it, so no settings
    // outlive the run.
    QTemporaryDir m_configuracao;
    // Created in `initTestCase`, after the settings and paths are redirected, and released in
    // `cleanupTestCase`.
    std::unique_ptr<TestDatabase> m_banco;
};

void TstMontaMenu::initTestCase()
{
    // Qt's test mode sends the standard locations to test folders instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // Settings of our own: other tests run at the same time.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configuracao.path());
    // Dialogs go through the scripted service; `init` clears it before every test.
    TDialogService::setScripted(true);
    // The distribution folder comes from `KELMO_DIST_DIR`; an unset variable gives an empty path.
    TProgramFolder::setPath(QString::fromLocal8Bit(qgetenv("KELMO_DIST_DIR")));
    m_banco = std::make_unique<TestDatabase>(QStringLiteral("demo"));
    // If the database is not valid, this check fails `initTestCase`, and QtTest then skips every
    // test.
    QVERIFY(m_banco->isValid());
    // Handles are registered before the components package is loaded; the loaded package's handle
    // is kept in a global for the tests.
    TInitPacotes::RegistraHandles();
    HZYR = TClassesKelmoBase::LoadPackage(QStringLiteral("ZYRPackagesComponents"));
}

// Tests change globals, settings and the privilege source, so each one starts again from these
// defaults.
void TstMontaMenu::init()
{
    LimpaSessaoUsuario();
    WP_PERSONALIZACAO_CODIGO = 0;
    WP_PODE_VER_LOG_EXECUCAO = false;
    // Clears the application's settings file in the temporary folder, such as the edition and push
    // folder written by earlier tests.
    QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo")).clear();
    TDialogService::limpa();
    // Default user: the first function lists the privileged items and the second tells whether the
    // user is master. With this list, `montaFolha` expects `rhCadTrabalhador_TTRABALHADOR__CAD`
    // enabled and `rhCadCargo_TCARGO__CAD` disabled, and report 2001 present and enabled.
    TMenuGroup::setFonteUsuario(
        {[] { return QStringList{"RHCADTRABALHADOR_", "RHFERIAS_", "2001"}; }, [] { return false; }});
}

void TstMontaMenu::cleanupTestCase()
{
    // An empty source makes the group read privileges from the database, which `usuarioDoBanco`
    // relies on. It is left empty before the database is released.
    TMenuGroup::setFonteUsuario({});
    m_banco.reset();
}

// Each row pairs an installation (personalization code, intranet user code, log permission) with
// the top-level names and sub-menu visibility the copy should give.
void TstMontaMenu::copiaFormataEFiltra_data()
{
    QTest::addColumn<int>("personalizacao");
    QTest::addColumn<int>("intranet");
    QTest::addColumn<bool>("podeVerLog");
    QTest::addColumn<QStringList>("topo");
    QTest::addColumn<bool>("internoVisivel");  // a -1 entry of a sub-menu
    QTest::addColumn<bool>("logVisivel");
    QTest::addColumn<bool>("liberarVisivel");

    // A customer's installation keeps none of the -1 menus. The log entry stays hidden even though
    // `podeVerLog` is true.
    QTest::newRow("cliente") << 1234 << 0 << true << QStringList{"unSobre", "unConsultas"} << false << false
                             << false;
    // Code 50 keeps the internal top-level menus. `unZYRInterno` is copied although its source
    // action was hidden, while `unOcultoInterno`, also hidden, is dropped.
    QTest::newRow("instalação da ZYR")
        << 50 << 0 << false << QStringList{"unSobre", "unConsultas", "unZYRInterno", "unOutroInterno"} << true
        << false << true;
    // A nonzero intranet user in a customer's installation sees the log and release entries but
    // still none of the -1 menus.
    QTest::newRow("funcionário pela intranet num cliente")
        << 1234 << 80001 << true << QStringList{"unSobre", "unConsultas"} << false << true << true;
}

void TstMontaMenu::copiaFormataEFiltra()
{
    QFETCH(int, personalizacao);
    QFETCH(int, intranet);
    QFETCH(bool, podeVerLog);
    QFETCH(QStringList, topo);
    QFETCH(bool, internoVisivel);
    QFETCH(bool, logVisivel);
    QFETCH(bool, liberarVisivel);
    WP_PERSONALIZACAO_CODIGO = personalizacao;
    WP_CODIGOUSUARIOINTRANET = intranet;
    WP_PODE_VER_LOG_EXECUCAO = podeVerLog;
    // Fixed for every row so that only the fetched columns vary.
    WP_PERMISSOES_WEB = {24};

    QMainWindow janela;
    // Held by a `unique_ptr` so the source can be destroyed before the test ends, at the last
    // check.
    auto origem = std::make_unique<QMenuBar>();
    item(origem.get(), QStringLiteral("unSobre"), QStringLiteral("  sobre  o sistema "));
    QMenu *consultas = submenu(origem.get(), QStringLiteral("unConsultas"), QStringLiteral("  consultas   gerais "));
    item(consultas, QStringLiteral("unNotas_"), QStringLiteral(" notas  do dia. por conta "));
    // The fourth argument becomes the action's tag (see `copiaPropriedades`); -1 marks the entries
    // the filtering treats as internal.
    item(consultas, QStringLiteral("unInterno_"), QStringLiteral("Interno"), -1);
    item(consultas, QStringLiteral("unLogExecucao___pro"), QStringLiteral("Log"));
    item(consultas, QStringLiteral("unLiberarInativacaoEmpresas___pro"), QStringLiteral("Liberar"));
    QMenu *zyr = submenu(origem.get(), QStringLiteral("unZYRInterno"), QStringLiteral("ZYR (interno)"), -1);
    zyr->menuAction()->setVisible(false);
    item(zyr, QStringLiteral("unA_"), QStringLiteral("A"));
    QMenu *oculto = submenu(origem.get(), QStringLiteral("unOcultoInterno"), QStringLiteral("Oculto"), -1);
    oculto->menuAction()->setVisible(false);
    item(oculto, QStringLiteral("unB_"), QStringLiteral("B"));
    QMenu *outro = submenu(origem.get(), QStringLiteral("unOutroInterno"), QStringLiteral("Outro"), -1);
    item(outro, QStringLiteral("unC_"), QStringLiteral("C"));

    QMenuBar alvo(&janela);
    TMenuGroup grupo(&janela);
    grupo.MontaMenu(origem.get(), &alvo);

    QCOMPARE(nomesTopo(&alvo), topo);
    // A leaf at the top level keeps its text exactly as written, spaces included.
    QCOMPARE(alvo.actions().at(0)->text(), QStringLiteral("  sobre  o sistema "));
    // A sub-menu's title is trimmed, runs of spaces are collapsed to one, and its first letter is
    // capitalized: "  consultas   gerais " becomes "Consultas gerais".
    QCOMPARE(alvo.actions().at(1)->text(), QStringLiteral("Consultas gerais"));
    // Hidden children are still copied in source order, so indexes 1 to 3 are the internal, log
    // and release entries.
    const QList<QAction *> filhos = alvo.actions().at(1)->menu()->actions();
    // An entry's text is normalized as well, with a capital after each full stop: " notas  do dia.
    // por conta " becomes "Notas do dia. Por conta".
    QCOMPARE(filhos.at(0)->text(), QStringLiteral("Notas do dia. Por conta"));
    QCOMPARE(filhos.at(1)->isVisible(), internoVisivel);
    QCOMPARE(filhos.at(2)->isVisible(), logVisivel);
    QCOMPARE(filhos.at(3)->isVisible(), liberarVisivel);

    // The copies go with the module's form.
    QPointer<QAction> copia = filhos.at(0);
    origem.reset();
    QVERIFY(copia.isNull());
    QVERIFY(alvo.actions().isEmpty());
}

void TstMontaMenu::copiaPropriedades()
{
    // A master user with an empty list, so privilege filtering disables nothing and only the
    // copied properties are under test.
    TMenuGroup::setFonteUsuario({[] { return QStringList{}; }, [] { return true; }});
    QMainWindow janela;
    QMenuBar origem;
    QMenu *opcoes = submenu(&origem, QStringLiteral("unOpcoes"), QStringLiteral("Opções"));
    auto *grupoRadio = new QActionGroup(opcoes);
    QAction *a = item(opcoes, QStringLiteral("unModoA_"), QStringLiteral("A"), 12);
    QAction *b = item(opcoes, QStringLiteral("unModoB_"), QStringLiteral("B"));
    // Both radio entries are checkable, carry the dynamic property `groupIndex` and sit in one
    // exclusive group.
    for (QAction *r : {a, b}) {
        r->setCheckable(true);
        r->setProperty("groupIndex", 3);
        grupoRadio->addAction(r);
    }
    a->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    opcoes->addSeparator();
    QMenu *nivel = submenu(opcoes, QStringLiteral("mmNivel"), QStringLiteral("Nível"), 7);
    item(nivel, QStringLiteral("unFundo_"), QStringLiteral("Fundo"));

    QMenuBar alvo(&janela);
    TMenuGroup grupo(&janela);
    grupo.MontaMenu(&origem, &alvo);

    QMenu *copia = alvo.actions().at(0)->menu();
    QVERIFY(copia);
    QCOMPARE(copia->objectName(), QStringLiteral("unOpcoes"));
    const QList<QAction *> itens = copia->actions();
    // A, B, the separator and the `Nível` sub-menu, in source order.
    QCOMPARE(itens.size(), 4);
    QCOMPARE(itens.at(0)->property("tag").toInt(), 12);
    QCOMPARE(itens.at(0)->property("groupIndex").toInt(), 3);
    QCOMPARE(itens.at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    QVERIFY(itens.at(0)->isCheckable());
    QVERIFY(itens.at(0)->actionGroup());
    // The copies share a single group of their own, so their exclusive checking still works
    // between them.
    QCOMPARE(itens.at(0)->actionGroup(), itens.at(1)->actionGroup());
    QVERIFY(itens.at(2)->isSeparator());
    QCOMPARE(itens.at(3)->objectName(), QStringLiteral("mmNivel"));
    // A nested sub-menu keeps its object name and tag, and its entries are copied beneath it.
    QCOMPARE(itens.at(3)->property("tag").toInt(), 7);
    QCOMPARE(itens.at(3)->menu()->actions().at(0)->objectName(), QStringLiteral("unFundo_"));
}

void TstMontaMenu::montaFolha()
{
    JanelaTeste t;
    TMontadorMenu montador(&t.janela);
    int travas = 0, liberacoes = 0;
    // The lock and release callbacks are counted so the test can show the assembly locks exactly
    // once and releases exactly once.
    montador.setTrava([&] { ++travas; }, [&] { ++liberacoes; });
    QVERIFY(montador.MontarMenu(t.menu, tsNimra));
    QCOMPARE(travas, 1);
    QCOMPARE(liberacoes, 1);
    QVERIFY(montador.FForm());
    // The module's form is kept only for its menus and is never shown.
    QVERIFY(!montador.FForm()->isVisible());
    QCOMPARE(WP_SISTEMA, tsNimra);
    QCOMPARE(montador.FSistema(), 2);

    // The expected top level is the form's own bar, in the same order, less the internal menu.
    QStringList esperado = nomesTopo(montador.FForm()->menuBar());
    esperado.removeAll(QStringLiteral("unZYRInterno")); // maker-only, hidden in a customer's installation
    QCOMPARE(nomesTopo(t.menu), esperado);

    QAction *trabalhador = acha(t.menu, QStringLiteral("rhCadTrabalhador_TTRABALHADOR__CAD"));
    QAction *cargo = acha(t.menu, QStringLiteral("rhCadCargo_TCARGO__CAD"));
    QVERIFY(trabalhador && cargo);
    QVERIFY(trabalhador->isEnabled());
    QVERIFY(!cargo->isEnabled());
    // The payroll report the user may run is listed among the module's reports.
    QAction *resumo = acha(t.menu, QStringLiteral("mmGerador_Rel_Aut_2001"));
    QVERIFY(resumo);
    QVERIFY(resumo->isEnabled());
}

void TstMontaMenu::segundoMontarLiberaPrimeiro()
{
    JanelaTeste t;
    TMontadorMenu montador(&t.janela);
    QVERIFY(montador.MontarMenu(t.menu, tsNimra));
    // Guarded pointers to the first build's form, group and a copied entry, so the rebuild can be
    // shown to delete them.
    QPointer<QMainWindow> primeiro = montador.FForm();
    QPointer<TMenuGroup> grupo = montador.MenuGroup();
    QPointer<QAction> item = acha(t.menu, QStringLiteral("rhCadTrabalhador_TTRABALHADOR__CAD"));
    const int itensTopo = t.menu->actions().size();
    QVERIFY(item);

    QVERIFY(montador.MontarMenu(t.menu, tsNimra));
    QVERIFY(primeiro.isNull());
    QVERIFY(grupo.isNull());
    QVERIFY(item.isNull());
    QVERIFY(montador.FForm());
    // The rebuild replaces the copied top level instead of adding to it.
    QCOMPARE(t.menu->actions().size(), itensTopo);
    // The module form is the window's only `QMainWindow` child, so no earlier form is left behind.
    QCOMPARE(t.janela.findChildren<QMainWindow *>().size(), 1);
}

void TstMontaMenu::semClasseDeixaMenu_data()
{
    QTest::addColumn<int>("tipo");
    // A system type with no module form, and the financial module once its class is cleared just
    // below.
    QTest::newRow("módulo sem form") << int(tsDorvik);
    QTest::newRow("financeiro sem variante") << int(tsFinanceiro);
}

void TstMontaMenu::semClasseDeixaMenu()
{
    QFETCH(int, tipo);
    // With no financial class set, the `tsFinanceiro` row finds no form to build.
    TMontadorMenu::setCLASSE_FINANCEIRO({});
    JanelaTeste t;
    QAction *antigo = t.menu->addAction(QStringLiteral("Antigo"));
    TMontadorMenu montador(&t.janela);
    bool travou = false;
    montador.setTrava([&] { travou = true; }, [] {});
    // A failed build returns false before taking the lock and leaves the bar with only the action
    // it already had, though `WP_SISTEMA` is still set to the requested type.
    QVERIFY(!montador.MontarMenu(t.menu, TTypeSistema(tipo)));
    QVERIFY(!travou);
    QCOMPARE(t.menu->actions(), QList<QAction *>{antigo});
    QVERIFY(!montador.FForm());
    QCOMPARE(int(WP_SISTEMA), tipo);
}

void TstMontaMenu::cliqueAbreTelaMdi()
{
    JanelaTeste t;
    TMontadorMenu montador(&t.janela);
    // Records each new-menu click with the entry's object name as its first argument.
    QSignalSpy clicados(&montador, &TMontadorMenu::clicarMenuNovo);
    QVERIFY(montador.MontarMenu(t.menu, tsNimra));
    QAction *trabalhador = acha(t.menu, QStringLiteral("rhCadTrabalhador_TTRABALHADOR__CAD"));
    QVERIFY(trabalhador);
    // With no handler registered for the entry, triggering it opens the entry's form through the
    // callback `JanelaTeste` installed.
    trabalhador->trigger();

    QCOMPARE(t.mdi->subWindowList().size(), 1);
    QCOMPARE(t.mdi->subWindowList().first()->widget()->objectName(), QStringLiteral("frCadTrabalhador"));
    QCOMPARE(clicados.size(), 1);
    QCOMPARE(clicados.first().first().toString(), QStringLiteral("rhCadTrabalhador_TTRABALHADOR__CAD"));
}

void TstMontaMenu::botoesPorPrivilegio()
{
    // Only the notification button and DWQ are listed, DWQ in upper case; `BARRA_DWQ` still
    // enables `barra_DWQ`.
    TMenuGroup::setFonteUsuario({[] { return QStringList{"barra_notificacao", "BARRA_DWQ"}; }, [] { return false; }});
    JanelaTeste t;
    // Enabled before the assembly; the test expects them still enabled after it.
    t.tirso->setEnabled(true);
    t.folha->setEnabled(true);
    TMontadorMenu montador(&t.janela);
    QVERIFY(montador.MontarMenu(t.menu, tsNimra));

    QVERIFY(!t.empresas->isEnabled());
    // The login button is not in the list yet stays enabled.
    QVERIFY(t.login->isEnabled());
    QVERIFY(t.notificacao->isEnabled());
    QVERIFY(t.dwq->isEnabled());
    QVERIFY(t.tirso->isEnabled());
    QVERIFY(!t.sistemas->isEnabled());
    QVERIFY(t.folha->isEnabled());
    // The hidden reference-date refresh has no privilege: module libraries still click it.
    t.refresh->hide();
    QSignalSpy refresh(t.refresh, &QToolButton::clicked);
    // `click` works on a hidden button only while it is enabled, so a count of one shows the
    // refresh button was left enabled.
    t.refresh->click();
    QCOMPARE(refresh.count(), 1);

    // A press on any tool button restarts the idle time.
    const QDateTime inicio(QDate(2026, 3, 2), QTime(9, 0));
    // The clock is fixed so the timer's start can be compared exactly; the timer starts at
    // `inicio`.
    TKelmoClock::setNow(inicio);
    TClassTemporizador temporizador;
    WP_TEMPORIZADOR = &temporizador;
    TKelmoClock::setNow(inicio.addSecs(90));
    // A press 90 seconds later moves the timer's start to `inicio` plus 90 seconds.
    QTest::mousePress(t.login, Qt::LeftButton);
    QCOMPARE(temporizador.Inicio(), inicio.addSecs(90));
    // The timer is a local, so the global pointer and the fixed clock are reset before it goes.
    WP_TEMPORIZADOR = nullptr;
    TKelmoClock::setNow({});
}

void TstMontaMenu::moduloPushSemPush()
{
    // The push package is loaded, but no push program has been set up.
    TClassesKelmoBase::LoadPackage(QStringLiteral("LibPush"));
    JanelaTeste t;
    TMontadorMenu montador(&t.janela);
    QVERIFY(montador.MontarMenu(t.menu, tsUnara));
    QVERIFY(!t.menu->actions().isEmpty());
    // Every top-level entry of this module is expected hidden; the failure message names the
    // entry.
    for (QAction *topo : t.menu->actions())
        QVERIFY2(!topo->isVisible(), qPrintable(topo->objectName()));
}

void TstMontaMenu::itensEspeciais_data()
{
    QTest::addColumn<bool>("fenra");
    QTest::addColumn<int>("intranet");
    QTest::addColumn<bool>("atendimento");
    // The ordinary edition keeps the service entry enabled; the Fenra edition disables it for
    // customers but not for a nonzero intranet user.
    QTest::newRow("edição comum") << false << 0 << true;
    QTest::newRow("Fenra, cliente") << true << 0 << false;
    QTest::newRow("Fenra, funcionário da ZYR") << true << 80005 << true;
}

void TstMontaMenu::itensEspeciais()
{
    QFETCH(bool, fenra);
    QFETCH(int, intranet);
    QFETCH(bool, atendimento);
    // The edition is read from the settings, so the name resources are reloaded after writing it.
    QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"))
        .setValue(QStringLiteral("NomeSistema/Edicao"), fenra ? QStringLiteral("Fenra") : QString());
    TControleNomeSistema::loadResStr();
    WP_PERSONALIZACAO_CODIGO = 50; // the maker's own installation keeps its internal menu
    WP_CODIGOUSUARIOINTRANET = intranet;
    // A master user, so only the edition and intranet rules decide the service entry.
    TMenuGroup::setFonteUsuario({[] { return QStringList{}; }, [] { return true; }});
    JanelaTeste t;
    TMontadorMenu montador(&t.janela);
    QSignalSpy envios(&montador, &TMontadorMenu::envioRecursosZYR);
    QVERIFY(montador.MontarMenu(t.menu, tsKorvan));

    QAction *interno = acha(t.menu, QStringLiteral("unZYRInterno"));
    QVERIFY(interno);
    // The internal menu is visible because the personalization code is 50.
    QVERIFY(interno->isVisible());
    QCOMPARE(acha(t.menu, QStringLiteral("AtendimentoZYR1"))->isEnabled(), atendimento);

    // The usage report's entry goes to its own handler, not to a screen.
    acha(t.menu, QStringLiteral("unEnviarrecursosutilizadospelosistemaparaaZYR_"))->trigger();
    QCOMPARE(envios.size(), 1);
    // The usage-report entry emits its signal and opens no sub-window.
    QVERIFY(t.mdi->subWindowList().isEmpty());
    // Reloads the name resources from the current settings once the test is done with the edition.
    TControleNomeSistema::loadResStr();
}

void TstMontaMenu::ajudaBiRegistraLeitura()
{
    // User 2 is the one the read flag is stored for at the end of this test.
    WP_CODIGOUSUARIO = 2;
    TMenuGroup::setFonteUsuario({[] { return QStringList{"AJUDABISARVO_"}; }, [] { return false; }});
    QMainWindow janela;
    QMenuBar origem;
    QMenu *ajuda = submenu(&origem, QStringLiteral("unAjuda"), QStringLiteral("Ajuda"));
    item(ajuda, QStringLiteral("unAjudaBISarvo_"), QStringLiteral("Manual do BI"));
    QMenuBar alvo(&janela);
    TMenuGroup grupo(&janela);
    grupo.MontaMenu(&origem, &alvo);
    // The first entry of the first copied menu: the help manual.
    alvo.actions().at(0)->menu()->actions().at(0)->trigger();

    TSQLMGR mgr;
    // The `?` is bound to 2, the user code set above; the trigger should have stored the
    // manual-read flag as `TRUE`.
    mgr.ComandoSQLParams(QStringLiteral("select BDCOMPVALUE from TUSUARIO_ITEMSTELA_CONFIG where BDCODUSU = ? and "
                                        "BDTELA = 'TfrAjudaBISarvo' and BDCOMPNAME = 'ckLeuManual'"),
                         {2});
    QCOMPARE(mgr.FN(QStringLiteral("BDCOMPVALUE")).AsString(), QStringLiteral("TRUE"));
}

void TstMontaMenu::cliqueRegistradoEAtividade()
{
    JanelaTeste t;
    TMontadorMenu montador(&t.janela);
    QVERIFY(montador.MontarMenu(t.menu, tsNimra));
    QStringList respondidos;
    // The key is upper case while the entry's name is mixed case; the handler is still expected to
    // run, so the lookup ignores case.
    TMenuClick::Registra(QStringLiteral("RHCADTRABALHADOR_TTRABALHADOR__CAD"),
                         [&](QAction *item, QWidget *janela) {
                             respondidos << item->objectName();
                             // The handler receives the shell's window, not the module form.
                             QCOMPARE(janela, &t.janela);
                         });
    TClassTemporizador temporizador;
    WP_TEMPORIZADOR = &temporizador;
    acha(t.menu, QStringLiteral("rhCadTrabalhador_TTRABALHADOR__CAD"))->trigger();
    // Registering an empty function removes the handler, so later tests get the default opening
    // again.
    TMenuClick::Registra(QStringLiteral("RHCADTRABALHADOR_TTRABALHADOR__CAD"), {});
    WP_TEMPORIZADOR = nullptr;

    QCOMPARE(respondidos, QStringList{"rhCadTrabalhador_TTRABALHADOR__CAD"});
    // A registered handler replaces the default opening: no sub-window appears.
    QVERIFY(t.mdi->subWindowList().isEmpty());
    // The click is recorded as one action in the activity timer.
    QCOMPARE(temporizador.Acoes().size(), 1);
}

void TstMontaMenu::cliqueQueTrocaDeModulo()
{
    JanelaTeste t;
    TMontadorMenu montador(&t.janela);
    QVERIFY(montador.MontarMenu(t.menu, tsNimra));
    QPointer<QMainWindow> folha = montador.FForm();
    // The clicked entry asks for another module: its own menu and group go while the click runs.
    TMenuClick::Registra(QStringLiteral("rhCadTrabalhador_TTRABALHADOR__CAD"),
                         [&](QAction *, QWidget *) { montador.MontarMenu(t.menu, tsKorvan); });
    TClassTemporizador temporizador;
    WP_TEMPORIZADOR = &temporizador;
    acha(t.menu, QStringLiteral("rhCadTrabalhador_TTRABALHADOR__CAD"))->trigger();
    WP_TEMPORIZADOR = nullptr;
    TMenuClick::Registra(QStringLiteral("rhCadTrabalhador_TTRABALHADOR__CAD"), {});

    // The first module's form is gone.
    QVERIFY(folha.isNull());
    // The bar now holds the new module's entries and none of the old ones.
    QVERIFY(acha(t.menu, QStringLiteral("efLancEntrada_TNOTAS__MOV")));
    QVERIFY(!acha(t.menu, QStringLiteral("rhCadTrabalhador_TTRABALHADOR__CAD")));
    QVERIFY(t.mdi->subWindowList().isEmpty());
}

void TstMontaMenu::telaDoPush()
{
    // A stand-in push program: it notes its arguments; one copy runs as the installed program.
    QTemporaryDir pasta;
    // The program's path inside the folder comes from `ProgramaPush`.
    const QString programa = TUtilTelasPushZYR::ProgramaPush(pasta.path());
    {
        QFile script(programa);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script appends its arguments to `telas.txt` beside itself. Called with `rodando`, it
        // then loops forever, so it stays running as the push program.
        script.write("#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/telas.txt\"\n"
                     "[ \"$1\" = rodando ] && while :; do sleep 1; done\n");
    }
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The settings point the push folder at this directory, which is where `getPushRodando` looks
    // for the running program.
    QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo")).setValue(QStringLiteral("Push/Diretorio"), pasta.path());
    QVERIFY(!TDiretorioPUSH2::getPushRodando());
    QProcess rodando;
    rodando.start(programa, {QStringLiteral("rodando")});
    QVERIFY(rodando.waitForStarted());
    // Polled because the process needs a moment before it is seen as running.
    QTRY_VERIFY(TDiretorioPUSH2::getPushRodando());

    TMenuGroup::setFonteUsuario({[] { return QStringList{}; }, [] { return true; }});
    QMainWindow janela;
    QMenuBar origem;
    QMenu *push = submenu(&origem, QStringLiteral("unPushZYR"), QStringLiteral("Push ZYR"));
    item(push, QStringLiteral("frStatus_"), QStringLiteral("Status"));
    item(push, QStringLiteral("frOutraTela_"), QStringLiteral("Outra"));
    QMenuBar alvo(&janela);
    TMenuGroup grupo(&janela);
    grupo.MontaMenu(&origem, &alvo);
    const QList<QAction *> itens = alvo.actions().at(0)->menu()->actions();
    itens.at(1)->trigger(); // no push screen of that name: nothing opens
    // `Status` runs the push program with its own arguments.
    itens.at(0)->trigger();

    QFile telas(QDir(pasta.path()).filePath(QStringLiteral("telas.txt")));
    // Waits until the file holds more than the 8 bytes of "rodando\n", that is, until the Status
    // call has written its line.
    QTRY_VERIFY(telas.exists() && telas.size() > QByteArray("rodando\n").size());
    QVERIFY(telas.open(QIODevice::ReadOnly));
    // The first line is the running copy's argument; the second holds the arguments the Status
    // entry passed.
    QCOMPARE(QString::fromUtf8(telas.readAll()).split(u'\n', Qt::SkipEmptyParts),
             (QStringList{"rodando", "1 2"}));
    // The looping copy never ends on its own, so it is killed and reaped.
    rodando.kill();
    rodando.waitForFinished();
}

void TstMontaMenu::usuarioDoBanco()
{
    // Privileges are read from the database for the user set below.
    TMenuGroup::setFonteUsuario({});
    WP_CODIGOUSUARIO = 4; // BRUNA, fiscal group
    JanelaTeste t;
    TMontadorMenu montador(&t.janela);
    QVERIFY(montador.MontarMenu(t.menu, tsKorvan));

    QVERIFY(acha(t.menu, QStringLiteral("efLancEntrada_TNOTAS__MOV"))->isEnabled());
    QVERIFY(!acha(t.menu, QStringLiteral("efLancServico_TNOTAS__MOV"))->isEnabled());
    // Push entries are hidden while the push program is not installed.
    QVERIFY(!acha(t.menu, QStringLiteral("unPushZYR"))->isVisible());

    // The office's report lies in its folder; the user has no privilege for it, yet the report
    // menu stays enabled because the entry was listed.
    QAction *relatorio = acha(t.menu, QStringLiteral("mmGerador_Rel_Aut_3001"));
    QVERIFY(relatorio);
    QVERIFY(!relatorio->isEnabled());
    QCOMPARE(relatorio->text(), QStringLiteral("Livro de apuração do ICMS..."));
    // The generated report action's parent is its folder menu, which this checks along with the
    // folder's title.
    auto *pasta = qobject_cast<QMenu *>(relatorio->parent());
    QVERIFY(pasta);
    QCOMPARE(pasta->title(), QStringLiteral("Livros"));
    // The folder is disabled because its only entry is disabled.
    QVERIFY(!pasta->menuAction()->isEnabled());
    QVERIFY(acha(t.menu, QStringLiteral("unRelatorios"))->isEnabled());
    QVERIFY(acha(t.menu, QStringLiteral("mmGerador_Rel_Aut_3002")));
}

void TstMontaMenu::privilegiosDoBancoAcompanhamMudancas()
{
    // The list is kept between switches: every change another workstation can make to the user's
    // privileges must still show at the next switch.
    TMenuGroup::setFonteUsuario({});
    WP_CODIGOUSUARIO = 4; // BRUNA, fiscal group
    // Runs one statement outside the assembly; each step's change reaches the database before the
    // next build.
    const auto sql = [](const QString &comando) {
        TSQLMGR mgr;
        mgr.ComandoSQLParams(comando, {}, true);
    };
    // One step: an optional statement (null for none), the user who logs in, and the expected
    // states of the entry and service launches.
    struct Passo
    {
        const char *mudanca;
        int usuario;
        bool entrada, servico;
    };
    const Passo passos[] = {
        {nullptr, 4, true, false},
        {"insert into TPRIVILEGIO (BDITEMPRIV, BDCODSIS) values ('EFLANCSERVICO_', 3)", 4, true, false},
        {"insert into TPRIVILEGIO_GRUPOUSUARIO (BDCODGRUPO, BDITEMPRIV) values (4, 'EFLANCSERVICO_')", 4, true, true},
        {nullptr, 4, true, true},
        {"delete from TPRIVILEGIO_GRUPOUSUARIO where BDCODGRUPO = 4 and BDITEMPRIV = 'EFLANCENTRADA_'", 4, false, true},
        {"update TGRUPOUSUARIO set BDGRUPOMASTER = 'TRUE' where BDCODGRUPO = 4", 4, true, true},
        {"update TGRUPOUSUARIO set BDGRUPOMASTER = 'FALSE' where BDCODGRUPO = 4", 4, false, true},
        {"delete from TGRUPOUSUARIO_USUARIO where BDCODGRUPO = 4 and BDCODUSU = 4", 4, false, false},
        {"insert into TGRUPOUSUARIO_USUARIO (BDCODGRUPO, BDCODUSU) values (4, 4)", 4, false, true},
        {"insert into TPRIVILEGIO_GRUPOUSUARIO (BDCODGRUPO, BDITEMPRIV) values (4, 'EFLANCENTRADA_')", 4, true, true},
        {nullptr, 1, true, true}, // another user logs in: the administrator
        {nullptr, 4, true, true},
        {"delete from TPRIVILEGIO where BDITEMPRIV = 'EFLANCSERVICO_'", 4, true, false},
    };
    JanelaTeste t;
    TMontadorMenu montador(&t.janela);
    // The same assembler rebuilds the same module at every step, so a result can only come from
    // the privilege list being read again.
    for (const Passo &p : passos) {
        if (p.mudanca)
            sql(QString::fromLatin1(p.mudanca));
        WP_CODIGOUSUARIO = p.usuario;
        QVERIFY(montador.MontarMenu(t.menu, tsKorvan));
        // Names the step that fails, or `(sem mudança)` for a step with no statement.
        const QString passo = QString::fromLatin1(p.mudanca ? p.mudanca : "(sem mudança)");
        QVERIFY2(acha(t.menu, QStringLiteral("efLancEntrada_TNOTAS__MOV"))->isEnabled() == p.entrada, qPrintable(passo));
        QVERIFY2(acha(t.menu, QStringLiteral("efLancServico_TNOTAS__MOV"))->isEnabled() == p.servico,
                 qPrintable(passo));
    }
}

void TstMontaMenu::entradasComoAPessoaAsAlcanca()
{
    // The rules hold where a person meets the entries: in the menu opened with the mouse, and
    // through the shortcut of an entry whose sub-menu was never opened.
    TMenuGroup::setFonteUsuario({[] { return QStringList{"CALCULO_", "FECHA_"}; }, [] { return false; }});
    JanelaComMenu j;
    // Binds the members in declaration order, so the order of `JanelaComMenu`'s members must stay
    // as it is.
    auto &[janela, origem, alvo, grupo, clicados] = j;
    QMenu *cadastros = submenu(&origem, QStringLiteral("unCadastros"), QStringLiteral("Cadastros"));
    QAction *calculo = item(cadastros, QStringLiteral("unCalculo_"), QStringLiteral("Cálculo"));
    QAction *apaga = item(cadastros, QStringLiteral("unApaga_"), QStringLiteral("Apaga"));
    QAction *interno = item(cadastros, QStringLiteral("unInterno_"), QStringLiteral("Interno"), -1);
    QMenu *mais = submenu(cadastros, QStringLiteral("mmMais"), QStringLiteral("Mais"));
    item(mais, QStringLiteral("unFecha_"), QStringLiteral("Fecha"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+F7")));
    item(mais, QStringLiteral("unReabre_"), QStringLiteral("Reabre"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+F8")));

    // Counts openings of the source sub-menu; it must stay unopened while the shortcuts are used.
    QSignalSpy maisAberto(mais, &QMenu::aboutToShow);
    grupo.MontaMenu(&origem, alvo);
    QVERIFY(j.mostra());

    // Ctrl+F8 belongs to the unprivileged `Reabre` and emits nothing, so after both keys only
    // `unFecha_` is counted.
    QTest::keyClick(&janela, Qt::Key_F8, Qt::ControlModifier); // not privileged
    QTest::keyClick(&janela, Qt::Key_F7, Qt::ControlModifier);
    QCOMPARE(clicados.size(), 1);
    QCOMPARE(clicados.first().first().toString(), QStringLiteral("unFecha_"));
    QCOMPARE(maisAberto.size(), 0);

    QAction *topo = alvo->actions().value(0);
    QVERIFY(topo && topo->menu());
    QTest::mouseClick(alvo, Qt::LeftButton, {}, alvo->actionGeometry(topo).center());
    QMenu *aberto = topo->menu();
    QTRY_VERIFY(aberto->isVisible());
    // The test reads the actions built in `origem` and takes their geometry in the menu opened
    // from the bar.
    QVERIFY(calculo->isEnabled() && calculo->isVisible());
    QVERIFY(!apaga->isEnabled());
    QVERIFY(!interno->isVisible());
    // The unprivileged entry is shown, only disabled; a click on it adds no count.
    QVERIFY(!aberto->actionGeometry(apaga).isEmpty());
    QTest::mouseClick(aberto, Qt::LeftButton, {}, aberto->actionGeometry(apaga).center());
    QCOMPARE(clicados.size(), 1);
    QTest::mouseClick(aberto, Qt::LeftButton, {}, aberto->actionGeometry(calculo).center());
    // Polled because the click's handling may arrive after the menu closes.
    QTRY_COMPARE(clicados.size(), 2);
    QCOMPARE(clicados.last().first().toString(), QStringLiteral("unCalculo_"));
}

void TstMontaMenu::subMenusComoAPessoaOsAbre()
{
    // Deep sub-menus are reached by the person: what shows when each opens is what the rules
    // give, exclusive tags after privileges, and an item whose only entry is hidden is hidden.
    TMenuGroup::setFonteUsuario(
        {[] { return QStringList{"FECHA_", "INTERNOA_", "EQUIPE_", "EQUIPE2_"}; }, [] { return false; }});
    // A customer's installation with no intranet user, so -1 entries and exclusive tags both
    // apply.
    WP_PERSONALIZACAO_CODIGO = 1234;
    WP_CODIGOUSUARIOINTRANET = 0;
    JanelaComMenu j;
    auto &[janela, origem, alvo, grupo, clicados] = j;
    QMenu *cadastros = submenu(&origem, QStringLiteral("unCadastros"), QStringLiteral("Cadastros"));
    QMenu *grupo1 = submenu(cadastros, QStringLiteral("mmGrupo"), QStringLiteral("grupo  de   telas"));
    QMenu *sub = submenu(grupo1, QStringLiteral("mmSub"), QStringLiteral("sub"));
    QAction *fecha = item(sub, QStringLiteral("unFecha_"), QStringLiteral(" fecha  o mês "));
    QAction *reabre = item(sub, QStringLiteral("unReabre_"), QStringLiteral("Reabre"));
    // Tag 799 is privileged through `EQUIPE_` but is expected disabled here.
    QAction *equipe = item(sub, QStringLiteral("unEquipe_"), QStringLiteral("Equipe"), 799);
    QAction *interno = item(sub, QStringLiteral("unInterno_"), QStringLiteral("Interno"), -1);
    QMenu *soInterno = submenu(cadastros, QStringLiteral("mmSoInterno"), QStringLiteral("Só interno"));
    item(soInterno, QStringLiteral("unInternoA_"), QStringLiteral("Interno A"), -1);
    QMenu *soEquipe = submenu(cadastros, QStringLiteral("mmSoEquipe"), QStringLiteral("Só equipe"));
    // Its only entry is privileged yet carries tag 784, and the whole item is expected hidden,
    // unlike `mmSoInterno`.
    item(soEquipe, QStringLiteral("unEquipe2_"), QStringLiteral("Equipe 2"), 784);

    grupo.MontaMenu(&origem, alvo);
    TMenuGroup::VerificaMenusExclusivosZYR(alvo); // as the switch does after the copy
    QVERIFY(j.mostra());

    QTest::mouseClick(alvo, Qt::LeftButton, {}, alvo->actionGeometry(cadastros->menuAction()).center());
    QTRY_VERIFY(cadastros->isVisible());
    // The title is normalized when the copy is made: "grupo  de   telas" becomes "Grupo de telas".
    QCOMPARE(grupo1->menuAction()->text(), QStringLiteral("Grupo de telas"));
    QVERIFY(grupo1->menuAction()->isEnabled()); // by the privileged entry two levels down
    // Its only entry is the maker's, hidden here: the item then counts as an entry of its own.
    QVERIFY(soInterno->menuAction()->isVisible());
    QVERIFY(!soInterno->menuAction()->isEnabled());
    QVERIFY(!soEquipe->menuAction()->isVisible());

    QTest::mouseClick(cadastros, Qt::LeftButton, {}, cadastros->actionGeometry(grupo1->menuAction()).center());
    QTRY_VERIFY(grupo1->isVisible());
    QTest::mouseClick(grupo1, Qt::LeftButton, {}, grupo1->actionGeometry(sub->menuAction()).center());
    QTRY_VERIFY(sub->isVisible());
    // " fecha  o mês " is trimmed, collapsed and capitalized.
    QCOMPARE(fecha->text(), QStringLiteral("Fecha o mês"));
    QVERIFY(fecha->isEnabled());
    QVERIFY(!reabre->isEnabled());
    QVERIFY(!equipe->isEnabled()); // privileged, but the staff's
    QVERIFY(!interno->isVisible());
    // `Reabre` is disabled, so the click emits nothing; the `Fecha` click is then the only one
    // counted.
    QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(reabre).center());
    QCOMPARE(clicados.size(), 0);
    QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(fecha).center());
    QTRY_COMPARE(clicados.size(), 1);
    QCOMPARE(clicados.first().first().toString(), QStringLiteral("unFecha_"));
}

void TstMontaMenu::atualizaMenuReaplicaPrivilegios()
{
    JanelaTeste t;
    TMontadorMenu montador(&t.janela);
    // Under the default source, the position entry starts disabled.
    QVERIFY(montador.MontarMenu(t.menu, tsNimra));
    QAction *cargo = acha(t.menu, QStringLiteral("rhCadCargo_TCARGO__CAD"));
    QVERIFY(!cargo->isEnabled());

    TMenuGroup::setFonteUsuario({[] { return QStringList{"RHCADCARGO_"}; }, [] { return false; }});
    // The argument is not used: both this call and the one with an empty string reapply the
    // privileges.
    AtualizaMenu(QStringLiteral("ignorado"));
    QVERIFY(cargo->isEnabled());
    QAction *trabalhador = acha(t.menu, QStringLiteral("rhCadTrabalhador_TTRABALHADOR__CAD"));
    // The new list replaces the old one, so the worker entry, privileged before, is now disabled.
    QVERIFY(!trabalhador->isEnabled());

    // A user moved into the master group gets every entry on the refresh too.
    TMenuGroup::setFonteUsuario({[] { return QStringList{}; }, [] { return true; }});
    // A master user gets every entry after the refresh, whatever the list holds.
    AtualizaMenu(QString());
    QVERIFY(cargo->isEnabled());
    QVERIFY(trabalhador->isEnabled());
}

void TstMontaMenu::recargaRefazRelatorios()
{
    // Counts generated report entries in every sub-menu below the bar; `findChildren` walks all
    // levels.
    auto gerados = [](const QMenuBar *menu) {
        int quantos = 0;
        for (QMenu *m : menu->findChildren<QMenu *>())
            for (QAction *a : m->actions())
                quantos += a->objectName().startsWith(QStringLiteral("mmGerador_Rel_Aut_")) ? 1 : 0;
        return quantos;
    };
    JanelaTeste t;
    TMontadorMenu montador(&t.janela);
    QVERIFY(montador.MontarMenu(t.menu, tsNimra));
    QVERIFY(acha(t.menu, QStringLiteral("mmGerador_Rel_Aut_2001")));
    const int antes = gerados(t.menu);

    {
        TSQLMGR mgr;
        // Renumbers report 2001 in the database so the rebuild can be told apart from the first
        // build.
        mgr.ComandoSQLParams(QStringLiteral("update TREPOSITORIO set BDCODREP = 2901 where BDCODREP = 2001"), {}, true);
    }
    // A module library tells the services library its lists changed.
    ExecutaRechargerMenu(nullptr);
    // The recharge drops the old entry and adds the renumbered one, and the total number of
    // generated entries stays the same.
    QVERIFY(!acha(t.menu, QStringLiteral("mmGerador_Rel_Aut_2001")));
    QAction *novo = acha(t.menu, QStringLiteral("mmGerador_Rel_Aut_2901"));
    QVERIFY(novo);
    QCOMPARE(gerados(t.menu), antes);
    {
        TSQLMGR mgr;
        // Puts the number back for later tests.
        mgr.ComandoSQLParams(QStringLiteral("update TREPOSITORIO set BDCODREP = 2001 where BDCODREP = 2901"), {}, true);
    }
}

void TstMontaMenu::desenhoDosMenus_data()
{
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<bool>("desenhado");
    // Code 1207 expects every drop-down owner-drawn; code 50 expects none.
    QTest::newRow("a customer's installation") << 1207 << true;
    QTest::newRow("the maker's own installation") << 50 << false;
}

// Owner-drawn drop-downs, the report folders a recharge rebuilds included; the maker's own
// installation keeps plain menus. The drawing is seen on the folder's picture: the new-entry mark
// "Novo" in red is only the owner drawing's.
void TstMontaMenu::desenhoDosMenus()
{
    QFETCH(int, instalacao);
    QFETCH(bool, desenhado);
    WP_PERSONALIZACAO_CODIGO = instalacao;
    // Declared before the window and the assembler, so it is destroyed after the menus that use
    // it.
    TEstiloMenuKelmo estilo(QStyleFactory::create(QStringLiteral("Fusion")));
    JanelaTeste t;
    // Marks generated report entries as new, so their folders show the red mark when drawn by this
    // style.
    estilo.setMenuNovo([](const QString &nome) { return nome.startsWith(QLatin1String("mmGerador_Rel_Aut_")); });
    TMontadorMenu montador(&t.janela);
    montador.setEstiloMenu(&estilo);
    QVERIFY(montador.MontarMenu(t.menu, tsNimra));
    // The drop-downs as a person reaches them, through the menu bar's entries.
    const std::function<void(const QList<QAction *> &, QList<QMenu *> &)> junta = [&junta](const QList<QAction *> &itens,
                                                                                          QList<QMenu *> &menus) {
        for (QAction *a : itens)
            if (a->menu()) {
                menus << a->menu();
                junta(a->menu()->actions(), menus);
            }
    };
    // Walks the bar again on each call, since a recharge replaces the report folders.
    const auto menus = [&] {
        QList<QMenu *> todos;
        junta(t.menu->actions(), todos);
        return todos;
    };
    const auto pastasGeradas = [&] {
        QList<QMenu *> pastas;
        for (QMenu *m : menus())
            if (m->objectName().startsWith(QLatin1String("mmGerador_Rel_Aut_Dir_")))
                pastas << m;
        return pastas;
    };
    const QList<QMenu *> antes = pastasGeradas();
    QVERIFY(!antes.isEmpty());
    // The recharge comes before the style count, so the rebuilt folders are counted too.
    ExecutaRechargerMenu(nullptr);
    const QList<QMenu *> depois = pastasGeradas();
    QVERIFY(!depois.isEmpty());
    int desenhados = 0, todos = 0;
    for (QMenu *m : menus()) {
        ++todos;
        desenhados += m->style() == &estilo ? 1 : 0;
    }
    // All or none: every drop-down uses the style, or no drop-down does.
    QCOMPARE(desenhados, desenhado ? todos : 0);

    QMenu *pasta = depois.first();
    // Shown and grabbed so the mark can be found in its pixels.
    pasta->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(pasta));
    const QImage img = pasta->grab().toImage();
    pasta->close();
    int vermelhos = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // A pixel counts as red when red is above 200 and green and blue are both below 60.
            vermelhos += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60 ? 1 : 0;
        }
    QCOMPARE(vermelhos > 0, desenhado);
}

// Creates the application and runs every slot; the `moc` include is needed because `Q_OBJECT` is
// declared in this `.cpp` file.
QTEST_MAIN(TstMontaMenu)
#include "tst_montamenu.moc"
