#pragma once

#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QString>

// libFuzzer's entry points; the regression runner calls the same ones.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A folder of this process's own, emptied at exit; targets that read files write them there.
QString fuzzFolder();

// A broken invariant: abort so libFuzzer keeps the input and the regression runner fails.
[[noreturn]] void fuzzFail(const char *what, const char *file, int line);
#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            fuzzFail(#cond, __FILE__, __LINE__);                                                             \
    } while (false)
