// EditSys.h — the on-screen editing marks; so far only their marking state,
// which object reading asks.
#pragma once
#include "document/WorkState.h"

inline void MarkObject() { EditSys::MarkingState = true; }
inline void UnmarkObject() { EditSys::MarkingState = false; }
