/*
 * Returns the shared server key from the environment, or from the stored setting when the variable
 * is empty.
 */
#include "serverkey.h"

#include <QSettings>

QByteArray kelmoServerKey()
{
    const QByteArray env = qgetenv("KELMO_SERVER_KEY");
    if (!env.isEmpty())
        return env;
    const QSettings settings(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    return settings.value(QStringLiteral("Servidores/Chave")).toString().toUtf8();
}
