// MovePoint.h — dragging one coordinate of the edit object: a vertex with its
// handles, a handle of a smooth vertex with its opposite, a right-angled
// corner with its neighbours, the ends of a closed ring together, a text's
// frame with its anchor; and afterwards the coinciding vertices of other
// objects (Tab).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "document/MapCoordinate.h"

class TKmd;
class TZelkObject;

namespace MovePoint {

// A drag is in progress: the handle lines of the moved part are drawn.
inline bool MovingVertexMarks = false;
// Other objects with a coordinate on the old vertex, collected at the release.
inline std::vector<uint32_t> OverlappingList;

// At the press on HitVertexIndex of LMain (CursorPosMap is the press point).
void MovePtInit();
// Before CursorPosMap moves: the marks of the last Move2 go.
void MovePtMove1(bool rightAngle);
// After it moved: the coordinate and what follows it move, the marks are drawn.
void MovePtMove2(bool rightAngle);
// The release, before the object is stored: the marks go.
void MovePtLUp();
// Distance from the press point to CursorPosMap; below 1 nothing moved.
int32_t MovePtDistance();
// Coordinate k of the object lies exactly on the vertex as it was at the press.
bool IsAtOldVertexPosition(const TZelkObject& object, uint32_t k);
// The vertex dragged (its index in LMain) and where it was at the press.
int32_t DraggedVertex();
TPoint OldVertex();

// The handle opposite handle i of a smooth vertex: its length, and its turn
// onto the line from i through the vertex at that length.
double OppositeLengthOf(const TZelkObject& object, uint32_t i);
void TurnOppositeHandle(TZelkObject& object, uint32_t i, double length);

// Collects the other objects of the view list with a coordinate on the old
// vertex and records their state in one several-objects undo step; the
// selection and LMain are as before afterwards.
void PrepareOverlappingObjectsListAndSaveForUndo(bool segments);
// After the edited object was stored: the collected objects' coinciding
// coordinates move to the new position.
void UpdateOverlappingVertices();

// The marks a drag of part of LMain draws over the XOR surface, each one
// kept, so that drawing them all again erases exactly what was drawn.
class TDragMarks {
public:
    // The Bezier segment from coordinate start, the line from a to b, the
    // point at i: each only where its coordinates are there.
    void Curve(int32_t start);
    void Straight(int32_t a, int32_t b);
    void Point(int32_t i);
    // Draws the kept marks again, so taking them off, and forgets them.
    void Erase();
    // Forgets the kept marks without drawing: they are off the screen already.
    void Forget() { Drawn.clear(); }

private:
    struct TPrimitive {
        enum Kind { Line, Bezier, Dot } kind;
        TPoint p[4];
    };
    static void Draw(const TPrimitive& d);
    void Add(const TPrimitive& d);
    std::vector<TPrimitive> Drawn;
};

// Gives back, at every exit of an update of the collected objects, undo
// recording and the selection of the edited object alone.
struct TOverlappingRestore {
    uint32_t Edited;
    TKmd* Kmd;
    ~TOverlappingRestore();
};
// The update of the collected objects other than edited: change adjusts each
// one read into LMain (with coordinates) and says whether it changed it; a
// changed one is saved, recording nothing (the several-objects step holds
// its old state), and the step's rectangle grows by it.
void UpdateOverlappingObjects(TKmd& kmd, uint32_t edited, const std::function<bool()>& change);

}
