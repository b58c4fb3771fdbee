// Selection.h — the Select menu's whole-map commands (select all, clear,
// invert, next object, by object index, self-intersected objects) and the
// selection queries other menus enable their entries by. The interface runs
// them inside its command bracket and puts its boxes into SelectionHooks.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

class TKmd;

namespace Selection {

// What the commands ask of the interface; each may stay empty.
struct TSelectionHooks {
    // An input box; false when cancelled. value holds the offered text and receives the answer.
    std::function<bool(const QString& caption, const QString& prompt, QString& value)> InputBox;
    std::function<void(const QString& text)> ShowHint;             // status bar hint panel
    std::function<void(const QString& text)> RightTempHint;        // right panel, for a while
    std::function<void(bool busy)> BusyCursor;
    // Progress of the self-intersection search: start, step, end.
    std::function<void(const QString& caption, const QString& label, int total)> StartProgress;
    std::function<void(int found, int position)> Progress;
    std::function<void()> CloseProgress;
    std::function<void()> ZoomToSelectedObjects;                   // the view commands
    std::function<void()> FindSelectedObjects;
    std::function<void()> SaveSelection;                           // the save-selection dialog
    std::function<void()> FocusWorkWindow;
    // The edit tool completes a pick at CursorPosMap (Select next object).
    std::function<void()> EditPick;
    std::function<void()> RedrawScreen;
    // The object information window or table shows the selection (the
    // searches' ending); the table sorted by a column; menus and tool buttons.
    std::function<void()> ObjectInformation;
    std::function<void(int column)> SortSelectedObjectTable;
    std::function<void()> UpdateToolBar;
};
TSelectionHooks& Hooks();

// An index entry select all and invert take: live, no layout object, no course preview object.
bool IsEligible(uint32_t l);
void SelectAllObjectsCommand();
void ClearSelectionCommand();
void InvertSelectionCommand();
void NextObjectCommand();
// Select All, Clear and Invert: not symbol editor, not layout editing, not preview.
bool IsSelectMenuEnabled();
bool IsNextObjectEnabled();
// The status-bar hint with the number of selected objects, and the busy
// cursor, as every selecting command ends and works.
void ShowSelectedCountHint();
void BusyCursor(bool on);
// Work mode 17 (edit point) unless it is 18 (edit object).
void EnterEditMode();
// A search's end: what it selected marked (the one object read into LMain,
// or the several) and handed to the find-selected hook; then edit mode, or
// nothing selected when the user broke off.
void EndSearch(TKmd& kmd);

}

namespace SelectObjectByObjectIndex {
void Command();
bool IsFunctionEnabled();
}

namespace SelectSelfIntersectedObjects {
void Command();
bool IsFunctionEnabled();
}

namespace SelectObjectsWithInvalidGeometry {
// Examines nothing; its menu entry shows disabled.
inline void Command() {}
inline bool IsFunctionEnabled() { return false; }
}

namespace SelectionSys {
bool IsOtpSelected(uint8_t objectType);
bool IsLineOrAreaSelected();
bool IsLineTextSelected();
// The objects of the saved selection numbered Selection that still exist
// (normal or hidden); 0 when there is no such selection.
uint32_t GetNumberOfObjects(int32_t Selection);
// GetNumberOfObjects of each number in Selections, at once: the Select menu
// counts every saved selection at each opening.
std::vector<uint32_t> GetNumberOfObjectsOfEach(const std::vector<int32_t>& Selections);
}
