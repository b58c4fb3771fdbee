// DrawTool.h — the state every drawing tool shares, the start of a new
// object, its cancel and the finish that stores it with one undo step.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"

struct TBaseSym;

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

class TZelkObject;

namespace DrawTool {

// While the symbol element editor runs, its panel turns each new object into
// an element object; false when the panel's values are refused.
inline bool (*SetGraphicParameterHook)() = nullptr;
// In layout-edit mode a new object takes the layout editor's properties; the editor installs it.
inline void (*LayoutElementPropertiesHook)(TZelkObject& object) = nullptr;
// Calls the hook when the element editor runs on the current document.
void SetGraphicParameter();

// Coordinates a press may leave counted at most.
constexpr uint32_t MaxDrawnPoints = 3999997;

// MarkSize and SelectTolerance in map units at the current zoom, plus 128.
int32_t MarkDistance();
// n screen pixels scaled for the monitor's density: the main window's
// figure for n; with DpiScale above 0 (tests) n times that scale.
int32_t DpiAwarePx(int32_t n);
inline double DpiScale = 0;
// Both coordinates within the tolerance in x and y (flag bytes included).
bool Near(const TPoint& a, const TPoint& b, int32_t tolerance);

// Purposes of a line tool: what its finish does with the drawn line.
enum : int32_t { pDraw = 0, pCutArea = 1, pCutHole = 2, pReshape = 3 };

// Init of a line tool with a purpose other than drawing: the selected object
// read into LMain and marked. False when there is none.
bool LoadSelectedObject();
// The active object read into LMain, sym its symbol (nullptr when not known).
// False without a map or an active object.
bool ReadActiveObject(const TBaseSym*& sym);
// While typing is active a press on the line of LMain goes to the typing
// (true: the press is used up); any other press ends the typing.
bool PressToText();
// The start of an object at the first press, for a purpose: appending with
// Shift, a new object, cut area or reshape on the loaded one, a hole in it.
// startCount receives the coordinates the object had. False when the press
// has no further effect (refused, or LMain full, with the error box shown).
bool StartObject(int32_t purpose, bool shift, uint32_t& startCount);
// StartObject for a tool that keeps the count itself: startCount changes only
// when the object starts, and then LMain has room for the drawing.
bool BeginObject(int32_t purpose, bool shift, uint32_t& startCount);
// The start of a new object (purpose 0): a cleared LMain with the active
// symbol, the selection removed. False, with the error box shown, when LMain
// has no room for another coordinate.
bool StartNewObject();
// The draft of LMain drawn afresh (the one shown taken off first), or taken off.
void RefreshDraft();
void RemoveDraft();
// The object just stored (MainObjectIndex) shown with its marks: repainted in
// its rectangle where the background is redrawn, else drawn at once.
void DrawStoredObject();
// Ends the object without storing it: cut area and reshape end, otherwise
// back to startCount coordinates; the draft removed.
void CancelObject(int32_t purpose, uint32_t startCount);
void CancelObject(uint32_t startCount);
// The finish of a drawn object from its first step on (the tool has reset
// its own state): draft removed, a trailing first handle dropped, joined,
// handed to cut area or reshape, a hole or an appended part stored into the
// existing object, or the new object stored when it has enough coordinates,
// selected and redrawn; undo buttons updated. Returns the stored index, 0
// when nothing was stored. step follows the finish for failure reports.
uint32_t Finish(int32_t purpose, uint32_t startCount, int32_t& step);
uint32_t FinishNewObject();
// Close of a line tool after its finish: typing ended, the mark of a loaded
// or continued object removed.
void CloseCommon(int32_t purpose);

// The object type drawn: the active symbol's, a line without one.
uint8_t ActiveObjectType();

// The tool's call with failures reported: silent ones for mouse moves.
template <class F> void Guard(const char* where, bool silent, F&& f);

}

#include "tools/DrawToolGuard.h"
