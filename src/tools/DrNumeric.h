// DrNumeric.h — drawing by typed coordinates, lengths and angles on the
// numeric toolbar. The tool is not built yet: its entry points do nothing.
#pragma once

namespace DrNumeric {

// Shows the toolbar's fields that fit the object type to draw.
inline void UpdateNumericToolbar() {}
// An easting or northing field changed.
inline void DrNumericPositionChange() {}
inline void NumNextStep() {}
inline void NumEntireMapFrame() {}
inline void NumFinish() {}

}
