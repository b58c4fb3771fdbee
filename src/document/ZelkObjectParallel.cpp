// ZelkObjectParallel.cpp — the parallel copy of a map object.
#include <cmath>

#include "document/ZelkObject.h"
#include "geometry/Calc.h"

namespace {

struct TDir {
    double x = 0, y = 0;
    bool Valid = false;
};

TDir Direction(TPoint a, TPoint b)
{
    const double dx = double(b.x & CoordinateMask) - double(a.x & CoordinateMask);
    const double dy = double(b.y & CoordinateMask) - double(a.y & CoordinateMask);
    const double l = std::hypot(dx, dy);
    if (l <= 0)
        return {};
    return {dx / l, dy / l, true};
}

}

bool TZelkObject::MoveParallel(TZelkObject& moved, int32_t distance, bool /*styledCorners*/,
                               int32_t /*cornerStyle*/) const
{
    if ((Otp != otLine && Otp != otArea && Otp != otLineText) || nItem < 2)
        return false;
    if (&moved != this)
        moved.CopyFrom(*this);
    const double d = double(distance) * 256;
    const uint32_t n = nItem;
    const bool closed = Otp == otArea;
    // Ring by ring; an area's ring turns round at its ends.
    uint32_t start = 0;
    while (start < n) {
        uint32_t end = start + 1;
        while (end < n && !IsHoleFlag(end))
            ++end;
        // The anchor points of the ring (no control points), with their indices.
        for (uint32_t i = start; i < end; ++i) {
            if (IsBezFlag(i))
                continue;
            // Neighbours: the adjacent items, control points included, that lie elsewhere.
            auto neighbour = [&](uint32_t from, int step) -> TDir {
                const uint32_t len = end - start;
                for (uint32_t k = 1; k < len; ++k) {
                    int64_t j = int64_t(from) + step * int64_t(k);
                    if (j < int64_t(start) || j >= int64_t(end)) {
                        if (!closed)
                            return {};
                        j = j < int64_t(start) ? j + len : j - len;
                    }
                    const TDir dir = step > 0 ? Direction(Poly[from], Poly[uint32_t(j)])
                                              : Direction(Poly[uint32_t(j)], Poly[from]);
                    if (dir.Valid)
                        return dir;
                }
                return {};
            };
            const TDir in = neighbour(i, -1), out = neighbour(i, +1);
            // Right normal of the direction (map y up): (dy, -dx).
            double nx = 0, ny = 0, scale = 1;
            if (in.Valid && out.Valid) {
                const double bx = in.y + out.y, by = -(in.x + out.x);
                const double bl = std::hypot(bx, by);
                if (bl > 1e-9) {
                    nx = bx / bl;
                    ny = by / bl;
                    const double c = nx * out.y - ny * out.x;   // cos of the half turn
                    scale = c > 0.1 ? 1 / c : 4;
                } else {
                    nx = out.y;
                    ny = -out.x;
                }
            } else if (out.Valid) {
                nx = out.y;
                ny = -out.x;
            } else if (in.Valid) {
                nx = in.y;
                ny = -in.x;
            }
            const int32_t sx = Calc::RoundToCoordinate(nx * d * scale);
            const int32_t sy = Calc::RoundToCoordinate(ny * d * scale);
            auto shift = [&](uint32_t k) {
                moved.Poly[k].x = Calc::Wrap32(int64_t(Poly[k].x) + sx);
                moved.Poly[k].y = Calc::Wrap32(int64_t(Poly[k].y) + sy);
            };
            shift(i);
            if (i + 1 < end && IsBez1Flag(i + 1))
                shift(i + 1);
            if (i >= start + 1 && IsBez2Flag(i - 1))
                shift(i - 1);
        }
        start = end;
    }
    return true;
}
