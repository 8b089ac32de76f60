/*
 * Tests the desktop FAQ links. These cover the choice of up to four slots from the local TFAQ_WEB
 * and TFAQ_WEB_OCULTADOS tables and how titles land in labels. They also drive the main window's
 * FAQ labels, popup menu, search panel and toolbar FAQ button with mouse and keyboard. https URLs
 * opened through QDesktopServices are routed to m_navegador, which records them in abertos, so
 * tests compare URLs and no browser is launched. preenche rewrites both tables before a scenario.
 * Tests that change session globals such as WP_SISTEMA or WP_PERSONALIZACAO_CODIGO set them back.
 */
#include "controlenomesistema.h"
#include "dialogos.h"
#include "faqs.h"
#include "programfolder.h"
#include "sessao.h"
#include "navegadorregistro.h"
#include "testdatabase.h"
#include "tfrkelmo.h"
#include "tsqlmgr.h"

#include <QAction>
#include <QDesktopServices>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
// One TFAQ_WEB row: id, module code and position; in the data rows, position 0 FAQs fill slots
// left without a positioned FAQ.
struct Linha
{
    int id;
    int codsis;
    int ordem;
};

// Clears hidden marks before FAQs, then inserts each row with FAQ number 1000 + id, title
// "Pergunta id" and link faq.example/id; id 3 becomes "FAQ 1003 - Pergunta 3". Hidden marks go in
// for the current user under code 54.
void preenche(const QList<Linha> &linhas, const QList<int> &ocultos)
{
    TSQLMGR mgr;
    mgr.ComandoSQL(QStringLiteral("delete from TFAQ_WEB_OCULTADOS"), true);
    mgr.ComandoSQL(QStringLiteral("delete from TFAQ_WEB"), true);
    for (const Linha &l : linhas)
        mgr.ComandoSQLParams(QStringLiteral("insert into TFAQ_WEB (BDID, BDFAQID, BDNOMEFAQ, BDORDEM, BDCODSIS, BDLINK) "
                                            "values (?, ?, ?, ?, ?, ?)"),
                             {l.id, 1000 + l.id, QStringLiteral("Pergunta %1").arg(l.id), l.ordem, l.codsis,
                              QStringLiteral("https://faq.example/%1").arg(l.id)},
                             true);
    for (int id : ocultos)
        mgr.ComandoSQLParams(QStringLiteral("insert into TFAQ_WEB_OCULTADOS (BDID, BDCODUSU, BDCODSIS) values (?, ?, ?)"),
                             {id, WP_CODIGOUSUARIO, 54}, true);
}

// Slot ids in order; an empty slot reads as 0 in the expected lists.
QList<int> ids(const TSlotsFAQ &vagas)
{
    QList<int> r;
    for (const TRegistroFAQ &f : vagas)
        r << f.Id;
    return r;
}
} // namespace

// Needed so QList<Linha> can be a test data column.
Q_DECLARE_METATYPE(Linha)

class TstFaqs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_programa;
    // Registered as the https handler; its abre slot records each URL in abertos.
    TNavegadorRegistro m_navegador;

    // FJaEntrouFormShow skips the first-show checks, then the window is shown and exposed.
    static void mostra(TfrKelmo &janela)
    {
        janela.FJaEntrouFormShow = true; // the window's first-show checks are not under test here
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        TProgramFolder::setPath(m_programa.path());
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
        TDialogService::setScripted(true);
        WP_CODIGOUSUARIO = 1;
        WP_SISTEMA = tsMalvo;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_navegador, "abre");
        // Link prefixes under the protected-text keys: the toolbar appends the site code to
        // site?s= and the search builds on busca?sis=.
        QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
        s.setValue(chaveTextoProtegido(TTextoProtegido::LinkFAQ), QStringLiteral("https://faq.example/site?s="));
        s.setValue(chaveTextoProtegido(TTextoProtegido::LinkPesquisaFAQ), QStringLiteral("https://faq.example/busca?sis="));
    }

    void cleanupTestCase()
    {
        // Removes the handler before the object it points to is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        m_db.reset();
    }

    void slotFilling_data()
    {
        QTest::addColumn<int>("sistema");
        QTest::addColumn<QList<Linha>>("linhas");
        QTest::addColumn<QList<int>>("ocultos");
        QTest::addColumn<QList<int>>("vagas");
        QTest::addColumn<QList<int>>("rotulos");
        // Slot 1 gets module FAQ 1, and slot 2 gets general 3 at position 2. At position 3 the
        // module's 2 wins over general 4, and slot 4 gets general 5. Position 0 FAQ 6 is left out
        // because all slots are taken.
        QTest::newRow("module 1 and 3, general 2 to 4")
            << int(tsMalvo) << QList<Linha>{{1, 54, 1}, {2, 54, 3}, {3, 50, 2}, {4, 50, 3}, {5, 50, 4}, {6, 54, 0}}
            << QList<int>{} << QList<int>{1, 3, 2, 5} << QList<int>{1, 3, 2, 5};
        // Module FAQs 6 and 7 fill slots 2 and 3, general 9 closes slot 4, 8 is dropped and 10
        // belongs to module 52.
        QTest::newRow("no position 4: one general FAQ closes the list")
            << int(tsMalvo) << QList<Linha>{{1, 54, 1}, {6, 54, 0}, {7, 54, 0}, {8, 54, 0}, {9, 50, 0}, {10, 52, 0}}
            << QList<int>{} << QList<int>{1, 6, 7, 9} << QList<int>{1, 6, 7, 9};
        // With general 5 at position 4, the module's 6 and 7 take slots 2 and 3 and general 9 is
        // unused.
        QTest::newRow("position 4 taken: only the module's own")
            << int(tsMalvo) << QList<Linha>{{1, 54, 1}, {5, 50, 4}, {6, 54, 0}, {7, 54, 0}, {9, 50, 0}}
            << QList<int>{} << QList<int>{1, 6, 7, 5} << QList<int>{1, 6, 7, 5};
        QTest::newRow("other modules' FAQs never show")
            << int(tsMalvo) << QList<Linha>{{10, 52, 1}, {11, 53, 0}} << QList<int>{} << QList<int>{0, 0, 0, 0}
            << QList<int>{};
        // Payroll FAQs 21 and 22 fill slots 1 and 3 around 20 at position 2, and slot 4 stays
        // empty.
        QTest::newRow("time clock takes payroll's own FAQs")
            << int(tsPonto) << QList<Linha>{{20, 60, 2}, {21, 52, 0}, {22, 52, 0}, {23, 60, 0}}
            << QList<int>{} << QList<int>{21, 20, 22, 0} << QList<int>{21, 20, 22};
        // getFAQs still returns the hidden FAQ 1; the labels skip it, so 2, 3 and 4 move up one
        // label.
        QTest::newRow("hidden slot 1: slot 2 moves up")
            << int(tsMalvo) << QList<Linha>{{1, 54, 1}, {2, 54, 2}, {3, 54, 3}, {4, 54, 4}} << QList<int>{1}
            << QList<int>{1, 2, 3, 4} << QList<int>{2, 3, 4};
    }
    void slotFilling()
    {
        QFETCH(int, sistema);
        QFETCH(QList<Linha>, linhas);
        QFETCH(QList<int>, ocultos);
        QFETCH(QList<int>, vagas);
        QFETCH(QList<int>, rotulos);
        preenche(linhas, ocultos);
        const TSlotsFAQ faqs = TUtil_FAQs::getFAQs(TTypeSistema(sistema));
        QCOMPARE(ids(faqs), vagas);

        QWidget pai;
        // Value-initialized so each entry is null until the loop creates its label.
        TLabelsFAQ labels{};
        for (auto &lb : labels) {
            lb = new QLabel(&pai);
            lb->resize(600, 33);
        }
        TUtil_FAQs::addFAQsLabel(labels, faqs);
        QList<int> mostrados;
        // The second word of "FAQ 1002 - ..." minus 1000 gives back the row id; a hidden label
        // must also be empty.
        for (QLabel *lb : labels)
            if (!lb->isHidden())
                mostrados << lb->text().section(QLatin1Char(' '), 1, 1).toInt() - 1000;
            else
                QVERIFY(lb->text().isEmpty());
        QCOMPARE(mostrados, rotulos);
    }

    void titlesFromTheWebAreShownAsText()
    {
        const QString enorme = QString(5000, QLatin1Char('a'));
        QWidget pai;
        TLabelsFAQ labels{};
        for (auto &lb : labels) {
            lb = new QLabel(&pai);
            lb->resize(600, 33);
        }
        TSlotsFAQ faqs{};
        // The second field is the number shown after "FAQ"; the title holds markup that must not
        // render.
        faqs[0] = {1, 77, QStringLiteral("<b>negrito</b><img src=x>"), {}, {}, 1, {}, false, 54, {}};
        faqs[1] = {2, 78, enorme, {}, {}, 2, {}, false, 54, {}};
        TUtil_FAQs::addFAQsLabel(labels, faqs);
        QCOMPARE(labels[0]->textFormat(), Qt::PlainText);
        QCOMPARE(labels[0]->text(), QStringLiteral("FAQ 77 - <b>negrito</b><img src=x>"));
        // A 5000-character title is cut to fewer than 400 characters.
        QVERIFY(labels[1]->text().size() < 400);
        QVERIFY(labels[1]->text().startsWith(QStringLiteral("FAQ 78 - aaa")));
    }

    // The desktop of the real main window, driven with the mouse and the keyboard.
    void hideAndShowAgainFromTheDesktop()
    {
        preenche({{1, 54, 1}, {2, 54, 3}, {3, 50, 2}, {4, 50, 3}, {5, 50, 4}}, {});
        TfrKelmo janela;
        janela.FJaEntrouFormShow = true; // the window's first-show checks are not under test here
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        TFAQsDesktop *faqs = janela.faqsDesktop();
        // QTRY waits, since the labels need not be visible the moment this returns.
        faqs->mostraFAQs();
        auto *lb1 = janela.findChild<QLabel *>(QStringLiteral("lbFAQ1"));
        auto *lb2 = janela.findChild<QLabel *>(QStringLiteral("lbFAQ2"));
        QTRY_VERIFY(lb1->isVisible());
        const QString antes = lb1->text();
        QCOMPARE(antes, QStringLiteral("FAQ 1001 - Pergunta 1"));
        QCOMPARE(lb1->pos(), QPoint(35, 77));

        auto *pm = janela.findChild<QMenu *>(QStringLiteral("pmFAQ"));
        // Clicking a label opens the pmFAQ popup for that slot.
        QTest::mouseClick(lb1, Qt::LeftButton);
        QTRY_VERIFY(pm->isVisible());
        // Editing is for the maker's staff with permission 36 only.
        QVERIFY(!pm->findChild<QAction *>(QStringLiteral("miEditarFAQs"))->isVisible());
        // Hiding FAQ 1001 moves general 1003 into the first label and 1002 into the second.
        pm->findChild<QAction *>(QStringLiteral("miOcultar"))->trigger();
        pm->close();
        QCOMPARE(lb1->text(), QStringLiteral("FAQ 1003 - Pergunta 3"));
        QCOMPARE(lb2->text(), QStringLiteral("FAQ 1002 - Pergunta 2"));

        // Showing the hidden FAQs again restores the first label's text.
        faqs->OnClickMostrarFAQsOcultos();
        QCOMPARE(lb1->text(), antes);

        // Abrir opens the slot behind the clicked label.
        QTest::mouseClick(lb2, Qt::LeftButton);
        QTRY_VERIFY(pm->isVisible());
        m_navegador.abertos.clear();
        // With FAQ 1 back, the second label shows FAQ 3, whose link is faq.example/3.
        pm->findChild<QAction *>(QStringLiteral("miAbrir"))->trigger();
        pm->close();
        QCOMPARE(m_navegador.abertos, QList<QUrl>{QUrl(QStringLiteral("https://faq.example/3"))});

        // Maker's staff see the editor entry.
        WP_PERSONALIZACAO_CODIGO = 50;
        WP_PERMISSOES_WEB = {36};
        QTest::mouseClick(lb2, Qt::LeftButton);
        QTRY_VERIFY(pm->isVisible());
        QVERIFY(pm->findChild<QAction *>(QStringLiteral("miEditarFAQs"))->isVisible());
        pm->close();
        WP_PERSONALIZACAO_CODIGO = 0;
        WP_PERMISSOES_WEB.clear();
    }

    // On the time clock the links show payroll FAQs too: "Ocultar" hides any of them, and the
    // marks stored there before stay in force.
    void hideOnTheTimeClock()
    {
        WP_SISTEMA = tsPonto;
        // The guard restores tsMalvo even when a check fails and leaves the test early.
        const auto volta = qScopeGuard([] { WP_SISTEMA = tsMalvo; });
        preenche({{20, 60, 2}, {21, 52, 0}, {22, 52, 0}, {23, 52, 0}}, {});
        TSQLMGR mgr;
        // A mark stored under the time clock's code 60 keeps 1022 hidden.
        mgr.ComandoSQLParams(QStringLiteral("insert into TFAQ_WEB_OCULTADOS (BDID, BDCODUSU, BDCODSIS) values (?, ?, ?)"),
                             {22, WP_CODIGOUSUARIO, 60}, true);
        TfrKelmo janela;
        mostra(janela);
        janela.faqsDesktop()->mostraFAQs();
        // The FAQ numbers shown, by label, in any order.
        QHash<QString, QLabel *> mostrados;
        // Collects the visible labels keyed by FAQ number and returns the numbers sorted, since
        // label order is not checked here.
        const auto visiveis = [&janela, &mostrados] {
            mostrados.clear();
            for (int i = 1; i <= 4; ++i)
                if (auto *lb = janela.findChild<QLabel *>(QStringLiteral("lbFAQ%1").arg(i)); lb->isVisible())
                    mostrados.insert(lb->text().section(QLatin1Char(' '), 1, 1), lb);
            QStringList t = mostrados.keys();
            t.sort();
            return t;
        };
        QCOMPARE(visiveis(), (QStringList{"1020", "1021"}));

        // A payroll FAQ, hidden from the time clock.
        auto *pm = janela.findChild<QMenu *>(QStringLiteral("pmFAQ"));
        QTest::mouseClick(mostrados.value(QStringLiteral("1021")), Qt::LeftButton);
        QTRY_VERIFY(pm->isVisible());
        QAction *ocultar = pm->findChild<QAction *>(QStringLiteral("miOcultar"));
        // Clicks the action inside the menu, taking the real mouse path rather than trigger.
        QTest::mouseClick(pm, Qt::LeftButton, {}, pm->actionGeometry(ocultar).center());
        QTRY_VERIFY(!pm->isVisible());
        QCOMPARE(visiveis(), QStringList{"1020"});
    }

    // Shown again after a module switch while screens are open, the links stay behind them.
    void openScreensStayOverTheLinks()
    {
        preenche({{1, 54, 1}}, {});
        TfrKelmo janela;
        janela.FJaEntrouFormShow = true; // the window's first-show checks are not under test here
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        auto *mdi = janela.findChild<QMdiArea *>(QStringLiteral("MDIClient"));
        auto *conteudo = new QWidget;
        // A 700x300 screen at the area's origin covers the link positions.
        QMdiSubWindow *tela = mdi->addSubWindow(conteudo);
        tela->setGeometry(0, 0, 700, 300);
        tela->show();
        janela.faqsDesktop()->mostraFAQs();
        auto *lb1 = janela.findChild<QLabel *>(QStringLiteral("lbFAQ1"));
        QTRY_VERIFY(lb1->isVisible());

        const QPoint ponto = lb1->geometry().center();
        // What lies under the label's center must be the screen or one of its children.
        QWidget *noPonto = mdi->viewport()->childAt(ponto);
        QVERIFY(noPonto == tela || tela->isAncestorOf(noPonto));
        auto *pm = janela.findChild<QMenu *>(QStringLiteral("pmFAQ"));
        QTest::mouseClick(noPonto, Qt::LeftButton, {}, noPonto->mapFrom(mdi->viewport(), ponto));
        // A short wait gives any popup time to appear before checking it did not.
        QTest::qWait(50);
        QVERIFY(!pm->isVisible());

        // With the screen gone the link is there to click.
        delete tela;
        // Once the screen is deleted, the label is what lies under that point.
        QCOMPARE(mdi->viewport()->childAt(ponto), lb1);
    }

    void searchPanelByKeyboard()
    {
        preenche({{1, 54, 1}}, {});
        TfrKelmo janela;
        janela.FJaEntrouFormShow = true; // the window's first-show checks are not under test here
        janela.show();
        janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        janela.faqsDesktop()->mostraFAQs();
        auto *pm = janela.findChild<QMenu *>(QStringLiteral("pmFAQ"));
        auto *painel = janela.findChild<QWidget *>(QStringLiteral("pnPesquisa"));
        auto *edit = janela.findChild<QLineEdit *>(QStringLiteral("edPesquisa"));
        // Opens the panel through miPesquisar and waits until the edit field has focus.
        const auto abrePainel = [&] {
            QTest::mouseClick(janela.findChild<QLabel *>(QStringLiteral("lbFAQ1")), Qt::LeftButton);
            QTRY_VERIFY(pm->isVisible());
            pm->findChild<QAction *>(QStringLiteral("miPesquisar"))->trigger();
            pm->close();
            QTRY_VERIFY(painel->isVisible());
            QTRY_VERIFY(edit->hasFocus());
        };
        m_navegador.abertos.clear();

        // Enter on an empty text hides the panel and opens nothing.
        abrePainel();
        // Keys go to the actual focus widget, where a user's keys would land.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!painel->isVisible());
        QVERIFY(m_navegador.abertos.isEmpty());

        abrePainel();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("f"));
        // Accented letters arrive as text without a key code, as from an input method.
        for (const QString &letra : {QStringLiteral("é"), QStringLiteral("rias & 13"), QStringLiteral("º")}) {
            // Key code 0 with text only is what an input method sends; the text must still reach
            // the field.
            QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, letra);
            QApplication::sendEvent(QApplication::focusWidget(), &tecla);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!painel->isVisible());
        QCOMPARE(m_navegador.abertos.size(), 1);
        // "f", "é", "rias & 13" and "º" make "férias & 13º", which is percent encoded into
        // procura; sis=54 is the module.
        QCOMPARE(m_navegador.abertos.first().toString(QUrl::FullyEncoded),
                 QStringLiteral("https://faq.example/busca?sis=54&linha=u&pConfig=10&pagina=1&recomendados=&favoritos="
                                "&codigo=&procura=f%C3%A9rias%20%26%2013%C2%BA&categoria="));

        abrePainel();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!painel->isVisible());

        // A module screen closes it through the session hook.
        abrePainel();
        // The window sets this session hook; module screens call it to close the panel.
        QVERIFY(WP_ESCONDE_PESQUISA_FAQ);
        WP_ESCONDE_PESQUISA_FAQ();
        QVERIFY(!painel->isVisible());
    }

    void toolbarFaqSitePerModule()
    {
        TfrKelmo janela;
        janela.FJaEntrouFormShow = true; // the window's first-show checks are not under test here
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        m_navegador.abertos.clear();
        // The menu bar's object name selects the site code: mmNimra gives 52 and any other name
        // gives 50.
        janela.menuBar()->setObjectName(QStringLiteral("mmNimra"));
        QTest::mouseClick(janela.findChild<QToolButton *>(QStringLiteral("barra_faq")), Qt::LeftButton);
        janela.menuBar()->setObjectName(QStringLiteral("mmQualquer"));
        QTest::mouseClick(janela.findChild<QToolButton *>(QStringLiteral("barra_faq")), Qt::LeftButton);
        // The accounting auditor action opens site 71.
        janela.findChild<QAction *>(QStringLiteral("AuditorContbil1"))->trigger();
        QCOMPARE(m_navegador.abertos,
                 (QList<QUrl>{QUrl(QStringLiteral("https://faq.example/site?s=52")),
                              QUrl(QStringLiteral("https://faq.example/site?s=50")),
                              QUrl(QStringLiteral("https://faq.example/site?s=71"))}));
        // Menu names map to site codes as well, without a window.
        QCOMPARE(TUtil_FAQs::codigoSiteFAQ(QStringLiteral("mmPonto")), 60);
        QCOMPARE(TUtil_FAQs::codigoSiteFAQ(QStringLiteral("mmPushMenu")), 45);
    }

    // In the audit module the FAQ button offers the three auditors' sites instead.
    void toolbarFaqOfTheAuditModule()
    {
        TfrKelmo janela;
        mostra(janela);
        m_navegador.abertos.clear();
        // Under mmAuditoria the button opens the ppAuditorWeb menu and opens no URL itself.
        janela.menuBar()->setObjectName(QStringLiteral("mmAuditoria"));
        auto *auditores = janela.findChild<QMenu *>(QStringLiteral("ppAuditorWeb"));
        QTest::mouseClick(janela.findChild<QToolButton *>(QStringLiteral("barra_faq")), Qt::LeftButton);
        QTRY_VERIFY(auditores->isVisible());
        QVERIFY(m_navegador.abertos.isEmpty());
        QAction *folha = janela.findChild<QAction *>(QStringLiteral("AuditorFolha1"));
        QTest::mouseClick(auditores, Qt::LeftButton, {}, auditores->actionGeometry(folha).center());
        QTRY_VERIFY(!auditores->isVisible());
        QCOMPARE(m_navegador.abertos, QList<QUrl>{QUrl(QStringLiteral("https://faq.example/site?s=67"))});
        janela.menuBar()->setObjectName(QStringLiteral("mmPrinc"));
    }
};

QTEST_MAIN(TstFaqs)
#include "tst_faqs.moc"
