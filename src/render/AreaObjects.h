// AreaObjects.h — area objects: fills, hatching, structures and borders.
#pragma once
#include <cstdint>

class TRenderDocument;

// Draws CurObject (an area object) in the current colour pass; Part 0 fills, 1 outlines.
void DrawAreaObject(TRenderDocument& D, int32_t Part);
