// CsPunchingUnitIds.cpp — reading, normalising and storing punching unit ids.
#include "course/CsPunchingUnitIds.h"

#include <algorithm>

#include "course/Cs.h"
#include "course/CsOptions.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace CsPunchingUnitIds {

namespace {

constexpr int OptionsRecType = 1031;

bool IsControl(const QString& objectString) { return GetStrField(objectString, u'Y').startsWith(u'c'); }

}

// The result is true only when at least one id was found. Empty text therefore gives false with
// invalid still false, and callers that allow an empty cell must look at invalid instead. After a
// bad piece the list is empty, since it is filled only once every piece has been read.
bool CheckAndGetPunchingUnitIdList(const QString& text, QStringList& list, bool* invalid)
{
    list.clear();
    if (invalid)
        *invalid = false;
    const QStringList pieces = text.trimmed().split(u';');
    struct TEntry {
        QString Key;
        int32_t Value;
    };
    std::vector<TEntry> entries;
    // Runs from the end, so of several bad pieces the last is the one reported. Empty pieces are
    // passed over, which allows "31;;131;".
    for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
        const QString& piece = pieces[i];
        if (piece.isEmpty())
            continue;
        int32_t value = 0;
        if (!TryTextToInt(piece, value)) {
            // An ordinary typing mistake: say which piece and what an id is.
            const QString what = piece.trimmed().isEmpty() ? QStringLiteral("A blank between two \";\"")
                                                           : InDoubleQuotes(piece.trimmed());
            ErrorMessage(what + QStringLiteral(" is no punching unit id. Punching unit ids are whole numbers, "
                                               "separated by \";\", for example 31;131."),
                         QString(), 1346, false);
            if (invalid)
                *invalid = true;
            return false;
        }
        // The added 100000 gives the texts equal length: 31 and 131 become "100031" and "100131",
        // while the bare text "131" would sort before "31".
        entries.push_back({QString::number(int64_t(value) + 100000), value});
    }
    // Sorting the texts of value + 100000 orders ids 0 to 899999 by value.
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Key < b.Key; });
    // Equal ids are neighbours after sorting, so comparing with the last one taken drops all
    // repeats: "131;31;31" ends as "31;131".
    for (const TEntry& e : entries) {
        const QString id = QString::number(e.Value);
        if (list.isEmpty() || list.back() != id)
            list << id;
    }
    return !list.isEmpty();
}

// Rewrites the text sorted and without repeats. Empty text passes as valid; invalid text is left
// as it was typed.
bool CheckPunchingUnitIds(QString& text)
{
    QStringList list;
    bool invalid = false;
    CheckAndGetPunchingUnitIdList(text, list, &invalid);
    if (invalid)
        return false;
    text = list.join(u';');
    return true;
}

QString GetPunchingSystemString(const QString& optionsPs)
{
    switch (CsOptions::Read(optionsPs).PunchingSystem) {
    case CsOptions::psSportIdent:
        return QStringLiteral("SI");
    case CsOptions::psEmit:
        return QStringLiteral("Emit");
    case CsOptions::psOther:
        return QStringLiteral("other");
    default:
        return QString();
    }
}

// Ids 31 to 276 without the ten listed, which leaves 236 choices.
QStringList PunchingUnitIdChoices()
{
    static const int left[] = {66, 68, 86, 89, 98, 99, 186, 189, 198, 199};
    QStringList out;
    for (int id = 31; id <= 276; ++id)
        if (std::find(std::begin(left), std::end(left), id) == std::end(left))
            out << QString::number(id);
    return out;
}

// Works on a copy, so the cell keeps its content when the check fails.
bool AddDefaultId(int mode, const QString& code, QString& cell)
{
    QString text;
    switch (mode) {
    case amOnlyEmpty:
        // A filled cell counts as success and is left alone, so a run over many cells can go on.
        if (!cell.trimmed().isEmpty())
            return true;
        text = code;
        break;
    case amReplace:
        text = code;
        break;
    case amAddKeep:
        // An empty cell gives ";31", whose empty first piece the check drops; a code already in
        // the cell is merged with it.
        text = cell + u';' + code;
        break;
    default:
        return false;
    }
    if (!CheckPunchingUnitIds(text))
        return false;
    cell = text;
    return true;
}

bool AddPickedId(const QString& id, QString& cell)
{
    QString text = cell + u';' + id;
    if (!CheckPunchingUnitIds(text))
        return false;
    cell = text;
    return true;
}

// One row for each control in the order of the object list, also for controls without ids. Ids
// that can't be read are kept as stored, so the row still shows them.
std::vector<TIdRow> LoadRows(const TCs& cs)
{
    std::vector<TIdRow> rows;
    for (int i = 0; i < cs.ObjectList.Count(); ++i) {
        const QString& s = cs.ObjectList.Strings(i);
        if (!IsControl(s))
            continue;
        QString ids = GetStrField(s, u'i');
        QStringList list;
        bool invalid = false;
        CheckAndGetPunchingUnitIdList(ids, list, &invalid);
        if (!invalid)
            ids = list.join(u';');
        rows.push_back({GetStrField(s, u'a'), ids});
    }
    return rows;
}

int LoadPunchingSystem(const TCs& cs)
{
    const int32_t u = CsOptions::Read(cs.OptionsPs).PunchingSystem;
    return u >= CsOptions::psSportIdent && u <= CsOptions::psOther ? int(u) : -1;
}

// All rows are checked on a copy before anything is written, so one bad row leaves every object
// and the options unchanged.
bool SaveRows(TCs& cs, const std::vector<TIdRow>& rows, int punchingSystem)
{
    std::vector<TIdRow> checked = rows;
    for (TIdRow& r : checked)
        if (!CheckPunchingUnitIds(r.Ids))
            return false;
    for (int i = 0; i < cs.ObjectList.Count(); ++i) {
        QString s = cs.ObjectList.Strings(i);
        if (!IsControl(s))
            continue;
        const QString code = GetStrField(s, u'a');
        // Rows are matched by code, not by position. If two rows have the same code, the first
        // counts; a control without a row keeps its ids.
        const auto row = std::find_if(checked.begin(), checked.end(), [&](const TIdRow& r) { return r.Code == code; });
        if (row == checked.end())
            continue;
        const QString ids = row->Ids.trimmed();
        // A cleared cell removes the field altogether instead of storing an empty one.
        if (ids.isEmpty())
            DeleteField(s, u'i');
        else
            SetStrField(s, u'i', ids);
        cs.ObjectListSaveObject(i, s);
    }
    // The system has its own letter; u stays the text-description switch.
    SetIntField(cs.OptionsPs, u'U', punchingSystem);
    // Without cs.o the new options string is held only in cs, and the result is still true.
    if (cs.o)
        cs.o->SavePStringType(cs.OptionsPs, OptionsRecType);
    return true;
}

}
