/*
 * Adjusts a module's freshly copied menu bar. The small lookups read the children of an entry only
 * after TMenuGroup::PoeEmDia has made that sub-menu ready, and they match by object name or by raw
 * caption. Each public function finds a top-level menu with ItensMenu::menuTopo and then shows,
 * hides or enables the entries that match. CopiaRelatoriosCovid instead clones one sub-menu into
 * another, and each clone fires its source when triggered. A lookup that finds nothing gives
 * nullptr or an empty list, so the menu stays as it was.
 */
#include "extrasmodulo.h"

#include "classeskelmo.h"
#include "controlenomesistema.h"
#include "itensmenu.h"
#include "menuitens.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace ExtrasModulo {
using ItensMenu::menuTopo;

namespace {
// A null item, or one with no menu, gives an empty list, so every lookup built on this finds
// nothing instead of failing.
QList<QAction *> filhos(const QAction *item)
{
    if (!item || !item->menu())
        return {};
    TMenuGroup::PoeEmDia(item->menu());
    return item->menu()->actions();
}

// Object names are compared without regard to case, and the first match wins.
QAction *filhoPorNome(const QAction *item, const QString &nome)
{
    for (QAction *a : filhos(item))
        if (a->objectName().compare(nome, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

// The raw text is compared, accelerator marks included, so "Exportações" would not match
// "&Exportações".
QAction *filhoPorLegenda(const QAction *item, const QString &legenda)
{
    for (QAction *a : filhos(item))
        if (a->text().compare(legenda, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

// Every direct child with exactly this caption.
QList<QAction *> filhosComLegenda(const QAction *item, const QString &legenda, Qt::CaseSensitivity cs)
{
    // Case sensitivity is the caller's choice, and every duplicate is returned so that each one is
    // shown or hidden.
    QList<QAction *> achados;
    for (QAction *a : filhos(item))
        if (a->text().compare(legenda, cs) == 0)
            achados.append(a);
    return achados;
}

const QStringList kIntegracoes{QStringLiteral("&Integrações"), QStringLiteral("^Integrações")};

// Separators become new separators, sub-menus become new QMenus filled recursively, and plain
// entries become actions that trigger their source.
void copiaFilhos(QMenu *origem, QMenu *destino)
{
    TMenuGroup::PoeEmDia(origem);
    for (QAction *fonte : origem->actions()) {
        if (fonte->isSeparator()) {
            destino->addSeparator();
            continue;
        }
        const QString nome = fonte->objectName();
        // The source takes a trailing '_' before the copy takes its name, so a later exact lookup
        // by name finds only the copy.
        fonte->setObjectName(nome + QLatin1Char('_'));
        QAction *copia = nullptr;
        if (QMenu *sub = fonte->menu()) {
            auto *novo = new QMenu(fonte->text(), destino);
            novo->setObjectName(nome);
            copiaFilhos(sub, novo);
            copia = destino->addMenu(novo);
        } else {
            copia = destino->addAction(fonte->text());
            // The copy answers like the entry it came from.
            QObject::connect(copia, &QAction::triggered, fonte, [fonte] { fonte->trigger(); });
        }
        // The enabled state and the tag and groupIndex properties are copied once and do not
        // follow later changes to the source.
        copia->setObjectName(nome);
        copia->setEnabled(fonte->isEnabled());
        copia->setProperty("tag", fonte->property("tag"));
        copia->setProperty("groupIndex", fonte->property("groupIndex"));
    }
}
} // namespace

QString chaveForm(const QString &nomeItem)
{
    return nomeClasseForm(nomeItem).mid(3);
}

void CopiaRelatoriosCovid(QMenuBar *menu)
{
    // Both entries are found by object name, not by caption.
    QAction *processos = filhoPorNome(menuTopo(menu, {QStringLiteral("Pr&ocessos")}), QStringLiteral("UNCOVID19"));
    QAction *relatorios = filhoPorNome(menuTopo(menu, {QStringLiteral("&Relatórios")}), QStringLiteral("COVID19"));
    if (!processos || !relatorios || !processos->menu() || !relatorios->menu())
        return;
    // The copies answer through their sources: the menu they join is brought up to date first,
    // so that the copy is never bound as a module entry of its own.
    TMenuGroup::PoeEmDia(processos->menu());
    // The new sub-menu is appended after PoeEmDia has filled the processes menu. The reports entry
    // is only hidden, so the actions the copies trigger stay alive.
    auto *novo = new QMenu(QStringLiteral("Relatórios"), processos->menu());
    processos->menu()->addMenu(novo);
    copiaFilhos(relatorios->menu(), novo);
    relatorios->setVisible(false);
}

void AjustaExportacaoRoit(QMenuBar *menu, int personalizacaoCodigo)
{
    const bool visivel = ehPersonalizacaoZYR(personalizacaoCodigo) || personalizacaoCodigo == 13518;
    for (QAction *a : filhosComLegenda(menuTopo(menu, kIntegracoes), QStringLiteral("Exportação Roit"),
                                       Qt::CaseSensitive))
        a->setVisible(visivel);
}

void AjustaCorrecaoContabil(QMenuBar *menu, int codigoUsuario, int codigoIntranet, const QList<int> &codigosEquipe)
{
    // Both conditions must hold, so an empty list of codes always hides the entry.
    const bool visivel = codigoUsuario == 1 && codigosEquipe.contains(codigoIntranet);
    for (QAction *a : filhosComLegenda(menuTopo(menu, {QStringLiteral("&Utilitários")}),
                                       QStringLiteral("Processo de correção de lançamentos contábeis..."),
                                       Qt::CaseSensitive))
        a->setVisible(visivel);
}

void AjustaSefipSemMovimento(QMenuBar *menu, const std::function<bool(const QString &)> &temPrivilegio)
{
    // Two levels are walked by caption, and a missing level leads to an empty list, so the loop
    // does nothing.
    QAction *exportacoes = filhoPorLegenda(menuTopo(menu, kIntegracoes), QStringLiteral("Exportações"));
    QAction *sefip = filhoPorLegenda(exportacoes, QStringLiteral("Sefip / GRRF"));
    // Only disabled entries are asked about, and here an entry is only ever enabled, never
    // disabled.
    for (QAction *a : filhosComLegenda(sefip, QStringLiteral("Sefip - ausência de fato gerador (sem movimento)"),
                                       Qt::CaseInsensitive))
        if (!a->isEnabled() && temPrivilegio(chaveForm(a->objectName())))
            a->setEnabled(true);
}

void AjustaApuracaoAutomaticaPonto(QMenuBar *menu, bool arquivoExiste)
{
    for (QAction *a : filhosComLegenda(menuTopo(menu, {QStringLiteral("&Processos"), QStringLiteral("^Processos")}),
                                       QStringLiteral("Apuração automática do ponto (teste)"), Qt::CaseInsensitive))
        a->setVisible(arquivoExiste);
}

void AjustaInconformidades(QMenuBar *menu, int codigoIntranet)
{
    // Only the first entry with this caption is touched, and an intranet code of zero or below
    // hides it.
    if (QAction *a = filhoPorLegenda(menuTopo(menu, {QStringLiteral("&Consultas"), QStringLiteral("^Consultas")}),
                                     QStringLiteral("Inconformidades...")))
        a->setVisible(codigoIntranet > 0);
}

void AjustaUtilitariosBI(QMenuBar *menu, bool equipeInterna)
{
    // The first two entries are taken by position, separators included. qMin keeps a shorter menu
    // in range, so with one entry only that entry changes.
    const QList<QAction *> itens = filhos(menuTopo(menu, {QStringLiteral("&Utilitários")}));
    for (qsizetype i = 0; i < qMin<qsizetype>(2, itens.size()); ++i)
        itens[i]->setVisible(equipeInterna);
}

} // namespace ExtrasModulo
