// EditFeedback.h — the XOR feedback of the drawing and editing tools on the
// document window's edit surface: lines, curves, vertex marks, the draft of
// the object being drawn, and the map-rectangle updates of the screen.
#pragma once
#include <cstdint>
#include <climits>
#include <vector>
#include <QPoint>

#include "document/MapCoordinate.h"

struct LRect;
class TZelkObject;

namespace EditSys {

// Above this many vertices in the drawing area the draft is not drawn.
constexpr uint32_t MaxDraftVertices = 15000;
// Up to this many vertices the duplicate test of the vertex marks runs.
constexpr uint32_t MaxMarkDuplicateTest = 15000;

// An XOR line between two map coordinates with the first edit pen, or the
// second (dashed) one.
void DrawEditLine(const TPoint& a, const TPoint& b);
void DrawEditLineWithPen2(const TPoint& a, const TPoint& b);
// The line between two coordinates with a mark at each end.
void MarkLine(const TPoint& a, const TPoint& b);
// The cubic segment a, h1, h2, b with its two handle lines and marks.
void MarkBezier(const TPoint& a, const TPoint& h1, const TPoint& h2, const TPoint& b);
// The mark of one coordinate; its shape follows the flags (vertex, corner,
// first handle, second handle, first vertex of a hole).
void MarkPoint(const TPoint& p);
// The marks of coordinates [from, to) of an object; coinciding coordinates
// with the same flags are marked once, so marking twice still erases.
void MarkPoints(const TZelkObject& o, uint32_t from, uint32_t to);
// Pixel polylines (edit-surface pixels) drawn with the edit pen: twice removes them.
void XorPolylines(const std::vector<std::vector<QPoint>>& lines);
// The outline of an object with its vertex marks: drawing it twice removes it.
void MarkObjectOutline(const TZelkObject& o);
// The draft of the drawn part of LMain: drawn when not shown, removed when
// shown (DraftMarked). Nothing is drawn above MaxDraftVertices visible
// vertices. upTo ends the drawn part before a segment still being shaped.
void MarkDraft(uint32_t upTo = UINT32_MAX);
// The draft is on the screen.
bool DraftShown();
// Asks the document window to repaint a map rectangle grown by the mark
// size; nothing is painted at once.
void UpdateRect(const LRect& rc);

// The pixel polyline of coordinates [from, to) of an object, cubic segments
// flattened; the flattening the draft, the outline and the tests share.
std::vector<QPoint> ObjectPixels(const TZelkObject& o, uint32_t from, uint32_t to);

// Puts the mark painters, the update hook and the draft redraw around paints
// in; Uninstall takes them out again.
void InstallFeedback();
void UninstallFeedback();

}
