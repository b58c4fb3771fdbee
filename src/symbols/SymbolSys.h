// SymbolSys.h — the symbol set of one map document: its record list, the
// active symbol, marks, lookups by number and the symbol tree.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

#include "foundation/StringLists.h"
#include "symbols/Config.h"

class TSymbolHost;

// The records of a document in the order of the symbol box. A list that owns
// its records frees them when an entry is deleted, replaced or cleared.
class TSymList {
public:
    explicit TSymList(TSymbolHost* owner, bool ownsRecords = true) : o(owner), OwnsRecords(ownsRecords) {}
    ~TSymList();
    TSymList(const TSymList&) = delete;
    TSymList& operator=(const TSymList&) = delete;

    TSymbolHost* o;

    int Count() const { return int(Items.size()); }
    PBaseSym GetSym(int Index) const { return Items.at(size_t(Index)); }
    // Puts Sm at Index; an owning list frees the record that stood there.
    void SetSym(int Index, PBaseSym Sm);
    // Frees the record (owning lists), then removes the entry.
    void Delete(int Index);
    void Add(PBaseSym Sm) { Items.push_back(Sm); }
    void Insert(int Index, PBaseSym Sm) { Items.insert(Items.begin() + Index, Sm); }
    // Removes the entry without freeing the record.
    PBaseSym Extract(int Index);
    void Clear();

    int High() const { return Count() - 1; }
    bool IsEmpty() const { return Items.empty(); }
    bool IsNotEmpty() const { return !Items.empty(); }
    bool SymbolNumberExists(int32_t iSymbolNumber) const { return GetSymbolIndexBySymbolNumber(iSymbolNumber) >= 0; }
    int GetSymbolIndexBySymbolNumber(int32_t iSymbolNumber) const;
    void DeselectAll();
    void SelectOneSymbol(int iSymbolIndex);
    void MarkAll();
    void UnmarkAll();
    void MarkAllUsed();
    void MarkAllSelected();
    void MarkAllSymbolFromSymbolTreeGroup(int iGroupId);
    bool AreAllMarkedSymbolsProtected() const;
    bool AreAllMarkedSymbolsNotProtected() const;
    bool AreAllMarkedSymbolsHidden() const;
    bool AreAllMarkedSymbolsNotHidden() const;

private:
    bool OwnsRecords;
    std::vector<PBaseSym> Items;
};

enum TIofSpecification {
    spUndefined, spISOM2000, spISOM2017, spISSOM2007, spISSprOM2019, spISSkiOM,
    spISMTBOM2010, spISMTBOM2022, spISSprOM2019_2,
};

#pragma pack(push, 1)
struct TCheckedSymbols {
    int32_t SymbolNumber;
    bool Checked;
    uint8_t Pad[3];
};
#pragma pack(pop)
static_assert(sizeof(TCheckedSymbols) == 8);
using TCheckedSymbolsArray = std::vector<TCheckedSymbols>;

// While the symbol element editor runs, the type its panel draws stands in
// for the active symbol's; the panel installs it.
inline int (*SymEditObjTypeHook)() = nullptr;

class TSymbols {
public:
    explicit TSymbols(TSymbolHost* pKmd);
    ~TSymbols();
    TSymbols(const TSymbols&) = delete;
    TSymbols& operator=(const TSymbols&) = delete;

    TSymbolHost* o;
    TSymList SymList;
    int SymIndex = -1;
    int SymTreeGroup = -1;
    PBaseSym ActSym = nullptr;
    PBaseSym EditSym = nullptr;
    PBaseSym EditorSym = nullptr;
    int SymToEdit = 0;
    TSortList SymTable;
    int LastSymIndex = -1;
    bool SymEditor = false;
    int oldSymSize = 0;
    TNumStringList SymTreeList;
    TNumStringList StatusManagerList;
    TNumStringList TranslationList;   // type 55, the symbol-set translation
    TIofSpecification IofSpecification = spUndefined;
    TSymList SymListImpassableFeatures;
    TSymList SymListAreaBoundingFeatures;
    QString AreaBoundingFeaturesSymbols;

    // Rebuilds SymTable from the list (what the document's BuildSymTable does).
    void BuildSymTable();
    // The record of a number through the sorted table; nullptr when absent.
    PBaseSym FindSymbol(int32_t symNum);

    bool ReloadAllSymbols();
    void ResetSymIndex() { SymIndex = SymList.IsEmpty() ? -1 : 0; }
    bool IsOneSymbolSelected() const { return SymList.IsNotEmpty() && SymIndex >= 0; }
    int GetActSymOtp() const;
    bool IsCourseSymbol() const { return IsOneSymbolSelected() && ActSym && ActSym->CsMode == 1; }
    bool IsControlDescriptionSymbol() const { return IsOneSymbolSelected() && ActSym && ActSym->CsMode == 2; }
    bool IsNotUsedForCourseSetting() const { return IsOneSymbolSelected() && ActSym && ActSym->CsMode == 0; }
    bool IsCourseOrControlDescriptionSymbol() const { return IsCourseSymbol() || IsControlDescriptionSymbol(); }
    bool GetSymRangeInfo(int32_t iMinSymNum, int32_t iMaxSymNum, PBaseSym& sm);
    bool IsSymbolSetCourseSetting();
    void StringToCheckedSymbolList(const QString& sParString, TCheckedSymbolsArray& CheckedSymbolsArray);
    QString GetStringFromCheckedSymbolList(const TCheckedSymbolsArray& CheckedSymbolsArray);
    // Every symbol drawn in the old colour number is drawn in the new one, and stored.
    void ChangeColorNumberInAllSymbols(int OldColorNumber, int NewColorNumber);
};
