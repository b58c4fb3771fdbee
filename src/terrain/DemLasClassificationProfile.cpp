// DemLasClassificationProfile.cpp — collecting and drawing the cross profile.
#include "terrain/DemLasClassificationProfile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <QLocale>

#include "coords/Scale.h"
#include "geometry/Calc.h"

namespace DemLasClassificationProfile {

TFPoint ProjectPointOnSegment(const TFPoint& q, const TFPoint& p1, const TFPoint& p2)
{
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double l2 = dx * dx + dy * dy;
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

int SideOfLine(const TFPoint& p1, const TFPoint& p2, const TFPoint& q)
{
    const double cross = (p2.x - p1.x) * (q.y - p1.y) - (p2.y - p1.y) * (q.x - p1.x);
    return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

std::vector<TProfilePoint> Collect(const TKmdLas& las, const TScaleAndCooSystem& cs, const TFPoint& p1,
                                   const TFPoint& p2, double width)
{
    std::vector<TProfilePoint> out;
    const double L = std::hypot(p2.x - p1.x, p2.y - p1.y);
    if (!(L > 0) || !(width >= 0))
        return out;
    // Only the cells under the strip (and the points in no cell) can hold its
    // points; they are taken again in file order.
    std::vector<uint32_t> candidates;
    const TSpatialIndex& ix = las.SpatialIndex;
    if (ix.Width > 0 && ix.Height > 0 && !ix.CellStart.empty()) {
        const double margin = width + 1;
        const int64_t c0 = std::max<int64_t>(0, int64_t(std::floor(std::min(p1.x, p2.x) - margin)) - ix.EastingMin);
        const int64_t c1 = std::min<int64_t>(ix.Width, int64_t(std::ceil(std::max(p1.x, p2.x) + margin)) - ix.EastingMin + 1);
        const int64_t r0 = std::max<int64_t>(0, int64_t(std::floor(std::min(p1.y, p2.y) - margin)) - ix.NorthingMin);
        const int64_t r1 = std::min<int64_t>(ix.Height, int64_t(std::ceil(std::max(p1.y, p2.y) + margin)) - ix.NorthingMin + 1);
        for (int64_t r = r0; r < r1 && c0 < c1; ++r)
            candidates.insert(candidates.end(), ix.PointIndex.begin() + ix.CellStart[size_t(r * ix.Width + c0)],
                              ix.PointIndex.begin() + ix.CellStart[size_t(r * ix.Width + c1)]);
    }
    candidates.insert(candidates.end(), ix.Outside.begin(), ix.Outside.end());
    std::sort(candidates.begin(), candidates.end());

    const double segmentAngle = Calc::GetAngleFromDelta(p2.x - p1.x, p2.y - p1.y);
    for (const uint32_t i : candidates) {
        const TLasPointRecord& p = las.Points[i];
        const uint8_t cls = p.Classification;
        if (cls > 18 || !las.LasClassificationArray[cls].IsChecked)
            continue;
        const TFPoint q = Zelk2RealWorld(cs, TPoint{p.x, p.y});
        const TFPoint f = ProjectPointOnSegment(q, p1, p2);
        const double d1 = std::hypot(f.x - p1.x, f.y - p1.y), d2 = std::hypot(q.x - f.x, q.y - f.y);
        if (d1 > L || d2 > width || SideOfLine(p1, p2, q) != 1)
            continue;
        // Angles compare around the circle: a segment due west has angles near
        // both +pi and -pi along it.
        double diff = std::abs(segmentAngle - Calc::GetAngleFromDelta(f.x - p1.x, f.y - p1.y));
        if (diff > std::numbers::pi)
            diff = 2 * std::numbers::pi - diff;
        if (diff > 0.1)
            continue;
        out.push_back({d1, p.z / 100.0, cls});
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
    const double s = std::min(W / length, H / (dz * 2));
    const int offset = H - int(std::nearbyint(s * dz * 2));
    // Row 0 is the bottom line; 3 bytes a pixel, blue, green, red.
    std::vector<uint8_t> bgr(size_t(W) * size_t(H) * 3, 255);
    const auto at = [&](int r, int c) { return bgr.data() + (size_t(r) * size_t(W) + size_t(c)) * 3; };
    for (const TProfilePoint& p : points) {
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
    if (picture.PixelSize < 0.3)
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W - 2; ++c) {
                if (!IsWhitePixel(at(r, c)) && IsWhitePixel(at(r, c + 1))) {
                    std::copy_n(at(r, c), 3, at(r, c + 1));
                    ++c;
                }
                if (picture.PixelSize < 0.2 && c > 0 && !IsWhitePixel(at(r, c)) && IsWhitePixel(at(r, c - 1)))
                    std::copy_n(at(r, c), 3, at(r, c - 1));
            }
    picture.Image = QImage(W, H, QImage::Format_RGB888);
    for (int r = 0; r < H; ++r) {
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

QString StatusText(double length, double heightDifference, size_t usedPoints, double seconds, double pixelSize)
{
    return QStringLiteral("Cross profile length: ") + QString::number(length, 'f', 1) + QStringLiteral("m  |  ") +
           QStringLiteral("Height difference: ") + QString::number(heightDifference, 'f', 1) + QStringLiteral("m  |  ") +
           QStringLiteral("Used points: ") + QLocale().toString(qulonglong(usedPoints)) + QStringLiteral("  |  ") +
           QStringLiteral("Rendering time: ") + QString::number(seconds, 'f', 4) + QStringLiteral("sec  |  ") +
           QStringLiteral("Pixel size: ") + QString::number(pixelSize, 'f', 2) + QStringLiteral("m");
}

}
