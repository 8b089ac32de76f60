/*
 * Builds the frameless splash window: a 640×360 picture label above a 6-pixel progress bar,
 * centred on the primary screen. The picture starts as a drawn gradient with the product name and
 * a loading line. The bar paints itself as two flat rectangles instead of using the style. Both
 * children carry object names, so code that holds only the widget can find them.
 */
#include "splash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The splash's own design, shown until the shell puts its picture in.
QPixmap defaultPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x0b, 0x3d, 0x6b));
    g.setColorAt(1, QColor(0x14, 0x7a, 0x9c));
    p.fillRect(pm.rect(), g);
    QFont f = p.font();
    f.setPointSize(36);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The name is centred 20 pixels above the middle, because the rect loses 40 at the bottom. The
    // loading line is centred 35 below, because its rect loses 70 at the top, so the two texts
    // stay apart.
    p.drawText(pm.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("Kelmo"));
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.drawText(pm.rect().adjusted(0, 70, 0, 0), Qt::AlignCenter, QStringLiteral("Carregando..."));
    return pm;
}

// A flat bar: the style's own drawing (rounded, antialiased outlines) costs the start most of a
// millisecond at each of its steps.
class BarraPlana : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        const int faixa = maximum() - minimum();
        // An empty or inverted range paints only the background, which also keeps the division
        // below from dividing by zero.
        if (faixa <= 0)
            return;
        // Computed in 64 bits so width times progress cannot overflow, with the value clamped into
        // the range first. For example, width 640, range 0–100 and value 25 give 640*25/100 = 160
        // pixels.
        const qint64 largura = qint64(width()) * (qBound(minimum(), value(), maximum()) - minimum()) / faixa;
        p.fillRect(QRect(0, 0, int(largura), height()), palette().color(QPalette::Highlight));
    }
};
} // namespace

TfrSplash::TfrSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frSplash"));
    const QSize pictureSize(640, 360);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *imFundo = new QLabel(this);
    imFundo->setObjectName(QStringLiteral("imFundo"));
    imFundo->setFixedSize(pictureSize);
    // With a fixed size and scaled contents, a later picture of any size is stretched to 640×360
    // instead of resizing the window.
    imFundo->setScaledContents(true);
    imFundo->setPixmap(defaultPicture(pictureSize));
    layout->addWidget(imFundo);

    auto *gauge = new BarraPlana(this);
    gauge->setObjectName(QStringLiteral("gBarraProgresso"));
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setTextVisible(false);
    gauge->setFixedHeight(6);
    layout->addWidget(gauge);

    // adjustSize runs before the move, so rect() already has the final size used for centring.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
