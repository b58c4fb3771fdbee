// SymbolSys.h — the symbol set of one map document: its record list, the
// active symbol, marks, lookups by number and the symbol tree.
#pragma once
#include <cstdint>
#include <vector>
#include <functional>
#include <QString>
#include <QStringList>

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
    void Add(PBaseSym Sm) { Items.push_back(Sm); ++Changes; }
    void Insert(int Index, PBaseSym Sm) { Items.insert(Items.begin() + Index, Sm); ++Changes; }
    // Removes the entry without freeing the record.
    PBaseSym Extract(int Index);
    void Clear();

    // Counts the changes of the list and of its records (SaveSymbol marks a
    // record written): what keeps copies of the records, as the renderer
    // does, reads them again when it moved on.
    uint64_t Generation() const { return Changes; }
    void MarkChanged() { ++Changes; }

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
    uint64_t Changes = 0;
};

enum TIofSpecification {
    spUndefined, spISOM2000, spISOM2017, spISSOM2007, spISSprOM2019, spISSkiOM,
    spISMTBOM2010, spISMTBOM2022, spISSprOM2019_2,
};

class TSymbols;
class TKmd;
// The foot-O standard closest to a set no rule recognised, by the numbers and
// kinds of its symbols (and the map's scale); spUndefined where none is close.
TIofSpecification ClosestIofSpecification(TSymbols& symbols, TKmd* kmd);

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
    // The table position of each number the table holds once, by a hash of
    // the number (number, then position + 1; 0 free), made with the table: a
    // pass over objects of many symbols looks each up anew. A hint only,
    // checked against the table before use.
    std::vector<uint64_t> NumberAt;
    // The number of each list position when the table was made.
    std::vector<int32_t> TableNumbers;
    // Counts the tables made: kept answers of an older one are not used.
    uint64_t TableBuilds = 0;
    bool SymEditor = false;
    int oldSymSize = 0;
    TNumStringList SymTreeList;
    TNumStringList StatusManagerList;
    TNumStringList TranslationList;   // type 55, the symbol-set translation
    TIofSpecification IofSpecification = spUndefined;
    // No rule recognised the set: GetIofSpecificationOrClosest gave the
    // standard closest to it by its symbol numbers and types.
    bool IofSpecificationAssumed = false;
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

    // ---- the IOF standard of the set ----

    // The first of 101.000-101.005 is a solid single line in a brown colour.
    bool IsSymbolSetRuzadidazazo();
    // Detects the standard and stores it in IofSpecification. With
    // HasMapNoObjects the set alone decides; otherwise the ski and mountain
    // bike standards also need one of their symbols used in the map.
    TIofSpecification GetIofSpecification(bool HasMapNoObjects);
    // The standard runnability and impassable features are judged by: the
    // detected one, else the closest (IofSpecificationAssumed then set).
    TIofSpecification GetIofSpecificationOrClosest();
    bool IsSymbolSetIsom2000() { return GetIofSpecification(false) == spISOM2000; }
    bool IsSymbolSetIsom2017() { return GetIofSpecification(false) == spISOM2017; }
    bool IsSymbolSetIssom2007() { return GetIofSpecification(false) == spISSOM2007; }
    bool IsSymbolSetIssprom2019_1() { return GetIofSpecification(false) == spISSprOM2019; }
    bool IsSymbolSetIssprom2019_2() { return GetIofSpecification(false) == spISSprOM2019_2; }
    bool IsSymbolSetISMTBOM2010() { return GetIofSpecification(false) == spISMTBOM2010; }
    bool IsSymbolSetISSkiOM() { return GetIofSpecification(false) == spISSkiOM; }
    bool IsSymbolSetUndefined() { return GetIofSpecification(false) == spUndefined; }
    bool IsSymbolSetIsom();
    bool IsSymbolSetIssprom2019();
    bool IsSymbolSetIssomOrIssprom();
    bool IsSymbolSetISMTBOM();

    // ---- status changes ----

    // Captions, check marks and tags of the protect and hide menu items,
    // from the marked symbols; SetStatusInMainMenu hands them to StatusMenuHook.
    struct TStatusMenuState {
        QString ProtectCaption;
        bool ProtectChecked = false;
        int ProtectTag = 2;
        QString HideCaption;
        bool HideChecked = false;
        int HideTag = 5;
    };
    TStatusMenuState StatusMenuState() const;
    void SetStatusInMainMenu();
    // iFunction: 0 normal, 1 unprotect, 2 and 3 protect, 4 show, 5 hide.
    static uint8_t ChangedStatus(int iFunction, uint8_t Status);
    void ChangeStatusSelected(int iFunction);
    // iSymTreeGroup -1 acts on all symbols, 0 on those of no group.
    void ChangeStatusSymbolTreeGroup(int iFunction, int iSymTreeGroup);

    // ---- colours, tree groups, templates ----

    void ChangeColorNumberInAllSymbols(int OldColorNumber, int NewColorNumber);
    void DeleteSymTreeGroupInAllSymbols(int iGroupToDelete);
    void DeleteSymTreeList();
    bool LoadSymbolTreeFrom(const QString& TemplateFilename);
    // symNumList holds numbers as decimal text of the stored value; empty
    // takes every symbol. False when the template is missing, cannot be
    // opened or the import failed.
    bool ImportColorsAndSymbolsFromTemplateFile(const QString& sFilename, const QStringList& symNumList);

private:
    bool ChangeStatusOfTargets(int iFunction, const std::vector<int>& targets, bool& hiddenChanged);
    void AfterStatusChange(bool hiddenChanged);
};

// FindSymbol's answers kept for a pass over many objects: a map of a few
// hundred symbols asks for the same numbers over and over, and each answer
// of the table costs several checked reads. The answers are dropped when the
// list says it changed or the table was made anew.
class TSymbolLookups {
public:
    explicit TSymbolLookups(TSymbols& symbols) : Symbols(symbols) {}
    PBaseSym Find(int32_t number)
    {
        if (!Slots.empty() && Symbols.SymList.Generation() == Generation && Symbols.TableBuilds == TableBuilds &&
            Symbols.SymTable.Count() == TableCount)
            for (size_t k = Slot(number); Slots[k].Used; k = (k + 1) & (Slots.size() - 1))
                if (Slots[k].Number == number)
                    return Slots[k].Sym;
        return Ask(number);
    }
    void Clear();

private:
    size_t Slot(int32_t number) const { return (uint32_t(number) * 2654435761u >> 7) & (Slots.size() - 1); }
    PBaseSym Ask(int32_t number);
    struct TSlot {
        int32_t Number = 0;
        bool Used = false;
        PBaseSym Sym = nullptr;
    };
    // Past this many numbers a pass asks the table itself.
    static constexpr size_t MaxSlots = 1u << 16;
    TSymbols& Symbols;
    std::vector<TSlot> Slots;
    size_t Filled = 0;
    uint64_t Generation = 0, TableBuilds = 0;
    int TableCount = -1;
};

// The interface sets the status items of the main menu and their two pop-up
// twins from the state.
inline std::function<void(const TSymbols::TStatusMenuState&)> StatusMenuHook;
// The interface shows the hide states on the status bar again.
inline std::function<void()> HideStatusOnStatusBarHook;
