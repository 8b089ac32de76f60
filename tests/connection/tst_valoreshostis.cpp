/*
 * Runs each text from hostileTexts through two statements from Sql::Inicio against a "demo"
 * TestDatabase: ConfigRegionalPendente inserts a row and ConfigRegionalCorrigida removes it. A
 * byte snapshot from databaseSnapshot is taken before each value and compared after it, so the
 * database must end up exactly as it started.
 */
#include "conexaobanco.h"
#include "exception.h"
#include "sqlcatalog.h"
#include "hostiletexts.h"
#include "testdatabase.h"
#include "tsqlmgr.h"

#include <QtTest>

// Hostile values through the shell's own office statements: each comes back verbatim, matched
// as a bound value, and nothing else in the database changes; one too long for its column is
// refused whole.
class TstValoresHostis : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;

private slots:
    void initTestCase()
    {
        // The demo database provides the TPENDENCIA_CONFIG_REG table used by these statements.
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
    }
    void cleanupTestCase() { m_db.reset(); }

    void hostileValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fits");
        for (const auto &[name, text] : hostileTexts())
            QTest::newRow(name) << text << (text.size() < 1000);
    }
    void hostileValues()
    {
        QFETCH(QString, value);
        QFETCH(bool, fits);
        const QByteArray before = databaseSnapshot();
        bool stored = true;
        try {
            TSQLMGR mgr;
            // The same value is bound to both placeholders.
            mgr.ComandoSQLParams(QLatin1String(Sql::Inicio::ConfigRegionalPendente), {value, value}, true);
        } catch (const EDatabaseError &) {
            stored = false;
        }
        // The insert must throw exactly when the value does not fit.
        QCOMPARE(stored, fits);
        if (fits) {
            TSQLMGR mgr;
            mgr.ComandoSQLParams(QStringLiteral("select BDMICRO, BDUSUARIO from TPENDENCIA_CONFIG_REG "
                                                "where BDMICRO = ? and BDUSUARIO = ?"),
                                 {value, value});
            QVERIFY(!mgr.IsEmpty());
            QCOMPARE(mgr.FN(QStringLiteral("BDMICRO")).AsString(), value);
            QCOMPARE(mgr.FN(QStringLiteral("BDUSUARIO")).AsString(), value);
            // Exactly one row matches.
            mgr.Next();
            QVERIFY(mgr.Eof());
            TSQLMGR remove;
            // Removing the row just inserted is what lets the final snapshot match the one taken
            // before.
            remove.ComandoSQLParams(QLatin1String(Sql::Inicio::ConfigRegionalCorrigida), {value, value}, true);
        }
        // This also holds for refused values, so nothing of a too-long value is left behind.
        QCOMPARE(databaseSnapshot(), before);
    }
};

QTEST_GUILESS_MAIN(TstValoresHostis)
#include "tst_valoreshostis.moc"
