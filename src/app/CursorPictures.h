// CursorPictures.h — the drawings behind the cursor files under data/Cursors:
// a cross, whose centre is the hot spot, with a small sign of the tool at its
// lower right, in the colour of a cursor type with a contrasting halo.
#pragma once
#include <cstdint>
#include <QImage>
#include <QPoint>

namespace CursorPictures {

// The picture of a cursor number at size × size pixels; colour by cursor type
// (0 black, 1 red, 2 blue, 3 purple, 4 yellow, any other black).
QImage Picture(int number, int size, int32_t cursorType);
// The hot spot of a picture of that size: the centre of the cross.
QPoint HotSpot(int size);

}  // namespace CursorPictures
