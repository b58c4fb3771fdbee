// StrokeRaster.cpp — round-ended strokes as unions of capsules, row by row.
#include "render/StrokeRaster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace StrokeRaster {

namespace {

// Pixel centres are sampled a little below and right of their true place:
// a centre exactly on an edge then falls inside on the top and left sides
// and outside on the others.
constexpr double Sample = 0.5 + 1.0 / 128;

// The pixel masks are read and written a byte at a time as well as a word.
static_assert(std::endian::native == std::endian::little);

double RadiusOf(int32_t width) { return std::max(width, 1) / 2.0; }

// The pixels a disk of radius R about an integer centre sets, by row offset
// from the centre: the same for every point of a stroke, so the square
// roots are taken once a stroke.
struct TDiskSpans {
    static constexpr int32_t None = 1 << 29;
    int32_t KMin = 0, KMax = -1;
    std::vector<int32_t> Lo, Hi;   // column offsets; None, -None where no part of the disk lies on the row

    explicit TDiskSpans(double r) {
        KMin = int32_t(std::ceil(-r - Sample));
        KMax = int32_t(std::floor(r - Sample));
        for (int32_t k = KMin; k <= KMax; ++k) {
            const double ey = k + Sample, t = r * r - ey * ey;
            if (t < 0) {
                Lo.push_back(None);
                Hi.push_back(-None);
                continue;
            }
            const double h = std::sqrt(t);
            Lo.push_back(int32_t(std::ceil(-h - Sample)));
            Hi.push_back(int32_t(std::floor(h - Sample)));
        }
    }
    // Widens [x0, x1] by the disk about (cx, cy) on row y.
    void Widen(int32_t cx, int32_t cy, int32_t y, int32_t& x0, int32_t& x1) const {
        const int32_t k = y - cy;
        if (k < KMin || k > KMax)
            return;
        x0 = std::min(x0, cx + Lo[size_t(k - KMin)]);
        x1 = std::max(x1, cx + Hi[size_t(k - KMin)]);
    }
};

// One segment with a round end at A (and at B when asked), row by row. The
// capsule is convex, so a row meets it in one run of pixels: the union of
// the runs of its two disks and of the band between them.
struct TCapsule {
    int32_t Ax, Ay, Bx, By;
    double R, Dx, Dy, L2, RL, InvDx, InvDy;
    bool EndB;

    TCapsule(QPoint a, QPoint b, double r, bool endB)
        : Ax(a.x()), Ay(a.y()), Bx(b.x()), By(b.y()), R(r), EndB(endB) {
        Dx = double(Bx) - Ax;
        Dy = double(By) - Ay;
        L2 = Dx * Dx + Dy * Dy;
        RL = r * std::sqrt(L2);
        InvDx = Dx != 0 ? 1 / Dx : 0;
        InvDy = Dy != 0 ? 1 / Dy : 0;
    }

    // The pixels of row y the capsule sets; false when there are none.
    bool Span(const TDiskSpans& disk, int32_t y, int32_t& x0, int32_t& x1) const {
        x0 = TDiskSpans::None;
        x1 = -TDiskSpans::None;
        disk.Widen(Ax, Ay, y, x0, x1);
        if (EndB)
            disk.Widen(Bx, By, y, x0, x1);
        if (L2 > 0) {
            const double ey = y + Sample - Ay;
            double a = -HUGE_VAL, b = HUGE_VAL;
            bool band = true;
            // Between the two ends: 0 <= (P - A) . D <= L2.
            if (Dx != 0) {
                double u1 = -ey * Dy * InvDx, u2 = (L2 - ey * Dy) * InvDx;
                if (u1 > u2)
                    std::swap(u1, u2);
                a = u1;
                b = u2;
            } else if (ey * Dy < 0 || ey * Dy > L2) {
                band = false;
            }
            // Within R of the line: |(P - A) x D| <= R L.
            if (band && Dy != 0) {
                double v1 = (ey * Dx - RL) * InvDy, v2 = (ey * Dx + RL) * InvDy;
                if (v1 > v2)
                    std::swap(v1, v2);
                a = std::max(a, v1);
                b = std::min(b, v2);
            } else if (band && std::fabs(ey) > R) {
                band = false;
            }
            if (band && a <= b) {
                x0 = std::min(x0, int32_t(std::ceil(Ax + a - Sample)));
                x1 = std::max(x1, int32_t(std::floor(Ax + b - Sample)));
            }
        }
        return x0 <= x1;
    }
};

// The runs of pixels of one capsule from (0, 0) to a near end point, row by
// row from its top: a stroke's short segments repeat the same few shapes,
// which are then set without computing them again.
struct TStamp {
    bool Built = false;
    bool Narrow = true;   // no row longer than 57 pixels: each fits 8 bytes from the byte of its first
    int32_t Top = 0;
    std::vector<std::pair<int32_t, int32_t>> Rows;   // first, last column; first > last for none
    int32_t Height = 0;   // of Rows
    // Each row as bits to OR into a piece's pixel mask, 8 bytes from a byte
    // offset: Height rows for each place of the stamp's column 0 within its
    // byte (0 to 7), so that no row's bits are shifted while it is set.
    struct TMaskRow {
        int64_t Byte;
        uint64_t Bits;
    };
    std::vector<TMaskRow> MaskRows;
};

struct TStamps {
    static constexpr int32_t Reach = 8;   // end points this near in both directions have a stamp
    static constexpr int32_t Side = 2 * Reach + 1;
    explicit TStamps(int32_t width)
        : R(RadiusOf(width)), Disk(R), Stamps(size_t(2 * Side * Side)), Narrow(size_t(2 * Side * Side)) {}
    double R;
    TDiskSpans Disk;
    std::vector<TStamp> Stamps;
    // The narrow stamps built so far as a piece's points read them, by the
    // same index: no rows until built, nor for a stamp that is not narrow.
    struct TNarrow {
        const TStamp::TMaskRow* Rows = nullptr;
        int32_t Top = 0, Height = 0;
    };
    std::vector<TNarrow> Narrow;

    static bool Near(int32_t dx, int32_t dy) {
        return uint32_t(dx + Reach) <= uint32_t(2 * Reach) && uint32_t(dy + Reach) <= uint32_t(2 * Reach);
    }
    static size_t Index(int32_t dx, int32_t dy, bool endB) {
        return size_t(((endB ? Side : 0) + dy + Reach) * Side + dx + Reach);
    }
    const TStamp& Get(int32_t dx, int32_t dy, bool endB) {
        TStamp& s = Stamps[Index(dx, dy, endB)];
        if (__builtin_expect(!s.Built, 0))
            Build(s, dx, dy, endB);
        return s;
    }
    [[gnu::noinline]] void Build(TStamp& s, int32_t dx, int32_t dy, bool endB) {
        const TCapsule c(QPoint(0, 0), QPoint(dx, dy), R, endB);
        s.Top = std::min(0, dy) + Disk.KMin;
        for (int32_t y = s.Top; y <= std::max(0, dy) + Disk.KMax; ++y) {
            int32_t x0, x1;
            if (!c.Span(Disk, y, x0, x1))
                x0 = 1, x1 = 0;
            s.Rows.emplace_back(x0, x1);
            s.Narrow = s.Narrow && x1 - x0 + 1 <= 57;
        }
        s.Height = int32_t(s.Rows.size());
        if (s.Narrow)
            for (int32_t at = 0; at < 8; ++at)
                for (const auto& [x0, x1] : s.Rows) {
                    const int32_t n = x1 - x0 + 1;
                    if (n <= 0) {
                        s.MaskRows.push_back({0, 0});
                        continue;
                    }
                    const int32_t bit = at + x0;   // may be below 0: the byte before
                    s.MaskRows.push_back({bit >> 3, ((uint64_t(1) << n) - 1) << (bit & 7)});
                }
        if (s.Narrow)
            Narrow[Index(dx, dy, endB)] = {s.MaskRows.data(), s.Top, s.Height};
        s.Built = true;
    }
};

// The stamps of the stroke widths this thread drew last.
TStamps& StampsOf(int32_t width) {
    thread_local std::vector<std::pair<int32_t, std::unique_ptr<TStamps>>> kept;
    for (auto& [w, stamps] : kept)
        if (w == width)
            return *stamps;
    if (kept.size() >= 8)
        kept.erase(kept.begin());
    kept.emplace_back(width, std::make_unique<TStamps>(width));
    return *kept.back().second;
}

void FillRun(const TTarget& t, int32_t y, int32_t x0, int32_t x1, uint32_t colour) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, t.Width - 1);
    if (x0 > x1)
        return;
    uint32_t* row = reinterpret_cast<uint32_t*>(t.Bits + y * t.Stride);
    std::fill(row + x0, row + x1 + 1, colour);
}

void Fill(const TTarget& t, TStamps& stamps, QPoint a, QPoint b, bool endB, uint32_t colour) {
    const TDiskSpans& disk = stamps.Disk;
    const int32_t top = std::min(a.y(), b.y()) + disk.KMin, bottom = std::max(a.y(), b.y()) + disk.KMax;
    const int32_t y0 = std::max({top, t.FirstRow, 0});
    const int32_t y1 = std::min({bottom, t.EndRow - 1, t.Height - 1});
    if (y0 > y1)
        return;   // the rows of another thread, or off the raster
    const int32_t dx = b.x() - a.x(), dy = b.y() - a.y();
    if (std::abs(dx) <= TStamps::Reach && std::abs(dy) <= TStamps::Reach) {
        const TStamp& s = stamps.Get(dx, dy, endB);
        for (int32_t y = y0; y <= y1; ++y) {
            const auto& [x0, x1] = s.Rows[size_t(y - a.y() - s.Top)];
            if (x0 <= x1)
                FillRun(t, y, a.x() + x0, a.x() + x1, colour);
        }
        return;
    }
    const TCapsule c(a, b, stamps.R, endB);
    for (int32_t y = y0; y <= y1; ++y) {
        int32_t x0, x1;
        if (c.Span(disk, y, x0, x1))
            FillRun(t, y, x0, x1, colour);
    }
}

// A polyline of short segments covers each of its pixels several times: its
// pixels are gathered as bits first, a row of Words words from column X0
// for each raster row Lo..Hi, and each pixel is then set once.
struct TMask {
    int32_t Lo = 0, Hi = -1;
    int64_t X0 = 0, Words = 0;
    uint64_t* Bits = nullptr;
};

// Bits a..b of a mask row.
void SetBits(uint64_t* line, int64_t a, int64_t b) {
    for (int64_t w = a >> 6; w <= b >> 6; ++w) {
        const int64_t lo = std::max(a, 64 * w) - 64 * w, hi = std::min(b, 64 * w + 63) - 64 * w;
        line[w] |= (hi - lo == 63 ? ~uint64_t(0) : (uint64_t(1) << (hi - lo + 1)) - 1) << lo;
    }
}

// A near segment whose stamp has rows too long for 8 bytes, by its runs.
[[gnu::noinline]] void MaskWideStamp(const TMask m, const TStamp& s, QPoint a, bool clip) {
    const int32_t top = a.y() + s.Top;
    const int32_t k0 = clip ? std::max(0, m.Lo - top) : 0;
    const int32_t k1 = clip ? std::min(s.Height, m.Hi - top + 1) : s.Height;
    for (int32_t k = k0; k < k1; ++k) {
        const auto& [c0, c1] = s.Rows[size_t(k)];
        if (c0 <= c1)
            SetBits(m.Bits + (top + k - m.Lo) * m.Words, a.x() - m.X0 + c0, a.x() - m.X0 + c1);
    }
}

// A segment too long for a stamp, row by row.
[[gnu::noinline]] void MaskLongSegment(const TMask m, TStamps& stamps, QPoint a, QPoint b, bool endB) {
    const TDiskSpans& disk = stamps.Disk;
    const TCapsule c(a, b, stamps.R, endB);
    const int32_t y0 = std::max(std::min(a.y(), b.y()) + disk.KMin, m.Lo);
    const int32_t y1 = std::min(std::max(a.y(), b.y()) + disk.KMax, m.Hi);
    for (int32_t y = y0; y <= y1; ++y) {
        int32_t c0, c1;
        if (c.Span(disk, y, c0, c1))
            SetBits(m.Bits + (y - m.Lo) * m.Words, c0 - m.X0, c1 - m.X0);
    }
}

// One segment's pixels set in the mask; Clip when its rows may reach past
// the mask's.
template <bool Clip>
[[gnu::always_inline]] inline void MaskSegment(const TMask m, TStamps& stamps, QPoint a, QPoint b, bool endB) {
    const int32_t dx = b.x() - a.x(), dy = b.y() - a.y();
    if (TStamps::Near(dx, dy)) {
        const size_t index = TStamps::Index(dx, dy, endB);
        TStamps::TNarrow n = stamps.Narrow[index];
        if (__builtin_expect(n.Rows == nullptr, 0)) {
            const TStamp& s = stamps.Get(dx, dy, endB);
            if (!s.Narrow) {
                MaskWideStamp(m, s, a, Clip);
                return;
            }
            n = stamps.Narrow[index];
        }
        const int32_t top = a.y() + n.Top;
        const int32_t k0 = Clip ? std::max(0, m.Lo - top) : 0;
        const int32_t k1 = Clip ? std::min(n.Height, m.Hi - top + 1) : n.Height;
        if (Clip && k0 >= k1)
            return;
        // Each row's bits ORed in as 8 bytes, as they stand for the place of
        // a's column in its byte. The bytes written may alias anything: what
        // the loop reads is in locals first.
        const int64_t ax = a.x() - m.X0, stride = 8 * m.Words;
        const TStamp::TMaskRow* r = n.Rows + (ax & 7) * n.Height;
        uint8_t* line = reinterpret_cast<uint8_t*>(m.Bits) + (top + k0 - m.Lo) * stride + (ax >> 3);
        for (int32_t k = k0; k < k1; ++k, line += stride) {
            uint8_t* at = line + r[k].Byte;
            uint64_t v;
            std::memcpy(&v, at, 8);
            v |= r[k].Bits;
            std::memcpy(at, &v, 8);
        }
        return;
    }
    MaskLongSegment(m, stamps, a, b, endB);
}

template <bool Clip>
void MaskSegments(const TMask m, TStamps& stamps, const QPoint* points, int32_t count) {
    // Each point's round join is set once, with the segment it starts.
    for (int32_t i = 0; i + 2 < count; ++i)
        MaskSegment<Clip>(m, stamps, points[i], points[i + 1], false);
    MaskSegment<Clip>(m, stamps, points[count - 2], points[count - 1], true);
}

struct TBounds {
    int32_t MinX, MaxX, MinY, MaxY;
};
TBounds BoundsOf(const QPoint* points, int32_t count) {
#if defined(__SSE2__)
    // Two points at a time, x and y side by side.
    static_assert(sizeof(QPoint) == 8);
    const auto min32 = [](__m128i a, __m128i b) {
        const __m128i m = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(m, b), _mm_andnot_si128(m, a));
    };
    const auto max32 = [](__m128i a, __m128i b) {
        const __m128i m = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
    };
    const auto one = [](const QPoint* p) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        return _mm_unpacklo_epi64(v, v);
    };
    __m128i lo = one(points), hi = lo;
    int32_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(points + i));
        lo = min32(lo, v);
        hi = max32(hi, v);
    }
    if (i < count) {
        lo = min32(lo, one(points + i));
        hi = max32(hi, one(points + i));
    }
    lo = min32(lo, _mm_unpackhi_epi64(lo, lo));
    hi = max32(hi, _mm_unpackhi_epi64(hi, hi));
    return TBounds{_mm_cvtsi128_si32(lo), _mm_cvtsi128_si32(hi), _mm_cvtsi128_si32(_mm_srli_si128(lo, 4)),
                   _mm_cvtsi128_si32(_mm_srli_si128(hi, 4))};
#else
    TBounds b{points[0].x(), points[0].x(), points[0].y(), points[0].y()};
    for (int32_t i = 1; i < count; ++i) {
        b.MinX = std::min(b.MinX, points[i].x());
        b.MaxX = std::max(b.MaxX, points[i].x());
        b.MinY = std::min(b.MinY, points[i].y());
        b.MaxY = std::max(b.MaxY, points[i].y());
    }
    return b;
#endif
}

// The mask of the polyline's rows within [lo, hi], all zero between calls;
// false (nothing set) where it would cost more than it saves.
bool BuildMask(TStamps& stamps, const QPoint* points, int32_t count, int32_t lo, int32_t hi, const TBounds& b,
               TMask& m) {
    // Columns with a margin past the radius: every stamp row lies inside, and
    // a stamp row read as 8 bytes from its first byte stays in its row.
    const int32_t margin = int32_t(std::ceil(stamps.R)) + 2;
    const int64_t x0 = int64_t(b.MinX) - margin, span = int64_t(b.MaxX) - b.MinX + 2 * margin + 1;
    const int64_t words = (span + 63) / 64 + 1, rows = int64_t(hi) - lo + 1;
    if (rows * words > 4 * int64_t(count) + 256)
        return false;
    thread_local std::vector<uint64_t> kept;
    if (kept.size() < size_t(rows * words))
        kept.resize(size_t(rows * words), 0);
    m.Lo = lo;
    m.Hi = hi;
    m.X0 = x0;
    m.Words = words;
    m.Bits = kept.data();
    if (count == 1) {
        // A single point is a dot: the segment from it to itself without its end.
        MaskSegment<true>(m, stamps, points[0], points[0], false);
    } else if (b.MinY + stamps.Disk.KMin >= lo && b.MaxY + stamps.Disk.KMax <= hi) {
        MaskSegments<false>(m, stamps, points, count);
    } else {
        MaskSegments<true>(m, stamps, points, count);
    }
    return true;
}

// Hands row y's runs of set bits, clipped to columns [0, width), to
// Run(from, end), and leaves the row zero.
template <class F>
void ScanRow(const TMask& m, int32_t y, int32_t width, F&& Run) {
    uint64_t* w = m.Bits + (y - m.Lo) * m.Words;
    for (int64_t j = 0; j < m.Words; ++j) {
        uint64_t bits = w[j];
        if (!bits)
            continue;
        w[j] = 0;
        const int64_t base = m.X0 + 64 * j;
        for (;;) {
            const int32_t first = __builtin_ctzll(bits);
            const uint64_t rest = ~(bits >> first);
            const int32_t n = rest ? __builtin_ctzll(rest) : 64 - first;
            const int64_t from = std::max<int64_t>(base + first, 0);
            const int64_t to = std::min<int64_t>(base + first + n, width);
            if (from < to)
                Run(int32_t(from), int32_t(to));
            if (first + n >= 64)
                break;
            bits &= ~uint64_t(0) << (first + n);
            if (!bits)
                break;
        }
    }
}

// The polyline through the mask; false (nothing drawn) where the mask would
// cost more than it saves.
bool MaskedPolyline(const TTarget& t, TStamps& stamps, const QPoint* points, int32_t count, uint32_t colour) {
    const TBounds b = BoundsOf(points, count);
    const TDiskSpans& disk = stamps.Disk;
    const int32_t lo = std::max({t.FirstRow, 0, b.MinY + disk.KMin});
    const int32_t hi = std::min({t.EndRow - 1, t.Height - 1, b.MaxY + disk.KMax});
    if (lo > hi)
        return true;   // none of its rows are here
    TMask m;
    if (!BuildMask(stamps, points, count, lo, hi, b, m))
        return false;
    for (int32_t y = lo; y <= hi; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(t.Bits + y * t.Stride);
        ScanRow(m, y, t.Width, [&](int32_t from, int32_t to) { std::fill(row + from, row + to, colour); });
    }
    return true;
}

}

void RowsOf(const QPoint* Points, int32_t Count, int32_t Width, int32_t& Top, int32_t& Bottom) {
    Top = 1;
    Bottom = 0;
    if (Count < 1)
        return;
    int32_t lo = Points[0].y(), hi = lo;
    for (int32_t i = 1; i < Count; ++i) {
        lo = std::min(lo, Points[i].y());
        hi = std::max(hi, Points[i].y());
    }
    const double r = RadiusOf(Width);
    Top = int32_t(std::ceil(lo - r - Sample));
    Bottom = int32_t(std::floor(hi + r - Sample));
}

void DrawRoundPolyline(const TTarget& Target, const QPoint* Points, int32_t Count, int32_t Width, uint32_t Colour) {
    if (Count < 1 || !Target.Bits)
        return;
    TStamps& stamps = StampsOf(std::max(Width, 1));
    if (Count == 1) {
        Fill(Target, stamps, Points[0], Points[0], false, Colour);
        return;
    }
    if (MaskedPolyline(Target, stamps, Points, Count, Colour))
        return;
    // Each point's round join is drawn once, with the segment it starts.
    for (int32_t i = 0; i + 1 < Count; ++i)
        Fill(Target, stamps, Points[i], Points[i + 1], i + 2 == Count, Colour);
}

void TStrokeRuns::Clear() {
    Strokes.clear();
    RowStarts.clear();
    RunsSize = 0;
    KeptPoints.clear();
}

void TStrokeRuns::Add(const TTarget& Area, const QPoint* Points, int32_t Count, int32_t Width, uint32_t Colour) {
    if (Count < 1)
        return;
    TStamps& stamps = StampsOf(std::max(Width, 1));
    const TBounds b = BoundsOf(Points, Count);
    const TDiskSpans& disk = stamps.Disk;
    const int32_t lo = std::max({Area.FirstRow, 0, b.MinY + disk.KMin});
    const int32_t hi = std::min({Area.EndRow - 1, Area.Height - 1, b.MaxY + disk.KMax});
    if (lo > hi)
        return;
    TStroke s;
    s.Colour = Colour;
    s.Top = lo;
    s.Rows = hi - lo + 1;
    TMask m;
    // Run indices are 32 bits: a list that grows past them keeps its points.
    if (RunsSize >= (size_t(1) << 31) || !BuildMask(stamps, Points, Count, lo, hi, b, m)) {
        s.AsPoints = true;
        s.Width = Width;
        s.Count = Count;
        s.FirstPoint = KeptPoints.size();
        KeptPoints.insert(KeptPoints.end(), Points, Points + Count);
        Strokes.push_back(s);
        return;
    }
    s.FirstRow = RowStarts.size();
    // A row holds at most one run in two of its mask's columns.
    const size_t most = size_t(2 * (32 * m.Words + 1));
    for (int32_t y = lo; y <= hi; ++y) {
        RowStarts.push_back(uint32_t(RunsSize));
        if (RunsCapacity - RunsSize < most) {
            const size_t capacity = std::max(RunsSize + most, 2 * RunsCapacity);
            std::unique_ptr<int32_t[]> runs(new int32_t[capacity]);
            std::copy(Runs.get(), Runs.get() + RunsSize, runs.get());
            Runs = std::move(runs);
            RunsCapacity = capacity;
        }
        int32_t* out = Runs.get() + RunsSize;
        ScanRow(m, y, Area.Width, [&out](int32_t from, int32_t to) {
            out[0] = from;
            out[1] = to;
            out += 2;
        });
        RunsSize = size_t(out - Runs.get());
    }
    RowStarts.push_back(uint32_t(RunsSize));
    Strokes.push_back(s);
}

void TStrokeRuns::Draw(const TTarget& Target) const {
    if (!Target.Bits)
        return;
    for (const TStroke& s : Strokes) {
        const int32_t y0 = std::max(s.Top, Target.FirstRow), y1 = std::min(s.Top + s.Rows, Target.EndRow);
        if (s.AsPoints) {
            if (y0 >= y1)
                continue;
            TTarget rows = Target;
            rows.FirstRow = y0;
            rows.EndRow = y1;
            DrawRoundPolyline(rows, &KeptPoints[s.FirstPoint], s.Count, s.Width, s.Colour);
            continue;
        }
        for (int32_t y = y0; y < y1; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(Target.Bits + y * Target.Stride);
            const size_t r = s.FirstRow + size_t(y - s.Top);
            for (uint32_t k = RowStarts[r]; k < RowStarts[r + 1]; k += 2)
                std::fill(row + Runs[k], row + Runs[k + 1], s.Colour);
        }
    }
}

}
