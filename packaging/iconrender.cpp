// Draws the product icon at the hicolor sizes: iconrender <icon.svg> <out folder> <size>...
// writes <out>/<size>x<size>/apps/kelmo.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: iconrender <icon.svg> <out folder> <size>...\n");
        return 2;
    }
    QSvgRenderer svg(args.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "iconrender: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // Arguments from index 3 on are sizes, and each one gets its own square image. A size is read
    // with toInt, so a non-numeric argument reads as 0.
    for (qsizetype i = 3; i < args.size(); ++i) {
        const int size = args.at(i).toInt();
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // Filled with transparent first, because a new QImage's pixels are not initialised and the
        // SVG may leave areas undrawn.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        // The painter is ended before saving, so all its drawing is in the image.
        painter.end();
        // With out folder "icons" and size 48 this gives "icons/48x48/apps"; %2 appears twice, so
        // both take the size.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(2)).arg(size);
        // mkpath creates missing parents and also succeeds when the folder already exists. The
        // first failure ends the run with 1, and sizes already written stay on disk.
        if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/kelmo.png"))) {
            std::fprintf(stderr, "iconrender: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
