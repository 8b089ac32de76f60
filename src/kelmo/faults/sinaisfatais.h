#pragma once

#include <QString>

// Real faults of the platform (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT): from state prepared
// beforehand and with async-signal-safe calls only, the handler writes the exit line to the event
// log, a monitoring mail with the raw call stack into "mon", then ends the process with 13.
// A fault inside the handler ends it at once with 13.
class TSinaisFatais
{
public:
    // Installs the handler (again after a library put its own in) and prepares the texts.
    static void Instala();
    // Prepares the mail's texts again with the session's customer values and, when given, the
    // tag of the module in use ("KELMO_FOLHA.EXE"); without one the last tag given stays.
    static void AtualizaContexto(const QString &tagModulo = QString());

    // The reason written after "ExitCode 13\r" for a signal and faulting address.
    static QString Razao(int sinal, quintptr endereco);
};
