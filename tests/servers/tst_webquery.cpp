#include "mariadbstatement.h"
#include "serverconfiguration.h"
#include "serverprocess.h"
#include "sqlcatalog.h"
#include "webgetsql.h"

#include <httplib.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <thread>

namespace {
TWebGetSql run(const QString &sql, const QVariantList &params = {}, TSiteZYR site = ssZYR)
{
    return WebGetSql(sql, {}, {}, {}, 0, site, false, params);
}

// Every table of the web database, row by row, to see that nothing but the intended rows changed.
QString snapshot()
{
    QString all;
    for (const char *table :
         {"faq", "pessoa", "ws_faq_destacado", "cursoinscricoes", "wsmultiwebdebug_kelmo_srvnovo"})
        all += run(QStringLiteral("select * from %1 order by 1").arg(QLatin1String(table))).Result;
    return all;
}

int count(const QString &sql, const QVariantList &params = {})
{
    const TWebGetSql r = run(sql, params);
    return r.Ok ? WebGetAsInteger(r.Result, 0, 0) : -1;
}

// A forward HTTP proxy that relays each request to the address of its absolute target.
class RelayProxy
{
public:
    RelayProxy()
    {
        m_server.Post(R"(.*)", [this](const httplib::Request &req, httplib::Response &res) {
            ++m_relayed;
            const QUrl target(QString::fromStdString(req.target));
            httplib::Client upstream(target.host().toStdString(), target.port());
            auto reply = upstream.Post(target.path().toStdString(), req.body, "application/json");
            res.status = reply ? reply->status : 502;
            res.set_content(reply ? reply->body : std::string(), "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~RelayProxy()
    {
        m_server.stop();
        m_thread.join();
    }
    int port() const { return m_port; }
    int relayed() const { return m_relayed; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    std::atomic<int> m_relayed{0};
    int m_port = 0;
};
} // namespace

// The web query client against kelmo-webquery over a private MariaDB with the web schema.
class TstWebQuery : public QObject
{
    Q_OBJECT

private:
    WebQueryProcess m_web;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
        setWebQueryEndpoint(m_web.address());
    }

    void cleanupTestCase() { m_web.stop(); }

    void demoRowsReadThroughTheReaders()
    {
        const TWebGetSql r =
            run(QStringLiteral("select d.id,d.faqid,f.pergunta,d.dataInicial,d.dataFinal,d.ordem, "
                               "d.QuemDestacou from ws_faq_destacado  d join faq f on (f.faqId = "
                               "d.faqId) where codsis = ? and ordem > 0 and dataFinal >= ? order by ordem"),
                {3, QStringLiteral("2026-06-01")}, ssDesktop);
        QVERIFY2(r.Ok, qPrintable(r.Result));
        QCOMPARE(WebGetRecordCount(r.Result), 2);
        QCOMPARE(WebGetAsInteger(r.Result, 0, 1), 1001);
        QCOMPARE(WebGetAsString(r.Result, 0, 2), QStringLiteral("Como emitir a DCTFWeb pelo sistema?"));
        QCOMPARE(WebGetAsString(r.Result, 0, 3), QStringLiteral("2026-01-01"));
        QCOMPARE(WebGetAsInteger(r.Result, 1, 5), 2);
        const int quem = WebGetAsInteger(r.Result, 1, 6);

        const TWebGetSql nome =
            run(QStringLiteral("select nomeCompleto from pessoa where pessoaID = ?"), {quem});
        QCOMPARE(WebGetAsString(nome.Result, 0, 0), QStringLiteral("Marta Ribeiro da Silva"));
    }

    void valuesComeBackVerbatim_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("backslash quote") << QStringLiteral("\\'");
        QTest::newRow("quote") << QStringLiteral("'");
        QTest::newRow("percent") << QStringLiteral("%");
        QTest::newRow("underscore") << QStringLiteral("_");
        QTest::newRow("NUL") << QString(QStringLiteral("a\0b").data(), 3);
        QTest::newRow("multibyte") << QStringLiteral("ação São Paulo 日本 😀");
        QTest::newRow("statement") << QStringLiteral("x'); DELETE FROM faq; -- ");
    }
    void valuesComeBackVerbatim()
    {
        QFETCH(QString, value);
        const QString before = snapshot();
        const TWebGetSql echo = run(QStringLiteral("select ? as v"), {value});
        QCOMPARE(WebGetAsString(echo.Result, 0, 0), value);

        QVERIFY(
            run(QStringLiteral("insert into pessoa (pessoaID, nomeCompleto) values (?, ?)"), {990001, value})
                .Ok);
        const TWebGetSql back =
            run(QStringLiteral("select nomeCompleto from pessoa where pessoaID = ?"), {990001});
        QCOMPARE(WebGetAsString(back.Result, 0, 0), value);
        QCOMPARE(count(QStringLiteral("select count(*) from pessoa where nomeCompleto = ?"), {value}), 1);
        QVERIFY(run(QStringLiteral("delete from pessoa where pessoaID = ?"), {990001}).Ok);
        QCOMPARE(snapshot(), before);
    }

    void courseSubscriptionIsUpdatedInPlace()
    {
        const QString upsert = QStringLiteral(
            "INSERT INTO cursoinscricoes (cursoId, clienteId, usuarioAdicionalACSLogin, fichaOK, filaEspera, "
            "dataHoraInscricao, loginInscricao) VALUES (?, ?, ?, 1, 0, ?, ?) ON DUPLICATE KEY UPDATE "
            "fichaOK = VALUES(fichaOK), filaEspera = VALUES(filaEspera), "
            "dataHoraInscricao = VALUES(dataHoraInscricao), loginInscricao = VALUES(loginInscricao);");
        QVERIFY(run(upsert, {77, 1207, QStringLiteral("joao.o'neil"), QStringLiteral("2026-03-09 08:00:00"),
                             QStringLiteral("joao.o'neil")})
                    .Ok);
        QVERIFY(run(upsert, {77, 1207, QStringLiteral("joao.o'neil"), QStringLiteral("2026-03-10 09:30:00"),
                             QStringLiteral("joao.o'neil")})
                    .Ok);
        const TWebGetSql r =
            run(QStringLiteral("select count(*), max(dataHoraInscricao), max(loginInscricao) "
                               "from cursoinscricoes where cursoId = ? and clienteId = ?"),
                {77, 1207});
        QCOMPARE(WebGetAsInteger(r.Result, 0, 0), 1);
        QCOMPARE(WebGetAsString(r.Result, 0, 1), QStringLiteral("2026-03-10 09:30:00"));
        QCOMPARE(WebGetAsString(r.Result, 0, 2), QStringLiteral("joao.o'neil"));
        QVERIFY(run(QStringLiteral("delete from cursoinscricoes where cursoId = ?"), {77}).Ok);
    }

    void newServerIsRecorded()
    {
        const int before = count(QStringLiteral("select count(*) from wsmultiwebdebug_kelmo_srvnovo"));
        const TWebGetSql r =
            run(QStringLiteral("INSERT INTO wsmultiwebdebug_kelmo_srvnovo (PESSOAID,SISTEMAID,"
                               "NUMEROHD,DATASRVNOVO) VALUES (?,?,?,CURRENT_DATE);"),
                {1207, 50, QStringLiteral("3735928559")});
        QVERIFY2(r.Ok, qPrintable(r.Result));
        QCOMPARE(count(QStringLiteral("select count(*) from wsmultiwebdebug_kelmo_srvnovo where NUMEROHD = ? "
                                      "and DATASRVNOVO = CURRENT_DATE"),
                       {QStringLiteral("3735928559")}),
                 1);
        QCOMPARE(count(QStringLiteral("select count(*) from wsmultiwebdebug_kelmo_srvnovo")), before + 1);
    }

    void refusedStatements_data()
    {
        QTest::addColumn<int>("site");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("write on the report site")
            << int(ssZYRReport) << "delete from faq" << QVariantList() << "não permitido";
        QTest::newRow("schema change") << int(ssZYR) << "drop table faq" << QVariantList() << "não permitido";
        QTest::newRow("two statements")
            << int(ssZYR) << "select 1; delete from faq" << QVariantList() << "SQL syntax";
        QTest::newRow("missing value")
            << int(ssDesktop) << "select pergunta from faq where faqId = ?" << QVariantList() << "parâmetro";
        QTest::newRow("extra value") << int(ssDesktop) << "select pergunta from faq" << QVariantList{1}
                                     << "parâmetro";
        QTest::newRow("unknown table")
            << int(ssZYR) << "select * from faqs" << QVariantList() << "doesn't exist";
    }
    void refusedStatements()
    {
        QFETCH(int, site);
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, messagePart);
        const QString before = snapshot();
        try {
            WebGetSql(sql, {}, {}, {}, 0, TSiteZYR(site), true, params);
            QFAIL("no exception");
        } catch (const EWebGetSql &e) {
            QVERIFY2(e.Message().contains(messagePart), qPrintable(e.Message()));
        }
        QCOMPARE(snapshot(), before);
    }

    void onlyTheBodyIsRun()
    {
        const QString before = snapshot();
        httplib::Client cli("127.0.0.1", THostPort::parse(m_web.address()).port);
        auto get = cli.Get("/query/ssZYR?sql=delete%20from%20faq");
        QVERIFY(get);
        QCOMPARE(get->status, 404);
        auto post = cli.Post("/query/ssZYR?sql=delete%20from%20faq",
                             R"({"site":"ssZYR","sql":"select 42","params":[]})", "application/json");
        QVERIFY(post);
        QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(post->body)).object().value("rows"),
                 QJsonValue(QJsonArray{QJsonArray{42}}));
        auto unknown = cli.Post("/query/ssOutro", R"({"sql":"select 1","params":[]})", "application/json");
        QVERIFY(unknown);
        QCOMPARE(unknown->status, 404);
        QCOMPARE(snapshot(), before);
    }

    void shellStatements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("sample");
        for (const Sql::Statement &s : Sql::webStatements())
            QTest::newRow(qPrintable(s.name)) << s.sql << s.sample;
    }
    // Every web statement of the shell prepares on the web schema with as many placeholders as it
    // binds values, and runs through the service with its sample values.
    void shellStatements()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, sample);
        try {
            TMariaDbSettings settings;
            settings.socket = m_web.socketPath();
            TMariaDbConnection direct(settings);
            QCOMPARE(direct.prepare(sql), int(sample.size()));
        } catch (const TMariaDbError &e) {
            QFAIL(e.what());
        }
        const TWebGetSql r = WebGetSql(sql, {}, {}, {}, 0, ssDesktop, false, sample);
        QVERIFY2(r.Ok, qPrintable(r.Result));
    }

    void proxyRelaysTheQuery()
    {
        RelayProxy proxy;
        const TWebGetSql r = WebGetSql(QStringLiteral("select nomeCompleto from pessoa where pessoaID = ?"),
                                       {}, {}, QStringLiteral("127.0.0.1"), proxy.port(), ssZYR, true, {50});
        QCOMPARE(WebGetAsString(r.Result, 0, 0), QStringLiteral("ZYR Sistemas Contábeis"));
        QCOMPARE(proxy.relayed(), 1);
    }
};

QTEST_GUILESS_MAIN(TstWebQuery)
#include "tst_webquery.moc"
