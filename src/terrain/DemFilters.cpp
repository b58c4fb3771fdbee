// The elevation model's low-pass filters and the arrays derived from its
// heights: copies, slope and aspect bytes, and the per-node filter radius.
#include "terrain/DemFilters.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <thread>
#include <vector>
#include <QFile>
#include <QFileInfo>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "platform/PlatformCores.h"
#include "terrain/Dem.h"
#include "terrain/DemCalculateSlope.h"
#include "terrain/DemExtractFeatures.h"

namespace DemFilters {

// Turns the cell size into filter radii counted in cells, by integer division of fixed ground
// distances in centimetres. With 100 cm cells the general case gives Light 2, Strong 4 and Tpi 10;
// with the flag set and a scale below 1:16000 it gives 0, 1 and 4. Light may be 0, which means an
// unfiltered copy, while Strong stays at least 1.
TTpiRadii TpiSmoothingRadii(int32_t cellsize100, bool isRuzadidazazoMap, double mapScale)
{
    // A cell size of zero or less counts as 1 cm, which keeps the divisions below defined.
    const int32_t c = std::max<int32_t>(cellsize100, 1);
    TTpiRadii r;
    if (isRuzadidazazoMap && mapScale < 16000) {
        r.Light = std::max(50 / c, 0);
        r.Strong = std::max(100 / c, 1);
        // The clamp bounds the ring at both ends: 20 cm cells would give 20 and are held at 8, and
        // cells above 4 m would give 0 and are raised to 1.
        r.Tpi = std::clamp(400 / c, 1, 8);
    } else {
        r.Light = std::max(200 / c, 0);
        r.Strong = std::max(400 / c, 1);
        r.Tpi = std::clamp(1000 / c, 2, 10);
    }
    return r;
}

// Splits 0..rows into contiguous half-open ranges, runs the body on one thread per range and
// returns after all have finished. The body runs concurrently with itself, so it may write only to
// data belonging to its own range. The count need not be rows: the distance transform passes
// columns.
void ParallelRows(int32_t rows, const std::function<void(int32_t first, int32_t last)>& body)
{
    if (rows <= 0)
        return;
    // The cores this process may run on: a process pinned to a few cores,
    // as tile jobs fanned out side by side are, starts no more threads than that.
    const int32_t cores = Platform::UsableCores();
    // A thread is started per 16 full rows at most, so fewer than 32 rows run on the calling
    // thread. 100 rows on 8 cores give 6 blocks.
    const int32_t blocks = std::min(cores, std::max(1, rows / 16));
    if (blocks <= 1) {
        body(0, rows);
        return;
    }
    std::vector<std::thread> threads;
    // An exception leaving a thread's function would end the process, so each block stores its own
    // in a separate slot. No lock is needed, as the slots are read only after the joins.
    std::vector<std::exception_ptr> faults(static_cast<size_t>(blocks));
    for (int32_t b = 0; b < blocks; ++b) {
        // Multiplying before dividing spreads the remainder and makes each block start where the
        // previous one ends; 100 rows in 6 blocks split at 16, 33, 50, 66 and 83. The 64-bit
        // product cannot overflow for large grids.
        const int32_t first = int32_t(int64_t(rows) * b / blocks);
        const int32_t last = int32_t(int64_t(rows) * (b + 1) / blocks);
        // The block number and its bounds are captured by value because the loop moves on while
        // the thread runs. The rest may be captured by reference, since the joins below come
        // before the end of its lifetime.
        threads.emplace_back([&, b, first, last] {
            try {
                body(first, last);
            } catch (...) {
                faults[size_t(b)] = std::current_exception();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // Only the fault of the lowest-numbered block is passed on; the other blocks have run to their
    // own end by then, so part of the output may already be written.
    for (const std::exception_ptr& f : faults)
        if (f)
            std::rethrow_exception(f);
}

// Works through the rows in batches of 256, so that progress is called between batches on the
// calling thread and never from a worker. The percentage counts rows finished before the batch:
// 1000 rows report 0, 26, 51 and 77, and 100 is left to the caller.
void ParallelRowBlocks(int32_t rows, const std::function<void(int32_t percent)>& progress,
                       const std::function<void(int32_t row)>& each)
{
    constexpr int32_t Block = 256;
    for (int32_t first = 0; first < rows; first += Block) {
        if (progress)
            progress(int32_t(Calc::RoundEven(100.0 * first / rows)));
        // The ranges handed to the inner body count from the start of the batch, hence the added
        // first; the last batch may be shorter.
        ParallelRows(std::min(Block, rows - first), [&](int32_t a, int32_t b) {
            for (int32_t row = first + a; row < first + b; ++row)
                each(row);
        });
    }
}

}  // namespace DemFilters

namespace {

// Joins the place and the exception's text into one message. It neither rethrows nor returns a
// state, so each caller still has to return its own failure.
void Report(const char* where, const std::exception& e)
{
    InternalErrorMessage(QString::fromLatin1(where) + QStringLiteral("\r\n") + ExceptionText(e));
}

// The name without its extension (the whole name when it has none).
QString WithoutExtension(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (info.suffix().isEmpty())
        return fileName;
    // Only the part after the last dot goes, together with the dot itself: "a.b.kmdDem" becomes
    // "a.b". The folder stays in front.
    return fileName.left(fileName.size() - info.suffix().size() - 1);
}

// "x.kmdDem" with radius 4 becomes "x_filter_4.kmdDem". CreateLowPassFilterDem writes under this
// name and CombineFilteredDem finds the file by building it again, so both must use the same
// source name and radius.
QString FilterFileName(const QString& source, int32_t radius)
{
    return WithoutExtension(source) + QStringLiteral("_filter_") + QString::number(radius) + QStringLiteral(".kmdDem");
}

// One-dimensional squared distance transform of f (0 at a feature, "infinite"
// elsewhere) by the lower envelope of parabolas; d receives the result.
void SquaredDistance1D(const std::vector<int64_t>& f, std::vector<int64_t>& d, std::vector<int32_t>& v,
                       std::vector<double>& z)
{
    // v holds the positions of the parabolas on the envelope and z the borders between them, so v
    // needs n entries and z needs n + 1. Parabola k is the lowest from z[k] to z[k + 1].
    const int32_t n = int32_t(f.size());
    // A quarter of the largest value leaves room to add squares without overflow.
    // SquaredDistancesToZeroHeight uses the same constant, because the result of its column pass
    // comes back here as input.
    constexpr int64_t Far = std::numeric_limits<int64_t>::max() / 4;
    int32_t k = -1;
    for (int32_t q = 0; q < n; ++q) {
        if (f[size_t(q)] >= Far)
            continue;
        double s = -std::numeric_limits<double>::infinity();
        while (k >= 0) {
            const int32_t p = v[size_t(k)];
            // The position where the parabolas rooted at p and q cross. For f = {0, Far, 0} the
            // roots 0 and 2 meet at (4 - 0) / 4 = 1, and the distances come out as 0, 1, 0.
            s = (double(f[size_t(q)] + int64_t(q) * q) - double(f[size_t(p)] + int64_t(p) * p)) / (2.0 * (q - p));
            // If the new parabola already wins at or before the point where the top one starts,
            // the top one is lowest nowhere and is dropped. The first border is minus infinity, so
            // the bottom parabola is never removed.
            if (s <= z[size_t(k)])
                --k;
            else
                break;
        }
        ++k;
        v[size_t(k)] = q;
        z[size_t(k)] = k == 0 ? -std::numeric_limits<double>::infinity() : s;
        z[size_t(k) + 1] = std::numeric_limits<double>::infinity();
    }
    // Without any feature in the line there is no envelope to read, and the whole line stays
    // infinitely far.
    if (k < 0) {
        std::fill(d.begin(), d.end(), Far);
        return;
    }
    int32_t j = 0;
    for (int32_t q = 0; q < n; ++q) {
        // The borders rise with j and q only grows, so j never has to go back and the pass stays
        // linear. The infinite last border stops the loop.
        while (z[size_t(j) + 1] < q)
            ++j;
        const int64_t p = v[size_t(j)];
        d[size_t(q)] = (q - p) * (q - p) + f[size_t(p)];
    }
}

// Squared Euclidean distance of every node to the nearest node without height.
std::vector<int64_t> SquaredDistancesToZeroHeight(const TDem& dem)
{
    // The squared distance splits into a column part and a row part, so two one-dimensional passes
    // give the exact result. With a single gap at (0,0), the column pass leaves 9 at (3,0) and Far
    // at (3,4); the row pass then yields 16 + 9 = 25 at (3,4).
    const int32_t rows = dem.Rows(), cols = dem.Columns();
    constexpr int64_t Far = std::numeric_limits<int64_t>::max() / 4;
    std::vector<int64_t> grid(size_t(rows) * size_t(cols));
    // Columns first, each column on its own.
    DemFilters::ParallelRows(cols, [&](int32_t first, int32_t last) {
        // Scratch vectors belong to the block, so threads share nothing but the grid, where each
        // writes only its own columns.
        std::vector<int64_t> f(static_cast<size_t>(rows)), d(static_cast<size_t>(rows));
        std::vector<int32_t> v(static_cast<size_t>(rows));
        std::vector<double> z(size_t(rows) + 1);
        for (int32_t c = first; c < last; ++c) {
            for (int32_t r = 0; r < rows; ++r)
                f[size_t(r)] = dem.At(r, c) == 0 ? 0 : Far;
            SquaredDistance1D(f, d, v, z);
            for (int32_t r = 0; r < rows; ++r)
                grid[size_t(r) * size_t(cols) + size_t(c)] = d[size_t(r)];
        }
    });
    // The row pass may start only when all columns are finished, which the joins in ParallelRows
    // ensure. A row is copied out first because its result overwrites it.
    DemFilters::ParallelRows(rows, [&](int32_t first, int32_t last) {
        std::vector<int64_t> f(static_cast<size_t>(cols)), d(static_cast<size_t>(cols));
        std::vector<int32_t> v(static_cast<size_t>(cols));
        std::vector<double> z(size_t(cols) + 1);
        for (int32_t r = first; r < last; ++r) {
            int64_t* line = grid.data() + size_t(r) * size_t(cols);
            std::copy(line, line + cols, f.begin());
            SquaredDistance1D(f, d, v, z);
            std::copy(d.begin(), d.end(), line);
        }
    });
    return grid;
}

}  // namespace

bool TDem::CopyHeightsToCardinalArray(Calc::TCardinalImageArray& demArray) const
{
    try {
        demArray.assign(size_t(Rows()), std::vector<uint32_t>(size_t(Columns())));
        for (int32_t r = 0; r < Rows(); ++r)
            std::copy_n(Heights.data() + size_t(r) * size_t(Columns()), Columns(), demArray[size_t(r)].begin());
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Dem.CopyHeightsToCardinalArray"), ExceptionText(e));
        return false;
    }
}

bool TDem::CopyHeightsFromCardinalArray(const Calc::TCardinalImageArray& demArray)
{
    try {
        // Only the part common to both grids is copied; nodes beyond a smaller array keep their
        // heights, and surplus rows or columns are ignored.
        for (size_t r = 0; r < demArray.size() && r < size_t(Rows()); ++r) {
            const std::vector<uint32_t>& line = demArray[r];
            std::copy_n(line.begin(), std::min(line.size(), size_t(Columns())),
                        Heights.data() + r * size_t(Columns()));
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Dem.CopyHeightsFromCardinalArray"), ExceptionText(e));
        return false;
    }
}

// Heights are scaled by logarithm so that the highest becomes 255: with a highest of 10000, a
// height of 1000 gives 255 × 0.75 = 191. Nodes without height stay 0, but a height of 1 also gives
// 0, so a zero byte does not prove a gap.
bool TDem::CopyHeightsToByteArray(Calc::TByteImageArray& demArray) const
{
    try {
        uint32_t highest = 0;
        for (uint32_t h : Heights)
            highest = std::max(highest, h);
        demArray.assign(size_t(Rows()), std::vector<uint8_t>(size_t(Columns()), 0));
        // The logarithm of 1 is 0 and would be a divisor below; such a model yields an array of
        // zeros and counts as success.
        if (highest <= 1)
            return true;
        const double lnMax = std::log(double(highest));
        for (int32_t r = 0; r < Rows(); ++r)
            for (int32_t c = 0; c < Columns(); ++c) {
                const uint32_t h = At(r, c);
                if (h != 0)
                    demArray[size_t(r)][size_t(c)] = uint8_t(Calc::RoundEven(255.0 * std::log(double(h)) / lnMax));
            }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Dem.CopyHeightsToByteArray"), ExceptionText(e));
        return false;
    }
}

// Stores the slope in fifths of a degree, converted from radians: 10° gives 50, and 51° or more
// gives 255. Nodes for which no slope can be computed keep 0, the same as level ground.
bool TDem::CopySlopeGradient255ToByteArray(Calc::TByteImageArray& slopeArray) const
{
    try {
        slopeArray.assign(size_t(Rows()), std::vector<uint8_t>(size_t(Columns()), 0));
        DemFilters::ParallelRows(Rows(), [&](int32_t first, int32_t last) {
            for (int32_t r = first; r < last; ++r)
                for (int32_t c = 0; c < Columns(); ++c) {
                    double slope = 0;
                    // The cap is applied before narrowing to a byte; otherwise a steep slope would
                    // wrap round to a small value.
                    if (DemCalculateSlope::GetSlopeGradient(*this, c, r, slope))
                        slopeArray[size_t(r)][size_t(c)] =
                            uint8_t(std::min<int64_t>(255, Calc::RoundEven(5.0 * slope * 180.0 / M_PI)));
                }
        });
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Dem.CopySlopeGradient255ToByteArray"), ExceptionText(e));
        return false;
    }
}

bool TDem::CopyAspectToByteArray(Calc::TByteImageArray& aspectArray) const
{
    try {
        aspectArray.assign(size_t(Rows()), std::vector<uint8_t>(size_t(Columns()), 0));
        for (int32_t r = 0; r < Rows(); ++r)
            for (int32_t c = 0; c < Columns(); ++c) {
                double aspect = 0;
                // A node without an aspect keeps 0.
                if (DemCalculateSlope::GetAspect(*this, c, r, aspect))
                    aspectArray[size_t(r)][size_t(c)] = DemCalculateSlope::GetAspectSectorBit(aspect);
            }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Dem.CopyAspectToByteArray"), ExceptionText(e));
        return false;
    }
}

// Cells between the node and the nearest edge, 0 on the edge itself. A filter kernel of this
// radius just fits inside the grid.
int32_t TDem::GetMinCellDistanceFromBorder(int32_t iRow, int32_t iCol) const
{
    return std::min({iRow, Rows() - 1 - iRow, iCol, Columns() - 1 - iCol});
}

// Searches rings of growing radius round the node and returns the first that holds a gap, so a
// node without height gives 0. If none is found the limit itself comes back, which therefore does
// not tell a gap at that distance from no gap.
int32_t TDem::GetMinCellDistanceFromZeroHeight(int32_t iRow, int32_t iCol, int32_t iFilterDistance) const
{
    int32_t i = 0;
    try {
        for (; i <= iFilterDistance; ++i)
            for (int32_t di = -i; di <= i; ++di)
                for (int32_t dj = -i; dj <= i; ++dj) {
                    if (!Calc::IsDistanceInRange(di, dj, i, i))
                        continue;
                    const int32_t r = iRow + di, c = iCol + dj;
                    // The range check must come first, as the ring may reach beyond the grid;
                    // places outside do not count as gaps.
                    if (CheckCellRange(r, c) && At(r, c) == 0)
                        return i;
                }
        return iFilterDistance;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDem.GetMinCellDistanceFromZeroHeight\r\n") + ExceptionText(e));
        return i;
    }
}

bool TDem::HasZeroHeights() const
{
    return std::find(Heights.begin(), Heights.end(), 0u) != Heights.end();
}

// Stores for each node the largest filter radius it can take: the smallest of the requested
// radius, the distance to the edge and the rounded distance to the nearest gap.
// CreateLowPassFilterDem picks its kernels by it, so the array is valid only for the heights and
// radius it was built with.
bool TDem::UpdateDistFromBorderOrZeroHeightArray(uint32_t iFilterRadius)
{
    try {
        // The array holds bytes: radii above 255 are held at 255.
        const int32_t radius = int32_t(std::min<uint32_t>(iFilterRadius, 255));
        // A model without gaps skips the transform and its 64-bit value per node; the edge alone
        // then limits the radius.
        const bool gaps = HasZeroHeights();
        // The rounded distance to the nearest gap equals the ring search's
        // first ring with a gap; one exact transform gives it for every node.
        std::vector<int64_t> squared;
        if (gaps)
            squared = SquaredDistancesToZeroHeight(*this);
        DistFromBorderOrZeroHeight.assign(size_t(Rows()), std::vector<uint8_t>(size_t(Columns()), 0));
        DemFilters::ParallelRows(Rows(), [&](int32_t first, int32_t last) {
            for (int32_t r = first; r < last; ++r)
                for (int32_t c = 0; c < Columns(); ++c) {
                    const int32_t border = GetMinCellDistanceFromBorder(r, c);
                    int32_t d = radius;
                    if (gaps && border > 0) {
                        const int64_t s = squared[size_t(r) * size_t(Columns()) + size_t(c)];
                        // From (radius + 1)² on the result is the radius anyway, which also keeps
                        // the Far value out of the root. With radius 4, a squared distance of 25
                        // gives 4 directly, 20 gives 4 by rounding 4.47, and 2 gives 1.
                        const double rounded = s >= int64_t(radius + 1) * (radius + 1)
                                                   ? double(radius)
                                                   : double(Calc::RoundEven(std::sqrt(double(s))));
                        d = std::min<int32_t>(radius, int32_t(rounded));
                    }
                    DistFromBorderOrZeroHeight[size_t(r)][size_t(c)] = uint8_t(std::clamp(std::min(border, d), 0, 255));
                }
        });
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDem.UpdateDistFromBorderOrZeroHeightArray\r\n") + ExceptionText(e));
        return false;
    }
}

// Weighted mean of the heights under a square kernel with an odd side, centred on the node. It
// only reads the heights; the caller collects the results elsewhere.
int32_t TDem::LowPassFilter(int32_t iRow, int32_t iCol, const Calc::TDoubleImageArray& filterKernel) const
{
    const uint32_t h0 = At(iRow, iCol);
    // A gap stays a gap: it is not filled from its neighbours.
    if (h0 == 0)
        return 0;
    const int32_t k = int32_t(filterKernel.size()) / 2;
    double weights = 0, sum = 0;
    for (int32_t di = -k; di <= k; ++di) {
        const int32_t r = iRow + di;
        if (r < 0 || r >= Rows())
            continue;
        const std::vector<double>& kernelRow = filterKernel[size_t(k + di)];
        const uint32_t* line = Heights.data() + size_t(r) * size_t(Columns());
        for (int32_t dj = -k; dj <= k; ++dj) {
            const int32_t c = iCol + dj;
            // Places off the grid and gaps add neither height nor weight, so dividing by the
            // summed weights keeps the mean from sinking towards 0. Heights 100 and 130 with
            // weights 2 and 1 beside a gap give 330 / 3 = 110.
            if (c < 0 || c >= Columns() || line[c] == 0)
                continue;
            const double w = kernelRow[size_t(k + dj)];
            weights += w;
            sum += w * double(line[c]);
        }
    }
    if (!(weights > 0))
        return int32_t(h0);
    return int32_t(Calc::RoundEven(sum / weights));
}

// Smooths the heights in place and, on request, saves them. Radius 0 skips the smoothing but still
// saves, which gives the combining step its light file when the light radius is 0. The file name
// carries the requested radius, even where filtering is held at 255.
bool TDem::CreateLowPassFilterDem(uint32_t iFilterRadius, bool save, bool loadAfterSave, const QString& saveFolder)
{
    try {
        if (iFilterRadius > 0) {
            const int32_t radius = int32_t(std::min<uint32_t>(iFilterRadius, 255));
            Calc::TFilterKernelArray kernels;
            Calc::CreateFilterKernels(kernels, radius);
            // Built afresh for this grid and radius: another tile's gaps or a
            // smaller radius must not limit this run.
            if (!UpdateDistFromBorderOrZeroHeightArray(uint32_t(radius)))
                return false;
            // Results go into a copy, so each node is computed from unfiltered neighbours whatever
            // the order of the threads. Nodes with radius 0 keep their copied height.
            std::vector<uint32_t> filtered(Heights.begin(), Heights.end());
            DemFilters::ParallelRows(Rows(), [&](int32_t first, int32_t last) {
                for (int32_t r = first; r < last; ++r) {
                    for (int32_t c = 0; c < Columns(); ++c) {
                        const int32_t k = std::min<int32_t>(radius, DistFromBorderOrZeroHeight[size_t(r)][size_t(c)]);
                        if (k > 0)
                            filtered[size_t(r) * size_t(Columns()) + size_t(c)] =
                                uint32_t(LowPassFilter(r, c, kernels[size_t(k)]));
                    }
                }
            });
            std::copy(filtered.begin(), filtered.end(), Heights.begin());
            if (ProgressListener)
                ProgressListener(100);
        }
        if (save) {
            // The folder is put directly before the name and so must end with a separator. When it
            // is empty, the file goes beside the model's own.
            const QString name =
                saveFolder.isEmpty()
                    ? FilterFileName(Filename, int32_t(iFilterRadius))
                    : saveFolder + QFileInfo(FilterFileName(QFileInfo(Filename).fileName(), int32_t(iFilterRadius))).fileName();
            if (!SaveKmdDem(*this, loadAfterSave, name))
                return false;
        }
        return true;
    } catch (const std::exception& e) {
        Report("TDem.CreateLowPassFilterDem", e);
        return false;
    }
}

// Writes two filter files, both made from the model as stored on disk. Heights changed only in
// memory enter the light file but are lost at the first reload.
bool TDem::CreateLightAndStrongLowPassFilterDem(uint32_t iFilterRadiusLight, uint32_t iFilterRadiusStrong)
{
    try {
        const QString source = Filename;
        for (uint32_t radius : {iFilterRadiusLight, iFilterRadiusStrong}) {
            if (!CreateLowPassFilterDem(radius, true, false, QString()))
                return false;
            // Restoring the name and reloading gives the strong filter the source heights instead
            // of the lightly filtered ones. After the second round the model again holds the
            // source, which the position index is then computed from.
            Filename = source;
            LoadKmdDem(false, true);
            if (!Loaded)
                return false;
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDem.CreateLightAndStrongLowPassFilterDem"), ExceptionText(e));
        return false;
    }
}

// Blends the two filter files node by node: a weight near 1 in size keeps the light filter, near 0
// the strong one. The model's header and heights are replaced, and Filename must still be the
// source's name for the files to be found.
bool TDem::CombineFilteredDem(const Calc::TDoubleImageArray& weights, int32_t iLightFilterRadius,
                              int32_t iStrongFilterRadius)
{
    const QString lightName = FilterFileName(Filename, iLightFilterRadius);
    const QString strongName = FilterFileName(Filename, iStrongFilterRadius);
    bool ok = false;
    try {
        TDemHeader lightHeader, strongHeader;
        TDemHeights light, strong;
        QString fault = DemFile::Read(lightName, lightHeader, light);
        if (fault.isEmpty())
            fault = DemFile::Read(strongName, strongHeader, strong);
        if (!fault.isEmpty())
            throw std::runtime_error(fault.toStdString());
        // Equal node counts and equal column counts together mean equal rows, so one index serves
        // both grids.
        if (light.size() != strong.size() || lightHeader.EastingCount != strongHeader.EastingCount)
            throw std::runtime_error("the filter files differ in size");
        Header = lightHeader;
        Heights = std::move(light);
        const int32_t rows = Rows(), cols = Columns();
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c) {
                // The sign of the weight is dropped, so rises and hollows are treated alike. Nodes
                // outside the weight array take the light filter alone.
                const double w = size_t(r) < weights.size() && size_t(c) < weights[size_t(r)].size()
                                     ? std::fabs(weights[size_t(r)][size_t(c)])
                                     : 1.0;
                uint32_t& h = At(r, c);
                const double s = double(strong[size_t(r) * size_t(cols) + size_t(c)]);
                // Weight 0.25 with light 1000 and strong 1040 gives 250 + 780 = 1030. The floor of
                // 0 matters for weights above 1, where the blend could turn negative before the
                // unsigned conversion. A gap in both files stays 0.
                h = uint32_t(std::max<int64_t>(0, Calc::RoundEven(w * double(h) + (1 - w) * s)));
            }
        SetMinMaxHeight();
        ok = true;
    } catch (const std::exception& e) {
        Report("TDem.CombineFilteredDem", e);
    }
    // Both filter files are deleted after success and failure alike, so another blend needs them
    // created again. The existence check also covers equal radii, where both names are the same.
    for (const QString& name : {lightName, strongName})
        if (QFileInfo::exists(name))
            QFile::remove(name);
    return ok;
}

bool TDem::CombineFilteredDemUsingTpi(const QString& combineFileName, int32_t iLightFilterRadius,
                                      int32_t iStrongFilterRadius, int32_t iTpiRadius, double tpiMax, bool load)
{
    try {
        Calc::TDoubleImageArray tpi;
        // The index must be computed before the blend, which overwrites the heights it is based
        // on.
        if (!DemExtractFeatures::CalculateTpi(*this, tpi, 1, iTpiRadius, tpiMax))
            return false;
        if (!CombineFilteredDem(tpi, iLightFilterRadius, iStrongFilterRadius))
            return false;
        return SaveKmdDem(*this, load, combineFileName);
    } catch (const std::exception& e) {
        Report("TDem.CombineFilteredDemUsingTpi", e);
        return false;
    }
}

// Runs the whole chain: radii from cell size and scale, two filter files, then the blend weighted
// by the position index. The document's own scale is preferred, with the current one as fallback.
bool TDem::CreateTpiSmoothedDemByCombiningFilters(bool isRuzadidazazoMap)
{
    try {
        const double scale = Kmd && Kmd->ScaleCs ? Kmd->ScaleCs->MapScale : CurrentScaleCs().MapScale;
        const DemFilters::TTpiRadii radii =
            DemFilters::TpiSmoothingRadii(Header.Cellsize100, isRuzadidazazoMap, scale);
        if (!CreateLightAndStrongLowPassFilterDem(uint32_t(radii.Light), uint32_t(radii.Strong)))
            return false;
        // Filename is the source's again at this point. 100 cm cells in the general case give a
        // name ending in "_combine_2_4.kmdDem".
        const QString name = WithoutExtension(Filename) + QStringLiteral("_combine_") + QString::number(radii.Light) +
                             QStringLiteral("_") + QString::number(radii.Strong) + QStringLiteral(".kmdDem");
        return CombineFilteredDemUsingTpi(name, radii.Light, radii.Strong, radii.Tpi, 0.56, true);
    } catch (const std::exception& e) {
        Report("TDem.CreateTpiSmoothedDemByCombiningFilters", e);
        return false;
    }
}
