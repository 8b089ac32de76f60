#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One line of an artwork manifest: "<kind> <name> key=value key=\"value with blanks\" ...".
// Lines "colour <name> <#rrggbb>" fill the palette; '#' starts a comment at the start of a line.
struct ManifestEntry
{
    QString kind;
    QString name;
    QHash<QString, QString> args;
    int line = 0;

    QString arg(const QString &key, const QString &fallback = QString()) const
    {
        return args.value(key, fallback);
    }
};

struct Manifest
{
    QList<ManifestEntry> entries;
    QList<QPair<QString, QString>> colours; // name, value
    QStringList errors;
};

Manifest readManifest(const QString &file);

// "2014-2018,2022" -> 2014..2018, 2022; "" -> nothing. Unreadable parts are reported in errors.
QList<int> parseNumberList(const QString &text, QStringList *errors);
