// BackgroundMapDrawing.h — one raster background map drawn into the current
// raster, and the maps hidden for the rest of the session after a failure.
#pragma once
#include <cstdint>
#include <QString>

#include "foundation/StringX.h"

class TRenderDocument;
struct TDrawContext;

namespace Redraw {

// Draws entry Index of D's background-map list with dim factor Factor into
// the selected raster. A map that cannot be loaded or placed is hidden for
// the session and reported once; the map file is not changed.
void DrawBackgroundMap(TDrawContext& Context, TRenderDocument& D, int32_t Index, double Factor);

// Before a print or export (and the window's painting, Enabled true):
// decides what the vector devices write as vectors and whether some
// colour or view needs raster blending (TopObjectsAsVectors,
// BackgroundMapObjectsAsVectors, TransparencyPresent), for the current
// document, ColorOutputMode, OutputDevice and view mode.
void PrepareBackgroundMapSpotColors(bool Enabled);
// Some colour or view of the current job needs raster blending.
extern bool TransparencyPresent;

// The spot colour of the current background map (its field "p") among the
// current document's spot colours, the last of that name; found false when none.
TCmyk CurBackgroundMapSpotCmyk(bool& found);

// Lists whose entries can be hidden for the session.
enum class THiddenList { BackgroundMaps, LayoutImages };
// The entry (its parameter string) of D's list failed before and is not drawn again.
bool IsHiddenForSession(const TRenderDocument& D, THiddenList List, const QString& Ps);
// Hides the entry and reports why, once.
void HideForSession(const TRenderDocument& D, THiddenList List, const QString& Ps, const QString& Reason);
// Forgets every hidden entry (a reopened map tries them again).
void ResetHiddenForSession();

}
