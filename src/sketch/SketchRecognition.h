// SketchRecognition.h — hand-drawn point features in sketch strokes: a dot, a
// U or V opening northwards, a closed circle or square, two crossing
// diagonals, each in one of the pen's field colours, and the symbol each
// stands for.
#pragma once
#include <cstdint>
#include <vector>

#include "document/MatrixPolyRect.h"

// One stroke as the recognition sees it.
struct TSketchObj {
    int32_t Color = 0;       // 0x00BBGGRR
    int32_t Otp = 0;         // 0 nothing yet, 1 point
    uint32_t nItem = 0;
    TDPoly Poly;             // the stored points, flags included
    LRect rc{};
    TPoint ptC{};            // where the point object goes
    double extRatio = 0;     // width over height of rc; 0 for a flat stroke

    void CopyFrom(const TSketchObj& src) { *this = src; }
};

// The size windows of the shapes in map units at the present zoom, from
// pixels scaled for the monitor (2, 16, 2 × 10 and 50 at 96 DPI), and the
// pen's width.
struct TSketchShapeSizes {
    int32_t S2 = 256, S16 = 256, S20 = 256, S50 = 256;
    int32_t PenWidth = 256;
    // From the zoom of the moment and the sketch layer's pen (pixels).
    static TSketchShapeSizes AtZoom(int32_t dpiAwarePenWidth);
};

namespace SketchRecognition {

// Stored symbol numbers of the recognised shapes.
enum : int32_t {
    symBrownDot = 109000, symBrownU = 111000, symBrownV = 112000, symBlackDot = 204000, symBlackLargeDot = 205000,
    symBlackV = 203000, symBlackCircle = 530000, symBlackCross = 531000, symBlueSquare = 311000, symBlueV = 303000,
    symGreenDot = 418000, symGreenCircle = 417000, symGreenCross = 419000,
};

// The work list: the conversion puts the one stroke it examines here.
std::vector<TSketchObj>& SketchObjs();
// The diagonal waiting for its crossing partner, and the document it was drawn
// in (a stroke of another document never pairs with it).
bool HasFirstCrossStroke();
void ForgetFirstCrossStroke();

// Examines the work list's stroke; symbol gets the recognised symbol number.
// owner is the document the stroke belongs to.
bool DetectPattern(int32_t& symbol, const TSketchShapeSizes& sizes, const void* owner);
bool DetectPointPattern1Elt(TSketchObj& o, int32_t& symbol, const TSketchShapeSizes& sizes, const void* owner);
// ptC for a stroke turned into a point object by hand.
void SetSketchCenterPointByPattern(TSketchObj& o, const TSketchShapeSizes& sizes);

// Helpers and shape tests.
void UpdateExtentAndRatio(TSketchObj& o);
bool IsSizeInRange(const LRect& rc, int32_t min, int32_t max);
TPoint GetExtentCenter(const TSketchObj& o);
TPoint GetValleyCenter(const TSketchObj& o, uint32_t pos);
bool FindValley(const TSketchObj& o, uint32_t& pos);
bool CheckSmallDotPattern(const TSketchObj& o);
bool CheckClosedPattern(const TSketchObj& o, const TSketchShapeSizes& sizes);
bool CheckSquarePattern(const TSketchObj& o);
bool DetectCirclePattern(const TSketchObj& o);
bool CheckTopOpenPattern(const TSketchObj& o, uint32_t& pos);
bool DetectPatternU(const TSketchObj& o, uint32_t pos);
bool DetectPatternV(const TSketchObj& o, uint32_t pos);
bool CheckDiagonalPattern(const TSketchObj& o);
bool CheckCrossPattern(const TSketchObj& o, const TSketchObj& first);

}  // namespace SketchRecognition
