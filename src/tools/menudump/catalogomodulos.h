#pragma once

#include <QList>
#include <QString>

// A module as the database knows it (TSISTEMA) and where its menu comes from, taken from the
// shell's module catalogue.
struct TModuloMenu
{
    int codSis;
    QString descricao; // BDDESCSIS, the name the screen search shows
    int ordem;         // BDORDEMZYR: the digit of the module's keyboard shortcut
    QString biblioteca;
    QString classeForm;
};

enum class TVarianteFinanceiro
{
    Contabilidade,
    Servico
};

// The fifteen modules, in the order of the module selector.
QList<TModuloMenu> catalogoModulos(TVarianteFinanceiro financeiro = TVarianteFinanceiro::Contabilidade);
