// Snapping.h — the snapping tool's program-wide state, and its entry points
// for the document window. Snapping itself is not built yet: a position is
// moved only by a snapping the drawing tools install.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QPoint>

#include "render/EditObjectFeedback.h"

namespace Snapping {

// Object indices the snapping tool may snap to; the main window empties it
// when it is shown and when it ends.
inline std::vector<uint32_t>& SnappingCandidateList = Redraw::SnappingCandidates;

// Moves the pixel position and CursorPosMap onto a nearby object.
inline std::function<void(QPoint& pixel, int32_t mode)> CheckSnappingHook;
inline void CheckSnapping(QPoint& pixel, int32_t mode) {
    if (CheckSnappingHook)
        CheckSnappingHook(pixel, mode);
}
// The running mode forces snapping on; none does until those modes exist.
inline std::function<bool()> ForcedSnappingHook;
inline bool IsCourseSettingSnapping() { return ForcedSnappingHook && ForcedSnappingHook(); }
inline bool IsRouteLegSnapping() { return false; }
inline bool IsRouteViaPointSnapping() { return false; }
// Fills the candidate list from what the renderer drew.
inline std::function<void(int32_t mode)> BuildSnappingObjectListHook;
inline void BuildSnappingObjectList(int32_t mode) {
    if (BuildSnappingObjectListHook)
        BuildSnappingObjectListHook(mode);
}

}
