#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>

class QWidget;

// The colours a theme gives the windows that paint themselves (its window, text, button face, and
// the two row tones of its lists).
struct TCoresEstilo
{
    QColor janela;
    QColor textoJanela;
    QColor faceBotao;
    QColor grade;
    QColor sombra3DEscura;
};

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

    // A theme other than the standard one is in use: windows take its colours instead of their own.
    static bool EstiloPersonalizado();
    static TCoresEstilo Cores(const QString &styleName = TemaAtual());

    // The colour a fraction t (0 to 1) of the way from a to b.
    static QColor Mistura(const QColor &a, const QColor &b, double t);
    // Contrast ratio of two colours for reading (1 to 21), by their relative luminance.
    static double Contraste(const QColor &a, const QColor &b);
    // The wanted text colour, moved towards black or white only as far as needed to be read on
    // every one of the backgrounds at the given ratio.
    static QColor Legivel(const QColor &desejada, const QList<QColor> &fundos, double minimo = 4.5);
};
