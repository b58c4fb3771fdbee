// SelectDuplicateObjects.cpp — the duplicate search.
//
// Every object is read once for its coordinate count and first coordinate.
// Candidates are then grouped by those three values, so each object is only
// compared with the objects of its own group instead of every later object;
// the pairs compared, the order and so the result are those of the plain
// pairwise scan, which skips every pair whose three values differ.
#include "document/SelectDuplicateObjects.h"

#include <algorithm>
#include <exception>
#include <tuple>
#include <vector>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformAbort.h"
#include "symbols/SymbolSys.h"

using namespace ObjectIteration;

namespace SelectDuplicateObjects {

namespace {

// Index comes last in the sort order and is left out of SameKey, so equal keys stand side by side
// with ascending object numbers. The search relies on this to find later objects simply by moving
// forward.
struct TCandidate {
    uint32_t Count;
    int32_t X, Y;
    uint32_t Index;
    bool operator<(const TCandidate& o) const
    {
        return std::tie(Count, X, Y, Index) < std::tie(o.Count, o.X, o.Y, o.Index);
    }
    bool SameKey(const TCandidate& o) const { return Count == o.Count && X == o.X && Y == o.Y; }
};

// Compares only what the index holds, so most unlike pairs can be dismissed before the second
// object is loaded.
bool EntriesEqual(const TObjectIndex& a, const TObjectIndex& b)
{
    return a.ObjType == b.ObjType && a.Sym == b.Sym && a.Status == b.Status && a.ViewType == b.ViewType;
}

// The plain fields are compared first and the geometry last, after everything else has agreed.
bool ObjectsEqual(const TZelkObject& a, const TZelkObject& b)
{
    if (a.Otp != b.Otp || a.Sym != b.Sym || a.Ang != b.Ang || a.nItem != b.nItem || a.Text != b.Text)
        return false;
    // Objects without a symbol carry their own colour, width and diameter.
    if (a.Sym <= 0 && (a.Col != b.Col || a.LineWidth != b.LineWidth || a.DiamFlags != b.DiamFlags))
        return false;
    return a.IsGeometryIdentical(b);
}

}

bool IsFunctionEnabled()
{
    const TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && !(kmd->Symbols && kmd->Symbols->SymEditor) && !KmdFeatures::IsCourseSetting(*kmd)
        && kmd->nIndex > 1;
}

// Of a set of equal objects the one with the lowest number stays unselected and the later ones are
// selected, so deleting the selection would leave one of each. An abort drops the whole result and
// returns 0.
uint32_t Command(bool showInformation)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return 0;
    const Selection::TSelectionHooks& hooks = Selection::Hooks();
    uint32_t found = 0;
    DeselectAllObjects();
    UserAbort = false;
    Selection::BusyCursor(true);
    try {
        const uint32_t n = kmd->nIndex;
        if (hooks.StartProgress)
            hooks.StartProgress(s_CheckingObj, s_ObjFound, int(n));
        Platform::TUserAbortWatch watch(UserAbort, Platform::TAbortKeys::EscapeOnly);
        TZelkObject a, b;
        std::vector<TCandidate> candidates;
        candidates.reserve(n);
        for (uint32_t l = 1; l <= n; ++l) {
            const TObjectIndex* e = kmd->Entry(l);
            if (!e || !e->IsLive() || !kmd->GetObject(l, a, false))
                continue;
            // Objects without coordinates get the key 0, 0, 0 and form one group; Poly[0] isn't
            // read for them.
            candidates.push_back({a.nItem, a.nItem ? a.Poly[0].x : 0, a.nItem ? a.Poly[0].y : 0, l});
        }
        std::sort(candidates.begin(), candidates.end());
        // Maps an object number to its place in the sorted candidates. UINT32_MAX marks entries
        // that are not live or couldn't be read; the extra element is there because numbers start
        // at 1.
        std::vector<uint32_t> at(size_t(n) + 1, UINT32_MAX);
        for (uint32_t p = 0; p < candidates.size(); ++p)
            at[candidates[p].Index] = p;
        std::vector<bool> isFound(size_t(n) + 1, false);
        uint32_t shown = 0;
        // The walk follows object numbers, not the sorted order, so the lowest number of a set is
        // reached first and progress runs from 1 to n.
        for (uint32_t i = 1; i <= n && !UserAbort; ++i) {
            const uint32_t p = at[i];
            // If 3, 7 and 9 are equal, object 3 finds both others, and 7 and 9 are then skipped as
            // starting points.
            if (p != UINT32_MAX && !isFound[i]) {
                const TObjectIndex ei = *kmd->Entry(i);
                bool loadedA = false;
                // Starting at p + 1 means j is greater than i within the group, so no pair is
                // compared twice.
                for (uint32_t q = p + 1; q < candidates.size() && candidates[q].SameKey(candidates[p]); ++q) {
                    const uint32_t j = candidates[q].Index;
                    if (isFound[j])
                        continue;
                    const TObjectIndex* ej = kmd->Entry(j);
                    if (!ej || !ej->IsLive() || !EntriesEqual(ei, *ej))
                        continue;
                    // The first object is loaded only when some entry matches its own, and then
                    // kept for the rest of the group. If it can't be loaded, its search ends.
                    if (!loadedA && !(loadedA = kmd->GetObject(i, a, false)))
                        break;
                    if (!kmd->GetObject(j, b, false) || !ObjectsEqual(a, b))
                        continue;
                    isFound[j] = true;
                    // Toggling selects here because the selection was emptied at the start and
                    // isFound keeps j from being toggled a second time.
                    ToggleObjectSelection(j);
                    ++found;
                }
            }
            // Progress is reported when a new total is a multiple of ten, or at the last entry.
            // One object can add several duplicates, so a step from 9 to 12 passes 10 without a
            // report.
            if (hooks.Progress && found != shown && (found % 10 == 0 || i == n)) {
                shown = found;
                hooks.Progress(int(found), int(i));
            }
            Platform::TUserAbortWatch::Poll();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectDuplicateObjects.Command()"), QString::fromUtf8(e.what()));
        DeselectAllObjects();
    }
    if (hooks.CloseProgress)
        hooks.CloseProgress();
    Selection::BusyCursor(false);
    if (UserAbort) {
        DeselectAllObjects();
        found = 0;
    } else {
        Selection::EnterEditMode();
    }
    // The search loads into a and b, not LMain, so a single selected object must be loaded into
    // LMain here.
    if (SingleSelectedObject != 0 && kmd->GetObjectIndex(SingleSelectedObject, false))
        kmd->GetLMainObject(SingleSelectedObject);
    if (showInformation && (SelectedObjectCount > 1 || SingleSelectedObject != 0) && hooks.ObjectInformation)
        hooks.ObjectInformation();
    if (hooks.FocusWorkWindow)
        hooks.FocusWorkWindow();
    Selection::ShowSelectedCountHint();
    return found;
}

}
