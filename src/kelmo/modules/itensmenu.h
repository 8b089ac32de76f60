#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

// Small questions about menu items shared by the menu assembly and the report menus.
namespace ItensMenu {

// An item with children carries a non-empty menu.
inline bool temFilhos(const QAction *item)
{
    return item->menu() && !item->menu()->isEmpty();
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

// The hourglass while menus are rebuilt.
struct CursorEspera
{
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera &) = delete;
    CursorEspera &operator=(const CursorEspera &) = delete;
};

} // namespace ItensMenu
