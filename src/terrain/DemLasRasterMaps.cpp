// DemLasRasterMaps.cpp — intensity and classification rasters.
#include "terrain/DemLasRasterMaps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QImage>

#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"
#include "terrain/DemWorldFile.h"

// Turns the LiDAR points that an import left in the cells of one shared grid into two images on
// the rows and columns of a DEM. For the intensity map the cell means go through FillGaps and then
// AdaptContrast, and the result is handed to the TIFF writer. For the classification map each cell
// becomes a palette index in an 8-bit image, which is saved with a world file beside it. The grid
// has to be sized and filled before either map is made, since the maps only read it.
void TLasCellPoints::Resize(int32_t rows, int32_t columns)
{
    // A negative size becomes 0, so the product below cannot wrap to a huge unsigned number.
    Rows = std::max(rows, 0);
    Columns = std::max(columns, 0);
    // The assignment empties every cell even when the size stays the same, so no points of an
    // earlier import remain.
    Cells.assign(size_t(Rows) * size_t(Columns), {});
}

// The grid is made at the first call and lives until the program ends; callers get a reference to
// the same object, not a copy.
TLasCellPoints& LasCellPoints()
{
    static TLasCellPoints cells;
    return cells;
}

namespace DemLasRasterMaps {

namespace {

// Tests the upper bounds only, because callers count r and c up from 0. The DEM may be larger than
// the point grid, and its surplus cells then count as empty.
bool LasCellInGrid(const TLasCellPoints& cells, int32_t r, int32_t c) { return r < cells.Rows && c < cells.Columns; }

// Cuts off any fraction, so callers round before they call it.
uint8_t LasRasterClip(double v) { return v >= 255 ? 255 : v <= 0 ? 0 : uint8_t(v); }

}

Calc::TByteImageArray CellMeans(const TLasCellPoints& cells, int32_t rows, int32_t columns)
{
    Calc::TByteImageArray grid(size_t(rows), std::vector<uint8_t>(size_t(columns), 0));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            if (!LasCellInGrid(cells, r, c))
                continue;
            const std::vector<TLasCellPoint>& points = cells.At(r, c);
            if (points.empty())
                continue;
            double sum = 0;
            for (const TLasCellPoint& p : points)
                sum += p.Intensity;
            // Halves go to the even number: intensities 2 and 3 give 2.5 and the pixel 2. A mean
            // that rounds to 0 looks like a cell without points to FillGaps.
            grid[size_t(r)][size_t(c)] = LasRasterClip(double(Calc::RoundEven(sum / double(points.size()))));
        }
    return grid;
}

int FillGaps(Calc::TByteImageArray& grid)
{
    const int32_t rows = int32_t(grid.size()), columns = rows ? int32_t(grid[0].size()) : 0;
    Calc::TByteImageArray next = grid;
    int passes = 0;
    for (;;) {
        size_t gaps = 0;
        for (const auto& row : grid)
            gaps += size_t(std::count(row.begin(), row.end(), uint8_t(0)));
        // With gaps in every cell there is nothing to fill from, and an empty grid ends here too
        // because both counts are 0.
        if (gaps == 0 || gaps == size_t(rows) * size_t(columns))
            return passes;
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) {
                // Values are read from grid and written to next, so a cell filled in this pass
                // does not feed its neighbours before the next one. Every cell of next is written,
                // as after a swap it holds an older state.
                uint8_t& out = next[size_t(r)][size_t(c)];
                out = grid[size_t(r)][size_t(c)];
                if (out != 0)
                    continue;
                int32_t sum = 0, weight = 0;
                for (int32_t dr = -1; dr <= 1; ++dr)
                    for (int32_t dc = -1; dc <= 1; ++dc) {
                        const int32_t rr = r + dr, cc = c + dc;
                        if ((dr == 0 && dc == 0) || rr < 0 || cc < 0 || rr >= rows || cc >= columns)
                            continue;
                        const int32_t v = grid[size_t(rr)][size_t(cc)];
                        // Neighbours sharing an edge weigh 2, diagonal ones 1. With 100 beside the
                        // gap and 40 at a corner the result is (200 + 40) / 3 = 80.
                        const int32_t w = dr == 0 || dc == 0 ? 2 : 1;
                        sum += w * v;
                        if (v != 0)
                            weight += w;
                    }
                // One edge neighbour or two diagonal ones are needed; a single diagonal value
                // leaves the gap for a later pass.
                if (weight >= 2)
                    out = LasRasterClip(double(Calc::RoundEven(double(sum) / weight)));
            }
        // A pass that fills nothing would repeat for ever.
        if (next == grid)
            return passes;
        grid.swap(next);
        ++passes;
    }
}

bool AdaptContrast(Calc::TByteImageArray& grid)
{
    std::vector<uint8_t> values;
    for (const auto& row : grid)
        values.insert(values.end(), row.begin(), row.end());
    if (values.empty())
        return false;
    std::sort(values.begin(), values.end());
    const double maximum = values.back();
    if (maximum == 0)
        return false;
    // The middle of the sorted values; of four values it is index 2, the upper of the two middle
    // ones.
    const size_t at = std::min(values.size() - 1, size_t(Calc::RoundEven(values.size() * 0.5)));
    const double ratio = values[at] * 100.0 / maximum;
    for (auto& row : grid)
        for (uint8_t& v : row) {
            const double x = v;
            double out = x;
            // Products before the division: 255 / 200 * 100 is 127.49999... in
            // doubles, 255 * 100 / 200 the exact 127.5 that rounds to 128.
            if (ratio < 40)
                out = 2.0 * double(Calc::RoundEven(255 * x / maximum)) -
                      double(Calc::RoundEven(255 * x * x / (maximum * maximum)));
            else if (ratio > 70)
                out = double(Calc::RoundEven(255 * x * x / (maximum * maximum)));
            v = LasRasterClip(out);
        }
    return true;
}

Calc::TByteImageArray CellClasses(const TLasCellPoints& cells, int32_t rows, int32_t columns)
{
    Calc::TByteImageArray grid(size_t(rows), std::vector<uint8_t>(size_t(columns), 255));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            if (!LasCellInGrid(cells, r, c))
                continue;
            // Starts below 0 because class 0 is a real class; a cell with only class 12 or no
            // points keeps -1 and becomes 255.
            int32_t best = -1;
            for (const TLasCellPoint& p : cells.At(r, c))
                if (p.Classification != 12)
                    best = std::max<int32_t>(best, p.Classification);
            grid[size_t(r)][size_t(c)] = best < 0 || best > 254 ? 255 : uint8_t(best);
        }
    return grid;
}

std::vector<QRgb> ClassificationPalette()
{
    // Indexes from 13 up stay white, among them 255, so cells without a class show white.
    std::vector<QRgb> palette(256, qRgb(255, 255, 255));
    const QRgb named[13] = {qRgb(200, 200, 200), qRgb(255, 0, 0),     qRgb(255, 186, 54), qRgb(196, 255, 185),
                            qRgb(139, 255, 116), qRgb(61, 255, 23),   qRgb(127, 127, 127), qRgb(180, 180, 180),
                            qRgb(255, 255, 255), qRgb(33, 209, 255),  qRgb(209, 92, 0),    qRgb(209, 92, 0),
                            qRgb(55, 55, 55)};
    std::copy(std::begin(named), std::end(named), palette.begin());
    return palette;
}

bool CreateIntensityMap(const TDem& dem, const QString& fileName)
{
    try {
        const int32_t rows = dem.Header.NorthingCount, columns = dem.Header.EastingCount;
        Calc::TByteImageArray grid = CellMeans(LasCellPoints(), rows, columns);
        // The gaps are filled first, since their zeros would pull down the median that
        // AdaptContrast goes by.
        FillGaps(grid);
        if (!AdaptContrast(grid))
            throw std::runtime_error("no cell holds a point");
        return DemBmp2Tiff::CopyByteArrayTo8bitGrayscaleTiff(grid, dem, fileName);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemImportLas.CreateIntensityMap"), QString::fromUtf8(e.what()));
        return false;
    }
}

bool CreateClassificationMap(const TDem& dem, const QString& fileName)
{
    try {
        const int32_t rows = dem.Header.NorthingCount, columns = dem.Header.EastingCount;
        const Calc::TByteImageArray grid = CellClasses(LasCellPoints(), rows, columns);
        QImage bitmap(columns, rows, QImage::Format_Indexed8);
        if (bitmap.isNull())
            throw std::runtime_error("the image cannot be made");
        const std::vector<QRgb> palette = ClassificationPalette();
        bitmap.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
        // Copied row by row because QImage pads its scan lines to multiples of four bytes.
        for (int32_t r = 0; r < rows; ++r)
            std::copy(grid[size_t(r)].begin(), grid[size_t(r)].end(), bitmap.scanLine(r));
        if (!DemBmp2Tiff::SaveGeoTiffForDem(fileName, bitmap, dem))
            return false;
        return DemWorldFile::WriteDemWorldFile(fileName, QStringLiteral(".tfw"), dem);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemImportLas.CreateClassificationMap"), QString::fromUtf8(e.what()));
        return false;
    }
}

}
