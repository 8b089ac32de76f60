// Replaces the C++ runtime's throw entry to keep the raw call stack of every throw. No header of
// the runtime's ABI is included, so this is the only declaration of __cxa_throw here.
#include "throwhook.h"

#include <atomic>
#include <dlfcn.h>
#include <execinfo.h>
#include <typeinfo>

namespace {
std::atomic<bool> g_enabled{false};
std::atomic<TThrowNotifier> g_notifier{nullptr};
thread_local TThrowFrames t_frames;
} // namespace

void kelmoThrowHookEnable(bool on)
{
    g_enabled = on;
}

bool kelmoThrowHookEnabled()
{
    return g_enabled;
}

const TThrowFrames &kelmoThrowHookFrames()
{
    return t_frames;
}

void kelmoThrowHookSetNotifier(TThrowNotifier notifier)
{
    g_notifier = notifier;
}

TThrowNotifier kelmoThrowHookNotifier()
{
    return g_notifier;
}

void kelmoThrowHookClear()
{
    t_frames.count = 0;
}

extern "C" [[noreturn]] __attribute__((visibility("default"))) void
__cxa_throw(void *object, std::type_info *type, void (*destructor)(void *))
{
    using Throw = void (*)(void *, std::type_info *, void (*)(void *));
    static const Throw real = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
    const TThrowNotifier notifier = g_notifier;
    if (g_enabled || notifier)
        t_frames.count = backtrace(t_frames.frames, TThrowFrames::Max);
    if (notifier)
        notifier(object, type);
    real(object, type, destructor);
    __builtin_unreachable();
}
