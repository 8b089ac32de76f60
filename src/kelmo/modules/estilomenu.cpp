/*
 * Paints menu entries through Qt proxy styles. TEstiloMenuKelmo takes over CE_MenuItem:
 * drawControl finds the action under the option's rectangle, Descreve turns it into a
 * TItemMenuDesenho, and MainMenuDrawItem paints that description. sizeFromContents widens entries
 * that count as new so the red "Novo" tag fits. An entry is new when its name, or the name of any
 * entry below it, is new by the injected predicate or by the favourites controller. Aplica
 * installs the style on a menu tree, and setImagens supplies the image list, without which no
 * images are drawn. TEstiloTarefasKelmo paints task entries with their icon, and in bold while
 * their "pendente" property is true.
 */
#include "estilomenu.h"

#include "tresourceszyr.h"

#include "controlafavoritos.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionMenuItem>

TEstiloMenuKelmo::TEstiloMenuKelmo(QStyle *base) : QProxyStyle(base) {}

// The image list serves item images and the "new" mark, whose image is at indiceNovo; while it is
// null, both are skipped when drawing.
void TEstiloMenuKelmo::setImagens(TImageList *imMenu, int indiceNovo)
{
    m_imMenu = imMenu;
    m_indiceNovo = indiceNovo;
}

// Recursion through the sub-menu makes a parent new whenever any descendant is new; a nameless
// item can only be new through its children.
bool TEstiloMenuKelmo::NovoMenu(const QAction *item) const
{
    if (!item)
        return false;
    const QString nome = item->objectName();
    if (!nome.isEmpty() &&
        (m_menuNovo ? m_menuNovo(nome) : TControlaFavoritos::Instancia()->MenuNovo(nome)))
        return true;
    if (const QMenu *sub = item->menu())
        for (const QAction *filho : sub->actions())
            if (NovoMenu(filho))
                return true;
    return false;
}

// Strips every '&' character, so "&Cadastro" becomes "Cadastro".
QString TEstiloMenuKelmo::SemAceleradores(const QString &legenda)
{
    QString r = legenda;
    return r.remove(QLatin1Char('&'));
}

TItemMenuDesenho TEstiloMenuKelmo::Descreve(const QAction *item, bool selecionado, bool escondeAceleradores) const
{
    TItemMenuDesenho d;
    // A plain action captioned "-" is drawn as a separator, just like a real separator action.
    d.separador = item->isSeparator() || item->text() == QLatin1String("-");
    d.legenda = item->text();
    d.atalho = item->shortcut().toString(QKeySequence::NativeText);
    d.habilitado = item->isEnabled();
    d.selecionado = selecionado;
    d.marcado = item->isChecked();
    // Only an exclusive action group gives the round mark; a checked action in a non-exclusive
    // group gets the check glyph.
    d.radio = item->actionGroup() && item->actionGroup()->isExclusive();
    d.novo = !d.separador && NovoMenu(item);
    d.temFilhos = item->menu() && !item->menu()->isEmpty();
    bool ok = false;
    // An "imageIndex" property that is missing or not numeric becomes -1, meaning no image.
    const int indice = item->property("imageIndex").toInt(&ok);
    d.indiceImagem = ok ? indice : -1;
    d.escondeAceleradores = escondeAceleradores;
    return d;
}

QSize TEstiloMenuKelmo::MainMenuCustomMeasureItem(const TItemMenuDesenho &item, QSize medido) const
{
    // A separator keeps the measured width but takes the fixed height AlturaSeparador.
    if (item.separador)
        return {medido.width(), AlturaSeparador};
    if (item.novo)
        medido.rwidth() += LarguraNovo;
    return medido;
}

void TEstiloMenuKelmo::MainMenuDrawItem(QPainter *p, const QRect &rect, const TItemMenuDesenho &item,
                                        const QPalette &pal, const QFont &fonte) const
{
    p->save();
    const QColor fundo = pal.color(QPalette::Active, QPalette::Button);
    QColor texto = pal.color(QPalette::Active, QPalette::WindowText);
    QColor cor = fundo;
    // The disabled colour wins over selection, and a selected separator gets no highlight.
    if (!item.habilitado) {
        texto = pal.color(QPalette::Disabled, QPalette::Text);
    } else if (item.selecionado && !item.separador) {
        texto = pal.color(QPalette::Active, QPalette::HighlightedText);
        cor = pal.color(QPalette::Active, QPalette::Highlight);
    }
    p->fillRect(rect, cor);

    const int centro = rect.top() + rect.height() / 2;
    if (item.separador) {
        p->setPen(QColor(215, 215, 215));
        p->drawLine(rect.left() + 2, centro, rect.right() - 2, centro);
        p->restore();
        return;
    }

    QFont f = fonte;
    // Bold only for an entry that is both new and enabled.
    f.setBold(item.novo && item.habilitado);
    p->setFont(f);
    const QFontMetrics fm(f);

    // The mark at the left, in the drawing sharp on this device.
    const QPaintDevice *alvo = p->paintEngine() && p->paintEngine()->paintDevice() ? p->paintEngine()->paintDevice() : p->device();
    // Image scale follows the paint engine's device first, then the painter's device, and is 1.0
    // when neither is available.
    const qreal razao = alvo ? alvo->devicePixelRatioF() : 1.0;
    // Only one mark is drawn, in this priority: radio dot, check glyph (only when the item has no
    // image), the item's own image, then the "new" image.
    if (item.marcado && item.radio) {
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(texto);
        p->drawRoundedRect(QRectF(rect.left() + 10, centro - 3, 6, 6), 3, 3);
        p->setRenderHint(QPainter::Antialiasing, false);
    } else if (item.marcado && item.indiceImagem < 0) {
        p->setPen(texto);
        const QString check = QString(QChar(0x2713));
        p->drawText(QPoint(rect.left() + 4, centro - fm.height() / 2 + fm.ascent()), check);
    } else if (item.indiceImagem >= 0 && m_imMenu) {
        p->drawImage(QPoint(rect.left() + 3, rect.top() + 3), m_imMenu->Imagem(item.indiceImagem, razao));
    } else if (item.novo && m_imMenu) {
        p->drawImage(QPoint(rect.left() + 5, rect.top() + 3), m_imMenu->Imagem(m_indiceNovo, razao));
    }

    // The caption, vertically centred, with the accelerator's character underlined.
    const QString legenda = SemAceleradores(item.legenda);
    const int topoTexto = centro - fm.height() / 2;
    const int x = rect.left() + MargemTexto;
    p->setPen(texto);
    p->drawText(QPoint(x, topoTexto + fm.ascent()), legenda);
    // Only the first '&' matters, and a character must follow it before anything is underlined.
    const int e = item.legenda.indexOf(QLatin1Char('&'));
    if (!item.escondeAceleradores && e >= 0 && e + 1 < item.legenda.size()) {
        // Position of that character in the text without marks: the marks before it are gone.
        const int antes = SemAceleradores(item.legenda.left(e)).size();
        // Example: "Cont&as" gives e=4 and antes=4, so in "Contas" the character at 4, 'a', is
        // underlined.
        const QChar c = legenda.at(antes);
        const int x0 = x + fm.horizontalAdvance(legenda.left(antes));
        // The underline sits two pixels above the bottom of the text line.
        const int y = topoTexto + fm.height() - 2;
        p->drawLine(x0, y, x0 + fm.horizontalAdvance(c) - 1, y);
    }

    if (item.novo) {
        QFont negrito = f;
        negrito.setBold(true);
        p->setFont(negrito);
        p->setPen(Qt::red);
        // The tag starts 40 pixels past the caption; MainMenuCustomMeasureItem adds LarguraNovo to
        // leave room for it.
        p->drawText(QPoint(x + fm.horizontalAdvance(legenda) + 40, topoTexto + fm.ascent()), QStringLiteral("Novo"));
        p->setFont(f);
    }

    if (!item.atalho.isEmpty()) {
        p->setPen(texto);
        // The shortcut is right-aligned, with a 10-pixel margin from the right edge.
        const QRect area(rect.left(), topoTexto, rect.width() - 10, fm.height());
        p->drawText(area, Qt::AlignRight | Qt::AlignVCenter, item.atalho);
    }

    if (item.temFilhos) {
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(Qt::NoPen);
        p->setBrush(item.habilitado ? texto : pal.color(QPalette::Disabled, QPalette::Text));
        const int r = rect.left() + rect.width(); // one past the last column, as rectangles were
        // A right-pointing triangle 4 pixels wide and 8 high, its base 13 pixels from the right
        // edge.
        const QPoint seta[3] = {{r - 13, centro - 4}, {r - 13, centro + 4}, {r - 9, centro}};
        p->drawPolygon(seta, 3);
    }
    p->restore();
}

// Returns null when the widget is not a QMenu, so drawControl falls back to the base style.
const QAction *TEstiloMenuKelmo::acaoDaOpcao(const QStyleOption *option, const QWidget *widget) const
{
    const auto *menu = qobject_cast<const QMenu *>(widget);
    return menu ? menu->actionAt(option->rect.center()) : nullptr;
}

void TEstiloMenuKelmo::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    if (element == CE_MenuItem) {
        if (const QAction *acao = acaoDaOpcao(option, widget)) {
            const bool selecionado = option->state & State_Selected;
            // Underlines are hidden whenever the style reports that shortcuts should not be
            // underlined.
            const bool esconde = !proxy()->styleHint(SH_UnderlineShortcut, option, widget);
            MainMenuDrawItem(painter, option->rect, Descreve(acao, selecionado, esconde), option->palette,
                             widget->font());
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize TEstiloMenuKelmo::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                         const QWidget *widget) const
{
    QSize medido = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type != CT_MenuItem)
        return medido;
    const auto *opcao = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!opcao)
        return medido;
    TItemMenuDesenho d;
    d.separador = opcao->menuItemType == QStyleOptionMenuItem::Separator;
    // The menu measures before it lays out: the action is found by its caption.
    if (const auto *menu = qobject_cast<const QMenu *>(widget); menu && !d.separador) {
        for (const QAction *a : menu->actions())
            if (a->text() == opcao->text.section(QLatin1Char('\t'), 0, 0)) {
                d.novo = NovoMenu(a);
                break;
            }
    }
    return MainMenuCustomMeasureItem(d, medido);
}

void TEstiloMenuKelmo::Aplica(QWidget *menu)
{
    if (!menu)
        return;
    // A menu bar is not styled itself; every QMenu child is styled, and each bar entry's menu is
    // also styled through recursion, even when that menu is not a child of the bar.
    if (qobject_cast<QMenu *>(menu))
        menu->setStyle(this);
    const auto filhos = menu->findChildren<QMenu *>();
    for (QMenu *m : filhos)
        m->setStyle(this);
    if (auto *barra = qobject_cast<QMenuBar *>(menu))
        for (QAction *a : barra->actions())
            if (a->menu())
                Aplica(a->menu());
}

void TEstiloTarefasKelmo::mmDrawItem(QPainter *p, const QRect &rect, const QString &legenda, bool habilitado,
                                     bool selecionado, bool pendente, const QImage &imagem, const QPalette &pal,
                                     const QFont &fonte) const
{
    p->save();
    QColor texto = pal.color(QPalette::Active, QPalette::WindowText);
    QColor fundo = pal.color(QPalette::Active, QPalette::Button);
    if (!habilitado) {
        texto = pal.color(QPalette::Disabled, QPalette::Text);
    } else if (selecionado) {
        texto = pal.color(QPalette::Active, QPalette::HighlightedText);
        fundo = pal.color(QPalette::Active, QPalette::Highlight);
    }
    p->fillRect(rect, fundo);
    const int centro = rect.top() + rect.height() / 2;
    // The image is centred vertically by its device-independent height, which keeps it the same
    // size on high-density screens.
    if (!imagem.isNull()) {
        const QSizeF lado = imagem.deviceIndependentSize();
        p->drawImage(QPointF(rect.left() + 4, centro - lado.height() / 2), imagem);
    }
    // Disabled text is finally drawn in the Dark colour, replacing the disabled text colour chosen
    // above.
    if (!habilitado)
        texto = pal.color(QPalette::Active, QPalette::Dark);
    QFont f = fonte;
    // Entries whose "pendente" property is true are drawn bold.
    f.setBold(pendente);
    p->setFont(f);
    p->setPen(texto);
    const QFontMetrics fm(f);
    p->drawText(QPoint(rect.left() + MargemTexto, centro - fm.height() / 2 + fm.ascent()),
                TEstiloMenuKelmo::SemAceleradores(legenda));
    p->restore();
}

void TEstiloTarefasKelmo::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                      const QWidget *widget) const
{
    const auto *menu = qobject_cast<const QMenu *>(widget);
    const QAction *acao = element == CE_MenuItem && menu ? menu->actionAt(option->rect.center()) : nullptr;
    // Separators, and elements that are not entries of a QMenu, keep the base style's drawing.
    if (!acao || acao->isSeparator()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The icon is rendered at 24 by 24 logical pixels, scaled to the painter device's pixel ratio.
    const QImage imagem = acao->icon().isNull() ? QImage()
                                                : acao->icon()
                                                      .pixmap(QSize(24, 24), painter->device()->devicePixelRatioF())
                                                      .toImage();
    mmDrawItem(painter, option->rect, acao->text(), acao->isEnabled(), option->state & State_Selected,
               acao->property("pendente").toBool(), imagem, option->palette, widget->font());
}
