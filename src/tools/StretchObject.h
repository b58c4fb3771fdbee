// StretchObject.h — stretching the selection at the eight stretch marks of
// its extent: corners keep the proportions, edges stretch one axis, the
// opposite side (with Shift the centre) stays; one object (or its worked-on
// hole), several objects, or selected layout images.
#pragma once
#include <cstdint>
#include <functional>

#include "document/MatrixPolyRect.h"

class TZelkObject;

// The edited object's coordinates at the press of a stretch.
extern TZelkObject WorkCopyObject;

namespace StretchObject {

void StretchInit();
void StretchMove1();
void StretchMove2();
void StretchLUp();
// The factors from CursorPosMap; the result drawn in XOR (one object: written into LMain).
void StretchUpdate();
void SetStretchFrame(int32_t originX, int32_t originY, int32_t referenceX, int32_t referenceY);
// One axis: the offset from the origin stretched on the 256-unit grid, the flags kept.
int32_t StretchX(int32_t x);
int32_t StretchY(int32_t y);
void StretchRect(LRect& r);

// The factors of the last update, for the tests.
double FactorX();
double FactorY();

// The layout editor's side of the stretch; empty until it exists.
struct TLayoutImageHooks {
    // The extent of the selected images; false when none is selected.
    std::function<bool(LRect& extent)> SelectedImagesExtent;
    std::function<void()> HideImageMarks, ShowImageMarks, StartMoveImages, FinishMoveImages;
    // The images' offsets and pixel sizes after the current factors.
    std::function<void()> UpdateImages;
};
TLayoutImageHooks& LayoutImageHooks();

// Puts the routines into the edit tool's entries.
void Install();

}
