/*
 * Shows the user's favourite screens in a frameless popup list and opens the chosen one.
 * TFavoritosKelmo wires the main window to the popup: the toolbar button, the background's context
 * menu and the controller's change notification. OnNotifyFavoritos rebuilds the rows: the grouping
 * check box first, then either a placeholder or one row per favourite. OpenPoupup and
 * AjustarTamanho size and place the popup from the widest and tallest rows seen. Dragging rows
 * calls MoveLinha, which only marks the order as changed; SalvaIndexFavoritos writes it to the
 * controller when the popup loses activation or the grouping is toggled.
 */
#include "favoritolistboxform.h"

#include "controlafavoritos.h"
#include "controlenomesistema.h"
#include "initpacotes.h"
#include "itemdemenu.h"
#include "modules/trocamodulo.h"
#include "programfolder.h"
#include "resourcebundle.h"
#include "modules/tresourceszyr.h"
#include "screenuserconfig.h"
#include "selecionamenu.h"
#include "sessao.h"
#include "temporizador.h"
#include "tfrkelmo.h"
#include "tpublicas.h"
#include "utilmenus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMainWindow>
#include <QPainter>
#include <QSettings>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

// MIME type for drags inside the popup; the payload is "<list address>:<row>", which lets daLista
// reject drops that come from any other list.
constexpr char kFormatoArrasto[] = "application/x-kelmo-favorito";

// Removes every '&' from the caption, so the text that is measured in OpenPoupup is the same text
// that is painted.
QString semEComercial(QString texto)
{
    return texto.remove(QLatin1Char('&'));
}

// Font for the path line: one point smaller than the list font, but never below 1 point. paint,
// AlturaLinha and OpenPoupup all use it, so measured sizes match what is drawn.
QFont fonteCaminho(QFont f)
{
    f.setPointSizeF(std::max(1.0, f.pointSizeF() - 1));
    return f;
}

// Draws and measures the rows as the favourites popup wants them.
class TDelegadoFavoritos : public QStyledItemDelegate
{
public:
    explicit TDelegadoFavoritos(TFavoritoListBoxForm *form) : QStyledItemDelegate(form), m_form(form) {}

    // The width comes from the option's rect, or from the viewport when that rect has zero width.
    // The height comes from AlturaLinha, which returns the tallest row seen so far, so every row
    // gets the same height.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QListWidget *lb = m_form->ListBox();
        const QListWidgetItem *item = lb->item(index.row());
        return {option.rect.width() > 0 ? option.rect.width() : lb->viewport()->width(),
                item ? m_form->AlturaLinha(item) : 0};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Items without a screen class are left unpainted.
        const QString classe = index.data(TFavoritoListBoxForm::PapelClasseTela).toString();
        if (classe.isEmpty())
            return;
        // Restaura restores the painter on each of the early returns below, as well as at the end.
        p->save();
        struct Restaura
        {
            QPainter *p;
            ~Restaura() { p->restore(); }
        } restaura{p};
        p->setFont(option.font);
        const QRect r = option.rect;
        const bool selecionada = option.state & QStyle::State_Selected;
        p->fillRect(r, selecionada ? option.palette.highlight() : option.palette.base());
        p->setPen(selecionada ? option.palette.highlightedText().color() : option.palette.text().color());
        const QFontMetrics fm(option.font);
        // Check-box row: a 13x13 indicator near the left edge, ticked from FavoritosPorModulos,
        // with the caption to its right and a grey line under the row.
        if (classe == TFavoritoListBoxForm::ClasseCheckBox) {
            QStyleOptionButton caixa;
            caixa.rect = QRect(r.left() + 7, r.top() + 8 - 4, 13, 13);
            caixa.state = QStyle::State_Enabled | (m_form->FavoritosPorModulos ? QStyle::State_On : QStyle::State_Off);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &caixa, p);
            p->drawText(QPoint(caixa.rect.right() + 7, r.top() + 7 + fm.ascent() - 4),
                        index.data(TFavoritoListBoxForm::PapelCaption).toString());
            p->setPen(Qt::gray);
            p->drawLine(r.bottomLeft(), r.bottomRight());
            return;
        }
        const QIcon icone = index.data(Qt::DecorationRole).value<QIcon>();
        int esquerda = r.left() + 2;
        // Placeholder row: an optional 24px icon, centred vertically, followed by the caption in
        // bold and centred vertically.
        if (classe == TFavoritoListBoxForm::ClasseVazia) {
            if (!icone.isNull()) {
                icone.paint(p, QRect(esquerda, r.top() + (r.height() - 24) / 2, 24, 24));
                esquerda += 28;
            }
            QFont negrito = option.font;
            negrito.setBold(true);
            p->setFont(negrito);
            p->drawText(QRect(esquerda, r.top(), r.width() - esquerda, r.height()), Qt::AlignVCenter,
                        index.data(TFavoritoListBoxForm::PapelCaption).toString());
            return;
        }
        // Favourite rows: icon at the top left, caption on the first line, and the path below it
        // in the smaller font, one caption line-height lower.
        if (!icone.isNull()) {
            icone.paint(p, QRect(r.left() + 2, r.top() + 2, 24, 24));
            esquerda += 28;
        }
        const QString caption = semEComercial(index.data(TFavoritoListBoxForm::PapelCaption).toString());
        p->drawText(QPoint(esquerda, r.top() + 2 + fm.ascent()), caption);
        const QFont pequena = fonteCaminho(option.font);
        p->setFont(pequena);
        p->drawText(QPoint(esquerda, r.top() + 2 + fm.height() + QFontMetrics(pequena).ascent()),
                    index.data(TFavoritoListBoxForm::PapelCaminho).toString());
    }

private:
    TFavoritoListBoxForm *m_form;
};

// Icons are cached by resource name for the life of the program. A name that fails to load is
// stored as a null icon, so it is not loaded again.
QIcon iconeRecurso(const QString &nome)
{
    static QHash<QString, QIcon> cache;
    if (const auto it = cache.constFind(nome); it != cache.constEnd())
        return *it;
    const QImage imagem = FKelmoResource().loadImage(nome);
    const QIcon icone = imagem.isNull() ? QIcon() : QIcon(QPixmap::fromImage(imagem));
    cache.insert(nome, icone);
    return icone;
}

} // namespace

TListaFavoritos::TListaFavoritos(TFavoritoListBoxForm *form) : QListWidget(form), m_form(form)
{
    setObjectName(QStringLiteral("FListBox"));
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // Drags start here (see mouseMoveEvent); the view itself only receives drops.
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMinimumSize(1, 1); // the popup's sizing decides, even below the list's usual minimum
}

void TListaFavoritos::mousePressEvent(QMouseEvent *e)
{
    QListWidget::mousePressEvent(e);
    // A drag start point is only recorded for the left button; (-1,-1) means no drag is pending.
    m_inicioArrasto = e->button() == Qt::LeftButton ? e->position().toPoint() : QPoint(-1, -1);
}

void TListaFavoritos::mouseMoveEvent(QMouseEvent *e)
{
    const QListWidgetItem *arrastada = currentItem();
    // A drag starts only when all of these hold: the left button is held, a start point was
    // recorded, the current row is not the check box, and the pointer has moved at least
    // startDragDistance (Manhattan distance). Resetting the start point makes one press start at
    // most one drag.
    if ((e->buttons() & Qt::LeftButton) && m_inicioArrasto.x() >= 0 && arrastada &&
        arrastada->data(TFavoritoListBoxForm::PapelClasseTela).toString() != TFavoritoListBoxForm::ClasseCheckBox &&
        (e->position().toPoint() - m_inicioArrasto).manhattanLength() >= QApplication::startDragDistance()) {
        m_inicioArrasto = QPoint(-1, -1);
        auto *drag = new QDrag(this);
        drag->setMimeData(DadosArrasto(row(arrastada)));
        drag->exec(Qt::MoveAction);
        drag->deleteLater();
        return;
    }
    // With no button held, the current row follows the pointer and the tooltip shows its path.
    // Moving off every row clears both.
    if (e->buttons() == Qt::NoButton) {
        QListWidgetItem *sob = itemAt(e->position().toPoint());
        setCurrentItem(sob);
        if (!sob)
            clearSelection();
        setToolTip(sob ? sob->data(TFavoritoListBoxForm::PapelCaminho).toString() : QString());
    }
    QListWidget::mouseMoveEvent(e);
}

void TListaFavoritos::mouseReleaseEvent(QMouseEvent *e)
{
    // The row is looked up before the base class handles the release. A left click on the
    // check-box row toggles the grouping by module.
    const QListWidgetItem *sob = itemAt(e->position().toPoint());
    QListWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && sob &&
        sob->data(TFavoritoListBoxForm::PapelClasseTela).toString() == TFavoritoListBoxForm::ClasseCheckBox)
        m_form->AlternaPorModulos();
}

QMimeData *TListaFavoritos::DadosArrasto(int linha) const
{
    auto *dados = new QMimeData;
    dados->setData(QString::fromLatin1(kFormatoArrasto),
                   QByteArray::number(quintptr(this)) + ':' + QByteArray::number(linha));
    return dados;
}

bool TListaFavoritos::daLista(const QDropEvent *e) const
{
    // Only rows of this very list: the data names it.
    const QByteArray dados = e->mimeData() ? e->mimeData()->data(QString::fromLatin1(kFormatoArrasto)) : QByteArray();
    // Compares the address part of the payload with this list. A foreign drag, or one without the
    // format, yields an empty or different first field.
    return dados.split(':').value(0) == QByteArray::number(quintptr(this));
}

// Refuses a drop when the row under the pointer or the dragged row is the check box, so that row
// always stays where it is.
bool TListaFavoritos::aceita(const QDropEvent *e) const
{
    if (!daLista(e))
        return false;
    const auto ehCheckBox = [](const QListWidgetItem *i) {
        return i && i->data(TFavoritoListBoxForm::PapelClasseTela).toString() == TFavoritoListBoxForm::ClasseCheckBox;
    };
    return !ehCheckBox(itemAt(e->position().toPoint())) && !ehCheckBox(currentItem());
}

void TListaFavoritos::dragEnterEvent(QDragEnterEvent *e)
{
    // Entry only checks where the drag comes from; the target row is checked on each move and on
    // the drop.
    if (daLista(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TListaFavoritos::dragMoveEvent(QDragMoveEvent *e)
{
    if (aceita(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TListaFavoritos::dropEvent(QDropEvent *e)
{
    if (!aceita(e)) {
        e->ignore();
        return;
    }
    const QListWidgetItem *alvo = itemAt(e->position().toPoint());
    // Dropping below the last row moves the dragged row to the end.
    const int para = alvo ? row(alvo) : count() - 1;
    m_form->MoveLinha(currentRow(), para);
    e->acceptProposedAction();
}

// The popup is a frameless tool window that stays on top, 200x600 until AjustarTamanho sizes it.
TFavoritoListBoxForm::TFavoritoListBoxForm(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("FavoritoListBoxForm"));
    setAccessibleName(QStringLiteral("Favoritos"));
    setGeometry(0, 0, 200, 600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FListBox = new TListaFavoritos(this);
    FListBox->setItemDelegate(new TDelegadoFavoritos(this));
    layout->addWidget(FListBox);
    // Double-clicks on the check-box row are ignored. Other rows pass their caption, screen class
    // and system code to OnDblClick when it is set.
    connect(FListBox, &QListWidget::itemDoubleClicked, this, [this] {
        const QListWidgetItem *item = FListBox->currentItem();
        if (!item || item->data(PapelClasseTela).toString() == ClasseCheckBox)
            return;
        if (OnDblClick)
            OnDblClick(item->data(PapelCaption).toString(), item->data(PapelClasseTela).toString(),
                       item->data(PapelSistema).toInt());
    });
}

void TFavoritoListBoxForm::LimpaFavoritos()
{
    FListBox->clear();
    AjustarTamanho(nullptr, x(), y());
}

// The item text holds the caption and the path separated by CRLF, and AlturaLinha splits it again.
// The placeholder gets an empty path, and the check box only its caption. Only the check-box row
// has dragging turned off.
QListWidgetItem *TFavoritoListBoxForm::AddItemFavoritos(const QString &caption, const QString &classe,
                                                        const QString &caminho, int sistema, int index,
                                                        const QIcon &icone)
{
    auto *item = new QListWidgetItem(FListBox);
    const QString texto = classe == ClasseCheckBox ? caption
                          : classe == ClasseVazia  ? caption + QStringLiteral("\r\n\r\n")
                                                   : caption + QStringLiteral("\r\n") + caminho;
    item->setText(texto);
    item->setData(PapelCaption, caption);
    item->setData(PapelClasseTela, classe);
    item->setData(PapelCaminho, caminho);
    item->setData(PapelSistema, sistema);
    item->setData(PapelIndex, index);
    item->setData(Qt::DecorationRole, icone);
    if (classe == ClasseCheckBox)
        item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
    return item;
}

// The check-box row gets the height of "Wg" plus 8 and leaves FHeighItens untouched. Other rows
// add the caption height, the path height and 4, using "Wg" for an empty part. FHeighItens only
// grows: caption 16 and path 14 give 34, but if 36 was seen earlier, 36 is returned.
int TFavoritoListBoxForm::AlturaLinha(const QListWidgetItem *item)
{
    const QFontMetrics fm(FListBox->font());
    if (item->data(PapelClasseTela).toString() == ClasseCheckBox)
        return fm.boundingRect(QStringLiteral("Wg")).height() + 8;
    const QString texto = item->text();
    const qsizetype quebra = texto.indexOf(QStringLiteral("\r\n"));
    const QString caption = quebra < 0 ? texto : texto.left(quebra);
    const QString caminho = quebra < 0 ? QString() : texto.mid(quebra + 2);
    const QFontMetrics pequena(fonteCaminho(FListBox->font()));
    const int h = fm.boundingRect(caption.isEmpty() ? QStringLiteral("Wg") : caption).height() +
                  pequena.boundingRect(caminho.isEmpty() ? QStringLiteral("Wg") : caminho).height() + 4;
    FHeighItens = std::max(FHeighItens, h);
    return FHeighItens;
}

// FWidthItens grows to the widest caption or path plus 30, with the bold font for the placeholder;
// it never shrinks. The popup is activated because a deactivation event hides it again.
void TFavoritoListBoxForm::OpenPoupup(QWidget *control, int x, int y)
{
    const QFontMetrics fm(FListBox->font());
    QFont negrito = FListBox->font();
    negrito.setBold(true);
    const QFontMetrics fmNegrito(negrito);
    const QFontMetrics pequena(fonteCaminho(FListBox->font()));
    for (int i = 0; i < FListBox->count(); ++i) {
        const QListWidgetItem *item = FListBox->item(i);
        const bool vazia = item->data(PapelClasseTela).toString() == ClasseVazia;
        const int caption = (vazia ? fmNegrito : fm).horizontalAdvance(semEComercial(item->data(PapelCaption).toString()));
        const int caminho = pequena.horizontalAdvance(item->data(PapelCaminho).toString());
        FWidthItens = std::max({FWidthItens, caption + 30, caminho + 30});
    }
    AjustarTamanho(control, x, y);
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

// Height is rows times FHeighItens plus 2, and width is FWidthItens plus 20. For example, 5 rows
// at 34 give 172.
void TFavoritoListBoxForm::AjustarTamanho(QWidget *control, int x, int y)
{
    // Every row at the tallest height seen (the check-box row is shorter; the designed sizing counts
    // it like the others).
    for (int i = 0; i < FListBox->count(); ++i)
        AlturaLinha(FListBox->item(i));
    const int h = FListBox->count() * FHeighItens + 2;
    const int largura = FWidthItens + 20;
    // Inside a control, the popup is capped at the control's height and pushed back so it ends
    // within the control, then placed from the control's global origin.
    if (control) {
        const int altura = std::min(h, control->height());
        resize(largura, altura);
        if (x + width() > control->width())
            x = control->width() - width();
        if (y + height() > control->height())
            y = control->height() - height();
        move(control->mapToGlobal(QPoint(0, 0)) + QPoint(x, y));
        return;
    }
    // Without a control: with MaxHeight 500, y 400 and h 172, 400+172 is more than 544, so the top
    // becomes 500-172+76 = 404. A list taller than MaxHeight is cut to MaxHeight and placed at
    // TopMax.
    int altura = MaxHeight > 0 ? std::min(h, MaxHeight) : h;
    int topo = y;
    if (MaxHeight > 0 && topo + h > MaxHeight + 44) {
        topo = MaxHeight - h + 76;
        if (h > MaxHeight) {
            altura = MaxHeight;
            topo = TopMax;
        }
    }
    resize(largura, altura);
    move(x, topo);
}

void TFavoritoListBoxForm::LoadFavoritosPorModulos()
{
    // Any case of "True" turns grouping by module on; any other stored text, including none, turns
    // it off. The value is also copied to the controller.
    FavoritosPorModulos =
        TScreenUserConfig::CarregarDoUsuario_Estatico(QStringLiteral("FavoritosPopup"),
                                                      QStringLiteral("ckFavoritosPorModulos"))
            .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    TControlaFavoritos::Instancia()->FavoritosPorModulos = FavoritosPorModulos;
}

void TFavoritoListBoxForm::SaveFavoritosPorModulos()
{
    TScreenUserConfig::SalvarParaUsuario_Estatico(QStringLiteral("FavoritosPopup"),
                                                  QStringLiteral("ckFavoritosPorModulos"),
                                                  FavoritosPorModulos ? QStringLiteral("True") : QStringLiteral("False"));
}

// Only runs after a move. The stored indices of the favourite rows are sorted and handed out again
// in display order, so the set of indices stays the same and only their assignment changes. For
// example, rows showing 3,1,2 become 1,2,3 from top to bottom. The check box and the placeholder
// are skipped.
void TFavoritoListBoxForm::SalvaIndexFavoritos()
{
    if (!FOrdemAlterada)
        return;
    QList<QListWidgetItem *> linhas;
    QList<int> indices;
    for (int i = 0; i < FListBox->count(); ++i) {
        QListWidgetItem *item = FListBox->item(i);
        const QString classe = item->data(PapelClasseTela).toString();
        if (classe == ClasseCheckBox || classe == ClasseVazia)
            continue;
        linhas << item;
        indices << item->data(PapelIndex).toInt();
    }
    std::sort(indices.begin(), indices.end());
    TControlaFavoritos *controle = TControlaFavoritos::Instancia();
    for (qsizetype k = 0; k < linhas.size(); ++k) {
        linhas[k]->setData(PapelIndex, indices[k]);
        controle->UpdateIndexFavorito(linhas[k]->data(PapelClasseTela).toString(), indices[k]);
    }
    FOrdemAlterada = false;
    controle->ReloadOrdenacao();
}

void TFavoritoListBoxForm::AlternaPorModulos()
{
    // A pending reorder is written first, while the rows still show the order the user made, and
    // only then is the controller told to refresh.
    SalvaIndexFavoritos();
    FavoritosPorModulos = !FavoritosPorModulos;
    SaveFavoritosPorModulos();
    TControlaFavoritos::Instancia()->FavoritosPorModulos = FavoritosPorModulos;
    TControlaFavoritos::Instancia()->AtualizarFavoritos();
}

// Does nothing for a negative row or an unchanged position. takeItem shifts the rows after it, so
// with A,B,C,D,E, de=1 and para=3 give A,C,D,B,E.
void TFavoritoListBoxForm::MoveLinha(int de, int para)
{
    if (de < 0 || para < 0 || de == para)
        return;
    QListWidgetItem *item = FListBox->takeItem(de);
    FListBox->insertItem(para, item);
    FListBox->setCurrentItem(item);
    FOrdemAlterada = true;
}

bool TFavoritoListBoxForm::event(QEvent *e)
{
    // Losing activation hides the popup and saves any reorder; the event still reaches QWidget.
    if (e->type() == QEvent::WindowDeactivate && isVisible()) {
        hide();
        SalvaIndexFavoritos();
    }
    return QWidget::event(e);
}

// Looks for the help address in the user's settings first, then in kelmo.conf in the program
// folder. A relative file path without a scheme is resolved against the program folder. The result
// is empty when neither source has the key.
QString TFavoritoListBoxForm::EnderecoAjuda()
{
    const QString chave = QStringLiteral("Links/AjudaFavoritos");
    QString endereco = QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo")).value(chave).toString().trimmed();
    if (endereco.isEmpty())
        endereco = QSettings(TProgramFolder::file(QStringLiteral("kelmo.conf")), QSettings::IniFormat)
                       .value(chave)
                       .toString()
                       .trimmed();
    if (!endereco.isEmpty() && !endereco.contains(QStringLiteral("://")) && QFileInfo(endereco).isRelative())
        endereco = TProgramFolder::file(endereco);
    return endereco;
}

// Setting TItemDeMenu::FAbreTela is global: from here on, menu items open screens through this
// object's packages. The list is built once at the end, without waiting for the first
// notification.
TFavoritosKelmo::TFavoritosKelmo(QMainWindow *janela)
    : QObject(janela), m_janela(janela), m_popup(new TFavoritoListBoxForm(janela)), m_packages(new TPackages(this))
{
    setObjectName(QStringLiteral("FavoritosKelmo"));
    TControlaFavoritos *controle = TControlaFavoritos::Instancia();
    connect(controle, &TControlaFavoritos::favoritosAlterados, this, &TFavoritosKelmo::OnNotifyFavoritos);
    m_popup->OnDblClick = [this](const QString &caption, const QString &classe, int sistema) {
        OnClickItemFavoritos(caption, classe, sistema);
    };
    TItemDeMenu::FAbreTela = [this](const QString &classe) { m_packages->CarregaForm(classe); };
    if (auto *kelmo = qobject_cast<TfrKelmo *>(janela)) {
        // The controller notifies after each module load.
        if (kelmo->trocaModulo())
            connect(kelmo->trocaModulo(), &TTrocaModulo::atualizarFavoritos, controle,
                    &TControlaFavoritos::AtualizarFavoritos);
    }
    if (auto *botao = janela->findChild<QToolButton *>(QStringLiteral("barra_favorito")))
        connect(botao, &QToolButton::clicked, this, &TFavoritosKelmo::barra_favoritoClick);
    if (auto *fundo = janela->findChild<QWidget *>(QStringLiteral("imFundo")))
        fundo->installEventFilter(this);
    OnNotifyFavoritos();
}

// Returns the instance that is already a direct child of the window, so each window gets at most
// one.
TFavoritosKelmo *TFavoritosKelmo::CriaNaJanela(QMainWindow *janela)
{
    if (auto *existente = janela->findChild<TFavoritosKelmo *>(QString(), Qt::FindDirectChildrenOnly))
        return existente;
    return new TFavoritosKelmo(janela);
}

// While the popup is visible, repainting is off during the rebuild. Religa turns it back on and
// repaints on the way out.
void TFavoritosKelmo::OnNotifyFavoritos()
{
    const bool visivel = m_popup->isVisible();
    if (visivel)
        m_popup->setUpdatesEnabled(false);
    struct Religa
    {
        TFavoritoListBoxForm *p;
        bool v;
        ~Religa()
        {
            if (v) {
                p->setUpdatesEnabled(true);
                p->update();
            }
        }
    } religa{m_popup, visivel};
    m_popup->LoadFavoritosPorModulos();
    m_popup->LimpaFavoritos();
    m_popup->AddItemFavoritos(TFavoritoListBoxForm::TextoCheckBox, TFavoritoListBoxForm::ClasseCheckBox, QString(), 0,
                              0, QIcon());
    const QList<TTelaFavorita> telas = TControlaFavoritos::Instancia()->getTelasFavoritas();
    // The placeholder text depends on whether a help address exists, because clicking the
    // placeholder opens that address.
    if (telas.isEmpty())
        m_popup->AddItemFavoritos(TFavoritoListBoxForm::EnderecoAjuda().isEmpty() ? TFavoritoListBoxForm::TextoVazioSemAjuda
                                                                                  : TFavoritoListBoxForm::TextoVazio,
                                  TFavoritoListBoxForm::ClasseVazia, QString(), 0, 0,
                                  iconeRecurso(QStringLiteral("kelmo_kelmo")));
    for (const TTelaFavorita &t : telas) {
        QString caminho = t.Caminho;
        // Backslashes in the path are shown as slashes. The icon is named after the module's menu
        // action, or "kelmo_kelmo" when the system has none.
        caminho.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QAction *item = TfrSelecionaMenu::getMenuItemClick(t.Sistema);
        const QString imagem = item ? item->objectName() : QStringLiteral("kelmo_kelmo");
        m_popup->AddItemFavoritos(t.Caption, t.Name, caminho, t.Sistema, t.Index, iconeRecurso(imagem));
    }
    m_popup->AjustarTamanho(nullptr, m_popup->x(), m_popup->y());
}

void TFavoritosKelmo::OnClickItemFavoritos(const QString &caption, const QString &classe, int sistema)
{
    TControlaFavoritos *controle = TControlaFavoritos::Instancia();
    // Controller updates stay suspended while the screen opens; Retoma resumes them on every
    // return path.
    controle->SuspenderAtualizarFavoritos();
    struct Retoma
    {
        TControlaFavoritos *c;
        ~Retoma() { c->RetomarAtualizarFavoritos(); }
    } retoma{controle};
    if (classe == TFavoritoListBoxForm::ClasseVazia) {
        const QString ajuda = TFavoritoListBoxForm::EnderecoAjuda();
        if (!ajuda.isEmpty())
            ShellExecuteZYR_Open(m_janela, ajuda);
        return;
    }
    const std::optional<TTypeSistema> tipo = TfrSelecionaMenu::TipoDoCodigo(sistema);
    const TItemDeMenu tela(classe, caption, tipo.value_or(WP_SISTEMA));
    QAction *modulo = TfrSelecionaMenu::getMenuItemClick(sistema);
    auto *kelmo = qobject_cast<TfrKelmo *>(m_janela.data());
    // A module switch happens only for a known action whose system type is not WP_SISTEMA. Fim
    // ends the switch when this block closes, before the screen opens.
    if (modulo && tipo && *tipo != WP_SISTEMA) {
        if (kelmo && kelmo->trocaModulo())
            kelmo->trocaModulo()->BeginTrocaModulo();
        struct Fim
        {
            TfrKelmo *k;
            ~Fim()
            {
                if (k && k->trocaModulo())
                    k->trocaModulo()->EndTrocaModulo();
            }
        } fim{kelmo};
        modulo->trigger();
    }
    tela.AbrirTela();
}

void TFavoritosKelmo::barra_favoritoClick()
{
    if (!ehServicoKelmo() && WP_TEMPORIZADOR)
        WP_TEMPORIZADOR->SetAction(m_janela);
    auto *botao = m_janela ? m_janela->findChild<QToolButton *>(QStringLiteral("barra_favorito")) : nullptr;
    if (!botao)
        return;
    const QPoint origem = botao->mapToGlobal(QPoint(0, 0));
    // The popup opens under the button. TopMax is the button's bottom edge, and the background's
    // height, when there is a background, caps the popup's height.
    m_popup->TopMax = origem.y() + botao->height();
    if (auto *fundo = m_janela->findChild<QWidget *>(QStringLiteral("imFundo")))
        m_popup->MaxHeight = fundo->height();
    m_popup->OpenPoupup(nullptr, origem.x(), origem.y() + botao->height());
}

void TFavoritosKelmo::AbreNoFundo(const QPoint &global)
{
    auto *fundo = m_janela ? m_janela->findChild<QWidget *>(QStringLiteral("imFundo")) : nullptr;
    if (!fundo)
        return;
    const QPoint local = fundo->mapFromGlobal(global);
    // Opens within the background at the click point, moved 32 px up.
    m_popup->OpenPoupup(fundo, local.x(), local.y() - 32);
}

bool TFavoritosKelmo::eventFilter(QObject *watched, QEvent *event)
{
    // The maker's own installations get the wallpaper menu there instead.
    if (event->type() == QEvent::ContextMenu && !ehPersonalizacaoZYR(WP_PERSONALIZACAO_CODIGO)) {
        // The context menu event is consumed, so the background shows the favourites popup instead
        // of any other menu.
        AbreNoFundo(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
