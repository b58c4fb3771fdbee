// AlignObjects.h — Object > Align and Object > Distribute: the selected
// objects take one coordinate of the first selected object, or are spaced
// evenly between the two outermost; each command one undo step.
#pragma once

namespace AlignObjects {

// A map open, no course preview, no temporary course object selected, and
// more than one object selected.
bool IsAlignEnabled();
bool IsDistributeEnabled();
// vertical: the y of the first object's first vertex (as stored, flags
// included); else centred: the x of its extent centre; else the x of its
// first vertex. The first object stays; moves are whole 0.01 mm.
void AlignSelectedObjects(bool vertical, bool centred);
// The extent centres spaced evenly in x (or y with vertical) between the
// smallest and the largest; the two outer objects stay.
void DistributeObjectsEquidistant(bool vertical);

// Puts the five commands and the two menu queries into the main menu's tables.
void Install();

}
