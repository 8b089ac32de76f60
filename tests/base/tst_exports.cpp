/*
 * Loads the built components library with QLibrary and seeds a test database with users, groups,
 * privileges, parameters, thread counters and repository rows. Each test then calls exported
 * routines, resolved by name and cast to a function pointer, and compares their answers with that
 * seed. The session globals that init() sets before every test (user 1, the time clock system,
 * reference 202612, personalisation 412) are what most routines read, and some tests change them
 * to see the answers follow. initTestCase must run first because it loads the library and fills
 * the database. The helpers assume each name resolves, and everyRoutineIsExportedByName is the
 * test that checks that.
 */
#include "basefixture.h"
#include "programfolder.h"
#include "sessao.h"
#include "testdatabase.h"
#include "zyrexports.h"

#include <QLibrary>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace BaseFixture;

#include "classregistry.h"

// A screen that takes parameter objects, as report generators and filters do.
class TfrComParametros : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Declared Q_INVOKABLE so it can be reached by name through the meta-object system; it keeps
    // the list so formWithParameterObjects can compare it with what was passed.
    Q_INVOKABLE void SetListaObj(const QObjectList &lista) { recebidos = lista; }
    QObjectList recebidos;
};

namespace {
// Makes TfrComParametros known by class name, which formWithParameterObjects relies on to create
// it through CarregaFormParamsObj. The factory parents the new form to the owner only when the
// owner is a QWidget; otherwise qobject_cast yields null and the form has no parent.
TClassRegistrar g_registrar({QStringLiteral("TfrComParametros"), QString(),
                             [](QObject *owner) -> QObject * { return new TfrComParametros(qobject_cast<QWidget *>(owner)); },
                             {}});
} // namespace

// The routines are called the way module libraries and the shell reach them: looked up by name
// in the built library.
class TstExports : public QObject
{
    Q_OBJECT

    template <typename F>
    F fn(const char *name)
    {
        // resolve gives null for a name the library does not export. F must match the export's
        // real signature exactly, since calling through a mismatched pointer type is undefined
        // behaviour.
        return reinterpret_cast<F>(m_lib.resolve(name));
    }
    QString text(const char *name)
    {
        // The preset lets a test tell a routine that wrote nothing ("not called") apart from one
        // that wrote an empty string.
        QString out = QStringLiteral("not called");
        // Text routines hand their answer back through an out-pointer rather than a return value.
        fn<void (*)(QString *)>(name)(&out);
        return out;
    }
    // Number and flag routines take no arguments and return by value, so each kind needs its own
    // pointer type.
    int integer(const char *name) { return fn<int (*)()>(name)(); }
    bool boolean(const char *name) { return fn<bool (*)()>(name)(); }

private slots:
    void initTestCase()
    {
        // Keeps QStandardPaths locations apart from the real user's folders while the tests run.
        QStandardPaths::setTestModeEnabled(true);
        // If KELMO_DIST_DIR is unset the path becomes "/ZYRPackagesComponents.so" at the root,
        // load fails, and the library's error text is the failure message.
        m_lib.setFileName(qEnvironmentVariable("KELMO_DIST_DIR") + QStringLiteral("/ZYRPackagesComponents.so"));
        QVERIFY2(m_lib.load(), qPrintable(m_lib.errorString()));
        // kelmo.ver is written into this folder by the new-version tests.
        TProgramFolder::setPath(m_folder.path());

        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        // Users 1 ("ana") and 2 ("bia"); their group rows below decide getGrupoUsuario,
        // IsGrupoMaster and getPrivilegios.
        usuario(1, QStringLiteral("ana"), QStringLiteral("a"), 17);
        usuario(2, QStringLiteral("bia"), QStringLiteral("b"), 4);
        // Only group 1 is a master group, which is why bia, in group 1, is master and ana is not.
        exec(QStringLiteral("insert into TGRUPOUSUARIO (BDCODGRUPO, BDDESCGRUPO, BDGRUPOMASTER) values (1, 'Adm', 'TRUE')"));
        exec(QStringLiteral("insert into TGRUPOUSUARIO (BDCODGRUPO, BDDESCGRUPO, BDGRUPOMASTER) values (2, 'DP', 'FALSE')"));
        exec(QStringLiteral("insert into TGRUPOUSUARIO (BDCODGRUPO, BDDESCGRUPO, BDGRUPOMASTER) values (3, 'Fiscal', 'FALSE')"));
        // Ana's groups are inserted 3 before 2, yet numberAnswers expects 2 as her group, so that
        // answer is not tied to insertion order.
        exec(QStringLiteral("insert into TGRUPOUSUARIO_USUARIO (BDCODGRUPO, BDCODUSU) values (3, 1)"));
        exec(QStringLiteral("insert into TGRUPOUSUARIO_USUARIO (BDCODGRUPO, BDCODUSU) values (2, 1)"));
        exec(QStringLiteral("insert into TGRUPOUSUARIO_USUARIO (BDCODGRUPO, BDCODUSU) values (1, 2)"));
        // Each privilege item is bound as a query parameter rather than spliced into the SQL.
        for (const char *p : {"ConfigSistemas_", "CADUSUARIO_TUSUARIO__CAD", "4711"})
            exec(QStringLiteral("insert into TPRIVILEGIO (BDITEMPRIV) values (?)"), {QLatin1String(p)});
        // Groups 2 and 3 both grant "4711", so ana reaches it twice; privilegesOfAllTheUsersGroups
        // expects it only once.
        exec(QStringLiteral("insert into TPRIVILEGIO_GRUPOUSUARIO (BDCODGRUPO, BDITEMPRIV) values (2, 'ConfigSistemas_')"));
        exec(QStringLiteral("insert into TPRIVILEGIO_GRUPOUSUARIO (BDCODGRUPO, BDITEMPRIV) values (2, '4711')"));
        exec(QStringLiteral("insert into TPRIVILEGIO_GRUPOUSUARIO (BDCODGRUPO, BDITEMPRIV) values (3, '4711')"));
        exec(QStringLiteral("insert into TPRIVILEGIO_GRUPOUSUARIO (BDCODGRUPO, BDITEMPRIV) "
                            "values (1, 'CADUSUARIO_TUSUARIO__CAD')"));

        // Plain text parameters read back unchanged by textAnswers, including the accented backup
        // message.
        parametro(QStringLiteral("VersaoBanco"), QStringLiteral("1.2.3 (45)"));
        parametro(QStringLiteral("VERSAOKELMOEXEBANCO"), QStringLiteral("1.2.3.45"));
        parametro(QStringLiteral("ULTIMOBACKUPMSG"), QStringLiteral("ATENÇÃO: disco cheio"));
        // Both backup rows carry a date, and dates() expects exactly m_backup and the day before
        // it. m_backup is a member initialiser, so it is already set here.
        parametro(QStringLiteral("ULTIMOBACKUP"), QStringLiteral("SRV"), {}, m_backup);
        parametro(QStringLiteral("ULTIMOBACKUPCORROMPIDO"), QStringLiteral("TRUE"), {}, m_backup.addDays(-1));
        // "FALSE" here is what makes GetBaseAutoTestes answer 0.
        parametro(QStringLiteral("BASEAUTOTESTES"), QStringLiteral("FALSE"));
        // Counters per thread name: 1 makes GetArquivosTirso true, 7 is read as the text "7", the
        // NotificaProcIncons value 3 is what GetProcessosErroPush is expected to return, and 0
        // shows a present row can still be false. Names with no row (GetArquivosTirsoErros,
        // GetArquivosUnaraDirect) are expected to answer 0.
        exec(QStringLiteral("insert into TTHREAD (BDPARAM, BDVALORINT) values ('GetArquivosTirso', 1)"));
        exec(QStringLiteral("insert into TTHREAD (BDPARAM, BDVALORINT) values ('GetNotaUnara', 7)"));
        exec(QStringLiteral("insert into TTHREAD (BDPARAM, BDVALORINT) values ('NotificaProcIncons', 3)"));
        exec(QStringLiteral("insert into TTHREAD (BDPARAM, BDVALORINT) values ('GetExtratoDWQProc', 0)"));
        // Returned by getPendenciaConfiguracaoRegionalKelmo as machine and user joined by " - ".
        exec(QStringLiteral("insert into TPENDENCIA_CONFIG_REG (BDMICRO, BDUSUARIO) values ('RECEPCAO-02', 'lucas')"));
        // A task only for user 1, so getTarefaUsuario is true for ana and false for bia.
        exec(QStringLiteral("insert into TCT_TAREFAS (BDCODUSU, BDDESCRICAO) values (1, 'Conferir folha')"));

        // The C++ "\\" puts a single backslash in the stored folder. Rows 4711 to 4713 belong to
        // system 17: 4711 and 4712 are type 0 (4711 has a folder and key 12, 4712 has neither) and
        // 4713 is type 1. Row 4714 belongs to system 4 and must never appear in reportLists.
        exec(QStringLiteral("insert into TREPOSITORIO (BDCODREP, BDCHAVEZYR, BDCODSIS, BDTIPO, BDPASTA, BDNOMEREP) "
                            "values (4711, 12, 17, 0, 'Ponto\\Mensal', 'Espelho de ponto')"));
        exec(QStringLiteral("insert into TREPOSITORIO (BDCODREP, BDCHAVEZYR, BDCODSIS, BDTIPO, BDPASTA, BDNOMEREP) "
                            "values (4712, 0, 17, 0, null, 'Horas extras')"));
        exec(QStringLiteral("insert into TREPOSITORIO (BDCODREP, BDCHAVEZYR, BDCODSIS, BDTIPO, BDPASTA, BDNOMEREP) "
                            "values (4713, 0, 17, 1, 'Exportar', 'Layout banco')"));
        exec(QStringLiteral("insert into TREPOSITORIO (BDCODREP, BDCHAVEZYR, BDCODSIS, BDTIPO, BDPASTA, BDNOMEREP) "
                            "values (4714, 0, 4, 0, null, 'Balancete')"));
    }

    void cleanupTestCase()
    {
        // The database goes before the program folder path is cleared.
        m_db.reset();
        TProgramFolder::setPath({});
    }

    void init()
    {
        // The session is cleared and rebuilt before each test, so a test that switches user or
        // system leaves nothing behind for the next one.
        LimpaSessaoUsuario();
        WP_CODIGOUSUARIO = 1;
        WP_NOMEUSUARIO = QStringLiteral("ana");
        WP_SISTEMA = tsPonto;
        WP_REFERENCIA = 202612;
        WP_PERSONALIZACAO = QStringLiteral("0412 - Escritório Horizonte");
        WP_PERSONALIZACAO_CODIGO = 412;
    }

    void everyRoutineIsExportedByName_data()
    {
        QTest::addColumn<QString>("name");
        const char *names[] = {
            "GetReferencia", "SetEmpresaControl", "FormataTextoPadraoZYR", "GetUltimoBackup", "GetUltimaManutencao",
            "getPrivilegios", "getPrivilegiosVersao", "getReportMenu", "CarregaFormParamsObj", "SetRechargerMenu", "getPersonalizacao",
            "getPersonalizacao_Revenda", "getPersonalizacao_Codigo", "getTarefaUsuario", "getTarefaWeb",
            "GetNotaUnara", "GetArquivosUnaraDirect", "GetTarefasAutomaticasProc", "GetProcessandoQuilda",
            "getPossuiAuditoriaFolha", "GetNovaVersao", "GetUltimoBackupCorrompidoMsg", "GetNomeUsuario",
            "GetNomeCompletoUsuario", "GetVersaoKelmoEXEBanco", "GetVersaoBanco", "getJanelaCheck",
            "getPendenciaConfiguracaoRegionalKelmo", "GetCodigoUsuario", "GetCodigoUsuarioIntranet",
            "getGrupoUsuario", "GetSistema", "GetParticipantesInconsistentes", "GetNotasInconsistentesPush",
            "GetProcessosErroPush", "getPossuiCertificadosVencendoOuVencidos", "GetUltimoBackupCorrompido",
            "GetTemNovaVersao", "GetBaseAutoTestes", "GetArquivosTirso", "GetArquivosTirsoErros",
            "GetArquivosImpTirso", "GetPreviaRescTirsoErro", "GetPreviaRescTirsoProc", "GetExtratoDWQProc",
            "GetExtratoCartaoCreditoProc", "GetDepreciaFaltanteProc", "GetEventoseSocialProc",
            "GetEmailFinanceiroVencendo", "GetExportacoesDashboard", "GetTemNovaVersaoGerenciador", "IsGrupoMaster",
            "getPossuiDCTFWEBNaoIntegrada", "SetVersaoModuloDorvik", "SetVersaoModuloEscrita", "SetVersaoModuloMalvo",
            "SetVersaoModuloControles", "SetVersaoModuloFolha", "SetVersaoModuloPonto", "SetVersaoModuloPelso",
            "SetVersaoModuloLalur", "SetVersaoModuloBI", "SetJanelaCheck", "SetSistema", "GeraMonitoramentosAdvertencia",
            "GetBaixaTarefa", "GetFinalizaBaixaTarefa", "GetThreadBaixaTarefa", "SetNovaVersaoVisualizada",
            // read directly by the shell
            "GetUltimoBackupCorrompidoData", "GetUltimoBackupCorrompidoNoBKP", "GetParcelasTributosAtrasadas",
            "GetOmieLancProntos", "GetEvtErroReinf"};
        // One data row per name, so a missing export fails under its own name.
        for (const char *n : names)
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void everyRoutineIsExportedByName()
    {
        QFETCH(QString, name);
        // resolve takes the byte form of the name, so the QString is converted back to Latin-1.
        QVERIFY2(m_lib.resolve(name.toLatin1().constData()), qPrintable(name));
    }

    void textAnswers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("reference") << "GetReferencia" << "202612";
        QTest::newRow("user") << "GetNomeUsuario" << "ana";
        QTest::newRow("personalisation") << "getPersonalizacao" << "0412 - Escritório Horizonte";
        QTest::newRow("database version") << "GetVersaoBanco" << "1.2.3 (45)";
        QTest::newRow("recorded executable version") << "GetVersaoKelmoEXEBanco" << "1.2.3.45";
        QTest::newRow("backup message") << "GetUltimoBackupCorrompidoMsg" << "ATENÇÃO: disco cheio";
        QTest::newRow("waiting documents") << "GetNotaUnara" << "7";
        // A thread name with no TTHREAD row still yields "0" rather than leaving "not called" or
        // an empty string.
        QTest::newRow("no row counts 0") << "GetArquivosUnaraDirect" << "0";
        QTest::newRow("regional settings") << "getPendenciaConfiguracaoRegionalKelmo" << "RECEPCAO-02 - lucas";
    }
    void textAnswers()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(text(name.toLatin1().constData()), expected);
    }

    void numberAnswers_data()
    {
        QTest::addColumn<QString>("name");
        // A routine that returns bool must be called through a bool pointer type, so this column
        // picks the helper; its answer is then compared as 0 or 1.
        QTest::addColumn<bool>("isBool");
        QTest::addColumn<int>("expected");
        QTest::newRow("personalisation code") << "getPersonalizacao_Codigo" << false << 412;
        QTest::newRow("user code") << "GetCodigoUsuario" << false << 1;
        QTest::newRow("first group") << "getGrupoUsuario" << false << 2;
        // The session holds tsPonto, and the expected 25 is what the export reports for it, not
        // the system code 17 that getReportMenu takes.
        QTest::newRow("module type, not system code") << "GetSistema" << false << 25;
        QTest::newRow("push processes") << "GetProcessosErroPush" << false << 3;
        QTest::newRow("missing counter") << "GetParticipantesInconsistentes" << false << 0;
        QTest::newRow("tirso files") << "GetArquivosTirso" << true << 1;
        QTest::newRow("flag row at 0") << "GetExtratoDWQProc" << true << 0;
        QTest::newRow("missing flag") << "GetArquivosTirsoErros" << true << 0;
        QTest::newRow("broken backup") << "GetUltimoBackupCorrompido" << true << 1;
        QTest::newRow("automated-test base") << "GetBaseAutoTestes" << true << 0;
        QTest::newRow("user's tasks") << "getTarefaUsuario" << true << 1;
        QTest::newRow("not master") << "IsGrupoMaster" << true << 0;
    }
    void numberAnswers()
    {
        QFETCH(QString, name);
        QFETCH(bool, isBool);
        QFETCH(int, expected);
        const QByteArray n = name.toLatin1();
        QCOMPARE(isBool ? int(boolean(n.constData())) : integer(n.constData()), expected);
    }

    void answersFollowTheUser()
    {
        // Bia is in master group 1 only, has no task and holds only the group-1 privilege.
        WP_CODIGOUSUARIO = 2;
        QVERIFY(boolean("IsGrupoMaster"));
        QVERIFY(!boolean("getTarefaUsuario"));
        QCOMPARE(integer("getGrupoUsuario"), 1);
        QStringList privs;
        fn<void (*)(QObject *, QStringList *)>("getPrivilegios")(nullptr, &privs);
        QCOMPARE(privs, QStringList{QStringLiteral("CADUSUARIO_TUSUARIO__CAD")});
        // With user code 0 no groups match. privs still holds bia's entry, so the empty result
        // shows the routine replaces the list rather than appending to it.
        WP_CODIGOUSUARIO = 0;
        QVERIFY(!boolean("IsGrupoMaster"));
        fn<void (*)(QObject *, QStringList *)>("getPrivilegios")(nullptr, &privs);
        QVERIFY(privs.isEmpty());
    }

    void privilegesOfAllTheUsersGroups()
    {
        // The preset entry must be gone afterwards, so the routine overwrites the list; "4711"
        // from two groups appears once and in this order.
        QStringList privs{QStringLiteral("left over")};
        fn<void (*)(QObject *, QStringList *)>("getPrivilegios")(nullptr, &privs);
        QCOMPARE(privs, (QStringList{QStringLiteral("4711"), QStringLiteral("ConfigSistemas_")}));
    }

    void dates()
    {
        // The same QDateTime is reused, so each call must overwrite it; the last one must leave it
        // invalid even though it held a valid date before.
        QDateTime d;
        fn<void (*)(QDateTime *)>("GetUltimoBackup")(&d);
        QCOMPARE(d, m_backup);
        fn<void (*)(QDateTime *)>("GetUltimoBackupCorrompidoData")(&d);
        QCOMPARE(d, m_backup.addDays(-1));
        fn<void (*)(QDateTime *)>("GetUltimaManutencao")(&d);
        QVERIFY(!d.isValid()); // never recorded
    }

    void reportLists()
    {
        // The arguments are system, repository type and the list to fill. The list is reused
        // across calls, so each call replaces its contents.
        const auto getReportMenu = fn<void (*)(int, int, TReportMenuList *)>("getReportMenu");
        TReportMenuList list;
        // The result holds rows 4712 and 4711 in that order. The path is the folder, a backslash
        // when there is a folder, the name and a suffix, and the first value is "CODIGO=" followed
        // by the repository code.
        getReportMenu(int(tsPonto), 0, &list); // the time clock's type names system 17
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].Caminho, QStringLiteral("Horas extras.rel_1"));
        QCOMPARE(list[0].Valores.value(0), QStringLiteral("CODIGO=4712"));
        QCOMPARE(list[1].Caminho, QStringLiteral("Ponto\\Mensal\\Espelho de ponto.rel_0"));
        QCOMPARE(list[1].Valores.value(0).section(QLatin1Char('='), 1), QStringLiteral("4711"));

        // Type 1 gives the export layout, with an ".exp" suffix in place of ".rel".
        getReportMenu(17, 1, &list);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].Caminho, QStringLiteral("Exportar\\Layout banco.exp_1"));
        // No system 17 row has type 4, so the list comes back empty.
        getReportMenu(17, 4, &list);
        QVERIFY(list.isEmpty());
    }

    void formatting_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("maiuscula");
        QTest::addColumn<QString>("esperado");
        // Blanks are trimmed at both ends and runs of blanks become one space. Capitals are added
        // at the start and after a full stop only when the flag is set, skipping a leading '&'. A
        // tab with a blank collapses, but a tab alone stays, and no-break spaces are left as they
        // are.
        QTest::newRow("trimmed, blanks collapsed") << "  &Relatórios   mensais " << false << "&Relatórios mensais";
        QTest::newRow("capital after full stop") << "fechar. abrir o mês" << true << "Fechar. Abrir o mês";
        QTest::newRow("accelerator before first letter") << "&consultas" << true << "&Consultas";
        QTest::newRow("without the flag nothing changes case") << "fechar. abrir" << false << "fechar. abrir";
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("tab and blank collapsed") << QStringLiteral("Notas\t fiscais") << false << "Notas fiscais";
        QTest::newRow("a single tab stays") << QStringLiteral("Notas\tfiscais") << false << QStringLiteral("Notas\tfiscais");
        QTest::newRow("no-break blanks are no blanks here")
            << QStringLiteral("Notas\u00a0\u00a0fiscais") << false << QStringLiteral("Notas\u00a0\u00a0fiscais");
    }
    void formatting()
    {
        QFETCH(QString, texto);
        QFETCH(bool, maiuscula);
        QFETCH(QString, esperado);
        QString out;
        // The input comes as a pointer to const QString and the result through an out-pointer,
        // like the other text routines.
        fn<void (*)(const QString *, bool, QString *)>("FormataTextoPadraoZYR")(&texto, maiuscula, &out);
        QCOMPARE(out, esperado);
    }

    void newVersionSeenOncePerUser()
    {
        // Truncates any earlier kelmo.ver in the program folder and writes an INI-style Version
        // entry.
        QFile ver(m_folder.filePath(QStringLiteral("kelmo.ver")));
        QVERIFY(ver.open(QIODevice::WriteOnly));
        ver.write("[Version]\nVersion=2026.12.1\n");
        ver.close();
        QVERIFY(boolean("GetNovaVersao"));
        // Marking the version seen clears the flag for user 1 only; user 2 still gets true, so the
        // seen state is kept per user.
        fn<void (*)()>("SetNovaVersaoVisualizada")();
        QVERIFY(!boolean("GetNovaVersao"));
        WP_CODIGOUSUARIO = 2;
        QVERIFY(boolean("GetNovaVersao"));
    }

    // A damaged kelmo.ver with a version of thousands of characters counts as no version: the
    // start records nothing and carries on.
    void overlongVersionIsNoVersion()
    {
        QFile ver(m_folder.filePath(QStringLiteral("kelmo.ver")));
        QVERIFY(ver.open(QIODevice::WriteOnly));
        // A 4500-character version must not count as a new version, neither before nor after
        // SetNovaVersaoVisualizada.
        ver.write("[Version]\nVersion=" + QByteArray(4500, '9') + "\n");
        ver.close();
        QVERIFY(!boolean("GetNovaVersao"));
        fn<void (*)()>("SetNovaVersaoVisualizada")();
        QVERIFY(!boolean("GetNovaVersao"));
    }

    void settersReachTheSession()
    {
        // Each setter is checked by reading the session or a matching getter straight afterwards.
        fn<void (*)(int)>("SetSistema")(int(tsBI));
        QCOMPARE(WP_SISTEMA, tsBI);

        const QString choice = QStringLiteral("Cascata");
        fn<void (*)(const QString *)>("SetJanelaCheck")(&choice);
        QCOMPARE(text("getJanelaCheck"), choice);

        const QString v = QStringLiteral("3.1");
        fn<void (*)(const QString *)>("SetVersaoModuloFolha")(&v);
        QCOMPARE(VersaoModulo(QStringLiteral("Folha")), v);

        // SetEmpresaControl builds "code - name" from WP_EMPRESA and WP_NOMEEMPRESA and puts it on
        // the button passed as a QObject.
        WP_EMPRESA = 3;
        WP_NOMEEMPRESA = QStringLiteral("Clínica Sorriso");
        QPushButton button;
        fn<void (*)(QObject *)>("SetEmpresaControl")(&button);
        QCOMPARE(button.text(), QStringLiteral("3 - Clínica Sorriso"));
    }

    void formWithParameterObjects()
    {
        // The arguments are the class name, the owner and the list handed to the form's
        // SetListaObj.
        const auto carrega = fn<void (*)(const QString *, QObject *, const QList<QObject *> *)>("CarregaFormParamsObj");
        QWidget owner;
        QObject a, b;
        const QList<QObject *> params{&a, &b};
        const QString cls = QStringLiteral("TfrComParametros");
        carrega(&cls, &owner, &params);
        // The form is looked up among the owner's children, which relies on the registered factory
        // parenting it to a QWidget owner.
        auto *form = owner.findChild<TfrComParametros *>();
        QVERIFY(form);
        QCOMPARE(form->recebidos, params);
        QVERIFY(!form->isHidden()); // shown; the owner itself is not on screen

        const QString unknown = QStringLiteral("TfrNaoExiste");
        carrega(&unknown, &owner, &params); // nothing happens, nothing raises
        // The single child is still the first form, so an unknown class name creates nothing.
        QCOMPARE(owner.findChildren<QWidget *>().size(), 1);
    }

    void rechargeCallback()
    {
        QObject *seen = nullptr;
        int calls = 0;
        const std::function<void(QObject *)> cb = [&](QObject *s) {
            seen = s;
            ++calls;
        };
        // ExecutaRechargerMenu is linked directly while SetRechargerMenu comes from the loaded
        // library, so this shows both share one registration. With nothing registered the call
        // does nothing.
        ExecutaRechargerMenu(this); // nothing registered yet
        fn<void (*)(const std::function<void(QObject *)> *)>("SetRechargerMenu")(&cb);
        ExecutaRechargerMenu(this);
        QCOMPARE(calls, 1);
        QCOMPARE(seen, this);
        // A null pointer unregisters the callback, so the next call leaves the count at 1.
        fn<void (*)(const std::function<void(QObject *)> *)>("SetRechargerMenu")(nullptr);
        ExecutaRechargerMenu(this);
        QCOMPARE(calls, 1);
    }

private:
    QLibrary m_lib;
    // A temporary directory that stands in as the program folder for the whole test case.
    QTemporaryDir m_folder;
    // Owned here so cleanupTestCase can close the database before the folder is reset.
    std::unique_ptr<TestDatabase> m_db;
    // Fixed backup time, used both to seed the parameters and to check them in dates().
    const QDateTime m_backup{QDate(2026, 12, 15), QTime(22, 30)};
};

// QTEST_MAIN creates a QApplication, which the QPushButton and QWidget objects in these tests
// need.
QTEST_MAIN(TstExports)
#include "tst_exports.moc"
