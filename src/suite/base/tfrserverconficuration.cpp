/*
 * Edits a server configuration in a dialog: the constructor loads the stored values into six
 * fields, Configuracao folds the fields back over the loaded copy, and Grava checks that copy,
 * writes it to m_arquivo and only then hands it to TConexaoBanco. OK runs Grava and closes only on
 * success, so a failed check or write keeps the dialog open with the user's edits.
 */
#include "tfrserverconficuration.h"

#include "classregistry.h"
#include "conexaobanco.h"
#include "controlenomesistema.h"
#include "datafolder.h"
#include "dialogos.h"
#include "programfolder.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Builds a line edit with an object name, so it can be found by findChild; an empty hint leaves no
// placeholder.
QLineEdit *edit(QWidget *parent, const char *name, const QString &text, const QString &hint = QString())
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setPlaceholderText(hint);
    return e;
}
} // namespace

// An empty arquivo makes the data folder's file the target of Grava; a given path is both read and
// written.
TfrServerConficuration::TfrServerConficuration(QWidget *parent, const QString &arquivo)
    : QDialog(parent),
      m_arquivo(arquivo.isEmpty() ? TDataFolder::file(QLatin1String(TServerConfiguration::FileName)) : arquivo)
{
    setObjectName(QStringLiteral("TfrServerConficuration"));
    setWindowTitle(TControleNomeSistema::getTextoSubstituindoSistema(QStringLiteral("#SISTEMA# - Configuração do servidor")));
    // An installed shell shows the office's configuration and saves the user's own copy.
    if (auto loaded = TServerConfiguration::load(arquivo.isEmpty() ? TDataFolder::settingsFile(QLatin1String(TServerConfiguration::FileName)) : arquivo))
        m_original = *loaded;

    m_host = edit(this, "edHost", m_original.host, QStringLiteral("vazio: banco local"));
    m_porta = new QSpinBox(this);
    m_porta->setObjectName(QStringLiteral("edPorta"));
    // Port 0 shows as "padrão" instead of a number, so an unset port in the loaded file appears as
    // the default.
    m_porta->setRange(0, 65535);
    m_porta->setSpecialValueText(QStringLiteral("padrão"));
    m_porta->setValue(m_original.port);
    m_banco = edit(this, "edBanco", m_original.database);
    m_appServer = edit(this, "edAppServer", m_original.appServer, QStringLiteral("servidor:porta"));
    m_webQuery = edit(this, "edWebQuery", m_original.webQuery, QStringLiteral("servidor:porta"));
    m_usuario = edit(this, "edUsuario", m_original.user);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Servidor:"), m_host);
    form->addRow(QStringLiteral("Porta:"), m_porta);
    form->addRow(QStringLiteral("Banco de dados:"), m_banco);
    form->addRow(QStringLiteral("Servidor de aplicação:"), m_appServer);
    form->addRow(QStringLiteral("Consulta web:"), m_webQuery);
    form->addRow(QStringLiteral("Usuário do banco:"), m_usuario);

    QDialogButtonBox *buttons = criaBotoesOkCancelar(this, [this] {
        if (Grava())
            accept();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

TServerConfiguration TfrServerConficuration::Configuracao() const
{
    // Starting from m_original keeps every member the form does not show exactly as it was loaded.
    TServerConfiguration cfg = m_original;
    cfg.host = m_host->text().trimmed();
    cfg.port = m_porta->value();
    cfg.database = m_banco->text().trimmed();
    cfg.appServer = m_appServer->text().trimmed();
    cfg.webQuery = m_webQuery->text().trimmed();
    // A blank user falls back to "SYSDBA"; otherwise the trimmed text is used.
    cfg.user = m_usuario->text().trimmed().isEmpty() ? QStringLiteral("SYSDBA") : m_usuario->text().trimmed();
    return cfg;
}

bool TfrServerConficuration::Grava()
{
    const TServerConfiguration cfg = Configuracao();
    if (cfg.database.isEmpty()) {
        MsgOK(QStringLiteral("Informe o banco de dados."));
        m_banco->setFocus();
        return false;
    }
    // The session's configuration is replaced only after the file is written, so a failed write
    // leaves both the file's target and the session untouched.
    if (!cfg.save(m_arquivo)) {
        MsgOK(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(m_arquivo));
        return false;
    }
    TConexaoBanco::setConfiguracao(cfg);
    return true;
}

namespace {
// Registers the dialog for creation by class name; an owner that is not a widget gives a dialog
// without parent that uses the default file.
TClassRegistrar g_registrar({QStringLiteral("TfrServerConficuration"), QStringLiteral("ZYRPackagesComponents"),
                             [](QObject *owner) -> QObject * {
                                 return new TfrServerConficuration(qobject_cast<QWidget *>(owner));
                             },
                             {}});
} // namespace
