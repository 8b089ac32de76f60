/*
 * Tests the event-log sink. KELMO_EVENTLOG_FILE points the log at a temporary file, TLogger_ZYR
 * writes one line per message, and the exit probe runs as a child process to show which exit codes
 * leave a WARNING line. Entries are read back by splitting the file on '\n', so the count holds
 * only because each message's own line breaks reach the file escaped.
 */
#include "faults/tloggerzyr.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TstEventLog : public QObject
{
    Q_OBJECT

    QStringList entries(const QString &path)
    {
        QFile f(path);
        // A sink that was never created reads as no entries, so the rows that expect no line also
        // pass when the exit routine never opened the file.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void oneEntryPerCallWithItsLineBreaks()
    {
        QTemporaryDir dir;
        const QString sink = dir.filePath(QStringLiteral("eventlog.txt"));
        // The variable is set just for these two calls and removed at once, so later code in this
        // process does not write into a temporary folder that is deleted when the test returns.
        qputenv("KELMO_EVENTLOG_FILE", sink.toLocal8Bit());
        TLogger_ZYR::RegisterDefaultEventLogApps();
        TLogger_ZYR::RegisterLogMessage(QStringLiteral("Kelmo.exe"), QStringLiteral("linha 1\r\rlinha 3\nfim"),
                                        tel_ERROR);
        TLogger_ZYR::RegisterLogMessage(QStringLiteral("Outro.exe"), QStringLiteral("só uma"), tel_INFORMATION);
        qunsetenv("KELMO_EVENTLOG_FILE");
        const QStringList got = entries(sink);
        QCOMPARE(got.size(), 2);
        // The message's CR, CR and LF appear as the two-character escapes \r and \n, which keeps
        // the message on one line. endsWith ignores whatever the line holds before the app field.
        QVERIFY(got[0].endsWith(QStringLiteral("\tKelmo.exe\tERROR\tlinha 1\\r\\rlinha 3\\nfim")));
        QVERIFY(got[1].endsWith(QStringLiteral("\tOutro.exe\tINFORMATION\tsó uma")));
    }

    void exitWritesItsLineThenEnds_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("lineExpected");
        // Codes 7 and 12 must leave a line; 0 and 31 must leave none. Every row still checks that
        // the code comes back as the exit code.
        QTest::newRow("7 broken backup") << 7 << true;
        QTest::newRow("12 forced close") << 12 << true;
        QTest::newRow("0 normal") << 0 << false;
        QTest::newRow("31 start-up messages") << 31 << false;
    }
    void exitWritesItsLineThenEnds()
    {
        QFETCH(int, code);
        QFETCH(bool, lineExpected);
        QTemporaryDir dir;
        const QString sink = dir.filePath(QStringLiteral("eventlog.txt"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELMO_EVENTLOG_FILE"), sink);
        p.setProcessEnvironment(env);
        // The reason carries a literal backslash-r, which the probe turns into a real CR. Each \r
        // in the expected log line is therefore the logger's own escaping.
        p.start(QStringLiteral(EXIT_PROBE), {QString::number(code), QStringLiteral("Backup corrompido\\rContate o suporte")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), code);
        // The before-exit callback must run for every code, including those that write no log
        // line.
        QCOMPARE(p.readAllStandardOutput(), QByteArray("hotkeys released\n"));
        const QStringList got = entries(sink);
        if (!lineExpected) {
            QVERIFY(got.isEmpty());
            return;
        }
        QCOMPARE(got.size(), 1);
        // The expected message is the header, an empty line, "ExitCode N" and then the reason,
        // each joined by CR and written escaped, e.g. code 7 gives ...\r\rExitCode 7\rBackup
        // corrompido\rContate o suporte.
        QVERIFY2(got[0].endsWith(QStringLiteral("\tKelmo.exe\tWARNING\tKELMO.EXE foi encerrado\\r\\rExitCode %1"
                                                "\\rBackup corrompido\\rContate o suporte")
                                     .arg(code)),
                 qPrintable(got[0]));
    }
};

QTEST_GUILESS_MAIN(TstEventLog)
#include "tst_eventlog.moc"
