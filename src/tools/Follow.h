// Follow.h — follow mode: a line or area being drawn takes over the vertices
// of an existing object between the press (with Ctrl) and the release; the
// continuing of an existing object at its ends (with Shift); and the
// direction of the object under the cursor for the rectangular tools.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"

class TZelkObject;

namespace Follow {

// The object being followed: a copy, rectangles turned into lines.
TZelkObject& FollowObject();
// Index in the follow object of the vertex where following started.
inline uint32_t FollowStart = 0;
// Hole coordinates put in front of the outer ring of a continued area (0 none).
inline uint32_t HoleSplit = 0;
// The object after which the next search under the cursor starts; every
// search leaves the last object it visited here, so repeated presses at one
// place step through overlapping objects.
inline uint32_t SearchStartIndex = 0;

// Is the point on the follow object (or, with FollowingSideLine, one of its
// side lines)? index and parameter give the segment and the place on it.
bool CheckFollow(const TPoint& p, int32_t& index, double& parameter);
// Finds an object under CursorPosMap and starts following it: its vertex at
// the press is added to LMain.
bool StartFollow();
// The release: the followed vertices are added to LMain. False when the
// coordinate limit stopped it.
bool EndFollow();
// Turns the ring of the follow object that holds FollowStart so that it
// begins half-way round from it: a follow of up to half the ring never
// crosses its seam.
void RotateObject();
// Shift at the first press on an end of an object of the active symbol:
// loads it into LMain, selects and marks it, and turns it so that drawing
// goes on from its last coordinate.
bool CheckAppend();
// The holes of a continued area go back behind its outer ring.
void RestoreHoles();
// The direction (radians) of the line, area or rectangle under the cursor,
// and a vertex inserted there.
bool CheckAngleRectObject(double& angle, TPoint& point);
// Takes the mark of the follow object off the screen when shown.
void UnmarkFollowObject();
// Puts the unit back as it starts (tests).
void Reset();

}
