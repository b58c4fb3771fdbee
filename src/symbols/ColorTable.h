// ColorTable.h — the colour table editor's rules on the document's colours:
// usage of every colour in one pass, the typing and commit checks of a cell,
// storing a cell into its colour string (renumbering followed into symbols,
// graphic objects and colour layers), adding, deleting and moving colours.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>
#include <QStringList>

class TKmd;

namespace ColorTable {

// Columns of the table.
enum : int {
    colSwatch = 0, colNumber = 1, colName = 2, colCyan = 3, colMagenta = 4, colYellow = 5, colBlack = 6,
    colOverprint = 7, colOpacity = 8, colSymbols = 9, colMap = 10, colFirstSpot = 11,
};
constexpr int MaxColorNumber = 32000;

// The print layers list colours too; the print part installs how they follow
// the table. While it has not, a document has no colour layers to follow.
struct TColorLayerHooks {
    bool (*HasLayers)(TKmd&) = nullptr;
    void (*Add)(TKmd&, int32_t numberAbove, int32_t newNumber, const QString& name) = nullptr;
    void (*Remove)(TKmd&, int32_t number) = nullptr;
    void (*Move)(TKmd&, int32_t number, int offset) = nullptr;
    void (*Renumber)(TKmd&, int32_t oldNumber, const QString& newNumber) = nullptr;
    void (*Rename)(TKmd&, int32_t number, const QString& name) = nullptr;
};
inline TColorLayerHooks ColorLayerHooks;

// Whether symbols and the map use each colour, by table position; one walk
// over the symbols and one over the object index for all colours.
struct TColorUsage {
    std::vector<bool> InSymbols, InMap;
    int UnusedCount = 0;   // "0" cells of both columns
};
TColorUsage ColorUsage(TKmd& kmd);

// One decimal at most, "." as point, trailing zeros dropped (50, 12.5).
QString FormatPercent(double value);
// Control characters would split a parameter string into fields.
QString RemoveControlCharacters(const QString& text);

// While a cell is typed: an empty message lets the text stand, else the
// cell becomes Cell after the message.
struct TTypingCheck {
    QString Message;
    QString Cell;
};
TTypingCheck CheckTypedText(int column, const QString& text, const QString& oldValue);

// Before a cell is stored. The text may be set to "0" (empty percentages);
// otherNumbers are the number cells of the other rows; title the column's.
struct TCellCheck {
    bool Ok = true;
    QString Message, Detail;
};
TCellCheck CheckCell(int column, QString& text, const QStringList& otherNumbers, const QString& title);

// Stores one cell of the colour at position into its string and the document.
// spotCells: the row's spot cells in spot-colour order (for the spot columns).
bool StoreCell(TKmd& kmd, int position, int column, const QString& text, const QStringList& spotCells);

// The smallest number from 1 up that none of numbers shows.
int FirstUnusedNumber(const QStringList& numbers);
// A new colour after position (-1: at the top) with only the number, or a copy
// of the colour at position with the new number; its position.
int AddColor(TKmd& kmd, int position, int number);
int DuplicateColor(TKmd& kmd, int position, int number);
bool DeleteColor(TKmd& kmd, int position);
// Deletes every colour neither symbols nor the map use, last to first; how many.
int DeleteUnusedColors(TKmd& kmd, const TColorUsage& usage);
// Moves the colour at from to to (positions); colour layers follow.
bool MoveColor(TKmd& kmd, int from, int to);
bool SaveColorTable(TKmd& kmd);

// The element editor's colour list refreshes through here once it exists.
inline std::function<void()> ColorListChangedHook;
void ColorListChanged();

}
