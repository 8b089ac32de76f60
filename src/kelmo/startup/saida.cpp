/*
 * Holds two optional callbacks under one mutex and ends the process through them. The before-exit
 * hook runs on every exit, and the cleanup runs only for code 0. After that, all stdio streams are
 * flushed and _Exit ends the process without destructors. Each callback is copied out under the
 * lock and run outside it, and anything it throws is swallowed.
 */
#include "saida.h"

#include "faults/tloggerzyr.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
std::mutex g_mutex;
std::function<void()> g_hook;
std::function<void()> g_limpeza;

void roda(const std::function<void()> &escolhido)
{
    // The copy is taken so the lock is released before the call. A hook that itself calls a setter
    // then does not deadlock on the non-recursive mutex.
    std::function<void()> hook;
    {
        std::lock_guard lock(g_mutex);
        hook = escolhido;
    }
    if (hook) {
        try {
            hook();
        } catch (...) {
            // Ending anyway: nothing may stop an exit.
        }
    }
}

void releaseHotKeys()
{
    roda(g_hook);
}

[[noreturn]] void finish(int code)
{
    if (code == 0)
        roda(g_limpeza);
    std::fflush(nullptr);
    std::_Exit(code);
}
} // namespace

void TSaidaKelmo::setAntesDeEncerrar(std::function<void()> hook)
{
    std::lock_guard lock(g_mutex);
    g_hook = std::move(hook);
}

void TSaidaKelmo::setAoSairNormalmente(std::function<void()> limpeza)
{
    std::lock_guard lock(g_mutex);
    g_limpeza = std::move(limpeza);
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
