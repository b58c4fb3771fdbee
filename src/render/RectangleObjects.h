// RectangleObjects.h — rectangle objects.
#pragma once
#include <cstdint>

class TRenderDocument;

// Draws CurObject (a rectangle object) with its frame, grid and numbers.
void DrawRectangleObject(TRenderDocument& D);
