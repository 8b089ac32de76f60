/*
 * Tests the FAQ highlight editor form against a running web query service process and a private
 * database seeded with the web demo rows. initTestCase starts the database and then the service,
 * and points the form's endpoint at that service. It also makes dialogs scripted, fixes the clock
 * and sets the session globals before registering the form. Each test drives the form through
 * children found by object name and queues dialog answers before the click that raises them. It
 * then checks the recorded dialog texts, the rendered tree and row counts read straight from the
 * database through admin, which bypasses the service.
 */
#include "dialogos.h"
#include "mariadbstatement.h"
#include "kelmoclock.h"
#include "programfolder.h"
#include "serverprocess.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tfrdestacafaqsweb.h"
#include "webgetsql.h"

#include <QDateEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {
// The test's own look at the web database, as its administrator (the service runs only the shell's
// catalogued statements).
QJsonObject admin(const WebQueryProcess &web, const QString &sql, const QJsonArray &params = {})
{
    // Connects through the socket of the service's database, so this works only after the service
    // has started; each call opens its own connection and returns the whole JSON result object.
    TMariaDbSettings settings;
    settings.socket = web.socketPath();
    TMariaDbConnection conexao(settings);
    return conexao.execute(sql, params);
}
} // namespace

// The highlight editor over kelmo-webquery and a private MariaDB with the web demo rows.
class TstDestacaFaqs : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so cleanupTestCase can drop the database after the service has stopped.
    std::unique_ptr<TestDatabase> m_db;
    // Temporary folder used as the program folder for the whole run.
    QTemporaryDir m_programa;
    // Its address is the endpoint that tests restore after pointing the form elsewhere.
    WebQueryProcess m_web;

    // Counts ws_faq_destacado rows matching a where clause with ? placeholders; returns -1 when
    // the result has no rows or the first cell is not numeric, so a failed query never reads as
    // zero.
    int conta(const QString &where, const QJsonArray &params)
    {
        const QJsonArray linhas =
            admin(m_web, QStringLiteral("select count(*) from ws_faq_destacado where ") + where, params)
                .value(QStringLiteral("rows"))
                .toArray();
        return linhas.isEmpty() ? -1 : linhas.at(0).toArray().at(0).toInt(-1);
    }
    // The result is discarded; a failed statement shows up only through later counts or tree
    // checks.
    void executa(const QString &sql, const QJsonArray &params = {}) { admin(m_web, sql, params); }

    // Types the module code as a user would and presses Return; the tree checks that follow depend
    // on Return loading that module.
    static void escolheModulo(TfrDestacaFAQsWeb &f, const QString &codigo)
    {
        auto *ed = f.findChild<QLineEdit *>(QStringLiteral("edCODSIS"));
        ed->setFocus();
        // Selecting first makes the typed code replace whatever the field held.
        ed->selectAll();
        QTest::keyClicks(ed, codigo);
        QTest::keyClick(ed, Qt::Key_Return);
    }

    // The FAQ number is typed after clearing the field; position and dates are set directly on
    // their editors.
    static void preencheDestaque(TfrDestacaFAQsWeb &f, const QString &faq, int posicao, QDate inicio, QDate fim)
    {
        auto *ed = f.findChild<QLineEdit *>(QStringLiteral("edFAQID"));
        ed->clear();
        QTest::keyClicks(ed, faq);
        f.findChild<QSpinBox *>(QStringLiteral("edORDEM"))->setValue(posicao);
        f.findChild<QDateEdit *>(QStringLiteral("edDATAINI"))->setDate(inicio);
        f.findChild<QDateEdit *>(QStringLiteral("edDATAFIM"))->setDate(fim);
    }

    // Flattens the tree depth first, indenting two spaces per level, so a FAQ leaf under a period
    // under a position line reads "    10120 - ...".
    static QStringList arvore(const TfrDestacaFAQsWeb &f)
    {
        QStringList linhas;
        const auto *tv = f.findChild<QTreeWidget *>(QStringLiteral("tvFAQsDestacados"));
        // A std::function lets the lambda call itself for each child.
        std::function<void(QTreeWidgetItem *, int)> visita = [&](QTreeWidgetItem *it, int nivel) {
            linhas << QString(nivel * 2, QLatin1Char(' ')) + it->text(0);
            for (int i = 0; i < it->childCount(); ++i)
                visita(it->child(i), nivel + 1);
        };
        for (int i = 0; i < tv->topLevelItemCount(); ++i)
            visita(tv->topLevelItem(i), 0);
        return linhas;
    }

private slots:
    void initTestCase()
    {
        // Test mode keeps standard paths away from the user's real locations.
        QStandardPaths::setTestModeEnabled(true);
        TProgramFolder::setPath(m_programa.path());
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
        // Every query the form makes goes to this endpoint.
        setWebQueryEndpoint(m_web.address());
        // Scripted dialogs take answers queued with responde and record each text shown in
        // registros.
        TDialogService::setScripted(true);
        // Fixed at 16 Dec 2026 10:00, so the 9020 highlight that ended on 30 Nov 2026 is left out
        // of the tree.
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        // 80412 is the user the form records as QuemDestacou; periodOverlap counts rows with that
        // value.
        WP_PERSONALIZACAO_CODIGO = 80412;
        WP_CODIGOUSUARIO = 1;
        WP_SISTEMA = tsMalvo;
        // Registered once, before any form is built.
        TfrDestacaFAQsWeb::Registra();
    }

    void cleanupTestCase()
    {
        // Stops the service before the database it reads is dropped.
        m_web.stop();
        m_db.reset();
    }

    // Clears recorded dialogs so each test reads only its own.
    void init() { TDialogService::limpa(); }

    // Module "4" is codsis 54. Positions 1 to 4 are listed even when empty, and rows 10452 and
    // 10877 come from the demo data. The two 80012 rows with the same period share one period
    // node.
    void treeOfPositionsAndPeriods()
    {
        // An ended highlight and two of one period by one person at one position.
        executa(QStringLiteral("insert into ws_faq_destacado (faqId, dataInicial, dataFinal, ordem, codsis, "
                               "QuemDestacou) values (9020, '2026-11-01', '2026-11-30', 2, 54, 80412), "
                               "(10120, '2026-12-10', '2026-12-20', 4, 54, 80012), "
                               "(10233, '2026-12-10', '2026-12-20', 4, 54, 80012)"));
        TfrDestacaFAQsWeb f;
        f.show();
        escolheModulo(f, QStringLiteral("4"));
        QCOMPARE(arvore(f), (QStringList{
                                "Posição 1",
                                "  01/12/2026 - 31/12/2026 (Helena Duarte)",
                                "    10452 - Como transmitir a EFD-Reinf?",
                                "Posição 2",
                                "Posição 3",
                                "  01/12/2026 - 31/01/2027 (Helena Duarte)",
                                "    10877 - Encerramento do exercício: passo a passo",
                                "Posição 4",
                                "  10/12/2026 - 20/12/2026 (Marta Ribeiro da Silva)",
                                "    10120 - Importação de extratos OFX",
                                "    10233 - Lançamentos em lote por planilha",
                            }));

        // Clicking a leaf fills the fields and allows removing it.
        auto *tv = f.findChild<QTreeWidget *>(QStringLiteral("tvFAQsDestacados"));
        // Delete stays disabled until a highlight leaf is chosen.
        auto *excluir = f.findChild<QPushButton *>(QStringLiteral("btExcluir"));
        QVERIFY(!excluir->isEnabled());
        // Top level item 3 is "Posição 4", whose first period holds 10120 then 10233, so child(1)
        // is 10233.
        QTreeWidgetItem *folha = tv->topLevelItem(3)->child(0)->child(1);
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualItemRect(folha).center());
        QCOMPARE(f.findChild<QLineEdit *>(QStringLiteral("edFAQID"))->text(), QStringLiteral("10233"));
        QCOMPARE(f.findChild<QSpinBox *>(QStringLiteral("edORDEM"))->value(), 4);
        QCOMPARE(f.findChild<QDateEdit *>(QStringLiteral("edDATAINI"))->date(), QDate(2026, 12, 10));
        QVERIFY(excluir->isEnabled());
        // FIdSelecionado holds the id of the chosen highlight row.
        QVERIFY(f.FIdSelecionado > 0);

        // The Yes answer must be queued before the click that opens the confirmation.
        TDialogService::responde(int(mrYes));
        QTest::mouseClick(excluir, Qt::LeftButton);
        QCOMPARE(TDialogService::registros().last().texto,
                 QStringLiteral("^Deseja retirar o destaque do ^F^A^Q 10233 selecionado?"));
        // Only the chosen row goes; 10120 in the same period stays.
        QCOMPARE(conta(QStringLiteral("faqId = ? and codsis = ?"), QJsonArray{10233, 54}), 0);
        QCOMPARE(conta(QStringLiteral("faqId = ? and codsis = ?"), QJsonArray{10120, 54}), 1);
        QVERIFY(!arvore(f).contains(QStringLiteral("    10233 - Lançamentos em lote por planilha")));

        // A period node is not a highlight.
        QTreeWidgetItem *periodo = tv->topLevelItem(0)->child(0);
        // Clicking a period node resets the selection to 0 and disables delete again.
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualItemRect(periodo).center());
        QVERIFY(!f.findChild<QPushButton *>(QStringLiteral("btExcluir"))->isEnabled());
        QCOMPARE(f.FIdSelecionado, 0);
    }

    // The fixture row puts FAQ 1003 at position 2 of module 4 for all of March 2027. A period
    // inside it or equal to it is refused, while one enclosing it, another position or another
    // module is accepted.
    void periodOverlap_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("faq");
        QTest::addColumn<int>("posicao");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("aviso"); // empty: highlighted
        const QString ocupado = QStringLiteral("Já existe um FAQ cadastrado nesse periodo e nessa posição");
        QTest::newRow("inside an existing period") << "4" << "1002" << 2 << QDate(2027, 3, 10) << QDate(2027, 3, 20)
                                                   << ocupado;
        QTest::newRow("the same period") << "4" << "1002" << 2 << QDate(2027, 3, 1) << QDate(2027, 3, 31) << ocupado;
        QTest::newRow("around the existing period")
            << "4" << "1002" << 2 << QDate(2027, 1, 1) << QDate(2027, 12, 31) << QString();
        QTest::newRow("another position") << "4" << "1002" << 1 << QDate(2027, 3, 10) << QDate(2027, 3, 20) << QString();
        QTest::newRow("another module") << "3" << "1002" << 2 << QDate(2027, 3, 10) << QDate(2027, 3, 20) << QString();
        // 1006, 1007 and 424242 get the same message whether the FAQ is staff only, unpublished or
        // absent.
        QTest::newRow("only for staff") << "4" << "1006" << 3 << QDate(2027, 5, 1) << QDate(2027, 5, 2)
                                        << "FAQ 1006 não encontrado ou disponível apenas para funcionários ZYR!";
        QTest::newRow("not published") << "4" << "1007" << 3 << QDate(2027, 5, 1) << QDate(2027, 5, 2)
                                       << "FAQ 1007 não encontrado ou disponível apenas para funcionários ZYR!";
        QTest::newRow("no such FAQ") << "4" << "424242" << 3 << QDate(2027, 5, 1) << QDate(2027, 5, 2)
                                     << "FAQ 424242 não encontrado ou disponível apenas para funcionários ZYR!";
    }
    void periodOverlap()
    {
        QFETCH(QString, modulo);
        QFETCH(QString, faq);
        QFETCH(int, posicao);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QString, aviso);
        // Rows from 2027 on are removed first, so highlights saved by earlier data rows do not
        // affect the next one.
        executa(QStringLiteral("delete from ws_faq_destacado where dataInicial >= '2027-01-01'"));
        executa(QStringLiteral("insert into ws_faq_destacado (faqId, dataInicial, dataFinal, ordem, codsis, "
                               "QuemDestacou) values (1003, '2027-03-01', '2027-03-31', 2, 54, 50)"));
        TfrDestacaFAQsWeb f;
        f.show();
        // The window must be active for the focus check on edFAQID after a refusal.
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        escolheModulo(f, modulo);
        preencheDestaque(f, faq, posicao, inicio, fim);
        // Drops any dialog raised while choosing the module.
        TDialogService::limpa();
        // Yes answers the confirmation and Ok answers the "FAQ destacado!" notice; a refusal shows
        // only one dialog.
        TDialogService::responde(int(mrYes));
        TDialogService::responde(int(mrOk));
        QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("btIncluir")), Qt::LeftButton);
        const auto registros = TDialogService::registros();
        QVERIFY(!registros.isEmpty());
        // The only other module used here is "3", which is codsis 53.
        const int codsis = modulo == QStringLiteral("4") ? 54 : 53;
        // Matches every saved field, so a row saved with other dates, position or user counts as
        // 0.
        const int gravados = conta(QStringLiteral("faqId = ? and codsis = ? and ordem = ? and dataInicial = ? and "
                                                  "dataFinal = ? and QuemDestacou = ?"),
                                   QJsonArray{faq.toInt(), codsis, posicao, inicio.toString(Qt::ISODate),
                                              fim.toString(Qt::ISODate), 80412});
        if (aviso.isEmpty()) {
            QCOMPARE(registros.first().texto, QStringLiteral("Deseja destacar o ^F^A^Q %1?").arg(faq));
            QCOMPARE(registros.last().texto, QStringLiteral("FAQ destacado!"));
            QCOMPARE(gravados, 1);
        } else {
            QCOMPARE(registros.size(), 1);
            QCOMPARE(registros.first().texto, aviso);
            QCOMPARE(gravados, 0);
            QVERIFY(f.findChild<QLineEdit *>(QStringLiteral("edFAQID"))->hasFocus());
        }
    }

    // Refused before anything is asked of the service: a period that ends before it starts; and
    // a service that does not answer is reported as such, never as a reason about the FAQ.
    void refusedWithoutAChange_data()
    {
        QTest::addColumn<bool>("servicoFora");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("start after the end")
            << false << QDate(2027, 6, 10) << QDate(2027, 6, 9) << "A data inicial não pode ser maior que a data final.";
        QTest::newRow("service down")
            << true << QDate(2027, 6, 1) << QDate(2027, 6, 9) << "Não foi possível destacar o FAQ \r\n";
    }
    void refusedWithoutAChange()
    {
        QFETCH(bool, servicoFora);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QString, mensagem);
        TfrDestacaFAQsWeb f;
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        escolheModulo(f, QStringLiteral("4"));
        const QStringList antes = arvore(f);
        preencheDestaque(f, QStringLiteral("1002"), 2, inicio, fim);
        // Listening and then closing leaves a local port with nothing behind it, so the form's
        // request is refused.
        QTcpServer fechado;
        if (servicoFora) {
            QVERIFY(fechado.listen(QHostAddress::LocalHost));
            setWebQueryEndpoint(QStringLiteral("127.0.0.1:%1").arg(fechado.serverPort()));
            fechado.close();
        }
        TDialogService::limpa();
        TDialogService::responde(int(mrYes));
        QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("btIncluir")), Qt::LeftButton);
        // Restored right after the click so later tests reach the service; conta goes through the
        // socket and is not affected.
        setWebQueryEndpoint(m_web.address());
        const auto registros = TDialogService::registros();
        QCOMPARE(registros.size(), 1);
        // Checked by prefix because the service-down text continues after "\r\n".
        QVERIFY2(registros.first().texto.startsWith(mensagem), qPrintable(registros.first().texto));
        // The tree snapshot taken before the include must still match afterwards.
        QCOMPARE(conta(QStringLiteral("faqId = ? and dataInicial = ?"), QJsonArray{1002, inicio.toString(Qt::ISODate)}), 0);
        QCOMPARE(arvore(f), antes);
    }

    void previewOnTheDesktopLabels()
    {
        // A 200-character question, longer than the label can hold.
        const QString longa = QString(200, QLatin1Char('x'));
        executa(QStringLiteral("insert into faq (faqId, pergunta, situacao, publicarPara) values (?, ?, ?, ?)"),
                {777001, QStringLiteral("<p>") + longa + QStringLiteral("</p>\r\n"), QStringLiteral("Publicada"),
                 QStringLiteral("Ambos")});
        // Four 600x33 labels on a plain widget are given to the form as the desktop's labels
        // through SetListaObj.
        QWidget desktop;
        QList<QObject *> labels;
        for (int i = 0; i < 4; ++i) {
            auto *lb = new QLabel(&desktop);
            lb->resize(600, 33);
            labels << lb;
        }
        TfrDestacaFAQsWeb f;
        f.SetListaObj(labels);
        f.show();
        // Position 3 previews on labels.at(2), one below the position.
        preencheDestaque(f, QStringLiteral("777001"), 3, QDate(2027, 1, 1), QDate(2027, 1, 2));
        QVERIFY(!f.findChild<QLabel *>(QStringLiteral("lbInfoFaq"))->isVisible());
        QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("btVisualizar")), Qt::LeftButton);
        auto *lb3 = static_cast<QLabel *>(labels.at(2));
        // The paragraph tags and the trailing CRLF are gone and the text is cut to 167 characters
        // plus "...".
        QCOMPARE(lb3->text(), QStringLiteral("FAQ 777001 - ") + longa.left(167) + QStringLiteral("..."));
        QCOMPARE(lb3->palette().color(QPalette::WindowText), QColor(Qt::red));
        // The other labels show the office's own FAQs as the desktop does.
        QCOMPARE(static_cast<QLabel *>(labels.at(0))->text(), QStringLiteral("FAQ 10452 - Como gerar o balancete comparativo?"));
        QVERIFY(f.findChild<QLabel *>(QStringLiteral("lbInfoFaq"))->isVisible());
    }

    // Module codes map to web codes; 11 is not offered and falls back to 50.
    void webCodeOfTheChosenModule_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("web");
        QTest::newRow("shell") << "1" << 50;
        QTest::newRow("payroll") << "2" << 52;
        QTest::newRow("time clock") << "17" << 60;
        QTest::newRow("BI") << "18" << 73;
        QTest::newRow("push is not offered") << "11" << 50;
    }
    void webCodeOfTheChosenModule()
    {
        QFETCH(QString, codigo);
        QFETCH(int, web);
        TfrDestacaFAQsWeb f;
        // Set without Return or show; getSistemaSelecionado reads the field as it stands.
        f.findChild<QLineEdit *>(QStringLiteral("edCODSIS"))->setText(codigo);
        QCOMPARE(f.getSistemaSelecionado(), web);
    }
};

QTEST_MAIN(TstDestacaFaqs)
#include "tst_destacafaqs.moc"
