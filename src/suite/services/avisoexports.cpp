/*
 * C entry points the shell resolves by name: a check of whether notices may be shown now, and a
 * pass-through to TAvisoClientes::Execute.
 */
#include "avisoexports.h"

#include "avisoclientes.h"
#include "sessao.h"

#include <QSettings>

bool fPodeEnviarMensagemPropaganda()
{
    if (WP_CODIGOUSUARIO == 0 || SessaoAutomatica())
        return false;
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    // When the setting is missing, notices count as enabled.
    return s.value(QStringLiteral("Avisos/MensagemPropaganda"), true).toBool();
}

bool ExecuteAvisoClientes(QWidget *owner, bool forcar, bool naTrocaDeModulo)
{
    return TAvisoClientes::Execute(owner, forcar, naTrocaDeModulo);
}
