// MapColorSwatch.h — colour swatch files (numbered, named CMYK colours a line)
// and the swatch dialog's rules: carrying swatch values onto the map's colours.
#pragma once
#include <vector>
#include <QByteArray>
#include <QString>

class TKmd;
class TNumStringList;

namespace MapColorSwatch {

// A byte-order mark picks UTF-8 or UTF-16; without one the bytes are UTF-8
// when they are valid UTF-8, else Windows-1252.
QString DecodeSwatchText(const QByteArray& bytes);
// One line of a swatch file as a colour entry string; false for a line that
// holds none (titles, comments, too few fields).
bool ParseSwatchLine(const QString& line, QString& entry);
// Fills list from the file (cleared first); false with a message when the
// file does not exist or cannot be read. Lines that hold no entry are skipped.
bool LoadColorSwatchFromFile(const QString& fileName, TNumStringList& list);
// The folder of the shipped swatches and the file the dialog opens by default.
QString ColorSwatchFolder();
QString DefaultColorSwatch();

// One row of either grid, as its cells show it.
struct TSwatchRow {
    QString Number, Name, Cmyk[4], Overprint, Opacity;
};
TSwatchRow RowFromColorString(const QString& s);
std::vector<TSwatchRow> ColorRows(TKmd& kmd);

struct TOverwrite {
    bool Name = true, Overprint = true, Opacity = true;
};
// The first swatch row of the same number gives each colour row its values.
void ReplaceAll(std::vector<TSwatchRow>& colors, const std::vector<TSwatchRow>& swatch, const TOverwrite& options);
void CarryOver(TSwatchRow& color, const TSwatchRow& entry, const TOverwrite& options);
// A row with a twin on the other side: equal C, M, Y, K, overprint and opacity.
bool Matches(const TSwatchRow& a, const TSwatchRow& b);
bool HasTwin(const TSwatchRow& row, const std::vector<TSwatchRow>& other);

// Writes the rows back into the document's colours (numbers and separations
// stay) and stores them.
bool SaveDataToParamaterStrings(TKmd& kmd, const std::vector<TSwatchRow>& rows);

}
