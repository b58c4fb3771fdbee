// CrtFile.h — cross-reference tables: in the symbol-number form, which new
// symbol replaces an old one; in the layer form, which layer name a symbol
// goes by in foreign data (the DXF export names its layers from the table
// last loaded and can record the symbols it wrote).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

namespace CrtFile {

// Numbers × 1000; -1 in either field means no symbol.
struct TCrtSymbol {
    int32_t OldNum = -1;
    int32_t NewNum = -1;
    friend bool operator==(const TCrtSymbol&, const TCrtSymbol&) = default;
};

// The symbol-number table last loaded, in file order.
extern std::vector<TCrtSymbol> CrtSymbolTable;

struct TCrtLayer {
    int32_t Sym = -1;     // number × 1000, -1 none
    int32_t Otp = 0;      // the symbol's type, 0 for none
    QString Name;
};

// The layer table; its first CrtLayerCount entries are valid.
extern std::vector<TCrtLayer> CrtLayerTable;
extern int32_t CrtLayerCount;

// Asks for a table to open ("*.crt;*.kmdCrt"); unset: nothing is asked.
using TAskFileName = std::function<bool(QString& fileName)>;
TAskFileName& AskCrtFileName();

// The Shift key is held down: the table dialog then starts in the program's
// crt folder. The interface installs it; unset means not held.
inline std::function<bool()> ShiftKeyDownHook;

// Reads a symbol-number table into CrtSymbolTable. An empty name starts in
// the program's crt folder (Shift held) or the map's folder; unless NoDialog
// the table dialog asks (false when cancelled, the table unchanged). False
// with a report when a number is none; the entries before it stay.
bool LoadCrtFile(QString& FileName, bool NoDialog);
// The symbols one line of the table gives (the line trimmed first); false
// for a line without separator. Throws for a text that is no symbol number.
bool ParseCrtSymbolLine(const QString& line, TCrtSymbol& entry);
// The new number for an object of the type: the first entry of OldNum whose
// new symbol exists in the current document with that type, or -1 for an
// entry mapped to none. False when no entry fits.
bool GetNewSymbolNumber(int32_t OldNum, int32_t& NewNum, int32_t ObjectType);
// Gives every object of the current document its new number; objects
// mapped to -1 are deleted. Returns the objects changed or deleted.
int ChangeSymbolNumberByObjects();

// Reads a layer table of the current document's symbols. An empty name (or
// a missing file outside scripts) asks for one; false when cancelled or the
// file cannot be read, the table then empty.
bool LoadCrtFileText(QString& FileName);
// Empties the layer table.
void ClearCrtArray();
// The current document's symbols, one line each ("101.000 101000", with the
// description when asked), beside FileName with the extension ".kmdCrt".
// UTF-8 with byte-order mark and CR LF; an empty name writes nothing.
void SaveSymbolsToCrtFile(const QString& FileName, bool WithDescription);

// Gives the current object (LMain) the symbol of the first entry of that
// name (case-sensitive) whose type fits: the same, or an area symbol for a line.
void SetObjectSymbolFromCrtLayer(const QString& LayerName, int32_t ObjectType);

// A layer table as text: the symbol as written ("0.0" not yet assigned).
struct TCrt {
    QString Symbol;
    QString Layer;
};
extern std::vector<TCrt> CrtTable;
// Reads every non-empty line into CrtTable and registers its layer as an
// import layer of the current document.
void LoadCrt(const QString& FileName);
// Appends the layer (trimmed) with symbol "0.0" unless it is there or blank.
void FindAddLayer2Crt(const QString& LayerName);
// Writes CrtTable ("symbol layer" a line, UTF-8 with mark, CR LF). The name
// is the map's with ".kmdCrt", or the program folder and s_Untitled; unless
// NoDialog, AskSaveCrtFileName may change it or cancel (nothing written).
// Returns the name, also when cancelled.
QString SaveCrt(bool NoDialog);
TAskFileName& AskSaveCrtFileName();

// The layer name of the first entry for a symbol number; false when none.
bool LayerNameOf(int32_t symbolNumber, QString& name);

}
