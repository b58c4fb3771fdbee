// SymEdit.h — the symbol element editor's rules without its panel: the style
// the next element gets, which objects take a style, and the editor's time on
// a document (the map hidden, the elements as temporary graphic objects).
#pragma once
#include <cstdint>
#include <vector>

#include "document/MatrixPolyRect.h"

class TKmd;
class TZelkObject;

namespace SymEdit {

// The type buttons of the panel.
enum TElementKind { ekLine, ekArea, ekCircle, ekDot };

// What the panel sets for new and changed elements; lengths in 0.01 mm.
struct TElementStyle {
    TElementKind Kind = ekLine;
    int32_t Color = 0;
    int32_t LineWidth = 0;
    int LineStyleButton = 0;   // 0 butt/bevel, 1 round/round, 2 butt/miter
    int32_t Diameter = 0;
};

// Line style codes of the three buttons: 0, 1 and 4.
int LineStyleCode(int button);
int LineStyleButtonOf(int code);

// The object type the drawing tools draw: 2 line, 3 area, 1 for circles and
// dots, which the point tool places at their centre.
int GetObjType(TElementKind kind);
// Element objects are graphic objects whose type is the element's.
void ApplyStyle(TZelkObject& o, const TElementStyle& style);
// Points, circles and dots take circle and dot styles; lines and areas take
// line and area styles: a change stays within its family.
bool AcceptsStyle(uint8_t otp, TElementKind kind);
// The panel's values for an element object (kind from its type; the other
// fields of current where the object has none of its own).
TElementStyle StyleOfObject(const TZelkObject& o, const TElementStyle& current);
// A type button sets a width of 0.10 mm for lines and circles and a diameter
// of 1.00 mm for circles and dots when they were 0.
void ApplyTypeDefaults(TElementStyle& style);

// The normal objects of the map, hidden for the editor; objects the user had
// hidden before are not among them, so they stay hidden afterwards.
using THiddenEntries = std::vector<uint32_t>;

// Starts the editor on the document: SymEditor set, nothing selected, undo
// emptied, the map's visible objects hidden, one temporary graphic object per
// element of units 8-byte units of data.
void StartSession(TKmd& kmd, const uint8_t* data, int32_t units, THiddenEntries& hidden);
// The view the editor opens on: the elements' extent plus 0.5 mm, or the
// square reaching 0.5 mm from the origin without elements.
LRect SessionExtent(TKmd& kmd);
// Ends it: SymEditor cleared, nothing selected, undo emptied.
void LeaveSession(TKmd& kmd);
// The element objects deleted, the hidden objects shown again.
void RestoreObjects(TKmd& kmd, const THiddenEntries& hidden);

}
