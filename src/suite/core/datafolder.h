#pragma once

#include <QString>

// Where the shell writes what it keeps beside itself (TEMP, mon, excecoes, logs, locks): the
// program folder while it is writable, as in a build tree; for an installed one (read-only, or
// under /usr) KELMO_DATA_DIR or the user's data folder ($XDG_DATA_HOME/kelmo).
class TDataFolder
{
public:
    // With a trailing '/'.
    static QString path();
    static QString file(const QString &relative) { return path() + relative; }
    // Whether writes go somewhere else than the program folder.
    static bool separate();
    // A settings file a user may keep in the data folder: that copy when there is one, else the
    // program folder's (a package links it into /etc: the link's target is named).
    static QString settingsFile(const QString &relative);
};
