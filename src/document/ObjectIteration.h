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
void ClearObjectSelection();
void DeselectAllObjects();
void FirstSelectedObject();
bool NextSelectedObject();
bool FindNextSelectedObject(bool keepPosition);
void FindSelectedObjectFromStart();
void FindSelectedObjectFromEnd();
uint32_t GetNumOfSelectedObjects();

uint32_t GetNumOfObjects(TKmd& kmd);
uint32_t GetNumOfObjectsWithSymbol(int32_t sym);
uint32_t GetNumOfGraphicObjects();
uint32_t GetNumOfImageObjects();
uint32_t GetNumOfUnsymbolizedObjects();
uint32_t GetNumOfObjectsWithUnknownSymbol();
uint32_t CountDeletedObjects(TKmd& kmd);

}
