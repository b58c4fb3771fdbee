// Intersection.h — where map objects cross: two lines, a line with itself,
// and, read-only, any line or area with itself; the actions taken at a
// crossing (vertex, cut, point object) and the run over the selected lines.
// Straight segments are tested exactly, Bezier segments flattened first.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QHash>
#include <QSet>
#include <QString>

#include "document/MapCoordinate.h"

class TZelkObject;

namespace Intersection {

// Crossing of A's curve at i with B's curve at j (B null: A's own). With touch
// and B, a piece at a line end that stops short of the other counts too.
bool GetBezierCrossPoints(const TZelkObject& A, const TZelkObject* B, uint32_t i, uint32_t j, TPoint& x,
                          bool touch = false);
// A's curve at i with the straight segment at j; of A itself, an unclosed
// area's last segment of a ring runs back to A's first coordinate.
bool BezierLineCrossPoints(const TZelkObject& A, const TZelkObject* B, uint32_t i, uint32_t j, TPoint& x,
                           bool touch = false);
// A's straight segment at i with the curve at j; extend: A's segment as a whole line.
bool LineBezierCrossPoints(const TZelkObject& A, const TZelkObject* B, uint32_t i, uint32_t j, TPoint& x,
                           bool extend, bool touch = false);
// Two pieces i and j of the point lists a (na points) and b (nb points) that
// do not cross: true where a line end stops within 500 of the other piece,
// or where a third line end arrives at a meeting point. x: the crossing of
// the pieces' lines.
bool CheckTouchIntersection(uint32_t i, uint32_t j, uint32_t na, uint32_t nb, const TPoint* a, const TPoint* b,
                            TPoint& x);

// The plane's crossings, without the fault report nearly parallel lines give
// when they meet beyond the coordinate range: such lines do not cross here.
bool LineCross(TPoint p1, TPoint p2, TPoint p3, TPoint p4, TPoint& x);
bool SegmentCross(TPoint p1, TPoint p2, TPoint p3, TPoint p4, TPoint& x, bool firstIsLine);

// True at the first self-crossing; index: the first segment of the pair, -1 none.
bool CheckSelfIntersections(const TZelkObject& A, int32_t& index);
bool IsSelfIntersecting(const TZelkObject& A);

// ---- acting at crossings

// Collect mode of GetLineCrossPoints: the crossing and the index of A's segment.
using TCrossCollector = std::function<void(TPoint point, uint32_t segment)>;

// Reads lines la and lb afresh into A and B and finds their crossings. With
// insert, acts at each (action of the run) and saves both; otherwise hands
// each to collect and changes nothing. True when a crossing was found.
bool GetLineCrossPoints(TZelkObject& A, TZelkObject& B, uint32_t la, uint32_t lb, bool insert, bool touch,
                        const TCrossCollector& collect = {});
// Acts at every crossing of line la (read into A) with itself, and saves it.
void GetSelfIntersections(TZelkObject& A, uint32_t la);

// Actions at one crossing on L's straight segment i, or curve at s. Without
// insert the point simply becomes a vertex. Return the number of items
// inserted into L (0 when nothing was inserted or L was cut).
uint32_t AddLinePoint(TZelkObject& L, uint32_t l, uint32_t i, TPoint P, bool insert);
uint32_t AddBezierPoint(TZelkObject& L, uint32_t l, uint32_t& s, TPoint P, bool insert);
// L keeps its items up to c; the rest from c on becomes a new, selected line.
void CutLineAtVertex(TZelkObject& L, uint32_t l, uint32_t c);
void AddIntersectionPointObject(TPoint P, int32_t symbol);
// Merges the near duplicates that n insertions at the crossings X can leave.
void CleanUp(TZelkObject& L, const std::vector<TPoint>& X, uint32_t n);

// The stored settings (parameter string of the document) and the run's copy.
struct TIntersectionSettings {
    int32_t Action = 0;        // 0 insert vertex, 1 cut line, 2 add point object
    int32_t VertexFlag = 0;    // y flag of inserted or marked vertices: 0, CornerFlag, DashFlag
    int32_t Symbol = -1;       // point symbol of action 2, -1 when none was chosen
    bool Touch = true;         // include touching objects
};
TIntersectionSettings StoredSettings();
extern TIntersectionSettings RunSettings;

// The run lists, valid during one run.
extern std::vector<uint32_t> IntersectionLineList;
extern QHash<QString, uint32_t> IntersectionPointList;
extern QHash<QString, std::vector<uint32_t>> IntersectionTouchPtList;   // meeting point → line indices
extern QSet<QString> IntersectionCutList;
extern uint32_t PairFirst, PairSecond;

// A line selected, or several objects with at least two lines.
bool IsFunctionEnabled();
// The run over the selected lines with the given settings (step B).
void InsertIntersectionsOfLines(bool touch);
// The whole command as one undo step: ask (false: cancelled) is called when the
// command is enabled; the lines and cut pieces are selected afterwards.
void InsertIntersectionsCommand(const std::function<bool()>& ask);

// ---- the topology commands' frame

// True when two or more of the selected objects are lines.
bool TwoOrMoreSelectedLines();

// How a topology command ends, however it ends: recording on again, the
// command's own lists cleared (clear), the progress closed, the map redrawn.
class TTopologyCommandEnd {
public:
    explicit TTopologyCommandEnd(std::function<void()> clear) : Clear(std::move(clear)) {}
    ~TTopologyCommandEnd();
    TTopologyCommandEnd(const TTopologyCommandEnd&) = delete;
    TTopologyCommandEnd& operator=(const TTopologyCommandEnd&) = delete;

private:
    std::function<void()> Clear;
};

// Opens the undo step that keeps the objects a topology command changes in
// place, and turns recording off for the run.
void BeginTopologyStep();

}
