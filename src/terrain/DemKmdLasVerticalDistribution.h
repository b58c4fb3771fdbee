// DemKmdLasVerticalDistribution.h — the vertical distribution of one square
// cell of the point cloud: points per height slot, the NDVD of the cell and
// of its two neighbourhood kernels, and the vegetation class they give.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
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
    // and NDVDs; the class lists are the point cloud's. names, when given,
    // hold the same names as the cloud's (a worker's own copies).
    void GetClass(const TKmdLas& las, const TCreateVegetationBaseMapParameter& p, const QStringList* names = nullptr);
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

// Leaves new elements of a trivial type unset: the raster's counts are
// filled row by row on the workers that own the rows, so the pages are
// first written there, side by side, instead of all zeroed on one thread.
template <class T>
struct TLasUnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = TLasUnsetAllocator<U>;
    };
    TLasUnsetAllocator() = default;
    template <class U>
    TLasUnsetAllocator(const TLasUnsetAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

// Runs task on up to tasks threads at once: the calling thread, and tasks - 1
// of pool's that begin before its run ends; it returns when all that began
// have ended (an exception of the calling thread's run is thrown again
// then). Each run takes its work from a shared counter until none is left,
// so a run that comes late only finds none.
void LasRunShared(QThreadPool* pool, int32_t tasks, const std::function<void()>& task);

// The counts of one raster's cells for one set of settings: per cell of the
// raster's cell size, the kernel kinds of its checked points (ground,
// undergrowth band, vegetation band) and the cell's own statistics, and per
// cell the sums of both kernels over its neighbours. A raster builds them
// once in one pass over the points, so no cell visits its neighbours'
// points: a kernel's element is one such cell, so the sums are the same
// integers. The counted area is the raster with a margin the kernels reach
// into; the kernel sums are made for the cells inside the margin.
struct TLasCellCounts {
    // The cell's own statistics, as the analysis counts its points.
    struct TOwn {
        uint32_t Total, Used, High;
        bool IsBuilding;
    };
    // One kernel of a cell: ground and band weighted in whole percent, and
    // the points in the band.
    struct TSums {
        int64_t Ground, Band;
        uint32_t InBand;
    };
    int32_t CellSize = 0;
    int32_t EastingMin = 0, NorthingMin = 0;   // south-west corner, metres
    int32_t Columns = 0, Rows = 0;              // row 0 the southernmost
    // The kernel kinds, row by row. The sums are set for the cells inside
    // the margin only.
    std::vector<uint32_t, TLasUnsetAllocator<uint32_t>> Ground, Undergrowth, Vegetation;
    std::vector<TOwn, TLasUnsetAllocator<TOwn>> Own;
    std::vector<TSums, TLasUnsetAllocator<TSums>> SumsUndergrowth, SumsVegetation;
    int32_t KernelUndergrowth = 0, KernelVegetation = 0;

    // Counts the cells of columns x rows cells of p.CellSize from the
    // south-west corner (eastingMin, northingMin), in row slices on pool
    // when one is given.
    void Build(const TKmdLas& las, const TCreateVegetationBaseMapParameter& p, int32_t eastingMin, int32_t northingMin,
               int32_t columns, int32_t rows, QThreadPool* pool = nullptr);
    // The margin of cells a raster's counts need around it for p's kernels.
    static int32_t Margin(const TCreateVegetationBaseMapParameter& p);
    bool Empty() const { return Own.empty(); }

private:
    void SumKernel(int32_t kernel, const std::vector<uint32_t, TLasUnsetAllocator<uint32_t>>& band,
                   std::vector<TSums, TLasUnsetAllocator<TSums>>& sums, int32_t first, int32_t last);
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
    // counts, when given, must be built from the same cloud and settings;
    // a cell they cover with its kernels then takes its statistics from
    // them, and PointArray, Points and Intensity stay empty (a raster keeps
    // the statistics only).
    void AnalyseCell(double easting, double northing, QString* failure = nullptr,
                     const TLasCellCounts* counts = nullptr);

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
    // The class names GetClass gives the cell: the cloud's when null.
    const QStringList* ClassNames = nullptr;
    // The document the exports name; the cloud's own by default.
    QString DocumentFileName;
    // The real-world position of a point of the cloud.
    TFPoint RealWorld(const TLasPointRecord& p) const;

private:
    bool CountedCell(const TLasCellCounts& counts, int32_t west, int32_t south);
    void GatherCheckedPoints(const std::vector<TTile>& tiles, size_t first, size_t last);

    const TKmdLas& Las;
    std::vector<TTile> TilesCenter, TilesKernelUndergrowth, TilesKernelVegetation;
};
