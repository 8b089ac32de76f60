#include "itemdemenu.h"

#include <QSettings>

std::function<void(TTypeSistema)> TItemDeMenu::FChangeSistema;

void TItemDeMenu::ChangeSistema(TTypeSistema tipo)
{
    if (FChangeSistema)
        FChangeSistema(tipo);
}

bool FinanceiroServico()
{
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    return s.value(QStringLiteral("Financeiro/Variante")).toString().compare(QLatin1String("Servico"),
                                                                           Qt::CaseInsensitive) == 0;
}
