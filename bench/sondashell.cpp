// Loaded into a program a bench starts (LD_PRELOAD), never shipped. It writes marks with the
// monotonic clock on standard error, so the bench can split a start into phases:
//   kelmo-bench: marca <name> <ns>
// "main" as the program's main is entered, "libkelmo" once the shell library and everything it
// needs is loaded. It takes itself out of LD_PRELOAD at main: the programs the shell starts in
// turn run without it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

namespace {

long long agoraNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void marca(const char *nome)
{
    char linha[96];
    const int n = std::snprintf(linha, sizeof linha, "kelmo-bench: marca %s %lld\n", nome, agoraNs());
    if (n > 0)
        (void)!write(2, linha, size_t(n));
}

using MainFn = int (*)(int, char **, char **);
MainFn g_main = nullptr;

int mainMarcado(int argc, char **argv, char **envp)
{
    marca("main");
    unsetenv("LD_PRELOAD");
    return g_main(argc, argv, envp);
}

} // namespace

extern "C" {

int __libc_start_main(MainFn main, int argc, char **argv, void (*init)(), void (*fini)(), void (*rtldFini)(),
                      void *stackEnd)
{
    using Real = int (*)(MainFn, int, char **, void (*)(), void (*)(), void (*)(), void *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "__libc_start_main"));
    g_main = main;
    return real(mainMarcado, argc, argv, init, fini, rtldFini, stackEnd);
}

void *dlopen(const char *arquivo, int modo)
{
    using Real = void *(*)(const char *, int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "dlopen"));
    void *h = real(arquivo, modo);
    if (h && arquivo) {
        const char *barra = std::strrchr(arquivo, '/');
        if (std::strcmp(barra ? barra + 1 : arquivo, "libkelmo.so") == 0)
            marca("libkelmo");
    }
    return h;
}

} // extern "C"
