/*
 * Checks the exception trace recorder: with recording on, a throw leaves a readable call stack
 * that TExceptionTrace::lastStack() returns on the throwing thread. init() switches recording on
 * before every test, so disabledKeepsNothing() switches it off itself. The tests cover a database
 * error raised inside the connection library, a refused socket from the connection layer, each
 * thread keeping its own last stack, and an empty stack while recording is off. hasFrame() is the
 * shared helper that finds a frame by a case-insensitive substring.
 */
#include "dsconnection.h"
#include "exceptiontrace.h"
#include "metodos.h"
#include "tsqlmgr.h"
#include "conexaobanco.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class TstRastreio : public QObject
{
    Q_OBJECT

    static bool hasFrame(const QStringList &stack, const QString &part)
    {
        // An empty stack gives false.
        for (const QString &line : stack)
            if (line.contains(part, Qt::CaseInsensitive))
                return true;
        return false;
    }

private slots:
    void init() { TExceptionTrace::setEnabled(true); }

    void stackOfAThrowInALibrary()
    {
        QTemporaryDir dir;
        TServerConfiguration cfg;
        // A name inside a fresh, empty directory, so the database file does not exist and opening
        // it must fail.
        cfg.database = dir.filePath(QStringLiteral("nenhum.fdb"));
        TConexaoBanco::setConfiguracao(cfg);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TSQLMGR().ComandoSQL(QStringLiteral("select 1 from rdb$database")));
        const QStringList stack = TExceptionTrace::lastStack();
        QVERIFY2(hasFrame(stack, QStringLiteral("LibConnection.so!TConexaoBanco::database()")),
                 qPrintable(stack.join(QLatin1Char('\n'))));
        // hasFrame passing above means the stack is not empty, so first() is valid; the throw
        // site's frame comes first.
        QVERIFY(stack.first().startsWith(QStringLiteral("LibConnection.so!")));
        // Every frame must be symbolised: no raw hex address may appear.
        for (const QString &line : stack)
            QVERIFY2(!line.contains(QStringLiteral("0x")), qPrintable(line));
    }

    void socketErrorsShowTheConnectionLayer()
    {
        // Listening and then closing gives a local port with nothing behind it, so the connection
        // is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        dmZYRConnection().setServidor(QStringLiteral("127.0.0.1:%1").arg(port));
        try {
            TZYRMetodosClient(dmZYRConnection().GetConexao()).GetServerDateTime();
            QFAIL("no exception");
        } catch (const EIdSocketError &e) {
            QCOMPARE(e.LastError(), 10061);
        }
        QVERIFY(hasFrame(TExceptionTrace::lastStack(), QLatin1String(kConnectionLayerFrame)));
    }

    void eachThreadKeepsItsOwn()
    {
        try {
            throw EConvertError(QStringLiteral("aqui"));
        } catch (const EConvertError &) {
        }
        const QStringList mine = TExceptionTrace::lastStack();
        QStringList theirs;
        // theirs is captured by reference and read only after wait() returns, so the two threads
        // never touch it at once.
        QThread *t = QThread::create([&] {
            try {
                TSQLMGR().FN(QStringLiteral("x")).AsInteger();
                throw EArgumentException(QStringLiteral("lá"));
            } catch (const EArgumentException &) {
            }
            theirs = TExceptionTrace::lastStack();
        });
        t->start();
        QVERIFY(t->wait(10000));
        delete t;
        // The worker's throws must not replace the main thread's last stack.
        QCOMPARE(TExceptionTrace::lastStack(), mine);
        QVERIFY(!theirs.isEmpty());
        QVERIFY(theirs != mine);
    }

    void disabledKeepsNothing()
    {
        TExceptionTrace::setEnabled(false);
        // clear() drops stacks left by earlier tests, so an empty result shows this throw recorded
        // nothing.
        TExceptionTrace::clear();
        try {
            throw EConvertError(QStringLiteral("x"));
        } catch (const EConvertError &) {
        }
        QVERIFY(TExceptionTrace::lastStack().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstRastreio)
#include "tst_rastreio.moc"
