/*
 * Gives the module search popup its look: module icons tinted for each row state and cached per
 * scale, item delegates that paint the result and filter rows, and the popup's panel colours,
 * dragging and close-button hover. TModuloIcon loads each icon family at scales 1 and 2 into
 * process-wide tables and derives four tones per family by replacing the background colour and by
 * greying or lightening. The delegates pick those tones by the row's system code and by the
 * painter's pixel ratio. Aplica loads the icons, so it has to run before any row paints; families
 * missing from the bundle are tried again on the next Aplica. The TAparenciaBusca object is a
 * child of the popup and filters the events of the title panels and of Image1.
 */
#include "aparenciabusca.h"

#include "selecionamenu.h"

#include "modules/tresourceszyr.h"
#include "resourcebundle.h"
#include "sessao.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QToolButton>

// ---- module icons --------------------------------------------------------------------------

namespace {

// Pairs the key a family is stored under in the icon tables with the bundle resource its picture
// comes from.
struct TFamilia
{
    const char *nome;
    const char *recurso;
};

// carregaEscala walks every entry at each scale; the names are the same keys that Familia returns
// and Icone looks up.
constexpr TFamilia kFamilias[] = {
    {"FINANCEIRO", "kelmo_financeiro"},     {"FOLHA", "kelmo_folha"},
    {"ESCRITA", "kelmo_fiscal"},            {"CONTABIL", "kelmo_contabil"},
    {"PATRIMONIO", "kelmo_patrimonio"},     {"LALUR", "kelmo_lalur"},
    {"TAREFAS", "kelmo_tarefas"},           {"ORCAMENTO", "kelmo_orcamento"},
    {"PROTOCOLOS", "kelmo_protocolos"},     {"PUSH", "kelmo_pushZYR"},
    {"TEMPORIZADOR", "kelmo_temporizador"}, {"NOTIFICACOES", "kelmo_notificacoes"},
    {"IMPOSTOS", "kelmo_impostos"},         {"AUDITOR", "kelmo_auditor"},
    {"PONTO", "kelmo_ponto"},               {"BI", "kelmo_bi"},
    {"KELMO", "kelmo_kelmo"},               {"DESFAZER", "btDesfazer"},
    {"GERADOR", "menu_geradorCliente"},     {"GERADORZYR", "menu_geradorZYR"},
};

// Every pixel loop below reads scan lines as QRgb, which only holds for a 32-bit ARGB image.
QImage argb(const QImage &imagem)
{
    return imagem.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Slot 0 serves scale 1 and slot 1 serves any scale above 1, so a request for scale 3 shares the
// scale-2 table.
QHash<QString, std::array<QImage, 4>> &TModuloIcon::familias(int escala)
{
    // Process-wide and never freed, as the rows of every popup share them.
    static QHash<QString, std::array<QImage, 4>> f[2];
    return f[escala > 1 ? 1 : 0];
}

// Slot 0 holds the close picture tinted to the title colour, and slot 1 holds the hover picture as
// it was loaded.
std::array<QImage, 2> &TModuloIcon::formClose(int escala)
{
    static std::array<QImage, 2> f[2];
    return f[escala > 1 ? 1 : 0];
}

// The sharp picture is used only on a screen with a ratio above 1 and only if it loaded; otherwise
// the scale-1 picture is returned, which can itself be null.
QImage TModuloIcon::fechar(qreal devicePixelRatio, int qual)
{
    const QImage &nitida = formClose(2)[qual];
    return devicePixelRatio > 1 && !nitida.isNull() ? nitida : formClose(1)[qual];
}

// Maps a system code to its family key; codes 2 and 19 share FOLHA, and any code not listed, such
// as 0, 1 or 12, falls to KELMO.
QString TModuloIcon::Familia(int codSis)
{
    switch (codSis) {
    case -1: return QStringLiteral("DESFAZER");
    case 2:
    case 19: return QStringLiteral("FOLHA");
    case 3: return QStringLiteral("ESCRITA");
    case 4: return QStringLiteral("CONTABIL");
    case 5: return QStringLiteral("FINANCEIRO");
    case 6: return QStringLiteral("PATRIMONIO");
    case 7: return QStringLiteral("LALUR");
    case 8: return QStringLiteral("TAREFAS");
    case 9: return QStringLiteral("ORCAMENTO");
    case 10: return QStringLiteral("PROTOCOLOS");
    case 11: return QStringLiteral("PUSH");
    case 13: return QStringLiteral("TEMPORIZADOR");
    case 14: return QStringLiteral("NOTIFICACOES");
    case 15: return QStringLiteral("IMPOSTOS");
    case 16: return QStringLiteral("AUDITOR");
    case 17: return QStringLiteral("PONTO");
    case 18: return QStringLiteral("BI");
    default: return QStringLiteral("KELMO");
    }
}

// A row that is selected or has focus takes a Hot tone; a row that is not enabled takes one of the
// Disabled tones.
TModuloIcon::Tom TModuloIcon::TomDaLinha(bool selecionadaOuFocada, bool habilitada)
{
    if (selecionadaOuFocada)
        return habilitada ? Hot : DisabledHot;
    return habilitada ? Normal : Disabled;
}

// Samples the pixel one point in from the top-left corner, where k is the ratio rounded and at
// least 1; at ratio 2 a 32×32 image is read at (2,2). An image no larger than k in either
// direction gives transparent black, and ReplaceColor then composites instead of swapping colours.
QRgb TModuloIcon::Fundo(const QImage &imagem)
{
    const int k = qMax(1, qRound(imagem.devicePixelRatio()));
    return imagem.width() > k && imagem.height() > k ? argb(imagem).pixel(k, k) : qRgba(0, 0, 0, 0);
}

// Returns an ARGB copy in which the background is the new colour; a null image comes back
// unchanged.
QImage TModuloIcon::ReplaceColor(const QImage &imagem, QRgb de, const QColor &para)
{
    if (imagem.isNull())
        return imagem;
    QImage r = argb(imagem);
    // The result is fully opaque, because the picture is painted over a canvas filled with the
    // colour.
    if (qAlpha(de) == 0) {
        // A transparent background: the picture laid over the colour keeps its soft edges.
        QImage fundo(r.size(), QImage::Format_ARGB32);
        fundo.setDevicePixelRatio(r.devicePixelRatio());
        fundo.fill(para);
        QPainter p(&fundo);
        p.drawImage(QRectF(QPointF(0, 0), r.deviceIndependentSize()), r);
        return fundo;
    }
    // Only pixels equal to the key in all four channels are replaced, so anti-aliased pixels near
    // the background keep their colour.
    const QRgb novo = para.rgba();
    for (int y = 0; y < r.height(); ++y) {
        auto *linha = reinterpret_cast<QRgb *>(r.scanLine(y));
        for (int x = 0; x < r.width(); ++x)
            if (linha[x] == de)
                linha[x] = novo;
    }
    return r;
}

// Grey from qGray of each pixel; the alpha of each pixel is kept.
QImage TModuloIcon::Grayscale1(const QImage &imagem)
{
    QImage r = argb(imagem);
    for (int y = 0; y < r.height(); ++y) {
        auto *linha = reinterpret_cast<QRgb *>(r.scanLine(y));
        for (int x = 0; x < r.width(); ++x) {
            const int g = qGray(linha[x]);
            linha[x] = qRgba(g, g, g, qAlpha(linha[x]));
        }
    }
    return r;
}

// Adds quanto to each colour channel and clamps the result to 0..255, so 200 + 64 gives 255 and 10
// − 64 gives 0; alpha is left as it is.
QImage TModuloIcon::Brigthness(const QImage &imagem, int quanto)
{
    QImage r = argb(imagem);
    auto soma = [quanto](int v) { return std::clamp(v + quanto, 0, 255); };
    for (int y = 0; y < r.height(); ++y) {
        auto *linha = reinterpret_cast<QRgb *>(r.scanLine(y));
        for (int x = 0; x < r.width(); ++x) {
            const QRgb c = linha[x];
            linha[x] = qRgba(soma(qRed(c)), soma(qGreen(c)), soma(qBlue(c)), qAlpha(c));
        }
    }
    return r;
}

// Fills both scale tables; already loaded families are kept, so a repeated call only fills the
// gaps.
void TModuloIcon::LoadIcons(const TResourceBundle &bundle, const QColor &janela, const QColor &realce,
                            const QColor &tituloFiltro)
{
    carregaEscala(bundle, 1, janela, realce, tituloFiltro);
    carregaEscala(bundle, 2, janela, realce, tituloFiltro);
}

void TModuloIcon::carregaEscala(const TResourceBundle &bundle, int escala, const QColor &janela,
                                const QColor &realce, const QColor &tituloFiltro)
{
    // A scale-2 load that comes back with ratio ≤ 1 is thrown away, so Icone falls back to the
    // scale-1 table for it.
    auto carrega = [&](const QString &recurso) {
        const QImage p = bundle.loadImage(recurso, TResourceBundle::Bitmap, escala);
        // Only its own drawing counts at 2: without one the plain picture serves every screen.
        return escala > 1 && p.devicePixelRatio() <= 1 ? QImage() : p;
    };
    auto &f = familias(escala);
    for (const TFamilia &familia : kFamilias) {
        const QString nome = QLatin1String(familia.nome);
        // Families loaded earlier are not reloaded, even when the colours passed in have changed;
        // Descarrega clears them first.
        if (f.contains(nome))
            continue;
        const QImage p = carrega(QLatin1String(familia.recurso));
        if (p.isNull())
            continue; // tried again with the next popup
        // The background is sampled again from each derived image, because greying and lightening
        // changed the background pixel too. Disabled uses the lightened grey on the window colour;
        // DisabledHot uses the plain grey on the highlight.
        const QImage cinza = Grayscale1(p);
        const QImage claro = Brigthness(cinza, 64);
        std::array<QImage, 4> tons;
        tons[Normal] = ReplaceColor(p, Fundo(p), janela);
        tons[Hot] = ReplaceColor(p, Fundo(p), realce);
        tons[Disabled] = ReplaceColor(claro, Fundo(claro), janela);
        tons[DisabledHot] = ReplaceColor(cinza, Fundo(cinza), realce);
        f.insert(nome, tons);
    }
    // The close pictures load only while slot 0 is empty; if iFormClose is missing, slot 0 stays
    // null and the next call tries again.
    auto &fechar = formClose(escala);
    if (fechar[0].isNull()) {
        const QImage p = carrega(QStringLiteral("iFormClose"));
        fechar[0] = ReplaceColor(p, Fundo(p), tituloFiltro);
        fechar[1] = carrega(QStringLiteral("iFormClose_H"));
    }
}

// Above ratio 1 the scale-2 table is tried first; a family missing there falls through to scale 1,
// and a family missing at both scales gives a null image.
QImage TModuloIcon::Icone(const QString &familia, Tom tom, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1) {
        const auto &f = familias(2);
        if (const auto i = f.constFind(familia); i != f.constEnd())
            return (*i)[tom];
    }
    const auto &f = familias(1);
    const auto i = f.constFind(familia);
    return i == f.constEnd() ? QImage() : (*i)[tom];
}

// Empties both scales; the next LoadIcons loads everything again with the colours it is given.
void TModuloIcon::Descarrega()
{
    for (int escala : {1, 2}) {
        familias(escala).clear();
        formClose(escala) = {};
    }
}

// ---- rows ----------------------------------------------------------------------------------

namespace {

using Papel = TfrSelecionaMenu::Papel;

// Copies the base font and sets its size in points, weight and italic.
QFont fonteDe(const QFont &base, qreal pontos, bool negrito, bool italico = false)
{
    QFont f = base;
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    f.setItalic(italico);
    return f;
}

// Pixels per point of what is really painted on: a widget painted into another device (a grab,
// a print) reports its own ratio, the engine the target's.
qreal razaoDe(const QPainter *p)
{
    if (const QPaintEngine *motor = p->paintEngine(); motor && motor->paintDevice())
        return motor->paintDevice()->devicePixelRatioF();
    return p->device() ? p->device()->devicePixelRatioF() : 1.0;
}

// Focus alone also counts as hot, so the focused row gets the highlight tint on its icon even when
// it is not selected.
bool quente(const QStyleOptionViewItem &option)
{
    return option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
}

// Selected rows get the highlight brush; all others get the base brush.
void preencheLinha(QPainter *p, const QStyleOptionViewItem &option)
{
    const bool selecionada = option.state & QStyle::State_Selected;
    p->fillRect(option.rect, selecionada ? option.palette.highlight() : option.palette.base());
}

// Text with the typed letters marked behind them, top-left at origem.
void escreve(QPainter *p, QPoint origem, const QString &texto, const QList<int> &destaques, const QFont &fonte,
             const QColor &cor)
{
    // destaques is a flat list of (start, length) pairs; {2, 3} over "Folha" marks "lha" (ini 2,
    // fim 5). Both ends are clamped to the text, a trailing odd element is ignored, and empty
    // ranges draw nothing.
    const QFontMetrics fm(fonte);
    p->setFont(fonte);
    for (qsizetype i = 0; i + 1 < destaques.size(); i += 2) {
        const int ini = std::clamp(destaques[i], 0, int(texto.size()));
        const int fim = std::clamp(destaques[i] + destaques[i + 1], ini, int(texto.size()));
        if (fim == ini)
            continue;
        const int x0 = origem.x() + fm.horizontalAdvance(texto.left(ini));
        const int x1 = origem.x() + fm.horizontalAdvance(texto.left(fim));
        // The marks are drawn before the text, so the text stays readable over the translucent
        // colour.
        p->fillRect(QRect(x0, origem.y(), x1 - x0, fm.height()), QColor(255, 200, 0, 120));
    }
    p->setPen(cor);
    p->drawText(QPoint(origem.x(), origem.y() + fm.ascent()), texto);
}

// The generator picture over the lower right of the module icon: its first row and column and
// its background stay out.
QImage sobreposicao(const QImage &gerador)
{
    // k is the width of one point in pixels, so at ratio 2 the first two rows and columns are
    // cleared. Clearing them also removes the sampled background pixel itself, which matches the
    // cut edge.
    QImage r = gerador.convertToFormat(QImage::Format_ARGB32);
    const QRgb fundo = TModuloIcon::Fundo(r);
    const int k = qMax(1, qRound(r.devicePixelRatio())); // one row and column in points
    for (int y = 0; y < r.height(); ++y) {
        auto *linha = reinterpret_cast<QRgb *>(r.scanLine(y));
        for (int x = 0; x < r.width(); ++x)
            if (x < k || y < k || linha[x] == fundo)
                linha[x] = qRgba(0, 0, 0, 0);
    }
    return r;
}

} // namespace

// Rows have a fixed height (AlturaLinha), which fits the uniform item sizes Aplica turns on.
QSize TDesenhoResultado::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), AlturaLinha};
}

// A row without an object under Qt::UserRole paints nothing, not even its background.
void TDesenhoResultado::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.data(Qt::UserRole).value<QObject *>())
        return;
    p->save();
    preencheLinha(p, option);
    const QRect &r = option.rect;
    const bool habilitada = index.data(Papel::PapelEnabled).toBool();
    const TModuloIcon::Tom tom = TModuloIcon::TomDaLinha(quente(option), habilitada);
    const int codSis = index.data(Papel::PapelCodSis).toInt();
    const qreal razao = razaoDe(p);
    // The module icon sits 8 points right and 12 down; the generator badge is drawn 16 points
    // further right and down, over the icon's lower right.
    p->drawImage(QPoint(r.left() + 8, r.top() + 12), TModuloIcon::Icone(TModuloIcon::Familia(codSis), tom, razao));
    if (index.data(Papel::PapelGerador).toBool()) {
        const QString familia = TModuloIcon::FamiliaGerador(index.data(Papel::PapelChaveZYR).toInt() != 0);
        p->drawImage(QPoint(r.left() + 24, r.top() + 28), sobreposicao(TModuloIcon::Icone(familia, tom, razao)));
    }

    // A disabled row is grey whether or not it is selected; otherwise the text follows the palette
    // for selected or plain rows.
    const QColor cor = !habilitada                             ? QColor(Qt::gray)
                       : option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                               : option.palette.text().color();
    const QFont legenda = fonteDe(option.font, 12, true);
    const QFont caminho = fonteDe(option.font, 8, false);
    // The path line starts 10 points below the caption line's height plus its own top offset.
    const int yCaminho = r.top() + QFontMetrics(legenda).height() + 10;
    escreve(p, {r.left() + 40, r.top() + 6}, index.data(Papel::PapelCaption).toString(),
            index.data(Papel::PapelDestaques).value<QList<int>>(), legenda, cor);
    escreve(p, {r.left() + 40, yCaminho}, index.data(Papel::PapelCaminho).toString(),
            index.data(Papel::PapelDestaquesCaminho).value<QList<int>>(), caminho, cor);

    const QFont italico = fonteDe(option.font, 8, false, true);
    p->setFont(italico);
    p->setPen(cor);
    const QFontMetrics fm(italico);
    // Right-aligns the text 4 pixels inside the row's right edge, with y as the top of the line.
    auto direita = [&](int y, const QString &texto) {
        p->drawText(QPoint(r.right() + 1 - 4 - fm.horizontalAdvance(texto), y + fm.ascent()), texto);
    };
    const QString classe = index.data(Papel::PapelClasse).toString();
    // The class name is shown only when the installation code matches InstalacaoComClasse and the
    // row has a class.
    if (WP_PERSONALIZACAO_CODIGO == InstalacaoComClasse && !classe.isEmpty())
        direita(yCaminho, classe);
    // The recente tag sits on the caption line at the right.
    if (index.data(Papel::PapelRecente).toBool())
        direita(r.top() + 6, QStringLiteral("recente"));
    p->restore();
}

// Code −1 (undo) always shows Ctrl + Z; other rows show Ctrl plus a digit 0–9, and any other
// value, such as 10 or −1, shows no shortcut.
QString TDesenhoFiltro::Atalho(int codSis, int digito)
{
    if (codSis == -1)
        return QStringLiteral("Ctrl + Z");
    if (digito >= 0 && digito <= 9)
        return QStringLiteral("Ctrl + ") + QString::number(digito);
    return {};
}

QSize TDesenhoFiltro::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), TDesenhoResultado::AlturaLinha};
}

// Filter rows without a system code paint nothing; their icons use only the Normal and Hot tones,
// with no disabled look.
void TDesenhoFiltro::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.data(Papel::PapelCodSis).isValid())
        return;
    p->save();
    preencheLinha(p, option);
    const QRect &r = option.rect;
    const int codSis = index.data(Papel::PapelCodSis).toInt();
    p->drawImage(QPoint(r.left() + 8, r.top() + 12),
                 TModuloIcon::Icone(TModuloIcon::Familia(codSis), quente(option) ? TModuloIcon::Hot : TModuloIcon::Normal,
                                    razaoDe(p)));
    const QColor cor = option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                             : option.palette.text().color();
    const QFont nome = fonteDe(option.font, 10, true);
    escreve(p, {r.left() + 40, r.top() + 6}, index.data(Qt::DisplayRole).toString(), {}, nome, cor);
    const QFont pequena = fonteDe(option.font, 7, false);
    // The count and the shortcut share the small line, 14 points below the name's height.
    const int y = r.top() + QFontMetrics(nome).height() + 14;
    const int total = index.data(Papel::PapelTotal).toInt();
    // A count of zero or below is left out.
    if (total > 0)
        escreve(p, {r.left() + 40, y}, QString::number(total), {}, pequena, cor);
    const QString atalho = Atalho(codSis, index.data(Papel::PapelAtalho).toInt());
    if (!atalho.isEmpty()) {
        // The shortcut aligns to the list widget's right edge when there is one, not to the row's,
        // then moves 28 pixels left of it.
        const int direita = option.widget ? option.widget->rect().right() + 1 : r.right() + 1;
        escreve(p, {direita - 28 - QFontMetrics(pequena).horizontalAdvance(atalho), y}, atalho, {}, pequena, cor);
    }
    p->restore();
}

// ---- the popup -----------------------------------------------------------------------------

TAparenciaBusca::TAparenciaBusca(QWidget *popup, QMainWindow *janela)
    : QObject(popup), m_popup(popup), m_janela(janela)
{
    setObjectName(QStringLiteral("aparenciaBusca"));
}

// Creates the appearance object as a child of the popup, loads the icons, colours the panels,
// installs the delegates and filters, and returns the object.
TAparenciaBusca *TAparenciaBusca::Aplica(QWidget *popup, QMainWindow *janela)
{
    auto *a = new TAparenciaBusca(popup, janela);
    const TResourceBundle &bundle = FKelmoResource();
    const QPalette app = QApplication::palette();
    const QColor janelaCor = app.color(QPalette::Base);

    const QImage lupa = bundle.loadImage(QStringLiteral("iLupaSearchMenu"), TResourceBundle::Bitmap);
    // Without the bundle the panels keep the style's own colour.
    a->m_cor = lupa.width() > 2 && lupa.height() > 2 ? lupa.pixelColor(2, 2) : app.color(QPalette::Window);
    TModuloIcon::LoadIcons(bundle, janelaCor, app.color(QPalette::Highlight), a->m_cor);

    // Missing widgets are skipped; a Window colour also turns on auto-fill, without which the
    // panel would not paint its background.
    auto pinta = [](QWidget *w, QPalette::ColorRole papel, const QColor &cor) {
        if (!w)
            return;
        QPalette pal = w->palette();
        pal.setColor(papel, cor);
        w->setPalette(pal);
        if (papel == QPalette::Window)
            w->setAutoFillBackground(true);
    };
    for (const char *nome : {"pnPesquisa", "pnTituloPesquisa", "pnEditPesquisa", "pnFiltro", "pnTituloFiltro",
                             "pnImagemFiltro"})
        pinta(popup->findChild<QWidget *>(QLatin1String(nome)), QPalette::Window, a->m_cor);
    // Each list gets the window base colour and its own delegate, parented to the list.
    if (auto *lbPesquisa = popup->findChild<QListWidget *>(QStringLiteral("lbPesquisa"))) {
        pinta(lbPesquisa, QPalette::Base, janelaCor);
        lbPesquisa->setUniformItemSizes(true);
        lbPesquisa->setItemDelegate(new TDesenhoResultado(lbPesquisa));
    }
    if (auto *lbFiltro = popup->findChild<QListWidget *>(QStringLiteral("lbFiltro"))) {
        pinta(lbFiltro, QPalette::Base, janelaCor);
        lbFiltro->setUniformItemSizes(true);
        lbFiltro->setItemDelegate(new TDesenhoFiltro(lbFiltro));
    }
    pinta(popup->findChild<QWidget *>(QStringLiteral("pnDivisao")), QPalette::Window, janelaCor);
    pinta(popup->findChild<QWidget *>(QStringLiteral("lbFilterTitle")), QPalette::WindowText, janelaCor);
    // While a screen opens the popup is only its message, on the panels' colour.
    if (auto *lbProcesso = popup->findChild<QWidget *>(QStringLiteral("lbProcesso"))) {
        pinta(lbProcesso, QPalette::Window, a->m_cor);
        pinta(lbProcesso, QPalette::WindowText, janelaCor);
    }
    // The search button takes the magnifier icon at its own size, without border or padding, only
    // when the picture loaded.
    if (auto *sp = popup->findChild<QToolButton *>(QStringLiteral("spPesquisa")); sp && !lupa.isNull()) {
        sp->setIcon(bundle.loadIcon(QStringLiteral("iLupaSearchMenu"), TResourceBundle::Bitmap));
        sp->setIconSize(lupa.deviceIndependentSize().toSize());
        sp->setAutoRaise(true);
        sp->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    }
    if (auto *imFiltro = popup->findChild<QLabel *>(QStringLiteral("imFiltro"))) {
        // The filter picture is loaded at the popup's own pixel ratio.
        const QImage filtro =
            bundle.loadImage(QStringLiteral("iFiltroSearchMenu"), TResourceBundle::Bitmap, popup->devicePixelRatioF());
        if (!filtro.isNull())
            imFiltro->setPixmap(QPixmap::fromImage(filtro));
    }
    a->m_image1 = popup->findChild<QLabel *>(QStringLiteral("Image1"));
    // The close label gets hover events and this filter only when a close picture loaded;
    // eventFilter then swaps its picture on enter and leave.
    if (a->m_image1 && !TModuloIcon::FormClose().isNull()) {
        a->m_image1->setPixmap(QPixmap::fromImage(TModuloIcon::FormClose(popup->devicePixelRatioF())));
        a->m_image1->setAttribute(Qt::WA_Hover);
        a->m_image1->installEventFilter(a);
    }
    // Both title panels send their mouse events here, so dragging a title moves the popup.
    for (const char *nome : {"pnTituloPesquisa", "pnTituloFiltro"})
        if (auto *titulo = popup->findChild<QWidget *>(QLatin1String(nome)))
            titulo->installEventFilter(a);
    return a;
}

// With padrao, altura = borda + 2·alturaTitulo + 528 and the width is altura plus two thirds of it
// (integer division); borda 0 and title 24 give 576 high and 960 wide. Otherwise the popup is
// twice as wide as it is high: 288 gives 576.
QSize TAparenciaBusca::Dimensao(bool padrao, int alturaTitulo, int borda)
{
    if (padrao) {
        const int altura = borda + 2 * alturaTitulo + 528;
        return {altura / 3 * 2 + altura, altura};
    }
    const int altura = borda + 2 * alturaTitulo + 240;
    return {2 * altura, altura};
}

// The live title panel height is used when the panel exists, otherwise AlturaTitulo.
void TAparenciaBusca::SetDimenssaoTela(bool padrao)
{
    const QWidget *titulo = m_popup->findChild<QWidget *>(QStringLiteral("pnTituloPesquisa"));
    const QSize tamanho = Dimensao(padrao, titulo ? titulo->height() : AlturaTitulo);
    m_popup->resize(tamanho);
    // Without a main window the popup is only resized and keeps its position.
    if (!m_janela)
        return;
    // Centres the popup on the main window's frame, title bar included.
    const QRect principal = m_janela->frameGeometry();
    m_popup->move(principal.left() + principal.width() / 2 - tamanho.width() / 2,
                  principal.top() + principal.height() / 2 - tamanho.height() / 2);
}

bool TAparenciaBusca::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the close label still get its own enter, leave and click handling.
    if (watched == m_image1) {
        const qreal razao = m_image1->devicePixelRatioF();
        if (event->type() == QEvent::Enter)
            m_image1->setPixmap(QPixmap::fromImage(TModuloIcon::FormClose_H(razao)));
        else if (event->type() == QEvent::Leave)
            m_image1->setPixmap(QPixmap::fromImage(TModuloIcon::FormClose(razao)));
        return false;
    }
    switch (event->type()) {
    // A left press records the global cursor position as the start of a drag.
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            m_arrastando = true;
            m_origem = e->globalPosition().toPoint();
        }
        break;
    }
    // Each move shifts the popup by the distance from the last position, then makes the current
    // position the new reference.
    case QEvent::MouseMove:
        if (m_arrastando) {
            const QPoint agora = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            m_popup->move(m_popup->pos() + agora - m_origem);
            m_origem = agora;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_arrastando = false;
        break;
    default:
        break;
    }
    // The events always pass on, so the title panels still handle them themselves.
    return QObject::eventFilter(watched, event);
}
