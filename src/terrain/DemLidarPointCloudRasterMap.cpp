// Rows are analysed in batches on the thread pool; each worker writes only
// its own rows and its own cells, so the raster is the same for any number
// of threads.
#include "terrain/DemLidarPointCloudRasterMap.h"

#include <array>
#include <atomic>
#include <cmath>
#include <initializer_list>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <mutex>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <QThreadPool>

#include "background/BackgroundMapOptions.h"
#include "background/WorldFile.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "terrain/KmdLas.h"

namespace DemLidarPointCloudRasterMap {

namespace {

int64_t RasterMapFloorTo(int64_t v100, int32_t c) { return int64_t(std::floor(v100 / 100.0 / c)) * c * 100; }
int64_t RasterMapCeilTo(int64_t v100, int32_t c) { return int64_t(std::ceil(v100 / 100.0 / c)) * c * 100; }

}  // namespace

TRasterMapHooks& RasterMapHooks()
{
    static TRasterMapHooks hooks;
    return hooks;
}

bool SizeRaster(const TKmdLasHeader& header, int32_t cellSize, TRasterJob& job)
{
    if (cellSize <= 0)
        return false;
    const int32_t c = cellSize;
    const int64_t e0 = RasterMapFloorTo(header.EastingMin100, c), n0 = RasterMapFloorTo(header.NorthingMin100, c);
    const int64_t e1 = RasterMapCeilTo(header.EastingMax100, c), n1 = RasterMapCeilTo(header.NorthingMax100, c);
    if (e0 < INT32_MIN || e1 > INT32_MAX || n0 < INT32_MIN || n1 > INT32_MAX)
        return false;
    job.cellSize = c;
    job.EastingMin100 = int32_t(e0);
    job.EastingMax100 = int32_t(e1);
    job.NorthingMin100 = int32_t(n0);
    job.NorthingMax100 = int32_t(n1);
    job.EastingMin = int32_t(std::floor(e0 / 100.0));
    const int32_t east = int32_t(std::ceil(e1 / 100.0));
    const int32_t south = int32_t(std::floor(n0 / 100.0));
    job.NorthingMax = int32_t(std::ceil(n1 / 100.0));
    job.RasterWidth = (east - job.EastingMin) / c;
    job.RasterHeight = (job.NorthingMax - south) / c;
    return true;
}

namespace {

// Analyses the sized job's cells batch after batch on pool and hands each
// cell's statistics to store(row, column, statistics) on the worker that
// made them. Each batch's rows, in halves for wide rows, go to as many tasks
// as the pool has threads, each taking the next part until none is left: a
// few tasks a batch to start, and a thread that is held up leaves its parts
// to the others. withNames gives every cell its class name.
template <class Store>
void RasterMapAnalyse(const TKmdLas& las, TRasterJob& job, QThreadPool& threads,
                      const std::function<void(int32_t nextRow)>& afterBatch, bool withNames, const Store& store)
{
    job.nPointsAnalyzed = 0;
    const int32_t b = BatchRows(job.RasterHeight);
    const double c = job.cellSize;
    // Each cell's counts once, for the cell itself and all the cells whose
    // kernels cover it; a margin of cells around the raster for the kernels.
    TLasCellCounts counts;
    const int32_t m = TLasCellCounts::Margin(las.CreateVegetationBaseMapParameter);
    if (job.cellSize == las.CreateVegetationBaseMapParameter.CellSize && job.RasterWidth > 0 && job.RasterHeight > 0)
        counts.Build(las, las.CreateVegetationBaseMapParameter, job.EastingMin - m * job.cellSize,
                     job.NorthingMax - (job.RasterHeight + m) * job.cellSize, job.RasterWidth + 2 * m,
                     job.RasterHeight + 2 * m, &threads);
    std::mutex failuresLock;
    QStringList failures;
    // A row in parts, so that a batch's rows share out evenly over the threads.
    const int32_t parts = job.RasterWidth >= 64 ? 2 : 1;
    const auto analysePart = [&](int32_t r, int32_t part, const QStringList& names) {
        uint64_t used = 0;
        QString failure;
        const int32_t last = int32_t(int64_t(job.RasterWidth) * (part + 1) / parts);
        for (int32_t k = int32_t(int64_t(job.RasterWidth) * part / parts); k < last; ++k) {
            TLasCell cell(las);
            cell.ClassNames = &names;
            cell.AnalyseCell(job.EastingMin + k * c + c / 2, job.NorthingMax - r * c - c / 2, &failure,
                             counts.Empty() ? nullptr : &counts);
            used += cell.Statistic.nPointsUsed;
            store(r, k, cell.Statistic);
        }
        job.nPointsAnalyzed += used;
        if (!failure.isEmpty()) {
            std::lock_guard<std::mutex> lock(failuresLock);
            if (!failures.contains(failure))
                failures << failure;
        }
    };
    for (int32_t s = 0; s < job.RasterHeight; s += b) {
        const int32_t items = std::min(b, job.RasterHeight - s) * parts;
        const int32_t tasks = std::min(items, std::max(1, threads.maxThreadCount()));
        std::atomic<int32_t> next{0};
        LasRunShared(&threads, tasks, [&] {
            // The task's own copies of the class names: every cell holds
            // one, and copies of shared ones would make all the threads
            // count on the same few counters.
            QStringList names;
            if (withNames)
                for (const QString& n : las.ClassNames)
                    names << QString(n.constData(), n.size());
            for (int32_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < items;) {
                try {
                    analysePart(s + i / parts, i % parts, names);
                } catch (...) {
                }
            }
        });
        // Reports of the workers are shown here, on the calling thread.
        for (const QString& f : failures)
            InternalErrorMessage(f.section(QStringLiteral(": "), 0, 0), f.section(QStringLiteral(": "), 1));
        failures.clear();
        if (afterBatch)
            afterBatch(s + b);
    }
}

}  // namespace

void AnalyseRaster(const TKmdLas& las, TRasterJob& job, QThreadPool* pool,
                   const std::function<void(int32_t nextRow)>& afterBatch)
{
    QThreadPool& threads = pool ? *pool : *QThreadPool::globalInstance();
    job.StatisticsArray.assign(size_t(job.RasterWidth) * size_t(std::max(job.RasterHeight, 0)), TLasStatistics());
    RasterMapAnalyse(las, job, threads, afterBatch, true,
                     [&job](int32_t r, int32_t k, TLasStatistics& s) { job.At(r, k) = std::move(s); });
}

namespace {

// The classes of a job, one byte a cell, for the filters: a raster of bytes
// stays in the cache where the statistics would not. Colour holds the class
// whose colour a filter last gave the cell (RasterMapNoColour: none yet).
constexpr uint8_t RasterMapNoColour = 255;

// Runs work(first, last) over slices of rows on pool, or here without one
// or for fewer rows than fewest. One task a thread, each taking the next
// slice until none is left.
template <class F>
void RasterMapRows(QThreadPool* pool, int32_t rows, const F& work, int32_t fewest = 64)
{
    const int32_t threads = pool ? std::max(1, pool->maxThreadCount()) : 1;
    // Small slices: a thread held up on a busy machine holds up little.
    const int32_t slices = threads > 1 && rows >= std::max(fewest, 2) ? std::min(rows, threads * 16) : 1;
    if (slices <= 1) {
        work(0, rows);
        return;
    }
    std::atomic<int32_t> next{0};
    LasRunShared(pool, std::min(slices, threads), [&] {
        for (int32_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < slices;)
            work(int32_t(int64_t(rows) * k / slices), int32_t(int64_t(rows) * (k + 1) / slices));
    });
}

struct TRasterMapClasses {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Model, Colour;

    // Room for a raster of the job's size, every cell Forest without colour.
    explicit TRasterMapClasses(const TRasterJob& job)
        : Width(std::max(job.RasterWidth, 0)), Height(std::max(job.RasterHeight, 0)),
          Model(size_t(Width) * size_t(Height)), Colour(Model.size(), RasterMapNoColour)
    {
    }
    TRasterMapClasses(const TRasterJob& job, QThreadPool* pool)
        : Width(std::max(job.RasterWidth, 0)), Height(std::max(job.RasterHeight, 0))
    {
        const size_t cells = size_t(Width) * size_t(Height);
        Model.resize(cells);
        Colour.assign(cells, RasterMapNoColour);
        RasterMapRows(pool, Height, [&](int32_t first, int32_t last) {
            for (size_t i = size_t(first) * size_t(Width); i < size_t(last) * size_t(Width); ++i)
                Model[i] = job.StatisticsArray[i].ClassModel;
        });
    }
    // A filter's new class: the colour with it when the cloud has one.
    void Set(const TKmdLas& las, size_t i, uint8_t model)
    {
        Model[i] = model;
        if (model < las.ClassColorsRgb.size())
            Colour[i] = model;
    }
    void WriteBack(const TKmdLas& las, TRasterJob& job, QThreadPool* pool) const
    {
        RasterMapRows(pool, Height, [&](int32_t first, int32_t last) {
            for (size_t i = size_t(first) * size_t(Width); i < size_t(last) * size_t(Width); ++i) {
                TLasStatistics& s = job.StatisticsArray[i];
                s.ClassModel = Model[i];
                if (Colour[i] != RasterMapNoColour)
                    s.ClassColorRgb = las.ClassColorsRgb[Colour[i]];
            }
        });
    }
};

// Membership of a class list, by class byte.
struct TRasterMapList {
    bool In[256] = {};
    explicit TRasterMapList(const std::vector<uint8_t>& list)
    {
        for (uint8_t v : list)
            In[v] = true;
    }
};

// With v in list and Forest not, no cell of class v ever has a neighbour
// that the pass changes (a changed cell had no neighbour of class v), so the
// pass reads what it would before any change: slices of rows on pool give
// the serial result, and no slice reads a cell another one writes.
void RasterMapOpening(const TKmdLas& las, TRasterMapClasses& m, uint8_t v, const std::vector<uint8_t>& list,
                      QThreadPool* pool = nullptr)
{
    if (m.Width < 3 || m.Height < 3)
        return;
    const TRasterMapList in(list);
    if (!in.In[v] || in.In[LasClassModel::Forest])
        pool = nullptr;
    const size_t w = size_t(m.Width);
    RasterMapRows(pool, m.Height - 2, [&](int32_t first, int32_t end) {
        for (int32_t r = first + 1; r < end + 1; ++r) {
            uint8_t* const line = &m.Model[size_t(r) * w];
            uint8_t* const last = line + w - 1;
            // The cells of class v only, found as memchr finds bytes.
            for (uint8_t* at = std::find(line + 1, last, v); at != last; at = std::find(at + 1, last, v)) {
                const uint8_t* up = at - w;
                const uint8_t* down = at + w;
                const bool grouped = in.In[up[-1]] || in.In[up[0]] || in.In[up[1]] || in.In[at[-1]] || in.In[at[1]] ||
                                     in.In[down[-1]] || in.In[down[0]] || in.In[down[1]];
                if (!grouped)
                    m.Set(las, size_t(at - m.Model.data()), LasClassModel::Forest);
            }
        }
    });
}

// One pass for each least number of neighbours in turn, with the same lists.
// Each pass goes row by row, a cell seeing the changes of the cells before
// it. On pool, bands of rows are passed at once, each band's first row
// reading the row above as it was before the pass; then, band after band,
// where the row above came out otherwise, the band's rows are passed again
// from the top until a row comes out as it did: the rows below it read what
// they read in the serial pass. Every row reads the row below as it was
// before the pass, as the serial pass does.
void RasterMapClosing(const TKmdLas& las, TRasterMapClasses& m, const std::vector<uint8_t>& target,
                      const std::vector<uint8_t>& excluded, std::initializer_list<int> passes, QThreadPool* pool = nullptr)
{
    if (target.empty() || m.Width < 3 || m.Height < 3)
        return;
    const TRasterMapList out(excluded);
    // The place of a class in target, the first of equal entries; one past
    // the last place for none, so a neighbour is counted without a branch.
    const size_t places = std::min<size_t>(target.size(), 255);
    uint8_t place[256];
    std::fill(std::begin(place), std::end(place), uint8_t(places));
    for (size_t t = places; t-- > 0;)
        place[target[t]] = uint8_t(t);
    uint8_t inTarget[256], notExcluded[256];
    for (int v = 0; v < 256; ++v) {
        inTarget[v] = place[v] < places;
        notExcluded[v] = !out.In[v];
    }
    // Per cell 1 when its class is in target, kept up to date as cells
    // change; the neighbours of a block are counted for the whole block at
    // once, and a change of the cell before is added on the way. A cell
    // changes only when it is reached, so whether it is excluded is known
    // from the start, and follows the cell's new class after.
    const size_t w = size_t(m.Width), cells = m.Model.size();
    std::vector<uint8_t> in(cells), open(cells);
    RasterMapRows(pool, m.Height, [&](int32_t first, int32_t last) {
        for (size_t i = size_t(first) * w; i < size_t(last) * w; ++i) {
            in[i] = inTarget[m.Model[i]];
            open[i] = notExcluded[m.Model[i]];
        }
    });
    constexpr size_t Block = 16;
    const int32_t rows = m.Height - 2;
    const int32_t threads = pool ? std::max(1, pool->maxThreadCount()) : 1;
    const int32_t bands = threads > 1 && rows >= 64 ? std::min(threads * 4, rows / 8) : 1;
    // The raster as it was before the pass, when shared out.
    std::vector<uint8_t> beforeModel, beforeIn, beforeColour;
    // Passes row r, the row above read from upModel and upIn and the row
    // below from downModel and downIn.
    const auto row = [&](int32_t r, int minNeighbours, const uint8_t* upModel, const uint8_t* upIn,
                         const uint8_t* downModel, const uint8_t* downIn, std::vector<uint8_t>& around,
                         std::vector<int>& counts) {
        const uint8_t* const up = upIn;
        const uint8_t* const at = &in[size_t(r) * w];
        const uint8_t* const down = downIn;
        uint8_t* const line = &m.Model[size_t(r) * w];
        const uint8_t* const openLine = &open[size_t(r) * w];
        for (size_t k = 1; k + 1 < w;) {
            const size_t blockEnd = std::min(k + Block, w - 1);
            // The block's sums, with the cells before it as they are now.
#if defined(__SSE2__)
            if (blockEnd - k == Block) {
                const auto load = [](const uint8_t* p) {
                    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                };
                // Sums of at most 8 fit a byte.
                __m128i sum = _mm_add_epi8(_mm_add_epi8(load(up + k - 1), load(up + k)), load(up + k + 1));
                sum = _mm_add_epi8(sum, _mm_add_epi8(load(at + k - 1), load(at + k + 1)));
                sum = _mm_add_epi8(sum,
                                   _mm_add_epi8(_mm_add_epi8(load(down + k - 1), load(down + k)), load(down + k + 1)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&around[k]), sum);
                // Sixteen cells none of which can pass are passed over at
                // once: the first cell cannot, so none changes to help the
                // next.
                const __m128i least = _mm_set1_epi8(char(std::clamp(minNeighbours - 1, -1, 127)));
                const __m128i enough = _mm_cmpgt_epi8(sum, least);
                const __m128i notOut =
                    _mm_cmpgt_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(openLine + k)), _mm_setzero_si128());
                if (_mm_movemask_epi8(_mm_and_si128(enough, notOut)) == 0) {
                    k = blockEnd;
                    continue;
                }
            } else
#endif
                for (size_t j = k; j < blockEnd; ++j)
                    around[j] = uint8_t(up[j - 1] + up[j] + up[j + 1] + at[j - 1] + at[j + 1] + down[j - 1] + down[j] +
                                        down[j + 1]);
            int leftChanged = 0;
            for (; k < blockEnd; ++k) {
                const int left = leftChanged;
                leftChanged = 0;
                // Few cells pass: one test of both, without a branch on each.
                if (!(openLine[k] & (around[k] + left >= minNeighbours)))
                    continue;
                const uint8_t* u = upModel + k;
                const uint8_t* d = downModel + k;
                const uint8_t first = u[-1];
                size_t best;
                if (first == u[0] && first == u[1] && first == line[k - 1] && first == line[k + 1] && first == d[-1] &&
                    first == d[0] && first == d[1] && place[first] < places) {
                    // Eight alike: their class.
                    best = place[first];
                } else {
                    std::fill(counts.begin(), counts.end(), 0);
                    for (uint8_t n : {u[-1], u[0], u[1], line[k - 1], line[k + 1], d[-1], d[0], d[1]})
                        ++counts[place[n]];
                    // max_element keeps the first of equal counts.
                    best = size_t(std::max_element(counts.begin(), counts.end() - 1) - counts.begin());
                }
                const size_t i = size_t(r) * w + k;
                leftChanged = !in[i];
                in[i] = 1;
                open[i] = !out.In[target[best]];
                m.Set(las, i, target[best]);
            }
        }
    };
    const auto rowAt = [&](std::vector<uint8_t>& v, int32_t r) { return &v[size_t(r) * w]; };
    for (const int minNeighbours : passes) {
        std::vector<uint8_t> around(w);
        std::vector<int> counts(places + 1);
        if (bands == 1) {
            for (int32_t r = 1; r <= rows; ++r)
                row(r, minNeighbours, rowAt(m.Model, r - 1), rowAt(in, r - 1), rowAt(m.Model, r + 1), rowAt(in, r + 1),
                    around, counts);
            continue;
        }
        beforeModel = m.Model;
        beforeIn = in;
        beforeColour = m.Colour;
        const auto bandFirst = [&](int32_t b) { return 1 + int32_t(int64_t(rows) * b / bands); };
        RasterMapRows(
            pool, bands,
            [&](int32_t first, int32_t last) {
            std::vector<uint8_t> bandAround(w);
            std::vector<int> bandCounts(places + 1);
            for (int32_t b = first; b < last; ++b)
                for (int32_t r = bandFirst(b); r < bandFirst(b + 1); ++r) {
                    const bool top = r == bandFirst(b);
                    row(r, minNeighbours, rowAt(top ? beforeModel : m.Model, r - 1), rowAt(top ? beforeIn : in, r - 1),
                        rowAt(beforeModel, r + 1), rowAt(beforeIn, r + 1), bandAround, bandCounts);
                }
            },
            1);
        // Band after band, where the row above is not as the band took it.
        std::vector<uint8_t> wasModel(w), wasIn(w);
        for (int32_t b = 1; b < bands; ++b) {
            const int32_t top = bandFirst(b);
            if (std::equal(rowAt(m.Model, top - 1), rowAt(m.Model, top), rowAt(beforeModel, top - 1)) &&
                std::equal(rowAt(in, top - 1), rowAt(in, top), rowAt(beforeIn, top - 1)))
                continue;
            for (int32_t r = top; r < bandFirst(b + 1); ++r) {
                std::copy(rowAt(m.Model, r), rowAt(m.Model, r + 1), wasModel.begin());
                std::copy(rowAt(in, r), rowAt(in, r + 1), wasIn.begin());
                std::copy(rowAt(beforeModel, r), rowAt(beforeModel, r + 1), rowAt(m.Model, r));
                std::copy(rowAt(beforeIn, r), rowAt(beforeIn, r + 1), rowAt(in, r));
                std::copy(rowAt(beforeColour, r), rowAt(beforeColour, r + 1), rowAt(m.Colour, r));
                for (size_t i = size_t(r) * w; i < size_t(r + 1) * w; ++i)
                    open[i] = notExcluded[m.Model[i]];
                row(r, minNeighbours, rowAt(m.Model, r - 1), rowAt(in, r - 1), rowAt(beforeModel, r + 1),
                    rowAt(beforeIn, r + 1), around, counts);
                if (std::equal(wasModel.begin(), wasModel.end(), rowAt(m.Model, r)) &&
                    std::equal(wasIn.begin(), wasIn.end(), rowAt(in, r)))
                    break;
            }
        }
    }
}

// The cleaning filters in their order on one byte raster.
void RasterMapFilters(const TKmdLas& las, TRasterMapClasses& m, QThreadPool* pool)
{
    const std::vector<uint8_t> open = {7, 8}, veg = {3, 4, 5}, under = {1, 2};
    for (uint8_t v : open)
        RasterMapOpening(las, m, v, open, pool);
    for (uint8_t v : veg)
        RasterMapOpening(las, m, v, veg, pool);
    for (uint8_t v : under)
        RasterMapOpening(las, m, v, under, pool);
    RasterMapClosing(las, m, open, {6}, {8}, pool);
    RasterMapClosing(las, m, veg, {6}, {8}, pool);
    RasterMapClosing(las, m, under, {6}, {8}, pool);
    RasterMapClosing(las, m, veg, {6, 3, 4, 5}, {8, 7, 8, 7, 8}, pool);
    RasterMapClosing(las, m, under, {6, 1, 2}, {8, 7, 8}, pool);
    RasterMapClosing(las, m, {3, 4, 5, 1, 2, 7, 8}, {6, 3, 4, 5, 1, 2, 7, 8}, {8}, pool);
}

// The image of a byte raster: each cell in the colour of its Colour class,
// black without one (as a cell the analysis gave no colour).
QImage RasterMapImage(const TKmdLas& las, const TRasterMapClasses& m, QThreadPool* pool)
{
    QImage image(m.Width, m.Height, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    std::array<TRgb24Bit, 256> colours{};
    for (size_t c = 0; c < std::min<size_t>(las.ClassColorsRgb.size(), RasterMapNoColour); ++c)
        colours[c] = las.ClassColorsRgb[c];
    std::vector<uchar*> lines(size_t(image.height()));
    for (int32_t r = 0; r < image.height(); ++r)
        lines[size_t(r)] = image.scanLine(r);
    RasterMapRows(pool, m.Height, [&](int32_t first, int32_t last) {
        for (int32_t r = first; r < last; ++r) {
            uchar* line = lines[size_t(r)];
            const uint8_t* colour = &m.Colour[size_t(r) * size_t(m.Width)];
            for (int32_t k = 0; k < m.Width; ++k) {
                const TRgb24Bit& rgb = colours[colour[k]];
                line[3 * k] = rgb.Red;
                line[3 * k + 1] = rgb.Green;
                line[3 * k + 2] = rgb.Blue;
            }
        }
    });
    return image;
}

}  // namespace

void DoPixelOpeningFilter(const TKmdLas& las, TRasterJob& job, uint8_t v, const std::vector<uint8_t>& list)
{
    try {
        TRasterMapClasses m(job, nullptr);
        RasterMapOpening(las, m, v, list);
        m.WriteBack(las, job, nullptr);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("DemLidarPointCloudRasterMap.Command.DoPixelOpeningFilter: ") + ExceptionText(e));
    }
}

void DoPixelClosingFilter(const TKmdLas& las, TRasterJob& job, const std::vector<uint8_t>& target,
                          const std::vector<uint8_t>& excluded, int minNeighbours)
{
    try {
        TRasterMapClasses m(job, nullptr);
        RasterMapClosing(las, m, target, excluded, {minNeighbours});
        m.WriteBack(las, job, nullptr);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("DemLidarPointCloudRasterMap.Command.DoPixelClosingFilter: ") + ExceptionText(e));
    }
}

void FilterRaster(const TKmdLas& las, TRasterJob& job, QThreadPool* pool)
{
    if (job.RasterWidth < 3 || job.RasterHeight < 3)
        return;
    try {
        // All the filters on one byte raster, the statistics written once.
        TRasterMapClasses m(job, pool);
        RasterMapFilters(las, m, pool);
        m.WriteBack(las, job, pool);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("DemLidarPointCloudRasterMap.Command.FilterRaster: ") + ExceptionText(e));
    }
}

QImage RasterImage(const TRasterJob& job, QThreadPool* pool)
{
    QImage image(std::max(job.RasterWidth, 0), std::max(job.RasterHeight, 0), QImage::Format_RGB888);
    if (image.isNull())
        return image;
    // Lines found before the workers start: scanLine may detach a shared image.
    std::vector<uchar*> lines(size_t(image.height()));
    for (int32_t r = 0; r < image.height(); ++r)
        lines[size_t(r)] = image.scanLine(r);
    RasterMapRows(pool, job.RasterHeight, [&](int32_t first, int32_t last) {
        for (int32_t r = first; r < last; ++r) {
            uchar* line = lines[size_t(r)];
            for (int32_t k = 0; k < job.RasterWidth; ++k) {
                const TRgb24Bit& rgb = job.At(r, k).ClassColorRgb;
                line[3 * k] = rgb.Red;
                line[3 * k + 1] = rgb.Green;
                line[3 * k + 2] = rgb.Blue;
            }
        }
    });
    return image;
}

QString StatusText(uint64_t nPointsAnalyzed, double seconds, int32_t cellSize)
{
    const QLocale locale;
    return locale.toString(qulonglong(nPointsAnalyzed)) + QStringLiteral(" points analyzed in ") +
           locale.toString(seconds, 'f', 1) + QStringLiteral("sec") + QStringLiteral("  |  ") + s_PixelSize +
           QStringLiteral(": ") + QString::number(cellSize) + QStringLiteral("m");
}

bool Command(TKmdLas& las, int mode, QThreadPool* pool)
{
    TRasterMapHooks& hooks = RasterMapHooks();
    if (hooks.Hourglass)
        hooks.Hourglass(true);
    bool made = false;
    try {
        TRasterJob job;
        if (!las.Loaded || las.SpatialIndex.CellStart.empty())
            throw std::runtime_error("no point cloud is loaded");
        if (!SizeRaster(las.Header, las.CreateVegetationBaseMapParameter.CellSize, job))
            throw std::runtime_error("the cell size or the extent cannot make a raster");
        if (job.RasterWidth <= 0 || job.RasterHeight <= 0)
            throw std::runtime_error("the point cloud covers no whole cell");
        if (mode == DisplayManager && hooks.ManagerStatus)
            hooks.ManagerStatus(QString(122, QLatin1Char(' ')));
        QElapsedTimer timer;
        timer.start();
        QThreadPool* threads = pool ? pool : QThreadPool::globalInstance();
        // Only the class and colour of each cell are kept, one byte each,
        // as FilterRaster and RasterImage would take them from the
        // statistics: the image is the same, without a raster of statistics
        // to fill and let go.
        TRasterMapClasses m(job);
        const auto store = [&](int32_t r, int32_t k, const TLasStatistics& s) {
            const size_t i = size_t(r) * size_t(m.Width) + size_t(k);
            m.Model[i] = s.ClassModel;
            // The analysis gives a cell its class's colour, or none.
            const TRgb24Bit* own = s.ClassModel < las.ClassColorsRgb.size() ? &las.ClassColorsRgb[s.ClassModel] : nullptr;
            const bool coloured = own && own->Red == s.ClassColorRgb.Red && own->Green == s.ClassColorRgb.Green &&
                                  own->Blue == s.ClassColorRgb.Blue;
            m.Colour[i] = coloured ? s.ClassModel : RasterMapNoColour;
        };
        RasterMapAnalyse(las, job, *threads,
                         [&](int32_t nextRow) {
                             if (mode == DisplayWizardProgress && hooks.Progress)
                                 hooks.Progress(int(std::lround(std::min<double>(nextRow, job.RasterHeight) * 100.0 /
                                                                job.RasterHeight)));
                         },
                         false, store);
        if (las.CreateVegetationBaseMapParameter.UseFilter && m.Width >= 3 && m.Height >= 3) {
            try {
                RasterMapFilters(las, m, threads);
            } catch (const std::exception& e) {
                SilentErrorLog(QStringLiteral("DemLidarPointCloudRasterMap.Command.FilterRaster: ") + ExceptionText(e));
            }
        }
        las.VegetationBaseMap = RasterMapImage(las, m, threads);
        las.VegetationBaseMapCellSize = job.cellSize;
        las.VegetationBaseMapEastingMin100 = job.EastingMin100;
        las.VegetationBaseMapNorthingMax100 = job.NorthingMax100;
        made = true;
        if (mode == DisplayManager) {
            if (hooks.ManagerImage)
                hooks.ManagerImage(las.VegetationBaseMap);
            if (hooks.ManagerStatus)
                hooks.ManagerStatus(StatusText(job.nPointsAnalyzed, timer.elapsed() / 1000.0, job.cellSize));
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("DemLidarPointCloudRasterMap.Command: ") + ExceptionText(e));
    }
    if (hooks.Hourglass)
        hooks.Hourglass(false);
    return made;
}

QString ImageFileName(const TKmdLas& las, const QString& folder, const QString& suffix)
{
    const QFileInfo info(las.Filename);
    QString name = info.completeBaseName() + suffix + QStringLiteral(".png");
    if (folder.isEmpty())
        return info.dir().filePath(name);
    return QDir(folder).filePath(name);
}

bool SaveImage(TKmdLas& las, const QString& folder, const QString& suffix, bool interactive)
{
    TRasterMapHooks& hooks = RasterMapHooks();
    if (hooks.Hourglass)
        hooks.Hourglass(true);
    bool saved = false;
    try {
        if (las.VegetationBaseMap.isNull() || las.VegetationBaseMapCellSize <= 0 || las.Filename.isEmpty())
            throw std::runtime_error("no vegetation base map was made");
        const QString file = ImageFileName(las, folder, suffix);
        if (!las.VegetationBaseMap.save(file, "PNG"))
            throw std::runtime_error("the file cannot be written");
        if (interactive && RecordExportedFileHook)
            RecordExportedFileHook(file);
        const double c = las.VegetationBaseMapCellSize;
        if (!WorldFile::WriteWorldFile(file, QStringLiteral(".pgw"), c, 0, 0, -c,
                                       las.VegetationBaseMapEastingMin100 / 100.0 + c / 2,
                                       las.VegetationBaseMapNorthingMax100 / 100.0 - c / 2))
            throw std::runtime_error("the world file cannot be written");
        if (interactive) {
            QThread::msleep(100);
            BackgroundMapOptions::NewBackgroundMap(file, true);
        }
        saved = true;
    } catch (const std::exception& e) {
        if (interactive)
            ErrorMessage(QString::fromLatin1(CannotCreatePng), ExceptionText(e), 0, false);
        else
            SilentErrorLog(QString::fromLatin1(CannotCreatePng) + QStringLiteral(" ") + ExceptionText(e));
    }
    if (hooks.Hourglass)
        hooks.Hourglass(false);
    return saved;
}

}  // namespace DemLidarPointCloudRasterMap
