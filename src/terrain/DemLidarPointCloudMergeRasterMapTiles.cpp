// Pixels are copied one for one: the inputs must share one pixel size, and
// an input of another size is left out rather than placed at a wrong scale.
#include "terrain/DemLidarPointCloudMergeRasterMapTiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

#include "background/WorldFile.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"

namespace DemLidarPointCloudMergeRasterMapTiles {

namespace {

bool MergeTilesParseReal(QString text, double& value)
{
    text = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

// Lines 1, 5 and 6 of a world file; false when it has 5 lines or fewer or one does not parse.
bool MergeTilesReadWorldFile(const QString& file, double& p, double& x, double& y)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QStringList lines;
    QTextStream in(&f);
    // Stops after seven lines, so a large file that merely bears the extension is not read to its
    // end.
    while (!in.atEnd() && lines.size() < 7)
        lines << in.readLine();
    if (lines.size() <= 5)
        return false;
    return MergeTilesParseReal(lines[0], p) && MergeTilesParseReal(lines[4], x) &&
           MergeTilesParseReal(lines[5], y) && p > 0;
}

// Rounds towards minus infinity, where integer division would round towards zero: with t = 10000,
// -1 gives -10000, not 0.
int64_t MergeTilesFloorTo(double v, int64_t t) { return int64_t(std::floor(v / double(t))) * t; }
// A value already on a multiple of t stays as it is, so an extent ending on a tile edge adds no
// empty tile.
int64_t MergeTilesCeilTo(double v, int64_t t) { return int64_t(std::ceil(v / double(t))) * t; }

}  // namespace

bool CreatePngIndex(const QString& folder, TPngTileIndex& index)
{
    index = TPngTileIndex();
    try {
        const QDir dir(folder);
        // The order by name matters twice: the first usable file sets the pixel size, and where
        // images overlap, Command lets the later one overwrite the earlier.
        const QStringList worldFiles =
            dir.entryList({QStringLiteral("*.pgw")}, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& w : worldFiles) {
            const QString worldFile = dir.filePath(w);
            const QString png = WorldFile::WorldFileName(worldFile, QStringLiteral(".png"));
            if (!QFileInfo(png).isFile())
                continue;
            double p = 0, x = 0, y = 0;
            if (!MergeTilesReadWorldFile(worldFile, p, x, y))
                continue;
            // The tolerance is relative, so it absorbs rounding in the text at any scale. Until an
            // entry is accepted the index's size is 0 and the test is passed over.
            if (index.PixelSizeMeter > 0 && std::abs(p - index.PixelSizeMeter) > 1e-9 * index.PixelSizeMeter) {
                SilentErrorLog(QStringLiteral("DemLidarPointCloudMergeRasterMapTiles.CreatePngIndex: ") + png +
                               QStringLiteral(" skipped: pixel size ") + QString::number(p) +
                               QStringLiteral(" m, not ") + QString::number(index.PixelSizeMeter) + QStringLiteral(" m"));
                continue;
            }
            const QSize size = QImageReader(png).size();
            if (!size.isValid() || size.isEmpty())
                continue;
            // Set only once the image's size is known as well, so an unreadable PNG cannot impose
            // its pixel size on the rest.
            if (index.PixelSizeMeter <= 0)
                index.PixelSizeMeter = p;
            TPngTileIndexEntry e;
            // x and y are the centre of the upper left pixel, so half a pixel leads to the edge: x
            // = 500001 with p = 2 gives West 500000, and a width of 5000 pixels gives East 510000.
            e.West = int32_t(Calc::RoundEven(x - p / 2));
            e.East = e.West + int32_t(Calc::RoundEven(size.width() * p));
            e.North = int32_t(Calc::RoundEven(y + p / 2));
            e.South = e.North - int32_t(Calc::RoundEven(size.height() * p));
            e.FileName = png;
            e.PixelSize = size;
            index.Entries.push_back(e);
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("DemLidarPointCloudMergeRasterMapTiles.Command.CreatePngIndex: ") + ExceptionText(e));
        return false;
    }
    return !index.Entries.empty();
}

TPngTileIndexEntry GetIndexExtent(const TPngTileIndex& index)
{
    TPngTileIndexEntry x;
    if (index.Entries.empty())
        return x;
    // Starts from a real entry; the zeros of a default one would pull West and South down to 0.
    x = index.Entries.front();
    for (const TPngTileIndexEntry& e : index.Entries) {
        x.North = std::max(x.North, e.North);
        x.East = std::max(x.East, e.East);
        x.South = std::min(x.South, e.South);
        x.West = std::min(x.West, e.West);
    }
    // PixelSize is still that of the first entry and does not describe the whole extent.
    x.FileName.clear();
    return x;
}

QString TileFileName(const QString& outputFolder, int64_t x, int64_t y)
{
    // Names count in kilometres: (560000, 5930000) gives "560_5930.png".
    return QDir(outputFolder).filePath(QString::number(x / 1000) + QLatin1Char('_') + QString::number(y / 1000) +
                                       QStringLiteral(".png"));
}

// Works tile by tile, holding one tile and one input at a time; an input that reaches into several
// tiles is loaded anew for each.
bool Command(const TMergeRasterMapTilesSettings& settings)
{
    try {
        const int64_t t = settings.TileSizeMeter == 0 ? 10000 : settings.TileSizeMeter;
        if (t < 1000) {
            SilentErrorLog(QString::fromLatin1(TileTooSmall));
            return false;
        }
        TPngTileIndex index;
        // Past this point there is at least one entry and the pixel size is above 0, which the
        // extent and the divisions by p rely on.
        if (!CreatePngIndex(settings.PngInputFolder, index))
            return false;
        const double p = index.PixelSizeMeter;
        const TPngTileIndexEntry extent = GetIndexExtent(index);
        const int64_t n = Calc::RoundEven(double(t) / p);
        if (n <= 0 || n > 65535)
            throw std::runtime_error("the tile would have no or too many pixels");
        // The grid lies on multiples of t, not on the inputs' corner: West 503000 and East 512000
        // with t = 10000 give 500000 to 520000, two columns.
        const int64_t south = MergeTilesFloorTo(extent.South, t), west = MergeTilesFloorTo(extent.West, t);
        const int64_t north = MergeTilesCeilTo(extent.North, t), east = MergeTilesCeilTo(extent.East, t);
        bool ok = true;
        for (int64_t y = south; y < north; y += t)
            for (int64_t x = west; x < east; x += t) {
                QImage tile{int(n), int(n), QImage::Format_RGB888};
                if (tile.isNull())
                    throw std::runtime_error("no memory for a tile");
                // Ground no input covers stays white, the colour of Forest.
                tile.fill(Qt::white);
                bool any = false;
                for (const TPngTileIndexEntry& e : index.Entries) {
                    if (!(e.West <= x + t && e.East >= x && e.South <= y + t && e.North >= y))
                        continue;
                    QImage image;
                    // An input that fails to load is logged and leaves its ground as it was; it
                    // does not make the result false.
                    if (!image.load(e.FileName, "PNG")) {
                        SilentErrorLog(QStringLiteral("DemLidarPointCloudMergeRasterMapTiles.Command.LoadPng: ") +
                                       e.FileName);
                        continue;
                    }
                    // The copy below counts on three bytes a pixel, whatever format the PNG had.
                    image = image.convertToFormat(QImage::Format_RGB888);
                    // Where the image's corner falls in the tile, negative when it starts outside:
                    // West 498000 in the tile at 500000 with p = 2 gives -1000, so copying begins
                    // at image column 1000. Rows count down from the north edge, y + t.
                    const int64_t column = Calc::RoundEven((e.West - x) / p);
                    const int64_t row = Calc::RoundEven((y + t - e.North) / p);
                    // Clipped copy, one pixel for one.
                    const int64_t c0 = std::max<int64_t>(0, column), c1 = std::min<int64_t>(n, column + image.width());
                    const int64_t r0 = std::max<int64_t>(0, row), r1 = std::min<int64_t>(n, row + image.height());
                    // Row by row, as scan lines may be padded. Without the test on c1, a negative
                    // width would turn into a huge size_t.
                    for (int64_t r = r0; r < r1; ++r)
                        if (c1 > c0)
                            std::memcpy(tile.scanLine(int(r)) + 3 * c0, image.constScanLine(int(r - row)) + 3 * (c0 - column),
                                        size_t(3 * (c1 - c0)));
                    any = true;
                }
                if (!any)
                    continue;
                const QString name = TileFileName(settings.PngOutputFolder, x, y);
                if (!tile.save(name, "PNG")) {
                    SilentErrorLog(QStringLiteral("DemLidarPointCloudMergeRasterMapTiles.Command: cannot write ") + name);
                    // One failed tile does not stop the others; it only makes the result false.
                    ok = false;
                    continue;
                }
                // Back from the edge to the pixel centre, the reverse of the shift in
                // CreatePngIndex: x = 500000 with p = 2 is written as 500001. The row step is
                // negative because rows run south.
                if (!WorldFile::WriteWorldFile(name, QStringLiteral(".pgw"), p, 0, 0, -p, x + p / 2,
                                               double(y + t) - p / 2))
                    ok = false;
            }
        return ok;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("DemLidarPointCloudMergeRasterMapTiles.Command: ") + ExceptionText(e));
        return false;
    }
}

}  // namespace DemLidarPointCloudMergeRasterMapTiles
