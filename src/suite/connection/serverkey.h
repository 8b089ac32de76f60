#pragma once

#include <QByteArray>
#include <QString>

// The key the shell and the reference servers share: every request carries it and the servers
// refuse any request without it. KELMO_SERVER_KEY, else the setting Servidores/Chave.
inline constexpr const char *kServerKeyHeader = "X-Kelmo-Chave";
QByteArray kelmoServerKey();
