#pragma once

#include "typesistema.h"

#include <functional>

// The shell's change-module callback: module libraries ask the shell to switch through it.
class TItemDeMenu
{
public:
    static std::function<void(TTypeSistema)> FChangeSistema;
    // Nothing when the shell has not registered the callback.
    static void ChangeSistema(TTypeSistema tipo);
};

// The installation's finance variant: the service-company one when the setting
// "Financeiro/Variante" is "Servico", the accounting-firm one otherwise.
bool FinanceiroServico();
