/*
 * Wraps exports of the component package behind plain functions. Each call resolves its export by
 * name through TClassesKelmoBase::GetMetodoPointer on the handle from PacoteZYR, then casts it to
 * the signature that wrapper assumes, so the name and the signature must both match the package.
 * Texts, date-times and lists come back through an out pointer to an object the wrapper owns. When
 * an export is not found, the wrapper returns an empty, zero or false value, or does nothing.
 * GetNovaVersao also reads kelmo.ver before asking the package.
 */
#include "externalutils.h"

#include "dialogos.h"
#include "handles.h"
#include "programfolder.h"

#include <QSettings>

namespace uExternalUtils {
namespace {

// Nothing checks that the export really has the Fn signature; the template argument chosen by each
// caller alone decides how it is called.
template<typename Fn>
Fn metodo(const char *nome)
{
    return reinterpret_cast<Fn>(TClassesKelmoBase::GetMetodoPointer(PacoteZYR(), nome));
}

// The export fills a QString that lives here, so the text comes back empty when the export is
// missing.
QString texto(const char *nome)
{
    QString r;
    if (auto f = metodo<void (*)(QString *)>(nome))
        f(&r);
    return r;
}

// A missing export gives 0, which cannot be told apart from an export that returns 0.
int inteiro(const char *nome)
{
    auto f = metodo<int (*)()>(nome);
    return f ? f() : 0;
}

// A missing export gives false, the same as an export answering false.
bool booleano(const char *nome)
{
    auto f = metodo<bool (*)()>(nome);
    return f ? f() : false;
}

// An export that is not found leaves r default-constructed, which is an invalid QDateTime.
QDateTime dataHora(const char *nome)
{
    QDateTime r;
    if (auto f = metodo<void (*)(QDateTime *)>(nome))
        f(&r);
    return r;
}

// Hands the export the address of the caller's string; nothing is returned.
void comTexto(const char *nome, const QString &valor)
{
    if (auto f = metodo<void (*)(const QString *)>(nome))
        f(&valor);
}

void semArgumento(const char *nome)
{
    if (auto f = metodo<void (*)()>(nome))
        f();
}
} // namespace

// The handle comes from KelmoHandles::PacoteComponentes. SetEmpresaControl treats a handle of 0 as
// no package loaded.
THandleZYR PacoteZYR()
{
    return KelmoHandles::PacoteComponentes();
}

QString GetReferencia() { return texto("GetReferencia"); }

void SetEmpresaControl(QObject *botao)
{
    // With no package loaded the call is skipped silently. Only a loaded package that lacks the
    // export leads to the information message.
    if (PacoteZYR() == 0)
        return;
    if (auto f = metodo<void (*)(QObject *)>("SetEmpresaControl"))
        f(botao);
    else
        MessageDlgInformation(QStringLiteral("não"));
}

QString FormataTextoPadraoZYR(const QString &valor, bool maiusculaAposPonto)
{
    // The text and the flag go in, and the formatted text comes back through r. Without the export
    // the input is returned unchanged, not empty.
    auto f = metodo<void (*)(const QString *, bool, QString *)>("FormataTextoPadraoZYR");
    if (!f)
        return valor;
    QString r;
    f(&valor, maiusculaAposPonto, &r);
    return r;
}

QDateTime GetUltimoBackup() { return dataHora("GetUltimoBackup"); }
QDateTime GetUltimaManutencao() { return dataHora("GetUltimaManutencao"); }

QStringList getPrivilegios(QObject *owner)
{
    QStringList r;
    if (auto f = metodo<void (*)(QObject *, QStringList *)>("getPrivilegios"))
        f(owner, &r);
    return r;
}

QString getPrivilegiosVersao()
{
    return texto("getPrivilegiosVersao");
}

// nullopt separates a missing export from an export that fills an empty list.
std::optional<TReportMenuList> getReportMenu(int codigoSistema, int tipo)
{
    auto f = metodo<void (*)(int, int, TReportMenuList *)>("getReportMenu");
    if (!f)
        return std::nullopt;
    TReportMenuList r;
    f(codigoSistema, tipo, &r);
    return r;
}

void CarregaFormParamsObj(const QString &className, QObject *owner, const QList<QObject *> &params)
{
    if (auto f = metodo<void (*)(const QString *, QObject *, const QList<QObject *> *)>("CarregaFormParamsObj"))
        f(&className, owner, &params);
}

// The package receives the address of the caller's std::function, so any use of it after this call
// returns needs that object to still exist.
void RechargerMenu(const std::function<void(QObject *sender)> &callback)
{
    if (auto f = metodo<void (*)(const std::function<void(QObject *)> *)>("SetRechargerMenu"))
        f(&callback);
}

// Several wrappers look up a name that differs from their own. Here GetPersonalizacao asks for
// "getPersonalizacao", and a name that does not match falls back to the neutral value with no
// error.
QString GetPersonalizacao() { return texto("getPersonalizacao"); }
QString GetPersonalizacao_Revenda() { return texto("getPersonalizacao_Revenda"); }
int GetPersonalizacao_Codigo() { return inteiro("getPersonalizacao_Codigo"); }
// Looks up "getTarefaUsuario" and "getTarefaWeb", in the singular, unlike the wrapper names.
bool getTarefasUsuario() { return booleano("getTarefaUsuario"); }
bool getTarefasWeb() { return booleano("getTarefaWeb"); }
QString getNotasUnara() { return texto("GetNotaUnara"); }
QString getNotasUnaraDirect() { return texto("GetArquivosUnaraDirect"); }
bool getTarefasAutomaticas() { return booleano("GetTarefasAutomaticasProc"); }
bool getProcessosQuilda() { return booleano("GetProcessandoQuilda"); }
bool getPossuiAuditorFolha() { return booleano("getPossuiAuditoriaFolha"); }

// Reads kelmo.ver in the program folder first. Equal Version and VersionOld values answer false
// without asking the package, and both keys missing also count as equal. Otherwise the export
// decides, and without it the answer is true. For example, Version "5.2" and VersionOld "5.1" with
// no export give true.
bool GetNovaVersao()
{
    QSettings ver(TProgramFolder::file(QStringLiteral("kelmo.ver")), QSettings::IniFormat);
    const QString v = ver.value(QStringLiteral("Version/Version")).toString();
    const QString o = ver.value(QStringLiteral("VersionOld/VersionOld")).toString();
    if (v == o)
        return false;
    auto f = metodo<bool (*)()>("GetNovaVersao");
    return f ? f() : true;
}

QString GetUltimoBackupCorrompidoMsg() { return texto("GetUltimoBackupCorrompidoMsg"); }
QString GetNomeUsuario() { return texto("GetNomeUsuario"); }
QString GetNomeCompletoUsuario() { return texto("GetNomeCompletoUsuario"); }
QString GetVersaoKelmoEXEBanco() { return texto("GetVersaoKelmoEXEBanco"); }
QString GetVersaoBanco() { return texto("GetVersaoBanco"); }
QString getJanelaCheck() { return texto("getJanelaCheck"); }
QString getPendenciaConfiguracaoRegionalKelmo() { return texto("getPendenciaConfiguracaoRegionalKelmo"); }

int GetCodigoUsuario() { return inteiro("GetCodigoUsuario"); }
int GetCodigoUsuarioIntranet() { return inteiro("GetCodigoUsuarioIntranet"); }
int getGrupoUsuario() { return inteiro("getGrupoUsuario"); }
int GetSistema() { return inteiro("GetSistema"); }
int getParticipantesInconsistentes() { return inteiro("GetParticipantesInconsistentes"); }
int getNotasInconsistentesPush() { return inteiro("GetNotasInconsistentesPush"); }
int getProcessosErroPush() { return inteiro("GetProcessosErroPush"); }
int getPossuiCertificadosVencendoOuVencidos() { return inteiro("getPossuiCertificadosVencendoOuVencidos"); }

bool GetUltimoBackupCorrompido() { return booleano("GetUltimoBackupCorrompido"); }
bool GetTemNovaVersao() { return booleano("GetTemNovaVersao"); }
bool GetBaseAutoTestes() { return booleano("GetBaseAutoTestes"); }
bool getArquivosTirso() { return booleano("GetArquivosTirso"); }
bool getArquivosTirsoErros() { return booleano("GetArquivosTirsoErros"); }
bool getArquivosImpTirso() { return booleano("GetArquivosImpTirso"); }
bool getPreviaRescTirsoErro() { return booleano("GetPreviaRescTirsoErro"); }
bool getPreviaRescTirsoProc() { return booleano("GetPreviaRescTirsoProc"); }
bool getExtratoDWQProc() { return booleano("GetExtratoDWQProc"); }
bool getExtratoCartaoCreditoProc() { return booleano("GetExtratoCartaoCreditoProc"); }
bool getDepreciaFaltanteProc() { return booleano("GetDepreciaFaltanteProc"); }
bool getEventoseSocialProc() { return booleano("GetEventoseSocialProc"); }
bool GetEmailFinanceiroVencendo() { return booleano("GetEmailFinanceiroVencendo"); }
bool getExportacoesDashboard() { return booleano("GetExportacoesDashboard"); }
bool GetTemNovaVersaoGerenciador() { return booleano("GetTemNovaVersaoGerenciador"); }
bool IsGrupoMaster() { return booleano("IsGrupoMaster"); }
bool getPossuiDCTFWEBNaoIntegrada() { return booleano("getPossuiDCTFWEBNaoIntegrada"); }

void SetVersaoModuloDorvik(const QString &v) { comTexto("SetVersaoModuloDorvik", v); }
void SetVersaoModuloEscrita(const QString &v) { comTexto("SetVersaoModuloEscrita", v); }
void SetVersaoModuloMalvo(const QString &v) { comTexto("SetVersaoModuloMalvo", v); }
void SetVersaoModuloControles(const QString &v) { comTexto("SetVersaoModuloControles", v); }
void SetVersaoModuloFolha(const QString &v) { comTexto("SetVersaoModuloFolha", v); }
void SetVersaoModuloPonto(const QString &v) { comTexto("SetVersaoModuloPonto", v); }
void SetVersaoModuloPelso(const QString &v) { comTexto("SetVersaoModuloPelso", v); }
void SetVersaoModuloLalur(const QString &v) { comTexto("SetVersaoModuloLalur", v); }
void SetVersaoModuloBI(const QString &v) { comTexto("SetVersaoModuloBI", v); }
void SetJanelaCheck(const QString &v) { comTexto("SetJanelaCheck", v); }

// Passes the system type unchanged to the package; nothing happens without the export.
void SetSistema(int tipoSistema)
{
    if (auto f = metodo<void (*)(int)>("SetSistema"))
        f(tipoSistema);
}

// These calls take no argument and return nothing, whatever their prefix; each one does nothing
// when its export is missing.
void GeraMonitoramentosAdvertencia() { semArgumento("GeraMonitoramentosAdvertencia"); }
void GetBaixaTarefa() { semArgumento("GetBaixaTarefa"); }
void GetFinalizaBaixaTarefa() { semArgumento("GetFinalizaBaixaTarefa"); }
void GetThreadBaixaTarefa() { semArgumento("GetThreadBaixaTarefa"); }
void SetNovaVersaoVisualizada() { semArgumento("SetNovaVersaoVisualizada"); }

} // namespace uExternalUtils
