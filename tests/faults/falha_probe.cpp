// A process that fails on command: falha_probe <oom|oom-mensagem|oom-sem-fechar|segv|fpe|abort>;
// KELMO_PROBE_CLIENTE: the customer code (4711); KELMO_PROBE_ESPERA_MS: a pause before the fault.
// falha_probe lanca: loads as the shell's library does, then raises and catches one EScript.
#include "faults/monitoramento.h"
#include "faults/rastreioexcecoes.h"
#include "faults/sinaisfatais.h"

#include <QCoreApplication>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <new>

namespace {
class TTratadorProbe : public TTratadorExcecoesDeriva
{
public:
    void GerouExcessao(const TExcecaoInfo &, const void *, bool, const void *, const QStringList &) override {}
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString modo = app.arguments().value(1);
    if (modo.startsWith(QLatin1String("oom"))) {
        auto *t = new TTratadorProbe;
        t->FFecharEmCasoDeOutOfMemory = modo != QLatin1String("oom-sem-fechar");
        FTratadorExcessoes = t;
        try {
            if (modo == QLatin1String("oom-mensagem"))
                throw Exception(QStringLiteral("Out of memory"));
            throw std::bad_alloc();
        } catch (...) {
            return 0;
        }
    }
    if (modo == QLatin1String("lanca")) {
        TJCLExceptLogger_ZYR::InicializaUnidade();
        TJCLExceptLogger_ZYR::startCustomExceptTracking();
        try {
            throw EScript(QStringLiteral("script"));
        } catch (const Exception &) {
        }
        return 0;
    }
    TMonitoramentoZYR::CodigoCliente = qEnvironmentVariableIsSet("KELMO_PROBE_CLIENTE")
                                           ? qEnvironmentVariableIntValue("KELMO_PROBE_CLIENTE")
                                           : 4711;
    TMonitoramentoZYR::NomeCliente = QStringLiteral("Escritorio Teste");
    TSinaisFatais::Instala();
    TSinaisFatais::AtualizaContexto(QStringLiteral("KELMO_APURAÇÃO DE PONTO.EXE"));
    // The fault comes a while after the context was prepared.
    QThread::msleep(qEnvironmentVariableIntValue("KELMO_PROBE_ESPERA_MS"));
    if (modo == QLatin1String("segv"))
        *static_cast<volatile int *>(nullptr) = 1;
    else if (modo == QLatin1String("fpe"))
        std::raise(SIGFPE);
    else if (modo == QLatin1String("abort"))
        std::abort();
    return 2;
}
