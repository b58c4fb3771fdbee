// Edit.h — the edit tool (work modes 17 and 18, tool 13). So far its pick:
// a press and release selects by click or rubber rectangle; moving,
// stretching and vertex editing belong to the editing tools to come.
#pragma once
#include <cstdint>

namespace Edit {

// The action the next mouse up completes: 0 none, 1 pick objects.
inline int32_t EditStatus = 0;

void EditInit(int32_t purpose, bool flag);
void EditClose();
void EditLDown();
void EditMove1();
void EditMove2();
void EditLUp();
// Completes a pick at CursorPosMap (Select next object).
void PickAtCursor();

}

namespace SelectByLasso {

void Init(int32_t purpose, bool flag);
void LDown();
void Move1();
void Move2();
void LUp();
void Close();
void TerminateLine();
// A lasso is being drawn.
bool Drawing();

}

namespace Work {
// Puts the edit tool's pick and the lasso into the tool table.
void InstallSelectionTools();
}
