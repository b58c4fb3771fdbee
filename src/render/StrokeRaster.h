// StrokeRaster.h — polylines of one colour stroked with round ends and joins
// straight into a 32-bit raster, without the painter's general stroker.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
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

// Strokes worked out once into runs of pixels by row, and set later in the
// order they were added into the rows a drawing thread owns: a stroke's
// work is not repeated for each band its rows cross, and it can be done on
// another thread than the setting.
class TStrokeRuns {
public:
    void Clear();
    // Adds the pixels DrawRoundPolyline(Area, ...) would set; Area's pixels
    // are neither read nor written.
    void Add(const TTarget& Area, const QPoint* Points, int32_t Count, int32_t Width, uint32_t Colour);
    // Sets the strokes' pixels within Target's rows, a raster of the size
    // they were added for.
    void Draw(const TTarget& Target) const;

private:
    struct TStroke {
        uint32_t Colour = 0;
        int32_t Top = 0, Rows = 0;   // the rows it may set
        size_t FirstRow = 0;         // in RowStarts
        // A stroke whose pixel mask would be too large keeps its points.
        bool AsPoints = false;
        int32_t Width = 0, Count = 0;
        size_t FirstPoint = 0;
    };
    std::vector<TStroke> Strokes;
    std::vector<uint32_t> RowStarts;   // where each row's runs start in Runs; one more for a stroke's end
    // First and end column (excluded) of each run, written in place: room
    // for a row's most is made before it is scanned.
    std::unique_ptr<int32_t[]> Runs;
    size_t RunsSize = 0, RunsCapacity = 0;
    std::vector<QPoint> KeptPoints;
};

}
