#pragma once

#include "catalogomodulos.h"
#include "menuitens.h"

#include <QString>

// A text as an SQL string literal: in single quotes, each quote inside doubled.
QString literalSql(const QString &texto);

// The menu entries of one module library.
struct TMenuModulo
{
    TModuloMenu modulo;
    QList<TEntradaMenu> entradas;
};

// Raises EPackageError when the library cannot be loaded, does not register its main form
// or its main form has no menu bar.
TMenuModulo leMenuModulo(const TModuloMenu &modulo);

// The isql script that replaces the modules' rows of TSISTEMA and TMENU with these menus.
// The shell's own entries (no system code) are kept.
QString scriptMenus(const QList<TMenuModulo> &menus);
