// TextObjects.h — text objects: layout and drawing.
#pragma once
#include <cstdint>

class TRenderDocument;

// Draws CurObject (an unformatted or formatted text object) in the current colour pass.
void DrawTextObject(TRenderDocument& D);
