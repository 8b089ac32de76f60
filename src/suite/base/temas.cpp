/*
 * Builds the suite's themes: the list in WP_TEMAS, a palette for each style name, and the colours
 * that self-painting windows use. Every theme gets a newly created Fusion style and differs only
 * in its palette: "Carbon" and "Aqua Light" have their own, and any other name takes Fusion's
 * standard palette. SetTema applies both to the whole application and records the name in g_atual,
 * which TemaAtual and EstiloPersonalizado read. AplicaEmWidget gives one widget tree the same look
 * without changing g_atual. The contrast helpers pick text colours that stay readable on a theme's
 * backgrounds.
 */
#include "temas.h"

#include "sessao.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {
const QString kPadrao = QStringLiteral("Windows");
// Only a successful SetTema changes this; AplicaEmWidget never does.
QString g_atual = kPadrao;

QPalette paletaEscura()
{
    QPalette p;
    const QColor janela(45, 45, 48), base(30, 30, 30), texto(230, 230, 230), botao(60, 60, 64);
    p.setColor(QPalette::Window, janela);
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, janela);
    p.setColor(QPalette::ToolTipBase, botao);
    p.setColor(QPalette::ToolTipText, texto);
    p.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::Button, botao);
    p.setColor(QPalette::ButtonText, texto);
    p.setColor(QPalette::BrightText, QColor(255, 90, 90));
    p.setColor(QPalette::Light, QColor(80, 80, 86));
    p.setColor(QPalette::Midlight, QColor(70, 70, 74));
    p.setColor(QPalette::Mid, QColor(40, 40, 42));
    p.setColor(QPalette::Dark, QColor(25, 25, 27));
    p.setColor(QPalette::Shadow, QColor(10, 10, 10));
    p.setColor(QPalette::Highlight, QColor(47, 111, 179));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(110, 170, 240));
    for (auto papel : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, papel, QColor(120, 120, 120));
    return p;
}

QPalette paletaAzul()
{
    QPalette p(QColor(214, 228, 245), QColor(232, 240, 250));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(240, 245, 252));
    p.setColor(QPalette::Highlight, QColor(30, 100, 180));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::WindowText, QColor(20, 40, 70));
    p.setColor(QPalette::Text, QColor(20, 40, 70));
    p.setColor(QPalette::ButtonText, QColor(20, 40, 70));
    return p;
}

QStyle *novoEstilo()
{
    return QStyleFactory::create(QStringLiteral("Fusion"));
}
} // namespace

void TTemasZYR::CarregaTemas()
{
    // A list that is already filled is kept as it is, so repeated calls do nothing.
    if (!WP_TEMAS.isEmpty())
        return;
    WP_TEMAS = {{QStringLiteral("Windows (padrão)"), kPadrao, QStringLiteral("tema_windows")},
                {QStringLiteral("Escuro"), QStringLiteral("Carbon"), QStringLiteral("tema_carbon")},
                {QStringLiteral("Azul claro"), QStringLiteral("Aqua Light"), QStringLiteral("tema_aqua")}};
}

QString TTemasZYR::TemaAtual()
{
    return g_atual;
}

bool TTemasZYR::Existe(const QString &styleName)
{
    // Loading here lets lookups work before anyone has called CarregaTemas.
    CarregaTemas();
    return std::any_of(WP_TEMAS.cbegin(), WP_TEMAS.cend(), [&](const TTema &t) { return t.StyleName == styleName; });
}

QPalette TTemasZYR::Paleta(const QString &styleName)
{
    if (styleName == u"Carbon")
        return paletaEscura();
    if (styleName == u"Aqua Light")
        return paletaAzul();
    // The temporary style is deleted on return and only its palette is kept; if the style cannot
    // be created, a default palette is returned.
    std::unique_ptr<QStyle> estilo(novoEstilo());
    return estilo ? estilo->standardPalette() : QPalette();
}

bool TTemasZYR::SetTema(const QString &styleName)
{
    if (!Existe(styleName))
        return false;
    // QApplication takes ownership of the style. The palette is set afterwards because changing
    // the application style resets the palette to defaults.
    QApplication::setStyle(novoEstilo());
    QApplication::setPalette(Paleta(styleName));
    g_atual = styleName;
    return true;
}

bool TTemasZYR::AplicaEmWidget(QWidget *raiz, const QString &styleName)
{
    if (!raiz || !Existe(styleName))
        return false;
    // A widget's style does not pass to its children, so each gets the one the root owns.
    QStyle *estilo = novoEstilo();
    // With the root as its parent, the style is deleted along with the root. Only the children
    // that exist now receive it. The palette, unlike the style, passes on to the children.
    estilo->setParent(raiz);
    raiz->setStyle(estilo);
    for (QWidget *filho : raiz->findChildren<QWidget *>())
        filho->setStyle(estilo);
    raiz->setPalette(Paleta(styleName));
    return true;
}

bool TTemasZYR::EstiloPersonalizado()
{
    return g_atual != kPadrao;
}

TCoresEstilo TTemasZYR::Cores(const QString &styleName)
{
    const QPalette p = Paleta(styleName);
    // The window of a theme is where text is entered or listed; its button face, dialogs and panels.
    TCoresEstilo c{p.color(QPalette::Base), p.color(QPalette::Text), p.color(QPalette::Button),
                   p.color(QPalette::Base), p.color(QPalette::AlternateBase)};
    // The alternate tone of each theme's lists, one step away from its grid and still under its text.
    if (styleName == u"Carbon")
        c.sombra3DEscura = QColor(20, 20, 22);
    else if (styleName == u"Aqua Light")
        c.sombra3DEscura = QColor(222, 233, 247);
    return c;
}

namespace {
double luminancia(const QColor &cor)
{
    // Each sRGB channel (0 to 1) is made linear and then weighted, so black gives 0 and white
    // gives 1.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = cor.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double piorContraste(const QColor &texto, const QList<QColor> &fundos)
{
    // 21 is the highest possible ratio, so the first background already lowers it.
    double pior = 21;
    for (const QColor &f : fundos)
        pior = std::min(pior, TTemasZYR::Contraste(texto, f));
    return pior;
}
} // namespace

double TTemasZYR::Contraste(const QColor &a, const QColor &b)
{
    const double la = luminancia(a), lb = luminancia(b);
    // The 0.05 keeps black from dividing by zero: white against black gives 1.05 / 0.05 = 21, and
    // two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor TTemasZYR::Legivel(const QColor &desejada, const QList<QColor> &fundos, double minimo)
{
    if (fundos.isEmpty() || piorContraste(desejada, fundos) >= minimo)
        return desejada;
    // Moves towards whichever extreme reads better on the worst of the backgrounds.
    const QColor alvo = piorContraste(Qt::white, fundos) > piorContraste(Qt::black, fundos) ? QColor(Qt::white)
                                                                                             : QColor(Qt::black);
    // Twenty steps of 5% each, and the first step that reaches the minimum wins. Example: grey
    // (128,128,128) on white reads at about 3.9, so black is the target. Step 1 gives
    // (122,122,122) at about 4.3, and step 2 gives (115,115,115) at about 4.7, which is returned
    // for a minimum of 4.5.
    for (int passo = 1; passo <= 20; ++passo) {
        const QColor cor = Mistura(desejada, alvo, passo / 20.0);
        if (piorContraste(cor, fundos) >= minimo)
            return cor;
    }
    // Step 20 is the target itself, so this line is reached only when even pure black or white
    // falls short.
    return alvo;
}

QColor TTemasZYR::Mistura(const QColor &a, const QColor &b, double t)
{
    // A t outside 0..1 is clamped, so the result never goes past either end. Each channel is
    // rounded, and the result is opaque whatever the alpha of a and b.
    t = std::clamp(t, 0.0, 1.0);
    const QColor de = a.toRgb(), para = b.toRgb();
    const auto canal = [t](int x, int y) { return qRound(x + (y - x) * t); };
    return QColor(canal(de.red(), para.red()), canal(de.green(), para.green()), canal(de.blue(), para.blue()));
}
