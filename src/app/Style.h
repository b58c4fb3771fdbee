// Style.h — the colour style of toolbars and menus. The styles are not built
// yet: every index keeps the desktop's own look.
#pragma once
#include <cstdint>

namespace Style {

inline void setStyle(int32_t /*windowStyle*/) {}

}

// Enlarged tool buttons follow the settings; not built yet.
inline void ResizeToolbarIcons() {}

namespace ToolbarNumericKeypad {

// Types the key of a keypad button (its character code) into the edit field
// that had the focus; not built yet.
inline void Command(int /*characterCode*/) {}

}
