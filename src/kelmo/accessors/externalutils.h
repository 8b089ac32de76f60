#pragma once

#include "classregistry.h"
#include "usuariomgr.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

// Late-bound access to the session values of the component package: each call looks the export
// up by name in the loaded package (the main window's FZYR, else HZYR) and falls back to a neutral
// value when the package or the export is missing. Exported by the shell for module libraries.
namespace uExternalUtils {

THandleZYR PacoteZYR();

QString GetReferencia();
void SetEmpresaControl(QObject *botao);
QString FormataTextoPadraoZYR(const QString &texto, bool maiusculaAposPonto);
QDateTime GetUltimoBackup();
QDateTime GetUltimaManutencao();
QStringList getPrivilegios(QObject *owner);
// Changes whenever getPrivilegios or IsGrupoMaster would answer differently; empty when the
// library cannot tell (then the list must be read again every time).
QString getPrivilegiosVersao();
std::optional<TReportMenuList> getReportMenu(int codigoSistema, int tipo);
void CarregaFormParamsObj(const QString &className, QObject *owner, const QList<QObject *> &params);
void RechargerMenu(const std::function<void(QObject *sender)> &callback);
QString GetPersonalizacao();
QString GetPersonalizacao_Revenda();
int GetPersonalizacao_Codigo();
bool getTarefasUsuario();
bool getTarefasWeb();
QString getNotasUnara();
QString getNotasUnaraDirect();
bool getTarefasAutomaticas();
bool getProcessosQuilda();
bool getPossuiAuditorFolha();
bool GetNovaVersao();

QString GetUltimoBackupCorrompidoMsg();
QString GetNomeUsuario();
QString GetNomeCompletoUsuario();
QString GetVersaoKelmoEXEBanco();
QString GetVersaoBanco();
QString getJanelaCheck();
QString getPendenciaConfiguracaoRegionalKelmo();

int GetCodigoUsuario();
int GetCodigoUsuarioIntranet();
int getGrupoUsuario();
int GetSistema();
int getParticipantesInconsistentes();
int getNotasInconsistentesPush();
int getProcessosErroPush();
int getPossuiCertificadosVencendoOuVencidos();

bool GetUltimoBackupCorrompido();
bool GetTemNovaVersao();
bool GetBaseAutoTestes();
bool getArquivosTirso();
bool getArquivosTirsoErros();
bool getArquivosImpTirso();
bool getPreviaRescTirsoErro();
bool getPreviaRescTirsoProc();
bool getExtratoDWQProc();
bool getExtratoCartaoCreditoProc();
bool getDepreciaFaltanteProc();
bool getEventoseSocialProc();
bool GetEmailFinanceiroVencendo();
bool getExportacoesDashboard();
bool GetTemNovaVersaoGerenciador();
bool IsGrupoMaster();
bool getPossuiDCTFWEBNaoIntegrada();

void SetVersaoModuloDorvik(const QString &versao);
void SetVersaoModuloEscrita(const QString &versao);
void SetVersaoModuloMalvo(const QString &versao);
void SetVersaoModuloControles(const QString &versao);
void SetVersaoModuloFolha(const QString &versao);
void SetVersaoModuloPonto(const QString &versao);
void SetVersaoModuloPelso(const QString &versao);
void SetVersaoModuloLalur(const QString &versao);
void SetVersaoModuloBI(const QString &versao);
void SetJanelaCheck(const QString &valor);

void SetSistema(int tipoSistema);

void GeraMonitoramentosAdvertencia();
void GetBaixaTarefa();
void GetFinalizaBaixaTarefa();
void GetThreadBaixaTarefa();
void SetNovaVersaoVisualizada();

} // namespace uExternalUtils
