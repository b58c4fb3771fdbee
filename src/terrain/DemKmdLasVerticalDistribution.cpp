// The cell analysis reads the cloud through its 1 m index only: the cell and
// its two kernels, never the whole cloud.
#include "terrain/DemKmdLasVerticalDistribution.h"

#include <algorithm>
#include <stdexcept>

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

}  // namespace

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
        for (uint32_t k = ix.CellStart[cell]; k < ix.CellStart[cell + 1]; ++k) {
            const TLasPointRecord& p = Las.Points[ix.PointIndex[k]];
            if (p.Classification < 19 && Las.LasClassificationArray[p.Classification].IsChecked)
                PointArray.push_back(&p);
        }
    }
}

void TLasCell::AnalyseCell(double east, double north, QString* failure)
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

        const double overlapLow = 100.0 * p.ThresholdOverlapPointsLow;
        // One kernel: points weighted by their 1 m cell, counted unweighted.
        const auto kernel = [&](const std::vector<TTile>& tiles, double low, double high, uint32_t& counter) {
            double groundSum = 0, bandSum = 0;
            for (const TTile& t : tiles) {
                PointArray.clear();
                GatherCheckedPoints(tiles, size_t(&t - tiles.data()), size_t(&t - tiles.data()) + 1);
                const double w = t.Weight / 100.0;
                for (const TLasPointRecord* q : PointArray) {
                    const uint8_t cls = q->Classification;
                    const double h = q->HeightAboveGound;
                    bool inBand = false;
                    if (cls == 2 || (VertDistIsOverlapClass(cls) && h == 0)) {
                        ++s.nGround;
                        groundSum += w;
                        continue;
                    }
                    if (VertDistIsVegetationClass(cls) || (VertDistIsOverlapClass(cls) && h >= overlapLow))
                        inBand = h >= low && h <= high;
                    if (inBand) {
                        ++counter;
                        bandSum += w;
                    }
                }
            }
            s.nGround = 0;
            return TLasStatistics::CalculateNdvd(bandSum, groundSum);
        };
        s.NdvdUndergrowthKernel = kernel(TilesKernelUndergrowth, 100.0 * p.ThresholdUndergrowthLow,
                                         100.0 * p.ThresholdUndergrowthHigh, s.nUndergrowthKernel);
        s.NdvdVegetationKernel = kernel(TilesKernelVegetation, 100.0 * p.ThresholdVegetationLow,
                                        100.0 * p.ThresholdVegetationHigh, s.nVegetationKernel);

        PointArray.clear();
        GatherCheckedPoints(TilesCenter, 0, TilesCenter.size());
        s.nPointsTotal = uint32_t(PointArray.size());
        const double uLow = 100.0 * p.ThresholdUndergrowthLow, uHigh = 100.0 * p.ThresholdUndergrowthHigh;
        const double vLow = 100.0 * p.ThresholdVegetationLow, vHigh = 100.0 * p.ThresholdVegetationHigh;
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
