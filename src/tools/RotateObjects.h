// RotateObjects.h — the rotate tool (work mode 22, running tool 14): a press
// and release set the centre, a drag from a second press turns the selected
// object or objects by the dragged angle.
#pragma once
#include <cstdint>

namespace RotateObjects {

// 0 waiting for the centre, 1 centre pressed, 2 waiting for the turn, 3 turning.
int32_t RotateState();

void RotateInit();
void RotateClose();
void RotateLDown();
void RotateMove1();
void RotateMove2();
void RotateLUp();
// Rotates and shows the selection at angle (tenths of a degree).
void DrawRotation(int32_t angle);

// Puts the routines into the tool table and the wheel hold into the window.
void Install();

}
