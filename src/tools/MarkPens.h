// MarkPens.h — the pens of the on-screen marks: made when the main window is
// shown, the three whose widths follow the screen remade on each change of
// pixel density.
#pragma once
#include <array>
#include <cstdint>
#include <QColor>
#include <QPen>

namespace MarkPens {

struct TMarkPens {
    bool Created = false;
    QPen Dashed;                 // width 1, inverted mark colour
    std::array<QPen, 9> Solid;   // widths 1 to 9, inverted mark colour
    std::array<QPen, 3> Red;     // widths 2, 1, 5
    QPen White;                  // screen-dependent
    QPen Dark;                   // red/green/blue 24
    QPen Grey;                   // red/green/blue 63
};
TMarkPens& Pens();

// Widths of the outline marks of screen windows and print pages.
inline int32_t OutlineDarkWidth = 17;
inline int32_t OutlineGreyWidth = 5;

// Each of red, green and blue replaced by 255 minus its value.
QColor InvertColor(QColor colour);
// The ten pens in the inverted mark colour and the three red ones.
void CreateMarkPens(QColor markColor);
// The three screen-dependent pens from 1, 17 and 5 scaled pixels; each width
// is made odd (an even one lowered by 1; the white one only when above 1).
void CreateDpiMarkPens(int32_t px1, int32_t px17, int32_t px5);
void DeleteMarkPens();

}
