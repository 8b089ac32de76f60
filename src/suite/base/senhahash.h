#pragma once

#include <QString>

// The argon2id hash the suite keeps for a password (libsodium's interactive limits, the form
// TUsuarioMGR::SenhaConfere checks); empty when hashing fails.
QString GeraHashSenha(const QString &senha);
