// RouteClearance.cpp — keeping a drawn route line off the impassable features.
#include "course/RouteClearance.h"

#include <algorithm>
#include <cmath>

#include "course/ExtractFeaturesFromRaster.h"
#include "course/RouteAnalyzer.h"
#include "course/RouteGraph.h"

namespace CsAnalyzeRoute {

namespace {

constexpr double RclUnitsPerMm = 25600;

struct TRclGrid {
    const Calc::TBooleanImageArray& Cells;
    int32_t Rows = 0, Cols = 0;
    double X0 = 0, Y0 = 0, Pw = 0, Ph = 0;   // centre and pixel size in map units

    explicit TRclGrid(const TRouteAnalyzer& a) : Cells(a.ImpassableArray)
    {
        Rows = int32_t(Cells.size());
        Cols = Rows ? int32_t(Cells[0].size()) : 0;
        const auto& pos = ExtractFeaturesFromRaster::TRasterPosition::Of(a.RasterParString);
        X0 = pos.X0;
        Y0 = pos.Y0;
        Pw = pos.U * RclUnitsPerMm;
        Ph = pos.V * RclUnitsPerMm;
    }
    bool Usable() const { return Rows > 0 && Cols > 0 && Pw > 0 && Ph > 0; }
    double CentreX(int32_t col) const { return X0 + Pw * (col - (Cols - 1) / 2.0); }
    double CentreY(int32_t row) const { return Y0 + Ph * ((Rows - 1) / 2.0 - row); }
    void Cell(double x, double y, int32_t& row, int32_t& col) const
    {
        col = int32_t(std::lround((x - (X0 - Pw * (Cols - 1) / 2.0)) / Pw));
        row = Rows - 1 - int32_t(std::lround((y - (Y0 - Ph * (Rows - 1) / 2.0)) / Ph));
    }
    bool Blocked(int32_t row, int32_t col) const
    {
        return row >= 0 && row < Rows && col >= 0 && col < Cols && Cells[size_t(row)][size_t(col)];
    }
};

double RclDistance(const TRclGrid& g, double px, double py, double reach, double& dirX, double& dirY)
{
    dirX = dirY = 0;
    int32_t row = 0, col = 0;
    g.Cell(px, py, row, col);
    const int32_t kr = int32_t(std::ceil(reach / g.Ph)) + 1, kc = int32_t(std::ceil(reach / g.Pw)) + 1;
    double best = reach + 1;
    for (int32_t r = row - kr; r <= row + kr; ++r)
        for (int32_t c = col - kc; c <= col + kc; ++c) {
            if (!g.Blocked(r, c))
                continue;
            // The nearest point of the cell's square.
            const double cx = g.CentreX(c), cy = g.CentreY(r);
            const double nx = std::clamp(px, cx - g.Pw / 2, cx + g.Pw / 2),
                         ny = std::clamp(py, cy - g.Ph / 2, cy + g.Ph / 2);
            double vx = px - nx, vy = py - ny;
            double d = std::hypot(vx, vy);
            if (d == 0) {
                // Inside the cell: away from its centre.
                vx = px - cx;
                vy = py - cy;
            }
            if (d < best) {
                best = d;
                const double len = std::hypot(vx, vy);
                dirX = len > 0 ? vx / len : 0;
                dirY = len > 0 ? vy / len : 0;
            }
        }
    return best;
}

bool RclSees(const TRouteAnalyzer& a, const TRclGrid& g, TPoint p, TPoint q)
{
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    g.Cell(p.x, p.y, r1, c1);
    g.Cell(q.x, q.y, r2, c2);
    return !g.Blocked(r1, c1) && !g.Blocked(r2, c2) && CheckVisibility(a, r1, c1, r2, c2);
}

// The point of segment p-q that comes nearest to the features, farther than
// `keep` from both the leg's ends; its distance, or clearance+1 when none is nearer.
double RclWorstOfSegment(const TRclGrid& g, TPoint p, TPoint q, TPoint legStart, TPoint legEnd, double keep,
                         double clearance, TPoint& worst, double& dirX, double& dirY)
{
    const double len = std::hypot(double(q.x) - p.x, double(q.y) - p.y);
    const double step = std::max(1.0, std::min(g.Pw, g.Ph) / 2);
    const int32_t n = int32_t(std::ceil(len / step));
    double best = clearance + 1;
    for (int32_t i = 1; i < n; ++i) {
        const double t = double(i) / n;
        const double x = p.x + (q.x - p.x) * t, y = p.y + (q.y - p.y) * t;
        if (std::hypot(x - legStart.x, y - legStart.y) < keep || std::hypot(x - legEnd.x, y - legEnd.y) < keep)
            continue;
        double dx = 0, dy = 0;
        const double d = RclDistance(g, x, y, clearance, dx, dy);
        if (d < best && (dx != 0 || dy != 0)) {
            best = d;
            worst = TPoint{int32_t(std::lround(x)), int32_t(std::lround(y))};
            dirX = dx;
            dirY = dy;
        }
    }
    return best;
}

}

double ImpassableDistance(const TRouteAnalyzer& a, TPoint p, double reach, double& dirX, double& dirY)
{
    const TRclGrid g(a);
    dirX = dirY = 0;
    if (!g.Usable())
        return reach + 1;
    return RclDistance(g, p.x, p.y, reach, dirX, dirY);
}

void KeepRouteClearance(const TRouteAnalyzer& a, std::vector<TPoint>& points)
{
    const TRclGrid g(a);
    if (!g.Usable() || points.size() < 2)
        return;
    const TPoint legStart = points.front(), legEnd = points.back();
    // A blocked cell stands for a feature whose edge may lie up to half a
    // cell beyond the cell's square: the line keeps the clearance from that.
    const double clearance = RouteClearance + std::max(g.Pw, g.Ph) / 2;
    // The leg's own ends may lie by a feature (a control on a wall): their
    // first stretch is left alone.
    const double keep = clearance + std::max(g.Pw, g.Ph);
    // Rounding and the raster's own steps: a cut of less than this is none.
    const double tolerance = 256;   // 0.01 mm
    // Inner vertices (graph nodes) too near a feature move out first.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const TPoint p = points[i];
        if (std::hypot(double(p.x) - legStart.x, double(p.y) - legStart.y) < keep
            || std::hypot(double(p.x) - legEnd.x, double(p.y) - legEnd.y) < keep)
            continue;
        double dx = 0, dy = 0;
        const double d = RclDistance(g, p.x, p.y, clearance, dx, dy);
        if (d >= clearance - tolerance || (dx == 0 && dy == 0))
            continue;
        const double push = clearance - d + tolerance;
        const TPoint v{int32_t(std::lround(p.x + dx * push)) & CoordinateMask,
                       int32_t(std::lround(p.y + dy * push)) & CoordinateMask};
        double vdx = 0, vdy = 0;
        if (RclDistance(g, v.x, v.y, clearance, vdx, vdy) > d + tolerance && RclSees(a, g, points[i - 1], v)
            && RclSees(a, g, v, points[i + 1]))
            points[i] = v;
    }
    const size_t limit = points.size() * 4 + 16;
    size_t added = 0;
    for (size_t i = 0; i + 1 < points.size() && added < limit;) {
        TPoint worst{};
        double dx = 0, dy = 0;
        const double d =
            RclWorstOfSegment(g, points[i], points[i + 1], legStart, legEnd, keep, clearance, worst, dx, dy);
        if (d >= clearance - tolerance) {
            ++i;
            continue;
        }
        // Pushed out to the clearance, a little more when the push leans.
        const double push = clearance - d + tolerance;
        const TPoint v{int32_t(std::lround(worst.x + dx * push)), int32_t(std::lround(worst.y + dy * push))};
        double vdx = 0, vdy = 0;
        const double dv = RclDistance(g, v.x, v.y, clearance, vdx, vdy);
        if (dv <= d + tolerance || !RclSees(a, g, points[i], v) || !RclSees(a, g, v, points[i + 1])) {
            ++i;   // a narrow gap: the line stays where it is
            continue;
        }
        points.insert(points.begin() + std::ptrdiff_t(i) + 1, TPoint{v.x & CoordinateMask, v.y & CoordinateMask});
        ++added;
    }
}

}
