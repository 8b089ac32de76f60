// The screen search: its two statements and the in-memory index over one small office menu, the
// popup's filter states, keys, pages and the opening of a screen.
#include "classregistry.h"
#include "controlafavoritos.h"
#include "dialogos.h"
#include "initpacotes.h"
#include "modules/classeskelmo.h"
#include "navigation/selecionamenu.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tsqlmgr.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A small office menu with one row for each rule the statements apply.
const char *const kMenu[][5] = {
    // caption, path, component name, system code ("" = null), tag
    {"Cadastro de Empresas", "Cadastros\\Empresas", "RHCADEMPRESA_TEMPRESAS__CAD", "2", "0"},
    {"Empresa Ativa", "Cadastros", "RHEMPRESAATIVA_X", "2", "0"},
    {"Recibo Simplificado", "Relatórios", "NSRECIBO_X", "2", "0"},
    {"Balancete", "Relatórios\\Contábeis", "SRBALANCETE_VMLV__REL", "4", "0"},
    {"Plano de Contas", "Cadastros", "SRPLANOCONTAS_X", "4", "0"},
    {"Lançamentos", "Movimentos", "SRLANCAMENTOS_X", "4", "0"},
    {"Relatório de &Receitas...", "Relatórios\\Gerador", "mmGerador_Rel_Aut_501", "4", "0"},
    {"Relatório de Despesas", "Relatórios\\Gerador", "mmGerador_Rel_Aut_502", "4", "0"},
    {"Livro D'Água", "Livros Fiscais", "EFLIVRODAGUA_X", "3", "0"},
    {"Configurações", "Sistema", "frConfigSistemas_X", "", "0"},
    {"Ferramentas internas", "Sistema", "frInterno_X", "", "-799"},
    {"Ferramenta do cliente", "Sistema", "frCliente_X", "", "-1"},
    {"Exames Ocupacionais", "Saúde", "SSTEXAMES_X", "19", "0"},
};

// Empties the three tables the search reads, then fills them with four modules, the kMenu rows and
// two repository rows. It runs once, from initTestCase, so every test shares these rows. Tests
// that add or rename rows put them back before they end, so later tests still see exactly this
// menu.
void preencheMenu()
{
    TSQLMGR q;
    q.ComandoSQL(QStringLiteral("delete from tmenu"), true);
    q.ComandoSQL(QStringLiteral("delete from tsistema"), true);
    q.ComandoSQL(QStringLiteral("delete from trepositorio"), true);
    // Each module has a code, a caption and an order value. The expected filter lists in
    // statements_data give the modules in the ascending order of that third value: Folha 1, Fiscal
    // 3, Contábil 4, SST 9.
    const QList<std::tuple<int, QString, int>> sistemas{
        {2, QStringLiteral("Folha"), 1}, {3, QStringLiteral("Fiscal"), 3}, {4, QStringLiteral("Contábil"), 4},
        {19, QStringLiteral("SST"), 9}};
    for (const auto &[cod, nome, ordem] : sistemas)
        q.ComandoSQLParams(QStringLiteral("insert into tsistema (bdcodsis, bddescsis, bdordemzyr) values (?, ?, ?)"),
                           {cod, nome, ordem}, true);
    // The fourth column decides the system code. An empty string (its first char is zero) becomes
    // a null int QVariant, which gives a menu row with no system, as in the "Sistema" rows. Any
    // other string is parsed as an integer. The tag column is always parsed.
    for (const auto &l : kMenu)
        q.ComandoSQLParams(
            QStringLiteral("insert into tmenu (bdmenuitem, bdmenudir, bdmenuname, bdcodsis, bdtag) values (?,?,?,?,?)"),
            {QString::fromUtf8(l[0]), QString::fromUtf8(l[1]), QString::fromUtf8(l[2]),
             *l[3] ? QVariant(QString::fromLatin1(l[3]).toInt()) : QVariant(QMetaType::fromType<int>()),
             QString::fromLatin1(l[4]).toInt()},
            true);
    // The repository lists 502 before 501: within one page the cursor never goes back.
    q.ComandoSQL(QStringLiteral("insert into trepositorio (bdcodrep, bdchavezyr, bdcodsis, bdnomerep) values "
                                "(502, 0, 4, 'Despesas')"),
                 true);
    q.ComandoSQL(QStringLiteral("insert into trepositorio (bdcodrep, bdchavezyr, bdcodsis, bdnomerep) values "
                                "(501, 77, 4, 'Receitas')"),
                 true);
}

// Collects the component names of the result rows in their order, so a whole result can be
// compared with one QStringList.
QStringList nomes(const QList<TLinhaMenu> &menus)
{
    QStringList l;
    for (const TLinhaMenu &m : menus)
        l << m.name;
    return l;
}

// Turns each filter row into "module:total", for example "Contábil:5", so the captions and the
// counts are checked together and in order.
QStringList filtros(const QList<TLinhaFiltro> &lista)
{
    QStringList l;
    for (const TLinhaFiltro &f : lista)
        l << QStringLiteral("%1:%2").arg(f.modulo).arg(f.total);
    return l;
}

// Reads one role from every item of a list widget. Boolean roles come back as "true" or "false"
// through toString, which is how the enabled and recent columns are compared.
QStringList linhas(const QListWidget *lista, int papel = Qt::DisplayRole)
{
    QStringList l;
    for (int i = 0; i < lista->count(); ++i)
        l << lista->item(i)->data(papel).toString();
    return l;
}

// A screen class of the fixture: records what opened and with which parameters.
class TelaTeste : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Class names in the order the registered factories created them. init clears it before each
    // test.
    inline static QStringList abertas;
    // The "Strings" property of the last kept object, filled only when leGuardada runs.
    inline static QStringList parametros;
    // Kept and read later, as a report reads its list when it runs.
    inline static QObjectList guardada;
    // Guarded copies of the kept list: an entry turns null once its object is destroyed. This lets
    // abreTelas check that the object it was handed still exists after the search has returned.
    inline static QList<QPointer<QObject>> vivos;
    // Q_INVOKABLE, so the popup can call it by name through the meta-object system. It keeps the
    // list both as plain pointers and as guarded pointers.
    Q_INVOKABLE void SetListaObj(const QObjectList &lista)
    {
        guardada = lista;
        vivos = {lista.begin(), lista.end()};
    }
    // Each kept object overwrites parametros in turn, so only the last object's "Strings"
    // survives. abreTelas expects exactly one object.
    static void leGuardada()
    {
        for (const QObject *o : std::as_const(guardada))
            parametros = o->property("Strings").toStringList();
    }
};

// Registers a screen class under the given name. Its factory records the name in
// TelaTeste::abertas and returns a TelaTeste. The widget gets the owner as parent only when the
// owner is a widget; qobject_cast gives null otherwise, and the screen is then a top-level window.
void registraTela(const QString &classe)
{
    TClassesKelmoBase::RegisterClass({classe, QString(), [classe](QObject *owner) -> QObject * {
                                          TelaTeste::abertas << classe;
                                          auto *w = new TelaTeste(qobject_cast<QWidget *>(owner));
                                          // Closing the screen deletes it, so screens opened by a
                                          // test do not pile up as live windows.
                                          w->setAttribute(Qt::WA_DeleteOnClose);
                                          return w;
                                      }, {}});
}

// Types as the keyboard does, letters outside ASCII included.
void digita(QWidget *w, const QString &texto)
{
    // ASCII characters go through keyClick. Any other character, such as "ç", is sent as
    // Key_unknown carrying its text, so the edit still inserts it the way a real keyboard would.
    for (const QChar c : texto) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A double click through the window, where the platform's clicks arrive.
void duploClique(QWidget *w, QPoint p)
{
    // Events are sent to the top-level QWindow, so the point is first mapped from the widget's
    // coordinates into the window's.
    QWindow *janela = w->window()->windowHandle();
    const QPoint naJanela = w->mapTo(w->window(), p);
    // A single click comes before the double click, so the sequence resembles the press and
    // release pairs a real double click produces.
    QTest::mouseClick(janela, Qt::LeftButton, {}, naJanela);
    QTest::mouseDClick(janela, Qt::LeftButton, {}, naJanela);
}

} // namespace

class TstPesquisa : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Standard-path test mode sends settings and data locations to test directories instead of
        // the user's own.
        QStandardPaths::setTestModeEnabled(true);
        TDialogService::setScripted(true);
        // The database must be usable before preencheMenu writes to it.
        QVERIFY(m_db.isValid());
        preencheMenu();
        // The two lambdas read the static privilege list and master flag each time they are
        // called. A test changes what the popup sees just by assigning m_privilegios or m_master
        // before the popup reads them.
        TMenuGroup::setFonteUsuario({[] { return m_privilegios; }, [] { return m_master; }});
        // Only these two screen classes can be opened: the company register (from
        // RHCADEMPRESA_TEMPRESAS__CAD) and the report generator that abreTelas drives.
        registraTela(QStringLiteral("TfrCADEMPRESA"));
        registraTela(QStringLiteral("TfrRelatorioPadraoGeradorVMLV"));
        // Opened forms are only shown, so each one becomes an ordinary widget the test can find
        // among the top-level widgets.
        TPackages::setMostraForm([](QWidget *w) { w->show(); });
    }
    void cleanupTestCase()
    {
        // Undoes both hooks so nothing captured by this test object outlives it.
        TMenuGroup::setFonteUsuario({});
        TPackages::setMostraForm(nullptr);
    }
    void init()
    {
        // Resets the session globals before each test. With these values the popup opens on the
        // Contábil module (code 4) plus the shell's entries, as the "opening" row of
        // sequenciasDeFiltro shows.
        WP_CODIGOUSUARIOINTRANET = 0;
        WP_PERSONALIZACAO_CODIGO = 1207;
        WP_SISTEMA = tsMalvo;
        TelaTeste::abertas.clear();
        TelaTeste::parametros.clear();
    }

    // Both statements and the index, for each rule of the text and module clauses.
    void statements_data()
    {
        // Each row gives a filter and what the search must return. codSis is -1 for all modules, 0
        // for the shell's own entries, or a system code. apenas drops the shell's entries.
        // intranet and personalizacao reveal the two tagged rows.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("codSis");
        QTest::addColumn<bool>("apenas");
        QTest::addColumn<bool>("intranet");
        QTest::addColumn<bool>("personalizacao");
        QTest::addColumn<QStringList>("resultado");
        QTest::addColumn<QStringList>("contagens");

        // Counts over the whole menu. Padrão:3 counts the three rows with no system, Ferramentas
        // and Ferramenta do cliente included, although only Configurações is listed. Folha:3
        // counts the NS-prefixed Recibo as well, which is never listed. Contábil:5 counts
        // Balancete, Plano, Lançamentos and both generator reports.
        const QStringList todos{"Padrão:3", "Folha:3", "Fiscal:1", "Contábil:5", "SST:1"};
        // With nothing typed, the expected names follow caption order: Balancete, Cadastro…,
        // Configurações, Empresa…, Exames, Lançamentos, Livro, Plano, then the two "Relatório de"
        // rows.
        QTest::newRow("empty text, all modules: NS and tagged rows counted, not listed")
            << "" << -1 << false << false << false
            << QStringList{"SRBALANCETE_VMLV__REL", "RHCADEMPRESA_TEMPRESAS__CAD", "frConfigSistemas_X",
                           "RHEMPRESAATIVA_X", "SSTEXAMES_X", "SRLANCAMENTOS_X", "EFLIVRODAGUA_X", "SRPLANOCONTAS_X",
                           "mmGerador_Rel_Aut_501", "mmGerador_Rel_Aut_502"}
            << todos;
        QTest::newRow("blank text is no text") << "   " << -1 << false << false << false
                                               << QStringList{"SRBALANCETE_VMLV__REL", "RHCADEMPRESA_TEMPRESAS__CAD",
                                                              "frConfigSistemas_X", "RHEMPRESAATIVA_X", "SSTEXAMES_X",
                                                              "SRLANCAMENTOS_X", "EFLIVRODAGUA_X", "SRPLANOCONTAS_X",
                                                              "mmGerador_Rel_Aut_501", "mmGerador_Rel_Aut_502"}
                                               << todos;
        // The tagged rows are still counted under Padrão:2 even when only one of them is listed.
        // The count depends on the text matching and not on which flags are set.
        QTest::newRow("staff session and in-house installation see the tagged rows")
            << "ferramenta" << -1 << false << true << true << QStringList{"frCliente_X", "frInterno_X"}
            << QStringList{"Padrão:2"};
        // intranet alone lists frInterno_X; personalizacao alone, on the next row, lists
        // frCliente_X. Each flag reveals exactly one of the tagged rows.
        QTest::newRow("staff session only: installation-tagged row stays hidden")
            << "ferramenta" << -1 << false << true << false << QStringList{"frInterno_X"} << QStringList{"Padrão:2"};
        QTest::newRow("in-house installation only") << "ferramenta" << -1 << false << false << true
                                                    << QStringList{"frCliente_X"} << QStringList{"Padrão:2"};
        // The apostrophe in the text must reach the statement without breaking it, and it matches
        // "Livro D'Água".
        QTest::newRow("quote doubled, search runs") << "d'água" << -1 << false << false << false
                                                   << QStringList{"EFLIVRODAGUA_X"} << QStringList{"Fiscal:1"};
        QTest::newRow("word start matches") << "contas" << -1 << false << false << false
                                            << QStringList{"SRPLANOCONTAS_X"} << QStringList{"Contábil:1"};
        // "ancete" sits inside "Balancete" and does not start a word, so nothing matches.
        QTest::newRow("inside a word does not") << "ancete" << -1 << false << false << false << QStringList{}
                                                << QStringList{};
        // Paths match at any position: "ábeis" lies inside "Contábeis" in "Relatórios\Contábeis".
        QTest::newRow("path matches anywhere") << "ábeis" << -1 << false << false << false
                                               << QStringList{"SRBALANCETE_VMLV__REL"} << QStringList{"Contábil:1"};
        // Each spelling adds its own data row. The row name is built from the text so the five
        // rows stay distinct.
        for (const char *texto : {"lanc", "LANC", "LANÇ", "lançã", "LANCA"})
            QTest::newRow(qPrintable(QStringLiteral("accents and case do not count: %1").arg(QString::fromUtf8(texto))))
                << QString::fromUtf8(texto) << -1 << false << false << false << QStringList{"SRLANCAMENTOS_X"}
                << QStringList{"Contábil:1"};
        // Accents typed where the caption has none, and none typed where it has them, both still
        // match: "LÍVRÓ d'agua" finds "Livro D'Água".
        QTest::newRow("accents typed where the caption has none") << "LÍVRÓ d'agua" << -1 << false << false << false
                                                                  << QStringList{"EFLIVRODAGUA_X"}
                                                                  << QStringList{"Fiscal:1"};
        // Two words match only as adjacent text in the typed order.
        QTest::newRow("two words together, in order") << "de contas" << -1 << false << false << false
                                                      << QStringList{"SRPLANOCONTAS_X"} << QStringList{"Contábil:1"};
        QTest::newRow("two words in the other order") << "contas de" << -1 << false << false << false
                                                      << QStringList{} << QStringList{};
        // The trailing blank is part of the text. "empresa " matches "Empresa Ativa" but not
        // "Cadastro de Empresas", where an "s" follows.
        QTest::newRow("trailing blank kept") << "empresa " << -1 << false << false << false
                                             << QStringList{"RHEMPRESAATIVA_X"} << QStringList{"Folha:1"};
        QTest::newRow("without it") << "empresa" << -1 << false << false << false
                                    << QStringList{"RHCADEMPRESA_TEMPRESAS__CAD", "RHEMPRESAATIVA_X"}
                                    << QStringList{"Folha:2"};
        // "%" is taken literally. No caption or path holds it, so both lists are empty rather than
        // everything matching.
        QTest::newRow("% and _ are plain characters") << "%" << -1 << false << false << false << QStringList{}
                                                      << QStringList{};
        // Module 4 with the shell's entries lists frConfigSistemas_X, the only untagged row with
        // no system, next to the Contábil rows. The counts start with a "voltar" row whose total
        // is -1.
        QTest::newRow("a module with the shell's entries")
            << "" << 4 << false << false << false
            << QStringList{"SRBALANCETE_VMLV__REL", "frConfigSistemas_X", "SRLANCAMENTOS_X", "SRPLANOCONTAS_X",
                           "mmGerador_Rel_Aut_501", "mmGerador_Rel_Aut_502"}
            << QStringList{"voltar:-1", "Padrão:3", "Contábil:5"};
        // With the module alone, "re" matches Balancete through its path "Relatórios" and the two
        // generator captions through "Relatório".
        QTest::newRow("a module alone") << "re" << 4 << true << false << false
                                        << QStringList{"SRBALANCETE_VMLV__REL", "mmGerador_Rel_Aut_501",
                                                       "mmGerador_Rel_Aut_502"}
                                        << QStringList{"voltar:-1", "Contábil:3"};
        QTest::newRow("payroll: NS rows neither counted nor listed")
            << "" << 2 << true << false << false << QStringList{"RHCADEMPRESA_TEMPRESAS__CAD", "RHEMPRESAATIVA_X"}
            << QStringList{"voltar:-1", "Folha:2"};
        QTest::newRow("the shell's own entries") << "" << 0 << false << false << false
                                                 << QStringList{"frConfigSistemas_X"}
                                                 << QStringList{"voltar:-1", "Padrão:3"};
        QTest::newRow("all modules but not the shell's") << "" << -1 << true << false << false
                                                         << QStringList{"SRBALANCETE_VMLV__REL",
                                                                        "RHCADEMPRESA_TEMPRESAS__CAD",
                                                                        "RHEMPRESAATIVA_X", "SSTEXAMES_X",
                                                                        "SRLANCAMENTOS_X", "EFLIVRODAGUA_X",
                                                                        "SRPLANOCONTAS_X", "mmGerador_Rel_Aut_501",
                                                                        "mmGerador_Rel_Aut_502"}
                                                         << todos;
    }
    // The same filter runs through the database statements and through the in-memory index. The
    // index must return identical rows and filter counts. Carrega must run before the index's
    // Busca.
    void statements()
    {
        QFETCH(QString, texto);
        QFETCH(int, codSis);
        QFETCH(bool, apenas);
        QFETCH(bool, intranet);
        QFETCH(bool, personalizacao);
        QFETCH(QStringList, resultado);
        QFETCH(QStringList, contagens);
        // The brace order matches the data columns: text, module code, module alone, staff
        // session, in-house installation.
        const Sql::Busca::Filtro f{texto, codSis, apenas, intranet, personalizacao};
        TBuscaBanco banco;
        const TResultadoBusca r = banco.Busca(f);
        QCOMPARE(nomes(r.menus), resultado);
        QCOMPARE(filtros(r.filtros), contagens);
        TIndiceMenus indice;
        indice.Carrega();
        const TResultadoBusca ri = indice.Busca(f);
        QCOMPARE(ri.menus, r.menus);
        QCOMPARE(ri.filtros, r.filtros);
    }

    // A page takes report keys from a repository cursor that only moves forward, and enables by
    // name, name prefix or report code, case ignored.
    void paginaChavesEPrivilegios()
    {
        // Each entry exercises one matching rule. The lower-case full name still enables its row,
        // "SRPLANOCONTAS_" enables as a prefix, and " 502 " with its blanks enables report 502.
        m_privilegios = {QStringLiteral("rhcadempresa_tempresas__cad"), QStringLiteral("SRPLANOCONTAS_"),
                         QStringLiteral(" 502 ")};
        TfrSelecionaMenu popup(&m_janela);
        // The popup is given the statements as its source, so keys and privileges come straight
        // from the tables.
        popup.setFonte(std::make_unique<TBuscaBanco>());
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        digita(popup.edPesquisa(), QStringLiteral("re"));
        QListWidget *lb = popup.lbPesquisa();
        QCOMPARE(linhas(lb), (QStringList{"Balancete", "Relatório de &Receitas...", "Relatório de Despesas"}));
        // 501 is found past 502, which is then behind the cursor and keeps 0.
        QCOMPARE(linhas(lb, TfrSelecionaMenu::PapelChaveZYR), (QStringList{"0", "77", "0"}));
        // Balancete and report 501 have no privilege, while 502 is enabled by its code.
        QCOMPARE(linhas(lb, TfrSelecionaMenu::PapelEnabled), (QStringList{"false", "false", "true"}));

        QTest::keyClick(popup.edPesquisa(), Qt::Key_Z, Qt::ControlModifier); // all modules
        popup.edPesquisa()->clear();
        digita(popup.edPesquisa(), QStringLiteral("cadastro"));
        // "cadastro" matches the path "Cadastros" of all three rows. Empresa Ativa stays disabled
        // because RHEMPRESAATIVA_X matches no entry.
        QCOMPARE(linhas(lb), (QStringList{"Cadastro de Empresas", "Empresa Ativa", "Plano de Contas"}));
        QCOMPARE(linhas(lb, TfrSelecionaMenu::PapelEnabled), (QStringList{"true", "false", "true"}));
        // The class is "Tfr" plus the name's form part: RHCADEMPRESA_TEMPRESAS__CAD gives
        // TfrCADEMPRESA, and favoritoPelaLinha shows SRPLANOCONTAS_X giving TfrPLANOCONTAS.
        QCOMPARE(linhas(lb, TfrSelecionaMenu::PapelClasse).first(), QStringLiteral("TfrCADEMPRESA"));

        // The master group opens every screen from the menus, and so from here.
        m_master = true;
        // Hiding and showing again makes the popup read the master flag anew.
        popup.hide();
        popup.show();
        digita(popup.edPesquisa(), QStringLiteral("re"));
        QCOMPARE(linhas(lb, TfrSelecionaMenu::PapelEnabled), (QStringList{"true", "true", "true"}));
        // m_master is static and persists across tests, so it is reset here.
        m_master = false;
    }

    // A second opening shows its first frame at once and reads the privileges again right after
    // it, without waiting for a key: a screen the user lost shows disabled.
    void reaberturaLeDepoisDoQuadro()
    {
        m_privilegios = {QStringLiteral("RHCADEMPRESA_TEMPRESAS__CAD")};
        TfrSelecionaMenu popup(&m_janela);
        // No source is set, so the popup uses its default one.
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QVERIFY(!popup.RevisaoPendente()); // the first opening reads everything before showing
        QTest::keyClick(popup.edPesquisa(), Qt::Key_Z, Qt::ControlModifier); // all modules
        digita(popup.edPesquisa(), QStringLiteral("cadastro de"));
        QCOMPARE(linhas(popup.lbPesquisa(), TfrSelecionaMenu::PapelEnabled).first(), QStringLiteral("true"));
        popup.hide();

        // The privilege is withdrawn while the popup is hidden. Only the next opening can notice.
        m_privilegios = {};
        popup.show();
        // Right after show the revision is still pending. The popup has not re-read privileges
        // yet.
        QVERIFY(popup.RevisaoPendente());
        // QTRY_VERIFY spins the event loop, which lets the pending re-read run without any key
        // being pressed.
        QTRY_VERIFY(!popup.RevisaoPendente());
        QTest::keyClick(popup.edPesquisa(), Qt::Key_Z, Qt::ControlModifier);
        digita(popup.edPesquisa(), QStringLiteral("cadastro de"));
        QCOMPARE(linhas(popup.lbPesquisa(), TfrSelecionaMenu::PapelEnabled).first(), QStringLiteral("false"));
    }

    // A first opening finds the index still being built on its worker: it answers at once from
    // the statements, with the rows, counts, keys and privileges it shows once the index is in.
    void respostasEnquantoOIndiceSePrepara()
    {
        m_privilegios = {QStringLiteral("SRPLANOCONTAS_"), QStringLiteral(" 502 ")};
        // This window's index is shared through IndiceDaJanela. A new window therefore starts with
        // an index still being prepared, unlike m_janela's.
        QMainWindow janela; // a main window of its own: its index is not built yet
        TfrSelecionaMenu popup(&janela);
        const std::shared_ptr<TIndiceMenus> indice = TfrSelecionaMenu::IndiceDaJanela(&janela);
        QListWidget *lb = popup.lbPesquisa();
        // The texts cover nothing typed, a word start, two words, accents with capitals, a path
        // match and a text nothing matches.
        const QStringList textos{QString(), QStringLiteral("re"), QStringLiteral("relatorio d"), QStringLiteral("LANÇ"),
                                 QStringLiteral("cadastro"), QStringLiteral("xyz")};
        // Keys go straight to the field: no event loop runs, so the index cannot come in meanwhile.
        auto respostas = [&](QWidget *campo) {
            QStringList r;
            for (const QString &texto : textos) {
                popup.edPesquisa()->clear();
                digita(campo, texto);
                r << texto + QLatin1Char('>') + linhas(lb).join(QLatin1Char('|')) + QLatin1Char('/')
                         + linhas(lb, TfrSelecionaMenu::PapelEnabled).join(QLatin1Char(','))
                         + QLatin1Char('/') + linhas(lb, TfrSelecionaMenu::PapelChaveZYR).join(QLatin1Char(','))
                         + QLatin1Char('/') + linhas(popup.lbFiltro(), TfrSelecionaMenu::PapelTotal).join(QLatin1Char(','));
            }
            return r;
        };
        popup.show();
        // Showing the popup starts building the index, and it is still running here.
        QVERIFY(indice->Preparando());
        QTest::keyClick(popup.edPesquisa(), Qt::Key_Z, Qt::ControlModifier); // all modules
        const QStringList enquanto = respostas(popup.edPesquisa());
        // No event loop has run yet, so every answer above came from the statements.
        QVERIFY(!indice->Carregado());
        QVERIFY2(enquanto.contains(QStringLiteral("relatorio d>Relatório de &Receitas...|Relatório de Despesas/false,true/77,0/2")),
                 qPrintable(enquanto.join(QLatin1Char('\n'))));
        QTRY_VERIFY(indice->Carregado());
        // The popup must be active again before the click can put the focus back in the edit.
        QVERIFY(QTest::qWaitForWindowActive(&popup));
        QTest::mouseClick(popup.edPesquisa(), Qt::LeftButton);
        // The second pass types into whichever widget has the focus, and its answers must equal
        // those given before the index existed.
        QCOMPARE(respostas(QApplication::focusWidget()), enquanto);
    }

    // The menu tables change between two openings: once a key is pressed the popup lists only
    // what they hold now, while their new index is still being built and after. A change of
    // privileges alone needs no new index.
    void tabelasMudadasNaoMostramLinhasVelhas()
    {
        m_privilegios = {QStringLiteral("SRLANCAMENTOS_X")};
        QMainWindow janela;
        TfrSelecionaMenu popup(&janela);
        const std::shared_ptr<TIndiceMenus> indice = TfrSelecionaMenu::IndiceDaJanela(&janela);
        QListWidget *lb = popup.lbPesquisa();
        auto procura = [&](const QString &texto) {
            popup.edPesquisa()->clear();
            digita(popup.edPesquisa(), texto);
            return linhas(lb).join(QLatin1Char('|')) + QLatin1Char('/')
                   + linhas(lb, TfrSelecionaMenu::PapelEnabled).join(QLatin1Char(','));
        };
        popup.show();
        // The first lookup runs against a fully built index.
        QTRY_VERIFY(indice->Carregado());
        QTest::keyClick(popup.edPesquisa(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(procura(QStringLiteral("lanç")), QStringLiteral("Lançamentos/true"));
        popup.hide();

        TSQLMGR q;
        // Renames the Lançamentos row in place. The test calls it once to change the tables and
        // again at the end to restore them.
        auto renomeia = [&q](const char *caption) {
            q.ComandoSQLParams(QStringLiteral("update tmenu set bdmenuitem = ? where bdmenuname = 'SRLANCAMENTOS_X'"),
                               {QString::fromUtf8(caption)}, true);
        };
        renomeia("Lançamentos contábeis");
        popup.show();
        QTest::keyClick(popup.edPesquisa(), Qt::Key_Z, Qt::ControlModifier); // the key reads the tables first
        // The key found the tables changed and dropped the old index, so it is no longer loaded.
        QVERIFY(!indice->Carregado());
        // The new caption is shown even though the index is still being rebuilt, and the old
        // caption is not.
        QCOMPARE(procura(QStringLiteral("lanç")), QStringLiteral("Lançamentos contábeis/true"));
        QTRY_VERIFY(indice->Carregado());
        QCOMPARE(procura(QStringLiteral("lanç")), QStringLiteral("Lançamentos contábeis/true"));
        popup.hide();

        // Only the privileges change this time, so the index stays loaded and nothing is being
        // prepared. The row shows as disabled.
        m_privilegios = {};
        popup.show();
        QTest::keyClick(popup.edPesquisa(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(indice->Carregado() && !indice->Preparando());
        QCOMPARE(procura(QStringLiteral("lanç")), QStringLiteral("Lançamentos contábeis/false"));
        popup.hide();
        // The original caption is restored so later tests still find "Lançamentos".
        renomeia("Lançamentos");
    }

    // On opening: the current module with the shell's entries; then each filter step as keys.
    void sequenciasDeFiltro_data()
    {
        // A step is "enter:Row", "dbl:Row", "ctrl+z", "ctrl+N" or "kp+N". The expected value is
        // the filter list's captions after all steps have run.
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("opening") << QStringList{} << QStringList{"voltar", "Padrão", "Contábil"};
        QTest::newRow("Enter on the module: the module alone")
            << QStringList{"enter:Contábil"} << QStringList{"voltar", "Contábil"};
        QTest::newRow("and again: stays alone")
            << QStringList{"enter:Contábil", "enter:Contábil"} << QStringList{"voltar", "Contábil"};
        QTest::newRow("Ctrl+Z from the module alone: all modules")
            << QStringList{"enter:Contábil", "ctrl+z"} << QStringList{"Padrão", "Folha", "Fiscal", "Contábil", "SST"};
        QTest::newRow("Ctrl+Z on opening: all modules")
            << QStringList{"ctrl+z"} << QStringList{"Padrão", "Folha", "Fiscal", "Contábil", "SST"};
        QTest::newRow("Ctrl+Z without a voltar row only searches again")
            << QStringList{"ctrl+z", "ctrl+z"} << QStringList{"Padrão", "Folha", "Fiscal", "Contábil", "SST"};
        QTest::newRow("then Ctrl+1 picks payroll with the shell's entries")
            << QStringList{"ctrl+z", "ctrl+1"} << QStringList{"voltar", "Padrão", "Folha"};
        QTest::newRow("keypad digit too") << QStringList{"ctrl+z", "kp+1"} << QStringList{"voltar", "Padrão", "Folha"};
        // At opening, Ctrl+3 matches none of the shown rows, and the filter list stays as it was.
        QTest::newRow("Ctrl+digit no row has: nothing")
            << QStringList{"ctrl+3"} << QStringList{"voltar", "Padrão", "Contábil"};
        QTest::newRow("Enter on Padrão: the shell's entries (code 0)")
            << QStringList{"enter:Padrão"} << QStringList{"voltar", "Padrão"};
        QTest::newRow("double-click on Padrão: code 1, the shell's entries")
            << QStringList{"dbl:Padrão"} << QStringList{"voltar", "Padrão"};
        QTest::newRow("double-click on a module looks its code up")
            << QStringList{"ctrl+z", "dbl:Folha"} << QStringList{"voltar", "Padrão", "Folha"};
        QTest::newRow("double-click on voltar: all modules")
            << QStringList{"dbl:voltar"} << QStringList{"Padrão", "Folha", "Fiscal", "Contábil", "SST"};
    }
    // Each step runs against a fresh popup on m_janela and drives the filter list or the edit.
    // Only the final filter captions are compared.
    void sequenciasDeFiltro()
    {
        QFETCH(QStringList, passos);
        QFETCH(QStringList, esperado);
        TfrSelecionaMenu popup(&m_janela);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QListWidget *lb = popup.lbFiltro();
        for (const QString &passo : passos) {
            // The text after the colon names the target row. For key steps it is empty, and the
            // row index is then -1 and unused.
            const QString alvo = passo.section(QLatin1Char(':'), 1);
            const int linha = linhas(lb).indexOf(alvo);
            if (passo.startsWith(QLatin1String("enter:"))) {
                QVERIFY(linha >= 0);
                // The list takes the focus first, so Return reaches it and not the edit.
                lb->setFocus();
                lb->setCurrentRow(linha);
                QTest::keyClick(lb, Qt::Key_Return);
            } else if (passo.startsWith(QLatin1String("dbl:"))) {
                QVERIFY(linha >= 0);
                lb->setCurrentRow(linha);
                // The double click lands at the centre of the row's rectangle, in viewport
                // coordinates.
                const QRect r = lb->visualItemRect(lb->item(linha));
                duploClique(lb->viewport(), r.center());
            } else if (passo == QLatin1String("ctrl+z")) {
                QTest::keyClick(popup.edPesquisa(), Qt::Key_Z, Qt::ControlModifier);
            } else if (passo.startsWith(QLatin1String("ctrl+"))) {
                // "ctrl+1" becomes Ctrl with the character '1'.
                QTest::keyClick(popup.edPesquisa(), char('0' + passo.mid(5).toInt()), Qt::ControlModifier);
            } else if (passo.startsWith(QLatin1String("kp+"))) {
                // The keypad variant adds KeypadModifier to the same digit key.
                QTest::keyClick(popup.edPesquisa(), Qt::Key(Qt::Key_0 + passo.mid(3).toInt()),
                                Qt::ControlModifier | Qt::KeypadModifier);
            }
        }
        QCOMPARE(linhas(lb), esperado);
    }

    // The keys of the edit and the result list, and 11 rows a page.
    void teclasEPaginas()
    {
        {
            // The block limits the SQL manager's lifetime to the inserts. The 25 rows go into
            // module 4, named "Extra 00" to "Extra 24", so "extra" matches all of them.
            TSQLMGR q;
            for (int i = 0; i < 25; ++i)
                q.ComandoSQLParams(QStringLiteral("insert into tmenu (bdmenuitem, bdmenudir, bdmenuname, bdcodsis) "
                                                  "values (?, 'Extras', ?, 4)"),
                                   {QStringLiteral("Extra %1").arg(i, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("SREXTRA%1_X").arg(i)},
                                   true);
        }
        TfrSelecionaMenu popup(&m_janela);
        popup.show();
        QVERIFY(QTest::qWaitForWindowActive(&popup));
        QListWidget *lb = popup.lbPesquisa();
        digita(popup.edPesquisa(), QStringLiteral("extra"));
        // A page holds 11 rows, so only the first page is loaded at first.
        QCOMPARE(lb->count(), 11);
        QVERIFY(popup.edPesquisa()->hasFocus()); // typing keeps the focus in the edit
        QTest::keyClick(popup.edPesquisa(), Qt::Key_Down);
        QTRY_VERIFY(lb->hasFocus());
        QCOMPARE(lb->currentRow(), 0);
        // Up on the first result row sends the focus back to the edit.
        QTest::keyClick(lb, Qt::Key_Up);
        QVERIFY(popup.edPesquisa()->hasFocus());
        QTest::keyClick(popup.edPesquisa(), Qt::Key_Return);
        QVERIFY(lb->hasFocus());
        QTest::keyClick(lb, Qt::Key_End);
        QCOMPARE(lb->currentRow(), 10);
        QTest::keyClick(lb, Qt::Key_Down); // the last loaded row: the next page, then the key moves on
        // Two pages now, 22 rows, and the Down key moves on to the first row of the second page.
        QCOMPARE(lb->count(), 22);
        QCOMPARE(lb->currentRow(), 11);
        QTest::keyClick(lb, Qt::Key_End);
        QTest::keyClick(lb, Qt::Key_PageDown);
        // End and then PageDown load the last page: 11 + 11 + 3 = 25.
        QCOMPARE(lb->count(), 25);
        QTest::keyClick(lb, Qt::Key_Right);
        QVERIFY(popup.lbFiltro()->hasFocus());
        QTest::keyClick(popup.lbFiltro(), Qt::Key_Left);
        QVERIFY(lb->hasFocus());
        QTest::keyClick(lb, Qt::Key_Escape);
        QVERIFY(popup.edPesquisa()->hasFocus());
        // Escape in the edit closes the popup. It also clears the text and sets the module back to
        // -1.
        QTest::keyClick(popup.edPesquisa(), Qt::Key_Escape);
        QVERIFY(!popup.isVisible());
        QCOMPARE(popup.edPesquisa()->text(), QString());
        QCOMPARE(popup.FCODSIS, -1);
        TSQLMGR q;
        // The extra rows are removed so later tests see only kMenu.
        q.ComandoSQL(QStringLiteral("delete from tmenu where bdmenudir = 'Extras'"), true);
    }

    // Enter opens "Tfr" + the name's form part; a disabled row does nothing; the accounting report
    // generator gets the caption without "&" and "..." and the report code.
    void abreTelas()
    {
        // "501" enables the Receitas report by its code. Balancete has no privilege.
        m_privilegios = {QStringLiteral("RHCADEMPRESA_TEMPRESAS__CAD"), QStringLiteral("501")};
        TfrSelecionaMenu popup(&m_janela);
        popup.show();
        QVERIFY(QTest::qWaitForWindowActive(&popup));
        QTest::keyClick(popup.edPesquisa(), Qt::Key_Z, Qt::ControlModifier); // all modules
        digita(popup.edPesquisa(), QStringLiteral("balancete"));
        QTest::keyClick(popup.edPesquisa(), Qt::Key_Return);
        // Return in the edit moves the focus to the list, and Return on a disabled row leaves the
        // popup open and opens nothing.
        QTest::keyClick(popup.lbPesquisa(), Qt::Key_Return);
        QVERIFY(popup.isVisible()); // not privileged
        QVERIFY(TelaTeste::abertas.isEmpty());

        popup.edPesquisa()->clear();
        digita(popup.edPesquisa(), QStringLiteral("cadastro"));
        // Down selects the first result, and Return opens it and hides the popup.
        QTest::keyClick(popup.edPesquisa(), Qt::Key_Down);
        QTest::keyClick(popup.lbPesquisa(), Qt::Key_Return);
        QCOMPARE(TelaTeste::abertas, QStringList{"TfrCADEMPRESA"});
        QVERIFY(!popup.isVisible());

        popup.show();
        QVERIFY(QTest::qWaitForWindowActive(&popup));
        // The typed "&" is matched against the "&" in the caption, leaving a single row.
        digita(popup.edPesquisa(), QStringLiteral("relatório de &r"));
        QCOMPARE(popup.lbPesquisa()->count(), 1);
        const QRect r = popup.lbPesquisa()->visualItemRect(popup.lbPesquisa()->item(0));
        duploClique(popup.lbPesquisa()->viewport(), r.center());
        QCOMPARE(TelaTeste::abertas.last(), QStringLiteral("TfrRelatorioPadraoGeradorVMLV"));
        TelaTeste::leGuardada(); // after the search returned
        // The caption arrives without "&" and the trailing "...", followed by the report code as
        // text.
        QCOMPARE(TelaTeste::parametros, (QStringList{"Relatório de Receitas", "501"}));
        // One object was handed over, and it is still alive after the search returned.
        QCOMPARE(TelaTeste::vivos.size(), 1);
        QVERIFY(TelaTeste::vivos.first());
        QVERIFY(!popup.isVisible());
        QCOMPARE(popup.width(), 946); // the normal look is back
        // Opened screens are deleted here so no TelaTeste window carries over into later tests.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TelaTeste *>(w))
                w->deleteLater();
    }

    // The typed letters' places in a matched row, as the delegate draws them.
    void destaques_data()
    {
        // Highlights are (start, length) pairs. In "Plano de Contas", "contas" starts at index 9
        // and runs for 6 characters, giving {9, 6}.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QList<int>>("noCaption");
        QTest::addColumn<QList<int>>("noCaminho");
        QTest::newRow("a later word") << "contas" << "Plano de Contas" << "Cadastros" << QList<int>{9, 6} << QList<int>{};
        QTest::newRow("the caption's start") << "bal" << "Balancete" << "Relatórios" << QList<int>{0, 3} << QList<int>{};
        // Both "Conta" at 0 and the start of "contador" at 9 are marked, 5 long each. The "conta"
        // inside "desconta" is not.
        QTest::newRow("every word start, never inside a word")
            << "conta" << "Conta de contador, desconta" << "" << QList<int>{0, 5, 9, 5} << QList<int>{};
        // The path is "Movimentos\Lançamentos". "Movimentos" takes 10 characters and the backslash
        // sits at index 10, so "Lanç" starts at 11.
        QTest::newRow("accents and case as the engine compares")
            << "LANÇ" << "Lançamentos" << "Movimentos\\Lançamentos" << QList<int>{0, 4} << QList<int>{11, 4};
        QTest::newRow("letters typed without their accents")
            << "ferias" << "Cálculo de Férias" << "Movimentos\\Férias coletivas" << QList<int>{11, 6}
            << QList<int>{11, 6};
        QTest::newRow("accents typed where the text has none")
            << "cálc" << "Calculo" << "" << QList<int>{0, 4} << QList<int>{};
        // "Fe" followed by a combining acute accent. The highlight covers 3 characters so the mark
        // stays with its letter.
        QTest::newRow("a letter written with its combining mark")
            << "FE" << QStringLiteral("Fe\u0301rias") << "" << QList<int>{0, 3} << QList<int>{};
        // The path "Relatórios\Contábeis" has "ábeis" at 15, since "Contábeis" starts at 11 after
        // the backslash at 10. The caption gets nothing.
        QTest::newRow("path anywhere") << "ábeis" << "Balancete" << "Relatórios\\Contábeis" << QList<int>{}
                                       << QList<int>{15, 5};
        QTest::newRow("blank text: nothing") << "  " << "Balancete" << "Relatórios" << QList<int>{} << QList<int>{};
    }
    // Captions are highlighted only at word starts, paths at any position, with the engine's
    // accent and case rules.
    void destaques()
    {
        QFETCH(QString, texto);
        QFETCH(QString, caption);
        QFETCH(QString, caminho);
        QFETCH(QList<int>, noCaption);
        QFETCH(QList<int>, noCaminho);
        QCOMPARE(Busca::DestaquesCaption(caption, texto), noCaption);
        QCOMPARE(Busca::DestaquesCaminho(caminho, texto), noCaminho);
    }

    // The screens last opened come first while nothing is typed (for this user only); typed text
    // lists exactly what the statement returns.
    void recentesPrimeiro()
    {
        {
            // The user row must exist before screens opened by user 7 can be recorded.
            TSQLMGR q;
            q.ComandoSQL(QStringLiteral("update or insert into tusuario (bdcodusu, bdnomusu) values (7, 'TESTE') "
                                        "matching (bdcodusu)"),
                         true);
        }
        WP_CODIGOUSUARIO = 7;
        m_privilegios = {QStringLiteral("SRPLANOCONTAS_X"), QStringLiteral("SRLANCAMENTOS_X")};
        TfrSelecionaMenu popup(&m_janela);
        popup.show();
        QVERIFY(QTest::qWaitForWindowActive(&popup));
        QListWidget *lb = popup.lbPesquisa();
        // The list shown before any screen has been opened, with nothing typed.
        const QStringList semRecentes = linhas(lb);
        // Each screen is found, opened with Down and Return, and the popup reopened. The loop
        // relies on each reopening starting with an empty edit.
        for (const char *tela : {"plano", "lançamentos"}) {
            digita(popup.edPesquisa(), QString::fromUtf8(tela));
            QTest::keyClick(popup.edPesquisa(), Qt::Key_Down);
            QTest::keyClick(lb, Qt::Key_Return);
            QVERIFY(!popup.isVisible());
            popup.show();
            QVERIFY(QTest::qWaitForWindowActive(&popup));
        }
        // The most recent opening comes first: Lançamentos, then Plano de Contas.
        QCOMPARE(linhas(lb).mid(0, 2), (QStringList{"Lançamentos", "Plano de Contas"}));
        QCOMPARE(linhas(lb, TfrSelecionaMenu::PapelRecente).mid(0, 3), (QStringList{"true", "true", "false"}));
        // The recent rows are put in front of the usual list, which follows unchanged and still
        // holds both screens.
        QCOMPARE(linhas(lb).mid(2), semRecentes);

        digita(popup.edPesquisa(), QStringLiteral("la"));
        TBuscaBanco banco;
        // Module 4 is the session's module, so the statement result is what the popup must list,
        // page by page, with no recent rows in front.
        const TResultadoBusca r = banco.Busca({QStringLiteral("la"), 4, false, false, false});
        QStringList esperado;
        for (const TLinhaMenu &m : r.menus)
            esperado << m.item;
        QCOMPARE(linhas(lb), esperado.mid(0, Busca::LinhasPorPagina));
        const int lancamentos = int(linhas(lb).indexOf(QStringLiteral("Lançamentos")));
        // "la" marks the first two letters of "Lançamentos".
        QCOMPARE(lb->item(lancamentos)->data(TfrSelecionaMenu::PapelDestaques).value<QList<int>>(), (QList<int>{0, 2}));
        // The first row's path holds "la" at index 2, so two characters are marked from there.
        QCOMPARE(lb->item(0)->data(TfrSelecionaMenu::PapelDestaquesCaminho).value<QList<int>>(), (QList<int>{2, 2}));
        popup.hide();

        WP_CODIGOUSUARIO = 0; // another session: nothing recorded for it
        // Recents belong to one user, and user 0 has none.
        QVERIFY(TfrSelecionaMenu::Recentes().isEmpty());
    }

    // Portuguese typed without its accents, or in capitals, lists the same screen with the typed
    // letters marked; a text nothing matches says so instead of a blank list.
    void semAcentosENadaEncontrado()
    {
        TfrSelecionaMenu popup(&m_janela);
        popup.show();
        QVERIFY(QTest::qWaitForWindowActive(&popup));
        QTest::mouseClick(popup.edPesquisa(), Qt::LeftButton);
        QListWidget *lb = popup.lbPesquisa();
        // The label that replaces an empty list. Without it the rest of the test has nothing to
        // check.
        auto *nada = popup.findChild<QLabel *>(QStringLiteral("lbNadaEncontrado"));
        QVERIFY(nada);
        // Select all and delete in the focused widget clears the edit as a user would.
        auto apaga = [] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        };
        for (const QString &texto : {QStringLiteral("lancamentos"), QStringLiteral("LANCAMENTOS"),
                                     QStringLiteral("lançamentos"), QStringLiteral("lancámentos")}) {
            apaga();
            digita(QApplication::focusWidget(), texto);
            QCOMPARE(linhas(lb), QStringList{QStringLiteral("Lançamentos")});
            // Every spelling marks the whole caption: 11 characters from index 0.
            QCOMPARE(lb->item(0)->data(TfrSelecionaMenu::PapelDestaques).value<QList<int>>(), (QList<int>{0, 11}));
            QVERIFY(nada->isHidden());
        }
        apaga();
        digita(QApplication::focusWidget(), QStringLiteral("xyz"));
        QCOMPARE(lb->count(), 0);
        QVERIFY(nada->isVisible());
        QCOMPARE(nada->text(), QStringLiteral("Nenhuma tela encontrada para \"xyz\"."));
        apaga();
        // Clearing the text brings the rows back and hides the message.
        QVERIFY(lb->count() > 0);
        QVERIFY(nada->isHidden());
    }

    // Tab reaches the search button; from there the keys still lead somewhere.
    void tabNoBotaoDePesquisa_data()
    {
        // Key and modifiers are stored as ints so that they fit in data columns. The expected
        // widget name and filter captions follow.
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<QStringList>("filtros");
        const QStringList abertura{"voltar", "Padrão", "Contábil"};
        QTest::newRow("Esc: back to the edit") << int(Qt::Key_Escape) << 0 << "edPesquisa" << abertura;
        QTest::newRow("Enter: the results") << int(Qt::Key_Return) << 0 << "lbPesquisa" << abertura;
        QTest::newRow("Down: the results") << int(Qt::Key_Down) << 0 << "lbPesquisa" << abertura;
        QTest::newRow("Up: the edit") << int(Qt::Key_Up) << 0 << "edPesquisa" << abertura;
        QTest::newRow("Right: the filter list") << int(Qt::Key_Right) << 0 << "lbFiltro" << abertura;
        // The popup was activated and nothing typed since: a new search moves to the results.
        QTest::newRow("Ctrl+Z: all modules") << int(Qt::Key_Z) << int(Qt::ControlModifier) << "lbPesquisa"
                                             << QStringList{"Padrão", "Folha", "Fiscal", "Contábil", "SST"};
        QTest::newRow("Ctrl+0: the shell's entries") << int(Qt::Key_0) << int(Qt::ControlModifier) << "lbPesquisa"
                                                     << QStringList{"voltar", "Padrão"};
    }
    void tabNoBotaoDePesquisa()
    {
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        QFETCH(QString, foco);
        QFETCH(QStringList, filtros);
        m_privilegios = {QStringLiteral("SRLANCAMENTOS_X")};
        TfrSelecionaMenu popup(&m_janela);
        popup.show();
        QVERIFY(QTest::qWaitForWindowActive(&popup));
        // The click puts the focus in the edit, and Tab from there reaches spPesquisa.
        QTest::mouseClick(popup.edPesquisa(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("spPesquisa"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla), Qt::KeyboardModifiers(modificadores));
        QVERIFY(popup.isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
        QCOMPARE(linhas(popup.lbFiltro()), filtros);
        // When the focus lands on the results, the first row must be the current one.
        if (foco == QLatin1String("lbPesquisa"))
            QCOMPARE(popup.lbPesquisa()->currentRow(), 0);
    }

    // While the popup shows only the main window is disabled: a toast or any other window of the
    // shell still takes clicks; closing gives the main window back.
    void naoBloqueiaAsOutrasJanelas()
    {
        m_janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_janela));
        // A frameless tool window that stays on top stands for a toast outside the popup.
        QWidget aviso(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        auto *fechar = new QPushButton(QStringLiteral("Fechar"), &aviso);
        aviso.resize(200, 80);
        fechar->setGeometry(10, 10, 120, 40);
        int cliques = 0;
        connect(fechar, &QPushButton::clicked, this, [&cliques] { ++cliques; });
        aviso.show();
        QVERIFY(QTest::qWaitForWindowExposed(&aviso));
        TfrSelecionaMenu popup(&m_janela);
        popup.show();
        QVERIFY(QTest::qWaitForWindowActive(&popup));
        // Showing the popup disables the main window but not the popup itself.
        QVERIFY(!m_janela.isEnabled());
        QVERIFY(popup.isEnabled());
        // The click reaches the toast's button through its own window, so other top-level windows
        // still take input.
        QTest::mouseClick(aviso.windowHandle(), Qt::LeftButton, {}, fechar->geometry().center());
        QCOMPARE(cliques, 1);
        QTest::mouseClick(popup.edPesquisa(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!popup.isVisible());
        // Escape closes the popup and enables the main window again.
        QVERIFY(m_janela.isEnabled());
        m_janela.hide();
    }

    // A result row's own menu makes its screen a favourite, and takes it out again.
    void favoritoPelaLinha()
    {
        {
            TSQLMGR q;
            q.ComandoSQL(QStringLiteral("update or insert into tusuario (bdcodusu, bdnomusu) values (7, 'TESTE') "
                                        "matching (bdcodusu)"),
                         true);
        }
        WP_CODIGOUSUARIO = 7;
        // The favourites controller is shared. ReloadOrdenacao loads user 7's favourites before
        // the spy starts counting.
        TControlaFavoritos *controle = TControlaFavoritos::Instancia();
        controle->ReloadOrdenacao();
        QSignalSpy avisos(controle, &TControlaFavoritos::favoritosAlterados);
        m_privilegios = {QStringLiteral("SRPLANOCONTAS_X")};
        TfrSelecionaMenu popup(&m_janela);
        popup.show();
        QVERIFY(QTest::qWaitForWindowActive(&popup));
        QTest::mouseClick(popup.edPesquisa(), Qt::LeftButton);
        digita(QApplication::focusWidget(), QStringLiteral("plano"));
        QListWidget *lb = popup.lbPesquisa();
        QCOMPARE(linhas(lb), QStringList{QStringLiteral("Plano de Contas")});
        // Opens the row's context menu with a right click through the popup's window, waits for
        // the menu, checks the favourite action's text, clicks it and waits until the menu is
        // gone.
        auto escolhe = [&](const QString &texto) {
            const QPoint p = lb->viewport()->mapTo(&popup, lb->visualItemRect(lb->item(0)).center());
            QTest::mouseClick(popup.windowHandle(), Qt::RightButton, {}, p);
            QMenu *menu = nullptr;
            // The assignment sits inside QTRY_VERIFY so the found menu is kept for the lines after
            // it.
            QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
            QAction *acao = menu->findChild<QAction *>(QStringLiteral("acFavorito"));
            QVERIFY(acao);
            QCOMPARE(acao->text(), texto);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(acao).center());
            QTRY_VERIFY(!QApplication::activePopupWidget());
        };
        escolhe(QStringLiteral("Adicionar aos favoritos"));
        // The favourite is stored under the class name built from SRPLANOCONTAS_X. The path is the
        // menu path joined to the caption with a backslash.
        QVERIFY(controle->EhFavorito(QStringLiteral("TfrPLANOCONTAS")));
        const QList<TTelaFavorita> telas = controle->getTelasFavoritas();
        QCOMPARE(telas.size(), 1);
        QCOMPARE(telas.first().Caption, QStringLiteral("Plano de Contas"));
        QCOMPARE(telas.first().Caminho, QStringLiteral("Cadastros\\Plano de Contas"));
        QCOMPARE(telas.first().Sistema, 4);
        // Exactly one signal per change.
        QCOMPARE(avisos.size(), 1); // the favourites popup, the desktop's and the tool bar's, follow
        escolhe(QStringLiteral("Remover dos favoritos"));
        QVERIFY(!controle->EhFavorito(QStringLiteral("TfrPLANOCONTAS")));
        QCOMPARE(avisos.size(), 2);
        // User 0 and a fresh reload leave no favourites state for later tests.
        WP_CODIGOUSUARIO = 0;
        controle->ReloadOrdenacao();
    }

private:
    // Declared first, so the database exists before the main window and before initTestCase checks
    // it.
    TestDatabase m_db;
    // The parent window of most popups. It keeps one index for the whole run.
    QMainWindow m_janela;
    // Static so the captureless lambdas given to setFonteUsuario can read it. It carries over
    // between tests unless a test assigns it.
    inline static QStringList m_privilegios;
    inline static bool m_master = false;
};

// Creates the application object and runs the private slots in order. The moc include is needed
// because Q_OBJECT classes are declared in this file.
QTEST_MAIN(TstPesquisa)
#include "tst_pesquisa.moc"
