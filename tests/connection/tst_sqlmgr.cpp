#include "conexaobanco.h"
#include "exception.h"
#include "testdatabase.h"
#include "tsqlmgr.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class TstSqlMgr : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        TSQLMGR mgr;
        mgr.ComandoSQL(QStringLiteral("create table TTESTE (BDCOD integer not null primary key, "
                                      "BDNOME varchar(100), BDFLAG varchar(5), BDDATA date, BDMOMENTO timestamp)"),
                       true);
        const QVariantList rows[] = {
            {1, QStringLiteral("Ação Contábil"), QStringLiteral("TRUE"), QDate(2026, 1, 31),
             QDateTime(QDate(2026, 1, 31), QTime(8, 30))},
            {2, QStringLiteral("O'Brien \\' --"), QStringLiteral("FALSE"), QVariant(), QVariant()},
            {3, QStringLiteral("Terceiro"), QVariant(), QDate(2025, 12, 1), QVariant()},
            {4, QStringLiteral("Quarto"), QStringLiteral("T"), QVariant(), QVariant()},
            {5, QStringLiteral("Quinto"), QStringLiteral("F"), QVariant(), QVariant()},
        };
        for (const QVariantList &r : rows)
            mgr.ComandoSQLParams(QStringLiteral("insert into TTESTE values (?, ?, ?, ?, ?)"), r, true);
    }

    void cleanupTestCase() { m_db.reset(); }

    void readsTypedFields()
    {
        TSQLMGR mgr;
        mgr.ComandoSQL(QStringLiteral("select * from TTESTE where BDCOD = 1"));
        QVERIFY(!mgr.IsEmpty());
        QCOMPARE(mgr.FN(QStringLiteral("bdnome")).AsString(), QStringLiteral("Ação Contábil"));
        QCOMPARE(mgr.FN(QStringLiteral("BDCOD")).AsInteger(), 1);
        QVERIFY(mgr.FN(QStringLiteral("BDFLAG")).AsBoolean());
        QCOMPARE(mgr.FN(QStringLiteral("BDDATA")).AsDateTime(), QDateTime(QDate(2026, 1, 31), QTime(0, 0)));
        QCOMPARE(mgr.FN(QStringLiteral("BDMOMENTO")).AsDateTime(), QDateTime(QDate(2026, 1, 31), QTime(8, 30)));
        QCOMPARE(mgr.FN(QStringLiteral("BDDATA")).AsString(), QStringLiteral("31/01/2026"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, mgr.FN(QStringLiteral("NAOEXISTE")));
    }

    void booleanTexts_data()
    {
        QTest::addColumn<int>("cod");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("TRUE") << 1 << true << false;
        QTest::newRow("FALSE") << 2 << false << false;
        QTest::newRow("null") << 3 << false << true;
        QTest::newRow("T") << 4 << true << false;
        QTest::newRow("F") << 5 << false << false;
    }
    void booleanTexts()
    {
        QFETCH(int, cod);
        QFETCH(bool, expected);
        QFETCH(bool, isNull);
        TSQLMGR mgr;
        mgr.ComandoSQLParams(QStringLiteral("select BDFLAG from TTESTE where BDCOD = ?"), {cod});
        QCOMPARE(mgr.FN(QStringLiteral("BDFLAG")).AsBoolean(), expected);
        QCOMPARE(mgr.FN(QStringLiteral("BDFLAG")).IsNull(), isNull);
    }

    void emptyResultReadsAsDefaults()
    {
        TSQLMGR mgr;
        mgr.ComandoSQL(QStringLiteral("select * from TTESTE where BDCOD = -1"));
        QVERIFY(mgr.IsEmpty());
        QVERIFY(mgr.Eof());
        QCOMPARE(mgr.RecordCount(), 0);
        // Even a name the result does not have: callers read fields of empty results blindly.
        for (const QString &col : {QStringLiteral("BDNOME"), QStringLiteral("QUALQUER")}) {
            QCOMPARE(mgr.FN(col).AsString(), QString());
            QCOMPARE(mgr.FN(col).AsInteger(), 0);
            QCOMPARE(mgr.FN(col).AsBoolean(), false);
            QVERIFY(mgr.FN(col).IsNull());
            QVERIFY(!mgr.FN(col).AsDateTime().isValid());
        }
    }

    void boundValuesAreNeverSpliced()
    {
        const QString hostile = QStringLiteral("O'Brien \\' --");
        TSQLMGR mgr;
        mgr.ComandoSQLParams(QStringLiteral("select BDCOD from TTESTE where BDNOME = ?"), {hostile});
        QCOMPARE(mgr.RecordCount(), 1);
        QCOMPARE(mgr.FN(QStringLiteral("BDCOD")).AsInteger(), 2);

        mgr.ComandoSQLParams(QStringLiteral("update TTESTE set BDFLAG = ? where BDNOME = ?"),
                       {QStringLiteral("FALSE"), QStringLiteral("x' or '1'='1")}, true);
        QCOMPARE(mgr.RowsAffected(), 0);
        mgr.ComandoSQL(QStringLiteral("select count(*) as N from TTESTE"));
        QCOMPARE(mgr.FN(QStringLiteral("N")).AsInteger(), 5);
    }

    void navigationVisitsEveryRowOnce_data()
    {
        QTest::addColumn<int>("packet");
        QTest::newRow("whole result") << -1;
        QTest::newRow("packets of 2") << 2;
        QTest::newRow("packets of 1") << 1;
    }
    void navigationVisitsEveryRowOnce()
    {
        QFETCH(int, packet);
        TSQLMGR mgr;
        mgr.GetInstanceFactory()->PacketRecords = packet;
        mgr.ComandoSQL(QStringLiteral("select BDCOD from TTESTE order by BDCOD"));
        QList<int> seen;
        for (mgr.First(); !mgr.Eof(); mgr.Next())
            seen << mgr.FN(QStringLiteral("BDCOD")).AsInteger();
        QCOMPARE(seen, QList<int>({1, 2, 3, 4, 5}));
        QCOMPARE(mgr.RecordCount(), 5);
        mgr.First();
        QCOMPARE(mgr.FN(QStringLiteral("BDCOD")).AsInteger(), 1);
    }

    void packetWithoutFetchOnDemandStopsAtThePacket()
    {
        TSQLMGR mgr;
        auto *ds = mgr.GetInstanceFactory();
        ds->PacketRecords = 2;
        ds->FetchOnDemand = false;
        mgr.ComandoSQL(QStringLiteral("select BDCOD from TTESTE order by BDCOD"));
        int n = 0;
        for (mgr.First(); !mgr.Eof(); mgr.Next())
            ++n;
        QCOMPARE(n, 2);
        QCOMPARE(ds->GetNextPacket(), 2);
        QCOMPARE(mgr.RecordCount(), 4);
    }

    void searchKeyMovesToTheRow()
    {
        TSQLMGR mgr;
        mgr.ComandoSQL(QStringLiteral("select BDCOD, BDNOME from TTESTE order by BDCOD"));
        QVERIFY(mgr.SearchKey({QStringLiteral("BDNOME")}, {QStringLiteral("terceiro")}));
        QCOMPARE(mgr.FN(QStringLiteral("BDCOD")).AsInteger(), 3);
        QVERIFY(!mgr.SearchKey({QStringLiteral("BDCOD")}, {42}));
        QCOMPARE(mgr.FN(QStringLiteral("BDCOD")).AsInteger(), 3);
    }

    void failingStatementCarriesServerMessage()
    {
        TSQLMGR mgr;
        try {
            mgr.ComandoSQL(QStringLiteral("select BDNADA from TTESTE"));
            QFAIL("no exception");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("BDNADA")), qPrintable(e.Message()));
            QCOMPARE(e.ClassName(), QStringLiteral("EDatabaseError"));
        }
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 mgr.ComandoSQL(QStringLiteral("insert into TTESTE (BDCOD) values (1)"), true));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, mgr.Prepara(QStringLiteral("select * from TNAOEXISTE")));
    }

    void poolReusesAndResets()
    {
        TSQLMGR *a = TSQLMGR::getSQLMgr_do_Pool();
        a->GetInstanceFactory()->PacketRecords = 1;
        a->ComandoSQL(QStringLiteral("select BDCOD from TTESTE"));
        TSQLMGR::devolveSQLMgr_Pool(a);
        TSQLMGR *b = TSQLMGR::getSQLMgr_do_Pool();
        QCOMPARE(b, a);
        QVERIFY(b->IsEmpty());
        QCOMPARE(b->GetInstanceFactory()->PacketRecords, -1);
        TSQLMGR *c = TSQLMGR::getSQLMgr_do_Pool();
        QVERIFY(c != b);
        TSQLMGR::devolveSQLMgr_Pool(b);
        TSQLMGR::devolveSQLMgr_Pool(c);
    }

    void eachThreadHasItsOwnConnection()
    {
        QString main = TConexaoBanco::database().connectionName();
        QString other;
        int count = -1;
        QThread *t = QThread::create([&] {
            other = TConexaoBanco::database().connectionName();
            TSQLMGR mgr;
            mgr.ComandoSQL(QStringLiteral("select count(*) as N from TTESTE"));
            count = mgr.FN(QStringLiteral("N")).AsInteger();
        });
        t->start();
        QVERIFY(t->wait(30000));
        delete t;
        QCOMPARE(count, 5);
        QVERIFY(!other.isEmpty());
        QVERIFY(other != main);
        QVERIFY(!QSqlDatabase::contains(other)); // removed when the thread ended
    }

    void duplicateIndexesAreListed()
    {
        TSQLMGR mgr;
        QCOMPARE(TSQLMGR::GetListaIndicesDuplicados(nullptr), QString());
        mgr.ComandoSQL(QStringLiteral("create index IX_TESTE_NOME on TTESTE (BDNOME, BDFLAG)"), true);
        mgr.ComandoSQL(QStringLiteral("create index IX_TESTE_NOMEFLAG on TTESTE (BDNOME, BDFLAG)"), true);
        mgr.ComandoSQL(QStringLiteral("create index IX_TESTE_FLAGNOME on TTESTE (BDFLAG, BDNOME)"), true);
        mgr.ComandoSQL(QStringLiteral("create index IX_TESTE_COD on TTESTE (BDCOD)"), true);
        const QStringList list = TSQLMGR::GetListaIndicesDuplicados(nullptr).split(QLatin1Char('\n'));
        QCOMPARE(list.size(), 2);
        QVERIFY2(list.filter(QStringLiteral("IX_TESTE_NOMEFLAG duplica IX_TESTE_NOME ")).size() == 1,
                 qPrintable(list.join(QLatin1Char('|'))));
        // A plain index repeating the primary key is listed against the key's index.
        QVERIFY(list.filter(QStringLiteral("IX_TESTE_COD duplica ")).size() == 1);
        mgr.ComandoSQL(QStringLiteral("drop index IX_TESTE_COD"), true);
        mgr.ComandoSQL(QStringLiteral("drop index IX_TESTE_NOMEFLAG"), true);
        mgr.ComandoSQL(QStringLiteral("drop index IX_TESTE_FLAGNOME"), true);
        mgr.ComandoSQL(QStringLiteral("drop index IX_TESTE_NOME"), true);
    }

    void unusableDatabaseFileNamesTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a database") << QByteArray("isto não é um banco de dados\n");
    }
    void unusableDatabaseFileNamesTheFile()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("office.fdb"));
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const TServerConfiguration saved = TConexaoBanco::configuracao();
        TConexaoBanco::closeThreadConnection();
        TServerConfiguration cfg;
        cfg.database = path;
        TConexaoBanco::setConfiguracao(cfg);
        try {
            TSQLMGR mgr;
            mgr.ComandoSQL(QStringLiteral("select 1 from RDB$DATABASE"));
            QFAIL("opened an unusable database");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().contains(path), qPrintable(e.Message()));
        }
        TConexaoBanco::setConfiguracao(saved);
        TSQLMGR mgr;
        mgr.ComandoSQL(QStringLiteral("select count(*) as N from TTESTE"));
        QCOMPARE(mgr.FN(QStringLiteral("N")).AsInteger(), 5);
    }

    void configurationFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ServerConfiguration.con"));
        TServerConfiguration cfg;
        cfg.host = QStringLiteral("192.168.0.10");
        cfg.database = QStringLiteral("/dados/kelmo.fdb");
        cfg.appServer = QStringLiteral("192.168.0.10:8211");
        QVERIFY(cfg.save(path));
        QCOMPARE(TServerConfiguration::getServerIP(path), QStringLiteral("192.168.0.10"));
        const auto back = TServerConfiguration::load(path);
        QVERIFY(back);
        QVERIFY(!back->isEmbedded());
        QCOMPARE(back->database, cfg.database);
        QCOMPARE(THostPort::parse(back->appServer).port, 8211);
        QVERIFY(!TServerConfiguration::load(dir.filePath(QStringLiteral("nada.con"))));
    }

private:
    std::unique_ptr<TestDatabase> m_db;
};

QTEST_GUILESS_MAIN(TstSqlMgr)
#include "tst_sqlmgr.moc"
