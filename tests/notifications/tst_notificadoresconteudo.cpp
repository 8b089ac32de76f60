/*
 * Tests TNotificadoresConteudo against a copy of the demo database. It covers the checks for a
 * web-support reply, released requests, a live talk or course, and an informativo, and the toast
 * each one builds. Each test gets a fresh notifier whose output hooks only record what they
 * receive. Toasts are reparented under a fixture window and stored with their kind and duration,
 * and opened addresses, forms and web calls go into lists for the checks to read. Tests seed rows
 * with plain SQL, call the notifier's internal check methods directly, and inspect the stored
 * markers that prevent a repeat. A second test object starts a local web-query service and checks
 * that the course enrolment reaches it exactly once.
 */
#include "janelafixture.h"

#include "classregistry.h"
#include "kelmoclock.h"
#include "notificadoresconteudo.h"
#include "programfolder.h"
#include "serverprocess.h"
#include "sessao.h"
#include "sqlcatalog.h"
#include "testdatabase.h"
#include "gestornotificacoes.h"
#include "tfrnotificacaopadrao.h"
#include "tsqlmgr.h"
#include "webgetsql.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {
// As the host does before its application exists, for the web view library loaded later.
[[maybe_unused]] const bool g_contextos = [] {
    // Qt only honours this attribute if it is set before the QApplication built in main exists, so
    // it is set from a namespace-scope initializer during static initialization; the bool only
    // gives the lambda somewhere to run.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

// One toast as the hook received it: its kind, the window, and the duration in seconds passed
// along with it.
struct Toast
{
    QString tipo;
    // A QPointer turns null once the toast window is destroyed, for example together with its
    // parent window in cleanup, so a stale entry reads as null instead of dangling.
    QPointer<TfrNotificacaoPadrao> janela;
    int segundos = 0;
};

// Runs one statement with bound parameters on a manager of its own, which ends with the call.
void executa(const QString &sql, const QVariantList &params = {})
{
    TSQLMGR mgr;
    mgr.ComandoSQLParams(sql, params, true);
}

// Returns the first column of the first row as text, or "<nenhum>" when the query yields no row,
// so a missing row shows apart from an empty value in a failed QCOMPARE.
QString umValor(const QString &sql, const QVariantList &params = {})
{
    TSQLMGR mgr;
    mgr.ComandoSQLParams(sql, params);
    return mgr.IsEmpty() ? QStringLiteral("<nenhum>") : mgr.FN(mgr.FieldNames().value(0)).AsString();
}

// A row of TPODCASTS, TCURSOS or TINFORMATIVOSZYR from "de" to "ate" (expressions of the database's clock).
void noAr(const QString &tabela, int id, const QString &titulo, const QString &link, const char *de, const char *ate)
{
    // The two times are pasted into the SQL text rather than bound, which lets callers pass
    // expressions such as dateadd(...) or the literal null; only id, title and link travel as
    // parameters.
    executa(QStringLiteral("insert into %1 (BDIDWEB, BDTITULO, BDLINK, BDDATAINI, BDDATAFIN) values (?, ?, ?, %2, %3)")
                .arg(tabela, QLatin1String(de), QLatin1String(ate)),
            {id, titulo, link});
}
} // namespace

// The content checks against a copy of the demo office: what each announces, and that each
// announces it once.
class TstNotificadoresConteudo : public QObject
{
    Q_OBJECT

private:
    // The demo copy, opened in initTestCase and held for the whole run.
    std::unique_ptr<TestDatabase> m_db;
    // Temporary folder set as the program folder, so nothing written there lands in a real
    // installation.
    QTemporaryDir m_programa;
    // Fixture window that parents every recorded toast; it is replaced per test, so the toasts of
    // one test are destroyed before the next one starts.
    std::unique_ptr<JanelaNotificacoes> m_janela;
    std::unique_ptr<TNotificadoresConteudo> m_n;
    // What the four hooks received, emptied with each new notifier: toasts, opened addresses,
    // opened form class names, and the parameter lists of web calls.
    QList<Toast> m_toasts;
    QList<QUrl> m_abertos;
    QStringList m_forms;
    QList<QVariantList> m_web;

    // Builds a notifier with no parent, then swaps its output hooks for recorders, so no real
    // window position, browser, form or web request is involved.
    void novoNotificador()
    {
        // The old notifier goes first, then the window is replaced; replacing the window deletes
        // the toasts parented to it.
        m_n.reset();
        m_janela = std::make_unique<JanelaNotificacoes>();
        m_n = std::make_unique<TNotificadoresConteudo>(nullptr, nullptr);
        m_toasts.clear();
        m_abertos.clear();
        m_forms.clear();
        m_web.clear();
        m_n->mostraToast = [this](const QString &tipo, TfrNotificacaoPadrao *t, int s) {
            // Reparenting with the toast's own window flags keeps it a separate window while the
            // fixture owns it and deletes it.
            t->setParent(&m_janela->janela, t->windowFlags());
            m_toasts.append({tipo, t, s});
        };
        m_n->abreEndereco = [this](const QUrl &u) { m_abertos << u; };
        m_n->abreForm = [this](const QString &c) { m_forms << c; };
        // Only the parameter list is kept; the course test reads the course id from its first
        // element.
        m_n->executaWeb = [this](const QString &, const QVariantList &p) { m_web << p; };
    }

private slots:
    void initTestCase()
    {
        // Test mode moves QStandardPaths to test locations, so settings and caches written during
        // the run stay apart from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        TProgramFolder::setPath(m_programa.path());
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
        // User 2 is the one whose rows these checks read and write; solicitacoesUmaVezPorDia
        // switches to user 3 for a single call.
        WP_CODIGOUSUARIO = 2;
        WP_SISTEMAPADRAO_USUARIO = tsMalvo; // accounting: web code 54
        // Reference version date that released requests are compared with;
        // solicitacoesAntesDaVersaoNaoContam changes it and puts it back.
        WP_VERSAO_KELMO_DATA = QStringLiteral("01/12/2026");
    }

    // Every test function starts from a fresh notifier and empty recordings.
    void init() { novoNotificador(); }

    // Destroys the notifier before the window, the reverse of the order in which they were made.
    void cleanup()
    {
        m_n.reset();
        m_janela.reset();
    }

    // Each row gives the date-time last stored for user 2, the one the server publishes, and
    // whether a toast is expected. Only a server value strictly later than the user's announces,
    // and unreadable or missing text on either side counts as zero. Worked: 16:42:10 against
    // 16:42:11 announces, and the same second does not. An invalid 31 February from the server is
    // zero, which is not later than the user's zero.
    void servicoAtendimento_data()
    {
        QTest::addColumn<QString>("ultimoDoUsuario");
        QTest::addColumn<QString>("doServidor");
        QTest::addColumn<bool>("anuncia");
        QTest::newRow("same date-time: not again") << "15/12/2026 16:42:10" << "15/12/2026 16:42:10" << false;
        QTest::newRow("older on the server") << "15/12/2026 16:42:10" << "14/12/2026 09:00:00" << false;
        QTest::newRow("a later interaction") << "15/12/2026 16:42:10" << "15/12/2026 16:42:11" << true;
        QTest::newRow("user's text unreadable: counts as zero") << "ontem à tarde" << "15/12/2026 16:42:10" << true;
        QTest::newRow("user never told") << "" << "01/01/2026 00:00:00" << true;
        QTest::newRow("server's text unreadable: counts as zero") << "" << "31/02/2026 10:00:00" << false;
        QTest::newRow("server's text empty") << "" << "" << false;
    }
    void servicoAtendimento()
    {
        QFETCH(QString, ultimoDoUsuario);
        QFETCH(QString, doServidor);
        QFETCH(bool, anuncia);
        // Cleared so the cache left by the previous row cannot stand in for the values written
        // below.
        TAtendimentoWEBNotificacao::LimpaCache();
        // An empty row value means SQL null in the user's row, not an empty string.
        if (ultimoDoUsuario.isEmpty())
            executa(QStringLiteral("update TUSUARIO set BDULTNOTIFATENDWEB = null where BDCODUSU = 2"));
        else
            executa(QStringLiteral("update TUSUARIO set BDULTNOTIFATENDWEB = ? where BDCODUSU = 2"), {ultimoDoUsuario});
        // The server's value lives in the shared TTHREAD row keyed NotificaAtendWeb.
        executa(QStringLiteral("update TTHREAD set BDVALORSTR = ? where BDPARAM = 'NotificaAtendWeb'"), {doServidor});

        // The return value and the number of toasts must agree: one toast when it announces, none
        // otherwise.
        QCOMPARE(m_n->internalNotificaAtendimentoWeb(), anuncia);
        QCOMPARE(m_toasts.size(), anuncia ? 1 : 0);
        if (!anuncia)
            return;
        QCOMPARE(m_toasts[0].tipo, QStringLiteral("Atendimento WEB"));
        // 6 is the duration in seconds that the hook received.
        QCOMPARE(m_toasts[0].segundos, 6);
        QCOMPARE(m_toasts[0].janela->lbTitulo()->text(), QStringLiteral("Atendimento WEB"));
        QCOMPARE(m_toasts[0].janela->lbCorpo()->text(), QStringLiteral("Houve uma nova interação"));
        // The picture is read from a dynamic "figura" property on the label named Image1.
        QCOMPARE(m_toasts[0].janela->findChild<QLabel *>(QStringLiteral("Image1"))->property("figura").toString(),
                 QStringLiteral("atendimentoWeb72"));
        // Stored in the user's row, in the workstation's form, and not announced again, also after
        // the process forgets its cache (a restart).
        QCOMPARE(umValor(QStringLiteral("select BDULTNOTIFATENDWEB from TUSUARIO where BDCODUSU = 2")), doServidor);
        // Called again right away with the same server value, it must stay silent.
        QVERIFY(!m_n->internalNotificaAtendimentoWeb());
        TAtendimentoWEBNotificacao::LimpaCache();
        QVERIFY(!m_n->internalNotificaAtendimentoWeb());
        QCOMPARE(m_toasts.size(), 1);
    }

    // The announcement is due in both calls; they differ only in whether the fixture's
    // notifications button is enabled. Unlike the shared notifier, this one has the fixture window
    // as its parent.
    void servicoAtendimentoSoComBotaoHabilitado()
    {
        TAtendimentoWEBNotificacao::LimpaCache();
        executa(QStringLiteral("update TUSUARIO set BDULTNOTIFATENDWEB = null where BDCODUSU = 2"));
        // A null user value against 16/12 08:00 from the server makes the announcement due, so
        // only the button decides.
        executa(QStringLiteral("update TTHREAD set BDVALORSTR = '16/12/2026 08:00:00' where BDPARAM = 'NotificaAtendWeb'"));
        auto n = std::make_unique<TNotificadoresConteudo>(&m_janela->janela, nullptr);
        int mostrados = 0;
        // This notifier's toasts are parented nowhere, so the hook deletes each one after counting
        // it.
        n->mostraToast = [&](const QString &, TfrNotificacaoPadrao *t, int) {
            ++mostrados;
            delete t;
        };
        m_janela->botao->setEnabled(false);
        QVERIFY(!n->internalNotificaAtendimentoWeb());
        m_janela->botao->setEnabled(true);
        QVERIFY(n->internalNotificaAtendimentoWeb());
        QCOMPARE(mostrados, 1);
    }

    void solicitacoesUmaVezPorDia()
    {
        // Emptying the per-user table removes markers from earlier runs, which would otherwise
        // count the requests as already told today.
        executa(QStringLiteral("delete from TSOLICITACOESLIBERADAS_USU"));
        // 88121 (accounting) and 88377 (general) are after the version date; 87950 is payroll's.
        m_n->internalNotificaSolicitacaoLiberada();
        QCOMPARE(m_toasts.size(), 1);
        QCOMPARE(m_toasts[0].tipo, QStringLiteral("Solicitações liberadas"));
        QCOMPARE(m_toasts[0].segundos, 10);
        QCOMPARE(m_toasts[0].janela->lbTitulo()->text(), QStringLiteral("Solicitações"));
        QCOMPARE(m_toasts[0].janela->lbCorpo()->text(), QStringLiteral("Sua solicitação foi liberada."));
        // Two marker rows dated today for user 2, one for each request after the version date; the
        // payroll request left none.
        QCOMPARE(umValor(QStringLiteral("select count(*) from TSOLICITACOESLIBERADAS_USU where BDCODUSU = 2 "
                                        "and BDDATANOTIFICOU = current_date")),
                 QStringLiteral("2"));

        // Same day and same requests: the markers keep the second pass silent.
        m_n->internalNotificaSolicitacaoLiberada();
        QCOMPARE(m_toasts.size(), 1);

        // Another user is told on his own.
        WP_CODIGOUSUARIO = 3;
        m_n->internalNotificaSolicitacaoLiberada();
        // Switched back at once, so a failing check below still leaves user 2 for the later tests.
        WP_CODIGOUSUARIO = 2;
        QCOMPARE(m_toasts.size(), 2);

        // The next day the same requests are told again, once.
        executa(QStringLiteral("update TSOLICITACOESLIBERADAS_USU set BDDATANOTIFICOU = current_date - 1"));
        // Markers dated yesterday make the requests due again. The first pass dates them today, so
        // the second adds nothing: 2 toasts before plus 1 gives 3.
        m_n->internalNotificaSolicitacaoLiberada();
        m_n->internalNotificaSolicitacaoLiberada();
        QCOMPARE(m_toasts.size(), 3);
    }

    void solicitacoesAntesDaVersaoNaoContam()
    {
        executa(QStringLiteral("delete from TSOLICITACOESLIBERADAS_USU"));
        // With the version date moved later, here written in ISO form, no released request counts.
        // The old value is put back before the check, so following tests keep it.
        WP_VERSAO_KELMO_DATA = QStringLiteral("2026-12-10");
        m_n->internalNotificaSolicitacaoLiberada();
        WP_VERSAO_KELMO_DATA = QStringLiteral("01/12/2026");
        QCOMPARE(m_toasts.size(), 0);
    }

    void transmissaoPalestraAntesDoCurso()
    {
        executa(QStringLiteral("delete from TPODCASTS"));
        executa(QStringLiteral("delete from TCURSOS"));
        // The talk's title is three spaces, which must behave as no title.
        noAr(QStringLiteral("TPODCASTS"), 90, QStringLiteral("   "), QStringLiteral("https://www.youtube.com/live/Rf2027ibsCB"),
             "dateadd(-1 hour to localtimestamp)", "dateadd(2 hour to localtimestamp)");
        noAr(QStringLiteral("TCURSOS"), 400, QStringLiteral("Encerramento do exercício contábil"),
             QStringLiteral("https://youtu.be/Lm8pQ2wE5rT"), "dateadd(-1 hour to localtimestamp)",
             "dateadd(3 hour to localtimestamp)");
        // 54 is the accounting module's web code, per initTestCase, so the course applies to the
        // current user's module.
        executa(QStringLiteral("update TCURSOS set BDCODSIS = 54"));

        // A talk and a course are both on air; the first pass must show only the talk.
        QVERIFY(m_n->internalNotificaZYRTalk());
        QCOMPARE(m_toasts.size(), 1);
        TfrNotificacaoPadrao *talk = m_toasts[0].janela;
        QCOMPARE(m_toasts[0].tipo, QStringLiteral("ZYR Talk"));
        // The talk ends two hours from now, so its duration is about 7200 s; the 120 s slack
        // absorbs the time between the insert and this read.
        QVERIFY(qAbs(m_toasts[0].segundos - 2 * 3600) < 120);
        QCOMPARE(talk->lbTituloBarra()->text(), QStringLiteral("Estamos ao vivo"));
        QCOMPARE(talk->size(), QSize(320, 200));
        QVERIFY(!talk->pnTituloVideo()->isVisibleTo(talk)); // a blank title shows no strip
        QVERIFY(talk->FPodeMoverNotificacao);
        QVERIFY(!talk->FOnFirstClickVideo);
        // The player address is built from the id at the end of the live link, in its embed form.
        QVERIFY(talk->FEnderecoInicial.toString().endsWith(QStringLiteral("/embed/Rf2027ibsCB")));

        // The talk's link is unchanged: the course comes at the next pass, once.
        QVERIFY(m_n->internalNotificaZYRTalk());
        QCOMPARE(m_toasts.size(), 2);
        TfrNotificacaoPadrao *curso = m_toasts[1].janela;
        // The course becomes the running one, and the enrolment call later reads its id from here.
        QCOMPARE(m_n->FCursoIdRodando, 400);
        QVERIFY(curso->FOnFirstClickVideo);
        QVERIFY(curso->pnTituloVideo()->isVisibleTo(curso));
        QCOMPARE(curso->findChild<QLabel *>(QStringLiteral("lbTituloVideo"))->text(),
                 QStringLiteral("Encerramento do exercício contábil"));
        // Both have been shown, so a third pass shows nothing.
        QVERIFY(!m_n->internalNotificaZYRTalk());

        // The first click on the video subscribes once per process.
        curso->FOnFirstClickVideo(curso);
        // The second call must not reach the web hook: one recorded call, whose first parameter is
        // the course id.
        curso->FOnFirstClickVideo(curso);
        QCOMPARE(m_web.size(), 1);
        QCOMPARE(m_web[0].at(0).toInt(), 400);

        // Where the web view falls back to its text, the text opens the course.
        curso->lbCorpo()->show();
        curso->show();
        // When the environment variable names a folder, a picture of the toast is saved there;
        // otherwise nothing is written.
        if (!qEnvironmentVariableIsEmpty("KELMO_SHOTS"))
            curso->grab().save(qEnvironmentVariable("KELMO_SHOTS") + QStringLiteral("/toast_curso.png"));
        // A mouse click only reaches a visible label, hence the two show() calls above.
        QTest::mouseClick(curso->lbCorpo(), Qt::LeftButton);
        QCOMPARE(m_abertos, QList<QUrl>{QUrl(QStringLiteral("https://youtu.be/Lm8pQ2wE5rT"))});
    }

    // A talk and a course on air together, through the real toast manager: the talk first, the
    // course at the next pass as a toast of its own beside it; neither is lost.
    void palestraECursoNoArJuntos()
    {
        // Both tables are emptied so only the two rows inserted below are on air.
        executa(QStringLiteral("delete from TPODCASTS"));
        executa(QStringLiteral("delete from TCURSOS"));
        noAr(QStringLiteral("TPODCASTS"), 92, QStringLiteral("Palestra"), QStringLiteral("https://youtu.be/Rf2027ibsCB"),
             "dateadd(-1 hour to localtimestamp)", "dateadd(2 hour to localtimestamp)");
        noAr(QStringLiteral("TCURSOS"), 401, QStringLiteral("Curso"), QStringLiteral("https://youtu.be/Lm8pQ2wE5rT"),
             "dateadd(-1 hour to localtimestamp)", "dateadd(3 hour to localtimestamp)");
        executa(QStringLiteral("update TCURSOS set BDCODSIS = 54"));
        QTemporaryDir runtime;
        // Gives the manager created next a temporary runtime folder; the variable stays set for
        // the rest of the process.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        TGestorDeNotificacoes gestor(&m_janela->janela);
        // A fixed 1280 by 800 work area makes the toasts' placement independent of the machine's
        // screens.
        gestor.areaDeTrabalho = [] { return QRect(0, 0, 1280, 800); };
        // Silence settings read as empty and writes are dropped, so no stored silence hides these
        // toasts or records them.
        gestor.silencio().ler = [](const QString &) { return QString(); };
        gestor.silencio().gravar = [](const QString &, const QString &) {};
        m_n->mostraToast = [&gestor](const QString &tipo, TfrNotificacaoPadrao *t, int s) {
            // With the web view switched off, the toasts start no player in this test.
            t->webDesativado = [] { return true; };
            gestor.AddNotificacao(tipo, t, s);
        };
        QVERIFY(m_n->internalNotificaZYRTalk());
        QVERIFY(m_n->internalNotificaZYRTalk());
        // Both toasts are kept side by side: the course did not replace the talk.
        QCOMPARE(gestor.notificacoes().size(), size_t(2));
        QCOMPARE(gestor.notificacoes().at(0)->Tipo, QStringLiteral("ZYR Talk"));
        QCOMPARE(gestor.notificacoes().at(1)->Tipo, QStringLiteral("ZYR Talk"));
        QVERIFY(!gestor.notificacoes().at(0)->Notificacao->FOnFirstClickVideo);
        QVERIFY(gestor.notificacoes().at(1)->Notificacao->FOnFirstClickVideo); // the course's enrolment
        // A third pass finds nothing new and the manager still holds two toasts.
        QVERIFY(!m_n->internalNotificaZYRTalk());
        QCOMPARE(gestor.notificacoes().size(), size_t(2));
    }

    void transmissaoSemVideo_data()
    {
        // Rows: a web page link is opened on click; a file URL and a script URL must not be
        // opened.
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("abre");
        QTest::newRow("a page of the web") << "https://eventos.zyr.example/palestra" << true;
        QTest::newRow("not a web address") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
    }
    void transmissaoSemVideo()
    {
        QFETCH(QString, link);
        QFETCH(bool, abre);
        executa(QStringLiteral("delete from TCURSOS"));
        executa(QStringLiteral("delete from TPODCASTS"));
        noAr(QStringLiteral("TPODCASTS"), 91, QStringLiteral("Palestra"), link, "dateadd(-1 hour to localtimestamp)",
             "dateadd(1 hour to localtimestamp)");
        QVERIFY(m_n->internalNotificaZYRTalk());
        // value(0) yields an empty Toast with a null window when nothing was shown, so the QVERIFY
        // below fails cleanly instead of indexing out of range.
        TfrNotificacaoPadrao *t = m_toasts.value(0).janela;
        QVERIFY(t);
        // No player for a link without a video: the toast shows its text to click.
        QVERIFY(!t->WVWindowParent1()->isVisibleTo(t));
        QVERIFY(t->lbCorpo()->isVisibleTo(t));
        QVERIFY(t->FEnderecoInicial.isEmpty());
        // Shown so the mouse click can reach the label.
        t->show();
        QTest::mouseClick(t->lbCorpo(), Qt::LeftButton);
        QCOMPARE(m_abertos.size(), abre ? 1 : 0);
    }

    void informativoUmPorDia()
    {
        executa(QStringLiteral("delete from TINFORMATIVOSZYR_USU"));
        executa(QStringLiteral("delete from TINFORMATIVOSZYR"));
        // Row 10 started three days ago and has no end; row 11 started yesterday and ends
        // tomorrow.
        noAr(QStringLiteral("TINFORMATIVOSZYR"), 10, QStringLiteral("Antigo"), QStringLiteral("https://videos.zyr.example/10.mp4"),
             "dateadd(-3 day to localtimestamp)", "null");
        noAr(QStringLiteral("TINFORMATIVOSZYR"), 11, QStringLiteral("Novidades da versão"),
             QStringLiteral("https://videos.zyr.example/11.mp4"), "dateadd(-1 day to localtimestamp)",
             "dateadd(1 day to localtimestamp)");
        // A single toast, for row 11, the later start of the two.
        m_n->internalNotificaInformativos();
        QCOMPARE(m_toasts.size(), 1);
        TfrNotificacaoPadrao *t = m_toasts[0].janela;
        QCOMPARE(m_toasts[0].tipo, QStringLiteral("Informativos"));
        // 1800 s is the duration handed to the hook.
        QCOMPARE(m_toasts[0].segundos, 1800);
        QCOMPARE(t->lbTituloBarra()->text(), QStringLiteral("Informativos ZYR"));
        QCOMPARE(t->FURLLoadVideoVimeoSemControles, QStringLiteral("https://videos.zyr.example/11.mp4"));
        QVERIFY(t->FIniciarVideoPausado);
        QVERIFY(t->FFecharAutomaticoConformeTempoVideo);
        // One marker row for user 2 and row 11 records that it was shown.
        QCOMPARE(umValor(QStringLiteral("select count(*) from TINFORMATIVOSZYR_USU where BDIDWEB = 11 and BDCODUSU = 2")),
                 QStringLiteral("1"));

        // "Mostrar todos" opens the module libraries' screen.
        t->show();
        QVERIFY(t->btAcao()->isVisibleTo(t));
        QCOMPARE(t->btAcao()->text(), QStringLiteral("Mostrar todos"));
        QTest::mouseClick(t->btAcao(), Qt::LeftButton);
        QCOMPARE(m_forms, QStringList{QStringLiteral("TfrInformativoszyr")});

        // The strip and the toast grow by 15 for the action panel.
        QCOMPARE(t->pnTituloVideo()->height(), 22 + 15);
        // 200 is the base height, 22 the title strip and 15 the action panel: 237 in all.
        QCOMPARE(t->height(), 200 + 22 + 15);

        // At most one a day, though another one is still unseen.
        m_n->internalNotificaInformativos();
        // A second pass on the same day shows nothing, although row 10 was never shown.
        QCOMPARE(m_toasts.size(), 1);
        // Next day: the unseen one started before the last viewed, so it is not shown either.
        m_n->FDataExibiuInformativos = m_n->FDataExibiuInformativos.addDays(-1);
        // With the in-memory last-viewed date cleared as well, the pass has to work it out again;
        // row 10 started before row 11 and stays hidden.
        m_n->FDataUltVisuInformativos = {};
        m_n->internalNotificaInformativos();
        QCOMPARE(m_toasts.size(), 1);
    }

    // Without a title the toast still grows by the action panel's 15 pixels.
    void informativoSemTitulo()
    {
        executa(QStringLiteral("delete from TINFORMATIVOSZYR_USU"));
        executa(QStringLiteral("delete from TINFORMATIVOSZYR"));
        noAr(QStringLiteral("TINFORMATIVOSZYR"), 12, QString(), QStringLiteral("https://videos.zyr.example/12.mp4"),
             "dateadd(-1 day to localtimestamp)", "dateadd(1 day to localtimestamp)");
        m_n->internalNotificaInformativos();
        QCOMPARE(m_toasts.size(), 1);
        TfrNotificacaoPadrao *t = m_toasts[0].janela;
        QVERIFY(!t->pnTituloVideo()->isVisibleTo(t));
        // The base 200 plus the 15-pixel action panel, with no 22-pixel strip: 215.
        QCOMPARE(t->height(), 200 + 15);
        QCOMPARE(t->btAcao()->text(), QStringLiteral("Mostrar todos"));
    }

#ifdef KELMO_COM_VISAOWEB
    // No network (an office behind a proxy): the player cannot load, and the toast shows the
    // broadcast's title and the link to click instead of a broken page.
    void semRedeMostraTexto_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::newRow("talk") << "TPODCASTS";
        QTest::newRow("informativo") << "TINFORMATIVOSZYR";
    }
    void semRedeMostraTexto()
    {
        QFETCH(QString, tabela);
        // Every content table is emptied, so the only row on air is the one inserted below.
        for (const char *t : {"TPODCASTS", "TCURSOS", "TINFORMATIVOSZYR_USU", "TINFORMATIVOSZYR"})
            executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Nothing listens there: every address of the player is refused.
        QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
        // Port 9 on the loopback address. The guard removes the key when the test leaves, pass or
        // fail.
        s.setValue(QStringLiteral("Video/PlayerAoVivo"), QStringLiteral("http://127.0.0.1:9/embed/"));
        auto volta = qScopeGuard([&s] { s.remove(QStringLiteral("Video/PlayerAoVivo")); });
        const bool talk = tabela == u"TPODCASTS";
        // Id 93 in either table: the talk gets a video link and the informativo a file on the
        // refused address.
        noAr(tabela, 93, QStringLiteral("Fechamento anual"),
             talk ? QStringLiteral("https://youtu.be/Rf2027ibsCB") : QStringLiteral("http://127.0.0.1:9/93.mp4"),
             "dateadd(-1 hour to localtimestamp)", "dateadd(1 hour to localtimestamp)");
        if (talk)
            QVERIFY(m_n->internalNotificaZYRTalk());
        else
            m_n->internalNotificaInformativos();
        TfrNotificacaoPadrao *toast = m_toasts.value(0).janela;
        QVERIFY(toast);
        // Forces the web view on for this toast, whatever it would otherwise decide.
        toast->webDesativado = [] { return false; };
        // The program folder points at the folder named by the environment variable while the
        // toast shows; the guard restores the temporary one.
        TProgramFolder::setPath(qEnvironmentVariable("KELMO_DIST_DIR"));
        auto programa = qScopeGuard([this] { TProgramFolder::setPath(m_programa.path()); });
        toast->show();
        QVERIFY(toast->visaoWeb()); // the web view started
        // Waits up to 30 s for the toast to give up on the player and switch to its text.
        QTRY_VERIFY_WITH_TIMEOUT(toast->usandoTexto(), 30000);
        QVERIFY(toast->lbCorpo()->isVisible());
        QCOMPARE(toast->lbCorpo()->text(), QStringLiteral("Clique aqui para assistir!"));
        QCOMPARE(toast->lbTituloVideo()->text(), QStringLiteral("Fechamento anual"));
        QTest::mouseClick(toast->lbCorpo(), Qt::LeftButton);
        // Exactly one address opened; which one depends on the table the row is in.
        QCOMPARE(m_abertos.size(), 1);
    }
#endif
};

// The enrolment through kelmo-webquery: values bound by the service, sent once.
class TstInscricaoCurso : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_programa;
    // The local web-query service process, started in initTestCase and stopped in cleanupTestCase.
    WebQueryProcess m_web;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        TProgramFolder::setPath(m_programa.path());
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
        // If the process fails to start, its error text becomes the failure message.
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
        // From here on, every web call made by the code under test goes to this local service.
        setWebQueryEndpoint(m_web.address());
    }
    void cleanupTestCase()
    {
        // Stopped before the database, the reverse of start-up.
        m_web.stop();
        m_db.reset();
    }

    void inscreveUmaVez()
    {
        // No parents: this test calls the enrolment directly, with no toast involved.
        TNotificadoresConteudo n(nullptr, nullptr);
        n.FCursoIdRodando = 315;
        WP_PERSONALIZACAO_CODIGO = 1207;
        // The quote and the backslash would break a query that pasted them into its text; the
        // service must store them unchanged.
        const QString login = QStringLiteral("o'brien\\ana");
        // The user name is kept as Base64 of its UTF-8 bytes; the stored row must hold the decoded
        // text in both login columns.
        WP_NOMEUSUARIO_ZYR = QString::fromLatin1(login.toUtf8().toBase64());
        // A fixed clock makes the stored enrolment date 2026-12-16; it is cleared again right
        // after the two calls.
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 5)));
        n.OnClickCursoInscricao();
        // The second click must not add a row: exactly one is expected.
        n.OnClickCursoInscricao();
        TKelmoClock::setNow({});
        const TWebGetSql r = m_web.admin(QStringLiteral(
            "select usuarioAdicionalACSLogin, loginInscricao, fichaOK, filaEspera, dataHoraInscricao "
            "from cursoinscricoes where cursoId = 315 and clienteId = 1207"));
        QCOMPARE(WebGetRecordCount(r.Result), 1);
        QCOMPARE(WebGetAsString(r.Result, 0, 0), login);
        QCOMPARE(WebGetAsString(r.Result, 0, 1), login);
        QCOMPARE(WebGetAsInteger(r.Result, 0, 2), 1);
        QCOMPARE(WebGetAsInteger(r.Result, 0, 3), 0);
        QVERIFY(WebGetAsString(r.Result, 0, 4).startsWith(QStringLiteral("2026-12-16")));
        // The flag is set by the first click and is what keeps the second from sending.
        QVERIFY(n.FJaSeIncreveuCurso);
    }

    void servicoForaNaoInsisteNemFalha()
    {
        TNotificadoresConteudo n(nullptr, nullptr);
        n.FCursoIdRodando = 316;
        // A free loopback port has nothing listening on it, so this call fails.
        setWebQueryEndpoint(QStringLiteral("127.0.0.1:%1").arg(freeLoopbackPort()));
        n.OnClickCursoInscricao();
        setWebQueryEndpoint(m_web.address());
        // The failed call still sets the flag, so the enrolment is not retried in this process.
        QVERIFY(n.FJaSeIncreveuCurso);
        // The endpoint works again, but the flag stops the call: the service holds no row for
        // course 316.
        n.OnClickCursoInscricao();
        const TWebGetSql r = m_web.admin(QStringLiteral("select count(*) from cursoinscricoes where cursoId = 316"));
        QCOMPARE(WebGetAsInteger(r.Result, 0, 0), 0);
    }
};

// One QApplication serves both test objects. Each object lives in its own block, so it is
// destroyed before the next one runs.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TstNotificadoresConteudo t;
        // qExec returns the number of failures; OR-ing the results keeps the exit status nonzero
        // if any object failed.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TstInscricaoCurso t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_notificadoresconteudo.moc"
