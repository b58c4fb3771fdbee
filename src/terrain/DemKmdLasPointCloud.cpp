// DemKmdLasPointCloud.cpp — drawing the point cloud and saving the picture.
#include "terrain/DemKmdLasPointCloud.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>
#include <QLocale>
#include <QThread>

#include "background/BackgroundMapOptions.h"
#include "background/WorldFile.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "terrain/DemLasSys.h"
#include "terrain/KmdLas.h"

namespace DemKmdLasPointCloud {

namespace {

// Work of one visit: a run of point numbers, or of entries of the index.
struct TSpan {
    const uint32_t* Begin = nullptr;   // null: the numbers First..Last themselves
    // Last is exclusive. With Begin set, both are positions in that list and not point numbers.
    uint32_t First = 0, Last = 0;
};

// The index cells whose points can fall on the picture, row by row, and the
// points in no cell; empty spans are left out.
std::vector<TSpan> IndexedSpans(const TKmdLas& las, const TDrawView& view, size_t& count)
{
    std::vector<TSpan> spans;
    count = 0;
    const TSpatialIndex& ix = las.SpatialIndex;
    const TScreenTransform& t = view.Transform;
    // The corners below divide by ZX and ZY and are converted through Cs, so the cells are
    // searched only when all three are usable and the index has cells.
    if (view.Cs && ix.Width > 0 && ix.Height > 0 && !ix.CellStart.empty() && t.ZX != 0 && t.ZY != 0) {
        // The box starts inside out, so the first corner sets all four limits.
        double e0 = std::numeric_limits<double>::max(), e1 = -e0, n0 = e0, n1 = -e0;
        const double corners[4][2] = {{0, 0}, {double(view.Width), 0}, {0, double(view.Height)},
                                      {double(view.Width), double(view.Height)}};
        // All four corners are needed: the picture can lie turned against the real-world axes, and
        // two opposite corners would then give a box that is too small. Clamping comes before the
        // cast because converting a double outside the int32_t range is undefined.
        for (const auto& c : corners) {
            const auto mapCoord = [](double v) {
                return int32_t(std::clamp(std::round(v), double(MinCoord), double(MaxCoord)));
            };
            const TPoint m{mapCoord(t.OX + c[0] / t.ZX), mapCoord(t.OY + c[1] / t.ZY)};
            const TFPoint rw = Zelk2RealWorld(*view.Cs, m);
            e0 = std::min(e0, rw.x);
            e1 = std::max(e1, rw.x);
            n0 = std::min(n0, rw.y);
            n1 = std::max(n1, rw.y);
        }
        // A point half a pixel outside rounds onto the edge pixel.
        const double margin = 1 + view.PixelSize;
        // Cells are one unit wide, and c1 and r1 are exclusive. With EastingMin 500000, e0
        // 500010.4, e1 500020.2 and a margin of 1.5, c0 is 500008 - 500000 = 8 and c1 is 500022 -
        // 500000 + 1 = 23. Clamping to the index makes the range empty when the picture lies
        // beside it.
        const int64_t c0 = std::max<int64_t>(0, int64_t(std::floor(e0 - margin)) - ix.EastingMin);
        const int64_t c1 = std::min<int64_t>(ix.Width, int64_t(std::ceil(e1 + margin)) - ix.EastingMin + 1);
        const int64_t r0 = std::max<int64_t>(0, int64_t(std::floor(n0 - margin)) - ix.NorthingMin);
        const int64_t r1 = std::min<int64_t>(ix.Height, int64_t(std::ceil(n1 + margin)) - ix.NorthingMin + 1);
        for (int64_t r = r0; r < r1 && c0 < c1; ++r) {
            // The points of neighbouring cells in a row follow each other in PointIndex, so one
            // span covers the whole row. The end is read from the cell after the last one, so
            // CellStart must hold Width * Height + 1 entries.
            const size_t a = ix.CellStart[size_t(r * ix.Width + c0)], b = ix.CellStart[size_t(r * ix.Width + c1)];
            if (b > a) {
                spans.push_back({ix.PointIndex.data(), uint32_t(a), uint32_t(b)});
                count += b - a;
            }
        }
    }
    // These points have no cell to be judged by, so they are handed on whatever the view; RunPass
    // drops those off the picture.
    if (!ix.Outside.empty()) {
        spans.push_back({ix.Outside.data(), 0, uint32_t(ix.Outside.size())});
        count += ix.Outside.size();
    }
    return spans;
}

// Per-pixel sums shared by the workers.
template <typename T>
inline void AddTo(T& cell, T v, bool shared)
{
    // Relaxed order is enough: workers only add, and the totals are read after the threads have
    // been joined. With one worker the plain addition avoids the cost of atomics.
    if (shared)
        std::atomic_ref<T>(cell).fetch_add(v, std::memory_order_relaxed);
    else
        cell += v;
}

// Keeps the smallest value offered to a pixel. A minimum does not depend on the order of arrival,
// so the picture is the same for any number of threads.
template <typename T>
inline void LowerTo(T& cell, T v, bool shared)
{
    if (!shared) {
        if (v < cell)
            cell = v;
        return;
    }
    std::atomic_ref<T> a(cell);
    T old = a.load(std::memory_order_relaxed);
    // A failed exchange puts the current value into old, so the loop ends as soon as another
    // worker has stored something as low. The weak form may also fail without cause, and the loop
    // then simply tries again.
    while (v < old && !a.compare_exchange_weak(old, v, std::memory_order_relaxed)) {
    }
}

// What one pass over points reads and writes, copied out so the loop keeps it in registers.
struct TPass {
    const TLasPointRecord* Points = nullptr;
    TScreenTransform T;
    int32_t W = 0, H = 0;
    // 0 keeps first returns, 1 those between first and last, 2 last returns; 3 does not filter.
    int Return = 3;
    // True when points must have a height within L..U, both limits included.
    bool Window = false;
    int32_t L = 0, U = 0;
    uint32_t IntensityMax = 0;
    // Has an entry for every value a byte can take, while Draw sets only the first 19. Higher
    // classes therefore stay false and are rejected before Priority, with its 19 entries, is
    // indexed.
    bool Allowed[256] = {};
    uint8_t Priority[19] = {};
    uint64_t* Key = nullptr;     // mode 0: render priority, then point number
    uint32_t* NarrowKey = nullptr;   // the same in 32 bits for clouds below NarrowPoints
    uint64_t* Sum = nullptr;     // mode 1
    uint32_t* Count = nullptr;   // modes 1 and 3; mode 2: the grey
};

// Rows [r0, r1) of a picture split among threads when it is large.
template <typename F>
void ForRows(int32_t rows, size_t pixels, const F& f)
{
    // Small pictures are done by the caller alone, as starting threads would cost more than it
    // saves. Otherwise between 1 and 8 threads are used, whatever Cores reports.
    const int n = pixels < 500000 ? 1 : std::max(1, std::min(DemLasSys::Cores(), 8));
    if (n == 1) {
        f(0, rows);
        return;
    }
    std::vector<std::thread> pool;
    // Each slice ends where the next begins, so no row is missed or done twice: 10 rows on 4
    // threads give 0-2, 2-5, 5-7 and 7-10. The caller does the first slice itself, and f must stay
    // alive until the joins.
    for (int k = 1; k < n; ++k)
        pool.emplace_back([&f, rows, n, k] { f(int32_t(int64_t(rows) * k / n), int32_t(int64_t(rows) * (k + 1) / n)); });
    f(0, int32_t(rows / n));
    for (std::thread& t : pool)
        t.join();
}

// Clouds this small keep a pixel's priority and point number in 32 bits.
constexpr uint32_t NarrowBits = 27;
// The upper 5 bits are left for the render priority, so the narrow keys hold priorities up to 31
// only.
constexpr uint64_t NarrowPoints = uint64_t(1) << NarrowBits;

// The points list[first..last) (or the numbers themselves without a list)
// onto the pixels; returns how many passed the filters onto the picture.
template <int Mode, bool Shared, bool Narrow = false>
uint64_t RunPass(const TPass& p, const uint32_t* list, uint32_t first, uint32_t last)
{
    const TScreenTransform t = p.T;
    const int64_t W = p.W, H = p.H;
    const int ret = p.Return;
    uint64_t n = 0;
    for (uint32_t k = first; k < last; ++k) {
        const uint32_t i = list ? list[k] : k;
        const TLasPointRecord& pt = p.Points[i];
        const uint8_t cls = pt.Classification;
        if (!p.Allowed[cls])
            continue;
        if (ret != 3) {
            const int32_t rn = pt.ReturnNumber, nr = pt.NumberOfReturns;
            // A return in between is neither the first nor the last: number 2 of 3 passes, number
            // 3 of 3 does not.
            if ((ret == 0 && !TKmdLas::IsFirstReturn(rn)) || (ret == 1 && !(rn > 1 && rn < nr)) ||
                (ret == 2 && !TKmdLas::IsLastReturn(rn, nr)))
                continue;
        }
        const int32_t h = pt.HeightAboveGound;
        if (p.Window && (h < p.L || h > p.U))
            continue;
        const int64_t c = ScaleRounding::Nearest64(t.ZX * double(int64_t(pt.x) - t.OX));
        const int64_t r = ScaleRounding::Nearest64(t.ZY * double(int64_t(pt.y) - t.OY));
        // A negative column or row becomes a huge unsigned number, so one comparison for each
        // covers both edges.
        if (uint64_t(c) >= uint64_t(W) || uint64_t(r) >= uint64_t(H))
            continue;
        const size_t at = size_t(r) * size_t(W) + size_t(c);
        if constexpr (Mode == ModeClassification) {
            // The priority stands above the point number, so the lowest priority value wins and,
            // at a tie, the lowest point number. Priority 2 with point 5 gives 268435461 and beats
            // priority 3 with point 0, which is 402653184.
            if constexpr (Narrow)
                LowerTo(p.NarrowKey[at], uint32_t(p.Priority[cls]) << NarrowBits | i, Shared);
            else
                LowerTo(p.Key[at], uint64_t(p.Priority[cls]) << 32 | i, Shared);
        } else if constexpr (Mode == ModeIntensity) {
            // Capping at the maximum keeps a few very bright points from dominating the mean of
            // the pixel.
            AddTo(p.Sum[at], uint64_t(std::min<uint32_t>(pt.Intensity, p.IntensityMax)), Shared);
            AddTo(p.Count[at], 1u, Shared);
        } else if constexpr (Mode == ModeHeightOverGround) {
            // Ground level is white and height U black: with U = 3000, a height of 1000 gives 255
            // - 85 = 170. The darkest grey is kept, so with a positive U the highest point of a
            // pixel shows. U must not be 0, which Draw rules out beforehand.
            const int64_t g = std::clamp<int64_t>(255 - int64_t(h) * 255 / p.U, 0, 255);
            LowerTo(p.Count[at], uint32_t(g), Shared);
        } else {
            AddTo(p.Count[at], 1u, Shared);
        }
        ++n;
    }
    return n;
}

}

// A zoom of 0 gives 0 instead of a division by zero, and BlockSize answers that with single
// pixels.
double PixelSizeOfZoom(double zoomX, double mapScale)
{
    return zoomX == 0 ? 0 : 1 / zoomX / 25600000.0 * mapScale;
}

// The side in pixels of a square about 2 m wide: 0.5 m pixels give 4, 1.5 m pixels give 1. The
// negated test also catches NaN, and the cap keeps the conversion to int32_t in range when pixels
// are tiny.
int32_t BlockSize(double pixelSize)
{
    if (!(pixelSize > 0))
        return 1;
    const double b = std::nearbyint(2 / pixelSize);
    return b < 2 ? 1 : int32_t(std::min(b, 1e6));
}

QString StatusText(uint64_t drawn, int64_t ms, double pixelSize)
{
    const QLocale locale;
    return locale.toString(qulonglong(drawn)) + QStringLiteral(" points rendered in ") + locale.toString(qlonglong(ms)) +
           QStringLiteral("ms") + QStringLiteral("  |  ") + s_PixelSize + QStringLiteral(": ") +
           locale.toString(pixelSize, 'f', 2) + QStringLiteral(" m");
}

// Works in three stages: empty per-pixel arrays are prepared, RunPass gathers the points into them
// on one or more threads, and the arrays are then turned into colours. What an array holds depends
// on the mode, so its starting value, the RunPass variant and the colouring must be changed
// together.
TDrawResult Draw(const TKmdLas& las, const TDrawSettings& settings, const TDrawView& view, TVisit visit)
{
    TDrawResult result;
    const int32_t W = std::max(0, view.Width), H = std::max(0, view.Height);
    // At least one pixel each way, because a QImage of size 0 is a null image without memory to
    // fill.
    result.Image = QImage(std::max(1, W), std::max(1, H), QImage::Format_RGB888);
    if (W == 0 || H == 0) {
        result.Image.fill(Qt::white);
        return result;
    }
    {
        uchar* bits = result.Image.bits();
        const qsizetype stride = result.Image.bytesPerLine();
        ForRows(H, size_t(W) * size_t(H), [&](int32_t r0, int32_t r1) {
            std::memset(bits + r0 * stride, 0xFF, size_t(r1 - r0) * size_t(stride));
        });
    }
    const int mode = std::clamp(settings.Mode, 0, 3);
    const uint32_t intensityMax = las.Header.IntensityMax;
    const int32_t U = settings.HighCm, L = settings.LowCm;
    // A divisor of 0 leaves nothing to show: white.
    if ((mode == ModeHeightOverGround && U == 0) || (mode == ModeIntensity && intensityMax == 0))
        return result;
    const size_t pixels = size_t(W) * size_t(H);
    // The working arrays stay with the drawing thread: a repaint reuses
    // them instead of having the system clear fresh pages every time.
    static thread_local std::vector<uint64_t> key;     // mode 0: render priority, then point number
    static thread_local std::vector<uint32_t> narrowKey;
    static thread_local std::vector<uint64_t> sum;     // mode 1
    static thread_local std::vector<uint32_t> count;   // modes 1 and 3; mode 2: the grey
    // Strictly below the limit, so the highest point number is at most 2^27 - 2. Even with
    // priority 31 no key can then equal the all-ones value that marks an empty pixel.
    const bool narrow = las.Points.size() < NarrowPoints;
    if (mode == ModeClassification && narrow) {
        // resize leaves old keys from the last drawing in place, so the fill below must cover
        // every row.
        narrowKey.resize(pixels);
        // Workers see their own thread's arrays: they get the data itself.
        uint32_t* const keys = narrowKey.data();
        ForRows(H, pixels, [keys, W](int32_t r0, int32_t r1) {
            std::fill(keys + ptrdiff_t(r0) * W, keys + ptrdiff_t(r1) * W, std::numeric_limits<uint32_t>::max());
        });
    }
    else if (mode == ModeClassification)
        key.assign(pixels, std::numeric_limits<uint64_t>::max());
    else
        count.assign(pixels, mode == ModeHeightOverGround ? 255u : 0u);
    if (mode == ModeIntensity)
        sum.assign(pixels, 0);

    TPass pass;
    for (int k = 0; k < 19; ++k) {
        pass.Allowed[k] = settings.Checked[k];
        pass.Priority[k] = las.LasClassificationArray[k].RenderPriority;
    }
    pass.Points = las.Points.data();
    pass.T = view.Transform;
    pass.W = W;
    pass.H = H;
    pass.Return = settings.Return;
    pass.Window = !settings.WindowOpen;
    pass.L = L;
    pass.U = U;
    pass.IntensityMax = intensityMax;
    // The pointers are taken after the arrays have been sized, as resizing can move them. Those
    // the mode does not use may be null or left over from an earlier drawing; RunPass touches only
    // the ones of its own mode.
    pass.Key = key.data();
    pass.NarrowKey = narrowKey.data();
    pass.Sum = sum.data();
    pass.Count = count.data();

    std::vector<TSpan> spans;
    size_t work = las.Points.size();
    if (visit != TVisit::FullScan) {
        size_t candidates = 0;
        // With 1000000 points, Auto keeps the index up to 250000 candidates and scans everything
        // from 250001 on. An explicit choice by the caller is not overruled.
        spans = IndexedSpans(las, view, candidates);
        work = candidates;
        // Most of the cloud in view: one pass in file order reads memory
        // faster than the cells' scattered points.
        if (visit == TVisit::Auto && 4 * candidates > las.Points.size())
            visit = TVisit::FullScan;
    }
    if (visit == TVisit::FullScan) {
        // Point numbers are 32 bits wide here and in the keys, so the cloud must hold fewer than
        // 2^32 points.
        spans.assign(1, TSpan{nullptr, 0, uint32_t(las.Points.size())});
        work = las.Points.size();
    }

    const int threads = work < 200000 ? 1 : std::max(1, std::min(DemLasSys::Cores(), 16));
    std::atomic<uint64_t> drawn{0};
    const auto runSpan = [&](const TSpan& s, uint32_t first, uint32_t last) {
        const bool shared = threads > 1;
        uint64_t n = 0;
        // Mode and sharing become template arguments here, so the loop over the points does not
        // test them each time. Mode 2 with several workers is case 5.
        switch (mode * 2 + int(shared)) {
        case 0:
            n = narrow ? RunPass<0, false, true>(pass, s.Begin, first, last) : RunPass<0, false>(pass, s.Begin, first, last);
            break;
        case 1:
            n = narrow ? RunPass<0, true, true>(pass, s.Begin, first, last) : RunPass<0, true>(pass, s.Begin, first, last);
            break;
        case 2: n = RunPass<1, false>(pass, s.Begin, first, last); break;
        case 3: n = RunPass<1, true>(pass, s.Begin, first, last); break;
        case 4: n = RunPass<2, false>(pass, s.Begin, first, last); break;
        case 5: n = RunPass<2, true>(pass, s.Begin, first, last); break;
        case 6: n = RunPass<3, false>(pass, s.Begin, first, last); break;
        default: n = RunPass<3, true>(pass, s.Begin, first, last); break;
        }
        drawn += n;
    };
    if (threads == 1) {
        for (const TSpan& s : spans)
            runSpan(s, s.First, s.Last);
    } else {
        // Every span cut into as many slices as there are workers.
        const auto worker = [&](int k) {
            for (const TSpan& s : spans) {
                // The 64-bit count keeps n * k from overflowing. A span of 1000 points on 3
                // workers is cut into 0-333, 333-666 and 666-1000.
                const uint64_t n = s.Last - s.First;
                runSpan(s, s.First + uint32_t(n * k / threads), s.First + uint32_t(n * (k + 1) / threads));
            }
        };
        std::vector<std::thread> pool;
        for (int k = 1; k < threads; ++k)
            pool.emplace_back(worker, k);
        worker(0);
        // All workers must be finished before the arrays are read; the relaxed updates rely on the
        // join to become visible.
        for (std::thread& th : pool)
            th.join();
    }
    result.Drawn = drawn;

    uchar* bits = result.Image.bits();
    const qsizetype stride = result.Image.bytesPerLine();
    const auto setPixel = [&](size_t r, size_t c, uint8_t red, uint8_t green, uint8_t blue) {
        uchar* px = bits + qsizetype(r) * stride + qsizetype(c) * 3;
        px[0] = red;
        px[1] = green;
        px[2] = blue;
    };
    if (mode == ModeClassification) {
        const uint32_t* const narrowKeys = narrowKey.data();
        const uint64_t* const keys = key.data();
        // Each thread writes only the pixels of its own rows, so setPixel needs no lock.
        ForRows(H, pixels, [&, narrowKeys, keys](int32_t r0, int32_t r1) {
        for (size_t r = size_t(r0); r < size_t(r1); ++r)
            for (size_t c = 0; c < size_t(W); ++c) {
                uint32_t i = 0;
                if (narrow) {
                    const uint32_t k = narrowKeys[r * size_t(W) + c];
                    if (k == std::numeric_limits<uint32_t>::max())
                        continue;
                    // The low 27 bits are the point number; the wide key below loses its priority
                    // through the cast. Pixels still at the marker value are skipped and keep the
                    // white background.
                    i = k & uint32_t(NarrowPoints - 1);
                } else {
                    const uint64_t k = keys[r * size_t(W) + c];
                    if (k == std::numeric_limits<uint64_t>::max())
                        continue;
                    i = uint32_t(k);
                }
                // Safe as an index, because RunPass lets only classes below 19 set a key.
                const TRgb24Bit& rgb = las.LasClassificationArray[las.Points[i].Classification].ColorRgb;
                setPixel(r, c, rgb.Red, rgb.Green, rgb.Blue);
            }
        });
        return result;
    }
    if (mode == ModeHeightOverGround) {
        for (size_t r = 0; r < size_t(H); ++r)
            for (size_t c = 0; c < size_t(W); ++c) {
                const uint8_t g = uint8_t(count[r * size_t(W) + c]);
                setPixel(r, c, g, g, g);
            }
        return result;
    }
    // Modes 1 and 3 finish whole blocks only; the strip right and below stays white.
    const int32_t B = BlockSize(view.PixelSize);
    // Rounded down to whole blocks: a width of 1003 with blocks of 4 gives 1000.
    const int32_t W2 = W / B * B, H2 = H / B * B;
    if (mode == ModeIntensity) {
        for (size_t r = 0; r < size_t(H2); ++r)
            for (size_t c = 0; c < size_t(W2); ++c) {
                const size_t at = r * size_t(W) + c;
                // The mean intensity scaled to 0..255: a sum of 300 over 2 points with a maximum
                // of 1000 gives 38. A pixel without points becomes black here, unlike the white
                // strip outside the blocks.
                const double v = count[at] > 0 ? std::nearbyint(double(sum[at]) / count[at] * 255.0 / intensityMax) : 0;
                const uint8_t g = uint8_t(std::clamp(v, 0.0, 255.0));
                setPixel(r, c, g, g, g);
            }
        return result;
    }
    uint64_t M = 0;
    std::vector<uint64_t> blocks(size_t(W2 / B) * size_t(H2 / B), 0);
    // Counts are added up over a block, and all its pixels later get the same shade, so that
    // single hits merge into areas.
    for (size_t r = 0; r < size_t(H2); ++r)
        for (size_t c = 0; c < size_t(W2); ++c)
            blocks[(r / B) * size_t(W2 / B) + c / B] += count[r * size_t(W) + c];
    for (const uint64_t s : blocks)
        M = std::max(M, s);
    // Without any point the division by M below would fail; the picture stays white.
    if (M == 0)
        return result;
    const bool red = settings.Checked[3];
    for (size_t r = 0; r < size_t(H2); ++r)
        for (size_t c = 0; c < size_t(W2); ++c) {
            const uint64_t s = blocks[(r / B) * size_t(W2 / B) + c / B];
            // The shade is relative to the fullest block and reaches full colour at about a
            // quarter of it: a tenth of M gives 255 - 102 = 153, a quarter gives 255 - 256,
            // clamped to 0.
            const uint8_t v = uint8_t(std::clamp(255.0 - std::nearbyint(double(s) / double(M) * 1024.0), 0.0, 255.0));
            if (red)
                setPixel(r, c, 255, v, v);
            else
                setPixel(r, c, v, v, 255);
        }
    return result;
}

// A world file places the centre of the top left pixel, while x0 and y0 are its corner, hence the
// half-pixel shift along both turned axes. Pixel size 0.5, angle 0 and corner 1000, 2000 give the
// centre 1000.25, 1999.75. The fourth value is negative because rows run downwards.
std::array<double, 6> WorldFileValues(double a, double angleDegrees, double x0, double y0)
{
    const double t = angleDegrees * std::numbers::pi / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    return {a * c, -a * s, -a * s, -a * c, x0 + a * c / 2 - a * s / 2, y0 - a * s / 2 - a * c / 2};
}

// A dot counts only after the last slash, so "/maps.v2/forest" keeps its full path. "forest.kmd"
// with the option "Height" gives "forest_Height.png".
QString DefaultFileName(const QString& documentDefaultName, const QString& displayOption)
{
    const qsizetype dot = documentDefaultName.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = documentDefaultName.lastIndexOf(QLatin1Char('/'));
    const QString base = dot > slash ? documentDefaultName.left(dot) : documentDefaultName;
    return base + QLatin1Char('_') + displayOption + QStringLiteral(".png");
}

// Every failure is thrown to the handler at the end, which shows a message when interactive and
// otherwise only logs, so unattended runs are not stopped by a dialog. The steps are not undone:
// if the world file fails, the PNG stays on disk and has already been recorded.
bool SaveImage(const QImage& image, const QString& fileName, const std::array<double, 6>& w, bool interactive)
{
    try {
        if (image.isNull() || fileName.isEmpty())
            throw std::runtime_error("there is no picture to save");
        if (!image.save(fileName, "PNG"))
            throw std::runtime_error("the file cannot be written");
        if (interactive && RecordExportedFileHook)
            RecordExportedFileHook(fileName);
        if (!WorldFile::WriteWorldFile(fileName, QStringLiteral(".pgw"), w[0], w[1], w[2], w[3], w[4], w[5]))
            throw std::runtime_error("the world file cannot be written");
        if (interactive) {
            // Holds up the calling thread for half a second before the saved picture is added as a
            // background map.
            QThread::msleep(500);
            BackgroundMapOptions::NewBackgroundMap(fileName, true);
        }
        return true;
    } catch (const std::exception& e) {
        if (interactive)
            ErrorMessage(QString::fromLatin1(CannotCreatePng), ExceptionText(e), 0, false);
        else
            SilentErrorLog(QString::fromLatin1(CannotCreatePng) + QStringLiteral(" ") + ExceptionText(e));
        return false;
    }
}

}
