/*
 * Tests the startup load: what the uExternalUtils accessors answer before and after the packages
 * are in, new-version detection from kelmo.ver, the gauge steps of TPassosProgresso,
 * TInitPacotes::LoadPackages failing and succeeding, the library registration order,
 * class-registry lookups and the version strings of a binary. Qt Test runs the slots in
 * declaration order and the loaded handles stay set, so the first test needs nothing loaded and
 * the tests after loadPackagesLoadsTheBaseLibraries rely on what it loaded. Each test that points
 * TProgramFolder elsewhere sets it back to KELMO_DIST_DIR.
 */
#include "accessors/externalutils.h"
#include "dialogos.h"
#include "exception.h"
#include "handles.h"
#include "initpacotes.h"
#include "programfolder.h"
#include "sessao.h"
#include "testdatabase.h"

#include <QApplication>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class TstCarga : public QObject
{
    Q_OBJECT

    QString dist() const { return qEnvironmentVariable("KELMO_DIST_DIR"); }

private slots:
    // Runs first, before any load, and pins the neutral answer of each accessor without the
    // package: empty text, 0, false, an invalid date, an empty list, no value, and the text handed
    // back unchanged.
    void accessorsFallBackWithoutThePackage()
    {
        // Nothing loaded yet: HZYR is 0.
        QCOMPARE(HZYR, THandleZYR(0));
        QCOMPARE(uExternalUtils::GetReferencia(), QString());
        QCOMPARE(uExternalUtils::GetCodigoUsuario(), 0);
        QCOMPARE(uExternalUtils::IsGrupoMaster(), false);
        QVERIFY(!uExternalUtils::GetUltimoBackup().isValid());
        QVERIFY(uExternalUtils::getPrivilegios(nullptr).isEmpty());
        QVERIFY(!uExternalUtils::getReportMenu(2, 0).has_value());
        QCOMPARE(uExternalUtils::FormataTextoPadraoZYR(QStringLiteral("sem pacote. fica"), true),
                 QStringLiteral("sem pacote. fica"));
    }

    void newVersionFromKelmoVer_data()
    {
        QTest::addColumn<QByteArray>("ver");
        QTest::addColumn<bool>("nova");
        // The old section holding the same version means no new version; a different or missing
        // old section means new, and no file at all means not new.
        QTest::newRow("same version") << QByteArray("[Version]\nVersion=2.1\n[VersionOld]\nVersionOld=2.1\n") << false;
        QTest::newRow("updated") << QByteArray("[Version]\nVersion=2.2\n[VersionOld]\nVersionOld=2.1\n") << true;
        QTest::newRow("no old section") << QByteArray("[Version]\nVersion=2.2\n") << true;
        QTest::newRow("no file at all") << QByteArray() << false;
    }
    void newVersionFromKelmoVer()
    {
        QFETCH(QByteArray, ver);
        QFETCH(bool, nova);
        QTemporaryDir dir;
        // The empty row writes no file, so the temporary folder has no kelmo.ver.
        if (!ver.isEmpty()) {
            QFile f(dir.filePath(QStringLiteral("kelmo.ver")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ver);
        }
        TProgramFolder::setPath(dir.path());
        const bool got = uExternalUtils::GetNovaVersao();
        // The folder is restored before QCOMPARE because a failed comparison returns from the
        // test, which would leave it on a deleted temporary folder.
        TProgramFolder::setPath(dist());
        QCOMPARE(got, nova);
    }

    void gaugeSteps_data()
    {
        QTest::addColumn<int>("inicio");
        QTest::addColumn<QList<int>>("passos");
        // The rows fit each step adding (100 − value) / steps left, truncated: from 90, 10/7 = 1
        // gives 91, up to 6/3 = 2 giving 96; from 80, 20/7 = 2 gives 82, then 18/6 = 3 gives 85.
        QTest::newRow("from 80") << 80 << QList<int>{82, 85, 88, 91, 94, 97, 100};
        QTest::newRow("from 90") << 90 << QList<int>{91, 92, 93, 94, 96, 98, 100};
    }
    void gaugeSteps()
    {
        QFETCH(int, inicio);
        QFETCH(QList<int>, passos);
        QProgressBar gauge;
        gauge.setRange(0, 100);
        gauge.setValue(inicio);
        // The spy is attached after the starting value so it records only the steps.
        QSignalSpy spy(&gauge, &QProgressBar::valueChanged);
        TPassosProgresso p(&gauge, 7);
        // An eighth change would show up as an eighth value in the spy and fail the comparison
        // with the seven expected.
        for (int i = 0; i < 8; ++i) // one more than there are: it does nothing
            p.Passo();
        QList<int> got;
        for (const auto &args : spy)
            got << args.at(0).toInt();
        QCOMPARE(got, passos);
    }

    // Each step lets the waiting events run (the splash repaints during a slow load), but an
    // event run there never runs another pass inside itself.
    void stepsLetEventsRunWithoutReentering()
    {
        QProgressBar gauge;
        gauge.setRange(0, 100);
        gauge.setValue(80);
        TPassosProgresso p(&gauge, 7);
        bool primeiro = false, segundoDentro = false, segundo = false;
        // This runs inside the outer Passo while it lets events run; it queues a second event and
        // steps again, and that nested step must not run the queued one.
        QTimer::singleShot(0, &gauge, [&] {
            primeiro = true;
            QTimer::singleShot(0, &gauge, [&] { segundo = true; });
            p.Passo(); // a step from inside an event: no second pass
            segundoDentro = segundo;
        });
        p.Passo();
        QVERIFY(primeiro);
        QVERIFY(!segundoDentro);
        // 85 is two steps from 80 (82, then 85): the nested call still moved the gauge, it only
        // ran no events.
        QCOMPARE(gauge.value(), 85);
    }

    void aMissingBaseLibraryRaises()
    {
        QTemporaryDir vazio;
        TProgramFolder::setPath(vazio.path());
        QProgressBar gauge;
        gauge.setRange(0, 100);
        gauge.setValue(80);
        TInitPacotes init;
        try {
            // With an empty program folder the first base library is missing, so the load must
            // raise EPackageError naming LibConnection.
            init.LoadPackages(nullptr, &gauge);
            QFAIL("loaded from an empty folder");
        } catch (const EPackageError &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("LibConnection")), qPrintable(e.Message()));
        }
        TProgramFolder::setPath(dist());
        // The gauge stays at 80: a failed load takes no step.
        QCOMPARE(gauge.value(), 80);
    }

    void loadPackagesLoadsTheBaseLibraries()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        TProgramFolder::setPath(dist());
        // The handles are registered before the load.
        TInitPacotes::RegistraHandles();
        QProgressBar gauge;
        gauge.setRange(0, 100);
        gauge.setValue(80);
        QSignalSpy spy(&gauge, &QProgressBar::valueChanged);
        TInitPacotes init;
        init.LoadPackages(nullptr, &gauge);
        // Seven value changes are the seven steps taking the gauge from 80 to 100.
        QCOMPARE(spy.size(), 7);
        QCOMPARE(gauge.value(), 100);
        QVERIFY(HConnection && HZYR && HZYR2 && HMZYR);
        // The load leaves at least one object parented directly to the application.
        QVERIFY(qApp->findChild<QObject *>(QString(), Qt::FindDirectChildrenOnly) != nullptr);

        // The accessors now reach the package.
        WP_CODIGOUSUARIO = 7;
        QCOMPARE(uExternalUtils::GetCodigoUsuario(), 7);
        uExternalUtils::SetSistema(int(tsPonto));
        QCOMPARE(uExternalUtils::GetSistema(), int(tsPonto));
        QCOMPARE(int(WP_SISTEMA), int(tsPonto));
    }

    // The accessors ask HZYR until the main window registers its FZYR, then that. A package
    // without SetEmpresaControl answers with the box "não"; the real one labels the button.
    void accessorsFollowTheWindowsHandle()
    {
        // Relies on the handles loaded by the previous test.
        QVERIFY(HZYR && HConnection);
        // Scripted dialogs are recorded in registros instead of shown, so the boxes can be
        // counted.
        TDialogService::setScripted(true);
        TDialogService::limpa();
        QToolButton empresas;
        uExternalUtils::SetEmpresaControl(&empresas);
        QVERIFY(TDialogService::registros().isEmpty());
        QVERIFY(!empresas.text().isEmpty());

        // HConnection stands in as a loaded library without SetEmpresaControl.
        THandleZYR FZYR = HConnection; // a library without the routine, as the window's copy
        KelmoHandles::setHandleDaJanela(&FZYR);
        uExternalUtils::SetEmpresaControl(&empresas);
        QCOMPARE(TDialogService::registros().size(), 1);
        QCOMPARE(TDialogService::registros().first().texto, QStringLiteral("não"));
        FZYR = HZYR; // the window's copy now holds the package, as the start sequence sets it
        uExternalUtils::SetEmpresaControl(&empresas);
        // The count stays at one: the real package labels the button and adds no box.
        QCOMPARE(TDialogService::registros().size(), 1);
        // Cleared because the pointer is to a local that ends with this test; later calls go back
        // to HZYR.
        KelmoHandles::setHandleDaJanela(nullptr);
    }

    // The order the base package gets the libraries in is the order it loads them on demand
    // when it looks for a class; HZYR2 is not among them.
    void handleRegistrationOrder()
    {
        const auto registro = KelmoHandles::RegistroBibliotecas();
        QStringList nomes;
        for (const auto &[variavel, nome] : registro) {
            // HZYR2 is loaded but must not be handed to the base package for on-demand loading.
            QVERIFY(variavel != &HZYR2);
            nomes << nome;
        }
        QCOMPARE(registro.at(0).first, &HZYR);
        QCOMPARE(registro.at(1).first, &HMZYR);
        QCOMPARE(registro.at(2).first, &HConnection);
        QCOMPARE(nomes, (QStringList{"ZYRPackagesComponents", "LibServices", "LibConnection", "LibAccounting",
                                     "LibFixedAssets", "LibLalur", "LibFiscal", "LibHR", "LibPayroll", "LibTasks",
                                     "LibBudget", "LibProtocols", "LibIntegration", "LibTimer", "LibTaxManager",
                                     "LibNotificationCentre", "LibFinance", "LibFinanceFirm", "LibAudit",
                                     "LibTimeClock", "LibWorkSafety", "LibQuilda", "LibBI"}));
    }

    void unregisteredClassesCreateNothing()
    {
        TPackages p;
        QPointer<QWidget> antes = p.CarregaForm(QStringLiteral("TfrNaoExiste"));
        QVERIFY(antes.isNull());
        // Both overloads and the modal load give nothing back for an unknown class instead of
        // raising.
        QVERIFY(!p.CarregaForm(QStringLiteral("TfrNaoExiste"), nullptr));
        QVERIFY(!p.CarregaFormModal(QStringLiteral("TfrNaoExiste")));
        p.CarregarDataModulo(QStringLiteral("TdmNaoExiste")); // neither raises nor ends the process
    }

    void pushFormsAskFirst()
    {
        int criados = 0;
        bool pode = false;
        // The registration carries the class name, an empty second field, a factory that counts
        // what it creates and a predicate that decides whether creation may happen.
        TClassRegistrar reg({QStringLiteral("TfrPushTeste"), QString(),
                             [&](QObject *) -> QObject * {
                                 ++criados;
                                 return new QWidget;
                             },
                             [&] { return pode; }});
        QWidget *mostrado = nullptr;
        // The hook receives each form CarregaForm shows, so the test sees it without a real
        // display.
        TPackages::setMostraForm([&](QWidget *w) { mostrado = w; });
        TPackages p;
        // While the predicate says no, the factory is never called and no form is shown.
        QVERIFY(!p.CarregaForm(QStringLiteral("TfrPushTeste")));
        QCOMPARE(criados, 0);
        QVERIFY(!mostrado);
        pode = true;
        QWidget *w = p.CarregaForm(QStringLiteral("TfrPushTeste"));
        QVERIFY(w);
        QCOMPARE(mostrado, w);
        delete w;
        // The hook is reset so later loads go back to the normal display.
        TPackages::setMostraForm(nullptr);
    }

    void versionStringsOfABinary()
    {
        TPackagesUtils u(dist() + QStringLiteral("/libkelmo.so"));
        QCOMPARE(u.CompanyName(), QStringLiteral("Tavrion"));
        QCOMPARE(u.ProductName(), QStringLiteral("Kelmo"));
        QCOMPARE(u.OriginalFilename(), QStringLiteral("libkelmo.so"));
        // The file version has four parts, three dots.
        QVERIFY(u.FileVersion().count(QLatin1Char('.')) == 3);
        QCOMPARE(TPackagesUtils::GetModuloVersion(dist() + QStringLiteral("/libkelmo.so")), u.FileVersion());
        QCOMPARE(u.LegalTradeMarks(), QString());
        // A file that is not a binary has no version strings, and a missing file answers empty
        // too.
        QCOMPARE(TPackagesUtils(dist() + QStringLiteral("/firebird/firebird.conf")).FileVersion(), QString());
        QCOMPARE(TPackagesUtils(dist() + QStringLiteral("/nada.so")).CompanyName(), QString());
        TProgramFolder::setPath(dist());
        // The data-module caption ignores its argument and is " - [" plus the build's
        // KELMO_VERSION plus "]".
        QCOMPARE(TPackagesUtils::GetDataModulo(QStringLiteral("qualquer")),
                 QStringLiteral(" - [%1]").arg(QStringLiteral(KELMO_VERSION)));
    }
};

QTEST_MAIN(TstCarga)
#include "tst_carga.moc"
