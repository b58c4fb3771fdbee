// LineObjects.h — line objects: graphic, unsymbolised, key-line and symbolised lines.
#pragma once
#include <cstdint>

class TRenderDocument;

// Draws CurObject (a line object, or an area's border) with CurSymbol in the current colour pass.
void DrawLineObject(TRenderDocument& D);
