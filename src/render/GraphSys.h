// GraphSys.h — the drawing layer. So far: the screen colour-correction tables.
#pragma once
#include <cstdint>

namespace GraphSys {

// Settings the tables are built from (preferences "ScreenGamma" and
// "ScreenColor", -100..100).
extern int32_t ScreenGamma;
extern int32_t ScreenColor;

// Curve with zero and 255 margins so that every index from -512 to +511
// around 512 is valid; mix and keep share red into green and blue.
extern uint8_t ColorCurveTable[1024];
extern int16_t ColorMixTable[256];
extern int16_t ColorKeepTable[256];

// Rebuilds the three tables from ScreenGamma and ScreenColor. The tables hold
// the defaults' values from start-up on.
void InitColorCurveTables();

} // namespace GraphSys
