/*
 * Runs the start-up checks of the server and the workstation. Two checks ask the application
 * server over the session's connection and pass its answer to an overload that only decides
 * whether to show a message. Two query the office database through a pooled SQL manager and turn
 * database errors into an empty text. The rest act on the local machine: cache folders, the helper
 * program, the power profile and the display tool. The display-settings action sits in a
 * replaceable function object that the low-resolution advice calls, and the per-user "don't show
 * again" choice for that advice is kept in QSettings.
 */
#include "verificacoesservidor.h"

#include "controlenomesistema.h"
#include "dialogos.h"
#include "dsconnection.h"
#include "exception.h"
#include "kelmoclock.h"
#include "metodos.h"
#include "outside/sqlcatalog.h"
#include "programfolder.h"
#include "regraskelmo.h"
#include "sessao.h"
#include "tsqlmgr.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace {

// Starts the first display-settings tool found on the PATH, in the order listed. A tool that is
// found but fails to start is skipped and the next one is tried; when none starts, only a log line
// is written.
void configuraResolucaoPadrao()
{
    struct Ferramenta
    {
        const char *programa;
        QStringList argumentos;
    };
    const Ferramenta ferramentas[] = {{"gnome-control-center", {QStringLiteral("display")}},
                                      {"systemsettings", {QStringLiteral("kcm_kscreen")}},
                                      {"xfce4-display-settings", {}},
                                      {"lxqt-config-monitor", {}},
                                      {"arandr", {}}};
    for (const Ferramenta &f : ferramentas) {
        const QString caminho = QStandardPaths::findExecutable(QLatin1String(f.programa));
        if (!caminho.isEmpty() && QProcess::startDetached(caminho, f.argumentos))
            return;
    }
    qCInfo(lcStartup) << "Nenhuma ferramenta de configuração de tela encontrada";
}

// Action behind the advice's "configure" answer. It starts as the default above and changes only
// through setConfiguraResolucao.
std::function<void()> g_configuraResolucao = configuraResolucaoPadrao;


} // namespace

void TVerificacoesServidor::setConfiguraResolucao(std::function<void()> acao)
{
    // An empty function is never stored: it puts the default back, so calling g_configuraResolucao
    // cannot throw std::bad_function_call.
    g_configuraResolucao = acao ? std::move(acao) : std::function<void()>(configuraResolucaoPadrao);
}

void TVerificacoesServidor::checkDEPServidor()
{
    // Asks the application server through the session's connection, then lets the overload decide
    // whether to show anything.
    checkDEPServidor(TZYRMetodosClient(TdmZYRConnection::instance().GetConexao()).getPossuiDEPAtiva_Servidor());
}

void TVerificacoesServidor::checkDEPServidor(bool depAtiva)
{
    if (!depAtiva)
        return;
    // Only the placeholder token goes through the name substitution here; the rest of the text is
    // concatenated around its result.
    MessageDlgInformation(
        QStringLiteral("O ") + TControleNomeSistema::getTextoSubstituindoSistema(QStringLiteral("#SISTEMAAC#")) +
        QStringLiteral(" detectou que a DEP no seu servidor está ativada para todos os programas e serviços.") +
        QStringLiteral("\r\n") +
        QStringLiteral("A DEP pode causar incompatibilidades em importações e integrações, portanto é recomendável que "
                       "você ") +
        QStringLiteral("solicite ao seu departamento de TI a ativação da mesma apenas para o sistema operacional e seus "
                       "aplicativos."));
}

void TVerificacoesServidor::checkGBPlugin()
{
    checkGBPlugin(TZYRMetodosClient(TdmZYRConnection::instance().GetConexao()).getPossuiGBPluginInstalado_Servidor());
}

void TVerificacoesServidor::checkGBPlugin(bool gbPluginInstalado)
{
    if (!gbPluginInstalado)
        return;
    const QString titulo = TControleNomeSistema::NomeSistema();
    // The whole text, with the system name already inserted twice, goes through the substitution,
    // so the "#SISTEMA#" token in the middle sentence is replaced too.
    MessageDlgInformation(TControleNomeSistema::getTextoSubstituindoSistema(
        QStringLiteral("O ") + titulo + QStringLiteral(" detectou que o programa GBPlugin está instalado no seu servidor.") +
        QStringLiteral("\r\n") +
        QStringLiteral("Este programa possui problemas de compatibilidade com o #SISTEMA# que podem causar travamentos ") +
        QStringLiteral("do sistema e até mesmo corrupção do banco de dados. Portanto, é recomendável que você ") +
        QStringLiteral("solicite ao seu departameto de TI a remoção do mesmo do servidor no qual ") + QStringLiteral("o ") +
        titulo + QStringLiteral(" está instalado para garantir a integridade de seus dados.")));
}

QString TVerificacoesServidor::textoSaudeDisco()
{
    try {
        TSQLMgrDoPool sql;
        sql->ComandoSQL(QLatin1String(Sql::Inicio::SaudeDisco));
        // An empty result set means the server has nothing to report, which gives the same empty
        // text as an error.
        if (sql->IsEmpty())
            return {};
        return sql->FN(QStringLiteral("BDVALORSTR")).AsString().trimmed();
    } catch (const Exception &e) {
        // Any database failure is logged and turned into "no alert", so the caller never sees an
        // exception.
        qCInfo(lcStartup) << "Saúde do disco não verificada:" << e.Message();
        return {};
    }
}

bool TVerificacoesServidor::podeVerificarIndicesDuplicados()
{
    // The shell is never the service process nor started by the load-test tool.
    return WP_PERMISSOES_WEB.contains(47) && !WP_USUARIO_ROBO && !WP_SEQUENCIARELATORIO.Executando &&
           ehPersonalizacaoZYR(WP_PERSONALIZACAO_CODIGO) && !WP_WALLPAPER_TVZYR;
}

QString TVerificacoesServidor::indicesDuplicadosDeHoje()
{
    try {
        TSQLMgrDoPool sql;
        sql->ComandoSQL(QLatin1String(Sql::Inicio::IndicesDuplicadosHoje));
        // Rows from the first query mean today's check is already recorded, so this workstation
        // returns empty and leaves the list to the one that marked it.
        if (!sql->IsEmpty())
            return {};
        // The mark is written before the list is read, so if the listing below fails, today stays
        // marked and no list is shown today.
        sql->ComandoSQL(QLatin1String(Sql::Inicio::MarcaIndicesDuplicados), true);
    } catch (const Exception &e) {
        qCInfo(lcStartup) << "Índices duplicados não verificados:" << e.Message();
        return {};
    }
    try {
        // Errors of the listing are swallowed without a log line, unlike the two queries above.
        return TSQLMGR::GetListaIndicesDuplicados(nullptr);
    } catch (const Exception &) {
        return {};
    }
}

QString TVerificacoesServidor::mensagemIndicesDuplicados(const QString &lista)
{
    return QStringLiteral(
               "Foram identificados índices duplicados na base de dados.\r\rEssa condição pode ocasionar "
               "inconsistências durante a utilização do sistema. Recomenda-se a verificação e correção dos registros "
               "duplicados para garantir o funcionamento adequado.\r\rCrie um cartão para analisar e remover os "
               "índices duplicados listados abaixo.\r\rRelação de índices duplicados:\r\r") +
           lista;
}

void TVerificacoesServidor::MensagemResolucaoBaixa(int larguraTela)
{
    // Widths of 1366 and above get no advice; 1365 or less goes on.
    if (larguraTela >= 1366)
        return;
    QSettings registro(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    registro.beginGroup(QStringLiteral("Parâmetros"));
    const QString chave = QStringLiteral("naoMostrarMsgResolucaoBaixa");
    // A stored true silences the advice for good. A missing key is created as false, so the choice
    // exists in the settings before the first answer.
    if (registro.contains(chave)) {
        if (registro.value(chave).toBool())
            return;
    } else {
        registro.setValue(chave, false);
    }
    const int r = MessageDlgZYRGlobal(
        QStringLiteral("Para uma melhor experiência no sistema, a ZYR recomenda que a resolução de tela seja "
                       "1366x768 ou superior."),
        mtInformation, {mbOK, mbRetry, mbIgnore},
        {QStringLiteral("Ok"), QStringLiteral("Configurar resolução do monitor"),
         QStringLiteral("Não exibir mensagem novamente")});
    // Retry and Ignore stand for the second and third captions: Retry starts the display tool,
    // Ignore stores the silence flag, and Ok changes nothing, so the advice comes back next time.
    if (r == mrRetry)
        g_configuraResolucao();
    else if (r == mrIgnore)
        registro.setValue(chave, true);
}

void TVerificacoesServidor::AlterarWin32PrioritySeparation()
{
    // The scheduler boost of the foreground program has no per-user switch on Linux.
    qCInfo(lcStartup) << "Prioridade do processo em primeiro plano: sem ajuste no Linux";
}

QStringList TVerificacoesServidor::pApagaPastasCache()
{
    const QDir programa(TProgramFolder::path());
    QList<RegrasKelmo::TPastaCache> pastas;
    // Only subfolders of the program folder are candidates; their names and last-modified times go
    // to the rule that picks the stale ones against the current clock.
    for (const QFileInfo &fi : programa.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        pastas.append({fi.fileName(), fi.lastModified()});
    const QStringList vencidas = RegrasKelmo::PastasCacheVencidas(pastas, TKelmoClock::now());
    for (const QString &nome : vencidas) {
        const QString caminho = programa.filePath(nome);
        // A link goes, never what it points to.
        const bool removida = QFileInfo(caminho).isSymLink() ? QFile::remove(caminho)
                                                             : QDir(caminho).removeRecursively();
        // A failed removal is only logged; the name is still returned among the stale ones.
        if (!removida)
            qCInfo(lcStartup) << "Pasta de cache não removida:" << nome;
    }
    return vencidas;
}

bool TVerificacoesServidor::navegadorAusente()
{
    // True only when nothing by that name exists beside the program.
    return !QFileInfo::exists(TProgramFolder::file(QStringLiteral("navzyr")));
}

void TVerificacoesServidor::perfilEnergiaDesempenho()
{
    // The tool is started detached, so the outcome of setting the profile is not checked; only a
    // missing tool or a failed start is logged.
    const QString ferramenta = QStandardPaths::findExecutable(QStringLiteral("powerprofilesctl"));
    if (ferramenta.isEmpty() ||
        !QProcess::startDetached(ferramenta, {QStringLiteral("set"), QStringLiteral("performance")}))
        qCInfo(lcStartup) << "Perfil de energia não alterado: powerprofilesctl ausente";
}
