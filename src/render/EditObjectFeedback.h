// EditObjectFeedback.h — the edit object drawn straight into the document
// window in its symbol's colours and erased again in white, without a
// redraw of the map; and the objects of the window that snapping may use.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QImage>
#include <QRect>

class TRenderDocument;

namespace Redraw {

// Where the feedback goes: the active work window's backing image (device
// pixels, drawn in logical ones), its document, and the call that shows a
// changed area (logical pixels). The document window installs it.
struct TEditObjectTarget {
    QImage* Image = nullptr;
    TRenderDocument* Document = nullptr;
    std::function<void(const QRect& logical)> Update;
};
inline std::function<TEditObjectTarget()> EditObjectTargetHook;

// LMain in its colours, from the last colour of the table to the first.
void DrawEditObject();
// LMain painted over in white in every colour, its placeholder included.
void EraseEditObject();
// The pixel rectangle (logical) the edit object covers, its symbol's extent included.
QRect EditObjectScreenRect();

// Object indices snapping may use; the snapping tool names the same list.
inline std::vector<uint32_t> SnappingCandidates;
// Fills the snapping candidates with the objects of the window area that
// snapping may use; empty unless snapping is on or forced.
void BuildSnappingObjectList(bool Force);
// Snapping is forced by the running mode (course setting, route legs, via
// points) or the Tab key; the snapping tool installs it.
inline std::function<bool()> SnappingForcedHook;

}
