/*
 * Exercises TSQLMGR against a throwaway database that TestDatabase sets up for the whole run.
 * initTestCase creates table TTESTE with five rows, and the later slots read those rows. Every
 * slot therefore assumes that the table and its five rows are still in place, until
 * cleanupTestCase drops the database. Each slot builds its own TSQLMGR, runs statements through
 * ComandoSQL or ComandoSQLParams, and reads results through FN, the navigation calls and the pool.
 * It also covers TConexaoBanco's per-thread connections and configuration. Slots that add indexes
 * or tables, or switch the configuration, undo that before returning so the slots after them see
 * the same state.
 */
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
        // Held in a unique_ptr so the database outlives every slot and is released only in
        // cleanupTestCase.
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        TSQLMGR mgr;
        // Passes true, as every statement in these tests that changes data or metadata does; plain
        // selects leave the argument out.
        mgr.ComandoSQL(QStringLiteral("create table TTESTE (BDCOD integer not null primary key, "
                                      "BDNOME varchar(100), BDFLAG varchar(5), BDDATA date, BDMOMENTO timestamp)"),
                       true);
        // Row 2 holds quotes, a backslash and a comment marker; row 3 has a null flag; rows 4 and
        // 5 use one-letter flags. Later slots pick rows by these codes and several count on
        // exactly five rows.
        const QVariantList rows[] = {
            {1, QStringLiteral("Ação Contábil"), QStringLiteral("TRUE"), QDate(2026, 1, 31),
             QDateTime(QDate(2026, 1, 31), QTime(8, 30))},
            {2, QStringLiteral("O'Brien \\' --"), QStringLiteral("FALSE"), QVariant(), QVariant()},
            {3, QStringLiteral("Terceiro"), QVariant(), QDate(2025, 12, 1), QVariant()},
            {4, QStringLiteral("Quarto"), QStringLiteral("T"), QVariant(), QVariant()},
            {5, QStringLiteral("Quinto"), QStringLiteral("F"), QVariant(), QVariant()},
        };
        // Bound as parameters, so row 2's quotes are stored exactly as written.
        for (const QVariantList &r : rows)
            mgr.ComandoSQLParams(QStringLiteral("insert into TTESTE values (?, ?, ?, ?, ?)"), r, true);
    }

    void cleanupTestCase() { m_db.reset(); }

    void readsTypedFields()
    {
        TSQLMGR mgr;
        mgr.ComandoSQL(QStringLiteral("select * from TTESTE where BDCOD = 1"));
        QVERIFY(!mgr.IsEmpty());
        // Asked for in lower case and still found, so FN matches field names without regard to
        // case.
        QCOMPARE(mgr.FN(QStringLiteral("bdnome")).AsString(), QStringLiteral("Ação Contábil"));
        QCOMPARE(mgr.FN(QStringLiteral("BDCOD")).AsInteger(), 1);
        // The stored text "TRUE" reads as true.
        QVERIFY(mgr.FN(QStringLiteral("BDFLAG")).AsBoolean());
        // A date column read as a date-time comes back at midnight of that day.
        QCOMPARE(mgr.FN(QStringLiteral("BDDATA")).AsDateTime(), QDateTime(QDate(2026, 1, 31), QTime(0, 0)));
        QCOMPARE(mgr.FN(QStringLiteral("BDMOMENTO")).AsDateTime(), QDateTime(QDate(2026, 1, 31), QTime(8, 30)));
        // AsString formats a date as day/month/year with leading zeros.
        QCOMPARE(mgr.FN(QStringLiteral("BDDATA")).AsString(), QStringLiteral("31/01/2026"));
        // On a result with rows, an unknown name throws; on an empty result it does not, as
        // emptyResultReadsAsDefaults shows.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, mgr.FN(QStringLiteral("NAOEXISTE")));
    }

    // Each column type reads as the same Qt type whether it holds a value or null.
    void valuesKeepTheirTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("integer") << QStringLiteral("integer") << QStringLiteral("-7") << QVariant(-7);
        QTest::newRow("smallint") << QStringLiteral("smallint") << QStringLiteral("12") << QVariant(12);
        // 9000000000 does not fit in 32 bits, so a bigint must come back as qlonglong, not int.
        QTest::newRow("bigint") << QStringLiteral("bigint") << QStringLiteral("9000000000") << QVariant(qlonglong(9000000000));
        // Scaled numerics come back as double; the next row checks that a small precision makes no
        // difference.
        QTest::newRow("numeric") << QStringLiteral("numeric(15,2)") << QStringLiteral("-4.25") << QVariant(-4.25);
        QTest::newRow("numeric(4,1)") << QStringLiteral("numeric(4,1)") << QStringLiteral("1.5") << QVariant(1.5);
        QTest::newRow("double") << QStringLiteral("double precision") << QStringLiteral("5.5") << QVariant(5.5);
        QTest::newRow("float") << QStringLiteral("float") << QStringLiteral("6.25") << QVariant(6.25);
        QTest::newRow("date") << QStringLiteral("date") << QStringLiteral("'2026-01-31'") << QVariant(QDate(2026, 1, 31));
        QTest::newRow("time") << QStringLiteral("time") << QStringLiteral("'08:30:01.123'") << QVariant(QTime(8, 30, 1, 123));
        QTest::newRow("timestamp") << QStringLiteral("timestamp") << QStringLiteral("'2026-01-31 08:30:01.456'")
                                   << QVariant(QDateTime(QDate(2026, 1, 31), QTime(8, 30, 1, 456)));
        QTest::newRow("varchar") << QStringLiteral("varchar(10)") << QStringLiteral("'Ação'") << QVariant(QStringLiteral("Ação"));
        QTest::newRow("boolean") << QStringLiteral("boolean") << QStringLiteral("true") << QVariant(true);
        // A text blob comes back as raw bytes (QByteArray), not as QString.
        QTest::newRow("text blob") << QStringLiteral("blob sub_type text") << QStringLiteral("'texto longo'") << QVariant(QByteArray("texto longo"));
    }
    void valuesKeepTheirTypes()
    {
        QFETCH(QString, type);
        QFETCH(QString, literal);
        QFETCH(QVariant, expected);
        TSQLMGR mgr;
        // RDB$DATABASE has a single row, so the select yields one row: V holds the cast literal
        // and N a null of the same declared type.
        mgr.ComandoSQL(QStringLiteral("select cast(%1 as %2) as V, cast(null as %2) as N from RDB$DATABASE").arg(literal, type));
        const QVariant value = mgr.FN(QStringLiteral("V")).Value();
        const QVariant null = mgr.FN(QStringLiteral("N")).Value();
        QCOMPARE(value, expected);
        QCOMPARE(value.metaType(), expected.metaType());
        // A null keeps the column's type instead of becoming an untyped invalid QVariant.
        QCOMPARE(null.metaType(), expected.metaType());
        QVERIFY(null.isNull());
    }

    void aggregatesAndCharColumns()
    {
        TSQLMGR mgr;
        // Rows 3 and 4 give count 2 and a list of two names; count(*) must come back as qlonglong,
        // and list() as a blob read as bytes.
        mgr.ComandoSQL(QStringLiteral("select count(*) as N, list(trim(BDNOME)) as L from TTESTE where BDCOD in (3, 4)"));
        const QVariant n = mgr.FN(QStringLiteral("N")).Value();
        QCOMPARE(n.metaType(), QMetaType::fromType<qlonglong>());
        QCOMPARE(n.toLongLong(), 2);
        QCOMPARE(mgr.FN(QStringLiteral("L")).Value().metaType(), QMetaType::fromType<QByteArray>());
        // Neither name has a comma, so splitting the decoded list on commas gives exactly two
        // items.
        QCOMPARE(QString::fromUtf8(mgr.FN(QStringLiteral("L")).Value().toByteArray()).split(QLatin1Char(',')).size(), 2);
        // Fixed-width text keeps its padding, as the system's own columns (CHAR) always read.
        mgr.ComandoSQL(QStringLiteral("select RDB$RELATION_NAME as R from RDB$RELATIONS where RDB$RELATION_NAME = 'TTESTE'"));
        QCOMPARE(mgr.FN(QStringLiteral("R")).AsString().trimmed(), QStringLiteral("TTESTE"));
        QVERIFY(mgr.FN(QStringLiteral("R")).AsString().startsWith(QStringLiteral("TTESTE ")));
    }

    // A text where the column wants a number is refused, not stored as 0.
    void unconvertibleValueIsRefused()
    {
        TSQLMGR mgr;
        // "abc" cannot become an integer, so the update must throw instead of writing 0 into row
        // 5.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 mgr.ComandoSQLParams(QStringLiteral("update TTESTE set BDCOD = ? where BDCOD = 5"),
                                                      {QStringLiteral("abc")}, true));
        // The text "5" converts cleanly, and finding row 5 still present shows the refused update
        // changed nothing.
        mgr.ComandoSQLParams(QStringLiteral("select count(*) as N from TTESTE where BDCOD = ?"), {QStringLiteral("5")});
        QCOMPARE(mgr.FN(QStringLiteral("N")).AsInteger(), 1);
    }

    void booleanTexts_data()
    {
        QTest::addColumn<int>("cod");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("isNull");
        // Each code names a row from initTestCase, and each row's flag is read back as a boolean.
        QTest::newRow("TRUE") << 1 << true << false;
        QTest::newRow("FALSE") << 2 << false << false;
        // Row 3's null flag reads as false through AsBoolean, yet IsNull still reports it.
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
        // No row has code -1, so the result is empty from the start.
        mgr.ComandoSQL(QStringLiteral("select * from TTESTE where BDCOD = -1"));
        QVERIFY(mgr.IsEmpty());
        QVERIFY(mgr.Eof());
        QCOMPARE(mgr.RecordCount(), 0);
        // Even a name the result does not have: callers read fields of empty results blindly.
        for (const QString &col : {QStringLiteral("BDNOME"), QStringLiteral("QUALQUER")}) {
            // Every accessor gives its type's default here, and nothing throws, even for the name
            // that is not a column.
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
        // The value is compared as one whole text, so exactly row 2 matches.
        mgr.ComandoSQLParams(QStringLiteral("select BDCOD from TTESTE where BDNOME = ?"), {hostile});
        QCOMPARE(mgr.RecordCount(), 1);
        QCOMPARE(mgr.FN(QStringLiteral("BDCOD")).AsInteger(), 2);

        // Spliced into the SQL, the second value would match every row; bound, it matches no name,
        // so no row is touched.
        mgr.ComandoSQLParams(QStringLiteral("update TTESTE set BDFLAG = ? where BDNOME = ?"),
                       {QStringLiteral("FALSE"), QStringLiteral("x' or '1'='1")}, true);
        QCOMPARE(mgr.RowsAffected(), 0);
        mgr.ComandoSQL(QStringLiteral("select count(*) as N from TTESTE"));
        // The table still has its five rows.
        QCOMPARE(mgr.FN(QStringLiteral("N")).AsInteger(), 5);
    }

    void navigationVisitsEveryRowOnce_data()
    {
        QTest::addColumn<int>("packet");
        // -1 fetches the whole result at once; the other rows split it into packets of 2 and of 1.
        QTest::newRow("whole result") << -1;
        QTest::newRow("packets of 2") << 2;
        QTest::newRow("packets of 1") << 1;
    }
    void navigationVisitsEveryRowOnce()
    {
        QFETCH(int, packet);
        TSQLMGR mgr;
        // PacketRecords on the dataset from GetInstanceFactory sets how many rows each fetch
        // brings in. With fetch on demand left as it is, Next keeps fetching until all five rows
        // have been seen.
        mgr.GetInstanceFactory()->PacketRecords = packet;
        mgr.ComandoSQL(QStringLiteral("select BDCOD from TTESTE order by BDCOD"));
        QList<int> seen;
        for (mgr.First(); !mgr.Eof(); mgr.Next())
            seen << mgr.FN(QStringLiteral("BDCOD")).AsInteger();
        QCOMPARE(seen, QList<int>({1, 2, 3, 4, 5}));
        QCOMPARE(mgr.RecordCount(), 5);
        // First after Eof goes back to row 1, so the rows fetched earlier are kept and not thrown
        // away.
        mgr.First();
        QCOMPARE(mgr.FN(QStringLiteral("BDCOD")).AsInteger(), 1);
    }

    void packetWithoutFetchOnDemandStopsAtThePacket()
    {
        TSQLMGR mgr;
        auto *ds = mgr.GetInstanceFactory();
        ds->PacketRecords = 2;
        // With fetch on demand off, Next stops at the end of the first packet: 2 of the 5 rows.
        ds->FetchOnDemand = false;
        mgr.ComandoSQL(QStringLiteral("select BDCOD from TTESTE order by BDCOD"));
        int n = 0;
        for (mgr.First(); !mgr.Eof(); mgr.Next())
            ++n;
        QCOMPARE(n, 2);
        // GetNextPacket fetches the next 2 rows and returns that count, so RecordCount grows from
        // 2 to 4.
        QCOMPARE(ds->GetNextPacket(), 2);
        QCOMPARE(mgr.RecordCount(), 4);
    }

    void searchKeyMovesToTheRow()
    {
        TSQLMGR mgr;
        mgr.ComandoSQL(QStringLiteral("select BDCOD, BDNOME from TTESTE order by BDCOD"));
        // "terceiro" finds "Terceiro", so SearchKey compares text without regard to case and moves
        // the cursor to row 3.
        QVERIFY(mgr.SearchKey({QStringLiteral("BDNOME")}, {QStringLiteral("terceiro")}));
        QCOMPARE(mgr.FN(QStringLiteral("BDCOD")).AsInteger(), 3);
        // When no row matches, SearchKey returns false and leaves the cursor where it was.
        QVERIFY(!mgr.SearchKey({QStringLiteral("BDCOD")}, {42}));
        QCOMPARE(mgr.FN(QStringLiteral("BDCOD")).AsInteger(), 3);
    }

    void failingStatementCarriesServerMessage()
    {
        TSQLMGR mgr;
        try {
            // The column does not exist, so the server's message must name it.
            mgr.ComandoSQL(QStringLiteral("select BDNADA from TTESTE"));
            QFAIL("no exception");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("BDNADA")), qPrintable(e.Message()));
            QCOMPARE(e.ClassName(), QStringLiteral("EDatabaseError"));
        }
        // Code 1 already exists, so the primary key rejects the insert.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 mgr.ComandoSQL(QStringLiteral("insert into TTESTE (BDCOD) values (1)"), true));
        // Prepara alone raises the error for a missing table, without running the statement.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, mgr.Prepara(QStringLiteral("select * from TNAOEXISTE")));
    }

    void poolReusesAndResets()
    {
        // The pool hands out an object; the test changes its packet size and leaves a result open
        // before giving it back.
        TSQLMGR *a = TSQLMGR::getSQLMgr_do_Pool();
        a->GetInstanceFactory()->PacketRecords = 1;
        a->ComandoSQL(QStringLiteral("select BDCOD from TTESTE"));
        TSQLMGR::devolveSQLMgr_Pool(a);
        // Getting an object right after returning one yields the same object, now reset: empty,
        // and with PacketRecords back at -1.
        TSQLMGR *b = TSQLMGR::getSQLMgr_do_Pool();
        QCOMPARE(b, a);
        QVERIFY(b->IsEmpty());
        QCOMPARE(b->GetInstanceFactory()->PacketRecords, -1);
        // While b is still checked out, the pool hands out a different object.
        TSQLMGR *c = TSQLMGR::getSQLMgr_do_Pool();
        QVERIFY(c != b);
        TSQLMGR::devolveSQLMgr_Pool(b);
        TSQLMGR::devolveSQLMgr_Pool(c);
    }

    void eachThreadHasItsOwnConnection()
    {
        // current_connection is the id of the attachment the calling thread's TSQLMGR uses.
        const auto attachment = [] {
            TSQLMGR mgr;
            mgr.ComandoSQL(QStringLiteral("select current_connection as C from RDB$DATABASE"));
            return mgr.FN(QStringLiteral("C")).AsLargeInt();
        };
        const qint64 main = attachment();
        qint64 other = -1;
        int count = -1;
        // Runs on a new thread, which must get its own attachment yet see the same committed five
        // rows.
        QThread *t = QThread::create([&] {
            other = attachment();
            TSQLMGR mgr;
            mgr.ComandoSQL(QStringLiteral("select count(*) as N from TTESTE"));
            count = mgr.FN(QStringLiteral("N")).AsInteger();
        });
        t->start();
        // Waits up to 30 seconds so a hung thread fails the test instead of blocking it.
        QVERIFY(t->wait(30000));
        delete t;
        QCOMPARE(count, 5);
        QVERIFY(other > 0);
        QVERIFY(other != main);
        // The monitoring tables show this thread's attachment, and no longer the one of the thread that ended.
        const auto attached = [](qint64 id) {
            TSQLMGR mgr;
            mgr.ComandoSQLParams(QStringLiteral("select count(*) as N from MON$ATTACHMENTS where MON$ATTACHMENT_ID = ?"),
                                 {id});
            return mgr.FN(QStringLiteral("N")).AsInteger();
        };
        QCOMPARE(attached(main), 1);
        // Once the thread has ended, its attachment no longer appears, while the main thread's
        // remains.
        QCOMPARE(attached(other), 0);
    }

    // The shell's first attach runs on a worker while the window is built: this thread takes that
    // attachment over instead of opening a second one, and a configuration changed meanwhile wins.
    void firstAttachOnAWorkerIsTakenOver()
    {
        const auto count = [](const QString &sql) {
            TSQLMGR mgr;
            mgr.ComandoSQL(sql);
            return mgr.FN(QStringLiteral("N")).AsInteger();
        };
        const QString userAttachments =
            QStringLiteral("select count(*) as N from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0");
        const QString testTables =
            QStringLiteral("select count(*) as N from RDB$RELATIONS where RDB$RELATION_NAME = 'TTESTE'");
        // Drops this thread's connection so the next TSQLMGR must use the one the worker opens.
        TConexaoBanco::closeThreadConnection();
        TConexaoBanco::abreEmSegundoPlano();
        TConexaoBanco::aguardaSegundoPlano();
        // After this pause, an attachment opened from now on would carry a timestamp later than
        // worked; an earlier one proves the worker's attachment was taken over.
        QThread::msleep(100);
        const QDateTime worked = QDateTime::currentDateTime();
        {
            TSQLMGR mgr;
            mgr.ComandoSQL(QStringLiteral(
                "select MON$TIMESTAMP as T from MON$ATTACHMENTS where MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
            QVERIFY2(mgr.FN(QStringLiteral("T")).AsDateTime() < worked, "attached again");
        }
        // Only one user attachment exists, so no second one was opened.
        QCOMPARE(count(userAttachments), 1);
        QCOMPARE(count(testTables), 1);

        const TServerConfiguration original = TConexaoBanco::configuracao();
        TestDatabase other; // becomes the configuration
        QVERIFY(other.isValid());
        const TServerConfiguration changed = TConexaoBanco::configuracao();
        // Starts the worker with the original configuration, then switches to the other database
        // before this thread uses a connection.
        TConexaoBanco::setConfiguracao(original);
        TConexaoBanco::abreEmSegundoPlano();
        TConexaoBanco::setConfiguracao(changed);
        // Zero test tables means the switched configuration was used, not the attachment the
        // worker opened.
        QCOMPARE(count(testTables), 0); // the other database, not the worker's
        // Closing and restoring lets the next TSQLMGR attach to the first database again, where
        // TTESTE exists.
        TConexaoBanco::closeThreadConnection();
        TConexaoBanco::setConfiguracao(original);
        QCOMPARE(count(testTables), 1);
    }

    // Selects read without committing anything: the attachment's own page writes stay where they
    // were however many run (a write transaction per select cost a few synchronous writes each).
    void selectsWriteNoPages()
    {
        // Reads the page-write count of this thread's own attachment from the monitoring tables.
        const auto pageWrites = [] {
            TSQLMGR mgr;
            mgr.ComandoSQL(QStringLiteral(
                "select s.MON$PAGE_WRITES as W from MON$IO_STATS s join MON$ATTACHMENTS a on a.MON$STAT_ID = s.MON$STAT_ID "
                "where a.MON$ATTACHMENT_ID = current_connection"));
            return mgr.FN(QStringLiteral("W")).AsLargeInt();
        };
        TSQLMGR mgr;
        // One select runs before the baseline, so the first use of the connection is not counted.
        mgr.ComandoSQL(QStringLiteral("select BDNOME from TTESTE where BDCOD = 1"));
        const qint64 before = pageWrites();
        for (int i = 0; i < 50; ++i) {
            // 1 + i % 5 walks codes 1 to 5, and every one of them exists, so each result has a
            // row.
            mgr.ComandoSQLParams(QStringLiteral("select BDNOME from TTESTE where BDCOD = ?"), {1 + i % 5});
            QVERIFY(!mgr.IsEmpty());
            mgr.ComandoSQL(QStringLiteral("select count(*) as N from TTESTE"));
            QCOMPARE(mgr.FN(QStringLiteral("N")).AsInteger(), 5);
        }
        const qint64 written = pageWrites() - before;
        // 50 loops of two selects each make 100 selects.
        qInfo("%lld page writes over 100 selects", written);
        QVERIFY2(written < 10, qPrintable(QString::number(written)));
    }

    // Two results of the same text open at once: each reads its own rows.
    void sameStatementOpenTwice()
    {
        const QString sql = QStringLiteral("select BDCOD from TTESTE order by BDCOD");
        TSQLMGR outer, inner;
        // With packets of 1, both results still have rows waiting to be fetched while the other
        // one runs.
        outer.GetInstanceFactory()->PacketRecords = 1;
        inner.GetInstanceFactory()->PacketRecords = 1;
        outer.ComandoSQL(sql);
        QList<int> pairs;
        for (outer.First(); !outer.Eof(); outer.Next()) {
            // Rerunning inner and stepping once puts it on its second row, code 2, whatever row
            // outer is on.
            inner.ComandoSQL(sql);
            inner.Next();
            pairs << outer.FN(QStringLiteral("BDCOD")).AsInteger() * 10 + inner.FN(QStringLiteral("BDCOD")).AsInteger();
        }
        // Each pair is outer × 10 + 2, so the list runs from 12 to 52, with outer still visiting
        // every row.
        QCOMPARE(pairs, QList<int>({12, 22, 32, 42, 52}));
    }

    // A table that selects here have read can be changed and dropped by this connection, and a
    // select on it afterwards sees it gone.
    void metadataChangesAfterReads()
    {
        TSQLMGR mgr;
        mgr.ComandoSQL(QStringLiteral("create table TTEMPORARIA (BDCOD integer)"), true);
        mgr.ComandoSQL(QStringLiteral("insert into TTEMPORARIA values (7)"), true);
        const QString sql = QStringLiteral("select BDCOD from TTEMPORARIA");
        mgr.ComandoSQL(sql);
        QCOMPARE(mgr.FN(QStringLiteral("BDCOD")).AsInteger(), 7);
        // Leaves a prepared statement on the table in place when the alter runs.
        mgr.Prepara(sql);
        mgr.ComandoSQL(QStringLiteral("alter table TTEMPORARIA add BDNOME varchar(10)"), true);
        mgr.ComandoSQL(QStringLiteral("select * from TTEMPORARIA"));
        // The column just added shows up, so no field list from before the alter is reused.
        QCOMPARE(mgr.FieldNames(), QStringList({QStringLiteral("BDCOD"), QStringLiteral("BDNOME")}));
        mgr.ComandoSQL(sql);
        mgr.ComandoSQL(QStringLiteral("drop table TTEMPORARIA"), true);
        // The table has been dropped, so running the earlier text again must fail.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, mgr.ComandoSQL(sql));
    }

    void duplicateIndexesAreListed()
    {
        TSQLMGR mgr;
        // With no duplicate indexes yet, the list is an empty string.
        QCOMPARE(TSQLMGR::GetListaIndicesDuplicados(nullptr), QString());
        // NOME and NOMEFLAG have the same columns in the same order; FLAGNOME has them reversed,
        // and COD repeats the primary key's column.
        mgr.ComandoSQL(QStringLiteral("create index IX_TESTE_NOME on TTESTE (BDNOME, BDFLAG)"), true);
        mgr.ComandoSQL(QStringLiteral("create index IX_TESTE_NOMEFLAG on TTESTE (BDNOME, BDFLAG)"), true);
        mgr.ComandoSQL(QStringLiteral("create index IX_TESTE_FLAGNOME on TTESTE (BDFLAG, BDNOME)"), true);
        mgr.ComandoSQL(QStringLiteral("create index IX_TESTE_COD on TTESTE (BDCOD)"), true);
        const QStringList list = TSQLMGR::GetListaIndicesDuplicados(nullptr).split(QLatin1Char('\n'));
        // Exactly two lines: NOMEFLAG against NOME, and COD against the key's index. The reversed
        // FLAGNOME is not listed.
        QCOMPARE(list.size(), 2);
        QVERIFY2(list.filter(QStringLiteral("IX_TESTE_NOMEFLAG duplica IX_TESTE_NOME ")).size() == 1,
                 qPrintable(list.join(QLatin1Char('|'))));
        // A plain index repeating the primary key is listed against the key's index.
        QVERIFY(list.filter(QStringLiteral("IX_TESTE_COD duplica ")).size() == 1);
        // Drops every index it created, so TTESTE is left as the other slots expect.
        mgr.ComandoSQL(QStringLiteral("drop index IX_TESTE_COD"), true);
        mgr.ComandoSQL(QStringLiteral("drop index IX_TESTE_NOMEFLAG"), true);
        mgr.ComandoSQL(QStringLiteral("drop index IX_TESTE_FLAGNOME"), true);
        mgr.ComandoSQL(QStringLiteral("drop index IX_TESTE_NOME"), true);
    }

    void unusableDatabaseFileNamesTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Empty content means the file is never written, so the path does not exist.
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
        // Closing this thread's connection makes the next TSQLMGR attach using the new
        // configuration.
        TConexaoBanco::closeThreadConnection();
        TServerConfiguration cfg;
        cfg.database = path;
        TConexaoBanco::setConfiguracao(cfg);
        try {
            TSQLMGR mgr;
            mgr.ComandoSQL(QStringLiteral("select 1 from RDB$DATABASE"));
            QFAIL("opened an unusable database");
        } catch (const EDatabaseError &e) {
            // The error names the file itself, both when it is missing and when it holds no
            // database.
            QVERIFY2(e.Message().contains(path), qPrintable(e.Message()));
        }
        // Restoring the saved configuration is enough for the next TSQLMGR to reach the test
        // database again.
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
        // Saves host, database and application server to the file, then reads them back.
        QVERIFY(cfg.save(path));
        QCOMPARE(TServerConfiguration::getServerIP(path), QStringLiteral("192.168.0.10"));
        const auto back = TServerConfiguration::load(path);
        QVERIFY(back);
        // With a host set, the loaded configuration is not embedded.
        QVERIFY(!back->isEmbedded());
        QCOMPARE(back->database, cfg.database);
        // appServer is kept as host:port text, and THostPort::parse recovers the port from it.
        QCOMPARE(THostPort::parse(back->appServer).port, 8211);
        // Loading a file that does not exist yields an empty result instead of a configuration.
        QVERIFY(!TServerConfiguration::load(dir.filePath(QStringLiteral("nada.con"))));
    }

private:
    std::unique_ptr<TestDatabase> m_db;
};

// Runs the slots with a non-GUI application object.
QTEST_GUILESS_MAIN(TstSqlMgr)
#include "tst_sqlmgr.moc"
