/*
 * Keeps a map's symbol records, finds them by number, changes their status, colours and tree
 * groups, and works out which map standard the set follows. TSymList holds the record pointers and
 * counts changes to the list; TSymbols lays a sorted number table and a hash over it, which
 * BuildSymTable must bring up to date before FindSymbol can find new numbers. TSymbolLookups
 * caches those answers until list or table changes. Marks are bits in the records shared by all
 * callers, so a marking method wipes what another has marked. Changed records are written one by
 * one through Symbols::SaveSymbol.
 */
#include "symbols/SymbolSys.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>
#include <stdexcept>
#include <QFileInfo>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolHost.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolsCommands.h"
#include "symbols/SymbolsQueries.h"

namespace {
// DeleteSymTreeList and LoadSymbolTreeFrom must store the tree list under the same record type.
constexpr int SymTreeRecType = 15;
}

// ---- TSymList ----

TSymList::~TSymList()
{
    Clear();
}

// An index out of range throws, a negative one too, since the cast makes it huge. Storing the
// pointer that is already there must not free it, hence the comparison before FreeSym.
void TSymList::SetSym(int Index, PBaseSym Sm)
{
    PBaseSym& slot = Items.at(size_t(Index));
    if (OwnsRecords && slot != Sm)
        FreeSym(slot);
    slot = Sm;
    ++Changes;
}

void TSymList::Delete(int Index)
{
    // at() checks the index before erase, which would not. The record leaves the list before it is
    // freed, so the list never holds a dead pointer.
    PBaseSym sm = Items.at(size_t(Index));
    Items.erase(Items.begin() + Index);
    ++Changes;
    if (OwnsRecords)
        FreeSym(sm);
}

// Unlike Delete this never frees, even in a list that owns its records: the caller takes over the
// record.
PBaseSym TSymList::Extract(int Index)
{
    PBaseSym sm = Items.at(size_t(Index));
    Items.erase(Items.begin() + Index);
    ++Changes;
    return sm;
}

// A list that does not own its records only forgets the pointers.
void TSymList::Clear()
{
    if (OwnsRecords)
        for (PBaseSym sm : Items)
            FreeSym(sm);
    Items.clear();
    ++Changes;
}

// Searches the list itself, so it is right even while the number table is out of date, at the
// price of a walk through all symbols. With a number held twice the first position wins; -1 means
// none.
int TSymList::GetSymbolIndexBySymbolNumber(int32_t iSymbolNumber) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items[size_t(i)]->SymNum == iSymbolNumber)
            return i;
    return -1;
}

void TSymList::DeselectAll()
{
    for (PBaseSym sm : Items)
        sm->Selected = 0;
}

void TSymList::SelectOneSymbol(int iSymbolIndex)
{
    // Tested before DeselectAll, so a bad index leaves the present selection as it is.
    if (iSymbolIndex < 0 || iSymbolIndex >= Count())
        return;
    DeselectAll();
    Items[size_t(iSymbolIndex)]->Selected = 1;
}

void TSymList::MarkAll()
{
    for (PBaseSym sm : Items)
        sm->SetStatusMarked();
}

void TSymList::UnmarkAll()
{
    for (PBaseSym sm : Items)
        sm->RemoveStatusMarked();
}

// Marks the symbols that objects use, and also the border symbol of a used area symbol and the
// point symbol of a used text symbol. These are followed one step only, not on to what they refer
// to in turn. Earlier marks are lost, and without a host none are set.
void TSymList::MarkAllUsed()
{
    UnmarkAll();
    if (!o)
        return;
    try {
        TSymbols& symbols = o->HostSymbols();
        TSymbolLookups lookups(symbols);
        const int n = o->ObjectCount();
        int32_t lastNumber = 0;
        bool haveLast = false;
        // Object entries are numbered from 1, unlike the symbol list.
        for (int l = 1; l <= n; ++l) {
            TSymbolObjectEntry e;
            if (!o->GetObjectEntry(l, e))
                continue;
            // Entries with status 0 or 3 do not count as a use of their symbol.
            if (e.Status == 0 || e.Status == 3)
                continue;
            // Neighbouring objects often share a symbol, and marking it again would change
            // nothing. The separate flag is needed because 0 could itself be a symbol number.
            if (haveLast && e.Sym == lastNumber)
                continue;
            PBaseSym sm = lookups.Find(e.Sym);
            if (!sm)
                continue;
            lastNumber = e.Sym;
            haveLast = true;
            // The size test keeps the cast from reading fields beyond the end of a record shorter
            // than the fixed part of its type.
            if (sm->Otp == stAreaSym && sm->Size >= FixedSymbolSize(stAreaSym)) {
                if (PBaseSym border = lookups.Find(static_cast<PAreaSym>(sm)->BorderSym))
                    border->SetStatusMarked();
            } else if (sm->Otp == stTextSym && sm->Size >= FixedSymbolSize(stTextSym)) {
                if (PBaseSym point = lookups.Find(static_cast<PTextSym>(sm)->PointSymNumber))
                    point->SetStatusMarked();
            }
            sm->SetStatusMarked();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymList.MarkAllUsed"), QString::fromUtf8(e.what()));
    }
}

// When one symbol is selected, the list position in SymIndex decides and the Selected flags are
// not read. Otherwise, or when that position lies beyond the list, the flags decide.
void TSymList::MarkAllSelected()
{
    UnmarkAll();
    if (o) {
        TSymbols& symbols = o->HostSymbols();
        if (symbols.IsOneSymbolSelected() && symbols.SymIndex < Count()) {
            Items[size_t(symbols.SymIndex)]->SetStatusMarked();
            return;
        }
    }
    for (PBaseSym sm : Items)
        if (sm->Selected)
            sm->SetStatusMarked();
}

// Group -1 marks all symbols, a positive group its members, and 0 or another negative value none.
void TSymList::MarkAllSymbolFromSymbolTreeGroup(int iGroupId)
{
    UnmarkAll();
    for (PBaseSym sm : Items)
        if (iGroupId == -1 || (iGroupId > 0 && sm->IsInSymbolTreeGroup(iGroupId, false)))
            sm->SetStatusMarked();
}

namespace {
// Status 3 is protected and hidden at once, so it counts here as well as 1.
bool IsProtectedState(const TBaseSym* sm) { return sm->GetStatus() == 1 || sm->GetStatus() == 3; }
}

// Also true when nothing is marked, so a caller who needs at least one marked symbol must test
// that apart, as StatusMenuState does.
bool TSymList::AreAllMarkedSymbolsProtected() const
{
    for (PBaseSym sm : Items)
        if (sm->IsStatusMarked() && !IsProtectedState(sm))
            return false;
    return true;
}

// Not the opposite of the method above: with marked symbols of both kinds both return false, with
// none marked both return true.
bool TSymList::AreAllMarkedSymbolsNotProtected() const
{
    for (PBaseSym sm : Items)
        if (sm->IsStatusMarked() && IsProtectedState(sm))
            return false;
    return true;
}

bool TSymList::AreAllMarkedSymbolsHidden() const
{
    for (PBaseSym sm : Items)
        if (sm->IsStatusMarked() && !sm->IsStatusHidden())
            return false;
    return true;
}

bool TSymList::AreAllMarkedSymbolsNotHidden() const
{
    for (PBaseSym sm : Items)
        if (sm->IsStatusMarked() && sm->IsStatusHidden())
            return false;
    return true;
}

// ---- TSymbols ----

TSymbols::TSymbols(TSymbolHost* pKmd)
    : o(pKmd), SymList(pKmd), SymListImpassableFeatures(pKmd, false),
      SymListAreaBoundingFeatures(pKmd, false)
{
}

// EditorSym is freed here; the lists clear themselves in their own destructors.
TSymbols::~TSymbols()
{
    FreeSym(EditorSym);
    EditorSym = nullptr;
}

namespace {

// The mask works only for a size that is a power of two. Numbers such as 101000 and 102000 are
// multiples of 8, so the lowest bits of the product are always zero for them; the shift drops
// these and keeps such numbers from crowding into a few slots.
size_t NumberSlot(int32_t number, size_t size) { return (uint32_t(number) * 2654435761u >> 7) & (size - 1); }

}

void TSymbols::BuildSymTable()
{
    // Every symbol saved asks for the table anew, though saving rarely
    // changes a number: the same numbers in the same places make the same table.
    const int count = SymList.Count();
    // The table holds list positions, not pointers, so a record replaced by another with the same
    // number needs no new table.
    bool same = SymTable.Count() == count && TableNumbers.size() == size_t(count);
    for (int i = 0; same && i < count; ++i)
        same = SymList.GetSym(i)->SymNum == TableNumbers[size_t(i)];
    if (same) {
        LastSymIndex = -1;
        return;
    }
    // TSymbolLookups compares this count and drops its answers when it has moved on.
    ++TableBuilds;
    TableNumbers.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        TableNumbers[size_t(i)] = SymList.GetSym(i)->SymNum;
    SymTable.Clear();
    for (int i = 0; i < SymList.Count(); ++i)
        SymTable.AddItem(SymList.GetSym(i)->SymNum, i);
    SymTable.SortBySortVal();
    LastSymIndex = -1;
    const int n = SymTable.Count();
    // A power of two of at least twice the entries: 8 symbols get 16 slots, 9 get 32, 500 get
    // 1024. At least half the slots stay empty, so every probe is sure to end.
    size_t size = 16;
    while (size < size_t(n) * 2)
        size *= 2;
    NumberAt.assign(size, 0);
    for (int t = 0; t < n; ++t) {
        const int32_t v = SymTable.GetSortVal(t);
        if ((t > 0 && SymTable.GetSortVal(t - 1) == v) || (t + 1 < n && SymTable.GetSortVal(t + 1) == v))
            continue;   // a number held twice is searched for
        size_t k = NumberSlot(v, size);
        // A taken slot sends the entry on to the next one, wrapping at the end. FindSymbol has to
        // walk the same way.
        while (NumberAt[k] != 0)
            k = (k + 1) & (size - 1);
        // The number sits in the upper half and the table position plus one in the lower. The one
        // added keeps even number 0 at position 0 apart from an empty slot, which is 0.
        NumberAt[k] = uint64_t(uint32_t(v)) << 32 | uint32_t(t + 1);
    }
}

// Tries the entry found by the last search, then the hash, then a binary search of the sorted
// table. Null when no symbol has the number.
PBaseSym TSymbols::FindSymbol(int32_t symNum)
{
    const int n = SymTable.Count();
    // The table can lag behind the list. An entry counts only if the list still holds a symbol of
    // this number at that position, so an outdated table may miss a symbol but never gives a wrong
    // one.
    auto valid = [&](int t) {
        const int i = SymTable.GetVal(t);
        return i >= 0 && i < SymList.Count() && SymList.GetSym(i)->SymNum == symNum;
    };
    // LastSymIndex is a position in the sorted table, not in the symbol list, and only the binary
    // search below sets it.
    if (LastSymIndex >= 0 && LastSymIndex < n && SymTable.GetSortVal(LastSymIndex) == symNum && valid(LastSymIndex))
        return SymList.GetSym(SymTable.GetVal(LastSymIndex));
    // A position holds when it carries the number alone: the table is
    // sorted, so the search would find that one entry too.
    const size_t size = NumberAt.size();
    // Before the first build the size is 0 and the loop does not run.
    for (size_t k = size ? NumberSlot(symNum, size) : 0; size; k = (k + 1) & (size - 1)) {
        const uint64_t h = NumberAt[k];
        if (h == 0)
            break;
        if (int32_t(h >> 32) != symNum)
            continue;
        const int t = int(uint32_t(h)) - 1;
        // The neighbours are asked again because the first list position has to win when a number
        // is held twice; the hash may answer only while the number stands alone.
        if (t < n && SymTable.GetSortVal(t) == symNum && (t == 0 || SymTable.GetSortVal(t - 1) != symNum) &&
            (t + 1 == n || SymTable.GetSortVal(t + 1) != symNum) && valid(t))
            return SymList.GetSym(SymTable.GetVal(t));
        // The number was hashed but its entry no longer holds, so the binary search decides.
        break;
    }
    int lo = 0, hi = n - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int32_t v = SymTable.GetSortVal(mid);
        if (v < symNum) {
            lo = mid + 1;
        } else if (v > symNum) {
            hi = mid - 1;
        } else {
            // Equal numbers sort in no order: the first list position wins.
            int best = -1;
            // The search may land anywhere in a run of equal numbers, so both directions are
            // walked. If the run holds list positions 7 and 3, the symbol at 3 is returned.
            for (int t = mid; t >= 0 && SymTable.GetSortVal(t) == symNum; --t)
                if (valid(t) && (best < 0 || SymTable.GetVal(t) < SymTable.GetVal(best)))
                    best = t;
            for (int t = mid + 1; t < n && SymTable.GetSortVal(t) == symNum; ++t)
                if (valid(t) && (best < 0 || SymTable.GetVal(t) < SymTable.GetVal(best)))
                    best = t;
            if (best < 0)
                break;
            LastSymIndex = best;
            return SymList.GetSym(SymTable.GetVal(best));
        }
    }
    return nullptr;
}

void TSymbolLookups::Clear()
{
    Slots.clear();
    Filled = 0;
}

PBaseSym TSymbolLookups::Ask(int32_t number)
{
    // Cached pointers are good only while the list, the table build and the table size are those
    // they were fetched under. A difference in one of them empties the cache before the new answer
    // goes in.
    const uint64_t generation = Symbols.SymList.Generation();
    const int tableCount = Symbols.SymTable.Count();
    if (generation != Generation || Symbols.TableBuilds != TableBuilds || tableCount != TableCount) {
        Clear();
        Generation = generation;
        TableBuilds = Symbols.TableBuilds;
        TableCount = tableCount;
    }
    PBaseSym sm = Symbols.FindSymbol(number);
    // Growing at half full keeps free slots for the probing to end at: the first call makes 1024
    // slots, and with 512 filled they become 2048. At MaxSlots the answer is returned without
    // being kept, so memory stays bounded.
    if (Filled * 2 >= Slots.size()) {
        if (Slots.size() >= MaxSlots)
            return sm;
        std::vector<TSlot> old(std::max<size_t>(1024, Slots.size() * 2));
        old.swap(Slots);
        Filled = 0;
        // The place of an entry depends on the number of slots, so each one is placed anew instead
        // of being copied across.
        for (const TSlot& s : old)
            if (s.Used) {
                size_t k = Slot(s.Number);
                while (Slots[k].Used)
                    k = (k + 1) & (Slots.size() - 1);
                Slots[k] = s;
                ++Filled;
            }
    }
    size_t k = Slot(number);
    while (Slots[k].Used && Slots[k].Number != number)
        k = (k + 1) & (Slots.size() - 1);
    // A number already present has its slot overwritten and is not counted again. A null answer is
    // stored too, which is why Used and not the pointer tells a filled slot.
    if (!Slots[k].Used)
        ++Filled;
    Slots[k] = {number, true, sm};
    return sm;
}

// Puts the records in memory back to their state in the work file, so changes not saved are lost.
// It stops at the first failure; records before that one are already reloaded.
bool TSymbols::ReloadAllSymbols()
{
    if (!o)
        return false;
    for (int i = 0; i < SymList.Count(); ++i) {
        PBaseSym sm = SymList.GetSym(i);
        try {
            const uint32_t pos = sm->FilePos;
            // Position 0 means the record has no place in the work file, so there is nothing to
            // read back.
            if (pos == 0)
                continue;
            QByteArray bytes(sm->Size, '\0');
            if (!o->SymWorkFileRead(pos, bytes.data(), uint32_t(sm->Size)))
                throw std::runtime_error("read failed");
            // Must come before the comparison below, which reads Size and Otp from the bytes.
            if (o->IsSymbolEncryption())
                bytes = o->DecryptSymbolBytes(bytes, pos);
            // Only the same record may come back over it.
            const auto* read = reinterpret_cast<const TBaseSym*>(bytes.constData());
            if (read->Size != sm->Size || read->Otp != sm->Otp)
                throw std::runtime_error("record changed in the work file");
            std::memcpy(sm, bytes.constData(), size_t(sm->Size));
            // The copy has just overwritten FilePos with the value stored in the file, so the
            // position actually read from is put back.
            sm->FilePos = pos;
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("TSymbols.ReloadAllSymbols()"), QString::fromUtf8(e.what()));
            return false;
        }
    }
    return true;
}

// With the symbol editor open and its hook set, the type comes from the editor, otherwise from the
// active symbol; 0 if there is none.
int TSymbols::GetActSymOtp() const
{
    if (SymEditor && SymEditObjTypeHook)
        return SymEditObjTypeHook();
    return ActSym ? ActSym->Otp : 0;
}

// Gives the symbol with the lowest number in the range, both ends included. If there is none, sm
// stays as the caller set it.
bool TSymbols::GetSymRangeInfo(int32_t iMinSymNum, int32_t iMaxSymNum, PBaseSym& sm)
{
    try {
        // The 64-bit counter lets the loop end even when the upper bound is the largest 32-bit
        // number.
        for (int64_t n = iMinSymNum; n <= iMaxSymNum; ++n)
            if (PBaseSym found = FindSymbol(int32_t(n))) {
                sm = found;
                return true;
            }
    } catch (...) {
        SilentErrorLog(QStringLiteral("Symbols.GetSymRangeInfo: ") + CurrentExceptionReason());
    }
    return false;
}

bool TSymbols::IsSymbolSetCourseSetting()
{
    const PBaseSym sm = FindSymbol(701000);
    return sm && sm->IsPointSymbol() && sm->CsMode == 1;
}

// The array is emptied first. A bad number or flag is reported and ends the reading, and the pairs
// before it stay in the array.
void TSymbols::StringToCheckedSymbolList(const QString& sParString, TCheckedSymbolsArray& CheckedSymbolsArray)
{
    CheckedSymbolsArray.clear();
    if (sParString.isEmpty())
        return;
    try {
        const QStringList items = GetStrField(sParString, QLatin1Char('s')).split(QLatin1Char('|'));
        for (int i = 0; i + 1 < items.size(); i += 2) {
            int32_t number;
            if (!TryTextToInt(items[i], number))
                throw std::runtime_error("no symbol number");
            const QString flag = items[i + 1].trimmed();
            int32_t value;
            bool checked;
            // Any integer other than 0 means checked, so the -1 that
            // GetStringFromCheckedSymbolList writes reads back as true. The words true and false
            // are taken in either case.
            if (TryTextToInt(flag, value))
                checked = value != 0;
            else if (flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                checked = true;
            else if (flag.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                checked = false;
            else
                throw std::runtime_error("no flag");
            CheckedSymbolsArray.push_back({number, checked, {0, 0, 0}});
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymbols..StringToCheckedSymbolList"), QString::fromUtf8(e.what()));
    }
}

// Returns the bare list, while StringToCheckedSymbolList reads from field 's', so the text has to
// be put into that field before it can be read back.
QString TSymbols::GetStringFromCheckedSymbolList(const TCheckedSymbolsArray& CheckedSymbolsArray)
{
    QStringList parts;
    for (const TCheckedSymbols& c : CheckedSymbolsArray) {
        parts << QString::number(c.SymbolNumber);
        parts << (c.Checked ? QStringLiteral("-1") : QStringLiteral("0"));
    }
    return parts.join(QLatin1Char('|'));
}

// ---- the IOF standard of the set ----

namespace {

// Null for a null host and for one that is not a TKmd; callers must allow for both.
TKmd* AsKmd(TSymbolHost* host) { return dynamic_cast<TKmd*>(host); }

TColorGroup MainLineGroup(TSymbolHost* host, const TBaseSym* sm)
{
    if (TKmd* kmd = AsKmd(host))
        return TColorGroup(Symbols::CallSymbolFunction(kmd, Symbols::SymbolQuery::LineMainLineColorGroup, sm));
    return TColorGroup(Symbols::SymbolQuery::LineMainLineColorGroup(sm));
}

bool LineHasArea(TSymbolHost* host, const TBaseSym* sm)
{
    if (TKmd* kmd = AsKmd(host))
        return Symbols::CallSymbolFunction(kmd, Symbols::SymbolQuery::LineHasSymbolEltType, sm, int32_t(seArea)) != 0;
    return Symbols::SymbolQuery::LineHasSymbolEltType(sm, seArea) != 0;
}

// Null is allowed, so the result of a search can be passed in directly.
bool IsSolidSingleLine(const TBaseSym* sm)
{
    if (!sm || !sm->IsLineSymbol())
        return false;
    const auto* ls = static_cast<const TLineSym*>(sm);
    return ls->HasSolidMainLine() && ls->IsNotDblLine();
}

bool IsDblLineSymbol(const TBaseSym* sm)
{
    return sm && sm->IsLineSymbol() && static_cast<const TLineSym*>(sm)->IsDblLine();
}

} // namespace

// Symbol numbers carry three decimals: 101005 is 101.005. Only the lowest number present from
// 101000 to 101005 is judged; if it is not a solid single brown line, the ones after it are not
// tried. GetIofSpecification names no standard unless this holds.
bool TSymbols::IsSymbolSetRuzadidazazo()
{
    PBaseSym sm = nullptr;
    return GetSymRangeInfo(101000, 101005, sm) && IsSolidSingleLine(sm) && MainLineGroup(o, sm) == cgBrown;
}

// The tests run from the most specific signs to the weaker ones and the first that fits wins, so
// their order matters. The result is also kept in IofSpecification, spUndefined included.
TIofSpecification TSymbols::GetIofSpecification(bool HasMapNoObjects)
{
    auto first = [this](int32_t from, int32_t to) -> PBaseSym {
        PBaseSym sm = nullptr;
        return GetSymRangeInfo(from, to, sm) ? sm : nullptr;
    };
    auto solidLineOf = [&](int32_t from, int32_t to, TColorGroup group) {
        const PBaseSym sm = first(from, to);
        return IsSolidSingleLine(sm) && MainLineGroup(o, sm) == group;
    };
    // Marks are the records' own bits: none may stay behind.
    auto used = [&](int32_t from, int32_t to) {
        // A map without objects cannot show use, so the symbols alone decide then.
        if (HasMapNoObjects)
            return true;
        // This wipes marks set before the call, and UnmarkAll below leaves none. A caller that
        // needs its marks must ask for the standard first.
        SymList.MarkAllUsed();
        bool found = false;
        for (int i = 0; i < SymList.Count() && !found; ++i) {
            const PBaseSym sm = SymList.GetSym(i);
            found = sm->IsStatusMarked() && sm->SymNum >= from && sm->SymNum <= to;
        }
        SymList.UnmarkAll();
        return found;
    };
    auto isType = [&](int32_t number, uint8_t otp) {
        const PBaseSym sm = FindSymbol(number);
        return sm && sm->Otp == otp;
    };
    auto areaOf = [&](int32_t from, int32_t to) {
        const PBaseSym sm = first(from, to);
        return sm && sm->IsAreaSymbol();
    };

    // Sets made elsewhere number the sprint road 506.1 (506.101-506.104,
    // 506.111-506.114); 506.100 itself as a double line marks ISSprOM 2019.
    auto sprintRoad506Point1 = [&] {
        return !IsDblLineSymbol(FindSymbol(506100))
            && (IsDblLineSymbol(first(506101, 506104)) || IsDblLineSymbol(first(506111, 506114)));
    };

    TIofSpecification result = spUndefined;
    try {
        const PBaseSym road = FindSymbol(503000);
        const bool singleRoad = road && road->IsLineSymbol() && static_cast<const TLineSym*>(road)->IsNotDblLine();
        TKmd* kmd = AsKmd(o);
        // Without a map or a scale this is 0, which passes the test for at most 5000, so the
        // sprint standards are still tried.
        const double scale = kmd && kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0;
        if (!IsSymbolSetRuzadidazazo()) {
            result = spUndefined;
        } else if (solidLineOf(801000, 801005, cgDarkGreen) && used(800000, 814999)) {
            result = spISSkiOM;
        } else if (solidLineOf(831000, 831005, cgBlack) && used(815000, 844999)) {
            result = spISMTBOM2010;
        } else if (solidLineOf(815000, 815005, cgBlack) && used(815000, 844999)) {
            result = spISMTBOM2022;
        } else if ((isType(104000, stLineSym) || isType(104001, stLineSym) || isType(103001, stPointSym)) && singleRoad) {
            result = spISOM2017;
        } else if (isType(104000, stPointSym) && singleRoad) {
            result = spISOM2000;
        } else if (scale <= 5000
                   && (IsDblLineSymbol(first(506001, 506004)) || IsDblLineSymbol(first(506011, 506014))
                       || sprintRoad506Point1())) {
            // With the sprint road found, the wall decides: a line symbol with an area element
            // means a 2019 standard, and an area symbol from 512300 to 512314 then makes it the
            // second edition. Without such a wall it is ISSOM 2007.
            const PBaseSym wall = first(513000, 513200);
            if (wall && wall->IsLineSymbol() && LineHasArea(o, wall))
                result = areaOf(512300, 512314) ? spISSprOM2019_2 : spISSprOM2019;
            else
                result = spISSOM2007;
        } else if (scale > 5000) {
            result = spUndefined;
        } else if (IsDblLineSymbol(first(505000, 505005)) || IsDblLineSymbol(FindSymbol(506100))) {
            result = areaOf(512300, 512310) ? spISSprOM2019_2 : spISSprOM2019;
        }
    } catch (...) {
        // The exception may have come between marking and unmarking, so the marks are cleared here
        // too.
        SymList.UnmarkAll();
        InternalErrorMessage(QStringLiteral("TSymbols.GetIofSpecification"), CurrentExceptionReason());
        result = spUndefined;
    }
    IofSpecification = result;
    return result;
}

// The closest standard is asked for only when no exact one fits and the 101 test holds.
// IofSpecificationAssumed tells a likeness from an exact match; IofSpecification itself stays
// spUndefined then.
TIofSpecification TSymbols::GetIofSpecificationOrClosest()
{
    TIofSpecification result = GetIofSpecification(false);
    IofSpecificationAssumed = false;
    if (result == spUndefined && IsSymbolSetRuzadidazazo()) {
        result = ClosestIofSpecification(*this, AsKmd(o));
        IofSpecificationAssumed = result != spUndefined;
    }
    return result;
}

TIofSpecification ClosestIofSpecification(TSymbols& symbols, TKmd* kmd)
{
    // Symbols that mark each foot-O standard, by number and kind: an older
    // set (road 503 as a double line, say) still shares most of them.
    // A mark with a To matches any symbol of that kind in the range.
    struct TMark { int32_t Number; uint8_t Kind; int32_t To = 0; };
    struct TCandidate { TIofSpecification Standard; std::vector<TMark> Marks; };
    const TCandidate candidates[] = {
        {spISOM2000, {{101000, stLineSym}, {201000, stLineSym}, {203000, stLineSym}, {301000, stAreaSym},
                      {401000, stAreaSym}, {405000, stAreaSym}, {502000, stLineSym}, {503000, stLineSym},
                      {526000, stAreaSym}, {527000, stAreaSym}, {528000, stAreaSym}}},
        {spISOM2017, {{101000, stLineSym}, {201000, stLineSym}, {202000, stLineSym}, {301000, stAreaSym},
                      {401000, stAreaSym}, {405000, stAreaSym}, {502000, stLineSym}, {503000, stLineSym},
                      {520000, stAreaSym}, {521000, stAreaSym}, {104000, stLineSym}}},
        {spISSprOM2019, {{101000, stLineSym}, {201000, stLineSym}, {301000, stAreaSym}, {401000, stAreaSym},
                         {405000, stAreaSym}, {501000, stAreaSym}, {520000, stAreaSym}, {521000, stAreaSym},
                         {513000, stLineSym}, {506000, stLineSym}}},
        {spISSOM2007, {{101000, stLineSym}, {201000, stLineSym}, {301000, stAreaSym}, {401000, stAreaSym},
                       {405000, stAreaSym}, {501000, stAreaSym, 501999}, {506000, stLineSym, 506199},
                       {521000, stAreaSym, 521999}, {526000, stAreaSym, 526999}, {528000, stAreaSym, 528999}}},
    };
    // An unknown scale counts as no sprint scale here, unlike in GetIofSpecification.
    const double scale = kmd && kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0;
    TIofSpecification best = spUndefined;
    int bestScore = 0;
    for (const TCandidate& c : candidates) {
        int score = 0;
        for (const TMark& m : c.Marks) {
            if (m.To > m.Number) {
                bool found = false;
                for (int i = 0; i < symbols.SymList.Count() && !found; ++i) {
                    const PBaseSym sm = symbols.SymList.GetSym(i);
                    found = sm && sm->Otp == m.Kind && sm->SymNum >= m.Number && sm->SymNum <= m.To;
                }
                // A range counts as one mark, however many symbols lie in it.
                score += found ? 1 : 0;
                continue;
            }
            const PBaseSym sm = symbols.FindSymbol(m.Number);
            if (sm && sm->Otp == m.Kind)
                ++score;
        }
        // A sprint standard only for a map of sprint scale, and the other way round.
        const bool sprintStandard = c.Standard == spISSprOM2019 || c.Standard == spISSOM2007;
        // Two points go off when standard and scale do not match: a set with 6 ISOM 2000 marks
        // keeps 6 at 1:15000 but falls to 4 at 1:4000, which is below the limit of 5.
        if (sprintStandard != (scale > 0 && scale <= 5000))
            score -= 2;
        // On equal scores the earlier candidate stays, so the order of the table settles ties.
        if (score > bestScore) {
            bestScore = score;
            best = c.Standard;
        }
    }
    // Fewer than half of a standard's marks is no likeness.
    return bestScore >= 5 ? best : spUndefined;
}

// Like the three questions below, this works out the standard anew on each call, which clears all
// marks and overwrites IofSpecification.
bool TSymbols::IsSymbolSetIsom()
{
    const TIofSpecification sp = GetIofSpecification(false);
    return sp == spISOM2000 || sp == spISOM2017;
}

bool TSymbols::IsSymbolSetIssprom2019()
{
    const TIofSpecification sp = GetIofSpecification(false);
    return sp == spISSprOM2019 || sp == spISSprOM2019_2;
}

bool TSymbols::IsSymbolSetIssomOrIssprom()
{
    const TIofSpecification sp = GetIofSpecification(false);
    return sp == spISSOM2007 || sp == spISSprOM2019 || sp == spISSprOM2019_2;
}

// The call asks for symbols in use, so a set whose 815 to 844 symbols no object uses does not
// count as ISMTBOM.
bool TSymbols::IsSymbolSetISMTBOM()
{
    const TIofSpecification sp = GetIofSpecification(false);
    return sp == spISMTBOM2010 || sp == spISMTBOM2022;
}

// ---- status changes ----

TSymbols::TStatusMenuState TSymbols::StatusMenuState() const
{
    TStatusMenuState st;
    bool anyMarked = false;
    // The AreAll questions are true for an empty set of marks, so whether anything is marked has
    // to be known first.
    for (int i = 0; i < SymList.Count() && !anyMarked; ++i)
        anyMarked = SymList.GetSym(i)->IsStatusMarked();
    // With nothing marked the items offer the change, as for visible symbols.
    const bool allProtected = anyMarked && SymList.AreAllMarkedSymbolsProtected();
    const bool allHidden = anyMarked && SymList.AreAllMarkedSymbolsHidden();
    // The tags have the same numbers as the functions of ChangedStatus: 1 and 4 take a state away,
    // 2, 3 and 5 set one. When protecting also makes symbols visible, the item keeps offering
    // protection, even if all are protected already.
    if (allProtected && !SetSymbolStatusVisibleWhenChangingToProtected) {
        st.ProtectCaption = s_SymbolProtected;
        st.ProtectChecked = true;
        st.ProtectTag = 1;
    } else {
        st.ProtectCaption = s_SymbolProtectObjects;
        st.ProtectChecked = false;
        // Tag 3 stands for a mix of protected and unprotected symbols. With none protected, all
        // protected or nothing marked it is 2.
        st.ProtectTag = !allProtected && !SymList.AreAllMarkedSymbolsNotProtected() ? 3 : 2;
    }
    if (allHidden) {
        st.HideCaption = s_SymbolHidden;
        st.HideChecked = true;
        st.HideTag = 4;
    } else {
        st.HideCaption = s_SymbolHideObjects;
        st.HideChecked = false;
        st.HideTag = 5;
    }
    return st;
}

void TSymbols::SetStatusInMainMenu()
{
    try {
        const TStatusMenuState st = StatusMenuState();
        if (StatusMenuHook)
            StatusMenuHook(st);
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TSymbols.SetStatusInMainMenu"), CurrentExceptionReason());
    }
}

// Bit 1 protects and bit 2 hides; the upper four bits are dropped in every case. Function 1 turns
// status 3 into 2. Function 3 turns status 2 into 3, or into 1 when protecting is set to make
// symbols visible.
uint8_t TSymbols::ChangedStatus(int iFunction, uint8_t Status)
{
    const uint8_t s = Status & 15;
    switch (iFunction) {
    case 0: return 0;
    case 1: return s & 2;
    case 2:
    case 3: return SetSymbolStatusVisibleWhenChangingToProtected ? 1 : uint8_t((s & 2) | 1);
    case 4: return s & 1;
    case 5: return uint8_t((s & 1) | 2);
    default: return s;
    }
}

// Stops at the first symbol that cannot be saved. That one and those before it are already changed
// in memory, and hiddenChanged covers them too.
bool TSymbols::ChangeStatusOfTargets(int iFunction, const std::vector<int>& targets, bool& hiddenChanged)
{
    hiddenChanged = false;
    for (int i : targets) {
        PBaseSym sm = SymList.GetSym(i);
        const uint8_t before = sm->Status;
        sm->Status = ChangedStatus(iFunction, before);
        // Looks at the hidden bit alone: going from 0 to 1 does not count, while protecting a
        // hidden symbol may clear the bit and then does.
        if ((before ^ sm->Status) & 2)
            hiddenChanged = true;
        if (o && !Symbols::SaveSymbol(o, i, false))
            return false;
    }
    return true;
}

// Only a change of the hidden bit asks for a new drawing of the map; the symbol box is refreshed
// either way.
void TSymbols::AfterStatusChange(bool hiddenChanged)
{
    SymBox::RefreshSymbolBox();
    if (HideStatusOnStatusBarHook)
        HideStatusOnStatusBarHook();
    if (hiddenChanged)
        RedrawScreen();
}

void TSymbols::ChangeStatusSelected(int iFunction)
{
    try {
        bool hiddenChanged = false;
        ChangeStatusOfTargets(iFunction, Symbols::CommandTargets(*this), hiddenChanged);
        // Function 0 clears both bits and leaves the object selection alone; the other functions
        // drop it.
        if (iFunction != 0)
            ObjectIteration::DeselectAllObjects();
        AfterStatusChange(hiddenChanged);
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TSymbols.ChangeStatusSelected"), CurrentExceptionReason());
    }
}

// Group -1 takes all symbols. The group is also kept in SymTreeGroup, and unlike in
// ChangeStatusSelected the object selection is dropped for every function.
void TSymbols::ChangeStatusSymbolTreeGroup(int iFunction, int iSymTreeGroup)
{
    try {
        SymTreeGroup = iSymTreeGroup;
        std::vector<int> targets;
        for (int i = 0; i < SymList.Count(); ++i)
            if (iSymTreeGroup == -1 || SymList.GetSym(i)->IsInSymbolTreeGroupNew(iSymTreeGroup))
                targets.push_back(i);
        bool hiddenChanged = false;
        ChangeStatusOfTargets(iFunction, targets, hiddenChanged);
        ObjectIteration::DeselectAllObjects();
        AfterStatusChange(hiddenChanged);
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TSymbols.ChangeStatusSymbolTreeGroup"), CurrentExceptionReason());
    }
}

// ---- colours, tree groups, templates ----

void TSymbols::ChangeColorNumberInAllSymbols(int OldColorNumber, int NewColorNumber)
{
    if (OldColorNumber == NewColorNumber)
        return;
    try {
        for (int i = 0; i < SymList.Count(); ++i) {
            PBaseSym sm = SymList.GetSym(i);
            // Symbols without the old colour are neither changed nor saved. The first failed save
            // ends the loop, and symbols before it keep the new number.
            if (!Symbols::IsColorInSymbolColorList(sm, OldColorNumber))
                continue;
            Symbols::ChangeColorInSymbol(sm, OldColorNumber, NewColorNumber);
            if (o && !Symbols::SaveSymbol(o, i, false))
                throw std::runtime_error("symbol not saved");
        }
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TSymbols.ChangeColorNumberInAllSymbols"), CurrentExceptionReason());
    }
}

void TSymbols::DeleteSymTreeGroupInAllSymbols(int iGroupToDelete)
{
    if (!MapIsOpen || !o)
        return;
    try {
        for (int i = 0; i < SymList.Count(); ++i) {
            PBaseSym sm = SymList.GetSym(i);
            // A false result skips the save, so only symbols that gave up the group are written.
            if (!sm->DeleteSymbolTreeGroup(iGroupToDelete))
                continue;
            oldSymSize = sm->Size;
            if (!Symbols::SaveSymbol(o, i, false))
                throw std::runtime_error("symbol not saved");
        }
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TSymbols.DeleteSymTreeGroupInAllSymbols"), CurrentExceptionReason());
    }
}

void TSymbols::DeleteSymTreeList()
{
    if (!MapIsOpen || !o)
        return;
    try {
        // The group numbers come from field 'g' of the tree entries, so the symbols have to be
        // cleaned before the list is emptied.
        for (int n = 1; n < SymTreeList.Count(); ++n)
            DeleteSymTreeGroupInAllSymbols(GetIntField(SymTreeList.Strings(n), QLatin1Char('g'), 0));
        SymTreeList.Clear();
        o->SavePStringList(SymTreeList, SymTreeRecType);
        // The group chosen before no longer exists, so the choice goes back to all symbols.
        SymTreeGroup = -1;
        SymBox::RefreshSymbolBox();
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TSymbols.DeleteSymTreeList"), CurrentExceptionReason());
    }
}

// Replaces the map's symbol tree by the template's: first the own tree goes, then the template's
// entries are added and stored, and last each symbol takes over its groups. True only if all of
// that was done; the map's own file as template gives false.
bool TSymbols::LoadSymbolTreeFrom(const QString& TemplateFilename)
{
    if (!QFileInfo::exists(TemplateFilename))
        return false;
    bool result = false;
    TKmd* self = AsKmd(o);
    TKmd* tpl = nullptr;
    try {
        DeleteSymTreeList();
        if (self && !self->IsSameFilename(TemplateFilename)) {
            if (!OpenKmd(TemplateFilename, TemplateFilename, true, true, tpl, true))
                throw std::runtime_error("template not opened");
            for (int n = 0; n < tpl->Symbols->SymTreeList.Count(); ++n)
                SymTreeList.AddNum(tpl->Symbols->SymTreeList.Strings(n), 0);
            o->SavePStringList(SymTreeList, SymTreeRecType);
            for (int t = 0; t < tpl->Symbols->SymList.Count(); ++t) {
                const PBaseSym from = tpl->Symbols->SymList.GetSym(t);
                // Symbols are matched by number. Those the template lacks keep no group from it,
                // and template symbols unknown to this map are not added.
                const int i = SymList.GetSymbolIndexBySymbolNumber(from->SymNum);
                if (i < 0)
                    continue;
                std::memcpy(SymList.GetSym(i)->SymbolTreeGroup, from->SymbolTreeGroup, sizeof(from->SymbolTreeGroup));
                if (!Symbols::SaveSymbol(o, i, false))
                    throw std::runtime_error("symbol not saved");
            }
            result = true;
        }
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TSymbols.LoadSymbolTreeFrom()"), CurrentExceptionReason());
        result = false;
    }
    // Stands behind the try block so that a template once opened is released after a failure as
    // well.
    if (tpl)
        ReleaseMap(tpl);
    SymBox::RefreshSymbolBox();
    return result;
}

// Adds what the map lacks and never replaces a symbol it has. Colours come first, because the
// copied symbols may need new colour numbers that are known only once the colours are settled.
bool TSymbols::ImportColorsAndSymbolsFromTemplateFile(const QString& sFilename, const QStringList& symNumList)
{
    if (!QFileInfo::exists(sFilename)) {
        InternalErrorMessage(QStringLiteral("TSymbols.ImportColorsAndSymbolsFromTemplateFile: Template file not found!")
                             + QLatin1Char('\n') + QStringLiteral("File name: ") + sFilename);
        return false;
    }
    TKmd* self = AsKmd(o);
    if (!self)
        return false;
    bool result = true;
    TKmd* tpl = nullptr;
    try {
        if (!OpenKmd(sFilename, sFilename, true, true, tpl, true)) {
            // Keeps the release at the end from touching a map that was not opened.
            tpl = nullptr;
            InternalErrorMessage(QStringLiteral("TSymbols.ImportColorsAndSymbolsFromTemplateFile: Can not load the template file!")
                                 + QLatin1Char('\n') + QStringLiteral("File name: ") + sFilename);
            result = false;
        } else {
            // A template colour whose number the map gives to another colour
            // (the route template's "Route blue" and a course-setting map's
            // "White for purple") takes the map's colour of its name, else a
            // number above all of the template's: its symbols follow it.
            int32_t highest = 0;
            for (int c = 0; c < tpl->ColorList.Count(); ++c)
                highest = std::max(highest, GetIntField(tpl->ColorList.Strings(c), QLatin1Char('n'), 0));
            auto numberNamed = [self](const QString& name, int32_t& number) {
                for (int i = 0; i < self->ColorList.Count(); ++i)
                    if (GetFirstField(self->ColorList.Strings(i)) == name) {
                        number = GetIntField(self->ColorList.Strings(i), QLatin1Char('n'), 0);
                        return true;
                    }
                return false;
            };
            std::vector<std::pair<int32_t, int32_t>> moved;
            // Added from the last to the first, each on top: the template's order stays.
            for (int c = tpl->ColorList.Count() - 1; c >= 0; --c) {
                const QString s = tpl->ColorList.Strings(c);
                int32_t number = GetIntField(s, QLatin1Char('n'), 0);
                // A free number is simply added. A number taken by the same colour name needs
                // nothing, and one taken by another name leads to a pair in moved.
                if (self->ColorExists(number)) {
                    int32_t same = 0;
                    if (numberNamed(GetFirstField(s), same) && same == number)
                        continue;
                    // Example: the template's colour 5 is called A, but 5 is B in the map. If the
                    // map has A as 9, the pair (5, 9) is noted. If it has no A and the template's
                    // highest number is 20, A is added with 21 asked for.
                    int32_t given = same;
                    if (!numberNamed(GetFirstField(s), given)) {
                        given = highest + 1;
                        if (!self->AddColorTop(s, given))
                            throw std::runtime_error("colour not added");
                    }
                    moved.emplace_back(number, given);
                    continue;
                }
                if (!self->AddColorTop(s, number))
                    throw std::runtime_error("colour not added");
            }
            for (int t = 0; t < tpl->Symbols->SymList.Count(); ++t) {
                const PBaseSym from = tpl->Symbols->SymList.GetSym(t);
                // An empty list takes all symbols. Its entries must be the full number as plain
                // digits, such as "101000", since texts are compared.
                if (!symNumList.isEmpty() && !symNumList.contains(QString::number(from->SymNum)))
                    continue;
                if (SymList.SymbolNumberExists(from->SymNum))
                    continue;
                // The colour changes below are made on a copy, so the template's own record stays
                // as it is.
                PBaseSym copy = CopySym(from);
                // Through numbers no colour has, so that no change is changed again.
                int32_t spare = highest;
                for (int i = 0; i < self->ColorList.Count(); ++i)
                    spare = std::max(spare, GetIntField(self->ColorList.Strings(i), QLatin1Char('n'), 0));
                // With the pairs (5, 9) and (9, 12), changing directly would carry 5 on to 9 and
                // then to 12. With 20 as the highest number, 5 and 9 first become 21 and 22, and
                // the second loop turns these into 9 and 12.
                for (size_t i = 0; i < moved.size(); ++i)
                    if (Symbols::IsColorInSymbolColorList(copy, moved[i].first))
                        Symbols::ChangeColorInSymbol(copy, moved[i].first, spare + 1 + int32_t(i));
                for (size_t i = 0; i < moved.size(); ++i)
                    if (Symbols::IsColorInSymbolColorList(copy, spare + 1 + int32_t(i)))
                        Symbols::ChangeColorInSymbol(copy, spare + 1 + int32_t(i), moved[i].second);
                if (Symbols::AppendSymbol(o, copy) == 0)
                    throw std::runtime_error("symbol not appended");
            }
        }
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TSymbols.ImportColorsAndSymbolsFromTemplateFile"), CurrentExceptionReason());
        result = false;
    }
    if (tpl)
        ReleaseMap(tpl);
    // Done after a failure too, because colours or symbols may already have been added by then.
    o->SetFileChanged();
    ResetSymIndex();
    // FindSymbol needs the table to know the appended symbols. If it already fits the list, the
    // call returns early and costs little.
    BuildSymTable();
    o->UpdateSymInfo(1, Symbols::MaxSymbolNumber);
    SymBox::RefreshSymbolBox();
    RedrawScreen();
    return result;
}
