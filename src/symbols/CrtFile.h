// CrtFile.h — cross-reference tables in their layer form: which layer name a
// symbol goes by in foreign data. The DXF export names its layers from the
// table last loaded and can record the symbols it wrote.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

namespace CrtFile {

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

// The layer name of the first entry for a symbol number; false when none.
bool LayerNameOf(int32_t symbolNumber, QString& name);

}
