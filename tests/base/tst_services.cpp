/*
 * Exercises the desktop's shared services against one test database that initTestCase fills with
 * three users; only the third gets the extra code 80321 that staffLogin expects back. init runs
 * before every test, resetting state with novoTeste and making user 1 current again, so a test
 * that switches users does not leak into the next. The tests cover event logging, usage counters,
 * per-user screen settings, customer notices, the company label, staff login, the idle timer and
 * the window menu. Most results are read back with TSQLMGR, either directly or through scalar.
 */
#include "avisoclientes.h"
#include "basefixture.h"
#include "dialogos.h"
#include "kelmoclock.h"
#include "logevent.h"
#include "screenuserconfig.h"
#include "sessao.h"
#include "temporizador.h"
#include "testdatabase.h"
#include "tpublicas.h"
#include "utilforms.h"
#include "windowmenu.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

using namespace BaseFixture;

class TstServices : public QObject
{
    Q_OBJECT

    static int scalar(const QString &sql, const QVariantList &params = {})
    {
        // Runs the query and reads the integer in column N of the current row, which is why every
        // query passed here names its result N.
        TSQLMGR mgr;
        mgr.ComandoSQLParams(sql, params);
        return mgr.FN(QStringLiteral("N")).AsInteger();
    }

private slots:
    void initTestCase()
    {
        // The date and time given to the fixture is the starting "now"; activityTimer counts idle
        // minutes from its 10:00.
        m_office = std::make_unique<Escritorio>(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        QVERIFY(m_office->db.isValid());
        usuario(1, QStringLiteral("ana"), QStringLiteral("a"), 4);
        usuario(2, QStringLiteral("bia"), QStringLiteral("b"), 4);
        usuario(3, QStringLiteral("zeca"), QStringLiteral("z"), 4, {}, 80321);
    }

    void cleanupTestCase() { m_office.reset(); }

    void init()
    {
        // Runs before each test; user 1 is set again because several tests switch to user 2.
        novoTeste();
        TPublicas::SetCodigoUsuario(1);
    }

    void processLogEvent()
    {
        QWidget tela;
        tela.setWindowTitle(QStringLiteral("Notificação"));
        // The log takes the screen, whose class name and window title are checked as BDTELA and
        // BDCAPTION.
        TLogEvent e(&tela);
        e.Tabela = QStringLiteral("TUSUARIO");
        e.Acao = QStringLiteral("Desativadas notificações para Tarefas");
        e.Gravar();
        // The second entry comes from the static helper, which the last check shows is stored with
        // action type 4.
        TLogEvent::GravaLogProcesso(&tela, QStringLiteral("Backup atrasado"));
        TSQLMGR mgr;
        mgr.ComandoSQL(QStringLiteral("select * from TLOGEVENT order by BDCODLOG"));
        // Ordered by BDCODLOG, so the first row is the entry written first.
        QCOMPARE(mgr.RecordCount(), 2);
        mgr.First();
        QCOMPARE(mgr.FN(QStringLiteral("BDTABELA")).AsString(), QStringLiteral("TUSUARIO"));
        QCOMPARE(mgr.FN(QStringLiteral("BDTELA")).AsString(), QStringLiteral("QWidget"));
        QCOMPARE(mgr.FN(QStringLiteral("BDCAPTION")).AsString(), QStringLiteral("Notificação"));
        QCOMPARE(mgr.FN(QStringLiteral("BDCODUSU")).AsInteger(), 1);
        mgr.Next();
        QCOMPARE(mgr.FN(QStringLiteral("BDACAO")).AsString(), QStringLiteral("Backup atrasado"));
        QCOMPARE(mgr.FN(QStringLiteral("BDTIPOACAO")).AsInteger(), 4);
    }

    void usageCountersAddUp()
    {
        // Two increments of resource 19 on the same day must add up to 2 in one row, not make two
        // rows.
        TResourceCountZYR::Increment(this, 19, 0);
        TResourceCountZYR::Increment(this, 19, 0);
        TResourceCountZYR::Increment(this, 16, int(tsKelmo));
        TContaProcesso::Inc(0, 1);
        TContaProcesso::Inc(0, 1);
        TContaProcesso::Inc(3, 5);
        QCOMPARE(scalar(QStringLiteral("select BDQTD as N from TRESOURCECOUNT where BDRECURSO = 19")), 2);
        QCOMPARE(scalar(QStringLiteral("select BDQTD as N from TRESOURCECOUNT where BDRECURSO = 16")), 1);
        QCOMPARE(scalar(QStringLiteral("select BDQTD as N from TCONTAPROCESSO where BDTIPO = 0")), 2);
        QCOMPARE(scalar(QStringLiteral("select BDQTD as N from TCONTAPROCESSO where BDTIPO = 3")), 5);
        // On another day type 0 gets a second row, so the count below is 2; the clock goes back at
        // once so later tests keep the base date.
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 17), QTime(10, 0))); // another day, another row
        TContaProcesso::Inc(0, 1);
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        QCOMPARE(scalar(QStringLiteral("select count(*) as N from TCONTAPROCESSO where BDTIPO = 0")), 2);
    }

    void screenSettingsPerUser()
    {
        const QString tela = QStringLiteral("FavoritosPopup"), item = QStringLiteral("ckFavoritosPorModulos");
        // The third argument is what comes back when nothing is saved yet.
        QCOMPARE(TScreenUserConfig::CarregarDoUsuario_Estatico(tela, item, QStringLiteral("False")), QStringLiteral("False"));
        TScreenUserConfig::SalvarParaUsuario_Estatico(tela, item, QStringLiteral("True"));
        // Saving the same item twice must update one setting, so the reload below sees a single
        // value.
        TScreenUserConfig::SalvarParaUsuario_Estatico(tela, item, QStringLiteral("True")); // rewrite, no duplicate
        QCOMPARE(TScreenUserConfig::CarregarDoUsuario_Estatico(tela, item), QStringLiteral("True"));
        TPublicas::SetCodigoUsuario(2);
        // Settings belong to a user: user 2 still gets the default.
        QCOMPARE(TScreenUserConfig::CarregarDoUsuario_Estatico(tela, item, QStringLiteral("False")), QStringLiteral("False"));
    }

    void customerNoticeShownOnce()
    {
        // With no notice in the table nothing is shown and the call returns false.
        QVERIFY(!TAvisoClientes::Execute(nullptr, false, false)); // none in the table
        exec(QStringLiteral("insert into TAVISOCLIENTE (BDTITULO, BDTEXTO, BDDATAINI, BDDATAFIM) values (?, ?, ?, ?)"),
             {QStringLiteral("Manutenção"), QStringLiteral("O servidor para às 18h."), QDate(2026, 12, 1), QDate(2026, 12, 31)});
        // This notice starts in 2027, after the fixed date, so only the first one can be shown.
        exec(QStringLiteral("insert into TAVISOCLIENTE (BDTITULO, BDTEXTO, BDDATAINI) values (?, ?, ?)"),
             {QStringLiteral("Futuro"), QStringLiteral("Ainda não."), QDate(2027, 1, 10)});
        QVERIFY(TAvisoClientes::Execute(nullptr, false, false));
        // The second call shows nothing because user 1 has already seen the notice; passing true
        // on the next call shows it again.
        QVERIFY(!TAvisoClientes::Execute(nullptr, false, false));
        QVERIFY(TAvisoClientes::Execute(nullptr, true, false));
        // The dialog service keeps a record of each dialog shown, one per call above that returned
        // true.
        const auto recs = TDialogService::registros();
        QCOMPARE(recs.size(), 2);
        QCOMPARE(recs[0].titulo, QStringLiteral("Manutenção"));
        QCOMPARE(recs[0].texto, QStringLiteral("O servidor para às 18h."));
        TPublicas::SetCodigoUsuario(2);
        QVERIFY(TAvisoClientes::Execute(nullptr, false, false)); // another user has not seen it
    }

    void companyShownOnTheWindow()
    {
        QMainWindow w;
        auto *button = new QToolButton(&w);
        // The company label is found by this object name; its text becomes "code - name", as "2 -
        // Transportes Serra Azul S.A.".
        button->setObjectName(QStringLiteral("barra_empresas"));
        TPublicas::SetEmpresa(&w, 2, QStringLiteral("Transportes Serra Azul S.A."));
        QCOMPARE(WP_EMPRESA, 2);
        QCOMPARE(button->text(), QStringLiteral("2 - Transportes Serra Azul S.A."));
        // Code 0 with an empty name shows the no-company text instead of "0 - ".
        TPublicas::SetEmpresa(&w, 0, QString());
        QCOMPARE(button->text(), QStringLiteral("Nenhuma empresa selecionada"));
    }

    void staffLogin_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<int>("codigo");
        QTest::newRow("staff") << "zeca" << "z" << 80321;
        QTest::newRow("staff, wrong password") << "zeca" << "x" << 0;
        QTest::newRow("not staff") << "ana" << "a" << 0;
        QTest::newRow("unknown") << "ninguem" << "z" << 0;
    }
    void staffLogin()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(int, codigo);
        // Only a staff user with the right password gets true; otherwise the intranet code must be
        // 0 and the name empty, even right after the successful staff row.
        QCOMPARE(TPublicas::SetIntranet(usuario, senha), codigo != 0);
        QCOMPARE(WP_CODIGOUSUARIOINTRANET, codigo);
        QCOMPARE(WP_NOMEUSUARIO_ZYR.isEmpty(), codigo == 0);
    }

    void activityTimer()
    {
        // Sets a wait of 5 minutes; before loading, the timer's default is 10.
        parametro(QStringLiteral("TEMPORIZADOR_TEMPOESPERA"), {}, 5);
        parametro(QStringLiteral("EQUIPETEMPORIZADOR"), QStringLiteral("2, 7"));
        TClassTemporizador t;
        QCOMPARE(t.TempoEspera(), 10);
        t.CarregaTempoEspera();
        QCOMPARE(t.TempoEspera(), 5);
        QWidget tela;
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 4)));
        // At 10:04 four minutes have passed, under 5; at 10:06 six have, over it.
        QVERIFY(!t.Excedeu());
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 6)));
        QVERIFY(t.Excedeu());
        // Records one action with 360 idle seconds (10:00 to 10:06) and restarts the count, so
        // Excedeu is false again.
        t.SetAction(&tela);
        QVERIFY(!t.Excedeu());
        QCOMPARE(t.Acoes().size(), 1);
        QCOMPARE(t.Acoes()[0].ociosoSegundos, 360);
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        // The team list holds users 2 and 7, so user 1 is outside it and user 2 inside.
        QVERIFY(!TClassTemporizador::ehEquipeTemporizador());
        TPublicas::SetCodigoUsuario(2);
        QVERIFY(TClassTemporizador::ehEquipeTemporizador());
    }

    void windowMenuListsTheScreens()
    {
        QMainWindow w;
        auto *area = new QMdiArea(&w);
        w.setCentralWidget(area);
        w.resize(800, 600);
        w.show();
        // Registers the area with the form utilities; it is cleared at the end so nothing keeps
        // pointing at this test's area after it is gone.
        TUtilForms_ZYR::setMdiArea(area);
        QMenu janelas;
        janelas.addAction(QStringLiteral("Cascata"));
        // Each form is wrapped in a subwindow and shown, so the area counts it as an open screen.
        auto open = [area](const QString &title) {
            auto *form = new QWidget;
            form->setWindowTitle(title);
            QMdiSubWindow *sub = area->addSubWindow(form);
            sub->show();
            return sub;
        };
        QMdiSubWindow *a = open(QStringLiteral("Empresas"));
        QMdiSubWindow *b = open(QStringLiteral("Lançamentos"));
        QCOMPARE(TUtilForms_ZYR::ChildrenFormCount(), 2);

        TWindowMenu_ZYR *menu = TWindowMenu_ZYR::instancia();
        // Numbered entries get an "&N " prefix, giving keyboard shortcuts 1, 2 and so on.
        menu->setListaNumerada(true);
        menu->AtualizaWindowMenu(&janelas, true);
        // Only actions named janela_ are window entries; separators and the menu's own items are
        // left out.
        auto listed = [&janelas] {
            QStringList out;
            for (QAction *act : janelas.actions())
                if (act->objectName().startsWith(QLatin1String("janela_")) && !act->isSeparator())
                    out.append(act->text());
            return out;
        };
        QCOMPARE(listed(), (QStringList{QStringLiteral("&1 Empresas"), QStringLiteral("&2 Lançamentos")}));
        QCOMPARE(janelas.actions().first()->text(), QStringLiteral("Cascata")); // the menu's own items stay

        // Triggering the entry named janela_1 must make the first subwindow active.
        janelas.findChild<QAction *>(QStringLiteral("janela_1"))->trigger();
        QCOMPARE(area->activeSubWindow(), a);

        // Removing b drops its entry and leaves a's as "&1 Empresas".
        menu->RemoveFormMenu(b);
        QCOMPARE(listed(), QStringList{QStringLiteral("&1 Empresas")});
        menu->setListaNumerada(false);
        // Rebuilding without numbering removes the prefix from the remaining entry.
        menu->AtualizaMenu(false);
        QCOMPARE(listed(), QStringList{QStringLiteral("Empresas")});

        // Full size makes the subwindow cover exactly the area's viewport.
        TUtilForms_ZYR::setTamanhoTelaCheia(a);
        QCOMPARE(a->geometry(), area->viewport()->rect());
        TUtilForms_ZYR::setMdiArea(nullptr);
    }

private:
    std::unique_ptr<Escritorio> m_office;
};

QTEST_MAIN(TstServices)
#include "tst_services.moc"
