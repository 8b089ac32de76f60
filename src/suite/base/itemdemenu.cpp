/*
 * Routes menu actions to callbacks the shell installs, and reads the finance variant from the
 * application settings.
 */
#include "itemdemenu.h"

#include "packagesutil.h"

#include <QSettings>

// Both callbacks start empty; until the shell assigns them, AbrirTela falls back to the package
// loader and ChangeSistema does nothing.
std::function<void(TTypeSistema)> TItemDeMenu::FChangeSistema;
std::function<void(const QString &)> TItemDeMenu::FAbreTela;

void TItemDeMenu::AbrirTela() const
{
    if (FAbreTela)
        FAbreTela(Classe);
    else
        TPackagesUtil::CarregaForm(Classe);
}

void TItemDeMenu::ChangeSistema(TTypeSistema tipo)
{
    if (FChangeSistema)
        FChangeSistema(tipo);
}

bool FinanceiroServico()
{
    // A missing key reads as empty text and selects the accounting-firm variant; the
    // case-insensitive match also accepts 'servico'.
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    return s.value(QStringLiteral("Financeiro/Variante")).toString().compare(QLatin1String("Servico"),
                                                                           Qt::CaseInsensitive) == 0;
}
