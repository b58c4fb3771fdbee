// Snapping.h — moving the cursor onto a nearby end point, vertex or line of
// an existing object before the running tool sees it, with the snapping mark
// on the object hit and a cursor of its own.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QPoint>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"
#include "render/EditObjectFeedback.h"

class TZelkObject;

namespace Snapping {

// Kinds of snap.
enum : int32_t {
    snNone = 0, snEndPoint = 1, snVertex = 2, snLine = 3, snPointObject = 4, snCourseRoute = 5,
};
// Cursors of the kinds.
enum : int16_t { crEndPoint = 46, crVertex = 47, crLine = 48, crPointObject = 23 };

// The objects in view that snapping may use; the renderer fills it. The main
// window empties it when it is shown and when it ends.
inline std::vector<uint32_t>& SnappingCandidateList = Redraw::SnappingCandidates;

// State of the last check.
inline int32_t SnapType = snNone;
// Candidates near the cursor, rebuilt by every check.
inline std::vector<uint32_t> SnapList;
inline LRect SnapBox{};
// The object snapped to, and the one whose mark is shown (0 none).
inline uint32_t SnapObjectIndex = 0;
inline uint32_t MarkedIndex = 0;
// The cursor the last snap set (0 none since the last reset).
inline int16_t SnapCursor = 0;

// The window's entry on every press and move: on a snap the pixel position
// becomes the snapped CursorPosMap. force checks also when the cursor stayed.
void CheckSnapping(QPoint& pixel, bool force);
// Snapping applies in the running work mode and tool.
bool SnappingApplies();
bool StartSnapping();
bool SnapToObject(bool drawingTool);
bool CheckSnapType(const TZelkObject& object, bool vertices);
// The nearest segment of the object within the tolerance (pixels) of P;
// leaves it in HitSegmentIndex and HitSegmentParameter.
bool GetNearestSegment(TPoint P, const TZelkObject& object, int32_t tolerancePx);
TPoint GetPointOnSegment(const TZelkObject& object, int32_t i, double t);
// No snap: the type cleared, the candidates and the mark gone.
void ResetSnapping();
// The view list is read again before the next check (the window painted).
void ViewChanged();

// Composing a course and placing a course object force snapping, and so do
// the route analysis's leg state (onto course objects) and via-point state
// (onto routes); Install puts the rules in.
inline std::function<bool()> ForcedSnappingHook;
inline std::function<bool()> RouteLegSnappingHook;
inline std::function<bool()> RouteViaPointSnappingHook;
inline bool IsCourseSettingSnapping() { return ForcedSnappingHook && ForcedSnappingHook(); }
inline bool IsRouteLegSnapping() { return RouteLegSnappingHook && RouteLegSnappingHook(); }
inline bool IsRouteViaPointSnapping() { return RouteViaPointSnappingHook && RouteViaPointSnappingHook(); }
// The route analysis's state on the current map, or -1 outside its work mode.
int32_t RouteAnalysisState();
// A course-setting object is being placed by the edit or compose tool.
bool IsMovingCourseObject();
// Fills the candidate list from the objects in view.
void BuildSnappingObjectList(int32_t mode);

// Puts the check into the window and the snapping mark among the paint's
// overlays; Uninstall takes them out again.
void Install();
void Uninstall();

}
