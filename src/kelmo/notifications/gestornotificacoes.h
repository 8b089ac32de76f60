#pragma once

#include "silencionotificacoes.h"
#include "tfrnotificacaopadrao.h"

#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <vector>

class QLockFile;
class QTimer;
class QWidget;

enum TNotificacaoStatus { nsCriando, nsParada, nsFechando };

// One running toast.
struct TNoficacaoAtual
{
    QPointer<TfrNotificacaoPadrao> Notificacao;
    QDateTime DateTermino;
    QString Tipo;
    // Toasts of one group are folded into the running one; the group is the type unless the toast
    // names another.
    QString Grupo;
    TNotificacaoStatus Status = nsCriando;
    int TamanhoOriginal = 0;
    QPoint BottomRight;
    int ResizedCount = 0;
    qint64 DataComecou = 0; // ms
};

// Shows the toasts of the main window: slides them in at the bottom-right corner of the work area,
// stacks them, closes them when their time is up, all from one timer that runs only while toasts
// are on screen. One shell per user session shows toasts.
class TGestorDeNotificacoes : public QObject
{
    Q_OBJECT
public:
    // A toast's property naming its folding group when it is not its type.
    static constexpr const char *kGrupo = "grupoNotificacao";

    explicit TGestorDeNotificacoes(QWidget *janela);
    ~TGestorDeNotificacoes() override;

    // Takes the toast over; it shows for the given seconds (or is freed at once when not shown).
    void AddNotificacao(const QString &prTipo, TfrNotificacaoPadrao *prNotificacao, int prTempoEmSegundos);
    void ReceberMensagem(TNotificacoesMessages prMessage, const QVariant &prDados);
    void Resized();
    bool TemNotificacaoRodandoAgora() const { return !FNotificoes.empty(); }
    bool TryMutexMultiKelmo();
    // Hands the toast lock to the next shell (the process is ending).
    void LiberaTrava();
    void ACadaUmSegundo();
    // KELMO_NOTIFICACOES="<type>|<title>|<text>;..." raises those toasts (scripted demos and tests),
    // every KELMO_NOTIFICACOES_REPETIR seconds when that is set.
    void MostraRoteiro();

    static double EaseOutCubic(double t);
    // Where the per-session lock lives: $XDG_RUNTIME_DIR, else the runtime location.
    static QString ArquivoTrava();

    const std::vector<std::unique_ptr<TNoficacaoAtual>> &notificacoes() const { return FNotificoes; }
    QTimer *timer() const { return FTimer; }
    bool popupAberto() const { return FPopupAberto; }
    TSilencioNotificacoes &silencio() { return m_silencio; }
    // The work area of the monitor showing the main window (tests give their own).
    std::function<QRect()> areaDeTrabalho;
    // The audit event of a muting (the process log by default).
    std::function<void(const QString &acao)> registraAuditoria;

private:
    // Back to animation frames at once (a toast closed by hand, a resized window).
    void acorda();
    QPointer<QWidget> m_janela;
    std::vector<std::unique_ptr<TNoficacaoAtual>> FNotificoes;
    QTimer *FTimer;
    bool FPopupAberto = false;
    std::unique_ptr<QLockFile> FMutexHandle;
    bool m_mutexObtido = false;
    int FResizedCount = 0;
    TSilencioNotificacoes m_silencio;
};
