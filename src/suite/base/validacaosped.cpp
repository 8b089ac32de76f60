/*
 * Checks whether this workstation, by its upper-cased host name, has a row in the SPED validation
 * schedule, and opens the schedule form when that row asks for it or the caller forces it.
 */
#include "validacaosped.h"

#include "packagesutil.h"
#include "tsqlmgr.h"

#include <QWidget>

#include <QSysInfo>

namespace {
// The workstation's row: {listed, needs its screen}.
std::pair<bool, bool> linhaDoMicro()
{
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(
        QStringLiteral("select first 1 BDPRECISAABRIRTELA from TVALIDACAOSPED_MICRO where upper(BDMICRO) = ?"),
        {QSysInfo::machineHostName().toUpper()});
    if (mgr->IsEmpty())
        return {false, false};
    return {true, mgr->FN(QStringLiteral("BDPRECISAABRIRTELA")).AsString().trimmed().toUpper() == u"TRUE"};
}
} // namespace

bool TVALIDACAOSPED_AGENDAMENTOSMGR::TemAgendamento()
{
    return linhaDoMicro().first;
}

void TVALIDACAOSPED_AGENDAMENTOSMGR::OnCarregaSistema(QWidget *janela, bool forcar)
{
    const auto [listado, abrirTela] = linhaDoMicro();
    // Forcing opens the form only for a listed workstation.
    if (listado && (abrirTela || forcar))
        TPackagesUtil::CarregaForm(QStringLiteral("TfrValidacaoSpedAgendamento"), janela);
}
