#pragma once

#include <QString>

// The maker's contact data are settings of the installation ("Suporte/..." of the suite's
// settings), empty when not configured.
QString TelefoneSuporteZYR();
