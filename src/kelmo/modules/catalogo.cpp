/*
 * Holds the fixed table of selector modules and answers lookups over it. The table is built once
 * by row() as a namespace-level list, and every query is an index check or a linear scan of it.
 * The index lookups back the selector grid, while the code, type, menu-item and shortcut lookups
 * back the shell. The C-linkage export lets module libraries ask for the active module's item
 * through WP_SISTEMA. OrdemMenuSistemas and the finance helpers return constants and do not read
 * the table.
 */
#include "catalogo.h"

#include "sessao.h"

namespace {
// Captions and switch texts are decoded as UTF-8 because they carry accents; identifiers and names
// are decoded as Latin-1. sufixo starts out equal to the caption.
TModuloCatalogo row(int indice, int codigo, std::optional<TTypeSistema> tipo, const char *legenda,
                    const char *menuItem, int digito, bool alt, const char *imagem, const char *biblioteca,
                    const char *classe, const char *menuShell, const char *rotina, const char *texto)
{
    TModuloCatalogo m;
    m.indice = indice;
    m.codigo = codigo;
    m.tipo = tipo;
    m.legenda = QString::fromUtf8(legenda);
    m.menuItem = QString::fromLatin1(menuItem);
    m.sufixo = m.legenda;
    m.atalhoDigito = digito;
    m.atalhoAlt = alt;
    m.imagem = QString::fromLatin1(imagem);
    m.biblioteca = QString::fromLatin1(biblioteca);
    m.classeForm = QString::fromLatin1(classe);
    m.menuShell = QString::fromLatin1(menuShell);
    m.rotinaCarga = QString::fromLatin1(rotina);
    m.textoTroca = QString::fromUtf8(texto);
    return m;
}

// Row n must carry indice n, because PorIndice reads g_modulos[indice] directly. Each (digit, alt)
// pair appears once, which matters because MenuItemDoAtalho returns the first match. Finance has
// an empty class, push has no library, and SAIR has no tipo, code 0 and digit -1.
const QList<TModuloCatalogo> g_modulos = {
    row(0, 2, tsNimra, "FOLHA", "kelmo_folha", 0, false, "atalho_folha", "LibPayroll", "TfrFolha", "mmNimra",
        "LoadFolhaPagamento", "Módulo folha aberto "),
    row(1, 17, tsPonto, "APURAÇÃO DE PONTO", "kelmo_ponto", 3, true, "atalho_ponto", "LibTimeClock", "TfrPonto",
        "mmPonto", "LoadPonto", "Módulo apuração de ponto aberto "),
    row(2, 3, tsKorvan, "FISCAL", "kelmo_fiscal", 1, false, "atalho_fiscal", "LibFiscal", "TfrEscritaFiscal",
        "mmKorvan", "LoadEscritaFiscal", "Módulo fiscal aberto "),
    row(3, 4, tsMalvo, "CONTÁBIL", "kelmo_contabil", 2, false, "atalho_contabil", "LibAccounting",
        "TfrContabilidade", "mmMalvo", "LoadContabilidade", "Módulo contábil aberto "),
    row(4, 6, tsPelso, "PATRIMÔNIO", "kelmo_patrimonio", 3, false, "atalho_patrimonio", "LibFixedAssets",
        "TfrPelsoKelmo", "mmPelso", "LoadPelso", "Módulo patrimônio aberto "),
    row(5, 7, tsLalur, "LALUR", "kelmo_lalur", 4, false, "atalho_lalur", "LibLalur", "TfrLaluRKelmo", "mmLaluR",
        "LoadLaluR", "Módulo lalur aberto "),
    row(6, 5, tsFinanceiro, "FINANCEIRO", "kelmo_financeiro", 5, false, "atalho_financeiro", "LibFinance", "",
        "mmFinanceiro", "LoadFinanceiro", "Módulo financeiro aberto "),
    row(7, 8, tsTarefas, "TAREFAS", "kelmo_tarefas", 6, false, "atalho_tarefas", "LibTasks", "TfrControlesKelmo",
        "mmControles", "LoadControles", "Módulo tarefas aberto "),
    row(8, 9, tsOrcamento, "ORÇAMENTO", "kelmo_orcamento", 7, false, "atalho_orcamentos", "LibBudget",
        "TfrOrcamentoKelmo", "mmOrcamento", "LoadOrcamento", "Módulo orçamento aberto "),
    row(9, 10, tsProtocolos, "PROTOCOLOS", "kelmo_protocolos", 8, false, "atalho_protocolos", "LibProtocols",
        "TfrProtocolosKelmo", "mmProtocolos", "LoadProtocolos", "Módulo protocolos aberto "),
    row(10, 14, tsNotificacoes, "CENTRAL DE NOTIFICAÇÕES", "kelmo_notificacoes", 9, false, "atalho_notificacoes",
        "LibNotificationCentre", "TfrCentralNotificacoesKelmo", "mmCentralNotificacoes",
        "LoadCentralNotificacoes", "Módulo central de notificações aberto as "),
    row(11, 15, tsImpostos, "GESTOR DE IMPOSTOS", "kelmo_impostos", 0, true, "atalho_impostos", "LibTaxManager",
        "TfrGestorImpostos", "mmGestorImpostos", "LoadGestorImpostos", "Módulo gestor de impostos aberto "),
    row(12, 13, tsTemporizador, "TEMPORIZADOR", "kelmo_temporizador", 1, true, "atalho_temporizador", "LibTimer",
        "TfrTemporizadorKelmo", "mmTemporizador", "LoadTemporizador", "Módulo temporizador aberto "),
    // The push module's class must already be registered: its library is never loaded on demand.
    row(13, 11, tsUnara, "PUSH ZYR", "kelmo_pushZYR", 2, true, "atalho_push", "", "TfrMenuKelmo", "mmPushMenu",
        "LoadPushZYR", "Módulo push aberto "),
    row(14, 18, tsBI, "BI SARVO", "kelmo_bi", 4, true, "atalho_bi", "LibBI", "TfrBI", "mmBI", "LoadBI",
        "Módulo BI aberto "),
    row(15, 0, std::nullopt, "SAIR", "kelmo_Sair", -1, false, "atalho_sair", "", "", "", "", ""),
};
} // namespace

const QList<TModuloCatalogo> &TCatalogoModulos::Modulos()
{
    return g_modulos;
}

const TModuloCatalogo *TCatalogoModulos::PorIndice(int indice)
{
    // Negative indices and the empty grid cells 16..19 give nullptr; PorIndice(15) is the SAIR
    // row.
    return indice >= 0 && indice < g_modulos.size() ? &g_modulos[indice] : nullptr;
}

const TModuloCatalogo *TCatalogoModulos::PorCodigo(int codigo)
{
    // The tipo test skips SAIR, so PorCodigo(0) returns nullptr rather than the exit row.
    for (const TModuloCatalogo &m : g_modulos)
        if (m.tipo && m.codigo == codigo)
            return &m;
    return nullptr;
}

const TModuloCatalogo *TCatalogoModulos::PorTipo(TTypeSistema tipo)
{
    // Returns the first row whose tipo equals the argument; SAIR's empty optional never equals a
    // value.
    for (const TModuloCatalogo &m : g_modulos)
        if (m.tipo == tipo)
            return &m;
    return nullptr;
}

const TModuloCatalogo *TCatalogoModulos::PorMenuItem(const QString &menuItem)
{
    for (const TModuloCatalogo &m : g_modulos)
        if (m.menuItem == menuItem)
            return &m;
    return nullptr;
}

// Compares each tipo's ordinal with wpSistema; for example, the ordinal of tsKorvan gives
// kelmo_fiscal.
QString TCatalogoModulos::getMenuItemSisSelecionado(int wpSistema)
{
    // Push has no entry here; anything not in the catalogue is accounting.
    for (const TModuloCatalogo &m : g_modulos)
        if (m.tipo && int(*m.tipo) == wpSistema && *m.tipo != tsUnara)
            return m.menuItem;
    return QStringLiteral("kelmo_contabil");
}

QString TCatalogoModulos::MenuItemDoAtalho(int digito, bool alt)
{
    // SAIR's -1 never matches a real digit. For example, (3, true) gives kelmo_ponto and (3,
    // false) gives kelmo_patrimonio.
    for (const TModuloCatalogo &m : g_modulos)
        if (m.atalhoDigito == digito && m.atalhoAlt == alt)
            return m.menuItem;
    return {};
}

QStringList TCatalogoModulos::OrdemMenuSistemas()
{
    // Does not follow the table's order: push comes after BI here although its row comes before
    // it, and the empty entry before kelmo_Sair is the separator.
    return {QStringLiteral("kelmo_folha"),        QStringLiteral("kelmo_ponto"),
            QStringLiteral("kelmo_fiscal"),       QStringLiteral("kelmo_contabil"),
            QStringLiteral("kelmo_patrimonio"),   QStringLiteral("kelmo_lalur"),
            QStringLiteral("kelmo_financeiro"),   QStringLiteral("kelmo_tarefas"),
            QStringLiteral("kelmo_orcamento"),    QStringLiteral("kelmo_protocolos"),
            QStringLiteral("kelmo_notificacoes"), QStringLiteral("kelmo_impostos"),
            QStringLiteral("kelmo_temporizador"), QStringLiteral("kelmo_bi"),
            QStringLiteral("kelmo_pushZYR"),      QString(),
            QStringLiteral("kelmo_Sair")};
}

// Fenra takes precedence over the wallpaper flag. A personalized wallpaper alone drops the prefix
// entirely; otherwise the plain system name is used.
QString TCatalogoModulos::PrefixoMenuSistema(bool fenra, bool wallpaperPersonalizado, const QString &nomeKelmo)
{
    if (fenra)
        return nomeKelmo + QStringLiteral("Fenra ");
    if (wallpaperPersonalizado)
        return {};
    return nomeKelmo;
}

// The service-company class when servico is true, the accounting-firm class otherwise.
QString TCatalogoModulos::ClasseFinanceiro(bool servico)
{
    return servico ? QStringLiteral("TfrFinanceiroServico") : QStringLiteral("TfrFinanceiroContabilidade");
}

// Same choice as ClasseFinanceiro, for the library name.
QString TCatalogoModulos::BibliotecaLegendaFinanceiro(bool servico)
{
    return servico ? QStringLiteral("LibFinanceService") : QStringLiteral("LibFinanceFirm");
}

int TCatalogoModulos::getCodigoSistema(int indice)
{
    // Out-of-range cells give code 0, the same as SAIR, so a caller cannot tell an empty cell from
    // the exit cell by code.
    const TModuloCatalogo *m = PorIndice(indice);
    return m ? m->codigo : 0;
}

QString TCatalogoModulos::getDescricaoModulo(int indice)
{
    const TModuloCatalogo *m = PorIndice(indice);
    return m ? m->legenda : QString();
}

QString TCatalogoModulos::getBitmapName(int indice)
{
    const TModuloCatalogo *m = PorIndice(indice);
    return m ? m->imagem : QString();
}

QString TCatalogoModulos::getMenuItemClick(int indice)
{
    const TModuloCatalogo *m = PorIndice(indice);
    return m ? m->menuItem : QString();
}

// Module libraries look it up by name: the menu item of the active module.
extern "C" void getMenuItemSisSelecionado(QString *result)
{
    // A null result pointer is ignored. The enum is passed as its int ordinal.
    if (result)
        *result = TCatalogoModulos::getMenuItemSisSelecionado(int(WP_SISTEMA));
}
