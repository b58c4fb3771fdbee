// CsSys.h — the list of courses or classes that every course output offers
// (print, course maps, descriptions, exports): what it holds, how it is filled
// and how the chosen entries are checked before anything is made. The dialogs
// show a TCsListBox in their list widgets and read the selection back into it.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

class TNumStringList;

// One entry of a course or class list: its text, its item object (the index
// in the course or class list, -1 for the leading all-controls entry) and
// whether the user chose it.
struct TCsListEntry {
    QString Text;
    int32_t Item = -1;
    bool Selected = false;
};
using TCsListBox = std::vector<TCsListEntry>;

// Offset -1 for a list that starts with the all-controls entry: entry 0 then
// gives -1. -1 also when index + offset < 0 or the entry does not exist.
int32_t GetListItemCourseIndex(const TCsListBox& list, int32_t index, int32_t offset);

// Fills list from the course or class list: with allEntry -1 the
// all-controls entry first ("<" + s_AllControls + ">"), then every string's
// name (relay courses left out with excludeRelays). selectIndex < 0 chooses
// the only course or class, or the all-controls entry when there is none;
// selectIndex >= 0 chooses the entry of that course or class index.
void FillListBoxWithCoursesOrClasses(TCsListBox& list, const TNumStringList& source, bool excludeRelays,
                                     int32_t selectIndex, int32_t allEntry);

// The entry is chosen and the course check accepts it (objects, start
// numbers and one class checked, variations not); the check shows its own
// message. On success CourseInfo describes the entry.
bool IsItemSelectedAndValid(const TCsListBox& list, int32_t index, bool isClass, int32_t offset);
// True for an entry not chosen, else as IsItemSelectedAndValid.
bool IsItemValidOrUnselected(const TCsListBox& list, int32_t index, bool isClass, int32_t offset);
// Every entry in order; false at the first chosen one that fails its check.
bool AreSelectedItemsValid(const TCsListBox& list, bool isClass, int32_t offset);
// True when some entry is chosen.
bool AnyItemSelected(const TCsListBox& list);
