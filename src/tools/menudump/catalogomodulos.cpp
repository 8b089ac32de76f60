#include "catalogomodulos.h"

#include "modules/catalogo.h"

QList<TModuloMenu> catalogoModulos(TVarianteFinanceiro financeiro)
{
    const bool servico = financeiro == TVarianteFinanceiro::Servico;
    QList<TModuloMenu> modulos;
    for (const TModuloCatalogo &m : TCatalogoModulos::Modulos()) {
        if (!m.tipo)
            continue; // "SAIR"
        TModuloMenu menu{m.codigo, m.legenda, m.atalhoDigito, m.biblioteca, m.classeForm};
        if (m.tipo == tsFinanceiro) {
            menu.biblioteca = TCatalogoModulos::BibliotecaLegendaFinanceiro(servico);
            menu.classeForm = TCatalogoModulos::ClasseFinanceiro(servico);
        } else if (m.tipo == tsUnara) {
            // The shell never loads it on demand, but its menu is read like the others'.
            menu.biblioteca = QStringLiteral("LibPush");
        }
        modulos.append(menu);
    }
    return modulos;
}
