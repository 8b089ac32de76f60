/*
 * The screen search popup: a frameless top-level window with a search field, a result list and a
 * module filter list, and it disables the main window while it shows. Each change of text or
 * filter runs the search source, by default the main window's shared menu index. The source fills
 * the filter rows, and it keeps the matching menus, which are listed a page at a time; with no
 * text, the recent screens come first. Opening a row registers it as recent and shows a loading
 * look. It triggers the module's menu when its system differs from the current one, then loads the
 * screen class or a report generator. Keys for every control go through one event filter, and a
 * later opening re-reads privileges, recents and index after its first frame.
 */
#include "selecionamenu.h"

#include "aparenciabusca.h"

#include "controlafavoritos.h"
#include "packagesutil.h"
#include "modules/catalogo.h"
#include "modules/classeskelmo.h"
#include "initpacotes.h"
#include "logevent.h"
#include "modules/menusistemas.h"
#include "screenuserconfig.h"
#include "sessao.h"
#include "tfrkelmo.h"
#include "tpublicas.h"
#include "temporizador.h"
#include "tsqlmgr.h"
#include "utilmenus.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

// With QtWarningMsg as the default, only warnings and worse print unless logging rules enable more
// of this category.
Q_LOGGING_CATEGORY(lcSearch, "kelmo.search", QtWarningMsg)

namespace {

// Inclusive range, so 80000 and 89999 both give true and 90000 gives false; it feeds the two ZYR
// flags of the search filter.
bool faixaZYR(int codigo)
{
    return codigo >= 80000 && codigo <= 89999;
}

// The caption is taken by value, so the removals work on a copy: every '&' and every "..." goes,
// e.g. "&Salvar..." becomes "Salvar".
QString semAtalhos(QString caption)
{
    return caption.remove(QLatin1Char('&')).remove(QStringLiteral("..."));
}

// Undoes the loading look and closes the popup however the opening ends.
struct FimExecucao
{
    // Must hold a callable: it runs unconditionally on scope exit, also when an exception leaves
    // ExecuteMenu.
    std::function<void()> f;
    ~FimExecucao() { f(); }
};

// The parent owns the panel, and the object name lets the appearance code and style sheets find
// it.
QWidget *painel(QWidget *pai, const char *nome)
{
    auto *w = new QWidget(pai);
    w->setObjectName(QLatin1String(nome));
    return w;
}

} // namespace

namespace {
// Owned by the main window without being its child: frees the popup with it.
class TDonoPesquisa : public QObject
{
public:
    // Parenting to the main window makes Qt delete this owner with the window; the popup has no
    // parent, so the destructor deletes it by hand.
    TDonoPesquisa(QMainWindow *janela, TfrSelecionaMenu *popup) : QObject(janela), popup(popup)
    {
        setObjectName(QLatin1String(Nome));
    }
    // The name DaJanela searches for among the window's direct children.
    static constexpr char Nome[] = "donoPesquisa";
    // Clearing popup before the delete makes the popup's destructor see an owner that no longer
    // points at it. It then neither re-enables the window nor deletes this object, which is
    // already being destroyed.
    ~TDonoPesquisa() override
    {
        // Let go first: the popup frees its owner only while the owner still holds it.
        TfrSelecionaMenu *p = popup.data();
        popup = nullptr;
        delete p;
    }
    // Becomes null on its own if the popup is deleted some other way.
    QPointer<TfrSelecionaMenu> popup;
};

// The main window's index of the menu tables, kept for its whole life across openings.
class TIndiceDaJanela : public QObject
{
public:
    // Parented to the main window so the index outlives every popup opening; the name is what
    // IndiceDaJanela looks up.
    explicit TIndiceDaJanela(QMainWindow *janela) : QObject(janela) { setObjectName(QLatin1String(Nome)); }
    static constexpr char Nome[] = "indicePesquisa";
    // Shared between this holder and each popup that takes it as its search source.
    std::shared_ptr<TIndiceMenus> indice = std::make_shared<TIndiceMenus>();
};
} // namespace

// Without a window each call returns a new, unshared index. With one, the first call creates the
// holder child and later calls find it, so they all return the same index.
std::shared_ptr<TIndiceMenus> TfrSelecionaMenu::IndiceDaJanela(QMainWindow *janela)
{
    if (!janela)
        return std::make_shared<TIndiceMenus>();
    auto *dono = janela->findChild<TIndiceDaJanela *>(QLatin1String(TIndiceDaJanela::Nome), Qt::FindDirectChildrenOnly);
    if (!dono)
        dono = new TIndiceDaJanela(janela);
    return dono->indice;
}

// Starts the index preparation ahead of the first opening; any std::exception is logged here and
// not passed on.
void TfrSelecionaMenu::PreparaIndice(QMainWindow *janela)
{
    try {
        IndiceDaJanela(janela)->PreparaEmSegundoPlano();
    } catch (const std::exception &e) {
        // The search still answers from the statements; its opening tries again.
        qCWarning(lcSearch) << "search index not started:" << e.what();
    }
}

// The owner object is made only when there is a window, so a popup without one is freed by whoever
// created it.
TfrSelecionaMenu::TfrSelecionaMenu(QMainWindow *janela)
    // A window of its own, not a child of the main window: the main window is disabled while the
    // popup shows, and that must leave the popup, the toasts and the other windows usable.
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_janela(janela),
      FPackages(new TPackages(this))
{
    setObjectName(QStringLiteral("frSelecionaMenu"));
    setAccessibleName(QStringLiteral("Pesquisar telas"));
    if (janela)
        m_dono = new TDonoPesquisa(janela, this);
    // The raw pointer is taken before the move, which empties the local shared pointer.
    auto indice = IndiceDaJanela(janela);
    m_indice = indice.get();
    m_fonte = std::move(indice);
    criaControles();
}

// An owner that no longer points here was cleared by its own destructor, i.e. the window is going.
// Otherwise a visible popup re-enables the window that showEvent disabled. The owner is released
// before its delete so its destructor does not delete this popup a second time.
TfrSelecionaMenu::~TfrSelecionaMenu()
{
    auto *dono = static_cast<TDonoPesquisa *>(m_dono.data());
    // Freed by its owner, the main window is itself going away: nothing to give back to it.
    const bool janelaSeIndo = dono && dono->popup != this;
    if (!janelaSeIndo && m_janela && isVisible())
        m_janela->setEnabled(true);
    if (dono && dono->popup == this) {
        dono->popup = nullptr;
        delete dono;
    }
}

// Returns the live popup of the window, or null when none was made or it is gone;
// barra_pesquisaClick relies on this to reuse one popup per window.
TfrSelecionaMenu *TfrSelecionaMenu::DaJanela(QMainWindow *janela)
{
    if (janela)
        for (QObject *o : janela->findChildren<QObject *>(QLatin1String(TDonoPesquisa::Nome), Qt::FindDirectChildrenOnly))
            if (auto *dono = static_cast<TDonoPesquisa *>(o); dono->popup)
                return dono->popup.data();
    return nullptr;
}

// m_indice is set only when the new source is a menu index; with any other source it becomes null,
// and showEvent and ConcluiAbertura then skip index preparation.
void TfrSelecionaMenu::setFonte(std::unique_ptr<TFonteBusca> fonte)
{
    m_fonte = std::move(fonte);
    m_indice = dynamic_cast<TIndiceMenus *>(m_fonte.get());
}

// Builds the search column (title, field with button, result list), a 4-pixel divider and the
// 200-pixel filter column, plus the hidden loading label used by aparenciaCarregando.
void TfrSelecionaMenu::criaControles()
{
    QFont tahoma(QStringLiteral("Tahoma"));
    setFont(tahoma);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    m_pnPrincipal = painel(this, "pnPrincipal");
    raiz->addWidget(m_pnPrincipal);
    auto *principal = new QHBoxLayout(m_pnPrincipal);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    m_pnPesquisa = painel(m_pnPrincipal, "pnPesquisa");
    auto *pesquisa = new QVBoxLayout(m_pnPesquisa);
    pesquisa->setContentsMargins(0, 0, 0, 0);
    pesquisa->setSpacing(0);
    QWidget *titulo = painel(m_pnPesquisa, "pnTituloPesquisa");
    titulo->setFixedHeight(20);
    pesquisa->addWidget(titulo);
    QWidget *pnEdit = painel(m_pnPesquisa, "pnEditPesquisa");
    auto *linhaEdit = new QHBoxLayout(pnEdit);
    linhaEdit->setContentsMargins(7, 7, 7, 7);
    m_edPesquisa = new QLineEdit(pnEdit);
    m_edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    m_spPesquisa = new QToolButton(pnEdit);
    m_spPesquisa->setObjectName(QStringLiteral("spPesquisa"));
    m_spPesquisa->setFixedSize(23, 17);
    linhaEdit->addWidget(m_edPesquisa);
    linhaEdit->addWidget(m_spPesquisa);
    pesquisa->addWidget(pnEdit);
    // A child of the line edit drawn at 2,2 over its text; executaFiltro shows it only while the
    // trimmed text is empty.
    m_llPesquisa = new QLabel(QStringLiteral(" Digite aqui para pesquisar..."), m_edPesquisa);
    m_llPesquisa->setObjectName(QStringLiteral("llPesquisa"));
    m_llPesquisa->setStyleSheet(QStringLiteral("color: silver"));
    m_llPesquisa->move(2, 2);
    // The hint drawn over the field and the bare magnifier, as screen readers announce them.
    m_edPesquisa->setAccessibleName(m_llPesquisa->text().trimmed());
    m_spPesquisa->setAccessibleName(QStringLiteral("Pesquisar"));
    m_lbPesquisa = new QListWidget(m_pnPesquisa);
    m_lbPesquisa->setObjectName(QStringLiteral("lbPesquisa"));
    m_lbPesquisa->setFrameShape(QFrame::NoFrame);
    pesquisa->addWidget(m_lbPesquisa);
    // Says so when nothing matches, rather than leaving the list blank.
    auto *sobreLista = new QVBoxLayout(m_lbPesquisa->viewport());
    sobreLista->setContentsMargins(8, 16, 8, 8);
    m_lbNada = new QLabel(m_lbPesquisa->viewport());
    m_lbNada->setObjectName(QStringLiteral("lbNadaEncontrado"));
    m_lbNada->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lbNada->setWordWrap(true);
    m_lbNada->setForegroundRole(QPalette::PlaceholderText);
    m_lbNada->hide();
    sobreLista->addWidget(m_lbNada, 0, Qt::AlignTop);
    principal->addWidget(m_pnPesquisa, 1);

    m_pnDivisao = painel(m_pnPrincipal, "pnDivisao");
    m_pnDivisao->setFixedWidth(4);
    principal->addWidget(m_pnDivisao);

    m_pnFiltro = painel(m_pnPrincipal, "pnFiltro");
    m_pnFiltro->setFixedWidth(200);
    auto *filtro = new QVBoxLayout(m_pnFiltro);
    filtro->setContentsMargins(0, 0, 0, 0);
    filtro->setSpacing(0);
    QWidget *tituloFiltro = painel(m_pnFiltro, "pnTituloFiltro");
    tituloFiltro->setFixedHeight(20);
    auto *linhaTitulo = new QHBoxLayout(tituloFiltro);
    linhaTitulo->setContentsMargins(0, 0, 2, 0);
    linhaTitulo->addStretch();
    m_image1 = new QLabel(QStringLiteral("×"), tituloFiltro);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setAccessibleName(QStringLiteral("Fechar pesquisa"));
    linhaTitulo->addWidget(m_image1);
    filtro->addWidget(tituloFiltro);
    QWidget *imagem = painel(m_pnFiltro, "pnImagemFiltro");
    auto *linhaImagem = new QHBoxLayout(imagem);
    auto *imFiltro = new QLabel(imagem);
    imFiltro->setObjectName(QStringLiteral("imFiltro"));
    imFiltro->setFixedSize(33, 35);
    auto *lbFilterTitle = new QLabel(QStringLiteral("Filtro por módulo"), imagem);
    lbFilterTitle->setObjectName(QStringLiteral("lbFilterTitle"));
    QFont negrito = lbFilterTitle->font();
    negrito.setBold(true);
    lbFilterTitle->setFont(negrito);
    linhaImagem->addWidget(imFiltro);
    linhaImagem->addWidget(lbFilterTitle, 1);
    filtro->addWidget(imagem);
    m_lbFiltro = new QListWidget(m_pnFiltro);
    m_lbFiltro->setObjectName(QStringLiteral("lbFiltro"));
    m_lbFiltro->setFrameShape(QFrame::NoFrame);
    filtro->addWidget(m_lbFiltro);
    principal->addWidget(m_pnFiltro);

    m_lbProcesso = new QLabel(this);
    m_lbProcesso->setObjectName(QStringLiteral("lbProcesso"));
    m_lbProcesso->hide();

    // textEdited fires only for typing, so typing clears FActivate and the listing does not pull
    // focus off the field. textChanged also fires for clear(), which hideEvent guards with
    // FClosing.
    connect(m_edPesquisa, &QLineEdit::textEdited, this, [this] { FActivate = false; });
    connect(m_edPesquisa, &QLineEdit::textChanged, this, [this] {
        if (!FClosing)
            ExecuteFiltro();
    });
    connect(m_spPesquisa, &QToolButton::clicked, this, &TfrSelecionaMenu::ExecuteFiltro);
    connect(m_lbPesquisa, &QListWidget::itemDoubleClicked, this, &TfrSelecionaMenu::ExecuteMenu);
    m_lbPesquisa->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lbPesquisa, &QListWidget::customContextMenuRequested, this, &TfrSelecionaMenu::menuDaLinha);
    connect(m_lbFiltro, &QListWidget::itemDoubleClicked, this, &TfrSelecionaMenu::lbFiltroDblClick);
    // The form sees every key before its controls, whichever of them Tab has reached.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
    // The hint label and the close mark take no focus, so they are added separately for their
    // mouse clicks.
    for (QObject *o : {static_cast<QObject *>(m_llPesquisa), static_cast<QObject *>(m_image1)})
        o->installEventFilter(this);
    // The appearance is applied after all panels exist, since it works on them by name and size.
    m_aparencia = TAparenciaBusca::Aplica(this, m_janela);
    aparenciaNormal();
}

// The timer hook runs only outside the service mode and when a timer exists. A new popup registers
// itself through its owner, so the next click finds it with DaJanela.
void TfrSelecionaMenu::barra_pesquisaClick(QMainWindow *janela)
{
    if (!ehServicoKelmo() && WP_TEMPORIZADOR)
        WP_TEMPORIZADOR->SetAction(janela);
    TfrSelecionaMenu *popup = DaJanela(janela);
    if (!popup)
        popup = new TfrSelecionaMenu(janela);
    popup->show();
    popup->activateWindow();
}

// Null when the module code is not in the catalogue, or there is no main form or systems menu.
QAction *TfrSelecionaMenu::getMenuItemClick(int codSis)
{
    const TModuloCatalogo *modulo = TCatalogoModulos::PorCodigo(codSis);
    if (!modulo || !frKelmo || !frKelmo->menuSistemas())
        return nullptr;
    return frKelmo->menuSistemas()->item(modulo->menuItem);
}

// Any std::exception from the lookup becomes nullopt, which callers treat as matching no system.
std::optional<TTypeSistema> TfrSelecionaMenu::TipoDoCodigo(int codSis)
{
    try {
        return TPublicas::GetSistema(codSis);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Codes missing from the table give an empty name (QHash::value's default), e.g. 1 or 12.
QString TfrSelecionaMenu::getNomSis(int codSis)
{
    static const QHash<int, QString> nomes{
        {2, QStringLiteral("FOLHA")},          {3, QStringLiteral("FISCAL")},
        {4, QStringLiteral("CONTÁBIL")},       {5, QStringLiteral("FINANCEIRO")},
        {6, QStringLiteral("PATRIMÔNIO")},     {7, QStringLiteral("LALUR")},
        {8, QStringLiteral("TAREFAS")},        {9, QStringLiteral("ORÇAMENTO")},
        {10, QStringLiteral("PROTOCOLOS")},    {11, QStringLiteral("PUSH ZYR")},
        {13, QStringLiteral("TEMPORIZADOR")},  {14, QStringLiteral("CENTRAL DE NOTIFICAÇÕES")},
        {15, QStringLiteral("GESTOR DE IMPOSTOS")}, {16, QStringLiteral("AUDITOR FOLHA")},
        {17, QStringLiteral("APURAÇÃO DE PONTO")},  {18, QStringLiteral("BI SARVO")},
        {19, QStringLiteral("SST")}};
    return nomes.value(codSis);
}

void TfrSelecionaMenu::ExecuteFiltro()
{
    executaFiltro(true);
}

// The text goes to the source untrimmed. With comLinhas false only the filter rows are rebuilt;
// the results are still stored for a later montaLinhas.
void TfrSelecionaMenu::executaFiltro(bool comLinhas)
{
    m_llPesquisa->setVisible(m_edPesquisa->text().trimmed().isEmpty());
    Sql::Busca::Filtro f;
    f.texto = m_edPesquisa->text();
    f.codSis = FCODSIS;
    f.apenasModulo = FApenasModulo;
    f.usuarioIntranetZYR = faixaZYR(WP_CODIGOUSUARIOINTRANET);
    f.personalizacaoZYR = faixaZYR(WP_PERSONALIZACAO_CODIGO);
    TResultadoBusca r = m_fonte->Busca(f);

    // Disabled while its rows are replaced, then no row is current, so filtroSelecionado reads -1
    // until one is picked.
    m_lbFiltro->setEnabled(false);
    m_lbFiltro->clear();
    m_filtros = r.filtros;
    for (const TLinhaFiltro &lf : std::as_const(m_filtros)) {
        auto *row = new QListWidgetItem(lf.modulo, m_lbFiltro);
        row->setData(PapelCodSis, lf.codSis);
        row->setData(PapelTotal, lf.total);
        // -1 marks a module with no order; otherwise the order is the digit teclaGlobal matches
        // for Ctrl+digit.
        row->setData(PapelAtalho, lf.ordemNula ? -1 : lf.ordem);
        row->setData(PapelEnabled, true);
        if (lf.total > 0)
            row->setToolTip(QString::number(lf.total));
    }
    m_lbFiltro->setEnabled(true);
    m_lbFiltro->setCurrentRow(-1);

    // The whole result is kept; m_proxima is the index of the first menu not yet listed, so paging
    // starts over.
    m_resultado = std::move(r.menus);
    m_proxima = 0;
    if (comLinhas)
        montaLinhas();
}

// The order matters: recents go in first so they sit above the first page, and the empty message
// is set only after both are added.
void TfrSelecionaMenu::montaLinhas()
{
    limpaResultados();
    if (m_edPesquisa->text().trimmed().isEmpty())
        adicionaRecentes();
    LoadPesquisa();
    const bool nada = m_lbPesquisa->count() == 0;
    if (nada) {
        const QString texto = m_edPesquisa->text().trimmed();
        m_lbNada->setText(texto.isEmpty() ? QStringLiteral("Nenhuma tela encontrada.")
                                          : QStringLiteral("Nenhuma tela encontrada para \"%1\".").arg(texto));
    }
    m_lbNada->setVisible(nada);
    if (FActivate) {
        // A row already current is kept; only a list with none gets its first row.
        if (m_lbPesquisa->count() > 0 && m_lbPesquisa->currentRow() < 0)
            m_lbPesquisa->setCurrentRow(0);
        m_lbPesquisa->setFocus();
    }
}

// The TMenuData objects are children of the list, not of its items, so clear() leaves them; they
// are deleted here as direct children.
void TfrSelecionaMenu::limpaResultados()
{
    m_lbPesquisa->clear();
    qDeleteAll(m_lbPesquisa->findChildren<TMenuData *>(Qt::FindDirectChildrenOnly));
}

// mid past the end gives an empty list, so extra calls add nothing. Were a page 20 rows, 45
// results would come as rows 0-19, 20-39 and 40-44, then nothing.
void TfrSelecionaMenu::LoadPesquisa()
{
    const QList<TLinhaMenu> linhas = m_resultado.mid(m_proxima, Busca::LinhasPorPagina);
    if (linhas.isEmpty())
        return;
    m_proxima += linhas.size();
    adicionaLinhas(linhas, false);
}

// Busca::Pagina resolves each menu against the repository and the current privileges. Each row
// keeps its fields in the roles and its TMenuData in Qt::UserRole. Report-generator rows get an
// empty class, which menuDaLinha uses to refuse them.
void TfrSelecionaMenu::adicionaLinhas(const QList<TLinhaMenu> &linhas, bool recentes)
{
    const QString texto = m_edPesquisa->text();
    const QList<Busca::TLinhaPagina> pagina = Busca::Pagina(linhas, m_fonte->Repositorio(), TMenuGroup::Privilegios(), TMenuGroup::GrupoMaster());
    for (const Busca::TLinhaPagina &p : pagina) {
        auto *d = new TMenuData(m_lbPesquisa);
        d->MenuItem = p.menu.item;
        d->MenuDir = p.menu.dir;
        d->MenuName = p.menu.name;
        d->CodSis = p.menu.codSis;
        d->CHAVEZYR = p.chaveZYR;
        d->Enabled = p.enabled;
        // Called before the row reads the data, so the row reflects whatever it leaves in d.
        TMenuGroup::TrataMenusEnabled(d);
        auto *row = new QListWidgetItem(d->MenuItem, m_lbPesquisa);
        row->setData(PapelCodSis, d->CodSis);
        row->setData(PapelCaption, d->MenuItem);
        row->setData(PapelCaminho, d->MenuDir);
        row->setData(PapelMenuName, d->MenuName);
        const bool gerador = !Busca::CodigoRelatorio(d->MenuName).isEmpty();
        row->setData(PapelGerador, gerador);
        row->setData(PapelClasse, gerador ? QString() : Busca::ClasseTela(d->MenuName));
        row->setData(PapelEnabled, d->Enabled);
        row->setData(PapelChaveZYR, d->CHAVEZYR);
        row->setData(PapelRecente, recentes);
        // Highlights are computed against the untrimmed text, the same one the search was run
        // with.
        row->setData(PapelDestaques, QVariant::fromValue(Busca::DestaquesCaption(d->MenuItem, texto)));
        row->setData(PapelDestaquesCaminho, QVariant::fromValue(Busca::DestaquesCaminho(d->MenuDir, texto)));
        row->setData(Qt::UserRole, QVariant::fromValue<QObject *>(d));
        row->setToolTip(d->MenuDir);
        if (!d->Enabled)
            row->setForeground(Qt::gray);
    }
}

// Stored as one string joined by '|'; SkipEmptyParts makes an empty setting an empty list.
QStringList TfrSelecionaMenu::Recentes()
{
    return TScreenUserConfig::CarregarDoUsuario_Estatico(QStringLiteral("PesquisaTelas"), QStringLiteral("Recentes"))
        .split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

namespace {
// The recent screens as last read or written, per user: an opening shows these at once and
// reads the stored ones after its first frame.
struct TRecentesConhecidos
{
    // The user the list belongs to; a different current user forces a new read.
    int usuario = 0;
    bool lidos = false;
    QStringList lista;
};
TRecentesConhecidos g_recentes;
} // namespace

// Reads the stored list only when nothing was read yet or the user changed; otherwise the cached
// list is returned.
QStringList TfrSelecionaMenu::recentesConhecidos()
{
    if (!g_recentes.lidos || g_recentes.usuario != WP_CODIGOUSUARIO)
        g_recentes = {WP_CODIGOUSUARIO, true, Recentes()};
    return g_recentes.lista;
}

// Starts from the stored list rather than the cache, so another popup's writes are kept. The name
// moves to the front and the list is cut to MaxRecentes, e.g. A|B|C opening B gives B|A|C. The
// cache then matches what was written.
void TfrSelecionaMenu::registraRecente(const QString &menuName)
{
    QStringList l = Recentes();
    l.removeAll(menuName);
    l.prepend(menuName);
    l = l.mid(0, MaxRecentes);
    TScreenUserConfig::SalvarParaUsuario_Estatico(QStringLiteral("PesquisaTelas"), QStringLiteral("Recentes"),
                                                  l.join(QLatin1Char('|')));
    g_recentes = {WP_CODIGOUSUARIO, true, l};
}

// Recent order is kept; each name takes its first match in the current result, and names the
// filter excludes are skipped.
void TfrSelecionaMenu::adicionaRecentes()
{
    // Only screens the current filter lists anyway: the rows above repeat some of those below.
    QList<TLinhaMenu> recentes;
    for (const QString &nome : recentesConhecidos())
        for (const TLinhaMenu &m : std::as_const(m_resultado))
            if (m.name == nome) {
                recentes << m;
                break;
            }
    if (!recentes.isEmpty())
        adicionaLinhas(recentes, true);
}

// A current row counts only while selected; the filter list's FocusOut clears the selection, so
// afterwards this gives -1.
int TfrSelecionaMenu::filtroSelecionado() const
{
    const QListWidgetItem *atual = m_lbFiltro->currentItem();
    return atual && atual->isSelected() ? m_lbFiltro->row(atual) : -1;
}

// The rule depends on the filter row count c. With c above 2 the picked module becomes the filter.
// With c 2 and a module code of 0 or more, the previous module is restored when there is one.
// Example: c 5, row with code 3 gives FCODSIS 3, FApenasModulo false (c is not 3) and FCODSISANT
// 3. With c 3 and FCODSIS 3, FApenasModulo becomes true.
void TfrSelecionaMenu::setFiltro()
{
    FApenasModulo = false;
    const int r = filtroSelecionado();
    if (r < 0 || r >= m_filtros.size())
        return;
    const int c = m_lbFiltro->count();
    const int codSis = m_filtros.at(r).codSis;
    if (!(c == 2 && codSis >= 0)) {
        if (c > 2)
            FCODSIS = codSis;
        else if (FCODSIS == 0)
            FCODSIS = codSis;
    }
    if (c == 2 && FCODSISANT != 0)
        FCODSIS = FCODSISANT;
    FApenasModulo = (FCODSIS > 0 && c == 3) || (c == 2 && codSis >= 0);
    if (FCODSIS != 0)
        FCODSISANT = FCODSIS;
    ExecuteFiltro();
}

// The text is compared upper-cased, so "Padrão" matches "PADRÃO" and sets 1. Other names look up
// their code; no row or a null code gives -1.
void TfrSelecionaMenu::lbFiltroDblClick()
{
    if (filtroSelecionado() < 0)
        return;
    const QString texto = m_lbFiltro->currentItem()->text().toUpper();
    if (texto != QLatin1String("VOLTAR")) {
        if (texto == QStringLiteral("PADRÃO")) {
            FCODSIS = 1;
        } else {
            TSQLMgrDoPool q;
            q->ComandoSQLParams(QString::fromUtf8(Sql::Busca::CodigoDoModulo), {texto});
            FCODSIS = q->IsEmpty() || q->FN(QStringLiteral("BDCODSIS")).IsNull()
                          ? -1
                          : q->FN(QStringLiteral("BDCODSIS")).AsInteger();
        }
    } else {
        // With FCODSISANT at -1, passoVoltar always ends at FCODSIS -1, so "Voltar" always drops
        // the module filter.
        FCODSISANT = -1;
        passoVoltar();
    }
    ExecuteFiltro();
}

// Example: FCODSIS 5, FCODSISANT 3, c 4 gives FCODSIS 3 and FApenasModulo false. Equal codes, or
// an earlier code of -1 or less, give -1.
void TfrSelecionaMenu::passoVoltar()
{
    const int c = m_lbFiltro->count();
    if (FCODSIS == FCODSISANT && c == 3) {
        FCODSIS = -1;
    } else if (FCODSISANT <= -1) {
        FCODSIS = -1;
    } else {
        FCODSIS = FCODSIS == FCODSISANT ? -1 : FCODSISANT;
        FApenasModulo = FCODSIS > 0 && c == 3;
    }
}

// Steps back only when the first filter row has code -1; in every case the search runs again.
void TfrSelecionaMenu::Voltar()
{
    if (!m_filtros.isEmpty() && m_filtros.first().codSis == -1)
        passoVoltar();
    ExecuteFiltro();
}

// The label joins the layout only once, as indexOf shows. repaint() paints at once, so the message
// is on screen before the loading, which runs on this thread.
void TfrSelecionaMenu::aparenciaCarregando(int codSis)
{
    m_pnPesquisa->hide();
    m_pnDivisao->hide();
    m_pnFiltro->hide();
    m_aparencia->SetDimenssaoTela(false);
    if (m_pnPrincipal->layout()->indexOf(m_lbProcesso) < 0)
        m_pnPrincipal->layout()->addWidget(m_lbProcesso);
    m_lbProcesso->setAlignment(Qt::AlignCenter);
    m_lbProcesso->setWordWrap(true);
    m_lbProcesso->setFont(QFont(QStringLiteral("Lucida Console"), 12));
    m_lbProcesso->setText(QStringLiteral("Aguarde, carregando módulo \"%1\"...").arg(getNomSis(codSis)));
    m_lbProcesso->show();
    repaint();
}

// Undoes aparenciaCarregando and restores the search size.
void TfrSelecionaMenu::aparenciaNormal()
{
    m_lbProcesso->hide();
    m_pnPesquisa->show();
    m_pnDivisao->show();
    m_pnFiltro->show();
    m_aparencia->SetDimenssaoTela(true);
}

// The counter is incremented before the guards, so it counts even when nothing opens. The row
// needs to be current, selected and enabled. The recent list is written before loading, so it is
// written even if the loading throws. FimExecucao then restores the look and closes the popup,
// also on an exception.
void TfrSelecionaMenu::ExecuteMenu()
{
    TResourceCountZYR::Increment(this, 11, 0);
    QListWidgetItem *row = m_lbPesquisa->currentItem();
    if (!row || !row->isSelected() || !row->data(PapelEnabled).toBool())
        return;
    const int codSis = row->data(PapelCodSis).toInt();
    const QString caption = row->data(PapelCaption).toString();
    const QString nome = row->data(PapelMenuName).toString();
    registraRecente(nome);
    aparenciaCarregando(codSis);
    FimExecucao fim{[this] {
        aparenciaNormal();
        repaint();
        close();
    }};
    // The module's menu is triggered only when its system type is known and differs from the
    // current system.
    if (QAction *item = getMenuItemClick(codSis)) {
        const std::optional<TTypeSistema> tipo = TipoDoCodigo(codSis);
        if (tipo && *tipo != WP_SISTEMA)
            item->trigger();
    }
    m_lbProcesso->setText(QStringLiteral("Carregando \"%1\"...").arg(caption));
    repaint();
    const QString codigo = Busca::CodigoRelatorio(nome);
    if (codigo.isEmpty()) {
        FPackages->CarregaForm(Busca::ClasseTela(nome));
    } else {
        QString classe;
        // Systems 2, 3 and 4 have their own report generators; any other code uses the default ZYR
        // one.
        switch (codSis) {
        case 2: classe = QStringLiteral("TfrRelGeradorRelatorioRH"); break;
        case 3: classe = QStringLiteral("TfrRelGeradorRelatorioEF"); break;
        case 4: classe = QStringLiteral("TfrRelatorioPadraoGeradorVMLV"); break;
        default: classe = QStringLiteral("TfrRelatorio_Gerador_Relatorio_Padrao_ZYR"); break;
        }
        // The report may keep its list: it lives as long as the report does.
        auto *lista = new QObject;
        lista->setProperty("Strings", QStringList{semAtalhos(caption), codigo});
        // The report takes ownership of the list; when no report is returned, the list is deleted
        // here.
        if (QWidget *relatorio = TPackages_Padrao_ZYR::CarregaFormParamsObj(classe, m_janela, {lista}))
            lista->setParent(relatorio);
        else
            delete lista;
    }
    TContaProcesso::Inc(0);
}

// The favourite state is read when the menu opens and captured by the action, so the action does
// what its text says.
void TfrSelecionaMenu::menuDaLinha(const QPoint &pos)
{
    QListWidgetItem *row = m_lbPesquisa->itemAt(pos);
    // Report-generator entries open no screen of their own to keep; disabled ones cannot open.
    if (!row || row->data(PapelClasse).toString().isEmpty() || !row->data(PapelEnabled).toBool())
        return;
    m_lbPesquisa->setCurrentItem(row);
    const QString classe = row->data(PapelClasse).toString();
    TControlaFavoritos *controle = TControlaFavoritos::Instancia();
    const bool favorita = controle->EhFavorito(classe);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmLinhaPesquisa"));
    // The menu deletes itself when closed, so each right click makes a new one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *acao =
        menu->addAction(favorita ? QStringLiteral("Remover dos favoritos") : QStringLiteral("Adicionar aos favoritos"));
    acao->setObjectName(QStringLiteral("acFavorito"));
    const QString caption = row->data(PapelCaption).toString();
    const QString dir = row->data(PapelCaminho).toString();
    const int codSis = row->data(PapelCodSis).toInt();
    // The path is dir + '\' + caption, e.g. "Cadastros\Empresas", or the caption alone when there
    // is no dir.
    connect(acao, &QAction::triggered, this, [=] {
        if (favorita)
            controle->RemoverFavorito(classe);
        else
            controle->AdicionarFavorito(
                {classe, caption, dir.isEmpty() ? caption : dir + QLatin1Char('\\') + caption, codSis, 0});
    });
    menu->popup(m_lbPesquisa->viewport()->mapToGlobal(pos));
}

// A newly active window makes the next listing select a row and focus the result list.
bool TfrSelecionaMenu::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FActivate = true;
    return QWidget::event(e);
}

void TfrSelecionaMenu::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The main window takes no input while the popup shows.
    if (m_janela)
        m_janela->setEnabled(false);
    aparenciaNormal();
    // The field's font is reset to 8 points, plain, on every opening.
    QFont fonte = m_edPesquisa->font();
    fonte.setPointSize(8);
    fonte.setBold(false);
    fonte.setItalic(false);
    m_edPesquisa->setFont(fonte);
    m_lbProcesso->hide();
    // The first opening reads the privileges and checks the menu tables; later ones open on what
    // is known and read it all again right after the first frame (ConcluiAbertura), so the key
    // shows the popup at once. An index not built yet is built on a worker; the statements answer
    // meanwhile, with the same rows.
    if (!m_jaAberto) {
        TMenuGroup::ReLoadPrivilegios();
        if (m_indice)
            m_indice->PreparaEmSegundoPlano();
        m_jaAberto = true;
    } else {
        m_revisaoPendente = true;
        // The viewport's paint event is the sign of the first frame; eventFilter removes this
        // filter once the reading is done.
        m_lbPesquisa->viewport()->installEventFilter(this);
        // Should no frame come (a hidden screen), the reading is not put off for long.
        QTimer::singleShot(250, this, [this] { ConcluiAbertura(); });
    }
    abreNoModuloAtual();
    m_edPesquisa->setFocus();
}

// Starts from the module of the running system when a filter row has one. Rows with code 0 or less
// are skipped. When none match, all results are listed.
void TfrSelecionaMenu::abreNoModuloAtual()
{
    // The filter rows first: the current module's row, when there is one, sets the filter the
    // rows are listed with, so they are built once.
    executaFiltro(false);
    FApenasModulo = false;
    for (int i = 0; i < m_filtros.size(); ++i) {
        const std::optional<TTypeSistema> tipo = m_filtros[i].codSis > 0 ? TipoDoCodigo(m_filtros[i].codSis) : std::nullopt;
        if (tipo && *tipo == WP_SISTEMA) {
            m_lbFiltro->setCurrentRow(i);
            setFiltro();
            return;
        }
    }
    montaLinhas();
}

// One run per opening: whichever of the timer, the first paint or the first input comes first does
// the work, and the later ones return false. Privileges are snapshotted before the reload so a
// change is seen. Recents are compared with the cache, and an index that reports preparation
// counts as a change too. Returns true only when the list was rebuilt.
bool TfrSelecionaMenu::ConcluiAbertura()
{
    if (!m_revisaoPendente)
        return false;
    m_revisaoPendente = false;
    m_lbPesquisa->viewport()->removeEventFilter(this);
    const QStringList privilegios = TMenuGroup::Privilegios();
    const bool master = TMenuGroup::GrupoMaster();
    TMenuGroup::ReLoadPrivilegios();
    bool mudou = privilegios != TMenuGroup::Privilegios() || master != TMenuGroup::GrupoMaster();
    const QStringList recentes = Recentes();
    if (recentes != g_recentes.lista || g_recentes.usuario != WP_CODIGOUSUARIO) {
        g_recentes = {WP_CODIGOUSUARIO, true, recentes};
        mudou = true;
    }
    if (m_indice && m_indice->PreparaEmSegundoPlano())
        mudou = true;
    if (!mudou || !isVisible())
        return false;
    // The same filter state with the new readings; the focus stays where the opening put it.
    QPointer<QWidget> foco = focusWidget();
    ExecuteFiltro();
    if (foco)
        foco->setFocus();
    return true;
}

// FClosing keeps the textChanged handler from searching while the field is cleared. Resetting
// FCODSIS makes the next opening start with no module chosen.
void TfrSelecionaMenu::hideEvent(QHideEvent *e)
{
    if (m_revisaoPendente) {
        m_revisaoPendente = false;
        m_lbPesquisa->viewport()->removeEventFilter(this);
    }
    FClosing = true;
    m_edPesquisa->clear();
    FClosing = false;
    FCODSIS = -1;
    if (m_janela)
        m_janela->setEnabled(true);
    QWidget::hideEvent(e);
}

// Checked before any control's own keys. Ctrl+3 picks the filter row whose order is 3. Ctrl+digit
// is consumed even when no row has that order.
bool TfrSelecionaMenu::teclaGlobal(QKeyEvent *e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (ctrl && e->key() == Qt::Key_Z) {
        Voltar();
        return true;
    }
    if (ctrl && e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9) {
        const int digito = e->key() - Qt::Key_0;
        for (int i = 0; i < m_filtros.size(); ++i)
            if (m_filtros[i].ordem == digito && !m_filtros[i].ordemNula) {
                m_lbFiltro->setCurrentRow(i);
                setFiltro();
                break;
            }
        return true;
    }
    return false;
}

// Enter and Down set FActivate, so the listing selects its first row and moves focus to the
// results.
bool TfrSelecionaMenu::teclaPesquisa(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        m_edPesquisa->clear();
        FCODSIS = -1;
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FActivate = true;
        ExecuteFiltro();
        return true;
    case Qt::Key_Down:
        FActivate = true;
        ExecuteFiltro();
        m_lbPesquisa->setFocus();
        return true;
    default:
        return false;
    }
}

// Down, PageDown or Ctrl+End on the last row adds the next page and returns false, so the list
// still handles the key and moves into the new rows. Up on the first row goes back to the field;
// Left is swallowed.
bool TfrSelecionaMenu::teclaResultado(QKeyEvent *e)
{
    const int linha = m_lbPesquisa->currentRow();
    const bool ultima = linha >= 0 && linha == m_lbPesquisa->count() - 1;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ExecuteMenu();
        return true;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        if (ultima)
            LoadPesquisa();
        return false;
    case Qt::Key_End:
        if (ultima && (e->modifiers() & Qt::ControlModifier))
            LoadPesquisa();
        return false;
    case Qt::Key_Up:
        if (linha == 0) {
            m_edPesquisa->setFocus();
            return true;
        }
        return false;
    case Qt::Key_Right:
        focaFiltro();
        return true;
    case Qt::Key_Left:
        return true;
    case Qt::Key_Escape:
        m_edPesquisa->setFocus();
        return true;
    default:
        return false;
    }
}

// A selection is made only when none exists, so a module row the focus handler selected is kept.
void TfrSelecionaMenu::focaFiltro()
{
    m_lbFiltro->setFocus();
    if (filtroSelecionado() < 0 && m_lbFiltro->count() > 0)
        m_lbFiltro->setCurrentRow(0);
}

bool TfrSelecionaMenu::teclaOutros(QKeyEvent *e)
{
    // The search button, or any other control Tab reached: the keys lead back to the lists.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        FActivate = true;
        ExecuteFiltro();
        m_lbPesquisa->setFocus();
        return true;
    case Qt::Key_Right:
        focaFiltro();
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Left:
        m_edPesquisa->setFocus();
        return true;
    default:
        return false;
    }
}

// Enter applies the filter row; Right is swallowed because the filter is the rightmost column.
bool TfrSelecionaMenu::teclaFiltro(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        setFiltro();
        return true;
    case Qt::Key_Left:
        m_lbPesquisa->setFocus();
        return true;
    case Qt::Key_Right:
        return true;
    case Qt::Key_Escape:
        m_edPesquisa->setFocus();
        return true;
    default:
        return false;
    }
}

// While an opening's reading is pending, the paint queues ConcluiAbertura to run after the frame,
// and input forces it before the event is handled. Keys go to teclaGlobal first, then to the
// handler of the control that got them; their answer is returned directly. Focus entering the
// filter list selects the row of the current module, and leaving clears the selection.
bool TfrSelecionaMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (m_revisaoPendente) {
        switch (event->type()) {
        case QEvent::Paint:
            // After the frame is on screen.
            if (watched == m_lbPesquisa->viewport())
                QMetaObject::invokeMethod(this, &TfrSelecionaMenu::ConcluiAbertura, Qt::QueuedConnection);
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The user acts on what the stored state says, never on the opening's guess.
            ConcluiAbertura();
            break;
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        if (teclaGlobal(e))
            return true;
        if (watched == m_edPesquisa)
            return teclaPesquisa(e);
        if (watched == m_lbPesquisa)
            return teclaResultado(e);
        if (watched == m_lbFiltro)
            return teclaFiltro(e);
        return teclaOutros(e);
    } else if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_llPesquisa) {
            m_edPesquisa->setFocus();
            return true;
        }
        if (watched == m_image1) {
            close();
            return true;
        }
    } else if (watched == m_lbFiltro && event->type() == QEvent::FocusIn) {
        for (int i = 0; i < m_filtros.size(); ++i)
            if (m_filtros[i].codSis == FCODSIS) {
                m_lbFiltro->setCurrentRow(i);
                break;
            }
    } else if (watched == m_lbFiltro && event->type() == QEvent::FocusOut) {
        m_lbFiltro->clearSelection();
    }
    return QWidget::eventFilter(watched, event);
}
