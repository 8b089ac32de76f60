/*
 * Keeps a window menu's trailing entries in step with the open MDI screens. AtualizaWindowMenu
 * binds the menu, and AtualizaMenu deletes every action whose object name starts with kPrefixo,
 * then appends one checkable action per screen that janelas() returns. RemoveFormMenu hides a
 * closing screen before it is destroyed. The singleton holds the menu, the hidden screens and the
 * last listed set, which lets AtualizaMenu(true) skip a rebuild when nothing changed.
 */
#include "windowmenu.h"

#include "utilforms.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {
// Marks the actions this class adds, so a rebuild removes only those and leaves the menu's own
// entries alone.
const QString kPrefixo = QStringLiteral("janela_");
}

TWindowMenu_ZYR *TWindowMenu_ZYR::instancia()
{
    static QPointer<TWindowMenu_ZYR> one;
    if (!one)
        one = new TWindowMenu_ZYR;
    return one;
}

void TWindowMenu_ZYR::AtualizaWindowMenu(QMenu *menu, bool atualizar)
{
    m_menu = menu;
    // Cleared so that the next AtualizaMenu(true) on the new menu cannot match the old list and
    // skip building.
    m_ultimaLista.clear();
    if (atualizar)
        AtualizaMenu(false);
}

void TWindowMenu_ZYR::setListaNumerada(bool on)
{
    m_numerada = on;
}

QList<QWidget *> TWindowMenu_ZYR::janelas() const
{
    QList<QWidget *> out;
    const auto forms = TUtilForms_ZYR::ChildrenForms();
    for (QWidget *w : forms) {
        auto *sub = qobject_cast<QMdiSubWindow *>(w);
        // A screen counts as removed whether RemoveFormMenu was given the subwindow itself or the
        // form it wraps.
        if (!m_removidas.contains(w) && !(sub && m_removidas.contains(sub->widget())))
            out.append(w);
    }
    return out;
}

void TWindowMenu_ZYR::AtualizaMenu(bool apenasSeMudou)
{
    if (!m_menu)
        return;
    const QList<QWidget *> lista = janelas();
    if (apenasSeMudou && lista == m_ultimaLista)
        return;
    m_ultimaLista = lista;

    const auto actions = m_menu->actions();
    for (QAction *a : actions)
        if (a->objectName().startsWith(kPrefixo)) {
            m_menu->removeAction(a);
            delete a;
        }
    if (lista.isEmpty())
        return;

    QMdiArea *area = TUtilForms_ZYR::mdiArea();
    QMdiSubWindow *ativa = area ? area->activeSubWindow() : nullptr;
    if (!m_menu->actions().isEmpty())
        m_menu->addSeparator()->setObjectName(kPrefixo + QStringLiteral("separador"));
    int n = 0;
    for (QWidget *w : lista) {
        ++n;
        const QString titulo = w->windowTitle();
        QAction *a = m_menu->addAction(m_numerada ? QStringLiteral("&%1 %2").arg(n).arg(titulo) : titulo);
        a->setObjectName(kPrefixo + QString::number(n));
        a->setCheckable(true);
        a->setChecked(w == ativa);
        QPointer<QWidget> alvo(w);
        connect(a, &QAction::triggered, this, [alvo] {
            if (!alvo)
                return;
            if (auto *sub = qobject_cast<QMdiSubWindow *>(alvo.data()); sub && sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
            else
                alvo->activateWindow();
        });
    }
}

void TWindowMenu_ZYR::RemoveFormMenu(QWidget *form)
{
    if (!form)
        return;
    m_removidas.insert(form);
    connect(form, &QObject::destroyed, this, [this, form] { m_removidas.remove(form); });
    AtualizaMenu(false);
}
