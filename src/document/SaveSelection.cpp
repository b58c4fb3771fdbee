// SaveSelection.cpp — saving, reloading and editing saved selections.
#include "document/SaveSelection.h"

#include <exception>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"

using namespace ObjectIteration;

namespace {

bool IsSymEditor(const TKmd& kmd) { return kmd.Symbols && kmd.Symbols->SymEditor; }

// kmd receives CurrentKmd even when the answer is false and may then be null, so a caller may read
// it only after a true result.
bool DocumentUsable(const TKmd*& kmd)
{
    kmd = CurrentKmd;
    return MapIsOpen && kmd && !IsSymEditor(*kmd) && !kmd->EditLayout;
}

// Returns the position in the list, not the saved index. An entry without an n field reads as 0,
// and of entries sharing a number the first one is returned.
int FindSaved(const TKmd& kmd, int32_t selection)
{
    for (int i = 0; i < kmd.SelectionList.Count(); ++i)
        if (GetIntField(kmd.SelectionList.Strings(i), QLatin1Char('n'), 0) == selection)
            return i;
    return -1;
}

// The comparison is exact, so names that differ in case or in spacing count as different.
bool NameUsed(const TKmd& kmd, const QString& name)
{
    for (int i = 0; i < kmd.SelectionList.Count(); ++i)
        if (GetFirstField(kmd.SelectionList.Strings(i)) == name)
            return true;
    return false;
}

QString DefaultName(int32_t k) { return QStringLiteral("Selection ") + QString::number(k); }

}

namespace SaveSelection {

// The hooks are created empty on the first call. Until the interface fills them in, callers must
// test each one before calling it.
THooks& Hooks()
{
    static THooks hooks;
    return hooks;
}

bool IsFunctionEnabled()
{
    const TKmd* kmd = nullptr;
    return DocumentUsable(kmd) && (SingleSelectedObject != 0 || SelectedObjectCount >= 2);
}

// Numbers freed by deleting are used again: with 1, 2 and 4 taken the result is 3. The result is
// not reserved, so the entry has to be added before the next call.
int32_t GetNextFreeSelectionIndex(const TKmd& kmd)
{
    int32_t i = 1;
    while (FindSaved(kmd, i) >= 0)
        ++i;
    return i;
}

// The number is appended to s each time, not to the last attempt: with "Hill" and "Hill 2" taken
// the result is "Hill 3", not "Hill 2 3".
QString GetNextFreeSelectionName(const TKmd& kmd, const QString& s)
{
    QString result = s;
    int counter = 1;
    while (NameUsed(kmd, result)) {
        ++counter;
        result = s + QLatin1Char(' ') + QString::number(counter);
    }
    return result;
}

// The leading semicolon puts each number between two semicolons, so 12 and 15 give ";12;15;" and
// an empty list gives ";". The order of indices is kept.
QString MakeSelectionString(const QString& name, int32_t selection, const std::vector<uint32_t>& indices)
{
    QString o = QStringLiteral(";");
    // Seven characters per object cover six digits and the semicolon; longer numbers merely let
    // the string grow.
    o.reserve(int(indices.size()) * 7 + 1);
    for (uint32_t l : indices) {
        o += QString::number(l);
        o += QLatin1Char(';');
    }
    return name + MakeIntField(QLatin1Char('n'), selection) + MakeStrField(QLatin1Char('o'), o);
}

// The checks and the dialog come before the busy cursor is switched on, so the early returns have
// nothing to restore. The new index is taken first because the default name contains it.
int32_t Command(bool reload, bool showDialog, const QString& proposedName)
{
    if (!IsFunctionEnabled())
        return 0;
    TKmd* kmd = CurrentKmd;
    if (SelectedObjectCount > MaxObjects) {
        // The user selected more than a saved selection holds: an ordinary
        // message, no internal error (and no semicolon, which would split it).
        ErrorMessage(QStringLiteral("%1 objects are selected. A saved selection holds at most %2 objects.")
                         .arg(SelectedObjectCount)
                         .arg(MaxObjects),
                     QString(), 0);
        return 0;
    }
    const int32_t k = GetNextFreeSelectionIndex(*kmd);
    QString name = DefaultName(k);
    // A dialog that isn't installed counts as cancelled, and nothing is saved.
    if (showDialog && (!Hooks().AskName || !Hooks().AskName(name)))
        return 0;
    Selection::BusyCursor(true);
    int32_t saved = 0;
    // Exceptions end in the handler below, so the busy cursor is switched off again after a
    // failure too. saved becomes k only after the entry has been added and written; a failure
    // before that returns 0.
    try {
        // A typed name is only trimmed, while a proposed name gets a number when it is taken. If
        // the result is empty, the default name with index k takes its place.
        name = showDialog ? name.trimmed() : GetNextFreeSelectionName(*kmd, proposedName);
        if (name.isEmpty())
            name = DefaultName(k);
        std::vector<uint32_t> indices;
        indices.reserve(SelectedObjectCount);
        // The iteration leaves the number of the current object in MainObjectIndex, which is read
        // right after each step.
        FirstSelectedObject();
        while (NextSelectedObject())
            indices.push_back(MainObjectIndex.Index);
        if (indices.empty()) {
            InternalErrorMessage(QStringLiteral("TSaveSelectionDlg.SaveSelectionCommand: No objects are selected!"));
        } else {
            kmd->SelectionList.Add(MakeSelectionString(name, k, indices));
            kmd->SavePStringList(kmd->SelectionList, RecType);
            Selection::EnterEditMode();
            Selection::ShowSelectedCountHint();
            saved = k;
            if (reload && Hooks().Reload)
                Hooks().Reload(k);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSaveSelectionDlg.SaveSelectionCommand"), QString::fromUtf8(e.what()));
    }
    Selection::BusyCursor(false);
    return saved;
}

}

namespace ReloadSelection {

bool IsFunctionEnabled()
{
    const TKmd* kmd = nullptr;
    return DocumentUsable(kmd) && kmd->SelectionList.IsNotEmpty();
}

// The old selection is dropped before the number is looked up, so an unknown number leaves nothing
// selected and name unchanged. When the function isn't enabled, the selection stays as it was.
// listed is emptied in both cases.
bool SelectSaved(int32_t selection, QString& name, std::vector<uint32_t>& listed)
{
    listed.clear();
    TKmd* kmd = CurrentKmd;
    if (!IsFunctionEnabled())
        return false;
    DeselectAllObjects();
    const int i = FindSaved(*kmd, selection);
    if (i < 0)
        return false;
    const QString& s = kmd->SelectionList.Strings(i);
    name = GetFirstField(s);
    // ";12;15;" splits into an empty piece, 12, 15 and another empty piece; the number test in the
    // loop drops the empty ones.
    const QStringList pieces = GetStrField(s, QLatin1Char('o')).split(QLatin1Char(';'));
    for (const QString& piece : pieces) {
        int32_t l = 0;
        // Testing l < 1 on the signed value comes first, so a negative number never reaches the
        // unsigned comparison with nIndex.
        if (!TryTextToInt(piece, l) || l < 1 || uint32_t(l) > kmd->nIndex)
            continue;
        // Objects deleted since the selection was saved are passed over here; the saved string
        // itself keeps their numbers.
        const TObjectIndex* e = kmd->Entry(uint32_t(l));
        // A number listed twice must not take its object out again.
        if (!e || !e->IsLive() || IsObjectSelected(uint32_t(l)))
            continue;
        ToggleObjectSelection(uint32_t(l));
        listed.push_back(uint32_t(l));
    }
    Selection::ShowSelectedCountHint();
    return true;
}

}

namespace EditSelection {

bool IsFunctionEnabled() { return ReloadSelection::IsFunctionEnabled(); }

// The name comes from the string passed in, but the count is requested by index number alone, not
// taken from the o field of that string.
QString RowText(const QString& savedSelection)
{
    const int32_t k = GetIntField(savedSelection, QLatin1Char('n'), 0);
    return GetFirstField(savedSelection) + QStringLiteral("  (") + QString::number(SelectionSys::GetNumberOfObjects(k))
         + QLatin1Char(' ') + s_Objects + QLatin1Char(')');
}

// Changes only the list passed in; the document gets the new name when Store is called. Only the
// first field is replaced, so the index and the object numbers stay. A position out of range is
// ignored.
void Rename(TNumStringList& list, int position, const QString& name)
{
    if (!list.InRange(position))
        return;
    QString s = list.Strings(position);
    QString n = name.trimmed();
    if (n.isEmpty())
        n = s_Selection + QLatin1Char(' ') + QString::number(GetIntField(s, QLatin1Char('n'), 0));
    SetFirstField(s, n);
    list.SetStrings(position, s);
}

// list must not be the document's own SelectionList, because that one is cleared before the
// copying starts. Entries missing from list disappear from the document.
bool Store(TKmd& kmd, const TNumStringList& list)
{
    kmd.SelectionList.Clear();
    for (int i = 0; i < list.Count(); ++i)
        kmd.SelectionList.Add(list.Strings(i));
    return kmd.SavePStringList(kmd.SelectionList, SaveSelection::RecType);
}

}
