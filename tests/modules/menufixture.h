#pragma once

#include <QAction>
#include <QMenu>
#include <QString>
#include <QWidget>

// Menu trees as the module libraries build them: items named after their component, a sub-menu's
// menu and menu action both carrying the name, the tag as a dynamic property.
namespace MenuFixture {

inline QAction *item(QWidget *pai, const QString &nome, const QString &caption = {}, int tag = 0)
{
    auto *a = new QAction(caption.isNull() ? nome : caption, pai);
    a->setObjectName(nome);
    if (tag)
        a->setProperty("tag", tag);
    pai->addAction(a);
    return a;
}

inline QMenu *submenu(QWidget *pai, const QString &nome, const QString &caption = {}, int tag = 0)
{
    auto *m = new QMenu(caption.isNull() ? nome : caption, pai);
    m->setObjectName(nome);
    m->menuAction()->setObjectName(nome);
    if (tag)
        m->menuAction()->setProperty("tag", tag);
    pai->addAction(m->menuAction());
    return m;
}

} // namespace MenuFixture
