/*
 * Computes slope and aspect from an elevation model and turns the slopes into a grey raster.
 * GetGradientXY serves the single-cell queries, while GetSlopeGradientArray forms the same
 * differences for a whole model, row by row in parallel. CalculateSlope writes that raster as a
 * TIFF and can load it as a background map. ExtractCliffFeaturesFromSlope smooths the model first,
 * writes a temporary raster, passes it to the installed hook and then puts the model back on its
 * source file. The settings travel as lettered fields of a parameter string, written and read by
 * the last two methods.
 */
#include "terrain/DemCalculateSlope.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/WorldFile.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"
#include "terrain/DemFilters.h"
#include "terrain/DemProductRaster.h"

namespace DemCalculateSlope {

// Weights the three neighbours on each side 1, 2, 1 and divides by eight cell widths, as the sides
// lie two cells apart. On ground rising 100 per cell eastwards with Cellsize100 of 500, the sums
// differ by 800, and 800 / 4000 gives gx = 0.2. On failure both results are 0.
bool GetGradientXY(const TDem& dem, int32_t col, int32_t row, double& gx, double& gy)
{
    gx = gy = 0;
    const int32_t rows = dem.Rows(), cols = dem.Columns();
    if (row < 0 || col < 0 || row >= rows || col >= cols || dem.Header.Cellsize100 == 0)
        return false;
    // At the border the index is clamped, so the edge cell stands in for the neighbour beyond it.
    const int32_t n = std::max(row - 1, 0), s = std::min(row + 1, rows - 1);
    const int32_t w = std::max(col - 1, 0), e = std::min(col + 1, cols - 1);
    // Heights are unsigned; widening them to a signed type lets the differences below go negative
    // instead of wrapping.
    const auto h = [&dem](int32_t r, int32_t c) { return int64_t(dem.At(r, c)); };
    const double eightCells = 8.0 * dem.Header.Cellsize100;
    gx = double((h(s, e) + 2 * h(row, e) + h(n, e)) - (h(s, w) + 2 * h(row, w) + h(n, w))) / eightCells;
    gy = double((h(s, e) + 2 * h(s, col) + h(s, w)) - (h(n, e) + 2 * h(n, col) + h(n, w))) / eightCells;
    return true;
}

bool GetSlopeGradient(const TDem& dem, int32_t col, int32_t row, double& slope)
{
    double gx, gy;
    slope = 0;
    if (!GetGradientXY(dem, col, row, gx, gy))
        return false;
    slope = std::atan(std::sqrt(gx * gx + gy * gy));
    return true;
}

// The descent runs against the gradient, so ground that rises southwards (gy > 0) faces north. The
// signs pick the quadrant and the arctangent gives the angle within it: gx = -1, gy = 1 falls to
// the north-east and gives 45. A flat cell returns true with -1, so callers must check the value
// as well as the result.
bool GetAspect(const TDem& dem, int32_t col, int32_t row, double& aspect)
{
    double gx, gy;
    aspect = -1;
    if (!GetGradientXY(dem, col, row, gx, gy))
        return false;
    const auto deg = [](double v) { return std::atan(v) * 180.0 / M_PI; };
    if (gy > 0)
        aspect = gx < 0 ? deg(gx / -gy) : gx > 0 ? 360.0 - deg(gx / gy) : 0.0;
    else if (gy < 0)
        aspect = gx == 0 ? 180.0 : gx > 0 ? deg(gx / -gy) + 180.0 : 180.0 - deg(gx / gy);
    else
        aspect = gx < 0 ? 90.0 : gx > 0 ? 270.0 : -1.0;
    return true;
}

uint8_t GetAspectSectorBit(double d)
{
    // North spans the jump from 360 to 0, so it needs two ranges and stays out of the table.
    if ((d > 337.5 && d <= 360) || (d >= 0 && d <= 22.5))
        return 1;
    const double upper[] = {67.5, 112.5, 157.5, 202.5, 247.5, 292.5, 337.5};
    for (int i = 0; i < 7; ++i)
        if (d > upper[i] - 45 && d <= upper[i])
            return uint8_t(2 << i);
    return 0;
}

// Gives the same bits as GetAspectSectorBit for the same compass directions, though the angle
// starts at east and turns the other way: 0 gives 4 (east), pi / 2 gives 1 (north). The bounds are
// odd multiples of pi / 8 to four decimals. Angles outside -pi..pi give 0.
uint8_t GetAngleSectorBit(double a)
{
    if (a > -0.3927 && a <= 0.3927)
        return 4;
    if (a > 0.3927 && a <= 1.1781)
        return 2;
    if (a > 1.1781 && a <= 1.9635)
        return 1;
    if (a > 1.9635 && a <= 2.7489)
        return 128;
    // West lies across the seam where pi meets -pi, hence the two ranges.
    if ((a > 2.7489 && a <= M_PI) || (a >= -M_PI && a <= -2.7489))
        return 64;
    if (a > -2.7489 && a <= -1.9635)
        return 32;
    if (a > -1.9635 && a <= -1.1781)
        return 16;
    if (a > -1.1781 && a <= -0.3927)
        return 8;
    return 0;
}

bool GetSlopeGradientArray(const TDem& dem, bool continuous, int32_t continuousDeg, int32_t blackWhiteDeg,
                           Calc::TByteImageArray& raster, const std::function<void(int32_t)>& progress)
{
    try {
        const double t = (continuous ? continuousDeg : blackWhiteDeg) * M_PI / 180.0;
        const int32_t rows = dem.Rows(), cols = dem.Columns();
        // Starting all white means that rows left out for want of a cell size, and nodes without a
        // height, need no write of their own.
        raster.assign(size_t(rows), std::vector<uint8_t>(size_t(cols), 255));
        const bool sloped = dem.Header.Cellsize100 != 0;   // else all stays 255
        const double eightCells = 8.0 * dem.Header.Cellsize100;
        // A node's grey depends only on its two sums of differences, and a
        // terrain repeats the small ones over and over: each is computed once
        // and looked up after, in a table the threads share (two that compute
        // the same sums store the same grey).
        constexpr int64_t Near = 256;
        // Lies outside the greys 0 to 255, so an entry not yet computed can't be mistaken for
        // black.
        constexpr uint16_t Unknown = 0xFFFF;
        // Covers sums from -256 to 255 both ways, 512 × 512 entries. Relaxed access is enough
        // because an entry is complete in itself and announces no other data.
        std::vector<std::atomic<uint16_t>> greyOf(sloped ? size_t(4 * Near * Near) : 0);
        for (auto& g : greyOf)
            g.store(Unknown, std::memory_order_relaxed);
        const auto greyAt = [&](int64_t sx, int64_t sy) -> uint8_t {
            const double gx = double(sx) / eightCells;
            const double gy = double(sy) / eightCells;
            const double a = std::atan(std::sqrt(gx * gx + gy * gy));
            // Only slopes strictly above the threshold turn black. In continuous mode with a
            // threshold of 45 degrees, 22.5 degrees gives 255 - 102 = 153 and exactly 45 gives 51,
            // so the grey drops from 51 to 0 just past the threshold.
            if (a > t)
                return 0;
            if (continuous && t > 0)
                return uint8_t(std::clamp<int64_t>(255 - Calc::RoundEven(204.0 * a / t), 0, 255));
            return 255;   // a zero threshold leaves only level cells, which stay white
        };
        // Writes only to its own raster row and reads the heights without changing them, which
        // lets rows run in parallel; the grey table is the only thing they share for writing.
        const auto slopeRow = [&](int32_t r) {
            if (!sloped)
                return;
            std::vector<uint8_t>& line = raster[size_t(r)];
            // The neighbours as GetGradientXY takes them, read straight from the rows.
            const uint32_t* heights = dem.Heights.data();
            const uint32_t* north = heights + size_t(std::max(r - 1, 0)) * size_t(cols);
            const uint32_t* here = heights + size_t(r) * size_t(cols);
            const uint32_t* south = heights + size_t(std::min(r + 1, rows - 1)) * size_t(cols);
            for (int32_t c = 0; c < cols; ++c) {
                const int32_t w = std::max(c - 1, 0), e = std::min(c + 1, cols - 1);
                // These are signed copies: the mirroring below may change them, even to negative
                // values, without touching the model.
                int64_t ne = north[e], nc = north[c], nw = north[w];
                int64_t he = here[e], hw = here[w];
                int64_t se = south[e], sc = south[c], sw = south[w];
                // A node without a height is drawn as none; a neighbour
                // without one is mirrored from the one opposite through the
                // node (the node's own height when both are missing), so the
                // edge of the data is no cliff.
                if (!(ne && nc && nw && he && hw && se && sc && sw && here[c])) {
                    const int64_t own = here[c];
                    if (own == 0)
                        continue;   // stays white
                    // The order puts opposite neighbours at k and 7 - k, such as north-west at 0
                    // and south-east at 7. With a node of 1000, a south-east of 1100 and no
                    // north-west, the latter becomes 2 * 1000 - 1100 = 900, which continues the
                    // slope through the node.
                    int64_t* around[8] = {&nw, &nc, &ne, &hw, &he, &sw, &sc, &se};
                    int64_t was[8];
                    for (int k = 0; k < 8; ++k)
                        was[k] = *around[k];
                    for (int k = 0; k < 8; ++k)
                        if (was[k] == 0)
                            *around[k] = was[7 - k] != 0 ? 2 * own - was[7 - k] : own;
                }
                const int64_t sx = (se + 2 * he + ne) - (sw + 2 * hw + nw);
                const int64_t sy = (se + 2 * sc + sw) - (ne + 2 * nc + nw);
                if (sx >= -Near && sx < Near && sy >= -Near && sy < Near) {
                    // Shifting both sums by 256 makes the index start at 0: sums of 0 and 0 land
                    // at 256 * 512 + 256 = 131328. The range test above must match the table's
                    // size.
                    std::atomic<uint16_t>& known = greyOf[size_t((sy + Near) * 2 * Near + sx + Near)];
                    uint16_t g = known.load(std::memory_order_relaxed);
                    if (g == Unknown) {
                        g = greyAt(sx, sy);
                        known.store(g, std::memory_order_relaxed);
                    }
                    line[size_t(c)] = uint8_t(g);
                } else {
                    line[size_t(c)] = greyAt(sx, sy);
                }
            }
        };
        DemFilters::ParallelRowBlocks(rows, progress, slopeRow);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCalculateSlope.GetSlopeGradientArray"), ExceptionText(e));
        return false;
    }
}

// Turns ground cells into map units. A cell of 1 m (cellsize100 = 100) at a scale of 10000 gives b
// = 10; with both minimums at 3 pixels, the area is 300 and the length 30, while the tolerance of
// 8 is lifted to its floor of 10.
TCliffParameters CliffParameters(int32_t cellsize100, double mapScale, int32_t minAreaPixels, int32_t minLengthPixels)
{
    TCliffParameters p;
    // Integer division gives the whole cells that fit in 1 m: 2 for cellsize100 = 50, and 0 for
    // any cell larger than 1 m, in which case the caller skips the smoothing.
    p.FilterRadius = cellsize100 > 0 ? 100 / cellsize100 : 0;
    // Without a usable scale only the radius is set; the other values stay 0, below their usual
    // floors.
    if (mapScale <= 0)
        return p;
    const double b = cellsize100 * 1000.0 / mapScale;
    p.PixelSize100 = int32_t(Calc::RoundEven(b));
    p.MinArea = std::max<int32_t>(int32_t(Calc::RoundEven(b * b * minAreaPixels)), 225);
    p.MinLength = std::max<int32_t>(int32_t(Calc::RoundEven(b * minLengthPixels)), 15);
    p.Tolerance = std::max<int32_t>(int32_t(Calc::RoundEven(cellsize100 * 800.0 / mapScale)), 10);
    return p;
}

}  // namespace DemCalculateSlope

namespace {

// The scale of the document the model belongs to takes precedence; the current one is used only
// when the model has no document or that document has no scale.
double MapScaleOf(const TDem& dem)
{
    if (dem.Kmd && dem.Kmd->ScaleCs)
        return dem.Kmd->ScaleCs->MapScale;
    return CurrentScaleCs().MapScale;
}

}  // namespace

// Stops at the first step that fails, each with false. The raster is complete in memory before a
// listed map is unloaded, so a failed calculation leaves the shown map alone.
bool TDemCreateSlopeGradientRecord::CalculateSlope()
{
    if (!DemProductRaster::CanMakeProduct(Dem, s_CalculateSlopeGradient))
        return false;
    Calc::TByteImageArray raster;
    try {
        if (!DemCalculateSlope::GetSlopeGradientArray(*Dem, IsContinuousMethode, ContinuousDeg, BlackAndWhiteDeg,
                                                      raster, Progress))
            return false;
        // A raster shown as background map is let go before its file is replaced.
        const bool wasListed = LoadAsBackgroundMap && BackgroundMapOptions::IsFileInBackgroundMapList(*CurrentKmd, Filename);
        if (wasListed) {
            const int index = BackgroundMapOptions::GetBackgroundMapListIndex(*CurrentKmd, Filename);
            if (CurrentKmd->Bm && CurrentKmd->Bm->BackgroundMapList.InRange(index))
                BackgroundMapOptions::UnloadBackgroundMap(*CurrentKmd, CurrentKmd->Bm->BackgroundMapList.Strings(index));
        }
        if (!DemBmp2Tiff::CopyByteArrayTo8bitGrayscaleTiff(raster, *Dem, Filename)) {
            InternalErrorMessage(QStringLiteral("DemCalculateSlope.CalculateSlope"),
                                 QStringLiteral("The raster could not be written: ") + Filename);
            return false;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCalculateSlope.CalculateSlope"), ExceptionText(e));
        return false;
    }
    if (!LoadAsBackgroundMap)
        return true;
    // By now the file is written. A failure to load it still returns false, so false doesn't mean
    // that there is no raster on disk.
    try {
        return BackgroundMapOptions::NewBackgroundMap(Filename, true);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCalculateSlope.CalculateSlope.LoadBackgroundMap"), ExceptionText(e));
        return false;
    }
}

bool TDemCreateSlopeGradientRecord::ExtractCliffFeaturesFromSlope()
{
    TKmd* kmd = CurrentKmd;
    // Without the course setting's extraction there are no cliffs to make.
    if (!kmd || !DemCalculateSlope::ExtractCliffFeaturesHook ||
        !DemProductRaster::CheckGridLoaded(Dem, s_CalculateSlopeGradient))
        return false;
    TDem& documentDem = kmd->Dem ? *kmd->Dem : *Dem;
    // Kept before the smoothing, which changes Filename; the comparison at the end relies on it.
    const QString sourceFile = Dem->Filename;
    bool ok = false;
    try {
        if (Caption)
            Caption(s_ExtractCliffFeaturesFromBlackPixels);
        if (Progress)
            Progress(20);
        // Taken before the smoothing, as the radius is needed for it.
        const DemCalculateSlope::TCliffParameters p = DemCalculateSlope::CliffParameters(
            documentDem.Header.Cellsize100, MapScaleOf(documentDem), CliffMinArea, CliffMinLength);
        if (p.FilterRadius > 0 && !Dem->CreateLowPassFilterDem(uint32_t(p.FilterRadius), true, true, QString()))
            throw std::runtime_error("the elevation model could not be smoothed");
        Calc::TByteImageArray raster;
        // Called without Progress: passing it on would report 0 to 100 in between the fixed steps
        // of 20 and 30.
        if (!DemCalculateSlope::GetSlopeGradientArray(documentDem, IsContinuousMethode, ContinuousDeg,
                                                      BlackAndWhiteDeg, raster))
            throw std::runtime_error("no slope raster");
        if (Progress)
            Progress(30);
        // A fresh UUID in the name keeps two runs from writing to the same temporary file.
        const QString temporary = QDir(Platform::TempFolder())
                                      .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                                QStringLiteral("_ExtractCliffFeatures.tiff"));
        if (!DemBmp2Tiff::CopyByteArrayTo8bitGrayscaleTiff(raster, *Dem, temporary))
            throw std::runtime_error("the slope raster could not be written");
        ExtractFeaturesFromRaster::TExtractFeaturesParameters x;
        x.RasterFile = temporary;
        x.TemplateFile = Platform::ProgramDataFolder() + QStringLiteral("/Templates/Template DEM Contour Lines.kmd");
        // The hook deletes the raster and its world file, but it isn't called on this branch, so
        // both are removed here.
        if (!QFileInfo::exists(x.TemplateFile)) {
            // Without the cliff symbols nothing is made.
            QFile::remove(temporary);
            QFile::remove(WorldFile::WorldFileName(temporary, QStringLiteral(".tfw")));
            ErrorMessage(x.TemplateFile + QStringLiteral("\r\n") + s_FileNotFound, QString(), 0);
        } else {
            x.PixelSize100 = p.PixelSize100;
            x.MinArea = p.MinArea;
            x.MinLength = p.MinLength;
            x.Tolerance = p.Tolerance;
            x.AreaSym = 10080000;
            x.LineSym = 10082000;
            x.HighLineSym = 10081000;
            x.Progress = Progress;
            ok = DemCalculateSlope::ExtractCliffFeaturesHook(x);
        }
    } catch (const std::exception& e) {
        // The exception ends here with ok still false, so control goes on to the code that
        // restores the model.
        InternalErrorMessage(QStringLiteral("DemCalculateSlope.CalculateSlope.ExtractCliffFeatures\r\n") +
                             ExceptionText(e));
    }
    // The smoothing saved and loaded a filter file: the model goes back to
    // its source on every way out.
    if (Dem->Filename != sourceFile) {
        Dem->Filename = sourceFile;
        Dem->LoadKmdDem(false, true);
    }
    return ok;
}

// Field m holds the opposite of IsContinuousMethode, so a string without it selects the continuous
// method. The other defaults repeat the initial values of the record and should change together
// with them.
void TDemCreateSlopeGradientRecord::LoadDataFromParameterStrings()
{
    const QString where = QStringLiteral("DemCalculateSlope.LoadDataFromParameterStrings");
    DemProductRaster::ReadSettings(Dem, &TDem::SlopePs, where, [this](const QString& ps) {
        IsContinuousMethode = !GetBoolField(ps, QLatin1Char('m'), false);
        ContinuousDeg = GetIntField(ps, QLatin1Char('c'), 45);
        BlackAndWhiteDeg = GetIntField(ps, QLatin1Char('b'), 45);
        LoadAsBackgroundMap = GetBoolField(ps, QLatin1Char('l'), true);
        ExtractCliffFeatures = GetBoolField(ps, QLatin1Char('e'), false);
        CliffMinArea = GetIntField(ps, QLatin1Char('f'), 3);
        CliffMinLength = GetIntField(ps, QLatin1Char('g'), 3);
    });
}

// Must use the same letters as LoadDataFromParameterStrings, including the inverted m. The model
// keeps the string in SlopePs even when it has no document to save it in.
void TDemCreateSlopeGradientRecord::SaveDataToParameterStrings()
{
    if (!Dem)
        return;
    try {
        QString ps;
        SetBoolField(ps, QLatin1Char('m'), !IsContinuousMethode);
        SetIntField(ps, QLatin1Char('c'), ContinuousDeg);
        SetIntField(ps, QLatin1Char('b'), BlackAndWhiteDeg);
        SetBoolField(ps, QLatin1Char('l'), LoadAsBackgroundMap);
        SetBoolField(ps, QLatin1Char('e'), ExtractCliffFeatures);
        SetIntField(ps, QLatin1Char('f'), CliffMinArea);
        SetIntField(ps, QLatin1Char('g'), CliffMinLength);
        Dem->SlopePs = ps;
        if (Dem->Kmd)
            Dem->Kmd->SavePStringType(ps, 1064);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCalculateSlope.LoadDataFromParameterStrings"), ExceptionText(e));
    }
}
