/*
 * Tests WebGetSql, which posts SQL text and its parameters as JSON to the endpoint set by
 * setWebQueryEndpoint, and the WebGetAs* readers that pick cells out of the JSON result text. An
 * in-process cpp-httplib server on loopback acts as the query service in some tests and as an HTTP
 * proxy in others. Another test checks that DetoursWEBInicia makes the office's TPROXY row the
 * proxy for all web traffic of the process.
 */
#include "detoursweb.h"
#include "testdatabase.h"
#include "tsqlmgr.h"
#include "webgetsql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QtTest>
#include <memory>
#include <httplib.h>
#include <thread>

// A loopback HTTP endpoint that answers with what the test sets and records what it got.
class LoopbackEndpoint
{
public:
    LoopbackEndpoint()
    {
        // The handler runs on the server thread, so it records under the mutex that the test's
        // readers also take.
        m_server.Post(R"(.*)", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard lock(m_mutex);
            m_path = req.path;
            m_body = req.body;
            m_proxyAuth = req.get_header_value("Proxy-Authorization");
            res.status = m_status;
            res.set_content(m_reply, "application/json");
        });
        // The port is bound before the server thread starts, so port() is valid as soon as the
        // constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Spins until the server is listening, so a request made right after construction is not
        // refused.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~LoopbackEndpoint()
    {
        // stop() makes listen_after_bind return; without it, join would never finish.
        m_server.stop();
        m_thread.join();
    }
    int port() const { return m_port; }
    void answer(int status, std::string reply)
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_reply = std::move(reply);
    }
    QJsonObject lastBody()
    {
        std::lock_guard lock(m_mutex);
        return QJsonDocument::fromJson(QByteArray::fromStdString(m_body)).object();
    }
    std::string lastPath()
    {
        std::lock_guard lock(m_mutex);
        return m_path;
    }
    std::string lastProxyAuth()
    {
        std::lock_guard lock(m_mutex);
        return m_proxyAuth;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    int m_port = 0;
    int m_status = 200;
    // The default reply is an empty successful result, so tests that never call answer still get
    // Ok.
    std::string m_reply = R"({"ok":true,"columns":[],"rows":[]})";
    std::string m_path, m_body, m_proxyAuth;
};

class TstWebGetSql : public QObject
{
    Q_OBJECT

private slots:
    void valuesTravelAsParameters()
    {
        LoopbackEndpoint ep;
        setWebQueryEndpoint(QStringLiteral("127.0.0.1:%1").arg(ep.port()));
        ep.answer(200, R"({"ok":true,"columns":["id","pergunta"],"rows":[[7,"Como emitir a DCTF?"],[8,null]]})");
        const QString hostile = QStringLiteral("x' or 1=1 -- \\' %_ ação");
        // The empty arguments and port 0 leave out the proxy user, password, host and port that
        // proxyIsUsedWhenGiven passes. ssDesktop names the service, false asks for a result
        // instead of an exception, and the list holds the bound parameters.
        const TWebGetSql r = WebGetSql(QStringLiteral("select id, pergunta from faq where pergunta = ?"), {}, {},
                                       {}, 0, ssDesktop, false, {hostile, 42});
        QVERIFY(r.Ok);
        // The request path is /query/ followed by the service name.
        QCOMPARE(ep.lastPath(), std::string("/query/ssDesktop"));
        const QJsonObject body = ep.lastBody();
        // The SQL is sent unchanged, placeholder included; the hostile text travels only in
        // params.
        QCOMPARE(body.value(QStringLiteral("sql")).toString(),
                 QStringLiteral("select id, pergunta from faq where pergunta = ?"));
        QCOMPARE(body.value(QStringLiteral("params")).toArray().at(0).toString(), hostile);
        QCOMPARE(body.value(QStringLiteral("params")).toArray().at(1).toInt(), 42);

        // Rows and columns count from 0. A null cell reads as an empty string, and a row past the
        // end reads as 0.
        QCOMPARE(WebGetRecordCount(r.Result), 2);
        QCOMPARE(WebGetAsInteger(r.Result, 0, 0), 7);
        QCOMPARE(WebGetAsString(r.Result, 0, 0), QStringLiteral("7"));
        QCOMPARE(WebGetAsString(r.Result, 0, 1), QStringLiteral("Como emitir a DCTF?"));
        QCOMPARE(WebGetAsString(r.Result, 1, 1), QString());
        QCOMPARE(WebGetAsInteger(r.Result, 5, 0), 0);
    }

    void proxyIsUsedWhenGiven()
    {
        LoopbackEndpoint proxy;
        // A .invalid name never resolves, so a success can only mean the request went through the
        // proxy.
        setWebQueryEndpoint(QStringLiteral("webquery.invalid:8212"));
        const TWebGetSql r = WebGetSql(QStringLiteral("select 1"), QStringLiteral("joao"), QStringLiteral("s3nha"),
                                       QStringLiteral("127.0.0.1"), proxy.port(), ssZYR, false);
        QVERIFY(r.Ok);
        // A proxy receives the absolute URL as its request path.
        QCOMPARE(proxy.lastPath(), std::string("http://webquery.invalid:8212/query/ssZYR"));
        // The proxy credentials arrive as a Basic Proxy-Authorization header.
        QVERIFY(proxy.lastProxyAuth().rfind("Basic ", 0) == 0);
    }

    // The office's proxy row is the proxy of every web request of the process; a row not in use
    // or a broken one leaves traffic direct, the broken one with a line in the hook's log.
    void officeProxyRowCarriesAllWebTraffic()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        QStringList log;
        // The hook collects every log line so the test can count them; it is cleared at the end.
        _GravaLogErro = [&log](const QString &texto) { log << texto; };
        // The update has no where clause, so it sets every TPROXY row.
        const auto linha = [](const QVariant &host, const QVariant &porta, const QString &usa) {
            TSQLMGR sql;
            sql.ComandoSQLParams(QStringLiteral("update TPROXY set BDHOST = ?, BDPORTA = ?, BDUSAPROXY = ?"),
                                 {host, porta, usa}, true);
        };

        TProxy p = TProxyMGR::getConfiguracao(nullptr); // the demo's row is not in use
        QVERIFY(!p.UsaProxy);
        DetoursWEBInicia(0, QString(), p);
        QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);

        LoopbackEndpoint proxy;
        linha(QStringLiteral(" 127.0.0.1 "), proxy.port(), QStringLiteral("true"));
        p = TProxyMGR::getConfiguracao(nullptr);
        QVERIFY(p.UsaProxy);
        // The spaces around the host stored in the row are trimmed when it is read, and "true" in
        // lower case turns the proxy on.
        QCOMPARE(p.Host, QStringLiteral("127.0.0.1"));
        QCOMPARE(p.Porta, proxy.port());
        DetoursWEBInicia(1207, QStringLiteral("2026.12"), p);
        QNetworkAccessManager rede;
        std::unique_ptr<QNetworkReply> resposta(
            rede.post(QNetworkRequest(QUrl(QStringLiteral("http://noticias.invalid/atualizacoes"))), QByteArray("{}")));
        // QTRY_VERIFY keeps the event loop running until the reply finishes.
        QTRY_VERIFY(resposta->isFinished());
        QCOMPARE(resposta->error(), QNetworkReply::NoError);
        // A request made by a fresh QNetworkAccessManager reached the proxy, so the proxy applies
        // to the whole application.
        QCOMPARE(proxy.lastPath(), std::string("http://noticias.invalid/atualizacoes"));
        QVERIFY(log.isEmpty());

        // A port of 0 makes the row unusable: traffic stays direct and the hook gets one line
        // naming TPROXY.
        linha(QStringLiteral("127.0.0.1"), 0, QStringLiteral("TRUE"));
        DetoursWEBInicia(1207, QStringLiteral("2026.12"), TProxyMGR::getConfiguracao(nullptr));
        QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().contains(QStringLiteral("TPROXY")), qPrintable(log.first()));
        _GravaLogErro = nullptr;
    }

    void failuresGiveOkFalseOrRaise_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("service error") << 200 << QByteArray(R"({"ok":false,"error":"Unknown column 'x'"})")
                                       << QStringLiteral("Unknown column 'x'");
        QTest::newRow("garbage") << 200 << QByteArray("<html>oops</html>") << QStringLiteral("Resposta inválida");
        QTest::newRow("http 500") << 500 << QByteArray(R"({"ok":false})") << QStringLiteral("HTTP 500");
    }
    void failuresGiveOkFalseOrRaise()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, messagePart);
        LoopbackEndpoint ep;
        setWebQueryEndpoint(QStringLiteral("127.0.0.1:%1").arg(ep.port()));
        ep.answer(status, reply.toStdString());
        // Without raising, a failure gives Ok false and a result with no rows; with raising, the
        // same reply throws EWebGetSql carrying the message part.
        const TWebGetSql r = WebGetSql(QStringLiteral("select 1"), {}, {}, {}, 0, ssZYR, false);
        QVERIFY(!r.Ok);
        QCOMPARE(WebGetRecordCount(r.Result), 0);
        try {
            WebGetSql(QStringLiteral("select 1"), {}, {}, {}, 0, ssZYR, true);
            QFAIL("no exception");
        } catch (const EWebGetSql &e) {
            QVERIFY2(e.Message().contains(messagePart), qPrintable(e.Message()));
        }
    }

    // Whole numbers print as integers; those past the 64-bit range, which cannot be converted, as
    // the double they are.
    void numbersReadAsText_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << QStringLiteral("7") << QStringLiteral("7");
        QTest::newRow("fraction") << QStringLiteral("12.5") << QStringLiteral("12.5");
        // 2^62 fits in 64 bits and prints as an exact integer.
        QTest::newRow("2^62") << QStringLiteral("4611686018427387904") << QStringLiteral("4611686018427387904");
        // -1e19 is below the 64-bit minimum, so it prints in double notation.
        QTest::newRow("past int64") << QStringLiteral("-1e19") << QStringLiteral("-1e+19");
        QTest::newRow("huge") << QStringLiteral("1e300") << QStringLiteral("1e+300");
    }

    void numbersReadAsText()
    {
        QFETCH(QString, cell);
        QFETCH(QString, text);
        // The result text is built by hand, so the readers are tested without any request.
        const QString result = QStringLiteral(R"({"ok":true,"rows":[[%1]]})").arg(cell);
        QCOMPARE(WebGetAsString(result, 0, 0), text);
    }

    void deadServiceFailsFast()
    {
        int port;
        {
            // The endpoint is destroyed at the end of this block, so nothing listens on the port
            // afterwards.
            LoopbackEndpoint ep;
            port = ep.port();
        }
        setWebQueryEndpoint(QStringLiteral("127.0.0.1:%1").arg(port));
        // Both forms fail: the first returns Ok false and the second throws.
        QVERIFY(!WebGetSql(QStringLiteral("select 1"), {}, {}, {}, 0, ssZYR, false).Ok);
        QVERIFY_THROWS_EXCEPTION(EWebGetSql, WebGetSql(QStringLiteral("select 1"), {}, {}, {}, 0, ssZYR, true));
    }
};

QTEST_GUILESS_MAIN(TstWebGetSql)
#include "tst_webgetsql.moc"
