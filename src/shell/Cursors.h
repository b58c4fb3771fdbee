// Cursors.h — the tools' mouse cursors by number, loaded from the cursor files
// of the chosen colour at the size that suits the screen.
#pragma once
#include <cstdint>
#include <vector>
#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace Cursors {

// The colour folder of a cursor type: 0 black, 1 red, 2 blue, 3 purple,
// 4 yellow; any other type is black.
QString ColourFolder(int32_t cursorType);
// The colour folders in the order the resource check tests them.
QStringList ColourFolders();

struct TCursorEntry {
    int Number;
    const char* File;
};
// The tools' cursors in the order they are loaded.
const std::vector<TCursorEntry>& CursorTableFiles();
// The symbol icon editor's cursors, numbers 55 to 63.
const std::vector<TCursorEntry>& SymbolIconCursorFiles();
// Every cursor file name once ("MoveCross.cur" …), for the resource check.
QStringList AllCursorFileNames();

// Cursor size in percent: 100 without scaling, else the screen's scaling,
// at least 150. window nullptr: the desktop's applied DPI counts.
int Percentage(bool scaleCursorSize, const QWidget* window);
// The pixel size of a cursor: a standard cursor of 32 pixels scaled to the
// screen (scaled32), times the percentage.
int CursorSize(int scaled32, int percent);

// Fills the cursor table from "Cursors/<colour>/<file>" in the program's
// folder. window picks the screen whose resolution counts (nullptr: the first
// screen). A missing or unreadable file is reported and its slot keeps the
// cursor it had.
void LoadColorizedCursors(int32_t cursorType, const QWidget* window);
// The symbol icon editor's cursors into the screen cursor list, always 32 by 32.
void LoadSymbolIconCursors(int32_t cursorType);

// The cursor of a number of the cursor table; the arrow for a number of 0 or
// less or one that holds none.
QCursor Cursor(int number);
// The cursor of a number of the screen cursor list; the arrow when empty.
QCursor ScreenCursor(int number);
// Empties both tables (tests).
void ClearCursors();

// One picture of a cursor file with its hot spot.
struct TCursorImage {
    QImage Image;
    QPoint HotSpot;
};
// The bytes of a cursor file holding the pictures (PNG entries).
QByteArray CursorFileBytes(const std::vector<TCursorImage>& images);
// The picture of a cursor file for size × size pixels: the smallest entry at
// least that large (else the largest), scaled with its hot spot. False for
// bytes that are no cursor file we can read.
bool ReadCursorFile(const QByteArray& bytes, int size, TCursorImage& image);

}  // namespace Cursors
