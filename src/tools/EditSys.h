// EditSys.h — the on-screen editing marks; the flags and routines live with
// the selection state in the model.
#pragma once
#include "document/Marks.h"
#include "document/WorkState.h"
