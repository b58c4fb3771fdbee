// Map points the tests write in millimetres.
#pragma once
#include <cmath>
#include <cstdint>

#include "document/MapCoordinate.h"
#include "support/TestSupport.h"

namespace ZelkTest {

// The point (x, y) mm, with the flag bits fx and fy.
inline TPoint P(double x, double y, int32_t fx = 0, int32_t fy = 0)
{
    return {(int32_t(std::lround(x * Mm)) & CoordinateMask) | fx, (int32_t(std::lround(y * Mm)) & CoordinateMask) | fy};
}
// The coordinate without its flag bits.
inline TPoint Bare(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

} // namespace ZelkTest
