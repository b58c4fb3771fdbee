// LineTextObjects.h — line text objects.
#pragma once
#include <cstdint>

class TRenderDocument;

// Draws CurObject (a line text object) along its line.
void DrawLineTextObject(TRenderDocument& D);
