// Merge.h — Object > Merge on the selection of the current document: lines
// and line texts whose ends meet become longer lines, areas their union,
// texts one text. The contour and raster merges call the same routines.
#pragma once
#include <cstdint>

namespace Merge {

// The object type IsFunctionEnabled found in the selection.
inline int32_t MergeType = 0;

// Two or more objects selected (none current), all lines, areas, texts or
// line texts of one symbol and type.
bool IsFunctionEnabled();
// Merges by MergeType with the tolerance setting.
void Command();

// Joins ends within tolerance (map units) in passes of growing tolerance; the
// seed of a join keeps its index and header. The merged objects stay selected.
void MergeLine(int32_t tolerance, bool showProgress, bool storeUndo);
// Replaces the selected areas by the rings of their union; false when nothing
// was stored.
bool MergeArea(bool showProgress, bool reportFailure);
// One text of the selected texts' lines in reading order (top to bottom,
// left to right in the first text's frame); false when nothing was stored.
bool MergeText();

}
