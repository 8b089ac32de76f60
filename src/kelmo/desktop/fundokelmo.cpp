/*
 * Composes the MDI desktop behind the open screens. The constructor finds the window's background
 * labels and wallpaper menu, installs itself as event filter on them and on the area's viewport,
 * and appends three menu actions. CarregaFundo and the menu handlers place pictures through
 * globalSetBackgroundImage, which keeps the built-in background in m_fundo and the server banner
 * in m_banner. pintaFundo then paints m_fundo from the filter's Paint case, with m_cache holding
 * the scaled copy until the label's size changes. Viewport resizes reposition the banner and the
 * BI picture, and right clicks outside any subwindow open the wallpaper menu or go to the
 * background label.
 */
#include "fundokelmo.h"

#include "controlenomesistema.h"
#include "desktoplog.h"
#include "exception.h"
#include "packagesutil.h"
#include "parametros.h"
#include "resourcebundle.h"
#include "sessao.h"
#include "temporizador.h"
#include "utilmenus.h"
#include "wallpaper.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {
// Dark blue of the desktop's texts, red 37, green 60, blue 101.
const QColor kAzulEscuro(37, 60, 101);

// True when the parameter NEWOFICIALBD holds non-blank text; an Exception while reading it counts
// as false, so the corner labels stay hidden.
bool ehBaseTeste()
{
    try {
        return !TParametros::Texto(QStringLiteral("NEWOFICIALBD")).trimmed().isEmpty();
    } catch (const Exception &) {
        return false;
    }
}

// Walks from w up through its parents and is true when any of them is a QMdiSubWindow; a null w,
// which is what childAt gives over bare desktop, is false.
bool dentroDeTela(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow *>(w))
            return true;
    return false;
}
} // namespace

// Event filters are installed here on the labels and the viewport, and m_area is kept for
// eventFilter to compare with. A menu found in the window keeps any actions it already had, and
// the three added below go after them.
TFundoKelmo::TFundoKelmo(QMainWindow *janela, QMdiArea *mdi) : QObject(janela), m_janela(janela), m_mdi(mdi)
{
    setObjectName(QStringLiteral("FundoKelmo"));
    setJanelaWallpaper(janela);
    QWidget *area = m_mdi->viewport();
    m_area = area;
    // Either label may be absent from the window; every later use checks it for null.
    m_imFundo = janela->findChild<QLabel *>(QStringLiteral("imFundo"));
    m_imFundo2 = janela->findChild<QLabel *>(QStringLiteral("imFundo2"));
    m_menu = janela->findChild<QMenu *>(QStringLiteral("pmSelecionarWallpaper"));
    if (!m_menu) {
        m_menu = new QMenu(janela);
        m_menu->setObjectName(QStringLiteral("pmSelecionarWallpaper"));
    }
    // The background is painted here, in one pass: the area itself draws nothing under it.
    m_mdi->setBackground(Qt::NoBrush);
    // Opaque paint because pintaFundo covers the whole rect, either with the picture or with the
    // palette's window colour; lower() keeps the label under its siblings.
    if (m_imFundo) {
        m_imFundo->setScaledContents(false);
        m_imFundo->setAttribute(Qt::WA_OpaquePaintEvent);
        m_imFundo->installEventFilter(this);
        m_imFundo->lower();
    }
    if (m_imFundo2) {
        // Size limits are lifted so that posicionaBanner's resize to the banner's size is not
        // clamped by the form's own limits.
        m_imFundo2->setMinimumSize(0, 0);
        m_imFundo2->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_imFundo2->installEventFilter(this);
    }
    area->installEventFilter(this);

    auto *limpar = m_menu->addAction(TControleNomeSistema::getTextoSubstituindoSistema(QStringLiteral("Wallpaper #SISTEMA#")));
    limpar->setObjectName(QStringLiteral("miLimparWallpaper"));
    connect(limpar, &QAction::triggered, this, &TFundoKelmo::miLimparWallpaperClick);
    auto *treino = m_menu->addAction(QStringLiteral("Wallpaper TV ZYR"));
    treino->setObjectName(QStringLiteral("miWallpaperTreinamento"));
    // The action is captured so its objectName can become the content of the personal wallpaper
    // file.
    connect(treino, &QAction::triggered, this, [this, treino] { miSelecionarWallpaperClick(treino); });
    m_miPropaganda = m_menu->addAction(QStringLiteral("Desabilitar as propagandas"));
    m_miPropaganda->setObjectName(QStringLiteral("miPropaganda"));
    m_miPropaganda->setCheckable(true);
    // Hidden until globalSetBackgroundImage or CarregaFundo finds that the advertisement switch
    // applies.
    m_miPropaganda->setVisible(false);
    connect(m_miPropaganda, &QAction::triggered, this, &TFundoKelmo::miPropagandaClick);
}

// m_mostrado also enables the desktop context menu in eventFilter. Only the first call removes a
// stale personal wallpaper file, reads the personal wallpaper and runs SetBackGroudImage; later
// calls refresh only the switch's visibility.
void TFundoKelmo::CarregaFundo()
{
    const QSize monitor = tamanhoMonitor();
    const bool primeira = !m_mostrado;
    m_mostrado = true;
    if (primeira) {
        trataPopupWallpaperPersonalizado();
        wpWallpaperPersonalizado = getWallpaperPersonalizado();
    }
    // LoadWallpaper fills wpWallpaper, and its result becomes prDaWeb.
    globalSetBackgroundImage(
        LoadWallpaper(monitor.width(), monitor.height(), false, wpBrasaoPosition, &wpWallpaper, false));
    if (primeira)
        SetBackGroudImage(false, true);
    else
        m_miPropaganda->setVisible(desativaPropagandas());
}

// The second parameter is ignored. LoadWallpaper's result is dropped here; prDaWeb is true unless
// WP_PERSONALIZACAO_CODIGO is 50.
void TFundoKelmo::SetBackGroudImage(bool Resize, bool)
{
    const QSize monitor = tamanhoMonitor();
    const QPoint padrao = getWallapaperSize(monitor.width(), monitor.height(), true);
    LoadWallpaper(padrao.x(), padrao.y(), Resize, wpBrasaoPosition, &wpWallpaper, false);
    globalSetBackgroundImage(WP_PERSONALIZACAO_CODIGO != 50);
}

bool TFundoKelmo::desativaPropagandas()
{
    return ehPersonalizacaoZYR(WP_PERSONALIZACAO_CODIGO) && WP_PERMISSOES_WEB.contains(29);
}

// Order of work: the switch's visibility, the log, then the banner and last the built-in
// background.
void TFundoKelmo::globalSetBackgroundImage(bool prDaWeb)
{
    // The labels follow the window whatever happened to the pictures.
    const auto rotulos = qScopeGuard([this] { posicionaRotulos(); });
    bool escondeBanner = false;
    // When the switch applies, its visibility follows prDaWeb, and being checked keeps the banner
    // hidden.
    if (desativaPropagandas()) {
        m_miPropaganda->setVisible(prDaWeb);
        escondeBanner = m_miPropaganda->isChecked();
    }
    gravaLogFundo(wpWallpaper);
    // A personal wallpaper hides the banner altogether; the built-in background below is still
    // placed.
    if (isWallpaperPersonalizado()) {
        if (m_imFundo2)
            m_imFundo2->hide();
        WP_WALLPAPER_TVZYR = true;
    } else if (prDaWeb && m_imFundo2 && wpWallpaper.width() + wpWallpaper.height() > 0) {
        // The same pixels again keep the current pixmap. Otherwise the pixmap is cleared, so its
        // size no longer matches and posicionaBanner rebuilds it.
        if (!ImagemIgual(wpWallpaper, wpUltimoFundo2)) {
            m_banner = wpWallpaper;
            m_imFundo2->setPixmap(QPixmap());
            ++m_atribuicoesBanner;
        }
        // Runs even when the picture is unchanged, so a new area size is fitted again.
        posicionaBanner();
        m_imFundo2->setVisible(!escondeBanner);
    }

    const QSize monitor = tamanhoMonitor();
    // A null picture leaves the previous background as it is.
    const QImage imagem = TFundosEmbutidos::GetWallpaper(monitor.width(), monitor.height(), wpKelmoBrasao, wpKelmoTipo);
    if (!imagem.isNull() && !ImagemIgual(imagem, wpUltimoFundo)) {
        m_fundo = imagem;
        // The cache is dropped so the next paint scales the new picture.
        m_cache = QPixmap();
        ++m_atribuicoesFundo;
        if (m_imFundo) {
            m_imFundo->setPixmap(QPixmap()); // painted by pintaFundo
            m_imFundo->update();
        }
    }
}

// prUltima is replaced by prImagem whether or not they match; the first call, with prUltima null,
// returns false.
bool TFundoKelmo::ImagemIgual(const QImage &prImagem, QImage &prUltima)
{
    // Pixel comparison, not a copy of them: the picture kept is shared with its source, so the
    // usual case (the built-in wallpaper's cached picture again) costs nothing.
    const bool igual = !prUltima.isNull() && prUltima == prImagem;
    prUltima = prImagem;
    return igual;
}

void TFundoKelmo::trataPopupWallpaperPersonalizado()
{
    // Only installations outside the personalization code lose the file; personalized ones keep
    // their choice.
    if (!ehPersonalizacaoZYR(WP_PERSONALIZACAO_CODIGO) && QFile::exists(arquivoWallpaperPersonalizado()))
        QFile::remove(arquivoWallpaperPersonalizado());
}

void TFundoKelmo::popupDesktop(const QPoint &global)
{
    // Personalized installations get the wallpaper menu at the click's screen position.
    if (ehPersonalizacaoZYR(WP_PERSONALIZACAO_CODIGO)) {
        m_menu->popup(global);
        return;
    }
    // The favourites list opens from the background picture: a click on a label or on the
    // banner is handed to it as if it had landed there.
    // Unanswered there, the event climbs back to the area: it is handed over once.
    static bool repassando = false;
    if (!m_imFundo || repassando)
        return;
    const QScopedValueRollback<bool> volta(repassando, true);
    // The position is mapped into the label's own coordinates; QScopedValueRollback clears the
    // flag again on return.
    QContextMenuEvent noFundo(QContextMenuEvent::Mouse, m_imFundo->mapFromGlobal(global), global);
    QCoreApplication::sendEvent(m_imFundo, &noFundo);
}

void TFundoKelmo::miLimparWallpaperClick()
{
    // Removes the file, empties the choice, reloads the wallpaper, then calls each optional host
    // callback that is set; the flag turns false between them.
    QFile::remove(arquivoWallpaperPersonalizado());
    wpWallpaperPersonalizado.clear();
    const QSize monitor = tamanhoMonitor();
    globalSetBackgroundImage(
        LoadWallpaper(monitor.width(), monitor.height(), false, wpBrasaoPosition, &wpWallpaper, false));
    if (m_imFundo)
        m_imFundo->update();
    if (atualizaModulo)
        atualizaModulo();
    WP_WALLPAPER_TVZYR = false;
    if (mostraFAQs)
        mostraFAQs();
}

void TFundoKelmo::miSelecionarWallpaperClick(QAction *item)
{
    // Replaced in one step: a file that cannot be written leaves the desktop as it was.
    if (!gravaArquivoPrograma(arquivoWallpaperPersonalizado(),
                              item->objectName().remove(QStringLiteral("miWallpaper")).toUtf8()))
        return;
    wpWallpaperPersonalizado = getWallpaperPersonalizado();
    // prDaWeb false: the banner is left alone here, except that a personal wallpaper hides it.
    globalSetBackgroundImage(false);
    if (m_imFundo)
        m_imFundo->update();
    if (atualizaModulo)
        atualizaModulo();
    WP_WALLPAPER_TVZYR = true;
    if (escondeFAQs)
        escondeFAQs();
}

void TFundoKelmo::miPropagandaClick()
{
    // The file is always removed first and written again only when the action is checked, so
    // unchecking leaves no file.
    QFile::remove(arquivoDesativaPropaganda());
    if (m_miPropaganda->isChecked())
        gravaArquivoPrograma(arquivoDesativaPropaganda(), QByteArrayLiteral("DesativaPropaganda\r\n"));
    if (m_imFundo2)
        m_imFundo2->setVisible(!m_miPropaganda->isChecked());
}

void TFundoKelmo::imFundo2Click()
{
    // The idle timer restarts only when one exists and the program is not running as the service.
    if (WP_TEMPORIZADOR && !ehServicoKelmo())
        WP_TEMPORIZADOR->ReiniciaTempoOcioso();
}

// Called only from eventFilter's Paint case, so the painter opens on the label during its own
// paint event.
void TFundoKelmo::pintaFundo()
{
    QPainter p(m_imFundo);
    const QRect r = m_imFundo->rect();
    if (m_fundo.isNull() || r.isEmpty()) {
        p.fillRect(r, m_imFundo->palette().window());
        return;
    }
    // Example: a 1920×1080 picture into a 1000×1000 label scales to 1777×1000, and the copy starts
    // at x 388, y 0.
    if (m_cache.size() != r.size()) {
        // Covers the area with the proportions kept; the overflow is cut evenly on both sides.
        const QImage escalada = m_fundo.scaled(r.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_cache = QPixmap::fromImage(escalada.copy((escalada.width() - r.width()) / 2,
                                                   (escalada.height() - r.height()) / 2, r.width(), r.height()));
    }
    p.drawPixmap(0, 0, m_cache);
}

// Does nothing without the label or a banner picture.
void TFundoKelmo::posicionaBanner()
{
    if (!m_imFundo2 || m_banner.isNull())
        return;
    // The area's own size: the background picture may not have followed a resize yet.
    const QSize area = m_mdi->viewport()->size();
    QSize tamanho = m_banner.size();
    // Wider than the desktop: shrunk with its proportions, never stretched.
    if (tamanho.width() > area.width() && area.width() > 0)
        tamanho = tamanho.scaled(area.width(), tamanho.height(), Qt::KeepAspectRatio);
    // The pixmap is rebuilt only when the wanted size differs; the cleared pixmap from
    // globalSetBackgroundImage forces it.
    if (m_imFundo2->pixmap().size() != tamanho)
        m_imFundo2->setPixmap(QPixmap::fromImage(
            tamanho == m_banner.size() ? m_banner : m_banner.scaled(tamanho, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_imFundo2->resize(tamanho);
    m_imFundo2->move((area.width() - tamanho.width()) / 2, area.height() - tamanho.height());
}

// Font size is MW×14/800 points, at least 1: a 1920 monitor gives 33. Corner margins are MW×5/800
// on the left and MW×10/800 on the right, 12 and 24 pixels at 1920.
void TFundoKelmo::posicionaRotulos()
{
    const int MW = tamanhoMonitor().width();
    QWidget *area = m_mdi->viewport();
    const auto ajusta = [MW](QLabel *lb) {
        QFont f = lb->font();
        f.setPointSize(qMax(1, MW * 14 / 800));
        lb->setFont(f);
        lb->adjustSize();
    };
    if (auto *lbFenra = m_janela->findChild<QLabel *>(QStringLiteral("lbFenra"))) {
        lbFenra->setVisible(TControleNomeSistema::isFenra());
        QPalette pal = lbFenra->palette();
        pal.setColor(QPalette::WindowText, kAzulEscuro);
        lbFenra->setPalette(pal);
        ajusta(lbFenra);
        // Centred on the window's width and 10 pixels below the top of the background label.
        lbFenra->move(m_janela->width() / 2 - lbFenra->width() / 2, (m_imFundo ? m_imFundo->y() : 0) + 10);
    }
    QLabel *lb[4] = {};
    for (int i = 0; i < 4; ++i)
        lb[i] = m_janela->findChild<QLabel *>(QStringLiteral("lbBaseNaoOficial%1").arg(i + 1));
    // Without the first label none of the four is placed, even when the others exist.
    if (!lb[0])
        return;
    const bool teste = ehBaseTeste();
    // The four corners of the desktop.
    const int CW = area->width(), CH = area->height();
    // Index 0 is top-left, 1 top-right, 2 bottom-left and 3 bottom-right.
    for (int i = 0; i < 4; ++i) {
        if (!lb[i])
            continue;
        lb[i]->setVisible(teste);
        ajusta(lb[i]);
        const int left = (i % 2 == 0) ? MW * 5 / 800 : CW - lb[i]->width() - MW * 10 / 800;
        const int top = i < 2 ? 0 : CH - lb[i]->height();
        lb[i]->move(left, top);
    }
}

// Raises w to the top, then stacks it under the first QMdiSubWindow among its siblings, which is
// the lowest one. With no subwindow it stays on top.
void TFundoKelmo::SobreOFundo(QWidget *w)
{
    w->raise();
    const QObjectList irmaos = w->parentWidget() ? w->parentWidget()->children() : QObjectList();
    for (QObject *o : irmaos) // bottom to top
        if (auto *tela = qobject_cast<QMdiSubWindow *>(o)) {
            w->stackUnder(tela);
            break;
        }
}

// The picture is created once, on demand, and shown only for tsBI users who are not the robot. A
// failed load logs either the bundle's error or that the picture is missing, creates nothing and
// is tried again on the next call.
void TFundoKelmo::AtualizaImagemBranoBI()
{
    const bool mostra = WP_SISTEMA == tsBI && !WP_USUARIO_ROBO;
    if (mostra && !m_imagemBranoBI) {
        TResourceBundle padroes;
        QImage brano;
        if (padroes.open(TResourceBundle::standardLibraryFile()))
            brano = padroes.loadImage(QStringLiteral("brano"), TResourceBundle::Png);
        if (brano.isNull()) {
            qCWarning(lcDesktop).noquote() << "ZYR: erro ao carregar a imagem brano da DllPadroes: "
                                           << (padroes.isOpen() ? QStringLiteral("imagem ausente") : padroes.errorString());
            return;
        }
        // A child of the viewport, hidden until setVisible below; the filter turns its click into
        // AbreBrano.
        auto *imagem = new QLabel(m_mdi->viewport());
        imagem->setObjectName(QStringLiteral("FImagemBranoBI"));
        imagem->hide();
        imagem->setPixmap(QPixmap::fromImage(brano));
        imagem->resize(brano.size());
        imagem->setAttribute(Qt::WA_TranslucentBackground);
        imagem->setCursor(Qt::PointingHandCursor);
        imagem->installEventFilter(this);
        m_imagemBranoBI = imagem;
    }
    if (m_imagemBranoBI) {
        m_imagemBranoBI->setVisible(mostra);
        PosicionaImagemBranoBI();
    }
}

void TFundoKelmo::PosicionaImagemBranoBI()
{
    if (!m_imagemBranoBI)
        return;
    const QRect r = m_mdi->viewport()->rect();
    // Bottom-right corner, 24 pixels in from each edge; the viewport is repainted after the
    // restacking.
    m_imagemBranoBI->move(r.right() - m_imagemBranoBI->width() - 24, r.bottom() - m_imagemBranoBI->height() - 24);
    SobreOFundo(m_imagemBranoBI);
    m_mdi->viewport()->update();
}

// Also returns for the robot user and while a report sequence runs. An open chat screen, found by
// class name or objectName, is not opened twice.
void TFundoKelmo::AbreBrano(bool prAutomatico)
{
    // No embedded web view on this platform: the automatic opening never happens.
    if (WP_USUARIO_ROBO || WP_SEQUENCIARELATORIO.Executando || prAutomatico)
        return;
    const QString classe = QStringLiteral("TfrChatBranoWeb");
    for (QWidget *w : QApplication::allWidgets())
        if (w->metaObject()->className() == classe || w->objectName() == QStringLiteral("frChatBranoWeb"))
            return;
    QObject parametros;
    parametros.setProperty("POSICAO", QStringLiteral("DIREITA"));
    TPackages_Padrao_ZYR::CarregaFormParamsObj(classe, m_janela, {&parametros});
}

bool TFundoKelmo::eventFilter(QObject *watched, QEvent *event)
{
    // Paint is consumed here because pintaFundo does the label's painting.
    if (watched == m_imFundo && event->type() == QEvent::Paint) {
        pintaFundo();
        return true;
    }
    // false lets the banner's own handling of the release go on after the idle timer is reset.
    if (watched == m_imFundo2 && event->type() == QEvent::MouseButtonRelease) {
        imFundo2Click();
        return false;
    }
    if (watched == m_imagemBranoBI && event->type() == QEvent::MouseButtonRelease) {
        AbreBrano(false);
        return true;
    }
    if (watched == m_area) {
        if (event->type() == QEvent::Resize) {
            posicionaBanner();
            PosicionaImagemBranoBI();
        } else if (event->type() == QEvent::ContextMenu && m_mostrado) {
            auto *ce = static_cast<QContextMenuEvent *>(event);
            if (dentroDeTela(m_mdi->viewport()->childAt(ce->pos())))
                return false;
            popupDesktop(ce->globalPos());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
