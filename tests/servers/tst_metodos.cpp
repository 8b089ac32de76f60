/*
 * Starts one real app server over a copy of the demo database and a temporary folder of
 * wallpapers, settings and messages, then calls its methods through the client classes and checks
 * each answer against files or rows the test itself controls. The slots share m_server, m_folder
 * and the global connection from dmZYRConnection(); a slot that depends on the settings or
 * messages file writes or removes that file first. Server-side effects such as log lines, call
 * order and HTTP status are read back from m_server.log(). The fixed clock passed as options.now
 * is what the time and news checks compare against.
 */
#include "conexaobanco.h"
#include "initpacotes.h"
#include "metodos.h"
#include "serverkey.h"
#include "serverprocess.h"
#include "slowcallers.h"
#include "testdatabase.h"
#include "tsqlmgr.h"

#include <csignal>
#include <httplib.h>
#include <memory>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Returns an empty array when the file cannot be opened, so a missing picture shows up as a
// mismatch in QCOMPARE rather than an error here.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the open succeeds and every byte is written; Truncate makes shorter new content
// fully replace the old file.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Upserts one TPARAMETRO row keyed by BDPARAM with "update or insert ... matching", so setting an
// existing key replaces its values instead of adding a second row; the test reads back new values
// on the next client call.
void setParametro(const QString &key, const QVariant &str, const QVariant &integer)
{
    TSQLMGR mgr;
    mgr.ComandoSQLParams(QStringLiteral("update or insert into TPARAMETRO (BDPARAM, BDVALORSTR, BDVALORINT) "
                                        "values (?, ?, ?) matching (BDPARAM)"),
                         {key, str, integer}, true);
}
} // namespace

// Every method client against a running kelmo-appserver over the demo office.
class TstMetodos : public QObject
{
    Q_OBJECT

private:
    // Path inside the copied wallpapers folder that the server serves, so a test can read or
    // change exactly the file the server sees.
    QString wallpaper(const QString &name) const
    {
        return m_folder.filePath(QStringLiteral("wallpapers/") + name);
    }
    QString settingsPath() const { return m_folder.filePath(QStringLiteral("appserver.json")); }
    QString messagesPath() const { return m_folder.filePath(QStringLiteral("mensagens.json")); }
    QString programFolder() const { return m_folder.filePath(QStringLiteral("programa")); }

    // Held by pointer so cleanupTestCase can release the database after the server that was given
    // its path has stopped.
    std::unique_ptr<TestDatabase> m_db;
    // Holds the wallpapers and programa folders and the settings and messages files; it is removed
    // together with the test object.
    QTemporaryDir m_folder;
    // One server for every slot except serverWithoutPicturesOrDatabase, which starts its own.
    AppServerProcess m_server;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("wallpapers")));
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("programa")));
        // Copies every distributed wallpaper, so changedWallpaperChangesDateAndHash can append to
        // one without touching the shipped file.
        const QDir demo(ServerProcess::distFile(QStringLiteral("wallpapers")));
        for (const QString &name : demo.entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(name), wallpaper(name)));

        AppServerOptions options;
        options.database = m_db->path();
        options.wallpapers = m_folder.filePath(QStringLiteral("wallpapers"));
        options.programFolder = programFolder();
        options.settings = settingsPath();
        options.messages = messagesPath();
        // Fixed server clock; GetServerDateTime must return it to the millisecond, and the news
        // file's first line carries its day.
        options.now = QStringLiteral("2026-03-09T08:15:30.250");
        QVERIFY2(m_server.start(options), qPrintable(m_server.errorString()));
        // Points the shared connection at this server; addressComesFromTheServerConfiguration
        // resets the connection and then restores this address and these time-outs.
        dmZYRConnection().setServidor(m_server.address());
        dmZYRConnection().setTimeouts(2000, 10000);
    }

    void cleanupTestCase()
    {
        // Order matters: the connection is dropped first, then the server is stopped, and only
        // then is the database it was given released.
        dmZYRConnection().reset();
        m_server.stop();
        m_db.reset();
    }

    void serverTimeComesFromItsClock()
    {
        TZYRMetodosClient client(dmZYRConnection().GetConexao());
        // The expected value is options.now, not the local time, which proves the answer comes
        // from the server's clock.
        QCOMPARE(client.GetServerDateTime(), QDateTime(QDate(2026, 3, 9), QTime(8, 15, 30, 250)));
    }

    void addressComesFromTheServerConfiguration()
    {
        // After reset, GetConexao rebuilds its parameters from the configuration, so its Port must
        // equal the running server's port.
        TServerConfiguration cfg = TConexaoBanco::configuracao();
        cfg.appServer = m_server.address();
        TConexaoBanco::setConfiguracao(cfg);
        dmZYRConnection().reset();
        QCOMPARE(dmZYRConnection().GetConexao()->Param(QStringLiteral("Port")),
                 QString::number(m_server.port()));
        TZYRMetodosClient client(dmZYRConnection().GetConexao());
        QVERIFY(client.GetServerDateTime().isValid());

        // With appServer empty, the rebuilt connection has no address and the call throws
        // EDSConexao instead of sending a request.
        cfg.appServer.clear();
        TConexaoBanco::setConfiguracao(cfg);
        dmZYRConnection().reset();
        QVERIFY_THROWS_EXCEPTION(EDSConexao,
                                 TZYRMetodosClient(dmZYRConnection().GetConexao()).GetServerDateTime());
        // Restores the direct address and time-outs for later slots; the stored configuration
        // itself keeps an empty appServer.
        dmZYRConnection().setServidor(m_server.address());
        dmZYRConnection().setTimeouts(2000, 10000);
    }

    void personalisationComesFromTheOfficeDatabase()
    {
        TZYRMetodosClient client(dmZYRConnection().GetConexao());
        // The expected values are the rows of the demo database as shipped.
        QCOMPARE(client.GetTipoPersonalizacao(), 2);
        QCOMPARE(client.GetBrasaoPersonalizacao(), 1);
        QCOMPARE(client.IsNovoVisual(), true);
        QCOMPARE(client.GetCodigoPersonalizacao(), QStringLiteral("1207"));

        // Type and crest are read from BDVALORINT and NOVOVISUAL from BDVALORSTR; " false " still
        // reads as false despite its blanks, and the code comes back as "50" with no leading
        // zeros.
        setParametro(QStringLiteral("TIPOPERSONALIZACAO"), QVariant(), 3);
        setParametro(QStringLiteral("BRASAOPERSONALIZACAO"), QVariant(), 0);
        setParametro(QStringLiteral("NOVOVISUAL"), QStringLiteral(" false "), QVariant());
        setParametro(QStringLiteral("PERSONALIZACAO"), QStringLiteral("0050 - ZYR"), 50);
        QCOMPARE(client.GetTipoPersonalizacao(), 3);
        QCOMPARE(client.GetBrasaoPersonalizacao(), 0);
        QCOMPARE(client.IsNovoVisual(), false);
        QCOMPARE(client.GetCodigoPersonalizacao(), QStringLiteral("50"));

        TSQLMGR mgr;
        // A deleted parameter reads back as 0 rather than raising an error.
        mgr.ComandoSQL(QStringLiteral("delete from TPARAMETRO where BDPARAM = 'TIPOPERSONALIZACAO'"), true);
        QCOMPARE(client.GetTipoPersonalizacao(), 0);
    }

    void picturesTravelAsByteText()
    {
        TZYRMetodosClient client(dmZYRConnection().GetConexao());
        // A picture answer is a JSON array whose first two items decodeByteText turns into bytes;
        // the splash has exactly those two.
        const auto splash = client.SplashScreen();
        QVERIFY(splash);
        QCOMPARE(splash->size(), 2);
        QCOMPARE(decodeByteText(*splash), fileBytes(wallpaper(QStringLiteral("splash.png"))));

        const auto wp = client.Wallpaper(1920, 1080, false);
        QVERIFY(wp);
        // Wallpaper answers carry the chosen file name at index 2, after the two byte-text items.
        QCOMPARE(wp->at(2).toString(), QStringLiteral("wallpaper_1920x1080.png"));
        const QByteArray bytes = fileBytes(wallpaper(QStringLiteral("wallpaper_1920x1080.png")));
        QCOMPARE(decodeByteText(*wp), bytes);
        // WallpaperHash is the lowercase hex SHA-256 of exactly the bytes served, since toHex
        // gives lowercase.
        QCOMPARE(client.WallpaperHash(1920, 1080),
                 QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));

        // true asks for the seal picture instead; SeloHash must be the hash of the seal bytes
        // actually served.
        const auto selo = client.Wallpaper(1920, 1080, true);
        QVERIFY(selo);
        QCOMPARE(selo->at(2).toString(), QStringLiteral("selo_1920x1080.png"));
        QCOMPARE(
            client.SeloHash(1920, 1080),
            QString::fromLatin1(
                QCryptographicHash::hash(decodeByteText(*selo).value(), QCryptographicHash::Sha256).toHex()));
    }

    void wallpaperForEachSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("position");
        // Picks the smallest picture that covers both dimensions, e.g. 1600x900 gets 1920x1080,
        // and falls back to 1920x1080 when none covers; position is what WallpaperPos reports for
        // the same size.
        QTest::newRow("exact") << 1366 << 768 << "wallpaper_1366x768.png" << 2;
        QTest::newRow("own position") << 1280 << 1024 << "wallpaper_1280x1024.png" << 3;
        QTest::newRow("smallest covering") << 1600 << 900 << "wallpaper_1920x1080.png" << 1;
        QTest::newRow("larger than all") << 3840 << 2160 << "wallpaper_1920x1080.png" << 1;
    }
    void wallpaperForEachSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, file);
        QFETCH(int, position);
        TZYRMetodosClient client(dmZYRConnection().GetConexao());
        QCOMPARE(client.Wallpaper(width, height, false)->at(2).toString(), file);
        QCOMPARE(client.WallpaperPos(width, height), position);
    }

    void changedWallpaperChangesDateAndHash()
    {
        TZYRMetodosClient client(dmZYRConnection().GetConexao());
        const QString hash = client.WallpaperHash(1366, 768);
        const QString other = client.WallpaperHash(1920, 1080);
        QVERIFY(hash != other);
        // Appends one byte and moves the modification time an hour past WallpaperUpdate, so both
        // hash and date must change; the unchanged 1920x1080 hash shows only the edited file is
        // affected.
        QFile file(wallpaper(QStringLiteral("wallpaper_1366x768.png")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QDateTime later = client.WallpaperUpdate().addSecs(3600);
        QVERIFY(file.seek(file.size()) && file.write("x") == 1 && file.flush());
        QVERIFY(file.setFileTime(later, QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(client.WallpaperHash(1366, 768) != hash);
        QCOMPARE(client.WallpaperHash(1920, 1080), other);
        // Compared in whole seconds, so sub-second precision of the file time cannot fail the
        // check.
        QCOMPARE(client.WallpaperUpdate().toSecsSinceEpoch(), later.toSecsSinceEpoch());
    }

    void startupMessagesAreTheServersFile()
    {
        TZYRMetodosClient client(dmZYRConnection().GetConexao());
        // Compared as parsed JSON, so the server may reformat the text; a non-array document and a
        // missing file both give "[]".
        const QByteArray messages = R"([{"informacao": "Servidor em manutenção às 22h"}, {"fechar": true}])";
        QVERIFY(writeFile(messagesPath(), messages));
        QCOMPARE(QJsonDocument::fromJson(client.checkMensagensInicializacaoKelmo().toUtf8()),
                 QJsonDocument::fromJson(messages));
        QVERIFY(writeFile(messagesPath(), "{\"informacao\": \"não é lista\"}"));
        QCOMPARE(client.checkMensagensInicializacaoKelmo(), QStringLiteral("[]"));
        QFile::remove(messagesPath());
        QCOMPARE(client.checkMensagensInicializacaoKelmo(), QStringLiteral("[]"));
    }

    void serverStateComesFromItsSettings_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("pushMessage");
        QTest::addColumn<bool>("dep");
        QTest::addColumn<bool>("gbPlugin");
        QTest::addColumn<QString>("usageError");
        // With no settings file every flag is false and every text empty; the last row shows
        // erroEnvioRecursos surfacing through habilitaEnvioDadosRecursosZYR while the push flags
        // stay false.
        QTest::newRow("no settings") << QByteArray() << false << false << QString() << false << false
                                     << QString();
        QTest::newRow("push running") << QByteArray(R"({"pushInstalado": true, "pushRodando": true})") << true
                                      << true << QString() << false << false << QString();
        QTest::newRow("push stopped, DEP, GBPlugin")
            << QByteArray(R"({"pushInstalado": true, "pushRodando": false, "pushMensagem": "Push parado!",
                              "depAtiva": true, "gbPluginInstalado": true})")
            << true << false << QStringLiteral("Push parado!") << true << true << QString();
        QTest::newRow("usage report fails")
            << QByteArray(R"({"erroEnvioRecursos": "Sem acesso à internet"})") << false << false << QString()
            << false << false << QStringLiteral("Sem acesso à internet");
    }
    void serverStateComesFromItsSettings()
    {
        QFETCH(QByteArray, settings);
        // Removed first so the "no settings" row really has no file, whatever an earlier row
        // wrote.
        QFile::remove(settingsPath());
        if (!settings.isEmpty())
            QVERIFY(writeFile(settingsPath(), settings));
        TZYRMetodosClient client(dmZYRConnection().GetConexao());
        QTEST(client.getPossuiPushInstalado(), "installed");
        QTEST(client.getPushRodando(), "running");
        QTEST(client.getPushMessage(), "pushMessage");
        QTEST(client.getPossuiDEPAtiva_Servidor(), "dep");
        QTEST(client.getPossuiGBPluginInstalado_Servidor(), "gbPlugin");
        QTEST(client.habilitaEnvioDadosRecursosZYR(), "usageError");
        // The static probe must agree with getPossuiPushInstalado for every row.
        QTEST(TMetodosDS_ZYRMetodos::fTemPushServidor(dmZYRConnection().GetConexao()), "installed");
    }

    void brokenSettingsFailWithTheServersMessage()
    {
        // Malformed settings make a method throw EDSMetodoServidor carrying the server's message,
        // while fTemPushServidor absorbs the failure and answers false.
        QVERIFY(writeFile(settingsPath(), "{ not json"));
        TZYRMetodosClient client(dmZYRConnection().GetConexao());
        try {
            client.getPushRodando();
            QFAIL("no exception");
        } catch (const EDSMetodoServidor &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("Configuração do servidor de aplicação inválida")),
                     qPrintable(e.Message()));
        }
        QVERIFY(!TMetodosDS_ZYRMetodos::fTemPushServidor(dmZYRConnection().GetConexao()));
        QFile::remove(settingsPath());
    }

    void logAndRecordedCallsReachTheServerLog()
    {
        QVERIFY(writeFile(settingsPath(), R"({"pushInstalado": true})"));
        TZYRMetodosClient client(dmZYRConnection().GetConexao());
        // The newline reaches the log escaped as backslash-n, so the entry stays on one log line.
        client.MeuLogMessage(QStringLiteral("Módulo carregado\nlinha 2"), true);

        TFinanceiroMetodosClient financeiro(dmZYRConnection().GetConexao());
        financeiro.ExecuteThreadFinanceiro_GerarCobrancaServicoProcesso();
        financeiro.ExecuteThreadRecebimentoAutomatico();

        // ConfigurarConexaoPush builds a separate connection owned here; the server logs its
        // requests tagged "[push]" with status 200.
        std::unique_ptr<TSQLConnectionZYR> push(TProcessoKelmo::ConfigurarConexaoPush(nullptr));
        push->Open();
        TMetodosPushZYRServiceClient pushClient(push.get());
        pushClient.LiberarFuncao(1, 3, 2);
        pushClient.LiberarFuncao(1, 45, 1);
        push->Close();

        const QString log = m_server.log();
        QVERIFY2(log.contains(QStringLiteral("LOG Módulo carregado\\nlinha 2")), qPrintable(log));
        const qsizetype cobranca =
            log.indexOf(QStringLiteral("FINANCEIRO ExecuteThreadFinanceiro_GerarCobrancaServicoProcesso"));
        const qsizetype recebimento =
            log.indexOf(QStringLiteral("FINANCEIRO ExecuteThreadRecebimentoAutomatico"));
        // The two financeiro entries must appear in the order the calls were made, checked by
        // their positions in the log.
        QVERIFY(cobranca >= 0 && recebimento > cobranca);
        QVERIFY(log.contains(QStringLiteral("PUSH LiberarFuncao 1 3 2")));
        QVERIFY(log.contains(QStringLiteral("PUSH LiberarFuncao 1 45 1")));
        QVERIFY(log.contains(QStringLiteral("REQ TMetodosPushZYRService.LiberarFuncao [push] 200")));

        // With push turned off in a rewritten file, the same call is refused, so the server
        // honours the settings written after the earlier calls.
        QVERIFY(writeFile(settingsPath(), R"({"pushInstalado": false})"));
        QVERIFY_THROWS_EXCEPTION(EDSMetodoServidor, pushClient.LiberarFuncao(1, 3, 2));
        QFile::remove(settingsPath());
    }

    // What module libraries ask of the shell: the 25 push functions enabled in order over a push
    // connection; a server without push refuses the first and the rest are not asked for.
    void liberarFuncoesPush()
    {
        // Captures the last two numbers of each LiberarFuncao line logged after antes, so only
        // this slot's calls are counted, in order.
        const QRegularExpression chamada(QStringLiteral("PUSH LiberarFuncao 1 (\\d+) (\\d+)"));
        QVERIFY(writeFile(settingsPath(), R"({"pushInstalado": true})"));
        qsizetype antes = m_server.log().size();
        QVERIFY(TInitPacotes().LiberarFuncoesPush(nullptr));
        QStringList pares;
        for (const QRegularExpressionMatch &m : chamada.globalMatch(m_server.log().mid(antes)))
            pares << m.captured(1) + QLatin1Char(',') + m.captured(2);
        // Exactly these 25 pairs, in this order; any change to the list or its order fails the
        // comparison.
        QCOMPARE(pares, (QStringList{"3,2",  "8,2",  "10,1", "13,1", "14,1", "15,1", "11,1", "12,1", "19,1",
                                     "20,1", "21,1", "22,1", "25,1", "28,1", "29,1", "30,1", "31,1", "32,1",
                                     "33,1", "34,1", "41,1", "42,1", "43,1", "44,1", "45,1"}));

        QVERIFY(writeFile(settingsPath(), R"({"pushInstalado": false})"));
        antes = m_server.log().size();
        // Refused on the first call, the method returns false and only one request reaches the
        // server, so it stops after the first refusal.
        QVERIFY(!TInitPacotes().LiberarFuncoesPush(nullptr));
        QCOMPARE(m_server.log().mid(antes).count(QStringLiteral("REQ TMetodosPushZYRService.LiberarFuncao")), 1);
        QFile::remove(settingsPath());
    }

    void wallpaperConnectionIdentifiesItself()
    {
        // The wallpaper connection carries Wallpaper=true, a loopback host and no login prompt;
        // its requests are logged tagged "[wallpaper]".
        std::unique_ptr<TSQLConnectionZYR> conn(TProcessoKelmo::ConfigurarConexaoWallpaper(nullptr));
        QCOMPARE(conn->Param(QStringLiteral("Wallpaper")), QStringLiteral("true"));
        QCOMPARE(conn->Param(QStringLiteral("HostName")), QStringLiteral("127.0.0.1"));
        QVERIFY(!conn->LoginPrompt);
        conn->Open();
        TZYRMetodosClient client(conn.get());
        client.WallpaperPos(1920, 1080);
        conn->Close();
        QVERIFY(m_server.log().contains(QStringLiteral("REQ TZYRMetodos.WallpaperPos [wallpaper] 200")));
    }

    void newsFileIsWrittenForTheServersDay()
    {
        // Removed first so the check sees a file written by this call, in the programa folder
        // given to the server.
        const QString path = QDir(programFolder()).filePath(QStringLiteral("atunews.zyr"));
        QFile::remove(path);
        TZYRMetodosClient client(dmZYRConnection().GetConexao());
        client.rodaAgoraNoticias();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 3);
        // The first line is the day of options.now as day/month/year; lines from the third on need
        // at least six fields separated by U+00EC, and the second line is not checked.
        QCOMPARE(lines.at(0), QStringLiteral("09/03/2026"));
        for (qsizetype i = 2; i < lines.size(); ++i)
            QVERIFY2(lines.at(i).split(QStringLiteral("\u00EC")).size() >= 6, qPrintable(lines.at(i)));
    }

    // What a web page in the user's browser, a rebound name or a stranger on the machine can send,
    // and bodies larger than any method takes: refused before the method runs.
    void strangersAndLargeBodiesAreRefused_data()
    {
        // Rows: no key gives 401, a foreign Origin 403, a Host naming another site on the server's
        // port 403, and a 3 MB body 413.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("bodySize");
        QTest::addColumn<int>("status");
        // The same key the clients send under kServerKeyHeader, so only the Origin, Host or size
        // makes those rows fail.
        const QString key = QString::fromUtf8(kelmoServerKey());
        QTest::newRow("no key") << QString() << QString() << QString() << 0 << 401;
        QTest::newRow("page of another site") << key << "http://exemplo.com.br" << QString() << 0 << 403;
        QTest::newRow("rebound name") << key << QString() << "contabil.exemplo.com.br:%1" << 0 << 403;
        QTest::newRow("3 MB body") << key << QString() << QString() << 3 * 1024 * 1024 << 413;
    }
    void strangersAndLargeBodiesAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, origin);
        QFETCH(QString, host);
        QFETCH(int, bodySize);
        QFETCH(int, status);
        httplib::Headers headers;
        if (!key.isEmpty())
            headers.emplace(kServerKeyHeader, key.toStdString());
        if (!origin.isEmpty())
            headers.emplace("Origin", origin.toStdString());
        if (!host.isEmpty())
            headers.emplace("Host", host.arg(m_server.port()).toStdString());
        // Otherwise a valid MeuLogMessage call, so the absence of "LOG invasor" proves the method
        // never ran.
        std::string body = R"({"args":["invasor",true]})";
        if (bodySize)
            body += std::string(size_t(bodySize), ' ');
        httplib::Client cli("127.0.0.1", m_server.port());
        auto res = cli.Post("/datasnap/rest/TZYRMetodos/MeuLogMessage", headers, body, "text/plain");
        QVERIFY(res);
        QCOMPARE(res->status, status);
        QVERIFY(!m_server.log().contains(QStringLiteral("LOG invasor")));
    }

    // Callers that trickle a request hold no worker past the read deadline, nor all of them.
    void slowCallersDoNotHoldTheServer()
    {
        // Opens 24 connections that send only the request line and then trickle; up to 100 rounds
        // 200 ms apart, about 20 s, wait for trickle() to find a connection cut.
        SlowCallers slow(m_server.port(), 24, "POST /datasnap/rest/TZYRMetodos/GetServerDateTime HTTP/1.1\r\n");
        QCOMPARE(slow.connected(), 24);
        bool closed = false;
        for (int round = 0; round < 100 && !closed; ++round) {
            closed = !slow.trickle();
            // In round 5 a fresh connection with a 3000 ms time-out must still get an answer while
            // the trickling callers are open, so they do not hold every worker.
            if (round == 5) {
                TSQLConnectionZYR conn;
                dmZYRConnection().loadConnectionParams(&conn);
                conn.SetParam(QStringLiteral("CommunicationTimeout"), QStringLiteral("3000"));
                TZYRMetodosClient client(&conn);
                QCOMPARE(client.GetServerDateTime().date(), QDate(2026, 3, 9));
            }
            QTest::qWait(200);
        }
        QVERIFY2(closed, "the trickling callers were never cut off");
    }

    void serverWithoutPicturesOrDatabase()
    {
        // A second server with only an empty wallpapers folder and no database: picture methods
        // answer empty, invalid or zero, while database methods throw EDSMetodoServidor.
        QTemporaryDir empty;
        AppServerProcess bare;
        AppServerOptions options;
        options.wallpapers = empty.path();
        QVERIFY2(bare.start(options), qPrintable(bare.errorString()));
        TSQLConnectionZYR conn;
        dmZYRConnection().loadConnectionParams(&conn);
        // Only the port differs from the shared parameters, so this client reaches the bare
        // server.
        conn.SetParam(QStringLiteral("Port"), QString::number(bare.port()));
        TZYRMetodosClient client(&conn);
        QVERIFY(!client.SplashScreen());
        QVERIFY(!client.Wallpaper(1920, 1080, false));
        QVERIFY(!client.WallpaperUpdate().isValid());
        QCOMPARE(client.WallpaperHash(1920, 1080), QString());
        QCOMPARE(client.WallpaperPos(1920, 1080), 0);
        QVERIFY_THROWS_EXCEPTION(EDSMetodoServidor, client.GetTipoPersonalizacao());
        QVERIFY_THROWS_EXCEPTION(EDSMetodoServidor, client.rodaAgoraNoticias());

        // After stop, kill with signal 0 fails because the process is gone; a zero exit code and
        // the " FIM" log line show it shut down normally.
        const qint64 pid = bare.process().pid();
        bare.stop();
        QVERIFY(::kill(pid_t(pid), 0) != 0);
        QCOMPARE(bare.process().exitCode(), 0);
        QVERIFY(bare.log().contains(QStringLiteral(" FIM")));
    }
};

QTEST_GUILESS_MAIN(TstMetodos)
#include "tst_metodos.moc"
