#pragma once

#include "serverprocess.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A program folder of its own for each test: links to the built binaries and bundles, and the
// files the shell reads or writes beside itself as real files.
class ProgramFolder
{
    inline static const QStringList kPastasSomenteLeitura{QStringLiteral("dll"), QStringLiteral("firebird"),
                                                          QStringLiteral("wallpapers")};

public:
    ProgramFolder()
    {
        const QDir dist(qEnvironmentVariable("KELMO_DIST_DIR"));
        for (const QString &name : dist.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (name == QLatin1String("ServerConfiguration.con") || name == QLatin1String("splash.bmp"))
                continue;
            // Folders the shell writes into (logs, monitoring, temporary files) are its own per test.
            if (QFileInfo(dist.filePath(name)).isDir() && !kPastasSomenteLeitura.contains(name))
                continue;
            QFile::link(dist.filePath(name), m_dir.filePath(name));
        }
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path() const { return m_dir.path(); }
    QString runtime() const { return m_dir.filePath(QStringLiteral("run")); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    void writeConfiguration(const QString &database, const QString &appServer)
    {
        QFile f(file(QStringLiteral("ServerConfiguration.con")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Through the tests' Firebird server when there is one, else the embedded engine.
        QString text = QStringLiteral("HOST=%1\n").arg(TestDatabase::serverHost());
        if (TestDatabase::serverPort() > 0)
            text += QStringLiteral("PORT=%1\n").arg(TestDatabase::serverPort());
        text += QStringLiteral("DATABASE=%1\nAPPSERVER=%2\nWEBQUERY=127.0.0.1:9\n").arg(database, appServer);
        f.write(text.toUtf8());
    }

    QProcessEnvironment environment() const
    {
        TestDatabase::serverHost(); // a Firebird server of the tests sets its password first
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KELMO_PROGRAM_DIR"), path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("KELMO_HOST_QUIET"), QStringLiteral("1"));
        env.insert(QStringLiteral("KELMO_EVENTLOG_FILE"), file(QStringLiteral("eventlog.txt")));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kelmo.startup=true"));
        // No one is there to close a box: each takes its first button unless a test scripts it.
        env.insert(QStringLiteral("KELMO_DIALOG_SCRIPT"), QString());
        return env;
    }

private:
    QTemporaryDir m_dir;
};

inline QString host()
{
    return qEnvironmentVariable("KELMO_DIST_DIR") + QStringLiteral("/kelmo");
}

// The real host against a copy of the demo office and the reference application server.
// Callers check QTest::currentTestFailed() after launch() or start().
struct ShellAtLogin
{
    TestDatabase db{QStringLiteral("demo")};
    AppServerProcess app;
    ProgramFolder pf;
    QProcess shell;
    QString out;
    AppServerOptions opts;                      // the database and pictures are filled in
    QProcessEnvironment env = pf.environment(); // the shell's, open to additions
    QStringList args;                           // the shell's command line

    // The application server and the shell started.
    void launch()
    {
        QVERIFY(db.isValid());
        opts.database = db.path();
        opts.wallpapers = ServerProcess::distFile(QStringLiteral("wallpapers"));
        QVERIFY2(app.start(opts), qPrintable(app.errorString()));
        pf.writeConfiguration(db.path(), app.address());
        shell.setProcessEnvironment(env);
        shell.setProcessChannelMode(QProcess::MergedChannels);
        shell.start(host(), args);
    }

    // Run up to the login.
    void start()
    {
        launch();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT((out += QString::fromUtf8(shell.readAll()))
                                         .contains(QStringLiteral("Trava de instância liberada")) ||
                                     shell.state() == QProcess::NotRunning,
                                 60000);
        QVERIFY2(shell.state() == QProcess::Running, qPrintable(out));
    }

    // The shell's exit code once it has ended by itself (-1 when it did not, or crashed).
    int exitCode(int timeoutMs = 90000)
    {
        const bool ended = shell.waitForFinished(timeoutMs);
        out += QString::fromUtf8(shell.readAll());
        if (!ended) {
            shell.kill();
            shell.waitForFinished();
            return -1;
        }
        return shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
    }
};
