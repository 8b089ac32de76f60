#pragma once

#include <QString>

enum TTypeEventLog { tel_INFORMATION, tel_ERROR, tel_WARNING };

// The system event log: syslog/journald under the application key as identifier.
// KELMO_EVENTLOG_FILE names a file that receives a copy of every entry (tests read it).
class TLogger_ZYR
{
public:
    static constexpr const char *DefaultKey = "Kelmo.exe";

    static void RegisterDefaultEventLogApps();
    // Nothing to create on Linux: syslog needs no registered source. Kept so callers
    // register as they always did; it never fails.
    static void RegisterEventLogApp(const QString &key);
    // One entry per call, line breaks kept.
    static void RegisterLogMessage(const QString &keyApp, const QString &msg, TTypeEventLog type);

    // The exit line every numbered exit writes before the process ends.
    static QString exitLine(int code, const QString &reason);
};
