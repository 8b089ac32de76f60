#pragma once

#include <QList>
#include <QString>

class QMenuBar;

// Names of menu entries follow the suite's convention: two prefix letters, the form name,
// "_", then any suffix. The screen an entry opens is "Tfr" + the form name.
QString nomeClasseForm(const QString &nomeItem);

// The caption as the user reads it: accelerator marks removed ("&&" stays one "&").
QString semAceleradores(const QString &caption);

// One screen entry of a module menu, as the screen search lists it.
struct TEntradaMenu
{
    QString nome;    // component name
    QString caption; // without accelerator marks
    QString dir;     // captions of the sub-menus above it, separated by "\"
    int tag = 0;     // its own tag, or else the nearest tagged sub-menu's
    bool operator==(const TEntradaMenu &) const = default;
};

// Every entry of the menu bar that opens something: separators, sub-menus themselves and the
// window menu (its items arrange windows, they are no screens) are left out.
QList<TEntradaMenu> entradasDoMenu(const QMenuBar *menu);
