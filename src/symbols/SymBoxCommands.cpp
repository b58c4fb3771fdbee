#include "symbols/SymBoxCommands.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "symbols/Config.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolsCommands.h"

namespace SymBox {

namespace {

TSymbolHost* Host() { return CurrentSymbolHost(); }

// Rewrites the order and ends every sort alike: the order saved, the first
// symbol active, the box laid out again. Fewer than two symbols: nothing.
void Reorder(const char* where, const std::function<void(std::vector<PBaseSym>&)>& sort) {
    TSymbolHost* host = Host();
    if (!host)
        return;
    try {
        TSymbols& s = host->HostSymbols();
        TSymList& list = s.SymList;
        if (list.Count() < 2)
            return;
        std::vector<PBaseSym> order;
        order.reserve(size_t(list.Count()));
        for (int i = 0; i < list.Count(); ++i)
            order.push_back(list.GetSym(i));
        sort(order);
        // Take every record out without freeing it, then put them back in order.
        for (int i = list.Count() - 1; i >= 0; --i)
            list.Extract(i);
        for (PBaseSym sm : order)
            list.Add(sm);
        s.BuildSymTable();
        Symbols::SaveSymList(host, false);
        s.SymIndex = 0;
        s.ActSym = list.GetSym(0);
        if (Symbols::SymbolInfoOnStatusBarHook)
            Symbols::SymbolInfoOnStatusBarHook(s.ActSym->GetNumberAndDescription());
        RefreshSymbolBox();
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(where), QString::fromUtf8(e.what()));
    }
}

// Stable, so that equal keys keep the order the user gave them (the result
// of a full bubble sort, without its quadratic time).
void SortBy(const char* where, const std::function<int64_t(const TBaseSym*)>& key) {
    Reorder(where, [&key](std::vector<PBaseSym>& order) {
        std::vector<std::pair<int64_t, PBaseSym>> keyed;
        keyed.reserve(order.size());
        for (PBaseSym sm : order)
            keyed.emplace_back(key(sm), sm);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = keyed[i].second;
    });
}

// Sets the selection from a rule over (symbol, its index, selected now,
// used by an object); one selected symbol becomes the active one.
void Select(const std::function<bool(const TBaseSym*, bool selected, bool used)>& rule, bool needUse) {
    TSymbolHost* host = Host();
    if (!host)
        return;
    TSymbols& s = host->HostSymbols();
    TSymList& list = s.SymList;
    if (needUse)
        list.MarkAllUsed();
    int count = 0, last = -1;
    for (int i = 0; i < list.Count(); ++i) {
        PBaseSym sm = list.GetSym(i);
        // A single selection is the active symbol, not its flag.
        const bool selected = sm->Selected || i == s.SymIndex;
        const bool used = needUse && sm->IsStatusMarked();
        sm->Selected = rule(sm, selected, used) ? 1 : 0;
        if (sm->Selected) {
            ++count;
            last = i;
        }
    }
    if (needUse)
        list.UnmarkAll();
    s.SymIndex = count == 1 ? last : -1;
    if (count == 1)
        s.ActSym = list.GetSym(last);
    RefreshSymbolBox();
}

}

void SortSymbolsByNumber() {
    SortBy("SymBox.SortSymbolsByNumber", [](const TBaseSym* sm) { return int64_t(sm->SymNum); });
}

void SortSymbolsByColor() {
    TSymbolHost* host = Host();
    if (!host)
        return;
    std::vector<int32_t> numbers;   // colour numbers in table order
    const TNumStringList& colors = host->HostColorList();
    for (int i = 0; i < colors.Count(); ++i)
        numbers.push_back(GetIntField(colors.Strings(i), QLatin1Char('n'), 0));
    // Each colour from the top gathers the symbols using it that are not yet
    // placed; swapping may reorder those still unplaced.
    Reorder("SymBox.SortSymbolsByColor", [&numbers](std::vector<PBaseSym>& order) {
        size_t p = 0;
        for (int32_t c : numbers)
            for (size_t b = p; b < order.size(); ++b)
                if (Symbols::IsColorInSymbolColorList(order[b], c))
                    std::swap(order[p++], order[b]);
    });
}

void SortSymbolsBySymbolType() {
    SortBy("SymBox.SortSymbolsBySymbolType", [](const TBaseSym* sm) { return int64_t(sm->Otp); });
}

void SortSymbolBySymbolStatus() {
    // Normal, protected, hidden; a state in none of them (a nibble above 3) last.
    SortBy("SymBox.SortSymbolBySymbolStatus", [](const TBaseSym* sm) {
        if (sm->IsStatusSelectable())
            return int64_t(0);
        if (sm->IsStatusProtected())
            return int64_t(1);
        return int64_t(sm->IsStatusHidden() ? 2 : 3);
    });
}

void SortSymbolsByUsageFrequency() {
    TSymbolHost* host = Host();
    if (!host)
        return;
    // One pass over the object index for all symbols.
    std::unordered_map<int32_t, int64_t> uses;
    const int n = host->ObjectCount();
    for (int l = 1; l <= n; ++l) {
        TSymbolObjectEntry e;
        // Normal and hidden objects count; deleted ones use nothing.
        if (host->GetObjectEntry(l, e) && (e.Status == 1 || e.Status == 2))
            ++uses[e.Sym];
    }
    SortBy("SymBox.SortSymbolsByUsageFrequency", [&uses](const TBaseSym* sm) {
        const auto it = uses.find(sm->SymNum);
        return -(it == uses.end() ? int64_t(0) : it->second);
    });
}

void SelectUsedSymbols() {
    Select([](const TBaseSym*, bool, bool used) { return used; }, true);
}

void SelectUnusedSymbols() {
    Select([](const TBaseSym*, bool, bool used) { return !used; }, true);
}

void InvertSymbolSelection() {
    Select([](const TBaseSym*, bool selected, bool) { return !selected; }, false);
}

void SelectAllSymbols() {
    Select([](const TBaseSym*, bool, bool) { return true; }, false);
}

}
