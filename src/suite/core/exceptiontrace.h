#pragma once

#include <QStringList>

// The call stack of the last exception raised on this thread. Every throw of the process passes
// through the runtime's throw entry, which this library replaces: it stays ahead of the C++
// runtime as long as the executable links this library directly.
class TExceptionTrace
{
public:
    static void setEnabled(bool on);
    static bool enabled();
    // One frame a line, "module!function" (module file name, demangled function), innermost
    // first, without addresses and without the frames of the throw itself.
    static QStringList lastStack();
    static void clear();
};
