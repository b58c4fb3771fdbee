// BackgroundMapAdjust.h — fitting a raster background map onto the map by
// pairs of points: a point on the raster, then the map point where it
// belongs. One pair moves the raster, two move, turn and scale it uniformly,
// three to twelve fit a full affine placement by least squares.
//
// The placement is the record's x, y (centre, mm), u, v (pixel size, mm),
// a, b (directions of the two axes, degrees): a raster point (i, j) pixels
// from the centre (j up) lies at
//     X = x + u·cos(a)·i − v·sin(b)·j,   Y = y + u·sin(a)·i + v·cos(b)·j.
#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>
#include <QString>

#include "document/MapCoordinate.h"

class TKmd;

namespace BackgroundMapAdjust {

constexpr int MaxPairs = 12;
constexpr int HelpContext = 1298;

// The placement in map units per pixel and radians.
struct TPlacement {
    double x = 0, y = 0;   // whole map units
    double u = 2560, v = 2560;
    double a = 0, b = 0;
    double m11() const;
    double m12() const;
    double m21() const;
    double m22() const;
};
// A record's placement; an absent pixel size is 0.1 mm, an absent b is a, a
// pixel size of 0 becomes one map unit.
TPlacement ReadPlacement(const QString& record);
// Writes x, y (6 decimals), a, b (8), u, v (10) and makes the record visible.
void WritePlacement(QString& record, const TPlacement& p);

// The raster point (pixels from the centre) under a map point.
bool RasterPoint(const TPlacement& p, double X, double Y, double& i, double& j);

struct TPair {
    double i = 0, j = 0;   // raster point, pixels from the centre
    double X = 0, Y = 0;   // map point, whole map units
};

enum class TFit { Done, TooClose, Failed };
// The placement that takes the raster points of the pairs onto their map
// points; p keeps its value unless the result is Done. TooClose: two pairs
// whose points coincide, or raster points all on one line.
TFit FitPlacement(TPlacement& p, const std::vector<TPair>& pairs);

// The raster background maps the command offers: visible, no map files; the
// bare file name with the list position.
std::vector<std::pair<QString, int>> Candidates(const TKmd& kmd);
// The entry to preselect: the one named like the last adjusted map, else the first.
int PreselectedCandidate(const std::vector<std::pair<QString, int>>& candidates, const QString& lastAdjusted);

// ---- The tool's state ---------------------------------------------------------
struct TAdjustment {
    int Index = -1;              // list position of the adjusted map
    TPlacement Placement;
    std::array<TPair, MaxPairs> Pairs{};
    int Count = 0;               // complete pairs
    int Phase = 0;               // 0: a raster point comes next, 1: its map point
    bool FullTableTried = false; // the fit after the last pair ran (and failed: the tool stays)
};
TAdjustment& Adjustment();

// Reads the placement of item index and starts with no pairs; false when
// the item is not there.
bool Start(const TKmd& kmd, int index);
// A click at a map point; false when the table is full and the click has no place.
bool Click(const TPoint& mapPoint);
// Fits the complete pairs and, when that works, writes the record with an
// undo step; false (after the box that says why) when the tool stays.
bool Apply(TKmd& kmd);

}
