/*
 * Tests how TMenuRelatorio puts report entries into a module's menu bar. Each entry is a backslash
 * path ending in a file name, plus its fields. Each test builds a module menu with MenuModulo,
 * passes a list to SetMenu for one target item, and compares the result with arvore's "caption
 * [name]" lines. Other tests cover removal through ExcluiMenuGerador and
 * TMenuGroup::ClearReportMenu, rebuilding from a test database with MontaMenuRelatorio, enabling
 * by privilege, and what a click does. initTestCase sets up the whole run once, and init resets
 * the session, the dialog log and the user source before each test.
 */
#include "modules/classeskelmo.h"
#include "controlemenusistemas.h"
#include "dialogos.h"
#include "handles.h"
#include "menufixture.h"
#include "modules/menurelatorio.h"
#include "programfolder.h"
#include "sessao.h"
#include "testdatabase.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The code becomes the suffix of the generated item's name: code "42" gives
// "mmGerador_Rel_Aut_42". The second field is fixed at 0.
TReportMenuEntry entrada(const QString &caminho, const QString &codigo)
{
    return {caminho, {QStringLiteral("CODIGO=") + codigo, QStringLiteral("CHAVEZYR=0")}};
}

using MenuFixture::submenu;

QAction *folha(QWidget *pai, const QString &nome)
{
    return MenuFixture::item(pai, nome);
}

// The tree below a menu as indented "caption [name]" lines, separators left out.
void arvore(const QMenu *menu, int nivel, QStringList &linhas)
{
    // Separators are skipped, so the expected lists never show them. Each nesting level adds two
    // spaces, so a level-1 item reads "  Mensais [...]".
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        linhas.append(QString(nivel * 2, QLatin1Char(' ')) + a->text() + QStringLiteral(" [") + a->objectName() +
                      QLatin1Char(']'));
        if (a->menu())
            arvore(a->menu(), nivel + 1, linhas);
    }
}

// Starts at level 0 with the menu's children. The menu's own action is not part of the result.
QStringList arvore(const QMenu *menu)
{
    QStringList linhas;
    arvore(menu, 0, linhas);
    return linhas;
}

// A module menu with the three targets; the report menu holds a module-defined sub-menu.
struct MenuModulo
{
    // Members are initialized in declaration order, so each parent menu exists before the child
    // built from it. Moving a line above its parent would pass an unbuilt object.
    QMenuBar barra;
    QMenu *relatorios = submenu(&barra, QStringLiteral("unRelatorios"), QStringLiteral("&Relatórios"));
    QMenu *fiscais = submenu(relatorios, QStringLiteral("unFiscais"), QStringLiteral("Livros &Fiscais"));
    // A leaf inside the module's own folder. Its caption equals its name, as the expected trees
    // show.
    QAction *livro = folha(fiscais, QStringLiteral("efRelLivroEntradas_TNOTAS__REL"));
    // A plain item directly in the report menu. The last pastas row turns it into a folder.
    QAction *resumo = folha(relatorios, QStringLiteral("efRelResumoCfop_TNOTAS__REL"));
    // The other two targets. Both start empty, so anything inside them afterwards was generated.
    QMenu *integracoes = submenu(&barra, QStringLiteral("mmIntegracao"), QStringLiteral("&Integrações"));
    QMenu *consultas = submenu(&barra, QStringLiteral("consultas1"), QStringLiteral("&Consultas"));
    MenuModulo() { barra.setObjectName(QStringLiteral("mmKorvan")); }
};
} // namespace

class TstMenuRelatorio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void alvos();
    void pastas_data();
    void pastas();
    void propriedadesDasEntradas_data();
    void propriedadesDasEntradas();
    void identificadorRepetido();
    void identificadorIgualAItemDoModulo();
    void excluiSoGerados();
    void clearReportMenu();

    void reconstroiSemRestos();
    void habilitacaoAposPrivilegios();
    void cliqueAbreRelatorio();
    void cliqueSemRelatorio();

private:
    // Holds the user-scope settings for the whole run, and is removed when the test object goes
    // away.
    QTemporaryDir m_configuracao;
};

void TstMenuRelatorio::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Settings of our own: other tests run at the same time.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configuracao.path());
    // Dialogs are recorded rather than shown. cliqueSemRelatorio reads them back through
    // TDialogService::registros.
    TDialogService::setScripted(true);
    // Comes from the KELMO_DIST_DIR environment variable. The path is empty if the variable is
    // unset.
    TProgramFolder::setPath(QString::fromLocal8Bit(qgetenv("KELMO_DIST_DIR")));
    // The handle returned by loading the package is kept in the global HZYR.
    HZYR = TClassesKelmoBase::LoadPackage(QStringLiteral("ZYRPackagesComponents"));
}

void TstMenuRelatorio::init()
{
    LimpaSessaoUsuario();
    TDialogService::limpa();
    // The first callable yields the list {"7"}. habilitacaoAposPrivilegios relies on code 7 being
    // enabled and code 8 not. cliqueAbreRelatorio replaces this with "1003".
    TMenuGroup::setFonteUsuario({[] { return QStringList{"7"}; }, [] { return false; }});
}

void TstMenuRelatorio::alvos()
{
    QMenuBar barra;
    submenu(&barra, QStringLiteral("unIntegracoes"), QStringLiteral("A"));
    QMenu *integracao = submenu(&barra, QStringLiteral("UNINTEGRACAO"), QStringLiteral("B"));
    QMenu *consultas = submenu(&barra, QStringLiteral("Consulta1"), QStringLiteral("C"));
    // Each target found is the sub-menu's menuAction, not the QMenu. With no report menu on the
    // bar, relatorios stays null.
    const auto alvos = TMenuRelatorio::AchaAlvos(&barra);
    QCOMPARE(alvos.relatorios, nullptr);
    QCOMPARE(alvos.integracoes, integracao->menuAction()); // a later match replaces an earlier one
    QCOMPARE(alvos.consultas, consultas->menuAction());
}

void TstMenuRelatorio::pastas_data()
{
    QTest::addColumn<QStringList>("caminhos");
    QTest::addColumn<QStringList>("esperado");

    // The module's own tree is unchanged and comes first in every row, because generated items are
    // appended after it.
    const QStringList modulo = {"Livros &Fiscais [unFiscais]",
                                "  efRelLivroEntradas_TNOTAS__REL [efRelLivroEntradas_TNOTAS__REL]",
                                "efRelResumoCfop_TNOTAS__REL [efRelResumoCfop_TNOTAS__REL]"};
    // A bare file name goes straight into the target. It takes code 1 from position 0, and its
    // caption is the name less ".rel_0" plus "...".
    QTest::newRow("sem pastas") << QStringList{"Resumo geral.rel_0"}
                                << (modulo + QStringList{"Resumo geral... [mmGerador_Rel_Aut_1]"});
    // A folder part one character long counts as no folder, so the entry lands at top level as in
    // the row above.
    QTest::newRow("caminho de um caractere é vazio")
        << QStringList{"\\Resumo geral.rel_0"} << (modulo + QStringList{"Resumo geral... [mmGerador_Rel_Aut_1]"});
    // Folders are named Dir_0, Dir_1 in creation order, and "Anuais" is made only once. Inside a
    // folder, sub-folders come before entries, so "Mensais" precedes "Balanço" although Balanço
    // (code 1) was listed first.
    QTest::newRow("pasta comum criada uma vez, pastas antes das entradas")
        << QStringList{"Anuais\\Balanço.rel_1", "Anuais\\Mensais\\DRE.rel_1", "Anuais\\Razão.rel_0"}
        << (modulo + QStringList{"Anuais [mmGerador_Rel_Aut_Dir_0]", "  Mensais [mmGerador_Rel_Aut_Dir_1]",
                                 "    DRE... [mmGerador_Rel_Aut_2]", "  Balanço... [mmGerador_Rel_Aut_1]",
                                 "  Razão... [mmGerador_Rel_Aut_3]"});
    // The folder matches the module's "Livros &Fiscais" once '&' is dropped and case ignored. The
    // entry is added after that folder's existing item rather than in a new folder.
    QTest::newRow("pasta do módulo por legenda sem & e sem caixa")
        << QStringList{"LIVROS FISCAIS\\Registro de inventário.rel_0"}
        << QStringList{"Livros &Fiscais [unFiscais]",
                       "  efRelLivroEntradas_TNOTAS__REL [efRelLivroEntradas_TNOTAS__REL]",
                       "  Registro de inventário... [mmGerador_Rel_Aut_1]",
                       "efRelResumoCfop_TNOTAS__REL [efRelResumoCfop_TNOTAS__REL]"};
    // A plain module item whose name matches the folder, ignoring case, gets the entry nested
    // under it.
    QTest::newRow("entrada simples do módulo por legenda recebe a pasta")
        << QStringList{"EFRELRESUMOCFOP_TNOTAS__REL\\Anexo por estado.rel_0"}
        << (modulo + QStringList{"  Anexo por estado... [mmGerador_Rel_Aut_1]"});
}

void TstMenuRelatorio::pastas()
{
    QFETCH(QStringList, caminhos);
    QFETCH(QStringList, esperado);
    MenuModulo m;
    TReportMenuList lista;
    // Codes are positions plus one, so the expected names end in 1, 2, 3 in list order.
    for (int i = 0; i < caminhos.size(); ++i)
        lista.append(entrada(caminhos.at(i), QString::number(i + 1)));
    TMenuRelatorio gerador(&m.barra);
    gerador.SetMenu(m.relatorios->menuAction(), lista);
    QCOMPARE(arvore(m.relatorios), esperado);
}

void TstMenuRelatorio::propriedadesDasEntradas_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QVariant>("imagem");
    QTest::addColumn<int>("tag");
    // The caption is the file name less its last six characters, plus "...". "Outro.con" has nine
    // characters and gives "Out...", while "ab.rel" has six and leaves only "...".
    QTest::newRow("relatório da ZYR") << "Livro diário.rel_0"
                                      << "Livro diário..." << QVariant(0) << 0;
    // A trailing "_<digit>" becomes imageIndex, and without it the property stays unset. In these
    // rows tag is 0 for the .rel files and 1 for the others.
    QTest::newRow("exportação do escritório") << "Folha banco.exp_1"
                                              << "Folha banco..." << QVariant(1) << 1;
    QTest::newRow("origem desconhecida") << "Outro.con"
                                         << "Out..." << QVariant() << 1;
    QTest::newRow("seis caracteres") << "ab.rel"
                                     << "..." << QVariant() << 0;
}

void TstMenuRelatorio::propriedadesDasEntradas()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, caption);
    QFETCH(QVariant, imagem);
    QFETCH(int, tag);
    MenuModulo m;
    TMenuRelatorio gerador(&m.barra);
    // The consultas menu is empty, so its first action is the new "Pasta" folder and the entry is
    // the first item inside it.
    gerador.SetMenu(m.consultas->menuAction(), {entrada(QStringLiteral("Pasta\\") + arquivo, QStringLiteral("42"))});
    QAction *item = m.consultas->actions().at(0)->menu()->actions().at(0);
    QCOMPARE(item->objectName(), QStringLiteral("mmGerador_Rel_Aut_42"));
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->property("imageIndex"), imagem);
    QCOMPARE(item->property("tag").toInt(), tag);
    // Generated items carry groupIndex 1. ClearReportMenu uses this mark to choose what to remove.
    QCOMPARE(item->property("groupIndex").toInt(), 1);
    // Adding a folder marks the item it was added to.
    QCOMPARE(m.consultas->menuAction()->property("groupIndex").toInt(), 1);
}

void TstMenuRelatorio::identificadorRepetido()
{
    MenuModulo m;
    TMenuRelatorio gerador(&m.barra);
    // The generator remembers the names it has made across SetMenu calls on the same instance, as
    // the throw below shows.
    gerador.SetMenu(m.relatorios->menuAction(), {entrada(QStringLiteral("A\\Um.rel_0"), QStringLiteral("77"))});
    try {
        // The same report listed again, here under the export menu of the same rebuild.
        gerador.SetMenu(m.integracoes->menuAction(), {entrada(QStringLiteral("B\\Dois.exp_0"), QStringLiteral("77"))});
        QFAIL("nenhuma exceção");
    } catch (const EComponentError &e) {
        // The message must name both the item ("mmGerador_Rel_Aut_77") and the report code.
        QVERIFY2(e.Message().contains(QStringLiteral("mmGerador_Rel_Aut_77")), qPrintable(e.Message()));
        QVERIFY(e.Message().contains(QStringLiteral("relatório 77")));
        QCOMPARE(e.ClassName(), QStringLiteral("EComponentError"));
    }
}

// An identifier whose item name the module's own menu already has is refused as well.
void TstMenuRelatorio::identificadorIgualAItemDoModulo()
{
    MenuModulo m;
    // A module item already using the name a generated item would take.
    folha(m.fiscais, QStringLiteral("mmGerador_Rel_Aut_55"));
    TMenuRelatorio gerador(&m.barra);
    try {
        gerador.SetMenu(m.consultas->menuAction(), {entrada(QStringLiteral("Livro.con_0"), QStringLiteral("55"))});
        QFAIL("nenhuma exceção");
    } catch (const EComponentError &e) {
        QVERIFY2(e.Message().contains(QStringLiteral("mmGerador_Rel_Aut_55")), qPrintable(e.Message()));
    }
}

void TstMenuRelatorio::excluiSoGerados()
{
    MenuModulo m;
    TMenuRelatorio gerador(&m.barra);
    // X goes into the module's existing folder, matched by caption. Y creates two new folders,
    // Novos and Sub.
    gerador.SetMenu(m.relatorios->menuAction(),
                    {entrada(QStringLiteral("Livros Fiscais\\X.rel_0"), QStringLiteral("1")),
                     entrada(QStringLiteral("Novos\\Sub\\Y.rel_0"), QStringLiteral("2"))});
    // A static call, so no generator instance is needed. It removes X from the module's folder and
    // deletes both created folders, leaving only the module's items.
    TMenuRelatorio::ExcluiMenuGerador(m.relatorios->menuAction());
    QCOMPARE(arvore(m.relatorios),
             (QStringList{"Livros &Fiscais [unFiscais]",
                          "  efRelLivroEntradas_TNOTAS__REL [efRelLivroEntradas_TNOTAS__REL]",
                          "efRelResumoCfop_TNOTAS__REL [efRelResumoCfop_TNOTAS__REL]"}));
}

void TstMenuRelatorio::clearReportMenu()
{
    // The window is handed to TMenuGroup. It is declared before m, so it is destroyed after the
    // menus.
    QMainWindow janela;
    MenuModulo m;
    TMenuRelatorio gerador(&m.barra);
    gerador.SetMenu(m.relatorios->menuAction(),
                    {entrada(QStringLiteral("Livros Fiscais\\X.rel_0"), QStringLiteral("1")),
                     entrada(QStringLiteral("Novos\\Y.rel_0"), QStringLiteral("2"))});
    // A module item marked like a generated one. The expected tree shows ClearReportMenu removes
    // it as well.
    m.resumo->setProperty("groupIndex", 1);
    TMenuGroup grupo(&janela);
    grupo.ClearReportMenu(m.relatorios->menuAction());
    // Folders without sub-folders keep group index 0: they stay, emptied.
    QCOMPARE(arvore(m.relatorios),
             (QStringList{"Livros &Fiscais [unFiscais]",
                          "  efRelLivroEntradas_TNOTAS__REL [efRelLivroEntradas_TNOTAS__REL]",
                          "Novos [mmGerador_Rel_Aut_Dir_0]"}));
}

void TstMenuRelatorio::reconstroiSemRestos()
{
    // The report lists are read from the "demo" test database. An invalid database ends the test
    // here.
    TestDatabase banco(QStringLiteral("demo"));
    QVERIFY(banco.isValid());
    // WP_SISTEMA picks the module whose lists MontaMenuRelatorio loads.
    WP_SISTEMA = tsMalvo;
    QMainWindow janela;
    MenuModulo m;
    TMenuGroup grupo(&janela);
    grupo.MontaMenuRelatorio(&m.barra);
    const QStringList primeira = arvore(m.relatorios) + arvore(m.consultas);
    // Generated items may land under either target, so both trees are searched.
    QVERIFY(primeira.join(u'\n').contains(QStringLiteral("mmGerador_Rel_Aut_1001")));
    // Rebuilding in place must first remove the previous items. Otherwise the tree would differ,
    // or the repeated codes would throw as in identificadorRepetido.
    grupo.MontaMenuRelatorio(&m.barra);
    QCOMPARE(arvore(m.relatorios) + arvore(m.consultas), primeira);

    WP_SISTEMA = tsNimra; // another module's lists replace these
    grupo.MontaMenuRelatorio(&m.barra);
    const QString depois = (arvore(m.relatorios) + arvore(m.consultas)).join(u'\n');
    // None of the first module's codes may survive the switch.
    QVERIFY(!depois.contains(QStringLiteral("mmGerador_Rel_Aut_1001")));
    QVERIFY(!depois.contains(QStringLiteral("mmGerador_Rel_Aut_1003")));
    QVERIFY(depois.contains(QStringLiteral("mmGerador_Rel_Aut_2001")));
}

void TstMenuRelatorio::habilitacaoAposPrivilegios()
{
    MenuModulo m;
    // The target starts disabled. setPrivilegio must enable it.
    m.relatorios->menuAction()->setEnabled(false);
    TMenuRelatorio gerador(&m.barra);
    gerador.SetMenu(m.relatorios->menuAction(),
                    {entrada(QStringLiteral("Com\\Permitido.rel_0"), QStringLiteral("7")),
                     entrada(QStringLiteral("Sem\\Negado.rel_0"), QStringLiteral("8"))});
    QMainWindow janela;
    TMenuGroup grupo(&janela);
    // Reloads from the user source set in init, which grants code 7 only.
    TMenuGroup::ReLoadPrivilegios();
    grupo.setPrivilegio(m.relatorios->menuAction());
    auto pasta = [&](const QString &titulo) {
        for (QAction *a : m.relatorios->actions())
            if (a->text() == titulo)
                return a;
        return static_cast<QAction *>(nullptr);
    };
    QVERIFY(m.relatorios->menuAction()->isEnabled());
    // "Com" holds code 7 and is enabled. "Sem" holds only code 8 and stays disabled.
    QVERIFY(pasta(QStringLiteral("Com"))->isEnabled());
    QVERIFY(!pasta(QStringLiteral("Sem"))->isEnabled());
}

void TstMenuRelatorio::cliqueAbreRelatorio()
{
    TestDatabase banco(QStringLiteral("demo"));
    QVERIFY(banco.isValid());
    WP_SISTEMA = tsMalvo;
    // Grants the code of the report the test will click.
    TMenuGroup::setFonteUsuario({[] { return QStringList{"1003"}; }, [] { return false; }});
    QMainWindow janela;
    MenuModulo m;
    TMenuGroup grupo(&janela);
    TMenuGroup::ReLoadPrivilegios();
    grupo.MontaMenuRelatorio(&m.barra);
    QAction *item = nullptr;
    // The item's folder comes from the database, so every menu under the bar is searched.
    for (QMenu *menu : m.barra.findChildren<QMenu *>())
        for (QAction *a : menu->actions())
            if (a->objectName() == u"mmGerador_Rel_Aut_1003")
                item = a;
    QVERIFY(item);
    QVERIFY(item->isEnabled());
    // The report screen opens as a top-level widget, so it is found among
    // QApplication::topLevelWidgets.
    item->trigger();
    TfrRelatorioGerador *tela = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<TfrRelatorioGerador *>(w))
            tela = r;
    QVERIFY(tela);
    QCOMPARE(tela->codigo(), QStringLiteral("1003"));
    // The title comes from the report's record in the demo database.
    QCOMPARE(tela->windowTitle(), QStringLiteral("Lançamentos por histórico"));
    // The screen has no parent, so the test deletes it itself.
    delete tela;
}

void TstMenuRelatorio::cliqueSemRelatorio()
{
    TestDatabase banco(QStringLiteral("empty"));
    QVERIFY(banco.isValid());
    // A standalone action carrying only a generated-style name. The click handler works from that
    // name alone, and 555 appears in the recorded dialog.
    QAction item;
    item.setObjectName(QStringLiteral("mmGerador_Rel_Aut_555"));
    // With no such report in the empty database, no screen is returned and exactly one dialog is
    // recorded.
    QCOMPARE(TControleMenuSistemas::OnReportMenuClick(&item), nullptr);
    QCOMPARE(TDialogService::registros().size(), 1);
    QVERIFY(TDialogService::registros().first().texto.contains(QStringLiteral("555")));
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstMenuRelatorio)
#include "tst_menurelatorio.moc"
