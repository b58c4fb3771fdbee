// DemLidarPointCloudRasterMap.h — the vegetation base map: every cell of the
// point cloud analysed on the thread pool, the raster cleaned by opening and
// closing filters and kept as an image of one pixel per cell, saved as PNG
// with a world file.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

#include "terrain/DemKmdLasVerticalDistribution.h"

class QThreadPool;

namespace DemLidarPointCloudRasterMap {

// The raster of one run. Row 0 is the northernmost, column 0 the westernmost.
struct TRasterJob {
    int32_t cellSize = 0;
    int32_t EastingMin = 0;    // metres
    int32_t NorthingMax = 0;
    int32_t RasterWidth = 0;
    int32_t RasterHeight = 0;
    // The header's extents widened to whole cells, centimetres.
    int32_t EastingMin100 = 0, EastingMax100 = 0, NorthingMin100 = 0, NorthingMax100 = 0;
    std::vector<TLasStatistics> StatisticsArray;   // row by row
    std::atomic<uint64_t> nPointsAnalyzed{0};

    TLasStatistics& At(int32_t row, int32_t column) { return StatisticsArray[size_t(row) * size_t(RasterWidth) + size_t(column)]; }
    const TLasStatistics& At(int32_t row, int32_t column) const
    {
        return StatisticsArray[size_t(row) * size_t(RasterWidth) + size_t(column)];
    }
};

// What a run shows: 0 nothing, 1 the DEM wizard's progress, 2 the manager's
// picture and status line.
enum TDisplayMode { DisplayNone = 0, DisplayWizardProgress = 1, DisplayManager = 2 };

// How the interface follows a run; unset hooks show nothing.
struct TRasterMapHooks {
    std::function<void(bool busy)> Hourglass;
    // Mode 1: percent done after each batch (the message queue runs after it).
    std::function<void(int percent)> Progress;
    // Mode 2: the manager's status line, and the finished picture.
    std::function<void(const QString& status)> ManagerStatus;
    std::function<void(const QImage& image)> ManagerImage;
};
TRasterMapHooks& RasterMapHooks();

// Rows per batch: 20, or 2 % of the rows for tall rasters.
inline int32_t BatchRows(int32_t rasterHeight) { return std::max<int32_t>(20, rasterHeight / 50); }

// Fills the job's extents and size from the header and cell size, the
// header itself unchanged. False for a cell size of 0 or less.
bool SizeRaster(const TKmdLasHeader& header, int32_t cellSize, TRasterJob& job);
// Analyses every cell of the sized job on pool (the global pool when null),
// batch after batch; afterBatch runs on the calling thread after each one
// with the first row of the next batch. Failures of the workers are shown
// after their batch.
void AnalyseRaster(const TKmdLas& las, TRasterJob& job, QThreadPool* pool = nullptr,
                   const std::function<void(int32_t nextRow)>& afterBatch = {});
// The cleaning filters in their order; none for fewer than 3 rows or columns.
// The filters run one after another; pool, when given, shares out the rows
// of each, with the same result as without.
void FilterRaster(const TKmdLas& las, TRasterJob& job, QThreadPool* pool = nullptr);
// Opening: a cell of class v with no neighbour of a class in list becomes Forest.
void DoPixelOpeningFilter(const TKmdLas& las, TRasterJob& job, uint8_t v, const std::vector<uint8_t>& list);
// Closing: a cell not in excluded with at least minNeighbours of its 8
// neighbours in target takes the most frequent target class (ties: the first).
void DoPixelClosingFilter(const TKmdLas& las, TRasterJob& job, const std::vector<uint8_t>& target,
                          const std::vector<uint8_t>& excluded, int minNeighbours = 8);
// 24-bit image, pixel (row, column) the cell's class colour; rows shared
// out on pool when one is given.
QImage RasterImage(const TRasterJob& job, QThreadPool* pool = nullptr);
// "1,234 points analyzed in 0.5sec  |  Pixel size: 2m".
QString StatusText(uint64_t nPointsAnalyzed, double seconds, int32_t cellSize);

// Makes the document's vegetation base map into las.VegetationBaseMap. False
// (after a log line) when there is no loaded cloud or the raster is empty.
bool Command(TKmdLas& las, int mode, QThreadPool* pool = nullptr);
// The file SaveImage writes: the cloud's name with suffix + ".png" in place
// of its extension, in folder when one is given.
QString ImageFileName(const TKmdLas& las, const QString& folder, const QString& suffix);
// Saves las.VegetationBaseMap as PNG with its ".pgw"; interactive adds it to
// the recently exported files and as a background map. False after a report.
bool SaveImage(TKmdLas& las, const QString& folder, const QString& suffix, bool interactive);

inline constexpr const char* CannotCreatePng = "DemLasPointCloud.SaveImage: Cannot create png file!";

}
