/*
 * Tests the base package's shared services one by one: system code tables, name placeholders read
 * from the settings store, the scripted dialog service, exclusive locks, exception text and the
 * daily text log. initTestCase writes the three name settings, loads them and switches dialogs to
 * scripted answers. init clears queued answers and records before each test, except in a child
 * process. Tests that change the clock, scripted mode, program folder or edition flags set them
 * back before returning.
 */
#include "acessoexclusivo.h"
#include "controlenomesistema.h"
#include "dialogos.h"
#include "exception.h"
#include "gravalog.h"
#include "kelmoclock.h"
#include "mensagens.h"
#include "programfolder.h"
#include "tpublicas.h"

#include <QApplication>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

class TstBasics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
        // Clearing first makes the run start from only these three name settings, whatever earlier
        // runs left.
        s.clear();
        s.setValue(QStringLiteral("NomeSistema/Sistema"), QStringLiteral("Kelmo"));
        s.setValue(QStringLiteral("NomeSistema/SistemaAC"), QStringLiteral("Kelmo Contábil"));
        s.setValue(QStringLiteral("NomeSistema/AC"), QStringLiteral("Contábil"));
        s.sync();
        TControleNomeSistema::loadResStr();
        TDialogService::setScripted(true);
    }

    void init()
    {
        if (!qEnvironmentVariableIsSet("KELMO_TEST_CHILD")) // the child keeps the answers of its environment
            TDialogService::limpa();
    }

    void systemCodes_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("codigo");
        // Conversion must work both ways for each pair. Up to 15 the type equals the code; type 25
        // maps to code 17 and type 33 to code 18.
        const QList<QPair<int, int>> rows = {{0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},
                                             {6, 6},   {7, 7},   {8, 8},   {9, 9},   {10, 10}, {11, 11},
                                             {13, 13}, {14, 14}, {15, 15}, {25, 17}, {33, 18}};
        for (const auto &[tipo, codigo] : rows)
            QTest::addRow("type %d <-> code %d", tipo, codigo) << tipo << codigo;
    }
    void systemCodes()
    {
        QFETCH(int, tipo);
        QFETCH(int, codigo);
        QCOMPARE(TPublicas::GetSistema(TTypeSistema(tipo)), codigo);
        QCOMPARE(int(TPublicas::GetSistema(codigo)), tipo);
    }

    void codesThatNameNoModuleRaise_data()
    {
        QTest::addColumn<int>("codigo");
        // 25 and 33 are types, not codes; 12 and 16 name nothing.
        for (int c : {12, 16, 19, 25, 33, -1})
            QTest::addRow("%d", c) << c;
    }
    void codesThatNameNoModuleRaise()
    {
        QFETCH(int, codigo);
        // Each code that names no module must raise EConvertError rather than return some type.
        QVERIFY_THROWS_EXCEPTION(EConvertError, TPublicas::GetSistema(codigo));
    }

    void webCodes()
    {
        // Web codes are not the system codes and follow no fixed offset from them.
        QCOMPARE(TPublicas::GetSistemaWeb(tsKelmo), 50);
        QCOMPARE(TPublicas::GetSistemaWeb(tsPonto), 60);
        QCOMPARE(TPublicas::GetSistemaWeb(tsNimra), 52);
        QCOMPARE(TPublicas::GetSistemaWeb(tsMalvo), 54);
        QCOMPARE(TPublicas::GetSistemaWeb(tsBI), 73);
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("product") << "O #SISTEMA# perdeu conexão" << "O Kelmo perdeu conexão";
        QTest::newRow("with suffix, not read as #SISTEMA#") << "Nova versão do #SISTEMAAC#." << "Nova versão do Kelmo Contábil.";
        QTest::newRow("suffix alone, twice") << "#AC# e #AC#" << "Contábil e Contábil";
        QTest::newRow("all three") << "#SISTEMA#/#SISTEMAAC#/#AC#" << "Kelmo/Kelmo Contábil/Contábil";
        // Only the three known upper-case names are replaced; anything else between hashes is left
        // as written.
        QTest::newRow("unknown placeholder kept") << "#OUTRO#" << "#OUTRO#";
        QTest::newRow("lower case is not a placeholder") << "#sistema#" << "#sistema#";
    }
    void placeholders()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(TControleNomeSistema::getTextoSubstituindoSistema(texto), esperado);
    }

    void placeholdersInAWindow()
    {
        QWidget w;
        w.setWindowTitle(QStringLiteral("#SISTEMA# - Acesso"));
        auto *label = new QLabel(QStringLiteral("Bem-vindo ao #SISTEMAAC#"), &w);
        auto *button = new QPushButton(QStringLiteral("Sair do #SISTEMA#"), &w);
        auto *action = new QAction(QStringLiteral("Sobre o #SISTEMA#"), &w);
        button->setToolTip(QStringLiteral("Fecha o #SISTEMA#"));
        // One call walks the widget and its children: the title, label and button text, tooltip
        // and the child action's text must all be replaced.
        TControleNomeSistema::substituiSistemaEmComponente(&w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelmo - Acesso"));
        QCOMPARE(label->text(), QStringLiteral("Bem-vindo ao Kelmo Contábil"));
        QCOMPARE(button->text(), QStringLiteral("Sair do Kelmo"));
        QCOMPARE(button->toolTip(), QStringLiteral("Fecha o Kelmo"));
        QCOMPARE(action->text(), QStringLiteral("Sobre o Kelmo"));
    }

    void editionsAndProtectedTextsComeFromSettings()
    {
        // Before the settings change, both edition flags are off and the protected text is empty.
        QVERIFY(!TControleNomeSistema::isFenra());
        QVERIFY(!TControleNomeSistema::isNovoVisual());
        QCOMPARE(fDescriptografaSimples(TTextoProtegido::LinkFAQ), QString());
        {
            // The block ends the QSettings object, which writes its values out before loadResStr
            // reads them.
            QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
            s.setValue(QStringLiteral("NomeSistema/Edicao"), QStringLiteral("Fenra"));
            s.setValue(QStringLiteral("NomeSistema/NovoVisual"), true);
            s.setValue(chaveTextoProtegido(TTextoProtegido::LinkFAQ), QStringLiteral("https://faq.example/"));
        }
        TControleNomeSistema::loadResStr();
        QVERIFY(TControleNomeSistema::isFenra());
        QVERIFY(TControleNomeSistema::isNovoVisual());
        // Under this edition the same module's web code changes from 50 to 1500.
        QCOMPARE(TPublicas::GetSistemaWeb(tsKelmo), 1500);
        QCOMPARE(fDescriptografaSimples(TTextoProtegido::LinkFAQ), QStringLiteral("https://faq.example/"));
        QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
        // Only the two edition keys are removed before reloading; the protected-text key stays for
        // the rest of the run.
        s.remove(QStringLiteral("NomeSistema/Edicao"));
        s.remove(QStringLiteral("NomeSistema/NovoVisual"));
        TControleNomeSistema::loadResStr();
    }

    void makerCodes_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("doFabricante");
        // Code 50 counts, as does each code from 80000 to 89999 inclusive; both bounds and their
        // neighbours are checked.
        QTest::newRow("own installation") << 50 << true;
        QTest::newRow("staff low end") << 80000 << true;
        QTest::newRow("staff high end") << 89999 << true;
        QTest::newRow("below staff") << 79999 << false;
        QTest::newRow("above staff") << 90000 << false;
        QTest::newRow("customer") << 412 << false;
        QTest::newRow("none") << 0 << false;
    }
    void makerCodes()
    {
        QFETCH(int, codigo);
        QFETCH(bool, doFabricante);
        QCOMPARE(ehPersonalizacaoZYR(codigo), doFabricante);
    }

    void dialogSeamAnswersAndRecords()
    {
        // Answers are queued in order: a button caption for the first dialog, a modal result for
        // the second; the later dialogs find the queue empty.
        TDialogService::responde(QStringLiteral("Detalhes"));
        TDialogService::responde(int(mrNo));
        const int r1 = MessageDlgZYRGlobal(QStringLiteral("O #SISTEMA# perdeu a conexão."), mtInformation, {mbOK, mbHelp},
                                           {QStringLiteral("&OK"), QStringLiteral("&Detalhes")});
        const bool sim = DlgConfSimNao(QStringLiteral("Deseja sair do sistema?"));
        MsgOK(QStringLiteral("sem resposta na fila"));
        MsgOKAguarde(QStringLiteral("espera"), 10);

        // Answering with the second caption gives mrHelp, the result of the second button, so
        // caption answers map by position onto the buttons.
        QCOMPARE(r1, int(mrHelp));
        QVERIFY(!sim);
        const auto recs = TDialogService::registros();
        // All four calls are recorded, including the two that got no queued answer, with
        // placeholders already replaced in the text.
        QCOMPARE(recs.size(), 4);
        QCOMPARE(recs[0].texto, QStringLiteral("O Kelmo perdeu a conexão."));
        QCOMPARE(recs[0].botoes, (QStringList{QStringLiteral("&OK"), QStringLiteral("&Detalhes")}));
        QCOMPARE(recs[0].titulo, QStringLiteral("Informação"));
        QCOMPARE(recs[1].botoes, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")}));
        QCOMPARE(recs[1].resposta, int(mrNo));
        QCOMPARE(recs[2].resposta, int(mrOk)); // an empty queue takes the first button
        QCOMPARE(recs[3].esperaOkSegundos, 10);
    }

    void realBoxMapsTheButtonPressed()
    {
        // Switches to a real message box. The zero-delay timer runs once the box's event loop
        // starts, reads its buttons and clicks the second caption.
        TDialogService::setScripted(false);
        QStringList captions;
        bool okWaited = false;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (QAbstractButton *b : box->buttons()) {
                captions.append(b->text());
                if (b->text() == QLatin1String("&OK"))
                    okWaited = !b->isEnabled();
            }
            for (QAbstractButton *b : box->buttons())
                if (b->text() == QLatin1String("&Detalhes"))
                    b->click();
        });
        TDialogo d{QString(), QStringLiteral("#SISTEMA# caiu"), mtInformation, {mbOK, mbHelp},
                   {QStringLiteral("&OK"), QStringLiteral("&Detalhes")}, 10};
        const int r = TDialogService::Executa(d);
        // Scripted mode is set back before the checks, so a failing comparison still leaves later
        // tests scripted.
        TDialogService::setScripted(true);
        QCOMPARE(r, int(mrHelp));
        QCOMPARE(captions.size(), 2);
        QVERIFY(captions.contains(QStringLiteral("&Detalhes")));
        QVERIFY(okWaited);
        QCOMPARE(TDialogService::registros().value(0).resposta, int(mrHelp));
    }

    void dialogSeamRejectsAnswerThatIsNoButton()
    {
        TDialogService::responde(QStringLiteral("Talvez"));
        // An answer that matches no caption gives mrNone rather than any button.
        QCOMPARE(MessageDlgZYR(QStringLiteral("?"), mtConfirmation, {mbYes, mbNo}), int(mrNone));
    }

    void dialogSeamFromEnvironmentForProcesses()
    {
        // A child process of this test binary answers from KELMO_DIALOG_SCRIPT and logs to KELMO_DIALOG_LOG.
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("dialogs.jsonl"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The script holds two answers separated by a semicolon: a caption for the first dialog
        // and the number 2 for the second.
        env.insert(QStringLiteral("KELMO_DIALOG_SCRIPT"), QStringLiteral("Não;2"));
        env.insert(QStringLiteral("KELMO_DIALOG_LOG"), log);
        env.insert(QStringLiteral("KELMO_TEST_CHILD"), QStringLiteral("dialogs"));
        p.setProcessEnvironment(env);
        // Runs this same binary with only the childDialogs test function, which does its work only
        // when the marker variable is set.
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childDialogs")});
        // The child gets 30 seconds; exit code 0 means its own checks passed, and it writes one
        // JSON line per dialog.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].contains("\"resposta\":7"));
        QVERIFY(lines[1].contains("\"resposta\":2"));
    }

    // Runs only as the child of dialogSeamFromEnvironmentForProcesses.
    void childDialogs()
    {
        if (qgetenv("KELMO_TEST_CHILD") != "dialogs")
            QSKIP("child process only");
        QVERIFY(TDialogService::scripted());
        QCOMPARE(DlgConfSimNao(QStringLiteral("Sair?")), false);
        QCOMPARE(MessageDlgZYR(QStringLiteral("Continuar?"), mtConfirmation, {mbOK, mbCancel}), int(mrCancel));
    }

    void exclusiveLocks()
    {
        QTemporaryDir dir;
        TAcessoExclusivo a(nullptr, dir.path());
        TAcessoExclusivo b(nullptr, dir.path());
        QVERIFY(a.BloqueioManual(QStringLiteral("TIRSO_FERIASEMABERTO")));
        QVERIFY(a.BloqueioManual(QStringLiteral("TIRSO_FERIASEMABERTO"))); // already held: still held
        QVERIFY(!b.BloqueioManual(QStringLiteral("TIRSO_FERIASEMABERTO")));
        QVERIFY(b.BloqueioManual(QStringLiteral("currentConnection_7"))); // other names are free
        a.Libera(QStringLiteral("TIRSO_FERIASEMABERTO"));
        QVERIFY(b.BloqueioManual(QStringLiteral("TIRSO_FERIASEMABERTO")));
    }

    void exclusiveLockHeldByAnotherProcess()
    {
        QTemporaryDir dir;
        // A lock file named after the lock plus .lock in the same folder, held here by QLockFile,
        // is expected to block BloqueioManual for that name until it is unlocked.
        QLockFile other(dir.filePath(QStringLiteral("currentConnection_9.lock")));
        QVERIFY(other.tryLock(0));
        TAcessoExclusivo a(nullptr, dir.path());
        QVERIFY(!a.BloqueioManual(QStringLiteral("currentConnection_9")));
        other.unlock();
        QVERIFY(a.BloqueioManual(QStringLiteral("currentConnection_9")));
        // Released when the object goes.
        {
            TAcessoExclusivo gone(nullptr, dir.path());
            QVERIFY(gone.BloqueioManual(QStringLiteral("x")));
        }
        QVERIFY(a.BloqueioManual(QStringLiteral("x")));
    }

    void uniqueTempNames()
    {
        // The leading dot of the extension is optional: both forms must end in a single .tmp, and
        // two calls must give different names.
        const QString a = TAcessoExclusivo::fNomeArqTemp_Exclusivo(QStringLiteral("tmp"));
        const QString b = TAcessoExclusivo::fNomeArqTemp_Exclusivo(QStringLiteral(".tmp"));
        QVERIFY(a.endsWith(QLatin1String(".tmp")) && b.endsWith(QLatin1String(".tmp")));
        QVERIFY(!b.endsWith(QLatin1String("..tmp")));
        QVERIFY(a != b);
    }

    void exceptionOnOneLine()
    {
        // The class name comes first, and the line break becomes one space; the same holds for
        // standard exceptions.
        QCOMPARE(TExcetionHelper::getClassAndMessage(EDatabaseError(QStringLiteral("falhou\r\nna linha 2"))),
                 QStringLiteral("EDatabaseError: falhou na linha 2"));
        QCOMPARE(TExcetionHelper::getClassAndMessage(std::runtime_error("sem rede")),
                 QStringLiteral("std::runtime_error: sem rede"));
    }

    void textLogGoesToTheDaysFile()
    {
        QTemporaryDir dir;
        TProgramFolder::setPath(dir.path());
        // With the clock fixed, the file name is the date as year, month and day. The first entry
        // is prefixed with date and time; the second is written bare.
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7)));
        TGravaLogArquivoTXT::setLog(QStringLiteral("primeira"), true, true, true);
        TGravaLogArquivoTXT::setLog(QStringLiteral("segunda"), false, false, true);
        QFile f(dir.filePath(QStringLiteral("Temp/Logs/Log_20261216.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Both calls append to the same day's file, one line each.
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("16/12/2026 09:05:07 primeira\nsegunda\n"));
        // The clock and program folder are set back so later tests use the real ones.
        TKelmoClock::setNow({});
        TProgramFolder::setPath({});
    }
};

QTEST_MAIN(TstBasics)
#include "tst_basics.moc"
