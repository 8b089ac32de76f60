/*
 * Tests the startup checks of TInitPacotes one at a time. Each check runs against a fake clock, a
 * scripted dialog service and, when it reads or writes the database, a demo TestDatabase. A check
 * that fails raises a typed exception whose class name and message the tests compare. A warning
 * goes to TDialogService, whose recorded texts textosMostrados collects. init and cleanup reset
 * the dialog record, the fake time and the server-switch hook around every test, so no row
 * inherits another's state; folder tests repoint TProgramFolder at a temporary directory.
 */
#include "initpacotes.h"

#include "dialogos.h"
#include "kelmoclock.h"
#include "programfolder.h"
#include "saida.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tsqlmgr.h"

#include <QFile>
#include <QHostInfo>
#include <QLocale>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Opening of the missing-backup message, up to the point where the last-backup detail is inserted.
const QString kSemBackup =
    QStringLiteral("O sistema está SEM fazer backup/cópia de segurança a mais de \r\n48h!\r");
// Prefix of the maintenance-problem message; the backup status text is appended after it.
const QString kManutencao = QStringLiteral("Ocorreu um problema durante o processo de manutenção da base. "
                                           "Favor entrar em contato com a ZYR Sistemas "
                                           "Contábeis, através do CHAT TI. \rMensagem: ");

// Builds a local date-time from year, month, day, hour and an optional minute, with seconds at
// zero.
QDateTime em(int a, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, min));
}

// Texts of every dialog recorded since the last TDialogService::limpa, in the order they were
// shown.
QStringList textosMostrados()
{
    QStringList t;
    for (const TDialogoRegistro &r : TDialogService::registros())
        t << r.texto;
    return t;
}

} // namespace

class TstVerificacoes : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Scripted mode records dialogs instead of waiting for a user, which textosMostrados
        // relies on.
        TDialogService::setScripted(true);
        TDialogService::limpa();
    }

    void cleanup()
    {
        // An empty date-time turns the fake clock off, and an empty function removes the
        // server-switch hook that mensagensInicializacao installs.
        TKelmoClock::setNow({});
        TInitPacotes::setDialogoTrocaServidor({});
    }

    void backupAtrasado_data()
    {
        QTest::addColumn<QDateTime>("ultimo");
        QTest::addColumn<QDateTime>("agora");
        QTest::addColumn<bool>("avisa");
        // 18/12/2026 is a Friday.
        QTest::newRow("friday 22h, monday 8h (2.4 days)")
            << em(2026, 12, 18, 22) << em(2026, 12, 21, 8) << false;
        QTest::newRow("friday 22h, tuesday 8h (3.4 days)")
            << em(2026, 12, 18, 22) << em(2026, 12, 22, 8) << false;
        QTest::newRow("friday 22h, exactly 4.1 days")
            << em(2026, 12, 18, 22) << em(2026, 12, 23, 0, 24) << true;
        QTest::newRow("friday 22h, wednesday 8h") << em(2026, 12, 18, 22) << em(2026, 12, 23, 8) << true;
        QTest::newRow("saturday 10h, monday 12h") << em(2026, 12, 19, 10) << em(2026, 12, 21, 12) << false;
        QTest::newRow("saturday 10h, tuesday 10h (3.0)")
            << em(2026, 12, 19, 10) << em(2026, 12, 22, 10) << false;
        QTest::newRow("saturday 10h, tuesday 14h") << em(2026, 12, 19, 10) << em(2026, 12, 22, 14) << true;
        QTest::newRow("sunday, 2.5 days") << em(2026, 12, 20, 10) << em(2026, 12, 22, 22) << true;
        QTest::newRow("wednesday, exactly 2.1 days")
            << em(2026, 12, 16, 10) << em(2026, 12, 18, 12, 24) << false;
        QTest::newRow("wednesday, 2.125 days") << em(2026, 12, 16, 10) << em(2026, 12, 18, 13) << true;
        // With no recorded backup the warning is raised anyway, and it carries no last-backup
        // detail.
        QTest::newRow("never recorded") << QDateTime() << em(2026, 12, 18, 13) << true;
    }

    void backupAtrasado()
    {
        QFETCH(QDateTime, ultimo);
        QFETCH(QDateTime, agora);
        QFETCH(bool, avisa);
        TKelmoClock::setNow(agora);
        try {
            TInitPacotes::VerificaUltimoBackup(ultimo);
            QVERIFY2(!avisa, "no backup message raised");
        } catch (const ExceptionSemBackup &e) {
            QVERIFY2(avisa, "backup message raised where none is due");
            QCOMPARE(e.ClassName(), QStringLiteral("ExceptionSemBackup"));
            // The last-backup detail appears only for a valid date, formatted as dd/MM/yyyy
            // hh:mm:ss.
            const QString detalhe = ultimo.isValid()
                                        ? QStringLiteral("\rSeu último backup foi feito em ") +
                                              ultimo.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                        : QString();
            // The long message is pinned only at its start, at one passage in the middle and at
            // its end.
            QVERIFY(e.Message().startsWith(kSemBackup + detalhe +
                                           QStringLiteral("\r\rO backup deve ser agendado")));
            QCOMPARE(e.Message().contains(QStringLiteral("Seu último backup")), ultimo.isValid());
            QVERIFY(e.Message().contains(
                QStringLiteral("expediente.\r\rOrientações sobre o BACKUP:\r\rO backup em nuvem")));
            QVERIFY(e.Message().endsWith(
                QStringLiteral("Adquira já na área do cliente ZYR \r\ne solicite a implantação "
                               "e configuração adequada. ")));
        }
    }

    void diaDoServidor_data()
    {
        QTest::addColumn<QDateTime>("servidor");
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<bool>("diferente");
        // Only the calendar date is compared, not the gap. Two minutes across midnight count as
        // different, nearly 24 hours within one day do not, and the same hour a month apart does.
        QTest::newRow("23:59 against 00:01 next day")
            << em(2026, 12, 16, 23, 59) << em(2026, 12, 17, 0, 1) << true;
        QTest::newRow("same day, hours apart") << em(2026, 12, 16, 0, 1) << em(2026, 12, 16, 23, 59) << false;
        QTest::newRow("same hour, another month") << em(2026, 11, 16, 9) << em(2026, 12, 16, 9) << true;
    }

    void diaDoServidor()
    {
        QFETCH(QDateTime, servidor);
        QFETCH(QDateTime, local);
        QFETCH(bool, diferente);
        TKelmoClock::setNow(local);
        try {
            TInitPacotes::VerificaHoraServidor(servidor);
            QVERIFY(!diferente);
        } catch (const ExceptionHoraServerErrada &e) {
            QVERIFY(diferente);
            QCOMPARE(e.Message(),
                     QStringLiteral("A data desse computador está diferente da data do servidor."));
        }
    }

    void manutencaoDoisMeses_data()
    {
        QTest::addColumn<QDateTime>("ultima");
        QTest::addColumn<bool>("avisa");
        // An invalid date and the zero-date row both count as no record and raise nothing. The
        // limit is strict against the fixed now set in the test: 60 days passes and 60 days plus
        // one hour warns.
        QTest::newRow("never (invalid)") << QDateTime() << false;
        QTest::newRow("zero date") << em(1899, 12, 30, 0) << false;
        QTest::newRow("60 days") << em(2026, 10, 17, 0) << false;
        QTest::newRow("60 days and an hour") << em(2026, 10, 16, 23) << true;
        QTest::newRow("a year") << em(2025, 12, 16, 12) << true;
    }

    void manutencaoDoisMeses()
    {
        QFETCH(QDateTime, ultima);
        QFETCH(bool, avisa);
        TKelmoClock::setNow(em(2026, 12, 16, 18));
        try {
            TInitPacotes::VerificaUltimoBackupDoisMeses(ultima);
            QVERIFY(!avisa);
        } catch (const ExceptionDoisMesesManutencao &e) {
            QVERIFY(avisa);
            QVERIFY(e.Message().startsWith(
                QStringLiteral("Faz mais de dois meses que não é feita a manutenção")));
            QVERIFY(e.Message().endsWith(
                QStringLiteral("Em caso de dúvidas entrar em contato com a ZYR Sistemas Contábeis")));
        }
    }

    // The message checks in the order the session start runs them: a message with both the abort tag
    // and "ATENÇÃO:" stops at the tag.
    void mensagemDoBackup_data()
    {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("texto");
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("tags without abort") << QStringLiteral("<b>Backup</b> ok") << QString() << QString();
        // The abort tag raises ExceptionTagAbort with the HTML tags and the abort tag removed from
        // the text.
        QTest::newRow("abort") << QStringLiteral("Base <b>bloqueada</b><abort>")
                               << QStringLiteral("ExceptionTagAbort") << QStringLiteral("Base bloqueada");
        QTest::newRow("atenção and abort")
            << QStringLiteral("ATENÇÃO: disco cheio<abort>") << QStringLiteral("ExceptionTagAbort")
            << QStringLiteral("ATENÇÃO: disco cheio");
        // The ATENÇÃO prefix is matched without regard to case, but only at the start of the
        // message.
        QTest::newRow("atenção, lower case")
            << QStringLiteral("atenção: disco cheio") << QStringLiteral("ExceptionMensagemAtencaoBackup")
            << QStringLiteral("atenção: disco cheio");
        QTest::newRow("atenção not first")
            << QStringLiteral("Aviso. ATENÇÃO: disco") << QString() << QString();
    }

    void mensagemDoBackup()
    {
        QFETCH(QString, mensagem);
        QFETCH(QString, classe);
        QFETCH(QString, texto);
        try {
            // Runs both checks in session order; when the first one raises, the second never sees
            // the message.
            TInitPacotes::VerificaUltimoBackupMsg(mensagem);
            TInitPacotes::VerificaUltimoBackupManutencaoEspaco(mensagem);
            QVERIFY2(classe.isEmpty(), "nothing raised");
        } catch (const Exception &e) {
            // An empty expected class means nothing should be raised, so any caught Exception
            // fails this comparison and shows its class name.
            QCOMPARE(e.ClassName(), classe);
            QCOMPARE(e.Message(), texto);
        }
    }

    void backupCorrompido_data()
    {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("corrompido");
        QTest::addColumn<QDateTime>("data");
        QTest::addColumn<bool>("noBkp");
        QTest::addColumn<int>("resultado"); // 0 nothing, 1 warning, 2 raises
        const QDateTime agora = em(2026, 12, 16, 12);
        QTest::newRow("no message") << QString() << true << agora << false << 0;
        QTest::newRow("not broken") << QStringLiteral("falhou") << false << agora << false << 0;
        // A failure 47 h 59 min 59 s old still only warns; exactly 48 hours raises.
        QTest::newRow("47 hours") << QStringLiteral("falhou") << true << agora.addSecs(-47 * 3600 - 3599)
                                  << false << 1;
        QTest::newRow("48 hours") << QStringLiteral("falhou") << true << agora.addSecs(-48 * 3600) << false
                                  << 2;
        // A failure during the backup, or one with no recorded date, raises whatever its age.
        QTest::newRow("during the backup") << QStringLiteral("falhou") << true << agora << true << 2;
        QTest::newRow("date never recorded") << QStringLiteral("falhou") << true << QDateTime() << false << 2;
    }

    void backupCorrompido()
    {
        QFETCH(QString, mensagem);
        QFETCH(bool, corrompido);
        QFETCH(QDateTime, data);
        QFETCH(bool, noBkp);
        QFETCH(int, resultado);
        TKelmoClock::setNow(em(2026, 12, 16, 12));
        std::optional<TestDatabase> db;
        // Only the warning case writes to the process log, so only that case needs a database.
        if (resultado == 1)
            db.emplace(QStringLiteral("demo"));
        TSituacaoBackup s;
        s.mensagem = mensagem;
        s.corrompido = corrompido;
        s.corrompidoData = data;
        s.corrompidoNoBKP = noBkp;
        try {
            TInitPacotes::VerificaUltimoBackupCorrompido(s);
            // Both the nothing and the warning outcomes return normally.
            QVERIFY(resultado < 2);
        } catch (const ExceptionUltimoBackupCorrompido &e) {
            QCOMPARE(resultado, 2);
            QCOMPARE(e.Message(), kManutencao + mensagem);
        }
        const QStringList mostrados = textosMostrados();
        // A warning shows exactly one dialog, and a raise shows none.
        QCOMPARE(mostrados.size(), resultado == 1 ? 1 : 0);
        if (resultado == 1) { // the warning goes to the process log as an action of kind 4
            TSQLMGR sql;
            sql.ComandoSQLParams(QStringLiteral("select BDTIPOACAO from TLOGEVENT where BDACAO = ?"), {mensagem});
            QCOMPARE(sql.RecordCount(), 1);
            QCOMPARE(sql.FN(QStringLiteral("BDTIPOACAO")).AsInteger(), 4);
        }
        // The warning names the block time as the failure time plus 48 hours. For the 47 h 59 min
        // 59 s row, that lands one second after the fixed now.
        if (resultado == 1)
            QCOMPARE(
                mostrados.first(),
                kManutencao + mensagem +
                    QStringLiteral(
                        "\rCaso a situação persista o sistema será bloqueado por segurança a partir de ") +
                    data.addSecs(48 * 3600).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    }

    void versaoDoBanco_data()
    {
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("exe");
        QTest::addColumn<bool>("erro");
        // An unrecorded database version passes whatever the executable reports. An empty
        // executable version fails against a recorded one.
        QTest::newRow("not recorded") << QString() << QStringLiteral("3.1.0.5") << false;
        QTest::newRow("same") << QStringLiteral("3.1.0.5") << QStringLiteral("3.1.0.5") << false;
        QTest::newRow("other") << QStringLiteral("3.1.0.6") << QStringLiteral("3.1.0.5") << true;
        QTest::newRow("unreadable executable") << QStringLiteral("3.1.0.6") << QString() << true;
    }

    void versaoDoBanco()
    {
        QFETCH(QString, banco);
        QFETCH(QString, exe);
        QFETCH(bool, erro);
        try {
            TInitPacotes::VerificaVersaoExeBanco(banco, exe);
            QVERIFY(!erro);
        } catch (const ExceptionVersaoBancoErrada &e) {
            QVERIFY(erro);
            QVERIFY(e.Message().startsWith(QStringLiteral("Você está rodando o ")));
            QVERIFY(e.Message().endsWith(
                QStringLiteral(" com uma versão antiga do banco de dados. Atualize o sistema "
                               "e tente novamente.")));
            // The message must contain no '#' character.
            QVERIFY(!e.Message().contains(u'#'));
        }
    }

    void mensagensInicializacao_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("mostrados");
        QTest::addColumn<QStringList>("comTempo");
        // Input that is not a JSON array, whether malformed, an object or null, shows nothing and
        // raises nothing.
        QTest::newRow("malformed") << QStringLiteral("[{\"informacao\":") << QStringList() << QStringList();
        QTest::newRow("an object, not an array")
            << QStringLiteral("{\"informacao\":\"x\"}") << QStringList() << QStringList();
        QTest::newRow("null") << QStringLiteral("null") << QStringList() << QStringList();
        // Elements are handled in order and non-objects are skipped. A string informacao wins over
        // atencao in the same object, a non-string informacao falls back to atencao, and fechar
        // false does nothing.
        QTest::newRow("in order, informacao first")
            << QStringLiteral(
                   "[{\"informacao\":\"um\",\"atencao\":\"não\"}, 7, \"texto\", {\"atencao\":\"dois\"},"
                   "{\"informacao\":5,\"atencao\":\"três\"}, {\"fechar\":false}]")
            << QStringList{QStringLiteral("um"), QStringLiteral("dois"), QStringLiteral("três")}
            << QStringList();
        // InformacaoTimer goes to the server-switch dialog with a 10-second count, while atencao
        // is still shown normally.
        QTest::newRow("server switch")
            << QStringLiteral("[{\"atencao\":\"aviso\",\"InformacaoTimer\":\"trocando\"}]")
            << QStringList{QStringLiteral("aviso")} << QStringList{QStringLiteral("trocando/10")};
    }

    void mensagensInicializacao()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, mostrados);
        QFETCH(QStringList, comTempo);
        QStringList troca;
        // The hook records each call as text/seconds, so the expected list compares both values.
        TInitPacotes::setDialogoTrocaServidor([&troca](const QString &texto, int segundos) {
            troca << texto + u'/' + QString::number(segundos);
        });
        TInitPacotes::TrataMensagensInicializacao(json);
        QCOMPARE(textosMostrados(), mostrados);
        QCOMPARE(troca, comTempo);
    }

    // "fechar" ends the process: run in a child and read what it showed before it ended.
    void mensagemFecharEncerraCom31()
    {
        QTemporaryDir dir;
        const QString saida = dir.filePath(QStringLiteral("mostrados.txt"));
        // The child runs the messages, so ending the process there leaves the test runner alive.
        // The hook set in the child writes the texts shown so far to a file, which the parent
        // reads after waitpid.
        const pid_t pid = fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            TSaidaKelmo::setAntesDeEncerrar([saida] {
                QFile f(saida);
                if (f.open(QIODevice::WriteOnly))
                    f.write(textosMostrados().join(u'|').toUtf8());
            });
            TInitPacotes::TrataMensagensInicializacao(QStringLiteral(
                "[{\"atencao\":\"servidor em manutenção\",\"fechar\":true},{\"informacao\":\"depois\"}]"));
            // Reached only if the messages did not end the process; the status 0 then fails the
            // exit-code comparison.
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 31);
        QFile f(saida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only the atencao of the fechar element was shown, so processing stopped there and the
        // later informacao never appeared.
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("servidor em manutenção"));
    }

    void pastasGravaveis()
    {
        QTemporaryDir dir;
        TProgramFolder::setPath(dir.path());
        // A stray DLL is placed in the program folder before form creation.
        QFile(dir.filePath(QStringLiteral("NETAPI32.DLL"))).open(QIODevice::WriteOnly);
        // Form creation removes that DLL and creates each listed subfolder, leaving no file in
        // them. It also sets the default locale so that dates read day/month/year and numbers use
        // a dot for thousands and a comma for decimals.
        TInitPacotes().FormCreateEvent();
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("NETAPI32.DLL"))));
        for (const char *sub :
             {"Ajuda", "ARQINI", "dll", "LOCALES", "modelos", "mon", "SCHEMAS", "TEMP/Unara"}) {
            QVERIFY2(QFileInfo(dir.filePath(QLatin1String(sub))).isDir(), sub);
            QVERIFY(QDir(dir.filePath(QLatin1String(sub))).entryList(QDir::Files).isEmpty());
        }
        QCOMPARE(QLocale().toString(QDate(1982, 8, 7), QLocale::ShortFormat), QStringLiteral("07/08/1982"));
        QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    }

    // Running as root, permission bits stop nothing: a file stands where a folder must be.
    void pastasSemGravacao_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QStringList>("afetadas");
        QTest::newRow("mon") << QStringLiteral("mon") << QStringList{QStringLiteral("mon")};
        QTest::newRow("TEMP: both TEMP and its Unara")
            << QStringLiteral("TEMP") << QStringList{QStringLiteral("TEMP"), QStringLiteral("TEMP/Unara")};
    }

    void pastasSemGravacao()
    {
        QFETCH(QString, arquivo);
        QFETCH(QStringList, afetadas);
        QTemporaryDir dir;
        const QString raiz = dir.path() + u'/';
        TProgramFolder::setPath(raiz);
        // A plain file with the folder's name makes creating or writing into that folder fail.
        QVERIFY(QFile(raiz + arquivo).open(QIODevice::WriteOnly));
        QStringList esperadas;
        for (const QString &a : afetadas)
            esperadas << raiz + a;
        // The macro proves only the exception type, so the call is repeated to read the message.
        QVERIFY_THROWS_EXCEPTION(ExceptionSemPermissaoGravacaoLeitura,
                                 TInitPacotes::VerificaPastasGravaveis());
        try {
            TInitPacotes::VerificaPastasGravaveis();
        } catch (const ExceptionSemPermissaoGravacaoLeitura &e) {
            // Affected folders are listed with the root prefix, one per CRLF-separated line. A
            // file named TEMP also blocks TEMP/Unara beneath it.
            QCOMPARE(e.Message(),
                     QStringLiteral("Você deve compartilhar a pasta \"modulos\" do servidor e todas as suas "
                                    "subpastas como leitura e gravação. Não é possível prosseguir "
                                    "enquanto isto não for feito.\rPastas afetadas: \r\n") +
                         esperadas.join(QStringLiteral("\r\n")));
        }
    }

    void pastaDoProgramaSemGravacao()
    {
        QTemporaryDir dir;
        QVERIFY(QFile(dir.filePath(QStringLiteral("arquivo"))).open(QIODevice::WriteOnly));
        // The root lies beneath a regular file, so none of its folders can be created.
        const QString raiz = dir.filePath(QStringLiteral("arquivo/modulos/"));
        TProgramFolder::setPath(raiz);
        try {
            TInitPacotes::VerificaPastasGravaveis();
            QFAIL("nothing raised");
        } catch (const ExceptionSemPermissaoGravacaoLeitura &e) {
            const QStringList linhas =
                e.Message().section(QStringLiteral("Pastas afetadas: \r\n"), 1).split(QStringLiteral("\r\n"));
            // Ten affected paths are listed, with the root itself first and TEMP/Unara last.
            QCOMPARE(linhas.size(), 10);
            QCOMPARE(linhas.first(), raiz);
            QCOMPARE(linhas.last(), raiz + QStringLiteral("TEMP/Unara"));
        }
        try {
            TInitPacotes::TestaGravacaoPasta(raiz);
            QFAIL("nothing raised");
        } catch (const ExceptionSemPermissaoGravacaoLeitura &e) {
            // Testing one folder directly appends the underlying error after the fixed text.
            QVERIFY(e.Message().contains(QStringLiteral("enquanto isto não for feito.\rErro original: ")));
        }
    }

    void baseOficialEmOutroServidor()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        TInitPacotes checks;
        checks.VerificaSeVirouBaseTeste(); // NULL in the demo: nothing
        TSQLMGR sql;
        // Records another server as the holder of the official base; WP_PERSONALIZACAO supplies
        // the name used in the greeting.
        sql.ComandoSQLParams(
            QStringLiteral("update TPARAMETRO set BDVALORSTR = ? where BDPARAM = 'NEWOFICIALBD'"),
            {QStringLiteral("SRV-MATRIZ")}, true);
        WP_PERSONALIZACAO = QStringLiteral("Escritório Modelo");
        try {
            checks.VerificaSeVirouBaseTeste();
            QFAIL("nothing raised");
        } catch (const ExceptionVirouBaseDeTeste &e) {
            QVERIFY(e.Message().startsWith(
                QStringLiteral("Prezado Cliente Escritório Modelo.\r\n\r\nEsta é uma mensagem")));
            QVERIFY(e.Message().contains(QStringLiteral("definições do sistema.\r\n\r\nCaso necessário")));
            QVERIFY(e.Message().endsWith(
                QStringLiteral("oficial.\r\n\r\nA Base oficial foi ativada no Servidor SRV-MATRIZ")));
        }
    }

    void conexaoAtualGuardada()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        QTemporaryDir dir;
        TProgramFolder::setPath(dir.path());
        QObject dono;

        // With customer code 7 and the default flag, the current connection gets a positive id, no
        // lock object is returned and no conexoes folder is made.
        WP_PERSONALIZACAO_CODIGO = 7;
        WP_CURRENTCONNECTION = 0;
        QCOMPARE(TInitPacotes::CriaArquivoConexaoComServidor(&dono), nullptr);
        QVERIFY(WP_CURRENTCONNECTION > 0);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("conexoes"))));

        TSQLMGR sql;
        // With the health-check flag set to false, padded with spaces here, the call leaves the
        // current connection at 0.
        sql.ComandoSQL(
            QStringLiteral(
                "update TPARAMETRO set BDVALORSTR = ' false ' where BDPARAM = 'HEALTHCHECKCONEXOES'"),
            true);
        WP_CURRENTCONNECTION = 0;
        TInitPacotes::CriaArquivoConexaoComServidor(&dono);
        QCOMPARE(WP_CURRENTCONNECTION, 0);

        // In-house: the flag does not matter and the lock is held by the owner's object.
        WP_PERSONALIZACAO_CODIGO = 50;
        // With customer code 50, the returned lock object is parented to dono, so dono's
        // destruction frees it.
        QObject *trava = TInitPacotes::CriaArquivoConexaoComServidor(&dono);
        QVERIFY(trava);
        QCOMPARE(trava->parent(), &dono);
        QVERIFY(WP_CURRENTCONNECTION > 0);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("conexoes"))).isDir());
        // Resets the global customer code for later tests.
        WP_PERSONALIZACAO_CODIGO = 0;
    }

    void configuracaoRegional()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        const auto pendentes = [] {
            TSQLMGR sql;
            sql.ComandoSQL(QStringLiteral("select count(*) as N from TPENDENCIA_CONFIG_REG"));
            return sql.FN(QStringLiteral("N")).AsInteger();
        };
        const int antes = pendentes();
        TSQLMGR sql;
        const QString usuario = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
        // Adds a pending row for this host and for the user taken from USER, or else from LOGNAME.
        sql.ComandoSQLParams(
            QStringLiteral("insert into TPENDENCIA_CONFIG_REG (BDMICRO, BDUSUARIO) values (?, ?)"),
            {QSysInfo::machineHostName(), usuario}, true);
        QCOMPARE(pendentes(), antes + 1);

        const QByteArray lcAll = qgetenv("LC_ALL");
        // The process prints Brazilian formats whatever it started with; the workstation's own
        // settings decide the row, so a wrongly configured one stays pending.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qputenv("LC_ALL", "en_US.UTF-8");
        // With the process locale and LC_ALL set to US English, the check fails. The apply step
        // then fixes the process locale, but the workstation is still wrong, so this workstation's
        // single pending row stays.
        QVERIFY(!TInitPacotes::ConfiguracaoRegionalCorreta());
        TInitPacotes::tentaAplicarConfiguracaoRegionalCorreta();
        QVERIFY(TInitPacotes::ConfiguracaoRegionalCorreta());
        QCOMPARE(pendentes(), antes + 1);
        TInitPacotes::tentaAplicarConfiguracaoRegionalCorreta(); // a second start keeps one row
        QCOMPARE(pendentes(), antes + 1);

        // Set right on the workstation: this workstation's pending row goes and the others stay.
        qputenv("LC_ALL", "pt_BR.UTF-8");
        TInitPacotes::tentaAplicarConfiguracaoRegionalCorreta();
        // Once LC_ALL is Brazilian, the apply step removes this workstation's row and the count
        // returns to its starting value.
        QCOMPARE(pendentes(), antes);
        // LC_ALL over LC_NUMERIC over LANG, as the session reads them.
        qunsetenv("LC_ALL");
        const QByteArray lang = qgetenv("LANG"), numeros = qgetenv("LC_NUMERIC"), datas = qgetenv("LC_TIME");
        qputenv("LANG", "pt_BR.UTF-8");
        qputenv("LC_TIME", "pt_BR.UTF-8");
        qputenv("LC_NUMERIC", "C");
        // With LANG and LC_TIME Brazilian, a C LC_NUMERIC alone makes the workstation check fail.
        QVERIFY(!TInitPacotes::ConfiguracaoRegionalDaEstacaoCorreta());
        qputenv("LC_NUMERIC", "pt_BR.UTF-8");
        QVERIFY(TInitPacotes::ConfiguracaoRegionalDaEstacaoCorreta());
        // Restores the four variables, unsetting any that were not set before the test.
        for (const auto &[nome, valor] : {std::pair{"LC_ALL", lcAll}, std::pair{"LANG", lang},
                                          std::pair{"LC_NUMERIC", numeros}, std::pair{"LC_TIME", datas}})
            valor.isNull() ? qunsetenv(nome) : qputenv(nome, valor);
    }
};

QTEST_MAIN(TstVerificacoes)
#include "tst_verificacoes.moc"
