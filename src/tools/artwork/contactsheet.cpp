/*
 * Opens a compiled resource bundle, gathers each picture of every resource type (sorted
 * case-insensitively by name within its type, optionally filtered), and paints them in a grid onto
 * one RGB image saved to out. Every cell is sized for the largest shown picture, so the grid stays
 * regular; each cell gets a chequered ground behind its picture and a one-line label strip below
 * it. Failures put a message in *error, which must not be null, and return false.
 */
#include "contactsheet.h"

#include "artist.h"
#include "resourcebundle.h"

#include <QPainter>

namespace {
// One grid entry: the label "TYPE/name" and the loaded picture, which may be null when loading
// fails; such a cell still shows its label.
struct Cell
{
    QString label;
    QImage image;
};
} // namespace

bool writeContactSheet(const QString &bundleFile, const QStringList &names, const QString &out,
                       QString *error)
{
    TResourceBundle bundle;
    if (!bundle.open(bundleFile)) {
        *error = bundle.errorString();
        return false;
    }
    QList<Cell> cells;
    for (const QString &type : bundle.resourceTypes()) {
        QStringList list = bundle.resourceNames(type);
        list.sort(Qt::CaseInsensitive);
        for (const QString &name : list) {
            // An empty name list keeps every picture; otherwise names match without regard to
            // case.
            if (!names.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
                continue;
            cells.append({type + QLatin1Char('/') + name, bundle.loadImage(name, type)});
        }
    }
    if (cells.isEmpty()) {
        *error = QStringLiteral("no pictures to show");
        return false;
    }
    // Small pictures are shown at twice their size so their pixels can be judged; the cells
    // fit the largest picture shown, up to 400 by 300.
    auto shownSize = [](const QImage &img) {
        // For example a 24x24 glyph is shown at 48x48, while an 800x600 picture is reduced to
        // 400x300; boundedTo keeps the fit from enlarging past the (possibly doubled) size.
        QSize shown = img.size();
        if (shown.width() <= 48 && shown.height() <= 48)
            shown *= 2;
        return shown.scaled(QSize(400, 300), Qt::KeepAspectRatio).boundedTo(shown);
    };
    QSize largest(0, 0);
    for (const Cell &cell : cells)
        largest = largest.expandedTo(shownSize(cell.image));
    // Cells are at least 150 wide so labels fit, with 6 px around the picture; e.g. a largest
    // shown size of 400x300 gives 412x312 cells and 1400/412 = 3 columns.
    const int cellW = qMax(150, largest.width() + 12), cellH = largest.height() + 12, label = 16;
    const int columns = qMax(1, 1400 / cellW);
    const int rows = (int(cells.size()) + columns - 1) / columns;
    QImage sheet(columns * cellW, rows * (cellH + label), QImage::Format_RGB32);
    sheet.fill(QColor(0xfa, 0xfb, 0xfc));
    QPainter p(&sheet);
    p.setFont(artworkFont(10));
    for (int i = 0; i < cells.size(); ++i) {
        const QRect box((i % columns) * cellW, (i / columns) * (cellH + label), cellW, cellH);
        for (int y = box.top(); y < box.bottom(); y += 8)
            for (int x = box.left(); x < box.right(); x += 8)
                if (((x - box.left()) / 8 + (y - box.top()) / 8) % 2)
                    p.fillRect(QRect(x, y, 8, 8), QColor(0xe4, 0xe7, 0xeb));
        const QImage &img = cells[i].image;
        if (!img.isNull()) {
            const QSize shown = shownSize(img);
            const QRect target(box.center() - QPoint(shown.width() / 2, shown.height() / 2), shown);
            // Enlarged pixel for pixel, reduced smoothly.
            p.setRenderHint(QPainter::SmoothPixmapTransform, shown.width() < img.width());
            p.drawImage(target, img);
        }
        p.setPen(QColor(0x33, 0x3d, 0x4a));
        p.drawText(QRect(box.left() + 4, box.bottom(), cellW - 8, label), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(cells[i].label, Qt::ElideMiddle, cellW - 8));
    }
    p.end();
    if (!sheet.save(out)) {
        *error = QStringLiteral("cannot write %1").arg(out);
        return false;
    }
    return true;
}
