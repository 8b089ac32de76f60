// The designed controls of the main window, found by objectName by everyone who works on them.
#include "tfrkelmo.h"

#include "acessibilidade.h"
#include "modules/menusistemas.h"
#include "navigation/favoritolistboxform.h"
#include "navigation/selecionamenu.h"
#include "resourcebundle.h"
#include "modules/tresourceszyr.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Keeps a label the size of the area it covers.
class TPreencheArea : public QObject
{
public:
    // The filter is parented to the target, so it is freed with the label. The first setGeometry
    // covers the area at once, because no Resize arrives until the area's size next changes.
    TPreencheArea(QWidget *area, QWidget *alvo) : QObject(alvo), m_alvo(alvo)
    {
        area->installEventFilter(this);
        alvo->setGeometry(area->rect());
    }
    // Returning false lets the area handle every event as usual. On Resize the filter only copies
    // the area's rect, which starts at (0,0), so it fits a target that is the area's own child.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_alvo->setGeometry(static_cast<QWidget *>(watched)->rect());
        return false;
    }

private:
    QWidget *m_alvo;
};

// The button width is kept as the dynamic property "larguraBotao", so novoBotao can read it back
// as each button's minimum width. The bold font set here is also copied onto every button of the
// bar.
QToolBar *criaBarra(QWidget *pai, const char *nome, int larguraBotao, const QString &fonte,
                    Qt::ToolButtonStyle estilo)
{
    auto *barra = new QToolBar(pai);
    barra->setObjectName(QLatin1String(nome));
    barra->setMovable(false);
    barra->setFloatable(false);
    barra->setToolButtonStyle(estilo);
    barra->setIconSize(QSize(24, 24));
    barra->setProperty("larguraBotao", larguraBotao);
    QFont f(fonte);
    f.setBold(true);
    barra->setFont(f);
    return barra;
}

// Only a parent and an object name are given here. Entries are added later, and other code finds
// each menu by that name.
QMenu *criaMenu(QWidget *pai, const char *nome)
{
    auto *menu = new QMenu(pai);
    menu->setObjectName(QLatin1String(nome));
    return menu;
}

} // namespace

// Order matters here. The menus exist before the buttons that take them, and the buttons and
// timers exist before the botao() and timer() lookups at the end, which find them by object name.
void TfrKelmo::CriaControles()
{
    // The tool bars are icons: screen readers announce them by their hints.
    TAcessibilidade::NomeiaBotoesPelaDica();
    // The process's open library: opening one reads its whole index.
    const TResourceBundle &padroes = FKelmoResource();
    // An image missing from the library gives an empty QIcon, not a failure, so a button without
    // its picture still shows and works.
    const auto icone = [&padroes](const QString &nome) {
        const QImage imagem = padroes.loadImage(nome);
        return imagem.isNull() ? QIcon() : QIcon(QPixmap::fromImage(imagem));
    };
    // Every window and screen of the process shows the suite's icon, not the toolkit's.
    if (const QIcon suite = icone(QStringLiteral("MAINICON")); !suite.isNull())
        QApplication::setWindowIcon(suite);
    // Each button looks up its icon under its own object name and copies the bar's style and font.
    // It takes the width stored by criaBarra as its minimum, and its height is pinned to 30 inside
    // the parent's 34. For example, on ToolBar1 each icon button is at least 32×30.
    const auto novoBotao = [&](QToolBar *barra, const char *nome, const QString &legenda, const QString &dica,
                           QMenu *menu = nullptr) {
        auto *b = new QToolButton(barra);
        b->setObjectName(QLatin1String(nome));
        b->setText(legenda);
        b->setToolTip(dica);
        b->setIcon(icone(QLatin1String(nome)));
        b->setToolButtonStyle(barra->toolButtonStyle());
        b->setAutoRaise(true);
        b->setFont(barra->font());
        const int largura = barra->property("larguraBotao").toInt();
        b->setMinimumSize(largura, 30);
        b->setMaximumHeight(30);
        // MenuButtonPopup splits the button: the main part still emits clicked and the arrow opens
        // the menu. A title the menu already has is kept.
        if (menu) {
            // A drop-down is announced as the button that opens it.
            if (menu->windowTitle().isEmpty())
                menu->setWindowTitle(TAcessibilidade::TextoFalado(dica));
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        barra->addWidget(b);
        return b;
    };

    // One fixed, unmovable top bar holds the four sub-bars side by side. Its style sheet selects
    // it by object name, so renaming it drops the gradient.
    auto *pnTooBarPai = new QToolBar(this);
    pnTooBarPai->setObjectName(QStringLiteral("pnTooBarPai"));
    pnTooBarPai->setMovable(false);
    pnTooBarPai->setFloatable(false);
    pnTooBarPai->setFixedHeight(34);
    pnTooBarPai->setContentsMargins(0, 0, 0, 0);
    pnTooBarPai->setStyleSheet(QStringLiteral(
        "#pnTooBarPai { border: 0; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 palette(button), stop:1 palette(window)); }"));
    addToolBar(Qt::TopToolBarArea, pnTooBarPai);

    // The numbers are minimum button widths: 207 for the company button, 159 for the date, 32 for
    // each icon and 233 for the systems button.
    QToolBar *toolBar2 = criaBarra(pnTooBarPai, "ToolBar2", 207, QStringLiteral("Segoe UI"), Qt::ToolButtonTextBesideIcon);
    QToolBar *tbReferencia =
        criaBarra(pnTooBarPai, "tbReferencia", 159, QStringLiteral("Segoe UI"), Qt::ToolButtonTextBesideIcon);
    QToolBar *toolBar1 = criaBarra(pnTooBarPai, "ToolBar1", 32, QStringLiteral("Tahoma"), Qt::ToolButtonIconOnly);
    QToolBar *tbMenuSistema =
        criaBarra(pnTooBarPai, "tbMenuSistema", 233, QStringLiteral("Segoe UI"), Qt::ToolButtonTextBesideIcon);
    // Only the company bar expands, so it takes the spare width and pushes the other three bars to
    // the right.
    toolBar2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (QToolBar *b : {toolBar2, tbReferencia, toolBar1, tbMenuSistema})
        pnTooBarPai->addWidget(b);

    // The menus are made before the buttons that hold them. pmSelecionarWallpaper and pmFAQ get no
    // button here and can only be reached by their object names.
    QMenu *pmFavoritos = criaMenu(this, "pmFavoritos");
    QMenu *ppAuditorWeb = criaMenu(this, "ppAuditorWeb");
    QMenu *pmAtendimentoWhatsapp = criaMenu(this, "pmAtendimentoWhatsapp");
    QMenu *pmTarefas = criaMenu(this, "pmTarefas");
    QMenu *pmRedesSociaisZYR = criaMenu(this, "pmRedesSociaisZYR");
    // Their entries carry hints (the channel, the network, the pending count).
    for (QMenu *m : {pmAtendimentoWhatsapp, pmTarefas, pmRedesSociaisZYR})
        m->setToolTipsVisible(true);
    criaMenu(this, "pmSelecionarWallpaper");
    criaMenu(this, "pmFAQ");

    novoBotao(toolBar2, "barra_empresas", QStringLiteral("Nenhuma empresa selecionada"), QStringLiteral("Empresa padrão"));
    novoBotao(tbReferencia, "barra_calendario", QStringLiteral("00/00/0000 MMMMM"), QStringLiteral("Competência do sistema"));

    // The icon looked up under the button's own name is replaced with the shared magnifier image
    // that spPesquisa also uses.
    novoBotao(toolBar1, "barra_pesquisa", QString(), QStringLiteral("Pesquisar telas... (Ctrl + Shift)"))
        ->setIcon(icone(QStringLiteral("iLupaSearchMenu")));
    novoBotao(toolBar1, "barra_favorito", QString(), QStringLiteral("Favoritos..."), pmFavoritos);
    toolBar1->addSeparator();
    novoBotao(toolBar1, "barra_novaversao", QString(), QStringLiteral("Nova versão..."));
    novoBotao(toolBar1, "barra_versao", QString(), QStringLiteral("Novidades da versão"));
    novoBotao(toolBar1, "barra_noticiaszyr", QString(), QStringLiteral("Notícias ZYR"));
    QToolButton *faq = novoBotao(toolBar1, "barra_faq", QString(), QStringLiteral("FAQ - Perguntas e respostas frequentes..."),
                             ppAuditorWeb);
    // A pop-up rather than a drop-down: it opens on the context click (or a long press).
    faq->setPopupMode(QToolButton::DelayedPopup);
    // With CustomContextMenu, a right click emits customContextMenuRequested with a point in
    // button coordinates. The point is mapped to global coordinates before popup.
    faq->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(faq, &QWidget::customContextMenuRequested, faq,
            [faq, ppAuditorWeb](const QPoint &p) { ppAuditorWeb->popup(faq->mapToGlobal(p)); });
    novoBotao(toolBar1, "barra_whatsapp", QString(), QStringLiteral("Atendimento whatsapp "), pmAtendimentoWhatsapp);
    novoBotao(toolBar1, "barra_cursos", QString(), QStringLiteral("Cursos ZYR"));
    toolBar1->addSeparator();
    novoBotao(toolBar1, "barra_notificacao", QString(), QStringLiteral("Notificações..."), pmTarefas);
    toolBar1->addSeparator();
    novoBotao(toolBar1, "barra_login", QString(), QStringLiteral("Trocar de usuário..."));
    toolBar1->addSeparator();
    novoBotao(toolBar1, "barra_RedesSociaisMenu", QString(), QStringLiteral("Redes sociais ZYR"), pmRedesSociaisZYR);
    toolBar1->addSeparator();
    novoBotao(toolBar1, "barra_desligar", QString(), QStringLiteral("Sair do kelmo."));

    // m_menuSistemas must already exist, since its pmSistemas menu is attached here. InstantPopup
    // (below) makes the whole button open that menu at once, with no separate arrow.
    QToolButton *sistemas =
        novoBotao(tbMenuSistema, "barra_Sistemas", QStringLiteral("#SISTEMA#"),
              QStringLiteral("Sistemas contábeis: Folha de Pagamento, Ponto, Escrita Fiscal, Contabilidade, "
                             "Patrimônio, LALUR, Financeiro e demais módulos"),
              m_menuSistemas->pmSistemas());
    sistemas->setPopupMode(QToolButton::InstantPopup);

    // Module libraries click it after they change the reference date.
    auto *refresh = new QToolButton(tbReferencia);
    // Lookups use the object name, with its trailing "1", not the text. The button stays hidden,
    // so it takes no room in the bar.
    refresh->setObjectName(QStringLiteral("barra_calendariorefresh1"));
    refresh->setText(QStringLiteral("barra_calendariorefresh"));
    refresh->hide();

    // Each name becomes an action of pmTarefas. mid(6) drops the "barra_" prefix for the text, so
    // "barra_reinf" shows as "reinf". All of them start hidden, so the menu lists none of them
    // until one is made visible.
    static const char *const entradas[] = {
        "barra_DWQ", "barra_arquivamento", "barra_speds", "barra_cartaocredito", "barra_unara", "barra_UnaraDirect",
        "barra_TirsoSocial_Importacao", "barra_TirsoSocial_Erros", "barra_Tirso", "barra_buscaPush",
        "barra_statusPush", "barra_eSocial", "barra_participantes", "barra_tarefasAutomaticas", "barra_depreciacao",
        "barra_ambienteQuilda", "barra_dashboard", "barra_Computadorescomconfiguraoregionalincorreta1",
        "barra_CertificadosVencidos", "barra_DCTFWeb", "barra_EmailFinanceiroVencendo", "barra_parcelatributos",
        "barra_reinf", "barra_AtendimentoWEB", "barra_Omie", "barra_AuditorFolha", "barra_TarefasUsuarioTreeView",
        "barra_paineltarefas"};
    for (const char *nome : entradas) {
        const QString n = QLatin1String(nome);
        QAction *a = pmTarefas->addAction(icone(n), n.mid(6));
        a->setObjectName(n);
        a->setVisible(false);
    }

    // The desktop: pictures and labels drawn on the MDI area, behind the screens.
    QWidget *area = m_mdi->viewport();
    m_imFundo = new QLabel(area);
    m_imFundo->setObjectName(QStringLiteral("imFundo"));
    m_imFundo->setAlignment(Qt::AlignCenter);
    // Scaled contents stretch the picture over the whole area, whose size TPreencheArea keeps the
    // label following.
    m_imFundo->setScaledContents(true);
    m_imFundo->lower();
    new TPreencheArea(area, m_imFundo);
    auto *imFundo2 = new QLabel(area);
    imFundo2->setObjectName(QStringLiteral("imFundo2"));
    imFundo2->setFixedSize(1134, 144);
    imFundo2->hide();
    // Four identical labels, lbBaseNaoOficial1 to 4, all start hidden.
    for (int i = 1; i <= 4; ++i) {
        auto *lb = new QLabel(QStringLiteral("Base secundária não oficial"), area);
        lb->setObjectName(QStringLiteral("lbBaseNaoOficial%1").arg(i));
        lb->hide();
    }
    auto *lbFenra = new QLabel(QStringLiteral("Fenra"), area);
    lbFenra->setObjectName(QStringLiteral("lbFenra"));
    lbFenra->hide();
    QFont fonteFaq(QStringLiteral("Segoe UI"));
    fonteFaq.setUnderline(true);
    // Four empty FAQ link labels, lbFAQ1 to 4. Each is underlined, shows a pointer cursor, is made
    // usable from the keyboard and starts hidden.
    for (int i = 1; i <= 4; ++i) {
        auto *lb = new QLabel(area);
        lb->setObjectName(QStringLiteral("lbFAQ%1").arg(i));
        lb->setFixedSize(600, 33);
        lb->setFont(fonteFaq);
        lb->setCursor(Qt::PointingHandCursor);
        TAcessibilidade::LabelClicavelPorTeclado(lb);
        lb->hide();
    }
    // The search panel holds the edit and its button in one row with 2-pixel margins, and starts
    // hidden.
    auto *pnPesquisa = new QFrame(area);
    pnPesquisa->setObjectName(QStringLiteral("pnPesquisa"));
    auto *edPesquisa = new QLineEdit(pnPesquisa);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    edPesquisa->setPlaceholderText(QStringLiteral("Digite para pesquisar nos FAQs..."));
    // The placeholder disappears once the user types, so the same text is kept as the accessible
    // name for screen readers.
    edPesquisa->setAccessibleName(edPesquisa->placeholderText());
    auto *spPesquisa = new QToolButton(pnPesquisa);
    spPesquisa->setObjectName(QStringLiteral("spPesquisa"));
    spPesquisa->setAccessibleName(QStringLiteral("Pesquisar nos FAQs"));
    spPesquisa->setIcon(icone(QStringLiteral("iLupaSearchMenu")));
    auto *linha = new QHBoxLayout(pnPesquisa);
    linha->setContentsMargins(2, 2, 2, 2);
    linha->addWidget(edPesquisa);
    linha->addWidget(spPesquisa);
    pnPesquisa->hide();

    // Four panels: empty, user, terminal, hints.
    auto *sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("sbPrincipal"));
    QFont negrito = sb->font();
    negrito.setBold(true);
    // The panels are named sbPainel1 to sbPainel4. Only the fourth gets stretch 1, so it takes the
    // remaining width, while the first three keep at least 50 pixels each.
    for (int i = 1; i <= 4; ++i) {
        auto *painel = new QLabel(sb);
        painel->setObjectName(QStringLiteral("sbPainel%1").arg(i));
        painel->setFont(negrito);
        painel->setMinimumWidth(50);
        sb->addWidget(painel, i == 4 ? 1 : 0);
    }
    // As a permanent widget it sits at the right end and is not covered by temporary status
    // messages.
    m_panelBotoesBarraStatus = new QWidget(sb);
    m_panelBotoesBarraStatus->setObjectName(QStringLiteral("pnBotoesBarraStatus"));
    sb->addPermanentWidget(m_panelBotoesBarraStatus);
    setStatusBar(sb);

    // The tray icon is only created and named here; it is not shown.
    auto *tiKelmo = new QSystemTrayIcon(this);
    tiKelmo->setObjectName(QStringLiteral("tiKelmo"));
    tiKelmo->setToolTip(QStringLiteral("#SISTEMA#"));

    struct Temporizador
    {
        const char *nome;
        int intervalo;
    };
    // Intervals are in milliseconds. For example, tmPosition fires every 20 ms and TimerNoticias
    // every 240000 ms, which is 4 minutes.
    static const Temporizador temporizadores[] = {
        {"tmPosition", 20},       {"TimerCheckClose", 10000}, {"tmTarefa", 2000},
        {"tmTarefaWeb", 200},     {"TimerCheckCloseInatividade", 1000}, {"TimerNoticias", 240000},
        {"tmNovaVersao", 200},    {"TimerTreinoSegunda", 1000},         {"timerPushMorto", 5000}};
    for (const Temporizador &t : temporizadores) {
        auto *tm = new QTimer(this);
        tm->setObjectName(QLatin1String(t.nome));
        tm->setInterval(t.intervalo);
    }
    // Of the nine timers, only tmPosition starts here; the other eight stay stopped.
    timer(QStringLiteral("tmPosition"))->start();

    // botao() finds each button by the object name given above, so these connections depend on
    // those names.
    connect(botao(QStringLiteral("barra_login")), &QToolButton::clicked, this, &TfrKelmo::barra_loginClick);
    connect(botao(QStringLiteral("barra_desligar")), &QToolButton::clicked, this, &TfrKelmo::barra_desligarClick);
    connect(botao(QStringLiteral("barra_empresas")), &QToolButton::clicked, this, &TfrKelmo::barra_empresasClick);
    connect(botao(QStringLiteral("barra_calendario")), &QToolButton::clicked, this, &TfrKelmo::barra_calendarioClick);
    connect(refresh, &QToolButton::clicked, this, &TfrKelmo::barra_calendariorefresh1Click);
    connect(botao(QStringLiteral("barra_pesquisa")), &QToolButton::clicked, this,
            [this] { TfrSelecionaMenu::barra_pesquisaClick(this); });
    // The favorites are built by TFavoritosKelmo only when criaFavoritos is emitted, not here.
    connect(this, &TfrKelmo::criaFavoritos, this, [this] { TFavoritosKelmo::CriaNaJanela(this); });
}
