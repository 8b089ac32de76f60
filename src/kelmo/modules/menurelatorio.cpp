/*
 * Builds the report generator's folders and entries in a module's menu bar and removes them again.
 * MontaMenuRelatorio finds the three target menus and clears items generated earlier. It then
 * hands each target one or more report lists through a single TMenuRelatorio, so the names and the
 * folder counter are shared across all targets. For each list, SetMenu first creates the folders
 * from the entries' backslash paths, then adds each entry to the deepest folder found. m_nomes
 * holds every name in the menu bar from construction on, and a repeated name raises
 * EComponentError.
 */
#include "menurelatorio.h"

#include "accessors/externalutils.h"
#include "classeskelmo.h"
#include "controlemenusistemas.h"
#include "itensmenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
// ExcluiMenuGerador tells generated items from module items only by this prefix.
const QLatin1String kPrefixo("mmGerador_Rel_Aut_");

// Lookup key for a caption: "&Vendas" becomes "VENDAS", so it matches the upper-cased folder names
// that pasta searches for.
QString chaveCaption(QString caption)
{
    return caption.remove(QLatin1Char('&')).toUpper();
}

// Folder part of a path, ending in a backslash: "Vendas\Mensal\resumo.rel_0" gives
// "Vendas\Mensal\". "resumo.rel" and "\resumo.rel" both give an empty string, so the entry goes
// straight under the target.
QString caminhoPastas(const QString &caminho)
{
    QString pastas = caminho.left(caminho.lastIndexOf(QLatin1Char('\\')) + 1);
    if (!pastas.endsWith(QLatin1Char('\\')))
        pastas += QLatin1Char('\\');
    return pastas.size() <= 1 ? QString() : pastas;
}
} // namespace

// Only top-level items are searched, and names are compared in upper case. A later item of a kind
// already found replaces it, until all three kinds are found.
TMenuRelatorio::Alvos TMenuRelatorio::AchaAlvos(const QMenuBar *menu)
{
    Alvos alvos;
    if (!menu)
        return alvos;
    for (QAction *item : menu->actions()) {
        const QString nome = item->objectName().toUpper();
        if (nome == u"UNRELATORIOS")
            alvos.relatorios = item;
        else if (nome == u"UNINTEGRACOES" || nome == u"MMINTEGRACAO" || nome == u"UNINTEGRACAO")
            alvos.integracoes = item;
        else if (nome == u"UNCONSULTAS" || nome == u"CONSULTA1" || nome == u"CONSULTAS1")
            alvos.consultas = item;
        if (alvos.relatorios && alvos.integracoes && alvos.consultas)
            break;
    }
    return alvos;
}

namespace {
// Recurses into submenus so that names at any depth count; items with an empty name are skipped.
void juntaNomes(const QList<QAction *> &itens, QSet<QString> &nomes)
{
    for (const QAction *a : itens) {
        if (!a->objectName().isEmpty())
            nomes.insert(a->objectName());
        if (a->menu())
            juntaNomes(a->menu()->actions(), nomes);
    }
}
} // namespace

TMenuRelatorio::TMenuRelatorio(QMenuBar *menu)
    : m_menu(menu), m_clique([](QAction *entrada) { TControleMenuSistemas::OnReportMenuClick(entrada); })
{
    // Names are unique within the whole menu, the module's own items included.
    if (m_menu)
        juntaNomes(m_menu->actions(), m_nomes);
}

// temFilhos is checked again after the recursion, so a generated folder that the recursion has
// emptied is freed as well. Folders without the prefix stay, even when they are empty.
void TMenuRelatorio::ExcluiMenuGerador(QAction *item)
{
    if (!item || !item->menu())
        return;
    for (QAction *filho : item->menu()->actions()) {
        if (ItensMenu::temFilhos(filho))
            ExcluiMenuGerador(filho);
        if (!ItensMenu::temFilhos(filho) && filho->objectName().startsWith(kPrefixo))
            ItensMenu::libera(filho);
    }
}

// "ID=123" gives "123". An entry with no lines or no "=" gives an empty identifier, and its name
// is then the bare prefix.
QString TMenuRelatorio::Identificador(const TReportMenuEntry &entrada)
{
    if (entrada.Valores.isEmpty())
        return {};
    const QString &linha = entrada.Valores.first();
    const qsizetype igual = linha.indexOf(QLatin1Char('='));
    return igual < 0 ? QString() : linha.mid(igual + 1);
}

// "resumo.rel_0" (12 characters) gives "resumo...". Names of six characters or fewer give just
// "...".
QString TMenuRelatorio::Caption(const QString &arquivo)
{
    return (arquivo.size() > 6 ? arquivo.left(arquivo.size() - 6) : QString()) + QStringLiteral("...");
}

// The submenu is created only on first need. Its parent is the item's parent widget, or the menu
// bar when there is none, and it takes the item's object name.
QMenu *TMenuRelatorio::menuDe(QAction *item)
{
    if (!item->menu()) {
        QWidget *pai = ItensMenu::pai(item);
        item->setMenu(new QMenu(pai ? pai : m_menu));
        item->menu()->setObjectName(item->objectName());
    }
    return item->menu();
}

// A name is a duplicate when inserting it leaves the set's size unchanged; the message shows the
// name without the prefix.
void TMenuRelatorio::registraNome(const QString &nome)
{
    const qsizetype antes = m_nomes.size();
    m_nomes.insert(nome);
    if (m_nomes.size() == antes)
        throw EComponentError(QStringLiteral("Já existe um componente chamado %1 no menu %2: o relatório %3 aparece "
                                             "mais de uma vez na lista do gerador de relatórios.")
                                  .arg(nome, m_menu ? m_menu->objectName() : QString(), nome.mid(kPrefixo.size())));
}

// The caption index for a parent is built on the first visit from its existing children and is
// kept up to date as folders are added. With cria false, a missing folder gives nullptr. Otherwise
// the folder is created as "…Dir_" plus the counter, which also counts entries, so folder names
// stay distinct within this instance.
QAction *TMenuRelatorio::pasta(QAction *atual, const QString &nome, bool cria)
{
    auto indice = m_filhos.find(atual);
    if (indice == m_filhos.end()) {
        indice = m_filhos.insert(atual, {});
        if (QMenu *menu = atual->menu())
            for (QAction *filho : menu->actions())
                if (!filho->isSeparator()) { // plain entries too: one may receive a folder's entries
                    const QString chave = chaveCaption(filho->text());
                    if (!indice->contains(chave)) // the first of a caption is the one found
                        indice->insert(chave, filho);
                }
    }
    const QString chave = nome.toUpper();
    if (QAction *achada = indice->value(chave))
        return achada;
    if (!cria)
        return nullptr;
    QMenu *menuAtual = menuDe(atual);
    atual->setProperty("groupIndex", 1);
    const QString nomePasta = kPrefixo + QStringLiteral("Dir_") + QString::number(m_contador++);
    registraNome(nomePasta);
    auto *sub = new QMenu(nome, menuAtual);
    sub->setObjectName(nomePasta);
    sub->menuAction()->setObjectName(nomePasta);
    menuAtual->addMenu(sub);
    m_filhos[atual].insert(chave, sub->menuAction());
    return sub->menuAction();
}

// All folders are created before any entry is added. Because addMenu and addAction append, each
// menu lists its new folders ahead of its new entries.
void TMenuRelatorio::SetMenu(QAction *alvo, const TReportMenuList &lista)
{
    if (!alvo)
        return;
    auto caminhaPastas = [&](const TReportMenuEntry &entrada, bool cria) {
        QAction *atual = alvo;
        const QString pastas = caminhoPastas(entrada.Caminho);
        for (const QString &nome : pastas.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
            QAction *proxima = pasta(atual, nome, cria);
            if (!proxima)
                break;
            atual = proxima;
        }
        return atual;
    };

    for (const TReportMenuEntry &entrada : lista)
        caminhaPastas(entrada, true);

    // The walk with cria false stops at the deepest folder that exists and puts the entry there.
    // For "resumo.rel_0" the extension is ".rel_0", which gives imageIndex 0 and tag 0. A file
    // with no dot has an empty extension: it gets no imageIndex and gets tag 1.
    for (const TReportMenuEntry &entrada : lista) {
        QAction *ultima = caminhaPastas(entrada, false);
        const QString arquivo = entrada.Caminho.mid(entrada.Caminho.lastIndexOf(QLatin1Char('\\')) + 1);
        const qsizetype ponto = arquivo.lastIndexOf(QLatin1Char('.'));
        const QString extensao = ponto < 0 ? QString() : arquivo.mid(ponto);
        const QString nome = kPrefixo + Identificador(entrada);
        registraNome(nome);
        ++m_contador;

        QMenu *menu = menuDe(ultima);
        auto *item = new QAction(Caption(arquivo), menu);
        item->setObjectName(nome);
        item->setProperty("groupIndex", 1);
        if (extensao.contains(QLatin1String("_0")))
            item->setProperty("imageIndex", 0);
        else if (extensao.contains(QLatin1String("_1")))
            item->setProperty("imageIndex", 1);
        item->setProperty("tag", extensao.contains(QLatin1String("rel")) ? 0 : 1);
        // The handler is copied into each entry here, so a setClique made after SetMenu leaves
        // existing entries unchanged.
        QObject::connect(item, &QAction::triggered, item, [item, clique = m_clique] { clique(item); });
        menu->addAction(item);

        // The entry and every menu above it up to the menu bar.
        for (QAction *acima = item; acima; acima = ItensMenu::itemPai(acima))
            acima->setEnabled(true);
    }
}

// The wait cursor is held for the whole call. Old generated items are cleared even when the
// rebuild does not go ahead, and a list the library does not return counts as empty.
void TMenuGroup::MontaMenuRelatorio(QMenuBar *menu)
{
    ItensMenu::CursorEspera cursor;
    if (!menu)
        return;
    const TMenuRelatorio::Alvos alvos = TMenuRelatorio::AchaAlvos(menu);
    // Folders are matched by their copied captions, and generated entries are not module entries.
    for (QAction *alvo : {alvos.relatorios, alvos.integracoes, alvos.consultas})
        if (alvo)
            PoeEmDiaArvore(alvo->menu());
    for (QAction *alvo : {alvos.relatorios, alvos.integracoes, alvos.consultas})
        TMenuRelatorio::ExcluiMenuGerador(alvo);
    if (!alvos.relatorios && !alvos.integracoes && !alvos.consultas)
        return;

    TMenuRelatorio gerador(menu);
    const int sistema = uExternalUtils::GetSistema();
    auto lista = [sistema](int tipo) { return uExternalUtils::getReportMenu(sistema, tipo).value_or(TReportMenuList{}); };
    if (alvos.relatorios) {
        gerador.SetMenu(alvos.relatorios, lista(0));
        gerador.SetMenu(alvos.relatorios, lista(2));
        setPrivilegio(alvos.relatorios);
    }
    if (alvos.integracoes) {
        gerador.SetMenu(alvos.integracoes, lista(1));
        setPrivilegio(alvos.integracoes);
    }
    if (alvos.consultas) {
        gerador.SetMenu(alvos.consultas, lista(4));
        setPrivilegio(alvos.consultas);
    }
}

// The menu is refreshed first. Each child with groupIndex 1 is freed whole; pasta sets this mark
// on any item that receives a folder, and SetMenu sets it on entries. Other children with children
// are searched in turn.
void TMenuGroup::ClearReportMenu(QAction *item)
{
    if (!item || !item->menu())
        return;
    PoeEmDia(item->menu());
    for (QAction *filho : item->menu()->actions()) {
        if (filho->property("groupIndex").toInt() == 1)
            ItensMenu::libera(filho);
        else if (ItensMenu::temFilhos(filho))
            ClearReportMenu(filho);
    }
}
