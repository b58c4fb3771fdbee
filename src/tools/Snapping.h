// Snapping.h — the snapping tool's program-wide state.
#pragma once
#include <cstdint>
#include <vector>

#include "render/EditObjectFeedback.h"

namespace Snapping {

// Object indices the snapping tool may snap to; the main window empties it
// when it is shown and when it ends.
inline std::vector<uint32_t>& SnappingCandidateList = Redraw::SnappingCandidates;

}
