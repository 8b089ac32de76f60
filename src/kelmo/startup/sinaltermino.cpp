/*
 * Turns SIGTERM into a code-0 exit run from the Qt event loop. The handler writes one byte to a
 * non-blocking self-pipe, and a notifier on the read end calls Encerrar outside signal context.
 */
#include "sinaltermino.h"

#include "saida.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};

void aoSinal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
}
} // namespace

TSinalTermino::TSinalTermino(QObject *parent) : QObject(parent)
{
    // The pipe is created once per process. If pipe2 fails, SIGTERM is left untouched.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] { TSaidaKelmo::Encerrar(0); });
    struct sigaction sa = {};
    sa.sa_handler = aoSinal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
}

TSinalTermino::~TSinalTermino()
{
    signal(SIGTERM, SIG_DFL);
}
