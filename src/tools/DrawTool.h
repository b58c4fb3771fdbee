// DrawTool.h — the state every drawing tool shares, the start of a new
// object, its cancel and the finish that stores it with one undo step.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"

// The one selected object a tool works on (0 none or several): the selection's own.
inline uint32_t& ActObjIndex = SingleSelectedObject;
// First coordinate of LMain the running tool drew.
inline uint32_t FirstDrawIdx = 0;
// The draft of the drawn part is among the window's marks.
inline bool DraftMarked = false;
// No drawn object is in progress; each press clears it, each finish or cancel
// sets it. The window's Tab reads it under its own name.
inline bool& ObjectFinished = DrawingIdle;
// The window closes the line tool to switch the line mode inside an object.
inline bool& SwitchingLineMode = ContinueDrawing;
// The selected object was prepared for a change and still waits for its redraw.
inline bool ObjectChanged = false;
// The object continues an existing line or area.
inline bool IsAppending = false;
inline bool AppendReversed = false;
// First coordinate of the hole vertex editing acts on (0 none): the one the area hit test found.
inline int32_t& ActHoleStart = HitHoleIndex;
// Typing into a text object is active (the window's name for it: WrTextActive).
inline bool& IsTextWriting = WrTextActive;

namespace DrawTool {

// Coordinates a press may leave counted at most.
constexpr uint32_t MaxDrawnPoints = 3999997;

// MarkSize and SelectTolerance in map units at the current zoom, plus 128.
int32_t MarkDistance();
// Both coordinates within the tolerance in x and y (flag bytes included).
bool Near(const TPoint& a, const TPoint& b, int32_t tolerance);

// The start of a new object (purpose 0): a cleared LMain with the active
// symbol, the selection removed. False, with the error box shown, when LMain
// has no room for another coordinate.
bool StartNewObject();
// Ends the object without storing it: back to startCount coordinates, the draft removed.
void CancelObject(uint32_t startCount);
// The finish of a drawn new object from its first step on (the tool has
// reset its own state): draft removed, a trailing first handle dropped, the
// object stored when it has enough coordinates, selected and redrawn, undo
// buttons updated. Returns the new index, 0 when nothing was stored.
uint32_t FinishNewObject();

// The object type drawn: the active symbol's, a line without one.
uint8_t ActiveObjectType();

// The tool's call with failures reported: silent ones for mouse moves.
template <class F> void Guard(const char* where, bool silent, F&& f);

}

#include "tools/DrawToolGuard.h"
