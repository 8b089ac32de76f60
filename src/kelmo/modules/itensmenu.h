#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <functional>

#include "menuitens.h"

// Small questions about menu items shared by the menu assembly and the report menus.
namespace ItensMenu {

// An item with children carries a non-empty menu.
inline bool temFilhos(const QAction *item)
{
    return item->menu() && !item->menu()->isEmpty();
}

// Sub-menus of the module menu get their entries ready when first reached; code elsewhere that
// reads entries inside one asks for it here (the menu assembly answers; until then nothing waits).
inline std::function<void(QMenu *)> &ganchoPoeEmDia()
{
    static std::function<void(QMenu *)> gancho;
    return gancho;
}

inline void poeEmDia(QMenu *menu)
{
    if (const auto &gancho = ganchoPoeEmDia(); gancho && menu)
        gancho(menu);
}

// The menu or menu bar that lists the item.
inline QWidget *pai(const QAction *item)
{
    for (QObject *o : item->associatedObjects())
        if (qobject_cast<QMenu *>(o) || qobject_cast<QMenuBar *>(o))
            return static_cast<QWidget *>(o);
    return nullptr;
}

// The item above in the tree; nullptr at the top level.
inline QAction *itemPai(const QAction *item)
{
    auto *menu = qobject_cast<QMenu *>(pai(item));
    return menu ? menu->menuAction() : nullptr;
}

// Frees an item; a sub-menu goes with its menu.
inline void libera(QAction *item)
{
    if (QMenu *menu = item->menu(); menu && menu->menuAction() == item)
        delete menu;
    else
        delete item;
}

// The top-level item with one of the captions, tried in order; captions are compared without
// accelerator marks ('&', '^'), surrounding blanks and regard to case.
inline QAction *menuTopo(const QMenuBar *menu, const QStringList &legendas)
{
    if (!menu)
        return nullptr;
    const auto normaliza = [](const QString &legenda) { return semAceleradores(legenda).remove(u'^').trimmed(); };
    for (const QString &legenda : legendas)
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && normaliza(a->text()).compare(normaliza(legenda), Qt::CaseInsensitive) == 0)
                return a;
    return nullptr;
}

// The hourglass while menus are rebuilt.
struct CursorEspera
{
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera &) = delete;
    CursorEspera &operator=(const CursorEspera &) = delete;
};

} // namespace ItensMenu
