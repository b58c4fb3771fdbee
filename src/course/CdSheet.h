// CdSheet.h — the pieces both kinds of description sheet are made of: a
// rounded coordinate without flag bits, a text object and the white background.
#pragma once
#include <cmath>
#include <cstdint>
#include <QString>

#include "document/MapCoordinate.h"

class TKmd;

namespace CdSheet {

inline int32_t Clear(double v) { return int32_t(std::lround(v)) & CoordinateMask; }
// The edit object becomes an unformatted text at anchor.
void NewText(int32_t sym, TPoint anchor, const QString& text);
// A temporary area with margin S div 3 around left .. left + width, top .. bottom.
void WhiteBackground(TKmd& kmd, int32_t sym, int32_t left, double width, int32_t top, int32_t bottom);

}
