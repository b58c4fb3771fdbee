// ScaleAndCooSystem.h — the document's scale and coordinate system; the unit
// is ScaleAndCooSystemSys, this name is kept for the files that include it.
#pragma once
#include "coords/ScaleAndCooSystemSys.h"
