#pragma once

class QWidget;

// The automatic SPED validations of the workstations listed in TVALIDACAOSPED_MICRO: they run
// every day on a listed workstation, which may ask for their screen when a module loads.
class TVALIDACAOSPED_AGENDAMENTOSMGR
{
public:
    // This workstation has validations scheduled (for today: they run daily).
    static bool TemAgendamento();
    // A module loads: the validation screen opens when this workstation asks for it (or forced).
    static void OnCarregaSistema(QWidget *janela, bool forcar);
};
