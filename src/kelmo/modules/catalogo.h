#pragma once

#include "typesistema.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One switchable module as the shell knows it. Nothing of this is read from the database.
struct TModuloCatalogo
{
    int indice = -1;                   // cell of the selector grid (5 columns by 4 rows)
    int codigo = 0;                    // system code of the database
    std::optional<TTypeSistema> tipo;  // none for "SAIR"
    QString legenda;                   // selector caption
    QString menuItem;                  // item of pmSistemas
    QString sufixo;                    // caption suffix
    int atalhoDigito = -1;             // Ctrl(+Alt)+digit; -1 for none
    bool atalhoAlt = false;
    QString imagem;                    // shortcut-image stem of the selector grid
    QString biblioteca;                // module library loaded before the switch
    QString classeForm;                // main-form class; empty for finance (variant)
    QString menuShell;                 // main menu of the window that receives the copy
    QString rotinaCarga;               // load routine of the main window
    QString textoTroca;                // text reported after the switch
};

// The fixed catalogue of the fifteen modules, plus "SAIR".
class TCatalogoModulos
{
public:
    static constexpr int CelulasGrade = 20;

    // Rows in selector-index order (0..15).
    static const QList<TModuloCatalogo> &Modulos();

    static const TModuloCatalogo *PorIndice(int indice);
    static const TModuloCatalogo *PorCodigo(int codigo);
    static const TModuloCatalogo *PorTipo(TTypeSistema tipo);
    static const TModuloCatalogo *PorMenuItem(const QString &menuItem);

    // The menu item of the active module by WP_SISTEMA's ordinal; anything not listed is accounting.
    static QString getMenuItemSisSelecionado(int wpSistema);

    // The item a Ctrl+digit (alt false) or Ctrl+Alt+digit (alt true) chord clicks; empty for none.
    static QString MenuItemDoAtalho(int digito, bool alt);

    // pmSistemas top to bottom; an empty name stands for the separator line.
    static QStringList OrdemMenuSistemas();

    // The prefix MontaMenuSistema puts before every caption suffix.
    static QString PrefixoMenuSistema(bool fenra, bool wallpaperPersonalizado, const QString &nomeKelmo);

    // Finance: the accounting-firm or the service-company variant.
    static QString ClasseFinanceiro(bool servico);
    static QString BibliotecaLegendaFinanceiro(bool servico);

    // The selector grid's lookups; empty cells (16..19) give 0 and empty texts.
    static int getCodigoSistema(int indice);
    static QString getDescricaoModulo(int indice);
    static QString getBitmapName(int indice);
    static QString getMenuItemClick(int indice);
};

// Exported with C linkage for module libraries: the menu item of the active module (WP_SISTEMA).
extern "C" void getMenuItemSisSelecionado(QString *result);
