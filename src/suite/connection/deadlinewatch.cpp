#include "deadlinewatch.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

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
    std::uint64_t running = 0; // id whose action runs now
    bool stopping = false;
    std::thread thread;

    void loop()
    {
        std::unique_lock lock(mutex);
        while (!stopping) {
            auto first = entries.end();
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (first == entries.end() || it->second.deadline < first->second.deadline)
                    first = it;
            if (first == entries.end()) {
                changed.wait(lock);
                continue;
            }
            if (Clock::now() < first->second.deadline) {
                changed.wait_until(lock, first->second.deadline);
                continue;
            }
            const std::uint64_t id = first->first;
            std::function<void()> action = std::move(first->second.action);
            entries.erase(first);
            running = id;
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
    d->ran.wait(lock, [&] { return d->running != id; });
    d->changed.notify_all();
}
