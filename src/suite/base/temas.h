#pragma once

#include <QPalette>
#include <QString>

class QWidget;

// The visual themes of the suite: a widget style with a palette of its own. The list is WP_TEMAS.
class TTemasZYR
{
public:
    // Fills WP_TEMAS (once): the light standard theme "Windows" first.
    static void CarregaTemas();
    // The style name of the theme in use ("Windows" until another is applied).
    static QString TemaAtual();
    // Applies the theme to the whole application; false (nothing changed) for an unknown name.
    static bool SetTema(const QString &styleName);
    // Gives a widget tree the theme's look without touching the rest of the application.
    static bool AplicaEmWidget(QWidget *raiz, const QString &styleName);
    static bool Existe(const QString &styleName);
    static QPalette Paleta(const QString &styleName);
};
