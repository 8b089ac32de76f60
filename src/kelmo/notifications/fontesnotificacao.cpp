/*
 * Builds the production set of notification sources. Most members point straight at module-library
 * functions. Three members read the office database through a pooled SQL manager, and the two push
 * members ask the application server on each call. The content checks are placeholders that find
 * nothing, and leituraConteudo and conteudoLido are left empty.
 */
#include "fontesnotificacao.h"

#include "accessors/externalutils.h"
#include "dsconnection.h"
#include "metodos.h"
#include "parametros.h"
#include "sqlcatalog.h"
#include "tsqlmgr.h"
#include "zyrexports.h"

#include <QSysInfo>

namespace {
// Finds this computer in the SPED validation schedule by host name, upper-cased on both sides so
// letter case never decides the match; with no row the result is 0, which the struct reads as no
// code.
int codigoMicroSped()
{
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(QStringLiteral("select first 1 BDCODMICRO from TVALIDACAOSPED_MICRO where upper(BDMICRO) = ?"),
                          {QSysInfo::machineHostName().toUpper()});
    return mgr->IsEmpty() ? 0 : mgr->FN(QStringLiteral("BDCODMICRO")).AsInteger();
}
} // namespace

TFontesNotificacao TFontesNotificacao::Padrao()
{
    TFontesNotificacao f;
    f.getTarefasUsuario = &uExternalUtils::getTarefasUsuario;
    f.getTarefasWeb = &uExternalUtils::getTarefasWeb;
    f.getNotasUnara = &uExternalUtils::getNotasUnara;
    f.getNotasUnaraDirect = &uExternalUtils::getNotasUnaraDirect;
    f.getPossuiAuditorFolha = &uExternalUtils::getPossuiAuditorFolha;
    f.getTarefasAutomaticas = &uExternalUtils::getTarefasAutomaticas;
    f.getProcessosQuilda = &uExternalUtils::getProcessosQuilda;
    f.GetArquivosImpTirso = &uExternalUtils::getArquivosImpTirso;
    f.GetArquivosTirsoErros = &uExternalUtils::getArquivosTirsoErros;
    f.GetPreviaRescTirsoErro = &uExternalUtils::getPreviaRescTirsoErro;
    f.GetDepreciaFaltanteProc = &uExternalUtils::getDepreciaFaltanteProc;
    f.GetEventoseSocialProc = &uExternalUtils::getEventoseSocialProc;
    f.getPossuiCertificadosVencendoOuVencidos = &uExternalUtils::getPossuiCertificadosVencendoOuVencidos;
    f.getPossuiDCTFWEBNaoIntegrada = &uExternalUtils::getPossuiDCTFWEBNaoIntegrada;
    f.GetParcelasTributosAtrasadas = &::GetParcelasTributosAtrasadas;
    f.GetOmieLancProntos = &::GetOmieLancProntos;
    f.GetExportacoesDashboard = &uExternalUtils::getExportacoesDashboard;
    f.GetEmailFinanceiroVencendo = &uExternalUtils::GetEmailFinanceiroVencendo;
    f.GetEvtErroReinf = &::GetEvtErroReinf;
    f.getPendenciaConfiguracaoRegionalKelmo = &uExternalUtils::getPendenciaConfiguracaoRegionalKelmo;
    f.GetTemNovaVersao = &uExternalUtils::GetTemNovaVersao;
    f.GetCodigoMicro = &codigoMicroSped;
    // A missing TTHREAD row answers 0, so a caller cannot tell it apart from a stored 0.
    f.valorThread = [](const QString &chave) {
        TSQLMgrDoPool mgr;
        mgr->ComandoSQLParams(QString::fromUtf8(Sql::Notificacoes::FlagThread), {chave});
        return mgr->IsEmpty() ? 0 : mgr->FN(QStringLiteral("BDVALORINT")).AsInteger();
    };
    // No row and a false flag both give false: the SPED screen is asked for only when the row
    // explicitly says true.
    f.precisaAbrirTelaSped = [](int codigo) {
        TSQLMgrDoPool mgr;
        mgr->ComandoSQLParams(QString::fromUtf8(Sql::Notificacoes::ValidacaoSped), {codigo});
        return !mgr->IsEmpty() && mgr->FN(QStringLiteral("BDPRECISAABRIRTELA")).AsBoolean();
    };
    // Each call builds a client on the connection current at that moment rather than holding one
    // between polls.
    f.getPushMessage = [] { return TZYRMetodosClient(dmZYRConnection().GetConexao()).getPushMessage(); };
    f.getPushRodando = [] { return TZYRMetodosClient(dmZYRConnection().GetConexao()).getPushRodando(); };
    // The content checks answer false or do nothing, so the poller never sees a new interaction or
    // a toast from them.
    f.verificaAtendimentoWeb = [] { return false; };
    f.verificaSolicitacoesLiberadas = [] {};
    f.verificaPalestraAoVivo = [] { return false; };
    f.verificaInformativos = [] {};
    return f;
}
