#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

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
