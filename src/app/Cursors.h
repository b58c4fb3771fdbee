// Cursors.h — the tools' mouse cursors by number, in the chosen colour and
// at the size of the screen. The pictures are drawn here: a cross, whose
// centre is the hot spot, with a small sign of the tool.
#pragma once
#include <cstdint>
#include <QCursor>
#include <QString>

class QWidget;

namespace Cursors {

// The colour of a cursor type: 0 black, 1 red, 2 blue, 3 purple, 4 yellow;
// any other type is black.
QString ColourFolder(int32_t cursorType);
// Pixel size of a cursor for a screen of this many pixels per inch.
int CursorSize(double pixelsPerInch, bool scaleCursorSize);
// Fills the cursor table; window picks the screen whose resolution counts
// (nullptr: the first screen).
void LoadColorizedCursors(int32_t cursorType, const QWidget* window);
// The symbol icon editor's cursors, always 32 by 32 pixels.
void LoadSymbolIconCursors(int32_t cursorType);
// The cursor of a number; the arrow for a number without a picture.
QCursor Cursor(int number);
// The picture of a number at the given size and colour type (also for tests).
QPixmap Picture(int number, int size, int32_t cursorType);
// Numbers 1 to 67 that have a picture.
bool HasPicture(int number);

}  // namespace Cursors
