#include "terrain/DemExtractFeatures.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "terrain/Dem.h"
#include "terrain/DemFilters.h"

namespace DemExtractFeatures {

bool CalculateTpi(TDem& dem, Calc::TDoubleImageArray& tpi, int32_t innerRadius, int32_t outerRadius, double tpiMax,
                  const std::function<void(int32_t percent)>& progress)
{
    if (outerRadius < innerRadius) {
        InternalErrorMessage(QStringLiteral("TDemExtractFeatures.CalculateTpi: outerRadius < innerRadius (DEM cellsize=") +
                             QString::number(dem.Header.Cellsize100 / 100) + QStringLiteral(")"));
        return false;
    }
    try {
        const int32_t rows = dem.Rows(), cols = dem.Columns();
        tpi.assign(size_t(rows), std::vector<double>(size_t(cols), 0.0));
        if (progress)
            progress(0);
        const double limit = double(Calc::RoundEven(tpiMax * 38250));
        if (!dem.UpdateDistFromBorderOrZeroHeightArray(uint32_t(std::max(outerRadius, 0))))
            return false;
        DemFilters::ParallelRows(rows, [&](int32_t first, int32_t last) {
            for (int32_t r = first; r < last; ++r)
                for (int32_t c = 0; c < cols; ++c) {
                    const int32_t radius =
                        std::max(1, std::min<int32_t>(outerRadius, dem.DistFromBorderOrZeroHeight[size_t(r)][size_t(c)]));
                    const int64_t h = dem.At(r, c);
                    const auto mean = [&](int32_t a, int32_t b) {
                        return int64_t(dem.GetHeightNeighborsMean100(r, c, a, b));
                    };
                    double value;
                    if (radius - innerRadius <= 4) {
                        value = double(h - mean(innerRadius, radius)) / 100.0;
                    } else if (std::llabs(h - mean(innerRadius, radius / 2)) * 10 <= 40) {
                        value = 0;
                    } else {
                        double highest = 0;
                        for (int32_t k = innerRadius; k <= radius && highest < limit; ++k)
                            highest = std::max(highest, double(std::llabs(h - mean(k, k))) * 255.0);
                        value = highest / 25500.0;
                    }
                    tpi[size_t(r)][size_t(c)] = value;
                }
        });
        if (progress)
            progress(100);
        if (!LowPassFilterArray(tpi, 2, dem))
            return false;
        Calc::NormalizeData(tpi, tpiMax);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemExtractFeatures.CalculateTpi"), ExceptionText(e));
        return false;
    }
}

bool LowPassFilterArray(Calc::TDoubleImageArray& grid, int32_t radius, TDem& dem)
{
    if (radius <= 0)
        return true;
    try {
        Calc::TFilterKernelArray kernels;
        Calc::CreateFilterKernels(kernels, radius);
        if (!dem.UpdateDistFromBorderOrZeroHeightArray(uint32_t(radius)))
            return false;
        const Calc::TDoubleImageArray input = grid;
        const int32_t rows = int32_t(grid.size());
        DemFilters::ParallelRows(rows, [&](int32_t first, int32_t last) {
            for (int32_t r = first; r < last; ++r)
                for (int32_t c = 0; c < int32_t(grid[size_t(r)].size()); ++c) {
                    int32_t k = radius;
                    if (size_t(r) < dem.DistFromBorderOrZeroHeight.size() &&
                        size_t(c) < dem.DistFromBorderOrZeroHeight[size_t(r)].size())
                        k = std::min<int32_t>(radius, dem.DistFromBorderOrZeroHeight[size_t(r)][size_t(c)]);
                    grid[size_t(r)][size_t(c)] = Calc::LowPassFilter(input, kernels[size_t(k)], r, c);
                }
        });
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Calc.LowPassFilterArray (TDoubleImageArray)\r\n") + ExceptionText(e));
        return false;
    }
}

}  // namespace DemExtractFeatures
