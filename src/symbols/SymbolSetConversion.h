// SymbolSetConversion.h — moving a map to another symbol set: per old symbol
// a choice (dropped, converted to a new symbol, kept beside the new set), the
// defaults and tables that pre-fill the choices, and the conversion itself.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "symbols/CrtFile.h"
#include "symbols/SymbolSys.h"

class TKmd;

namespace SymbolSetConversion {

// One row of the dialog, same index as the map's symbol list.
struct TSymbols {
    int32_t SymbolNumber = 0;
    int32_t NewSymbolNumber = 0;   // 0: none
    int ObjectType = 0;
    bool Checked = false;
};

enum class TRowState { Dropped, Converted, Kept };
TRowState RowState(const TSymbols& row);

// The map's symbols as rows, nothing chosen.
std::vector<TSymbols> BuildRows(TKmd& map);

// The default table and set for a map of that scale and standard; false in
// Adjustments when the ISOM 2000 adjustments are to be unchecked.
struct TDefaults {
    QString CrtFileName;
    QString SymbolSetFileName;
    bool Adjustments = true;
};
TDefaults DefaultChoices(double mapScale, TIofSpecification standard);

// The tables ("*.*crt") of a folder and its symbol sets ("*.kmd", map files
// of our mark and not course-setting projects), in the folder listing's order.
QStringList CrtFileNames(const QString& folder);
QStringList SymbolSetFileNames(const QString& folder);
QString CrtFolder();
QString SymbolSetFolder();

// "English\ts" and number|description pairs of the new set's own texts.
QString EnglishLanguagePs(TKmd& newSet);

// Every row reset, then each table entry of a row's number whose new symbol
// is in the new set checks the row with it; a later valid entry wins.
void ApplyTable(std::vector<TSymbols>& rows, TKmd& newSet, const std::vector<CrtFile::TCrtSymbol>& table);

// The checked rows as a table: old TAB new (0.000 for a kept row), UTF-8
// with byte-order mark, CR LF.
QByteArray TableText(const std::vector<TSymbols>& rows);
bool SaveTable(const std::vector<TSymbols>& rows, const QString& fileName);

// round(new set scale / map scale × 100); 100 without a scale.
int ScalePercent(double newSetScale, double mapScale);

struct TOptions {
    bool Adjustments = false;     // ISOM 2000 to ISOM 2017
    bool ScaleSymbols = false;    // enabled and checked
    int Translation = -1;         // the new set's translation string, -1 none
};

// The conversion of the current map (which must be the current document)
// to the new set. On a fault the map is put back as it was before and the
// fault reported; false then.
bool Convert(TKmd& map, TKmd& newSet, std::vector<TSymbols>& rows, const TOptions& options);

// Called at the start of each step (3 to 18); a test makes one throw.
inline std::function<void(int step)> StepHook;

}
