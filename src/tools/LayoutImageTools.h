// LayoutImageTools.h — the editing tools' side of the selected layout images:
// the XOR frames of their extents, the stretch tool's and the direction
// tool's routines, and the arrow keys' nudge.
#pragma once
#include <cstdint>

#include "document/MatrixPolyRect.h"

namespace LayoutImageTools {

// The closed outline of an image's extent; drawing it again removes it.
void MarkLayoutImages(const LRect& extent);
void UnmarkLayoutImages(const LRect& extent);

// Some layout image of the current document is selected.
bool ImagesSelected();

// Moves the selected images by (dx, dy) map units with one undo step; the
// caller opens the undo action.
void ShiftSelectedLayoutImages(int32_t dx, int32_t dy);

// The images' offsets and pixel sizes after the stretch tool's factors.
void StretchImages();

// Puts the painters and the stretch and direction tools' image routines in;
// Uninstall takes them out again.
void Install();
void Uninstall();

}
