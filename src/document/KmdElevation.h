#pragma once
// What the core asks of a document's elevation model. The terrain part
// installs the answers at start-up; until then a document has no model loaded.
#include <cstdint>

#include <QString>

#include "document/MapCoordinate.h"

class TDem;
class TKmd;

namespace KmdElevation {

// The document's elevation model when one is loaded, else nullptr.
inline const TDem* (*LoadedModelHook)(const TKmd&) = nullptr;
// The ground along a segment stays within threshold (cm) of height (cm).
inline bool (*SegmentWithinHeightHook)(const TDem&, const TPoint&, const TPoint&, uint32_t height,
                                       uint32_t threshold) = nullptr;

// The document holds its elevation model in its own file.
inline bool (*IsEmbeddedHook)(const TKmd&) = nullptr;
// The elevation model's parameter string.
inline QString (*ParameterStringHook)(const TKmd&) = nullptr;

inline const TDem* LoadedModel(const TKmd& kmd) { return LoadedModelHook ? LoadedModelHook(kmd) : nullptr; }
inline bool IsEmbedded(const TKmd& kmd) { return IsEmbeddedHook && IsEmbeddedHook(kmd); }
inline QString ParameterString(const TKmd& kmd) { return ParameterStringHook ? ParameterStringHook(kmd) : QString(); }
inline bool SegmentWithinHeight(const TDem& dem, const TPoint& a, const TPoint& b, uint32_t height, uint32_t threshold)
{
    return !SegmentWithinHeightHook || SegmentWithinHeightHook(dem, a, b, height, threshold);
}

}
