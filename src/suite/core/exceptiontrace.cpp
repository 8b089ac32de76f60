/*
 * Passes enabling, querying and clearing straight to the throw hook. lastStack turns the hook's
 * recorded addresses into module!function lines, using the dynamic loader's symbol lookup and the
 * C++ ABI demangler.
 */
#include "exceptiontrace.h"

#include "throwhook.h"

#include <QFileInfo>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <string_view>

void TExceptionTrace::setEnabled(bool on)
{
    kelmoThrowHookEnable(on);
}

bool TExceptionTrace::enabled()
{
    return kelmoThrowHookEnabled();
}

void TExceptionTrace::clear()
{
    kelmoThrowHookClear();
}

QStringList TExceptionTrace::lastStack()
{
    const TThrowFrames &t = kelmoThrowHookFrames();
    QStringList lines;
    // Frame 0 is the throw entry itself; so is any frame of it still on top: one interposed on
    // it (a sanitizer's, which then calls ours).
    bool topo = true;
    for (int i = 1; i < t.count; ++i) {
        Dl_info info{};
        // Addresses that dladdr cannot place in any loaded module are skipped rather than shown.
        if (!dladdr(t.frames[i], &info))
            continue;
        if (topo && info.dli_sname && std::string_view(info.dli_sname).ends_with("__cxa_throw"))
            continue;
        topo = false;
        const QString module = info.dli_fname ? QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName()
                                              : QStringLiteral("?");
        QString function = QStringLiteral("?");
        if (info.dli_sname) {
            int status = 0;
            char *demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
            // When demangling fails (status not 0, as for a C symbol), the raw symbol name is
            // kept; freeing a null result does nothing.
            function = QString::fromLatin1(status == 0 && demangled ? demangled : info.dli_sname);
            std::free(demangled);
        }
        lines << module + QLatin1Char('!') + function;
    }
    return lines;
}
