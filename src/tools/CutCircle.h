// CutCircle.h — the cut tool on a point whose symbol begins with a circle
// (work mode 19, running tool 17): a drag along the circle line cuts the
// arc between press and release out as a gap, a click inside a gap closes it.
#pragma once
#include <cstdint>

namespace CutCircle {

// The edit object is a point whose symbol is a sound point symbol starting
// with a circle, and the course setting is not in preview.
bool IsCutCircleEnabled();
// 1 while a press on the circle line is dragged, 0 otherwise.
int32_t CutState();

void CutCircleInit();
void CutCircleClose();
void CutCircleLDown();
void CutCircleMove1();
void CutCircleMove2();
void CutCircleLUp();

// Puts the routines into the tool table.
void Install();

}
