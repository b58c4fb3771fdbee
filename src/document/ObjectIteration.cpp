// ObjectIteration.cpp — region and colour iteration, selection and counts.
#include "document/ObjectIteration.h"

#include <algorithm>
#include <bit>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdLayout.h"
#include "document/KmdParts.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

// Walks the object index of a document by region and colour, and keeps the selection of
// CurrentKmd. Object numbers start at 1, and the index is stored in blocks of 256 entries with one
// selection bit each, so object l is entry (l - 1) % 256 of block (l - 1) / 256. Both walks are
// started by a First call and advanced by a Next call that leaves its find in MainObjectIndex.
// Their positions are file-wide variables, so two walks of the same kind cannot be nested. The
// selection bits, the count and the single object are separate state that ToggleObjectSelection
// keeps in step.
uint32_t SelectedObjectCount = 0;
// The number of the object when exactly one is selected; 0 for none, for several, or while a
// layout image is selected too.
uint32_t SingleSelectedObject = 0;
// The entry NextSelectedObject looked at last; 0 before the first.
uint32_t SelectionCursor = 0;
bool FindSelectedBackward = false;
uint64_t IterationBlocksTested = 0;

namespace {

// The entry the region walk looked at last. It is not tied to a document, so a walk must be
// finished with the TKmd it was started for.
uint32_t IterationCursor = 0;
// The last entry the walk tests, not one past it.
uint32_t IterationEnd = 0;
// True until FirstObject is called, so Next finds nothing without a start.
bool IterationDone = true;

// Entry's result is used without a null test, so l must be a number whose block is present.
void TakeEntry(TKmd& kmd, uint32_t l)
{
    static_cast<TObjectIndex&>(MainObjectIndex) = *kmd.Entry(l);
    MainObjectIndex.Index = l;
}

// col is either a colour number or a code: -1 takes every object, -2 those without a usable
// symbol, and -3 or lower those whose Sym is that same value.
bool MatchesColor(TKmd& kmd, const TObjectIndex& e, int32_t col)
{
    if (col <= -3)
        return e.Sym == col;
    if (col == -2) {
        // In the symbol editor the edited elements are graphic objects: what
        // lacks a symbol there is what has none or one the set does not hold.
        if (kmd.Symbols->SymEditor)
            return e.Sym == -1 || (e.Sym > 0 && !kmd.Symbols->FindSymbol(e.Sym));
        return e.Sym == -1 || e.Sym == -2 || e.HasUnknownSymbol();
    }
    if (col == -1)
        return true;
    // Objects with Sym -2 carry their own colour instead of taking it from a symbol.
    if (e.Sym == -2)
        return e.Color == col;
    const TBaseSym* sym = nullptr;
    if (e.Sym <= 0 || !kmd.GetSymInfo(e.Sym, sym) || !sym)
        return false;
    // A negative count stands for a symbol that matches every colour.
    if (sym->nColors < 0)
        return true;
    // At most 14 entries of Colors are read, whatever the count says.
    for (int i = 0; i < sym->nColors && i < 14; ++i)
        if (sym->Colors[i] == col)
            return true;
    return false;
}

// Goes on from the entry after the last one, wraps at the end of the index and stops after
// IterationEnd. Started at 300 in an index of 1000, it tests 301 to 1000 and then 1 to 300. Whole
// blocks are passed over when their extent misses the view.
bool Next(TKmd& kmd, const LRect& rcView, int32_t col, bool testColor)
{
    if (kmd.nIndex == 0 || IterationDone)
        return false;
    ++IterationCursor;
    // A map-file background map with another offset or angle is tested in the current map's frame.
    const bool shifted = KmdParts::FlagSet(kmd, KmdParts::fIsBackgroundMap) && &kmd != CurrentKmd && kmd.IsNewKmdMapOffset();
    while (!IterationDone) {
        if (IterationCursor > kmd.nIndex)
            IterationCursor = 1;
        const uint32_t b = (IterationCursor - 1) / 256;
        TObjectIndexBlock* block = kmd.Block(b);
        ++IterationBlocksTested;
        LRect blockRect = block ? block->rcIndexBlock : LRect{};
        if (block && shifted)
            kmd.AdjustMapExtent2OffsetShift(blockRect);
        // Being in the block of the end is not enough to stop. Started at 300, the cursor enters
        // block 1 at 301, already past the end, and must still wrap; only when it returns at 257
        // does skipping this block finish the walk.
        if (!block || block->nBlockObj <= 0 || !LRectsIntersect(blockRect, rcView)) {
            // The whole block is skipped; it may hold the end of the iteration.
            if (b == (IterationEnd - 1) / 256 && IterationCursor <= IterationEnd) {
                IterationDone = true;
                return false;
            }
            // The first entry of the next block: 257 after block 0.
            IterationCursor = (b + 1) * 256 + 1;
            continue;
        }
        for (uint32_t p = (IterationCursor - 1) % 256; p < 256 && IterationCursor <= kmd.nIndex; ++p) {
            // Set before the entry is tested, so the last entry can still be returned and the
            // following call then gives false.
            if (IterationCursor == IterationEnd)
                IterationDone = true;
            const TObjectIndex& e = block->TableObjectIndex[p];
            // Entries with no length or another status than isNormal are passed over.
            if (e.Len != 0 && e.Status == isNormal) {
                LRect rc = e.rc;
                if (shifted)
                    kmd.AdjustMapExtent2OffsetShift(rc);
                // The cheap extent test comes first, as the colour test may have to look up the
                // symbol.
                if (LRectsIntersect(rc, rcView) && (!testColor || MatchesColor(kmd, e, col))) {
                    TakeEntry(kmd, IterationCursor);
                    // TakeEntry copied the stored extent; callers get the one tested against the
                    // view.
                    MainObjectIndex.rc = rc;
                    return true;
                }
            }
            if (IterationDone)
                return false;
            ++IterationCursor;
        }
    }
    return false;
}

// Gives null without a document or for a number outside 1 to nIndex, so the callers need no range
// test. Object 257 lies in block 1.
TObjectIndexBlock* SelectionBlock(uint32_t l)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || l == 0 || l > kmd->nIndex)
        return nullptr;
    return kmd->Block((l - 1) / 256);
}

}

namespace ObjectIteration {

void FirstObject(TKmd& kmd, uint32_t nStart)
{
    // A start past the last object would leave the end where the walk never
    // comes, and the walk would wrap for ever: it starts from the first instead.
    if (nStart > kmd.nIndex)
        nStart = 0;
    // Next advances before it tests, so the start itself is not tested first but last, as the end
    // of the round. A start of 0 gives the plain order 1 to nIndex.
    IterationCursor = nStart;
    IterationEnd = nStart == 0 ? kmd.nIndex : nStart;
    IterationDone = false;
}

bool NextObject(TKmd& kmd, const LRect& rcView, int32_t Col) { return Next(kmd, rcView, Col, true); }

// Uses the same walk as NextObject and needs FirstObject before it as well.
bool GetNextObjectInViewRectangle(TKmd& kmd, const LRect& rcView) { return Next(kmd, rcView, -1, false); }

bool IsObjectSelected(uint32_t l)
{
    const TObjectIndexBlock* block = SelectionBlock(l);
    return block && block->Selected.test((l - 1) % 256);
}

void ToggleObjectSelection(uint32_t l)
{
    TObjectIndexBlock* block = SelectionBlock(l);
    if (!block)
        return;
    const uint32_t p = (l - 1) % 256;
    // With a layout image selected, no object counts as the single one, even when the count is 1.
    const bool layoutImage = IsLayoutImageSelectedHook && IsLayoutImageSelectedHook();
    if (block->Selected.test(p)) {
        block->Selected.reset(p);
        if (SelectedObjectCount > 0)
            --SelectedObjectCount;
        SingleSelectedObject = 0;
        if (SelectedObjectCount == 1 && !layoutImage) {
            // Finds the one object left and makes its extent the selection's. This restarts the
            // shared cursor and overwrites MainObjectIndex, so a NextSelectedObject walk in
            // progress loses its place.
            FirstSelectedObject();
            if (NextSelectedObject()) {
                SelectionExtent = MainObjectIndex.rc;
                SingleSelectedObject = MainObjectIndex.Index;
            }
            CurrentKmd->GetObject(l, LMain, false);
        }
        if (SelectionChangedHook)
            SelectionChangedHook(l, false);
    } else {
        block->Selected.set(p);
        ++SelectedObjectCount;
        const LRect rc = CurrentKmd->Entry(l)->rc;
        // The first object starts a new extent; later ones are joined to it.
        if (SelectedObjectCount == 1 && !layoutImage) {
            SelectionExtent = rc;
            SingleSelectedObject = l;
        } else {
            LRectUnion(SelectionExtent, rc);
            SingleSelectedObject = 0;
        }
        if (SelectionChangedHook)
            SelectionChangedHook(l, true);
    }
}

// Clears the bits and the count but leaves SingleSelectedObject alone; DeselectAllObjects resets
// that too. The hook gets false from here and true at the end of the full deselection, so the
// latter calls it twice.
void ClearObjectSelection()
{
    if (TKmd* kmd = CurrentKmd)
        for (uint32_t b = 0; b < kmd->GetNumberOfObjectIndexLists(); ++b)
            if (TObjectIndexBlock* block = kmd->Block(b))
                block->Selected.reset();
    SelectedObjectCount = 0;
    if (SelectionClearedHook)
        SelectionClearedHook(false);
}

void DeselectAllObjects()
{
    ClearObjectSelection();
    SingleSelectedObject = 0;
    if (CurrentKmd)
        KmdParts::SelectionCleared(*CurrentKmd);
    if (SelectionClearedHook)
        SelectionClearedHook(true);
}

// A number outside the index leaves nothing selected, since the old selection is cleared first.
void SelectSingleObject(uint32_t l)
{
    DeselectAllObjects();
    ToggleObjectSelection(l);
}

// Each number is toggled, so the list must hold no duplicates: {5, 5} selects object 5 and
// deselects it again. Numbers GetObjectIndex does not find are passed over.
void SelectObjectsFromList(const std::vector<uint32_t>& list)
{
    DeselectAllObjects();
    if (TKmd* kmd = CurrentKmd)
        for (uint32_t l : list)
            if (kmd->GetObjectIndex(l, false))
                ToggleObjectSelection(l);
}

void SelectObjectsFromCardinalList(const std::vector<uint32_t>& list) { SelectObjectsFromList(list); }

void FirstSelectedObject() { SelectionCursor = 0; }

bool NextSelectedObject()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || kmd->nIndex == 0)
        return false;
    while (++SelectionCursor <= kmd->nIndex) {
        // Tested on every step, so a selection cleared during the walk ends it.
        if (SingleSelectedObject == 0 && SelectedObjectCount == 0)
            return false;
        const uint32_t b = (SelectionCursor - 1) / 256;
        const TObjectIndexBlock* block = kmd->Block(b);
        if (!block || block->Selected.none()) {
            // The last entry of this block, because the loop condition adds one: after block 0 the
            // cursor goes from 256 to 257.
            SelectionCursor = (b + 1) * 256;
            continue;
        }
        if (block->Selected.test((SelectionCursor - 1) % 256)) {
            TakeEntry(*kmd, SelectionCursor);
            return true;
        }
    }
    return false;
}

// Runs the shared walk, so it moves SelectionCursor and overwrites MainObjectIndex.
std::vector<uint32_t> SelectedIndexes()
{
    std::vector<uint32_t> list;
    list.reserve(SelectedObjectCount);
    FirstSelectedObject();
    while (NextSelectedObject())
        list.push_back(MainObjectIndex.Index);
    return list;
}

// Gives the numbers in ascending order straight from the selection bits, leaving the cursor and
// MainObjectIndex untouched; usable inside a walk.
std::vector<uint32_t> SelectedObjectNumbers()
{
    std::vector<uint32_t> list;
    TKmd* kmd = CurrentKmd;
    if (!kmd || kmd->nIndex == 0 || (SingleSelectedObject == 0 && SelectedObjectCount == 0))
        return list;
    list.reserve(SelectedObjectCount);
    for (uint32_t b = 0; b < kmd->GetNumberOfObjectIndexLists(); ++b) {
        const TObjectIndexBlock* block = kmd->Block(b);
        if (!block || block->Selected.none())
            continue;
        // The last block may be partly filled: with 600 entries, block 2 is read up to its 88th.
        const uint32_t end = std::min<uint32_t>(256, kmd->nIndex - b * 256);
        for (uint32_t p = 0; p < end; ++p)
            if (block->Selected.test(p))
                list.push_back(b * 256 + p + 1);
    }
    return list;
}

// Searches from the document's own FindObjectIndex, apart from the cursor of NextSelectedObject.
// With keepPosition the entry at that place is tested first, otherwise its neighbour. When nothing
// is found the place stays as it was.
bool FindNextSelectedObject(bool keepPosition)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || kmd->nIndex == 0)
        return false;
    // Signed and wide, so that stepping back from entry 1 gives 0 and not a huge number.
    int64_t l = kmd->FindObjectIndex;
    const int step = FindSelectedBackward ? -1 : 1;
    if (!keepPosition) {
        l += step;
        // Only the backward search wraps, and only at its start; a forward search past the last
        // entry finds nothing.
        if (FindSelectedBackward && l < 1)
            l = kmd->nIndex;
    }
    while (l >= 1 && l <= int64_t(kmd->nIndex)) {
        const uint32_t b = uint32_t(l - 1) / 256;
        const TObjectIndexBlock* block = kmd->Block(b);
        if (!block || block->Selected.none()) {
            // Jumps to the nearest entry outside the block: from block 2, back to 512 or on to
            // 769.
            l = FindSelectedBackward ? int64_t(b) * 256 : int64_t(b + 1) * 256 + 1;
            continue;
        }
        if (block->Selected.test(uint32_t(l - 1) % 256)) {
            kmd->FindObjectIndex = uint32_t(l);
            TakeEntry(*kmd, uint32_t(l));
            return true;
        }
        l += step;
    }
    return false;
}

void FindSelectedObjectFromStart()
{
    if (CurrentKmd)
        CurrentKmd->FindObjectIndex = 1;
}

void FindSelectedObjectFromEnd()
{
    if (CurrentKmd)
        CurrentKmd->FindObjectIndex = CurrentKmd->nIndex;
}

// Counts the bits themselves and does not rely on SelectedObjectCount.
uint32_t GetNumOfSelectedObjects()
{
    uint32_t n = 0;
    if (TKmd* kmd = CurrentKmd)
        for (uint32_t b = 0; b < kmd->GetNumberOfObjectIndexLists(); ++b)
            if (const TObjectIndexBlock* block = kmd->Block(b))
                n += uint32_t(block->Selected.count());
    return n;
}

// Adds up the blocks' own counts without visiting entries; a negative count is taken as 0.
uint32_t GetNumOfObjects(TKmd& kmd)
{
    uint32_t n = 0;
    for (uint32_t b = 0; b < kmd.GetNumberOfObjectIndexLists(); ++b)
        if (const TObjectIndexBlock* block = kmd.Block(b))
            n += uint32_t(std::max<int16_t>(block->nBlockObj, 0));
    return n;
}

namespace {
template <typename F>
uint32_t CountNormal(F matches)
{
    TKmd* kmd = CurrentKmd;
    uint32_t n = 0;
    if (kmd)
        for (uint32_t l = 1; l <= kmd->nIndex; ++l)
            if (const TObjectIndex* e = kmd->Entry(l); e && e->Len != 0 && e->Status == isNormal && matches(*e))
                ++n;
    return n;
}
}

// Filters with IsLive() where CountNormal tests length and status itself.
uint32_t GetNumOfObjectsWithSymbol(int32_t sym)
{
    TKmd* kmd = CurrentKmd;
    uint32_t n = 0;
    if (kmd)
        for (uint32_t l = 1; l <= kmd->nIndex; ++l)
            if (const TObjectIndex* e = kmd->Entry(l); e && e->IsLive() && e->Sym == sym)
                ++n;
    return n;
}

uint32_t GetNumOfLiveObjects()
{
    return CurrentKmd ? GetNumOfObjects(*CurrentKmd) : 0;
}

uint32_t GetNumOfSymbolizedObjects()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return 0;
    // A positive number is not enough; the symbol set must hold the symbol.
    return CountNormal([&](const TObjectIndex& e) { return e.Sym > 0 && kmd->Symbols->FindSymbol(e.Sym); });
}

// These answer 0 until a map is open and set up.
uint32_t GetNumOfGraphicObjects()
{
    return MapIsOpen ? CountNormal([](const TObjectIndex& e) { return e.Sym == -2; }) : 0;
}
uint32_t GetNumOfImageObjects()
{
    return MapIsOpen ? CountNormal([](const TObjectIndex& e) { return e.Sym == -3; }) : 0;
}
uint32_t GetNumOfUnsymbolizedObjects()
{
    return MapIsOpen ? CountNormal([](const TObjectIndex& e) { return e.Sym == -1; }) : 0;
}
uint32_t GetNumOfObjectsWithUnknownSymbol()
{
    return MapIsOpen ? CountNormal([](const TObjectIndex& e) { return e.HasUnknownSymbol(); }) : 0;
}
uint32_t GetNumOfObjectsWithInvalidSymbolType()
{
    return MapIsOpen ? CountNormal([](const TObjectIndex& e) { return e.HasInvalidSymbolType(); }) : 0;
}
uint32_t GetNumOfLayoutObjects()
{
    // This is the length of the layout's own list, not a count of index entries; without a list it
    // is 0.
    const TNumStringList* list = MapIsOpen && CurrentKmd ? KmdLayout::ObjectList(*CurrentKmd) : nullptr;
    return list ? uint32_t(list->Count()) : 0;
}

uint32_t CountDeletedObjects(TKmd& kmd)
{
    uint32_t n = 0;
    // An entry that cannot be reached counts as deleted too.
    for (uint32_t l = 1; l <= kmd.nIndex; ++l)
        if (const TObjectIndex* e = kmd.Entry(l); !e || !e->IsLive())
            ++n;
    return n;
}

}
