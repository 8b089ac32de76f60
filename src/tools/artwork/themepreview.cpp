/*
 * Renders a picture of a sample accounting screen drawn by a named Qt widget style and coloured by
 * one of a few schemes, under a title bar carrying a caption. paletteOf starts from the style's
 * standard palette and overrides roles for the chosen scheme. sampleScreen builds a parentless
 * widget tree and pushes that style and palette onto every widget in it. themePreview grabs the
 * tree offscreen, paints title bar, screenshot and frame into one image, then deletes the widgets
 * and the style it created, in that order.
 */
#include "themepreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Scheme names other than the three tested here leave the standard palette unchanged. "escuro"
// replaces text as well as surfaces; "grafite" changes only surfaces and highlight and keeps the
// standard text colours; "claro" changes only the highlight.
QPalette paletteOf(const QString &scheme, QStyle *style)
{
    QPalette pal = style->standardPalette();
    auto set = [&pal](QPalette::ColorRole role, const QColor &c) { pal.setColor(role, c); };
    if (scheme == QLatin1String("escuro")) {
        set(QPalette::Window, QColor(0x2b, 0x2f, 0x36));
        set(QPalette::WindowText, QColor(0xe6, 0xe8, 0xeb));
        set(QPalette::Base, QColor(0x1f, 0x23, 0x29));
        set(QPalette::AlternateBase, QColor(0x27, 0x2c, 0x33));
        set(QPalette::Text, QColor(0xe6, 0xe8, 0xeb));
        set(QPalette::Button, QColor(0x36, 0x3b, 0x44));
        set(QPalette::ButtonText, QColor(0xe6, 0xe8, 0xeb));
        set(QPalette::Highlight, QColor(0x3d, 0x8b, 0xd9));
        set(QPalette::HighlightedText, Qt::white);
        // These must come after the set() calls, which change every colour group at once and would
        // overwrite them. They keep disabled text, such as the disabled Cancel button, visibly
        // dimmer than normal text on the dark background.
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7a, 0x80, 0x88));
        pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x7a, 0x80, 0x88));
    } else if (scheme == QLatin1String("grafite")) {
        set(QPalette::Window, QColor(0xe4, 0xe7, 0xeb));
        set(QPalette::Base, QColor(0xf7, 0xf8, 0xfa));
        set(QPalette::AlternateBase, QColor(0xec, 0xee, 0xf1));
        set(QPalette::Button, QColor(0xd6, 0xda, 0xe0));
        set(QPalette::Highlight, QColor(0x4d, 0x5b, 0x7a));
        set(QPalette::HighlightedText, Qt::white);
    } else if (scheme == QLatin1String("claro")) {
        set(QPalette::Highlight, QColor(0x2f, 0x6e, 0xb5));
        set(QPalette::HighlightedText, Qt::white);
    }
    return pal;
}

// Widgets are created without parents; the layouts reparent them under root, so the caller owns
// only root and deleting it frees the whole tree.
QWidget *sampleScreen(QStyle *style, const QPalette &pal)
{
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(6);

    auto *menu = new QMenuBar;
    // The '&' marks each title's mnemonic letter. fromUtf8 is needed because some titles are
    // accented.
    for (const char *title : {"&Arquivo", "&Cadastros", "&Movimentos", "&Relatórios", "&Janela"})
        menu->addMenu(QString::fromUtf8(title));
    layout->addWidget(menu);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    auto *group = new QGroupBox(QStringLiteral("Empresa"));
    auto *form = new QFormLayout(group);
    auto *name = new QLineEdit(QStringLiteral("Escritório Modelo Ltda"));
    // Puts the cursor at the start so the field shows the beginning of the name rather than
    // scrolling to its end.
    name->setCursorPosition(0);
    form->addRow(QStringLiteral("Razão social:"), name);
    auto *regime = new QComboBox;
    regime->addItem(QStringLiteral("Lucro presumido"));
    form->addRow(QStringLiteral("Regime:"), regime);
    auto *date = new QDateEdit(QDate(2026, 1, 31));
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    form->addRow(QStringLiteral("Competência:"), date);
    auto *active = new QCheckBox(QStringLiteral("Empresa ativa"));
    active->setChecked(true);
    // An empty label places the checkbox in the field column, lined up with the other inputs.
    form->addRow(QString(), active);
    // Stretch factors 3 and 2 split the spare width between the form and the table in that ratio.
    body->addWidget(group, 3);

    auto *table = new QTableWidget(4, 2);
    table->setHorizontalHeaderLabels({QStringLiteral("Conta"), QStringLiteral("Saldo")});
    const char *rows[][2] = {
        {"Caixa", "12.450,00"}, {"Bancos", "88.120,35"}, {"Clientes", "41.900,10"}, {"Estoques", "9.310,00"}};
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 2; ++col)
            table->setItem(r, col, new QTableWidgetItem(QString::fromUtf8(rows[r][col])));
    table->verticalHeader()->hide();
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(0, 80);
    // A selected row makes the preview show the scheme's Highlight and HighlightedText colours.
    table->selectRow(1);
    body->addWidget(table, 2);
    layout->addLayout(body, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 0, 8, 0);
    auto *progress = new QProgressBar;
    progress->setValue(64);
    bottom->addWidget(progress, 1);
    auto *save = new QPushButton(QStringLiteral("Gravar"));
    // A default button and a disabled one show the style's default look and the disabled colours
    // set in paletteOf.
    save->setDefault(true);
    bottom->addWidget(save);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"));
    cancel->setEnabled(false);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    // QWidget::setStyle does not reach a widget's children, so each widget, root included, is
    // given the style and palette explicitly. findChildren finds them all because the layouts have
    // already reparented them to root.
    const QList<QWidget *> all = root->findChildren<QWidget *>() << root;
    for (QWidget *w : all) {
        w->setStyle(style);
        w->setPalette(pal);
    }
    return root;
}
} // namespace

// Returns a null image when QStyleFactory does not know styleName.
QImage themePreview(const QString &styleName, const QString &scheme, const QString &caption, QSize size)
{
    QStyle *style = QStyleFactory::create(styleName);
    if (!style)
        return {};
    const QPalette pal = paletteOf(scheme, style);
    const int titleHeight = 26;
    QWidget *screen = sampleScreen(style, pal);
    // Leaves room for a 1-pixel frame at the left, right and bottom and for the title bar. For
    // example, a 400×300 image gives a 398×273 screen, later drawn at (1, 26).
    screen->resize(size.width() - 2, size.height() - titleHeight - 1);
    // Applies the style's polish before grab() renders the never-shown widgets, so the shot uses
    // the style's real metrics.
    screen->ensurePolished();
    const QPixmap shot = screen->grab();

    QImage image(size, QImage::Format_RGB32);
    // The Window colour fills any area the screenshot does not cover.
    image.fill(pal.color(QPalette::Window));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor title = pal.color(QPalette::Highlight);
    p.fillRect(QRect(0, 0, size.width(), titleHeight), title);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(pal.color(QPalette::HighlightedText));
    p.drawText(QRect(10, 0, size.width() - 20, titleHeight), Qt::AlignVCenter | Qt::AlignLeft, caption);
    p.drawPixmap(1, titleHeight, shot);
    p.setPen(title.darker(130));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
    // The painter is ended before anything it relied on is freed.
    p.end();
    // The widgets are deleted before the style they point to, so none of them outlives it.
    delete screen;
    delete style;
    return image;
}
