/*
 * Builds the frameless, always-on-top toast widget: a caption strip with "..." (mute) and "X"
 * buttons, a title, and a body that is either a word-wrapped label or a web view. The web view is
 * created lazily on the first show, and only when the host widget was made visible first; any
 * failure drops back to the label. An optional video title strip and a mute-notice line each add
 * their height to m_alturaCheia when they appear. The buttons, the close timer and the web page
 * never close the widget themselves: they send messages through SendMessage, and nothing happens
 * if it is unset. Text colours go through TTemasZYR::Legivel against colours sampled from the
 * background.
 */
#include "tfrnotificacaopadrao.h"

#include "dialogos.h"
#include "resourcebundle.h"
#include "sqlcatalog.h"
#include "temas.h"
#include "tsqlmgr.h"
#include "visaoweb.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcNotificacoes)

namespace {
// Width of every toast in pixels; it also sizes the video title label (310 - 8 - 4 = 298).
constexpr int kLargura = 310;

// True only when the query returns a row whose BDVALORINT is 1; an empty result leaves the web
// view allowed. An exception thrown here is caught in CreateBrowser, which then keeps the text
// body.
bool parametroDesativaWeb()
{
    TSQLMgrDoPool mgr;
    mgr->ComandoSQL(QString::fromUtf8(Sql::Notificacoes::DesativarWebBrowser));
    return !mgr->IsEmpty() && mgr->FN(QStringLiteral("BDVALORINT")).AsInteger() == 1;
}

QString corCss(const QColor &cor)
{
    return cor.name(QColor::HexRgb);
}

void pintaFundo(QWidget *w, const QColor &cor)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setPalette(p);
}

void pintaTexto(QLabel *rotulo, const QColor &cor)
{
    QPalette p = rotulo->palette();
    p.setColor(QPalette::WindowText, cor);
    rotulo->setPalette(p);
}

// The caption strip's flat 23x23 buttons. With NoFocus, clicking them does not take the keyboard
// from the window being typed in.
QToolButton *botaoDaBarra(QWidget *pai, const char *nome, const QString &texto, const QColor &cor)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    b->setAutoRaise(true);
    b->setFixedSize(23, 23);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f(QStringLiteral("Segoe UI"));
    f.setBold(true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("color: %1;").arg(corCss(cor)));
    return b;
}
} // namespace

// The Tool flag, WindowDoesNotAcceptFocus and WA_ShowWithoutActivating together keep a new toast
// from taking focus. m_personalizado is fixed here for the toast's whole life.
TfrNotificacaoPadrao::TfrNotificacaoPadrao(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_personalizado(TTemasZYR::EstiloPersonalizado())
{
    setObjectName(QStringLiteral("TfrNotificacaoPadrao"));
    setWindowTitle(QStringLiteral("Notificação"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFont(QFont(QStringLiteral("Verdana")));
    // Set as replaceable functions; CreateBrowser reads them only on the first show, so they can
    // be swapped before that.
    webDesativado = &parametroDesativaWeb;
    criaVisaoWeb = [](QWidget *host, QString *erro) { return CriaVisaoWeb(host, erro); };
    // A theme of the suite: no picture, the theme's window colour under the texts and its button
    // face under the web view and the caption strip.
    const TCoresEstilo cores = TTemasZYR::Cores();

    m_fundo = new QLabel(this);
    m_fundo->setObjectName(QStringLiteral("FundoImage"));
    m_fundo->setScaledContents(true);
    {
        // If the resource file or the image is missing, the label stays empty and coresDeFundo
        // falls back to the palette's window colour.
        TResourceBundle padroes(TResourceBundle::standardLibraryFile());
        const QImage imagem = padroes.isOpen() ? padroes.loadImage(QStringLiteral("fundoNotificacao")) : QImage();
        if (!imagem.isNull())
            m_fundo->setPixmap(QPixmap::fromImage(imagem));
    }
    // Under a suite theme the picture is hidden, and the autofilled window colour shows instead.
    m_fundo->setVisible(!m_personalizado);
    setAutoFillBackground(true);

    // The content keeps its full height; the manager's smaller heights clip it from below.
    m_conteudo = new QWidget(this);
    m_conteudo->setObjectName(QStringLiteral("Panel3"));
    auto *coluna = new QVBoxLayout(m_conteudo);
    coluna->setContentsMargins(4, 0, 4, 4);
    coluna->setSpacing(0);

    auto *panel2 = new QWidget(m_conteudo);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFixedHeight(23);
    auto *barra = new QHBoxLayout(panel2);
    barra->setContentsMargins(0, 0, 0, 0);
    auto *image2 = new QLabel(panel2);
    image2->setObjectName(QStringLiteral("Image2"));
    image2->setFixedSize(35, 23);
    m_lbTituloBarra = new QLabel(panel2);
    m_lbTituloBarra->setObjectName(QStringLiteral("lbTituloBarra"));
    m_lbTituloBarra->setTextFormat(Qt::PlainText);
    QFont negrito(QStringLiteral("Segoe UI"));
    negrito.setBold(true);
    m_lbTituloBarra->setFont(negrito);
    // Lets the user drag the toast by its caption; see eventFilter.
    m_lbTituloBarra->installEventFilter(this);
    const QColor corBotoes = m_personalizado ? cores.textoJanela : QColor(Qt::black);
    m_btMais = botaoDaBarra(panel2, "btMais", QStringLiteral("..."), corBotoes);
    m_btFechar = botaoDaBarra(panel2, "btFechar", QStringLiteral("X"), corBotoes);
    m_btMais->setAccessibleName(QStringLiteral("Silenciar este tipo de notificação"));
    m_btFechar->setAccessibleName(QStringLiteral("Fechar notificação"));
    barra->addWidget(image2);
    barra->addWidget(m_lbTituloBarra, 1);
    barra->addWidget(m_btMais);
    barra->addWidget(m_btFechar);
    coluna->addWidget(panel2);

    auto *panel1 = new QWidget(m_conteudo);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto *corpo = new QVBoxLayout(panel1);
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(0);
    auto *panel4 = new QWidget(panel1);
    panel4->setObjectName(QStringLiteral("Panel4"));
    panel4->setFixedHeight(23);
    auto *linhaTitulo = new QHBoxLayout(panel4);
    linhaTitulo->setContentsMargins(0, 0, 0, 0);
    m_lbTitulo = new QLabel(panel4);
    m_lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    m_lbTitulo->setTextFormat(Qt::PlainText);
    m_lbTitulo->setFont(negrito);
    linhaTitulo->addWidget(m_lbTitulo);
    m_lbCorpo = new QLabel(QStringLiteral("Houve uma nova interação"), panel1);
    m_lbCorpo->setObjectName(QStringLiteral("lbCorpo"));
    m_lbCorpo->setTextFormat(Qt::PlainText);
    m_lbCorpo->setWordWrap(true);
    m_lbCorpo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lbCorpo->setFont(QFont(QStringLiteral("Segoe UI")));
    m_host = new QWidget(panel1);
    m_host->setObjectName(QStringLiteral("WVWindowParent1"));
    m_host->hide();
    if (m_personalizado)
        pintaFundo(m_host, cores.faceBotao);
    corpo->addWidget(panel4);
    corpo->addWidget(m_lbCorpo, 1);
    corpo->addWidget(m_host, 1);
    coluna->addWidget(panel1, 1);

    m_pnTituloVideo = new QFrame(m_conteudo);
    m_pnTituloVideo->setObjectName(QStringLiteral("pnTituloVideo"));
    m_pnTituloVideo->setFixedHeight(35);
    const QColor corFaixa = m_personalizado ? cores.faceBotao : QColor(240, 240, 239);
    pintaFundo(m_pnTituloVideo, corFaixa);
    m_lbTituloVideo = new QLabel(m_pnTituloVideo);
    m_lbTituloVideo->setObjectName(QStringLiteral("lbTituloVideo"));
    m_lbTituloVideo->setTextFormat(Qt::PlainText);
    m_lbTituloVideo->setWordWrap(true);
    m_lbTituloVideo->setAlignment(Qt::AlignCenter);
    // The strip's text colour is made readable against the strip's own colour.
    pintaTexto(m_lbTituloVideo, TTemasZYR::Legivel(palette().color(QPalette::WindowText), {corFaixa}));
    m_btAcao = new QPushButton(QStringLiteral("Mostrar todos"), m_pnTituloVideo);
    m_btAcao->setObjectName(QStringLiteral("btAcao"));
    m_btAcao->setFixedSize(99, 20);
    m_btAcao->setCursor(Qt::PointingHandCursor);
    m_btAcao->setFocusPolicy(Qt::NoFocus);
    m_btAcao->hide();
    // The filter drives the button's hover lightening.
    m_btAcao->installEventFilter(this);
    m_pnTituloVideo->hide();
    m_lbAviso = new QLabel(m_conteudo);
    m_lbAviso->setObjectName(QStringLiteral("lbAvisoSilencio"));
    m_lbAviso->setTextFormat(Qt::PlainText);
    m_lbAviso->setWordWrap(true);
    m_lbAviso->setAlignment(Qt::AlignCenter);
    m_lbAviso->setFixedHeight(30);
    m_lbAviso->setFont(QFont(QStringLiteral("Segoe UI")));
    m_lbAviso->hide();
    coluna->addWidget(m_lbAviso);
    coluna->addWidget(m_pnTituloVideo);

    // Not started here: in this file it starts only when the page reports TerminouVideo, and after
    // 6 s it asks to close the toast.
    m_timerFecha = new QTimer(this);
    m_timerFecha->setObjectName(QStringLiteral("ttimerFechaNotificacao"));
    m_timerFecha->setInterval(6000);
    connect(m_timerFecha, &QTimer::timeout, this, &TfrNotificacaoPadrao::ttimerFechaNotificacaoTimer);
    connect(m_btFechar, &QToolButton::clicked, this, &TfrNotificacaoPadrao::btFecharClick);
    connect(m_btMais, &QToolButton::clicked, this, &TfrNotificacaoPadrao::btMaisClick);
    connect(m_btAcao, &QPushButton::clicked, this, &TfrNotificacaoPadrao::btAcaoClick);

    resize(kLargura, m_alturaCheia);
    // Done last, once the background picture is loaded, so the text colour is chosen against the
    // real background samples.
    const QColor texto = TTemasZYR::Legivel(palette().color(QPalette::WindowText), coresDeFundo());
    for (QLabel *rotulo : {m_lbTituloBarra, m_lbTitulo, m_lbCorpo, m_lbAviso})
        pintaTexto(rotulo, texto);
}

QList<QColor> TfrNotificacaoPadrao::coresDeFundo() const
{
    // With the picture in use, three samples are taken at the centre column, at 10%, 50% and 90%
    // of its height; a 100 px tall image gives rows 10, 50 and 90.
    const QPixmap figura = m_fundo->pixmap();
    if (m_personalizado || figura.isNull())
        return {palette().color(QPalette::Window)};
    // The picture's title band, the middle of its body and its foot.
    const QImage img = figura.toImage();
    const int x = img.width() / 2;
    return {img.pixelColor(x, img.height() / 10), img.pixelColor(x, img.height() / 2),
            img.pixelColor(x, img.height() * 9 / 10)};
}

void TfrNotificacaoPadrao::setCorTexto(QLabel *rotulo, const QColor &cor)
{
    if (rotulo)
        pintaTexto(rotulo, TTemasZYR::Legivel(cor, coresDeFundo()));
}

void TfrNotificacaoPadrao::setCorBotaoAcao(const QColor &cor)
{
    // Under a theme the caller's colour is ignored for the theme's button face. The result also
    // becomes the colour restored after hover and click.
    FCorOriginalPanel = m_personalizado ? TTemasZYR::Cores().faceBotao : cor;
    pintaBotaoAcao(FCorOriginalPanel);
}

void TfrNotificacaoPadrao::pintaBotaoAcao(const QColor &cor)
{
    m_btAcao->setStyleSheet(QStringLiteral("QPushButton{background-color: %1; color: %2; font-weight: bold; "
                                           "border: none; border-radius: 5px;}")
                                .arg(corCss(cor), corCss(TTemasZYR::Legivel(Qt::white, {cor}))));
}

// The first non-empty text shows the line and grows the toast by its fixed 30 px. Later calls, and
// empty text, only change the text, so the height is added only once. Empty text while the line is
// visible blanks it but keeps its space.
void TfrNotificacaoPadrao::MostraAvisoSilencio(const QString &texto)
{
    if (texto.isEmpty() || m_lbAviso->isVisibleTo(this)) {
        m_lbAviso->setText(texto);
        return;
    }
    m_lbAviso->setText(texto);
    m_lbAviso->show();
    m_alturaCheia += m_lbAviso->height();
    resize(width(), height() + m_lbAviso->height());
}

TfrNotificacaoPadrao::~TfrNotificacaoPadrao() = default;

// True when the body is the label: either the host is hidden or no web view exists.
bool TfrNotificacaoPadrao::usandoTexto() const
{
    return !m_host->isVisibleTo(const_cast<TfrNotificacaoPadrao *>(this)) || !m_visao;
}

void TfrNotificacaoPadrao::envia(TNotificacoesMessages mensagem, const QVariant &dados)
{
    if (SendMessage)
        SendMessage(mensagem, dados);
}

void TfrNotificacaoPadrao::btFecharClick()
{
    envia(nmFechar, QVariant::fromValue<QObject *>(this));
}

// nmAbrirPopup and nmFecharPopup bracket the modal question, whatever the answer. The mute and the
// close are sent only on yes.
void TfrNotificacaoPadrao::btMaisClick()
{
    envia(nmAbrirPopup, 0);
    if (DlgConfSimNao(QStringLiteral("Deseja silenciar todas as notificações para \"~") + FTipo +
                      QStringLiteral("\" pelos próximos 3 meses?"))) {
        envia(nmNaoMostrarTipo, FTipo);
        envia(nmFechar, QVariant::fromValue<QObject *>(this));
    }
    envia(nmFecharPopup, 0);
}

void TfrNotificacaoPadrao::ttimerFechaNotificacaoTimer()
{
    m_timerFecha->stop();
    envia(nmFechar, QVariant::fromValue<QObject *>(this));
}

// Paints a pressed colour, then runs the handler. The colour is restored only if the toast still
// exists, because the handler may destroy it; the QPointer shows whether it did.
void TfrNotificacaoPadrao::btAcaoClick()
{
    if (!FOnClickBotaoAcaoAnt)
        return;
    pintaBotaoAcao(QColor(75, 141, 181));
    QPointer<TfrNotificacaoPadrao> eu(this);
    FOnClickBotaoAcaoAnt();
    if (eu)
        pintaBotaoAcao(FCorOriginalPanel.isValid() ? FCorOriginalPanel : m_btAcao->palette().color(QPalette::Button));
}

// Moves each channel toward 255 by the given percent: red 100 at 30% gives 100 + 155 * 0.3 =
// 146.5, which rounds to 147.
QColor TfrNotificacaoPadrao::ClarearCor(const QColor &cor, int percentual)
{
    const auto clareia = [percentual](int c) { return qBound(0, qRound(c + (255 - c) * percentual / 100.0), 255); };
    return QColor(clareia(cor.red()), clareia(cor.green()), clareia(cor.blue()));
}

// The second argument is not used. An earlier strip's height is removed first, so repeated calls
// do not pile up height. Up to 52 characters the strip is 22 px and above that 35 px; longer than
// 102 characters, the text is cut to 102 plus "...". A 60-character title, for example, gives 35
// px.
void TfrNotificacaoPadrao::ConfiguraPanelInfomacoesAdicional(const QString &prtitulo_desc, const QString &)
{
    if (m_pnTituloVideo->isVisibleTo(this)) {
        // Shown before: the toast gives the old strip's height back first.
        m_alturaCheia -= m_pnTituloVideo->height();
        resize(width(), height() - m_pnTituloVideo->height());
        m_pnTituloVideo->hide();
    }
    if (prtitulo_desc.isEmpty())
        return;
    QString texto = prtitulo_desc;
    int altura = 22;
    if (texto.size() > 52)
        altura = 35;
    if (texto.size() > 102)
        texto = texto.left(102) + QStringLiteral("...");
    m_pnTituloVideo->setFixedHeight(altura);
    // The label is inset 2 px inside the strip, which itself sits inside the column's 4 px side
    // margins: 310 - 8 - 4 = 298 wide.
    m_lbTituloVideo->setGeometry(2, 2, kLargura - 8 - 4, altura - 4);
    m_lbTituloVideo->setText(texto);
    m_pnTituloVideo->show();
    m_alturaCheia += altura;
    resize(width(), height() + altura);
}

// The URL is HTML-escaped before it goes into the src attribute. With iniciarPausado, the script
// pauses once playback passes 0.05 s and seeks to 0.001, then removes its own listener, so it acts
// once. A load error posts FalhouVideo to the host.
QString TfrNotificacaoPadrao::PaginaVideo(const QString &url, bool iniciarPausado)
{
    QString endereco = url.toHtmlEscaped();
    QString pausa;
    if (iniciarPausado)
        pausa = QStringLiteral("var v=document.getElementById('video');"
                               "v.addEventListener('timeupdate',function f(){if(v.currentTime>0.05){"
                               "v.removeEventListener('timeupdate',f);v.pause();v.currentTime=0.001;}});");
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><style>"
                          "html,body{margin:0;padding:0;width:100%;height:100%;background:#000;overflow:hidden;}"
                          "video{width:100%;height:100%;}</style></head><body>"
                          "<video id=\"video\" autoplay muted controls "
                          "controlsList=\"nodownload nofullscreen noplaybackrate\" disablePictureInPicture>"
                          "<source src=\"") +
           endereco +
           QStringLiteral("\" type=\"video/mp4\" onerror=\"window.chrome.webview.postMessage('FalhouVideo')\">"
                          "</video><script>"
                          "document.addEventListener('contextmenu',function(e){e.preventDefault();});") +
           pausa + QStringLiteral("</script></body></html>");
}

void TfrNotificacaoPadrao::LoadVideoVimeoSemControles(const QString &prURL)
{
    // Kept so that CreateBrowser can load the page if the web view does not exist yet.
    FURLLoadVideoVimeoSemControles = prURL;
    if (m_visao)
        m_visao->carregaHtml(PaginaVideo(prURL, FIniciarVideoPausado));
}

// Destroys the web view, if there is one, and shows the label again; the reason goes to the log.
void TfrNotificacaoPadrao::voltaParaTexto(const QString &motivo)
{
    qCInfo(lcNotificacoes).noquote() << "Notificação em texto:" << motivo;
    m_visao.reset();
    m_host->hide();
    m_lbCorpo->show();
}

// Runs once per toast: m_browserCriado is set even when creation fails. desativado starts true, so
// a parameter read that throws leaves the body as text.
void TfrNotificacaoPadrao::CreateBrowser()
{
    if (m_browserCriado)
        return;
    m_browserCriado = true;
    bool desativado = true;
    try {
        desativado = webDesativado && webDesativado();
    } catch (const std::exception &e) {
        qCWarning(lcNotificacoes) << "DesativarWebBrowser não lido:" << e.what();
    }
    if (desativado) {
        voltaParaTexto(QStringLiteral("DesativarWebBrowser"));
        return;
    }
    QString erro;
    // A missing creator, or a failed creation, leaves m_visao null, and erro is logged as the
    // reason.
    m_visao.reset(criaVisaoWeb ? criaVisaoWeb(m_host, &erro) : nullptr);
    if (!m_visao) {
        voltaParaTexto(erro);
        return;
    }
    m_lbCorpo->hide();
    // Aborted navigations are ignored. The fallback is deferred with singleShot(0) so the web view
    // is not destroyed inside its own callback.
    m_visao->aoTerminarSemSucesso = [this](bool abortada) {
        if (!abortada)
            QTimer::singleShot(0, this, [this] { voltaParaTexto(QStringLiteral("navegação falhou")); });
    };
    m_visao->aoPedirNovaJanela = [this](const QUrl &url) { abreJanelaNova(url); };
    // After each load, a transparent full-page layer is added that reports the first click and
    // then removes itself; this happens only when FOnFirstClickVideo is set. The ended listener is
    // added only when the close should follow the video's end.
    m_visao->aoCarregarConteudo = [this] {
        if (!m_visao)
            return;
        if (FOnFirstClickVideo)
            m_visao->executaScript(QStringLiteral(
                "(function(){var c=document.createElement('div');c.style.position='fixed';c.style.left='0';"
                "c.style.top='0';c.style.width='100%';c.style.height='100%';c.style.zIndex='999999';"
                "c.style.background='rgba(0,0,0,0)';c.addEventListener('click',function(){"
                "window.chrome.webview.postMessage('PrimeiroClique');c.remove();});"
                "document.body.appendChild(c);})();"));
        if (FFecharAutomaticoConformeTempoVideo)
            m_visao->executaScript(QStringLiteral(
                "(function(){var v=document.getElementsByTagName('video')[0];if(v)v.addEventListener('ended',"
                "function(){window.chrome.webview.postMessage('TerminouVideo');});})();"));
    };
    // FalhouVideo only switches to text. TerminouVideo starts the close timer when that option is
    // on. Every other message, TerminouVideo included, then calls FOnFirstClickVideo when it is
    // set.
    m_visao->aoReceberMensagem = [this](const QString &mensagem) {
        if (mensagem == u"FalhouVideo") {
            // No network or no such video: the text and the link instead of a broken player.
            QTimer::singleShot(0, this, [this] { voltaParaTexto(QStringLiteral("vídeo não carregou")); });
            return;
        }
        if (FFecharAutomaticoConformeTempoVideo && mensagem == u"TerminouVideo")
            m_timerFecha->start();
        if (FOnFirstClickVideo)
            FOnFirstClickVideo(this);
    };
    // A local video page wins over FEnderecoInicial; with neither set, the view stays blank.
    if (!FURLLoadVideoVimeoSemControles.isEmpty())
        m_visao->carregaHtml(PaginaVideo(FURLLoadVideoVimeoSemControles, FIniciarVideoPausado));
    else if (FEnderecoInicial.isValid())
        m_visao->navega(FEnderecoInicial);
    AjustaHost();
}

void TfrNotificacaoPadrao::abreJanelaNova(const QUrl &url)
{
    // Only web pages go to the desktop's browser: a page must not start other programs.
    const QString esquema = url.scheme().toLower();
    // Only http and https links are opened; other schemes are logged and dropped. After opening,
    // the toast asks to be closed.
    if (esquema != u"http" && esquema != u"https") {
        qCWarning(lcNotificacoes).noquote() << "Janela nova recusada (não é da web):" << url.scheme();
        return;
    }
    QDesktopServices::openUrl(url);
    envia(nmFechar, QVariant::fromValue<QObject *>(this));
}

void TfrNotificacaoPadrao::AjustaHost()
{
    // The content stays at least m_alturaCheia tall, so a smaller window height clips it from
    // below. The picture fills the whole toast behind everything else.
    m_conteudo->setGeometry(0, 0, width(), qMax(m_alturaCheia, height()));
    m_fundo->setGeometry(rect());
    m_fundo->lower();
}

bool TfrNotificacaoPadrao::event(QEvent *event)
{
    // Some window systems activate every window that maps, whatever its hints: the keyboard goes
    // back at once to the window that had it (the module selector, a screen being typed in).
    if (event->type() == QEvent::WindowActivate && m_ativaAntes && m_ativaAntes->isVisible() &&
        m_ativaAntes->isEnabled())
        m_ativaAntes->activateWindow();
    return QWidget::event(event);
}

void TfrNotificacaoPadrao::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Remembers the window that was active before the toast, unless that window is the toast
    // itself.
    if (QWidget *ativa = QApplication::activeWindow(); ativa != this)
        m_ativaAntes = ativa;
    // The web view is created only if the host was made visible before the first show.
    if (m_host->isVisibleTo(this))
        CreateBrowser();
    // Without a colour from setCorBotaoAcao, the button's palette colour becomes the one to
    // restore after hover and click.
    if (!FCorOriginalPanel.isValid())
        FCorOriginalPanel = m_btAcao->palette().color(QPalette::Button);
}

void TfrNotificacaoPadrao::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    AjustaHost();
}

bool TfrNotificacaoPadrao::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lbTituloBarra && FPodeMoverNotificacao) {
        // The label gets other events too: a mouse event only once its type says so.
        const auto mouse = [event] { return static_cast<QMouseEvent *>(event); };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Stores the press point in global coordinates; each later move shifts the toast by
            // the difference and marks it as moved by hand.
            if (mouse()->button() == Qt::LeftButton) {
                FMouseDown = true;
                FMousePos = mouse()->globalPosition().toPoint();
            }
            break;
        case QEvent::MouseMove:
            if (FMouseDown) {
                const QPoint agora = mouse()->globalPosition().toPoint();
                move(pos() + agora - FMousePos);
                FMousePos = agora;
                FMovidoManualmente = true;
            }
            break;
        case QEvent::MouseButtonRelease:
            FMouseDown = false;
            break;
        default:
            break;
        }
    } else if (watched == m_btAcao) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            if (!FCorOriginalPanel.isValid())
                FCorOriginalPanel = m_btAcao->palette().color(QPalette::Button);
            // Hovering lightens the original colour by 30%; leaving restores it.
            pintaBotaoAcao(event->type() == QEvent::Enter ? ClarearCor(FCorOriginalPanel, 30) : FCorOriginalPanel);
        }
    }
    return QWidget::eventFilter(watched, event);
}
