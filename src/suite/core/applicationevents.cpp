/*
 * Keeps one process-wide exception handler behind a mutex and routes exceptions to it. When no
 * handler is set, or the handler itself throws, reportDropped rethrows the exception only to print
 * its class and message to standard error.
 */
#include "applicationevents.h"

#include "exception.h"

#include <QObject>
#include <cstdio>
#include <mutex>

namespace {
std::mutex g_mutex;
TApplicationEvents::Handler g_handler;

void reportDropped(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        std::fprintf(stderr, "kelmo: exceção não tratada: %s - %s\n", e.ClassName().toUtf8().constData(), e.what());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kelmo: exceção não tratada: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "kelmo: exceção não tratada\n");
    }
}
} // namespace

void TApplicationEvents::setOnException(Handler handler)
{
    std::lock_guard lock(g_mutex);
    g_handler = std::move(handler);
}

bool TApplicationEvents::hasOnException()
{
    std::lock_guard lock(g_mutex);
    return bool(g_handler);
}

void TApplicationEvents::HandleException(QObject *sender, const std::exception_ptr &error)
{
    // The handler is copied under the lock and called outside it, so a handler that calls
    // setOnException or throws does not run while this non-recursive mutex is held.
    Handler handler;
    {
        std::lock_guard lock(g_mutex);
        handler = g_handler;
    }
    if (!handler) {
        reportDropped(error);
        return;
    }
    try {
        handler(sender, error);
    } catch (...) {
        reportDropped(std::current_exception());
    }
}
