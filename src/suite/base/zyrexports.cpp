/*
 * Implements the C-linkage routines that the shell and module libraries look up by name. Each is a
 * thin read or write of session globals, parameters, per-user screen settings or a single query.
 * Text and date results go through the optional output pointer, which setText and setDate skip
 * when it is null. Two file-level stores carry state between calls: g_recharger, set by
 * SetRechargerMenu and run by ExecutaRechargerMenu, and g_versoesModulos, filled by the
 * SetVersaoModulo routines and read by VersaoModulo. Most notification routines just read a
 * counter kept under their own routine name through flag or count.
 */
#include "zyrexports.h"

#include "gravalog.h"
#include "packagesutil.h"
#include "parametros.h"
#include "programfolder.h"
#include "screenuserconfig.h"
#include "sessao.h"
#include "tpublicas.h"
#include "tsqlmgr.h"

#include <QHash>
#include <QRegularExpression>
#include <QSettings>

namespace {
// Empty until SetRechargerMenu hands over a callback; a null pointer there empties it again, and
// ExecutaRechargerMenu then does nothing.
std::function<void(QObject *)> g_recharger;
// Keyed by the suffix each SetVersaoModulo routine passes; a null version pointer stores an empty
// text rather than removing the key.
QHash<QString, QString> g_versoesModulos;

const QString kTelaKelmo = QStringLiteral("TfrKelmo");

void setText(QString *result, const QString &value)
{
    if (result)
        *result = value;
}

void setDate(QDateTime *result, const QDateTime &value)
{
    if (result)
        *result = value;
}

// Notification flags the server's background processes leave in TTHREAD under the routine's name.
bool flag(const char *routine)
{
    // Any positive count reads as set, so zero and negative values both mean there is no notice.
    return TParametros::Thread(QLatin1String(routine)) > 0;
}

int count(const char *routine)
{
    return TParametros::Thread(QLatin1String(routine));
}

void setVersao(const char *modulo, const QString *versao)
{
    g_versoesModulos.insert(QLatin1String(modulo), versao ? *versao : QString());
}
} // namespace

namespace {
constexpr qsizetype kMaxVersaoKelmo = 100;
} // namespace

QString VersaoKelmoVer()
{
    // Read as an INI file; a missing file or key yields an empty text, which GetNovaVersao treats
    // as having no version.
    QSettings ver(TProgramFolder::file(QStringLiteral("kelmo.ver")), QSettings::IniFormat);
    const QString versao = ver.value(QStringLiteral("Version/Version")).toString().trimmed();
    // A version is a short code; anything longer is a damaged file and counts as no version
    // rather than reaching columns and file names sized for a code.
    return versao.size() > kMaxVersaoKelmo ? QString() : versao;
}

void ExecutaRechargerMenu(QObject *sender)
{
    if (g_recharger)
        g_recharger(sender);
}

QString VersaoModulo(const QString &modulo)
{
    return g_versoesModulos.value(modulo);
}

extern "C" {

void GetReferencia(QString *result)
{
    // A reference of zero becomes an empty text rather than "0".
    setText(result, WP_REFERENCIA ? QString::number(WP_REFERENCIA) : QString());
}

void getPersonalizacao(QString *result)
{
    setText(result, WP_PERSONALIZACAO);
}

void getPersonalizacao_Revenda(QString *result)
{
    setText(result, WP_PERSONALIZACAO_REVENDA);
}

int getPersonalizacao_Codigo()
{
    return WP_PERSONALIZACAO_CODIGO;
}

void GetNomeUsuario(QString *result)
{
    setText(result, WP_NOMEUSUARIO);
}

void GetNomeCompletoUsuario(QString *result)
{
    setText(result, WP_NOMECOMPLETOUSUARIO);
}

int GetCodigoUsuario()
{
    return WP_CODIGOUSUARIO;
}

int GetCodigoUsuarioIntranet()
{
    return WP_CODIGOUSUARIOINTRANET;
}

int getGrupoUsuario()
{
    // Without a logged user (code zero) the group is 0 and TUsuarioMGR is not consulted.
    return WP_CODIGOUSUARIO ? TUsuarioMGR::Grupo(WP_CODIGOUSUARIO) : 0;
}

int GetSistema()
{
    return int(WP_SISTEMA);
}

void SetSistema(int tipoSistema)
{
    TPublicas::SetSistema(TTypeSistema(tipoSistema));
}

bool IsGrupoMaster()
{
    return WP_CODIGOUSUARIO && TUsuarioMGR::GrupoMaster(WP_CODIGOUSUARIO);
}

void getPrivilegios(QObject *, QStringList *result)
{
    if (result)
        *result = WP_CODIGOUSUARIO ? TUsuarioMGR::Privilegios(WP_CODIGOUSUARIO) : QStringList();
}

void getPrivilegiosVersao(QString *result)
{
    if (result)
        *result = WP_CODIGOUSUARIO ? TUsuarioMGR::VersaoPrivilegios(WP_CODIGOUSUARIO) : QString();
}

void getReportMenu(int codigoSistema, int tipo, TReportMenuList *result)
{
    // Callers hand either a system code or the active module's ordinal; both name one module.
    const int codigo = TPublicas::GetSistema(TTypeSistema(codigoSistema));
    if (result)
        *result = TUsuarioMGR::ReportMenu(codigo, tipo);
}

void SetEmpresaControl(QObject *button)
{
    TPublicas::SetEmpresaControl(button);
}

void FormataTextoPadraoZYR(const QString *texto, bool maiusculaAposPonto, QString *result)
{
    // Static so the expression is compiled only once; it matches runs of two or more whitespace
    // characters.
    static const QRegularExpression blanks(QStringLiteral("\\s{2,}"));
    // A null input gives an empty result; leading and trailing blanks are dropped before any other
    // step.
    QString t = texto ? texto->trimmed() : QString();
    // Every menu caption passes here at each module switch: the expression runs only where two
    // blanks may follow each other (isSpace takes in every character "\s" does).
    bool seguidos = false;
    for (qsizetype i = 1; i < t.size() && !seguidos; ++i)
        seguidos = t.at(i - 1).isSpace() && t.at(i).isSpace();
    if (seguidos)
        t.replace(blanks, QStringLiteral(" "));
    // Capitalises the first letter of the text and the first letter after each period, skipping
    // blanks and '&' so that a mnemonic marker does not use up the capital. Example: "abc.  &def"
    // collapses to "abc. &def" and then becomes "Abc. &Def". Any other character, such as a digit,
    // cancels the pending capital, so "1.5x" keeps its lower-case x.
    if (maiusculaAposPonto) {
        bool inicio = true;
        for (QChar &c : t) {
            if (inicio && c.isLetter()) {
                c = c.toUpper();
                inicio = false;
            } else if (c == QLatin1Char('.')) {
                inicio = true;
            } else if (!c.isSpace() && c != QLatin1Char('&')) {
                inicio = false;
            }
        }
    }
    setText(result, t);
}

void CarregaFormParamsObj(const QString *className, QObject *owner, const QList<QObject *> *params)
{
    if (className)
        TPackagesUtil::CarregaFormParamsObj(*className, owner, params ? *params : QList<QObject *>());
}

void SetRechargerMenu(const std::function<void(QObject *)> *callback)
{
    g_recharger = callback ? *callback : std::function<void(QObject *)>();
}

void getJanelaCheck(QString *result)
{
    // Stored per user under the kTelaKelmo screen key, the same store that SetJanelaCheck writes.
    setText(result, TScreenUserConfig::CarregarDoUsuario_Estatico(kTelaKelmo, QStringLiteral("JanelaCheck")));
}

void SetJanelaCheck(const QString *valor)
{
    TScreenUserConfig::SalvarParaUsuario_Estatico(kTelaKelmo, QStringLiteral("JanelaCheck"), valor ? *valor : QString());
}

void GetUltimoBackup(QDateTime *result)
{
    setDate(result, TParametros::Data(QLatin1String(Param::UltimoBackup)));
}

void GetUltimaManutencao(QDateTime *result)
{
    setDate(result, TParametros::Data(QLatin1String(Param::UltimaManutencao)));
}

void GetUltimoBackupCorrompidoMsg(QString *result)
{
    setText(result, TParametros::Texto(QLatin1String(Param::UltimoBackupMsg)));
}

bool GetUltimoBackupCorrompido()
{
    return TParametros::Flag(QLatin1String(Param::UltimoBackupCorrompido));
}

void GetUltimoBackupCorrompidoData(QDateTime *result)
{
    setDate(result, TParametros::Data(QLatin1String(Param::UltimoBackupCorrompido)));
}

bool GetUltimoBackupCorrompidoNoBKP()
{
    return TParametros::Flag(QLatin1String(Param::UltimoBackupCorrompidoNoBkp));
}

void GetVersaoKelmoEXEBanco(QString *result)
{
    setText(result, TParametros::Texto(QLatin1String(Param::VersaoKelmoExe)));
}

void GetVersaoBanco(QString *result)
{
    setText(result, TParametros::Texto(QLatin1String(Param::VersaoBanco)));
}

bool GetBaseAutoTestes()
{
    return TParametros::Flag(QLatin1String(Param::BaseAutoTestes));
}

bool GetNovaVersao()
{
    // New to this user: the running version is not the one the user last marked seen.
    const QString atual = VersaoKelmoVer();
    // An empty running version never reports as new, so a missing or oversized version file raises
    // no notice; the stored text is compared exactly.
    return !atual.isEmpty() &&
           TScreenUserConfig::CarregarDoUsuario_Estatico(kTelaKelmo, QStringLiteral("NovaVersaoVisualizada")) != atual;
}

void SetNovaVersaoVisualizada()
{
    // Stores the version as it reads now, so GetNovaVersao stays false until the version file
    // changes.
    TScreenUserConfig::SalvarParaUsuario_Estatico(kTelaKelmo, QStringLiteral("NovaVersaoVisualizada"), VersaoKelmoVer());
}

bool GetTemNovaVersao()
{
    return flag("GetTemNovaVersao");
}

bool GetTemNovaVersaoGerenciador()
{
    return flag("GetTemNovaVersaoGerenciador");
}

// Each routine records its module's version under the suffix of its own name, which is the key
// VersaoModulo looks up.
void SetVersaoModuloDorvik(const QString *v) { setVersao("Dorvik", v); }
void SetVersaoModuloEscrita(const QString *v) { setVersao("Escrita", v); }
void SetVersaoModuloMalvo(const QString *v) { setVersao("Malvo", v); }
void SetVersaoModuloControles(const QString *v) { setVersao("Controles", v); }
void SetVersaoModuloFolha(const QString *v) { setVersao("Folha", v); }
void SetVersaoModuloPonto(const QString *v) { setVersao("Ponto", v); }
void SetVersaoModuloPelso(const QString *v) { setVersao("Pelso", v); }
void SetVersaoModuloLalur(const QString *v) { setVersao("Lalur", v); }
void SetVersaoModuloBI(const QString *v) { setVersao("BI", v); }

bool getTarefaUsuario()
{
    // No logged user means no tasks, and no query is run.
    if (WP_CODIGOUSUARIO == 0)
        return false;
    TSQLMgrDoPool mgr;
    // "first 1" stops at one row: only whether any task exists matters, not how many there are.
    mgr->ComandoSQLParams(QStringLiteral("select first 1 BDCODTAREFA from VCT_TAREFAS_PAINEL where BDCODUSU = ?"),
                          {WP_CODIGOUSUARIO});
    return !mgr->IsEmpty();
}

bool getTarefaWeb() { return flag("getTarefaWeb"); }
// The count is handed back as decimal text, so zero comes out as "0" rather than an empty text.
void GetNotaUnara(QString *result) { setText(result, QString::number(count("GetNotaUnara"))); }
void GetArquivosUnaraDirect(QString *result) { setText(result, QString::number(count("GetArquivosUnaraDirect"))); }
bool GetTarefasAutomaticasProc() { return flag("GetTarefasAutomaticasProc"); }
bool GetProcessandoQuilda() { return flag("GetProcessandoQuilda"); }
bool getPossuiAuditoriaFolha() { return flag("getPossuiAuditoriaFolha"); }
bool GetArquivosTirso() { return flag("GetArquivosTirso"); }
bool GetArquivosTirsoErros() { return flag("GetArquivosTirsoErros"); }
bool GetArquivosImpTirso() { return flag("GetArquivosImpTirso"); }
bool GetPreviaRescTirsoErro() { return flag("GetPreviaRescTirsoErro"); }
bool GetPreviaRescTirsoProc() { return flag("GetPreviaRescTirsoProc"); }
bool GetExtratoDWQProc() { return flag("GetExtratoDWQProc"); }
bool GetExtratoCartaoCreditoProc() { return flag("GetExtratoCartaoCreditoProc"); }
bool GetDepreciaFaltanteProc() { return flag("GetDepreciaFaltanteProc"); }
bool GetEventoseSocialProc() { return flag("GetEventoseSocialProc"); }
bool GetEmailFinanceiroVencendo() { return flag("GetEmailFinanceiroVencendo"); }
bool GetExportacoesDashboard() { return flag("GetExportacoesDashboard"); }
bool getPossuiDCTFWEBNaoIntegrada() { return flag("getPossuiDCTFWEBNaoIntegrada"); }
bool GetEvtErroReinf() { return flag("GetEvtErroReinf"); }
int GetParcelasTributosAtrasadas() { return count("GetParcelasTributosAtrasadas"); }
int GetOmieLancProntos() { return count("GetOmieLancProntos"); }
// The push service's counters, under the keys it writes them.
int GetParticipantesInconsistentes() { return count("NotificaPartIncons"); }
int GetNotasInconsistentesPush() { return count("NotificaNotasIncons"); }
int GetProcessosErroPush() { return count("NotificaProcIncons"); }
// Returns the stored count itself, so a caller may test it for nonzero or show the number.
int getPossuiCertificadosVencendoOuVencidos() { return count("getPossuiCertificadosVencendoOuVencidos"); }

void getPendenciaConfiguracaoRegionalKelmo(QString *result)
{
    TSQLMgrDoPool mgr;
    // Sorted by workstation and then by user so that the joined text is stable; an empty table
    // gives an empty result.
    mgr->ComandoSQL(QStringLiteral("select BDMICRO, BDUSUARIO from TPENDENCIA_CONFIG_REG order by BDMICRO, BDUSUARIO"));
    QStringList linhas;
    for (mgr->First(); !mgr->Eof(); mgr->Next())
        linhas.append(mgr->FN(QStringLiteral("BDMICRO")).AsString().trimmed() + QStringLiteral(" - ") +
                      mgr->FN(QStringLiteral("BDUSUARIO")).AsString().trimmed());
    // Lines are joined with CR LF, with no separator after the last one.
    setText(result, linhas.join(QStringLiteral("\r\n")));
}

// These run the server's background work elsewhere; here they only leave their mark in the text log.
void GeraMonitoramentosAdvertencia() { TGravaLogArquivoTXT::setLog(QStringLiteral("GeraMonitoramentosAdvertencia")); }
void GetBaixaTarefa() { TGravaLogArquivoTXT::setLog(QStringLiteral("GetBaixaTarefa")); }
void GetFinalizaBaixaTarefa() { TGravaLogArquivoTXT::setLog(QStringLiteral("GetFinalizaBaixaTarefa")); }
void GetThreadBaixaTarefa() { TGravaLogArquivoTXT::setLog(QStringLiteral("GetThreadBaixaTarefa")); }
}
