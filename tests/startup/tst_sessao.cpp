// The real host, end to end: each way the main window and the session start end the process.
#include "hostfixture.h"
#include "tsqlmgr.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <unistd.h>

namespace {
// Fixed clock given to the shell through KELMO_FAKE_NOW and to the fixture through opts.now, so
// date checks on both sides see the same moment.
const QString kAgora = QStringLiteral("2026-12-16T10:00:00"); // a Wednesday, the day after the demo's backup

// A shell that logs in (or not) by script, with every box answered from a script and recorded.
struct Sessao : ShellAtLogin
{
    // login goes to KELMO_LOGIN: "cancel" cancels the login and a user:password pair logs in.
    // respostas is the script of answers, separated by semicolons in the data rows, and every box
    // shown is appended as one JSON line to dialogos.jsonl.
    explicit Sessao(const QString &login, const QString &respostas = QString())
    {
        env.insert(QStringLiteral("KELMO_LOGIN"), login);
        env.insert(QStringLiteral("KELMO_DIALOG_SCRIPT"), respostas);
        env.insert(QStringLiteral("KELMO_DIALOG_LOG"), pf.file(QStringLiteral("dialogos.jsonl")));
        env.insert(QStringLiteral("KELMO_FAKE_NOW"), kAgora);
        // Config lives under the program folder, so configuracao() and the shell read the same
        // file.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), pf.file(QStringLiteral("config")));
        opts.now = kAgora;
        // The offscreen screen is narrow; the advice about it is tested on its own.
        configuracao().setValue(QStringLiteral("Parâmetros/naoMostrarMsgResolucaoBaixa"), true);
    }

    // Returns a new QSettings on the same INI file each call; a value set on the temporary is
    // written when it is destroyed.
    QSettings configuracao() const
    {
        return QSettings(pf.file(QStringLiteral("config/Tavrion/kelmo.conf")), QSettings::IniFormat);
    }

    // Inserts or updates the TPARAMETRO row keyed by BDPARAM; texto fills BDVALORSTR and data
    // fills BDVALORDAT, which is null when no date is given.
    void parametro(const QString &nome, const QVariant &texto, const QVariant &data = QVariant())
    {
        TSQLMGR sql;
        sql.ComandoSQLParams(QStringLiteral("UPDATE OR INSERT INTO TPARAMETRO (BDPARAM, BDVALORSTR, BDVALORDAT) "
                                            "VALUES (?, ?, ?) MATCHING (BDPARAM)"),
                             {nome, texto, data}, true);
    }

    // The event log's messages, line breaks back in place.
    QStringList eventos() const
    {
        // Fields are tab-separated and the message is everything from the fourth field on, with
        // escaped \r and \n turned back; a missing file gives an empty list.
        QFile f(pf.file(QStringLiteral("eventlog.txt")));
        QStringList mensagens;
        if (!f.open(QIODevice::ReadOnly))
            return mensagens;
        for (const QString &linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            mensagens << linha.section(QLatin1Char('\t'), 3)
                             .replace(QStringLiteral("\\r"), QStringLiteral("\r"))
                             .replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        return mensagens;
    }

    // One object per non-empty line, in the order the boxes were shown; a missing file gives an
    // empty list.
    QList<QJsonObject> dialogos() const
    {
        QFile f(pf.file(QStringLiteral("dialogos.jsonl")));
        QList<QJsonObject> lista;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &linha : f.readAll().split('\n'))
                if (!linha.isEmpty())
                    lista << QJsonDocument::fromJson(linha).object();
        return lista;
    }

    // The texto field of each box, in order.
    QStringList textos() const
    {
        QStringList t;
        for (const QJsonObject &o : dialogos())
            t << o.value(QStringLiteral("texto")).toString();
        return t;
    }
};

// Login of the demo's administrator, used by most tests.
const QString kAdmin = QStringLiteral("ADMIN:Horizonte@2026");
} // namespace

class TstSessao : public QObject
{
    Q_OBJECT

private slots:
    // The server's two warnings of the first show, asked together, still come one after the
    // other in their order, before the login; a server without them shows neither.
    void avisosDoServidorNaPrimeiraExibicao_data()
    {
        QTest::addColumn<bool>("avisos");
        QTest::newRow("GBPlugin and DEP") << true;
        QTest::newRow("neither") << false;
    }
    void avisosDoServidorNaPrimeiraExibicao()
    {
        QFETCH(bool, avisos);
        Sessao s(QStringLiteral("cancel"));
        const QString arquivo = s.pf.file(QStringLiteral("servidor.json"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The settings file either sets both flags or is an empty object.
        f.write(avisos ? R"({"gbPluginInstalado": true, "depAtiva": true})" : "{}");
        f.close();
        s.opts.settings = arquivo;
        s.launch();
        QCOMPARE(s.exitCode(), 0);
        QStringList textos = s.textos();
        for (const QString &t : std::as_const(textos))
            QVERIFY2(!t.contains(QStringLiteral("NAVZYR.EXE")), qPrintable(t)); // the build's folder has it
        if (!avisos) {
            QVERIFY2(textos.isEmpty(), qPrintable(textos.join(u'|')));
            return;
        }
        QCOMPARE(textos.size(), 2);
        QVERIFY2(textos.at(0).contains(QStringLiteral("GBPlugin está instalado")), qPrintable(textos.at(0)));
        QVERIFY2(textos.at(1).contains(QStringLiteral("a DEP no seu servidor está ativada")), qPrintable(textos.at(1)));
        // The main window is shown before the login is cancelled.
        QVERIFY(s.out.indexOf(QStringLiteral("TfrKelmo mostrado")) < s.out.indexOf(QStringLiteral("Login cancelado")));
    }

    void loginCanceladoEncerraSemRegistro()
    {
        Sessao s(QStringLiteral("cancel"));
        s.launch();
        QCOMPARE(s.exitCode(), 0);
        QVERIFY2(s.out.contains(QStringLiteral("Login cancelado")), qPrintable(s.out));
        // A cancelled login leaves the event log empty.
        QVERIFY(s.eventos().isEmpty());
    }

    // A run nobody watches: logs in, opens a screen, saves the working window and ends by itself.
    // The program folder is the build's, navigator included: the first show asks nothing about it.
    void execucaoSemTelaTerminaComACaptura()
    {
        Sessao s(kAdmin);
        const QString captura = s.pf.file(QStringLiteral("tela.png"));
        // Clicks that menu entry after login, saves the window to captura and exits.
        s.env.insert(QStringLiteral("KELMO_CLICK_AFTER_LOGIN"), QStringLiteral("srPlanoContas_TPLANO__CAD"));
        s.env.insert(QStringLiteral("KELMO_SCREENSHOT"), captura);
        s.env.insert(QStringLiteral("KELMO_EXIT_AFTER_SCREENSHOT"), QStringLiteral("1"));
        s.launch();
        QCOMPARE(s.exitCode(), 0);
        QVERIFY2(s.out.contains(QStringLiteral("Clique roteirizado: srPlanoContas_TPLANO__CAD")), qPrintable(s.out));
        QVERIFY2(s.out.contains(captura), qPrintable(s.out));
        const QImage tela(captura);
        QVERIFY(!tela.isNull());
        // Larger than 400 by 300, so the capture is the whole window and not a box.
        QVERIFY(tela.width() > 400 && tela.height() > 300);
        for (const QString &texto : s.textos())
            QVERIFY2(!texto.contains(QStringLiteral("NAVZYR.EXE")), qPrintable(texto));
        QVERIFY(s.eventos().isEmpty());
    }

    // The demo's failing entry of Utilities: the error report's box with its details button, the
    // monitoring record written in the background, and the session goes on.
    void telaDeTesteMostraORelatorioDeErro()
    {
        Sessao s(kAdmin);
        s.env.insert(QStringLiteral("KELMO_CLICK_AFTER_LOGIN"), QStringLiteral("srTesteRelatorioErro_DEMO__PRO"));
        s.launch();
        // launch can fail the test by itself; nothing further is checked then.
        QVERIFY(!QTest::currentTestFailed());
        const QDir mon(s.pf.file(QStringLiteral("mon")));
        // Waits up to 60 s for a .tmp file in mon (the monitoring record) or for the shell to end;
        // the next check fails if the shell ended.
        QTRY_VERIFY_WITH_TIMEOUT(!mon.entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty() ||
                                     s.shell.state() == QProcess::NotRunning,
                                 60000);
        QVERIFY2(s.shell.state() == QProcess::Running, qPrintable(s.out + QString::fromUtf8(s.shell.readAll())));
        const QList<QJsonObject> d = s.dialogos();
        QCOMPARE(d.size(), 1);
        QVERIFY2(d.first().value(QStringLiteral("texto")).toString().startsWith(
                     QStringLiteral("O sistema encontrou uma inconsistência: \rFalha provocada pela tela \"Testar "
                                    "relatório de erro\"")),
                 qPrintable(d.first().value(QStringLiteral("texto")).toString()));
        // Two buttons, the second reading Detalhes once its accelerator ampersand is dropped.
        const QJsonArray botoes = d.first().value(QStringLiteral("botoes")).toArray();
        QCOMPARE(botoes.size(), 2);
        QCOMPARE(botoes.at(1).toString().remove(QLatin1Char('&')), QStringLiteral("Detalhes"));
        QFile mail(mon.filePath(mon.entryList({QStringLiteral("*.tmp")}, QDir::Files).first()));
        QVERIFY(mail.open(QIODevice::ReadOnly));
        const QByteArray texto = mail.readAll();
        // 37 is the length of the header text searched for, blank line included, so i is where the
        // base64 body starts; the body runs to the next "--" of the MIME boundary.
        const qsizetype i = texto.indexOf("Content-Transfer-Encoding: base64\r\n\r\n") + 37;
        const QByteArray corpo = QByteArray::fromBase64(texto.mid(i, texto.indexOf("--", i) - i));
        QVERIFY2(corpo.contains("Erro: Falha provocada pela tela"), corpo.constData());
        // The session survives the error and nothing ends it by script, so it is killed.
        s.shell.kill();
        s.shell.waitForFinished();
    }

    void sessaoChegaAoModuloDoUsuarioESaiComConfirmacao_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("respostas");
        // Não declines the first exit question and Sim accepts the second.
        QTest::newRow("contabilidade") << kAdmin << "4 LoadContabilidade" << "mmMalvo" << "Não;Sim";
        // The demo office has a company whose holiday schedule is behind: payroll asks first.
        QTest::newRow("folha") << "RAFAEL:Folha!Rafael" << "2 LoadFolhaPagamento" << "mmNimra"
                               << "Não;Ok;Não;Sim";
    }
    void sessaoChegaAoModuloDoUsuarioESaiComConfirmacao()
    {
        QFETCH(QString, login);
        QFETCH(QString, modulo);
        QFETCH(QString, menu);
        QFETCH(QString, respostas);
        Sessao s(login, respostas);
        // Two clicks on the shut-down button, each asking to leave.
        s.env.insert(QStringLiteral("KELMO_CLICK_AFTER_LOGIN"), QStringLiteral("barra_desligar;barra_desligar"));
        s.launch();
        QCOMPARE(s.exitCode(), 0);
        QVERIFY2(s.out.contains(QStringLiteral("Módulo do usuário: ") + modulo), qPrintable(s.out));
        QVERIFY2(s.out.contains(QStringLiteral("Menu do módulo: \"") + menu + QLatin1Char('"')), qPrintable(s.out));
        // The user's module loads before the session is reported started.
        QVERIFY(s.out.indexOf(QStringLiteral("Módulo do usuário")) < s.out.indexOf(QStringLiteral("Sessão iniciada")));
        QList<QJsonObject> d = s.dialogos();
        // The payroll row's two leading boxes are taken off, so both rows check the same two exit
        // boxes.
        if (menu == QLatin1String("mmNimra")) {
            QVERIFY(d.size() >= 2);
            QCOMPARE(d.takeFirst().value(QStringLiteral("texto")).toString(),
                     QStringLiteral("É necessário atualizar a escala de férias das empresas do Tirso Social, deseja fazer isso agora?"));
            QVERIFY(d.takeFirst().value(QStringLiteral("texto")).toString().startsWith(QStringLiteral("O processo vai ficar pendente")));
        }
        QCOMPARE(d.size(), 2);
        for (const QJsonObject &o : d) {
            QCOMPARE(o.value(QStringLiteral("titulo")).toString(), QStringLiteral("Informação!"));
            QCOMPARE(o.value(QStringLiteral("texto")).toString(), QStringLiteral("Deseja sair do sistema?"));
        }
        QCOMPARE(d.at(0).value(QStringLiteral("resposta")).toInt(), 7); // No: the window stayed
        // 6 is Yes, which ended the process with code 0.
        QCOMPARE(d.at(1).value(QStringLiteral("resposta")).toInt(), 6);
        QVERIFY(s.eventos().isEmpty());
    }

    // Left alone on the desktop in the evening: two simulated hours pass in a few real seconds.
    void inatividadeANoiteEncerraCom11()
    {
        Sessao s(kAdmin);
        // An evening start with KELMO_FAKE_RATE 1200: two simulated hours (7200 s) pass in about 6
        // real seconds.
        s.env.insert(QStringLiteral("KELMO_FAKE_NOW"), QStringLiteral("2026-12-16T18:30:00"));
        s.env.insert(QStringLiteral("KELMO_FAKE_RATE"), QStringLiteral("1200"));
        s.opts.now = QStringLiteral("2026-12-16T18:30:00");
        s.launch();
        // 11 is the exit for the inactivity close.
        QCOMPARE(s.exitCode(), 11);
        QVERIFY2(s.out.contains(QStringLiteral("Sessão iniciada")), qPrintable(s.out));
        const QStringList eventos = s.eventos();
        QCOMPARE(eventos.size(), 1);
        QVERIFY2(eventos.first().startsWith(QStringLiteral("KELMO.EXE foi encerrado\r\rExitCode 11\r")),
                 qPrintable(eventos.first()));
        QVERIFY(eventos.first().endsWith(QStringLiteral(" aberto a mais de duas horas sem atividade")));
        // The logged text has no #SISTEMA# marker left in it.
        QVERIFY(!eventos.first().contains(QStringLiteral("#SISTEMA#")));
    }

    // The forced-close timer notices the application server is gone.
    void servidorParadoEncerraCom12()
    {
        Sessao s(kAdmin);
        s.launch();
        // launch can fail the test by itself; nothing further is checked then.
        if (QTest::currentTestFailed())
            return;
        // Keeps appending the shell's output to s.out until the session starts or the shell ends,
        // for up to 60 s.
        QTRY_VERIFY_WITH_TIMEOUT((s.out += QString::fromUtf8(s.shell.readAll())).contains(QStringLiteral("Sessão iniciada")) ||
                                     s.shell.state() == QProcess::NotRunning,
                                 60000);
        // With the application server stopped, the forced-close timer is what has to end the
        // process.
        s.app.stop();
        QCOMPARE(s.exitCode(), 12);
        const QStringList eventos = s.eventos();
        QCOMPARE(eventos.size(), 1);
        QVERIFY2(eventos.first().startsWith(QStringLiteral("KELMO.EXE foi encerrado\r\rExitCode 12\r")),
                 qPrintable(eventos.first()));
        // The exit line carries a reason after the code.
        QVERIFY(eventos.first().size() > QStringLiteral("KELMO.EXE foi encerrado\r\rExitCode 12\r").size());
        QVERIFY(s.textos().isEmpty()); // no message is shown
    }

    // A user switch runs the whole session start again, checks and module load included.
    void trocaDeUsuarioRefazASessao()
    {
        Sessao s(kAdmin, QStringLiteral("Sim"));
        s.env.insert(QStringLiteral("KELMO_CLICK_AFTER_LOGIN"), QStringLiteral("barra_login;barra_desligar"));
        s.launch();
        QCOMPARE(s.exitCode(), 0);
        QCOMPARE(s.out.count(QStringLiteral("Usuário entrou")), 2);
        QCOMPARE(s.out.count(QStringLiteral("Módulo do usuário: 4 LoadContabilidade")), 2);
        QCOMPARE(s.out.count(QStringLiteral("Sessão iniciada")), 2);
        QCOMPARE(s.textos(), QStringList{QStringLiteral("Deseja sair do sistema?")});
    }

    void saidasDasVerificacoes_data()
    {
        QTest::addColumn<QStringList>("parametros"); // name, text, date-time (ISO) triples
        QTest::addColumn<QString>("mensagens");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("texto");
        // Broken backup flagged with a date: exit 7, and the box quotes the stored message.
        QTest::newRow("backup corrompido")
            << QStringList{"ULTIMOBACKUPMSG", "Falha na validação do arquivo", "",
                           "ULTIMOBACKUPCORROMPIDO", "TRUE", "2026-12-10T08:00:00"}
            << QString() << 7
            << "Ocorreu um problema durante o processo de manutenção da base. Favor entrar em contato com a ZYR "
               "Sistemas Contábeis, através do CHAT TI. \rMensagem: Falha na validação do arquivo";
        // The abort ends the start before the broken-backup check and the "ATENÇÃO:" box.
        QTest::newRow("backup com <abort>")
            << QStringList{"ULTIMOBACKUPMSG", "ATENÇÃO: <b>disco cheio</b><abort>", "",
                           "ULTIMOBACKUPCORROMPIDO", "TRUE", "2026-12-10T08:00:00"}
            << QString() << 8 << "ATENÇÃO: disco cheio";
        // An old database version makes the version check end the start with exit 9.
        QTest::newRow("versão do banco") << QStringList{"VERSAOKELMOEXEBANCO", "0.0.1", ""} << QString() << 9
                                         << "com uma versão antiga do banco de dados. Atualize o sistema e tente "
                                            "novamente.";
        // No parameters here. The messages file's first entry asks to close and gives exit 31; the
        // entry after it is never shown, as the single-box check confirms.
        QTest::newRow("servidor pede para fechar")
            << QStringList() << R"([{"atencao":"Servidor em manutenção","fechar":true},{"informacao":"nunca"}])"
            << 31 << "Servidor em manutenção";
    }
    void saidasDasVerificacoes()
    {
        QFETCH(QStringList, parametros);
        QFETCH(QString, mensagens);
        QFETCH(int, codigo);
        QFETCH(QString, texto);
        Sessao s(kAdmin);
        QVERIFY(s.db.isValid());
        // Walks the list three at a time, skipping a trailing incomplete triple; an empty date
        // string stores a null date.
        for (qsizetype i = 0; i + 2 < parametros.size(); i += 3)
            s.parametro(parametros.at(i), parametros.at(i + 1),
                        parametros.at(i + 2).isEmpty() ? QVariant()
                                                       : QVariant(QDateTime::fromString(parametros.at(i + 2), Qt::ISODate)));
        if (!mensagens.isEmpty()) {
            const QString arquivo = s.pf.file(QStringLiteral("mensagens.json"));
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(mensagens.toUtf8());
            // Only rows with messages hand the fixture a messages file.
            s.opts.messages = arquivo;
        }
        s.launch();
        QCOMPARE(s.exitCode(), codigo);
        const QStringList textos = s.textos();
        // Each row shows exactly one box.
        QCOMPARE(textos.size(), 1);
        QVERIFY2(textos.first().contains(texto), qPrintable(textos.first()));
        const QStringList eventos = s.eventos();
        // A close asked by the server writes no exit line to the event log.
        if (codigo == 31) {
            QVERIFY(eventos.isEmpty());
            return;
        }
        // The process-log event went to the database; the exit line to the event log.
        QCOMPARE(eventos.size(), 1);
        QVERIFY2(eventos.first().startsWith(QStringLiteral("KELMO.EXE foi encerrado\r\rExitCode %1\r").arg(codigo)),
                 qPrintable(eventos.first()));
        QVERIFY(eventos.first().contains(texto));
        // The start ends before the user's module loads.
        QVERIFY(!s.out.contains(QStringLiteral("Módulo do usuário")));
    }

    void pastaSemGravacaoNaCriacao()
    {
        Sessao s(kAdmin);
        const QString mon = s.pf.file(QStringLiteral("mon"));
        // Root ignores permission bits, so as root mon becomes a link to /proc; otherwise it is a
        // directory the owner can read and enter but not write.
        if (geteuid() == 0) {
            QVERIFY(QFile::link(QStringLiteral("/proc"), mon)); // no one creates files there
        } else {
            QVERIFY(QDir().mkpath(mon));
            QVERIFY(QFile::setPermissions(mon, QFile::ReadOwner | QFile::ExeOwner));
        }
        s.launch();
        // 4 is the exit for a folder the program can't write to.
        QCOMPARE(s.exitCode(), 4);
        const QStringList eventos = s.eventos();
        QCOMPARE(eventos.size(), 1);
        QVERIFY(eventos.first().startsWith(QStringLiteral("KELMO.EXE foi encerrado\r\rExitCode 4\rVocê deve compartilhar")));
        QVERIFY2(eventos.first().endsWith(QStringLiteral("Pastas afetadas: \r\n") + s.pf.path() + QStringLiteral("/mon")),
                 qPrintable(eventos.first()));
        QCOMPARE(s.textos().size(), 1);
        QVERIFY(!s.out.contains(QStringLiteral("TfrKelmo mostrado")));
        // Write permission restored so the temporary folder can be removed.
        QFile::setPermissions(mon, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The installation's short date format ("Formatos/DataCurta") prints the test date wrongly.
    void formatoDeDataErradoNaCriacao()
    {
        Sessao s(kAdmin);
        // Only the short date format changes; the check ends with exit 6, and the same text
        // appears as the one box and as the event message.
        s.configuracao().setValue(QStringLiteral("Formatos/DataCurta"), QStringLiteral("d/M/yy"));
        s.launch();
        QCOMPARE(s.exitCode(), 6);
        const QString texto = QStringLiteral("Suas configurações de data e/ou hora no Windows estão incorretas. "
                                             "Altere e entre novamente no sistema.");
        QCOMPARE(s.textos(), QStringList{texto});
        QCOMPARE(s.eventos(), QStringList{QStringLiteral("KELMO.EXE foi encerrado\r\rExitCode 6\r") + texto});
    }

    // A host that shows its splash first: the main window's creation is the first to find the
    // application server gone.
    void erroNaCriacaoComDetalhes()
    {
        TestDatabase db(QStringLiteral("demo"));
        ProgramFolder pf;
        // Points the configuration at port 9 on the local host, where the test expects no
        // application server to answer.
        pf.writeConfiguration(db.path(), QStringLiteral("127.0.0.1:9"));
        QProcessEnvironment env = pf.environment();
        // Detalhes answers the error box, so a second box with the details follows.
        env.insert(QStringLiteral("KELMO_DIALOG_SCRIPT"), QStringLiteral("Detalhes"));
        env.insert(QStringLiteral("KELMO_DIALOG_LOG"), pf.file(QStringLiteral("dialogos.jsonl")));
        QProcess host;
        host.setProcessEnvironment(env);
        host.setProcessChannelMode(QProcess::MergedChannels);
        // The splash-first host build, started directly instead of through Sessao.
        host.start(QStringLiteral(HOST_SPLASH_VISIVEL), {});
        QVERIFY(host.waitForFinished(90000));
        const QString out = QString::fromUtf8(host.readAll());
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        // 10 is the exit after an error in FormCreate.
        QVERIFY2(host.exitCode() == 10, qPrintable(out));

        QFile log(pf.file(QStringLiteral("dialogos.jsonl")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray todas = log.readAll();
        const QList<QByteArray> linhas = todas.split('\n');
        QVERIFY2(linhas.size() >= 2, todas.constData());
        const QJsonObject erro = QJsonDocument::fromJson(linhas.at(0)).object();
        QVERIFY(erro.value(QStringLiteral("texto"))
                    .toString()
                    .startsWith(QStringLiteral("Houve um erro ao inicializar o sistema (FormCreate) e portanto este "
                                               "será finalizado.\rErro: ")));
        // Buttons as recorded, accelerator ampersands included.
        QCOMPARE(erro.value(QStringLiteral("botoes")).toVariant().toStringList(), (QStringList{"&OK", "&Detalhes"}));
        const QString detalhes = QJsonDocument::fromJson(linhas.at(1)).object().value(QStringLiteral("texto")).toString();
        QVERIFY2(detalhes.startsWith(QStringLiteral("Detalhes: \r\r")), todas.constData());
        // The frames of the failed call, down from the connection layer that raised it.
        QVERIFY2(detalhes.contains(QStringLiteral("LibConnection.so!")), todas.constData());

        QFile eventos(pf.file(QStringLiteral("eventlog.txt")));
        QVERIFY(eventos.open(QIODevice::ReadOnly));
        // The event log keeps \r as the two characters \\r, so the detail text is escaped the same
        // way before comparing.
        const QString linha = QString::fromUtf8(eventos.readAll()).section(QLatin1Char('\t'), 3).trimmed();
        QCOMPARE(linha, QStringLiteral("KELMO.EXE foi encerrado\\r\\rExitCode 10\\r") +
                            QString(detalhes).replace(QStringLiteral("\r"), QStringLiteral("\\r")));
    }
};

QTEST_MAIN(TstSessao)
#include "tst_sessao.moc"
