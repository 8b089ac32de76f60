#include "conexaobanco.h"
#include "deadlinewatch.h"
#include "stallingproxy.h"
#include "testdatabase.h"
#include "tsqlmgr.h"
#include "exception.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// A Firebird server that stops answering after the attach (a relay in front of the real server
// that stops forwarding): the call waiting on it fails once the call's deadline passes, instead
// of waiting for ever, and nothing it was doing is half-written.
class TstServidorParado : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_config;

    // A connection of its own straight to the server, beside the one through the relay.
    static QSqlDatabase direct(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("direto"));
        db.setHostName(TestDatabase::serverHost());
        db.setPort(TestDatabase::serverPort());
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(qEnvironmentVariable("KELMO_DB_PASSWORD"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        return db;
    }

private slots:
    void initTestCase()
    {
        // Always through a server: the embedded engine has no connection to stall.
        qputenv("KELMO_FIREBIRD_SERVIDOR", "1");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"))
            .setValue(QStringLiteral("Conexao/TempoLimiteComando"), 2);
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
        QVERIFY(TestDatabase::serverPort() > 0);
    }
    void cleanupTestCase()
    {
        QSqlDatabase::removeDatabase(QStringLiteral("direto"));
        m_db.reset();
    }

    void embeddedEngineArmsNothing()
    {
        TServerConfiguration cfg;
        cfg.database = m_db->path();
        const TDatabaseCallDeadline deadline(cfg);
        QCOMPARE(deadline.within().count(), 0);
        QVERIFY(!deadline.expired());
    }

    void stalledServer_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("statement") << "statement";
        QTest::newRow("further rows of an open result") << "fetch";
        QTest::newRow("change") << "change";
    }
    // Through the query component, as the shell calls the database: the deadline is its own.
    void stalledServer()
    {
        QFETCH(QString, step);
        StallingProxy proxy(TestDatabase::serverPort());
        TServerConfiguration cfg;
        cfg.host = QStringLiteral("127.0.0.1");
        cfg.port = proxy.port();
        cfg.database = m_db->path();
        TConexaoBanco::closeThreadConnection();
        TConexaoBanco::setConfiguracao(cfg);

        TSQLMGR query;
        query.ComandoSQL(QStringLiteral("select count(*) as N from TPARAMETRO"));
        QVERIFY(query.FN(QStringLiteral("N")).AsInteger() > 0);
        if (step == u"fetch") {
            // More rows than the client library fetches in one go.
            query.GetInstanceFactory()->PacketRecords = 1;
            query.ComandoSQL(QStringLiteral("select a.RDB$TYPE_NAME as T from RDB$TYPES a cross join RDB$TYPES b"));
            QVERIFY(!query.Eof());
        }
        proxy.stall();

        // Should the deadline not fire, the test still ends, failing on the time it took.
        const TDeadlineScope guard(TDeadlineWatch::Clock::now() + std::chrono::seconds(40),
                                   [port = proxy.port()] { cutConnectionsTo("127.0.0.1", port); });
        QElapsedTimer clock;
        clock.start();
        QString error;
        try {
            if (step == u"statement")
                query.ComandoSQL(QStringLiteral("select BDPARAM from TPARAMETRO"));
            else if (step == u"fetch")
                query.RecordCount();
            else
                query.ComandoSQL(QStringLiteral("update TPARAMETRO set BDVALORSTR = 'meio caminho' "
                                                "where BDPARAM = 'NOVOVISUAL'"),
                                 true);
        } catch (const EDatabaseError &e) {
            error = e.Message();
        }
        const qint64 took = clock.elapsed();
        qInfo("failed after %lld ms: %s", took, qPrintable(error));
        QCOMPARE(error, QStringLiteral("O servidor do banco de dados não respondeu em 2 s."));
        QVERIFY2(took >= 1900 && took < 20000, qPrintable(QString::number(took)));
        query.Close();
        TConexaoBanco::closeThreadConnection();

        // The change that was under way is not there, and the database still serves.
        QSqlDatabase other = direct(m_db->path());
        QVERIFY2(other.open(), qPrintable(other.lastError().text()));
        {
            QSqlQuery check(other);
            QVERIFY(check.exec(QStringLiteral("select count(*) from TPARAMETRO where BDVALORSTR = 'meio caminho'")));
            QVERIFY(check.next());
            QCOMPARE(check.value(0).toInt(), 0);
        }
        other.close();
    }
};

QTEST_GUILESS_MAIN(TstServidorParado)
#include "tst_servidorparado.moc"
