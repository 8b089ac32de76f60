#include "contatozyr.h"

#include <QSettings>

QString TelefoneSuporteZYR()
{
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    return s.value(QStringLiteral("Contato/TelefoneSuporte")).toString().trimmed();
}
