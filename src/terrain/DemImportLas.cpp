/*
 * Loads LAS points into a shared store and builds elevation models from them. CommandAnalyze fills
 * the store, FrameOfLasData measures it and caps its intensities in place, and CommandImport makes
 * one model: it filters the points, sorts them into the shared raw-data grid, interpolates, fills
 * gaps and writes the optional rasters. The store outlives an import, so another model can be
 * built from it, while the grid and the cell points are emptied after each one.
 */
#include "terrain/DemImportLas.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <QFile>

#include "background/BackgroundMapOptions.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "terrain/Dem.h"
#include "terrain/DemImportRawData.h"
#include "terrain/DemLasRasterMaps.h"

namespace DemImportLas {

namespace {

// Declared before the try block in CommandImport, so it runs on success, on every early return and
// after the catch. By then the taken points are already gone; Clear only drops the grid's pointer
// to them and never reads through it.
struct TLasImportCleanup {
    ~TLasImportCleanup()
    {
        RawDataGrid().Clear();
        LasCellPoints() = TLasCellPoints();
        LongWork::CloseProgress();
    }
};

}  // namespace

std::array<bool, 256> ClassFilter(const DemCreateKmdDem::TLasClassification& c)
{
    // The fill must come first, as the named classes then overwrite their own places. Every other
    // value follows Other, for example 0, 8 and 13 to 255.
    std::array<bool, 256> f;
    f.fill(c.Other);
    f[1] = c.Unclassified;
    f[2] = c.Ground;
    f[3] = c.LowVegetation;
    f[4] = c.MeanVegetation;
    f[5] = c.HighVegetation;
    f[6] = c.Building;
    f[7] = c.LowPoint;
    f[9] = c.Water;
    f[12] = c.OverlapPoints;
    return f;
}

bool PassesReturn(uint8_t returnType, const TLasPointRecord& p)
{
    // A single return, number 1 of 1, passes as first and as last. Any type other than 0 and 1
    // takes every point.
    switch (returnType) {
        case 0:
            return p.ReturnNumber <= 1;
        case 1:
            return p.ReturnNumber == p.NumberOfReturns;
        default:
            return true;
    }
}

bool CommandAnalyze(const QString& fileName, const TDemCreateKmdDem& builder)
{
    try {
        const TDemWizardFields& w = builder.Wizard;
        const LRect extent = builder.ImportAllPointsWithinExtent ? builder.ImportPointExtent : LRect{0, 0, 0, 0};
        return DemLasSys::LoadLasFile(fileName, extent, w.ConvertHeightValuesFromFeetToMeters,
                                      w.ConvertHeightValuesFromMmToMeters, w.ShiftElevationsBelowSeaLevel,
                                      w.DoCooSysTransformation, w.iDemFilesGridZone);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemImportLas.CommandAnalyze.Filename: ") + fileName, ExceptionText(e));
        return false;
    }
}

// Works in two passes, because the intensity scale needs the largest value among the taken points,
// which is known only after the first pass. After an abort, taken holds just the points reached so
// far.
bool AddLasPointsToRawDataGrid(TDem& dem, const TLasSettings& settings, TDemAsciiData& taken, bool keepCells)
{
    TLasData& las = LasData();
    const std::array<bool, 256> classes = ClassFilter(settings.Classification);
    TLasCellPoints& cells = LasCellPoints();
    if (keepCells)
        cells.Resize(dem.Rows(), dem.Columns());
    taken = TDemAsciiData();
    uint64_t outside = 0;
    uint16_t largest = 0;
    std::vector<uint32_t> takenIndex;   // into las.PointRecord, for the cell points
    const size_t count = std::min<size_t>(las.iImportedPoints, las.PointRecord.size());
    for (size_t i = 0; i < count; ++i) {
        TLasPointRecord& p = las.PointRecord[i];
        // p refers into the store, so the raised height stays there for a later model too.
        if (p.z < 0)
            p.z = 0;
        if (i % 1000 == 0) {
            LongWork::TestAbort();
            if (UserAbort)
                return false;
        }
        int32_t row = 0, col = 0;
        // The extent is tested before the return and class, so the count of outside points
        // includes those the settings would have refused anyway.
        if (!DemImportRawData::CellOf(dem, p.x, p.y, row, col)) {
            ++outside;
            continue;
        }
        if (!PassesReturn(settings.ReturnType, p) || !classes[p.Classification])
            continue;
        taken.Add(TPointRecord{p.x, p.y, p.z});
        largest = std::max<uint16_t>(largest, uint16_t(p.Intensity));   // a copy: the record is packed
        if (keepCells)
            takenIndex.push_back(uint32_t(i));
    }
    taken.Trim();
    if (keepCells)
        for (uint32_t i : takenIndex) {
            // With a largest intensity of 500, an intensity of 100 becomes 255 / 500 × 100 = 51.
            const TLasPointRecord& p = las.PointRecord[i];
            int32_t row = 0, col = 0;
            // The result needs no test: each index kept has already passed CellOf against the same
            // header.
            DemImportRawData::CellOf(dem, p.x, p.y, row, col);
            TLasCellPoint cp;
            cp.x = p.x;
            cp.y = p.y;
            cp.z = p.z;
            // 0..255 of the largest taken; all 0 stays 0.
            cp.Intensity = largest > 0 ? uint16_t(Calc::RoundEven(255.0 / largest * p.Intensity)) : 0;
            cp.Classification = p.Classification;
            cells.At(row, col).push_back(cp);
        }
    if (outside > 0) {
        SilentErrorLog(QStringLiteral("DemImportLas: %1 points out of DEM extent").arg(outside));
        WarningMessage(QStringLiteral("%1 points of the point cloud lie outside the elevation model's extent and were "
                                      "left out; %2 were taken.")
                           .arg(outside)
                           .arg(taken.iImportedPoints),
                       QString(), 0);
    }
    if (taken.iImportedPoints > 0)
        return true;
    if (!UnattendedRun) {
        SilentErrorLog(QStringLiteral("DemImportLas: No points found"));
        ErrorMessage(QStringLiteral("None of the %1 points of the point cloud lies in the elevation model with the "
                                    "chosen returns and classes. Nothing was imported.")
                         .arg(count),
                     QString(), 0, false);
    }
    return false;
}

bool CommandImport(TDemCreateKmdDem& builder, TDem& dem, const TLasSettings& settings, bool isDsm)
{
    TLasImportCleanup cleanup;
    const auto bar = [&](int32_t percent) {
        if (builder.Wizard.Progress)
            builder.Wizard.Progress(isDsm ? 2 : 1, percent);
    };
    try {
        TRawDataGrid& grid = RawDataGrid();
        grid.Clear();
        bar(12);
        // The per-cell points are collected only when a raster will read them.
        const bool rasters = isDsm && (settings.CreateIntensityMap || settings.CreateClassificationMap);
        TDemAsciiData taken;
        if (!AddLasPointsToRawDataGrid(dem, settings, taken, rasters))
            return false;
        // The grid keeps a pointer to taken, not a copy, so taken must stay alive and unchanged
        // until the last step that reads the grid.
        grid.Bin(dem, taken);
        bar(25);
        if (!DemImportRawData::InterpolateRawDataByIdw(dem, grid))
            return false;
        bar(38);
        if (!DemImportRawData::FillGapsByIdw(dem, false))
            return false;
        bar(50);
        // With an empty mask this pass changes no height and only reports an abort; gaps still
        // open keep 0.
        if (!DemImportRawData::FillGapsWithMinimumHeight(dem, {}))
            return false;
        bar(62);
        dem.SetMinMaxHeight();
        bar(75);
        if (builder.doDemRawDataPoints)
            DemImportRawData::DemDataPoint2Tiff(dem, grid, builder.FileNameBase);
        bar(88);
        // The rasters read the cells before they are emptied.
        if (rasters && settings.CreateIntensityMap) {
            const QString name = builder.FileNameBase + QStringLiteral("_DSM_LasIntensity.tif");
            // A raster that fails is not added as a background map, but the model still counts as
            // imported.
            if (DemLasRasterMaps::CreateIntensityMap(dem, name))
                BackgroundMapOptions::NewBackgroundMap(name, true);
        }
        if (rasters && settings.CreateClassificationMap) {
            const QString name = builder.FileNameBase + QStringLiteral("_DSM_LasClassification.tif");
            if (DemLasRasterMaps::CreateClassificationMap(dem, name))
                BackgroundMapOptions::NewBackgroundMap(name, true);
        }
        bar(100);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral(": ImportRawDataByIdwInterpolation.CommandImport"), ExceptionText(e));
        return false;
    }
}

bool FrameOfLasData(TDemHeader& h, double& spacing)
{
    TLasData& las = LasData();
    const size_t n = std::min<size_t>(las.iImportedPoints, las.PointRecord.size());
    if (n == 0)
        return false;
    int64_t e0 = INT64_MAX, e1 = INT64_MIN, n0 = INT64_MAX, n1 = INT64_MIN, z0 = INT64_MAX, z1 = INT64_MIN;
    uint16_t largest = 0;
    for (size_t i = 0; i < n; ++i) {
        WidenToPoint(las.PointRecord[i], e0, e1, n0, n1, z0, z1);
        largest = std::max<uint16_t>(largest, uint16_t(las.PointRecord[i].Intensity));
    }
    // A few very bright points would darken the whole intensity raster, so values are capped near
    // the 95th percentile, though never below 511. For 1000 points k is 950; for 2 points 1.9
    // rounds to 2 and is held at the last index, 1.
    if (largest > 511 && n > 1) {
        std::vector<uint16_t> sorted(n);
        for (size_t i = 0; i < n; ++i)
            sorted[i] = las.PointRecord[i].Intensity;
        const size_t k = std::min<size_t>(size_t(Calc::RoundEven(0.95 * double(n))), n - 1);
        std::nth_element(sorted.begin(), sorted.begin() + ptrdiff_t(k), sorted.end());
        uint16_t clip = sorted[k];
        if (clip < 512)
            clip = 511;
        for (size_t i = 0; i < n; ++i)
            las.PointRecord[i].Intensity = std::min<uint16_t>(uint16_t(las.PointRecord[i].Intensity), clip);
    }
    const auto nearest = [](int64_t v) { return Calc::RoundEven(double(v) / 100.0) * 100; };
    // Floor and ceil instead of integer division, which would round a height of -50 to 0 and leave
    // it below the minimum; floor gives -100.
    const auto down = [](int64_t v) { return int64_t(std::floor(double(v) / 100.0)) * 100; };
    const auto up = [](int64_t v) { return int64_t(std::ceil(double(v) / 100.0)) * 100; };
    e0 = nearest(e0);
    e1 = nearest(e1);
    n0 = nearest(n0);
    n1 = nearest(n1);
    z0 = down(z0);
    z1 = up(z1);
    h.EastingMin100 = int32_t(std::clamp<int64_t>(e0, INT32_MIN, INT32_MAX));
    h.EastingMax100 = int32_t(std::clamp<int64_t>(e1, INT32_MIN, INT32_MAX));
    h.NorthingMin100 = int32_t(std::clamp<int64_t>(n0, INT32_MIN, INT32_MAX));
    h.NorthingMax100 = int32_t(std::clamp<int64_t>(n1, INT32_MIN, INT32_MAX));
    h.HeightMin100 = int32_t(std::clamp<int64_t>(z0, INT32_MIN, INT32_MAX));
    h.HeightMax100 = int32_t(std::clamp<int64_t>(z1, INT32_MIN, INT32_MAX));
    // The mean distance between points, from the extent before it is clamped to 32 bits: 1000 m by
    // 500 m with 5000 points gives the root of 100, so 10 m.
    spacing = std::sqrt(double(e1 - e0) / 100 * double(n1 - n0) / 100 / double(n));
    return true;
}

}
