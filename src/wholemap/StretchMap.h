// StretchMap.h — Map > Transform > Stretch and Mirror: the whole map scaled
// about the map origin by two factors, a negative one mirroring about its axis.
#pragma once

class TKmd;

namespace StretchMap {

// Factors from the percentages and the mirror boxes.
double Factor(double percent, bool mirror);

// The command once the dialog closed with OK: objects in one undo group,
// the sketch layer with its own step in it. False when the user cancelled
// the out-of-area question (nothing changed).
bool Stretch(TKmd& kmd, double sx, double sy);

}
