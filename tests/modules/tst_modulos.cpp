/*
 * Tests the module libraries and the menus their main forms build. Each catalog entry names a
 * library and a main form class. Loading the library registers classes with TClassesKelmoBase,
 * which creates forms whose menu bars are walked with acha or listed with entradasDoMenu. The
 * tests check the name-to-class rule, SQL quoting, chosen menu items with their tag and
 * visibility, the window-arrangement group, and the merged finance variants. They also check that
 * every entry opens a screen listing the demo database's companies, how a screen behaves without a
 * database, that TMENU and TSISTEMA match the menus read from the libraries, and that unloading
 * removes classes. initTestCase loads all libraries once, so every test depends on it having run
 * first.
 */
#include "catalogomodulos.h"
#include "classregistry.h"
#include "conexaobanco.h"
#include "exception.h"
#include "menuitens.h"
#include "programfolder.h"
#include "scriptmenus.h"
#include "testdatabase.h"
#include "tsqlmgr.h"

#include <memory>
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QtTest>

namespace {
// Forms of entries that deliberately have no screen, besides the "un" actions.
const QStringList SemTela = {QStringLiteral("TfrCalculoRescisaoComplementar"),
                             QStringLiteral("TfrApuracaoDifal"), QStringLiteral("TfrConsolidacaoGrupo"),
                             QStringLiteral("Tfr")};

// The default catalog plus the seventh module of the Servico variant. at(6) expects that catalog
// to have at least seven entries.
QList<TModuloMenu> todosOsModulos()
{
    QList<TModuloMenu> modulos = catalogoModulos();
    modulos.append(catalogoModulos(TVarianteFinanceiro::Servico).at(6));
    return modulos;
}

std::unique_ptr<QWidget> criaForm(const QString &classe)
{
    // The result is null when the class is not registered or what it creates is not a QWidget, so
    // callers check it with QVERIFY.
    const auto info = TClassesKelmoBase::GetClass(classe, false);
    return std::unique_ptr<QWidget>(info ? qobject_cast<QWidget *>(info->create(nullptr)) : nullptr);
}

// Each step names an item by its caption as written (accelerator marks included) or by its name.
QAction *acha(const QMenuBar *menu, const QStringList &caminho)
{
    // A null bar gives an empty first level, so any non-empty path returns null. An empty path
    // also returns null.
    QList<QAction *> nivel = menu ? menu->actions() : QList<QAction *>{};
    QAction *achado = nullptr;
    for (const QString &passo : caminho) {
        achado = nullptr;
        // Any step may match a caption or an object name. When several items match at one level,
        // the last one wins.
        for (QAction *item : std::as_const(nivel))
            if (item->text() == passo || item->objectName() == passo)
                achado = item;
        if (!achado)
            return nullptr;
        // A leaf has no sub-menu, so a path that continues past a leaf finds nothing and returns
        // null.
        nivel = achado->menu() ? achado->menu()->actions() : QList<QAction *>{};
    }
    return achado;
}

// Turns a menu caption into the expected window title. The caption goes through semAceleradores,
// is trimmed, and a trailing "..." is cut.
QString titulo(QString caption)
{
    caption = semAceleradores(caption).trimmed();
    if (caption.endsWith(QStringLiteral("...")))
        caption.chop(3);
    return caption;
}
} // namespace

class TstModulos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void nomesDasEntradas_data();
    void nomesDasEntradas();
    void entradasDeUmMenu();
    void literalSql_data();
    void literalSql();

    void bibliotecaRegistraFormPrincipal_data();
    void bibliotecaRegistraFormPrincipal();
    void bibliotecaAusente();
    void itensProcurados_data();
    void itensProcurados();
    void arranjoDeJanelasExclusivo();
    void variantesDoFinanceiro();

    void telasDasEntradas();
    void telaSemBanco();

    void tmenuIgualAosMenus();

    void descarregarRemoveClasses();
};

void TstModulos::initTestCase()
{
    TProgramFolder::setPath(QString::fromLocal8Bit(qgetenv("KELMO_DIST_DIR")));
    // As the shell does: the finance base before its variants.
    TClassesKelmoBase::LoadPackage(QStringLiteral("LibFinance"));
    // Loads each module library after the finance base, so every form class in the catalog is
    // registered before any test runs.
    for (const TModuloMenu &modulo : todosOsModulos())
        TClassesKelmoBase::LoadPackage(modulo.biblioteca);
}

void TstModulos::nomesDasEntradas_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("classe");
    // The class is "Tfr" plus the text between the first two characters and the first underscore.
    // "frConfigSistemas_" gives "TfrConfigSistemas", and case is kept, as the upper-case row
    // shows.
    QTest::newRow("sufixo vazio") << "frConfigSistemas_"
                                  << "TfrConfigSistemas";
    QTest::newRow("tabela e tipo") << "tpTemporizadorTimer_TLOG__PRO"
                                   << "TfrTemporizadorTimer";
    QTest::newRow("maiúsculas") << "RHCONFIGURACAOBANCOHORAS_VRH_BASE_TCONF_IMPCP__CAD"
                                << "TfrCONFIGURACAOBANCOHORAS";
    QTest::newRow("ação") << "unLogExecucao___pro"
                          << "TfrLogExecucao";
    // With no underscore, or with one inside the first two characters as in "a_b", nothing is left
    // after the prefix and the class is bare "Tfr".
    QTest::newRow("sem sublinhado") << "AtendimentoZYR1"
                                    << "Tfr";
    QTest::newRow("sublinhado cedo") << "a_b"
                                     << "Tfr";
}

void TstModulos::nomesDasEntradas()
{
    QFETCH(QString, nome);
    QFETCH(QString, classe);
    QCOMPARE(nomeClasseForm(nome), classe);
}

void TstModulos::entradasDeUmMenu()
{
    QMenuBar barra;
    QMenu *cadastros = barra.addMenu(QStringLiteral("&Cadastros"));
    // The tag set on the sub-menu is passed down. Entries with no tag of their own report -1, even
    // one level deeper, while 784 set on the item itself wins.
    cadastros->menuAction()->setProperty("tag", -1);
    cadastros->addAction(QStringLiteral("&Empresas..."))->setObjectName(QStringLiteral("rhCadEmpresa_"));
    cadastros->addSeparator();
    QMenu *tabelas = cadastros->addMenu(QStringLiteral("Tabelas"));
    // The caption "&&" comes back as a single '&'. The '&' accelerators are dropped both from
    // captions and from the backslash-joined folder path.
    tabelas->addAction(QStringLiteral("Eventos && rubricas"))->setObjectName(QStringLiteral("rhCadEvento_"));
    QAction *interno = tabelas->addAction(QStringLiteral("Equipe"));
    interno->setObjectName(QStringLiteral("rhEquipe_"));
    interno->setProperty("tag", 784);
    // Cascata has no object name, so it is not listed. Separators and the sub-menus themselves are
    // not listed either.
    barra.addMenu(QStringLiteral("&Janelas"))->addAction(QStringLiteral("Cascata"));
    // An item directly on the bar has an empty folder path and tag 0.
    barra.addAction(QStringLiteral("Sai&r"))->setObjectName(QStringLiteral("unSair_"));

    const QList<TEntradaMenu> esperadas = {
        {QStringLiteral("rhCadEmpresa_"), QStringLiteral("Empresas..."), QStringLiteral("Cadastros"), -1},
        {QStringLiteral("rhCadEvento_"), QStringLiteral("Eventos & rubricas"),
         QStringLiteral("Cadastros\\Tabelas"), -1},
        {QStringLiteral("rhEquipe_"), QStringLiteral("Equipe"), QStringLiteral("Cadastros\\Tabelas"), 784},
        {QStringLiteral("unSair_"), QStringLiteral("Sair"), QString(), 0},
    };
    QCOMPARE(entradasDoMenu(&barra), esperadas);
}

void TstModulos::literalSql_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("literal");
    QTest::newRow("simples") << "Empresas..."
                             << "'Empresas...'";
    // Each single quote is doubled and the whole text is wrapped in quotes. Empty text gives two
    // quotes.
    QTest::newRow("aspas") << "D'Ávila 'filial'"
                           << "'D''Ávila ''filial'''";
    QTest::newRow("vazio") << ""
                           << "''";
}

void TstModulos::literalSql()
{
    QFETCH(QString, texto);
    QFETCH(QString, literal);
    // The :: prefix reaches the free function that this slot's name hides.
    QCOMPARE(::literalSql(texto), literal);
}

void TstModulos::bibliotecaRegistraFormPrincipal_data()
{
    QTest::addColumn<QString>("biblioteca");
    QTest::addColumn<QString>("classe");
    // One row per module, named by its form class. TfrFinanceiro from the finance base is added at
    // the end.
    for (const TModuloMenu &modulo : todosOsModulos())
        QTest::newRow(qPrintable(modulo.classeForm)) << modulo.biblioteca << modulo.classeForm;
    QTest::newRow("TfrFinanceiro") << "LibFinance"
                                   << "TfrFinanceiro";
}

void TstModulos::bibliotecaRegistraFormPrincipal()
{
    QFETCH(QString, biblioteca);
    QFETCH(QString, classe);
    // The library must already be loaded by initTestCase.
    QVERIFY(TClassesKelmoBase::IsLoaded(biblioteca));
    const auto info = TClassesKelmoBase::GetClass(classe, false);
    QVERIFY(info);
    QCOMPARE(info->library, biblioteca);

    QWidget dono;
    QObject *criado = info->create(&dono);
    auto *form = qobject_cast<QMainWindow *>(criado);
    QVERIFY(form);
    QCOMPARE(form->parent(), &dono);
    QVERIFY(form->isWindow()); // never shown inside its owner
    // The object name is "fr" plus the class name after its first three characters: "TfrFolha"
    // gives "frFolha".
    QCOMPARE(form->objectName(), QStringLiteral("fr") + classe.mid(3));
    const auto *menu = form->findChild<QMenuBar *>();
    QVERIFY(menu);
    QVERIFY(menu->actions().size() >= 3);
}

void TstModulos::bibliotecaAusente()
{
    // A copy of the first module, pointing at a library that does not exist. leMenuModulo must
    // throw and name that library.
    TModuloMenu ausente = catalogoModulos().first();
    ausente.biblioteca = QStringLiteral("LibInexistente");
    try {
        leMenuModulo(ausente);
        QFAIL("uma biblioteca ausente foi lida");
    } catch (const EPackageError &e) {
        QVERIFY2(e.Message().contains(QStringLiteral("LibInexistente")), qPrintable(e.Message()));
    }

    TModuloMenu semForm = catalogoModulos().first();
    semForm.classeForm = QStringLiteral("TfrNaoExiste");
    // A library that exists but lacks the form class also throws EPackageError.
    QVERIFY_THROWS_EXCEPTION(EPackageError, leMenuModulo(semForm));
}

void TstModulos::itensProcurados_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QStringList>("caminho");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("visivel");

    // Every module's form must offer all six window arrangements and both utilities, each with tag
    // 0 and visible.
    for (const TModuloMenu &modulo : todosOsModulos()) {
        const QString &c = modulo.classeForm;
        for (const char *item :
             {"Maximizar", "Horizontal", "Vertical", "Cascata", "Padrão", "Multimonitores"})
            QTest::addRow("%s janelas %s", qPrintable(c), item)
                << c << QStringList{QStringLiteral("&Janelas"), QString::fromUtf8(item)} << 0 << true;
        for (const char *item : {"Anotações...", "TV ZYR..."})
            QTest::addRow("%s utilitários %s", qPrintable(c), item)
                << c << QStringList{QStringLiteral("&Utilitários"), QString::fromUtf8(item)} << 0 << true;
    }

    // Rows default to tag 0 and a visible item. Path steps mix captions, with '&' as written, and
    // object names.
    const auto linha = [](const char *nome, const char *classe, QStringList caminho, int tag = 0,
                          bool visivel = true) {
        QTest::newRow(nome) << QString::fromLatin1(classe) << caminho << tag << visivel;
    };
    linha("folha covid relatórios", "TfrFolha", {"&Relatórios", "COVID19"});
    linha("folha covid processos", "TfrFolha", {"Pr&ocessos", "UNCOVID19"});
    linha(
        "folha sefip sem movimento", "TfrFolha",
        {"&Integrações", "Exportações", "Sefip / GRRF", "Sefip - ausência de fato gerador (sem movimento)"});
    linha("folha roit", "TfrFolha", {"&Integrações", "Exportação Roit"});
    linha("folha correção contábil", "TfrFolha",
          {"&Utilitários", "Processo de correção de lançamentos contábeis..."});
    linha("folha inconformidades", "TfrFolha", {"&Consultas", "Inconformidades..."});
    linha("folha importação", "TfrFolha", {"&Integrações", "rhImportacaoConcorrentes_TRELATORIOS__IMP"});
    linha("folha nova folha", "TfrFolha", {"&Cadastros", "Tabelas", "nsCadRubrica_TRUBRICA__CAD"});
    linha("folha -7991", "TfrFolha", {"Pr&ocessos", "rhAuditorFolha_TFOLHA__PRO"}, -7991);
    // This internal item is found by its caption, is hidden and has tag -1.
    linha("folha zyr interno", "TfrFolha", {"ZYR (interno)"}, -1, false);
    linha("folha liberar inativação", "TfrFolha", {"unZYRInterno", "unLiberarInativacaoEmpresas___pro"});
    linha("folha log de execução", "TfrFolha", {"&Utilitários", "unLogExecucao___pro"});
    linha("folha envio de recursos", "TfrFolha",
          {"&Utilitários", "unEnviarrecursosutilizadospelosistemaparaaZYR_"});
    linha("fiscal push", "TfrEscritaFiscal", {"unPushZYR", "frStatus_"});
    linha("fiscal proxy", "TfrEscritaFiscal", {"unPushZYR", "mmConfig", "frProxy_"});
    // In the fiscal form these three configuration items are hidden. Row 632 expects one of them
    // visible under the same path in TfrMenuKelmo.
    for (const char *nome : {"frConfigSistemas_", "frConfigProxy_", "frConfigUserWindows_"})
        linha(nome, "TfrEscritaFiscal", {"unPushZYR", "mmConfig", nome}, 0, false);
    linha("fiscal -7992", "TfrEscritaFiscal", {"&Utilitários", "efLimpaCacheNotas_TNOTAS__PRO"}, -7992);
    linha("fiscal -1", "TfrEscritaFiscal", {"&Utilitários", "efReprocessaTotais_TNOTAS__PRO"}, -1);
    linha("fiscal atendimento", "TfrEscritaFiscal", {"&Utilitários", "AtendimentoZYR1"});
    linha("fiscal importação", "TfrEscritaFiscal",
          {"&Integrações", "efImportacaoConcorrentes_TRELATORIOS__IMP"});
    linha("contábil lançamentos", "TfrContabilidade",
          {"&Consultas", "srConsultaLancamento_VMLV_EMPRESAS_TLAN__CON"});
    linha("contábil demonstrativos", "TfrContabilidade",
          {"&Relatórios", "DemonstrativosAutomatizados1", "srFiltroConsultaDemonstrativoAutomatizado___CON"});
    linha("contábil incorporadoras", "TfrContabilidade", {"&Cadastros", "Incorporadoras"});
    linha("contábil importação", "TfrContabilidade",
          {"&Integrações", "srImportacaoConcorrentes_TRELATORIOS__IMP"});
    linha("contábil -799", "TfrContabilidade", {"&Processos", "srDiagnosticoBase_TLAN__PRO"}, -799);
    linha("contábil 784", "TfrContabilidade",
          {"&Utilitários", "Ferramentas da equipe", "srRevisaoSaldos_TLAN__PRO"}, 784);
    linha("temporizador 784", "TfrTemporizadorKelmo", {"&Processos", "tpTemporizadorTimer_TLOG__PRO"}, 784);
    linha("temporizador modelo B", "TfrTemporizadorKelmo",
          {"&Relatórios", "coRelTemporizadorModeloB_TLOG__rel"});
    linha("notificações 799", "TfrCentralNotificacoesKelmo", {"Con&figurações", "cnConfigEmail_TCANAL__CFG"},
          799);
    linha("push configurações", "TfrMenuKelmo", {"unPushZYR", "mmConfig", "frConfigSistemas_"});
    linha("bi ajuda", "TfrBI", {"A&juda", "biAjudaBISarvo_"});
    // "consulta1" matches the patrimony form's sub-menu by object name, not by caption.
    linha("patrimônio consultas", "TfrPelsoKelmo", {"consulta1", "paConsultaBens_TBEM__CON"});
}

void TstModulos::itensProcurados()
{
    QFETCH(QString, classe);
    QFETCH(QStringList, caminho);
    QFETCH(int, tag);
    QFETCH(bool, visivel);
    const auto form = criaForm(classe);
    QVERIFY(form);
    const QAction *item = acha(form->findChild<QMenuBar *>(), caminho);
    QVERIFY2(item, qPrintable(caminho.join(QStringLiteral(" > "))));
    // A missing tag property reads as 0 through toInt, matching the default in the rows.
    QCOMPARE(item->property("tag").toInt(), tag);
    QCOMPARE(item->isVisible(), visivel);
}

void TstModulos::arranjoDeJanelasExclusivo()
{
    const auto form = criaForm(QStringLiteral("TfrFolha"));
    QVERIFY(form);
    const QAction *janelas = acha(form->findChild<QMenuBar *>(), {QStringLiteral("&Janelas")});
    QVERIFY(janelas && janelas->menu());
    QActionGroup *grupo = nullptr;
    // Every non-separator item must be checkable, have groupIndex 9 and share the same action
    // group.
    for (QAction *item : janelas->menu()->actions()) {
        if (item->isSeparator())
            continue;
        QVERIFY2(item->isCheckable() && item->actionGroup(), qPrintable(item->text()));
        QCOMPARE(item->property("groupIndex").toInt(), 9);
        if (!grupo)
            grupo = item->actionGroup();
        QCOMPARE(item->actionGroup(), grupo);
    }
    QVERIFY(grupo->isExclusive());
    QAction *cascata =
        acha(form->findChild<QMenuBar *>(), {QStringLiteral("&Janelas"), QStringLiteral("Cascata")});
    QAction *padrao =
        acha(form->findChild<QMenuBar *>(), {QStringLiteral("&Janelas"), QStringLiteral("Padrão")});
    // Triggering a checkable item checks it. The exclusive group must then uncheck Cascata when
    // Padrão is triggered.
    cascata->trigger();
    padrao->trigger();
    QVERIFY(padrao->isChecked());
    QVERIFY(!cascata->isChecked());
}

void TstModulos::variantesDoFinanceiro()
{
    const auto contabilidade = criaForm(QStringLiteral("TfrFinanceiroContabilidade"));
    const auto servico = criaForm(QStringLiteral("TfrFinanceiroServico"));
    QVERIFY(contabilidade && servico);
    const QMenuBar *menuC = contabilidade->findChild<QMenuBar *>();
    const QMenuBar *menuS = servico->findChild<QMenuBar *>();

    // Both keep the shared menu and add their own entries to its sub-menus.
    for (const QMenuBar *menu : {menuC, menuS})
        QVERIFY(acha(menu, {QStringLiteral("&Cadastros"), QStringLiteral("Clientes...")}));
    // Only the contabilidade variant adds Honorários, and only the servico variant adds contract
    // billing.
    QVERIFY(acha(menuC, {QStringLiteral("&Cadastros"), QStringLiteral("Honorários...")}));
    QVERIFY(!acha(menuS, {QStringLiteral("&Cadastros"), QStringLiteral("Honorários...")}));
    QVERIFY(acha(menuS, {QStringLiteral("&Processos"), QStringLiteral("Faturamento de contratos...")}));

    // Merging must not add a second top-level "&Cadastros", and "&Janelas" must stay the last item
    // of the bar.
    int cadastros = 0;
    for (const QAction *item : menuC->actions())
        cadastros += item->text() == QStringLiteral("&Cadastros");
    QCOMPARE(cadastros, 1);
    QCOMPARE(menuC->actions().last()->text(), QStringLiteral("&Janelas"));

    // The merged entries live as long as the form, not as long as the file they came from.
    QAction *honorarios = acha(menuC, {QStringLiteral("&Cadastros"), QStringLiteral("Honorários...")});
    QCOMPARE(honorarios->objectName(), QStringLiteral("fcCadHonorario_THONORARIO__CAD"));
    // The class name follows from the entry's name: "fcCadHonorario_..." gives "TfrCadHonorario".
    QVERIFY(TClassesKelmoBase::GetClass(QStringLiteral("TfrCadHonorario"), false));
}

void TstModulos::telasDasEntradas()
{
    TestDatabase banco(QStringLiteral("demo"));
    QVERIFY(banco.isValid());
    QStringList empresas;
    {
        // The block destroys the query before any screen opens. At most 20 company names are read,
        // sorted by name.
        TSQLMGR consulta;
        consulta.ComandoSQL(QStringLiteral("select first 20 BDNOMEMP from TEMPRESAS order by BDNOMEMP"));
        for (; !consulta.Eof(); consulta.Next())
            empresas.append(consulta.FN(QStringLiteral("BDNOMEMP")).AsString());
    }
    QVERIFY(!empresas.isEmpty());

    int abertas = 0;
    for (const TModuloMenu &modulo : todosOsModulos()) {
        const auto form = criaForm(modulo.classeForm);
        QVERIFY(form);
        for (const TEntradaMenu &entrada : entradasDoMenu(form->findChild<QMenuBar *>())) {
            const QString classe = nomeClasseForm(entrada.nome);
            const auto info = TClassesKelmoBase::GetClass(classe, false);
            // Entries whose name starts with "un" in any case, or whose class is in SemTela, must
            // have no registered class. Every other entry must have one.
            const bool semTela = entrada.nome.startsWith(QStringLiteral("un"), Qt::CaseInsensitive) ||
                                 SemTela.contains(classe);
            QVERIFY2(bool(info) != semTela, qPrintable(modulo.classeForm + QLatin1Char(' ') + entrada.nome));
            if (!info)
                continue;
            if (classe == QLatin1String("TfrTesteRelatorioErro")) {
                // The demo's screen that fails on purpose, so the error report can be seen.
                QCOMPARE(entrada.caption, QStringLiteral("Testar relatório de erro"));
                QVERIFY_THROWS_EXCEPTION(Exception, info->create(nullptr));
                continue;
            }

            // Created without an owner. The unique_ptr deletes each screen at the end of its
            // iteration.
            std::unique_ptr<QWidget> tela(qobject_cast<QWidget *>(info->create(nullptr)));
            QVERIFY2(tela, qPrintable(classe));
            tela->show();
            QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
            // The window title is the caption without accelerators or trailing "...".
            QCOMPARE(tela->windowTitle(), titulo(entrada.caption));
            QCOMPARE(tela->objectName(), QStringLiteral("fr") + classe.mid(3));
            const auto *dados = tela->findChild<QTableWidget *>(QStringLiteral("grDados"));
            QVERIFY(dados && dados->isVisible());
            // The row count and column 1 must match the query exactly, so each screen must show
            // the same companies in the same order.
            QCOMPARE(dados->rowCount(), empresas.size());
            const QStringList cabecalho = {dados->horizontalHeaderItem(0)->text(),
                                           dados->horizontalHeaderItem(1)->text(),
                                           dados->horizontalHeaderItem(2)->text()};
            QCOMPARE(cabecalho, (QStringList{QStringLiteral("Código"), QStringLiteral("Empresa"),
                                             QStringLiteral("CNPJ")}));
            const int colunaEmpresa = 1;
            for (int linha = 0; linha < empresas.size(); ++linha)
                QCOMPARE(dados->item(linha, colunaEmpresa)->text(), empresas.at(linha));
            ++abertas;
        }
    }
    // Fails if every entry was skipped.
    QVERIFY(abertas > 0);
}

void TstModulos::telaSemBanco()
{
    QTemporaryDir pasta;
    // Closes the current connection so the next use opens with the new configuration. The database
    // file sits in a fresh, empty directory, so it cannot exist.
    TConexaoBanco::closeThreadConnection();
    TServerConfiguration cfg;
    cfg.database = pasta.filePath(QStringLiteral("naoexiste.fdb"));
    TConexaoBanco::setConfiguracao(cfg);

    const auto info = TClassesKelmoBase::GetClass(QStringLiteral("TfrCadTrabalhador"), false);
    QVERIFY(info);
    std::unique_ptr<QWidget> tela(qobject_cast<QWidget *>(info->create(nullptr)));
    QVERIFY(tela);
    tela->show();
    QCOMPARE(tela->windowTitle(), QStringLiteral("Trabalhadores"));
    // Without data the grid stays hidden, and lbAviso shows a fixed first line followed by the
    // database's message.
    QVERIFY(!tela->findChild<QTableWidget *>(QStringLiteral("grDados"))->isVisible());
    const QString aviso = tela->findChild<QLabel *>(QStringLiteral("lbAviso"))->text();
    QVERIFY2(aviso.startsWith(QStringLiteral("Não foi possível ler os dados do escritório.\n")),
             qPrintable(aviso));
    QVERIFY(aviso.size() > 50); // carries the database's own message
    // Drops the connection made with the missing file so it is not reused by later tests.
    TConexaoBanco::closeThreadConnection();
}

void TstModulos::tmenuIgualAosMenus()
{
    TestDatabase banco(QStringLiteral("demo"));
    QVERIFY(banco.isValid());

    QStringList esperadas, sistemasEsperados;
    // Only the default catalog is compared here, without the extra Servico module.
    for (const TModuloMenu &modulo : catalogoModulos()) {
        sistemasEsperados.append(
            QStringLiteral("%1|%2|%3").arg(modulo.codSis).arg(modulo.descricao).arg(modulo.ordem));
        for (const TEntradaMenu &e : leMenuModulo(modulo).entradas)
            esperadas.append(
                QStringList{QString::number(modulo.codSis), e.nome, e.caption, e.dir, QString::number(e.tag)}
                    .join(QLatin1Char('|')));
    }

    QStringList linhas, sistemas;
    TSQLMGR consulta;
    // Rows with a null BDCODSIS are left out of the comparison.
    consulta.ComandoSQL(QStringLiteral("select BDCODSIS, BDMENUNAME, BDMENUITEM, BDMENUDIR, BDTAG from TMENU "
                                       "where BDCODSIS is not null"));
    for (; !consulta.Eof(); consulta.Next()) {
        QStringList campos;
        for (const char *coluna : {"BDCODSIS", "BDMENUNAME", "BDMENUITEM", "BDMENUDIR", "BDTAG"})
            campos.append(consulta.FN(QString::fromLatin1(coluna)).AsString());
        linhas.append(campos.join(QLatin1Char('|')));
    }
    consulta.ComandoSQL(QStringLiteral("select BDCODSIS, BDDESCSIS, BDORDEMZYR from TSISTEMA"));
    for (; !consulta.Eof(); consulta.Next())
        sistemas.append(QStringLiteral("%1|%2|%3")
                            .arg(consulta.FN(QStringLiteral("BDCODSIS")).AsInteger())
                            .arg(consulta.FN(QStringLiteral("BDDESCSIS")).AsString())
                            .arg(consulta.FN(QStringLiteral("BDORDEMZYR")).AsInteger()));

    // Both sides are sorted because the query order is not fixed. Duplicates still count, so a
    // repeated row on one side fails the test.
    esperadas.sort();
    linhas.sort();
    sistemasEsperados.sort();
    sistemas.sort();
    QCOMPARE(linhas, esperadas);
    QCOMPARE(sistemas, sistemasEsperados);
}

void TstModulos::descarregarRemoveClasses()
{
    // Loading an already loaded library still returns a handle that UnloadPackage accepts.
    const THandleZYR handle = TClassesKelmoBase::LoadPackage(QStringLiteral("LibPayroll"));
    QVERIFY(TClassesKelmoBase::GetClass(QStringLiteral("TfrCadTrabalhador"), false));
    // A single unload removes every class of the library, the main form TfrFolha included.
    TClassesKelmoBase::UnloadPackage(handle);
    QVERIFY(!TClassesKelmoBase::GetClass(QStringLiteral("TfrFolha"), false));
    QVERIFY(!TClassesKelmoBase::GetClass(QStringLiteral("TfrCadTrabalhador"), false));

    // After loading again, the form is created anew and its menu is built again.
    TClassesKelmoBase::LoadPackage(QStringLiteral("LibPayroll"));
    const auto form = criaForm(QStringLiteral("TfrFolha"));
    QVERIFY(form);
    QVERIFY(acha(form->findChild<QMenuBar *>(), {QStringLiteral("&Relatórios"), QStringLiteral("COVID19")}));
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstModulos)
#include "tst_modulos.moc"
