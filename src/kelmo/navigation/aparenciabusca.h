#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStyledItemDelegate>
#include <array>

class QLabel;
class QMainWindow;
class TResourceBundle;

// The module pictures of the screen search, each in four shades, prepared once per process.
class TModuloIcon
{
public:
    enum Tom { Normal, Hot, Disabled, DisabledHot };

    // The family of a row's system code; -1 is the "voltar" row of the filter list.
    static QString Familia(int codSis);
    // The generator overlay family: the maker's reports carry a maker key.
    static QString FamiliaGerador(bool chaveZYR) { return chaveZYR ? QStringLiteral("GERADORZYR") : QStringLiteral("GERADOR"); }
    // The shade a row draws: hot while selected or focused, disabled for rows the user may not open.
    static Tom TomDaLinha(bool selecionadaOuFocada, bool habilitada);

    // Prepares every family not prepared yet from bundle; janela is the background the
    // pictures sit on, realce the selection's, tituloFiltro the filter title strip's.
    static void LoadIcons(const TResourceBundle &bundle, const QColor &janela, const QColor &realce,
                          const QColor &tituloFiltro);
    static bool Carregada(const QString &familia) { return familias(1).contains(familia); }
    // devicePixelRatio above 1 gives the drawing sharp at two pixels per point, where the
    // bundle has one.
    static QImage Icone(const QString &familia, Tom tom, qreal devicePixelRatio = 1);
    static QImage FormClose(qreal devicePixelRatio = 1) { return fechar(devicePixelRatio, 0); }
    static QImage FormClose_H(qreal devicePixelRatio = 1) { return fechar(devicePixelRatio, 1); }
    // Forgets everything prepared (a new bundle or palette in tests and benchmarks).
    static void Descarrega();

    // The picture operations the shades are made of.
    static QImage ReplaceColor(const QImage &imagem, QRgb de, const QColor &para);
    static QImage Grayscale1(const QImage &imagem);
    static QImage Brigthness(const QImage &imagem, int quanto);
    // The colour the picture's own background has: its pixel at (1, 1) (in points).
    static QRgb Fundo(const QImage &imagem);

private:
    // Per scale (1 and 2 pixels per point).
    static QHash<QString, std::array<QImage, 4>> &familias(int escala);
    static std::array<QImage, 2> &formClose(int escala);
    static QImage fechar(qreal devicePixelRatio, int qual);
    static void carregaEscala(const TResourceBundle &bundle, int escala, const QColor &janela, const QColor &realce,
                              const QColor &tituloFiltro);
};

// Result rows: module icon (with the generator overlay on report-generator entries), the caption
// in 12 pt bold over the menu path in 8 pt, the typed letters marked in both; the screen's form
// class on the right for the maker's own installation.
class TDesenhoResultado : public QStyledItemDelegate
{
public:
    static constexpr int AlturaLinha = 48;
    static constexpr int InstalacaoComClasse = 80240;

    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Filter rows: module icon, the module name in 10 pt bold, below it the count and the
// "Ctrl + n" shortcut in 7 pt.
class TDesenhoFiltro : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The shortcut text of a filter row; empty for none.
    static QString Atalho(int codSis, int digito);
};

// The look of the screen search popup: colours from its pictures, the drawn rows, the close
// picture, its two sizes centred on the main window and dragging by the title strips.
class TAparenciaBusca : public QObject
{
    Q_OBJECT
public:
    // Designed title strip height and border width.
    static constexpr int AlturaTitulo = 20;

    // Dresses the popup's controls (found by name); the pictures come from the shell's bundle.
    static TAparenciaBusca *Aplica(QWidget *popup, QMainWindow *janela);

    // Normal (padrao) or loading size, centred on the main window.
    static QSize Dimensao(bool padrao, int alturaTitulo = AlturaTitulo, int borda = 0);
    void SetDimenssaoTela(bool padrao);

    // The colour the panels take: the search glyph's pixel at (2, 2).
    QColor CorPaineis() const { return m_cor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TAparenciaBusca(QWidget *popup, QMainWindow *janela);

    QWidget *m_popup;
    QPointer<QMainWindow> m_janela;
    QLabel *m_image1 = nullptr;
    QColor m_cor;
    bool m_arrastando = false;
    QPoint m_origem;
};
