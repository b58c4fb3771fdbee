// DemKmdLasVerticalDistribution.h — the vertical distribution of one square
// cell of the point cloud: points per height slot, the NDVD of the cell and
// of its two neighbourhood kernels, and the vegetation class they give.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>
#include <QImage>
#include <QString>

#include "terrain/KmdLas.h"

class QThreadPool;

// The results of one cell, copied by value into rasters. Counters are 32-bit:
// cells of up to 100 m hold far more than 65,535 points.
struct TLasStatistics {
    uint32_t nPointsTotal = 0;
    uint32_t nPointsUsed = 0;
    uint32_t nGround = 0;
    uint32_t nOpenRough = 0;   // not set by the analysis
    uint32_t nUndergrowth = 0;
    uint32_t nUndergrowthKernel = 0;
    uint32_t nVegetation = 0;
    uint32_t nVegetationKernel = 0;
    uint32_t nVegetationHigh = 0;
    bool IsBuilding = false;
    bool IsOpen = false;
    bool IsOpenRough = false;
    bool IsNoData = false;
    bool IsDefined = false;
    double NdvdVegetationKernel = -1;
    double NdvdUndergrowthKernel = -1;
    double NdvdVegetationCell = 1;
    double NdvdUndergrowthCell = 1;
    uint8_t ClassModel = 0;
    uint32_t ClassColor = 0;   // red in the low byte
    TRgb24Bit ClassColorRgb;
    QString ClassName;

    // The flags, the class model and its colour and name from the counters
    // and NDVDs; the class lists are the point cloud's.
    void GetClass(const TKmdLas& las, const TCreateVegetationBaseMapParameter& p);
    static double CalculateNdvd(double nVegetation, double nGround)
    {
        return nVegetation + nGround > 0 ? (nVegetation - nGround) / (nVegetation + nGround) : -1;
    }
};

// The vegetation classes of a cell.
namespace LasClassModel {
enum : uint8_t {
    Forest = 0,
    UndergrowthSlow = 1,
    UndergrowthDifficult = 2,
    VegetationSlow = 3,
    VegetationDifficult = 4,
    VegetationVeryDifficult = 5,
    Building = 6,
    Open = 7,
    OpenRough = 8,
    NoData = 9
};
}

// Per 1 m cell of the index, the kernel counts of its checked points for one
// set of settings: ground, undergrowth band and vegetation band. A raster
// builds them once, so each cell's kernels add counts instead of visiting
// every point of every neighbour; the sums are the same integers either way.
struct TLasKernelCounts {
    // Kind 0 ground, 1 undergrowth band, 2 vegetation band: side by side,
    // so one cell's three counts share a cache line.
    std::vector<std::array<uint32_t, 3>> Cells;
    // In slices on pool when one is given.
    void Build(const TKmdLas& las, const TCreateVegetationBaseMapParameter& p, QThreadPool* pool = nullptr);
    bool Empty() const { return Cells.empty(); }
};

// The chart of the vertical-distribution window: the model draws it, the
// window shows it. Pixel counts are at 96 DPI times Scale.
struct TVerticalDistributionChart {
    QImage Image;
    double Scale = 1;
    int ClientWidth = 530;   // at 96 DPI
    bool ShowsClassification = true;   // the kind last drawn
    // Installed by the window: updates Scale for its monitor, and shows the
    // new Image (resizing itself to its height).
    std::function<void()> SetPixelByDpi;
    std::function<void()> Changed;
    int Px(int n) const;
};
TVerticalDistributionChart& VerticalDistributionChart();

// One cell of the loaded point cloud. It only reads the cloud, so cells may
// be analysed side by side on several threads while the cloud stays as it is.
class TLasCell {
public:
    explicit TLasCell(const TKmdLas& las) : Las(las) {}

    double easting = 0;
    double northing = 0;
    bool isClassification = false;
    // Points of the cell after AnalyseCell; they point into the cloud.
    std::vector<const TLasPointRecord*> PointArray;
    int32_t EastingCenter = 0;
    int32_t NorthingCenter = 0;
    std::array<int32_t, 7> Points{};
    // Sums of intensities per slot: 64 bits, as 32,768 points of full
    // intensity in one slot would wrap 32 bits.
    std::array<int64_t, 7> Intensity{};
    TLasStatistics Statistic;

    // Analyses the cell holding (easting, northing) in metres. A failure is
    // reported as an internal error, or, with failure given, its text is
    // stored there instead (for a worker thread, whose caller reports it).
    // counts, when given, must be built from the same cloud and settings.
    void AnalyseCell(double easting, double northing, QString* failure = nullptr,
                     const TLasKernelCounts* counts = nullptr);

    // The height slot of a point (0 ground, 1 to 6 by metres above ground),
    // -1 for a class without slot.
    static int HeightSlot(const TLasPointRecord& p);

    // The chart of the analysed cell into VerticalDistributionChart().Image:
    // points stacked by height, by class colour or by intensity.
    void DrawVerticalDistribution(bool ShowClassification);
    // The chart as "LiDAR Export Data/<kind>_<E>_<N>.png" beside the map;
    // false after a reported failure.
    bool ExportPng();
    // The cell's points and model data as "Classification_<E>_<N>.xlsx" in the
    // same folder, with the classification chart when one was exported; opened
    // with OpenFile. False after a reported failure.
    bool ExportExcel(bool OpenFile);
    // Where the exports go: the folder "LiDAR Export Data" beside the
    // document's file (of the current folder without one); created on use.
    QString ExportFolder() const;
    // The document the exports name; the cloud's own by default.
    QString DocumentFileName;
    // The real-world position of a point of the cloud.
    TFPoint RealWorld(const TLasPointRecord& p) const;

private:
    void GatherCheckedPoints(const std::vector<TTile>& tiles, size_t first, size_t last);

    const TKmdLas& Las;
    std::vector<TTile> TilesCenter, TilesKernelUndergrowth, TilesKernelVegetation;
};
