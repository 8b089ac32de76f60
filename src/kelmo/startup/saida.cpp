#include "saida.h"

#include "faults/tloggerzyr.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
std::mutex g_mutex;
std::function<void()> g_hook;

void releaseHotKeys()
{
    std::function<void()> hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_hook;
    }
    if (hook) {
        try {
            hook();
        } catch (...) {
            // Ending anyway: nothing may stop an exit.
        }
    }
}

[[noreturn]] void finish(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}
} // namespace

void TSaidaKelmo::setAntesDeEncerrar(std::function<void()> hook)
{
    std::lock_guard lock(g_mutex);
    g_hook = std::move(hook);
}

void TSaidaKelmo::Encerrar(int code, const QString &reason)
{
    releaseHotKeys();
    if (escreveLinha(code))
        TLogger_ZYR::RegisterLogMessage(QLatin1String(TLogger_ZYR::DefaultKey), TLogger_ZYR::exitLine(code, reason),
                                        tel_WARNING);
    finish(code);
}

void TSaidaKelmo::EncerrarSemLinha(int code)
{
    releaseHotKeys();
    finish(code);
}
