// PrintPartOfMapDlg.h — the rules of the part-of-map print dialog: the named
// print and export rectangles (RecType 29: name, then l, b, r, t), taking a
// rectangle from the selection, importing rectangles from another map file
// with their ground position kept, the check, and what OK stores.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "document/MatrixPolyRect.h"
#include "exchange/PartOfMapRectangles.h"
#include "foundation/StringLists.h"

class TKmd;
class TScaleAndCooSystem;
class TZelkObject;

namespace PrintPartOfMap {

// The rectangle a picked object gives: its index extent, or, for a line, area
// or rectangle object of 4 or 5 vertices whose first edge is axis-parallel,
// the rectangle of its first and third vertices.
LRect RectangleFromObject(const TZelkObject& object, const LRect& extent);
// The current object's or else the selection's rectangle; false without a selection.
bool RectangleFromSelection(TKmd& kmd, LRect& r);

// The shift (map units) that keeps imported rectangles on the ground: only
// when both maps use real-world coordinates at the same scale and grid zone
// and their offsets differ. False when they are taken unchanged.
bool ImportOffset(const TScaleAndCooSystem& current, const QString& otherScaleCs, int32_t& dx, int32_t& dy);
void ShiftRectangles(TNumStringList& list, int32_t dx, int32_t dy);

// Asks for a new name for a clashing rectangle (proposed in name); false: Cancel.
using TRenameHook = std::function<bool(QString& name)>;
// Appends the imported rectangles to working: a clash is replaced or kept by
// the questions, a kept one renamed through rename (left out on Cancel).
void MergeImported(TNumStringList& working, const TNumStringList& imported, const TRenameHook& rename);

// Inside the drawing area and of some width and height; each failure reported.
bool CheckPrintRectangle(const LRect& r);

// OK: the print state's rectangle and overlaps, the print string (L, B, R, T,
// x, y, p) and the named rectangles, all stored in the document.
void SaveDataToParamaterStrings(TKmd& kmd, const LRect& printRect, double horOverlapMm, double verOverlapMm,
                                int32_t referencePointIndex, TNumStringList& rectangles);

}
