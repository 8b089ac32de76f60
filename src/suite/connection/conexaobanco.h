#pragma once

#include "serverconfiguration.h"

class TConexaoFirebird;

// The session's database connection: one attachment per thread, opened on first use
// from the configuration (embedded engine on a file when HOST is empty, a server otherwise).
class TConexaoBanco
{
public:
    // Replaces the configuration; connections already open keep theirs until closeThreadConnection().
    static void setConfiguracao(const TServerConfiguration &cfg);
    // The configuration in use: the one set, else the program folder's file.
    static TServerConfiguration configuracao();

    // This thread's open connection; raises EDatabaseError naming the database when it cannot open.
    // A connection whose server went away is replaced on the next call.
    static TConexaoFirebird &database();
    static void closeThreadConnection();

    // Starts the first attach of this thread on a worker, so that it overlaps whatever the caller
    // does next; this thread's next database() takes that attachment over, or raises the error
    // the worker met (the same one an attach of its own would give). The environment set-up for
    // the engine is done here, on the calling thread. Nothing starts when the configuration or
    // the database file is missing: database() reports that as before.
    static void abreEmSegundoPlano();
    // Waits until the worker of abreEmSegundoPlano() is done (no-op when none runs); its
    // attachment stays for database().
    static void aguardaSegundoPlano();

    // Points the embedded engine at the program folder's "firebird" root (shared-file mode)
    // unless FIREBIRD is already set. Must run before the first connection of the process.
    static void prepareEmbeddedEngine();
};
