#pragma once

#include "typesistema.h"

#include <QString>
#include <functional>

// The shell's change-module callback: module libraries ask the shell to switch through it.
class TItemDeMenu
{
public:
    TItemDeMenu() = default;
    // A screen of a module by its form class, as a favourite names it.
    TItemDeMenu(const QString &classe, const QString &caption, TTypeSistema sistema)
        : Classe(classe), Caption(caption), Sistema(sistema)
    {
    }
    QString Classe;
    QString Caption;
    TTypeSistema Sistema{};
    // Opens the screen through FAbreTela (the shell's MDI loader), else as a plain window.
    void AbrirTela() const;
    static std::function<void(const QString &classe)> FAbreTela;

    static std::function<void(TTypeSistema)> FChangeSistema;
    // Nothing when the shell has not registered the callback.
    static void ChangeSistema(TTypeSistema tipo);
};

// The installation's finance variant: the service-company one when the setting
// "Financeiro/Variante" is "Servico", the accounting-firm one otherwise.
bool FinanceiroServico();
