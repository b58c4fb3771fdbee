// Selection.cpp — the Select menu's whole-map commands and selection queries.
#include "document/Selection.h"

#include <exception>

#include "document/Check.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Intersection.h"
#include "languages/Strings.h"
#include "platform/PlatformAbort.h"
#include "symbols/SymbolSys.h"

using namespace ObjectIteration;

namespace {

// Carries out the Select menu commands and answers questions about the current and the saved
// selections. The commands that search the map walk the object indices from 1 to nIndex, flip the
// selection with ToggleObjectSelection and end with nothing selected when UserAbort stops them.
// Selection state, WorkMode and the loaded object LMain are shared globals, so the order of
// clearing, loading and marking matters. Windows are reached through the hooks, which are tested
// before each call because they may be unset. Saved selections are strings of object indices,
// counted against the entries that are still live.
bool IsPreview(const TKmd& kmd) { return KmdFeatures::IsCoursePreview(kmd); }
bool IsSymbolEditorMap(const TKmd& kmd) { return kmd.Symbols && kmd.Symbols->SymEditor; }

void Busy(bool on)
{
    if (Selection::Hooks().BusyCursor)
        Selection::Hooks().BusyCursor(on);
}

void ShowSelectedCount()
{
    if (Selection::Hooks().ShowHint)
        Selection::Hooks().ShowHint(MergeMessageParts(s_ObjectsSelected, QString::number(SelectedObjectCount)));
}

// Select all and invert: toggle every eligible entry, then the common ending.
void ToggleEligible(const QString& where, bool clearFirst)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    try {
        // This alone separates the two commands. With objects 1 to 4 and only 2 selected, clearing
        // first ends with all four selected, while toggling directly ends with 1, 3 and 4.
        if (clearFirst)
            DeselectAllObjects();
        // The loop condition tests this flag, so a leftover true would stop the walk before the
        // first object.
        UserAbort = false;
        Busy(true);
        Platform::TUserAbortWatch watch(UserAbort, Platform::TAbortKeys::EscapeOnly);
        for (uint32_t l = 1; l <= kmd->nIndex && !UserAbort; ++l) {
            if (Selection::IsEligible(l))
                ToggleObjectSelection(l);
            // True at 65536, 131072 and so on; smaller maps finish without a poll.
            if ((l & 0xFFFF) == 0)
                Platform::TUserAbortWatch::Poll();
        }
        // Mode 18 is kept and any other becomes 17, the same rule as in EnterEditMode.
        if (UserAbort)
            DeselectAllObjects();
        else if (WorkMode != 18)
            WorkMode = 17;
        kmd->FindObjectIndex = 0;
        kmd->FindLastSymbolNumber = 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(where, QString::fromUtf8(e.what()));
    }
    // Placed after the catch so that the busy cursor ends on failure as well.
    Busy(false);
    ShowSelectedCount();
}

}

namespace Selection {

// One set of hooks for the whole program, created on first use. Callers get a reference, so a hook
// assigned later is seen by all of them.
TSelectionHooks& Hooks()
{
    static TSelectionHooks hooks;
    return hooks;
}

// Stricter than SelectObjectByObjectIndex, which accepts a preview object once it is modified;
// here preview objects are left out altogether. Without an open map the answer is false.
bool IsEligible(uint32_t l)
{
    const TObjectIndex* e = CurrentKmd ? CurrentKmd->Entry(l) : nullptr;
    return e && e->IsLive() && e->Sym != symLayoutObject && !e->IsPreviewObject();
}

void SelectAllObjectsCommand() { ToggleEligible(QStringLiteral("Selection.SelectAllObjectsCommand"), true); }

void ClearSelectionCommand() { DeselectAllObjects(); }

void InvertSelectionCommand() { ToggleEligible(QStringLiteral("Selection.InvertSelectionCommand"), false); }

void NextObjectCommand()
{
    // The pick of the edit tool at the last pick point: the cyclic scan starts
    // behind the object picked last, so the next object there is selected.
    CursorPosMap = LastPickPoint;
    // The hook replaces the whole pick, including the clearing of the old selection below.
    if (Hooks().EditPick) {
        Hooks().EditPick();
    } else {
        // With Shift held the old selection and its marks stay, so the pick works on top of them.
        if (!ShiftDown) {
            EditSys::UnmarkObject();
            EditSys::UnmarkMulti();
            DeselectAllObjects();
            HitHoleIndex = 0;
        }
        LRect r;
        // A rectangle without extent, both corners at the last pick point.
        InitLRect(r, CursorPosMap.x, CursorPosMap.y, CursorPosMap.x, CursorPosMap.y);
        Check::SelectObjects(r, 0);
    }
    if (Hooks().RedrawScreen)
        Hooks().RedrawScreen();
}

bool IsSelectMenuEnabled()
{
    const TKmd* kmd = CurrentKmd;
    return kmd && !IsSymbolEditorMap(*kmd) && !kmd->EditLayout && !IsPreview(*kmd);
}

void ShowSelectedCountHint() { ShowSelectedCount(); }

void BusyCursor(bool on) { Busy(on); }

void EnterEditMode()
{
    if (WorkMode != 18)
        WorkMode = 17;
}

// Common ending of a search: marks what was found, tells the window and then either drops the
// selection after an abort or enters edit mode. It expects UserAbort to still hold the outcome of
// the search.
void EndSearch(TKmd& kmd)
{
    if (SingleSelectedObject != 0) {
        // The search may have loaded other objects into LMain since the hit, so the selected one
        // is loaded again before it is marked.
        kmd.GetObject(SingleSelectedObject, LMain, false);
        EditSys::MarkObject();
    } else if (SelectedObjectCount > 1) {
        EditSys::MarkMulti();
    }
    if (SelectedObjectCount > 0 && Hooks().FindSelectedObjects)
        Hooks().FindSelectedObjects();
    if (UserAbort)
        DeselectAllObjects();
    else
        EnterEditMode();
}

bool IsNextObjectEnabled()
{
    const TKmd* kmd = CurrentKmd;
    // SingleSelectedObject is nonzero only for a single selected object, which the cyclic pick
    // needs as its starting point.
    return MapIsOpen && kmd && !IsPreview(*kmd) && !kmd->EditLayout && SingleSelectedObject >= 1;
}

}

namespace SelectObjectByObjectIndex {

bool IsFunctionEnabled()
{
    const TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && !IsPreview(*kmd) && !IsSymbolEditorMap(*kmd) && !kmd->EditLayout && kmd->nIndex > 0;
}

void Command()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    const Selection::TSelectionHooks& hooks = Selection::Hooks();
    QString answer = QStringLiteral("1");
    const QString prompt = s_PleaseEnterTheObjectIndex + QStringLiteral(" [1..") + CardinalToThousandsStr(kmd->nIndex)
                         + QStringLiteral("] ");
    // A cancelled box changes nothing (it does not stand for the offered "1").
    if (!hooks.InputBox || !hooks.InputBox(s_SelectObjectByObjectIndex, prompt, answer))
        return;
    uint32_t l = 0;
    // Text that is not a number is reported before the selection is touched. A number outside the
    // map passes here and ends in the hint below, after the old selection has been cleared.
    if (!TryTextToCardinal(answer.trimmed(), l)) {
        InternalErrorMessage(QStringLiteral("SelectObjectByObjectIndex.Command(): Invalid object index!"));
        return;
    }
    try {
        DeselectAllObjects();
        // With nIndex = 500, both 0 and 501 give a null entry and so the hint that nothing was
        // found.
        const TObjectIndex* e = l >= 1 && l <= kmd->nIndex ? kmd->Entry(l) : nullptr;
        if (e && e->IsLive() && !e->IsUnmodifiedPreviewObject() && e->Sym != symLayoutObject) {
            // Set without a test, so mode 18 is left here too, unlike in EnterEditMode.
            WorkMode = 17;
            ToggleObjectSelection(l);
            if (hooks.ZoomToSelectedObjects)
                hooks.ZoomToSelectedObjects();
        } else if (hooks.RightTempHint) {
            hooks.RightTempHint(s_ObjectNotFound);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectObjectByObjectIndex.Command()"), QString::fromUtf8(e.what()));
    }
}

}

namespace SelectSelfIntersectedObjects {

bool IsFunctionEnabled()
{
    const TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && !IsSymbolEditorMap(*kmd) && !KmdFeatures::IsCourseSetting(*kmd) && kmd->nIndex > 0;
}

void Command()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    const Selection::TSelectionHooks& hooks = Selection::Hooks();
    try {
        UserAbort = false;
        Busy(true);
        // Marks are taken off first, while the selection they belong to still exists.
        EditSys::UnmarkObject();
        EditSys::UnmarkMulti();
        DeselectAllObjects();
        kmd->FindObjectIndex = 0;
        int found = 0;
        if (hooks.StartProgress)
            hooks.StartProgress(s_CheckingObj, s_ObjFound, int(kmd->nIndex));
        Platform::TUserAbortWatch watch(UserAbort, Platform::TAbortKeys::EscapeOnly);
        for (uint32_t l = 1; l <= kmd->nIndex && !UserAbort; ++l) {
            const TObjectIndex* e = kmd->Entry(l);
            if (!e || !e->IsLive())
                continue;
            // The type is read from the index entry, which saves loading objects that are not
            // tested.
            if (e->ObjType != otLine && e->ObjType != otArea && e->ObjType != otLineText)
                continue;
            if (kmd->GetObject(l, LMain, false) && Intersection::IsSelfIntersecting(LMain)) {
                ToggleObjectSelection(l);
                ++found;
            }
            // Entries skipped above do not report, so the position can jump ahead by more than
            // one.
            if (hooks.Progress)
                hooks.Progress(found, int(l));
            // Polled after each tested object instead of at long intervals, since testing one with
            // many vertices can take a while.
            Platform::TUserAbortWatch::Poll();
        }
        if (hooks.CloseProgress)
            hooks.CloseProgress();
        // Must come before the selection is saved: after an abort it has emptied the selection,
        // and the count test then skips saving.
        Selection::EndSearch(*kmd);
        Busy(false);
        if (SelectedObjectCount > 0 && hooks.SaveSelection)
            hooks.SaveSelection();
        if (hooks.FocusWorkWindow)
            hooks.FocusWorkWindow();
        ShowSelectedCount();
    } catch (const std::exception& e) {
        // The exception may have skipped the regular ending, so the cursor and the progress
        // display are put back here.
        Busy(false);
        if (hooks.CloseProgress)
            hooks.CloseProgress();
        InternalErrorMessage(QStringLiteral("SelectSelfIntersectedObjects.Command"), QString::fromUtf8(e.what()));
        DeselectAllObjects();
    }
}

}

namespace SelectionSys {

bool IsOtpSelected(uint8_t objectType)
{
    // With one object selected LMain is taken to hold it already, so nothing is loaded.
    if (SingleSelectedObject != 0)
        return LMain.Otp == objectType;
    if (SelectedObjectCount < 2 || !CurrentKmd)
        return false;
    try {
        FirstSelectedObject();
        while (NextSelectedObject()) {
            // Each step loads into LMain, which afterwards holds the last object looked at and not
            // what it held before the call. Unreadable objects are passed over.
            if (!CurrentKmd->GetObject(MainObjectIndex.Index, LMain, false))
                continue;
            if (LMain.Otp == objectType)
                return true;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectionSys.IsOtpSelected ObjectType=") + QString::number(objectType),
                             QString::fromUtf8(e.what()));
    }
    return false;
}

// With several objects selected, the second walk runs only when the first found no line.
bool IsLineOrAreaSelected() { return IsOtpSelected(otLine) || IsOtpSelected(otArea); }

bool IsLineTextSelected() { return IsOtpSelected(otLineText); }

namespace {

// Which objects still exist (normal or hidden), one bit per object index: the
// Select menu counts every saved selection at each opening, and on a large
// map the index entries that many lookups reach lie far apart in memory.
class TLiveObjects {
public:
    // Keeps a reference to the map and its object count at this moment, so it should be used and
    // discarded before objects are added.
    explicit TLiveObjects(TKmd& kmd) : Kmd(kmd), Count(kmd.nIndex) {}
    void MakeTable()
    {
        // Index l uses bit l % 64 of word l / 64, and bit 0 stays unused. The extra word is needed
        // at the top: with 64 objects, index 64 is bit 0 of word 1.
        Bits.assign(size_t(Count) / 64 + 1, 0);
        for (uint32_t b = 0; b < Kmd.GetNumberOfObjectIndexLists(); ++b) {
            const TObjectIndexBlock* block = Kmd.Block(b);
            if (!block)
                continue;
            for (uint32_t p = 0; p < uint32_t(ObjectsPerIndexBlock); ++p) {
                // Indices start at 1 and positions at 0: block 1, position 0 is object 257, and
                // IsLive goes back with (257 - 1) / 256 = 1 and remainder 0.
                const uint32_t l = b * 256 + p + 1;
                // The last block can reach beyond Count, where Bits may have no word.
                if (l <= Count && block->TableObjectIndex[p].IsLive())
                    Bits[l / 64] |= uint64_t(1) << (l % 64);
            }
        }
    }
    bool IsLive(uint32_t l) const
    {
        if (l < 1 || l > Count)
            return false;
        // Without a table the entry itself is asked, so MakeTable changes the speed and not the
        // answer.
        if (!Bits.empty())
            return (Bits[l / 64] >> (l % 64)) & 1;
        const TObjectIndexBlock* block = Kmd.Block((l - 1) / 256);
        return block && block->TableObjectIndex[(l - 1) % 256].IsLive();
    }

private:
    TKmd& Kmd;
    uint32_t Count;
    std::vector<uint64_t> Bits;
};

// The indices of a saved selection's "o" field that name live objects. Plain
// digits are read here, anything else as the user would write it.
uint32_t CountLiveIndices(const QString& s, const TLiveObjects& live)
{
    // The tab belongs to the search text, so a letter o inside another field's value does not
    // match.
    const qsizetype at = s.indexOf(QStringView(u"\to"));
    if (at < 0)
        return 0;
    const qsizetype from = at + 2;
    qsizetype to = s.indexOf(QLatin1Char('\t'), from);
    if (to < 0)
        to = s.size();
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    uint32_t count = 0;
    qsizetype k = from;
    // Runs up to and including the end, because the last index is closed by the end of the field
    // and not by a semicolon. For "12;7" it reads 12, steps over the semicolon, reads 7 at the end
    // and stops. An index listed twice counts twice.
    while (k <= to) {
        const qsizetype start = k;
        uint64_t value = 0;
        // Ten digits are enough for the largest 32-bit value and cannot overflow the 64-bit sum.
        while (k < to && k - start < 10 && p[k] >= u'0' && p[k] <= u'9') {
            value = value * 10 + (p[k] - u'0');
            ++k;
        }
        if (k == to || p[k] == u';') {
            // The first test skips empty pieces, as in "5;;6". The second keeps a large number
            // from wrapping: 4294967297 would turn into object 1.
            if (k > start && value <= UINT32_MAX && live.IsLive(uint32_t(value)))
                ++count;
            ++k;
            continue;
        }
        // Reached by anything but plain digits and by numbers longer than ten digits; the whole
        // piece is read again from its start.
        while (k < to && p[k] != u';')
            ++k;
        uint32_t l = 0;
        if (TryTextToCardinal(s.mid(start, k - start), l) && live.IsLive(l))
            ++count;
        ++k;
    }
    return count;
}

// The first saved selection numbered Selection, -1 when there is none.
int FindSavedSelection(const TKmd& kmd, int32_t Selection)
{
    for (int i = 0; i < kmd.SelectionList.Count(); ++i)
        if (GetIntField(kmd.SelectionList.Strings(i), QLatin1Char('n'), 0) == Selection)
            return i;
    return -1;
}

}

// Looks up each index directly, since a table would rarely pay for a single selection. No open
// map, an unknown number and a failure all give 0.
uint32_t GetNumberOfObjects(int32_t Selection)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return 0;
    try {
        const int i = FindSavedSelection(*kmd, Selection);
        if (i >= 0)
            return CountLiveIndices(kmd->SelectionList.Strings(i), TLiveObjects(*kmd));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectionSys.GetNumberOfObjects"), QString::fromUtf8(e.what()));
    }
    return 0;
}

std::vector<uint32_t> GetNumberOfObjectsOfEach(const std::vector<int32_t>& selections)
{
    // Entry k belongs to selections[k] and stays 0 when that selection does not exist.
    std::vector<uint32_t> counts(selections.size(), 0);
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return counts;
    TLiveObjects live(*kmd);
    // The table costs one pass over the index: worth it once the lookups
    // (at least two characters each) could reach a good part of it.
    qsizetype chars = 0;
    for (int i = 0; i < kmd->SelectionList.Count(); ++i)
        chars += kmd->SelectionList.Strings(i).size();
    try {
        // With 160000 objects the limit is 10000 lookups, so 20000 characters of saved selections
        // are enough to build the table.
        if (uint64_t(chars) / 2 >= kmd->nIndex / 16)
            live.MakeTable();
    } catch (const std::bad_alloc&) {
        // looked up entry by entry instead: the same counts
    }
    for (size_t k = 0; k < selections.size(); ++k) {
        // The try sits inside the loop, so a selection that fails keeps its 0 and the others are
        // still counted.
        try {
            const int i = FindSavedSelection(*kmd, selections[k]);
            if (i >= 0)
                counts[k] = CountLiveIndices(kmd->SelectionList.Strings(i), live);
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("SelectionSys.GetNumberOfObjects"), QString::fromUtf8(e.what()));
        }
    }
    return counts;
}

}
