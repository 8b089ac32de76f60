/*
 * Turns a module's menu bar into the flat list of screen entries that the screen search shows.
 * percorre walks the actions depth first, carrying down the path of sub-menu captions and the
 * nearest inherited tag, and entradasDoMenu starts that walk at the bar. nomeClasseForm and
 * semAceleradores are the shared naming rules, also used by the demo module and screen code.
 */
#include "menuitens.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

QString nomeClasseForm(const QString &nomeItem)
{
    // Example: "frCliente_X" has its underscore at index 9, so mid(2, 7) gives "Cliente" and the
    // result is "TfrCliente". An underscore at index 0 to 2 makes the length clamp to 0 and gives
    // a bare "Tfr".
    const qsizetype sublinhado = nomeItem.indexOf(QLatin1Char('_'));
    // With no underscore at all the result is also a bare "Tfr", which the module registration
    // treats as an entry without a screen.
    if (sublinhado < 0)
        return QStringLiteral("Tfr");
    return QStringLiteral("Tfr") + nomeItem.mid(2, qMax<qsizetype>(0, sublinhado - 2));
}

QString semAceleradores(const QString &caption)
{
    QString texto;
    texto.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A lone "&" is dropped, while "&&" keeps its second "&" and skips past it. For example,
        // "&&&File" becomes "&File".
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                texto.append(caption.at(++i));
            continue;
        }
        texto.append(caption.at(i));
    }
    return texto;
}

namespace {
void percorre(const QList<QAction *> &acoes, const QStringList &caminho, int tagHerdada,
              QList<TEntradaMenu> &entradas)
{
    for (const QAction *acao : acoes) {
        if (acao->isSeparator())
            continue;
        const int propria = acao->property("tag").toInt();
        // A tag of 0 counts as unset, so an item without a tag of its own takes the nearest
        // enclosing sub-menu's non-zero tag.
        const int tag = propria != 0 ? propria : tagHerdada;
        const QString caption = semAceleradores(acao->text());
        if (const QMenu *sub = acao->menu()) {
            // Only a top-level "Janelas" menu is skipped. A sub-menu with that caption deeper down
            // is still walked.
            if (caminho.isEmpty() && caption.compare(QStringLiteral("Janelas"), Qt::CaseInsensitive) == 0)
                continue;
            percorre(sub->actions(), caminho + QStringList{caption}, tag, entradas);
            continue;
        }
        // Sub-menus themselves add no entry; only leaf actions do, with dir such as
        // "Cadastros\Pessoas".
        entradas.append({acao->objectName(), caption, caminho.join(QLatin1Char('\\')), tag});
    }
}
} // namespace

QList<TEntradaMenu> entradasDoMenu(const QMenuBar *menu)
{
    QList<TEntradaMenu> entradas;
    // A null bar yields an empty list.
    if (menu)
        percorre(menu->actions(), {}, 0, entradas);
    return entradas;
}
