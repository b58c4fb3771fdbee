// RectifyObjects.h — Topology > Rectify Objects without its window: the
// straight edges of lines and areas (buildings, mostly) made exactly parallel
// or perpendicular to one principal direction per object, optionally turned
// onto a reference line and placed at a distance from it. The segment list and
// the principal directions serve the building generalisation too. The
// modeless window is tools/RectifyObjectsDlg.
#pragma once
#include <cstdint>
#include <vector>

#include "document/MapCoordinate.h"

class TZelkObject;

namespace RectifyObjects {

// One straight segment of the object being rectified.
struct TRectifySegment {
    int32_t StartIndex = -1;
    int32_t EndIndex = 0;
    TPoint MidPoint{};          // flags cleared
    int32_t Length = 0;         // map units
    double Angle = 0;           // radians, from the first vertex to the last
    double NewAngle = 0;        // after snapping
    bool ToRectify = false;
    // The new places of the two vertices; a flag says whether each is set, so
    // the map origin is a place like any other.
    TPoint NewStart{};
    TPoint NewEnd{};
    bool HasNewStart = false;
    bool HasNewEnd = false;
};

// Rebuilt from the edit object by every CalculateRectifyList; callers read it
// right after building it.
inline std::vector<TRectifySegment> RectifyList;

// The straight segments of LMain: segments touching a curve's control point
// are left out; an open ring of an area gets its closing segment, a closed
// ring (last vertex within 0.01 mm of its first) and a line get none.
void CalculateRectifyList();
void CalculateRectifyList(const TZelkObject& object);
// The direction of the longest segment of LMain (radians, not folded); the
// earliest of equal lengths; 0 without segments.
double CalculateLongestSegmentPreferenceAngle();
// The principal direction (0..π/2) of LMain for a maximal difference in
// tenths of a degree; marks the segments aligned with it (ToRectify).
double CalculatePreferenceAngle(int32_t maxDifference);
// The nearest of the four principal directions of p to x when it lies within
// 45°, else x.
double SnapToPreferenceAngle(double x, double p);

// The choices of the window; the list keeps the order of adding, each object once.
inline std::vector<uint32_t> objectsToRectifyList;
inline uint32_t rectifyReferenceObjectIndex = 0;

// A document is open, not a course preview, not the symbol editor, with objects.
bool IsFunctionEnabled();
// Lists l; false when it is listed already.
bool AddToRectifyList(uint32_t l);

// Rectifies LMain in place (the part of RectifyObject between loading and
// orienting): false when it is neither a line nor an area. p is the
// principal direction it was rectified to.
bool RectifyEditObject(int32_t maxDifference, double& p);
// Loads object l, rectifies it, with orientate turns it onto the reference
// line about the centre of its own extent, with placeWithDistance moves it to
// distanceMm from that line, and saves it. False when it was left untouched.
bool RectifyObject(uint32_t objectIndex, int32_t maxDifference, bool orientate, bool placeWithDistance,
                   double distanceMm);
// The command: every listed object that still exists, as one undo action
// (a copy of every object first); nothing is selected afterwards. Returns
// how many objects were rectified.
uint32_t Rectify(int32_t maxDifference, bool orientate, bool placeWithDistance, double distanceMm);

}
