// StrokeRaster.h — polylines of one colour stroked with round ends and joins
// straight into a 32-bit raster, without the painter's general stroker.
#pragma once
#include <cstdint>
#include <QPoint>

namespace StrokeRaster {

// The pixels of a raster one stroke may set, and the rows it may touch
// (End excluded).
struct TTarget {
    uint8_t* Bits = nullptr;
    int64_t Stride = 0;
    int32_t Width = 0, Height = 0;
    int32_t FirstRow = 0, EndRow = 0;
};

// The rows a stroke of these points and this width can set, top and bottom
// included.
void RowsOf(const QPoint* Points, int32_t Count, int32_t Width, int32_t& Top, int32_t& Bottom);

// Sets to Colour every pixel whose centre lies within Width / 2 (at least
// 1/2) of the polyline through the points, a single point being a dot. A
// centre on the edge counts on the top and left sides only, so a line one
// pixel wide sets one pixel across.
void DrawRoundPolyline(const TTarget& Target, const QPoint* Points, int32_t Count, int32_t Width, uint32_t Colour);

}
