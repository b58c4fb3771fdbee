/*
 * Checks and stores the edits of a map's colour table, whose rows are tab-separated strings in
 * kmd.ColorList. Typed text goes through CheckTypedText and CheckCell, which change no map data,
 * and then through StoreCell. The functions that edit the table change the list, save it with
 * SaveColorTable, keep the colour layers in step through ColorLayerHooks and end with
 * ColorListChanged. Rows are addressed by position, while symbols, graphic objects and layers
 * refer to a colour by its number, so a changed number has to be carried over to them.
 */
#include "symbols/ColorTable.h"

#include <QSet>

#include "document/Kmd.h"
#include "document/Undo.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace ColorTable {

namespace {

const QChar Tab(u'\t');

// The whole trimmed text must be an integer: " 12 " gives 12, while "12a" and an empty text are
// refused.
bool StrictInt(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

bool Real(const QString& text, double& value)
{
    return TryTextToFloat(text.trimmed(), value);
}

int32_t NumberAt(TKmd& kmd, int position)
{
    return GetIntField(kmd.ColorList.Strings(position), u'n', 0);
}

// True only if each hook is set and the map has layers, so callers can use any of the hooks
// without a test of their own.
bool HasColorLayers(TKmd& kmd)
{
    const TColorLayerHooks& h = ColorLayerHooks;
    return h.HasLayers && h.Add && h.Remove && h.Move && h.Renumber && h.Rename && h.HasLayers(kmd);
}

// Every separation (an s field and the p after it) taken out of the string.
QString WithoutSeparations(const QString& s)
{
    const QStringList fields = s.split(Tab);
    // The first field is the colour's name and is kept unseen, so a name beginning with s is not
    // taken for a separation.
    QString result = fields[0];
    for (int f = 1; f < fields.size(); ++f) {
        if (fields[f].startsWith(u's')) {
            // Only a p field directly after its s field goes with it. From the fields Red, n5, sX,
            // p50, c10 the result keeps Red, n5, c10.
            if (f + 1 < fields.size() && fields[f + 1].startsWith(u'p'))
                ++f;
            continue;
        }
        result += Tab + fields[f];
    }
    return result;
}

const QString NotANumber = QStringLiteral("Entered value is not a number!");
const QString BelowZero = QStringLiteral("Entered value is smaller than 0!");
const QString AboveHundred = QStringLiteral("Entered value is bigger than 100!");
const QString NumberAboveHundred = QStringLiteral("Entered number is bigger than 100!");
const QString NotZeroOrOne = QStringLiteral("Entered value is not 0 or 1!");

}

QString FormatPercent(double value)
{
    return FloatToTrimmedPointStr(value, 0, 1);
}

// Tabs are control characters too, so a cleaned name cannot split the colour string into
// additional fields.
QString RemoveControlCharacters(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (c.category() != QChar::Other_Control)
            result += c;
    return result;
}

// Tells for each list position whether symbols use the colour and whether the map does.
// UnusedCount counts both answers separately: a colour used nowhere adds 2, one used by a symbol
// without objects adds 1.
TColorUsage ColorUsage(TKmd& kmd)
{
    TColorUsage u;
    const int n = kmd.ColorList.Count();
    u.InSymbols.assign(size_t(n), false);
    u.InMap.assign(size_t(n), false);
    try {
        TSymList& list = kmd.Symbols->SymList;
        // The marks show which symbols the map uses and are read below through IsStatusMarked.
        // They are shared state in the symbol list, so both the normal path and the catch clear
        // them.
        list.MarkAllUsed();
        // Graphic objects carry colour numbers of their own.
        QSet<int32_t> graphic;
        // Index entries count from 1. The status range includes isDeletedForUndo, so a colour
        // carried only by an object that undo can bring back still counts as used.
        for (uint32_t l = 1; l <= kmd.nIndex; ++l) {
            const TObjectIndex* e = kmd.Entry(l);
            if (e && e->Len != 0 && e->Status >= isNormal && e->Status <= isDeletedForUndo && e->Sym == symGraphicObject)
                graphic.insert(e->Color);
        }
        TOSym walk;
        for (int i = 0; i < n; ++i) {
            const int32_t number = NumberAt(kmd, i);
            bool symbols = false, map = graphic.contains(number);
            // The search ends as soon as both answers are yes. A graphic object can set map alone,
            // so the symbols are still searched then.
            for (int s = 0; s < list.Count() && !(symbols && map); ++s) {
                PBaseSym sym = list.GetSym(s);
                walk.Data = sym;
                if (!walk.ColorUsed(number))
                    continue;
                symbols = true;
                map = map || sym->IsStatusMarked();
            }
            u.InSymbols[size_t(i)] = symbols;
            u.InMap[size_t(i)] = map;
            u.UnusedCount += (symbols ? 0 : 1) + (map ? 0 : 1);
        }
        list.UnmarkAll();
    } catch (const std::exception& e) {
        kmd.Symbols->SymList.UnmarkAll();
        InternalErrorMessage(QStringLiteral("ColorTable.ColorUsage"), QString::fromUtf8(e.what()));
    }
    return u;
}

// The check while typing: an empty result accepts the text, otherwise it carries a message and the
// replacement for the cell. Opacity 150 gives 100, and "abc" gives the old value back. An empty
// cell passes, since CheckCell deals with it.
TTypingCheck CheckTypedText(int column, const QString& text, const QString& oldValue)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || column < colNumber || column == colName || column == colSymbols || column == colMap)
        return {};
    int i = 0;
    double v = 0;
    switch (column) {
    case colNumber:
        if (!StrictInt(t, i))
            return {NotANumber, oldValue};
        if (i < 0)
            return {BelowZero, QStringLiteral("0")};
        return {};
    case colOverprint:
        if (!StrictInt(t, i))
            return {NotANumber, oldValue};
        if (i > 1)
            return {NotZeroOrOne, QStringLiteral("1")};
        if (i < 0)
            return {NotZeroOrOne, QStringLiteral("0")};
        return {};
    case colOpacity:
        if (!StrictInt(t, i))
            return {NotANumber, oldValue};
        if (i > 100)
            return {NumberAboveHundred, QStringLiteral("100")};
        if (i < 0)
            return {BelowZero, QStringLiteral("0")};
        return {};
    default:
        break;
    }
    // Percentages, process and spot: the spot cells take the half percents
    // the table shows them in.
    if (!Real(t, v))
        return {NotANumber, oldValue};
    if (v > 100)
        return {column >= colFirstSpot ? NumberAboveHundred : AboveHundred, QStringLiteral("100")};
    if (v < 0)
        return {BelowZero, QStringLiteral("0")};
    return {};
}

// The check of a finished cell. It may change text: an empty process colour becomes 0, whereas an
// empty spot cell stays empty, because StoreCell takes that as no separation.
TCellCheck CheckCell(int column, QString& text, const QStringList& otherNumbers, const QString& title)
{
    const QString t = text.trimmed();
    TCellCheck r;
    auto refuse = [&r](const QString& message, const QString& detail) {
        r.Ok = false;
        r.Message = message;
        r.Detail = detail;
        return r;
    };
    int i = 0;
    double v = 0;
    if (column == colNumber) {
        // An empty number is refused without a message, other wrong text with one.
        if (!StrictInt(t, i))
            return t.isEmpty() ? refuse(QString(), QString()) : refuse(s_NoNumber, t);
        // The parsed number is compared, so 07 collides with 7. The caller must leave this row's
        // own number out of otherNumbers, or an unchanged cell would be refused.
        for (const QString& other : otherNumbers)
            if (other.trimmed() == QString::number(i))
                return refuse(s_ColorNumberUsed, QString::number(i));
        if (i > MaxColorNumber || i < 0)
            return refuse(s_MustBetween, s_Number + QStringLiteral(";0;%1").arg(MaxColorNumber));
    } else if (column == colName) {
        if (t.isEmpty())
            return refuse(s_ColorNameEmpty, QString());
    } else if (column >= colCyan && column <= colBlack) {
        if (t.isEmpty())
            text = QStringLiteral("0");
        else if (!Real(t, v) || v < 0 || v > 100)
            return refuse(s_MustBetween, title + QStringLiteral(";0; 100; %"));
    } else if (column == colOpacity) {
        // The store needs an integer; the colour string stays as it was.
        if (!StrictInt(t, i))
            return refuse(s_NoNumber, t.isEmpty() ? title : t);
    } else if (column >= colFirstSpot) {
        if (!t.isEmpty() && (!Real(t, v) || v < 0 || v > 100))
            return refuse(s_MustBetween, title + QStringLiteral(";0;100;%"));
    }
    return r;
}

// Marks the map as changed and writes the whole colour list, so the list has to be edited before
// the call.
bool SaveColorTable(TKmd& kmd)
{
    kmd.FileChanged = true;
    return kmd.SavePStringList(kmd.ColorList, ColorRecType);
}

void ColorListChanged()
{
    if (ColorListChangedHook)
        ColorListChangedHook();
}

// Builds the new colour string on a copy and puts it into the list only when it is complete. A
// changed number or name is passed on after saving, and listeners are told last, when list,
// symbols and layers agree.
bool StoreCell(TKmd& kmd, int position, int column, const QString& text, const QStringList& spotCells)
{
    if (position < 0 || position >= kmd.ColorList.Count() || column < colNumber || column == colSymbols
        || column == colMap)
        return false;
    try {
        QString s = kmd.ColorList.Strings(position);
        const QString t = text.trimmed();
        int32_t oldNumber = -1;
        int newNumber = -1;
        switch (column) {
        case colNumber: {
            oldNumber = GetIntField(s, u'n', -1);
            // A colour without a number keeps -1 here, so the test below does not renumber symbols
            // and objects on its behalf.
            if (GetStrField(s, u'n').isEmpty())
                oldNumber = -1;
            SetStrField(s, u'n', t);
            StrictInt(t, newNumber);
            break;
        }
        case colName:
            SetFirstField(s, RemoveControlCharacters(text));
            break;
        case colCyan:
        case colMagenta:
        case colYellow:
        case colBlack: {
            // The index relies on the four process columns following each other in this order:
            // colMagenta - colCyan is 1 and picks m.
            const QChar codes[] = {u'c', u'm', u'y', u'k'};
            // Numbers are stored with a decimal point whatever the user typed: 12,5 becomes 12.5.
            SetStrField(s, codes[column - colCyan], CommaToPoint(DecimalSeparatorToPoint(t)));
            break;
        }
        case colOverprint:
            SetStrField(s, u'o', t == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case colOpacity: {
            int v = 0;
            // Leaving here is harmless to the table, since only the copy s exists so far and the
            // list is not yet written.
            if (!StrictInt(t, v))
                return false;
            SetIntField(s, u't', v);
            break;
        }
        default: {
            // An edit in one spot column rebuilds the separations of the whole row, so spotCells
            // must hold all spot cells in the order of SpotColorList. A cell of 50 adds an s field
            // with the spot colour's name and a p50 field.
            s = WithoutSeparations(s);
            for (int j = 0; j < kmd.SpotColorList.Count() && j < spotCells.size(); ++j) {
                const QString cell = spotCells[j].trimmed();
                if (cell.isEmpty())
                    continue;
                s += Tab + QStringLiteral("s") + GetFirstField(kmd.SpotColorList.Strings(j)) + Tab + QStringLiteral("p")
                    + CommaToPoint(DecimalSeparatorToPoint(cell));
            }
            break;
        }
        }
        kmd.ColorList.SetStrings(position, s);
        const bool stored = SaveColorTable(kmd);
        if (column == colNumber) {
            if (HasColorLayers(kmd))
                ColorLayerHooks.Renumber(kmd, oldNumber, t);
            if (oldNumber >= 0 && newNumber >= 0 && oldNumber != newNumber) {
                kmd.Symbols->ChangeColorNumberInAllSymbols(oldNumber, newNumber);
                // The colour table keeps no undo; neither do its renumbered objects.
                const bool undo = Undo::UndoEnabled;
                Undo::UndoEnabled = false;
                {
                    // The inner braces end the batch while undo is still off; restoring undo
                    // before that would let the batch finish under the wrong setting.
                    TKmd::TObjectBatch batch(kmd);
                    kmd.Colors->ChangeColorNumberInAllGraphicObjects(oldNumber, newNumber);
                }
                Undo::UndoEnabled = undo;
            }
        } else if (column == colName && HasColorLayers(kmd)) {
            // The layer is found by the colour's number, which a change of name leaves alone.
            ColorLayerHooks.Rename(kmd, NumberAt(kmd, position), GetFirstField(s));
        }
        ColorListChanged();
        return stored;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ColorTable.StoreCell"), QString::fromUtf8(e.what()));
        return false;
    }
}

// Counting starts at 1, so 0 is not offered: 1, 2 and 4 give 3. Texts that are not integers are
// ignored.
int FirstUnusedNumber(const QStringList& numbers)
{
    QSet<int> taken;
    for (const QString& n : numbers) {
        int v = 0;
        if (StrictInt(n, v))
            taken.insert(v);
    }
    int n = 1;
    while (taken.contains(n))
        ++n;
    return n;
}

int AddColor(TKmd& kmd, int position, int number)
{
    // The colour goes below the given row. A position of -1 puts it at the top, and one beyond the
    // end is limited to the end.
    const int at = std::clamp(position + 1, 0, kmd.ColorList.Count());
    // The new layer is placed relative to the colour just above; -1 says that there is none.
    const int32_t above = at > 0 ? NumberAt(kmd, at - 1) : -1;
    kmd.ColorList.InsertNum(at, QString() + MakeIntField(u'n', number), 0);
    SaveColorTable(kmd);
    if (HasColorLayers(kmd))
        ColorLayerHooks.Add(kmd, above, number, QStringLiteral("NEW COLOR"));
    ColorListChanged();
    return at;
}

int DuplicateColor(TKmd& kmd, int position, int number)
{
    if (position < 0 || position >= kmd.ColorList.Count())
        return -1;
    QString s = kmd.ColorList.Strings(position);
    const int32_t source = NumberAt(kmd, position);
    // The copy keeps every other field, but needs its own number because symbols and layers tell
    // colours apart by it.
    SetIntField(s, u'n', number);
    const int at = position + 1;
    kmd.ColorList.InsertNum(at, s, 0);
    SaveColorTable(kmd);
    if (HasColorLayers(kmd))
        ColorLayerHooks.Add(kmd, source, number, GetFirstField(s));
    ColorListChanged();
    return at;
}

namespace {

void RemoveColor(TKmd& kmd, int position)
{
    // The layer goes first, because its number is read from the row that the next step deletes.
    // Saving is left to the callers, so that deleting many colours writes the list once.
    if (HasColorLayers(kmd))
        ColorLayerHooks.Remove(kmd, NumberAt(kmd, position));
    kmd.ColorList.Delete(position);
}

}

// Whether the colour is still in use is for the caller to decide; only the position is tested
// here.
bool DeleteColor(TKmd& kmd, int position)
{
    if (position < 0 || position >= kmd.ColorList.Count())
        return false;
    RemoveColor(kmd, position);
    const bool stored = SaveColorTable(kmd);
    ColorListChanged();
    return stored;
}

// The usage belongs to list positions, so it must come from ColorUsage on the list as it stands
// now, with no row added, moved or deleted since.
int DeleteUnusedColors(TKmd& kmd, const TColorUsage& usage)
{
    int deleted = 0;
    try {
        // Going from the end keeps the remaining positions valid: deleting row 5 does not shift
        // rows 0 to 4, which are still to be compared with usage.
        for (int i = std::min<int>(kmd.ColorList.Count(), int(usage.InMap.size())) - 1; i >= 0; --i)
            if (!usage.InMap[size_t(i)] && !usage.InSymbols[size_t(i)]) {
                RemoveColor(kmd, i);
                ++deleted;
            }
        SaveColorTable(kmd);
        ColorListChanged();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ColorsDlg.DelUnusedBtnClick"), QString::fromUtf8(e.what()));
    }
    return deleted;
}

// The target is the position in the finished list. Moving row 0 to 2 in A B C D first leaves B C D
// and then gives B C A D, and the layer hook receives the offset 2.
bool MoveColor(TKmd& kmd, int from, int to)
{
    const int n = kmd.ColorList.Count();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return false;
    const int32_t number = NumberAt(kmd, from);
    const QString s = kmd.ColorList.Strings(from);
    kmd.ColorList.Delete(from);
    kmd.ColorList.InsertNum(to, s, 0);
    const bool stored = SaveColorTable(kmd);
    if (HasColorLayers(kmd))
        ColorLayerHooks.Move(kmd, number, to - from);
    ColorListChanged();
    return stored;
}

}
