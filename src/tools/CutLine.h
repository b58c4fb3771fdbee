// CutLine.h — the cut-line tool on the selected line, line text or bordered
// area: a click cuts a line in two, a drag cuts a stretch out; a drag along
// an area outline (or a line with Ctrl) gives the stretch a border gap, a
// click on a border gap removes it; a drag along a side line of a double line
// gaps that side line alone.
#pragma once
#include <cstdint>

namespace CutLine {

// What the press started: 0 nothing, 1 cut, 2 side-line gap, 3 border gap.
enum : int32_t { cmNone = 0, cmCut = 1, cmSideLineGap = 2, cmBorderGap = 3 };
int32_t CutMode();

// Work mode 19: loads and marks the selected object (running tool 16).
void CutLineInit();
// The press; gapMode: Ctrl held, a line gets a border gap instead of a cut.
void CutLineLDown(bool gapMode);
// Before and after CursorPosMap moves: the rubber line from the press.
void CutLineMove1();
void CutLineMove2();
// The release carries out the cut or gap.
void CutLineLUp();
void CutLineClose();
// Opens the symbol's main gap at the start of the second part in LMain.
void InsertMainGap();

// Puts the routines into the tool table.
void Install();

}
