// MapCoordinate.h — the map coordinate with its flag bits, and the coordinate list.
#pragma once
#include <cstdint>
#include <vector>

// A position on the map sheet in 1/25,600 mm (1/100 mm times 256). The low
// byte of each value is not position but flags; mask with CoordinateMask
// before computing and put the flags back afterwards.
struct TPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const TPoint&, const TPoint&) = default;
};
static_assert(sizeof(TPoint) == 8);

constexpr int32_t CoordinateMask = -256;   // FFFFFF00: the pure coordinate
constexpr int32_t FlagByteMask = 0xFF;

// Flags in the x half. The gap flags belong to the vertex where a segment starts.
constexpr int32_t Bez1Flag = 1;             // first control point of a cubic segment
constexpr int32_t Bez2Flag = 2;             // second control point
constexpr int32_t LeftSidelineGapFlag = 4;  // no left side line on the segment from here
constexpr int32_t VirtualGapFlag = 8;       // virtual (border) gap on the segment from here
// Flags in the y half.
constexpr int32_t CornerFlag = 1;
constexpr int32_t HoleFlag = 2;             // first coordinate of a further ring of an area
constexpr int32_t RightSidelineGapFlag = 4;
constexpr int32_t DashFlag = 8;

// The drawing area: ±2,000 mm on both axes.
constexpr int32_t DrawingAreaMin = -51200000;
constexpr int32_t DrawingAreaMax = 51200000;

constexpr int32_t MapUnitsPerMm = 25600;
constexpr int32_t MapUnitsPerInch = 650240;

// A coordinate list with flags; its length is the capacity, the number of
// used entries is kept beside it by whoever owns it.
using TDPoly = std::vector<TPoint>;
