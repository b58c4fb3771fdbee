// DemColorTable.h — the colour ramps of the hypsometric map: a program-wide
// table of 1021 colours filled from five stops, stop 1 the lowest height.
#pragma once
#include <array>
#include <cstdint>

#include "geometry/CalcColors.h"

namespace DemColorTable {

constexpr int32_t ColorTableSize = 1021;
using TColorTable = std::array<Calc::TRgb, ColorTableSize>;

// The table the last ramp built; its fourth bytes are never touched.
TColorTable& ColorTable();

// The five stops of ramp types 1 to 6 as 0xRRGGBB, -1 for a stop to derive;
// false for any other type.
bool RampStops(int32_t colorRampType, int32_t (&stops)[5]);
// Derives missing stops (3 from 1 and 5, 2 from 1 and 3, 4 from 3 and 5)
// and fills the whole table, linearly between the stops.
void CreateColorRamp(int32_t stop1, int32_t stop2, int32_t stop3, int32_t stop4, int32_t stop5);
// Builds the table for types 1 to 6; types 0 and 7 (the grey ones) keep it.
void InitColorTable(int32_t colorRampType);

}
