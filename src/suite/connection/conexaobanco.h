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

    // Points the embedded engine at the program folder's "firebird" root (shared-file mode)
    // unless FIREBIRD is already set. Must run before the first connection of the process.
    static void prepareEmbeddedEngine();
};
