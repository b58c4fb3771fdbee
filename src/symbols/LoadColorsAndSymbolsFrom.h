// LoadColorsAndSymbolsFrom.h — taking the colours, or the colours and the
// symbol set, of another map into the current one: replacing or adding,
// translated when the other map carries translations, renumbering objects
// through a cross-reference table when asked.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <QByteArray>
#include <QString>

#include "foundation/StringLists.h"
#include "symbols/Colors.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"

class TKmd;

namespace MapLoadColorsAndSymbolsFrom {

// A private copy of another map's symbols, symbol tree, status sets,
// translations, colours and spot colours, with a work file in memory. The
// other map may be open in a window: a translation changes the copy only.
class TSymbolSetCopy : public TSymbolHost {
public:
    explicit TSymbolSetCopy(TKmd& source);
    TSymbols Symbols;
    TColors Colors;
    TNumStringList ColorList, SpotColorList;

    TSymbols& HostSymbols() override { return Symbols; }
    TColors& HostColors() override { return Colors; }
    uint32_t SymWorkFileSize() override { return uint32_t(Work.size()); }
    bool SymWorkFileRead(uint32_t pos, void* data, uint32_t count) override;
    bool SymWorkFileWrite(uint32_t pos, const void* data, uint32_t count) override;
    uint32_t FirstSymbolIndexBlockPosition() override { return FirstBlock; }
    void SetFirstSymbolIndexBlockPosition(uint32_t pos) override { FirstBlock = pos; }
    void SetFileChanged() override {}
    int ObjectCount() override { return 0; }
    bool GetObjectEntry(int, TSymbolObjectEntry&) override { return false; }
    bool HostGetObject(int, TZelkObject&) override { return false; }
    bool HostSaveObject(int, const TZelkObject&) override { return false; }
    TNumStringList& HostColorList() override { return ColorList; }
    TNumStringList& HostSpotColorList() override { return SpotColorList; }
    bool SavePStringList(TNumStringList&, int) override { return true; }
    bool LoadPStringList(TNumStringList&, int) override { return true; }

private:
    QByteArray Work;
    uint32_t FirstBlock = 0;
};

// Translates the copy to its translation string at position (none for -1).
void Translate(TSymbolSetCopy& copy, int translation);

// The smallest group id 1..255 no entry of the tree uses (field g, absent 0).
bool NextFreeGroupIdFound(const TNumStringList& tree, int& id);
// Appends the source's tree groups to the current document's tree under
// free ids, recording the changes in SymbolTreeGroupIdMap.
void ImportSymTree(TSymbolHost* source);

struct TOptions {
    bool Replace = true;      // item 0 of the radio group
    bool UseCrt = false;      // renumber objects by the table last loaded
    int Translation = -1;     // position of the chosen translation, -1 none
};

// Load Colors From on a map source: target must be the current document.
void LoadColors(TKmd& target, TKmd& source, const TOptions& options);
// Load Colors and Symbols From, the loading itself (no final steps).
void LoadColorsAndSymbols(TKmd& target, TKmd& source, const TOptions& options);
// The final steps, run in every case once the source was opened.
void FinishLoadingSymbols(TKmd& target);

// The detail of the scale question: both scales and file names.
QString ScaleQuestionDetail(double targetScale, const QString& targetName, double sourceScale, const QString& sourceName);
// Where the file dialog starts: the program's Symbol folder with Shift held,
// else the current map's folder.
QString StartFolder();

// The checks of fonts and colours the final steps run over the symbols from
// first to last (and the graphic objects for colours); the interface installs them.
inline std::function<void(int first, int last)> CheckFontsHook;
inline std::function<void(int first, int last)> CheckColorsHook;

}
