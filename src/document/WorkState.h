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

// Number of the running tool; 0 none. Only the tools' Init sets it and only
// their Close clears it.
inline int32_t ActTool = 0;
// False while a left-button drag runs in a work window; painting waits then.
inline bool MouseReleased = true;

// An XML script or an automatic processing chain runs: no questions are asked.
inline bool UnattendedRun = false;

// The work windows may repaint; cleared while the program is in the background.
inline bool PaintEnabled = true;

// First vertex of the smallest hole of the current area object that the
// last area hit test found (0: none); the tools then work on that hole alone.
inline int32_t HitHoleIndex = 0;
// The names the toolbar and the drawing tools give the same hole.
inline int32_t& SelectedHoleStart = HitHoleIndex;

// The mouse input the document window sets before every tool call: the
// cursor in map coordinates and the modifier keys (or their touch toggles).
inline TPoint CursorPosMap{};
inline bool ShiftDown = false;
inline bool CtrlDown = false;
inline bool AltDown = false;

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
