// Edit.h — the edit-object tool (work modes 17 and 18, tool 13): selects by
// click and rectangle, moves the object or the selection, resizes frames,
// drags vertices, toggles vertex and segment types, nudges with the arrow
// keys; and the lasso tool (33).
#pragma once
#include <cstdint>
#include <functional>

#include "document/MapCoordinate.h"
#include "document/Marks.h"
#include "document/WorkState.h"

namespace Edit {

// What the last press started (0 idle … 14), as the press rules give it.
enum : int32_t {
    esIdle = 0, esSelect = 1, esVertex = 2, esObject = 3, esFrame = 4, esSelection = 5, esStretch = 6,
    esInsertVertex = 7, esRemoveVertex = 8, esPickedVertex = 9, esSegment = 10, esImages = 11,
    esCourseInsert = 12, esToggleSegment = 13, esToggleVertex = 14,
};
inline int32_t EditStatus = esIdle;

// A vertex picked by a double click for the arrow keys: the vertex hit test
// answers false meanwhile.
inline bool& VertexLocked = EditSys::VertexMarked;
// The marks of selected layout images are shown.
inline bool& ImagesMarked = EditSys::ImageMarksShown;
// Tab is held in work mode 17: moved vertices take coinciding ones along.
inline bool& MoveOverlapping = TabSnapping;
// The cursor the tool set last.
inline int16_t EditCursor = 0;

// Milliseconds of a steady clock; tests put their own clock in.
inline std::function<int64_t()> ClockHook;
// Above this a press on a vertex or segment released unmoved is no click.
constexpr int64_t ClickMilliseconds = 400;

// The operations that later tools supply (segment move, stretch, vertex
// insert and remove); each does nothing until installed.
struct TEditEntries {
    std::function<void()> MoveSegmentInit, MoveSegmentMove1, MoveSegmentMove2, MoveSegmentLUp;
    std::function<int32_t()> MoveSegmentDistance;
    std::function<void()> UpdateOverlappingSegments;
    std::function<void()> StretchInit, StretchMove1, StretchMove2, StretchLUp;
    std::function<void()> InsertVertex, RemoveVertex;
};
TEditEntries& Entries();

void EditInit(int32_t purpose, bool flag);
void EditClose();
void EditLDown();
void EditMove1();
void EditMove2();
void EditLUp();
void EditChar(uint16_t ch);
// An arrow key (Qt key code) with Shift held or not.
void EditKeyDown(int key, bool shift);
int32_t GetEditStatus();
void UpdateEditCursor();
bool IsCursorOnText();
void PickVertexForKeys();
bool AskMoveSelectedObjects();
void NudgeVertex(int32_t dx, int32_t dy);
void ToggleSegmentPolylineBezierLUp();
void ToggleVertexTypeLUp();
// The arrow-key step in map units: 1 pixel, 10 with Shift, at least 256.
int32_t ArrowStep(bool shift);
// Completes a pick at CursorPosMap (Select next object).
void PickAtCursor();

}

namespace SelectByLasso {

void Init(int32_t purpose, bool flag);
void LDown();
void Move1();
void Move2();
void LUp();
void Close();
void TerminateLine();
// A lasso is being drawn.
bool Drawing();

}

namespace Work {
// Puts the edit tool and the lasso into the tool table, and the edit tool's
// keys and cursor into the window.
void InstallSelectionTools();
}
