// SymbolIcon.h — the 22 × 22 icon every symbol carries: its colour cube, the
// shared icon bitmap the symbol box draws through, default icons for new
// symbols and the pixel operations of the icon editor.
#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include <QImage>
#include <QPoint>
#include <QRgb>

struct TBaseSym;
class TSymbolHost;

namespace SymbolIcon {

constexpr int IconSize = 22;
constexpr int IconBytes = IconSize * IconSize;
// Rows of the shared bitmap: 22 pixels of 3 bytes, padded to 4 bytes.
constexpr int IconDibRowBytes = 68;
constexpr int IconDibBytes = IconDibRowBytes * IconSize;
static_assert(IconDibBytes == 1496);

// Colour of an icon index (0..124, above gives white). pixelOrder false: a
// canvas colour, red in the lowest byte; true: blue lowest, red third.
uint32_t IconIndexToColor(int index, bool pixelOrder);
// Index of a colour in pixel order (red in the third byte); each channel
// snaps by (c + 32) div 64.
uint8_t ColorToIconIndex(uint32_t pixel);
// Exchanges the first and third byte.
uint32_t SwapRedBlue(uint32_t color);
// The nearest cube colour, as Qt's pixel value.
QRgb SnapToCube(QRgb rgb);
inline QRgb IndexToRgb(int index) { return 0xFF000000u | IconIndexToColor(index, true); }
inline uint8_t RgbToIndex(QRgb rgb) { return ColorToIconIndex(rgb & 0xFFFFFFu); }

// The shared icon bitmap: 24 bits, bottom row first, 68-byte rows.
std::array<uint8_t, IconDibBytes>& IconDib();
void CreateIconDib();
void DeleteIconDib();
// Writes the symbol's icon into the shared bitmap. The icon editor edits an
// image of its own, so the bitmap is never held still for it.
void FillIconDib(const TBaseSym* sm);
// The shared bitmap as a top-down picture.
QImage IconDibImage();

// Set while the icon editor is shown.
inline bool IconEditorOpen = false;

// Draws the icon at (x, y) of the canvas; with frame, a grey frame one pixel outside.
void DrawIconOnCanvas(const TBaseSym* sm, QImage& canvas, int x, int y, bool frame);
// The stored indices as a 22 × 22 picture (first stored row at the bottom) and back.
QImage IconToImage(const uint8_t* bits);
// Every pixel snapped to the cube as it is stored.
void ImageToIcon(const QImage& image, uint8_t* bits);

// The default picture of a symbol type 1..7: black on white; a null image otherwise.
QImage DefaultIconPicture(int symbolType);
// Every pure black pixel takes the colour; a pure white colour counts as black.
QImage ColorizePicture(const QImage& picture, QRgb color);
// The screen colour of the symbol's colour n (its position in the record's
// colour list) from the colour table; false when it has none or the number is missing.
bool SymbolColorRgb(TSymbolHost* doc, const TBaseSym* sm, int n, QRgb& rgb);
// Gives the record the default icon of its type in its first colour; false for types outside 1..7.
bool MakeDefaultIcon(TSymbolHost* doc, TBaseSym* sm);
// The symbol editor's copy of the current document gets its default icon.
void AddDefaultSymbolIconForNewSymbol();

// Entry 2 × column + row of the editor's 26 fixed colours.
QRgb GetFixedIconColor(int entry);

// ---- pixel operations of the editor on a 22 × 22 picture ----

void RotateCounterclockwise(QImage& icon);
void RotateClockwise(QImage& icon);
// The drawing tools of the editor, in toolbar order.
enum TDrawingTool { dtPen, dtLine, dtRect, dtFullRect, dtCircle, dtFullCircle, dtSelect, dtFill, dtPickColor };
// Cells a shape from a to b covers: a line with both ends, rectangles and the
// ellipses inscribed in the cell rectangle of the two corners (both included).
std::vector<QPoint> ShapeCells(TDrawingTool tool, QPoint a, QPoint b);
// The connected cells of the pressed cell's colour take the colour.
void FloodFill(QImage& icon, QPoint cell, QRgb color);
void SnapImage(QImage& image);

}
