// Work.h — the program-wide work state of the document windows.
#pragma once
#include <cstdint>

// The selected tool mode and the drawing method of line input; the settings
// store loads and saves both.
extern int32_t WorkMode;
extern int32_t LineMode;
