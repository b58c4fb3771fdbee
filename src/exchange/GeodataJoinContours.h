// GeodataJoinContours.h — contour pieces traced tile by tile end on the
// kilometre lines between tiles: each open end there gets one vertex on the
// nearest matching end of another piece, so the gap closes from both sides.
// Ends on the border of the map extent stay open; pieces stay separate.
#pragma once
#include <cstdint>
#include <vector>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

class TKmd;

namespace GeodataJoinContours {

// The contour symbols the join looks at (stored numbers).
bool IsContourSymbol(int32_t sym);

// One collected end of a piece.
struct TTileBorderEnd {
    int32_t Sym = 0;
    int32_t Height = 0;
    int32_t X = 0, Y = 0;        // as stored, flag bits included
    uint8_t OnEastingLine = 0;   // 1: on a whole-kilometre easting, 0: northing
    uint8_t IsFirstPoint = 0;
    uint8_t Used = 0;
    uint32_t Piece = 0;          // which piece it ends: a piece is never joined to itself
};

// A piece as the join sees it; Points are its vertices as stored.
struct TPiece {
    int32_t Sym = 0;
    int32_t Height = 0;
    std::vector<TPoint> Points;
    // Set by the join: a vertex was put before the first or after the last.
    bool AddedAtStart = false, AddedAtEnd = false;
};

// How map points become grid metres: the document's conversion, or a plain
// scale for tests and benchmarks.
struct TGrid {
    virtual ~TGrid() = default;
    virtual void ToMetres(const TPoint& p, double& easting, double& northing) const = 0;
};

// Both passes on pieces in memory; cell is one cell in map units. A piece
// whose first and last points are equal, or that is no contour, is left.
// The number of vertices added.
uint32_t JoinPieces(std::vector<TPiece>& pieces, const LRect& border, int32_t cell, const TGrid& grid);

// The stage on the document: contour lines of objects 1 .. count, the cell
// size from the settings in centimetres. The number of vertices added.
uint32_t Command(TKmd& kmd, const LRect& croppingRectangle, int32_t cellSize100);

}  // namespace GeodataJoinContours
