// ToCurve.cpp — curve fitting by splitting a run at its farthest vertex.
#include "geometry/ToCurve.h"

#include <algorithm>
#include <cmath>

#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "settings/Settings.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
// Marks an open angle. CheckSeg tests for values below -900, which no angle in radians comes near.
constexpr double NoAngle = -1000;
constexpr size_t MaxCoordinates = 4000000;

// Poly points at the object's own vertices, which stay unchanged while Out grows, so source
// indices remain valid through a whole fit and its retries.
struct TFit {
    const TDPoly* Poly = nullptr;
    std::vector<TPoint> Out;
    double Tolerance = 0;

    TPoint At(uint32_t i) const { return (*Poly)[i]; }
};

// The x and y integers also carry flag bits; they are masked off before any arithmetic.
double X(const TPoint& p) { return double(p.x & CoordinateMask); }
double Y(const TPoint& p) { return double(p.y & CoordinateMask); }

// The base moved by d along the direction a normal angle stands for.
TPoint OffsetPointNormal(const TPoint& base, double d, double a, int32_t xFlags, int32_t yFlags)
{
    // Angle 0 moves the point by d in +y and Pi/2 moves it by d in -x: the angle names the normal
    // of the direction, not the direction itself. The flags are added after rounding.
    return {Calc::RoundToCoordinate(X(base) - d * std::sin(a)) | xFlags,
            Calc::RoundToCoordinate(Y(base) + d * std::cos(a)) | yFlags};
}

struct TD {
    double x, y;
};

bool IsPointNearCurve(const TD& pt, const TD c[4], double t, int depth)
{
    const double x1 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x2 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const double y1 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y2 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    // A cubic never leaves the bounding box of its four control points, so a point outside the box
    // grown by t cannot be near this piece.
    if (pt.x < x1 - t || pt.x > x2 + t || pt.y < y1 - t || pt.y > y2 + t)
        return false;
    // The callers start at depth 1, so a curve is halved at most 14 times. The final test compares
    // x and y separately, which makes the tolerance a square around the piece's middle.
    if (depth > 14 || (x2 - x1 <= t && y2 - y1 <= t)) {
        const TD m{(c[0].x + c[3].x) / 2, (c[0].y + c[3].y) / 2};
        return std::fabs(pt.x - m.x) <= t && std::fabs(pt.y - m.y) <= t;
    }
    // De Casteljau halving: s is the curve point at parameter 0.5 and belongs to both halves.
    const auto mid = [](const TD& a, const TD& b) { return TD{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    const TD p01 = mid(c[0], c[1]), p12 = mid(c[1], c[2]), p23 = mid(c[2], c[3]);
    const TD p012 = mid(p01, p12), p123 = mid(p12, p23), s = mid(p012, p123);
    const TD left[4] = {c[0], p01, p012, s}, right[4] = {s, p123, p23, c[3]};
    return IsPointNearCurve(pt, left, t, depth + 1) || IsPointNearCurve(pt, right, t, depth + 1);
}

// One cubic for the run first..last; appended when every inner vertex lies near it.
bool CheckSeg(TFit& f, uint32_t first, uint32_t last, double startAngle, double endAngle)
{
    const TPoint a = f.At(first), b = f.At(last);
    // Each handle is 0.4 of the chord, so a chord of 1000 puts the control points 400 from the
    // ends.
    const double length = 0.4 * Calc::GetPoint2PointDistance(a, b);
    const double c = Calc::GetNormalAngle(a, b);
    // With both angles open, both handles follow the chord. With one open, it mirrors the other
    // about the chord: chord 0.2 and start 0.5 give the end -0.1, a symmetric arc.
    if (startAngle < -900 && endAngle < -900)
        startAngle = endAngle = c;
    else if (startAngle < -900)
        startAngle = c - (endAngle - c);
    else if (endAngle < -900)
        endAngle = c - (startAngle - c);
    int32_t gx = 0, gy = 0;
    Calc::GetPointGapFlags(a, gx, gy);
    const TPoint c1 = OffsetPointNormal(a, length, startAngle, Bez1Flag | gx, gy);
    // The negative length places the second control point behind b, so the curve arrives at b in
    // the direction of endAngle.
    const TPoint c2 = OffsetPointNormal(b, -length, endAngle, Bez2Flag | gx, gy);
    const TD curve[4] = {{X(a), Y(a)}, {X(c1), Y(c1)}, {X(c2), Y(c2)}, {X(b), Y(b)}};
    // Two adjacent vertices have no inner vertex, so such a run always passes; this is what ends
    // the splitting in SegToCurve.
    for (uint32_t i = first + 1; i < last; ++i)
        if (!IsPointNearCurve({X(f.At(i)), Y(f.At(i))}, curve, f.Tolerance, 1))
            return false;
    // The start a is not added, because the caller has already output it. A failed check returns
    // before this point and leaves Out untouched, so the run can be split and tried again.
    f.Out.push_back(c1);
    f.Out.push_back(c2);
    f.Out.push_back(b);
    return true;
}

void SegToCurve(TFit& f, uint32_t first, uint32_t last, double startAngle, double endAngle)
{
    // Longer runs are split at once, without first trying a single cubic for the whole run.
    if (last <= first + 1) {
        CheckSeg(f, first, last, startAngle, endAngle);
        return;
    }
    const TPoint a = f.At(first), b = f.At(last);
    uint32_t h = first + 1;
    double l;
    double best = -1;
    // When the run returns to its start there is no chord to measure from. The vertex farthest
    // from the start is used, with a tangent at right angles to the line between them.
    if (a == b) {
        for (uint32_t i = first + 1; i < last; ++i) {
            const double d = Calc::GetPoint2PointDistance(a, f.At(i));
            if (d > best) {
                best = d;
                h = i;
            }
        }
        l = Calc::GetNormalAngle(a, f.At(h));
        l = l > 0 ? l - Pi / 2 : l + Pi / 2;
    } else {
        l = Calc::GetNormalAngle(a, b);
        // (cl, sl) is the unit normal of the chord, so the projection gives each vertex's distance
        // from the chord line. Starting best at -1 picks a vertex even when all distances are 0.
        const double cl = std::cos(l), sl = std::sin(l);
        for (uint32_t i = first + 1; i < last; ++i) {
            const double d = std::fabs(cl * (X(f.At(i)) - X(a)) + sl * (Y(f.At(i)) - Y(a)));
            if (d > best) {
                best = d;
                h = i;
            }
        }
    }
    // The tangent must point the way the line runs through h. If the neighbours give 3.0 and l is
    // 0.2, the difference 2.8 exceeds Pi/2 and l is turned by Pi. Since h is an inner vertex, both
    // neighbours lie in the run.
    if (std::fabs(Calc::NormalizeAngleRad(Calc::GetNormalAngle(f.At(h - 1), f.At(h + 1)) - l)) > Pi / 2)
        l = Calc::NormalizeAngleRad(l + Pi);
    // Both halves get the same angle l at h, so the curve passes through it without a corner. The
    // first half must be finished first, as Out is filled in order.
    if (!CheckSeg(f, first, h, startAngle, l))
        SegToCurve(f, first, h, startAngle, l);
    if (!CheckSeg(f, h, last, l, endAngle))
        SegToCurve(f, h, last, l, endAngle);
}

}

namespace ToCurve {

bool FreehandToCurve(TZelkObject& obj)
{
    try {
        if (FreehandParts.empty() || obj.nItem == 0)
            return false;
        TFit f;
        f.Poly = &obj.Poly;
        f.Tolerance = double(ToCurveTolerance) * 256;
        const uint32_t n = obj.nItem;
        for (;;) {
            f.Out.clear();
            f.Out.push_back(obj.Poly[0]);
            // next is the first source vertex not yet dealt with; vertex 0 is already in the
            // output.
            uint32_t next = 1;
            for (const TPart& part : FreehandParts) {
                // A stroke may start on the vertex where the previous one ended: after a stroke
                // ending at 10, next is 11 and a start at 10 is accepted, but 9 is not. The
                // vertices of a skipped stroke are copied unchanged later.
                if (part.First < next - 1 || part.Last >= n || part.Last < part.First)
                    continue;
                for (; next <= part.First; ++next)
                    f.Out.push_back(obj.Poly[next]);
                if (part.Last > part.First + 1)
                    SegToCurve(f, part.First, part.Last, NoAngle, NoAngle);
                else if (part.Last == part.First + 1)
                    f.Out.push_back(obj.Poly[part.Last]);
                next = std::max(next, part.Last + 1);
            }
            for (; next < n; ++next)
                f.Out.push_back(obj.Poly[next]);
            if (f.Out.size() <= MaxCoordinates)
                break;
            f.Tolerance += 1280;
        }
        // AddPoint rewrites the vertices the fit was reading, so this may start only once Out is
        // complete.
        obj.nItem = 0;
        for (const TPoint& p : f.Out)
            obj.AddPoint(p);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ToCurve.FreehandToCurve()"), QString::fromUtf8(e.what()));
        return false;
    }
}

}
