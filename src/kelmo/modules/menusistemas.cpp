/*
 * Builds the modules drop-down from the catalogue's menu order: one action per item, named after
 * the item and given a placeholder caption. Later it rewrites those captions and triggers items
 * from Ctrl+digit keys. Items are found again by object name among the menu's direct children, so
 * the names set in the constructor are what item, MontaMenuSistema and FormShortCut depend on.
 */
#include "menusistemas.h"

#include "catalogo.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

TMenuSistemas::TMenuSistemas(QWidget *janela) : QObject(janela), m_menu(new QMenu(janela))
{
    m_menu->setObjectName(QStringLiteral("pmSistemas"));
    // An empty name in the order stands for a separator. A name the catalogue doesn't know still
    // gets an action, captioned with the placeholder alone.
    for (const QString &nome : TCatalogoModulos::OrdemMenuSistemas()) {
        if (nome.isEmpty()) {
            m_menu->addSeparator();
            continue;
        }
        const TModuloCatalogo *m = TCatalogoModulos::PorMenuItem(nome);
        QAction *a = m_menu->addAction(QStringLiteral("#SISTEMA# ") + (m ? m->sufixo : QString()));
        a->setObjectName(nome);
    }
    // Shown once a user has logged in.
    item(QStringLiteral("kelmo_pushZYR"))->setVisible(false);
}

QAction *TMenuSistemas::item(const QString &menuItem) const
{
    // Actions made by addAction are children of the menu, so a direct-child search finds them. An
    // unknown name gives null.
    return m_menu->findChild<QAction *>(menuItem, Qt::FindDirectChildrenOnly);
}

void TMenuSistemas::MontaMenuSistema(const QString &prefixo)
{
    for (const TModuloCatalogo &m : TCatalogoModulos::Modulos())
        if (QAction *a = item(m.menuItem))
            a->setText(prefixo + m.sufixo);
}

bool TMenuSistemas::FormShortCut(const QKeyEvent *evento)
{
    if (!(evento->modifiers() & Qt::ControlModifier))
        return false;
    const int tecla = evento->key();
    if (tecla < Qt::Key_0 || tecla > Qt::Key_9)
        return false;
    // The digit is the key's offset from Key_0, so Ctrl+3 gives 3. Whether Alt is also held is
    // passed along, which lets the same digit map to a different item.
    const QString nome =
        TCatalogoModulos::MenuItemDoAtalho(tecla - Qt::Key_0, evento->modifiers().testFlag(Qt::AltModifier));
    QAction *a = nome.isEmpty() ? nullptr : item(nome);
    // A chord with no catalogue item, or a name with no action, leaves the key unhandled.
    if (!a)
        return false;
    a->trigger();
    return true;
}
