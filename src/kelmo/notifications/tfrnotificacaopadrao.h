#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QFrame;
class QPushButton;
class QTimer;
class QToolButton;
class TVisaoWeb;

// What a toast tells its manager.
enum TNotificacoesMessages { nmFechar, nmNaoMostrarTipo, nmAbrirPopup, nmFecharPopup };
using TProcedureMessage = std::function<void(TNotificacoesMessages mensagem, const QVariant &dados)>;

// A toast: a small frameless window that never takes the focus, with a title, a text body or a
// web page, a close button and a button that mutes its type. Its manager places and frees it.
class TfrNotificacaoPadrao : public QWidget
{
    Q_OBJECT
public:
    explicit TfrNotificacaoPadrao(QWidget *parent = nullptr);
    ~TfrNotificacaoPadrao() override;

    QString FTipo;
    TProcedureMessage SendMessage;
    bool FPodeMoverNotificacao = false;
    bool FMovidoManualmente = false;
    std::function<void(TfrNotificacaoPadrao *)> FOnFirstClickVideo;
    QString FURLLoadVideoVimeoSemControles;
    bool FFecharAutomaticoConformeTempoVideo = false;
    bool FIniciarVideoPausado = false;
    // The page the web view starts at (a broadcast's player); a failed load shows the text body.
    QUrl FEnderecoInicial;
    // The parameter "DesativarWebBrowser" is 1. Raising counts as switched off.
    std::function<bool()> webDesativado;
    // Makes the web view in its host; nullptr (with the reason) when there is none.
    std::function<TVisaoWeb *(QWidget *host, QString *erro)> criaVisaoWeb;

    QLabel *lbTituloBarra() const { return m_lbTituloBarra; }
    QLabel *lbTitulo() const { return m_lbTitulo; }
    // The text body, plain text: markup in it is shown, never interpreted.
    QLabel *lbCorpo() const { return m_lbCorpo; }
    QLabel *lbTituloVideo() const { return m_lbTituloVideo; }
    QLabel *lbAvisoSilencio() const { return m_lbAviso; }
    QWidget *WVWindowParent1() const { return m_host; }
    QFrame *pnTituloVideo() const { return m_pnTituloVideo; }
    QPushButton *btAcao() const { return m_btAcao; }
    QToolButton *btFechar() const { return m_btFechar; }
    QToolButton *btMais() const { return m_btMais; }
    QTimer *ttimerFechaNotificacao() const { return m_timerFecha; }
    TVisaoWeb *visaoWeb() const { return m_visao.get(); }
    // The body shows text because the web view could not be used.
    bool usandoTexto() const;

    void ConfiguraPanelInfomacoesAdicional(const QString &prtitulo_desc, const QString &prTituloBotaoAcao = QString());
    void CreateBrowser();
    void LoadVideoVimeoSemControles(const QString &prURL);
    // The page LoadVideoVimeoSemControles navigates to.
    static QString PaginaVideo(const QString &url, bool iniciarPausado);
    static QColor ClarearCor(const QColor &cor, int percentual);
    // The action button's own colour (a theme of the suite replaces it with its button face); its
    // text is kept legible on it in every state.
    void setCorBotaoAcao(const QColor &cor);
    // A text in a colour of its own (the red title, the blue link), as close to it as reading on
    // the toast allows.
    void setCorTexto(QLabel *rotulo, const QColor &cor);
    // What the toast's texts lie on: its picture, or the theme's window colour.
    QList<QColor> coresDeFundo() const;
    // The notice that a mute of this type ended, in a strip of its own; the toast grows by it.
    void MostraAvisoSilencio(const QString &texto);
    // The action button's click, as the caller gives it; the toast wraps it.
    void setOnClickBotaoAcao(std::function<void()> clique) { FOnClickBotaoAcaoAnt = std::move(clique); }

    // The web view host's size follows the toast's.
    void AjustaHost();
    void btMaisClick();
    void btFecharClick();
    void ttimerFechaNotificacaoTimer();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void voltaParaTexto(const QString &motivo);
    void envia(TNotificacoesMessages mensagem, const QVariant &dados);
    void btAcaoClick();
    void pintaBotaoAcao(const QColor &cor);
    void abreJanelaNova(const QUrl &url);

    QWidget *m_conteudo = nullptr;
    QLabel *m_fundo = nullptr;
    QLabel *m_lbTituloBarra = nullptr;
    QLabel *m_lbTitulo = nullptr;
    QLabel *m_lbCorpo = nullptr;
    QWidget *m_host = nullptr;
    QFrame *m_pnTituloVideo = nullptr;
    QLabel *m_lbTituloVideo = nullptr;
    QLabel *m_lbAviso = nullptr;
    QPushButton *m_btAcao = nullptr;
    QToolButton *m_btMais = nullptr;
    QToolButton *m_btFechar = nullptr;
    QTimer *m_timerFecha = nullptr;
    std::unique_ptr<TVisaoWeb> m_visao;
    std::function<void()> FOnClickBotaoAcaoAnt;
    QColor FCorOriginalPanel;
    // The window that had the keyboard when the toast appeared, to get it back.
    QPointer<QWidget> m_ativaAntes;
    bool FMouseDown = false;
    QPoint FMousePos;
    int m_alturaCheia = 101;
    bool m_browserCriado = false;
    const bool m_personalizado;
};
