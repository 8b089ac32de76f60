#include "handles.h"

THandleZYR HConnection = 0;
THandleZYR HZYR = 0;
THandleZYR HZYR2 = 0;
THandleZYR HMZYR = 0;

namespace {
const THandleZYR *g_handleJanela = nullptr;

// accounting, fixed assets, LALUR, fiscal, HR, payroll, tasks, budget, protocols, integration,
// timer, tax manager, notification centre, finance, finance for firms, audit, time clock, work
// safety, Quilda, BI
THandleZYR g_modulos[20] = {};
const char *const g_bibliotecas[20] = {
    "LibAccounting", "LibFixedAssets", "LibLalur", "LibFiscal", "LibHR",
    "LibPayroll", "LibTasks", "LibBudget", "LibProtocols", "LibIntegration",
    "LibTimer", "LibTaxManager", "LibNotificationCentre", "LibFinance", "LibFinanceFirm",
    "LibAudit", "LibTimeClock", "LibWorkSafety", "LibQuilda", "LibBI"};
} // namespace

THandleZYR KelmoHandles::PacoteComponentes()
{
    return g_handleJanela ? *g_handleJanela : HZYR;
}

void KelmoHandles::setHandleDaJanela(const THandleZYR *fzyr)
{
    g_handleJanela = fzyr;
}

QList<QPair<THandleZYR *, QString>> KelmoHandles::RegistroBibliotecas()
{
    QList<QPair<THandleZYR *, QString>> r{{&HZYR, QStringLiteral("ZYRPackagesComponents")},
                                          {&HMZYR, QStringLiteral("LibServices")},
                                          {&HConnection, QStringLiteral("LibConnection")}};
    for (int i = 0; i < 20; ++i)
        r.append({&g_modulos[i], QString::fromLatin1(g_bibliotecas[i])});
    return r;
}

void KelmoHandles::ZeraHandlesModulos()
{
    for (THandleZYR &h : g_modulos)
        h = 0;
}
