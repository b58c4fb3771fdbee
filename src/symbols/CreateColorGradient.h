// CreateColorGradient.h — an area replaced by 100 filled image (or layout)
// objects whose colours run in equal steps from one CMYK colour to another.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"
#include "foundation/StringX.h"

class TKmd;
class TZelkObject;

namespace CreateColorGradient {

constexpr int StepCount = 100;

// A 13-vertex circle whose two diameters differ by at most 0.02 mm; its
// centre (flags cleared) and first diameter in 0.01 mm.
bool IsCircle(const TZelkObject& object, TPoint& centre, int32_t& diameter);
// The shapes a gradient fills: circles, and quadrilaterals without curves
// or holes (four vertices, or five closing on the first).
bool IsGradientShape(const TZelkObject& object);

// The colour of step n (99: the to colour, 0: the from colour).
TCmyk GradientColor(const TCmyk& from, const TCmyk& to, int n);
// The from colour of an object: its symbol's first colour, else its own.
TCmyk FromColor(TKmd& kmd, const TZelkObject& object, int32_t sym);
TCmyk ToColor(const TCmyk& from);

// Replaces object l by the gradient; one delete step and one append-several
// step for undo. False when the object is not a gradient shape.
bool MakeColorGradient(TKmd& kmd, uint32_t l, const TCmyk& from, const TCmyk& to);

}
