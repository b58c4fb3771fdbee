#pragma once
// The shapes of objects that the renderer works out: a rectangle object's
// frame and a text object's measured box. The object commands of the document
// ask for them here; the renderer installs its routines at start-up. Until
// then a rectangle has no outline to give and a text keeps its points.
#include <cstdint>

#include "document/MapCoordinate.h"

class TZelkObject;

namespace ObjectLayout {

// As CalcRectangleGeometry: the frame outline of Poly's four corners.
inline void (*RectangleOutlineHook)(TDPoly& Outline, TDPoly& Poly, int32_t& Radius, TPoint& Centre, double& Angle,
                                    double& Sin, double& Cos) = nullptr;
// Measures a text object and stores its box in its points.
inline void (*TextObjectLayoutHook)(TZelkObject& Object) = nullptr;

// False, with nothing changed, while no renderer is installed.
inline bool RectangleOutline(TDPoly& Outline, TDPoly& Poly, int32_t& Radius, TPoint& Centre, double& Angle,
                             double& Sin, double& Cos)
{
    if (!RectangleOutlineHook)
        return false;
    RectangleOutlineHook(Outline, Poly, Radius, Centre, Angle, Sin, Cos);
    return true;
}
inline void TextObjectLayout(TZelkObject& Object)
{
    if (TextObjectLayoutHook)
        TextObjectLayoutHook(Object);
}

}
