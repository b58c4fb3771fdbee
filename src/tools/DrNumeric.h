// DrNumeric.h — drawing by typed coordinates, lengths and angles on the
// numeric toolbar. The tool is not built yet: its entry points do nothing.
#pragma once

#include "document/MapCoordinate.h"

namespace DrNumeric {

// The map point at which the typed input continues; its cross is MarkNumeric's.
inline TPoint NumericPos{};

// Shows the toolbar's fields that fit the object type to draw.
inline void UpdateNumericToolbar() {}
// An easting or northing field changed.
inline void DrNumericPositionChange() {}
inline void NumNextStep() {}
inline void NumEntireMapFrame() {}
inline void NumFinish() {}

}
