// SymbolEditorFunctions.h — three actions of the symbol element editor's
// panel: the elements' picture as the edited symbol's icon, scaling the
// selected elements and centring them on the symbol's origin.
#pragma once
#include <cstdint>
#include <functional>
#include <QImage>

#include "document/MatrixPolyRect.h"

class TKmd;

namespace SymbolEditorFunctions {

// The extent r of the document drawn by the renderer on white, at most
// maxSide pixels on its longer side.
QImage DrawElements(TKmd& kmd, const LRect& r, int maxSide);
// The icon of a picture: stretched into pixels 1 to 20 of a white 22 × 22
// image (the aspect ratio is not kept), snapped to the colour cube, bottom
// row first.
void PictureToIcon(const QImage& picture, uint8_t* bits);

// The element objects' picture becomes the icon of the editor copy; false
// (reported) when there is no element object or no copy.
bool ScreenshotForIcon();
// Scales the selected elements by factor percent about the origin or the
// centre of the selection, line widths too when asked; diameters always.
void ScaleSelectedSymbolElements(double factor, bool aroundOrigin, bool scaleLineWidth);
// Moves the selected elements so that their centre lies on the origin.
void CenterSelectedSymbolElement();
// Each selected element object read into LMain goes to change, with the
// recording of undo steps off meanwhile (the caller prepared one step).
void ChangeEachSelected(TKmd& kmd, const std::function<void(uint32_t index)>& change);

}
