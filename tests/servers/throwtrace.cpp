// Interposes the C++ runtime's throw entry. No header of the runtime's ABI is included here, so
// this definition is the only declaration of __cxa_throw in the translation unit.
#include "throwtrace.h"

#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>
#include <typeinfo>

namespace {
thread_local bool t_record = false;
thread_local std::string t_lastStack;
} // namespace

void ThrowTrace::record(bool on)
{
    t_record = on;
    t_lastStack.clear();
}

std::string ThrowTrace::lastStack()
{
    return t_lastStack;
}

extern "C" [[noreturn]] void __cxa_throw(void *object, std::type_info *type, void (*destructor)(void *))
{
    using Throw = void (*)(void *, std::type_info *, void (*)(void *));
    static const Throw real = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
    if (t_record) {
        void *frames[64];
        const int count = backtrace(frames, 64);
        char **names = backtrace_symbols(frames, count);
        t_lastStack.clear();
        for (int i = 0; names && i < count; ++i)
            t_lastStack.append(names[i]).append("\n");
        std::free(names);
    }
    real(object, type, destructor);
    __builtin_unreachable();
}
