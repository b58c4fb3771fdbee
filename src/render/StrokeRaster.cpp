// StrokeRaster.cpp — round-ended strokes as unions of capsules, row by row.
#include "render/StrokeRaster.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace StrokeRaster {

namespace {

// Pixel centres are sampled a little below and right of their true place:
// a centre exactly on an edge then falls inside on the top and left sides
// and outside on the others.
constexpr double Sample = 0.5 + 1.0 / 128;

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
    bool Narrow = true;   // no row longer than 64 pixels
    int32_t Top = 0;
    std::vector<std::pair<int32_t, int32_t>> Rows;   // first, last column; first > last for none
    // Each row as a bit mask from its first column (0 and 0 for none), for
    // setting it into a piece's pixel mask.
    struct TMaskRow {
        int64_t First;
        uint64_t Bits;
    };
    std::vector<TMaskRow> MaskRows;
};

struct TStamps {
    static constexpr int32_t Reach = 8;   // end points this near in both directions have a stamp
    static constexpr int32_t Side = 2 * Reach + 1;
    explicit TStamps(int32_t width) : R(RadiusOf(width)), Disk(R), Stamps(size_t(2 * Side * Side)) {}
    double R;
    TDiskSpans Disk;
    std::vector<TStamp> Stamps;

    const TStamp& Get(int32_t dx, int32_t dy, bool endB) {
        TStamp& s = Stamps[size_t(((endB ? Side : 0) + dy + Reach) * Side + dx + Reach)];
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
            const int32_t n = x1 - x0 + 1;
            s.Narrow = s.Narrow && n <= 64;
            s.MaskRows.push_back({n > 0 ? x0 : 0, n <= 0 ? 0 : n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1});
        }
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
// stamps are set into a bit mask of the rows it reaches here, and each pixel
// is then set once. The same pixels as stamping the raster itself; false
// (nothing drawn) where the mask would cost more than it saves.
bool MaskedPolyline(const TTarget& t, TStamps& stamps, const QPoint* points, int32_t count, uint32_t colour) {
    int32_t minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
    for (int32_t i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x());
        maxX = std::max(maxX, points[i].x());
        minY = std::min(minY, points[i].y());
        maxY = std::max(maxY, points[i].y());
    }
    const TDiskSpans& disk = stamps.Disk;
    const int32_t lo = std::max({t.FirstRow, 0, minY + disk.KMin});
    const int32_t hi = std::min({t.EndRow - 1, t.Height - 1, maxY + disk.KMax});
    if (lo > hi)
        return true;   // none of its rows are here
    // Columns with a margin past the radius: every stamp row lies inside.
    const int32_t margin = int32_t(std::ceil(stamps.R)) + 2;
    const int64_t x0 = int64_t(minX) - margin, span = int64_t(maxX) - minX + 2 * margin + 1;
    const int64_t words = (span + 63) / 64 + 1, rows = int64_t(hi) - lo + 1;
    if (rows * words > 4 * int64_t(count) + 256)
        return false;
    thread_local std::vector<uint64_t> kept;   // all zero between calls
    std::vector<uint64_t>& mask = kept;
    if (mask.size() < size_t(rows * words))
        mask.resize(size_t(rows * words), 0);
    for (int32_t i = 0; i + 1 < count; ++i) {
        const QPoint a = points[i], b = points[i + 1];
        const int32_t dx = b.x() - a.x(), dy = b.y() - a.y();
        const bool endB = i + 2 == count;
        const TStamp* s = nullptr;
        if (std::abs(dx) <= TStamps::Reach && std::abs(dy) <= TStamps::Reach) {
            s = &stamps.Get(dx, dy, endB);
            if (!s->Narrow)
                s = nullptr;
        }
        if (!s) {
            // A long segment is set on its own: the colour is the same.
            TTarget rowsHere = t;
            rowsHere.FirstRow = lo;
            rowsHere.EndRow = hi + 1;
            Fill(rowsHere, stamps, a, b, endB, colour);
            continue;
        }
        const int32_t top = a.y() + s->Top, bottom = top + int32_t(s->Rows.size()) - 1;
        const int32_t y0 = std::max(top, lo), y1 = std::min(bottom, hi);
        const int64_t ax = a.x() - x0;
        const TStamp::TMaskRow* m = s->MaskRows.data() + (y0 - top);
        uint64_t* line = mask.data() + (y0 - lo) * words;
        for (int32_t y = y0; y <= y1; ++y, ++m, line += words) {
            const int64_t bit = ax + m->First;
            const int32_t off = int32_t(bit & 63);
            uint64_t* w = line + (bit >> 6);
            w[0] |= m->Bits << off;
            w[1] |= (m->Bits >> 1) >> (63 - off);   // the bits shifted past the word; none when off is 0
        }
    }
    // Each row's runs of set bits, clipped to the raster; the mask is left zero.
    for (int64_t r = 0; r < rows; ++r) {
        uint64_t* w = &mask[size_t(r * words)];
        uint32_t* row = reinterpret_cast<uint32_t*>(t.Bits + (lo + r) * t.Stride);
        for (int64_t j = 0; j < words; ++j) {
            uint64_t bits = w[j];
            if (!bits)
                continue;
            w[j] = 0;
            const int64_t base = x0 + 64 * j;
            for (;;) {
                const int32_t first = __builtin_ctzll(bits);
                const uint64_t rest = ~(bits >> first);
                const int32_t n = rest ? __builtin_ctzll(rest) : 64 - first;
                const int64_t from = std::max<int64_t>(base + first, 0);
                const int64_t to = std::min<int64_t>(base + first + n, t.Width);
                for (int64_t x = from; x < to; ++x)
                    row[x] = colour;
                if (first + n >= 64)
                    break;
                bits &= ~uint64_t(0) << (first + n);
                if (!bits)
                    break;
            }
        }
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

}
