#pragma once

// Routines of the component package looked up by name (dlsym) in ZYRPackagesComponents.so.
// Text, date-time and list results come back through the last (output) argument; a caller that
// links the package may call them directly. Errors of the office database raise EDatabaseError.

#include "usuariomgr.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

extern "C" {
// Session
void GetReferencia(QString *result);
void getPersonalizacao(QString *result);
void getPersonalizacao_Revenda(QString *result);
int getPersonalizacao_Codigo();
void GetNomeUsuario(QString *result);
void GetNomeCompletoUsuario(QString *result);
int GetCodigoUsuario();
int GetCodigoUsuarioIntranet();
int getGrupoUsuario();
int GetSistema(); // the active module, a TTypeSistema ordinal
void SetSistema(int tipoSistema);
bool IsGrupoMaster();
void getPrivilegios(QObject *owner, QStringList *result);
// Changes whenever getPrivilegios or IsGrupoMaster would answer differently; empty without a user.
void getPrivilegiosVersao(QString *result);
void getReportMenu(int codigoSistema, int tipo, TReportMenuList *result);
void SetEmpresaControl(QObject *button);
void FormataTextoPadraoZYR(const QString *texto, bool maiusculaAposPonto, QString *result);
void CarregaFormParamsObj(const QString *className, QObject *owner, const QList<QObject *> *params);
void SetRechargerMenu(const std::function<void(QObject *sender)> *callback);
void getJanelaCheck(QString *result);
void SetJanelaCheck(const QString *valor);

// Backup, maintenance and versions
void GetUltimoBackup(QDateTime *result);
void GetUltimaManutencao(QDateTime *result);
void GetUltimoBackupCorrompidoMsg(QString *result);
bool GetUltimoBackupCorrompido();
void GetUltimoBackupCorrompidoData(QDateTime *result);
bool GetUltimoBackupCorrompidoNoBKP();
void GetVersaoKelmoEXEBanco(QString *result);
void GetVersaoBanco(QString *result);
bool GetBaseAutoTestes();
bool GetNovaVersao();
void SetNovaVersaoVisualizada();
bool GetTemNovaVersao();
bool GetTemNovaVersaoGerenciador();
void SetVersaoModuloDorvik(const QString *versao);
void SetVersaoModuloEscrita(const QString *versao);
void SetVersaoModuloMalvo(const QString *versao);
void SetVersaoModuloControles(const QString *versao);
void SetVersaoModuloFolha(const QString *versao);
void SetVersaoModuloPonto(const QString *versao);
void SetVersaoModuloPelso(const QString *versao);
void SetVersaoModuloLalur(const QString *versao);
void SetVersaoModuloBI(const QString *versao);

// Notification sources
bool getTarefaUsuario();
bool getTarefaWeb();
void GetNotaUnara(QString *result);
void GetArquivosUnaraDirect(QString *result);
bool GetTarefasAutomaticasProc();
bool GetProcessandoQuilda();
bool getPossuiAuditoriaFolha();
bool GetArquivosTirso();
bool GetArquivosTirsoErros();
bool GetArquivosImpTirso();
bool GetPreviaRescTirsoErro();
bool GetPreviaRescTirsoProc();
bool GetExtratoDWQProc();
bool GetExtratoCartaoCreditoProc();
bool GetDepreciaFaltanteProc();
bool GetEventoseSocialProc();
bool GetEmailFinanceiroVencendo();
bool GetExportacoesDashboard();
bool getPossuiDCTFWEBNaoIntegrada();
bool GetEvtErroReinf();
int GetParcelasTributosAtrasadas();
int GetOmieLancProntos();
int GetParticipantesInconsistentes();
int GetNotasInconsistentesPush();
int GetProcessosErroPush();
int getPossuiCertificadosVencendoOuVencidos();
void getPendenciaConfiguracaoRegionalKelmo(QString *result);

// Background routines
void GeraMonitoramentosAdvertencia();
void GetBaixaTarefa();
void GetFinalizaBaixaTarefa();
void GetThreadBaixaTarefa();
}

// Runs the recharge callback registered by the shell (module libraries call it when their report
// lists change); nothing when none is registered.
void ExecutaRechargerMenu(QObject *sender);
// The version a module library reported, by its routine's suffix ("Folha", "BI", ...).
QString VersaoModulo(const QString &modulo);
// "Version" of section "Version" of "kelmo.ver" in the program folder.
QString VersaoKelmoVer();
