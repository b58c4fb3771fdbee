// AreaSplt.h — cutting area outlines at axis-parallel lines, and offering an
// area to a taker that halves it on refusal.
#pragma once
#include <cstdint>
#include <functional>

#include "document/MapCoordinate.h"

namespace AreaSplt {

// True when the outline was taken; false asks for halves. The taker may cut
// the list it receives again.
using TAreaSplitCallback = std::function<bool(TDPoly& poly, int32_t count)>;

// The turned copy of the outline being cut; reused by nested cuts only after a walk ends.
extern thread_local TDPoly CutWorkPoly;

// Cuts the first count points at x = value (side 0 keeps x <= value, side 2
// x >= value) or y = value (side 1 keeps y >= value, side 3 y <= value);
// points on the line are kept. What remains is rebuilt as one outline (rings
// cut open are chained along the line, rings wholly kept follow as holes),
// curves cut at their crossings, and offered with SplitAreaRecursively at
// depth + 1. poly is not changed.
void CutPolyAtAxisLine(const TDPoly& poly, int32_t count, int32_t value, const TAreaSplitCallback& callback,
                       int32_t depth, int32_t side);

// Clears the hole flag of the first point, offers the outline and, when it
// is refused and depth < 32, offers its two halves across the longer extent.
void SplitAreaRecursively(TDPoly& poly, int32_t count, const TAreaSplitCallback& callback, int32_t depth);

}
