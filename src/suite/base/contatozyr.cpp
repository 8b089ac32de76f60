/*
 * Reads the support phone from the installation settings, trimmed; empty when unset.
 */
#include "contatozyr.h"

#include <QSettings>

QString TelefoneSuporteZYR()
{
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    return s.value(QStringLiteral("Suporte/Telefone")).toString().trimmed();
}
