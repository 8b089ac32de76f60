#pragma once

#include "fontesnotificacao.h"

#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class TGestorDeNotificacoes;
class TLeitorSegundoPlano;
class TTickDevido;

// One entry of the notifications drop-down.
struct TEntradaTarefa
{
    const char *nome;
    const char *legenda;
};

// The notifications drop-down (pmTarefas) and its button: polls the sources on the main window's
// timers, shows and hides the entries, keeps the pending flags, blinks the button, opens the
// screens behind the entries, and watches the push service from the tray icon. Ticks are public
// so that tests drive them.
class TVigiaTarefas : public QObject
{
    Q_OBJECT
public:
    // The controls are the main window's (barra_notificacao with pmTarefas, barra_novaversao,
    // barra_versao, tiKelmo); missing ones are skipped.
    TVigiaTarefas(QMainWindow *janela, TFontesNotificacao fontes = TFontesNotificacao::Padrao());
    ~TVigiaTarefas() override;

    // The entries in menu order: the first two are always shown.
    static const QList<TEntradaTarefa> &Entradas();

    // The module host keeps the poll counters (a switch resets them); without it the poller's own.
    void ligaContadores(int *tarefaUsuario, int *cartaoCredito);
    int &FExecutaTarefaUsuario() { return *m_execTarefaUsuario; }
    int &FExecutaCartaoCredito() { return *m_execCartaoCredito; }
    void setGestor(TGestorDeNotificacoes *gestor);
    // The shell's rounds read their sources on a worker and apply the answers here afterwards;
    // without it (tests that drive ticks) each tick reads and applies at once.
    void leEmSegundoPlano();
    // Rounds whose reads are still running: their ticks are applied when the answers come.
    int rodadasEmCurso() const;
    // The push program's status screen (the module host's menu group opens it).
    std::function<void()> AbrirTelaStatus;
    // The toolbar list's picture the window stored for a field (FIndex_Notificacao, ...); a null
    // icon while the lists are not filled. Set by the main window.
    std::function<QIcon(const QString &campo)> ImagemDaBarra;

    // Pending state.
    bool FTarefasUsuario = false;
    bool FArquivosImpTirso = false;
    bool FPreviaRescTirso = false;
    bool FArquivosTirsoErros = false;
    bool FDepreciacaoAutomatica = false;
    bool FEventoseSocial = false;
    QString FNotasUnara = QStringLiteral("0");
    QString FNotasUnaraDirect = QStringLiteral("0");
    int FQtdCertificadosVencidos = 0;
    bool FTemDCTFWebNaoIntegrada = false;
    bool FAuditorFolha = false;
    bool FParcelasTributosAtrasadas = false;
    bool FTarefasAutomaticas = false;
    bool FProcessosQuilda = false;
    bool FDashboard = false;
    bool FEmailFinanceiroVencendo = false;
    bool FOmieLancProntos = false;
    bool FExtratosCartaoCredito = false;
    bool FExtratosDWQ = false;
    int FProcessoPush = 0;
    int FParticipantesErro = 0;
    int FNotasErro = 0;
    bool FArquivamentosNovos = false;
    bool FValidacoesSpedsNovas = false;
    bool FEvtReinf = false;
    QString FPendenciasConfigRegionais;
    bool FAtendimentoWeb = false;

    int FExecutaTarefaWeb = 18000;
    int FExecutaNovaVersao = 18000;
    QDateTime FContDoisMinutos;
    int FPiscaTarefa = 0;
    int FPiscaTarefaErro = 0;
    int FPiscaTarefaPush = 0;
    int FPiscaPendenciaConfigRegional = 0;
    int FPiscaNovaVersao = 0;

    // Session start: every entry but the first two hidden, the counters at 2, 4 and 6.
    void IniciaSessao();

    void tmTarefaTimer();
    // Between polls the main tick only counts down: the ticks until the next one that polls,
    // blinks or redraws (at most 15, so that outside changes show within 30 seconds), and the
    // count-down of the ticks skipped before it.
    int TicksAteTrabalho() const;
    void PulaTicksOciosos(int n);
    void tmTarefaWebTimer();
    void tmNovaVersaoTimer();
    void timerPushMortoTimer();
    // The push watch: the tray icon shows the server's message while the service is stopped.
    void getPushMorto();

    void MontaEmpresasUnara();
    // The button's picture for the blink counters and the pending flags (one step of the blink).
    void AtualizaImagemBotao();
    // Anything the button counts as pending.
    bool TemPendencia() const;
    // The entries drawn in bold for the flags as they are now.
    void marcaPendentes();

    // Payroll loaded: the Tirso entries, enabled as the module's menu allows.
    void VerificaNotificacoesTirso();
    void getPainelTarefas();
    void getAvisoDepreciacaoAutomatica();
    void AbreEscalaFeriasTirso();

    // The click of an entry, by its name.
    void clicaEntrada(const QString &nome);
    void barra_novaversaoClick();
    void barra_versaoClick();

    // Since when the drop-down's data is stale (a source failed); invalid when it is fresh.
    QDateTime desatualizadoDesde() const { return m_desatualizadoDesde; }
    // The failed sources waiting for their next attempt, and the ticks each still waits.
    QMap<QString, int> repeticoesPendentes() const;
    // The longest pause between two attempts of a failing source: five minutes of ticks.
    static constexpr int EsperaMaxima = 150;
    // The push watch's state, also where the desktop has no tray.
    bool alertaPush() const { return m_alertaPush; }
    QString mensagemPush() const { return m_mensagemPush; }

    QAction *entrada(const QString &nome) const;

    // The month before today as yyyymm (January gives December of the year before).
    static int ReferenciaDepreciacao(const QDate &hoje);
    // A count text of the Unara sources made safe: digits only, "0" for anything else.
    static QString ContagemSegura(const QString &texto);

signals:
    // A round's answers were applied (its tick is done).
    void rodadaAplicada();

private:
    // One read of a round, keyed by the source's name; run on the worker.
    struct TResposta
    {
        QVariant valor;
        QString erro; // null when it answered
    };
    using TRespostas = QHash<QString, TResposta>;
    using TPlano = QMap<QString, std::function<void(TRespostas &)>>;
    // The reads a tick of tmTarefa is going to make, as the entries are shown now. A read the
    // plan misses is made at once when the tick asks for it.
    TPlano planoTarefa() const;
    void planeja(TPlano &plano, const QString &fonte) const;
    // Stops the timer, reads the plan (on the worker when there is one) and then runs the tick
    // with those answers; the timer starts again after it, so ticks never overlap.
    void rodada(QTimer *timer, TPlano plano, std::function<void()> tick);
    void tickTarefa();
    void tickNovaVersao();
    void aplicaPushMorto();
    void pollPrincipal();
    void pollExtratos();
    void pollDoisMinutos();
    void pollParametrosServidor();
    void pollConfigRegional();
    bool visivel(const char *nome) const;
    void mostraSe(const char *nome, bool visivel);
    void atualizaDica();
    void mostraImagem(const QString &nome);
    QIcon icone(const QString &nome);
    void registraUso(int recurso = 19);
    void avisaTemporizador();
    void animaBandeja();
    // Asks one source; a failure is logged and leaves the flag as it was. Unless the source's
    // errors are ignored (conta false), the failure also marks the step for another attempt.
    template <typename T, typename F> bool pergunta(const char *fonte, T &destino, const F &f, bool conta = true);
    // One source's step of a poll. When it fails, only this step is tried again, after a pause
    // that doubles from one tick up to EsperaMaxima; the other sources keep their schedule.
    void passo(const QString &fonte, const std::function<void()> &f);
    void repeteFalhas();
    // A TTHREAD value, asked while the entry is shown (0 otherwise), handed to aplica.
    void parametroThread(const char *entrada, const char *chave, const std::function<void(int)> &aplica);
    // Opens a screen of the entries on the desktop; parameter objects without an owner become the
    // screen's. A screen that cannot be created is told to the user.
    void abreTela(const QString &classe, const QList<QObject *> &parametros = {}, bool comParametros = false);

    QMainWindow *m_janela;
    TFontesNotificacao m_fontes;
    std::unique_ptr<TLeitorSegundoPlano> m_leitor;
    // The answers of the round being applied.
    const TRespostas *m_respostas = nullptr;
    QPointer<QMenu> m_pmTarefas;
    QPointer<QToolButton> m_botao;
    QPointer<QToolButton> m_novaVersao;
    QPointer<QSystemTrayIcon> m_bandeja;
    QTimer *m_animacaoBandeja = nullptr;
    int m_quadroBandeja = 0;
    QPointer<TGestorDeNotificacoes> m_gestor;
    int m_contadorProprio = 0;
    int m_cartaoProprio = 0;
    int *m_execTarefaUsuario = &m_contadorProprio;
    int *m_execCartaoCredito = &m_cartaoProprio;
    QString m_imagem;
    QString m_imagemNovaVersao;
    QHash<QString, QIcon> m_icones;
    // tmTarefaWeb and tmNovaVersao wake only for the tick that asks or blinks.
    std::unique_ptr<TTickDevido> m_tickTarefa;
    std::unique_ptr<TTickDevido> m_tickWeb;
    std::unique_ptr<TTickDevido> m_tickNovaVersao;
    QDateTime m_desatualizadoDesde;
    bool m_falhouNoTick = false;
    struct TRepeticao
    {
        std::function<void()> passo;
        int espera = 1; // ticks between the last two attempts
        int faltam = 1; // ticks until the next one
    };
    QMap<QString, TRepeticao> m_repeticoes;
    // A retried step found something: it does not start the blinking again.
    bool m_emRepeticao = false;
    bool m_mostrouPalestra = false;
    bool m_alertaPush = false;
    QString m_mensagemPush;
};
