// EditSys.h — the on-screen editing marks; so far only their marking state,
// which object reading asks.
#pragma once

namespace EditSys {

// While set, objects read carry their selection as their mark.
inline bool MarkingState = false;

}

inline void MarkObject() { EditSys::MarkingState = true; }
inline void UnmarkObject() { EditSys::MarkingState = false; }
