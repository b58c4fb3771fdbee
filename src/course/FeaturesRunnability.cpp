// FeaturesRunnability.cpp — the pixel lists of the runnability rasters.
#include "course/FeaturesRunnability.h"

#include <algorithm>
#include <cmath>

#include "foundation/Messages.h"

void TSymbolsIdxImageArray::Init(int32_t rows, int32_t cols)
{
    // A zero or negative size in either direction collapses both counts to 0, so Rows() and Cols()
    // are never half empty.
    RowCount = std::max(0, rows);
    ColCount = RowCount > 0 ? std::max(0, cols) : 0;
    if (ColCount == 0)
        RowCount = 0;
    // One more offset than there are pixels, so the last pixel also has an end at Start[p + 1]; a
    // raster without pixels keeps the single offset 0.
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
    // The pixel number is held in 32 bits, which the limit of 2^30 pixels in
    // InitSymbolsIdxImageArrayByResolution keeps within range.
    Pending.push_back(TPending{uint32_t(size_t(row) * size_t(ColCount) + size_t(col)), index, replace});
    // Merged once the waiting list is half as long as the raster, so it never
    // holds more than a few bytes per pixel.
    if (Pending.size() >= Start.size() / 2 + (1u << 16))
        Merge();
}

// Rebuilds Index in one pass over all pixels, weaving the waiting additions in behind each pixel's
// old list. It is const because At calls it, so a read can change the mutable arrays.
void TSymbolsIdxImageArray::Merge() const
{
    if (Pending.empty())
        return;
    // The sort must be stable: additions to one pixel have to stay in the order they were made,
    // since both replacing and the fold in CombinePixel depend on it.
    std::stable_sort(Pending.begin(), Pending.end(),
                     [](const TPending& a, const TPending& b) { return a.Pixel < b.Pixel; });
    std::vector<uint16_t> merged;
    merged.reserve(Index.size() + Pending.size());
    const size_t n = Start.size() - 1;
    size_t q = 0;
    // Start is overwritten in place as the loop goes, so the old beginning of the current list is
    // carried here; Start[p + 1] still holds its old value when it is read.
    uint32_t oldBegin = Start[0];
    for (size_t p = 0; p < n; ++p) {
        const uint32_t oldEnd = Start[p + 1];
        size_t a = q;
        while (q < Pending.size() && Pending[q].Pixel == p)
            ++q;
        size_t from = a;
        bool replaced = false;
        // The last replacing addition wins and drops the old list and whatever waited before it.
        // With an old list of 3 and additions 5, 7 (replace), 9, the pixel ends up as 7, 9.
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

// The span points into Index, so it holds only until the next merge or Init; don't keep it across
// an Add.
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
    // For example, 6,502,400 units are 10 inches, which at 300 dots per inch gives 3000 columns.
    const double cols = std::nearbyint(dRes * (double(rc.x2) - double(rc.x1)) / 650240.0);
    // A reversed extent, a NaN or more than 2^30 pixels gives an empty raster, though the extent
    // and resolution are still recorded.
    const bool sound = rows >= 0 && cols >= 0 && rows * cols <= double(1u << 30);
    SymbolsIdxImageArray.Init(sound ? int32_t(rows) : 0, sound ? int32_t(cols) : 0);
    runRc = rc;
    runRes = dRes;
}

bool TFeaturesRunnability::GetRunnabilitySymbolRecordByIndex(uint16_t index, TRunnabilitySymbolRecord& rec) const
{
    if (index >= SymbolSemanticsIndex.List.size())
        return false;
    rec = SymbolSemanticsIndex.List[index];
    return true;
}

// Position 0 is also a real record, so a caller that must tell a miss has to check that record's
// ZelkSymNum.
uint16_t TFeaturesRunnability::GetRunnabilitySymbolRecordIndexBySymNum(int32_t symNum) const
{
    const auto& list = SymbolSemanticsIndex.List;
    for (size_t i = 0; i < list.size() && i <= 0xFFFF; ++i)
        if (list[i].ZelkSymNum == symNum)
            return uint16_t(i);
    return 0;
}

namespace FeaturesRunnabilityRules {

uint8_t CombinePixel(std::span<const uint16_t> list, const std::vector<TRunnabilitySymbolRecord>& records,
                     int32_t white)
{
    // With white 80, a first symbol of 50 gives 80 × 0.5 = 40. A second of 60 then gives 24 if it
    // is a combining symbol, otherwise 60.
    int32_t v = white;
    int32_t j = 0;
    for (const uint16_t i : list) {
        if (i >= records.size())
            continue;
        const TRunnabilitySymbolRecord& rec = records[i];
        const int32_t e = rec.routeAnalyzerRunnability;
        // Symbols without effect are passed over before their passability is looked at, and they
        // don't use up the first place that j marks.
        if (e == 9999)
            continue;
        // Zero is not final: a later symbol with an effect that isn't forbidden sets its own
        // value, because v <= 0 takes the next branch.
        if (rec.Passability == pbImpassableForbidden || rec.Passability == pbForbidden)
            v = 0;
        else if (e >= white || v <= 0)
            v = e;
        else if (j == 0 || MapSymbolSemantics::IsCombiningRunnabilitySymbol(rec.IofSymNum))
            v = int32_t(std::nearbyint(v * 0.01 * e));
        else
            v = e;
        ++j;
    }
    return uint8_t(v);
}

bool HasManMadeFeature(std::span<const uint16_t> list, const std::vector<TRunnabilitySymbolRecord>& records)
{
    for (const uint16_t i : list)
        if (i < records.size() && records[i].IofSymNum >= 500000 && records[i].IofSymNum <= 599999)
            return true;
    return false;
}

// Covered must not be 0, which the caller checks. The share is rounded before comparing, so 41 of
// 100 is urban while 40.4 % is not.
bool IsUrban(int64_t covered, int64_t urban)
{
    return std::nearbyint(double(urban) * 100.0 / double(covered)) > 40;
}

}

bool TFeaturesRunnability::CombineRunnabilityLayers(int32_t iRunnabilityWhiteOnMap, const QString& /*rasterParString*/,
                                                    Calc::TByteImageArray& combinedRunnabilityArray,
                                                    bool& isUrban) const
{
    try {
        const int32_t rows = SymbolsIdxImageArray.Rows(), cols = SymbolsIdxImageArray.Cols();
        combinedRunnabilityArray.assign(size_t(rows), std::vector<uint8_t>(size_t(cols), 0));
        int64_t covered = 0, urban = 0;
        for (int32_t r = 0; r < rows; ++r) {
            std::vector<uint8_t>& out = combinedRunnabilityArray[size_t(r)];
            for (int32_t c = 0; c < cols; ++c) {
                // The first call merges what is still waiting; the later ones find nothing
                // pending.
                const std::span<const uint16_t> list = SymbolsIdxImageArray.At(r, c);
                const uint8_t v =
                    FeaturesRunnabilityRules::CombinePixel(list, SymbolSemanticsIndex.List, iRunnabilityWhiteOnMap);
                out[size_t(c)] = v;
                // Pixels without symbols get white but stay out of both counts, so blank ground
                // doesn't dilute the urban share.
                if (!list.empty()) {
                    ++covered;
                    // Fast or closed ground is a town's only where it is built
                    // on: open land, contours and cliffs of a forest are not.
                    if ((v == 0 || v > 90) && FeaturesRunnabilityRules::HasManMadeFeature(list, SymbolSemanticsIndex.List))
                        ++urban;
                }
            }
        }
        // With nothing covered, isUrban keeps the value the caller gave it.
        if (covered > 0)
            isUrban = FeaturesRunnabilityRules::IsUrban(covered, urban);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFeaturesRunnability.CombineRunnabilityLayers"), ExceptionText(e));
        return false;
    }
}
