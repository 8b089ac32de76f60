// The real shell fails on command (a library loaded into it raises) and the global handler ends
// it with the numbered exit, its event-log line and, for severe faults, a report.
#include "hostfixture.h"
#include "mensagens.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace {
// This value is passed both as KELMO_FAKE_NOW and as opts.now, so the shell's clock is fixed. It
// gives the time-stamped exception file name filtered in the access-violation test.
const QString kAgora = QStringLiteral("2026-12-16T10:00:00");

// This shell preloads the fault module with its command, logs in by itself, answers dialogs from a
// script and records each shown dialog as a JSON line. Every file it uses is kept under the
// fixture folder pf.
struct ShellQueFalha : ShellAtLogin
{
    // falha is the module's "when|what|message" command and respostas the dialog script. An empty
    // script leaves each box to its default handling.
    ShellQueFalha(const QString &falha, const QString &respostas)
    {
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FALHA_MODULO));
        env.insert(QStringLiteral("KELMO_TESTE_FALHA"), falha);
        env.insert(QStringLiteral("KELMO_LOGIN"), QStringLiteral("ADMIN:Horizonte@2026"));
        env.insert(QStringLiteral("KELMO_DIALOG_SCRIPT"), respostas);
        env.insert(QStringLiteral("KELMO_DIALOG_LOG"), pf.file(QStringLiteral("dialogos.jsonl")));
        env.insert(QStringLiteral("KELMO_FAKE_NOW"), kAgora);
        // The config folder is moved under pf, and the INI file written below turns off the
        // low-resolution notice, so that box adds nothing to the dialog counts.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), pf.file(QStringLiteral("config")));
        opts.now = kAgora;
        QSettings config(pf.file(QStringLiteral("config/Tavrion/kelmo.conf")), QSettings::IniFormat);
        config.setValue(QStringLiteral("Parâmetros/naoMostrarMsgResolucaoBaixa"), true);
        // The site navigator must be there (else a box at login); a copy of its own, never a write
        // through the program folder's link into the build's.
        QFile::remove(pf.file(QStringLiteral("navzyr")));
        // QFile::copy does not overwrite an existing target, so the old entry, perhaps a link, is
        // removed first and the copy becomes a real file.
        QFile::copy(qEnvironmentVariable("KELMO_DIST_DIR") + QStringLiteral("/navzyr"), pf.file(QStringLiteral("navzyr")));
    }

    QStringList eventos() const
    {
        QFile f(pf.file(QStringLiteral("eventlog.txt")));
        QStringList mensagens;
        if (f.open(QIODevice::ReadOnly))
            for (const QString &l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                mensagens << l.section(QLatin1Char('\t'), 3).replace(QStringLiteral("\\r"), QStringLiteral("\r"));
        return mensagens;
    }

    QStringList dialogos() const
    {
        QFile f(pf.file(QStringLiteral("dialogos.jsonl")));
        QStringList t;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &l : f.readAll().split('\n'))
                if (!l.isEmpty()) {
                    const QJsonObject o = QJsonDocument::fromJson(l).object();
                    // Each non-empty JSON line becomes "title|text", so a row can match a box by a
                    // prefix that begins with its title.
                    t << o.value(QStringLiteral("titulo")).toString() + QLatin1Char('|') +
                             o.value(QStringLiteral("texto")).toString();
                }
        return t;
    }

    QStringList pasta(const QString &nome) const
    {
        // Hidden files are counted too, and a folder that does not exist yields an empty list,
        // which the tests read as "no folder".
        return QDir(pf.file(nome)).entryList(QDir::Files | QDir::Hidden);
    }
};

const QString kNome = QStringLiteral("Kelmo");
} // namespace

class TstFalhasProcesso : public QObject
{
    Q_OBJECT

private slots:
    void saidasNumeradas_data()
    {
        QTest::addColumn<QString>("falha");
        QTest::addColumn<QString>("respostas");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QStringList>("caixas");
        // The columns are: the fault command, the dialog script, the exit code, the single
        // expected log message (with real CRs), the prefixes of the boxes in order, and extra
        // shell arguments.
        QTest::addColumn<QStringList>("argumentos");

        const QString perdeu = QStringLiteral(" perdeu conexão com o servidor de aplicação e será encerrado.");
        QTest::newRow("conexão encerrada: 1")
            << "sessao|excecao|Read failed: Connection Closed Gracefully." << "" << 1
            << "KELMO.EXE foi encerrado\r\rExitCode 1\rO " + kNome + perdeu
            << QStringList{QStringLiteral("Informação|O ") + kNome + perdeu} << QStringList();
        // The expected text is the shared socket message with its #SISTEMA# placeholder replaced
        // by the program name.
        const QString socket = QString(c_msg__SocketErro_10060).replace(QStringLiteral("#SISTEMA#"), kNome);
        // The script answers "Detalhes", and two boxes are expected: the socket message followed
        // by CRLF, then one starting with the original EIdSocketError.
        QTest::newRow("servidor fora numa chamada: 2")
            << "sessao|socket|" << "Detalhes" << 2 << "KELMO.EXE foi encerrado\r\rExitCode 2\r" + socket
            << QStringList{QStringLiteral("Informação|") + socket + QStringLiteral("\r\n"),
                           QStringLiteral("Informação|Erro original: EIdSocketError: ")}
            << QStringList();
        // A nil connection leads to the same code 2 and the same log line as the closed port. Here
        // the box appends the raw message after CRLF.
        QTest::newRow("conexão nula: 2")
            << "sessao|excecao|Connection cannot be nil.  Make sure the connection has been opened." << "OK" << 2
            << "KELMO.EXE foi encerrado\r\rExitCode 2\r" + socket
            << QStringList{QStringLiteral("Informação|") + socket + QStringLiteral("\r\nConnection cannot be nil.")}
            << QStringList();
        const QString gerenciador = QStringLiteral("O GerenciadorZYR não está aberto no servidor de aplicação. Você deve "
                                                   "mantê-lo aberto para poder entrar no ") + kNome + QLatin1Char('.');
        // This row runs with /showexcept, and the raw exception box is expected before the manager
        // message.
        QTest::newRow("credenciais recusadas: 3")
            << "sessao|excecao|Authentication manager rejected user credentials" << "" << 3
            << "KELMO.EXE foi encerrado\r\rExitCode 3\r" + gerenciador
            << QStringList{QStringLiteral("Informação|Exceção: Exception - Authentication manager rejected user "
                                          "credentials\r\n"),
                           QStringLiteral("Informação|") + gerenciador}
            << QStringList{QStringLiteral("/showexcept")};
        // The fault comes before the main window exists, and the log message stops after "ExitCode
        // 10" and its CR, with no reason text.
        QTest::newRow("antes da janela principal: 10")
            << "splash|excecao|Falha ao desenhar o splash" << "" << 10 << QStringLiteral("KELMO.EXE foi encerrado\r\rExitCode 10\r")
            << QStringList{QStringLiteral("Informação|Houve um erro ao inicializar o sistema (TfrKelmo.Create) e "
                                          "portanto este será finalizado.\rErro: Falha ao desenhar o splash")}
            << QStringList();
        // The user is told the system closes: it does.
        QTest::newRow("rede externa: 13")
            << "sessao|excecao|External exception C0000006" << "" << 13
            << QStringLiteral("KELMO.EXE foi encerrado\r\rExitCode 13\rExternal exception C0000006")
            << QStringList{QStringLiteral("Informação|Houve um problema na rede e o ") + kNome +
                           QStringLiteral(" perdeu a conexão com o servidor, o sistema será encerrado.")}
            << QStringList();
        // This is a second message that also ends with 13, but its box is titled Erro and names
        // the user's network.
        QTest::newRow("erro de rede no relatório: 13")
            << "sessao|excecao|Operating system network error at address 0040" << "" << 13
            << QStringLiteral("KELMO.EXE foi encerrado\r\rExitCode 13\rOperating system network error at address 0040")
            << QStringList{QStringLiteral("Erro|Monitoramento ZYR!\r\rOcorreu um problema no sistema devido a SUA REDE.")}
            << QStringList();
    }
    void saidasNumeradas()
    {
        QFETCH(QString, falha);
        QFETCH(QString, respostas);
        QFETCH(int, codigo);
        QFETCH(QString, linha);
        QFETCH(QStringList, caixas);
        QFETCH(QStringList, argumentos);
        ShellQueFalha s(falha, respostas);
        s.args = argumentos;
        s.launch();
        // Each row must match the exit code and exactly one log message. The dialogs must then
        // match in number and, in order, by prefix.
        QCOMPARE(s.exitCode(), codigo);
        QCOMPARE(s.eventos(), QStringList{linha});
        const QStringList d = s.dialogos();
        QCOMPARE(d.size(), caixas.size());
        for (int i = 0; i < d.size(); ++i)
            QVERIFY2(d.at(i).startsWith(caixas.at(i)), qPrintable(d.at(i)));
        // Without developer mode and without an installed handler the shell keeps no exceptions folder.
        QVERIFY(s.pasta(QStringLiteral("excecoes")).isEmpty());
    }

    // While the box of a lost connection is open, the forced-close timer tests the server every 20 s.
    void caixaDeConexaoArmaOTimerDeFechamento()
    {
        ShellQueFalha s(QStringLiteral("sessao|excecao|Connection Closed Gracefully"), QString());
        // Without the script the real message box shows. KELMO_TESTE_RELOGIO makes the module
        // print the timer state and press the box's default button, so the run still ends, with
        // code 1.
        s.env.remove(QStringLiteral("KELMO_DIALOG_SCRIPT"));
        s.env.insert(QStringLiteral("KELMO_TESTE_RELOGIO"), QStringLiteral("1"));
        s.launch();
        QCOMPARE(s.exitCode(), 1);
        // The line comes from the module's stderr print: 20000 is the interval in ms and "ativo"
        // means the timer is running.
        QVERIFY2(s.out.contains(QStringLiteral("TimerCheckClose 20000 ativo")), qPrintable(s.out));
    }

    // A severe fault: the questionnaire, the mail written at once and 13; a second access violation
    // while the report is open shows nothing more. In developer mode every throw leaves a file.
    void violacaoDeAcessoEncerraCom13()
    {
        ShellQueFalha s(QStringLiteral("sessao|duas|"), QString());
        // The "duas" command raises one violation at session start and a second one when
        // frMonitoraErros shows. DEBUGZYR=1 turns on developer mode.
        s.env.insert(QStringLiteral("DEBUGZYR"), QStringLiteral("1"));
        s.launch();
        QCOMPARE(s.exitCode(), 13);
        // Only the first violation reaches the log line and the exit.
        QCOMPARE(s.eventos(), QStringList{QStringLiteral("KELMO.EXE foi encerrado\r\rExitCode 13\rAccess violation at "
                                                         "address 00007F3A in module 'LibFiscal.so'. Read of address 00000000")});
        const QStringList d = s.dialogos();
        // The second violation adds no dialog.
        QCOMPARE(d.size(), 1);
        QVERIFY2(d.first().startsWith(QStringLiteral("Monitoramento ZYR|Prezado cliente,\n")), qPrintable(d.first()));
        QVERIFY(d.first().contains(QStringLiteral("\nErro: Access violation at address 00007F3A")));
        const QStringList mon = s.pasta(QStringLiteral("mon"));
        QCOMPARE(mon.size(), 1);
        QFile mail(s.pf.file(QStringLiteral("mon/") + mon.first()));
        QVERIFY(mail.open(QIODevice::ReadOnly));
        const QByteArray texto = mail.readAll();
        // 37 is the length of the searched header plus its blank line, so i lands on the first
        // base64 character. The body ends at the next "--", the MIME boundary.
        const qsizetype i = texto.indexOf("Content-Transfer-Encoding: base64\r\n\r\n") + 37;
        const QByteArray corpo = QByteArray::fromBase64(texto.mid(i, texto.indexOf("--", i) - i));
        QVERIFY2(corpo.contains("\r\nErro: Access violation at address 00007F3A in module 'LibFiscal.so'."), corpo.constData());
        // No script answers the questionnaire, so its question is reported as unanswered.
        QVERIFY(corpo.contains("Esta situacao acontece em todos os terminais? Nao respondido"));
        QVERIFY(texto.contains("Content-Disposition: attachment; filename=\"AV.jpg\""));
        // Both violations in the same second of the test clock: one file, holding the later.
        const QStringList excecoes = s.pasta(QStringLiteral("excecoes"));
        // The name is the exception class followed by the fixed clock's time stamp. Both
        // violations share it, so one file remains, and it holds the later address 0000BEEF.
        const QStringList violacoes = excecoes.filter(QStringLiteral("EAccessViolation20261216100000"));
        QCOMPARE(violacoes.size(), 1);
        QFile arquivo(s.pf.file(QStringLiteral("excecoes/") + violacoes.first()));
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QVERIFY(arquivo.readAll().contains("Access violation at address 0000BEEF"));
        // Other throws in developer mode leave their own files, so the folder holds more than the
        // violation file.
        QVERIFY(excecoes.size() > 1);
    }

    void falhaDeSegmentacaoEncerraCom13()
    {
        // The module makes a real invalid write here, not a raised exception, and it still ends
        // with 13 and a mail.
        ShellQueFalha s(QStringLiteral("sessao|segv|"), QString());
        s.launch();
        QCOMPARE(s.exitCode(), 13);
        QCOMPARE(s.eventos(), QStringList{QStringLiteral("KELMO.EXE foi encerrado\r\rExitCode 13\rAccess violation "
                                                         "(SIGSEGV) at address 0000000000000000")});
        const QStringList mon = s.pasta(QStringLiteral("mon"));
        QCOMPARE(mon.size(), 1);
        QFile mail(s.pf.file(QStringLiteral("mon/") + mon.first()));
        QVERIFY(mail.open(QIODevice::ReadOnly));
        const QByteArray texto = mail.readAll();
        QVERIFY(texto.contains("Erro: Access violation (SIGSEGV) at address 0000000000000000\r\n"));
        // The report must name the preloaded fault module's library.
        QVERIFY(texto.contains("libkelmo_falha_modulo.so"));
    }
};

// The test process itself needs no GUI, because each shell runs as a child process.
QTEST_GUILESS_MAIN(TstFalhasProcesso)
#include "tst_falhas_processo.moc"
