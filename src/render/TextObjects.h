// TextObjects.h — text objects: layout and drawing of unformatted texts
// (hanging from an anchor) and formatted texts (flowing into a box), the
// measured box, the text tool's cursor and the split into one text per piece.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "document/MapCoordinate.h"
#include "foundation/StringX.h"
#include "symbols/Config.h"

class TRenderDocument;
class TZelkObject;
struct TRenderSymbol;

// Draws CurObject (an unformatted or formatted text object) in the current colour pass.
void DrawTextObject(TRenderDocument& D);

namespace Texts {

// What the engine does with a text.
enum : int32_t {
    tmDraw = 0, tmLineBelow = 1, tmMeasure = 2, tmCursorAtPoint = 3, tmCursorOnLine = 4, tmSplit = 6,
    tmCursorFromObject = 7,
};

// Layout state of the text processed last (map units).
extern thread_local constinit int32_t CharSpacing, WordSpacing, LineSpacing;
extern thread_local constinit TPoint TextOrigin;
extern thread_local constinit double TextSin, TextCos;
extern thread_local constinit int32_t LineEnd, LineStartX, LastTabPos;
extern thread_local constinit int32_t JustifyExtra, JustifyRemainder;
extern thread_local constinit int32_t TextMinX, TextMaxX;
extern thread_local constinit bool UseFallbackColor;
extern thread_local constinit bool MeasureOnly;
// The text symbol in use (the object's, a substitute, or DefaultTextSym).
extern thread_local constinit const TTextSym* TextSym;
extern thread_local TTextSym DefaultTextSym;
// Alignment code of the text symbol in use (text or line-text symbol).
extern thread_local constinit int32_t TextAlignment;

// The text tool's cursor: index in the prepared string, position relative
// to TextOrigin (x and baseline y), the other end of a selection, and the
// outline drawn for it (2, 4 or 8 points).
extern thread_local constinit int32_t CaretPos, CaretLine, CaretLineStart, CaretLineEnd, CaretX, CaretY;
extern thread_local constinit bool CaretFound;
extern thread_local constinit int32_t SelPos, SelLine, SelX, SelY;
extern thread_local TPoint CursorPoints[8];
extern thread_local constinit int32_t CursorCount;
// The point the text tool clicked (mode 3), map coordinates.
extern thread_local constinit TPoint TextClickPoint;

// The split for line-by-line exports.
using TPieceCallback = std::function<void(TZelkObject& piece)>;
extern thread_local TPieceCallback PieceCallback;
extern thread_local QString PieceText, SourceText;

// Draws with c instead of CurColor until RestoreTextColor.
void UseSubstituteColor(const TCmyk& c);

void ProcessTextObject(TRenderDocument& D, TZelkObject& Object, const QString& Text, int32_t Mode, bool SetX);
void TextEngine(TRenderDocument& D, TZelkObject& Object, const QString& Text, int32_t Mode, bool SetX);
// Measures a text object (types 4 and 5) and stores its box in its points.
void CalcTextObjectLayout(TRenderDocument& D, TZelkObject& Object);
// The same in the document the renderer draws by default; nothing without one.
void CalcTextObjectLayout(TZelkObject& Object);
// Splits LMain into one unformatted text per line and tab piece.
void SplitTextObject(TRenderDocument& D, const TPieceCallback& Callback, bool SetX);

void PrepareTextSymbol(TRenderDocument& D, const TZelkObject& Object);
void LoadText(const QString& FontName, int32_t Size, int32_t Weight, int32_t CharSpace, int32_t WordSpace,
              int32_t LineSpace, bool Italic);
void RestoreTextColor();
int32_t CalcStartY();
int32_t NextTabStop(int32_t X);
void LayoutLine(int32_t Start, int32_t& X);
void LayoutFormattedLine(int32_t Start, bool FirstOfParagraph, int32_t Width, int32_t& X);
int32_t GetHorizontalAlignment(int32_t Code);
int32_t GetVerticalAlignment(int32_t Code);

void SaveTextCursorState();
// Builds CursorPoints after a layout in mode 2.
void CalcTextCursor(const TZelkObject& Object);

// Black-box height of "A" in pixels of a font of character height Round(size / 72 × 254).
int32_t GetFontCapHeight(const QString& Face, int32_t Size, bool Bold, bool Italic);

// Whether the object is hidden: unsymbolised while the display parameters hide those.
bool HiddenUnsymbolised(const TRenderDocument& D, const TZelkObject& Object);

}

// Gives the document's object commands the text layout (document/ObjectLayout.h).
void InstallTextObjectsHooks();
