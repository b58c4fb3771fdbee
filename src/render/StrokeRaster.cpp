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
    int32_t Top = 0;
    std::vector<std::pair<int32_t, int32_t>> Rows;   // first, last column; first > last for none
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
        if (s.Built)
            return s;
        const TCapsule c(QPoint(0, 0), QPoint(dx, dy), R, endB);
        s.Top = std::min(0, dy) + Disk.KMin;
        for (int32_t y = s.Top; y <= std::max(0, dy) + Disk.KMax; ++y) {
            int32_t x0, x1;
            if (!c.Span(Disk, y, x0, x1))
                x0 = 1, x1 = 0;
            s.Rows.emplace_back(x0, x1);
        }
        s.Built = true;
        return s;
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
    // Each point's round join is drawn once, with the segment it starts.
    for (int32_t i = 0; i + 1 < Count; ++i)
        Fill(Target, stamps, Points[i], Points[i + 1], i + 2 == Count, Colour);
}

}
