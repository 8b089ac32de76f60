/*
 * Builds a content screen with a gradient header band, a list of dated rows and a text browser
 * below the list. Rows come from adicionaLinha, which stores each row's page text in
 * wListaComplete at that row's index. Selecting a row renders its page, writes it to the temporary
 * file FArq and points the browser at that file. A failed write is retried on a timer, and a
 * generation counter drops retries that belong to a row no longer selected. TfrNoticias fills the
 * rows from atunews.zyr and selects the first one.
 */
#include "tfrnoticias.h"

#include "noticias.h"
#include "programfolder.h"
#include "temas.h"
#include "utilforms.h"
#include "windowmenu.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QSaveFile>
#include <QKeyEvent>
#include <QSplitter>
#include <QTemporaryFile>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcNoticias, "kelmo.desktop.noticias", QtWarningMsg)

namespace {
// Background of the even rows when no theme of the suite is active; odd rows keep the list's
// default background.
const QColor kLinhaPar(0xEE, 0xEE, 0xEE);

// Right-hand end colour of the header gradient.
const QColor kFimCabecalho(0x9c, 0xc3, 0xe6);

// The 41-pixel header band.
class TCabecalhoGradiente : public QWidget
{
public:
    TCabecalhoGradiente(const QString &titulo, QWidget *pai) : QWidget(pai)
    {
        setObjectName(QStringLiteral("Chart1"));
        setFixedHeight(41);
        m_rotulo = new QLabel(titulo, this);
        m_rotulo->setObjectName(QStringLiteral("lbTitulo"));
        QFont f = m_rotulo->font();
        f.setPixelSize(24);
        f.setBold(true);
        m_rotulo->setFont(f);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(10, 0, 0, 0);
        l->addWidget(m_rotulo);
        // A theme of the suite starts the band with its window colour.
        m_inicio = TTemasZYR::EstiloPersonalizado() ? TTemasZYR::Cores().janela : palette().color(QPalette::Window);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The gradient runs horizontally across the full width: m_inicio at the left edge and
        // kFimCabecalho at the right edge.
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, m_inicio);
        g.setColorAt(1, kFimCabecalho);
        p.fillRect(rect(), g);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The title is read over the stretch of the band under it.
        const int fim = 10 + m_rotulo->fontMetrics().horizontalAdvance(m_rotulo->text());
        // Clamped to 1 so the divisions below never divide by zero before the widget has a width.
        const double largura = qMax(1, width());
        QPalette pal = m_rotulo->palette();
        pal.setColor(QPalette::WindowText,
                     TTemasZYR::Legivel(palette().color(QPalette::WindowText),
                                        {TTemasZYR::Mistura(m_inicio, kFimCabecalho, 10 / largura),
                                         TTemasZYR::Mistura(m_inicio, kFimCabecalho, fim / largura)}));
        m_rotulo->setPalette(pal);
    }

private:
    QLabel *m_rotulo = nullptr;
    QColor m_inicio;
};
} // namespace

// A single shared value returned by reference, so a caller can change the wait for every later
// read; it starts at 1000 ms.
int &TfrListaConteudo::EsperaLeitura()
{
    static int espera = 1000;
    return espera;
}

std::optional<QByteArray> TfrListaConteudo::LeArquivo(const QString &nome, int tentativas, int esperaMs)
{
    // Sleeps only between attempts, never before the first one, and blocks the calling thread.
    // Example: 5 attempts with a 1000 ms wait sleep at most 4 s. Zero attempts return nullopt
    // without opening the file.
    for (int i = 0; i < tentativas; ++i) {
        if (i > 0 && esperaMs > 0)
            QThread::msleep(esperaMs);
        QFile f(TProgramFolder::file(nome));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    return std::nullopt;
}

TfrListaConteudo::TfrListaConteudo(const QString &nome, const QString &titulo, QWidget *parent) : QWidget(parent)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    // The screen is deleted when it closes, so its destructor runs and removes the page file.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 480);

    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(new TCabecalhoGradiente(titulo, this));

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    m_lista = new QTreeWidget(splitter);
    m_lista->setObjectName(QStringLiteral("Lista"));
    m_lista->setHeaderLabels({QStringLiteral("Data"), QStringLiteral("Título")});
    m_lista->setColumnWidth(0, 75);
    m_lista->setColumnWidth(1, 387);
    m_lista->setRootIsDecorated(false);
    m_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->viewport()->setCursor(Qt::PointingHandCursor);
    // The selected row is read too: its band darkened or lightened as far as its text needs, with
    // room for the thin strokes of the dates.
    QPalette selecao = m_lista->palette();
    // Both colour groups are set, so the selected row keeps the same legible band when the window
    // loses focus.
    for (auto grupo : {QPalette::Active, QPalette::Inactive})
        selecao.setColor(grupo, QPalette::Highlight,
                         TTemasZYR::Legivel(selecao.color(grupo, QPalette::Highlight),
                                            {selecao.color(grupo, QPalette::HighlightedText)}, 5.5));
    m_lista->setPalette(selecao);
    m_wb = new QTextBrowser(splitter);
    m_wb->setObjectName(QStringLiteral("WB"));
    // The browser does not follow links itself; only the handler below reacts to a click.
    m_wb->setOpenLinks(false);
    // Only links to web pages are left in the page; they open in the desktop's browser.
    connect(m_wb, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        // Links with any other scheme, including local files, are ignored.
        if (url.scheme() == u"http" || url.scheme() == u"https")
            QDesktopServices::openUrl(url);
    });
    // Extra height is split one part to the list and two parts to the page.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    coluna->addWidget(splitter, 1);

    // currentItemChanged also fires with a null item, for example when the list empties; the row
    // index maps straight into wListaComplete.
    connect(m_lista, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *atual) {
        if (atual)
            ListaSelectItem(m_lista->indexOfTopLevelItem(atual));
    });

    // The XXXXXX part is replaced with a unique name. Auto-removal is turned off so the file
    // outlives this local object, and the destructor deletes it. If open fails, FArq stays empty
    // and no page is ever shown.
    QTemporaryFile temporario(QDir::tempPath() + QStringLiteral("/kelmo_noticia_XXXXXX.html"));
    temporario.setAutoRemove(false);
    if (temporario.open())
        FArq = temporario.fileName();
}

TfrListaConteudo::~TfrListaConteudo()
{
    if (!FArq.isEmpty())
        QFile::remove(FArq);
}

void TfrListaConteudo::fecha()
{
    // Inside an MDI area, the subwindow frame is closed, which closes this screen with it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

// Esc closes the screen from whichever of its controls has the focus (none of them uses it).
void TfrListaConteudo::keyPressEvent(QKeyEvent *event)
{
    // Only Esc with no modifier closes the screen; other key combinations go to the base handler.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        fecha();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrListaConteudo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    TWindowMenu_ZYR::instancia()->AtualizaMenu();
}

void TfrListaConteudo::closeEvent(QCloseEvent *event)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // The subwindow is passed when the screen sits in one; otherwise the screen itself is passed.
    TWindowMenu_ZYR::instancia()->RemoveFormMenu(sub ? static_cast<QWidget *>(sub) : this);
    QWidget::closeEvent(event);
}

void TfrListaConteudo::adicionaLinha(const QString &data, const QString &titulo, const QString &pagina)
{
    auto *item = new QTreeWidgetItem(m_lista, {data, titulo});
    // The new item was appended at the end, so linha is the index of the last row.
    const int linha = m_lista->indexOfTopLevelItem(item);
    if (TTemasZYR::EstiloPersonalizado()) {
        // The theme's text on its two row tones.
        const TCoresEstilo cores = TTemasZYR::Cores();
        for (int c = 0; c < 2; ++c) {
            // Rows 0, 2, 4 and so on get the darker tone, and the others get the grid tone.
            item->setBackground(c, linha % 2 == 0 ? cores.sombra3DEscura : cores.grade);
            item->setForeground(c, cores.textoJanela);
        }
    } else {
        for (int c = 0; c < 2; ++c) {
            if (linha % 2 == 0)
                item->setBackground(c, kLinhaPar);
            item->setForeground(c, Qt::black);
        }
    }
    // Must be called once per row, in row order, so that row n's page stays at index n.
    wListaComplete << pagina;
}

void TfrListaConteudo::selecionaPrimeira()
{
    // The dates stay whole in the workstation's font.
    m_lista->resizeColumnToContents(0);
    // Fits the date column to its contents but keeps it at least 75 px wide.
    m_lista->setColumnWidth(0, qMax(75, m_lista->columnWidth(0)));
    // Making the first row current fires currentItemChanged, which loads its page. With no rows,
    // nothing is selected and the browser stays empty.
    if (m_lista->topLevelItemCount() > 0)
        m_lista->setCurrentItem(m_lista->topLevelItem(0));
}

void TfrListaConteudo::ListaSelectItem(int linha)
{
    // Indices outside the stored pages are ignored.
    if (linha < 0 || linha >= wListaComplete.size())
        return;
    // The page is rendered with the screen's own base and text colours.
    const QString pagina = paginaNoticia(wListaComplete.at(linha), palette().color(QPalette::Base),
                                         palette().color(QPalette::Text));
    // Raising the generation cancels any retry still pending from an earlier selection.
    ++m_geracao;
    // Clearing first keeps the previous page from showing while a write is still being retried.
    m_wb->clear();
    tentaGravar(pagina, kTentativasPagina);
}

bool TfrListaConteudo::gravaPagina(const QString &pagina)
{
    if (FArq.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces FArq only on commit, so the browser never
    // reads a half-written page.
    QSaveFile f(FArq);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(pagina.toUtf8());
    return f.commit();
}

void TfrListaConteudo::tentaGravar(const QString &pagina, int restantes)
{
    if (gravaPagina(pagina)) {
        const QUrl url = QUrl::fromLocalFile(FArq);
        // FArq is the same for every row. Once the browser already shows it, reload re-reads the
        // new contents.
        if (m_wb->source() == url)
            m_wb->reload();
        else
            m_wb->setSource(url, QTextDocument::HtmlResource);
        return;
    }
    // restantes counts this attempt. With kTentativasPagina at 10, a page gets up to 10 writes
    // over about 4.5 s (nine 500 ms waits).
    if (restantes <= 1) {
        qCWarning(lcNoticias).noquote() << "Página não gravada, não exibida:" << FArq;
        return;
    }
    const int geracao = m_geracao;
    // The timer is tied to this screen, so it does not fire after the screen is deleted.
    QTimer::singleShot(500, this, [this, pagina, restantes, geracao] {
        if (geracao == m_geracao) // another row was selected meanwhile
            tentaGravar(pagina, restantes - 1);
    });
}

TfrNoticias::TfrNoticias(QWidget *parent)
    : TfrListaConteudo(QStringLiteral("TfrNoticias"), QStringLiteral("Notícias"), parent)
{
    // Up to 5 attempts, with the shared wait between them.
    const auto conteudo = LeArquivo(QStringLiteral("atunews.zyr"), 5, EsperaLeitura());
    if (conteudo) {
        const TArquivoNoticias arquivo = parseNoticias(*conteudo);
        for (const TNoticia &n : arquivo.itens)
            adicionaLinha(n.data, tituloNoticia(n), htmlSeguro(n.texto));
        // Rows already parsed from the file are still shown after it is deleted.
        if (arquivo.temLinhaCurta) {
            // The server writes the file again; a damaged one is not kept.
            QFile::remove(TProgramFolder::file(QStringLiteral("atunews.zyr")));
            m_apagou = true;
        }
    }
    // Also runs when the file could not be read; the list then stays empty.
    selecionaPrimeira();
}
