// ColorGroup.h — the class of a colour, derived from its CMYK values.
#pragma once
#include <cstdint>
#include <vector>

enum TColorGroup : uint8_t {
    cgUndefined = 0, cgBlack, cgDarkGray, cgLightGray, cgBlue, cgLightBlue, cgBrown,
    cgMiddleBrown, cgLightBrown, cgPassableGreen, cgImpassableGreen, cgOliveGreen,
    cgDarkGreenWithBlack, cgDarkGreen, cgMiddleGreen, cgLightGreen, cgWhite, cgYellow,
    cgLightYellow, cgPurple, cgOrangeRed,
};

using TColorGroupArray = std::vector<TColorGroup>;

// The class of a colour with these percentages.
TColorGroup ColorGroupFromCmyk(double c, double m, double y, double k);
