// Replaces the C++ runtime's throw entry to keep the raw call stack of every throw. No header of
// the runtime's ABI is included, so this is the only declaration of __cxa_throw here.
#include "throwhook.h"

#include <atomic>
#include <dlfcn.h>
#include <execinfo.h>
#include <typeinfo>

namespace {
std::atomic<bool> g_enabled{false};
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

void kelmoThrowHookClear()
{
    t_frames.count = 0;
}

extern "C" __attribute__((visibility("default"))) [[noreturn]] void
__cxa_throw(void *object, std::type_info *type, void (*destructor)(void *))
{
    using Throw = void (*)(void *, std::type_info *, void (*)(void *));
    static const Throw real = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
    if (g_enabled)
        t_frames.count = backtrace(t_frames.frames, TThrowFrames::Max);
    real(object, type, destructor);
    __builtin_unreachable();
}
