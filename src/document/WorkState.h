// WorkState.h — the program-wide work state that documents and drawing read
// and the document windows set.
#pragma once
#include <atomic>
#include <cstdint>

#include "document/MapCoordinate.h"

// A command is running.
inline bool Working = false;
// A document window paints its map; commands wait like for Working.
inline bool Painting = false;
// The user pressed Escape during a long operation. The tile-download thread
// sets and resets it too, so it is atomic.
inline std::atomic<bool> UserAbort{false};

// The selected tool mode and the drawing method of line input; the settings
// store loads and saves both.
extern int32_t WorkMode;
extern int32_t LineMode;

// The numbers WorkMode takes; the drawing ones are LineMode's too. The stored
// settings hold these numbers, so they never change.
enum TWorkModeNumber : int32_t {
    wmComposeCourse = 3,
    wmAddCourseObject = 4,
    wmNumeric = 6,
    wmFreehand = 7,
    wmStraight = 8,
    wmRectangleLine = 9,
    wmRectangular = 10,
    wmCircle = 11,
    wmEllipse = 12,
    wmCurve = 13,
    wmMultiple = 14,
    wmLaserDistance = 15,
    wmStairway = 16,
    wmSelectObjectAndEditVertex = 17,   // the default
    wmSelectAndEditObjects = 18,
    wmCutLine = 19,
    wmCutArea = 20,
    wmCutHole = 21,
    wmRotate = 22,
    wmIndicateDirection = 23,
    wmAddNormalVertex = 24,
    wmAddCornerVertex = 25,
    wmAddDashVertex = 26,
    wmRemoveVertex = 27,
    wmMoveParallel = 33,
    wmPartOfMapRectangle = 36,
    wmReshape = 45,
    wmSelectByLasso = 46,
    wmStreetView = 47,
    wmAnalyzeRoute = 49,
    wmSketchPen = 50,
    wmSketchEraser = 51,
    wmFillBoundedArea = 52,
};

// Number of the running tool; 0 none. Only the tools' Init sets it and only
// their Close clears it.
inline int32_t ActTool = 0;
// False while a left-button drag runs in a work window; painting waits then.
inline bool MouseReleased = true;

// What the document window sets before every tool call. CursorPosMap is the
// mouse in map units after snapping and the Alt axis lock; OldCursorPosMap
// the one of the previous event. The modifiers count the key held or the
// touch toolbar's toggle.
inline TPoint CursorPosMap{};
inline TPoint OldCursorPosMap{};
inline bool ShiftDown = false;
inline bool CtrlDown = false;
inline bool AltDown = false;
inline bool ShiftToggle = false;
inline bool CtrlToggle = false;
inline bool AltToggle = false;
// A left press reached the tool and its release has not come yet.
inline bool LeftButtonDown = false;
// A move is held back by the drag throttle.
inline bool MovePending = false;
// A double click for the tool, and one while composing a course; both
// cleared at the next release.
inline bool DoubleClicked = false;
inline bool CourseDoubleClicked = false;
// Space went down with Ctrl held: typed characters wait for its release.
inline bool CtrlSpaceDown = false;
// The work mode Alt left for its temporary edit mode 17; 0 none.
inline int32_t AltSavedWorkMode = 0;
// Tab is held in work mode 17: snapping works meanwhile.
inline bool TabSnapping = false;
// Typing into a text object runs.
inline bool WrTextActive = false;
// The line tools: no object in progress, and the next tool continues the
// object of the one that ends.
inline bool DrawingIdle = true;
inline bool ContinueDrawing = false;

// An XML script or an automatic processing chain runs: no questions are asked.
inline bool UnattendedRun = false;

// The work windows may repaint; cleared while the program is in the background.
inline bool PaintEnabled = true;

// First vertex of the smallest hole of the current area object that the
// last area hit test found (0: none); the tools then work on that hole alone.
inline int32_t HitHoleIndex = 0;
// The names the toolbar and the drawing tools give the same hole.
inline int32_t& SelectedHoleStart = HitHoleIndex;

// The object information window follows changed objects; it installs itself here.
inline void (*ObjectInformationUpdateObjectHook)(uint32_t objectIndex) = nullptr;
inline void ObjectInformationUpdateObject(uint32_t objectIndex)
{
    if (ObjectInformationUpdateObjectHook)
        ObjectInformationUpdateObjectHook(objectIndex);
}

namespace EditSys {
// While set, objects read carry their selection as their mark.
inline bool MarkingState = false;
}
