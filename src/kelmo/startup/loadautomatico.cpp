/*
 * Starts a service host's session without a login. The service password comes from the application
 * settings, and the automatic user is looked up by name ("quilda" for the console service, "push"
 * otherwise). That user is accepted only when its stored hash matches the password. An accepted
 * user sets the session globals and the database session context; otherwise only the current date
 * is set.
 */
#include "initpacotes.h"

#include "outside/sqlcatalog.h"
#include "senhahash.h"
#include "sessao.h"
#include "tpublicas.h"
#include "tsqlmgr.h"
#include "usuariomgr.h"

#include <QSettings>
#include <optional>

namespace {

// The two columns the session needs from the user's row.
struct TUsuarioAutomatico
{
    int codigo = 0;
    int codSis = 0;
};

// The service installation's settings: the automatic users' password and the push mailbox.
QString configuracaoServico(const char *chave)
{
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    return s.value(QStringLiteral("Servico/") + QLatin1String(chave)).toString();
}

// The user when its stored hash matches the service's password.
std::optional<TUsuarioAutomatico> usuarioAutomatico(const QString &nome, const QString &senha)
{
    // An empty password never matches, so no query runs and the session stays without a user.
    if (senha.isEmpty())
        return std::nullopt;
    TSQLMgrDoPool sql;
    sql->ComandoSQLParams(QLatin1String(Sql::Sessao::UsuarioAutomatico), {nome});
    if (sql->IsEmpty() || !TUsuarioMGR::SenhaConfere(sql->FN(QStringLiteral("BDSENHAHASH")).AsString(), senha))
        return std::nullopt;
    return TUsuarioAutomatico{sql->FN(QStringLiteral("BDCODUSU")).AsInteger(),
                              sql->FN(QStringLiteral("BDCODSIS")).AsInteger()};
}

void variaveisSessaoBanco(int codigoUsuario)
{
    TSQLMgrDoPool sql;
    sql->ComandoSQLParams(
        QStringLiteral("select rdb$set_context('USER_SESSION', 'BDCODUSU', ?) from rdb$database"), {codigoUsuario});
}

} // namespace

void TInitPacotes::LoadAutomatico(QObject *, bool servicoConsole)
{
    const QString senha = configuracaoServico("SenhaUsuarioAutomatico");
    std::optional<TUsuarioAutomatico> usuario;
    if (servicoConsole) {
        usuario = usuarioAutomatico(QStringLiteral("quilda"), senha);
        if (usuario)
            WP_CODIGOUSUARIO_QUILDA = usuario->codigo;
    } else {
        // The push path first runs the push-user statement with a fresh hash of the password and
        // the push mailbox setting, and only then looks the user up. With no password nothing is
        // written.
        const QString hash = senha.isEmpty() ? QString() : GeraHashSenha(senha);
        if (!hash.isEmpty()) {
            TSQLMgrDoPool sql;
            sql->ComandoSQLParams(QLatin1String(Sql::Sessao::GravaUsuarioPush),
                                  {hash, configuracaoServico("EmailPush")}, true);
        }
        usuario = usuarioAutomatico(QStringLiteral("push"), senha);
        if (usuario) {
            TSQLMgrDoPool grupo;
            grupo->ComandoSQLParams(QLatin1String(Sql::Sessao::GrupoUsuarioPush), {usuario->codigo}, true);
        }
    }
    TPublicas::SetDataAtual();
    if (!usuario)
        return;
    TPublicas::SetCodigoUsuario(usuario->codigo);
    TPublicas::setPersonalizacao();
    // A system code that GetSistema cannot convert leaves the current system in place, except that
    // tsKelmo becomes tsMalvo.
    try {
        WP_SISTEMA = TPublicas::GetSistema(usuario->codSis);
    } catch (const EConvertError &) {
        if (WP_SISTEMA == tsKelmo)
            WP_SISTEMA = tsMalvo;
    }
    variaveisSessaoBanco(usuario->codigo);
}
