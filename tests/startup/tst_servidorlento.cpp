/*
 * Starts the real host process once per data row against a local server that accepts connections
 * but then misbehaves, and checks that the process ends by itself with a start-up report naming
 * the server. Each row builds a fresh demo database, program folder and server. It writes short
 * connect and reply limits into a private config file reached through XDG_CONFIG_HOME, then waits
 * at most 90 s for the process to end.
 */
#include "hostfixture.h"
#include "misbehavingserver.h"

#include <QElapsedTimer>
#include <QSettings>

// The real shell started against an application server that fails in a way that used to hold it
// on the splash: it ends by itself within the calls' deadline (connect 1 s + reply 2 s here).
class TstServidorLento : public QObject
{
    Q_OBJECT

private slots:
    void startAgainstAFailingServer_data()
    {
        // The mode travels as int and is cast back to MisbehavingServer::Mode.
        QTest::addColumn<int>("mode");
        QTest::newRow("accepts and never answers") << int(MisbehavingServer::Hold);
        QTest::newRow("trickles a reply without end") << int(MisbehavingServer::Trickle);
    }
    void startAgainstAFailingServer()
    {
        QFETCH(int, mode);
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        ProgramFolder pf;
        MisbehavingServer server{MisbehavingServer::Mode(mode)};
        pf.writeConfiguration(db.path(), QStringLiteral("127.0.0.1:%1").arg(server.port()));
        QTemporaryDir config;
        {
            QSettings s(config.filePath(QStringLiteral("Tavrion/kelmo.conf")), QSettings::IniFormat);
            s.setValue(QStringLiteral("Servidores/TempoLimiteConexaoMs"), 1000);
            s.setValue(QStringLiteral("Servidores/TempoLimiteRespostaMs"), 2000);
        }
        QProcessEnvironment env = pf.environment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        QProcess shell;
        shell.setProcessEnvironment(env);
        shell.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        shell.start(host(), {});
        // 90 s is far above the 3 s the two limits allow. A process still running then is killed
        // so it can't outlive the test, and its output goes into the failure message.
        const bool ended = shell.waitForFinished(90000);
        const qint64 took = clock.elapsed();
        const QString out = QString::fromUtf8(shell.readAll());
        if (!ended) {
            shell.kill();
            shell.waitForFinished();
        }
        QVERIFY2(ended, qPrintable(out.right(2000)));
        QFile log(pf.file(QStringLiteral("eventlog.txt")));
        const QString eventos = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        // Logs exit code, elapsed time and the tail of the output for inspection.
        qInfo("ended with %d after %lld ms: %s", shell.exitCode(), took,
              qPrintable(out.section(QLatin1Char('\n'), -4).simplified().right(400)));
        // The start-up report names the server call that timed out.
        QVERIFY2(out.contains(QStringLiteral("Não foi possível iniciar o Kelmo: Socket Error # 10060")),
                 qPrintable(out.right(2000) + eventos));
        // The report also carries the server's host and port.
        QVERIFY(out.contains(QStringLiteral("127.0.0.1:%1").arg(server.port())));
    }
};

QTEST_GUILESS_MAIN(TstServidorLento)
#include "tst_servidorlento.moc"
