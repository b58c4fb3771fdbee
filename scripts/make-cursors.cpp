// Draws the cursor files under data/Cursors: every cursor of the tools and of
// the symbol icon editor, in each colour, at 32 and 64 pixels with the hot
// spot in the cross. Run by hand when a drawing changes:
//   cmake --build build --target zelk_make_cursors && build/zelk_make_cursors data/Cursors
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "app/CursorPictures.h"
#include "shell/Cursors.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Cursors folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int type = 0; type <= 4; ++type) {
        const QString folder = root + QLatin1Char('/') + Cursors::ColourFolder(type);
        QDir().mkpath(folder);
        for (const auto* list : {&Cursors::CursorTableFiles(), &Cursors::SymbolIconCursorFiles()})
            for (const Cursors::TCursorEntry& e : *list) {
                std::vector<Cursors::TCursorImage> images;
                for (int size : {32, 64})
                    images.push_back({CursorPictures::Picture(e.Number, size, type), CursorPictures::HotSpot(size)});
                QFile f(folder + QLatin1Char('/') + QLatin1String(e.File));
                if (!f.open(QIODevice::WriteOnly) || f.write(Cursors::CursorFileBytes(images)) < 0) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
                    return 1;
                }
            }
    }
    return 0;
}
