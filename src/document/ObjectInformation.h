// ObjectInformation.h — what the object information window shows of the one
// selected object: eleven labelled rows, the coordinate list in millimetres or
// real-world metres, and the elevation the user types. The window lives in
// src/window.
#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include <QString>

#include "document/SelectedObjectTable.h"

class TKmd;
class TZelkObject;

namespace ObjectInformation {

constexpr int RowCount = 11;
constexpr int ElevationRow = 7;
// Objects with more coordinates get no list.
constexpr uint32_t MaxListedCoordinates = 1000000;

struct TInfoRow {
    QString Label, Value;
};
// The labels of an empty window (row 3 reads s_Colors).
std::array<TInfoRow, RowCount> EmptyRows();
// Labels and values of a filled row record; otp picks the rectangle's row 8.
std::array<TInfoRow, RowCount> InfoRows(const TSelectedObjectRow& row, uint8_t otp);

// Millimetres with 2 decimals (no coordinate system, or the symbol editor),
// else real-world metres with Ceil(log10(100,000 / scale)) decimals, 0 to 2.
struct TCoordinateMode {
    bool RealWorld = false;
    int Decimals = 2;
};
TCoordinateMode CoordinateMode(const TKmd& kmd);
QString CoordinatesLabel(const TCoordinateMode& mode);

struct TCoordinateRow {
    QString Vertex, X, Y;
};
// The rows of the coordinate list; false (no rows) above MaxListedCoordinates.
bool CoordinateRows(const TKmd& kmd, const TZelkObject& object, std::vector<TCoordinateRow>& rows);

// An edited elevation cell: when the window still shows the single selected
// object shownIndex and text differs from oldText and reads as a number
// ("." or ","), the object gets that elevation in metres and is saved as an
// undoable change. False when nothing was saved (the cell takes oldText again).
bool CommitElevation(TKmd& kmd, uint32_t shownIndex, const QString& oldText, const QString& text);

}
