/*
 * Holds the shell's MDI area and the detached flag in file-level state that every static member
 * reads; the area is a QPointer, so once it is destroyed ChildrenForms returns an empty list and
 * sizing falls back to the screen.
 */
#include "utilforms.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

namespace {
QPointer<QMdiArea> g_area;
bool g_desacoplado = false;
} // namespace

void TUtilForms_ZYR::setMdiArea(QMdiArea *area)
{
    g_area = area;
}

QMdiArea *TUtilForms_ZYR::mdiArea()
{
    return g_area;
}

bool TUtilForms_ZYR::Desacoplado()
{
    return g_desacoplado;
}

void TUtilForms_ZYR::setDesacoplado(bool on)
{
    g_desacoplado = on;
}

QList<QWidget *> TUtilForms_ZYR::ChildrenForms()
{
    QList<QWidget *> out;
    if (!g_area)
        return out;
    const auto windows = g_area->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *w : windows)
        out.append(w);
    return out;
}

int TUtilForms_ZYR::ChildrenFormCount()
{
    return int(ChildrenForms().size());
}

void TUtilForms_ZYR::setTamanhoTelaCheia(QWidget *form)
{
    if (!form)
        return;
    // Only a sub-window sitting directly in the area's viewport takes the viewport's rectangle.
    if (g_area && qobject_cast<QMdiSubWindow *>(form) && form->parentWidget() == g_area->viewport()) {
        form->setGeometry(g_area->viewport()->rect());
        return;
    }
    if (QScreen *s = form->screen())
        form->setGeometry(s->availableGeometry());
}
