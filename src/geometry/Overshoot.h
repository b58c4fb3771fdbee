// Overshoot.h — Topology > Remove Overshoots and Undershoots: line ends of
// the selected lines that stick out beyond another selected line by less than
// the tolerance are cut back to the crossing; ends that stop short of one are
// moved onto it. One undo step.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "document/MapCoordinate.h"

class TZelkObject;

namespace Overshoot {

enum TOvershootType : int32_t { noOvershoot = 0, startOvershoot = 1, endOvershoot = 2 };

struct TOvershootCrossPt {
    int32_t VertexIndex = 0;   // start: where the crossed segment begins; end: the first vertex after it
    TPoint Point{};
    TOvershootType overshootType = noOvershoot;
};

struct TUndershootPt {
    TPoint Point{};
    TOvershootType overshootType = noOvershoot;
};

// The state of one pass, per row of the line list.
extern std::vector<uint32_t> LineList;
extern std::vector<std::vector<TOvershootCrossPt>> OvershootCrossPtList;
extern std::vector<std::vector<TUndershootPt>> UndershootPtList;
// The crossings of the current pair: point and A's segment, entry by entry.
extern std::vector<TPoint> CrossPointList;
extern std::vector<uint32_t> CrossVertexList;
// 1 overshoots, 2 undershoots.
extern int32_t Mode;
// OvershootTolerance in coordinate units.
extern int32_t Tolerance;

// More than one object selected, at least two of them lines.
bool CheckOvershootSelection();

// Normal mode: an open end of A within the tolerance of B; mode 2 also finds
// where the extended end meets B (found). Range mode: the vertices first..last
// of A all lie within the tolerance of B.
bool CheckOvershoot(TZelkObject& A, const TZelkObject& B, uint32_t first, uint32_t last, bool rangeMode,
                    TPoint& extension, TPoint& found);
// The crossing of the pair that cuts the found end validly; its vertex index and point.
bool CheckRealOvershoot(TZelkObject& A, const TZelkObject& B, int32_t& vertexIndex, TPoint& point);
bool CheckUndershoot(const TZelkObject& A, const TZelkObject& B, TOvershootType end);

// Least distance of p to the curve at k (8 tol when it stays out of reach)
// and, sampled, to the segment a..b (tol when it stays out of reach).
int32_t GetPoint2BezierMinDistance(TPoint p, const TDPoly& poly, uint32_t k, int32_t tol);
int32_t GetPoint2SegmentMinDistance(TPoint p, TPoint a, TPoint b, int32_t tol);

void AddCrossPointToList(TPoint point, uint32_t segment);

// One pass in the current mode; false when the user aborted.
bool RunOvershootPass();
// The whole command: ask (the dialog; false: cancelled, true: the settings
// are set) is called when the selection qualifies.
void RemoveOvershootsCommand(const std::function<bool()>& ask);

}
