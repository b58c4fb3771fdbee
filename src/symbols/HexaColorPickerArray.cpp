/*
 * Builds the table of CMYK colours for the hexagon once, at the first lookup, and answers later
 * lookups from it. Comb indices are shifted by MinCombIndex, so the negative grey indices land at
 * the front of the array. The builder fills the rows from the top with a running index, and its
 * row lengths must agree with those CombsInRow reports.
 */
#include "symbols/HexaColorPickerArray.h"

#include <array>

namespace HexaColorPickerArray {

namespace {

constexpr int TableSize = MaxCombIndex - MinCombIndex + 1;

std::array<TCmyk, TableSize> InitHexaCombColors()
{
    // Zero-filled, so index 0, which no loop sets, stays white.
    std::array<TCmyk, TableSize> t{};
    auto at = [&t](int index) -> TCmyk& { return t[size_t(index - MinCombIndex)]; };
    const uint8_t darkGreys[7] = {225, 195, 165, 135, 105, 75, 45};
    for (int i = 0; i < 7; ++i)
        at(-15 + i).black = darkGreys[i];
    const uint8_t lightGreys[8] = {240, 210, 180, 150, 120, 90, 60, 30};
    for (int i = 0; i < 8; ++i)
        at(-8 + i).black = lightGreys[i];

    const uint8_t L[7] = {0, 43, 85, 128, 170, 213, 255};
    int index = 1;
    for (int r = 0; r < CombRows; ++r) {
        if (r <= 6) {
            // Row 6 starts at index 58 and this loop fills 58 to 63, so the next one begins at 64
            // with cyan 0 and magenta 0: the white centre.
            for (int j = 0; j < r; ++j)
                at(index++) = TCmyk{L[6 - j], 0, L[r - j], 0};
            for (int i = 0; i < 7; ++i)
                at(index++) = TCmyk{L[6 - r], L[i], 0, 0};
        } else {
            const int s = r - 6;
            for (int j = 0; j < 6 - s; ++j)
                at(index++) = TCmyk{L[6 - s - j], 0, L[6 - j], 0};
            for (int i = 0; i < 7; ++i)
                at(index++) = TCmyk{0, L[i], L[s], 0};
        }
    }
    return t;
}

const std::array<TCmyk, TableSize>& Table()
{
    static const std::array<TCmyk, TableSize> table = InitHexaCombColors();
    return table;
}

}

int CombsInRow(int row)
{
    if (row < 0 || row >= CombRows)
        return 0;
    // Rows grow from 7 combs to 13 in row 6, then shrink to 7 in row 12, 127 in all.
    return row <= 6 ? 7 + row : 19 - row;
}

TCmyk HexaCombColors(int index)
{
    if (index < MinCombIndex || index > MaxCombIndex)
        return TCmyk{0, 0, 0, 0};
    return Table()[size_t(index - MinCombIndex)];
}

}
