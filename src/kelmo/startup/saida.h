#pragma once

#include <QString>
#include <functional>

// The one way the shell ends the process with a numbered exit code.
class TSaidaKelmo
{
public:
    // Releases the hot keys, writes the exit line (when due), flushes, then ends the process at
    // once: no close events, no destructors. Codes 0 and 31 write no exit line.
    [[noreturn]] static void Encerrar(int code, const QString &reason = {});
    // Same, with no exit line whatever the code (the out-of-memory exit).
    [[noreturn]] static void EncerrarSemLinha(int code);

    // Run just before the process ends (the main window unregisters its hot keys here).
    static void setAntesDeEncerrar(std::function<void()> hook);
    // Run only on the normal close (code 0), after the hook above: what other shells of the user
    // would otherwise find left behind (the toast lock, the close socket).
    static void setAoSairNormalmente(std::function<void()> limpeza);

    static bool escreveLinha(int code) { return code != 0 && code != 31; }
};
