/*
 * Shows the module selector: a frameless, always-on-top grid of module tiles built from the
 * catalogue, one per index in row-major order, each bound to a menu action found by name. Keys and
 * the pointer move the current cell (m_col, m_row) through setCelulaAtual, which repaints and
 * notifies screen readers. Enter, a left click or an accessibility press runs ExecuteAction, which
 * triggers the tile's action and closes the selector when the main window's menu bar has changed.
 * While shown it disables the main window, and closing or destroying it enables that window again.
 * TAcessivelGrade and TAcessivelTile present the filled tiles as an accessible list, created
 * through a factory installed once.
 */
#include "tfrselecionamodulo.h"

#include "catalogo.h"
#include "travaredesenho.h"
#include "tresourceszyr.h"

#include "dialogos.h"
#include "logevent.h"
#include "resourcebundle.h"
#include "sessao.h"
#include "tpublicas.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

// ---- what screen readers see of the grid -------------------------------------------------------

namespace {

// One filled tile: a list item named after its module; pressing it picks the module.
class TAcessivelTile : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TAcessivelTile(TGradeModulos *grade, TfrSelecionaModulo *form, QPoint celula)
        : m_grade(grade), m_form(form), m_celula(celula)
    {
    }

    // Both pointers are weak. Once the grid or the form is gone the tile reports itself invalid,
    // with no text or rectangle and an invisible state.
    bool isValid() const override { return m_grade && m_form; }
    // The tile is a cell, not a QObject, so there is no object behind it.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grade ? m_grade->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grade.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        // The name is the cell's module description without surrounding spaces.
        return m_form->Icone(m_celula.x(), m_celula.y()).Descricao.trimmed();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_grade->RetanguloDaCelula(m_celula.x(), m_celula.y());
        // The cell rectangle is in grid coordinates, but screen readers expect screen coordinates.
        return {m_grade->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid() || !m_grade->isVisible()) {
            s.invisible = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        // Selected when it is the form's current cell; focused only while the grid also holds
        // keyboard focus.
        const bool atual = m_form->Col() == m_celula.x() && m_form->Row() == m_celula.y();
        s.selected = atual;
        s.focused = atual && m_grade->hasFocus();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType tipo) override
    {
        return tipo == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString &acao) override
    {
        if (!isValid())
            return;
        // Both actions first make this tile current, so a press runs ExecuteAction on this very
        // cell.
        m_form->setCelulaAtual(m_celula.x(), m_celula.y());
        if (acao == pressAction())
            m_form->ExecuteAction();
        else if (acao == setFocusAction())
            m_grade->setFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<TGradeModulos> m_grade;
    QPointer<TfrSelecionaModulo> m_form;
    QPoint m_celula;
};

// The grid as a list of its filled tiles, in reading order.
class TAcessivelGrade : public QAccessibleWidget
{
public:
    TAcessivelGrade(TGradeModulos *grade, TfrSelecionaModulo *form)
        : QAccessibleWidget(grade, QAccessible::List), m_form(form)
    {
    }
    ~TAcessivelGrade() override
    {
        // The tile interfaces were registered with QAccessible, so they are unregistered along
        // with the grid's interface.
        for (QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && m_form)
            return m_form->windowTitle();
        return QAccessibleWidget::text(t);
    }
    // Counts only filled cells, recomputed from the form's tiles on each call.
    int childCount() const override { return int(celulas().size()); }
    QAccessibleInterface *child(int indice) const override
    {
        const QList<QPoint> todas = celulas();
        return indice >= 0 && indice < todas.size() ? tile(todas.at(indice)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *filho) const override
    {
        const QList<QPoint> todas = celulas();
        for (int i = 0; i < todas.size(); ++i)
            if (const auto id = m_ids.constFind(chave(todas.at(i)));
                id != m_ids.cend() && QAccessible::accessibleInterface(*id) == filho)
                return i;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        auto *grade = static_cast<TGradeModulos *>(widget());
        // A point outside the grid gives (-1, -1), which is never among the cells.
        const QPoint celula = grade->CelulaEm(grade->mapFromGlobal(QPoint(x, y)));
        return celulas().contains(celula) ? tile(celula) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        if (!m_form || !widget()->hasFocus())
            return nullptr;
        return tileAtual();
    }
    QAccessibleInterface *tileAtual() const
    {
        if (!m_form)
            return nullptr;
        const QPoint atual(m_form->Col(), m_form->Row());
        return celulas().contains(atual) ? tile(atual) : nullptr;
    }

private:
    // Row-major key: cell (2, 1) maps to Colunas + 2.
    static int chave(QPoint c) { return c.y() * TfrSelecionaModulo::Colunas + c.x(); }
    QList<QPoint> celulas() const
    {
        QList<QPoint> todas;
        if (!m_form)
            return todas;
        // Reading order, rows outer and columns inner, matching the catalogue index used in
        // FormCreate.
        for (int r = 0; r < TfrSelecionaModulo::Linhas; ++r)
            for (int c = 0; c < TfrSelecionaModulo::Colunas; ++c)
                if (m_form->Icone(c, r).Preenchida)
                    todas << QPoint(c, r);
        return todas;
    }
    QAccessibleInterface *tile(QPoint c) const
    {
        // Tiles are created lazily and cached by cell, so repeated queries return the same
        // registered interface with a stable id.
        auto id = m_ids.constFind(chave(c));
        if (id == m_ids.cend())
            id = m_ids.insert(chave(c), QAccessible::registerAccessibleInterface(new TAcessivelTile(
                                            static_cast<TGradeModulos *>(widget()), m_form, c)));
        return QAccessible::accessibleInterface(*id);
    }

    QPointer<TfrSelecionaModulo> m_form;
    mutable QHash<int, QAccessible::Id> m_ids;
};

QAccessibleInterface *fabricaGrade(const QString &classe, QObject *objeto)
{
    // The factory is asked for every accessible class; anything other than the grid gets null and
    // the default handling.
    if (classe == QLatin1String("TGradeModulos"))
        if (auto *grade = qobject_cast<TGradeModulos *>(objeto))
            return new TAcessivelGrade(grade, qobject_cast<TfrSelecionaModulo *>(grade->parentWidget()));
    return nullptr;
}

} // namespace

// ---- the grid ------------------------------------------------------------------------------

TGradeModulos::TGradeModulos(TfrSelecionaModulo *form) : QWidget(form), m_form(form)
{
    // The static initialiser installs the factory once per process, on the first grid created.
    static const bool fabrica = (QAccessible::installFactory(&fabricaGrade), true);
    Q_UNUSED(fabrica);
    setObjectName(QStringLiteral("sgModulos"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The grid is exactly Colunas by Linhas cells of TamanhoCelula pixels.
    setFixedSize(TfrSelecionaModulo::Colunas * TfrSelecionaModulo::TamanhoCelula,
                 TfrSelecionaModulo::Linhas * TfrSelecionaModulo::TamanhoCelula);
}

QPoint TGradeModulos::CelulaEm(const QPoint &pos) const
{
    // Outside the grid gives (-1, -1). Inside, integer division by TamanhoCelula picks the cell,
    // so a point 1.5 cells across falls in column 1.
    if (!rect().contains(pos))
        return {-1, -1};
    return {pos.x() / TfrSelecionaModulo::TamanhoCelula, pos.y() / TfrSelecionaModulo::TamanhoCelula};
}

QRect TGradeModulos::RetanguloDaCelula(int coluna, int linha) const
{
    const int t = TfrSelecionaModulo::TamanhoCelula;
    return {coluna * t, linha * t, t, t};
}

void TGradeModulos::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Each cell is painted by the form, which skips everything until FCanPaint is set.
    for (int c = 0; c < TfrSelecionaModulo::Colunas; ++c)
        for (int r = 0; r < TfrSelecionaModulo::Linhas; ++r)
            m_form->sgModulosDrawCell(p, c, r, RetanguloDaCelula(c, r));
}

void TGradeModulos::mouseMoveEvent(QMouseEvent *event)
{
    // Both positions are passed: the grid one picks the cell, and the screen one tells a real move
    // from a pointer resting where it was when the selector opened.
    m_form->sgModulosMouseMove(event->position().toPoint(), event->globalPosition().toPoint());
}

void TGradeModulos::mouseReleaseEvent(QMouseEvent *event)
{
    // The current cell, already moved by mouse moves, is run; the release position itself is not
    // read.
    if (event->button() == Qt::LeftButton)
        m_form->ExecuteAction();
}

// ---- the form ------------------------------------------------------------------------------

TfrSelecionaModulo::TfrSelecionaModulo(QMainWindow *janela, std::function<QAction *(const QString &)> itemDoMenu,
                                       TTravaRedesenho *trava, const QString &biblioteca)
    // A window of its own, not a child of the main window: disabling the main window while the
    // selector shows must leave the selector enabled.
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_janela(janela),
      m_itemDoMenu(std::move(itemDoMenu)), m_trava(trava)
{
    setObjectName(QStringLiteral("frSelecionaModulo"));
    setWindowTitle(QStringLiteral("Selecionar ambiente"));
    FormCreate(biblioteca);
}

TfrSelecionaModulo::~TfrSelecionaModulo()
{
    // Enables the main window again in case the form is destroyed while shown.
    if (m_janela)
        m_janela->setEnabled(true);
}

void TfrSelecionaModulo::FormCreate(const QString &biblioteca)
{
    // Painting waits until the window is first activated (see event).
    FCanPaint = false;
    m_grade = new TGradeModulos(this);
    // Lets the form see the grid's keys before the grid does, through eventFilter.
    m_grade->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
    layout->setSpacing(0);
    layout->addWidget(m_grade);

    TResourceBundle propria;
    if (!biblioteca.isEmpty())
        propria.open(biblioteca);
    // With no library named, the application's own bundle supplies the pictures.
    const TResourceBundle &padroes = biblioteca.isEmpty() ? FKelmoResource() : propria;
    // The tiles drawn for the pixels of the screen the selector opens on.
    const qreal razao = devicePixelRatioF();
    int indice = 0;
    for (int r = 0; r < Linhas; ++r) {
        // indice counts cells row by row, so with C columns cell (c, r) takes catalogue index r*C
        // + c.
        for (int c = 0; c < Colunas; ++c, ++indice) {
            TIconeModulo &icone = FBMPList[c][r];
            const QString stem = TCatalogoModulos::getBitmapName(indice);
            const QString item = TCatalogoModulos::getMenuItemClick(indice);
            // Action, description and code are set for every cell, even one without a picture. An
            // item the window lacks leaves Action null.
            icone.Action = item.isEmpty() || !m_itemDoMenu ? nullptr : m_itemDoMenu(item);
            icone.Descricao = TCatalogoModulos::getDescricaoModulo(indice);
            icone.CODSIS = TCatalogoModulos::getCodigoSistema(indice);
            // A cell is marked filled only when it has a bitmap name. Painting, navigation and
            // screen readers skip cells that are not filled.
            if (stem.isEmpty())
                continue;
            // A picture that is missing leaves its bitmap empty; the cell still counts as filled.
            icone.Preenchida = true;
            // The ...128 picture is drawn normally; the ...155 one is the hot picture used on the
            // current cell.
            icone.Enabled = padroes.loadImage(stem + QStringLiteral("128"), TResourceBundle::Bitmap, razao);
            icone.Hot = padroes.loadImage(stem + QStringLiteral("155"), TResourceBundle::Bitmap, razao);
            icone.Disabled = padroes.loadImage(stem + QStringLiteral("128"), TResourceBundle::Bitmap, razao);
        }
    }
    // The grid plus a BorderWidth margin on each side, matching the layout margins.
    setFixedSize(2 * BorderWidth + Colunas * TamanhoCelula, 2 * BorderWidth + Linhas * TamanhoCelula);
}

QPoint TfrSelecionaModulo::MoveCelula(QPoint celula, int tecla, bool ctrl,
                                      const std::function<bool(int, int)> &preenchida)
{
    int c = celula.x();
    int r = celula.y();
    // Every cell at most once: a grid with nothing filled must not spin.
    for (int passo = 0; passo < Colunas * Linhas; ++passo) {
        switch (tecla) {
        case Qt::Key_Right:
            // Right at the last column wraps to column 0 of the next row, or of row 0 after the
            // last row. With Ctrl it wraps within the same row. The other three keys mirror this.
            if (c < Colunas - 1) {
                ++c;
            } else {
                c = 0;
                if (!ctrl)
                    r = r < Linhas - 1 ? r + 1 : 0;
            }
            break;
        case Qt::Key_Left:
            if (c > 0) {
                --c;
            } else {
                c = Colunas - 1;
                if (!ctrl)
                    r = r > 0 ? r - 1 : Linhas - 1;
            }
            break;
        case Qt::Key_Down:
            if (r < Linhas - 1) {
                ++r;
            } else {
                r = 0;
                if (!ctrl)
                    c = c < Colunas - 1 ? c + 1 : 0;
            }
            break;
        case Qt::Key_Up:
            if (r > 0) {
                --r;
            } else {
                r = Linhas - 1;
                if (!ctrl)
                    c = c > 0 ? c - 1 : Colunas - 1;
            }
            break;
        // Any other key leaves the cell where it was.
        default:
            return celula;
        }
        // Without a predicate the first step is taken. Otherwise the walk goes on until it reaches
        // a filled cell, or returns the start after trying every cell.
        if (!preenchida || preenchida(c, r))
            return {c, r};
    }
    return celula;
}

void TfrSelecionaModulo::setCelulaAtual(int coluna, int linha)
{
    // The same cell triggers no repaint and no screen-reader event.
    if (coluna == m_col && linha == m_row)
        return;
    m_col = coluna;
    m_row = linha;
    m_grade->update();
    // Screen readers follow the tile the keys or the pointer moved to.
    if (QAccessible::isActive())
        if (auto *grade = dynamic_cast<TAcessivelGrade *>(QAccessible::queryAccessibleInterface(m_grade)))
            if (QAccessibleInterface *tile = grade->tileAtual()) {
                QAccessibleEvent selecao(tile, QAccessible::Selection);
                QAccessible::updateAccessibility(&selecao);
                if (m_grade->hasFocus()) {
                    QAccessibleEvent foco(tile, QAccessible::Focus);
                    QAccessible::updateAccessibility(&foco);
                }
            }
}

void TfrSelecionaModulo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only shows the application itself requests run FormShow; spontaneous ones come from the
    // window system.
    if (!event->spontaneous())
        FormShow();
}

void TfrSelecionaModulo::FormShow()
{
    // Remembered so that mouse reports at this same screen position don't take the preselection
    // away.
    FMousePos = QCursor::pos();
    if (m_janela)
        m_janela->setEnabled(false);
    // The tiles sit on the edit (base) colour of the style, as the search popup's lists do.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
    setPalette(pal);
    setAutoFillBackground(true);

    bool achou = false;
    // SelecionaModulo preselects the active module's tile, searched column by column. Otherwise
    // the tile described as SAIR is preselected, searched row by row. With no match the current
    // cell is kept.
    if (SelecionaModulo) {
        const int ativo = TPublicas::GetSistema(WP_SISTEMA);
        for (int c = 0; c < Colunas && !achou; ++c)
            for (int r = 0; r < Linhas && !achou; ++r)
                if (FBMPList[c][r].Preenchida && FBMPList[c][r].CODSIS == ativo) {
                    setCelulaAtual(c, r);
                    achou = true;
                }
    } else {
        for (int r = 0; r < Linhas && !achou; ++r)
            for (int c = 0; c < Colunas && !achou; ++c)
                if (FBMPList[c][r].Descricao == QLatin1String("SAIR")) {
                    setCelulaAtual(c, r);
                    achou = true;
                }
    }
    // Centred before focus and activation so the window appears over the main window.
    Centraliza();
    m_grade->setFocus();
    activateWindow();
    raise();
}

bool TfrSelecionaModulo::event(QEvent *event)
{
    // The first activation after creation or closing turns painting on and repaints the grid once.
    if (event->type() == QEvent::WindowActivate && !FCanPaint) {
        FCanPaint = true;
        m_grade->update();
    }
    return QWidget::event(event);
}

void TfrSelecionaModulo::closeEvent(QCloseEvent *event)
{
    // Hidden, never freed: the next Ctrl+Alt shows the same grid.
    FCanPaint = false;
    if (m_janela)
        m_janela->setEnabled(true);
    event->accept();
}

void TfrSelecionaModulo::Centraliza()
{
    if (!m_janela)
        return;
    const QRect principal = m_janela->frameGeometry();
    // Integer centring: a main window 1000 wide at x=100 and a selector 300 wide give x = 100 +
    // 500 - 150 = 450.
    const QPoint destino(principal.left() + principal.width() / 2 - frameGeometry().width() / 2,
                         principal.top() + principal.height() / 2 - frameGeometry().height() / 2);
    // move is skipped when the window is already in place, because sgModulosDrawCell calls this on
    // every cell paint.
    if (pos() != destino)
        move(destino);
}

void TfrSelecionaModulo::sgModulosDrawCell(QPainter &p, int coluna, int linha, const QRect &rect)
{
    // Before the first activation nothing is drawn, not even the cell background.
    if (!FCanPaint)
        return;
    const TIconeModulo &icone = FBMPList[coluna][linha];
    const bool selecionada = coluna == m_col && linha == m_row;
    auto desenha = [&](const QImage &imagem) {
        if (imagem.isNull())
            return;
        // Centres the image in the cell by its device-independent size, so high-DPI pictures keep
        // their logical size.
        const QSize tamanho = imagem.deviceIndependentSize().toSize();
        const QRect alvo(rect.left() + (rect.width() - tamanho.width()) / 2,
                         rect.top() + (rect.height() - tamanho.height()) / 2, tamanho.width(), tamanho.height());
        p.drawImage(alvo, imagem);
    };
    // Only a filled current cell gets the focus frame and the hot picture. A current cell that is
    // not filled is drawn as plain background.
    if (icone.Preenchida && selecionada) {
        QStyleOptionFocusRect foco;
        foco.initFrom(m_grade);
        foco.rect = rect;
        foco.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &foco, &p, m_grade);
        desenha(icone.Hot);
    } else {
        p.fillRect(rect, palette().color(QPalette::Window));
        if (icone.Preenchida)
            desenha(icone.Enabled);
    }
    // Keeps the window centred on the main window on every cell paint.
    Centraliza();
}

void TfrSelecionaModulo::sgModulosMouseMove(const QPoint &posGrade, const QPoint &posTela)
{
    // A pointer resting where the grid opened must not take the preselection away.
    if (posTela != FMousePos) {
        const QPoint celula = m_grade->CelulaEm(posGrade);
        // Row and column are applied in two steps, each only when it changed and lies inside the
        // grid; a point outside changes neither.
        if (celula.y() >= 0 && celula.y() != m_row)
            setCelulaAtual(m_col, celula.y());
        if (celula.x() >= 0 && celula.x() != m_col)
            setCelulaAtual(celula.x(), m_row);
    }
    // The new screen position becomes the reference for the next move, so only a report at an
    // unchanged position is ignored.
    FMousePos = posTela;
}

bool TfrSelecionaModulo::eventFilter(QObject *watched, QEvent *event)
{
    // The form sees the keys before its grid.
    if (watched == m_grade && event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TfrSelecionaModulo::keyPressEvent(QKeyEvent *event)
{
    // Keys the form doesn't handle go on to the default QWidget handling.
    if (!FormKeyDown(event))
        QWidget::keyPressEvent(event);
}

bool TfrSelecionaModulo::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ExecuteAction();
        return true;
    case Qt::Key_Right:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // Ctrl keeps the move within the current row or column, and cells that are not filled are
        // skipped.
        const QPoint novo = MoveCelula({m_col, m_row}, event->key(), event->modifiers().testFlag(Qt::ControlModifier),
                                       [this](int c, int r) { return FBMPList[c][r].Preenchida; });
        setCelulaAtual(novo.x(), novo.y());
        return true;
    }
    default:
        return false;
    }
}

QWidget *TfrSelecionaModulo::menuAtual() const
{
    if (!m_janela)
        return nullptr;
    // The module host swaps the layout's menu bar without deleting the previous one.
    if (QLayout *layout = m_janela->layout(); layout && layout->menuBar())
        return layout->menuBar();
    // With no layout menu bar, the window's own menu widget is the reference.
    return m_janela->menuWidget();
}

void TfrSelecionaModulo::ExecuteAction()
{
    // Counted on every call, whether or not a module then runs.
    TResourceCountZYR::Increment(this, 16, tsKelmo);
    // The current cell is checked against the grid bounds before FBMPList is indexed.
    const bool dentro = m_col >= 0 && m_col < Colunas && m_row >= 0 && m_row < Linhas;
    if (dentro && FBMPList[m_col][m_row].Action) {
        // A weak pointer, because the action may delete the old menu bar; comparing it with the
        // current one tells whether a module switch happened.
        QPointer<QWidget> antes = menuAtual();
        {
            // The redraw lock is held only around the trigger, and is released before the menu
            // comparison.
            std::optional<TTravaEscopo> trava;
            if (m_trava)
                trava.emplace(*m_trava);
            FBMPList[m_col][m_row].Action->trigger();
        }
        // Only a changed menu bar closes the selector; an action that keeps the same module leaves
        // it open.
        if (menuAtual() != antes.data())
            close();
    } else if (dentro && !FBMPList[m_col][m_row].Descricao.trimmed().isEmpty()) {
        MessageDlgZYRGlobal(QStringLiteral("O módulo (") + FBMPList[m_col][m_row].Descricao +
                                QStringLiteral(") encontra-se em desenvolvimento."),
                            mtInformation, {mbOK}, {QStringLiteral("ok")});
    }
    TContaProcesso::Inc(0, 1);
}
