/*
 * A non-modal, always-on-top note about the migrated certificate screen.
 * getMigracaoCertificadoPopup uses two queries to decide whether to show it and returns it already
 * shown. The dialog deletes itself on close, and done stores the "Não exibir" choice for
 * WP_CODIGOUSUARIO. The "saber mais" label opens an address read from the settings at click time.
 */
#include "popupmigracaocertificado.h"

#include "outside/sqlcatalog.h"
#include "sessao.h"
#include "tsqlmgr.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLoggingCategory>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

TfrPopupMigracaoCertificado::TfrPopupMigracaoCertificado(QWidget *janela)
    : QDialog(janela, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frPopupMigracaoCertificado"));
    setWindowTitle(QStringLiteral("Nova tela de configuração de certificados"));
    // Because the note deletes itself, the pointer returned by getMigracaoCertificadoPopup dangles
    // once it closes. A caller that keeps it needs a guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // The size is set before the centring below, which uses rect().
    resize(1212, 221);

    auto *layout = new QVBoxLayout(this);
    auto *lbTitulo = new QLabel(QStringLiteral("Atenção"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    layout->addWidget(lbTitulo);

    const QStringList linhas{
        QStringLiteral("A tela de acesso a sites de governo passou por reestruturação para facilitar a sua "
                       "usabilidade, onde foi separado as rotinas de configuração de certificado digital da "
                       "configuração de acesso a sites do governo."),
        QStringLiteral("A partir desta versão, foi implementado a nova tela de configuração de certificados "
                       "digitais e ainda para otimizar o processo o sistema passa a permitir a instalação em "
                       "formato PFX."),
        QStringLiteral("Não se preocupe, todos os certificados configurados anteriormente foram migrados "
                       "automaticamente para a nova tela de certificados , disponível no menu “Configurações "
                       "Web/Configuração de certificados digitais”!"),
    };
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        auto *linha = new QLabel(linhas.at(i), this);
        linha->setObjectName(QStringLiteral("lbTexto%1").arg(i + 1));
        linha->setWordWrap(true);
        layout->addWidget(linha);
    }

    // Blue and underlined as a link is; the address is read only when clicked.
    auto *lbSaibaMais =
        new QLabel(QStringLiteral("<a href=\"saber-mais\" style=\"color: blue;\">Clique aqui para "
                                  "saber mais!</a>"),
                   this);
    lbSaibaMais->setObjectName(QStringLiteral("lbSaibaMais"));
    // The href value is never used: activating the link only calls lbSaibaMaisClick, which reads
    // the address itself.
    lbSaibaMais->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    lbSaibaMais->setCursor(Qt::PointingHandCursor);
    connect(lbSaibaMais, &QLabel::linkActivated, this, &TfrPopupMigracaoCertificado::lbSaibaMaisClick);
    layout->addWidget(lbSaibaMais);

    ckNAOEXIBIRMIGRACAOCERTIFICADO =
        new QCheckBox(QStringLiteral("Não exibir essa mensagem novamente"), this);
    ckNAOEXIBIRMIGRACAOCERTIFICADO->setObjectName(QStringLiteral("ckNAOEXIBIRMIGRACAOCERTIFICADO"));
    layout->addWidget(ckNAOEXIBIRMIGRACAOCERTIFICADO);

    // Centres the note on the main window when there is one; without a parent the window system
    // places it.
    if (janela)
        move(janela->geometry().center() - rect().center());
}

QString TfrPopupMigracaoCertificado::LinkSaibaMais()
{
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    return s.value(QStringLiteral("Links/MigracaoCertificado")).toString();
}

void TfrPopupMigracaoCertificado::lbSaibaMaisClick()
{
    const QString link = LinkSaibaMais();
    // An empty or missing setting logs a warning and opens nothing.
    if (link.isEmpty()) {
        qCWarning(lcStartup) << "Links/MigracaoCertificado não configurado";
        return;
    }
    QDesktopServices::openUrl(QUrl(link));
}

void TfrPopupMigracaoCertificado::done(int r)
{
    // The checkbox is read before QDialog::done. The update then runs with WP_CODIGOUSUARIO, and a
    // failure of it escapes done.
    const bool naoExibir = ckNAOEXIBIRMIGRACAOCERTIFICADO->isChecked();
    // Closed first, so a failing update cannot keep the note up; it is deleted later, not here.
    QDialog::done(r);
    if (naoExibir) {
        TSQLMgrDoPool sql;
        sql->ComandoSQLParams(QLatin1String(Sql::Inicio::NaoExibirMigracaoCertificado), {WP_CODIGOUSUARIO},
                              true);
    }
}

TfrPopupMigracaoCertificado *getMigracaoCertificadoPopup(QWidget *janela)
{
    // Automatic sessions never get the note, and no query runs for them.
    if (SessaoAutomatica())
        return nullptr;
    TSQLMgrDoPool sql;
    // Both queries must return a row: first that the migration happened, then that the current
    // user still sees the note. An empty result at either step returns nullptr.
    sql->ComandoSQL(QLatin1String(Sql::Inicio::MigrouCertificado));
    if (sql->IsEmpty())
        return nullptr;
    sql->ComandoSQLParams(QLatin1String(Sql::Inicio::UsuarioVeMigracaoCertificado), {WP_CODIGOUSUARIO});
    if (sql->IsEmpty())
        return nullptr;
    auto *nota = new TfrPopupMigracaoCertificado(janela);
    nota->show();
    return nota;
}
