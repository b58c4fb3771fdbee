// LineTextObjects.h — line text objects: texts whose glyphs stand on their
// line, each turned along it.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MapCoordinate.h"
#include "render/TextObjects.h"
#include "symbols/Config.h"

class TRenderDocument;
class TZelkObject;

// Draws CurObject (a line text object) along its line.
void DrawLineTextObject(TRenderDocument& D);

namespace LineTexts {

// The line-text symbol in use (the object's or the substitute).
extern thread_local constinit const TLTextSym* LTextSym;
// Walk points at the start of the text, after its middle glyph and after its last glyph.
extern thread_local constinit TPoint TextStartPoint, TextMidPoint, TextEndPoint;

// Takes the object's symbol record (or the substitute) and loads its font.
void PrepareLineTextSymbol(const TBaseSym* Record);
// Start offset along a line of Length map units and the justification;
// returns the baseline offset, which also goes to Offset.
int32_t CalcLineTextLayout(int32_t Length, int32_t& Start, int32_t& Offset);
// Modes 0 draw, 2 cursor at CaretPos, 3 and 7 cursor at the clicked point, 6 walk only.
void LineTextEngine(TRenderDocument& D, TZelkObject& Object, const QString& Text, int32_t Mode);
bool LineTextTooLong(TRenderDocument& D, TZelkObject& Object, const QString& Text);
// Hands LMain to the callback as one straight unformatted text.
void SplitLineTextObject(TRenderDocument& D, const Texts::TPieceCallback& Callback);
// The menu command that would select line texts longer than their line; it does nothing.
void SelectTooShortLineTexts();

// Where a point lies along the first ring of a line: the segment (index of
// its first vertex) nearest to it and the share of the segment before it.
void LocateOnLine(const TZelkObject& Object, const TPoint& P, int32_t& SegmentIndex, double& SegmentParameter);

}
