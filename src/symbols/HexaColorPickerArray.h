// HexaColorPickerArray.h — the preset colours of the colour picker's hexagon,
// one per comb index: greys at -15..-1, white at 0, the 127 combs from 1 on.
#pragma once
#include "foundation/StringX.h"

namespace HexaColorPickerArray {

constexpr int MinCombIndex = -15;
constexpr int MaxCombIndex = 127;
// The comb in the middle of the hexagon (white).
constexpr int CentreCombIndex = 64;
// Combs per row of the hexagon, from the top.
constexpr int CombRows = 13;
int CombsInRow(int row);

// The table value of a comb; white for an index outside the table.
TCmyk HexaCombColors(int index);

}
