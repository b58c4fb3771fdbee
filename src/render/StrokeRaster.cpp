// StrokeRaster.cpp — round-ended strokes as unions of capsules, row by row.
#include "render/StrokeRaster.h"

#include <algorithm>
#include <cmath>

namespace StrokeRaster {

namespace {

// Pixel centres are sampled a little below and right of their true place:
// a centre exactly on an edge then falls inside on the top and left sides
// and outside on the others.
constexpr double Sample = 0.5 + 1.0 / 128;

double RadiusOf(int32_t width) { return std::max(width, 1) / 2.0; }

// One segment with a round end at A (and at B when asked), row by row.
struct TCapsule {
    double Ax, Ay, Bx, By, R, R2;
    double Dx, Dy, L2, RL, InvDx, InvDy;
    bool EndB;

    TCapsule(QPoint a, QPoint b, double r, bool endB)
        : Ax(a.x()), Ay(a.y()), Bx(b.x()), By(b.y()), R(r), R2(r * r), EndB(endB) {
        Dx = Bx - Ax;
        Dy = By - Ay;
        L2 = Dx * Dx + Dy * Dy;
        RL = r * std::sqrt(L2);
        InvDx = Dx != 0 ? 1 / Dx : 0;
        InvDy = Dy != 0 ? 1 / Dy : 0;
    }

    // The x extent of the capsule on the horizontal line y; false when it misses it.
    bool Span(double y, double& lo, double& hi) const {
        lo = HUGE_VAL;
        hi = -HUGE_VAL;
        Disk(Ax, y - Ay, lo, hi);
        if (EndB)
            Disk(Bx, y - By, lo, hi);
        if (L2 > 0) {
            const double ey = y - Ay;
            double a = -HUGE_VAL, b = HUGE_VAL;
            // Between the two ends: 0 <= (P - A) . D <= L2.
            if (Dx != 0) {
                double u1 = -ey * Dy * InvDx, u2 = (L2 - ey * Dy) * InvDx;
                if (u1 > u2)
                    std::swap(u1, u2);
                a = u1;
                b = u2;
            } else if (ey * Dy < 0 || ey * Dy > L2) {
                return lo <= hi;
            }
            // Within R of the line: |(P - A) x D| <= R L.
            if (Dy != 0) {
                double v1 = (ey * Dx - RL) * InvDy, v2 = (ey * Dx + RL) * InvDy;
                if (v1 > v2)
                    std::swap(v1, v2);
                a = std::max(a, v1);
                b = std::min(b, v2);
            } else if (std::fabs(ey) > R) {
                return lo <= hi;
            }
            if (a <= b) {
                lo = std::min(lo, Ax + a);
                hi = std::max(hi, Ax + b);
            }
        }
        return lo <= hi;
    }

    void Disk(double cx, double ey, double& lo, double& hi) const {
        const double t = R2 - ey * ey;
        if (t < 0)
            return;
        const double h = std::sqrt(t);
        lo = std::min(lo, cx - h);
        hi = std::max(hi, cx + h);
    }
};

void Fill(const TTarget& t, const TCapsule& c, uint32_t colour) {
    const double top = std::min(c.Ay, c.By) - c.R, bottom = std::max(c.Ay, c.By) + c.R;
    const int32_t y0 = std::max({int32_t(std::ceil(top - Sample)), t.FirstRow, 0});
    const int32_t y1 = std::min({int32_t(std::floor(bottom - Sample)), t.EndRow - 1, t.Height - 1});
    for (int32_t y = y0; y <= y1; ++y) {
        double lo, hi;
        if (!c.Span(y + Sample, lo, hi))
            continue;
        const int32_t x0 = std::max(int32_t(std::ceil(lo - Sample)), 0);
        const int32_t x1 = std::min(int32_t(std::floor(hi - Sample)), t.Width - 1);
        if (x0 > x1)
            continue;
        uint32_t* row = reinterpret_cast<uint32_t*>(t.Bits + y * t.Stride);
        std::fill(row + x0, row + x1 + 1, colour);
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
    const double r = RadiusOf(Width);
    if (Count == 1) {
        Fill(Target, TCapsule(Points[0], Points[0], r, false), Colour);
        return;
    }
    // Each point's round join is drawn once, with the segment it starts.
    for (int32_t i = 0; i + 1 < Count; ++i)
        Fill(Target, TCapsule(Points[i], Points[i + 1], r, i + 2 == Count), Colour);
}

}
