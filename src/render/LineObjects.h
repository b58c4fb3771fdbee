// LineObjects.h — line objects: graphic, unsymbolised, key-line and symbolised lines.
#pragma once
#include <cstdint>
#include <functional>

class TRenderDocument;
struct TLineSym;

// Draws CurObject (a line object, or an area's border) with CurSymbol in the current colour pass.
void DrawLineObject(TRenderDocument& D);

namespace LineObjects {

// The line symbol being drawn and the length measure of its walk, set for one object.
extern thread_local constinit const TLineSym* CurLineSym;
extern thread_local constinit bool ExactLengths;

// Lines of thematic maps (symbol -5): the print part's thematic line drawer
// (Redraw::FeatureLayers) unless another is put in; none draws nothing.
extern std::function<void(TRenderDocument& D)> DrawThematicLine;

// A line symbol record whose size matches its fixed part and element blocks.
bool IsValidLineSymbol(const void* record);

// Each feature of CurLineSym in its own colour pass: framing, main line,
// symbols along the line, corner symbols, double line.
void DrawLineSymbol();
void DrawGraphicLine();
void DrawObjectColorLine();
void DrawInvalidLine(const TRenderDocument& D);
void DrawKeyLineLine();
// Sets CurColor for the key-line view of the current object; every object type
// takes its key-line colour this way.
void SetKeyLineColor();

} // namespace LineObjects
