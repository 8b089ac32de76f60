#pragma once

class QWidget;

// The customer notice as the shell reaches it: looked up by name (dlsym) in LibServices.so.
extern "C" {
// Notices may be shown now: a user is logged in, the session is not automatic and the
// installation has not switched them off (setting "Avisos/MensagemPropaganda").
bool fPodeEnviarMensagemPropaganda();
// TAvisoClientes::Execute.
bool ExecuteAvisoClientes(QWidget *owner, bool forcar, bool naTrocaDeModulo);
}
