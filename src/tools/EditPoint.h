// EditPoint.h — the vertex tools (tool 15): normal, corner and dash vertices
// set or inserted, vertices removed (a Ctrl drag removes every vertex passed),
// the direction of points, area patterns, texts and layout images drawn as a
// line, and the parallel move of a line or area part by a drag.
#pragma once
#include <cstdint>
#include <functional>

#include "document/MapCoordinate.h"

class TZelkObject;

namespace EditPoint {

// Sub-modes, started by work modes 24, 25, 26, 27, 23 and 33.
enum : int32_t { smNormal = 1, smCorner = 2, smDash = 3, smRemove = 4, smDirection = 5, smMoveParallel = 6 };

void EditPointInit(int32_t subMode);
void EditPointClose();
void EditPointLDown();
void EditPointMove1();
void EditPointMove2();
void EditPointLUp();

// The direction function is offered (the toolbar's DirectionBtn).
bool IsEditPointFunctionEnabled();
// LMain is an area whose symbol has a hatch or a structure.
bool IsAreaWithHatchOrStructure();

// At CursorPosMap on the line of LMain: a vertex with the y flag (0,
// CornerFlag or DashFlag) inserted, or the coinciding vertex given the flag.
void InsertVertex(int32_t yFlag);
// On HitVertexIndex: gap flags cleared and the vertex type set.
void SetNormalVertex();
void SetCornerVertex();
void SetDashVertex();
// The vertex under CursorPosMap removed, down to the object's minimum.
void RemoveVertex();
// LMain.Ang from the line a → b, by object type.
void SetObjectDirection(TPoint a, TPoint b);
// The direction line applied to the selection, one undo step.
void ApplyDirection();

// The layout editor's side of the direction tool; empty until it exists.
struct TLayoutImageHooks {
    std::function<void()> ShowImageMarks, ResetMoveImageMode;
    // Turns the selected images to the angle (tenths of a degree).
    std::function<void(int32_t angle10)> RotateSelectedImages;
};
TLayoutImageHooks& LayoutImageHooks();

// The state of the tool, for the tests.
int32_t SubMode();
bool PressAccepted();

// Puts the tool into the tool table and the insert and remove routines into
// the edit tool's entries.
void Install();

}
