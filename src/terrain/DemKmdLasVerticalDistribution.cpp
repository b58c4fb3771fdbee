// The cell analysis reads the cloud through its 1 m index only: the cell and
// its two kernels, never the whole cloud.
#include "terrain/DemKmdLasVerticalDistribution.h"

#include <algorithm>
#include <stdexcept>
#include <QSemaphore>
#include <QThreadPool>

#include "foundation/Messages.h"
#include "geometry/Calc.h"

namespace {

bool VertDistIsOverlapClass(uint8_t c) { return c == 1 || c == 12 || c == 18; }
bool VertDistIsVegetationClass(uint8_t c) { return c >= 3 && c <= 5; }

void VertDistReport(QString* failure, const QString& where, const QString& detail)
{
    if (failure) {
        if (failure->isEmpty())
            *failure = where + QStringLiteral(": ") + detail;
    } else {
        InternalErrorMessage(where, detail);
    }
}

// What a checked point counts as in a kernel: bit 0 ground, bit 1 in the
// undergrowth band, bit 2 in the vegetation band.
struct TVertDistBands {
    double OverlapLow, ULow, UHigh, VLow, VHigh;
    explicit TVertDistBands(const TCreateVegetationBaseMapParameter& p)
        : OverlapLow(100.0 * p.ThresholdOverlapPointsLow), ULow(100.0 * p.ThresholdUndergrowthLow),
          UHigh(100.0 * p.ThresholdUndergrowthHigh), VLow(100.0 * p.ThresholdVegetationLow),
          VHigh(100.0 * p.ThresholdVegetationHigh)
    {
    }
    unsigned KernelKind(const TLasPointRecord& q) const
    {
        const uint8_t cls = q.Classification;
        const double h = q.HeightAboveGound;
        if (cls == 2 || (VertDistIsOverlapClass(cls) && h == 0))
            return 1;
        if (!VertDistIsVegetationClass(cls) && !(VertDistIsOverlapClass(cls) && h >= OverlapLow))
            return 0;
        return (h >= ULow && h <= UHigh ? 2u : 0u) | (h >= VLow && h <= VHigh ? 4u : 0u);
    }
};

bool VertDistChecked(const TKmdLas& las, const TLasPointRecord& q)
{
    return q.Classification < 19 && las.LasClassificationArray[q.Classification].IsChecked;
}

}  // namespace

void TLasKernelCounts::Build(const TKmdLas& las, const TCreateVegetationBaseMapParameter& p, QThreadPool* pool)
{
    const TSpatialIndex& ix = las.SpatialIndex;
    const size_t cells = ix.CellStart.empty() ? 0 : ix.CellStart.size() - 1;
    Cells.assign(cells, {0, 0, 0});
    const TVertDistBands bands(p);
    const auto slice = [&](size_t first, size_t last) {
        const uint32_t end = ix.CellStart[last];
        for (size_t cell = first; cell < last; ++cell)
            for (uint32_t k = ix.CellStart[cell]; k < ix.CellStart[cell + 1]; ++k) {
                // The index visits the points out of file order: fetch ahead.
                if (k + 16 < end)
                    __builtin_prefetch(&las.Points[ix.PointIndex[k + 16]]);
                const TLasPointRecord& q = las.Points[ix.PointIndex[k]];
                if (!VertDistChecked(las, q))
                    continue;
                const unsigned kind = bands.KernelKind(q);
                Cells[cell][0] += kind & 1;
                Cells[cell][1] += (kind >> 1) & 1;
                Cells[cell][2] += (kind >> 2) & 1;
            }
    };
    const size_t slices = pool && cells >= 65536 ? size_t(std::max(1, pool->maxThreadCount())) * 4 : 1;
    if (slices == 1) {
        slice(0, cells);
        return;
    }
    QSemaphore done;
    for (size_t k = 0; k < slices; ++k)
        pool->start([&slice, &done, k, slices, cells] {
            slice(cells * k / slices, cells * (k + 1) / slices);
            done.release();
        });
    done.acquire(int(slices));
}

void TLasStatistics::GetClass(const TKmdLas& las, const TCreateVegetationBaseMapParameter& p)
{
    ClassModel = LasClassModel::Forest;
    IsNoData = nPointsTotal == 0;
    IsOpen = IsOpenRough = false;
    if (nPointsTotal > 0 && !IsBuilding) {
        IsOpen = nGround > 0 && (double(nVegetation) + double(nVegetationHigh)) / double(nGround) < 0.05;
        IsOpenRough = nVegetation == 0 && nVegetationHigh == 0;
    }
    IsDefined = IsBuilding || IsOpen || IsOpenRough;
    if (IsBuilding) {
        ClassModel = p.ShowBuildingsInYellowColor ? LasClassModel::Open : LasClassModel::Building;
    } else if (IsOpen) {
        ClassModel = LasClassModel::Open;
    } else if (IsOpenRough) {
        ClassModel = LasClassModel::OpenRough;
    } else if (IsNoData) {
        if (p.ShowAreaWithNoData)
            ClassModel = LasClassModel::NoData;
    } else {
        const double v = NdvdVegetationKernel, u = NdvdUndergrowthKernel;
        const bool vegetationDominates = u < v - 0.02;
        if (vegetationDominates && v > p.ThresholdVegetationVeryDifficult)
            ClassModel = LasClassModel::VegetationVeryDifficult;
        else if (vegetationDominates && v > p.ThresholdVegetationDifficult)
            ClassModel = LasClassModel::VegetationDifficult;
        else if (vegetationDominates && v > p.ThresholdVegetationSlow)
            ClassModel = LasClassModel::VegetationSlow;
        else if (u > p.ThresholdUndergrowthDifficult)
            ClassModel = LasClassModel::UndergrowthDifficult;
        else if (u > p.ThresholdUndergrowthSlow)
            ClassModel = LasClassModel::UndergrowthSlow;
    }
    const size_t m = ClassModel;
    if (m < las.ClassColors.size())
        ClassColor = las.ClassColors[m];
    if (m < las.ClassColorsRgb.size())
        ClassColorRgb = las.ClassColorsRgb[m];
    if (qsizetype(m) < las.ClassNames.size())
        ClassName = las.ClassNames[qsizetype(m)];
}

int TLasCell::HeightSlot(const TLasPointRecord& p)
{
    const uint8_t c = p.Classification;
    const uint16_t h = p.HeightAboveGound;
    if (c == 2 || (VertDistIsOverlapClass(c) && h == 0))
        return 0;
    if (VertDistIsVegetationClass(c) || VertDistIsOverlapClass(c))
        return std::min(h / 100 + 1, 6);
    return -1;
}

void TLasCell::GatherCheckedPoints(const std::vector<TTile>& tiles, size_t first, size_t last)
{
    const TSpatialIndex& ix = Las.SpatialIndex;
    for (size_t t = first; t < last; ++t) {
        const size_t cell = size_t(tiles[t].Index);
        for (uint32_t k = ix.CellStart[cell], end = ix.CellStart[cell + 1]; k < end; ++k) {
            if (k + 4 < end)
                __builtin_prefetch(&Las.Points[ix.PointIndex[k + 4]]);
            const TLasPointRecord& p = Las.Points[ix.PointIndex[k]];
            if (VertDistChecked(Las, p))
                PointArray.push_back(&p);
        }
    }
}

void TLasCell::AnalyseCell(double east, double north, QString* failure, const TLasKernelCounts* counts)
{
    try {
        TLasStatistics& s = Statistic;
        s.nPointsUsed = 0;
        Points.fill(0);
        Intensity.fill(0);
        easting = east;
        northing = north;
        const TCreateVegetationBaseMapParameter p = Las.CreateVegetationBaseMapParameter;
        const int32_t c = p.CellSize;
        if (c <= 0)
            throw std::runtime_error("the cell size is not positive");
        // Halves round to even: cells are aligned to multiples of c.
        const int32_t half = int32_t(Calc::RoundEven(c / 2.0));
        EastingCenter = int32_t(Calc::RoundEven((east - c / 2.0) / c) * c + half);
        NorthingCenter = int32_t(Calc::RoundEven((north - c / 2.0) / c) * c + half);
        const int32_t west = EastingCenter - half, eastEdge = west + c;
        const int32_t south = NorthingCenter - half, northEdge = south + c;

        s.nPointsTotal = 0;
        s.nGround = s.nUndergrowth = s.nUndergrowthKernel = s.nVegetation = s.nVegetationKernel = 0;
        s.nVegetationHigh = 0;
        s.IsBuilding = s.IsOpen = s.IsOpenRough = s.IsNoData = s.IsDefined = false;
        s.NdvdVegetationKernel = s.NdvdUndergrowthKernel = -1;
        s.NdvdVegetationCell = s.NdvdUndergrowthCell = 1;

        const TSpatialIndex& ix = Las.SpatialIndex;
        try {
            const int32_t wu = c * (p.NeighborhoodKernelUndergrowth - 1) / 2;
            const int32_t wv = c * (p.NeighborhoodKernelVegetation - 1) / 2;
            ix.AddTiles(TilesCenter, west, eastEdge, south, northEdge, 1, true);
            ix.AddTiles(TilesKernelUndergrowth, west - wu, eastEdge + wu, south - wu, northEdge + wu,
                        p.NeighborhoodKernelUndergrowth, true);
            ix.AddTiles(TilesKernelVegetation, west - wv, eastEdge + wv, south - wv, northEdge + wv,
                        p.NeighborhoodKernelVegetation, true);
        } catch (const std::exception& e) {
            VertDistReport(failure, QStringLiteral("TLasCell.AnalyseCell.GetPoints"), ExceptionText(e));
        }

        const TVertDistBands bands(p);
        const double overlapLow = bands.OverlapLow;
        // One kernel: weights summed in whole percent, so the per-point and
        // the per-cell ways give the same sums; counters count points.
        const auto kernel = [&](const std::vector<TTile>& tiles, unsigned bandBit, uint32_t& counter,
                                size_t countsKind) {
            int64_t groundSum = 0, bandSum = 0;
            for (const TTile& t : tiles) {
                uint32_t ground = 0, inBand = 0;
                if (counts) {
                    const std::array<uint32_t, 3>& n = counts->Cells[size_t(t.Index)];
                    ground = n[0];
                    inBand = n[countsKind];
                } else {
                    PointArray.clear();
                    GatherCheckedPoints(tiles, size_t(&t - tiles.data()), size_t(&t - tiles.data()) + 1);
                    for (const TLasPointRecord* q : PointArray) {
                        const unsigned kind = bands.KernelKind(*q);
                        ground += kind & 1;
                        inBand += (kind & bandBit) ? 1 : 0;
                    }
                }
                s.nGround += ground;
                counter += inBand;
                groundSum += int64_t(ground) * t.Weight;
                bandSum += int64_t(inBand) * t.Weight;
            }
            s.nGround = 0;
            return TLasStatistics::CalculateNdvd(bandSum / 100.0, groundSum / 100.0);
        };
        s.NdvdUndergrowthKernel =
            kernel(TilesKernelUndergrowth, 2, s.nUndergrowthKernel, 1);
        s.NdvdVegetationKernel =
            kernel(TilesKernelVegetation, 4, s.nVegetationKernel, 2);

        PointArray.clear();
        GatherCheckedPoints(TilesCenter, 0, TilesCenter.size());
        s.nPointsTotal = uint32_t(PointArray.size());
        const double uLow = bands.ULow, uHigh = bands.UHigh, vLow = bands.VLow, vHigh = bands.VHigh;
        for (const TLasPointRecord* q : PointArray) {
            const uint8_t cls = q->Classification;
            const double h = q->HeightAboveGound;
            bool used = false;
            if (cls == 6)
                s.IsBuilding = true;
            if (cls == 2 || (VertDistIsOverlapClass(cls) && h == 0)) {
                ++s.nGround;
                used = true;
            } else if (VertDistIsVegetationClass(cls) || (VertDistIsOverlapClass(cls) && h >= overlapLow && h > 0)) {
                if (h >= uLow && h <= uHigh) {
                    ++s.nUndergrowth;
                    used = true;
                }
                if (h >= vLow && h <= vHigh) {
                    ++s.nVegetation;
                    used = true;
                }
            }
            if ((VertDistIsVegetationClass(cls) || VertDistIsOverlapClass(cls)) && h >= vHigh)
                ++s.nVegetationHigh;
            if (used)
                ++s.nPointsUsed;
            const int slot = HeightSlot(*q);
            if (slot >= 0) {
                ++Points[size_t(slot)];
                Intensity[size_t(slot)] += q->Intensity;
            }
        }
        s.NdvdUndergrowthCell = TLasStatistics::CalculateNdvd(s.nUndergrowth, s.nGround);
        s.NdvdVegetationCell = TLasStatistics::CalculateNdvd(s.nVegetation, s.nGround);
        try {
            s.GetClass(Las, p);
        } catch (const std::exception& e) {
            VertDistReport(failure, QStringLiteral("TLasStatistics.GetClass"), ExceptionText(e));
        }
        TilesCenter.clear();
        TilesKernelUndergrowth.clear();
        TilesKernelVegetation.clear();
    } catch (const std::exception& e) {
        VertDistReport(failure, QStringLiteral("TLasCell.AnalyseCell()"), ExceptionText(e));
    }
}
