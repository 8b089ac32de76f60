/*
 * Arranges the main window's MDI screens and adds entries to its menus. The constructor reuses or
 * creates the tmPosition single-shot timer, plugs StartSequencia and FinishSequencia into the
 * global report sequence, and installs an application-wide event filter. That filter restarts the
 * timer when the desktop viewport gains or loses a child, sends keys meant for the empty desktop
 * to teclaDoFundo, and records clicks inside the MDI area. GetMenuJanela binds the layout entries
 * to OnClickItemJanela, which leads to PosicionaJanelas; there the checked entry picks the layout,
 * and wQtdJanelas holds the last screen count seen. The class also writes the desktop launcher
 * file.
 */
#include "janelas.h"

#include "itensmenu.h"

#include "accessors/externalutils.h"
#include "classregistry.h"
#include "contatozyr.h"
#include "dialogos.h"
#include "exception.h"
#include "initpacotes.h"
#include "menuitens.h"
#include "sessao.h"
#include "utilforms.h"
#include "windowmenu.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <algorithm>
#include <tuple>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

Q_LOGGING_CATEGORY(lcJanelas, "kelmo.modules.janelas", QtWarningMsg)

namespace {
// These are the object names of the entries added here; temItem looks them up so that repeated
// calls add each entry only once.
const QString kPersonalizacao = QStringLiteral("miPersonalizacaoTelas");
const QString kFAQsOcultos = QStringLiteral("miMostrarFAQsOcultos");
const QString kInformativos = QStringLiteral("miInformativos");

// Marks and blanks are stripped from the item's text only, so the caption passed in must already
// be plain.
bool mesmaLegenda(const QAction *a, const QString &legenda)
{
    return semAceleradores(a->text()).trimmed().compare(legenda, Qt::CaseInsensitive) == 0;
}

// Returns the first entry that is not a separator and has the caption, or nullptr.
QAction *filho(const QList<QAction *> &itens, const QString &legenda)
{
    for (QAction *a : itens)
        if (!a->isSeparator() && mesmaLegenda(a, legenda))
            return a;
    return nullptr;
}

// Returns nullptr when the bar is null, the caption is missing or the entry has no menu.
QMenu *menuDoTopo(const QMenuBar *barra, const QString &legenda)
{
    QAction *a = ItensMenu::menuTopo(barra, {legenda});
    return a ? a->menu() : nullptr;
}

// Object names are matched exactly and with case, among direct entries only.
bool temItem(const QMenu *menu, const QString &nome)
{
    const auto itens = menu->actions();
    return std::any_of(itens.begin(), itens.end(), [&](const QAction *a) { return a->objectName() == nome; });
}

// A click on a radio item checks it; it never unchecks it.
void clica(QAction *a)
{
    // Outside an exclusive group, trigger() on a checked item would uncheck it, so triggered(true)
    // is emitted to run the handlers and leave the check alone.
    const bool grupoExclusivo =
        a->actionGroup() && a->actionGroup()->exclusionPolicy() != QActionGroup::ExclusionPolicy::None;
    if (a->isCheckable() && a->isChecked() && !grupoExclusivo)
        emit a->triggered(true);
    else
        a->trigger();
}

// Browser screens keep their own place in a cascade.
bool ehNavegador(const QMdiSubWindow *sub)
{
    // Both the sub-window and the widget it holds are tested, since either may be the browser
    // class; the widget may be null.
    for (const QObject *o : {static_cast<const QObject *>(sub), static_cast<const QObject *>(sub->widget())})
        if (o && (o->inherits("TfrChromium_eCAC_DCTFWeb") || o->inherits("TfrChromiumZYR")))
            return true;
    return false;
}

bool estadoNormal(const QWidget *w)
{
    // Only screens in this state are moved by the layouts.
    return !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
}

QString teclasDeEstado(Qt::KeyboardModifiers m)
{
    // Gives e.g. " [Shift+Ctrl]", always in Shift, Ctrl, Alt order, and an empty string when no
    // modifier is held.
    QStringList p;
    if (m & Qt::ShiftModifier)
        p << QStringLiteral("Shift");
    if (m & Qt::ControlModifier)
        p << QStringLiteral("Ctrl");
    if (m & Qt::AltModifier)
        p << QStringLiteral("Alt");
    return p.isEmpty() ? QString() : QStringLiteral(" [") + p.join(QLatin1Char('+')) + QLatin1Char(']');
}

// One value of the launcher's Exec key: the path, quoted when it holds a reserved character,
// then escaped as a string value.
QString execDesktop(const QString &caminho)
{
    static const QString reservados = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString arg = caminho;
    if (std::any_of(arg.begin(), arg.end(), [](QChar c) { return reservados.contains(c); })) {
        QString q;
        for (QChar c : arg) {
            // Inside the quotes, double quote, backtick, dollar and backslash each get a leading
            // backslash.
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                q += QLatin1Char('\\');
            q += c;
        }
        arg = QLatin1Char('"') + q + QLatin1Char('"');
    }
    // As a string value, every backslash is then doubled and '%' becomes "%%". For example, /opt/a
    // b/k becomes "/opt/a b/k" in quotes, while a path with no reserved character stays unquoted.
    arg.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return arg;
}

// The office's notice, through the services library's exports: the shell does not link it.
void mostraAvisoClientes(QWidget *janela)
{
    // If the package fails to load, the message is logged and no notice is shown.
    THandleZYR servicos = 0;
    try {
        servicos = TClassesKelmoBase::LoadPackage(QStringLiteral("LibServices"));
    } catch (const Exception &e) {
        qCWarning(lcJanelas) << e.Message();
        return;
    }
    // Both exports are found by name. If either is missing, or the first answers false, nothing is
    // shown.
    auto pode = reinterpret_cast<bool (*)()>(
        TClassesKelmoBase::GetMetodoPointer(servicos, "fPodeEnviarMensagemPropaganda"));
    auto executa = reinterpret_cast<bool (*)(QWidget *, bool, bool)>(
        TClassesKelmoBase::GetMetodoPointer(servicos, "ExecuteAvisoClientes"));
    if (pode && executa && pode())
        executa(janela, true, false);
}
} // namespace

TGerenciadorJanelas::TGerenciadorJanelas(QMainWindow *janela, QMdiArea *mdi)
    : QObject(janela), m_janela(janela), m_mdi(mdi)
{
    // A timer the window already owns under this name is reused with its own interval. Otherwise a
    // new one is made with a 20 ms interval, owned by the window when there is one.
    m_tmPosition = janela ? janela->findChild<QTimer *>(QStringLiteral("tmPosition")) : nullptr;
    if (!m_tmPosition) {
        m_tmPosition = new QTimer(janela ? static_cast<QObject *>(janela) : this);
        m_tmPosition->setObjectName(QStringLiteral("tmPosition"));
        m_tmPosition->setInterval(20);
    }
    // The watchdog acts only when the number of screens changed, so it runs once, 20 ms after a
    // screen came or went, instead of fifty times a second on an idle desktop.
    m_tmPosition->setSingleShot(true);
    // The first run arranges the screens shortly after construction.
    m_tmPosition->start();
    connect(m_tmPosition, &QTimer::timeout, this, [this] { PosicionaJanelas(false); });

    // These callbacks are global; the destructor clears them so the sequence never calls a
    // destroyed manager.
    WP_SEQUENCIARELATORIO.OnStart = [this](QObject *sender) { StartSequencia(sender); };
    WP_SEQUENCIARELATORIO.OnFinish = [this](QObject *sender) { FinishSequencia(sender); };

    // The filter is application-wide, so every key and click of every widget passes through
    // eventFilter.
    qApp->installEventFilter(this);
    // Emitted once the area's own parts are gone, before its screens go (see TVigiaInatividade).
    if (mdi)
        connect(mdi, &QObject::destroyed, this, [this] { m_mdi = nullptr; });
}

TGerenciadorJanelas::~TGerenciadorJanelas()
{
    WP_SEQUENCIARELATORIO.OnStart = nullptr;
    WP_SEQUENCIARELATORIO.OnFinish = nullptr;
}

QMenuBar *TGerenciadorJanelas::menuAtual() const
{
    // menuWidget(), unlike menuBar(), never makes an empty bar.
    return m_janela ? qobject_cast<QMenuBar *>(m_janela->menuWidget()) : nullptr;
}

void TGerenciadorJanelas::GetMenuJanela()
{
    // The bar is read anew on each call, and disconnecting before connecting leaves each entry
    // bound only once.
    QMenuBar *barra = menuAtual();
    if (QMenu *janelas = menuDoTopo(barra, QStringLiteral("Janelas"))) {
        const auto itens = janelas->actions();
        m_maximizar = filho(itens, QStringLiteral("Maximizar"));
        m_horizontal = filho(itens, QStringLiteral("Horizontal"));
        m_vertical = filho(itens, QStringLiteral("Vertical"));
        m_cascata = filho(itens, QStringLiteral("Cascata"));
        m_padrao = filho(itens, QStringLiteral("Padrão"));
        // Multimonitores is bound but kept in no member, because OnClickItemJanela recognises it
        // by its caption.
        QList<QAction *> ligados = {m_maximizar, m_horizontal, m_vertical, m_cascata, m_padrao,
                                    filho(itens, QStringLiteral("Multimonitores"))};
        for (QAction *a : ligados) {
            if (!a)
                continue;
            disconnect(a, &QAction::triggered, this, nullptr);
            connect(a, &QAction::triggered, this, [this, a] { OnClickItemJanela(a); });
        }
        if (!temItem(janelas, kPersonalizacao)) {
            janelas->addSeparator();
            QAction *tema = janelas->addAction(QStringLiteral("Personalização de telas"));
            tema->setObjectName(kPersonalizacao);
            connect(tema, &QAction::triggered, this, &TGerenciadorJanelas::mudarTema);
        }

        // The stored choice is read before AtualizaWindowMenu refreshes the menu and is looked up
        // in the refreshed list. With no choice or no match, the default entry is clicked; the
        // click runs OnClickItemJanela, so the layout is applied and stored just as for a user's
        // click.
        const QString escolha = uExternalUtils::getJanelaCheck().trimmed();
        TWindowMenu_ZYR::instancia()->AtualizaWindowMenu(janelas, true);
        QAction *guardada = escolha.isEmpty() ? nullptr : filho(janelas->actions(), escolha);
        if (QAction *alvo = guardada ? guardada : m_padrao.data())
            clica(alvo);

        disconnect(janelas, &QMenu::aboutToShow, this, nullptr);
        connect(janelas, &QMenu::aboutToShow, this, &TGerenciadorJanelas::OnClickJanelas);
    }

    QMenu *utilitarios = menuDoTopo(barra, QStringLiteral("Utilitários"));
    if (!utilitarios || temItem(utilitarios, kFAQsOcultos))
        return;
    const auto itens = utilitarios->actions();
    // The FAQ entry goes right after "Anotações...". When that entry is last, itens.value(i + 1)
    // is nullptr and insertAction appends.
    const qsizetype i = itens.indexOf(filho(itens, QStringLiteral("Anotações...")));
    if (i < 0)
        return;
    auto *faqs = new QAction(QStringLiteral("Mostrar FAQs ocultados..."), utilitarios);
    faqs->setObjectName(kFAQsOcultos);
    connect(faqs, &QAction::triggered, this, &TGerenciadorJanelas::mostrarFAQsOcultos);
    utilitarios->insertAction(itens.value(i + 1), faqs);
}

void TGerenciadorJanelas::GetMenuUtilitarios()
{
    QMenu *utilitarios = menuDoTopo(menuAtual(), QStringLiteral("Utilitários"));
    if (!utilitarios || temItem(utilitarios, kInformativos))
        return;
    // The entry is inserted before the TV entry, and nothing is added when that entry is absent.
    QAction *tv = filho(utilitarios->actions(), QStringLiteral("TV ZYR..."));
    if (!tv)
        return;
    auto *informativos = new QAction(QStringLiteral("Informativos..."), utilitarios);
    informativos->setObjectName(kInformativos);
    connect(informativos, &QAction::triggered, this, &TGerenciadorJanelas::abrirInformativos);
    utilitarios->insertAction(tv, informativos);
}

void TGerenciadorJanelas::OnClickJanelas()
{
    TWindowMenu_ZYR::instancia()->AtualizaMenu(false);
}

void TGerenciadorJanelas::guardaEscolha(const QAction *item) const
{
    // The plain caption is stored, and GetMenuJanela finds it the same way at its next build.
    uExternalUtils::SetJanelaCheck(semAceleradores(item->text()).trimmed());
}

void TGerenciadorJanelas::OnClickItemJanela(QAction *item)
{
    // Clicks are ignored while a report sequence runs, since StartSequencia has forced the screens
    // back into the area.
    if (!item || WP_SEQUENCIARELATORIO.Executando)
        return;
    // Multimonitores detaches the screens: it is checked explicitly and no layout runs.
    if (semAceleradores(item->text()).contains(QStringLiteral("Multimonitores"), Qt::CaseInsensitive)) {
        item->setChecked(true);
        TUtilForms_ZYR::setDesacoplado(true);
        guardaEscolha(item);
        return;
    }
    TUtilForms_ZYR::setDesacoplado(false);
    PosicionaJanelas(true);
}

void TGerenciadorJanelas::PosicionaJanelas(bool clicado)
{
    if (!m_janela || !m_mdi || TUtilForms_ZYR::Desacoplado())
        return;
    // An entry missing from the menu counts as unchecked, and only the first checked one, in the
    // order below, counts.
    auto marcado = [](const QPointer<QAction> &a) { return a && a->isChecked(); };

    if (marcado(m_cascata)) {
        if (clicado) {
            guardaEscolha(m_cascata);
            if (QMdiSubWindow *ativa = m_mdi->activeSubWindow()) {
                ativa->showNormal();
                // Raising the count makes it differ from the real one, so a click always
                // re-cascades. For example, with 3 screens the count goes to 4, n is 3, cascata
                // runs and the count returns to 3; this needs an active screen.
                ++wQtdJanelas;
            }
        }
        // The watchdog's path: the count is all it looks at until a screen opens or closes.
        const int n = int(m_mdi->subWindowList().size());
        if (n != wQtdJanelas) {
            wQtdJanelas = n;
            cascata();
        }
    } else if (marcado(m_horizontal) || marcado(m_vertical)) {
        // Side-by-side layouts are applied only on a click; the timer's calls leave them alone.
        if (clicado) {
            const bool horizontal = marcado(m_horizontal);
            guardaEscolha(horizontal ? m_horizontal : m_vertical);
            ladoALado(horizontal);
        }
    } else if (marcado(m_maximizar)) {
        if (clicado) {
            guardaEscolha(m_maximizar);
            if (QMdiSubWindow *ativa = m_mdi->activeSubWindow())
                ativa->showMaximized();
        }
    } else if (marcado(m_padrao)) {
        // When the count has changed, the front screen, if it is normal and its bottom passes the
        // viewport, moves to y 0 and keeps its x.
        const int n = int(m_mdi->subWindowList().size());
        if (n != wQtdJanelas) {
            if (n > 0) {
                // The last item in stacking order is the topmost screen.
                QMdiSubWindow *frente = m_mdi->subWindowList(QMdiArea::StackingOrder).constLast();
                if (estadoNormal(frente) && frente->y() + frente->height() > m_mdi->viewport()->height())
                    frente->move(frente->x(), 0);
            }
            wQtdJanelas = n;
        }
        if (clicado)
            guardaEscolha(m_padrao);
    }
}

// Screens are placed back to front in steps of PassoEsquerda and PassoTopo, and a step that would
// pass the right or bottom edge restarts at 0. Browser screens are skipped and use no step;
// minimised or maximised screens use a step but are not moved.
void TGerenciadorJanelas::cascata()
{
    const QSize area = m_mdi->viewport()->size();
    int passo = 0;
    const auto janelas = m_mdi->subWindowList(QMdiArea::StackingOrder); // back to front
    for (QMdiSubWindow *sub : janelas) {
        if (ehNavegador(sub))
            continue;
        if (passo * PassoTopo + sub->height() > area.height() || passo * PassoEsquerda + sub->width() > area.width())
            passo = 0;
        if (estadoNormal(sub))
            sub->move(passo * PassoEsquerda, passo * PassoTopo);
        ++passo;
    }
}

void TGerenciadorJanelas::ladoALado(bool horizontal)
{
    QList<QMdiSubWindow *> janelas;
    const auto todas = m_mdi->subWindowList(QMdiArea::StackingOrder);
    // Reversing the stacking order puts the front screen first, in the top or left slot; hidden
    // and minimised screens get no slot.
    for (auto it = todas.crbegin(); it != todas.crend(); ++it)
        if ((*it)->isVisible() && !(*it)->isMinimized())
            janelas.append(*it);
    if (janelas.isEmpty())
        return;
    const QSize area = m_mdi->viewport()->size();
    const int n = int(janelas.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = janelas.at(i);
        if (sub->isMaximized())
            sub->showNormal();
        // Integer shares, the last one taking what division left over.
        if (horizontal) {
            // For a height of 100 and 3 screens, the tops are 0, 33 and 66 and the heights are 33,
            // 33 and 34.
            const int topo = i * area.height() / n;
            sub->setGeometry(0, topo, area.width(), (i + 1) * area.height() / n - topo);
        } else {
            const int esquerda = i * area.width() / n;
            sub->setGeometry(esquerda, 0, (i + 1) * area.width() / n - esquerda, area.height());
        }
    }
}

void TGerenciadorJanelas::AjustaTelasFilhas()
{
    // The fit is done only while the main window is maximised and screens are not detached.
    if (!m_janela || TUtilForms_ZYR::Desacoplado() || !m_janela->isMaximized())
        return;
    const int largura = m_janela->width();
    const int altura = m_janela->height();
    const auto telas = TUtilForms_ZYR::ChildrenForms();
    for (QWidget *tela : telas) {
        // A child with the main window's own name is skipped; if the main window has no name, none
        // is skipped.
        if (!m_janela->objectName().isEmpty() && tela->objectName() == m_janela->objectName())
            continue;
        // A screen too large in either dimension is resized to full screen instead of moved.
        if (tela->height() > altura || tela->width() > largura) {
            TUtilForms_ZYR::setTamanhoTelaCheia(tela);
            continue;
        }
        QPoint pos = tela->pos();
        // A screen that passes the right edge moves left, leaving 50 pixels, and is then clamped
        // at 0. For example, width 1000 and a 400-wide screen at x 700 gives x 550.
        if (pos.x() + tela->width() > largura)
            pos.setX(largura - tela->width() - 50);
        if (pos.x() < 0)
            pos.setX(0);
        // A screen that passes the bottom edge moves up, leaving 150 pixels below it.
        if (pos.y() + tela->height() > altura)
            pos.setY(altura - tela->height() - 150);
        tela->move(pos);
    }
}

void TGerenciadorJanelas::SaveFormOrder()
{
    // The order is stored front first; RestoreFormOrder walks it backwards and raises each screen,
    // so the front screen is raised last and ends on top.
    FormOrder.clear();
    if (!m_mdi)
        return;
    const auto janelas = m_mdi->subWindowList(QMdiArea::StackingOrder);
    for (auto it = janelas.crbegin(); it != janelas.crend(); ++it)
        FormOrder.append(*it);
}

void TGerenciadorJanelas::RestoreFormOrder()
{
    for (auto it = FormOrder.crbegin(); it != FormOrder.crend(); ++it)
        if (*it && (*it)->isVisible())
            (*it)->raise();
}

void TGerenciadorJanelas::StartSequencia(QObject *)
{
    // The detached state is saved and forced off for the sequence, and FinishSequencia restores
    // it. The order is saved only when detached, because only then is it restored.
    const bool desacoplado = TUtilForms_ZYR::Desacoplado();
    if (desacoplado)
        SaveFormOrder();
    FEstavaDesacopladoNaSequencia = desacoplado;
    TUtilForms_ZYR::setDesacoplado(false);
    QCoreApplication::processEvents();
    if (m_janela)
        m_janela->setUpdatesEnabled(false);
}

void TGerenciadorJanelas::FinishSequencia(QObject *)
{
    TUtilForms_ZYR::setDesacoplado(FEstavaDesacopladoNaSequencia);
    if (m_janela) {
        m_janela->setUpdatesEnabled(true);
        m_janela->repaint();
    }
    if (TUtilForms_ZYR::Desacoplado())
        RestoreFormOrder();
    else if (m_tmPosition)
        m_tmPosition->start(); // screens the sequence opened are arranged as before it
}

void TGerenciadorJanelas::setPosPanelBotoesBarraStatus(QWidget *painel)
{
    const QStatusBar *barra = m_janela ? m_janela->findChild<QStatusBar *>(QStringLiteral("sbPrincipal")) : nullptr;
    if (!painel || !barra)
        return;
    // The panel sits 12 pixels from the bar's right edge, shifted 8 pixels further right when
    // maximised. For example, a bar of 800 and a panel of 200, not maximised, gives x 588.
    painel->move(barra->width() + (m_janela->isMaximized() ? 8 : 0) - painel->width() - 12, 0);
}

bool TGerenciadorJanelas::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        // The area's list of screens is updated after this event: the watchdog looks a moment later.
        if (m_mdi && watched == m_mdi->viewport() && m_tmPosition)
            m_tmPosition->start();
        break;
    case QEvent::KeyPress:
        if (teclaParaOFundo(watched)) {
            auto *tecla = static_cast<QKeyEvent *>(event);
            teclaDoFundo(tecla);
            // The selector disables the window: the key, refused by the control, would climb to
            // the window and open it a second time.
            if (tecla->key() == Qt::Key_Escape)
                return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Presses on the MDI area or any widget inside it are recorded; other windows and the menu
        // bar are not.
        if (m_mdi && watched->isWidgetType() &&
            (watched == m_mdi || m_mdi->isAncestorOf(static_cast<QWidget *>(watched))))
            registraClique(static_cast<QMouseEvent *>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Keys of the desktop: the desktop has the focus, or no screen is active and the key reaches
// any control of the main window itself (not a dialog, popup or floating screen). Seen once, at
// the control with the focus; a key a screen left unhandled on its way up is not one.
bool TGerenciadorJanelas::teclaParaOFundo(QObject *watched) const
{
    if (!m_mdi || !m_janela || !watched->isWidgetType())
        return false;
    auto *alvo = static_cast<QWidget *>(watched);
    const QWidget *foco = QApplication::focusWidget();
    if (alvo != (foco ? foco : m_janela.data()))
        return false;
    if (alvo == m_mdi || alvo == m_mdi->viewport())
        return true;
    // A field being typed in (the FAQ search) keeps its own keys.
    if (qobject_cast<QLineEdit *>(alvo) || qobject_cast<QAbstractSpinBox *>(alvo) ||
        qobject_cast<QTextEdit *>(alvo) || qobject_cast<QPlainTextEdit *>(alvo))
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(alvo); combo && combo->isEditable())
        return false;
    // Any other control counts only when no screen is active and the control sits in the main
    // window itself.
    return !m_mdi->activeSubWindow() && alvo->window() == m_janela;
}

void TGerenciadorJanelas::teclaDoFundo(const QKeyEvent *e)
{
    // Only Shift, Ctrl and Alt are kept, so other flags such as keypad do not spoil the exact
    // comparisons below.
    const Qt::KeyboardModifiers estado = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);

    // F1 and Escape exclude each other, but F7, Ctrl+F2 and the record are tested independently,
    // so Escape is both handled and recorded.
    if (e->key() == Qt::Key_F1 && estado == Qt::ControlModifier) {
        MessageDlgZYRGlobal(QStringLiteral("Help não disponível.\r\rEntre em contato com a ZYR\r") + TelefoneSuporteZYR(),
                            mtInformation, {mbOK}, {QStringLiteral("ok")});
    } else if (e->key() == Qt::Key_Escape) {
        emit abrirSeletor(false);
    }
    if (e->key() == Qt::Key_F7 && estado == Qt::NoModifier) {
        TPackages pacotes(m_janela);
        pacotes.CarregaForm(QStringLiteral("TfrCalculadora"));
    }
    // Only the Ctrl bit is tested, so Ctrl+Shift+F2 also shows the notice.
    if (e->key() == Qt::Key_F2 && (estado & Qt::ControlModifier))
        mostraAvisoClientes(m_janela);

    // Bare modifier presses are not recorded; Ctrl+S is recorded as "tecla S [Ctrl]".
    if (WP_EXTRAINFOMONITOR && e->key() != Qt::Key_Shift && e->key() != Qt::Key_Control && e->key() != Qt::Key_Alt) {
        WP_EXTRAINFOMONITOR->AddAcao(nomeDoAlvo(),
                                     QStringLiteral("tecla ") + QKeySequence(e->key()).toString() + teclasDeEstado(estado));
    }
}

// The control with the focus, else the active screen; the desktop's viewport is the desktop.
QString TGerenciadorJanelas::nomeDoAlvo() const
{
    // m_mdi is used unchecked because both callers reach this only after checking it.
    const QWidget *alvo = QApplication::focusWidget();
    if (!alvo)
        alvo = m_mdi->activeSubWindow();
    if (alvo && alvo == m_mdi->viewport())
        alvo = m_mdi;
    return alvo ? alvo->objectName() : QString();
}

void TGerenciadorJanelas::registraClique(const QMouseEvent *e)
{
    // An ignored press climbs the parents, as copies: one record per press.
    const auto clique = std::make_tuple(e->timestamp(), e->button(), e->globalPosition().toPoint());
    // The same timestamp, button and position as the last record mean the same press, seen again
    // on its way up.
    if (!WP_EXTRAINFOMONITOR || clique == m_ultimoClique)
        return;
    m_ultimoClique = clique;
    // Left, right and middle are recorded as 0, 1 and 2. Other buttons return without a record,
    // yet they are still remembered as the last click.
    int botao;
    switch (e->button()) {
    case Qt::LeftButton:
        botao = 0;
        break;
    case Qt::RightButton:
        botao = 1;
        break;
    case Qt::MiddleButton:
        botao = 2;
        break;
    default:
        return;
    }
    WP_EXTRAINFOMONITOR->AddAcao(nomeDoAlvo(),
                                 QStringLiteral("clique %1").arg(botao) + teclasDeEstado(e->modifiers()));
}

QString TGerenciadorJanelas::ArquivoAtalho(const QString &executavel)
{
    // The launcher goes in a kelmo folder beside the executable's folder, or beside its parent
    // when that folder is modulos. For example, /opt/app/modulos/x gives
    // /opt/app/kelmo/Kelmo.desktop.
    QString pasta = QFileInfo(executavel).absolutePath();
    if (QFileInfo(pasta).fileName() == QLatin1String("modulos"))
        pasta = QFileInfo(pasta).path();
    return QDir(pasta).filePath(QStringLiteral("kelmo/Kelmo.desktop"));
}

QByteArray TGerenciadorJanelas::ConteudoAtalho(const QString &executavel)
{
    // arg substitutes once and does not rescan the inserted path, so the '%' doubling done by
    // execDesktop survives.
    const QString texto = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Kelmo\n"
                                         "Comment=Kelmo\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n")
                              .arg(execDesktop(QFileInfo(executavel).absoluteFilePath()));
    return texto.toUtf8();
}

bool TGerenciadorJanelas::GravaAtalho(const QString &executavel)
{
    const QString arquivo = ArquivoAtalho(executavel);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(arquivo).path())) {
        qCWarning(lcJanelas) << "pasta do atalho não criada:" << QFileInfo(arquivo).path();
        return false;
    }
    const QByteArray conteudo = ConteudoAtalho(executavel);
    // Written at every start: unchanged, it is not written again (a synced write costs the start).
    {
        QFile atual(arquivo);
        // Sizes are compared before any read, so a file of another size is rewritten without being
        // read, and a missing file (size 0) never matches.
        if (atual.size() == conteudo.size() && atual.open(QIODevice::ReadOnly) && atual.readAll() == conteudo)
            return true;
    }
    QSaveFile f(arquivo);
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous launcher
    // in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) < 0 || !f.commit()) {
        qCWarning(lcJanelas) << "atalho não gravado:" << arquivo << f.errorString();
        return false;
    }
    return true;
}

void TGerenciadorJanelas::AtualizaIconeAtalho()
{
    // The result is dropped; GravaAtalho has already logged any failure.
    GravaAtalho(QCoreApplication::applicationFilePath());
}
