#pragma once

#include "typesistema.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

#include "temporizador.h"

// A report sequence: while Executando is set the shell asks nothing and arranges no window.
// The callbacks are the shell's, called by whoever runs the sequence.
struct TSequenciaRelatorio
{
    bool Executando = false;
    std::function<void(QObject *sender)> OnStart;
    std::function<void(QObject *sender)> OnFinish;
};

struct TTema
{
    QString Descricao;
    QString StyleName;
    QString ResourceName;
};

// The user's recent actions, kept for error reports.
class TExtraInfoMonitor
{
public:
    static constexpr int MaxAcoes = 50;

    void AddAcao(const QString &tela, const QString &acao);
    QStringList Acoes() const;
    // The recent actions as a JSON array of {"momento","tela","acao"}; indented unless compact.
    QByteArray GetJSONStream(bool compacto = false) const;

private:
    struct Acao
    {
        QDateTime momento;
        QString tela;
        QString acao;
    };
    QList<Acao> m_acoes;
};

// The session context: process-wide values read and written by the shell and the module libraries.
// User-interface thread only.
extern TTypeSistema WP_SISTEMA;
extern TTypeSistema WP_SISTEMAPADRAO_USUARIO;
extern int WP_EMPRESA;
extern QString WP_NOMEEMPRESA;
extern QString WP_CLI_FINANCEIRO;
extern QString WP_NOMECLIENTE;
extern QString WP_DATA_ATUAL; // "dd/MM/yyyy"
extern int WP_REFERENCIA;     // yyyymm
extern int WP_CODIGOUSUARIO;
extern QString WP_NOMEUSUARIO;
extern QString WP_NOMECOMPLETOUSUARIO;
extern int WP_CODIGOUSUARIOINTRANET; // 80000..89999 for the maker's staff, 0 otherwise
extern QString WP_NOMEUSUARIO_ZYR;
extern QString WP_PERSONALIZACAO;
extern int WP_PERSONALIZACAO_CODIGO; // 50: the maker's own installation
extern QString WP_PERSONALIZACAO_REVENDA;
extern QSet<int> WP_PERMISSOES_WEB;
extern bool WP_USUARIO_ROBO;
extern bool WP_USUARIO_BLOQUEADO_SEM_LOGINSENHA_ACS;
extern TSequenciaRelatorio WP_SEQUENCIARELATORIO;
extern bool WP_EXECUTANDO_PROCESSO;
extern QPointer<TClassTemporizador> WP_TEMPORIZADOR;
extern bool WP_IMPRESSORA_ATIVA;
extern TExtraInfoMonitor *WP_EXTRAINFOMONITOR;
extern bool WP_WALLPAPER_TVZYR;
extern QString WP_RETORNO_OMIE;
extern bool WP_LOG_ATIVO;
extern int WP_CURRENTCONNECTION;
extern std::function<void()> WP_APPLICATION_ONHINT;
extern std::function<void()> WP_ESCONDE_PESQUISA_FAQ;
extern bool WP_PODE_VER_LOG_EXECUCAO;
extern int WP_CODIGOUSUARIO_QUILDA;
extern QString WP_VERSAO_KELMO;
extern QString WP_VERSAO_KELMO_DATA;
extern QString WP_CLIENTE_SITUACAO;
extern bool WP_GERADORVERSAO;
extern QList<TTema> WP_TEMAS;
extern bool wpEntrouModuloBI;

// An automatic session: the robot user, or a report sequence runs.
bool SessaoAutomatica();

// Forgets the logged-in user (a user switch or a test starts from here).
void LimpaSessaoUsuario();
