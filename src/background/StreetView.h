// StreetView.h — the street-view tool, which opens street-level pictures at a
// clicked map point. Not built yet.
#pragma once

namespace MapGoogleStreetView {

// The tool's start for work mode 47.
inline void Init() {}

}

namespace StreetView {

// Whether the tool can run; false until it exists.
inline bool IsFunctionEnabled() { return false; }

}
