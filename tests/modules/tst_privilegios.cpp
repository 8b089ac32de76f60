/*
 * Tests for the menu privilege rules. They cover how a privilege key is derived from an entry
 * name, how a user's privilege list enables or disables menu entries, and the special cases for
 * blocked users, per-user imports, single controls, company-dependent entries, tag-marked
 * exclusive entries and lookup by name. Most tests build a throwaway QMenuBar with the helpers
 * below, set the global session variables and settings, call a TMenuGroup method, and then check
 * each action's enabled or visible flag. The shared state is the WP_ globals, the user source
 * installed through setFonteUsuario, and the settings store. init resets all three before every
 * row, so no row sees another row's values.
 */
#include "modules/classeskelmo.h"
#include "classregistry.h"
#include "dialogos.h"
#include "handles.h"
#include "menufixture.h"
#include "modules/privilegios.h"
#include "programfolder.h"
#include "sessao.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// Screens the fixtures' entries open; "TfrSemTela" is deliberately missing.
const QStringList Telas = {QStringLiteral("TfrPlanoContas"), QStringLiteral("TfrStatus"),
                           QStringLiteral("TfrCadUsuario")};

// Adds a leaf action under pai, tagged with tag. The privilege rules in these tests are matched
// against the nome given here.
QAction *folha(QMenu *pai, const QString &nome, int tag = 0)
{
    return MenuFixture::item(pai, nome, {}, tag);
}

// Adds a sub-menu and returns it. The parent is a QWidget, so it can be the menu bar itself or
// another QMenu.
QMenu *submenu(QWidget *pai, const QString &nome, int tag = 0)
{
    return MenuFixture::submenu(pai, nome, {}, tag);
}

// Clears the session and then puts back each global the tests change. The active module is
// tsMalvo, so only rows that set tsUnara act as the push module.
void sessaoLimpa()
{
    LimpaSessaoUsuario();
    WP_SISTEMA = tsMalvo;
    WP_CODIGOUSUARIOINTRANET = 0;
    WP_PERSONALIZACAO_CODIGO = 0;
    WP_USUARIO_BLOQUEADO_SEM_LOGINSENHA_ACS = false;
    WP_EMPRESA = 0;
}
} // namespace

// QtTest runs the private slots in declaration order. It calls init before every test function and
// before every data row.
class TstPrivilegios : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void chaveDoNome_data();
    void chaveDoNome();
    void folhas_data();
    void folhas();
    void submenuSegueFilhos();
    void usuarioBloqueado_data();
    void usuarioBloqueado();
    void importacoesPorUsuario_data();
    void importacoesPorUsuario();
    void habilitarControle_data();
    void habilitarControle();

    void trataMenusEnabledDados_data();
    void trataMenusEnabledDados();
    void trataMenusEnabledItem();
    void trataMenusEnabledRecusa();

    void exclusivos_data();
    void exclusivos();
    void exclusivo784EscondeSubmenu();
    void findMenu();

private:
    // Holds the settings files for the whole run, because QSettings is pointed at this directory
    // in initTestCase.
    QTemporaryDir m_configuracao;
    // Registrars for the names in Telas, kept for the whole run. Entries whose screen is in Telas
    // count as having a screen, and the others (SemTela, RelatorioPush) do not.
    std::vector<std::unique_ptr<TClassRegistrar>> m_telas;
    // A directory that exists. Its path is written as the push folder when a row needs that folder
    // to be present.
    QTemporaryDir m_pastaPush;
};

void TstPrivilegios::initTestCase()
{
    // Qt test mode keeps standard locations away from the real user directories.
    QStandardPaths::setTestModeEnabled(true);
    // Settings of our own: other tests run at the same time.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configuracao.path());
    TDialogService::setScripted(true);
    // qgetenv gives an empty value when the variable is unset, so the program folder is then an
    // empty path.
    TProgramFolder::setPath(QString::fromLocal8Bit(qgetenv("KELMO_DIST_DIR")));
    HZYR = TClassesKelmoBase::LoadPackage(QStringLiteral("ZYRPackagesComponents"));
    // The factory returns nullptr, so no screen is ever built. Only the registration of each name
    // matters to the rules under test.
    for (const QString &tela : Telas)
        m_telas.push_back(std::make_unique<TClassRegistrar>(
            TClassInfoZYR{tela, {}, [](QObject *) -> QObject * { return nullptr; }, {}}));
}

void TstPrivilegios::init()
{
    sessaoLimpa();
    // Wipes the keys rows write (Push/Diretorio, Personalizacao/EquipeContabil,
    // UsuariosInternos/...) so they don't carry into the next row.
    QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo")).clear();
    TDialogService::limpa();
}

void TstPrivilegios::cleanupTestCase()
{
    // Drops the installed user source so no lambda holding row data outlives the tests.
    TMenuGroup::setFonteUsuario({});
    m_telas.clear();
}

// The rows trace ChavePrivilegio. The key is the text after the first two characters up to and
// including the first underscore after them. So "frConfigSistemas_" gives "ConfigSistemas_" and
// "tpTemporizadorTimer_TLOG__PRO" gives "TemporizadorTimer_". With no underscore, or with one only
// inside the first two characters ("a_b"), the key is empty. For "ab_x" the key is just "_".
void TstPrivilegios::chaveDoNome_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("chave");
    QTest::newRow("sufixo vazio") << "frConfigSistemas_"
                                  << "ConfigSistemas_";
    QTest::newRow("tabela e tipo") << "tpTemporizadorTimer_TLOG__PRO"
                                   << "TemporizadorTimer_";
    QTest::newRow("sem sublinhado") << "AtendimentoZYR1" << "";
    QTest::newRow("sublinhado no prefixo") << "a_b" << "";
    QTest::newRow("sublinhado logo após o prefixo") << "ab_x"
                                                   << "_";
}

void TstPrivilegios::chaveDoNome()
{
    QFETCH(QString, nome);
    QFETCH(QString, chave);
    QCOMPARE(TListaPrivilegios::ChavePrivilegio(nome), chave);
}

// Each row puts one leaf under a top menu and an mmConfig sub-menu. The row checks whether
// PrivilegioMenu enables the leaf for the given privilege list, master flag, menu, module and push
// folder.
void TstPrivilegios::folhas_data()
{
    QTest::addColumn<QStringList>("privilegios");
    QTest::addColumn<bool>("master");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("noPush");       // the entry lies in the push menu
    QTest::addColumn<int>("sistema");       // active module
    QTest::addColumn<bool>("pastaPush");    // the push program's folder exists
    QTest::addColumn<bool>("habilitado");

    const QStringList plano{QStringLiteral("SRPLANOCONTAS_")};
    // Matching ignores case and accepts the privilege with the module's two letters
    // ("SRPLANOCONTAS_") or without them ("planocontas_").
    QTest::newRow("chave com prefixo do módulo") << plano << false << "srPlanoContas_TPLANO__CAD" << false
                                                 << int(tsMalvo) << false << true;
    QTest::newRow("chave sem prefixo") << QStringList{"planocontas_"} << false << "srPlanoContas_TPLANO__CAD"
                                       << false << int(tsMalvo) << false << true;
    // A privilege that goes on past the key still matches. Dropping the underscore
    // ("SRPLANOCONTAS") or adding characters in front ("SRXPLANOCONTAS_") does not.
    QTest::newRow("privilégio mais longo que a chave")
        << QStringList{"SRPLANOCONTAS_TPLANO"} << false << "srPlanoContas_TPLANO__CAD" << false << int(tsMalvo) << false
        << true;
    QTest::newRow("privilégio sem o sublinhado") << QStringList{"SRPLANOCONTAS"} << false << "srPlanoContas_TPLANO__CAD"
                                                << false << int(tsMalvo) << false << false;
    QTest::newRow("três caracteres a mais") << QStringList{"SRXPLANOCONTAS_"} << false << "srPlanoContas_TPLANO__CAD"
                                            << false << int(tsMalvo) << false << false;
    QTest::newRow("chave mais longa não casa") << QStringList{"SRPLANO_"} << false << "srPlanoContas_TPLANO__CAD"
                                               << false << int(tsMalvo) << false << false;
    QTest::newRow("sem privilégio") << QStringList{"SRLANCAMENTO_"} << false << "srPlanoContas_TPLANO__CAD"
                                    << false << int(tsMalvo) << false << false;
    QTest::newRow("lista vazia") << QStringList{} << false << "srPlanoContas_TPLANO__CAD" << false << int(tsMalvo)
                                 << false << false;
    // A master user gets the entry even though its screen is not registered.
    QTest::newRow("grupo master") << QStringList{} << true << "srSemTela_X__CAD" << false << int(tsMalvo) << false
                                  << true;
    // With a matching privilege, an entry whose screen is not registered stays disabled.
    QTest::newRow("privilegiada sem tela") << QStringList{"SRSEMTELA_"} << false << "srSemTela_X__CAD" << false
                                           << int(tsMalvo) << false << false;
    // Names starting with "un", in either case, are enabled without a registered screen, as is a
    // name with no underscore under any list.
    QTest::newRow("ação 'un' sem tela") << QStringList{"SRSEMTELA_"} << false << "unSemTela_X__PRO" << false
                                        << int(tsMalvo) << false << true;
    QTest::newRow("ação 'UN' maiúscula") << QStringList{"SRSEMTELA_"} << false << "UNSemTela_X__PRO" << false
                                         << int(tsMalvo) << false << true;
    QTest::newRow("sem sublinhado casa com qualquer lista")
        << QStringList{"QUALQUER"} << false << "unAnotacoesRapidas" << false << int(tsMalvo) << false << true;
    // frStatus_ is enabled only inside the unPushZYR menu or when the active module is tsUnara,
    // even with the privilege present.
    QTest::newRow("chave de push fora do push")
        << QStringList{"STATUS_"} << false << "frStatus_" << false << int(tsMalvo) << false << false;
    QTest::newRow("chave de push no menu push")
        << QStringList{"STATUS_"} << false << "frStatus_" << true << int(tsMalvo) << false << true;
    QTest::newRow("chave de push no módulo push")
        << QStringList{"STATUS_"} << false << "frStatus_" << false << int(tsUnara) << false << true;
    // RelatorioPush has no registered screen. It is enabled in the push menu only when the push
    // folder setting names an existing directory.
    QTest::newRow("push sem tela, com a pasta do push")
        << QStringList{"RELATORIOPUSH_"} << false << "frRelatorioPush_" << true << int(tsMalvo) << true << true;
    QTest::newRow("push sem tela, sem a pasta do push")
        << QStringList{"RELATORIOPUSH_"} << false << "frRelatorioPush_" << true << int(tsMalvo) << false << false;
    // The number at the end of a generated report's name must equal the privilege: "3001" enables
    // it, and "30011" does not.
    QTest::newRow("relatório gerado privilegiado")
        << QStringList{"3001"} << false << "mmGerador_Rel_Aut_3001" << false << int(tsMalvo) << false << true;
    QTest::newRow("relatório gerado sem privilégio")
        << QStringList{"30011"} << false << "mmGerador_Rel_Aut_3001" << false << int(tsMalvo) << false << false;
}

void TstPrivilegios::folhas()
{
    QFETCH(QStringList, privilegios);
    QFETCH(bool, master);
    QFETCH(QString, nome);
    QFETCH(bool, noPush);
    QFETCH(int, sistema);
    QFETCH(bool, pastaPush);
    QFETCH(bool, habilitado);

    // The module is stored as an int in the data table and cast back here.
    WP_SISTEMA = TTypeSistema(sistema);
    // An empty string stands for no push folder.
    QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"))
        .setValue(QStringLiteral("Push/Diretorio"), pastaPush ? m_pastaPush.path() : QString());
    // The lambdas hold copies of the row's list and flag, so they stay valid after the row's
    // locals are gone.
    TMenuGroup::setFonteUsuario({[privilegios] { return privilegios; }, [master] { return master; }});

    QMainWindow janela;
    QMenuBar barra;
    QMenu *topo = submenu(&barra, noPush ? QStringLiteral("unPushZYR") : QStringLiteral("unCadastros"));
    QAction *item = folha(submenu(topo, QStringLiteral("mmConfig")), nome);
    // Starts each leaf in the opposite state, so the check proves PrivilegioMenu set the flag
    // rather than left it alone.
    item->setEnabled(!habilitado);

    TMenuGroup grupo(&janela);
    grupo.PrivilegioMenu(&barra);
    QCOMPARE(item->isEnabled(), habilitado);
    // The top menu's action follows its only leaf, so its flag must equal the leaf's.
    QCOMPARE(topo->menuAction()->isEnabled(), habilitado);
}

// A sub-menu is enabled only when some entry below it is enabled. Separators don't count, and an
// enabled grandchild lifts every level above it.
void TstPrivilegios::submenuSegueFilhos()
{
    TMenuGroup::setFonteUsuario({[] { return QStringList{"SRPLANOCONTAS_"}; }, [] { return false; }});
    QMainWindow janela;
    QMenuBar barra;
    QMenu *cadastros = submenu(&barra, QStringLiteral("unCadastros"));
    QMenu *semNenhum = submenu(cadastros, QStringLiteral("mmOutros"));
    folha(semNenhum, QStringLiteral("srLancamento_TLAN__MOV"));
    semNenhum->addSeparator();
    folha(semNenhum, QStringLiteral("srConciliacao_TCON__MOV"));
    QMenu *comUm = submenu(cadastros, QStringLiteral("mmContas"));
    QAction *plano = folha(comUm, QStringLiteral("srPlanoContas_TPLANO__CAD"));
    QAction *outro = folha(comUm, QStringLiteral("srLancamento_TLAN__MOV"));
    // A bar action whose name matches a granted key, yet has no children.
    QAction *topoFolha = barra.addAction(QStringLiteral("Sobre"));
    topoFolha->setObjectName(QStringLiteral("srPlanoContas_"));

    TMenuGroup grupo(&janela);
    grupo.PrivilegioMenu(&barra);
    // mmOutros has only entries without privilege plus a separator, so it ends disabled.
    QVERIFY(!semNenhum->menuAction()->isEnabled());
    QVERIFY(comUm->menuAction()->isEnabled());
    QVERIFY(plano->isEnabled());
    QVERIFY(!outro->isEnabled());
    // unCadastros is enabled through mmContas, two levels above the privileged leaf.
    QVERIFY(cadastros->menuAction()->isEnabled());
    // A top-level entry without children has nothing to enable it.
    QVERIFY(!topoFolha->isEnabled());
}

// The rows differ only in the intranet code.
void TstPrivilegios::usuarioBloqueado_data()
{
    QTest::addColumn<int>("intranet");
    QTest::addColumn<bool>("outrasHabilitadas");
    QTest::newRow("cliente bloqueado") << 0 << false;
    QTest::newRow("funcionário da ZYR pela intranet") << 80012 << true;
}

// The user is blocked and belongs to the master group. The user-registration entry stays enabled
// in both rows. Other entries are enabled only in the row with a nonzero intranet code, so the
// master flag alone doesn't enable them.
void TstPrivilegios::usuarioBloqueado()
{
    QFETCH(int, intranet);
    QFETCH(bool, outrasHabilitadas);
    WP_USUARIO_BLOQUEADO_SEM_LOGINSENHA_ACS = true;
    WP_CODIGOUSUARIOINTRANET = intranet;
    TMenuGroup::setFonteUsuario({[] { return QStringList{}; }, [] { return true; }});
    QMainWindow janela;
    QMenuBar barra;
    QMenu *util = submenu(&barra, QStringLiteral("unUtilitarios"));
    QAction *cadUsuario = folha(util, QStringLiteral("cdCadUsuario_TUSUARIO__CAD"));
    QAction *outra = folha(util, QStringLiteral("srPlanoContas_TPLANO__CAD"));

    TMenuGroup grupo(&janela);
    grupo.PrivilegioMenu(&barra);
    QVERIFY(cadUsuario->isEnabled());
    QCOMPARE(outra->isEnabled(), outrasHabilitadas);
}

// The rows pin which user code may use each import entry: the rh and ef entries allow user 1 and
// refuse user 2, and the sr entry allows user 2 and refuses user 3.
void TstPrivilegios::importacoesPorUsuario_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("usuario");
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("folha, usuário 1") << "rhImportacaoConcorrentes_TRELATORIOS__IMP" << 1 << true;
    QTest::newRow("folha, usuário 2") << "rhImportacaoConcorrentes_TRELATORIOS__IMP" << 2 << false;
    QTest::newRow("fiscal, usuário 1") << "efImportacaoConcorrentes_TRELATORIOS__IMP" << 1 << true;
    QTest::newRow("contábil, usuário 2") << "srImportacaoConcorrentes_TRELATORIOS__IMP" << 2 << true;
    QTest::newRow("contábil, usuário 3") << "srImportacaoConcorrentes_TRELATORIOS__IMP" << 3 << false;
}

void TstPrivilegios::importacoesPorUsuario()
{
    QFETCH(QString, nome);
    QFETCH(int, usuario);
    QFETCH(bool, habilitado);
    // sessaoLimpa doesn't set WP_CODIGOUSUARIO, so each row sets it here.
    WP_CODIGOUSUARIO = usuario;
    // Master group: without the rule every entry would be enabled.
    TMenuGroup::setFonteUsuario({[] { return QStringList{}; }, [] { return true; }});
    QMainWindow janela;
    QMenuBar barra;
    QAction *item = folha(submenu(&barra, QStringLiteral("unIntegracoes")), nome);
    TMenuGroup grupo(&janela);
    grupo.PrivilegioMenu(&barra);
    QCOMPARE(item->isEnabled(), habilitado);
}

// A control name must equal a privilege as a whole string, ignoring case. Text added before or
// after it fails, and a master user passes with an empty list.
void TstPrivilegios::habilitarControle_data()
{
    QTest::addColumn<QStringList>("privilegios");
    QTest::addColumn<bool>("master");
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("igual ignorando a caixa") << QStringList{"BARRA_EMPRESAS"} << false << true;
    QTest::newRow("só o começo") << QStringList{"barra_empresas_x"} << false << false;
    QTest::newRow("com prefixo") << QStringList{"xxbarra_empresas"} << false << false;
    QTest::newRow("lista vazia") << QStringList{} << false << false;
    QTest::newRow("grupo master") << QStringList{} << true << true;
}

void TstPrivilegios::habilitarControle()
{
    QFETCH(QStringList, privilegios);
    QFETCH(bool, master);
    QFETCH(bool, habilitado);
    // Loads the list and flag directly rather than through a user source.
    TMenuGroup::CarregaPrivilegios(privilegios, master);
    QCOMPARE(TMenuGroup::HabilitarControle(QStringLiteral("barra_empresas")), habilitado);
}

// Each row fills a TMenuData and checks Enabled after TrataMenusEnabled. An entry whose name holds
// VMLV_EMPRESAS is disabled with company 0 and enabled with company 7, even if it was disabled
// before. "incorporadoras" in the directory path or as the item name keeps it enabled, whatever
// the case. The demonstrativos entry needs the personalization code in the team list. Any other
// name keeps its previous flag.
void TstPrivilegios::trataMenusEnabledDados_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("antes");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<int>("personalizacao");
    QTest::addColumn<bool>("depois");
    const QString consulta = QStringLiteral("srConsultaLancamento_VMLV_EMPRESAS_TLAN__CON");
    QTest::newRow("consulta sem empresa") << consulta << "Consultas" << "Lançamentos" << true << 0 << 0 << false;
    QTest::newRow("consulta com empresa, antes desabilitada")
        << consulta << "Consultas" << "Lançamentos" << false << 7 << 0 << true;
    QTest::newRow("incorporadoras no caminho")
        << consulta << "Cadastros\\Incorporadoras" << "Lançamentos" << true << 0 << 0 << true;
    QTest::newRow("o próprio item incorporadoras")
        << consulta << "Cadastros" << "incorporadoras" << true << 0 << 0 << true;
    QTest::newRow("demonstrativos fora da equipe contábil")
        << "demonstrativosAutomatizados1" << "Relatórios" << "Demonstrativos" << true << 0 << 4321 << false;
    QTest::newRow("demonstrativos da equipe contábil")
        << "demonstrativosAutomatizados1" << "Relatórios" << "Demonstrativos" << true << 0 << 1234 << true;
    QTest::newRow("outro nome fica como está") << "srPlanoContas_" << "Cadastros" << "Plano" << false << 0 << 0
                                               << false;
}

void TstPrivilegios::trataMenusEnabledDados()
{
    QFETCH(QString, nome);
    QFETCH(QString, dir);
    QFETCH(QString, item);
    QFETCH(bool, antes);
    QFETCH(int, empresa);
    QFETCH(int, personalizacao);
    QFETCH(bool, depois);
    WP_EMPRESA = empresa;
    WP_PERSONALIZACAO_CODIGO = personalizacao;
    // Written per row because init clears the settings. Code 1234 is in this list and 4321 is not.
    QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"))
        .setValue(QStringLiteral("Personalizacao/EquipeContabil"), QStringLiteral("1234, 5678"));
    TMenuData dado;
    dado.MenuName = nome;
    dado.MenuDir = dir;
    dado.MenuItem = item;
    dado.Enabled = antes;
    // Takes the record by pointer and changes its Enabled field in place.
    TMenuGroup::TrataMenusEnabled(&dado);
    QCOMPARE(dado.Enabled, depois);
}

void TstPrivilegios::trataMenusEnabledItem()
{
    // Company 0, so entries whose name holds VMLV_EMPRESAS qualify to be disabled.
    WP_EMPRESA = 0;
    QMenuBar barra;
    QMenu *consultas = submenu(&barra, QStringLiteral("unConsultas"));
    QAction *direta = folha(consultas, QStringLiteral("srConsultaLancamento_VMLV_EMPRESAS_TLAN__CON"));
    QMenu *sub = submenu(consultas, QStringLiteral("mmMais"));
    QAction *neta = folha(sub, QStringLiteral("srConsultaLancamento_VMLV_EMPRESAS_TLAN__CON"));
    QMenu *outros = submenu(&barra, QStringLiteral("unCadastros"));
    QMenu *subOutros = submenu(outros, QStringLiteral("mmMais"));
    // The same entry two levels below unCadastros, to show that the menu's name decides whether
    // grandchildren are checked.
    QAction *netaOutros = folha(subOutros, QStringLiteral("srConsultaLancamento_VMLV_EMPRESAS_TLAN__CON"));

    // Each call takes the menu's QAction, not the QMenu object.
    TMenuGroup::TrataMenusEnabled(consultas->menuAction());
    TMenuGroup::TrataMenusEnabled(outros->menuAction());
    QVERIFY(!direta->isEnabled());
    // Only the listed menus have their grandchildren checked.
    QVERIFY(!neta->isEnabled());
    QVERIFY(netaOutros->isEnabled());
}

void TstPrivilegios::trataMenusEnabledRecusa()
{
    QObject outro;
    try {
        // A plain QObject is neither of the accepted types, so the call must throw. Reaching QFAIL
        // means it returned normally, and any other exception type escapes the catch and also
        // fails the test.
        TMenuGroup::TrataMenusEnabled(&outro);
        QFAIL("nenhuma exceção");
    } catch (const EArgumentException &e) {
        QCOMPARE(e.Message(), QStringLiteral("TrataMenusEnabled aceita apenas System.Classes TMenuData e TMenuItem"));
    }
}

// Each row tags a sub-menu, sets the intranet and personalization codes and its prior visibility,
// and then checks visibility, enabled state and whether the walk reached the child.
void TstPrivilegios::exclusivos_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("intranet");
    QTest::addColumn<int>("personalizacao");
    QTest::addColumn<bool>("visivelAntes");
    QTest::addColumn<bool>("visivel");
    QTest::addColumn<bool>("habilitado"); // as the menu shows it: a hidden item is never enabled
    QTest::addColumn<bool>("filhosPercorridos");

    // -7992 keeps whatever visibility the entry had and walks its children only while it is
    // visible.
    QTest::newRow("-7992 visível") << -7992 << "mmA" << 0 << 0 << true << true << true << true;
    QTest::newRow("-7992 oculto") << -7992 << "mmA" << 0 << 0 << false << false << false << false;
    // -7991 shows the entry only for intranet codes listed under UsuariosInternos/<menu name>:
    // 80010 is listed and 80011 is not.
    QTest::newRow("-7991 usuário listado") << -7991 << "mmAuditor" << 80010 << 0 << true << true << true << true;
    QTest::newRow("-7991 usuário não listado") << -7991 << "mmAuditor" << 80011 << 0 << true << false << false
                                               << false;
    // 784 can make a hidden entry visible, but its children are never walked.
    QTest::newRow("784 equipe") << 784 << "mmA" << 89999 << 0 << false << true << true << false;
    QTest::newRow("784 instalação da ZYR") << 784 << "mmA" << 0 << 50 << false << true << true << false;
    QTest::newRow("784 cliente") << 784 << "mmA" << 79999 << 51 << true << false << false << false;
    // This name stays hidden under 784 even with the codes that show the entry in other rows.
    QTest::newRow("784 temporizador sem temporizador")
        << 784 << "TPTEMPORIZADORTIMER_TLOG__PRO" << 80000 << 50 << true << false << false << false;
    // -799 shows and walks the entry for 80000. With 90000 and personalization 50, it hides the
    // entry.
    QTest::newRow("-799 equipe") << -799 << "mmA" << 80000 << 0 << false << true << true << true;
    QTest::newRow("-799 fora da faixa") << -799 << "mmA" << 90000 << 50 << true << false << false << false;
    // 799 keeps the entry visible in both rows, but with intranet code 0 it is disabled and its
    // children are left alone.
    QTest::newRow("799 equipe") << 799 << "mmA" << 85000 << 0 << true << true << true << true;
    QTest::newRow("799 cliente") << 799 << "mmA" << 0 << 0 << true << true << false << false;
    // -1 hides the entry for the same codes that show it under -799.
    QTest::newRow("-1") << -1 << "mmA" << 80000 << 50 << true << false << false << false;
    // Tag 0 leaves the entry as it was and walks its children.
    QTest::newRow("sem marca") << 0 << "mmA" << 0 << 0 << true << true << true << true;
}

void TstPrivilegios::exclusivos()
{
    QFETCH(int, tag);
    QFETCH(QString, nome);
    QFETCH(int, intranet);
    QFETCH(int, personalizacao);
    QFETCH(bool, visivelAntes);
    QFETCH(bool, visivel);
    QFETCH(bool, habilitado);
    QFETCH(bool, filhosPercorridos);
    WP_CODIGOUSUARIOINTRANET = intranet;
    WP_PERSONALIZACAO_CODIGO = personalizacao;
    // Semicolon-separated intranet codes, keyed by the menu's object name.
    QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"))
        .setValue(QStringLiteral("UsuariosInternos/mmAuditor"), QStringLiteral("80010;80020"));

    QMenuBar barra;
    QMenu *menu = submenu(&barra, nome, tag);
    // Sets the visibility before the call, so rows can check whether VerificaMenusExclusivosZYR
    // keeps it or changes it.
    menu->menuAction()->setVisible(visivelAntes);
    // A child marked -1 shows whether the walk went below.
    QAction *filho = folha(menu, QStringLiteral("mmFilho"), -1);

    TMenuGroup::VerificaMenusExclusivosZYR(&barra);
    QCOMPARE(menu->menuAction()->isVisible(), visivel);
    QCOMPARE(menu->menuAction()->isEnabled(), habilitado);
    // The child ends hidden only if the walk reached it and applied its -1 tag.
    QCOMPARE(!filho->isVisible(), filhosPercorridos);
}

// With intranet code 0, entries tagged 784 are hidden. A sub-menu left with no visible leaf (one
// hidden by hand, a separator, one tagged 784) is hidden too. mmMisto keeps an untagged entry, so
// it stays visible, and so does unUtilitarios above it.
void TstPrivilegios::exclusivo784EscondeSubmenu()
{
    WP_CODIGOUSUARIOINTRANET = 0;
    QMenuBar barra;
    QMenu *util = submenu(&barra, QStringLiteral("unUtilitarios"));
    QMenu *sub = submenu(util, QStringLiteral("mmEquipe"));
    QAction *oculta = folha(sub, QStringLiteral("mmOculta"));
    oculta->setVisible(false);
    sub->addSeparator();
    folha(sub, QStringLiteral("mmSoEquipe"), 784);
    QMenu *outro = submenu(util, QStringLiteral("mmMisto"));
    folha(outro, QStringLiteral("mmComum"));
    folha(outro, QStringLiteral("mmSoEquipe2"), 784);

    TMenuGroup::VerificaMenusExclusivosZYR(&barra);
    QVERIFY(!sub->menuAction()->isVisible());
    QVERIFY(outro->menuAction()->isVisible());
    QVERIFY(util->menuAction()->isVisible());
}

// findMenu searches by the name without its two-letter prefix and, as the second query shows,
// without the trailing underscore. It returns the QAction it finds, which is the menuAction for a
// sub-menu.
void TstPrivilegios::findMenu()
{
    QMenuBar barra;
    QMenu *util = submenu(&barra, QStringLiteral("unUtilitarios"));
    QMenu *interno = submenu(util, QStringLiteral("unZYRInterno"));
    QAction *profundo = folha(interno, QStringLiteral("unEnviarrecursosutilizadospelosistemaparaaZYR_"));
    QAction *depois = folha(util, QStringLiteral("unEnviarrecursosutilizadospelosistemaparaaZYR_copia"));
    // Kept only as a rival candidate that comes later in the walk.
    Q_UNUSED(depois);
    QCOMPARE(TMenuGroup::findMenu(&barra, QStringLiteral("ZYRInterno")), interno->menuAction());
    // Depth first: the entry inside the earlier sub-menu wins.
    QCOMPARE(TMenuGroup::findMenu(&barra, QStringLiteral("EnviarrecursosutilizadospelosistemaparaaZYR")), profundo);
    // The lowercase query finds nothing, so this lookup is case-sensitive, unlike privilege
    // matching.
    QCOMPARE(TMenuGroup::findMenu(&barra, QStringLiteral("zyrinterno")), nullptr);
}

// Creates the application object that the widgets need and runs every slot. The moc include is
// needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TstPrivilegios)
#include "tst_privilegios.moc"
