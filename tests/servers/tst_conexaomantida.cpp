#include "metodos.h"
#include "serverkey.h"
#include "serverprocess.h"
#include "serverrun.h"

#include <arpa/inet.h>
#include <csignal>
#include <future>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const QDateTime kNow(QDate(2026, 3, 9), QTime(8, 15, 30, 250));

// The callers' ports of the server's REQ lines after the first `from` characters of its log.
QList<int> callerPorts(const QString &log, qsizetype from = 0)
{
    static const QRegularExpression req(QStringLiteral("REQ [^\\n]* de 127\\.0\\.0\\.1:(\\d+)\\n"));
    QList<int> ports;
    for (const QRegularExpressionMatch &m : req.globalMatch(log.mid(from)))
        ports << m.captured(1).toInt();
    return ports;
}

// The state of the loopback TCP connection from localPort to remotePort, as /proc shows it
// ("01" established, "08" the other side has closed); empty when there is none.
QString tcpState(int localPort, int remotePort)
{
    QFile file(QStringLiteral("/proc/self/net/tcp"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const auto address = [](int port) {
        return QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper().toLatin1();
    };
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() > 3 && f.at(1) == address(localPort) && f.at(2) == address(remotePort))
            return QString::fromLatin1(f.at(3));
    }
    return QString();
}

// A caller speaking HTTP by hand over one connection.
class RawConnection
{
public:
    explicit RawConnection(int port) : m_port(port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<unsigned short>(port));
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawConnection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // A method call as the shell sends it, with extra header lines.
    QByteArray request(const QByteArray &extraHeaders = {}, bool withKey = true) const
    {
        const QByteArray body = R"({"args":[]})";
        QByteArray r = "POST /datasnap/rest/TZYRMetodos/GetServerDateTime HTTP/1.1\r\nHost: 127.0.0.1:" +
                       QByteArray::number(m_port) + "\r\nContent-Type: application/json\r\nContent-Length: " +
                       QByteArray::number(body.size()) + "\r\n";
        if (withKey)
            r += QByteArray(kServerKeyHeader) + ": " + kelmoServerKey() + "\r\n";
        return r + extraHeaders + "\r\n" + body;
    }

    bool send(const QByteArray &bytes) { return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) > 0; }

    // Reads one reply; its status, 0 when the connection ended first. Headers as received.
    int readReply(QByteArray *headers = nullptr)
    {
        QByteArray seen;
        qsizetype end = -1;
        while ((end = seen.indexOf("\r\n\r\n")) < 0)
            if (!readMore(seen))
                return 0;
        const QByteArray head = seen.left(end);
        static const QRegularExpression length(QStringLiteral("(?im)^Content-Length: *(\\d+)"));
        const qsizetype bodyLength = length.match(QString::fromLatin1(head)).captured(1).toLongLong();
        while (seen.size() < end + 4 + bodyLength)
            if (!readMore(seen))
                return 0;
        if (headers)
            *headers = head;
        return head.mid(9, 3).toInt();
    }

    // Whether the server ends the connection within the time, reading (and dropping) anything it
    // sends before.
    bool closedWithin(int ms)
    {
        QDeadlineTimer deadline(ms);
        char buf[4096];
        while (!deadline.hasExpired()) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(qMax<qint64>(1, deadline.remainingTime()))) > 0 &&
                ::recv(m_fd, buf, sizeof buf, 0) <= 0)
                return true;
        }
        return false;
    }

private:
    bool readMore(QByteArray &seen)
    {
        pollfd p{m_fd, POLLIN, 0};
        char buf[4096];
        if (::poll(&p, 1, 10000) <= 0)
            return false;
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        seen.append(buf, n);
        return true;
    }

    int m_port;
    int m_fd = -1;
};
} // namespace

// Method calls over kept connections: the shell's client reuses one while the server keeps it,
// makes a new one whenever the old cannot be trusted, and the server bounds what a kept
// connection may hold.
class TstConexaoMantida : public QObject
{
    Q_OBJECT

private:
    AppServerProcess m_server;
    AppServerProcess m_quickServer; // keeps an idle connection for one second only

    static bool start(AppServerProcess &server, int idleSeconds, int port = 0)
    {
        AppServerOptions options;
        options.now = kNow.toString(Qt::ISODateWithMs);
        options.idleSeconds = idleSeconds;
        options.port = port;
        return server.start(options);
    }
    static void pointAt(TSQLConnectionZYR &conn, int port)
    {
        conn.SetParams({{QStringLiteral("HostName"), QStringLiteral("127.0.0.1")},
                        {QStringLiteral("Port"), QString::number(port)},
                        {QStringLiteral("ConnectTimeout"), QStringLiteral("2000")},
                        {QStringLiteral("CommunicationTimeout"), QStringLiteral("10000")}});
    }
    // The caller's port of one call on conn.
    int portOfCall(TSQLConnectionZYR &conn, AppServerProcess &server)
    {
        const qsizetype before = server.log().size();
        if (TZYRMetodosClient(&conn).GetServerDateTime() != kNow)
            return -1;
        const QList<int> ports = callerPorts(server.log(), before);
        return ports.size() == 1 ? ports.first() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(start(m_server, -1), qPrintable(m_server.errorString()));
        QVERIFY2(start(m_quickServer, 1), qPrintable(m_quickServer.errorString()));
    }

    // Calls one after the other share a connection; whatever changes how calls are made starts a
    // new one.
    void sequentialCallsShareOneConnection()
    {
        TSQLConnectionZYR conn;
        pointAt(conn, m_server.port());
        const int first = portOfCall(conn, m_server);
        QVERIFY(first > 0);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(portOfCall(conn, m_server), first);

        int previous = first;
        const QList<std::pair<const char *, std::function<void()>>> changes{
            {"Close", [&conn] { conn.Close(); }},
            {"a parameter sent with each call", [&conn] { conn.SetParam(QStringLiteral("Wallpaper"), QStringLiteral("true")); }},
            {"the reply time-out", [&conn] { conn.SetParam(QStringLiteral("CommunicationTimeout"), QStringLiteral("9000")); }},
        };
        for (const auto &[what, change] : changes) {
            change();
            const int port = portOfCall(conn, m_server);
            QVERIFY2(port > 0 && port != previous, what);
            QCOMPARE(portOfCall(conn, m_server), port);
            previous = port;
        }
        // An unchanged value keeps the connection.
        conn.SetParam(QStringLiteral("Wallpaper"), QStringLiteral("true"));
        QCOMPARE(portOfCall(conn, m_server), previous);

        // The session's connection drops its own on a new address or time-outs.
        dmZYRConnection().setServidor(m_server.address());
        dmZYRConnection().setTimeouts(2000, 10000);
        TSQLConnectionZYR *shared = dmZYRConnection().GetConexao();
        const int sharedPort = portOfCall(*shared, m_server);
        QCOMPARE(portOfCall(*shared, m_server), sharedPort);
        dmZYRConnection().setTimeouts(2000, 10000);
        shared = dmZYRConnection().GetConexao();
        QVERIFY(portOfCall(*shared, m_server) != sharedPort);
        dmZYRConnection().reset();
    }

    // Several threads on one connection object at once, as the splash asks: every call gets its
    // answer, over about as many connections as calls at a time (one aged out under load aside).
    void callsFromSeveralThreadsAtOnce()
    {
        TSQLConnectionZYR conn;
        pointAt(conn, m_server.port());
        const qsizetype before = m_server.log().size();
        std::vector<std::future<int>> threads;
        for (int t = 0; t < 4; ++t)
            threads.push_back(std::async(std::launch::async, [&conn] {
                int right = 0;
                TZYRMetodosClient client(&conn);
                for (int i = 0; i < 10; ++i)
                    right += client.GetServerDateTime() == kNow && client.WallpaperPos(1920, 1080) == 0;
                return right;
            }));
        for (std::future<int> &f : threads)
            QCOMPARE(f.get(), 10);
        const QList<int> ports = callerPorts(m_server.log(), before);
        QCOMPARE(ports.size(), 80);
        const QSet<int> connections(ports.cbegin(), ports.cend());
        QVERIFY2(connections.size() <= 6, qPrintable(QString::number(connections.size())));
    }

    // The server closes a connection left idle past its time; the client's next call goes over a
    // new one.
    void idleConnectionClosedByTheServer()
    {
        TSQLConnectionZYR conn;
        pointAt(conn, m_quickServer.port());
        const int first = portOfCall(conn, m_quickServer);
        QVERIFY(first > 0);
        const int server = m_quickServer.port();
        QTRY_COMPARE_WITH_TIMEOUT(tcpState(first, server), QStringLiteral("08"), 10000); // closed there
        const int second = portOfCall(conn, m_quickServer);
        QVERIFY(second > 0 && second != first);
        QTRY_COMPARE_WITH_TIMEOUT(tcpState(first, server), QString(), 5000); // and here
    }

    // A server that died and came back on the same port: the dead connection is noticed before a
    // request goes on it. A dead server fails the call exactly as with no kept connection.
    void serverRestartedBetweenCalls()
    {
        AppServerProcess server;
        QVERIFY2(start(server, -1), qPrintable(server.errorString()));
        const int port = server.port();
        TSQLConnectionZYR conn;
        pointAt(conn, port);
        const int first = portOfCall(conn, server);
        QVERIFY(first > 0);

        QCOMPARE(::kill(pid_t(server.process().pid()), SIGKILL), 0);
        server.stop();
        QVERIFY2(start(server, -1, port), qPrintable(server.errorString()));
        const int second = portOfCall(conn, server);
        QVERIFY(second > 0 && second != first);
        QCOMPARE(portOfCall(conn, server), second);

        QCOMPARE(::kill(pid_t(server.process().pid()), SIGKILL), 0);
        server.stop();
        const auto failure = [](TSQLConnectionZYR &c) -> std::pair<int, QString> {
            try {
                TZYRMetodosClient(&c).GetServerDateTime();
            } catch (const EIdSocketError &e) {
                return {e.LastError(), e.Message()};
            }
            return {0, QString()};
        };
        TSQLConnectionZYR fresh;
        pointAt(fresh, port);
        const auto expected = failure(fresh);
        QCOMPARE(expected.first, EIdSocketError::ConnectionRefused);
        QCOMPARE(expected.second, QStringLiteral("Socket Error # 10061\nConnection refused. (127.0.0.1:%1, "
                                                 "TZYRMetodos.GetServerDateTime)")
                                      .arg(port));
        QCOMPARE(failure(conn), expected);
    }

    // On a kept connection every request is admitted on its own; a refused one, or a caller
    // saying so, ends the connection after its reply.
    void eachRequestOnAKeptConnection_data()
    {
        QTest::addColumn<QByteArray>("extraHeaders");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<int>("status");
        QTest::newRow("another call") << QByteArray() << true << 200;
        QTest::newRow("caller closes") << QByteArray("Connection: close\r\n") << true << 200;
        QTest::newRow("no key") << QByteArray() << false << 401;
        QTest::newRow("page of another site") << QByteArray("Origin: http://exemplo.com.br\r\n") << true << 403;
    }
    void eachRequestOnAKeptConnection()
    {
        QFETCH(QByteArray, extraHeaders);
        QFETCH(bool, withKey);
        QFETCH(int, status);
        RawConnection raw(m_server.port());
        QVERIFY(raw.isOpen());
        QByteArray headers;
        QVERIFY(raw.send(raw.request()));
        QCOMPARE(raw.readReply(&headers), 200);
        QVERIFY2(headers.contains("Keep-Alive: timeout=4, max=100"), headers.constData());
        QVERIFY(raw.send(raw.request(extraHeaders, withKey)));
        QCOMPARE(raw.readReply(&headers), status);
        const bool kept = extraHeaders.isEmpty() && withKey;
        QCOMPARE(headers.contains("Connection: close"), !kept);
        if (kept) { // open until its idle time is over
            QVERIFY(!raw.closedWithin(300));
            QVERIFY(raw.send(raw.request()));
            QCOMPARE(raw.readReply(), 200);
        } else {
            QVERIFY(raw.closedWithin(10000));
        }
    }

    // A request begun on a kept connection is bound by the read deadline, not the idle time: a
    // caller trickling it is cut off all the same.
    void trickledRequestOnAKeptConnection()
    {
        RawConnection raw(m_quickServer.port());
        QVERIFY(raw.send(raw.request()));
        QCOMPARE(raw.readReply(), 200);
        QVERIFY(raw.send("POST /datasnap/rest/TZYRMetodos/GetServerDateTime HTTP/1.1\r\n"));
        QElapsedTimer clock;
        clock.start();
        bool cut = false;
        while (!cut && clock.elapsed() < 30000)
            cut = !raw.send("X-Devagar: a\r\n") || raw.closedWithin(200);
        QVERIFY2(cut, "the trickling caller was never cut off");
        QVERIFY2(clock.elapsed() >= 2000, qPrintable(QString::number(clock.elapsed()))); // not the idle second
    }

    void connectionCarriesAtMostAHundredRequests()
    {
        RawConnection raw(m_server.port());
        QByteArray headers;
        for (int i = 1; i <= 100; ++i) {
            QVERIFY(raw.send(raw.request()));
            QCOMPARE(raw.readReply(&headers), 200);
            QCOMPARE(headers.contains("Connection: close"), i == 100);
        }
        QVERIFY(raw.closedWithin(10000));
    }

    // Callers holding every worker with idle connections give way to a new caller, even when the
    // server would keep them a minute.
    void idleConnectionsGiveWayToWaitingCallers()
    {
        AppServerProcess server;
        QVERIFY2(start(server, 60), qPrintable(server.errorString()));
        std::vector<std::unique_ptr<RawConnection>> idle;
        for (int i = 0; i < TServerLimits().maxWorkers; ++i) {
            idle.push_back(std::make_unique<RawConnection>(server.port()));
            QVERIFY(idle.back()->send(idle.back()->request()));
            QCOMPARE(idle.back()->readReply(), 200);
        }
        TSQLConnectionZYR conn;
        pointAt(conn, server.port());
        try {
            QCOMPARE(TZYRMetodosClient(&conn).GetServerDateTime(), kNow);
        } catch (const Exception &e) {
            QFAIL(qPrintable(e.Message()));
        }
        const auto closed = std::count_if(idle.begin(), idle.end(), [](auto &c) { return c->closedWithin(1); });
        QVERIFY(closed >= 1);
    }
};

QTEST_GUILESS_MAIN(TstConexaoMantida)
#include "tst_conexaomantida.moc"
