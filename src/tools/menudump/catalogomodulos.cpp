#include "catalogomodulos.h"

QList<TModuloCatalogo> catalogoModulos(TVarianteFinanceiro financeiro)
{
    const bool servico = financeiro == TVarianteFinanceiro::Servico;
    return {
        {2, QStringLiteral("FOLHA"), 0, QStringLiteral("LibPayroll"), QStringLiteral("TfrFolha")},
        {17, QStringLiteral("APURAÇÃO DE PONTO"), 3, QStringLiteral("LibTimeClock"),
         QStringLiteral("TfrPonto")},
        {3, QStringLiteral("FISCAL"), 1, QStringLiteral("LibFiscal"), QStringLiteral("TfrEscritaFiscal")},
        {4, QStringLiteral("CONTÁBIL"), 2, QStringLiteral("LibAccounting"),
         QStringLiteral("TfrContabilidade")},
        {6, QStringLiteral("PATRIMÔNIO"), 3, QStringLiteral("LibFixedAssets"),
         QStringLiteral("TfrPelsoKelmo")},
        {7, QStringLiteral("LALUR"), 4, QStringLiteral("LibLalur"), QStringLiteral("TfrLaluRKelmo")},
        {5, QStringLiteral("FINANCEIRO"), 5,
         servico ? QStringLiteral("LibFinanceService") : QStringLiteral("LibFinanceFirm"),
         servico ? QStringLiteral("TfrFinanceiroServico") : QStringLiteral("TfrFinanceiroContabilidade")},
        {8, QStringLiteral("TAREFAS"), 6, QStringLiteral("LibTasks"), QStringLiteral("TfrControlesKelmo")},
        {9, QStringLiteral("ORÇAMENTO"), 7, QStringLiteral("LibBudget"), QStringLiteral("TfrOrcamentoKelmo")},
        {10, QStringLiteral("PROTOCOLOS"), 8, QStringLiteral("LibProtocols"),
         QStringLiteral("TfrProtocolosKelmo")},
        {14, QStringLiteral("CENTRAL DE NOTIFICAÇÕES"), 9, QStringLiteral("LibNotificationCentre"),
         QStringLiteral("TfrCentralNotificacoesKelmo")},
        {15, QStringLiteral("GESTOR DE IMPOSTOS"), 0, QStringLiteral("LibTaxManager"),
         QStringLiteral("TfrGestorImpostos")},
        {13, QStringLiteral("TEMPORIZADOR"), 1, QStringLiteral("LibTimer"),
         QStringLiteral("TfrTemporizadorKelmo")},
        {11, QStringLiteral("PUSH ZYR"), 2, QStringLiteral("LibPush"), QStringLiteral("TfrMenuKelmo")},
        {18, QStringLiteral("BI SARVO"), 4, QStringLiteral("LibBI"), QStringLiteral("TfrBI")},
    };
}
