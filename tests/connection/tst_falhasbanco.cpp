#include "conexaobanco.h"
#include "exception.h"
#include "testdatabase.h"
#include "tsqlmgr.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QtTest>
#include <sys/file.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// Accepts connections on a loopback port and never says a word.
class SilentListener
{
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_fd, 16); // the kernel completes the handshakes; nobody reads
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~SilentListener() { ::close(m_fd); }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};
} // namespace

// The office database unusable in each way it can be: the caller gets EDatabaseError naming the
// database, soon, and the file is left as it was.
class TstFalhasBanco : public QObject
{
    Q_OBJECT

private:
    // With firstOnAWorker the attach is started as the shell starts it, on a worker thread.
    QString errorOpening(const TServerConfiguration &cfg, qint64 *tookMs = nullptr, bool firstOnAWorker = false)
    {
        TConexaoBanco::closeThreadConnection();
        TConexaoBanco::setConfiguracao(cfg);
        if (firstOnAWorker)
            TConexaoBanco::abreEmSegundoPlano();
        QElapsedTimer clock;
        clock.start();
        QString message;
        try {
            TSQLMGR mgr;
            mgr.ComandoSQL(QStringLiteral("select 1 from RDB$DATABASE"));
        } catch (const EDatabaseError &e) {
            message = e.Message();
        }
        if (tookMs)
            *tookMs = clock.elapsed();
        TConexaoBanco::closeThreadConnection();
        return message;
    }

private slots:
    // A Firebird server that accepts and never answers: the attach gives up after the connect
    // time-out (a few seconds), not the client library's three minutes. First, as in the shell:
    // the client library reads its configuration once, at the first attach of the process.
    void serverThatNeverAnswers()
    {
        SilentListener silent;
        TServerConfiguration cfg;
        cfg.host = QStringLiteral("127.0.0.1");
        cfg.port = silent.port();
        cfg.database = QStringLiteral("/srv/kelmo/kelmo.fdb");
        qint64 took = 0;
        const QString message = errorOpening(cfg, &took);
        // The port too: a wrong one is the usual fault.
        QVERIFY2(message.contains(QStringLiteral("127.0.0.1/%1:").arg(silent.port())), qPrintable(message));
        QVERIFY2(took < 60000, qPrintable(QString::number(took)));
        qInfo("gave up after %lld ms", took);
    }

    void unusableFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("garbage") << QByteArray(64 * 1024, 'x');
        QTest::newRow("text file") << QByteArray("HOST=\nDATABASE=kelmo.fdb\n");
    }
    void unusableFiles()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kelmo.fdb"));
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QByteArray before = fileDigest(path);
        TServerConfiguration cfg;
        cfg.database = path;
        const QString message = errorOpening(cfg);
        QVERIFY2(message.contains(path), qPrintable(message));
        QCOMPARE(errorOpening(cfg, nullptr, true), message);
        QCOMPARE(fileDigest(path), before);
        QCOMPARE(QFile::exists(path), !content.isEmpty());
    }

    // A sound database on a file this user cannot write (a copy on read-only media, say): the
    // engine would open it for reading only, but a database not marked read-only is refused.
    void readOnlyFile()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        TConexaoBanco::closeThreadConnection();
        const ReadOnlyFile readOnly(db.path());
        QVERIFY(readOnly.isValid());
        const QByteArray before = fileDigest(db.path());
        TServerConfiguration cfg;
        cfg.database = db.path();
        qint64 took = 0;
        const QString message = errorOpening(cfg, &took);
        QVERIFY2(message.contains(db.path()), qPrintable(message));
        QCOMPARE(fileDigest(db.path()), before);
        qInfo("refused after %lld ms: %s", took, qPrintable(message));
    }

    // Another program holds the file exclusively (as a backup tool or a server of its own does).
    void fileLockedByAnotherProgram()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        TConexaoBanco::closeThreadConnection();
        const int fd = ::open(QFile::encodeName(db.path()).constData(), O_RDWR);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        const QByteArray before = fileDigest(db.path());
        TServerConfiguration cfg;
        cfg.database = db.path();
        qint64 took = 0;
        const QString message = errorOpening(cfg, &took);
        const QString onAWorker = errorOpening(cfg, nullptr, true);
        ::close(fd);
        QCOMPARE(onAWorker, message);
        QVERIFY2(message.contains(db.path()), qPrintable(message));
        QCOMPARE(fileDigest(db.path()), before);
        qInfo("refused after %lld ms: %s", took, qPrintable(message));
    }

    // The settings file that holds the database password is readable by its owner only, also
    // after the shell rewrites it.
    void passwordSettingIsPrivate()
    {
        QTemporaryDir config;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        const QString file = QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo")).fileName();
        {
            QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
            s.setValue(QStringLiteral("Conexao/SenhaBanco"), QStringLiteral("s3nh@"));
        }
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        TServerConfiguration cfg;
        cfg.host = QStringLiteral("127.0.0.1");
        cfg.port = freeLoopbackPort();
        cfg.database = QStringLiteral("/srv/kelmo/kelmo.fdb");
        errorOpening(cfg);
        QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        {
            QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
            s.setValue(QStringLiteral("Janela/Outra"), 1);
        }
        QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
};

QTEST_GUILESS_MAIN(TstFalhasBanco)
#include "tst_falhasbanco.moc"
