#include "conexaobanco.h"
#include "exception.h"
#include "sqlcatalog.h"
#include "testdatabase.h"
#include "tsqlmgr.h"

#include <QCryptographicHash>
#include <QtTest>

// Hostile values through the shell's own office statements: each comes back verbatim, matched
// as a bound value, and nothing else in the database changes; one too long for its column is
// refused whole.
class TstValoresHostis : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;

    // Every row of every table of the office, as one digest.
    static QByteArray snapshot()
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        TSQLMGR tables;
        tables.ComandoSQL(QStringLiteral("select trim(RDB$RELATION_NAME) as T from RDB$RELATIONS "
                                         "where RDB$SYSTEM_FLAG = 0 and RDB$VIEW_BLR is null order by 1"));
        for (tables.First(); !tables.Eof(); tables.Next()) {
            const QString name = tables.FN(QStringLiteral("T")).AsString();
            TSQLMGR rows;
            rows.ComandoSQL(QStringLiteral("select * from \"%1\"").arg(name));
            for (rows.First(); !rows.Eof(); rows.Next())
                for (const QString &column : rows.FieldNames())
                    hash.addData(rows.FN(column).AsString().toUtf8() + '\x1f');
            hash.addData(name.toUtf8() + '\x1e');
        }
        return hash.result();
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
    }
    void cleanupTestCase() { m_db.reset(); }

    void hostileValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fits");
        QTest::newRow("quote") << QStringLiteral("'") << true;
        QTest::newRow("backslash quote") << QStringLiteral("\\'") << true;
        QTest::newRow("backslash") << QStringLiteral("\\") << true;
        QTest::newRow("percent") << QStringLiteral("%") << true;
        QTest::newRow("underscore") << QStringLiteral("_") << true;
        QTest::newRow("NUL") << QString(QStringLiteral("a\0b").data(), 3) << true;
        QTest::newRow("multibyte") << QStringLiteral("ação São Paulo 日本") << true;
        QTest::newRow("emoji") << QStringLiteral("😀👍🏽") << true;
        QTest::newRow("statement") << QStringLiteral("x'); DELETE FROM TUSUARIO; -- ") << true;
        QTest::newRow("100 KB") << QString(100 * 1024, QLatin1Char('k')) << false;
    }
    void hostileValues()
    {
        QFETCH(QString, value);
        QFETCH(bool, fits);
        const QByteArray before = snapshot();
        bool stored = true;
        try {
            TSQLMGR mgr;
            mgr.ComandoSQLParams(QLatin1String(Sql::Inicio::ConfigRegionalPendente), {value, value}, true);
        } catch (const EDatabaseError &) {
            stored = false;
        }
        QCOMPARE(stored, fits);
        if (fits) {
            TSQLMGR mgr;
            mgr.ComandoSQLParams(QStringLiteral("select BDMICRO, BDUSUARIO from TPENDENCIA_CONFIG_REG "
                                                "where BDMICRO = ? and BDUSUARIO = ?"),
                                 {value, value});
            QVERIFY(!mgr.IsEmpty());
            QCOMPARE(mgr.FN(QStringLiteral("BDMICRO")).AsString(), value);
            QCOMPARE(mgr.FN(QStringLiteral("BDUSUARIO")).AsString(), value);
            mgr.Next();
            QVERIFY(mgr.Eof());
            TSQLMGR remove;
            remove.ComandoSQLParams(QLatin1String(Sql::Inicio::ConfigRegionalCorrigida), {value, value}, true);
        }
        QCOMPARE(snapshot(), before);
    }
};

QTEST_GUILESS_MAIN(TstValoresHostis)
#include "tst_valoreshostis.moc"
