// ToCurve.h — fitting cubic curves to runs of straight segments: the
// freehand strokes of a just-drawn object, listed part by part.
#pragma once
#include <cstdint>
#include <vector>

class TZelkObject;

namespace ToCurve {

// One freehand stroke of the object being drawn: its first and last coordinate.
struct TPart {
    uint32_t First = 0;
    uint32_t Last = 0;
};
// The strokes of the object the freehand tool draws, in order; the tool
// fills the list, the smoothing reads it.
inline std::vector<TPart> FreehandParts;

// Replaces each listed part of obj by cubic curves that pass within the
// setting ToCurveTolerance (0.01 mm) of its vertices; the tolerance grows by
// 5 mm steps until the result fits 4,000,000 coordinates. False when
// nothing was fitted (no parts, or a failure, reported).
bool FreehandToCurve(TZelkObject& obj);

}
