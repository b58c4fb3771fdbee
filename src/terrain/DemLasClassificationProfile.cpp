// DemLasClassificationProfile.cpp — collecting and drawing the cross profile.
#include "terrain/DemLasClassificationProfile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <QLocale>

#include "coords/Scale.h"
#include "geometry/Calc.h"

namespace DemLasClassificationProfile {

// The parameter t is the dot product of q - p1 with the segment over its squared length, so 0 is
// p1 and 1 is p2. For p1 (0, 0), p2 (10, 0) and q (3, 4), t is 30 / 100 = 0.3 and the foot (3, 0);
// for q (-2, 4), t is -0.2 and p1 itself is returned.
TFPoint ProjectPointOnSegment(const TFPoint& q, const TFPoint& p1, const TFPoint& p2)
{
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double l2 = dx * dx + dy * dy;
    // Both ends in one place leave no direction, and the division by l2 below would be 0 / 0.
    if (l2 == 0)
        return p1;
    const double t = ((q.x - p1.x) * dx + (q.y - p1.y) * dy) / l2;
    if (t < 0)
        return p1;
    if (t > 1)
        return p2;
    TFPoint f;
    f.x = p1.x + t * dx;
    f.y = p1.y + t * dy;
    return f;
}

// The sign of the cross product of p2 - p1 and q - p1 gives the side: for p1 (0, 0), p2 (10, 0)
// and q (3, 4) it is 10 * 4 - 0 * 3 = 40, so 1. There is no tolerance: only an exact 0 counts as
// on the line.
int SideOfLine(const TFPoint& p1, const TFPoint& p2, const TFPoint& q)
{
    const double cross = (p2.x - p1.x) * (q.y - p1.y) - (p2.y - p1.y) * (q.x - p1.x);
    return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

namespace {

// The map's conversion to real-world metres is affine: taken from three
// points once, then applied to every point without the settings' lookups.
struct TMapToRealWorld {
    // X0 and Y0 are the origin's position in metres; Xx and Xy are the easting and northing gained
    // per map unit in x, Yx and Yy those per unit in y.
    double X0 = 0, Y0 = 0, Xx = 0, Xy = 0, Yx = 0, Yy = 0;
    explicit TMapToRealWorld(const TScaleAndCooSystem& cs)
    {
        // A long step keeps rounding in the converted positions small once it is divided down to
        // one unit, and dividing by a power of two adds no rounding of its own.
        constexpr int32_t Step = 1 << 20;
        const TFPoint o = Zelk2RealWorld(cs, TPoint{0, 0});
        const TFPoint ex = Zelk2RealWorld(cs, TPoint{Step, 0}), ey = Zelk2RealWorld(cs, TPoint{0, Step});
        X0 = o.x;
        Y0 = o.y;
        Xx = (ex.x - o.x) / Step;
        Xy = (ex.y - o.y) / Step;
        Yx = (ey.x - o.x) / Step;
        Yy = (ey.y - o.y) / Step;
    }
    TFPoint operator()(int32_t x, int32_t y) const
    {
        // Only the bits inside CoordinateMask are position; the others must be dropped before the
        // value is used as a number.
        const double mx = double(x & CoordinateMask), my = double(y & CoordinateMask);
        TFPoint r;
        r.x = X0 + mx * Xx + my * Yx;
        r.y = Y0 + mx * Xy + my * Yy;
        return r;
    }
};

}

std::vector<TProfilePoint> Collect(const TKmdLas& las, const TScaleAndCooSystem& cs, const TFPoint& p1,
                                   const TFPoint& p2, double width)
{
    std::vector<TProfilePoint> out;
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double L = std::hypot(dx, dy);
    // Written as negated comparisons so that a NaN length or width is refused as well.
    if (!(L > 0) || !(width >= 0) || las.Points.empty())
        return out;
    // Only the cells under the strip on the left, with the half discs of the
    // width around both ends, can hold its points (and the points in no cell).
    const double ux = dx / L, uy = dy / L, nx = -uy * width, ny = ux * width;
    // Corners of the strip, lengthened by width at both ends. For p1 (0, 0), p2 (10, 0) and width
    // 2 they are (-2, 0), (12, 0), (-2, 2) and (12, 2); nothing lies below the line, as points on
    // the right are not taken.
    const double ends[4][2] = {{p1.x - ux * width, p1.y - uy * width}, {p2.x + ux * width, p2.y + uy * width},
                               {p1.x - ux * width + nx, p1.y - uy * width + ny}, {p2.x + ux * width + nx, p2.y + uy * width + ny}};
    double e0 = ends[0][0], e1 = e0, n0 = ends[0][1], n1 = n0;
    for (const auto& e : ends) {
        e0 = std::min(e0, e[0]);
        e1 = std::max(e1, e[0]);
        n0 = std::min(n0, e[1]);
        n1 = std::max(n1, e[1]);
    }
    const TMapToRealWorld toRealWorld(cs);
    const double segmentAngle = Calc::GetAngleFromDelta(dx, dy);
    // Whether a point is used; the foot and distances of a used one.
    const auto used = [&](uint32_t i, TProfilePoint& point) {
        const TLasPointRecord& p = las.Points[i];
        const uint8_t cls = p.Classification;
        // The range test has to come first, as the class is the index into the table.
        if (cls > 18 || !las.LasClassificationArray[cls].IsChecked)
            return false;
        const TFPoint q = toRealWorld(p.x, p.y);
        if (SideOfLine(p1, p2, q) != 1)
            return false;
        const TFPoint f = ProjectPointOnSegment(q, p1, p2);
        const double d1 = std::hypot(f.x - p1.x, f.y - p1.y);
        // The foot is held to the segment, so the distance to it is round beyond the ends: a point
        // past P2 still passes within width and is drawn at distance L.
        if (d1 > L || std::hypot(q.x - f.x, q.y - f.y) > width)
            return false;
        // The foot's direction is the segment's unless the foot is P1 (the
        // angle of no vector is -pi/2); angles compare around the circle.
        if (f.x == p1.x && f.y == p1.y) {
            // The plain difference can exceed half a turn: 3.1 against -pi/2 gives 4.67, which the
            // next step turns into 1.61.
            double diff = std::abs(segmentAngle - Calc::GetAngleFromDelta(0, 0));
            if (diff > std::numbers::pi)
                diff = 2 * std::numbers::pi - diff;
            if (diff > 0.1)
                return false;
        }
        point = {d1, p.z / 100.0, cls};
        return true;
    };
    // The used points marked, then taken again in file order.
    std::vector<uint64_t> marks(las.Points.size() / 64 + 1, 0);
    TProfilePoint scratch;
    // One bit per point: point 130 is bit 2 of word 2. The cells deliver points in grid order, and
    // reading the bits upwards later restores file order; a point tested twice would still come
    // out once.
    const auto test = [&](uint32_t i) {
        if (used(i, scratch))
            marks[i / 64] |= uint64_t(1) << (i % 64);
    };
    const TSpatialIndex& ix = las.SpatialIndex;
    if (ix.Width > 0 && ix.Height > 0 && !ix.CellStart.empty()) {
        // Columns and rows are 1 m cells counted from the index's south-west corner, as half-open
        // ranges cut to the grid. With e0 = 1000.4, e1 = 1010.2 and EastingMin = 990, c0 is 999 -
        // 990 = 9 and c1 is 1012 - 990 + 1 = 23, so columns 9 to 22 are read.
        const int64_t c0 = std::max<int64_t>(0, int64_t(std::floor(e0 - 1)) - ix.EastingMin);
        const int64_t c1 = std::min<int64_t>(ix.Width, int64_t(std::ceil(e1 + 1)) - ix.EastingMin + 1);
        const int64_t r0 = std::max<int64_t>(0, int64_t(std::floor(n0 - 1)) - ix.NorthingMin);
        const int64_t r1 = std::min<int64_t>(ix.Height, int64_t(std::ceil(n1 + 1)) - ix.NorthingMin + 1);
        // Cells of a row lie one after another in PointIndex, so one range covers c0 to c1 - 1.
        // When c1 equals Width it reads the next row's start, which for the last row needs one
        // closing entry in CellStart. The test c0 < c1 skips a box beside the grid.
        for (int64_t r = r0; r < r1 && c0 < c1; ++r)
            for (size_t k = ix.CellStart[size_t(r * ix.Width + c0)]; k < ix.CellStart[size_t(r * ix.Width + c1)]; ++k)
                test(ix.PointIndex[k]);
    }
    for (const uint32_t i : ix.Outside)
        test(i);
    for (size_t w = 0; w < marks.size(); ++w)
        for (uint64_t bits = marks[w]; bits; bits &= bits - 1) {
            // The lowest set bit gives the next index, and bits &= bits - 1 then clears it, so the
            // indices come out ascending.
            const uint32_t i = uint32_t(w * 64 + size_t(std::countr_zero(bits)));
            // The point is worked out a second time rather than kept from the first pass; the
            // marks need just one bit each.
            if (used(i, scratch))
                out.push_back(scratch);
        }
    return out;
}

bool Render(const TKmdLas& las, const std::vector<TProfilePoint>& points, double length, int W, int H,
            TProfilePicture& picture)
{
    if (points.empty() || !(length > 0) || W < 1 || H < 1)
        return false;
    double zmin = points[0].Height, zmax = zmin;
    for (const TProfilePoint& p : points) {
        zmin = std::min(zmin, p.Height);
        zmax = std::max(zmax, p.Height);
    }
    picture.HeightDifference = zmax - zmin;
    // One height alone is drawn over a range of 1 m.
    const double dz = zmax > zmin ? zmax - zmin : 1.0;
    // Pixels per metre, the smaller of what fits the width and what fits the height, with heights
    // drawn at twice the scale of distances. For length 100, W 1000, H 200 and dz 5 it is min(10,
    // 20) = 10.
    const double s = std::min(W / length, H / (dz * 2));
    // Unused rows go below the profile: in that example 200 - 100 = 100, so the lowest point is at
    // row 100 and the highest reaches row 200, which is folded into row 199 below.
    const int offset = H - int(std::nearbyint(s * dz * 2));
    // Row 0 is the bottom line; 3 bytes a pixel, blue, green, red.
    std::vector<uint8_t> bgr(size_t(W) * size_t(H) * 3, 255);
    const auto at = [&](int r, int c) { return bgr.data() + (size_t(r) * size_t(W) + size_t(c)) * 3; };
    for (const TProfilePoint& p : points) {
        // A point at the far end can round to column W, one past the last.
        const int c = std::min(W - 1, int(std::nearbyint(s * p.Distance)));
        int r = int(std::nearbyint(s * (p.Height - zmin) * 2)) + offset;
        if (r == H)
            r = H - 1;
        else if (r == 1)
            r = 2;
        r = std::clamp(r, 0, H - 1);
        const TRgb24Bit& rgb = las.LasClassificationArray[std::min<int>(p.Class, 18)].ColorRgb;
        uint8_t* px = at(r, std::max(0, c));
        px[0] = rgb.Blue;
        px[1] = rgb.Green;
        px[2] = rgb.Red;
    }
    picture.PixelSize = 1 / s;
    // White stands for an empty pixel here. Stopping at W - 2 keeps c + 1 inside the row.
    if (picture.PixelSize < 0.3)
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W - 2; ++c) {
                if (!IsWhitePixel(at(r, c)) && IsWhitePixel(at(r, c + 1))) {
                    std::copy_n(at(r, c), 3, at(r, c + 1));
                    // Steps over the pixel just filled; otherwise it would count as coloured in
                    // the next round and the colour would run on along the row.
                    ++c;
                }
                if (picture.PixelSize < 0.2 && c > 0 && !IsWhitePixel(at(r, c)) && IsWhitePixel(at(r, c - 1)))
                    std::copy_n(at(r, c), 3, at(r, c - 1));
            }
    picture.Image = QImage(W, H, QImage::Format_RGB888);
    for (int r = 0; r < H; ++r) {
        // Row 0 is the bottom here but the top in QImage, so the rows are flipped. Each line is
        // fetched by scanLine because QImage may pad its lines.
        uchar* line = picture.Image.scanLine(H - 1 - r);
        for (int c = 0; c < W; ++c) {
            const uint8_t* px = at(r, c);
            line[3 * c] = px[2];
            line[3 * c + 1] = px[1];
            line[3 * c + 2] = px[0];
        }
    }
    return true;
}

// QString::number ignores the locale, while the point count goes through QLocale and takes the
// grouping of the default locale.
QString StatusText(double length, double heightDifference, size_t usedPoints, double seconds, double pixelSize)
{
    return QStringLiteral("Cross profile length: ") + QString::number(length, 'f', 1) + QStringLiteral("m  |  ") +
           QStringLiteral("Height difference: ") + QString::number(heightDifference, 'f', 1) + QStringLiteral("m  |  ") +
           QStringLiteral("Used points: ") + QLocale().toString(qulonglong(usedPoints)) + QStringLiteral("  |  ") +
           QStringLiteral("Rendering time: ") + QString::number(seconds, 'f', 4) + QStringLiteral("sec  |  ") +
           QStringLiteral("Pixel size: ") + QString::number(pixelSize, 'f', 2) + QStringLiteral("m");
}

}
