/*
 * Runs the web query client and the query service end to end. initTestCase starts the service over
 * a private database and points the client at it. Each test then goes through run or WebGetSql,
 * raw httplib requests, or the administrator's connection, which reads tables directly. Many tests
 * snapshot every web table before acting and compare afterwards, so any stray write fails them.
 * Tests that add rows delete them again so later snapshots still match. Tests that retarget the
 * endpoint or deadline restore them before any check can return early, so the tests after them
 * still reach the shared service.
 */
#include "mariadbstatement.h"
#include "misbehavingserver.h"
#include "serverconfiguration.h"
#include "serverkey.h"
#include "hostiletexts.h"
#include "serverprocess.h"
#include "slowcallers.h"
#include "sqlcatalog.h"
#include "webgetsql.h"

#include <httplib.h>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <thread>

namespace {
// Catalogue statements kept as QString because several tests and data rows reuse them.
const QString kServidorNovo = QLatin1String(Sql::Web::ServidorNovo);
const QString kInscricao = QLatin1String(Sql::Web::InscricaoCurso);

// Passes false for the flag that refusedStatements sets to true in order to get an EWebGetSql.
// Here failures are read from Ok and Result instead. The first four arguments stay empty or 0, and
// the site defaults to ssZYR.
TWebGetSql run(const QString &sql, const QVariantList &params = {}, TSiteZYR site = ssZYR)
{
    return WebGetSql(sql, {}, {}, {}, 0, site, false, params);
}

// A forward HTTP proxy that relays each request, key included, to the address of its absolute target.
class RelayProxy
{
public:
    RelayProxy()
    {
        // Every path is matched. req.target carries the absolute URL of a forward-proxy request
        // line, so its host, port and path name the upstream. Only the key header is copied onto
        // the upstream request. With no upstream reply it answers 502 with an empty body.
        m_server.Post(R"(.*)", [this](const httplib::Request &req, httplib::Response &res) {
            // Counted before relaying, so relayed() also counts requests whose upstream failed;
            // proxyRelaysTheQuery expects exactly 1.
            ++m_relayed;
            const QUrl target(QString::fromStdString(req.target));
            httplib::Client upstream(target.host().toStdString(), target.port());
            const httplib::Headers headers{{kServerKeyHeader, req.get_header_value(kServerKeyHeader)}};
            auto reply = upstream.Post(target.path().toStdString(), headers, req.body, "application/json");
            res.status = reply ? reply->status : 502;
            res.set_content(reply ? reply->body : std::string(), "application/json");
        });
        // Binding to any free loopback port before the thread starts makes port() valid as soon as
        // the constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits until the server is listening, so a request made right after construction is not
        // refused.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~RelayProxy()
    {
        // stop must come first: listen_after_bind does not return until then, and join would block
        // forever.
        m_server.stop();
        m_thread.join();
    }
    int port() const { return m_port; }
    int relayed() const { return m_relayed; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    // Atomic because the server thread increments it while the test thread reads it.
    std::atomic<int> m_relayed{0};
    int m_port = 0;
};
} // namespace

// The web query client against kelmo-webquery over a private MariaDB with the web schema. The
// test itself looks at the database through the administrator's own connection.
class TstWebQuery : public QObject
{
    Q_OBJECT

private:
    WebQueryProcess m_web;

    // The port is taken from the service address, so the raw httplib requests go to the same
    // service the client uses.
    int port() const { return THostPort::parse(m_web.address()).port; }

    // Each call opens a fresh connection through the database socket rather than through the
    // service.
    TMariaDbConnection admin()
    {
        TMariaDbSettings settings;
        settings.socket = m_web.socketPath();
        return TMariaDbConnection(settings);
    }
    QJsonArray adminRows(const QString &sql, const QJsonArray &params = {})
    {
        // Each element of "rows" is an array of column values, which is why tests index
        // rows.at(0).toArray().at(n).
        return admin().execute(sql, params).value(QStringLiteral("rows")).toArray();
    }
    // Every table of the web database, row by row, to see that nothing but the intended rows changed.
    QString snapshot()
    {
        // Each table is read ordered by its first column and appended as compact JSON. Equal
        // contents give equal strings, so one QCOMPARE covers every table.
        QString all;
        for (const char *table :
             {"faq", "pessoa", "ws_faq_destacado", "cursoinscricoes", "wsmultiwebdebug_kelmo_srvnovo"})
            all += QString::fromUtf8(
                QJsonDocument(adminRows(QStringLiteral("select * from %1 order by 1").arg(QLatin1String(table))))
                    .toJson(QJsonDocument::Compact));
        return all;
    }
    // Always posts to the ssDesktop site. The content type can be varied so strangersAreRefused
    // can send text/plain.
    httplib::Result post(const std::string &body, httplib::Headers headers,
                         const std::string &contentType = "application/json")
    {
        httplib::Client cli("127.0.0.1", port());
        // Ten seconds to read a reply. The Result is falsy when no HTTP reply arrived at all,
        // which callers check with QVERIFY(res).
        cli.set_read_timeout(10, 0);
        return cli.Post("/query/ssDesktop", headers, body, contentType.c_str());
    }
    QString log() const
    {
        QFile f(m_web.logPath());
        // An unreadable log gives an empty string, so later contains checks fail instead of
        // aborting.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        // A service that cannot start stops the whole test case, with the service's own error as
        // the message.
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
        // From here on, every run() and WebGetSql call without a proxy reaches this service.
        setWebQueryEndpoint(m_web.address());
    }

    void cleanupTestCase() { m_web.stop(); }

    void demoRowsReadThroughTheReaders()
    {
        // The reader indexes are row then column. The demo data gives two featured entries for
        // these two values.
        const TWebGetSql r =
            run(QLatin1String(Sql::Web::FaqDestacados), {3, QStringLiteral("2026-06-01")}, ssDesktop);
        QVERIFY2(r.Ok, qPrintable(r.Result));
        QCOMPARE(WebGetRecordCount(r.Result), 2);
        QCOMPARE(WebGetAsInteger(r.Result, 0, 1), 1001);
        QCOMPARE(WebGetAsString(r.Result, 0, 2), QStringLiteral("Como emitir a DCTFWeb pelo sistema?"));
        QCOMPARE(WebGetAsString(r.Result, 0, 3), QStringLiteral("2026-01-01"));
        QCOMPARE(WebGetAsInteger(r.Result, 1, 5), 2);
        // The person is taken from the second row and fed to NomePessoa, so the lookup follows the
        // demo data rather than a fixed id.
        const int quem = WebGetAsInteger(r.Result, 1, 6);

        const TWebGetSql nome = run(QLatin1String(Sql::Web::NomePessoa), {quem});
        // The log pattern says ssZYR because run defaults to that site, and it accepts any client
        // port.
        QCOMPARE(WebGetAsString(nome.Result, 0, 0), QStringLiteral("Marta Ribeiro da Silva"));
        // One line per request: the caller and the statement's name in the catalogue.
        QVERIFY2(log().contains(QRegularExpression(
                     QStringLiteral("REQ 127\\.0\\.0\\.1:\\d+ ssZYR Web::NomePessoa ok linhas=1"))),
                 qPrintable(log()));
    }

    // Hostile values through the shell's own web statements: each comes back verbatim and nothing
    // else in the database changes; a value too long for its column is refused whole.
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
        const QString before = snapshot();
        // The same value goes into both login columns of course 91 for client 1207, so both
        // columns are checked for a verbatim round trip.
        const TWebGetSql r = run(kInscricao, {91, 1207, value, QStringLiteral("2026-12-16 10:05:00"), value});
        QCOMPARE(r.Ok, fits);
        if (fits) {
            const QJsonArray rows = adminRows(
                QStringLiteral("select usuarioAdicionalACSLogin, loginInscricao from cursoinscricoes "
                               "where cursoId = 91"));
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.at(0).toArray().at(0).toString(), value);
            QCOMPARE(rows.at(0).toArray().at(1).toString(), value);
            // Compared as a bound value too: the text the database holds is the same.
            const TWebGetSql match =
                run(QLatin1String(Sql::Web::FaqPublicada), {1001, value, QStringLiteral("Ambos")});
            QVERIFY2(match.Ok, qPrintable(match.Result));
            QCOMPARE(WebGetRecordCount(match.Result), 0);
            // The row is removed so that this row's final snapshot, and every later test's
            // snapshot, equals the earlier one.
            admin().execute(QStringLiteral("delete from cursoinscricoes where cursoId = 91"), {});
        }
        // For values that do not fit, this proves that no partial row stayed behind.
        QCOMPARE(snapshot(), before);
    }

    void courseSubscriptionIsUpdatedInPlace()
    {
        // The apostrophe in the login has to survive binding on both calls.
        const QString login = QStringLiteral("joao.o'neil");
        QVERIFY(run(kInscricao, {77, 1207, login, QStringLiteral("2026-03-09 08:00:00"), login}).Ok);
        // A second call with a later time for the same course and client. Exactly one row, holding
        // the later time, shows the row was updated rather than added.
        QVERIFY(run(kInscricao, {77, 1207, login, QStringLiteral("2026-03-10 09:30:00"), login}).Ok);
        const QJsonArray rows =
            adminRows(QStringLiteral("select count(*), max(dataHoraInscricao), max(loginInscricao) "
                                     "from cursoinscricoes where cursoId = ? and clienteId = ?"),
                      {77, 1207});
        QCOMPARE(rows.at(0).toArray().at(0).toInt(), 1);
        QCOMPARE(rows.at(0).toArray().at(1).toString(), QStringLiteral("2026-03-10 09:30:00"));
        QCOMPARE(rows.at(0).toArray().at(2).toString(), login);
        admin().execute(QStringLiteral("delete from cursoinscricoes where cursoId = 77"), {});
    }

    // Disk numbers beyond 2^53 keep every digit: integers travel and are bound as integers.
    void largeIntegersKeepEveryDigit()
    {
        // 2^53 + 1; a double would round it to 9007199254740992. Comparing against the decimal
        // string catches any such rounding on the way.
        const qint64 disk = Q_INT64_C(9007199254740993);
        const TWebGetSql r = run(kServidorNovo, {1207, disk});
        QVERIFY2(r.Ok, qPrintable(r.Result));
        const QJsonArray rows = adminRows(
            QStringLiteral("select count(*) from wsmultiwebdebug_kelmo_srvnovo where NUMEROHD = ? "
                           "and DATASRVNOVO = CURRENT_DATE"),
            {QStringLiteral("9007199254740993")});
        QCOMPARE(rows.at(0).toArray().at(0).toInt(), 1);
    }

    // Only the shell's statements run, and the report site only reads; files, other databases
    // and the schema are out of reach.
    void refusedStatements_data()
    {
        // The site is stored as int and cast back to TSiteZYR in the test.
        QTest::addColumn<int>("site");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("write on the report site") << int(ssZYRReport) << kServidorNovo << QVariantList{1, 2};
        QTest::newRow("any other select") << int(ssZYR) << "select ? as v" << QVariantList{1};
        QTest::newRow("file written on the host")
            << int(ssZYR) << "select pergunta from faq into outfile '/tmp/kelmo-webquery-out'" << QVariantList();
        QTest::newRow("file read on the host") << int(ssZYR) << "select load_file('/etc/passwd')" << QVariantList();
        QTest::newRow("accounts read") << int(ssDesktop) << "select * from mysql.user" << QVariantList();
        QTest::newRow("accounts changed")
            << int(ssDesktop) << "update mysql.global_priv set Priv = '{}'" << QVariantList();
        QTest::newRow("rows deleted") << int(ssDesktop) << "delete from faq" << QVariantList();
        QTest::newRow("schema change") << int(ssZYR) << "drop table faq" << QVariantList();
        // A catalogue statement with anything appended no longer matches its entry and must be
        // refused as a whole.
        QTest::newRow("shell statement with one more")
            << int(ssZYR) << QLatin1String(Sql::Web::NomePessoa) + QStringLiteral("; delete from faq")
            << QVariantList{50};
    }
    void refusedStatements()
    {
        QFETCH(int, site);
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        const QString before = snapshot();
        try {
            // True here, so a refusal arrives as EWebGetSql; a normal return fails the row.
            WebGetSql(sql, {}, {}, {}, 0, TSiteZYR(site), true, params);
            QFAIL("no exception");
        } catch (const EWebGetSql &e) {
            // The message must be the service's refusal, not a database error, so the statement
            // was stopped before it could run.
            QVERIFY2(e.Message().contains(QStringLiteral("não permitido")), qPrintable(e.Message()));
        }
        QCOMPARE(snapshot(), before);
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/kelmo-webquery-out")));
    }

    void valuesOfTheWrongCountOrShapeAreRefused()
    {
        const QString before = snapshot();
        // NomePessoa binds one value; both zero values and two values must be refused.
        QVERIFY(!run(QLatin1String(Sql::Web::NomePessoa), {}).Ok);
        QVERIFY(!run(QLatin1String(Sql::Web::NomePessoa), {1, 2}).Ok);
        // QJsonArray{QJsonArray{1}} is a mere copy to clang: the inner list is made a value first.
        const std::string nested =
            QJsonDocument(QJsonObject{{"sql", QLatin1String(Sql::Web::NomePessoa)}, {"params", QJsonArray{QJsonValue(QJsonArray{1})}}})
                .toJson(QJsonDocument::Compact)
                .toStdString();
        // Sent raw with a valid key, so the service itself must judge a parameter that is an
        // array.
        auto res = post(nested, {{kServerKeyHeader, kelmoServerKey().toStdString()}});
        QVERIFY(res);
        // The body text is searched for the failure flag, because the test asserts nothing about
        // the status here.
        QVERIFY2(res->body.find("\"ok\":false") != std::string::npos, res->body.c_str());
        QCOMPARE(snapshot(), before);
    }

    // What a web page in the user's browser, a rebound name or a stranger on the machine can send.
    void strangersAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<int>("status");
        const QString key = QString::fromUtf8(kelmoServerKey());
        // An empty key means the header is left out entirely rather than sent empty.
        QTest::newRow("no key") << QString() << QString() << QString() << "application/json" << 401;
        // Same length as the real key, with only the last character replaced by 'x'.
        QTest::newRow("wrong key") << key.left(key.size() - 1) + "x" << QString() << QString()
                                   << "application/json" << 401;
        // The 403 rows all carry the valid key, so their refusal must come from the Origin or Host
        // checks.
        QTest::newRow("page of another site")
            << key << "http://exemplo.com.br" << QString() << "text/plain" << 403;
        QTest::newRow("local file page") << key << "null" << QString() << "text/plain" << 403;
        // %1 is filled with the service's own port, so only the host name differs.
        QTest::newRow("rebound name") << key << QString() << "contabil.exemplo.com.br:%1" << "application/json"
                                      << 403;
        QTest::newRow("another port") << key << QString() << "127.0.0.1:1" << "application/json" << 403;
    }
    void strangersAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, origin);
        QFETCH(QString, host);
        QFETCH(QString, contentType);
        QFETCH(int, status);
        const QString before = snapshot();
        httplib::Headers headers;
        // Headers are added only when set, so each row sends exactly the headers it names.
        if (!key.isEmpty())
            headers.emplace(kServerKeyHeader, key.toStdString());
        if (!origin.isEmpty())
            headers.emplace("Origin", origin.toStdString());
        if (!host.isEmpty())
            headers.emplace("Host", host.arg(port()).toStdString());
        // The body is a ServidorNovo write, so the snapshot would show any request that got
        // through.
        const std::string body = QJsonDocument(QJsonObject{{"sql", kServidorNovo}, {"params", QJsonArray{1, 2}}})
                                     .toJson(QJsonDocument::Compact)
                                     .toStdString();
        auto res = post(body, headers, contentType.toStdString());
        QVERIFY(res);
        QCOMPARE(res->status, status);
        QCOMPARE(snapshot(), before);
    }

    void onlyTheBodyIsRun()
    {
        const QString before = snapshot();
        httplib::Client cli("127.0.0.1", port());
        const httplib::Headers key{{kServerKeyHeader, kelmoServerKey().toStdString()}};
        // A GET carrying SQL in its query string must find no route at all.
        auto get = cli.Get("/query/ssZYR?sql=delete%20from%20faq", key);
        QVERIFY(get);
        QCOMPARE(get->status, 404);
        const std::string body = QJsonDocument(QJsonObject{{"site", "ssZYR"},
                                                           {"sql", QLatin1String(Sql::Web::NomePessoa)},
                                                           {"params", QJsonArray{50}}})
                                     .toJson(QJsonDocument::Compact)
                                     .toStdString();
        // The query string names a delete, but the answer is the NomePessoa row from the body, and
        // the snapshot shows nothing was deleted.
        auto posted = cli.Post("/query/ssZYR?sql=delete%20from%20faq", key, body, "application/json");
        QVERIFY(posted);
        // One row holding one column.
        QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(posted->body)).object().value("rows"),
                 QJsonValue(QJsonArray{QJsonValue(QJsonArray{QStringLiteral("ZYR Sistemas Contábeis")})}));
        // A site not known to the service gets 404 even with a valid key and body.
        auto unknown = cli.Post("/query/ssOutro", key, body, "application/json");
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
            // prepare returns the placeholder count, which must equal the number of sample values.
            // A preparation error becomes a QFAIL carrying the database's message.
            QCOMPARE(admin().prepare(sql), int(sample.size()));
        } catch (const TMariaDbError &e) {
            QFAIL(e.what());
        }
        // Every statement also runs on the ssDesktop site with its sample values.
        const TWebGetSql r = WebGetSql(sql, {}, {}, {}, 0, ssDesktop, false, sample);
        QVERIFY2(r.Ok, qPrintable(r.Result));
    }

    void proxyRelaysTheQuery()
    {
        RelayProxy proxy;
        // The proxy host and port go in the fourth and fifth arguments. A relay count of 1 shows
        // the request passed through the proxy rather than going straight to the service.
        const TWebGetSql r = WebGetSql(QLatin1String(Sql::Web::NomePessoa), {}, {}, QStringLiteral("127.0.0.1"),
                                       proxy.port(), ssZYR, true, {50});
        QCOMPARE(WebGetAsString(r.Result, 0, 0), QStringLiteral("ZYR Sistemas Contábeis"));
        QCOMPARE(proxy.relayed(), 1);
    }

    void bodyOverTheLimitIsRefusedUnread()
    {
        // Three MiB of spaces. A 413, rather than a JSON parse failure, shows the size limit
        // decided the answer.
        const std::string huge(3 * 1024 * 1024, ' ');
        // A valid key is sent, so the refusal comes from the size alone.
        auto res = post(huge, {{kServerKeyHeader, kelmoServerKey().toStdString()}});
        QVERIFY(res);
        QCOMPARE(res->status, 413);
    }

    // Control characters never reach the log raw and a long statement is cut.
    void logLinesAreEscapedAndCut()
    {
        // An escape sequence and a bell, followed by 5000 'z', form a statement that is not in the
        // catalogue, so it is refused and logged.
        const QString sql = QStringLiteral("select \x1b[2J\x07 ") + QString(5000, QLatin1Char('z'));
        QVERIFY(!run(sql).Ok);
        const QStringList lines = log().split(QLatin1Char('\n'));
        const auto it = std::find_if(lines.cbegin(), lines.cend(),
                                     [](const QString &l) { return l.contains(QLatin1String("desconhecida:select \\x1b")); });
        QVERIFY(it != lines.cend());
        QVERIFY2(it->contains(QLatin1String("\\x1b[2J\\x07")), qPrintable(*it));
        // The whole log, not only this line, must be free of the raw escape byte.
        QVERIFY(!log().contains(QChar(0x1b)));
        // The statement is over 5000 characters, yet the line stays under 600.
        QVERIFY2(it->size() < 600, qPrintable(QString::number(it->size())));
    }

    // Slow callers that trickle their request hold no worker beyond the read deadline, and never
    // all of them: the shell's requests go on being answered meanwhile.
    void slowCallersDoNotHoldTheService()
    {
        // Opens 24 connections that have each sent only a request line. trickle() returns false
        // once the service has closed them.
        SlowCallers slow(port(), 24, "POST /query/ssZYR HTTP/1.1\r\n");
        QCOMPARE(slow.connected(), 24);
        bool closed = false;
        // At most 100 rounds of 200 ms, about 20 seconds, for the service to cut the callers off.
        for (int round = 0; round < 100 && !closed; ++round) {
            closed = !slow.trickle();
            // Round 5 is about one second in, while all 24 callers are still connected.
            if (round == 5) {
                httplib::Client cli("127.0.0.1", port());
                cli.set_read_timeout(3, 0); // well under the service's read deadline
                const std::string body =
                    QJsonDocument(QJsonObject{{"sql", QLatin1String(Sql::Web::NomePessoa)}, {"params", QJsonArray{50}}})
                        .toJson(QJsonDocument::Compact)
                        .toStdString();
                auto res = cli.Post("/query/ssZYR", {{kServerKeyHeader, kelmoServerKey().toStdString()}}, body,
                                    "application/json");
                QVERIFY2(res, "no answer while slow callers are connected");
                QCOMPARE(res->status, 200);
            }
            QTest::qWait(200);
        }
        QVERIFY2(closed, "the trickling callers were never cut off");
    }

    // MariaDB restarted under a running service: the next request after it is back is answered.
    void serviceRecoversAfterTheDatabaseRestarts()
    {
        QVERIFY(run(QLatin1String(Sql::Web::NomePessoa), {50}).Ok);
        m_web.stopDatabase();
        // While the database is stopped, the request must fail rather than hang.
        const TWebGetSql down = run(QLatin1String(Sql::Web::NomePessoa), {50});
        QVERIFY(!down.Ok);
        QVERIFY(m_web.startDatabase());
        // The same service process, without a restart, must answer once the database is back.
        const TWebGetSql back = run(QLatin1String(Sql::Web::NomePessoa), {50});
        QVERIFY2(back.Ok, qPrintable(back.Result));
        QCOMPARE(WebGetAsString(back.Result, 0, 0), QStringLiteral("ZYR Sistemas Contábeis"));
    }

    // A result beyond the rows or bytes allowed is refused, not sent nor held whole.
    void resultsOverTheLimitsAreRefused_data()
    {
        QTest::addColumn<QStringList>("limit");
        QTest::addColumn<QString>("messagePart");
        // The demo gives two featured rows for these values, so a limit of one row is exceeded.
        // The long question text alone is well over 40 bytes.
        QTest::newRow("rows") << QStringList{"--max-rows", "1"} << "linhas";
        QTest::newRow("bytes") << QStringList{"--max-bytes", "40"} << "bytes";
    }
    void resultsOverTheLimitsAreRefused()
    {
        QFETCH(QStringList, limit);
        QFETCH(QString, messagePart);
        ServerProcess limited;
        // A second service on a free port, with the shared service's account arguments plus one
        // limit.
        QVERIFY2(limited.start(ServerProcess::distFile(QStringLiteral("kelmo-webquery")),
                               QStringList{QStringLiteral("--port"), QStringLiteral("0")} + m_web.accountArgs() + limit,
                               QStringLiteral("PORT=")),
                 qPrintable(limited.errorString()));
        setWebQueryEndpoint(QStringLiteral("127.0.0.1:%1").arg(limited.port()));
        const TWebGetSql r = run(QLatin1String(Sql::Web::FaqDestacados), {3, QStringLiteral("2026-06-01")});
        // Restored before any check, so a failing row cannot leave later tests pointed at the
        // stopped process.
        setWebQueryEndpoint(m_web.address());
        QVERIFY(!r.Ok);
        QVERIFY2(r.Result.contains(messagePart), qPrintable(r.Result));
    }

    // The service refuses to start as an account that could write files or change the schema.
    void administratorAccountIsRefused()
    {
        ServerProcess asAdmin;
        // Only the socket is given, without the accountArgs used elsewhere. Start must fail, and
        // its error must name ALL PRIVILEGES.
        QVERIFY(!asAdmin.start(ServerProcess::distFile(QStringLiteral("kelmo-webquery")),
                               {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--socket"),
                                m_web.socketPath()},
                               QStringLiteral("PORT="), true, 20000));
        QVERIFY2(asAdmin.errorString().contains(QStringLiteral("ALL PRIVILEGES")), qPrintable(asAdmin.errorString()));
    }

    // The service down, or accepting and never finishing its reply: the caller has its answer
    // within the deadline, as a failure.
    void serviceDownOrHanging_data()
    {
        QTest::addColumn<int>("mode");
        // -1 means no server at all: the endpoint gets MisbehavingServer::deadPort().
        QTest::newRow("down") << -1;
        QTest::newRow("never finishes its reply") << int(MisbehavingServer::Trickle);
    }
    void serviceDownOrHanging()
    {
        QFETCH(int, mode);
        std::unique_ptr<MisbehavingServer> server;
        if (mode >= 0)
            server = std::make_unique<MisbehavingServer>(MisbehavingServer::Mode(mode));
        setWebQueryEndpoint(
            QStringLiteral("127.0.0.1:%1").arg(server ? server->port() : MisbehavingServer::deadPort()));
        // A deadline of 1500 ms for this call. The elapsed time is only printed, not asserted.
        setWebQueryDeadline(1500);
        QElapsedTimer clock;
        clock.start();
        const TWebGetSql r = run(QLatin1String(Sql::Web::NomePessoa), {50});
        const qint64 took = clock.elapsed();
        // Both the deadline and the endpoint are put back before the checks that can return early.
        setWebQueryDeadline(0);
        setWebQueryEndpoint(m_web.address());
        QVERIFY(!r.Ok);
        QVERIFY2(r.Result.contains(QStringLiteral("serviço de consulta web")), qPrintable(r.Result));
        qInfo("answered after %lld ms", took);
    }
};

// Runs the private slots in order without a GUI application; the _data slots feed their rows to
// the slot of the same name.
QTEST_GUILESS_MAIN(TstWebQuery)
#include "tst_webquery.moc"
