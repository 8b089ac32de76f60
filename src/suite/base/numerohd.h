#pragma once

#include <QtGlobal>

// The number that identifies this machine's disk in TBASES (the official-base records): stable
// across runs and restarts, derived from the machine id (the host name when there is none),
// in [0, 4294967295].
qint64 fNumeroHD();
