// DoubleLines.h — double lines of line symbols: a left and a right side line
// and a fill between them, each solid or dashed, broken by side-line gaps.
#pragma once
#include <cstdint>

namespace DoubleLines {

// Left side line, right side line and fill of CurLineSym, each in its colour pass.
void DrawDoubleLine();
// One solid side line; side 1 left, 2 right; offset in 0.01 mm, right positive.
void DrawDoubleLineSide(int32_t side, int32_t offset, int32_t width, int32_t style);
// A dashed line parallel to the object; side 0 the fill, 1 left, 2 right.
void DrawDashedParallelLine(int32_t side, int32_t offset, int32_t dashLength, int32_t gap, int32_t width);

} // namespace DoubleLines
