/*
 * Loads the shell's library packages and data modules, reporting each step on the splash gauge,
 * and creates forms by class name. Classes are looked up by name in TClassesKelmoBase and built by
 * their registered create function. An optional hook lets a caller decide how plain forms are
 * shown. Start-up also fills global variables from the base package, unlocks push functions over a
 * dedicated connection, and reads version values embedded in a binary.
 */
#include "initpacotes.h"

#include "datafolder.h"
#include "dialogos.h"
#include "handles.h"
#include "metodos.h"
#include "programfolder.h"
#include "saida.h"
#include "sessao.h"
#include "accessors/externalutils.h"
#include "faults/monitoramento.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QSettings>
#include <memory>

namespace {
// Set by setMostraForm; used only by the one-argument CarregaForm.
std::function<void(QWidget *)> g_mostraForm;

// Null when the class is unknown, has no create function, or does not build a widget.
QWidget *cria(const QString &className, QObject *owner)
{
    const auto info = TClassesKelmoBase::GetClass(className, true);
    if (!info || !info->create)
        return nullptr;
    return qobject_cast<QWidget *>(info->create(owner));
}
} // namespace

// Does nothing without a gauge or once the planned number of steps is used up. Each step moves the
// gauge to the value Proximo computes from the current value, the maximum and the steps left.
void TPassosProgresso::Passo()
{
    if (!m_gauge || m_restantes <= 0)
        return;
    m_gauge->setValue(Proximo(m_gauge->value(), m_gauge->maximum(), m_restantes));
    --m_restantes;
    // Only the gauge changed; the rest of the splash is painted by its own pending events.
    m_gauge->repaint();
    DeixaPintar();
}

void TPassosProgresso::DeixaPintar()
{
    // The static flag stops nested calls, made from code run inside processEvents, from starting
    // another event pass. User input is excluded, so clicks and keys are not handled during
    // start-up.
    static bool dentro = false;
    if (dentro)
        return;
    dentro = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    dentro = false;
}

TPackages::TPackages(QObject *owner) : QObject(owner) {}

TPackages::~TPackages()
{
    // Unloads the package handle only when one was stored.
    if (wHandle != 0)
        TClassesKelmoBase::UnloadPackage(wHandle);
}

void TPackages::setMostraForm(std::function<void(QWidget *)> mostra)
{
    g_mostraForm = std::move(mostra);
}

// Builds the data module with the application as owner; an unknown class does nothing. Any
// std::exception shows the error, using Message() for Exception types, and ends the process with
// code 0.
void TPackages::CarregarDataModulo(const QString &className)
{
    try {
        const auto info = TClassesKelmoBase::GetClass(className, true);
        if (info && info->create)
            info->create(qApp);
    } catch (const std::exception &e) {
        const QString msg = dynamic_cast<const Exception *>(&e) ? static_cast<const Exception &>(e).Message()
                                                                : QString::fromUtf8(e.what());
        MessageDlgInformation(QStringLiteral("Não foi possivel carregar o modulo de dados do sistema !\r"
                                             "Entre em contato com o revendedor do sistema.\rErro: ") +
                              msg);
        TSaidaKelmo::Encerrar(0);
    }
}

QWidget *TPackages::CarregaForm(const QString &className)
{
    const auto info = TClassesKelmoBase::GetClass(className, true);
    if (!info || !info->create)
        return nullptr;
    // A class may veto creation; a false answer returns null before anything is built.
    if (info->podeCriarFormPush_NoKelmo && !info->podeCriarFormPush_NoKelmo())
        return nullptr;
    // Created without an owner; the hook, when set, decides how the form is shown.
    auto *form = qobject_cast<QWidget *>(info->create(nullptr));
    if (!form)
        return nullptr;
    if (g_mostraForm)
        g_mostraForm(form);
    else
        form->show();
    return form;
}

// Unlike the one-argument form, this one is owned by owner and skips both the veto and the show
// hook.
QWidget *TPackages::CarregaForm(const QString &className, QObject *owner)
{
    QWidget *form = cria(className, owner);
    if (form)
        form->show();
    return form;
}

QWidget *TPackages::CarregaFormModal(const QString &className)
{
    QWidget *form = cria(className, nullptr);
    if (!form)
        return nullptr;
    // A QDialog blocks here until it is closed. Other widgets become application-modal and return
    // at once, still open.
    if (auto *dlg = qobject_cast<QDialog *>(form)) {
        dlg->exec();
    } else {
        form->setWindowModality(Qt::ApplicationModal);
        form->show();
    }
    return form;
}

void TInitPacotes::RegistraHandles()
{
    TClassesKelmoBase::initHandles(KelmoHandles::RegistroBibliotecas());
}

// Seven progress steps cover the seven load calls. The Finally guard resets the module handles
// when the function leaves, including by exception. The TPackages object lives only for this call.
void TInitPacotes::LoadPackages(QObject *owner, QProgressBar *gauge)
{
    auto packages = std::make_unique<TPackages>(owner);
    TPassosProgresso passos(gauge, 7);
    struct Finally
    {
        ~Finally() { KelmoHandles::ZeraHandlesModulos(); }
    } finally;

    HConnection = TClassesKelmoBase::LoadPackage(QStringLiteral("LibConnection"));
    passos.Passo();
    packages->CarregarDataModulo(QStringLiteral("TdmProviders"));
    passos.Passo();
    HZYR = TClassesKelmoBase::LoadPackage(QStringLiteral("ZYRPackagesComponents"));
    passos.Passo();
    HZYR2 = TClassesKelmoBase::LoadPackage(QStringLiteral("ZYRPackagesComponents2"));
    passos.Passo();
    HMZYR = TClassesKelmoBase::LoadPackage(QStringLiteral("LibServices"));
    passos.Passo();
    packages->CarregarDataModulo(QStringLiteral("TdmZYR"));
    passos.Passo();
    packages->CarregarDataModulo(QStringLiteral("TdmZYRConsulta"));
    passos.Passo();
}

void TInitPacotes::AtribuiVariaveisGlobais()
{
    VersaoBanco = uExternalUtils::GetVersaoBanco();
    CodClienteMAP = uExternalUtils::GetPersonalizacao_Codigo();
    const QString personalizacao = uExternalUtils::GetPersonalizacao();
    // The name is the text after the first "- ": "0042 - Cliente Exemplo" gives "Cliente Exemplo".
    // Without that separator, the whole trimmed text is used.
    const qsizetype traco = personalizacao.indexOf(QStringLiteral("- "));
    NomClienteMAP = (traco < 0 ? personalizacao : personalizacao.mid(traco + 2)).trimmed();
    VersaoSisMAP = VersaoBanco;
    UserNameMAP = uExternalUtils::GetNomeUsuario();
    WP_IMPRESSORA_ATIVA = false;
    TMonitoramentoZYR::Pasta = TDataFolder::file(QStringLiteral("mon"));
    TMonitoramentoZYR::Sistema = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    TMonitoramentoZYR::CodigoCliente = WP_PERSONALIZACAO_CODIGO;
    TMonitoramentoZYR::NomeCliente = WP_PERSONALIZACAO;
    TMonitoramentoZYR::VersaoSistema = WP_VERSAO_KELMO;
    TMonitoramentoZYR::SituacaoCliente = WP_CLIENTE_SITUACAO;
}

// Unlocks each fixed pair through the push service on its own connection. It returns true only
// when every call succeeds and false at the first std::exception. The connection is closed in both
// cases.
bool TInitPacotes::LiberarFuncoesPush(QObject *owner)
{
    static const int pares[][2] = {{3, 2},  {8, 2},  {10, 1}, {13, 1}, {14, 1}, {15, 1}, {11, 1},
                                   {12, 1}, {19, 1}, {20, 1}, {21, 1}, {22, 1}, {25, 1}, {28, 1},
                                   {29, 1}, {30, 1}, {31, 1}, {32, 1}, {33, 1}, {34, 1}, {41, 1},
                                   {42, 1}, {43, 1}, {44, 1}, {45, 1}};
    std::unique_ptr<TSQLConnectionZYR> conexao;
    bool ok = true;
    try {
        conexao.reset(TProcessoKelmo::ConfigurarConexaoPush(owner));
        // Detached from owner so the unique_ptr is its only owner and deletes it on return.
        conexao->setParent(nullptr);
        conexao->Open();
        TMetodosPushZYRServiceClient cliente(conexao.get());
        for (const auto &par : pares)
            cliente.LiberarFuncao(1, par[0], par[1]);
    } catch (const std::exception &) {
        ok = false;
    }
    if (conexao)
        conexao->Close();
    return ok;
}

void TInitPacotes::EnviarMensagemLogServidor(const QString &mensagem)
{
    TZYRMetodosClient cliente(TdmZYRConnection::instance().GetConexao());
    cliente.MeuLogMessage(mensagem, true);
}

// Scans the file for each occurrence of the marker. Each block runs to the next NUL (or end of
// file) and holds key=value entries separated by \x01. For example, the block
// "FileVersion=1.2.3\x01Comments=x" with chave "FileVersion" gives "1.2.3". A missing file, marker
// or key gives an empty string.
QString TPackagesUtils::valor(const char *chave) const
{
    QFile f(FAppName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray conteudo = f.readAll();
    // Built at run time so that this reader's own binary does not hold the marker as a literal.
    const QByteArray marca = QByteArray("KELMO") + QByteArray("VERSIONINFO\x01");
    const QByteArray prefixo = QByteArray(chave) + '=';
    for (qsizetype inicio = conteudo.indexOf(marca); inicio >= 0; inicio = conteudo.indexOf(marca, inicio + 1)) {
        const qsizetype fim = conteudo.indexOf('\0', inicio);
        const QByteArray bloco = conteudo.mid(inicio + marca.size(), fim < 0 ? -1 : fim - inicio - marca.size());
        for (const QByteArray &linha : bloco.split('\x01'))
            if (linha.startsWith(prefixo))
                return QString::fromUtf8(linha.mid(prefixo.size())).trimmed();
    }
    return {};
}

QString TPackagesUtils::GetModuloVersion(const QString &fileName)
{
    return TPackagesUtils(fileName).FileVersion();
}

// Ignores its argument and reads Version/Version from kelmo.ver in the program folder. Returns it
// as " - [value]", or " - []" when absent.
QString TPackagesUtils::GetDataModulo(const QString &)
{
    QSettings ver(TProgramFolder::file(QStringLiteral("kelmo.ver")), QSettings::IniFormat);
    return QStringLiteral(" - [") + ver.value(QStringLiteral("Version/Version")).toString() + QLatin1Char(']');
}
