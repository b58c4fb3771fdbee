// SpotColors.h — the spot-colour editor's rules: the rows of the document's
// spot colours, their checks, and storing them with the colours that refer
// to them by name.
#pragma once
#include <vector>
#include <QString>

class TKmd;

namespace SpotColors {

// Columns of the editor.
enum : int {
    colVisible = 0, colNumber = 1, colName = 2, colFrequency = 3, colAngle = 4, colAppearance = 5,
    colCyan = 6, colMagenta = 7, colYellow = 8, colBlack = 9, ColumnCount = 10,
};
constexpr int MaxNameLength = 15;

struct TSpotRow {
    QString Visible = QStringLiteral("1");
    QString Number;
    QString Name;
    // The name the spot colour had in the document; empty for a new one.
    QString StoredName;
    QString Frequency = QStringLiteral("150.0");   // lpi
    QString Angle = QStringLiteral("45.0");
    QString Cmyk[4] = {QStringLiteral("0.0"), QStringLiteral("0.0"), QStringLiteral("0.0"), QStringLiteral("0.0")};
    QString& Cell(int column);
};

std::vector<TSpotRow> LoadSpotColorTable(TKmd& kmd);
// A new row as Add gives it: visible, the smallest unused number from 0 up.
TSpotRow NewRow(const std::vector<TSpotRow>& rows);

struct TSpotCheck {
    bool Ok = true;
    QString Message, Detail;
};
// The cell of row index in its column against the other rows.
TSpotCheck CheckCell(const std::vector<TSpotRow>& rows, int index, int column);

// The entry's string: name, n, v, c, m, y, k, f (lpi × 10) and a.
QString MakeSpotColorString(const TSpotRow& row);
// Stores the rows as the spot-colour list; renamed spot colours are renamed
// in the colours' separations and the background maps, separations of
// deleted spot colours are dropped, and the colours stored too.
bool SaveSpotColorTable(TKmd& kmd, const std::vector<TSpotRow>& rows);
// The export settings keep a choice per spot colour; the export part installs
// how that choice starts anew once the table changed.
inline void (*SpotColorsChangedHook)(TKmd&) = nullptr;

}
