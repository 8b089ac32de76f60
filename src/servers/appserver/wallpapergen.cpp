// Draws the demo pictures of the application server's wallpaper folder.
// Usage: kelmo-wallpapergen <folder>
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
// Fills a diagonal gradient from the top-left to the bottom-right corner, then lays two faint
// white circles whose radii scale with the height.
QImage background(int w, int h, QColor from, QColor to)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QPointF(w * 0.85, h * 0.2), h * 0.45, h * 0.45);
    p.drawEllipse(QPointF(w * 0.1, h * 0.95), h * 0.35, h * 0.35);
    return img;
}

void caption(QImage &img, const QString &title, const QString &subtitle, int titlePx)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(titlePx);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The title is centred in a band twice its pixel size around the middle; for the 360-high
    // splash at 72 px the band runs from y 108 to 252.
    const QRect band(0, img.height() / 2 - titlePx, img.width(), titlePx * 2);
    p.drawText(band, Qt::AlignCenter, title);
    f.setPixelSize(titlePx / 3);
    f.setBold(false);
    p.setFont(f);
    // The subtitle, a third of the title size, sits in the same band moved down by one and a
    // quarter title heights, 90 px for the splash.
    p.drawText(band.translated(0, titlePx + titlePx / 4), Qt::AlignCenter, subtitle);
}

QImage crest(int size)
{
    // Transparent ARGB, so only the shield covers whatever the crest is drawn over.
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shield;
    shield.moveTo(size * 0.1, size * 0.1);
    shield.lineTo(size * 0.9, size * 0.1);
    shield.lineTo(size * 0.9, size * 0.5);
    shield.quadTo(size * 0.9, size * 0.85, size * 0.5, size * 0.95);
    shield.quadTo(size * 0.1, size * 0.85, size * 0.1, size * 0.5);
    shield.closeSubpath();
    p.setPen(QPen(QColor(240, 200, 60), size / 20.0));
    p.setBrush(QColor(20, 60, 120));
    p.drawPath(shield);
    return img;
}

bool save(const QImage &img, const QString &path)
{
    if (img.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "kelmo-wallpapergen: cannot write %s\n", qPrintable(path));
    return false;
}
} // namespace

int main(int argc, char **argv)
{
    // Created before any drawing, because QPainter needs a QGuiApplication to render text with
    // fonts.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelmo-wallpapergen <folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;

    // Each save is folded in with &=, so one failed file does not stop the others and the exit
    // code is 1 if any failed.
    bool ok = true;
    QImage splash = background(600, 360, QColor(18, 52, 110), QColor(40, 140, 190));
    caption(splash, QStringLiteral("Kelmo"), QStringLiteral("Sistemas contábeis"), 72);
    ok &= save(splash, dir.filePath(QStringLiteral("splash.png")));

    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768), QSize(1280, 1024)}) {
        // The office's banner along the bottom of the desktop, a little over half the screen wide.
        const int bw = size.width() * 59 / 100, bh = bw * 144 / 1134;
        // For 1920x1080 the banner comes to 1132 by 143 pixels in integer arithmetic, and its
        // caption title to 42 px.
        QImage wp = background(bw, bh, QColor(22, 70, 120), QColor(90, 170, 200));
        caption(wp, QStringLiteral("Escritório Contábil Horizonte"), QStringLiteral("Atendimento: seg. a sex., 8h às 18h"),
                bh * 3 / 10);
        const QString name = QStringLiteral("%1x%2.png").arg(size.width()).arg(size.height());
        ok &= save(wp, dir.filePath(QStringLiteral("wallpaper_") + name));
        // The crest side is a sixth of the screen height: 180 px for 1080.
        ok &= save(crest(size.height() / 6), dir.filePath(QStringLiteral("selo_") + name));
    }

    // These are the per-size values position() reads; any other size gets posicaoPadrao.
    QFile positions(dir.filePath(QStringLiteral("wallpapers.json")));
    ok &=
        positions.open(QIODevice::WriteOnly) &&
        positions.write(R"({"posicoes": {"1920x1080": 2, "1366x768": 2, "1280x1024": 3}, "posicaoPadrao": 1})"
                        "\n") > 0;
    return ok ? 0 : 1;
}
