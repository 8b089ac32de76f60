/*
 * Logs a user in. TfrSenhaUsuario reads a name and a password, and Confirma checks them through
 * TUsuarioMGR. Only for an active user whose password matches does entra rewrite the session
 * globals and the dialog get accepted. On any failure a message box explains the problem and the
 * dialog stays open.
 */
#include "tfrsenhausuario.h"

#include "classregistry.h"
#include "controlenomesistema.h"
#include "dialogos.h"
#include "exception.h"
#include "sessao.h"
#include "tpublicas.h"
#include "usuariomgr.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrSenhaUsuario::TfrSenhaUsuario(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrSenhaUsuario"));
    setWindowTitle(TControleNomeSistema::getTextoSubstituindoSistema(QStringLiteral("#SISTEMA# - Acesso ao sistema")));

    m_usuario = new QLineEdit(this);
    m_usuario->setObjectName(QStringLiteral("edUsuario"));
    m_usuario->setMaxLength(60);
    m_senha = new QLineEdit(this);
    m_senha->setObjectName(QStringLiteral("edSenha"));
    m_senha->setEchoMode(QLineEdit::Password);

    auto *lbUsuario = new QLabel(QStringLiteral("&Usuário:"), this);
    lbUsuario->setObjectName(QStringLiteral("lbUsuario"));
    lbUsuario->setBuddy(m_usuario);
    auto *lbSenha = new QLabel(QStringLiteral("&Senha:"), this);
    lbSenha->setObjectName(QStringLiteral("lbSenha"));
    lbSenha->setBuddy(m_senha);

    auto *form = new QFormLayout;
    form->addRow(lbUsuario, m_usuario);
    form->addRow(lbSenha, m_senha);

    // The OK button runs Confirma, which accepts the dialog only after a successful login.
    QDialogButtonBox *buttons = criaBotoesOkCancelar(this, [this] { Confirma(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_usuario->setFocus();
}

bool TfrSenhaUsuario::Confirma()
{
    // The name is trimmed, but the password is checked exactly as typed.
    const QString usuario = m_usuario->text().trimmed();
    if (usuario.isEmpty()) {
        MsgOK(QStringLiteral("Informe o usuário."));
        m_usuario->setFocus();
        return false;
    }
    std::optional<TUsuarioLogin> u;
    try {
        // An empty result means there is no user with that name.
        u = TUsuarioMGR::BuscaPorNome(usuario);
    } catch (const Exception &e) {
        MsgOK(QStringLiteral("Não foi possível validar o usuário.\rErro: ") + e.Message());
        return false;
    }
    // One answer for an unknown user and a wrong password: the box must not tell which users exist.
    if (!u || !TUsuarioMGR::SenhaConfere(u->SenhaHash, m_senha->text())) {
        MsgOK(QStringLiteral("Usuário ou senha inválidos."));
        m_senha->clear();
        m_senha->setFocus();
        return false;
    }
    // This is checked after the password, so only someone who knew the password learns that the
    // account is disabled.
    if (u->Desativado) {
        MsgOK(QStringLiteral("Usuário desativado. Procure o administrador do sistema."));
        m_senha->clear();
        return false;
    }
    try {
        entra(*u);
    } catch (const Exception &e) {
        MsgOK(QStringLiteral("Não foi possível iniciar a sessão.\rErro: ") + e.Message());
        return false;
    }
    accept();
    return true;
}

void TfrSenhaUsuario::entra(const TUsuarioLogin &u)
{
    // The previous user's values are cleared first, so none of them survives a switch of user.
    LimpaSessaoUsuario();
    WP_CODIGOUSUARIO = u.Codigo;
    WP_NOMEUSUARIO = u.Nome;
    WP_NOMECOMPLETOUSUARIO = u.NomeCompleto;
    // Only codes in the staff range are kept; other users keep whatever LimpaSessaoUsuario left.
    if (u.CodigoIntranet >= 80000 && u.CodigoIntranet <= 89999) {
        WP_CODIGOUSUARIOINTRANET = u.CodigoIntranet;
        // The short name stands in when the full name is empty.
        WP_NOMEUSUARIO_ZYR = u.NomeCompleto.isEmpty() ? u.Nome : u.NomeCompleto;
    }
    try {
        WP_SISTEMA = TPublicas::GetSistema(u.CodSis);
    } catch (const EConvertError &) {
        WP_SISTEMA = tsMalvo; // a code that names no module opens accounting
    }
    const QList<int> permissoes = TUsuarioMGR::ParseNumeros(u.PermissoesWeb);
    // Duplicate codes in the list collapse into one entry.
    WP_PERMISSOES_WEB = QSet<int>(permissoes.begin(), permissoes.end());
    // These run last, once the user, module and permissions are in place.
    TPublicas::setPersonalizacao();
    TPublicas::SetDataAtual();
}

namespace {
TClassRegistrar g_registrar({QStringLiteral("TfrSenhaUsuario"), QStringLiteral("ZYRPackagesComponents"),
                             [](QObject *owner) -> QObject * {
                                 return new TfrSenhaUsuario(qobject_cast<QWidget *>(owner));
                             },
                             {}});
} // namespace
