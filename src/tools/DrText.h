// DrText.h — the text tool (tool 10): a click places an unformatted text, a
// drag the box of a formatted text, and with a rotatable symbol the drag
// gives the anchor and direction; then typing starts in the new text.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

namespace DrText {

// 0 idle, 1 a box is dragged, 2 a direction is dragged.
inline int32_t TextToolState = 0;
inline bool TextAngleMode = false;
inline LRect TextRect{};
inline TPoint TextAnchorPt{}, TextDirPt{};

// Below this width in pixels a drag places a point text.
constexpr int32_t MinBoxWidthPx = 12;
// Beyond this distance (pixels at 96 dpi) in x or y the drag gives an angle.
constexpr int32_t AngleDragPx = 16;

void DrTextInit();
void DrTextClose();
void DrTextLDown();
void DrTextMove1();
void DrTextMove2();
void DrTextLUp();
void DrTextChar(uint16_t ch);
// Stores LMain as a new text, selects it and starts typing into it.
void AppendTextObject();

// Puts the tool into the tool table (slot 10).
void Install();

}
