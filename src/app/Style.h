// Style.h — the colour style of menus, toolbars and panels: twelve palettes
// over the Fusion look, chosen by WindowStyle.
#pragma once
#include <cstdint>
#include <QColor>
#include <QString>

#include "app/ToolbarNumericKeypad.h"

namespace Style {

struct TStyleRow {
    QColor Menu;      // menus and the menu bar
    QColor Toolbar;   // toolbars
    QColor Panel;     // docked panels
};
// The row of a style index; any index outside 0..11 is row 0.
TStyleRow StyleRow(int32_t windowStyle);
// The preferences list's label of a style.
QString StyleLabel(int32_t windowStyle);

// Applies the style and stores the index in WindowStyle.
void setStyle(int32_t windowStyle);
// Back to the look before the first setStyle (tests).
void ResetStyle();

}
