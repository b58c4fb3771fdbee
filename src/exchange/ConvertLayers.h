// ConvertLayers.h — imported layers into symbols: the objects of each import
// layer get the symbol of the first row of a cross-reference table that fits
// their type, or are deleted by a row "-1".
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

class TKmd;

namespace ConvertLayer {

// One row of the table: the layer name and the symbol text ("-1" deletes,
// "0.0" is no symbol yet; only the first word counts).
struct TRow {
    QString Layer;
    QString Symbol = QStringLiteral("0.0");
    friend bool operator==(const TRow&, const TRow&) = default;
};

// Converts the objects from the 1-based start index to the last one of the
// current document. An invalid symbol text shows its error and changes
// nothing (-1); else the number of objects changed. Escape stops after the
// current object, the changes so far kept.
int ConvertLayers(const std::vector<TRow>& rows, uint32_t startIndex, int hintStep);

// Whether an object type takes a symbol type, as the conversion changes it.
bool TypeFits(uint8_t objectType, uint8_t symbolType);

// The table file: one UTF-8 line per row, the symbol text, a blank or tab,
// the layer name. Only rows whose symbol is "-1" or reads as a symbol number
// are kept. False when the file cannot be read.
bool LoadRows(const QString& fileName, std::vector<TRow>& rows);
// Writes the rows (first word of the symbol text, "." as decimal point);
// false when the file cannot be written.
bool SaveRows(const QString& fileName, const std::vector<TRow>& rows);

// The Map menu's command (empty table file: the dialog) and the silent run of
// importers and the geodata chain with a table file.
void Command(const QString& crtFile, uint32_t startIndex, int hintStep);
// The dialog; the interface installs it. Nothing happens without it.
inline std::function<void()> DialogHook;

}
