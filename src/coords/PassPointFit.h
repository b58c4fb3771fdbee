// PassPointFit.h — the fit of a map onto pass points: a shift for one pair,
// a similarity (Helmert) for two, a least-squares affine for three or more.
#pragma once
#include <cstdint>
#include <span>

namespace PassPointFit {

// One map point and the place it belongs, in map units.
struct TPassPointPair {
    double MapX = 0, MapY = 0;
    double RefX = 0, RefY = 0;
    bool Valid = false;
};

// X = a5 + a1·x + a2·y, Y = a6 + a3·x + a4·y; r the similarity's turn (radians).
struct TTransformation {
    double a1 = 1, a2 = 0, a3 = 0, a4 = 1, a5 = 0, a6 = 0;
    double r = 0;
    int Pairs = 0;   // the pairs it was fitted on: 1 shift, 2 Helmert, 3+ affine
    void Apply(double x, double y, double& X, double& Y) const
    {
        X = a5 + a1 * x + a2 * y;
        Y = a6 + a3 * x + a4 * y;
    }
};

enum class TFit { Ok, TooFewPairs, TooClose, Failed };

// Direction of (dx, dy) in radians, counter-clockwise from the x axis; a
// vertical or null vector is ±π/2.
double VectorAngle(double dx, double dy);

// A transformed coordinate on the map's grid: nearest integer, ties to
// even, then the 8 flag bits cleared. Only for values inside ±2^31.
int32_t RoundCoordinate(double v);

TTransformation Shift(const TPassPointPair& pair);
// From the first two pairs; both map and both reference points must differ.
TFit Helmert(std::span<const TPassPointPair> pairs, TTransformation& t);
// From every valid pair; the map points must span an area.
TFit Affine(std::span<const TPassPointPair> pairs, TTransformation& t);

}
