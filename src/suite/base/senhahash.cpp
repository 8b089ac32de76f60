/*
 * Hashes a password into libsodium's self-describing password-hash string.
 */
#include "senhahash.h"

#include <sodium.h>

QString GeraHashSenha(const QString &senha)
{
    // sodium_init may be called before every hash; only a negative result, a failed
    // initialisation, returns empty.
    if (sodium_init() < 0)
        return {};
    QByteArray pw = senha.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(hash, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // The UTF-8 copy of the password is wiped whether or not hashing succeeded.
    sodium_memzero(pw.data(), size_t(pw.size()));
    return rc == 0 ? QString::fromLatin1(hash) : QString();
}
