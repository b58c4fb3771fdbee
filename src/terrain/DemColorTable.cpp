/*
 * Interpolates five colour stops into one shared table of 1021 entries. InitColorTable takes the
 * stops of a ramp type from RampStops and hands them to CreateColorRamp, which overwrites the
 * table in place; an unknown type leaves the previous ramp standing.
 */
#include "terrain/DemColorTable.h"

#include <exception>

#include "foundation/Messages.h"
#include "geometry/Calc.h"

namespace DemColorTable {

namespace {

int32_t RampChannel(int32_t colour, int shift) { return (colour >> shift) & 0xFF; }

// Channel by channel x + (y - x) div 2, truncated towards zero.
int32_t MiddleColour(int32_t x, int32_t y)
{
    // For 0xFFFFBE and 0xA67A53 the top channel is 255 + (166 - 255) / 2 = 211, and the whole
    // result 0xD3BD89.
    int32_t m = 0;
    for (int shift : {0, 8, 16}) {
        const int32_t a = RampChannel(x, shift), b = RampChannel(y, shift);
        m |= (a + (b - a) / 2) << shift;
    }
    return m;
}

void FillRampSegment(TColorTable& table, int32_t first, int32_t a, int32_t b, int32_t startStep)
{
    // Step 0 gives exactly a and step 255 exactly b.
    for (int32_t j = startStep; j <= 255; ++j) {
        Calc::TRgb& e = table[size_t(first + j)];
        const auto channel = [&](int shift) {
            const int32_t from = RampChannel(a, shift), to = RampChannel(b, shift);
            return uint8_t(from + Calc::RoundEven(double(to - from) * j / 255.0));
        };
        e.red = channel(16);
        e.green = channel(8);
        e.blue = channel(0);
    }
}

}  // namespace

TColorTable& ColorTable()
{
    static TColorTable table{};
    return table;
}

bool RampStops(int32_t type, int32_t (&s)[5])
{
    static const int32_t ramps[6][5] = {
        {0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000},
        {0x1A9641, 0xA6D96A, 0xFFFFC0, 0xFDAE61, 0xD7191C},
        {0x2C7BB6, 0xABD9E9, 0xFFFFBF, 0xFDAE61, 0xD7191C},
        {0x007527, 0x56B91E, 0xFFE236, 0xFFB200, 0xA67A53},
        {0xFFFFBE, -1, -1, -1, 0xA67A53},
        {0xFFFFC0, -1, -1, -1, 0xD7191C},
    };
    if (type < 1 || type > 6)
        return false;
    for (int i = 0; i < 5; ++i)
        s[i] = ramps[type - 1][i];
    return true;
}

void CreateColorRamp(int32_t stop1, int32_t stop2, int32_t stop3, int32_t stop4, int32_t stop5)
{
    try {
        // Stop 3 has to come first, since stops 2 and 4 are derived from it.
        if (stop3 == -1)
            stop3 = MiddleColour(stop1, stop5);
        if (stop2 == -1)
            stop2 = MiddleColour(stop1, stop3);
        if (stop4 == -1)
            stop4 = MiddleColour(stop3, stop5);
        TColorTable& table = ColorTable();
        // Neighbouring segments share the entries 255, 510 and 765, so the later ones start at
        // step 1. Four times 255 steps plus the first entry fill 0 to 1020.
        FillRampSegment(table, 0, stop1, stop2, 0);
        FillRampSegment(table, 255, stop2, stop3, 1);
        FillRampSegment(table, 510, stop3, stop4, 1);
        FillRampSegment(table, 765, stop4, stop5, 1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemColorTable.InitColorTable.CreateColorRamp"), ExceptionText(e));
    }
}

void InitColorTable(int32_t type)
{
    int32_t s[5];
    if (RampStops(type, s))
        CreateColorRamp(s[0], s[1], s[2], s[3], s[4]);
}

}
