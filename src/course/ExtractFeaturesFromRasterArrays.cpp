// ExtractFeaturesFromRasterArrays.cpp — pixels of a loaded raster, the
// boolean subsets made of them, and the neighbourhood and direction helpers
// of the elevation-model extractions.
#include "course/ExtractFeaturesFromRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "coords/Scale.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"

using Calc::TBooleanImageArray;
using Calc::TByteImageArray;

namespace ExtractFeaturesFromRaster {

// Only entry 1 of the colour table is looked at; an 8-bit raster with (1, 1, 1) there is taken to
// store grey values directly.
bool IsGrayRaster(const TRaster& raster)
{
    return raster.BitCount == 8 && raster.Red[1] == 1 && raster.Green[1] == 1 && raster.Blue[1] == 1;
}

// row and col are not checked, so the caller has to keep them inside the raster.
TRasterPixel GetRasterPixel(const TRaster& raster, int32_t row, int32_t col)
{
    TRasterPixel p;
    // Rows are packed to whole bytes without further padding: five pixels of 4 bits are 20 bits
    // and take 3 bytes.
    const int64_t stride = (int64_t(raster.BitCount) * raster.Width + 7) / 8;
    const uint8_t* line = raster.Bits.get() + int64_t(row) * stride;
    switch (raster.BitCount) {
    case 1:
        p.IsGray = true;
        // The leftmost pixel sits in the highest bit. Column 10 is in byte 1, shifted right by 5.
        p.Gray = (line[col / 8] >> (7 - col % 8)) & 1;
        break;
    case 4:
        p.IsGray = true;
        p.Gray = col % 2 == 0 ? line[col / 2] >> 4 : line[col / 2] & 15;
        break;
    case 8: {
        const uint8_t v = line[col];
        if (IsGrayRaster(raster)) {
            p.IsGray = true;
            p.Gray = v;
            p.R = p.G = p.B = 255;
        } else {
            p.R = raster.Red[v];
            p.G = raster.Green[v];
            p.B = raster.Blue[v];
        }
        break;
    }
    default:
        // The readers keep true colour as blue, green, red.
        p.B = line[3 * col];
        p.G = line[3 * col + 1];
        p.R = line[3 * col + 2];
        break;
    }
    return p;
}

// x and y give the centre of the raster in mm, so half its size is added to count columns from the
// left edge and rows from the top. On false, row and col keep their old values.
bool GetBackgroundPixelFromCoord(const QString& sTemp, const TRaster& raster, TPoint P, int32_t& row, int32_t& col)
{
    try {
        const double X0 = GetFloatField(sTemp, QLatin1Char('x'), 0) * MapUnitsPerMm;
        const double Y0 = GetFloatField(sTemp, QLatin1Char('y'), 0) * MapUnitsPerMm;
        const double u = GetFloatField(sTemp, QLatin1Char('u'), 0.1), v = GetFloatField(sTemp, QLatin1Char('v'), 0.1);
        if (u <= 0 || v <= 0)
            throw std::invalid_argument("pixel size");
        const double e = double(Calc::RoundEven(raster.Width / 2.0 * u * MapUnitsPerMm));
        const double g = double(Calc::RoundEven(raster.Height / 2.0 * v * MapUnitsPerMm));
        const double c = std::floor((P.x + e - X0) / MapUnitsPerMm / u);
        const double r = std::floor((Y0 + g - P.y) / MapUnitsPerMm / v);
        // Tested while still double, so a value too large for int32_t is not converted, and a NaN
        // fails the test as well.
        if (!(r >= 0 && r <= raster.Height - 1 && c >= 0 && c <= raster.Width - 1))
            return false;
        row = int32_t(r);
        col = int32_t(c);
        return true;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("GetBackgroundPixelFromCoord\r\n") + sTemp);
        return false;
    }
}

namespace {

bool InRange(int32_t v, int32_t lo, int32_t hi) { return lo <= v && v <= hi; }

// The size checks both raster readers share; false (logged) when img cannot be filled.
bool RasterFits(const TRaster& raster, const TBooleanImageArray& img)
{
    const QString size = QStringLiteral("\r\n hR=%1 wR=%2").arg(raster.Height).arg(raster.Width);
    if (raster.Height <= 0 || raster.Width <= 0 || !raster.Bits) {
        SilentErrorLog(QStringLiteral("CreateByteArrayFromGrayscaleRaster: Raster size = 0") + size);
        return false;
    }
    // The array may be smaller than the raster but not larger, since each of its cells is read
    // from the raster. Only the first row is measured, so rows must be equally long.
    if (int64_t(img.size()) > raster.Height || (!img.empty() && int64_t(img[0].size()) > raster.Width)) {
        SilentErrorLog(QStringLiteral("CreateByteArrayFromGrayscaleRaster: Raster size smaller than array size") +
                       size + QStringLiteral("\r\n row=%1 col=%2").arg(img.size()).arg(img.empty() ? 0 : img[0].size()));
        return false;
    }
    return true;
}

// For 1 and 4 bits the ranges play no part: a set bit or the value 0 is taken. An 8-bit grey
// raster uses the grey range whatever nearGray says.
bool TakesPixel(const TRaster& raster, const TRasterPixel& p, const TSubsetRanges& q, bool nearGray)
{
    switch (raster.BitCount) {
    case 1: return p.Gray == 1;
    case 4: return p.Gray == 0;
    case 8:
        if (p.IsGray)
            return InRange(p.Gray, q.GrayMin, q.GrayMax);
        break;
    default: break;
    }
    // All three channels must lie in the grey range and differ by at most 14 from each other:
    // (100, 110, 114) passes, (100, 110, 115) does not.
    if (nearGray)
        return std::min({p.R, p.G, p.B}) >= q.GrayMin && std::max({p.R, p.G, p.B}) <= q.GrayMax &&
               std::abs(p.R - p.G) <= 14 && std::abs(p.G - p.B) <= 14 && std::abs(p.B - p.R) <= 14;
    // True colour is compared as it stands: only some readers fill a true-colour
    // raster's tables (with the identity), others leave them zero.
    return InRange(p.R, q.RMin, q.RMax) && InRange(p.G, q.GMin, q.GMax) && InRange(p.B, q.BMin, q.BMax);
}

}  // namespace

// The caller sizes img beforehand, and a smaller array receives the top left part of the raster.
// If the size check fails, img is left as it was.
void CreateBooleanArrayFromRaster(const TRaster& raster, TBooleanImageArray& img, const TSubsetRanges& ranges)
{
    try {
        if (!RasterFits(raster, img))
            return;
        for (size_t r = 0; r < img.size(); ++r)
            for (size_t c = 0; c < img[r].size(); ++c)
                img[r][c] = TakesPixel(raster, GetRasterPixel(raster, int32_t(r), int32_t(c)), ranges, false);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CreateBooleanArrayFromRaster\r\n") + QString::fromUtf8(e.what()));
    }
}

void CreateSubsetFromRaster(const TRaster& raster, const TSubsetRanges& ranges, bool isGray, TBooleanImageArray& img,
                            const std::function<void(int32_t row)>& progress)
{
    // Here the array always gets the size of the raster. If the raster has no data, all its cells
    // stay false.
    img.assign(size_t(std::max(raster.Height, 0)), std::vector<bool>(size_t(std::max(raster.Width, 0)), false));
    if (!RasterFits(raster, img))
        return;
    for (int32_t r = 0; r < raster.Height; ++r) {
        for (int32_t c = 0; c < raster.Width; ++c)
            img[size_t(r)][size_t(c)] = TakesPixel(raster, GetRasterPixel(raster, r, c), ranges, isGray);
        if (progress)
            progress(r);
    }
}

uint8_t GetBooleanPercent(const TBooleanImageArray& img, int32_t row, int32_t col, int32_t radius)
{
    const int32_t rows = int32_t(img.size()), cols = img.empty() ? 0 : int32_t(img[0].size());
    // The window is cut off at the edges and the percentage refers to the cells that remain: in a
    // corner with radius 1 there are four, so one set cell gives 25.
    const int32_t r0 = std::max(row - radius, 0), r1 = std::min(row + radius, rows - 1);
    const int32_t c0 = std::max(col - radius, 0), c1 = std::min(col + radius, cols - 1);
    int64_t n = 0, s = 0;
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) {
            ++n;
            s += img[size_t(r)][size_t(c)];
        }
    return n == 0 ? 0 : uint8_t(Calc::RoundEven(100.0 * double(s) / double(n)));
}

// Gives each cell the value GetBooleanPercent would, but for the whole array at once. With a
// radius of 0 or less, bytes is left untouched.
void GetPercentBooleanArray(const TBooleanImageArray& img, TByteImageArray& bytes, int32_t radius)
{
    if (radius <= 0)
        return;
    const int32_t rows = int32_t(img.size()), cols = img.empty() ? 0 : int32_t(img[0].size());
    bytes.assign(size_t(rows), std::vector<uint8_t>(size_t(cols), 0));
    // Running sums over columns, then a sliding window along each row: the
    // window of a 26-cell radius would otherwise cost 2,809 reads a cell.
    std::vector<int32_t> colSum(size_t(cols), 0);
    auto addRow = [&](int32_t r, int32_t sign) {
        if (r < 0 || r >= rows)
            return;
        for (int32_t c = 0; c < cols; ++c)
            colSum[size_t(c)] += sign * int32_t(img[size_t(r)][size_t(c)]);
    };
    // Loads the rows above the lower edge of the first window; the main loop adds the one still
    // missing. With radius 2, rows 0 and 1 are loaded here and row 2 is added at r = 0.
    for (int32_t r = 0; r < std::min(radius, rows); ++r)
        addRow(r, 1);
    for (int32_t r = 0; r < rows; ++r) {
        // After these two calls colSum holds, for each column, the set cells of rows r - radius to
        // r + radius. Rows outside the array are ignored by addRow.
        addRow(r + radius, 1);
        addRow(r - radius - 1, -1);
        const int64_t nRows = std::min(r + radius, rows - 1) - std::max(r - radius, 0) + 1;
        int64_t s = 0;
        for (int32_t c = 0; c < std::min(radius, cols); ++c)
            s += colSum[size_t(c)];
        for (int32_t c = 0; c < cols; ++c) {
            if (c + radius < cols)
                s += colSum[size_t(c + radius)];
            if (c - radius - 1 >= 0)
                s -= colSum[size_t(c - radius - 1)];
            const int64_t n = nRows * (std::min(c + radius, cols - 1) - std::max(c - radius, 0) + 1);
            bytes[size_t(r)][size_t(c)] = uint8_t(Calc::RoundEven(100.0 * double(s) / double(n)));
        }
    }
}

// Returns the slope angle in radians from the eight neighbours, the direct ones weighted double.
// Values rising by 10 per column with cellSize 10 give dx = 80 / 80 = 1, hence a quarter of pi.
// cellSize must be above 0, as it divides.
double GetArrayValueGradient(const TByteImageArray& v, int32_t cellSize, int32_t row, int32_t col)
{
    const int32_t rows = int32_t(v.size()), cols = v.empty() ? 0 : int32_t(v[0].size());
    const size_t r0 = size_t(std::max(row - 1, 0)), r1 = size_t(std::min(row + 1, rows - 1));
    const size_t c0 = size_t(std::max(col - 1, 0)), c1 = size_t(std::min(col + 1, cols - 1));
    const size_t r = size_t(row), c = size_t(col);
    const double k = 8.0 * cellSize;
    const double dx = (v[r0][c1] + 2.0 * v[r][c1] + v[r1][c1] - v[r0][c0] - 2.0 * v[r][c0] - v[r1][c0]) / k;
    const double dy = (v[r1][c0] + 2.0 * v[r1][c] + v[r1][c1] - v[r0][c0] - 2.0 * v[r0][c] - v[r0][c1]) / k;
    return std::atan(std::sqrt(dx * dx + dy * dy));
}

// Bits 1, 2, 4 up to 128 become 1 to 8, so 16 gives 5. Zero and values with several bits give 0.
int32_t DirectionBitToIndex(int32_t bits)
{
    for (int32_t i = 0; i < 8; ++i)
        if (bits == (1 << i))
            return i + 1;
    return 0;
}

int32_t DirectionDistance(int32_t a, int32_t b)
{
    // A direction against none counts as one step; two cells without direction differ by 0.
    if ((a == 0) != (b == 0))
        return 1;
    const int32_t d = std::abs(DirectionBitToIndex(a) - DirectionBitToIndex(b));
    // Directions form a circle, so the shorter way counts: 1 and 128 have indexes 1 and 8, differ
    // by 7, and are one step apart.
    return d <= 4 ? d : 8 - d;
}

double GetMaxDirectionChange(const TByteImageArray& v, int32_t row, int32_t col)
{
    const int32_t rows = int32_t(v.size()), cols = v.empty() ? 0 : int32_t(v[0].size());
    const int32_t r0 = std::max(row - 1, 0), r1 = std::min(row + 1, rows - 1);
    const int32_t c0 = std::max(col - 1, 0), c1 = std::min(col + 1, cols - 1);
    auto at = [&](int32_t r, int32_t c) { return int32_t(v[size_t(r)][size_t(c)]); };
    // At the edge a pair lacking one of its cells counts as no change. The four pairs lie opposite
    // each other across the cell, and dividing by the largest distance, 4, brings the result to 0
    // to 1.
    const bool across = r0 < row && row < r1, along = c0 < col && col < c1;
    const int32_t a1 = across ? DirectionDistance(at(r0, col), at(r1, col)) : 0;
    const int32_t a2 = along ? DirectionDistance(at(row, c0), at(row, c1)) : 0;
    const int32_t a3 = across && along ? DirectionDistance(at(r0, c0), at(r1, c1)) : 0;
    const int32_t a4 = across && along ? DirectionDistance(at(r0, c1), at(r1, c0)) : 0;
    return std::max({a1, a2, a3, a4}) / 4.0;
}

void BooleanToByteArray(const TBooleanImageArray& img, TByteImageArray& bytes)
{
    Calc::CopyBooleanToByteArray(img, bytes, 0, 255);
}

void NegateBooleanArray(const TBooleanImageArray& img, TBooleanImageArray& other)
{
    other = img;
    for (auto& row : other)
        row.flip();
}

// Cells at or below the threshold become true, so low values are the ones selected; each row keeps
// its own length.
void ThresholdByteArray(const TByteImageArray& bytes, TBooleanImageArray& img, int32_t threshold)
{
    img.assign(bytes.size(), {});
    for (size_t r = 0; r < bytes.size(); ++r) {
        img[r].resize(bytes[r].size());
        for (size_t c = 0; c < bytes[r].size(); ++c)
            img[r][c] = bytes[r][c] <= threshold;
    }
}

void DirectionBitsToGray(TByteImageArray& img)
{
    static constexpr uint8_t Gray[8] = {0, 50, 100, 140, 170, 195, 220, 255};
    // Changes the array in place. Values that are not a single direction bit stay as they are; 4
    // has index 3 and becomes 100.
    for (auto& row : img)
        for (uint8_t& v : row)
            if (const int32_t i = DirectionBitToIndex(v))
                v = Gray[i - 1];
}

}  // namespace ExtractFeaturesFromRaster
