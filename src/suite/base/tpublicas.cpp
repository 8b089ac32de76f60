/*
 * Keeps the session's global WP_ values and converts module types to the codes of the database and
 * the FAQ site. The setters write the globals; SetEmpresa and SetCliente also relabel the window's
 * company control, and the user and personalisation setters read their values from the office
 * database through a pooled query.
 */
#include "tpublicas.h"

#include "controlenomesistema.h"
#include "exception.h"
#include "kelmoclock.h"
#include "parametros.h"
#include "sessao.h"
#include "tsqlmgr.h"
#include "usuariomgr.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace {
// Every module type in one list, which the reverse lookup GetSistema(int) walks; an enumerator
// left out of it can never be found from its code and raises EConvertError.
constexpr TTypeSistema kTipos[] = {tsKelmo,      tsDorvik,     tsNimra,   tsKorvan,       tsMalvo,
                                   tsFinanceiro, tsPelso,      tsLalur,   tsTarefas,      tsOrcamento,
                                   tsProtocolos, tsUnara,      tsTemporizador, tsNotificacoes, tsImpostos,
                                   tsPonto,      tsBI};

void mostraNoBotao(QWidget *window, const QString &texto)
{
    if (!window)
        return;
    // A button named "barra_empresas" is preferred; an action of that name is used only when no
    // such button exists, and a window with neither is left as it is.
    if (auto *b = window->findChild<QAbstractButton *>(QStringLiteral("barra_empresas")))
        b->setText(texto);
    else if (auto *a = window->findChild<QAction *>(QStringLiteral("barra_empresas")))
        a->setText(texto);
}

QString textoEmpresa()
{
    // Company 0 means none selected; otherwise code and name are joined, so 7 and "Alfa" give "7 -
    // Alfa".
    return WP_EMPRESA == 0 ? QStringLiteral("Nenhuma empresa selecionada")
                           : QStringLiteral("%1 - %2").arg(WP_EMPRESA).arg(WP_NOMEEMPRESA);
}
} // namespace

int TPublicas::GetSistema(TTypeSistema tipo)
{
    switch (tipo) {
    case tsPonto:
        return 17;
    case tsBI:
        return 18;
    default:
        return int(tipo);
    }
}

TTypeSistema TPublicas::GetSistema(int codigo)
{
    // Walks kTipos through the forward mapping, so 17 gives tsPonto, while 25, the ordinal of
    // tsPonto, matches nothing and throws, as does 12, which no enumerator holds.
    for (TTypeSistema t : kTipos)
        if (GetSistema(t) == codigo)
            return t;
    throw EConvertError(QStringLiteral("Código de sistema inválido: %1").arg(codigo));
}

int TPublicas::GetSistemaWeb(TTypeSistema tipo)
{
    // The FAQ site numbers its modules apart from the database (payroll 52, accounting 54, ...).
    switch (tipo) {
    case tsNimra: return 52;
    case tsKorvan: return 53;
    case tsMalvo: return 54;
    case tsPelso: return 56;
    case tsLalur: return 57;
    case tsTarefas: return 58;
    case tsFinanceiro: return 59;
    case tsPonto: return 60;
    case tsProtocolos: return 61;
    case tsOrcamento: return 62;
    case tsImpostos: return 63;
    case tsNotificacoes: return 64;
    case tsTemporizador: return 65;
    case tsUnara: return 45;
    case tsBI: return 73;
    default: break;
    }
    // Module types without a site code of their own, such as tsKelmo and tsDorvik, get the shell's
    // general code.
    return TControleNomeSistema::isNovoVisual() ? 1500 : 50;
}

void TPublicas::SetSistema(TTypeSistema tipo)
{
    WP_SISTEMA = tipo;
}

void TPublicas::SetEmpresa(QWidget *window, int codigo, const QString &nome)
{
    WP_EMPRESA = codigo;
    WP_NOMEEMPRESA = nome;
    mostraNoBotao(window, textoEmpresa());
}

void TPublicas::SetCliente(QWidget *window, const QString &clientes, const QString &nome)
{
    WP_CLI_FINANCEIRO = clientes;
    WP_NOMECLIENTE = nome;
    // The label shows the client name, or the client list itself when the name is empty.
    mostraNoBotao(window, nome.isEmpty() ? clientes : nome);
}

void TPublicas::SetEmpresaControl(QObject *button)
{
    if (auto *b = qobject_cast<QAbstractButton *>(button))
        b->setText(textoEmpresa());
    else if (auto *a = qobject_cast<QAction *>(button))
        a->setText(textoEmpresa());
}

void TPublicas::setPersonalizacao()
{
    TSQLMgrDoPool mgr;
    // Both columns come from the single parameter row; the reseller text is read separately
    // through TParametros.
    mgr->ComandoSQLParams(QStringLiteral("select BDVALORSTR, BDVALORINT from TPARAMETRO where BDPARAM = ?"),
                          {QLatin1String(Param::Personalizacao)});
    WP_PERSONALIZACAO = mgr->FN(QStringLiteral("BDVALORSTR")).AsString();
    WP_PERSONALIZACAO_CODIGO = mgr->FN(QStringLiteral("BDVALORINT")).AsInteger();
    WP_PERSONALIZACAO_REVENDA = TParametros::Texto(QLatin1String(Param::PersonalizacaoRevenda));
}

void TPublicas::SetCodigoUsuario(int codigo)
{
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(QStringLiteral("select BDNOMUSU, BDNOMCOMPLUSU from TUSUARIO where BDCODUSU = ?"), {codigo});
    WP_CODIGOUSUARIO = codigo;
    WP_NOMEUSUARIO = mgr->FN(QStringLiteral("BDNOMUSU")).AsString();
    WP_NOMECOMPLETOUSUARIO = mgr->FN(QStringLiteral("BDNOMCOMPLUSU")).AsString();
}

bool TPublicas::SetIntranet(const QString &usuario, const QString &senha)
{
    // Staff logins are office users that carry an intranet code of the staff range.
    const auto u = TUsuarioMGR::BuscaPorNome(usuario);
    // The range 80000 to 89999 is inclusive and checked before the password, so no hash is
    // verified for a code outside it; every failure returns before any global is written.
    if (!u || u->CodigoIntranet < 80000 || u->CodigoIntranet > 89999 || !TUsuarioMGR::SenhaConfere(u->SenhaHash, senha))
        return false;
    WP_CODIGOUSUARIOINTRANET = u->CodigoIntranet;
    WP_NOMEUSUARIO_ZYR = u->NomeCompleto.isEmpty() ? u->Nome : u->NomeCompleto;
    return true;
}

void TPublicas::SetDataAtual()
{
    const QDate hoje = TKelmoClock::today();
    WP_DATA_ATUAL = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    // Year times 100 plus month keeps the month in the last two digits, so references compare in
    // time order as plain integers.
    WP_REFERENCIA = hoje.year() * 100 + hoje.month();
}
