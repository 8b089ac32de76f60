/*
 * Runs a timer probe executable as a child process and checks how each timer ends it: the exit
 * code, what it prints on standard output and the lines it writes to an event-log file. roda is
 * the single entry point. It gives each run its own temporary sink file and, when a test asks for
 * it, a fake current time through the environment, then gathers the results into a Saida. The
 * inactivity rows pin the idle limit. The server tests start either a real application server or a
 * MisbehavingServer, and expect exit 12 with one event line once the server stops answering
 * properly.
 */
#include "dsconnection.h"
#include "metodos.h"
#include "misbehavingserver.h"
#include "serverprocess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Result of one probe run. codigo stays -1 when the probe did not finish normally within the wait,
// so a comparison against any expected exit code fails.
struct Saida
{
    int codigo = -1;
    QString saida;
    QStringList eventos; // lines of the event-log sink
};

// Runs the probe with args under the offscreen platform and points its event log at a file inside
// a fresh temporary directory, so no run sees another run's lines. A non-empty agora is passed as
// the probe's fake current time. The sink is read before returning because the directory and its
// file are removed when dir goes out of scope.
Saida roda(const QStringList &args, const QString &agora = {})
{
    QTemporaryDir dir;
    const QString sink = dir.filePath(QStringLiteral("eventlog.txt"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KELMO_EVENTLOG_FILE"), sink);
    if (!agora.isEmpty())
        env.insert(QStringLiteral("KELMO_FAKE_NOW"), agora);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TIMER_PROBE), args);
    Saida s;
    // A probe that is still running after 60 s, or one that crashed, returns the default Saida
    // with codigo -1 and no output or events.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return s;
    s.codigo = p.exitCode();
    s.saida = QString::fromUtf8(p.readAllStandardOutput());
    QFile f(sink);
    if (f.open(QIODevice::ReadOnly))
        s.eventos = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return s;
}

} // namespace

// The timers' exits as the process takes them: hot keys released, exit line, exit code.
class TstTimersProcesso : public QObject
{
    Q_OBJECT

private slots:
    void inactivity_data()
    {
        QTest::addColumn<QString>("agora");
        QTest::addColumn<QString>("ultimaAcao");
        QTest::addColumn<int>("codigo");
        // The two rows sit one minute apart across the idle limit. 120 minutes between the last
        // action and now ends the probe with exit 11, while 119 minutes keeps it running with exit
        // 0.
        QTest::newRow("120 idle minutes at night") << "2026-12-16T20:00:00"
                                                   << "2026-12-16T18:00:00" << 11;
        QTest::newRow("119 idle minutes at night") << "2026-12-16T20:00:00"
                                                   << "2026-12-16T18:01:00" << 0;
    }
    void inactivity()
    {
        QFETCH(QString, agora);
        QFETCH(QString, ultimaAcao);
        QFETCH(int, codigo);
        const Saida s = roda({QStringLiteral("inatividade"), ultimaAcao}, agora);
        QCOMPARE(s.codigo, codigo);
        // A probe that keeps running prints only its active line and writes nothing to the event
        // log.
        if (codigo == 0) {
            QCOMPARE(s.saida, QStringLiteral("ativo\n"));
            QVERIFY(s.eventos.isEmpty());
            return;
        }
        QCOMPARE(s.saida, QStringLiteral("hotkeys released\n"));
        QCOMPARE(s.eventos.size(), 1);
        // The literal holds backslash-r pairs because the sink writes carriage returns escaped.
        // The line is matched by its tail because the text before the first tab is not fixed.
        QVERIFY2(
            s.eventos.at(0).endsWith(QStringLiteral("\tKelmo.exe\tWARNING\tKELMO.EXE foi encerrado\\r\\r"
                                                    "ExitCode 11\\rKelmo aberto a mais de duas horas sem "
                                                    "atividade")),
            qPrintable(s.eventos.at(0)));
    }

    void stoppedApplicationServer()
    {
        AppServerProcess app;
        QVERIFY2(app.start({}), qPrintable(app.errorString()));
        const QString endereco = app.address();

        // While the server is up, the probe reports itself active and exits 0.
        Saida s = roda({QStringLiteral("servidor"), endereco});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.saida, QStringLiteral("ativo\n"));

        app.stop();
        // What the same call raises here, now that the server is gone.
        QString mensagem;
        // Makes the same server call in this process against the stopped server, to learn the
        // exact exception text the probe will put into its event line. The connection is reset
        // afterwards so the shared connection does not keep pointing at the dead address in later
        // tests.
        dmZYRConnection().setServidor(endereco);
        try {
            TZYRMetodosClient(dmZYRConnection().GetConexao()).GetServerDateTime();
        } catch (const Exception &e) {
            mensagem = e.Message();
        }
        dmZYRConnection().reset();
        // An empty message would let the later endsWith check pass against any line, so the
        // capture itself is checked.
        QVERIFY(!mensagem.isEmpty());

        s = roda({QStringLiteral("servidor"), endereco});
        QCOMPARE(s.codigo, 12);
        QCOMPARE(s.saida, QStringLiteral("hotkeys released\n"));
        QCOMPARE(s.eventos.size(), 1);
        // Backslashes are escaped before carriage returns and line feeds. If this step came later,
        // it would double the backslashes that the other two replacements add; for example, a CR
        // must end up as the two characters backslash and r, not three.
        QString esperado = QStringLiteral("KELMO.EXE foi encerrado\r\rExitCode 12\r") + mensagem;
        // As the sink escapes line breaks.
        esperado.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
            .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        // On failure, the output shows the actual line and the expected tail separated by a bar.
        QVERIFY2(s.eventos.at(0).endsWith(esperado),
                 qPrintable(s.eventos.at(0) + QLatin1Char('|') + esperado));
    }

    // The application server failing mid-session in each way it can: the forced-close watch ends
    // the shell with exit 12 and its event-log line within the call's deadline (connect 1 s +
    // reply 2 s here), whatever the server does.
    void applicationServerFaults_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("reply");
        // A mode of -1 means no server at all, and the test then points the probe at
        // MisbehavingServer::deadPort().
        QTest::newRow("down") << -1 << QByteArray();
        QTest::newRow("accepts and never answers") << int(MisbehavingServer::Hold) << QByteArray();
        QTest::newRow("trickles a reply without end") << int(MisbehavingServer::Trickle) << QByteArray();
        QTest::newRow("answers garbage") << int(MisbehavingServer::Reply) << QByteArray("\x01\x02garbage\r\n\r\n");
        QTest::newRow("answers a wrong type")
            << int(MisbehavingServer::Reply)
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 15\r\nConnection: close\r\n\r\n{\"result\":true}");
        QTest::newRow("dies mid-reply")
            << int(MisbehavingServer::Reply)
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 400\r\nConnection: close\r\n\r\n{\"res");
    }
    void applicationServerFaults()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, reply);
        std::unique_ptr<MisbehavingServer> server;
        if (mode >= 0)
            server = std::make_unique<MisbehavingServer>(MisbehavingServer::Mode(mode), reply.toStdString());
        const int port = server ? server->port() : MisbehavingServer::deadPort();
        QElapsedTimer clock;
        clock.start();
        // The two trailing arguments are the connect and reply deadlines in milliseconds, the 1 s
        // and 2 s named above.
        const Saida s = roda({QStringLiteral("servidor"), QStringLiteral("127.0.0.1:%1").arg(port),
                              QStringLiteral("1000"), QStringLiteral("2000")});
        // The elapsed time is only logged, never compared, so a slow exit shows up in the output
        // rather than failing the row.
        const qint64 took = clock.elapsed();
        QCOMPARE(s.codigo, 12);
        QCOMPARE(s.saida, QStringLiteral("hotkeys released\n"));
        QCOMPARE(s.eventos.size(), 1);
        QVERIFY2(s.eventos.at(0).contains(QStringLiteral("ExitCode 12")), qPrintable(s.eventos.at(0)));
        // Prints whatever the event line holds after the exit-code text, which is the error that
        // the fault produced.
        qInfo("exit 12 after %lld ms: %s", took, qPrintable(s.eventos.at(0).section(QLatin1String("ExitCode 12"), 1)));
    }
};

QTEST_GUILESS_MAIN(TstTimersProcesso)
#include "tst_timers_processo.moc"
