#pragma once

#include <QString>

// The executable's folder, where every file the shell reads or writes beside itself lives.
// Tests point it at a temporary folder.
class TProgramFolder
{
public:
    // With a trailing '/'.
    static QString path();
    static QString file(const QString &relative) { return path() + relative; }
    static void setPath(const QString &folder);
};
