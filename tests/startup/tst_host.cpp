/*
 * Runs the host program as a separate process against a prepared program folder and checks how
 * each kind of start-up ends. The kinds are reaching the login and closing on the close message or
 * SIGTERM, refusing a second start while the lock is held, and reporting a dead application server
 * or an unusable office database with code 1. Most cases start from the ShellAtLogin fixture, then
 * read the shell's output, the application server's request log and the runtime folder. The last
 * case loads the shell library into this process and calls its entry point directly. Normal ends
 * must leave no leftovers, and failing starts must leave the lock free to take.
 */
#include "appclose.h"
#include "hostfixture.h"
#include "serverprocess.h"
#include "testdatabase.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QDir>
#include <QDirIterator>
#include <QLibrary>
#include <QLockFile>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using IniciarKelmoFn = int (*)(QWidget *, QLockFile *);

namespace {
// What a shell that closed normally must not leave for the next one: its close socket, the toast lock.
QStringList sobrasNaPastaDeExecucao(const QString &runtime)
{
    QStringList sobras;
    // System is needed for sockets to be listed and Hidden for dot-files. The search also goes
    // into subfolders, and each match keeps its full path so a failure shows where it lay.
    QDirIterator it(runtime, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString nome = QFileInfo(it.next()).fileName();
        // Matched by name only: any lock or socket file, plus anything with the close channel's or
        // the toast's own prefix.
        if (nome.endsWith(QLatin1String(".lock")) || nome.endsWith(QLatin1String(".sock")) ||
            nome.startsWith(QLatin1String("kelmo-appclose")) || nome.startsWith(QLatin1String("ZYR_Notificacao")))
            sobras << it.filePath();
    }
    return sobras;
}
} // namespace

class TstHost : public QObject
{
    Q_OBJECT

private slots:
    void startsToTheLoginAndObeysTheCloseMessage()
    {
        ShellAtLogin s;
        s.start();
        // start() reports its own failures through QTest macros; going on would only pile up
        // secondary failures.
        if (QTest::currentTestFailed())
            return;
        const QString &out = s.out;
        ProgramFolder &pf = s.pf;
        QProcess &shell = s.shell;

        QStringList progresso;
        // Each progress line has a 25-character prefix followed by the percentage. The list must
        // match these steps exactly and in order, so a skipped or repeated step fails.
        for (const QString &line : out.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("kelmo.startup: Progresso ")))
                progresso << line.mid(25).trimmed();
        QCOMPARE(progresso, (QStringList{"75", "80", "82", "85", "88", "91", "94", "97", "100"}));
        const qsizetype mostrado = out.indexOf(QStringLiteral("TfrKelmo mostrado"));
        // indexOf gives -1 for a missing line, so this also proves the line exists before its
        // order against the splash line is checked.
        QVERIFY(mostrado > 0);
        QVERIFY(mostrado < out.indexOf(QStringLiteral("Splash destruído")));
        // The splash picture came from the bundle and was kept beside the program.
        QVERIFY(QFile::exists(pf.file(QStringLiteral("splash.bmp"))));
        // The window's creation takes the splash's answers: each of the splash's reads reached the
        // server once.
        const QString pedidos = s.app.log();
        // The method name is counted with a trailing space, so a longer method name with the same
        // start is not counted with it.
        for (const char *metodo : {"GetTipoPersonalizacao", "GetBrasaoPersonalizacao", "IsNovoVisual",
                                   "GetCodigoPersonalizacao"})
            QVERIFY2(pedidos.count(QStringLiteral("TZYRMetodos.%1 ").arg(QLatin1String(metodo))) == 1,
                     qPrintable(pedidos));

        // The lock is free while the user logs in.
        QLockFile lock(pf.runtime() + QStringLiteral("/kelmo.lock"));
        // tryLock(0) returns at once instead of waiting for a holder. The lock is released again
        // right away so the running shell is not blocked by the test.
        QVERIFY(lock.tryLock(0));
        lock.unlock();

        // Sent the way an update sends it: through the host.
        QProcess fecha;
        fecha.setProcessEnvironment(pf.environment());
        fecha.start(host(), {QStringLiteral("--zyrappclose")});
        QVERIFY(fecha.waitForFinished(30000));
        // The host prints its answer to the close message, and it must be 1 while this one shell
        // runs. The in-process Broadcast at the end must return 0 once the shell has gone.
        QCOMPARE(fecha.readAllStandardOutput().trimmed(), QByteArray("1"));
        // Points this test process at the shell's runtime folder, so the Broadcast at the end
        // looks where the shell was listening.
        qputenv("XDG_RUNTIME_DIR", pf.runtime().toLocal8Bit());
        QVERIFY(shell.waitForFinished(30000));
        QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
        QCOMPARE(shell.exitCode(), 0);
        // Code 0 writes no exit line.
        QVERIFY(!QFile::exists(pf.file(QStringLiteral("eventlog.txt"))));
        QCOMPARE(sobrasNaPastaDeExecucao(pf.runtime()), QStringList());
        QCOMPARE(TMensagemAppClose::Broadcast(), 0);
    }

    void terminationSignalEndsTheShell()
    {
        ShellAtLogin s;
        s.start();
        if (QTest::currentTestFailed())
            return;
        QProcess &shell = s.shell;
        // After SIGTERM the shell must end the same way as after the close message: normal status,
        // code 0 and no leftovers.
        shell.terminate(); // SIGTERM
        QVERIFY2(shell.waitForFinished(30000), "SIGTERM did not end the shell");
        QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
        QCOMPARE(shell.exitCode(), 0);
        QCOMPARE(sobrasNaPastaDeExecucao(s.pf.runtime()), QStringList());
    }

    void secondStartWhileTheLockIsHeld()
    {
        ProgramFolder pf;
        // The test takes the lock itself, as if a shell were already starting.
        QLockFile lock(pf.runtime() + QStringLiteral("/kelmo.lock"));
        QVERIFY(lock.tryLock(0));
        QProcess second;
        second.setProcessEnvironment(pf.environment());
        second.start(host(), {});
        QVERIFY(second.waitForFinished(30000));
        // The second host must give up with code 1 and say why on standard error, rather than wait
        // for the lock.
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("já está sendo iniciado")));
    }

    void deadApplicationServerIsReported()
    {
        TestDatabase db(QStringLiteral("demo"));
        ProgramFolder pf;
        // Port 9 on the loopback address normally has no listener, so reaching the application
        // server fails.
        pf.writeConfiguration(db.path(), QStringLiteral("127.0.0.1:9"));
        QProcess shell;
        shell.setProcessEnvironment(pf.environment());
        shell.start(host(), {});
        // The 60-second wait leaves room for the connection attempts to time out.
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
        QCOMPARE(shell.exitCode(), 1);
        const QString err = QString::fromUtf8(shell.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("Não foi possível iniciar o Kelmo")), qPrintable(err));
        // The lock went with the process.
        QLockFile lock(pf.runtime() + QStringLiteral("/kelmo.lock"));
        QVERIFY(lock.tryLock(0));
    }

    // The office database unusable in each way it can be, the application server up: the start-up
    // report names the database, the shell ends by itself, and the file is left as it was.
    void unusableOfficeDatabaseIsReported_data()
    {
        QTest::addColumn<QString>("kind");
        // One row for each way the file is made unusable.
        for (const char *kind : {"missing", "garbage", "read-only", "locked by another process"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void unusableOfficeDatabaseIsReported()
    {
        QFETCH(QString, kind);
        ShellAtLogin s;
        QVERIFY(s.db.isValid());
        const QString path = s.db.path();
        std::unique_ptr<ReadOnlyFile> readOnly;
        // -1 means there is no descriptor to close after the run.
        int lockFd = -1;
        if (kind == u"missing") {
            QVERIFY(QFile::remove(path));
        } else if (kind == u"garbage") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(64 * 1024, 'x'));
        } else if (kind == u"read-only") {
            readOnly = std::make_unique<ReadOnlyFile>(path);
            QVERIFY(readOnly->isValid());
        } else {
            // As another engine or a backup tool holding the file.
            lockFd = ::open(QFile::encodeName(path).constData(), O_RDWR);
            QVERIFY(lockFd >= 0);
            QCOMPARE(::flock(lockFd, LOCK_EX | LOCK_NB), 0);
        }
        // The digest is taken after the damage is done, so comparing it afterwards shows that the
        // shell changed nothing in the file.
        const QByteArray before = fileDigest(path);

        QElapsedTimer clock;
        clock.start();
        s.launch();
        // Waits up to 90 seconds for the shell to end by itself.
        const int code = s.exitCode(90000);
        const qint64 took = clock.elapsed();
        if (lockFd >= 0)
            ::close(lockFd);
        // Logs the code, the time taken and the start of the report on one line, which helps when
        // a row runs slowly.
        qInfo("exit %d after %lld ms: %s", code, took,
              qPrintable(s.out.section(QStringLiteral("Não foi possível iniciar o Kelmo"), 1).left(300).simplified()));
        QCOMPARE(code, 1);
        QVERIFY2(s.out.contains(QStringLiteral("Não foi possível iniciar o Kelmo")), qPrintable(s.out.right(2000)));
        // Only the text after the heading counts, so the path must be named in the report itself
        // and not just in earlier output.
        const QString report = s.out.section(QStringLiteral("Não foi possível iniciar o Kelmo"), 1);
        QVERIFY2(report.contains(path), qPrintable(report.left(1000)));
        QCOMPARE(fileDigest(path), before);
        // Only the missing row may end without the file.
        QCOMPARE(QFile::exists(path), kind != u"missing");
        QLockFile lock(s.pf.runtime() + QStringLiteral("/kelmo.lock"));
        QVERIFY(lock.tryLock(0));
    }

    // In this process: the configuration dialog is cancelled and the call returns to the host,
    // leaving it the splash and the lock.
    void cancelledConfigurationReturnsToTheHost()
    {
        ProgramFolder pf;
        qputenv("KELMO_PROGRAM_DIR", pf.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", pf.runtime().toLocal8Bit());
        // Loaded straight from the prepared program folder. The environment variables are set on
        // this process first, because there is no host process here to set them.
        QLibrary shell(pf.file(QStringLiteral("libkelmo.so")));
        auto iniciar = reinterpret_cast<IniciarKelmoFn>(shell.resolve("IniciarKelmo"));
        QVERIFY2(iniciar, qPrintable(shell.errorString()));

        // QPointer shows whether the call deleted the splash. It must survive, because the call
        // leaves the splash to the host.
        QPointer<QWidget> splash = new QWidget;
        auto *gauge = new QProgressBar(splash);
        // The bar is named and ranged 0 to 100. Cancelling must leave it at 80.
        gauge->setObjectName(QStringLiteral("gBarraProgresso"));
        gauge->setRange(0, 100);
        QLockFile mutex(pf.runtime() + QStringLiteral("/kelmo.lock"));
        QVERIFY(mutex.tryLock(0));

        QString dialogo;
        QTimer cancel;
        // The dialog runs its own event loop inside the call. So every 50 ms this timer rejects
        // whatever modal dialog is active and keeps its object name.
        cancel.setInterval(50);
        connect(&cancel, &QTimer::timeout, this, [&] {
            if (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                dialogo = dlg->objectName();
                dlg->reject();
            }
        });
        cancel.start();
        const int rc = iniciar(splash, &mutex);
        cancel.stop();
        QCOMPARE(rc, 0);
        QCOMPARE(dialogo, QStringLiteral("TfrServerConficuration"));
        QVERIFY(!splash.isNull());
        QCOMPARE(gauge->value(), 80);
        // Cancelling must not write a configuration file.
        QVERIFY(!QFile::exists(pf.file(QStringLiteral("ServerConfiguration.con"))));
        // The lock is still the host's.
        QLockFile other(pf.runtime() + QStringLiteral("/kelmo.lock"));
        QVERIFY(!other.tryLock(0));
        // The splash belongs to the test, so the test deletes it.
        delete splash.data();
    }
};

QTEST_MAIN(TstHost)
#include "tst_host.moc"
