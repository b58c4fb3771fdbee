#pragma once
// What the core asks of a document's sketch layer. The sketch part installs
// the answer at start-up; until then a document has no sketch.
class TKmd;

namespace KmdSketch {

// The features of the current sketch layer that are shown.
inline int (*VisibleFeatureCountHook)(TKmd&) = nullptr;

inline int VisibleFeatureCount(TKmd& kmd) { return VisibleFeatureCountHook ? VisibleFeatureCountHook(kmd) : 0; }

}
