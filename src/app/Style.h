// Style.h — the colour style of toolbars and menus. The styles' colours are
// not built yet: every index keeps the desktop's own look, and only the
// pictures take the ink that suits the style.
#pragma once
#include <cstdint>
#include <QGuiApplication>
#include <QPalette>

#include "forms/Icons.h"

namespace Style {

inline void setStyle(int32_t windowStyle) {
    const bool darkPalette = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    Icons::SetInk(Icons::InkForWindowStyle(windowStyle, darkPalette));
}

}

namespace ToolbarNumericKeypad {

// Types the key of a keypad button (its character code) into the edit field
// that had the focus; not built yet.
inline void Command(int /*characterCode*/) {}

}
