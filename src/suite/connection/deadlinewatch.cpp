/*
 * Runs timed actions on one background thread and uses them to bound database calls made to a
 * server. TDatabaseCallDeadline arms an action that, once its time passes, marks the call expired
 * and shuts down each socket of the process whose peer matches the server's resolved addresses.
 * TDeadlineWatch's arm registers an action under a fresh id, move shifts its time, and withdraw
 * removes it, waiting out a run already in progress. Names are resolved once per host and port and
 * kept, so the action itself does no lookup. Embedded configurations arm nothing.
 */
#include "deadlinewatch.h"

#include "serverconfiguration.h"

#include <QSettings>
#include <algorithm>
#include <arpa/inet.h>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <map>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// State shared by the caller threads and the loop, all guarded by mutex: changed wakes the loop
// after arm, move, withdraw or stop, and ran wakes withdraw once an action has finished.
struct TDeadlineWatch::Impl
{
    struct Entry
    {
        Clock::time_point deadline;
        std::function<void()> action;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::condition_variable ran;
    std::map<std::uint64_t, Entry> entries;
    std::uint64_t next = 1;
    // Ids start at 1, so 0 here means no action is running.
    std::uint64_t running = 0; // id whose action runs now
    bool stopping = false;
    std::thread thread;

    void loop()
    {
        std::unique_lock lock(mutex);
        while (!stopping) {
            auto first = entries.end();
            // The map is ordered by id, not by time, so each pass scans every entry for the
            // earliest deadline.
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (first == entries.end() || it->second.deadline < first->second.deadline)
                    first = it;
            if (first == entries.end()) {
                changed.wait(lock);
                continue;
            }
            // This wait may end early on arm, move, withdraw or stop. The loop then picks the
            // earliest entry again instead of firing the one it waited for.
            if (Clock::now() < first->second.deadline) {
                // A copy: withdraw() may erase the entry while this waits on its time.
                const Clock::time_point until = first->second.deadline;
                changed.wait_until(lock, until);
                continue;
            }
            const std::uint64_t id = first->first;
            // The action is taken out and its entry erased before unlocking. A withdraw during the
            // run finds nothing to erase and waits on running instead.
            std::function<void()> action = std::move(first->second.action);
            entries.erase(first);
            running = id;
            // The action runs without the lock, so other threads can arm, move or withdraw
            // meanwhile.
            lock.unlock();
            action();
            lock.lock();
            running = 0;
            ran.notify_all();
        }
    }
};

TDeadlineWatch &TDeadlineWatch::instance()
{
    // A function-local static: the thread starts on first use and is joined when static objects
    // are destroyed at exit.
    static TDeadlineWatch watch;
    return watch;
}

TDeadlineWatch::TDeadlineWatch() : d(new Impl)
{
    d->thread = std::thread([this] { d->loop(); });
}

TDeadlineWatch::~TDeadlineWatch()
{
    {
        std::lock_guard lock(d->mutex);
        // stopping is set under the lock so the loop cannot test it and then miss the notify.
        d->stopping = true;
    }
    d->changed.notify_all();
    d->thread.join();
    delete d;
}

std::uint64_t TDeadlineWatch::arm(Clock::time_point deadline, std::function<void()> onExpiry)
{
    std::lock_guard lock(d->mutex);
    const std::uint64_t id = d->next++;
    d->entries.emplace(id, Impl::Entry{deadline, std::move(onExpiry)});
    d->changed.notify_all();
    return id;
}

// Returns false once the entry has fired or been withdrawn. Otherwise the next scan uses the new
// time.
bool TDeadlineWatch::move(std::uint64_t id, Clock::time_point deadline)
{
    std::lock_guard lock(d->mutex);
    const auto it = d->entries.find(id);
    if (it == d->entries.end())
        return false;
    it->second.deadline = deadline;
    d->changed.notify_all();
    return true;
}

void TDeadlineWatch::withdraw(std::uint64_t id)
{
    std::unique_lock lock(d->mutex);
    d->entries.erase(id);
    // On return the action is neither pending nor running, so whatever it captured may be
    // released. An unknown id returns at once, because running never equals it.
    d->ran.wait(lock, [&] { return d->running != id; });
    d->changed.notify_all();
}

namespace {
using Addresses = std::vector<sockaddr_storage>;

// The addresses of a name, looked up once: the cut must not wait on a name server.
Addresses resolve(const std::string &host, int port)
{
    // Every result is kept for the life of the process, including an empty list from a failed
    // lookup.
    static std::mutex mutex;
    static std::map<std::pair<std::string, int>, Addresses> known;
    std::lock_guard lock(mutex);
    const auto key = std::make_pair(host, port);
    if (const auto it = known.find(key); it != known.end())
        return it->second;
    Addresses list;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) == 0) {
        for (const addrinfo *a = found; a; a = a->ai_next) {
            sockaddr_storage ss{};
            // Copies at most the storage size, whatever length the resolver reports.
            std::memcpy(&ss, a->ai_addr, std::min<size_t>(a->ai_addrlen, sizeof ss));
            list.push_back(ss);
        }
        ::freeaddrinfo(found);
    }
    known[key] = list;
    return list;
}

// Matches on family, port and address. Families other than IPv4 and IPv6 never match.
bool samePeer(const sockaddr_storage &a, const sockaddr_storage &b)
{
    if (a.ss_family != b.ss_family)
        return false;
    if (a.ss_family == AF_INET) {
        const auto &x = reinterpret_cast<const sockaddr_in &>(a);
        const auto &y = reinterpret_cast<const sockaddr_in &>(b);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    if (a.ss_family == AF_INET6) {
        const auto &x = reinterpret_cast<const sockaddr_in6 &>(a);
        const auto &y = reinterpret_cast<const sockaddr_in6 &>(b);
        return x.sin6_port == y.sin6_port && std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0;
    }
    return false;
}

int cutConnectionsTo(const Addresses &peers)
{
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir)
        return 0;
    int cut = 0;
    while (const dirent *entry = ::readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips ".", "..", and the descriptor of the directory being read.
        if (end == entry->d_name || *end != '\0' || fd == ::dirfd(dir))
            continue;
        struct stat st{};
        if (::fstat(int(fd), &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        if (::getpeername(int(fd), reinterpret_cast<sockaddr *>(&peer), &len) != 0)
            continue;
        for (const sockaddr_storage &p : peers) {
            if (samePeer(peer, p)) {
                // shutdown leaves the descriptor open for its owner, while its pending and later
                // reads and writes end or fail.
                if (::shutdown(int(fd), SHUT_RDWR) == 0)
                    ++cut;
                break;
            }
        }
    }
    ::closedir(dir);
    return cut;
}

constexpr int kFirebirdPort = 3050;
} // namespace

int cutConnectionsTo(const std::string &host, int port)
{
    return cutConnectionsTo(resolve(host, port));
}

std::chrono::milliseconds TDatabaseCallDeadline::configured()
{
    // Read once per process. A missing, non-numeric or non-positive setting gives 60 seconds; a
    // setting of 30 gives 30000 ms.
    static const std::chrono::milliseconds value = [] {
        const QSettings settings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
        bool ok = false;
        const int seconds = settings.value(QStringLiteral("Conexao/TempoLimiteComando")).toInt(&ok);
        return std::chrono::milliseconds(1000LL * (ok && seconds > 0 ? seconds : 60));
    }();
    return value;
}

TDatabaseCallDeadline::TDatabaseCallDeadline(const TServerConfiguration &cfg)
{
    // The embedded engine uses no socket, so no deadline is armed.
    if (cfg.isEmbedded())
        return;
    m_within = configured();
    arm(cfg.host.trimmed().toStdString(), cfg.port > 0 ? cfg.port : kFirebirdPort);
}

TDatabaseCallDeadline::TDatabaseCallDeadline(const std::string &host, int port, std::chrono::milliseconds within)
    : m_within(within)
{
    // A port of 0 or less falls back to 3050.
    arm(host, port > 0 ? port : kFirebirdPort);
}

void TDatabaseCallDeadline::arm(const std::string &host, int port)
{
    Addresses peers = resolve(host, port);
    // The action captures the addresses and m_expired by value rather than this.
    m_id = TDeadlineWatch::instance().arm(TDeadlineWatch::Clock::now() + m_within,
                                          [peers = std::move(peers), expired = m_expired] {
                                              expired->store(true);
                                              cutConnectionsTo(peers);
                                          });
}

TDatabaseCallDeadline::~TDatabaseCallDeadline()
{
    // withdraw also waits for an action already running, so nothing fires after this object is
    // gone.
    if (m_id)
        TDeadlineWatch::instance().withdraw(m_id);
}

bool TDatabaseCallDeadline::expired() const
{
    // True only if the deadline passed while this object was armed.
    return m_expired->load();
}
