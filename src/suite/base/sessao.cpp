/*
 * Defines the process-wide session globals, the helpers that read and reset them, and the bounded
 * recent-action history of TExtraInfoMonitor. The globals start at logged-out values (user code 0,
 * module tsKelmo), and no lock guards them here.
 */
#include "sessao.h"

#include "kelmoclock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

TTypeSistema WP_SISTEMA = tsKelmo;
TTypeSistema WP_SISTEMAPADRAO_USUARIO = tsKelmo;
int WP_EMPRESA = 0;
QString WP_NOMEEMPRESA;
QString WP_CLI_FINANCEIRO;
QString WP_NOMECLIENTE;
QString WP_DATA_ATUAL;
int WP_REFERENCIA = 0;
int WP_CODIGOUSUARIO = 0;
QString WP_NOMEUSUARIO;
QString WP_NOMECOMPLETOUSUARIO;
int WP_CODIGOUSUARIOINTRANET = 0;
QString WP_NOMEUSUARIO_ZYR;
QString WP_PERSONALIZACAO;
int WP_PERSONALIZACAO_CODIGO = 0;
QString WP_PERSONALIZACAO_REVENDA;
QSet<int> WP_PERMISSOES_WEB;
bool WP_USUARIO_ROBO = false;
bool WP_USUARIO_BLOQUEADO_SEM_LOGINSENHA_ACS = false;
TSequenciaRelatorio WP_SEQUENCIARELATORIO;
bool WP_EXECUTANDO_PROCESSO = false;
// The QPointer becomes null by itself when the timer object is destroyed, so readers must test it
// before use.
QPointer<TClassTemporizador> WP_TEMPORIZADOR;
bool WP_IMPRESSORA_ATIVA = false;
// Null until a monitor is installed; nothing here creates or frees it.
TExtraInfoMonitor *WP_EXTRAINFOMONITOR = nullptr;
bool WP_WALLPAPER_TVZYR = false;
QString WP_RETORNO_OMIE;
bool WP_LOG_ATIVO = false;
int WP_CURRENTCONNECTION = 0;
std::function<void()> WP_APPLICATION_ONHINT;
std::function<void()> WP_ESCONDE_PESQUISA_FAQ;
bool WP_PODE_VER_LOG_EXECUCAO = false;
int WP_CODIGOUSUARIO_QUILDA = 0;
QString WP_VERSAO_KELMO;
QString WP_VERSAO_KELMO_DATA;
QString WP_CLIENTE_SITUACAO;
bool WP_GERADORVERSAO = false;
QList<TTema> WP_TEMAS;
bool wpEntrouModuloBI = false;

bool SessaoAutomatica()
{
    // A session counts as automatic when the robot user is logged in or a report sequence is
    // running.
    return WP_USUARIO_ROBO || WP_SEQUENCIARELATORIO.Executando;
}

void LimpaSessaoUsuario()
{
    // Only the user fields and the module selection are reset; company, personalization and
    // version globals keep their values across a logout.
    WP_CODIGOUSUARIO = 0;
    WP_NOMEUSUARIO.clear();
    WP_NOMECOMPLETOUSUARIO.clear();
    WP_CODIGOUSUARIOINTRANET = 0;
    WP_NOMEUSUARIO_ZYR.clear();
    WP_PERMISSOES_WEB.clear();
    WP_USUARIO_ROBO = false;
    WP_USUARIO_BLOQUEADO_SEM_LOGINSENHA_ACS = false;
    WP_SISTEMA = tsKelmo;
    WP_SISTEMAPADRAO_USUARIO = tsKelmo;
}

void TExtraInfoMonitor::AddAcao(const QString &tela, const QString &acao)
{
    m_acoes.append({TKelmoClock::now(), tela, acao});
    // The oldest actions are dropped first, so at most MaxAcoes remain: with MaxAcoes at N, the
    // action after the Nth pushes out the earliest one.
    while (m_acoes.size() > MaxAcoes)
        m_acoes.removeFirst();
}

QStringList TExtraInfoMonitor::Acoes() const
{
    QStringList out;
    for (const Acao &a : m_acoes)
        out.append(a.tela + QStringLiteral(": ") + a.acao);
    return out;
}

QByteArray TExtraInfoMonitor::GetJSONStream(bool compacto) const
{
    QJsonArray arr;
    for (const Acao &a : m_acoes)
        arr.append(QJsonObject{{QStringLiteral("momento"), a.momento.toString(Qt::ISODate)},
                               {QStringLiteral("tela"), a.tela},
                               {QStringLiteral("acao"), a.acao}});
    // Each entry becomes an object with momento in ISO 8601, tela and acao, oldest first; compacto
    // selects single-line output instead of indented output.
    return QJsonDocument(arr).toJson(compacto ? QJsonDocument::Compact : QJsonDocument::Indented);
}
