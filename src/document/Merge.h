// Merge.h — Object > Merge on the selection of the current document: lines
// and line texts whose ends meet become longer lines, areas their union,
// texts one text. The contour and raster merges call the same routines.
#pragma once
#include <cstdint>

class QString;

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
// For an import that merges what it read: the selection becomes the live
// objects from firstIndex on of that symbol, or without symbol (-1 or -3) in
// that import layer, and with more than one they merge by the object type
// (the symbol's, or the one given): lines without undo at tolerance 0,
// areas, texts. Nothing without that symbol or layer.
void MergeBySymbol(int32_t symbol, uint32_t firstIndex);
void MergeByImportLayer(const QString& layerName, uint32_t firstIndex, int32_t objectType);
// One text of the selected texts' lines in reading order (top to bottom,
// left to right in the first text's frame); false when nothing was stored.
bool MergeText();

}
