// DrPoint.h — the point tool (tool 2): point objects placed with a press and
// turned by a drag; in the course-setting modes it places course objects and
// composes the selected course (append, insert, remove, drag to the edit tool).
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"

namespace DrPoint {

// A press is in progress.
inline bool PointPressed = false;
inline TPoint DirStart{}, DirEnd{};
// Compose-course states.
inline bool PressOnCsObject = false, RemoveMode = false, DragCsObject = false, AppendAtCourseEnd = false,
            InsertMode = false, RecomputeInsert = false;

// The connection-line draft of compose course: from the course's last object
// (or the object under the pointer) to the cursor, and on to the far end of
// the leg a control is inserted into.
struct TConnectionLineDraft {
    TPoint From{}, To{}, Third{};
    int32_t Count = 2;
    int32_t StartGap = 0;   // map units left free round the start object
};
inline TConnectionLineDraft ConnectionLineDraft;

void DrPointInit();
void DrPointLdown();
void DrPointMove1();
void DrPointMove2();
void DrPointLUp();
void DrPointChar(uint16_t key);
void DrPointDblClick();
void DrPointClose();
// The preview goes before the window paints or pans.
void DrPointHideDraft();
void ResetInsertMark();
void SetNextConnectionLinePts(int32_t count);
bool IsDraggingCsObject();

// The direction from a to b in tenths of a degree: up 0, right -900.
int32_t GetSegmentAngle10(const TPoint& a, const TPoint& b);

// Puts the tool into the tool table (slot 2).
void Install();
// Puts the tool's state back (tests).
void Reset();

}
