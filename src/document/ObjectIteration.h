// ObjectIteration.h — walking the objects of the current document that touch a
// rectangle, the selection kept as one bit per index entry, and object counts.
// Every routine leaves the entry it stops at in MainObjectIndex.
#pragma once
#include <cstdint>
#include <vector>

#include "document/MatrixPolyRect.h"

class TKmd;

// Program-wide selection state; it describes the current document.
extern uint32_t SelectedObjectCount;
extern uint32_t SingleSelectedObject;   // the only selected object, 0 when none or several
extern uint32_t SelectionCursor;
extern bool FindSelectedBackward;
// Index blocks whose extent NextObject tested; a measure of how much it skipped.
extern uint64_t IterationBlocksTested;

// The document window, the object information and the layout editor follow
// the selection through these; without them the selection is the bits alone.
// A selected layout image keeps the selection from having a single object.
inline bool (*IsLayoutImageSelectedHook)() = nullptr;
// Object l joined (added true) or left the selection.
inline void (*SelectionChangedHook)(uint32_t l, bool added) = nullptr;
// The selection was cleared; withLayoutImages when layout images go too.
inline void (*SelectionClearedHook)(bool withLayoutImages) = nullptr;

namespace ObjectIteration {

// Starts an iteration after object nStart (0: from the first); it wraps round
// and ends with nStart itself.
void FirstObject(TKmd& kmd, uint32_t nStart);
// The next normal object whose extent touches rcView and that matches Col
// (-5 .. -3 special symbols, -2 graphic or unknown, -1 any, 0 and up a colour).
bool NextObject(TKmd& kmd, const LRect& rcView, int32_t Col);
bool GetNextObjectInViewRectangle(TKmd& kmd, const LRect& rcView);

bool IsObjectSelected(uint32_t l);
void ToggleObjectSelection(uint32_t l);
void SelectSingleObject(uint32_t l);
void SelectObjectsFromList(const std::vector<uint32_t>& list);
void SelectObjectsFromCardinalList(const std::vector<uint32_t>& list);
void ClearObjectSelection();
void DeselectAllObjects();
void FirstSelectedObject();
bool NextSelectedObject();
// The indexes of the selected objects, walked with the two above: the walk
// ends on the last entry, in MainObjectIndex, as theirs does.
std::vector<uint32_t> SelectedIndexes();
// The numbers of the selected objects in the order NextSelectedObject gives
// them, the current entry and the cursor left as they are: for a pass that
// needs no entry copied for each.
std::vector<uint32_t> SelectedObjectNumbers();
bool FindNextSelectedObject(bool keepPosition);
void FindSelectedObjectFromStart();
void FindSelectedObjectFromEnd();
uint32_t GetNumOfSelectedObjects();

uint32_t GetNumOfObjects(TKmd& kmd);
uint32_t GetNumOfLiveObjects();
uint32_t GetNumOfObjectsWithSymbol(int32_t sym);
uint32_t GetNumOfSymbolizedObjects();
uint32_t GetNumOfGraphicObjects();
uint32_t GetNumOfImageObjects();
uint32_t GetNumOfUnsymbolizedObjects();
uint32_t GetNumOfObjectsWithUnknownSymbol();
uint32_t GetNumOfObjectsWithInvalidSymbolType();
uint32_t GetNumOfLayoutObjects();
uint32_t CountDeletedObjects(TKmd& kmd);

}
