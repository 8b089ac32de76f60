#include "tfrnoticias.h"

#include "noticias.h"
#include "programfolder.h"
#include "utilforms.h"
#include "windowmenu.h"

#include <QCloseEvent>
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
const QColor kLinhaPar(0xEE, 0xEE, 0xEE);

// The 41-pixel header band.
class TCabecalhoGradiente : public QWidget
{
public:
    TCabecalhoGradiente(const QString &titulo, QWidget *pai) : QWidget(pai)
    {
        setObjectName(QStringLiteral("Chart1"));
        setFixedHeight(41);
        auto *rotulo = new QLabel(titulo, this);
        rotulo->setObjectName(QStringLiteral("lbTitulo"));
        QFont f = rotulo->font();
        f.setPixelSize(24);
        f.setBold(true);
        rotulo->setFont(f);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(10, 0, 0, 0);
        l->addWidget(rotulo);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, palette().color(QPalette::Window));
        g.setColorAt(1, QColor(0x9c, 0xc3, 0xe6));
        p.fillRect(rect(), g);
    }
};
} // namespace

int &TfrListaConteudo::EsperaLeitura()
{
    static int espera = 1000;
    return espera;
}

std::optional<QByteArray> TfrListaConteudo::LeArquivo(const QString &nome, int tentativas, int esperaMs)
{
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
    m_wb = new QTextBrowser(splitter);
    m_wb->setObjectName(QStringLiteral("WB"));
    m_wb->setOpenLinks(false);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    coluna->addWidget(splitter, 1);

    connect(m_lista, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *atual) {
        if (atual)
            ListaSelectItem(m_lista->indexOfTopLevelItem(atual));
    });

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
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

// Esc closes the screen from whichever of its controls has the focus (none of them uses it).
void TfrListaConteudo::keyPressEvent(QKeyEvent *event)
{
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
    TWindowMenu_ZYR::instancia()->RemoveFormMenu(sub ? static_cast<QWidget *>(sub) : this);
    QWidget::closeEvent(event);
}

void TfrListaConteudo::adicionaLinha(const QString &data, const QString &titulo, const QString &pagina)
{
    auto *item = new QTreeWidgetItem(m_lista, {data, titulo});
    const int linha = m_lista->indexOfTopLevelItem(item);
    if (linha % 2 == 0)
        for (int c = 0; c < 2; ++c)
            item->setBackground(c, kLinhaPar);
    for (int c = 0; c < 2; ++c)
        item->setForeground(c, Qt::black);
    wListaComplete << pagina;
}

void TfrListaConteudo::selecionaPrimeira()
{
    // The dates stay whole in the workstation's font.
    m_lista->resizeColumnToContents(0);
    m_lista->setColumnWidth(0, qMax(75, m_lista->columnWidth(0)));
    if (m_lista->topLevelItemCount() > 0)
        m_lista->setCurrentItem(m_lista->topLevelItem(0));
}

void TfrListaConteudo::ListaSelectItem(int linha)
{
    if (linha < 0 || linha >= wListaComplete.size())
        return;
    const QString pagina = paginaNoticia(wListaComplete.at(linha), palette().color(QPalette::Base),
                                         palette().color(QPalette::Text));
    ++m_geracao;
    m_wb->clear();
    tentaGravar(pagina, kTentativasPagina);
}

bool TfrListaConteudo::gravaPagina(const QString &pagina)
{
    if (FArq.isEmpty())
        return false;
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
        if (m_wb->source() == url)
            m_wb->reload();
        else
            m_wb->setSource(url, QTextDocument::HtmlResource);
        return;
    }
    if (restantes <= 1) {
        qCWarning(lcNoticias).noquote() << "Página não gravada, não exibida:" << FArq;
        return;
    }
    const int geracao = m_geracao;
    QTimer::singleShot(500, this, [this, pagina, restantes, geracao] {
        if (geracao == m_geracao) // another row was selected meanwhile
            tentaGravar(pagina, restantes - 1);
    });
}

TfrNoticias::TfrNoticias(QWidget *parent)
    : TfrListaConteudo(QStringLiteral("TfrNoticias"), QStringLiteral("Notícias"), parent)
{
    const auto conteudo = LeArquivo(QStringLiteral("atunews.zyr"), 5, EsperaLeitura());
    if (conteudo) {
        const TArquivoNoticias arquivo = parseNoticias(*conteudo);
        for (const TNoticia &n : arquivo.itens)
            adicionaLinha(n.data, tituloNoticia(n), htmlSeguro(n.texto));
        if (arquivo.temLinhaCurta) {
            // The server writes the file again; a damaged one is not kept.
            QFile::remove(TProgramFolder::file(QStringLiteral("atunews.zyr")));
            m_apagou = true;
        }
    }
    selecionaPrimeira();
}
