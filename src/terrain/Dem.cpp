// Dem.cpp — the height grid of a document's elevation model.
#include "terrain/Dem.h"

#include <algorithm>
#include <cmath>

#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"

bool TDem::SetGrid(const TPoint& origin, double cellSize, int32_t columns, int32_t rows, std::vector<float> heights)
{
    if (!(cellSize > 0) || columns < 1 || rows < 1 || heights.size() != size_t(columns) * size_t(rows))
        return false;
    Origin = Calc::GetPointWithoutFlags(origin);
    CellSize = cellSize;
    Columns = columns;
    Rows = rows;
    Heights = std::move(heights);
    Loaded = true;
    return true;
}

bool TDem::GetHeight(const TPoint& pt, double& metres) const
{
    if (!Loaded || Heights.empty())
        return false;
    const double gx = (double(pt.x & CoordinateMask) - Origin.x) / CellSize;
    const double gy = (double(pt.y & CoordinateMask) - Origin.y) / CellSize;
    if (!(gx >= 0 && gy >= 0 && gx <= Columns - 1 && gy <= Rows - 1))
        return false;
    const int32_t c = std::min(int32_t(gx), std::max(Columns - 2, 0));
    const int32_t r = std::min(int32_t(gy), std::max(Rows - 2, 0));
    const double fx = gx - c, fy = gy - r;
    const auto at = [this](int32_t col, int32_t row) {
        return double(Heights[size_t(std::min(row, Rows - 1)) * size_t(Columns) + size_t(std::min(col, Columns - 1))]);
    };
    const double bottom = at(c, r) * (1 - fx) + at(c + 1, r) * fx;
    const double top = at(c, r + 1) * (1 - fx) + at(c + 1, r + 1) * fx;
    metres = bottom * (1 - fy) + top * fy;
    return true;
}

bool TDem::IsMinMaxHeightAlongSegmentWithinThreshold(const TPoint& p, const TPoint& q, int32_t heightCm,
                                                     int32_t thresholdCm) const
{
    const double length = Calc::GetPoint2PointDistance(p, q);
    if (length <= 256)
        return false;
    const double step = std::max(CellSize / 10, 256.0);
    const double x0 = p.x & CoordinateMask, y0 = p.y & CoordinateMask;
    const double dx = (q.x & CoordinateMask) - x0, dy = (q.y & CoordinateMask) - y0;
    int64_t low = heightCm, high = heightCm;
    for (double d = step; d <= length; d += step) {
        const double t = d / length;
        double h;
        if (!GetHeight({int32_t(std::lround(x0 + dx * t)), int32_t(std::lround(y0 + dy * t))}, h))
            return false;
        const int64_t cm = Calc::RoundEven(h * 100);
        low = std::min(low, cm);
        high = std::max(high, cm);
        if (heightCm - low > thresholdCm || high - heightCm > thresholdCm)
            return false;
    }
    return true;
}

bool TDem::IsEmbeddedDem() const { return GetBoolField(ParameterString, QLatin1Char('e'), false); }

bool TDem::IsCsDemLoaded() const
{
    return Loaded && (IsEmbeddedDem() || IsBackgroundMapEmbeddedDem ||
                      Filename.endsWith(QLatin1String(".kmdCsDem"), Qt::CaseInsensitive));
}

bool TDem::IsEmbeddedOrBackgroundMapDemLoaded() const { return Loaded && (IsEmbeddedDem() || IsBackgroundMapEmbeddedDem); }

bool TDem::GetStreamFromEmbeddedDem(TKmd& doc, QByteArray& stream) const
{
    stream.clear();
    const uint64_t pos = GetCardinalField(ParameterString, QLatin1Char('P'), 0);
    const uint64_t size = GetCardinalField(ParameterString, QLatin1Char('S'), 0);
    if (pos == 0 || size == 0 || pos + size > doc.WorkFile.Size())
        return false;
    stream.resize(qsizetype(size));
    if (!doc.WorkFile.ReadAt(uint32_t(pos), stream.data(), uint32_t(size))) {
        stream.clear();
        return false;
    }
    return true;
}
