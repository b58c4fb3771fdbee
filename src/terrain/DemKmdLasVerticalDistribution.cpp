// The cell analysis reads the cloud through its 1 m index only: the cell and
// its two kernels, never the whole cloud.
#include "terrain/DemKmdLasVerticalDistribution.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include "coords/Scale.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "terrain/XlsxWorkbook.h"

namespace {

// Classes 1, 12 and 18 have no fixed meaning here and are judged by height: at exactly 0 cm they
// count as ground, from OverlapLow upwards they may count in the vegetation bands, and in between
// they count only towards the total.
bool VertDistIsOverlapClass(uint8_t c) { return c == 1 || c == 12 || c == 18; }
bool VertDistIsVegetationClass(uint8_t c) { return c >= 3 && c <= 5; }

// With a failure string nothing is shown and only the first report is kept, so later errors that
// follow from it do not overwrite it. Without one the message goes straight to
// InternalErrorMessage.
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
    // Heights in the records are whole centimetres while the parameters are in metres, so each
    // threshold is multiplied by 100 once here and compared unrounded.
    double OverlapLow, ULow, UHigh, VLow, VHigh;
    explicit TVertDistBands(const TCreateVegetationBaseMapParameter& p)
        : OverlapLow(100.0 * p.ThresholdOverlapPointsLow), ULow(100.0 * p.ThresholdUndergrowthLow),
          UHigh(100.0 * p.ThresholdUndergrowthHigh), VLow(100.0 * p.ThresholdVegetationLow),
          VHigh(100.0 * p.ThresholdVegetationHigh)
    {
    }
    // Ground is decided first, so a ground point never reaches a band. The two band tests are
    // independent: where the bands overlap, a vegetation point gives 6 and counts in both. The
    // caller must have dropped unchecked points already, as the class filter is not looked at
    // here.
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

// The range test has to come first, because the class array is read by the class number. Points of
// class 19 and above therefore count nowhere, which the zero entries of TVertDistCellKinds::Class
// repeat for the counted way.
bool VertDistChecked(const TKmdLas& las, const TLasPointRecord& q)
{
    return q.Classification < 19 && las.LasClassificationArray[q.Classification].IsChecked;
}

// What a point counts as in its cell, by table: seven counters of 16 bits in
// two words, so a point costs two additions. The table is indexed by the
// point's class kind and height kind; heights are whole centimetres, so each
// threshold becomes the whole bound that gives the same comparisons.
struct TVertDistCellKinds {
    // Bits of the class kind and, below, of the height kind. Each set uses five bits, so a kind is
    // at most 31 and the two together index 32 x 32 = 1024 table entries. A sixth bit in either
    // would need larger tables and another shift in Of.
    static constexpr unsigned Checked = 1, Ground = 2, Vegetation = 4, Overlap = 8, Building = 16;
    static constexpr unsigned AtZero = 1, OverOverlapLow = 2, InUndergrowth = 4, InVegetation = 8, High = 16;
    // Fields of Low: total, ground, undergrowth band, vegetation band; of
    // High: high vegetation, used, buildings.
    static constexpr uint64_t One = 1, Field = 16;
    // Indexed by the raw class byte, so it needs all 256 entries. Those from 19 up stay 0, which
    // lacks the Checked bit and so leads to table words of 0.
    uint8_t Class[256] = {};
    std::vector<uint8_t> Height;   // by height in cm
    uint64_t Low[1024] = {}, HighWord[1024] = {};

    // Builds the tables once per Build, after which no point needs a threshold comparison. They
    // are a snapshot: changed class checks or thresholds take effect only through a new object.
    // The rules must stay equal to those in TVertDistBands and in the point loop of AnalyseCell,
    // or a cell would change its result with the way it is counted.
    TVertDistCellKinds(const TKmdLas& las, const TCreateVegetationBaseMapParameter& p) : Height(65536)
    {
        const TVertDistBands b(p);
        const int32_t overlapLow = AtLeast(b.OverlapLow), uLow = AtLeast(b.ULow), uHigh = AtMost(b.UHigh);
        // The upper vegetation threshold is turned into two bounds, one inclusive from below and
        // one from above. With a whole value such as 2500 a point at 2500 cm is both in the
        // vegetation band and high vegetation.
        const int32_t vLow = AtLeast(b.VLow), vHigh = AtMost(b.VHigh), high = AtLeast(b.VHigh);
        for (int32_t h = 0; h < 65536; ++h)
            Height[size_t(h)] = uint8_t((h == 0 ? AtZero : 0) | (h >= overlapLow ? OverOverlapLow : 0) |
                                        (h >= uLow && h <= uHigh ? InUndergrowth : 0) |
                                        (h >= vLow && h <= vHigh ? InVegetation : 0) | (h >= high ? High : 0));
        for (int c = 0; c < 19; ++c)
            Class[c] = uint8_t((las.LasClassificationArray[c].IsChecked ? Checked : 0) | (c == 2 ? Ground : 0) |
                               (VertDistIsVegetationClass(uint8_t(c)) ? Vegetation : 0) |
                               (VertDistIsOverlapClass(uint8_t(c)) ? Overlap : 0) | (c == 6 ? Building : 0));
        // Every combination of the two kinds is worked out, including those no point can have,
        // such as ground and building together; they are never looked up and do no harm.
        for (unsigned t = 0; t < 32; ++t)
            for (unsigned hk = 0; hk < 32; ++hk) {
                if (!(t & Checked))
                    continue;   // an unchecked point counts as nothing
                const bool overlap = t & Overlap, vegetation = t & Vegetation;
                const bool ground = (t & Ground) || (overlap && (hk & AtZero));
                const bool banded = !ground && (vegetation || (overlap && (hk & OverOverlapLow)));
                const bool under = banded && (hk & InUndergrowth);
                const bool veg = banded && (hk & InVegetation);
                // High vegetation does not ask for OverOverlapLow and does not make a point used.
                // It has its own counter beside the bands, as in the point loop of AnalyseCell.
                const bool tall = (vegetation || overlap) && (hk & High);
                // For a checked class 2 point in neither band the word is 1 + 65536: one in the
                // total field and one in the ground field. Adding such words adds all the counters
                // at once, as long as no field passes 65,535.
                Low[t << 5 | hk] = One | uint64_t(ground) << Field | uint64_t(under) << (2 * Field) |
                                   uint64_t(veg) << (3 * Field);
                HighWord[t << 5 | hk] = uint64_t(tall) | uint64_t(ground || under || veg) << Field |
                                        uint64_t((t & Building) != 0) << (2 * Field);
            }
    }
    // The class kind takes the upper five bits and the height kind the lower five. A checked class
    // 2 point has class kind 3; at height 0, with all thresholds above zero, its height kind is 1,
    // so its entry is 3 * 32 + 1 = 97.
    size_t Of(const TLasPointRecord& q) const { return size_t(Class[q.Classification]) << 5 | Height[q.HeightAboveGound]; }
    static uint32_t Part(uint64_t word, unsigned field) { return uint32_t(word >> (field * Field)) & 0xffff; }

private:
    // h >= x and h <= x for every height h of 0 to 65,535 cm.
    static int32_t AtLeast(double x) { return std::isnan(x) ? 65536 : int32_t(std::clamp(std::ceil(x), 0.0, 65536.0)); }
    // A bound of 250.4 becomes 250 here and 251 in AtLeast, which no whole height can tell from
    // the original. The clamps keep the conversion to int32_t in range, and their outer ends, -1
    // and 65536, are bounds that no height meets. NaN gets those too, since every comparison with
    // NaN is false.
    static int32_t AtMost(double x) { return std::isnan(x) ? -1 : int32_t(std::clamp(std::floor(x), -1.0, 65535.0)); }
};

// Gives the weights row by row, kernel * kernel of them, or an empty list when the first element
// has no positive weight. Callers take the empty list to mean that this kernel size is not
// supported and sums to 0.
std::vector<int32_t> VertDistKernelWeights(int32_t kernel)
{
    std::vector<int32_t> weights;
    if (LasKernelWeight(kernel, 0, 0) <= 0)
        return weights;
    for (int32_t r = 0; r < kernel; ++r)
        for (int32_t c = 0; c < kernel; ++c)
            weights.push_back(LasKernelWeight(kernel, r, c));
    return weights;
}

}  // namespace

// The calling thread runs the task as well, so the work gets done even if no pool thread is ever
// free. With tasks = 8 at most 7 are handed to the pool; with a null pool only the caller runs.
// The same task object runs on several threads at once, so it must share out its work itself, as
// Build does with an atomic counter.
void LasRunShared(QThreadPool* pool, int32_t tasks, const std::function<void()>& task)
{
    // A pool task that has not begun when the calling thread's run ends
    // finds the work closed and leaves at once: on a busy machine a woken
    // thread may wait long for a core, and the work is done by then. The
    // state lives as long as the last such task.
    struct TShare {
        std::mutex Lock;
        std::condition_variable Idle;
        int32_t Running = 0;
        bool Closed = false;
    };
    const auto share = std::make_shared<TShare>();
    for (int32_t started = 0; pool && started + 1 < tasks; ++started)
        pool->start([share, &task] {
            {
                std::lock_guard<std::mutex> lock(share->Lock);
                if (share->Closed)
                    return;
                // Counted under the same lock that guards Closed, so a pool run is either seen by
                // the caller's wait or turned away; there is no moment between the two.
                ++share->Running;
            }
            task();
            std::lock_guard<std::mutex> lock(share->Lock);
            if (--share->Running == 0)
                share->Idle.notify_all();
        });
    std::exception_ptr failure;
    try {
        task();
    } catch (...) {
        // An exception from the caller's own run is held back until the pool runs have ended.
        // Leaving at once would destroy the task and whatever it refers to in the caller's frame
        // while other threads still use them.
        failure = std::current_exception();
    }
    std::unique_lock<std::mutex> lock(share->Lock);
    share->Closed = true;
    share->Idle.wait(lock, [&share] { return share->Running == 0; });
    lock.unlock();
    if (failure)
        std::rethrow_exception(failure);
}

// The number of cells a kernel reaches beyond its centre, taken for the wider of the two: kernels
// of 3 and 5 give 1 and 2, so 2. Build forms no sums for rows within this distance of the border,
// and CountedCell refuses such cells, so both must use the same value.
int32_t TLasCellCounts::Margin(const TCreateVegetationBaseMapParameter& p)
{
    const auto reach = [](int32_t k) { return LasKernelWeight(k, 0, 0) > 0 ? (k - 1) / 2 : 0; };
    return std::max(reach(p.NeighborhoodKernelUndergrowth), reach(p.NeighborhoodKernelVegetation));
}

// Runs in two phases over the rows: first the points are counted into their cells, then the kernel
// sums are formed from the finished counts. eastingMin and northingMin are the south-west corner
// of cell (0, 0), in the metres of the index, and rows run northwards.
void TLasCellCounts::Build(const TKmdLas& las, const TCreateVegetationBaseMapParameter& p, int32_t eastingMin,
                           int32_t northingMin, int32_t columns, int32_t rows, QThreadPool* pool)
{
    const TSpatialIndex& ix = las.SpatialIndex;
    CellSize = p.CellSize;
    EastingMin = eastingMin;
    NorthingMin = northingMin;
    Columns = std::max(columns, 0);
    Rows = std::max(rows, 0);
    KernelUndergrowth = p.NeighborhoodKernelUndergrowth;
    KernelVegetation = p.NeighborhoodKernelVegetation;
    const size_t cells = size_t(Columns) * size_t(Rows);
    for (auto* plane : {&Ground, &Undergrowth, &Vegetation})
        plane->resize(cells);
    // Resizing keeps what an earlier Build left and promises no zeros, so each slice clears its
    // own rows before it counts. Own, the planes and the sums all share the index row * Columns +
    // column.
    Own.resize(cells);
    SumsUndergrowth.resize(cells);
    SumsVegetation.resize(cells);
    // With nothing to count the object keeps its new sizes and parameters but no valid counts. The
    // cell size must be ruled out here because it is a divisor further down, and CountedCell
    // refuses a size of 0 or less as well.
    if (cells == 0 || CellSize <= 0)
        return;
    const TVertDistCellKinds kinds(las, p);
    const int64_t c = CellSize;
    // The index's columns under the counted area, the same for every row.
    const int64_t e0 = std::max<int64_t>(eastingMin, ix.EastingMin);
    const int64_t e1 = std::min<int64_t>(int64_t(eastingMin) + Columns * c, int64_t(ix.EastingMin) + ix.Width);
    // Counts the rows from first up to but not including last. It writes only to those rows, so
    // slices can run side by side without a lock.
    const auto slice = [&](int32_t first, int32_t last) {
        for (int32_t row = first; row < last; ++row) {
            const int64_t south = int64_t(northingMin) + row * c;
            // The cell row is clipped to the index in northing, as e0 and e1 clip it in easting.
            // Where the two do not meet the range is empty and the cells keep their zeros.
            const int64_t n0 = std::max<int64_t>(south, ix.NorthingMin);
            const int64_t n1 = std::min<int64_t>(south + c, int64_t(ix.NorthingMin) + ix.Height);
            const size_t rowAt = size_t(row) * size_t(Columns);
            uint32_t* groundRow = &Ground[rowAt];
            uint32_t* undergrowthRow = &Undergrowth[rowAt];
            uint32_t* vegetationRow = &Vegetation[rowAt];
            TOwn* ownRow = &Own[rowAt];
            std::fill_n(groundRow, Columns, 0u);
            std::fill_n(undergrowthRow, Columns, 0u);
            std::fill_n(vegetationRow, Columns, 0u);
            std::fill_n(ownRow, Columns, TOwn{});
            if (ix.CellStart.empty())
                continue;
            for (int64_t n = n0; n < n1 && e0 < e1; ++n) {
                // An offset that turns an easting straight into a tile number. With EastingMin
                // 1000, Width 50 and the third index row it is 2 * 50 - 1000 = -900, so easting
                // 1003 is tile 103. It can be negative, so it must stay signed until e is added.
                const int64_t rowStart = (n - ix.NorthingMin) * ix.Width - ix.EastingMin;
                // The row's points lie together in the index: fetch ahead over all of them.
                const uint32_t rowEnd = ix.CellStart[size_t(rowStart + e1)];
                // The index may begin inside the counted area, so the first cell is not always 0.
                // With eastingMin 1000, cells of 5 m and e0 = 1013, counting starts in cell 2,
                // which ends at 1015.
                size_t cell = size_t((e0 - eastingMin) / c);
                int64_t cellEnd = int64_t(eastingMin) + int64_t(cell + 1) * c;
                // Sixteen-bit fields: moved to the cell's counters when the
                // cell ends or after 65,535 points.
                uint64_t low = 0, highWord = 0;
                uint32_t run = 0;
                // Adds to the cell's counters instead of setting them, since a cell gets one flush
                // or more from each of its 1 m rows. It uses the current value of cell, so it has
                // to run before cell is advanced.
                const auto flush = [&] {
                    groundRow[cell] += kinds.Part(low, 1);
                    undergrowthRow[cell] += kinds.Part(low, 2);
                    vegetationRow[cell] += kinds.Part(low, 3);
                    ownRow[cell].Total += kinds.Part(low, 0);
                    ownRow[cell].High += kinds.Part(highWord, 0);
                    ownRow[cell].Used += kinds.Part(highWord, 1);
                    ownRow[cell].IsBuilding |= kinds.Part(highWord, 2) != 0;
                    low = highWord = 0;
                    run = 0;
                };
                for (int64_t e = e0; e < e1; ++e) {
                    // The easting moves on by one metre at a time, so it meets every cell end
                    // exactly and one step of cell is enough.
                    if (e == cellEnd) {
                        flush();
                        ++cell;
                        cellEnd += c;
                    }
                    const size_t tile = size_t(rowStart + e);
                    for (uint32_t k = ix.CellStart[tile], end = ix.CellStart[tile + 1]; k < end; ++k) {
                        // Tested before the point is added: each point adds at most 1 to a field,
                        // so after 65,535 points a field can be full but has not yet carried into
                        // its neighbour.
                        if (run == 65535)
                            flush();
                        // The limit guards the read of PointIndex itself, not only the prefetch,
                        // which alone would be harmless for a bad address.
                        if (k + 16 < rowEnd)
                            __builtin_prefetch(&las.Points[ix.PointIndex[k + 16]]);
                        const size_t kind = kinds.Of(las.Points[ix.PointIndex[k]]);
                        low += kinds.Low[kind];
                        highWord += kinds.HighWord[kind];
                        ++run;
                    }
                }
                flush();
            }
        }
    };
    // Counted first, then summed: the sums read the rows around their own.
    const int32_t m = Margin(p);
    const auto sums = [&](int32_t first, int32_t last) {
        SumKernel(KernelUndergrowth, Undergrowth, SumsUndergrowth, first, last);
        SumKernel(KernelVegetation, Vegetation, SumsVegetation, first, last);
    };
    // Small slices: a thread held up on a busy machine holds up little.
    const int32_t slices = pool && Rows >= 64 ? std::min(Rows, std::max(1, pool->maxThreadCount()) * 16) : 1;
    const auto inSlices = [&](const auto& work, int32_t first, int32_t last) {
        if (first >= last)
            return;
        if (slices == 1) {
            work(first, last);
            return;
        }
        // Held in 64 bits because n * k could pass the range of 32. Each slice ends where the next
        // begins, so every row is done once: 10 rows in 4 slices are cut at 0, 2, 5, 7 and 10.
        // With fewer rows than slices some are empty, which the row loops accept.
        const int64_t n = last - first;
        std::atomic<int32_t> next{0};
        LasRunShared(pool, std::min(slices, std::max(1, pool->maxThreadCount())), [&] {
            // Relaxed order is enough, as the counter only hands out numbers. The results reach
            // the second phase through the lock in LasRunShared, which returns only when all runs
            // have ended.
            for (int32_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < slices;)
                work(first + int32_t(n * k / slices), first + int32_t(n * (k + 1) / slices));
        });
    };
    inSlices(slice, 0, Rows);
    // The first and last m rows get no sums, as their kernels would reach outside the counted
    // area. This call must follow the count of all rows, since a slice of sums also reads rows
    // that another slice has counted.
    inSlices(sums, m, Rows - m);
}

namespace {

// to[k] += from[k], four at a time where the processor can.
void VertDistAdd(uint32_t* __restrict to, const uint32_t* __restrict from, size_t n)
{
    size_t k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= n; k += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_add_epi32(a, b));
    }
#endif
    for (; k < n; ++k)
        to[k] += from[k];
}

}  // namespace

// Works on whole rows instead of single cells: for each kernel element a shifted row of counts is
// added to the row of its weight group, and the groups are weighed at the end. The caller must
// keep first and last at least the kernel's reach away from the first and last row, as rows are
// not checked here.
void TLasCellCounts::SumKernel(int32_t kernel, const std::vector<uint32_t, TLasUnsetAllocator<uint32_t>>& band,
                               std::vector<TSums, TLasUnsetAllocator<TSums>>& sums, int32_t first, int32_t last)
{
    const std::vector<int32_t> weights = VertDistKernelWeights(kernel);
    if (weights.empty()) {
        // No elements: sums of 0.
        std::fill(sums.begin() + ptrdiff_t(size_t(first) * size_t(Columns)),
                  sums.begin() + ptrdiff_t(size_t(last) * size_t(Columns)), TSums{});
        return;
    }
    const int32_t reach = (kernel - 1) / 2;
    // The elements of equal weight are added first and weighed once: the
    // same integers as weighing each (a group's count stays below 2^32, as
    // every point lies in one cell).
    std::vector<int32_t> groupWeights;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> groups;   // (row, column) offsets
    for (int32_t r = 0; r < kernel; ++r)
        for (int32_t c = 0; c < kernel; ++c) {
            const int32_t w = weights[size_t(r * kernel + c)];
            const auto at = std::find(groupWeights.begin(), groupWeights.end(), w);
            if (at == groupWeights.end()) {
                groupWeights.push_back(w);
                groups.emplace_back();
            }
            // Searched for again because push_back may have moved the weights and made the earlier
            // iterator invalid. groups and groupWeights grow together, so a position in one holds
            // for the other.
            groups[size_t(std::find(groupWeights.begin(), groupWeights.end(), w) - groupWeights.begin())].push_back(
                {r - reach, c - reach});
        }
    // Only columns whose whole kernel lies inside the area get a sum. With 10 columns and a reach
    // of 2 these are the 6 columns 2 to 7; an area narrower than the kernel gives 0.
    const size_t width = size_t(std::max(Columns - 2 * reach, 0));
    std::vector<uint32_t> groundSum(groups.size() * width), bandSum(groups.size() * width);
    for (int32_t row = first; row < last; ++row) {
        std::fill(groundSum.begin(), groundSum.end(), 0u);
        std::fill(bandSum.begin(), bandSum.end(), 0u);
        for (size_t g = 0; g < groups.size(); ++g)
            for (const auto& [dr, dc] : groups[g]) {
                // The source run starts at column reach + dc. With 10 columns and a reach of 2 an
                // offset of -2 reads columns 0 to 5 and an offset of +2 reads 4 to 9, so it never
                // leaves the row.
                const size_t from = size_t(row + dr) * size_t(Columns) + size_t(reach + dc);
                VertDistAdd(&groundSum[g * width], &Ground[from], width);
                VertDistAdd(&bandSum[g * width], &band[from], width);
            }
        TSums* out = &sums[size_t(row) * size_t(Columns) + size_t(reach)];
        for (size_t k = 0; k < width; ++k) {
            TSums s{};
            for (size_t g = 0; g < groups.size(); ++g) {
                // Widened to 64 bits before the multiplication, as a large count times its weight
                // may not fit in 32. InBand stays unweighted, for it reports a number of points.
                s.Ground += int64_t(groundSum[g * width + k]) * groupWeights[g];
                s.Band += int64_t(bandSum[g * width + k]) * groupWeights[g];
                s.InBand += bandSum[g * width + k];
            }
            out[k] = s;
        }
    }
}

// Needs the counters, IsBuilding and both kernel NDVDs to be set before. The tests run in a fixed
// order of precedence: building, open, open rough, no data, and only then the NDVD thresholds.
// Whatever matches none of them stays Forest.
void TLasStatistics::GetClass(const TKmdLas& las, const TCreateVegetationBaseMapParameter& p, const QStringList* names)
{
    ClassModel = LasClassModel::Forest;
    IsNoData = nPointsTotal == 0;
    IsOpen = IsOpenRough = false;
    if (nPointsTotal > 0 && !IsBuilding) {
        // Open needs ground points and less than 5 % vegetation against them: 2 vegetation points
        // to 50 ground points give 0.04 and are open, 3 give 0.06 and are not. The test for
        // nGround comes first to keep the division from a zero.
        IsOpen = nGround > 0 && (double(nVegetation) + double(nVegetationHigh)) / double(nGround) < 0.05;
        // Also true without any ground point, for example in a cell that holds only points of
        // other classes. A cell that is open as well takes the class Open, as that is asked first.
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
        // Vegetation must lead by more than 0.02 to decide the class. With v = 0.60 and u = 0.59
        // it does not, and only the undergrowth thresholds are tried. They are also tried when
        // vegetation leads but stays below all its own thresholds.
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
    // The class number is also the position in the colour and name lists. Each list is checked for
    // its length, and where it is too short the colour or name keeps its former value.
    const size_t m = ClassModel;
    if (m < las.ClassColors.size())
        ClassColor = las.ClassColors[m];
    if (m < las.ClassColorsRgb.size())
        ClassColorRgb = las.ClassColorsRgb[m];
    const QStringList& classNames = names ? *names : las.ClassNames;
    if (qsizetype(m) < classNames.size())
        ClassName = classNames[qsizetype(m)];
}

// Slot 0 is ground and slots 1 to 6 are metres of height: 0 to 99 cm give 1, 250 cm gives 3, and
// everything from 500 cm up shares 6. Other classes, buildings among them, give -1 and must not be
// used as an index.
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

// Appends to PointArray without clearing it, so callers clear it first when they start afresh.
// What it stores are pointers into Las.Points, valid only as long as that array is neither resized
// nor replaced.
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

// Takes the statistic from the prepared counts if they fit this cell exactly, and otherwise
// returns false before changing anything, so the caller can go the per-point way. It fills neither
// PointArray nor the height slots.
bool TLasCell::CountedCell(const TLasCellCounts& counts, int32_t west, int32_t south)
{
    const TCreateVegetationBaseMapParameter& p = Las.CreateVegetationBaseMapParameter;
    const TKmdLas* indexed = Las.SpatialIndex.Las;
    // The cell size AddTiles weighs the kernels by.
    const int32_t tilesCell =
        indexed && indexed->CreateVegetationBaseMapParameter.CellSize > 0 ? indexed->CreateVegetationBaseMapParameter.CellSize : 1;
    const int32_t c = counts.CellSize;
    // Counts made with another cell size or other kernels would give plausible but different
    // numbers. Thresholds and class checks are not compared here, so the caller has to rebuild the
    // counts when those change.
    if (c <= 0 || c != p.CellSize || c != tilesCell || counts.KernelUndergrowth != p.NeighborhoodKernelUndergrowth ||
        counts.KernelVegetation != p.NeighborhoodKernelVegetation)
        return false;
    const int64_t dx = int64_t(west) - counts.EastingMin, dy = int64_t(south) - counts.NorthingMin;
    // The corner must fall on the grid of the counts. A cell west or south of the area can pass
    // this test with a negative multiple, but is then refused below because its column or row is
    // less than the margin.
    if (dx % c != 0 || dy % c != 0)
        return false;
    const int64_t column = dx / c, row = dy / c, m = TLasCellCounts::Margin(p);
    if (column < m || row < m || column + m >= counts.Columns || row + m >= counts.Rows)
        return false;
    const size_t at = size_t(row) * size_t(counts.Columns) + size_t(column);
    TLasStatistics& s = Statistic;
    const auto kernel = [&](const TLasCellCounts::TSums& sums, uint32_t& counter) {
        // Added to the counter, which relies on AnalyseCell having set it to 0 just before.
        counter += sums.InBand;
        return TLasStatistics::CalculateNdvd(sums.Band / 100.0, sums.Ground / 100.0);
    };
    // A kernel size without weights has sums of 0, so an NDVD of -1.
    s.NdvdUndergrowthKernel = kernel(counts.SumsUndergrowth[at], s.nUndergrowthKernel);
    s.NdvdVegetationKernel = kernel(counts.SumsVegetation[at], s.nVegetationKernel);
    const TLasCellCounts::TOwn& own = counts.Own[at];
    s.nPointsTotal = own.Total;
    s.nPointsUsed = own.Used;
    s.nVegetationHigh = own.High;
    s.IsBuilding = own.IsBuilding;
    s.nGround = counts.Ground[at];
    s.nUndergrowth = counts.Undergrowth[at];
    s.nVegetation = counts.Vegetation[at];
    return true;
}

// Finds the cell that holds the position, resets the statistic, and fills it either from the
// prepared counts or by reading the points of the cell and its kernels. Both ways end in the same
// classification. After the per-point way PointArray holds the cell's checked points, which the
// chart and the workbook use.
void TLasCell::AnalyseCell(double east, double north, QString* failure, const TLasCellCounts* counts)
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
        // With c = 5 half is 2, and east 1003.7 gives (1003.7 - 2.5) / 5 = 200.24, so 200 * 5 + 2
        // = 1002 and a cell from 1000 to 1005. A position right on a border goes to the even
        // multiple: 1005 belongs to the cell at 1000, 1010 to the one at 1010.
        EastingCenter = int32_t(Calc::RoundEven((east - c / 2.0) / c) * c + half);
        NorthingCenter = int32_t(Calc::RoundEven((north - c / 2.0) / c) * c + half);
        const int32_t west = EastingCenter - half, eastEdge = west + c;
        const int32_t south = NorthingCenter - half, northEdge = south + c;

        s.nPointsTotal = 0;
        s.nGround = s.nUndergrowth = s.nUndergrowthKernel = s.nVegetation = s.nVegetationKernel = 0;
        s.nVegetationHigh = 0;
        s.IsBuilding = s.IsOpen = s.IsOpenRough = s.IsNoData = s.IsDefined = false;
        // These start values remain if the analysis stops early: -1 is also what a kernel without
        // any weight gets, and 1 stands for the cell values until classify works them out.
        s.NdvdVegetationKernel = s.NdvdUndergrowthKernel = -1;
        s.NdvdVegetationCell = s.NdvdUndergrowthCell = 1;
        // The cell's own NDVDs from its counts, then its class.
        const auto classify = [&] {
            s.NdvdUndergrowthCell = TLasStatistics::CalculateNdvd(s.nUndergrowth, s.nGround);
            s.NdvdVegetationCell = TLasStatistics::CalculateNdvd(s.nVegetation, s.nGround);
            // Caught separately so that an error in the classification is reported under its own
            // name and leaves the counts already made in place.
            try {
                s.GetClass(Las, p, ClassNames);
            } catch (const std::exception& e) {
                VertDistReport(failure, QStringLiteral("TLasStatistics.GetClass"), ExceptionText(e));
            }
        };

        if (counts && CountedCell(*counts, west, south)) {
            classify();
            return;
        }
        const TSpatialIndex& ix = Las.SpatialIndex;
        try {
            // The kernel extends the cell by whole cells on each side: for a kernel of 5 and c = 5
            // this is 5 * 4 / 2 = 10 m.
            const int32_t wu = c * (p.NeighborhoodKernelUndergrowth - 1) / 2;
            const int32_t wv = c * (p.NeighborhoodKernelVegetation - 1) / 2;
            ix.AddTiles(TilesCenter, west, eastEdge, south, northEdge, 1, true);
            ix.AddTiles(TilesKernelUndergrowth, west - wu, eastEdge + wu, south - wu, northEdge + wu,
                        p.NeighborhoodKernelUndergrowth, true);
            ix.AddTiles(TilesKernelVegetation, west - wv, eastEdge + wv, south - wv, northEdge + wv,
                        p.NeighborhoodKernelVegetation, true);
        } catch (const std::exception& e) {
            // The analysis goes on after this report with whatever tiles were found, so the
            // statistic may then rest on part of the points or on none.
            VertDistReport(failure, QStringLiteral("TLasCell.AnalyseCell.GetPoints"), ExceptionText(e));
        }

        const TVertDistBands bands(p);
        const double overlapLow = bands.OverlapLow;
        // One kernel: weights summed in whole percent, so the per-point and
        // the counted ways give the same sums; counters count points.
        const auto kernel = [&](const std::vector<TTile>& tiles, unsigned bandBit, uint32_t& counter) {
            int64_t groundSum = 0, bandSum = 0;
            for (const TTile& t : tiles) {
                uint32_t ground = 0, inBand = 0;
                PointArray.clear();
                // Gathers one tile at a time, its position taken from its address in the list,
                // because the weight belongs to the tile and has to be applied to that tile's
                // counts alone.
                GatherCheckedPoints(tiles, size_t(&t - tiles.data()), size_t(&t - tiles.data()) + 1);
                for (const TLasPointRecord* q : PointArray) {
                    const unsigned kind = bands.KernelKind(*q);
                    ground += kind & 1;
                    inBand += (kind & bandBit) ? 1 : 0;
                }
                s.nGround += ground;
                counter += inBand;
                groundSum += int64_t(ground) * t.Weight;
                bandSum += int64_t(inBand) * t.Weight;
            }
            // nGround only served as a running counter for the kernel. It must be back at 0 before
            // the cell's own points are counted, or the ground of the neighbours would enter the
            // cell's ratios.
            s.nGround = 0;
            return TLasStatistics::CalculateNdvd(bandSum / 100.0, groundSum / 100.0);
        };
        s.NdvdUndergrowthKernel = kernel(TilesKernelUndergrowth, 2, s.nUndergrowthKernel);
        s.NdvdVegetationKernel = kernel(TilesKernelVegetation, 4, s.nVegetationKernel);

        // The cell's own points are gathered last, since the kernels use PointArray as scratch
        // space and the chart and exports expect to find just this cell's points in it.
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
                // A point in both bands raises both counters but is marked as used once, so
                // nPointsUsed never exceeds nPointsTotal.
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
        classify();
        TilesCenter.clear();
        TilesKernelUndergrowth.clear();
        TilesKernelVegetation.clear();
    } catch (const std::exception& e) {
        VertDistReport(failure, QStringLiteral("TLasCell.AnalyseCell()"), ExceptionText(e));
    }
}

// ---- The chart and the exports of one cell

TVerticalDistributionChart& VerticalDistributionChart()
{
    // One chart is shared by all cells: each drawing replaces the picture of the one before.
    // ExportPng saves what is in it at that time, so the cell to be exported has to be drawn
    // first.
    static TVerticalDistributionChart chart;
    return chart;
}

// Each length is rounded on its own, halves away from zero: at a scale of 1.25, 25 becomes 31 and
// 10 becomes 13. Sums should therefore be built from rounded parts, as with H and baseline, to
// keep lines and boxes together.
int TVerticalDistributionChart::Px(int n) const { return int(std::lround(n * Scale)); }

namespace {

// Text at its top-left corner, as the chart places its labels.
void VertDistText(QPainter& p, int x, int y, const QString& text)
{
    p.drawText(QRect(x, y, 4000, 400), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

QFont VertDistFont(double points, double scale, bool bold, bool italic)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // Points at 96 DPI, so a chart has the same pixels on every screen of a scale.
    f.setPixelSize(std::max(1, int(std::lround(points * 96.0 / 72.0 * scale))));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

}  // namespace

TFPoint TLasCell::RealWorld(const TLasPointRecord& p) const
{
    // A loaded cloud holds map coordinates; one made without a document, real-world centimetres.
    if (Las.Kmd && Las.Kmd->ScaleCs)
        return Zelk2RealWorld(*Las.Kmd->ScaleCs, TPoint{p.x, p.y});
    return TFPoint{p.x / 100.0, p.y / 100.0};
}

// Draws PointArray as rows of one metre of height, one box per point, with the ground row below
// the baseline. AnalyseCell must have run the per-point way before. Changed is called even after
// an error, but not when no cloud is loaded.
void TLasCell::DrawVerticalDistribution(bool ShowClassification)
{
    TVerticalDistributionChart& chart = VerticalDistributionChart();
    try {
        if (chart.SetPixelByDpi)
            chart.SetPixelByDpi();
        isClassification = ShowClassification;
        chart.ShowsClassification = ShowClassification;
        if (!Las.Loaded)
            return;
        const int L = chart.Px(25), T = chart.Px(20), RH = chart.Px(10), BW = chart.Px(10);
        int topBand = 0;
        double highest = 0;
        for (const TLasPointRecord* q : PointArray) {
            topBand = std::max(topBand, int(std::ceil(q->HeightAboveGound / 100.0)));
            highest = std::max(highest, q->HeightAboveGound / 100.0);
        }
        const int rows = int(std::ceil(Las.Header.HeightVegetationAboveGoundMax100 / 100.0));
        // The chart's height follows the header's greatest vegetation height, so all cells of a
        // cloud share one scale; without such a height it has 35 rows.
        const int H = (rows == 0 ? 35 : rows) * RH;
        const int baseline = H + T;
        chart.Image = QImage(chart.Px(chart.ClientWidth), H + chart.Px(64), QImage::Format_RGB32);
        chart.Image.fill(Qt::white);
        QPainter p(&chart.Image);
        const int W = chart.Image.width(), Hi = chart.Image.height();
        p.setPen(Qt::black);
        p.drawRect(0, 0, W - 1, Hi - 1);

        // Slot 0 is ground and band b uses slot b + 1. A highest point at exactly 300 cm has
        // topBand 3 and lies in band 3, so slot 4 is needed, and topBand + 2 = 5 slots just hold
        // it.
        const size_t slots = size_t(topBand) + 2;
        std::vector<int32_t> count(slots, 0);
        std::vector<int64_t> intensity(slots, 0);
        // By class, each class in array order: the colours stack in class order.
        std::vector<const TLasPointRecord*> byClass(PointArray.begin(), PointArray.end());
        std::stable_sort(byClass.begin(), byClass.end(), [](const TLasPointRecord* a, const TLasPointRecord* b) {
            return a->Classification < b->Classification;
        });
        const QColor grey(128, 128, 128);
        for (const TLasPointRecord* q : byClass) {
            const int band = q->HeightAboveGound / 100;
            const bool ground = q->Classification == 2;
            const size_t slot = ground ? 0 : size_t(band) + 1;
            const int row = ground ? -1 : band;
            const int c = count[slot];
            ++count[slot];
            intensity[slot] += q->Intensity;
            // A row has room for 50 boxes. Count and intensity were raised before this test, so
            // the labels still cover all points of the row.
            if (c >= 50)
                continue;
            const QRect box(L + c * BW, baseline - (row + 1) * RH, BW, RH);
            if (ShowClassification) {
                const TRgb24Bit& rgb = Las.LasClassificationArray[std::min<int>(q->Classification, 18)].ColorRgb;
                p.fillRect(box, QColor(rgb.Red, rgb.Green, rgb.Blue));
            } else {
                // Thrown to the handler at the end, so the drawing stops with a report. It can
                // only happen in the intensity view and only if there is a point to draw.
                if (Las.Header.IntensityMax == 0)
                    throw std::runtime_error("Division by zero");
                // Weak returns are pure green and strong ones go towards white. With a maximum of
                // 1000, an intensity of 400 gives 102; values above the maximum are clamped to
                // 255.
                const int g = std::clamp(int(std::lround(255.0 / Las.Header.IntensityMax * q->Intensity)), 0, 255);
                p.fillRect(box, QColor(g, 255, g));
                p.setPen(grey);
                p.drawLine(box.right(), box.top(), box.right(), box.bottom());
                p.setPen(Qt::black);
            }
        }

        p.setPen(Qt::black);
        p.setFont(VertDistFont(10, chart.Scale, true, false));
        VertDistText(p, L, chart.Px(2),
                     ShowClassification ? QStringLiteral("Vertical Distribution of LiDAR Points - Classification")
                                        : QStringLiteral("Vertical Distribution of LiDAR Points - Intensity"));
        p.setFont(VertDistFont(7, chart.Scale, false, true));
        for (size_t slot = 0; slot < slots; ++slot) {
            if (count[slot] <= 0)
                continue;
            // The slot number gives the top edge of its row directly: slot 0 starts at the
            // baseline and lies below it, slot 1 one row higher, which matches the boxes drawn
            // above.
            const int y = baseline - int(slot) * RH;
            VertDistText(p, L + chart.Px(4), y, QString::number(count[slot]));
            // The right-hand figure is the mean intensity of the row in whole numbers. Empty rows
            // were skipped, so the divisor is never 0.
            VertDistText(p, W - chart.Px(20), y, QString::number(intensity[slot] / count[slot]));
        }
        p.drawLine(L, T, L, baseline);
        p.drawLine(L, baseline, L + 50 * BW, baseline);
        // A mark every five rows, and as one row is one metre, m / RH is the height to write.
        for (int m = 0; m <= H; m += 5 * RH) {
            p.drawLine(L, baseline - m, L + chart.Px(5), baseline - m);
            VertDistText(p, chart.Px(3), baseline - chart.Px(5) - m, QString::number(m / RH) + QStringLiteral("m"));
        }
        // The footer names the cell size the analysis used, not a fixed one.
        p.setFont(VertDistFont(10, chart.Scale, false, false));
        VertDistText(p, chart.Px(5), H + chart.Px(32),
                     IntToThousandsStr(EastingCenter) + QStringLiteral(" / ") + IntToThousandsStr(NorthingCenter) +
                         QStringLiteral("  |  Cellsize ") +
                         QString::number(Las.CreateVegetationBaseMapParameter.CellSize) +
                         QStringLiteral("m  |  Max height ") + FloatToFixedStr(highest, 2));
        VertDistText(p, chart.Px(5), H + chart.Px(45),
                     QString::number(PointArray.size()) + QStringLiteral(" Points") +
                         QStringLiteral("  |  NDVD Kernel:") + FloatToFixedStr(Statistic.NdvdUndergrowthKernel, 2) +
                         QStringLiteral("(U)/") + FloatToFixedStr(Statistic.NdvdVegetationKernel, 2) +
                         QStringLiteral("(V)") + QStringLiteral("  |  Class: ") + Statistic.ClassName);
        p.end();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLasCell.DrawVerticalDistribution()"), ExceptionText(e));
    }
    if (chart.Changed)
        chart.Changed();
}

// The cell's own document name comes first, then that of the cloud's document. With no name, or
// one without a folder, the current directory is used. The result ends in a slash, so callers can
// append a file name directly.
QString TLasCell::ExportFolder() const
{
    const QString document = !DocumentFileName.isEmpty() ? DocumentFileName : Las.Kmd ? Las.Kmd->FileName : QString();
    const QFileInfo info(document);
    const QString folder = document.contains(QLatin1Char('/')) ? info.absolutePath() : QDir::currentPath();
    return folder + QStringLiteral("/LiDAR Export Data/");
}

bool TLasCell::ExportPng()
{
    try {
        const QString folder = ExportFolder();
        QDir().mkpath(folder);
        // The name is made from the view last drawn and the cell's centre. ExportExcel builds the
        // same name to find the picture, so the two must be changed together.
        const QString name = folder + (isClassification ? QStringLiteral("Classification") : QStringLiteral("Intensity")) +
                             QStringLiteral("_") + QString::number(EastingCenter) + QStringLiteral("_") +
                             QString::number(NorthingCenter) + QStringLiteral(".png");
        if (!VerticalDistributionChart().Image.save(name, "PNG"))
            throw std::runtime_error(("can not write " + name).toStdString());
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLasCell.ExportPng.Cannot write png!"), ExceptionText(e));
        return false;
    }
}

// Writes the points in PointArray, one row each, with the model data beside them in column K. The
// result tells whether the workbook was saved; a missing or unreadable picture does not make it
// fail.
bool TLasCell::ExportExcel(bool OpenFile)
{
    const QString folder = ExportFolder();
    QDir().mkpath(folder);
    const QString base = folder + QStringLiteral("Classification_") + QString::number(EastingCenter) +
                         QStringLiteral("_") + QString::number(NorthingCenter);
    Xlsx::TWorkbook book;
    Xlsx::TSheet& sheet = book.AddSheet(QStringLiteral("LiDAR Point List"));
    sheet.Text(1, 1, QStringLiteral("LiDAR Point List: ") + QString::number(MainObjectIndex.Index) +
                         QStringLiteral(" | ") + QString::number(EastingCenter) + QStringLiteral(" | ") +
                         QString::number(NorthingCenter));
    sheet.Bold(QStringLiteral("A1"));
    sheet.FontSize(QStringLiteral("A1"), 16);
    sheet.RowHeight(1, 24);
    sheet.Bold(QStringLiteral("A2:I2"));
    const char* headings[] = {"ID", "Easting", "Northing", "Elevation", "Height Above Gound", "Intensity",
                              "Classification", "ReturnNumber", "NumberOfReturns"};
    for (int c = 0; c < 9; ++c)
        sheet.Text(2, c + 1, QString::fromLatin1(headings[c]));
    for (size_t i = 0; i < PointArray.size(); ++i) {
        const TLasPointRecord& q = *PointArray[i];
        const TFPoint rw = RealWorld(q);
        // Rows count from 1, and the title and the headings take the first two, so point 0 goes to
        // row 3 and the last one to size + 2, where the border ends too.
        const int r = int(i) + 3;
        sheet.Text(r, 1, QString::number(i));
        sheet.Text(r, 2, FloatToNumberStr(rw.x, 2));
        sheet.Text(r, 3, FloatToNumberStr(rw.y, 2));
        sheet.Text(r, 4, FloatToNumberStr(q.z / 100.0, 2));
        sheet.Text(r, 5, FloatToNumberStr(q.HeightAboveGound / 100.0, 2));
        sheet.Text(r, 6, QString::number(q.Intensity));
        sheet.Text(r, 7, QString::number(q.Classification));
        sheet.Text(r, 8, QString::number(q.ReturnNumber));
        sheet.Text(r, 9, QString::number(q.NumberOfReturns));
    }
    // Nine widths for the point columns A to I, one for the empty column J and a wide one for the
    // model data in K.
    const double widths[] = {4, 13, 13, 8, 8, 8, 4, 4, 4, 4, 40};
    for (int c = 0; c < 11; ++c)
        sheet.ColumnWidth(c + 1, widths[c]);
    if (!PointArray.empty())
        sheet.Border(QStringLiteral("A3:I") + QString::number(PointArray.size() + 2));
    sheet.Text(3, 11, QStringLiteral("Model Data"));
    sheet.Bold(QStringLiteral("K3"));
    sheet.Text(4, 11, QStringLiteral("Ndvd Undergrowth: ") + FloatToPointStr(Statistic.NdvdUndergrowthKernel, 2));
    sheet.Text(5, 11, QStringLiteral("Ndvd Vegetation: ") + FloatToPointStr(Statistic.NdvdVegetationKernel, 2));
    sheet.Text(6, 11, QStringLiteral("Class: ") + Statistic.ClassName);
    sheet.Fill(QStringLiteral("K6"), Xlsx::ColorToRgb(Statistic.ClassColor));
    // The chart of the kind last exported for this cell.
    const QString png = folder + (isClassification ? QStringLiteral("Classification") : QStringLiteral("Intensity")) +
                        QStringLiteral("_") + QString::number(EastingCenter) + QStringLiteral("_") +
                        QString::number(NorthingCenter) + QStringLiteral(".png");
    // Without a picture the workbook is written all the same and nothing is reported; only a file
    // that exists but cannot be read brings a message.
    if (QFileInfo::exists(png)) {
        if (QImage(png).isNull())
            InternalErrorMessage(QStringLiteral("TLasCell.ExportExcel.Cannot paste png!"), png);
        else
            sheet.Picture(8, 11, png);
    }
    QString error;
    if (!book.Save(base + QStringLiteral(".xlsx"), error)) {
        InternalErrorMessage(QStringLiteral("TLasCell.ExportExcel: Cannot write the workbook ") + base +
                                 QStringLiteral(".xlsx"),
                             error);
        return false;
    }
    if (OpenFile)
        OpenExternalFile(base + QStringLiteral(".xlsx"), 1);
    return true;
}
