// CsSys.cpp — the course and class lists of the course outputs.
#include "course/CsSys.h"

#include <exception>

#include "course/Cs.h"
#include "course/CsPreview.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

int32_t GetListItemCourseIndex(const TCsListBox& list, int32_t index, int32_t offset) {
    if (index + offset < 0 || index < 0 || index >= int32_t(list.size()))
        return -1;
    return list[size_t(index)].Item;
}

void FillListBoxWithCoursesOrClasses(TCsListBox& list, const TNumStringList& source, bool excludeRelays,
                                     int32_t selectIndex, int32_t allEntry) {
    try {
        list.clear();
        if (allEntry == -1)
            list.push_back({QLatin1Char('<') + s_AllControls + QLatin1Char('>'), -1, false});
        for (int i = 0; i < source.Count(); ++i) {
            const QString& s = source.Strings(i);
            if (excludeRelays && TCs::IsRelayOrOneManRelayCourse(s))
                continue;
            list.push_back({GetFirstField(s), int32_t(i), false});
        }
        if (selectIndex < 0) {
            const size_t first = allEntry == -1 ? 1 : 0;
            if (source.Count() == 1 && list.size() == first + 1)
                list[first].Selected = true;
            else if (source.Count() == 0 && allEntry == -1)
                list[0].Selected = true;
            return;
        }
        for (size_t i = 0; i < list.size(); ++i)
            if (GetListItemCourseIndex(list, int32_t(i), allEntry) == selectIndex) {
                list[i].Selected = true;
                break;
            }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("CsSys.FillListBoxWithCoursesOrClasses: ") + QString::fromUtf8(e.what()));
    }
}

bool IsItemSelectedAndValid(const TCsListBox& list, int32_t index, bool isClass, int32_t offset) {
    if (index < 0 || index >= int32_t(list.size()) || !list[size_t(index)].Selected)
        return false;
    return CsPreview::CheckCourse(GetListItemCourseIndex(list, index, offset), isClass, true, true, false, true);
}

bool IsItemValidOrUnselected(const TCsListBox& list, int32_t index, bool isClass, int32_t offset) {
    if (index < 0 || index >= int32_t(list.size()) || !list[size_t(index)].Selected)
        return true;
    return IsItemSelectedAndValid(list, index, isClass, offset);
}

bool AreSelectedItemsValid(const TCsListBox& list, bool isClass, int32_t offset) {
    for (size_t i = 0; i < list.size(); ++i)
        if (!IsItemValidOrUnselected(list, int32_t(i), isClass, offset))
            return false;
    return true;
}

bool AnyItemSelected(const TCsListBox& list) {
    for (const TCsListEntry& e : list)
        if (e.Selected)
            return true;
    return false;
}
