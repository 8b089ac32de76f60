#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// One thread that runs an action once a deadline passes unless the deadline was withdrawn first:
// a blocking network call is cut short by closing its socket from here. Actions run on the
// watch's thread and must be quick.
class TDeadlineWatch
{
public:
    using Clock = std::chrono::steady_clock;

    static TDeadlineWatch &instance();

    // Returns an id for withdraw() and move().
    std::uint64_t arm(Clock::time_point deadline, std::function<void()> onExpiry);
    // Moves a deadline that has not yet passed; false when it already fired or was withdrawn.
    bool move(std::uint64_t id, Clock::time_point deadline);
    // After this returns the action is not running and will not run.
    void withdraw(std::uint64_t id);

    ~TDeadlineWatch();

private:
    TDeadlineWatch();
    struct Impl;
    Impl *d;
};

// Arms a deadline for the lifetime of the object.
class TDeadlineScope
{
public:
    TDeadlineScope(TDeadlineWatch::Clock::time_point deadline, std::function<void()> onExpiry)
        : m_id(TDeadlineWatch::instance().arm(deadline, std::move(onExpiry)))
    {
    }
    ~TDeadlineScope() { TDeadlineWatch::instance().withdraw(m_id); }
    TDeadlineScope(const TDeadlineScope &) = delete;
    TDeadlineScope &operator=(const TDeadlineScope &) = delete;
    std::uint64_t id() const { return m_id; }

private:
    std::uint64_t m_id;
};

// Shuts down, both ways, every TCP socket of this process whose peer is host:port (any of the
// addresses the name resolves to), so a call blocked on one returns at once with an error; the
// descriptors stay open for their owners to close. Returns how many were cut.
int cutConnectionsTo(const std::string &host, int port);

struct TServerConfiguration;

// A deadline for one call to the office's Firebird server: once it passes, the process's
// connections to the server are cut, so a server that stops answering after the attach (the
// client library waits on its socket without a time-out of its own) fails the call instead of
// freezing its caller. Seconds from the setting Conexao/TempoLimiteComando, 60 by default.
// Nothing is armed for the embedded engine.
class TDatabaseCallDeadline
{
public:
    explicit TDatabaseCallDeadline(const TServerConfiguration &cfg);
    TDatabaseCallDeadline(const std::string &host, int port, std::chrono::milliseconds within);
    ~TDatabaseCallDeadline();
    TDatabaseCallDeadline(const TDatabaseCallDeadline &) = delete;
    TDatabaseCallDeadline &operator=(const TDatabaseCallDeadline &) = delete;

    // Whether the deadline passed and the connections were cut.
    bool expired() const;
    std::chrono::milliseconds within() const { return m_within; }

    static std::chrono::milliseconds configured();

private:
    void arm(const std::string &host, int port);

    std::chrono::milliseconds m_within{0};
    std::uint64_t m_id = 0;
    std::shared_ptr<std::atomic<bool>> m_expired = std::make_shared<std::atomic<bool>>(false);
};
