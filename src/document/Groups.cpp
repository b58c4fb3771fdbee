// Groups.cpp — object groups of a document.
#include "document/Groups.h"

#include <exception>
#include <set>
#include <vector>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

// Keeps the two traces of an object group in step: the Group number in the index entries and the
// strings of type 23 whose field n holds the same number. An entry is changed by loading it into
// the global MainObjectIndex, setting Group there and saving it back, so the functions that do
// this copy MainObjectIndex first and put it back at the end. Selections are read and changed by
// object number through ObjectIteration.
void DeleteGroupById(TKmd& kmd, int32_t iGroup)
{
    if (kmd.GroupList.IsEmpty())
        return;
    try {
        // The current entry belongs to the caller's object: keep it.
        const TMainObjectIndex keep = MainObjectIndex;
        for (uint32_t l = 1; l <= kmd.nIndex; ++l) {
            const TObjectIndex* e = kmd.Entry(l);
            // Entries deleted for undo are not passed over: RestoreObject brings an entry back as
            // it stands, so it must not return with the number of a dissolved group.
            if (!e || e->Len == 0 || e->Group != iGroup)
                continue;
            kmd.GetObjectIndex(l, true);
            MainObjectIndex.Group = 0;
            kmd.SaveObjectIndex(l);
        }
        MainObjectIndex = keep;
        // Backwards, because a deletion moves the later records down by one.
        for (int i = kmd.GroupList.Count() - 1; i >= 0; --i) {
            if (GetIntField(kmd.GroupList.Strings(i), QLatin1Char('n'), -1) != iGroup)
                continue;
            kmd.GroupList.Delete(i);
            kmd.SavePStringList(kmd.GroupList, 23);
        }
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("DeleteGroupById: Id='%1'").arg(iGroup));
    }
}

namespace Groups {

namespace {

// The callback gets a reference into the index table, not a copy, so an entry that it saves
// changes under that reference.
template <class F> void ForEachLive(TKmd& kmd, F f)
{
    for (uint32_t l = 1; l <= kmd.nIndex; ++l) {
        const TObjectIndex* e = kmd.Entry(l);
        if (e && e->IsLive())
            f(l, *e);
    }
}

}

int32_t GetNextFreeGroupIndex(const TKmd& kmd)
{
    // Slot 0 stays unused. Records numbered 1, 2 and 4 give 3.
    std::vector<bool> used(size_t(MaxGroupNumber) + 1, false);
    for (int i = 0; i < kmd.GroupList.Count(); ++i) {
        const int32_t n = GetIntField(kmd.GroupList.Strings(i), QLatin1Char('n'), 0);
        if (n > 0 && n <= MaxGroupNumber)
            used[size_t(n)] = true;
    }
    for (int32_t i = 1; i <= MaxGroupNumber; ++i)
        if (!used[size_t(i)])
            return i;
    return 0;
}

uint32_t GroupedSelectedCount(TKmd& kmd)
{
    uint32_t n = 0;
    ForEachLive(kmd, [&](uint32_t l, const TObjectIndex& e) {
        if (e.Group != 0 && ObjectIteration::IsObjectSelected(l))
            ++n;
    });
    return n;
}

// Trimming comes last, so that blanks laid bare by a dropped control character go too.
QString CleanName(const QString& name)
{
    QString s;
    for (const QChar c : name)
        if (!c.isNull() && c.category() != QChar::Other_Control)
            s += c;
    return s.trimmed();
}

bool NameExists(const TKmd& kmd, const QString& name)
{
    for (int i = 0; i < kmd.GroupList.Count(); ++i)
        if (GetFirstField(kmd.GroupList.Strings(i)) == name)
            return true;
    return false;
}

// The number must lie in 1..MaxGroupNumber to survive the 16-bit cast. An object of another group
// simply takes the new number; GroupedSelectedCount tells beforehand how many there are.
void GroupSelected(TKmd& kmd, const QString& name, int32_t number)
{
    const TMainObjectIndex keep = MainObjectIndex;
    ForEachLive(kmd, [&](uint32_t l, const TObjectIndex&) {
        if (!ObjectIteration::IsObjectSelected(l) || !kmd.GetObjectIndex(l, false))
            return;
        MainObjectIndex.Group = int16_t(number);
        kmd.SaveObjectIndex(l);
    });
    MainObjectIndex = keep;
    QString record;
    SetFirstField(record, name);
    SetIntField(record, QLatin1Char('n'), number);
    kmd.GroupList.Add(record);
    kmd.SavePStringList(kmd.GroupList, 23);
}

// Two passes: first the group numbers of the selected objects, then the live members of those
// groups, selected or not. One selected object of group 5 and two of group 7 dissolve both groups
// and give 2.
uint32_t UngroupSelected(TKmd& kmd)
{
    std::set<int32_t> groups;
    ForEachLive(kmd, [&](uint32_t l, const TObjectIndex& e) {
        if (e.Group > 0 && ObjectIteration::IsObjectSelected(l))
            groups.insert(e.Group);
    });
    if (groups.empty())
        return 0;
    const TMainObjectIndex keep = MainObjectIndex;
    ForEachLive(kmd, [&](uint32_t l, const TObjectIndex& e) {
        if (!groups.count(e.Group) || !kmd.GetObjectIndex(l, false))
            return;
        MainObjectIndex.Group = 0;
        kmd.SaveObjectIndex(l);
    });
    MainObjectIndex = keep;
    for (int i = kmd.GroupList.Count() - 1; i >= 0; --i)
        if (groups.count(GetIntField(kmd.GroupList.Strings(i), QLatin1Char('n'), 0)))
            kmd.GroupList.Delete(i);
    kmd.SavePStringList(kmd.GroupList, 23);
    return uint32_t(groups.size());
}

uint32_t SelectGroup(TKmd& kmd, int32_t iGroup)
{
    ObjectIteration::DeselectAllObjects();
    uint32_t n = 0;
    std::vector<uint32_t> members;
    ForEachLive(kmd, [&](uint32_t l, const TObjectIndex& e) {
        if (e.Group == iGroup)
            members.push_back(l);
    });
    // Everything was deselected above, so toggling a member selects it.
    for (uint32_t l : members) {
        ObjectIteration::ToggleObjectSelection(l);
        ++n;
    }
    return n;
}

QString GroupName(const TKmd& kmd, int32_t iGroup)
{
    for (int i = 0; i < kmd.GroupList.Count(); ++i)
        if (GetIntField(kmd.GroupList.Strings(i), QLatin1Char('n'), -1) == iGroup)
            return GetFirstField(kmd.GroupList.Strings(i));
    return QString();
}

}
