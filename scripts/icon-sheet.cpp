// Draws every picture of every collection at 16, 24 and 48 px with its name on
// one sheet, through the program's own picture code, for review; with
// --program-icons it writes the program icon's PNG sizes for the desktop.
// Usage: zelk_icon_sheet out.png [--light] [collection ...]
//        zelk_icon_sheet --program-icons <folder>
#include <cstdio>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "forms/Icons.h"

namespace {

// Renders the program's pictures to PNG files in one of two ways. With the program-icon switch,
// two pictures are written at eight sizes into the folder layout of a desktop icon theme;
// otherwise the pictures of the chosen collections are laid out on a single sheet, eight to a row
// under a heading per collection. Both ways fetch pictures through Icons::Picture and return the
// process exit code, 0 for success.
int ProgramIcons(const QString& folder) {
    // The sizes the desktop's icon theme looks for.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        for (const char* name : {"zelk", "application-x-zelk-map"}) {
            const QIcon icon = Icons::Picture(QStringLiteral("Program"), QString::fromLatin1(name));
            if (icon.isNull())
                return 1;
            // At size 48 this gives 48x48/apps for the program and 48x48/mimetypes for the map
            // file type.
            const QString dir = QStringLiteral("%1/%2x%2/%3").arg(folder).arg(size).arg(
                QLatin1String(qstrcmp(name, "zelk") == 0 ? "apps" : "mimetypes"));
            QDir().mkpath(dir);
            if (!icon.pixmap(QSize(size, size)).toImage().save(dir + QLatin1Char('/') + QLatin1String(name) + ".png"))
                return 1;
        }
    }
    return 0;
}

// Works in two passes: the first lists the items and counts rows, because the image needs its
// height before anything is drawn; the second paints. The ink is set before a picture is fetched.
// Names that match no collection leave zero rows, and an image without height cannot be saved, so
// the result is 1.
int Sheet(const QString& out, bool light, const QStringList& only) {
    Icons::SetInk(light ? Icons::TInk::Light : Icons::TInk::Dark);
    const int cellW = 150, cellH = 78, columns = 8;
    struct TItem { QString Collection, Name; };
    std::vector<TItem> items;
    std::vector<int> heads;   // index of the first item of each collection
    QStringList collections;
    for (const QString& c : Icons::Collections())
        if (only.isEmpty() || only.contains(c))
            collections << c;
    for (const QString& c : collections) {
        heads.push_back(int(items.size()));
        for (const QString& n : Icons::FileNames(c))
            items.push_back({c, n});
    }
    int rows = 0;
    for (size_t h = 0; h < heads.size(); ++h) {
        const int end = h + 1 < heads.size() ? heads[h + 1] : int(items.size());
        // A heading row plus the picture rows rounded up: 10 pictures give 1 + (10 + 7) / 8 = 3.
        // This must agree with the steps of y in the drawing loop, or the last rows fall off the
        // sheet.
        rows += 1 + (end - heads[h] + columns - 1) / columns;
    }
    QImage sheet(columns * cellW, rows * cellH / 2 + rows * cellH / 2, QImage::Format_RGB32);
    sheet.fill(light ? QColor(0x2b, 0x2d, 0x2f) : QColor(Qt::white));
    QPainter p(&sheet);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    const QColor text = light ? QColor(220, 220, 220) : QColor(40, 40, 40);
    int y = 0;
    for (size_t h = 0; h < heads.size(); ++h) {
        const int end = h + 1 < heads.size() ? heads[h + 1] : int(items.size());
        p.setPen(text);
        QFont bold = font;
        bold.setPixelSize(16);
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(8, y + 30, collections[int(h)]);
        p.setFont(font);
        y += cellH;
        for (int i = heads[h]; i < end; ++i) {
            const int col = (i - heads[h]) % columns;
            const int x = col * cellW;
            const QIcon icon = Icons::Picture(items[i].Collection, items[i].Name);
            // Wide pictures (the product picture) keep their proportions.
            const QSize design = QSvgRenderer(Icons::FileName(items[i].Collection, items[i].Name)).defaultSize();
            const double aspect = design.height() > 0 ? double(design.width()) / design.height() : 1.0;
            int ix = x + 6;
            for (int size : {16, 24, 48}) {
                // The height stays at the nominal size and the width follows the aspect, so a
                // picture twice as wide as high is 48 by 24 at size 24. A wide one may run on over
                // the neighbouring cells.
                const int width = qRound(size * aspect);
                if (ix + width > x + cellW * (aspect > 1 ? columns : 1))
                    break;
                p.drawPixmap(ix, y + 52 - size, icon.pixmap(QSize(width, size)));
                ix += width + 8;
            }
            p.setPen(text);
            p.drawText(QRect(x + 2, y + 56, cellW - 4, 20), Qt::AlignLeft | Qt::TextWrapAnywhere,
                       items[i].Name);
            // Step down after a full row or after the collection's last item; one test for both
            // keeps a full last row from counting twice.
            if (col == columns - 1 || i == end - 1)
                y += cellH;
        }
    }
    p.end();
    return sheet.save(out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--program-icons"))
        return ProgramIcons(args[2]);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: zelk_icon_sheet out.png [--light] [collection ...] | --program-icons <folder>\n");
        return 2;
    }
    QStringList only;   // collections named after the file: those alone
    for (const QString& a : args.mid(2))
        if (!a.startsWith(QLatin1String("--")))
            only << a;
    return Sheet(args[1], args.contains(QStringLiteral("--light")), only);
}
