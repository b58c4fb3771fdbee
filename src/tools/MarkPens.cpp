/*
 * Keeps one shared set of pens, built on first access and filled in two independent groups: pens
 * in fixed colours or the inverted mark colour, and pens whose widths follow the screen.
 */
#include "tools/MarkPens.h"

namespace MarkPens {

TMarkPens& Pens() {
    static TMarkPens pens;
    return pens;
}

QColor InvertColor(QColor colour) { return QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue()); }

void CreateMarkPens(QColor markColor) {
    TMarkPens& p = Pens();
    const QColor inverted = InvertColor(markColor);
    p.Dashed = QPen(inverted, 1, Qt::DashLine);
    for (int i = 0; i < 9; ++i)
        p.Solid[size_t(i)] = QPen(inverted, i + 1, Qt::SolidLine);
    const int redWidths[] = {2, 1, 5};
    for (int i = 0; i < 3; ++i)
        p.Red[size_t(i)] = QPen(QColor(225, 0, 0), redWidths[i], Qt::SolidLine);
    p.Created = true;
}

void CreateDpiMarkPens(int32_t px1, int32_t px17, int32_t px5) {
    // An even 18 becomes 17, an odd 5 stays 5.
    auto odd = [](int32_t w) { return w % 2 == 0 ? w - 1 : w; };
    // A px1 of 0 stays 0, where odd would give -1.
    const int32_t white = px1 > 1 ? odd(px1) : px1;
    OutlineDarkWidth = odd(px17);
    OutlineGreyWidth = odd(px5);
    TMarkPens& p = Pens();
    p.White = QPen(Qt::white, white, Qt::SolidLine);
    p.Dark = QPen(QColor(24, 24, 24), OutlineDarkWidth, Qt::SolidLine);
    p.Grey = QPen(QColor(63, 63, 63), OutlineGreyWidth, Qt::SolidLine);
}

// Assigning a fresh set also clears Created; the outline widths keep their last values.
void DeleteMarkPens() { Pens() = TMarkPens(); }

}
