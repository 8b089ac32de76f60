/*
 * Checks how the method clients fail, against a MisbehavingServer that plays one scripted fault
 * per row or against a port with nothing listening. Each slot points the shared m_conn at its
 * target with pointAt before building a client, so its short time-outs apply. Socket faults must
 * surface as EIdSocketError with the expected code, raised through the connection layer's frame
 * and within the time-out; bad HTTP answers split into EDSMetodoServidor for errors the server
 * reports and EDSRespostaInvalida naming the method and the kind of value expected. The byte-text
 * codec is checked directly, with no server.
 */
#include "metodos.h"
#include "misbehavingserver.h"
#include "throwtrace.h"

#include <QElapsedTimer>
#include <QtTest>

// Lets std::string serve as a QTest data column type for the raw replies.
Q_DECLARE_METATYPE(std::string)

namespace {
// Builds a complete raw HTTP/1.1 reply; Content-Length is the byte size of body and Connection:
// close tells the client nothing more follows.
std::string http(int status, const std::string &body)
{
    return "HTTP/1.1 " + std::to_string(status) +
           " X\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Maps a table entry to one client call; results are discarded because only the exception matters,
// and an unknown name fails the row.
void callByName(TZYRMetodosClient &client, const QString &method)
{
    if (method == QLatin1String("IsNovoVisual"))
        client.IsNovoVisual();
    else if (method == QLatin1String("GetTipoPersonalizacao"))
        client.GetTipoPersonalizacao();
    else if (method == QLatin1String("GetServerDateTime"))
        client.GetServerDateTime();
    else if (method == QLatin1String("SplashScreen"))
        client.SplashScreen();
    else if (method == QLatin1String("MeuLogMessage"))
        client.MeuLogMessage(QStringLiteral("x"));
    else if (method == QLatin1String("GetCodigoPersonalizacao"))
        client.GetCodigoPersonalizacao();
    else
        QFAIL("unknown method in the table");
}
} // namespace

// Transport failures and replies that are not what a method promises: each gives its own
// exception, within the connection's time-outs.
class TstMetodosFalhas : public QObject
{
    Q_OBJECT

private:
    // Shared by every slot; pointAt overwrites host, port and both time-outs before each use.
    TSQLConnectionZYR m_conn;

    // Connect time-out is fixed at 1000 ms; the read time-out defaults to 3000 ms and socketErrors
    // passes 300.
    void pointAt(int port, int readTimeoutMs = 3000)
    {
        m_conn.SetParams({{QStringLiteral("HostName"), QStringLiteral("127.0.0.1")},
                          {QStringLiteral("Port"), QString::number(port)},
                          {QStringLiteral("ConnectTimeout"), QStringLiteral("1000")},
                          {QStringLiteral("CommunicationTimeout"), QString::number(readTimeoutMs)}});
    }

private slots:
    void socketErrors_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<std::string>("reply");
        QTest::addColumn<int>("lastError");
        // Mode -1 means no server at all, so the client dials deadPort; each row pairs its fault
        // with the LastError the exception must carry.
        QTest::newRow("server down") << -1 << std::string() << 10061;
        QTest::newRow("server silent beyond the time-out")
            << int(MisbehavingServer::Hold) << std::string() << 10060;
        QTest::newRow("connection dropped unanswered")
            << int(MisbehavingServer::Close) << std::string() << 10053;
        QTest::newRow("server trickles its reply without end")
            << int(MisbehavingServer::Trickle) << std::string() << 10060;
        QTest::newRow("reply cut short")
            << int(MisbehavingServer::Reply)
            << std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"res") << 10053;
    }
    void socketErrors()
    {
        QFETCH(int, mode);
        QFETCH(std::string, reply);
        QFETCH(int, lastError);
        std::unique_ptr<MisbehavingServer> server;
        if (mode >= 0)
            server = std::make_unique<MisbehavingServer>(MisbehavingServer::Mode(mode), reply);
        // The 300 ms read time-out keeps the Hold and Trickle rows well under the 5000 ms bound
        // checked below.
        pointAt(server ? server->port() : MisbehavingServer::deadPort(), 300);
        TZYRMetodosClient client(&m_conn);

        QElapsedTimer clock;
        clock.start();
        // Records the stack at the next throw; recording is switched off again once the stack has
        // been read.
        ThrowTrace::record(true);
        try {
            client.GetServerDateTime();
            QFAIL("no exception");
        } catch (const EIdSocketError &e) {
            QCOMPARE(e.ClassName(), QStringLiteral("EIdSocketError"));
            QCOMPARE(e.LastError(), lastError);
            QVERIFY2(e.Message().contains(QString::number(lastError)), qPrintable(e.Message()));
        }
        const std::string stack = ThrowTrace::lastStack();
        ThrowTrace::record(false);
        // Raised from the connection layer's own frame, which the fault handler looks for.
        QVERIFY2(stack.find(kConnectionLayerFrame) != std::string::npos, stack.c_str());
        // The silent server holds on for far longer; the client gave up on its own time-out.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void badReplies_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<std::string>("reply");
        QTest::addColumn<bool>("serverFailure");
        QTest::addColumn<QString>("messagePart");
        // Only a 500 carrying {"error": ...} counts as a server failure, and its message must
        // equal the error text exactly; every other row must be EDSRespostaInvalida with a message
        // naming the method and the expected kind of value.
        QTest::newRow("failure on the server")
            << "GetTipoPersonalizacao" << http(500, R"({"error":"Tabela TPARAMETRO inexistente"})") << true
            << "Tabela TPARAMETRO inexistente";
        QTest::newRow("not JSON") << "IsNovoVisual" << http(200, "<html>ok</html>") << false
                                  << "Resposta inválida";
        QTest::newRow("no result") << "IsNovoVisual" << http(200, R"({"resultado":true})") << false
                                   << "Resposta inválida";
        QTest::newRow("text for a Boolean")
            << "IsNovoVisual" << http(200, R"({"result":"true"})") << false << "valor lógico";
        QTest::newRow("fraction for an integer")
            << "GetTipoPersonalizacao" << http(200, R"({"result":1.5})") << false << "número inteiro";
        // 2147483648 is one past int's maximum of 2147483647, so it is refused as an integer.
        QTest::newRow("integer beyond int's range")
            << "GetTipoPersonalizacao" << http(200, R"({"result":2147483648})") << false << "número inteiro";
        QTest::newRow("null for a date")
            << "GetServerDateTime" << http(200, R"({"result":null})") << false << "data e hora";
        QTest::newRow("not a date") << "GetServerDateTime" << http(200, R"({"result":"ontem"})") << false
                                    << "data e hora";
        QTest::newRow("text for a picture")
            << "SplashScreen" << http(200, R"({"result":"137,80"})") << false << "lista";
        QTest::newRow("value for no result")
            << "MeuLogMessage" << http(200, R"({"result":1})") << false << "nenhum resultado";
        QTest::newRow("number for a text")
            << "GetCodigoPersonalizacao" << http(200, R"({"result":1207})") << false << "texto";
        // A 502 HTML page is an invalid reply, not a server failure, and its message names the
        // status.
        QTest::newRow("gateway page")
            << "IsNovoVisual" << http(502, "<html>Bad Gateway</html>") << false << "HTTP 502";
    }
    void badReplies()
    {
        QFETCH(QString, method);
        QFETCH(std::string, reply);
        QFETCH(bool, serverFailure);
        QFETCH(QString, messagePart);
        MisbehavingServer server(MisbehavingServer::Reply, reply);
        // Uses the default 3000 ms read time-out; each reply is sent at once.
        pointAt(server.port());
        TZYRMetodosClient client(&m_conn);
        try {
            callByName(client, method);
            QFAIL("no exception");
        } catch (const EDSMetodoServidor &e) {
            QVERIFY(serverFailure);
            QCOMPARE(e.Message(), messagePart);
        } catch (const EDSRespostaInvalida &e) {
            QVERIFY(!serverFailure);
            QVERIFY2(e.Message().contains(messagePart), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(method), qPrintable(e.Message()));
        }
    }

    void noAddressIsAClearError()
    {
        // A default-constructed connection has no address: the call throws EDSConexao and the push
        // probe answers false.
        TSQLConnectionZYR conn;
        TZYRMetodosClient client(&conn);
        QVERIFY_THROWS_EXCEPTION(EDSConexao, client.GetServerDateTime());
        QVERIFY(!TMetodosDS_ZYRMetodos::fTemPushServidor(&conn));
    }

    void pushProbeIsFalseOnAnyFailure()
    {
        // The probe answers false without throwing, both for an unparseable 200 and for no
        // listener.
        MisbehavingServer garbage(MisbehavingServer::Reply, http(200, "garbage"));
        pointAt(garbage.port());
        QVERIFY(!TMetodosDS_ZYRMetodos::fTemPushServidor(&m_conn));
        pointAt(MisbehavingServer::deadPort());
        QVERIFY(!TMetodosDS_ZYRMetodos::fTemPushServidor(&m_conn));
    }

    void byteText_data()
    {
        QTest::addColumn<QJsonArray>("answer");
        QTest::addColumn<QVariant>("bytes");
        // Answer is [text of comma-separated integers, count]; blanks around values are ignored,
        // each value keeps its low 8 bits, e.g. -1 gives 0xff, only the first count values are
        // used, a count may be trimmed text and empty items are skipped.
        QTest::newRow("blanks ignored, low 8 bits")
            << QJsonArray{QStringLiteral(" 137, 80 ,334,0"), 4} << QVariant(QByteArray("\x89P\x4e\x00", 4));
        QTest::newRow("count shorter than the values")
            << QJsonArray{QStringLiteral("1,2,3"), 2} << QVariant(QByteArray("\x01\x02", 2));
        // Every row with an invalid bytes value must fail: fewer values than the count, a huge,
        // negative, fractional or non-numeric count, values beyond int, a blank inside a value, a
        // lone sign, or text that is not a string.
        QTest::newRow("fewer values than the count") << QJsonArray{QStringLiteral("1,2"), 3} << QVariant();
        QTest::newRow("not a number") << QJsonArray{QStringLiteral("1,x"), 2} << QVariant();
        QTest::newRow("no count") << QJsonArray{QStringLiteral("1,2")} << QVariant();
        QTest::newRow("count as text") << QJsonArray{QStringLiteral("1,2"), QStringLiteral(" 2 ")}
                                       << QVariant(QByteArray("\x01\x02", 2));
        QTest::newRow("empty values skipped") << QJsonArray{QStringLiteral("1,,2,"), 2}
                                              << QVariant(QByteArray("\x01\x02", 2));
        QTest::newRow("negative value keeps its low 8 bits") << QJsonArray{QStringLiteral("-1"), 1}
                                                             << QVariant(QByteArray("\xff", 1));
        QTest::newRow("zero count") << QJsonArray{QString(), 0} << QVariant(QByteArray());
        QTest::newRow("truncated text") << QJsonArray{QStringLiteral("137,80,78,7"), 8} << QVariant();
        QTest::newRow("count beyond the text, never allocated")
            << QJsonArray{QStringLiteral("1,2,3"), 2147483647} << QVariant();
        QTest::newRow("2^31 announced") << QJsonArray{QStringLiteral("1,2,3"), 2147483648.0} << QVariant();
        QTest::newRow("2^31 announced as text")
            << QJsonArray{QStringLiteral("1,2,3"), QStringLiteral("2147483648")} << QVariant();
        QTest::newRow("negative count") << QJsonArray{QStringLiteral("1,2,3"), -3} << QVariant();
        QTest::newRow("fractional count") << QJsonArray{QStringLiteral("1,2,3"), 2.5} << QVariant();
        QTest::newRow("count not a number") << QJsonArray{QStringLiteral("1,2"), QStringLiteral("dois")}
                                            << QVariant();
        QTest::newRow("value beyond int") << QJsonArray{QStringLiteral("99999999999,1"), 2} << QVariant();
        QTest::newRow("blank inside a value") << QJsonArray{QStringLiteral("1 2,3"), 2} << QVariant();
        QTest::newRow("lone sign") << QJsonArray{QStringLiteral("-,1"), 1} << QVariant();
        QTest::newRow("garbage") << QJsonArray{QStringLiteral("\u0089PNG\r\n"), 4} << QVariant();
        QTest::newRow("text not a string") << QJsonArray{QJsonArray{1, 2}, 2} << QVariant();
    }
    void byteText()
    {
        QFETCH(QJsonArray, answer);
        QFETCH(QVariant, bytes);
        const auto decoded = decodeByteText(answer);
        QCOMPARE(decoded.has_value(), bytes.isValid());
        if (decoded)
            QCOMPARE(*decoded, bytes.toByteArray());
        // Round trip through encodeByteText over values at both ends and the middle of the byte
        // range, with the count as the second item.
        const QByteArray all("\x00\x7f\x80\xff", 4);
        QCOMPARE(decodeByteText({encodeByteText(all), int(all.size())}), all);
    }
};

QTEST_GUILESS_MAIN(TstMetodosFalhas)
#include "tst_metodos_falhas.moc"
