// PolylineToCurve.h — turning the straight segments of lines, areas and line
// texts into cubic curves: runs are split at their farthest vertex until one
// cubic passes within the tolerance of every vertex; the second mode keeps
// long straight stretches straight and rounds the corners between them.
#pragma once
#include <cstdint>
#include <vector>

#include "document/MapCoordinate.h"

class TZelkObject;

namespace PolylineToCurve {

// The output and the state of one fitting.
struct TPolyline2Curve {
    TDPoly OutPoly;
    uint32_t OutCount = 0;
    uint32_t FirstIndex = 0;   // the vertex range of the run being fitted
    uint32_t LastIndex = 0;
    int32_t Tolerance = 0;     // allowed distance of a vertex from the curve, 1/256 map unit
    bool ClosedEnd = false;    // a fitted piece reached LastIndex
};
extern TPolyline2Curve Polyline2Curve;

// A vertex range of the object being drawn that the freehand tool drew freehand.
struct TRange {
    uint32_t First = 0;
    uint32_t Last = 0;
};
constexpr size_t MaxFreehandRanges = 257;
// The freehand tool fills the list while it draws; the conversion reads it.
extern std::vector<TRange> FreehandRanges;

// An angle not given.
constexpr double NoAngle = -1000;

// Whether pt lies within the tolerance of the cubic curve[0..3].
bool IsPointNearCurve(TPoint pt, const TPoint curve[4]);

// One cubic for the run first..last of obj; on success its two control
// points and end are appended to the output.
bool CheckSeg(const TZelkObject& obj, uint32_t first, uint32_t last, double startAngle, double endAngle,
              int32_t tangentPercent, bool atStart, bool atEnd, bool keepEndAngles, bool keepIncontinuity,
              int32_t maxAngle);

// Fits the run first..last, splitting it until each piece passes CheckSeg.
void SegToCurve(const TZelkObject& obj, uint32_t first, uint32_t last, double startAngle, double endAngle,
                int32_t tangentPercent, bool keepEndAngles, bool keepIncontinuity, int32_t maxAngle);

// Converts a line, area or line text of more than two vertices in place
// (the edit object, for the commands). Other objects are left alone.
void ObjectToCurve(TZelkObject& obj, int32_t tangentPercent, bool keepEndAngles, bool keepIncontinuity,
                   int32_t maxAngle);

// Converts the recorded freehand ranges of obj; false when nothing was
// fitted (no ranges, or a failure, reported).
bool FreehandToCurve(TZelkObject& obj);

// The straight parts of the second mode: an entry s keeps the segment s → s+1 straight.
struct TPolyLine2CurveByKeepingStraightParts {
    std::vector<uint32_t>* StraightPartStarts = nullptr;
    void Init();
    void Reset();
    bool Contains(uint32_t s) const;
    void Add(uint32_t s);
};
extern TPolyLine2CurveByKeepingStraightParts PolyLine2CurveByKeepingStraightParts;

// Smooths obj lightly, rounds its corners between long segments and fills
// the straight-part list.
void PrepareForKeepingStraightPart(TZelkObject& obj);
// Converts obj in place, keeping its long straight segments straight.
void ObjectToCurveByKeepingStraightParts(TZelkObject& obj);

// One object by the command's mode (1 keeps straight parts); an area with
// holes ring by ring, only the ring starting at selectedHoleStart when it is
// above 0.
struct TConversion {
    int32_t Mode = 0;
    int32_t TangentPercent = 100;
    bool KeepEndAngles = false;
    bool KeepIncontinuity = false;
    int32_t MaxAngle = 90;
};
void ConvertObject(TZelkObject& obj, const TConversion& c, int32_t selectedHoleStart);

}
