// CutArea.h — splitting the current area object in two along a line the user
// draws across it with a line-input tool: the start checks the press and
// keeps the area, the end stores one piece over the area and appends the
// other.
#pragma once

class TZelkObject;

namespace CutArea {

// The area being cut, its outer ring turned to begin at the cut's start.
TZelkObject& CutObject();

// The press lies on the outer ring of LMain: the area is kept in CutObject
// and LMain is emptied for the cut line.
bool StartCutArea();
// Splits the area along LMain; true when two pieces (or the one piece of a
// line ending at its start) were stored. forced: the line was already
// shortened to its last crossing with the outline.
bool EndCutArea(bool forced);
// Appends to LMain every hole of CutObject whose first vertex lies inside it.
void AddHoles();
// Shortens the cut line at its last crossing with the outline and cuts there.
void CutAtLastCrossing();
// The area comes back into LMain, marked.
void CancelCutArea();

// The drawing tools call these through their services.
void Install();
void Uninstall();

}
