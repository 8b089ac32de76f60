// Prints the argon2id hash string of a password, the form TUSUARIO.BDSENHAHASH stores.
// Usage: kelmo-hashpw <password>   or, to keep it out of the process list: kelmo-hashpw - < file
#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelmo-hashpw <password> | -\n");
        return 2;
    }
    if (sodium_init() < 0) {
        std::fprintf(stderr, "kelmo-hashpw: libsodium could not start\n");
        return 1;
    }
    std::string password = argv[1];
    if (password == "-" && !std::getline(std::cin, password)) {
        std::fprintf(stderr, "kelmo-hashpw: no password on standard input\n");
        return 2;
    }
    char hash[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(hash, password.data(), password.size(),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(password.data(), password.size());
    if (rc != 0) {
        std::fprintf(stderr, "kelmo-hashpw: out of memory\n");
        return 1;
    }
    std::puts(hash);
    return 0;
}
