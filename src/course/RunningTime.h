// RunningTime.h — the pure arithmetic of running times: the slope cost of a
// gradient and the direction codes that compare a running direction with the
// direction in which the ground falls.
#pragma once
#include <cstdint>

namespace RunningTime {

// Cost of a gradient (rise over run) against the flat 1707, rounded halves to even.
int32_t SlopeCost(double gradient);
// Direction code of an angle in radians (0 east, counter-clockwise):
// N 1, NE 2, E 4, SE 8, S 16, SW 32, W 64, NW 128.
uint8_t AngleToDirectionCode(double angle);
// Degrees between two direction codes: 45, 90 or 135, else 0 (the same or
// opposite directions, or a code that is none).
int32_t AngleBetweenDirectionCodes(int32_t runningCode, int32_t aspectCode);
// Rounds to the nearest integer, halves to even, kept within the Integer range.
int32_t RoundToInt(double v);

}
