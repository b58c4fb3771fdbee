// AreaSplt.h — cutting area outlines at axis-parallel lines, and offering an
// area to a taker that halves it on refusal.
#pragma once
#include <cstdint>
#include <functional>

#include "document/MapCoordinate.h"

namespace AreaSplt {

// True when the outline was taken; false asks for halves.
using TAreaSplitCallback = std::function<bool(TDPoly& poly, int32_t count)>;

// Cuts the first count points at x = value (side 0 keeps x <= value, side 2
// x >= value) or y = value (side 1 keeps y <= value, side 3 y >= value) and
// offers what remains. Curves are flattened in the result; rings cut open by
// the line are joined into the first ring along the line, the others follow
// as holes. poly is not changed.
void CutPolyAtAxisLine(const TDPoly& poly, int32_t count, int32_t value, const TAreaSplitCallback& callback,
                       int32_t depth, int32_t side);

// Clears the hole flag of the first point, offers the outline and, when it
// is refused and depth < 32, offers its two halves across the longer extent.
void SplitAreaRecursively(TDPoly& poly, int32_t count, const TAreaSplitCallback& callback, int32_t depth);

}
