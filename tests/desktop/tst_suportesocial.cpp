/*
 * Exercises the support and social-media drop-downs of the main window against a demo database, a
 * scripted dialog service and an https URL handler that records addresses instead of opening them.
 * The helpers reset the TATENDIMENTO_WHATSAPP table to one row or to none, switch the
 * NomeSistema/NovoVisual setting and reload the system-name strings, click a menu entry with the
 * real mouse, and count rows. initTestCase installs the shared state once: the program folder, the
 * database, the link settings and the handler. init clears what each test leaves behind, namely
 * the opened addresses, the dialog records and the visual flag. The last two tests drive the
 * usage-report export through its consent question, the second one against a started application
 * server.
 */
#include "classregistry.h"
#include "controlenomesistema.h"
#include "dialogos.h"
#include "parametros.h"
#include "programfolder.h"
#include "sessao.h"
#include "suportesocial.h"
#include "navegadorregistro.h"
#include "testdatabase.h"
#include "tfrkelmo.h"
#include "dsconnection.h"
#include "serverprocess.h"
#include "tsqlmgr.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

using Colunas = QMap<QString, QString>;

namespace {
// Order matters: it must match the column list of the insert in preenche, since each entry fills
// the next placeholder after the fixed BDCODIGO of 1.
const char *const kColunas[] = {"BDATENDIMENTOKELMO", "BDATENDIMENTONOVOVISUAL", "BDATENDIMENTOZYRWEB",
                                "BDATENDIMENTOTI",    "BDCOMERCIAL",             "BDFINANCEIRO",
                                "BDOUVIDORIA"};

// One row with the given columns (the others null), or no row at all.
void preenche(const Colunas &valores, bool comLinha = true)
{
    TSQLMGR mgr;
    // The table is emptied first so each case starts from exactly zero rows or one row, whatever
    // an earlier test left behind.
    mgr.ComandoSQL(QStringLiteral("delete from TATENDIMENTO_WHATSAPP"), true);
    if (!comLinha)
        return;
    QVariantList params;
    // A column absent from valores binds a null QVariant, so the row stores NULL there rather than
    // an empty string.
    for (const char *c : kColunas)
        params << (valores.contains(QLatin1String(c)) ? QVariant(valores.value(QLatin1String(c))) : QVariant());
    mgr.ComandoSQLParams(QStringLiteral("insert into TATENDIMENTO_WHATSAPP (BDCODIGO, BDATENDIMENTOKELMO, "
                                        "BDATENDIMENTONOVOVISUAL, BDATENDIMENTOZYRWEB, BDATENDIMENTOTI, BDCOMERCIAL, "
                                        "BDFINANCEIRO, BDOUVIDORIA) values (1, ?, ?, ?, ?, ?, ?, ?)"),
                         params, true);
}

void novoVisual(bool ligado)
{
    QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    s.setValue(QStringLiteral("NomeSistema/NovoVisual"), ligado);
    // sync writes the flag out before loadResStr rereads the system-name strings, so menus built
    // afterwards see the chosen visual.
    s.sync();
    TControleNomeSistema::loadResStr();
}

// Opens the drop-down as the button does and clicks the entry with the mouse.
void clicaItem(QMenu *menu, const QString &nome)
{
    QAction *item = menu->findChild<QAction *>(nome);
    QVERIFY(item);
    // The menu is popped up directly rather than through its button, so that actionGeometry refers
    // to a shown, laid-out entry when the click is aimed.
    menu->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    // The menu hides itself after the action fires; QTRY polls because this happens through the
    // event loop, and a following click would otherwise hit a menu that is still open.
    QTRY_VERIFY(!menu->isVisible());
}

// Expects a query whose single row has a column named N, as the count(*) N queries below provide.
int contagem(const QString &sql)
{
    TSQLMGR mgr;
    mgr.ComandoSQL(sql);
    return mgr.FN(QStringLiteral("N")).AsInteger();
}
} // namespace

class TstSuporteSocial : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_programa;
    TNavegadorRegistro m_navegador;

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test locations, so the run stays out of the user's
        // real folders.
        QStandardPaths::setTestModeEnabled(true);
        TProgramFolder::setPath(m_programa.path());
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
        TDialogService::setScripted(true);
        WP_CODIGOUSUARIO = 2;
        // Every https address the code opens goes to the abre slot of m_navegador, which appends
        // it to abertos; the tests compare that list instead of launching a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_navegador, "abre");
        // The link settings are written once here and persist for all tests; clickOpensTheChat
        // removes one of them and puts it back.
        QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
        s.setValue(QStringLiteral("Links/WhatsApp"), QStringLiteral("https://chat.example"));
        s.setValue(QStringLiteral("Links/InstagramZYR"), QStringLiteral("https://instagram.example/zyr"));
        s.setValue(QStringLiteral("Links/SiteZYR"), QStringLiteral("https://zyr.example"));
        s.setValue(QStringLiteral("Links/SiteSistema"), QStringLiteral("https://kelmo.example"));
        s.setValue(QStringLiteral("Links/SiteSistemaNovoVisual"), QStringLiteral("https://novo.kelmo.example"));
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        m_db.reset();
    }

    void init()
    {
        m_navegador.abertos.clear();
        TDialogService::limpa();
        // Each test starts on the old visual, because novoVisual writes a persistent setting that
        // socialLinks and one whatsappChannels case turn on.
        novoVisual(false);
    }

    void digitsOnly_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("numero");
        // Everything except ASCII digits is dropped, including the leading and trailing blanks,
        // the brackets and the hyphen.
        QTest::newRow("brackets, blanks, hyphen") << QStringLiteral(" (11) 4002-8922 ") << QStringLiteral("1140028922");
        QTest::newRow("plus and dots") << QStringLiteral("+55.11.98765.4321") << QStringLiteral("5511987654321");
        // A string without digits yields an empty result, which QCOMPARE treats as equal to the
        // null QString expected.
        QTest::newRow("no digit") << QStringLiteral("( ) -") << QString();
        // Only ASCII digits count: the two digits from another script vanish and only the 3 is
        // kept.
        QTest::newRow("other scripts' digits dropped") << QStringLiteral("١٢3") << QStringLiteral("3");
        QTest::newRow("empty") << QString() << QString();
    }

    void digitsOnly()
    {
        QFETCH(QString, texto);
        QTEST(TSuporteSocial::fRetornaSoNumeros(texto), "numero");
    }

    // The real main window's drop-down after the first show.
    void whatsappChannels_data()
    {
        QTest::addColumn<Colunas>("valores");
        QTest::addColumn<bool>("comLinha");
        QTest::addColumn<bool>("visualNovo");
        QTest::addColumn<QStringList>("visiveis");
        QTest::newRow("only the ombudsman") << Colunas{{"BDOUVIDORIA", "0800 777 1234"}} << true << false
                                            << QStringList{"barra_Ouvidoria"};
        // When comLinha is false the table stays empty, and with no row every item hides along
        // with the button.
        QTest::newRow("no row: button hidden") << Colunas{} << false << false << QStringList{};
        // Values without a digit count as absent, so neither the punctuation nor the blank shows
        // an item.
        QTest::newRow("punctuation only: button hidden")
            << Colunas{{"BDCOMERCIAL", "( ) -"}, {"BDFINANCEIRO", " "}} << true << false << QStringList{};
        QTest::newRow("service desk, old visual")
            << Colunas{{"BDATENDIMENTOKELMO", "(11) 4002-8922"}, {"BDATENDIMENTOTI", "11 4002 8940"}}
            << true << false << QStringList{"barra_atendimento", "barra_AtendimentoTI"};
        // Under the new visual the service-desk item reads BDATENDIMENTONOVOVISUAL, so a number
        // stored only in BDATENDIMENTOKELMO shows nothing.
        QTest::newRow("new visual takes its own number")
            << Colunas{{"BDATENDIMENTOKELMO", "(11) 4002-8922"}} << true << true << QStringList{};
    }

    void whatsappChannels()
    {
        QFETCH(Colunas, valores);
        QFETCH(bool, comLinha);
        QFETCH(bool, visualNovo);
        QFETCH(QStringList, visiveis);
        preenche(valores, comLinha);
        novoVisual(visualNovo);
        TfrKelmo janela;
        janela.FJaEntrouFormShow = true; // the first-show checks are not under test here
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // The signal is emitted by hand so the menu is rebuilt from the row just written, after
        // the window's first show.
        emit janela.organizaBotoesWhatsapp();
        auto *menu = janela.findChild<QMenu *>(QStringLiteral("pmAtendimentoWhatsapp"));
        QStringList vistos;
        // The visible actions are collected in menu order, so a reordering of the items also fails
        // the comparison.
        for (QAction *a : menu->actions())
            if (a->isVisible())
                vistos << a->objectName();
        QCOMPARE(vistos, visiveis);
        // The toolbar button is visible exactly when at least one item is; QTRY waits because the
        // visibility settles only after the event loop runs.
        QTRY_COMPARE(janela.botao(QStringLiteral("barra_whatsapp"))->isVisible(), !visiveis.isEmpty());
    }

    void clickOpensTheChat()
    {
        preenche({{"BDATENDIMENTOKELMO", "(11) 4002-8922"},
                  {"BDATENDIMENTONOVOVISUAL", "(11) 4002-8923"},
                  {"BDOUVIDORIA", "0800 777-1234"}});
        TfrKelmo janela;
        janela.FJaEntrouFormShow = true;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        emit janela.organizaBotoesWhatsapp();
        auto *menu = janela.findChild<QMenu *>(QStringLiteral("pmAtendimentoWhatsapp"));
        // The label's #SISTEMA# is replaced by the current system name, so the expected text is
        // built with the same substitution.
        QCOMPARE(menu->findChild<QAction *>(QStringLiteral("barra_atendimento"))->text(),
                 TControleNomeSistema::getTextoSubstituindoSistema(QStringLiteral("Atendimento #SISTEMA#")));
        clicaItem(menu, QStringLiteral("barra_Ouvidoria"));
        QCOMPARE(m_navegador.abertos.size(), 1);
        // Worked case: the ombudsman number's digits, with 55 put in front, become the phone
        // parameter of the configured chat address, followed by a fixed greeting text and two
        // fixed flags.
        QCOMPARE(m_navegador.abertos[0],
                 QUrl(QStringLiteral("https://chat.example/send/?phone=5508007771234&text=Olá.+Eu+desejo+falar+com+a+ZYR+"
                                     "Sistemas&type=phone_number&app_absent=0")));

        // A sender that is none of the items opens nothing.
        auto *suporte = janela.findChild<TSuporteSocial *>(QStringLiteral("suporteSocial"));
        // A QAction on the stack that belongs to no menu serves as a foreign sender; a null sender
        // is tried as well.
        QAction estranho;
        suporte->barra_AtendimentoWhatsappClick(&estranho);
        suporte->barra_AtendimentoWhatsappClick(nullptr);
        QCOMPARE(m_navegador.abertos.size(), 1);

        // Without the chat address configured nothing opens.
        QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
        s.remove(QStringLiteral("Links/WhatsApp"));
        clicaItem(menu, QStringLiteral("barra_Ouvidoria"));
        QCOMPARE(m_navegador.abertos.size(), 1);
        // Restored so that later tests, which share the persistent settings, still find the chat
        // address.
        s.setValue(QStringLiteral("Links/WhatsApp"), QStringLiteral("https://chat.example"));
    }

    void socialLinks()
    {
        TfrKelmo janela;
        janela.FJaEntrouFormShow = true;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        auto *menu = janela.findChild<QMenu *>(QStringLiteral("pmRedesSociaisZYR"));
        // Opened from its toolbar button, the drop-down shows every group heading whole.
        auto *botao = janela.findChild<QToolButton *>(QStringLiteral("barra_RedesSociaisMenu"));
        // The click on the button's arrow does not return while the drop-down is open, so this
        // queued call waits until the menu is exposed and then closes it, which lets the click
        // return with the menu already laid out.
        QTimer::singleShot(0, menu, [menu] {
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            menu->close();
        });
        // The click lands 4 pixels from the right edge, on the arrow part of the button rather
        // than on its main area.
        QTest::mouseClick(botao, Qt::LeftButton, {}, QPoint(botao->width() - 4, botao->height() / 2));
        const QFontMetrics fm(menu->font());
        int titulos = 0;
        for (QAction *a : menu->actions()) {
            // Group headings are the separators that carry text; plain separators are skipped.
            if (!a->isSeparator() || a->text().isEmpty())
                continue;
            ++titulos;
            // Each heading must be at least 10 pixels wider than its text, so the text is not cut
            // off.
            QVERIFY2(menu->actionGeometry(a).width() >= fm.horizontalAdvance(a->text()) + 10, qPrintable(a->text()));
        }
        QVERIFY(titulos >= 3);

        QCOMPARE(menu->findChild<QAction *>(QStringLiteral("barra_twiterzyr"))->toolTip(),
                 QStringLiteral("X (Twitter) da ZYR"));
        clicaItem(menu, QStringLiteral("barra_Instagram"));
        clicaItem(menu, QStringLiteral("barra_siteSistema"));
        // With the new visual on, the same entry opens the SiteSistemaNovoVisual link instead of
        // SiteSistema.
        novoVisual(true);
        clicaItem(menu, QStringLiteral("barra_siteSistema"));
        // An entry whose address is not configured opens nothing.
        clicaItem(menu, QStringLiteral("barra_tiktok"));
        // The addresses appear in the order of the clicks, three in all for four clicks.
        QCOMPARE(m_navegador.abertos,
                 (QList<QUrl>{QUrl(QStringLiteral("https://instagram.example/zyr")), QUrl(QStringLiteral("https://kelmo.example")),
                              QUrl(QStringLiteral("https://novo.kelmo.example"))}));

        // On an automated-test database the site entry opens the test screen instead.
        int criadas = 0;
        // The factory counts its calls and parents each object it builds to the test object, so
        // the test object frees them.
        TClassesKelmoBase::RegisterClass({QStringLiteral("TfrTestesAutomatizados"), QString(), [&criadas, this](QObject *) {
                                              ++criadas;
                                              return new QObject(this);
                                          }, {}});
        // With BASEAUTOTESTES set to TRUE, the site entry builds the registered class instead of
        // opening the site.
        TParametros::Grava(QStringLiteral("BASEAUTOTESTES"), QStringLiteral("TRUE"));
        m_navegador.abertos.clear();
        clicaItem(menu, QStringLiteral("barra_ZYRsite"));
        QCOMPARE(criadas, 1);
        QVERIFY(m_navegador.abertos.isEmpty());
        TParametros::Grava(QStringLiteral("BASEAUTOTESTES"), QStringLiteral("FALSE"));
        clicaItem(menu, QStringLiteral("barra_ZYRsite"));
        QCOMPARE(m_navegador.abertos, QList<QUrl>{QUrl(QStringLiteral("https://zyr.example"))});
        // Unregistered so that nothing after this test builds objects through the counting
        // factory.
        TClassesKelmoBase::UnRegisterClass(QStringLiteral("TfrTestesAutomatizados"));
    }

    // Declining the consent question changes nothing, not even the export date.
    void decliningTheUsageReport()
    {
        const QString ultima = QStringLiteral("select count(*) N from TPARAMETRO where BDPARAM = 'BDULTRECWSZYR'");
        const QString logs = QStringLiteral("select count(*) N from TLOGEVENT");
        // The demo database must hold exactly one BDULTRECWSZYR parameter at the start; the test
        // checks that it is still there at the end.
        QCOMPARE(contagem(ultima), 1);
        const int antes = contagem(logs);
        TfrKelmo janela;
        auto *suporte = janela.findChild<TSuporteSocial *>(QStringLiteral("suporteSocial"));
        // The scripted service answers the next question with this button and records the
        // question's text and buttons.
        TDialogService::responde(QStringLiteral("Não"));
        suporte->onClickEnvioRecursosZYR();
        const auto r = TDialogService::registros();
        QCOMPARE(r.size(), 1);
        QVERIFY(r[0].texto.startsWith(QStringLiteral("Esta opção exportará para o banco de dados WEB da ZYR o \r\n")));
        QVERIFY(r[0].texto.endsWith(QStringLiteral("Você consente e deseja fazer essa exportação de dados?")));
        QCOMPARE(r[0].botoes, (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
        QCOMPARE(contagem(ultima), 1);
        // TLOGEVENT has the same number of rows as before, so declining logs nothing.
        QCOMPARE(contagem(logs), antes);
    }

    // Consent given: the export date is forgotten, the action logged, the server asked; its error
    // text is shown.
    void sendingTheUsageReport()
    {
        QTemporaryDir pasta;
        const QString configuracao = pasta.filePath(QStringLiteral("appserver.json"));
        const auto grava = [&configuracao](const QByteArray &json) {
            QFile f(configuracao);
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(json) == json.size();
        };
        // The settings file makes the application server answer the export with this error text.
        QVERIFY(grava(R"({"erroEnvioRecursos": "Sem acesso à internet"})"));
        AppServerProcess servidor;
        AppServerOptions options;
        options.settings = configuracao;
        QVERIFY2(servidor.start(options), qPrintable(servidor.errorString()));
        // Connect and read timeouts in milliseconds; reset at the end of the test returns the
        // shared connection to its default state.
        dmZYRConnection().setServidor(servidor.address());
        dmZYRConnection().setTimeouts(2000, 10000);

        const QString ultima = QStringLiteral("select count(*) N from TPARAMETRO where BDPARAM = 'BDULTRECWSZYR'");
        const QString acao = QStringLiteral("select count(*) N from TLOGEVENT where BDTELA = 'TfrKelmo' and BDACAO = "
                                            "'Executada exportação dos recursos utilizados pelos usuários para a ZYR.'");
        TfrKelmo janela;
        auto *suporte = janela.findChild<TSuporteSocial *>(QStringLiteral("suporteSocial"));
        TDialogService::responde(QStringLiteral("Sim"));
        suporte->onClickEnvioRecursosZYR();
        // The parameter row is gone even though the server reported an error.
        QCOMPARE(contagem(ultima), 0);
        QCOMPARE(contagem(acao), 1);
        auto r = TDialogService::registros();
        // Two records: the consent question, then the error message built from the server's text.
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[1].texto, QStringLiteral("Houve um erro ao executar o envio dos recursos utilizados pelos usuários: "
                                            "\r\nSem acesso à internet"));
        QVERIFY(servidor.log().contains(QStringLiteral("RECURSOS envio")));

        // With the error removed from the file, the next send shows only the question, so the
        // running server answers from the file's current contents; the action is logged a second
        // time.
        QVERIFY(grava("{}"));
        TDialogService::limpa();
        TDialogService::responde(QStringLiteral("Sim"));
        suporte->onClickEnvioRecursosZYR();
        QCOMPARE(TDialogService::registros().size(), 1); // the question alone
        QCOMPARE(contagem(acao), 2);
        dmZYRConnection().reset();
    }
};

QTEST_MAIN(TstSuporteSocial)
#include "tst_suportesocial.moc"
