#pragma once

#include <QList>

class QMdiArea;
class QWidget;

// The shell's MDI screens as the suite sees them.
class TUtilForms_ZYR
{
public:
    static void setMdiArea(QMdiArea *area);
    static QMdiArea *mdiArea();

    // Multi-monitor mode: screens float as windows of their own and are not arranged.
    static bool Desacoplado();
    static void setDesacoplado(bool on);

    // The MDI windows, in the order they were opened.
    static QList<QWidget *> ChildrenForms();
    static int ChildrenFormCount();
    // Sizes a screen to the whole MDI area (its screen's work area outside one).
    static void setTamanhoTelaCheia(QWidget *form);
};
