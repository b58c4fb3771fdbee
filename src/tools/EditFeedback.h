// EditFeedback.h — the XOR feedback of the drawing and editing tools on the
// document window's edit surface: lines, curves, vertex marks, the mark of
// the selected object, the frames of a multiple selection and of groups, the
// stretch frame, the draft of the object being drawn, and the map-rectangle
// updates of the screen.
//
// Each routine gathers what it draws into one set of shapes and puts the set
// on the surface at once: the shapes toggle their pixels in a scratch mask
// (overlapping shapes cancel as separate XOR drawing would), and the mask is
// XORed onto the surface in one call.
#pragma once
#include <cstdint>
#include <climits>
#include <functional>
#include <utility>
#include <vector>
#include <QPoint>

#include "document/MapCoordinate.h"
#include "tools/EditUpdate.h"

struct LRect;
class TZelkObject;

namespace EditSys {

// Above this many vertices in the drawing area the draft is not drawn.
constexpr uint32_t MaxDraftVertices = 15000;
// Below this many vertices the duplicate test of the vertex marks looks at
// every earlier vertex; from it on, at the one before only.
constexpr uint32_t MaxMarkDuplicateTest = 15000;
// From this many visible vertices on only every (V div L)-th is marked: in
// the edit-object mode and in all others.
constexpr uint32_t MarkThinningEditObject = 600;
constexpr uint32_t MarkThinningOther = 15000;
// From this many visible selected objects on only every (n div L)-th is framed.
constexpr uint32_t MultiFrameThinning = 10000;

// The arguments of the last MarkObject, with which the unmark erases.
inline bool ObjectMarkDraft = true;
inline bool ObjectMarkVertices = true;
// The vertex from which the drafts start (0 the whole object).
inline uint32_t DraftStartIndex = 0;
// A segment of the edit object is being moved: Bezier segments show their handle lines.
inline bool SegmentMoveMarked = false;
// The stretch frame's rectangle, map coordinates.
extern LRect MultiExtent;
// The rotate tool's centre, and whether its mark is on the screen.
inline TPoint RotationCentre{};
inline bool AnchorMarked = false;

// An XOR line between two map coordinates with the first edit pen, or the
// second (dashed) one.
void DrawEditLine(const TPoint& a, const TPoint& b);
void DrawEditLineWithPen2(const TPoint& a, const TPoint& b);
// Many XOR lines with the first edit pen in one pass over the surface.
void DrawEditLines(const std::vector<std::pair<TPoint, TPoint>>& lines);
// The line between two coordinates with a mark at each end.
void MarkLine(const TPoint& a, const TPoint& b);
// The cubic segment a, h1, h2, b with its two handle lines and marks.
void MarkBezier(const TPoint& a, const TPoint& h1, const TPoint& h2, const TPoint& b);
// The mark of one coordinate standing alone; its shape follows the flags.
void MarkPoint(const TPoint& p);
// The mark of vertex index of an object: its shape follows the flags, the
// object type, the position in its ring and the work mode.
void MarkPoint(const TZelkObject& o, uint32_t index, bool withDraft);
// The marks of coordinates [from, to) of an object; coinciding coordinates
// with the same flags are marked once, so marking twice still erases.
void MarkPoints(const TZelkObject& o, uint32_t from, uint32_t to);
// The whole mark of an object drawn once more: drawing it twice removes it.
void MarkObject2(const TZelkObject& o, bool withDraft, bool withVertices);
// The mark of the edit object, drawn unless shown; the unmark erases with the
// remembered arguments, then remembers the new ones.
void MarkObject(bool withDraft, bool withVertices);
void UnmarkObject(bool withDraft, bool withVertices);
// Pixel polylines (edit-surface pixels) drawn with the edit pen: twice removes them.
void XorPolylines(const std::vector<std::vector<QPoint>>& lines, int32_t width = 1);
// The edit-surface pixel of a map coordinate, and surface pixels per screen pixel.
QPoint SurfacePixel(const TPoint& p);
double SurfacePixelRatio();
// The outline of an object with its vertex marks: drawing it twice removes it.
void MarkObjectOutline(const TZelkObject& o);
// The draft of the drawn part of LMain: drawn when not shown, removed when
// shown. Nothing is drawn above MaxDraftVertices visible vertices. upTo ends
// the drawn part before a segment still being shaped.
void MarkDraft(uint32_t upTo = UINT32_MAX);
// A shown draft grows by the coordinates of LMain from index from on: only
// the new part is drawn, and removing the draft removes it too. Nothing is
// drawn where the whole draft was not (too many vertices).
void ExtendDraft(uint32_t from);
// The draft is on the screen.
bool DraftShown();
// A change of LMain with a shown draft taken off before and drawn after it.
void RedrawDraftAround(const std::function<void()>& change);
// The centre mark of the rotate tool at RotationCentre: a cross of 21 and a
// circle of 11 screen pixels. Drawing it twice removes it.
void MarkAnchor();
// A closed frame through five edit-surface pixels (the fifth repeats the first).
void DrawEditFrame(const QPoint (&pts)[5]);
// The direction from a to b in tenths of a degree; 0 when they lie within 0.03 mm.
int32_t GetLineAngle10(const TPoint& a, const TPoint& b);
// Draws every flagged mark again after a repaint; takes them off for a while
// (the stretch frame for good).
void Mark();
void HideMark();
// The marks of a multiple selection count as shown, but are put on by the
// next paint (Mark): for a command that has the whole window drawn anew
// right after, so that they are not drawn twice. Shown marks stay as they are.
void MarkMultiAtRepaint();
// Asks the document window to repaint a map rectangle grown by the mark
// size; nothing is painted at once.
void UpdateRect(const LRect& rc);
// The union of the extents of a group's objects; false when it has none.
bool GroupExtent(int32_t group, LRect& rc);

// The pixel polyline of coordinates [from, to) of an object, cubic segments
// flattened; the flattening the draft, the outline and the tests share.
std::vector<QPoint> ObjectPixels(const TZelkObject& o, uint32_t from, uint32_t to);

// The flagged marks of other features (FeatureMarks) drawn once more: again
// after a repaint (Mark), or off the screen (HideMark). Forget clears their
// flags when the feedback goes.
void RedrawFeatureMarks();
void ForgetFeatureMarks();

// Puts the mark painters, the update hook and the draft redraw around paints
// in; Uninstall takes them out again.
void InstallFeedback();
void UninstallFeedback();

}
