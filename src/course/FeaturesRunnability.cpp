// FeaturesRunnability.cpp — the pixel lists of the runnability rasters.
#include "course/FeaturesRunnability.h"

#include <algorithm>
#include <cmath>

void TSymbolsIdxImageArray::Init(int32_t rows, int32_t cols)
{
    RowCount = std::max(0, rows);
    ColCount = RowCount > 0 ? std::max(0, cols) : 0;
    if (ColCount == 0)
        RowCount = 0;
    Start.assign(size_t(RowCount) * size_t(ColCount) + 1, 0);
    Index.clear();
    Index.shrink_to_fit();
    Pending.clear();
    Pending.shrink_to_fit();
}

void TSymbolsIdxImageArray::Add(int32_t row, int32_t col, uint16_t index, bool replace)
{
    if (row < 0 || row >= RowCount || col < 0 || col >= ColCount)
        return;
    Pending.push_back(TPending{uint32_t(size_t(row) * size_t(ColCount) + size_t(col)), index, replace});
    // Merged once the waiting list is half as long as the raster, so it never
    // holds more than a few bytes per pixel.
    if (Pending.size() >= Start.size() / 2 + (1u << 16))
        Merge();
}

void TSymbolsIdxImageArray::Merge() const
{
    if (Pending.empty())
        return;
    std::stable_sort(Pending.begin(), Pending.end(),
                     [](const TPending& a, const TPending& b) { return a.Pixel < b.Pixel; });
    std::vector<uint16_t> merged;
    merged.reserve(Index.size() + Pending.size());
    const size_t n = Start.size() - 1;
    size_t q = 0;
    uint32_t oldBegin = Start[0];
    for (size_t p = 0; p < n; ++p) {
        const uint32_t oldEnd = Start[p + 1];
        size_t a = q;
        while (q < Pending.size() && Pending[q].Pixel == p)
            ++q;
        size_t from = a;
        bool replaced = false;
        for (size_t i = a; i < q; ++i)
            if (Pending[i].Replace) {
                from = i;
                replaced = true;
            }
        Start[p] = uint32_t(merged.size());
        if (!replaced)
            merged.insert(merged.end(), Index.begin() + oldBegin, Index.begin() + oldEnd);
        for (size_t i = from; i < q; ++i)
            merged.push_back(Pending[i].Index);
        oldBegin = oldEnd;
    }
    Start[n] = uint32_t(merged.size());
    Index.swap(merged);
    Pending.clear();
    Pending.shrink_to_fit();
}

std::span<const uint16_t> TSymbolsIdxImageArray::At(int32_t row, int32_t col) const
{
    if (row < 0 || row >= RowCount || col < 0 || col >= ColCount)
        return {};
    Merge();
    const size_t p = size_t(row) * size_t(ColCount) + size_t(col);
    return std::span<const uint16_t>(Index.data() + Start[p], Start[p + 1] - Start[p]);
}

size_t TSymbolsIdxImageArray::MemoryBytes() const
{
    return Start.capacity() * sizeof(uint32_t) + Index.capacity() * sizeof(uint16_t) +
           Pending.capacity() * sizeof(TPending);
}

void TFeaturesRunnability::InitSymbolsIdxImageArrayByResolution(const LRect& rc, double dRes)
{
    // 650,240 map units to the inch.
    const double rows = std::nearbyint(dRes * (double(rc.y2) - double(rc.y1)) / 650240.0);
    const double cols = std::nearbyint(dRes * (double(rc.x2) - double(rc.x1)) / 650240.0);
    const bool sound = rows >= 0 && cols >= 0 && rows * cols <= double(1u << 30);
    SymbolsIdxImageArray.Init(sound ? int32_t(rows) : 0, sound ? int32_t(cols) : 0);
    runRc = rc;
    runRes = dRes;
}
