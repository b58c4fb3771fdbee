// DrFree.h — the freehand and straight-line tool (tool 3): freehand strokes
// sampled in window pixels and smoothed at the finish, and straight-line
// polygons one dragged segment at a time; with a mouse or a tablet pen.
#pragma once
#include <cstdint>

namespace DrFree {

enum : int32_t {
    st_Idle = 0, st_Segment = 1, st_Follow = 2, st_Curved = 3, st_Straight = 4,
};

inline int32_t FreeStatus = st_Idle;
inline int32_t Purpose = 0;

void DrFreeInit(int32_t purpose, bool straight);
void DrFreeLDown();
void DrFreeMove1();
void DrFreeMove2();
void DrFreeLUp();
void DrFreeChar(uint16_t key);
void DrFreeClose();
// The finish of the drawn object.
void TerminateLine();
// The closing line of an area from the pending point to the first drawn
// coordinate: drawn when not shown, removed when shown.
void ShowCompletion();
// Removes the closing line when shown (before the window zooms).
void RefreshCompletion();
// The freehand parts fitted to curves or thinned, by the settings.
void SmoothLine();

// Puts the tool into the tool table (slot 3).
void Install();

}
