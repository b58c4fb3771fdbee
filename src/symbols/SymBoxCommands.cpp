#include "symbols/SymBoxCommands.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "symbols/Config.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace SymBox {

namespace {

TSymbolHost* Host() { return CurrentSymbolHost(); }

// Stable, so that equal keys keep the order the user gave them.
void SortBy(const char* where, const std::function<int64_t(const TBaseSym*)>& key) {
    TSymbolHost* host = Host();
    if (!host)
        return;
    try {
        TSymbols& s = host->HostSymbols();
        TSymList& list = s.SymList;
        if (list.Count() < 2)
            return;
        const PBaseSym active = s.SymIndex >= 0 && s.SymIndex < list.Count() ? list.GetSym(s.SymIndex) : nullptr;
        std::vector<std::pair<int64_t, PBaseSym>> keyed;
        keyed.reserve(size_t(list.Count()));
        for (int i = 0; i < list.Count(); ++i)
            keyed.emplace_back(key(list.GetSym(i)), list.GetSym(i));
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        bool moved = false;
        for (int i = 0; i < list.Count(); ++i)
            moved = moved || list.GetSym(i) != keyed[size_t(i)].second;
        if (!moved)
            return;
        // Take every record out without freeing it, then put them back in order.
        for (int i = list.Count() - 1; i >= 0; --i)
            list.Extract(i);
        for (const auto& [k, sm] : keyed)
            list.Add(sm);
        if (active)
            for (int i = 0; i < list.Count(); ++i)
                if (list.GetSym(i) == active)
                    s.SymIndex = i;
        s.BuildSymTable();
        Symbols::SaveSymList(host, false);
        RefreshSymbolBox();
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(where), QString::fromUtf8(e.what()));
    }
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
    SortBy("SymBox.SortSymbolsByColor", [&numbers](const TBaseSym* sm) {
        for (size_t p = 0; p < numbers.size(); ++p)
            if (Symbols::IsColorInSymbolColorList(sm, numbers[p]))
                return int64_t(p);
        return int64_t(numbers.size());
    });
}

void SortSymbolsBySymbolType() {
    SortBy("SymBox.SortSymbolsBySymbolType", [](const TBaseSym* sm) { return int64_t(sm->Otp); });
}

void SortSymbolBySymbolStatus() {
    // Normal, then protected, then hidden (protected and hidden last).
    SortBy("SymBox.SortSymbolBySymbolStatus", [](const TBaseSym* sm) { return int64_t(sm->Status & 3); });
}

void SortSymbolsByUsageFrequency() {
    TSymbolHost* host = Host();
    if (!host)
        return;
    std::map<int32_t, int64_t> uses;
    const int n = host->ObjectCount();
    for (int l = 1; l <= n; ++l) {
        TSymbolObjectEntry e;
        // Deleted objects use nothing.
        if (host->GetObjectEntry(l, e) && e.Status != 0 && e.Status != 3)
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
