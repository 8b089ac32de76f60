/*
 * Runs the shared HTTP server. process_and_close_socket serves each accepted connection through a
 * TDeadlineStream, one request after another: the pre-routing admit check refuses a request by
 * Origin, Host or key before its handler, route marks the stream once a handler starts, and
 * post-routing closes connections whose request was not read. TElasticPool is the task queue
 * behind it, and its crowded state cuts keep-alive short. serveUntilStopped binds, then runs the
 * loop until a watcher thread, waiting on the stop signals that blockStopSignals masked, calls
 * stop.
 */
#include "serverrun.h"

#include "serverkey.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <csignal>
#include <deque>
#include <QFile>
#include <arpa/inet.h>
#include <cerrno>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <thread>
#include <unistd.h>

TServerLog::~TServerLog()
{
    if (m_file)
        std::fclose(m_file);
}

// A failed open leaves no file set, so later lines go to stderr only.
bool TServerLog::setFile(const QString &path)
{
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(path.toLocal8Bit().constData(), "a");
    return m_file != nullptr;
}

void TServerLog::write(const QString &line)
{
    // The timestamp is built before taking the lock, so the lock covers only the two writes and
    // lines from different threads never interleave.
    const QByteArray text =
        (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + line).toUtf8() + '\n';
    std::lock_guard lock(m_mutex);
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
    if (m_file) {
        std::fwrite(text.constData(), 1, size_t(text.size()), m_file);
        std::fflush(m_file);
    }
}

namespace {
// The same set is blocked by blockStopSignals and awaited by the watcher's sigwait; the two must
// match or a signal would kill the process instead.
sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}
} // namespace

void blockStopSignals()
{
    const sigset_t set = stopSignals();
    // The mask is inherited by threads created later, so it must be set before any are started.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// Workers made on demand up to a ceiling and kept; beyond it connections wait their turn.
class TElasticPool : public httplib::TaskQueue
{
public:
    explicit TElasticPool(int maxWorkers) : m_max(maxWorkers) {}
    ~TElasticPool() override { shutdown(); }

    void enqueue(std::function<void()> fn) override
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(fn));
        // A worker is added only when queued jobs outnumber idle workers and the ceiling allows:
        // with 2 idle and 3 queued, one more starts. Otherwise an idle worker is woken, or the job
        // waits.
        if (qsizetype(m_jobs.size()) > m_idle && int(m_workers.size()) < m_max)
            m_workers.emplace_back([this] { work(); });
        else
            m_wake.notify_one();
    }

    // The flag makes a second call return at once, since the destructor calls shutdown again.
    // Joining happens outside the lock because workers need it to finish.
    void shutdown() override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread &t : m_workers)
            t.join();
    }

    // Whether a connection is waiting for a worker and no more may be made.
    bool crowded()
    {
        std::lock_guard lock(m_mutex);
        // At the ceiling with more jobs than idle workers, at least one connection is left
        // waiting.
        return int(m_workers.size()) >= m_max && qsizetype(m_jobs.size()) > m_idle;
    }

private:
    // m_idle counts workers blocked in wait. A stopping worker still takes any queued job and
    // returns only once the queue is empty. Jobs run unlocked so others can enqueue meanwhile.
    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            --m_idle;
            if (m_jobs.empty())
                return;
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const int m_max;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_workers;
    qsizetype m_idle = 0;
    bool m_stopping = false;
};

// A caller's connection. Reading each request (line, headers, body) must end by one deadline
// however slowly the caller sends; its reply then has a deadline of its own. Bytes are read in
// blocks and what is left over belongs to the next request.
class TDeadlineStream : public httplib::Stream
{
public:
    using Clock = std::chrono::steady_clock;
    TDeadlineStream(int sock, Clock::duration readTime, Clock::duration replyTime)
        : m_sock(sock), m_readTime(readTime), m_replyTime(replyTime)
    {
    }
    // One deadline covers every read of a request, so a caller trickling bytes cannot stretch it.
    void requestBegins()
    {
        m_deadline = Clock::now() + m_readTime;
        m_requestRead = false;
    }
    // Called as the handler starts; from here the reply deadline applies to writes.
    void requestRead()
    {
        m_deadline = Clock::now() + m_replyTime;
        m_requestRead = true;
    }
    // Whether the request reached its handler, so nothing of it is left unread.
    bool wasRequestRead() const { return m_requestRead; }
    bool hasBufferedBytes() const { return m_start < m_end; }

    // Buffered bytes count as readable even when the socket has nothing new.
    bool is_readable() const override { return hasBufferedBytes() || wait(POLLIN); }
    bool is_writable() const override { return wait(POLLOUT); }
    // Fills the buffer with one recv of up to 4096 bytes and hands out up to size of it; the rest
    // stays for later reads, including the next request. Returns 0 when the peer closed, -1 on
    // timeout.
    ssize_t read(char *ptr, size_t size) override
    {
        if (!hasBufferedBytes()) {
            if (!wait(POLLIN))
                return -1;
            const ssize_t n = ::recv(m_sock, m_buffer, sizeof(m_buffer), 0);
            if (n <= 0)
                return n;
            m_start = 0;
            m_end = size_t(n);
        }
        const size_t n = std::min(size, m_end - m_start);
        std::memcpy(ptr, m_buffer + m_start, n);
        m_start += n;
        return ssize_t(n);
    }
    ssize_t write(const char *ptr, size_t size) override
    {
        if (!wait(POLLOUT))
            return -1;
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
        return ::send(m_sock, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string &ip, int &port) const override { address(true, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { address(false, ip, port); }
    socket_t socket() const override { return m_sock; }

private:
    // The time left is recomputed on every pass, so a poll interrupted by EINTR resumes without
    // extending the deadline; under one millisecond left counts as expired.
    bool wait(short events) const
    {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{m_sock, events, 0};
            const int n = ::poll(&p, 1, int(left.count()));
            if (n > 0)
                return true;
            if (n == 0 || errno != EINTR)
                return false;
        }
    }
    // If the lookup fails, ip and port stay as the caller passed them; an unknown family gives an
    // empty ip and leaves port untouched.
    void address(bool remote, std::string &ip, int &port) const
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof(addr);
        if ((remote ? ::getpeername(m_sock, reinterpret_cast<sockaddr *>(&addr), &len)
                    : ::getsockname(m_sock, reinterpret_cast<sockaddr *>(&addr), &len)) != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (addr.ss_family == AF_INET) {
            const auto *a = reinterpret_cast<const sockaddr_in *>(&addr);
            ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof(text));
            port = ntohs(a->sin_port);
        } else if (addr.ss_family == AF_INET6) {
            const auto *a = reinterpret_cast<const sockaddr_in6 *>(&addr);
            ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof(text));
            port = ntohs(a->sin6_port);
        }
        ip = text;
    }

    int m_sock;
    Clock::duration m_readTime;
    Clock::duration m_replyTime;
    Clock::time_point m_deadline;
    bool m_requestRead = false;
    char m_buffer[4096];
    size_t m_start = 0;
    size_t m_end = 0;
};

namespace {
// Each worker serves one connection at a time, so this lets route and the post-routing handler
// reach the stream that httplib does not hand them.
thread_local TDeadlineStream *t_stream = nullptr;

// An empty key never matches. All bytes are XORed and ORed together, so the time taken does not
// depend on where the first difference lies.
bool sameKey(const QByteArray &a, const std::string &b)
{
    if (a.isEmpty() || size_t(a.size()) != b.size())
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < b.size(); ++i)
        diff |= static_cast<unsigned char>(a[qsizetype(i)] ^ b[i]);
    return diff == 0;
}
} // namespace

TKelmoHttpServer::TKelmoHttpServer(QByteArray key, TServerLog &log, TServerLimits limits)
    : m_key(std::move(key)), m_log(log), m_limits(limits)
{
    set_tcp_nodelay(true); // replies are small; do not wait to fill a segment
    // At least 1, even if requestsPerConnection is 0 or negative.
    set_payload_max_length(m_limits.maxBody);
    // What the replies announce; process_and_close_socket keeps to it.
    set_keep_alive_max_count(size_t(std::max(1, m_limits.requestsPerConnection)));
    set_keep_alive_timeout(m_limits.idleSeconds);
    const int maxWorkers = m_limits.maxWorkers;
    // Records the pool httplib creates so workersScarce can query it; the pointer is atomic
    // because connection threads read it.
    new_task_queue = [this, maxWorkers] {
        auto *pool = new TElasticPool(maxWorkers);
        m_pool = pool;
        return pool;
    };
    set_pre_routing_handler(
        [this](const httplib::Request &req, httplib::Response &res) { return admit(req, res); });
    // A request refused or failed before its handler may have left its body unread: the
    // connection ends with it, and says so.
    set_post_routing_handler([](const httplib::Request &, httplib::Response &res) {
        // A null t_stream means no connection of ours is being served on this thread, and the
        // reply is left as it is.
        if (t_stream && !t_stream->wasRequestRead()) {
            res.headers.erase("Keep-Alive");
            res.set_header("Connection", "close");
        }
    });
}

bool TKelmoHttpServer::process_and_close_socket(socket_t sock)
{
    TDeadlineStream stream(sock, std::chrono::seconds(m_limits.readSeconds),
                           std::chrono::seconds(m_limits.handlerSeconds));
    bool ok = true;
    // served counts from 1, so with requestsPerConnection at 100 the 100th request is announced as
    // the last.
    for (int served = 1;; ++served) {
        stream.requestBegins();
        // The request is the last when the count is reached, keep-alive is off, the server socket
        // has been closed by stop, or callers are waiting for a worker.
        const bool last = served >= m_limits.requestsPerConnection || m_limits.idleSeconds <= 0 ||
                          svr_sock_ == INVALID_SOCKET || workersScarce();
        bool closed = false;
        t_stream = &stream;
        ok = process_request(stream, last, closed, nullptr);
        t_stream = nullptr;
        // A request that never reached its handler may have left its body in the stream, so the
        // connection cannot carry another.
        if (!ok || closed || last || !stream.wasRequestRead() || !awaitNextRequest(stream))
            break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

bool TKelmoHttpServer::workersScarce() const
{
    TElasticPool *pool = m_pool;
    // Null until httplib has created its task queue.
    return pool && pool->crowded();
}

// Waits for the next request on a kept connection, in short steps so that a stopping server or
// a caller waiting for a worker ends the wait at once.
bool TKelmoHttpServer::awaitNextRequest(const TDeadlineStream &stream) const
{
    // Leftover bytes mean the next request has already arrived.
    if (stream.hasBufferedBytes())
        return true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(m_limits.idleSeconds);
    for (;;) {
        if (svr_sock_ == INVALID_SOCKET || workersScarce())
            return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{stream.socket(), POLLIN, 0};
        // Polls at most 100 ms at a time: with idleSeconds at 4 that is about 40 checks of the
        // stop and scarcity conditions.
        const int n = ::poll(&p, 1, int(std::min<qint64>(left.count(), 100)));
        if (n > 0)
            return true; // a request, or the caller closing: the request reader tells which
        if (n < 0 && errno != EINTR)
            return false;
    }
}

void TKelmoHttpServer::route(const char *pattern, Handler handler)
{
    // Only POST routes. Marking the request read first switches the deadline to the handler time
    // and lets the connection stay open.
    Post(pattern, [handler = std::move(handler)](const httplib::Request &req, httplib::Response &res) {
        if (t_stream)
            t_stream->requestRead();
        handler(req, res);
    });
}

QString TKelmoHttpServer::caller(const httplib::Request &req)
{
    return QStringLiteral("%1:%2").arg(QString::fromStdString(req.remote_addr)).arg(req.remote_port);
}

bool TKelmoHttpServer::ownHost(const std::string &hostHeader) const
{
    // Only names that cannot be rebound: an address literal or localhost, with this server's port.
    QString host = QString::fromStdString(hostHeader);
    // The last colon separates the port. "[::1]" alone ends with ']' and so has no port; a Host
    // without a port is refused.
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || host.endsWith(QLatin1Char(']')))
        return false;
    bool ok = false;
    const int port = host.mid(colon + 1).toInt(&ok);
    // m_port is set by setBoundPort after binding; before that it is 0 and every Host fails here.
    if (!ok || port != m_port)
        return false;
    host.truncate(colon);
    // "[::1]:8212" becomes "::1" once the port and brackets are cut, and inet_pton accepts it; a
    // name such as "example:8212" fails both parses.
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray text = host.toLatin1();
    unsigned char address[16];
    return inet_pton(AF_INET, text.constData(), address) == 1 || inet_pton(AF_INET6, text.constData(), address) == 1;
}

httplib::Server::HandlerResponse TKelmoHttpServer::admit(const httplib::Request &req, httplib::Response &res)
{
    // The checks go in order: Origin, then Host, then key. Only a missing or wrong key gives 401;
    // the others give 403.
    QString refusal;
    int status = 403;
    // A browser names the page that sent a request; none of this server's callers is a page.
    if (req.has_header("Origin") && req.get_header_value("Origin") != "http://" + req.get_header_value("Host"))
        refusal = QStringLiteral("origem estranha");
    else if (!ownHost(req.get_header_value("Host")))
        refusal = QStringLiteral("Host estranho");
    else if (!sameKey(m_key, req.get_header_value(kServerKeyHeader))) {
        refusal = QStringLiteral("sem a chave");
        status = 401;
    }
    // Handled skips routing, so the handler never runs and the request is not marked read; the
    // post-routing handler then closes the connection.
    if (refusal.isEmpty())
        return HandlerResponse::Unhandled;
    m_log.write(QStringLiteral("RECUSADO %1 %2 %3 (%4)")
                    .arg(caller(req), singleLine(QString::fromStdString(req.method), 16),
                         singleLine(QString::fromStdString(req.path), 120), refusal));
    replyJson(res, status,
              {{QStringLiteral("error"), QStringLiteral("Requisição recusada: %1.").arg(refusal)}});
    return HandlerResponse::Handled;
}

QByteArray serverKeyFrom(const QString &keyFile)
{
    if (!keyFile.isEmpty()) {
        QFile file(keyFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Only the first line counts, with surrounding whitespace removed; an unreadable file
        // gives an empty key.
        return file.readLine().trimmed();
    }
    // Without a key file the environment variable is used, empty when unset.
    return qgetenv("KELMO_SERVER_KEY");
}

int serveUntilStopped(TKelmoHttpServer &server, const QString &bind, int port, TServerLog &log)
{
    const std::string host = bind.toStdString();
    const int bound =
        port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        log.write(QStringLiteral("ERRO não foi possível escutar em %1:%2").arg(bind).arg(port));
        return 1;
    }
    // Set before listening so ownHost compares against the real port, which matters when 0 was
    // asked for.
    server.setBoundPort(bound);
    std::printf("PORT=%d\n", bound);
    // Flushed at once so whoever reads stdout learns the port without waiting for a buffer to
    // fill.
    std::fflush(stdout);
    log.write(QStringLiteral("INICIO escutando em %1:%2").arg(bind).arg(bound));

    std::thread watcher([&server, &log] {
        const sigset_t set = stopSignals();
        int sig = 0;
        sigwait(&set, &sig);
        log.write(QStringLiteral("PARANDO sinal %1").arg(sig));
        server.stop();
    });
    const bool ok = server.listen_after_bind();
    if (!ok)
        ::kill(::getpid(), SIGTERM); // wakes the watcher when the loop ended on its own
    watcher.join();
    log.write(QStringLiteral("FIM"));
    return ok ? 0 : 1;
}

void replyJson(httplib::Response &res, int status, const QJsonObject &body)
{
    res.status = status;
    res.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json; charset=utf-8");
}

QString singleLine(QString text, int maxChars)
{
    QString out;
    // Room for the kept characters plus the start of the cut note.
    out.reserve(qMin<qsizetype>(text.size(), maxChars) + 8);
    for (const QChar c : text) {
        // Escapes count toward maxChars: with 5 and "abc\ndef", out reaches "abc\n" as five
        // characters, then "…(7 caracteres)" is added.
        if (out.size() >= maxChars) {
            out += QStringLiteral("…(%1 caracteres)").arg(text.size());
            break;
        }
        const char16_t u = c.unicode();
        if (u == '\r')
            out += QLatin1String("\\r");
        else if (u == '\n')
            out += QLatin1String("\\n");
        else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

TServerCommandLine::TServerCommandLine(const QString &description, int defaultPort)
    : port(QStringLiteral("port"), QStringLiteral("Porta (0: uma livre)."), QStringLiteral("n"),
           QString::number(defaultPort)),
      bind(QStringLiteral("bind"), QStringLiteral("Endereço de escuta."), QStringLiteral("address"),
           QStringLiteral("127.0.0.1")),
      log(QStringLiteral("log"), QStringLiteral("Arquivo de log."), QStringLiteral("file")),
      keyFile(QStringLiteral("key-file"),
              QStringLiteral("Arquivo com a chave compartilhada (padrão: KELMO_SERVER_KEY)."),
              QStringLiteral("file")),
      idleSeconds(QStringLiteral("idle-seconds"),
                  QStringLiteral("Espera por outra requisição numa conexão mantida (0: uma requisição por "
                                 "conexão)."),
                  QStringLiteral("s"), QString::number(TServerLimits{}.idleSeconds))
{
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addOptions({port, bind, log, keyFile, idleSeconds});
}

bool TServerCommandLine::process(const QCoreApplication &app, TServerLog &serverLog)
{
    parser.process(app);
    const QByteArray name = QCoreApplication::applicationName().toLocal8Bit();
    // The log is opened first; the errors below still go to stderr.
    if (parser.isSet(log) && !serverLog.setFile(parser.value(log))) {
        std::fprintf(stderr, "%s: cannot open log %s\n", name.constData(), qPrintable(parser.value(log)));
        return false;
    }
    key = serverKeyFrom(parser.value(keyFile));
    // Checked apart from serverKeyFrom, which returns an empty key either way, so an unreadable
    // file gets its own message.
    if (QFile file(parser.value(keyFile)); parser.isSet(keyFile) && !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read the key file %s (%s): it must hold the shared key and be readable by this user\n",
                     name.constData(), qPrintable(file.fileName()), qPrintable(file.errorString()));
        return false;
    }
    // Also rejects an empty key, whether the file or the variable was missing.
    if (key.size() < 16) {
        std::fprintf(stderr, "%s: no shared key of at least 16 characters (KELMO_SERVER_KEY or --key-file)\n",
                     name.constData());
        return false;
    }
    bool ok = false;
    portNumber = parser.value(port).toInt(&ok);
    // 0 is allowed and means any free port.
    if (!ok || portNumber < 0 || portNumber > 65535) {
        std::fprintf(stderr, "%s: invalid --port %s\n", name.constData(), qPrintable(parser.value(port)));
        return false;
    }
    limits.idleSeconds = parser.value(idleSeconds).toInt(&ok);
    // 0 turns keep-alive off; more than 300 seconds is refused.
    if (!ok || limits.idleSeconds < 0 || limits.idleSeconds > 300) {
        std::fprintf(stderr, "%s: invalid --idle-seconds %s\n", name.constData(),
                     qPrintable(parser.value(idleSeconds)));
        return false;
    }
    return true;
}
