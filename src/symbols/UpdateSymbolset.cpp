// UpdateSymbolset.cpp — the change operations of a symbol-set update and the lists per standard.
#include "symbols/UpdateSymbolset.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObjectTools.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/EnlargeSym.h"
#include "symbols/Symbols.h"

namespace UpdateSymbolset {

namespace {

const QString DialogName = QStringLiteral("UpdateSymbolSetDlg");

// Rounds to the nearest integer and, in the default rounding mode, a half to the even neighbour:
// 12.5 gives 12 and 37.5 gives 38.
int HalfEven(double v) { return int(std::nearbyint(v)); }

// Widths are held in hundredths, so 25 is shown as 0.25.
QString Width(int w) { return FloatToPointStr(w / 100.0, 2); }

int ColorNumber(const QString& s) { return GetIntField(s, QLatin1Char('n'), 0); }

// Runs one step and reports an exception under the step's name instead of passing it on. The steps
// after it in an update list still run, and whatever the failed step changed before it threw stays
// changed.
template <class F>
void Guard(const QString& name, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(DialogName, QStringLiteral("UpdateBtnClick.") + name, QString::fromUtf8(e.what()));
    }
}

}

// Recognises the symbol set and fills in its base scale, base contour width, template file and
// title suffix. For an unknown set info is left at its defaults and the result is false.
bool MapTypeOf(TKmd& map, TMapTypeInfo& info)
{
    info = TMapTypeInfo();
    TSymbols& s = *map.Symbols;
    if (s.IsSymbolSetIsom2017()) {
        info = {spISOM2017, 15000, 14, QStringLiteral("Symbol/Ruzadidazazo Map ISOM 2017 15 000.kmd"),
                QStringLiteral(" ISOM 2017-2 (2022)")};
    } else if (s.IsSymbolSetIssprom2019()) {
        info = {spISSprOM2019, 4000, 21, QStringLiteral("Symbol/Ruzadidazazo Map ISSprOM 2019 4000.kmd"),
                QStringLiteral("  ISSprOM 2019-2")};
    } else if (s.IsSymbolSetISMTBOM()) {
        const QString suffix = QStringLiteral(" ISMTBOM 2022, February 2023");
        // This standard has two templates. A map scale of exactly 5000 or below takes the 5000
        // one, anything above it the 15000 one.
        if (map.ScaleCs->MapScale > 5000)
            info = {spISMTBOM2022, 15000, 14, QStringLiteral("Symbol/ISMTBOM 2022 15 000.kmd"), suffix};
        else
            info = {spISMTBOM2022, 5000, 21, QStringLiteral("Symbol/ISMTBOM 2022 5 000.kmd"), suffix};
    }
    return info.MapType != spUndefined;
}

// The enlargement in percent that the map scale asks for: a base of 15000 on a 1:10000 map gives
// 150. A scale of zero or less gives 100, which also avoids the division.
int ScalingScale(const TMapTypeInfo& info, double mapScale)
{
    return mapScale > 0 ? HalfEven(info.BaseScale / mapScale * 100) : 100;
}

// The enlargement the map's symbols really have, measured on the line width of symbol 101000: a
// width of 21 against a base of 14 gives 150. Without a usable width there, the map scale decides.
int ScalingExisting(TKmd& map, const TMapTypeInfo& info)
{
    const TBaseSym* contour = map.Symbols->FindSymbol(101000);
    if (contour && contour->IsLineSymbol() && info.BaseWidth > 0) {
        const int w = static_cast<const TLineSym*>(contour)->LineWidth;
        if (w > 0)
            return HalfEven(double(w) / info.BaseWidth * 100);
    }
    return ScalingScale(info, map.ScaleCs->MapScale);
}

// The pairs lie flat in one list: number, name, number, name. Splitting an empty text still gives
// one element, which is why ChangeSymbolName treats a size of 1 as no translation.
QStringList TranslationPairs(const QString& entry) { return GetStrField(entry, QLatin1Char('s')).split(QLatin1Char('|')); }

// Quotes inside the text are doubled, so a'b becomes 'a''b'.
QString Quoted(const QString& s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

TRun::TRun(TKmd& map, TKmd& templ, const QString& templateName, int scalingNew, int scalingExisting,
           const QStringList& translationPairs)
    : Map(map), Templ(templ), TemplateName(templateName), ScalingNew(scalingNew),
      ScalingExistingValue(scalingExisting), Pairs(translationPairs)
{
}

// Scaled turns a width of the standard into the one to write; Existing turns it into the one
// expected in the map now. At 150 percent a width of 12 becomes 18. The two percentages may
// differ, so they must not be swapped.
int TRun::Scaled(int w) const { return HalfEven(w * double(ScalingNew) / 100); }
int TRun::Existing(int w) const { return HalfEven(w * double(ScalingExistingValue) / 100); }

int TRun::IndexOf(int32_t n) { return Map.Symbols->SymList.GetSymbolIndexBySymbolNumber(n); }

// The pointer belongs to the map's symbol list and is good only until that symbol is removed or
// replaced; look it up again after such a step.
TBaseSym* TRun::MapSym(int32_t n)
{
    const int i = IndexOf(n);
    return i >= 0 ? Map.Symbols->SymList.GetSym(i) : nullptr;
}

const TBaseSym* TRun::TemplSym(int32_t n)
{
    const int i = Templ.Symbols->SymList.GetSymbolIndexBySymbolNumber(n);
    return i >= 0 ? Templ.Symbols->SymList.GetSym(i) : nullptr;
}

bool TRun::HasSymbolOfType(int32_t n, int otp)
{
    const TBaseSym* sm = MapSym(n);
    return sm && sm->Otp == otp;
}

// A number that is not in the list is passed over silently; only a failed store throws, which ends
// the surrounding step.
void TRun::StoreSymbol(int32_t n)
{
    const int i = IndexOf(n);
    if (i >= 0 && !Symbols::SaveSymbol(&Map, i, true))
        throw std::runtime_error("the symbol cannot be stored");
}

void TRun::StoreList()
{
    // The table is rebuilt first because callers come here after symbols were added, removed,
    // renamed or renumbered.
    Map.BuildSymTable();
    if (!Symbols::SaveSymList(&Map, false))
        throw std::runtime_error("the symbol list cannot be stored");
}

void TRun::WidthLine(const TBaseSym* sm, const QString& what, int oldW, int newW)
{
    Memo.append(s_Symbol + QLatin1Char(' ') + sm->GetNumberAndDescription() + QStringLiteral(": ") + what + QLatin1Char(' ')
                + Width(oldW) + QStringLiteral(" -> ") + Width(newW));
}

// Takes the first pair whose number fits. Texts that are not symbol numbers are skipped, as is a
// last number without a name. Only the record is changed; storing it is up to the caller.
void TRun::ChangeSymbolName(TBaseSym* sm)
{
    if (Pairs.size() <= 1)
        return;
    for (int i = 0; i + 1 < Pairs.size(); i += 2) {
        int32_t number = 0;
        if (TryStrToSym(Pairs[i], number) && number == sm->SymNum) {
            sm->SetDescription(Pairs[i + 1]);
            return;
        }
    }
}

void TRun::NewSymbolName(int32_t n)
{
    Guard(QStringLiteral("NewSymbolName"), [&] {
        TBaseSym* sm = MapSym(n);
        if (!sm)
            return;
        const QString before = sm->GetDescription();
        ChangeSymbolName(sm);
        StoreSymbol(n);
        StoreList();
        // A name the translation leaves as it was is no change to list.
        if (sm->GetDescription() != before)
            Memo.append(s_Symbol + QLatin1Char(' ') + sm->GetNumberAndDescription() + QStringLiteral(": ")
                        + s_SymbolNameChanged);
    });
}

void TRun::ChangeLineColor(int32_t n, int c)
{
    Guard(QStringLiteral("ChangeLineColor"), [&] {
        TBaseSym* sm = MapSym(n);
        if (!sm || !sm->IsLineSymbol())
            return;
        auto* ls = static_cast<TLineSym*>(sm);
        const int old = ls->LineColor;
        // Stops here when the colour is already right, so a repeated run neither stores nor
        // reports anything.
        if (old == c)
            return;
        ls->LineColor = int16_t(c);
        // Runs before the store so that the record is checked with its new colour.
        Symbols::CheckSymbol(sm);
        StoreSymbol(n);
        Memo.append(s_Symbol + QLatin1Char(' ') + sm->GetNumberAndDescription() + QStringLiteral(": ") + s_Color
                    + QLatin1Char(' ') + Quoted(QString::number(old) + QStringLiteral(": ") + Map.GetColorName(old))
                    + QStringLiteral(" -> ") + Quoted(QString::number(c) + QStringLiteral(": ") + Map.GetColorName(c)));
    });
}

// Sets several width fields of one symbol to the same scaled width and stores the symbol once. The
// fields must point into the map's own record of symbol n, because that is the record StoreSymbol
// writes. A null side gives the plain caption, otherwise the side is added in brackets.
void TRun::ChangeWidths(int32_t n, int w, std::initializer_list<std::pair<int16_t*, const QString*>> fields)
{
    const TBaseSym* sm = MapSym(n);
    const int now = Scaled(w);
    std::vector<std::pair<QString, int>> changes;
    for (auto [field, side] : fields) {
        const int old = *field;
        // Fields that already have the width are left out. At 150 percent and w 12, sides of 15
        // and 18 give one report line, 15 to 18, for the first side only.
        if (old == now)
            continue;
        *field = int16_t(now);
        changes.emplace_back(side ? s_LineWidth + QStringLiteral(" (") + *side + QLatin1Char(')') : s_LineWidth, old);
    }
    if (changes.empty())
        return;
    // The old widths were kept aside so that the lines are added after the store; if it throws, no
    // change is reported.
    StoreSymbol(n);
    for (const auto& [what, old] : changes)
        WidthLine(sm, what, old, now);
}

void TRun::ChangeLineWidth(int32_t n, int w)
{
    Guard(QStringLiteral("ChangeLineWidth"), [&] {
        TBaseSym* sm = MapSym(n);
        // A main line of width 0 is not drawn in the symbol, so it is not given a width here.
        if (sm && sm->IsLineSymbol() && static_cast<TLineSym*>(sm)->LineWidth > 0)
            ChangeWidths(n, w, {{&static_cast<TLineSym*>(sm)->LineWidth, nullptr}});
    });
}

void TRun::ChangeLineWidthArea(int32_t n, int w)
{
    Guard(QStringLiteral("ChangeLineWidthArea"), [&] {
        TBaseSym* sm = MapSym(n);
        if (sm && sm->IsAreaSymbol() && static_cast<TAreaSym*>(sm)->HatchLineWidth > 0)
            ChangeWidths(n, w, {{&static_cast<TAreaSym*>(sm)->HatchLineWidth, nullptr}});
    });
}

namespace {

// The symbol as a line symbol with its double line switched on, else null, which makes the callers
// do nothing.
TLineSym* DoubleLineSymbol(TBaseSym* sm)
{
    return sm && sm->IsLineSymbol() && static_cast<TLineSym*>(sm)->DblMode != 0 ? static_cast<TLineSym*>(sm) : nullptr;
}

}

void TRun::ChangeDoubleLineWidth(int32_t n, int w)
{
    Guard(QStringLiteral("ChangeDoubleLineWidth"), [&] {
        if (TLineSym* ls = DoubleLineSymbol(MapSym(n)))
            ChangeWidths(n, w, {{&ls->DblWidth, nullptr}});
    });
}

void TRun::ChangeDoubleLineWidthLeftRight(int32_t n, int w)
{
    Guard(QStringLiteral("ChangeDoubleLineWidthLeftRight"), [&] {
        if (TLineSym* ls = DoubleLineSymbol(MapSym(n)))
            ChangeWidths(n, w, {{&ls->DblLeftWidth, &s_Left}, {&ls->DblRightWidth, &s_Right}});
    });
}

void TRun::ChangeDoubleLineWidthLeftMiddleRight(int32_t n, int w)
{
    Guard(QStringLiteral("ChangeDoubleLineWidthLeftMiddleRight"), [&] {
        if (TLineSym* ls = DoubleLineSymbol(MapSym(n)))
            ChangeWidths(n, w,
                         {{&ls->DblLeftWidth, &s_Left}, {&ls->LineWidth, &s_CenterLine}, {&ls->DblRightWidth, &s_Right}});
    });
}

// Changes only line elements that have exactly the old width at the map's present enlargement.
// With both scalings at 150, the step from 20 to 25 turns elements of width 30 into 38; an element
// of any other width keeps it.
void TRun::ChangePointSymbolLineWidth(int32_t n, int oldWidth, int newWidth)
{
    Guard(QStringLiteral("ChangePointSymbolLineWidth"), [&] {
        TBaseSym* sm = MapSym(n);
        if (!sm || !sm->IsPointSymbol())
            return;
        const int from = Existing(oldWidth), to = Scaled(newWidth);
        bool changed = false;
        TOSym walk;
        // The walk has to be started successfully before NextSymElt may be called.
        if (!walk.FirstSymEltFromPointSymbol(sm, -1))
            return;
        while (walk.NextSymElt()) {
            TSymElt* e = walk.SymElt;
            if (e->stType != seLine || e->stLineWidth != from || from == to)
                continue;
            e->stLineWidth = int16_t(to);
            changed = true;
            WidthLine(sm, s_LineWidth, from, to);
        }
        // Stored once after the walk, however many elements were changed.
        if (changed)
            StoreSymbol(n);
    });
}

void TRun::RemoveSymbol(int32_t n, bool report)
{
    Guard(QStringLiteral("RemoveSymbol"), [&] {
        const int i = IndexOf(n);
        if (i < 0)
            return;
        // Text and active symbol are dealt with before Delete, since the record must not be used
        // after it. ActSym would otherwise go on pointing to the removed symbol.
        const QString nd = Map.Symbols->SymList.GetSym(i)->GetNumberAndDescription();
        if (Map.Symbols->ActSym == Map.Symbols->SymList.GetSym(i))
            Map.Symbols->ActSym = nullptr;
        Map.Symbols->SymList.Delete(i);
        // Positions after the removed symbol have moved up by one, so the index is reset before
        // the list is stored.
        Map.Symbols->ResetSymIndex();
        StoreList();
        if (report)
            Memo.append(s_Symbol + QLatin1Char(' ') + nd + QStringLiteral(": ") + s_Removed);
    });
}

// Follows the renumbering InsertColor recorded: where a template colour had to take another number
// in this map, the copied symbol is switched to that number. TemplateColors and GivenColors are
// parallel and always grow together.
void TRun::ChangeSymbolColorNumbers(TBaseSym* sm)
{
    for (size_t i = 0; i < TemplateColors.size(); ++i)
        if (Symbols::IsColorInSymbolColorList(sm, TemplateColors[i]))
            Symbols::ChangeColorInSymbol(sm, TemplateColors[i], GivenColors[i]);
}

// Copies the template's symbol to list index position. It has no Guard of its own, so a failure
// ends the calling step before that step can report success.
void TRun::InsertSymbol(int32_t n, int position, bool report)
{
    const TBaseSym* from = TemplSym(n);
    if (!from)
        return;
    // Works on a copy: scaling, translation and colour numbers must not reach the template's
    // record.
    PBaseSym sm = CopySym(from);
    if (ScalingNew != 100)
        EnlargeSym::EnlargeSymbol(sm, ScalingNew / 100.0);
    // Name and colour numbers are adapted to this map before the check and the insertion, so that
    // the symbol enters the list in its final form.
    ChangeSymbolName(sm);
    ChangeSymbolColorNumbers(sm);
    Symbols::CheckSymbol(sm);
    if (Symbols::InsertSymbol(sm, position - 1) == 0)
        throw std::runtime_error("the symbol cannot be inserted");
    StoreList();
    if (report)
        Memo.append(s_Symbol + QLatin1Char(' ') + sm->GetNumberAndDescription() + QStringLiteral(": ") + s_Added);
}

void TRun::UpdateSymbolIcon(int32_t n)
{
    Guard(QStringLiteral("UpdateSymbolIcon"), [&] {
        TBaseSym* sm = MapSym(n);
        const TBaseSym* from = TemplSym(n);
        // Equal icons are left alone, which saves a needless store.
        if (!sm || !from || std::memcmp(sm->IconBits, from->IconBits, sizeof(sm->IconBits)) == 0)
            return;
        std::memcpy(sm->IconBits, from->IconBits, sizeof(sm->IconBits));
        StoreSymbol(n);
    });
}

void TRun::RenumberSymbol(int32_t oldNumber, int32_t newNumber)
{
    Guard(QStringLiteral("RenumberSymbol"), [&] {
        TBaseSym* sm = MapSym(oldNumber);
        // Never overwrites: when the new number is already taken, nothing happens. Objects keep
        // the old number, so the update lists follow this call with ChangeObjects.
        if (!sm || MapSym(newNumber))
            return;
        sm->SymNum = newNumber;
        ChangeSymbolName(sm);
        // The new number has to be used here, because StoreSymbol finds the record by its number
        // and the old one is gone.
        StoreSymbol(newNumber);
        StoreList();
        Memo.append(s_Symbol + QLatin1Char(' ') + sm->GetNumberAndDescription() + QStringLiteral(": ") + s_SymbolNumber
                    + QLatin1Char(' ') + QString::number(oldNumber) + QStringLiteral(" -> ") + QString::number(newNumber));
    });
}

void TRun::ChangeObjects(int32_t oldNumber, int32_t newNumber, int objectType)
{
    Guard(QStringLiteral("ChangeObjects"), [&] {
        // The new symbol must already exist and be of the objects' type. The update lists
        // therefore insert the target before moving objects to it, as otherwise nothing is moved.
        if (!HasSymbolOfType(newNumber, objectType))
            return;
        int count = 0;
        TKmd::TObjectBatch batch(Map);
        for (uint32_t l = 1; l <= Map.nIndex; ++l) {
            const TObjectIndex* e = Map.Entry(l);
            // The index entry is tested first, so only objects with the old number are loaded.
            // Loading fills LMain, which is then changed and saved.
            if (!e || !e->IsLive() || e->Sym != oldNumber || !Map.GetLMainObject(l))
                continue;
            LMain.Sym = newNumber;
            if (Map.SaveObject(l, true, true))
                ++count;
        }
        if (count > 0)
            Memo.append(s_Symbol + QLatin1Char(' ')
                        + MergeMessageParts(SymToStr(oldNumber) + QStringLiteral(" -> ") + SymToStr(newNumber)
                                                + QStringLiteral(": ") + s_ObjectsChanged,
                                            QString::number(count)));
    });
}

void TRun::ReverseObjects(int32_t n)
{
    Guard(QStringLiteral("ReverseObjects"), [&] {
        TKmd::TObjectBatch batch(Map);
        for (uint32_t l = 1; l <= Map.nIndex; ++l) {
            const TObjectIndex* e = Map.Entry(l);
            if (!e || !e->IsLive() || e->Sym != n)
                continue;
            // Unlike ChangeObjects, which skips an object it cannot load, this ends the step at
            // the first failure.
            if (!Map.GetLMainObject(l))
                throw std::runtime_error("an object cannot be read");
            // The first part only: a further ring keeps its direction.
            const uint32_t all = LMain.nItem;
            uint32_t first = 1;
            while (first < all && !(LMain.Poly[first].y & HoleFlag))
                ++first;
            // Shortening nItem limits the reversal to the first part. With 8 points and the hole
            // flag on index 5, first is 5, so points 0 to 4 are reversed. The full count must be
            // back before the save, or the other parts would be lost.
            LMain.nItem = first;
            ReversePolyPart(0);
            LMain.nItem = all;
            if (!Map.SaveObject(l, true, true))
                throw std::runtime_error("an object cannot be saved");
        }
    });
}

void TRun::ReplaceSymbol(int32_t n, int32_t anchor)
{
    Guard(QStringLiteral("ReplaceSymbol: ") + QString::number(n), [&] {
        // A map symbol the template lacks stays as it is.
        if (!TemplSym(n))
            return;
        // A symbol already in the map keeps its list position, and the anchor is ignored. Only a
        // missing symbol is placed behind the anchor, or at the end of the list when there is
        // none.
        const int i = IndexOf(n);
        if (i >= 0) {
            RemoveSymbol(n, false);
            InsertSymbol(n, i, false);
            Memo.append(s_Symbol + QLatin1Char(' ') + Map.Symbols->SymList.GetSym(i)->GetNumberAndDescription()
                        + QStringLiteral(": ") + s_Replaced);
            return;
        }
        // An anchor of 0 means no anchor. With the anchor at index 7 the new symbol gets index 8.
        const int a = anchor != 0 ? IndexOf(anchor) : -1;
        InsertSymbol(n, a >= 0 ? a + 1 : Map.Symbols->SymList.Count(), true);
    });
}

void TRun::InsertSymbolIfNotExists(int32_t n, int32_t anchor)
{
    Guard(QStringLiteral("InsertSymbolIfNotExists: ") + QString::number(n), [&] {
        if (IndexOf(n) >= 0)
            return;
        const int a = anchor != 0 ? IndexOf(anchor) : -1;
        InsertSymbol(n, a >= 0 ? a + 1 : Map.Symbols->SymList.Count(), true);
    });
}

void TRun::ChangePartOfColorName(int c, const QString& oldText, const QString& newText)
{
    Guard(QStringLiteral("ChangePartOfColorName"), [&] {
        TNumStringList& list = Map.ColorList;
        for (int i = 0; i < list.Count(); ++i) {
            QString s = list.Strings(i);
            const QString name = GetFirstField(s);
            // Requires the old text in the name, so a colour the user has renamed, or one already
            // updated, is left alone.
            if (ColorNumber(s) != c || !name.contains(oldText))
                continue;
            QString renamed = name;
            renamed.replace(oldText, newText);
            SetFirstField(s, renamed);
            list.SetStrings(i, s);
            ColorTableChanged = true;
            Memo.append(s_Color + QLatin1Char(' ') + QString::number(c) + QStringLiteral(" : ") + name
                        + QStringLiteral(" -> ") + renamed);
            return;
        }
    });
}

void TRun::ChangeColorValue(int c, const QString& oldText, const QString& newText)
{
    Guard(QStringLiteral("ChangeColorValue"), [&] {
        const int i = Map.Colors->GetColorIndex(c);
        if (i < 0)
            return;
        QString s = Map.ColorList.Strings(i);
        const QString before = s;
        s.replace(oldText, newText);
        // The replacement works on the whole entry, the number field included. For colour 30 with
        // "30" to "35" the number would become 35 as well, so it is set back to c.
        SetIntField(s, QLatin1Char('n'), c);
        // Once changed, a second run finds nothing to change.
        if (s == before)
            return;
        Map.ColorList.SetStrings(i, s);
        ColorTableChanged = true;
        Memo.append(s_Color + QLatin1Char(' ') + QString::number(c) + QLatin1Char(' ') + GetFirstField(s)
                    + QStringLiteral(": ") + oldText + QStringLiteral("% -> ") + newText + QStringLiteral("% ") + s_Changed);
    });
}

void TRun::ReplaceColor(int c)
{
    Guard(QStringLiteral("ReplaceColor"), [&] {
        const QString from = Templ.Colors->GetParameterString(c);
        const int i = Map.Colors->GetColorIndex(c);
        // Nothing is done when the template lacks the colour, the map lacks it, or both entries
        // are already equal.
        if (from.isEmpty() || i < 0 || Map.ColorList.Strings(i) == from)
            return;
        Map.ColorList.SetStrings(i, from);
        ColorTableChanged = true;
        Memo.append(s_Color + QLatin1Char(' ') + QString::number(c) + QLatin1Char(' ') + GetFirstField(from)
                    + QStringLiteral(": ") + s_Changed);
    });
}

// Sets the flag when the map has a spot colour name the template lacks; names found only in the
// template do not count. Once set, it stays set and the comparison is skipped. Run turns it into a
// single line of the report.
void TRun::CheckSpotColorNames()
{
    if (SpotColorNamesDiffer || Map.SpotColorList.Count() == 0)
        return;
    QStringList names;
    for (int i = 0; i < Templ.SpotColorList.Count(); ++i)
        names.append(GetFirstField(Templ.SpotColorList.Strings(i)));
    for (int i = 0; i < Map.SpotColorList.Count(); ++i)
        if (!names.contains(GetFirstField(Map.SpotColorList.Strings(i))))
            SpotColorNamesDiffer = true;
}

// Adds a template colour at the anchor's index, or at the top when the anchor is missing. It must
// run before the symbols using the colour are inserted, as they depend on the numbers recorded
// here.
void TRun::InsertColor(int c, int anchorColor, int32_t guardingSymbol)
{
    Guard(QStringLiteral("InsertColor"), [&] {
        // The number alone proves little, since the map may use it for a colour of its own. Only
        // together with the guarding symbol does it show that the colour was added before.
        if (Map.Colors->ColorNumberExists(c) && Map.Symbols->SymList.SymbolNumberExists(guardingSymbol))
            return;
        CheckSpotColorNames();
        QString s = Templ.Colors->GetParameterString(c);
        if (s.isEmpty())
            return;
        int given = c;
        if (Map.Colors->ColorNumberExists(c)) {
            // The number is taken by another colour, which keeps it. The new one gets a free
            // number, and the pair is recorded for ChangeSymbolColorNumbers.
            given = Map.Colors->GetFirstFreeColorNumber(c);
            TemplateColors.push_back(c);
            GivenColors.push_back(given);
            SetIntField(s, QLatin1Char('n'), given);
        }
        const int at = Map.Colors->GetColorIndex(anchorColor);
        Map.Colors->InsertColor(at >= 0 ? at : 0, s);
        ColorTableChanged = true;
        Memo.append(s_Color + QStringLiteral(" (") + QString::number(given) + QLatin1Char(' ') + GetFirstField(s)
                    + QStringLiteral("): ") + (at >= 0 ? s_Added : s_AddedOnTheTopOfTheColorTable));
    });
}

void TRun::MoveColor(int c, int belowColor)
{
    Guard(QStringLiteral("MoveColor"), [&] {
        const int from = Map.Colors->GetColorIndex(c);
        const int other = Map.Colors->GetColorIndex(belowColor);
        if (from < 0 || other < 0) {
            Memo.append(s_Color + QStringLiteral(" (") + QString::number(c) + QLatin1Char(' ')
                        + (from >= 0 ? GetFirstField(Map.ColorList.Strings(from)) : QString()) + QStringLiteral("): ")
                        + s_ColorNotMoved);
            return;
        }
        // Already directly below the other colour.
        if (from == other + 1)
            return;
        const QString s = Map.ColorList.Strings(from);
        const int32_t num = Map.ColorList.GetNum(from);
        Map.ColorList.Delete(from);
        // Looked up again, because the deletion may have shifted the other colour: moving index 2
        // below index 5 leaves the other at 4, so the entry goes to 5.
        const int below = Map.Colors->GetColorIndex(belowColor) + 1;
        Map.ColorList.InsertNum(below, s, num);
        ColorTableChanged = true;
    });
}

// Runs a whole update list. The steps report their own exceptions, so this catches what is thrown
// between them, such as in the lookups the lists make themselves, and that ends the list.
void TRun::List(const char* name, void (TRun::*steps)())
{
    try {
        (this->*steps)();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(DialogName, QStringLiteral("UpdateBtnClick.") + QLatin1String(name) + QLatin1Char('!'),
                                 QStringLiteral("\r\n") + Quoted(TemplateName));
    }
}

void TRun::UpdateIsom2017_V2019()
{
    ChangeLineWidth(202000, 25);
    ChangeLineWidth(202001, 25);
    ChangePointSymbolLineWidth(202002, 20, 25);
    ChangePointSymbolLineWidth(202003, 20, 25);
    // The objects go to 205000 first; after the replacement, those left behind would be drawn with
    // the template's 206000.
    if (HasSymbolOfType(206000, stPointSym)) {
        ChangeObjects(206000, 205000, otPoint);
        ReplaceSymbol(206000, 0);
    }
    if (HasSymbolOfType(206001, stPointSym)) {
        ChangeObjects(206001, 205000, otPoint);
        RemoveSymbol(206001);
    }
    ReplaceSymbol(311000, 0);
    // Both area symbols are merged into 410000, and their objects must move before the symbols are
    // removed, or they would be left with a number that has no symbol.
    ChangeObjects(411000, 410000, otArea);
    ChangeObjects(411001, 410000, otArea);
    RemoveSymbol(411000);
    RemoveSymbol(411001);
    if (HasSymbolOfType(411002, stLineSym)) {
        ChangeObjects(411002, 410002, otLine);
        RemoveSymbol(411002);
    }
    ChangeLineColor(410002, 6);
    ChangeLineWidth(415000, 10);
    ChangeLineWidth(416001, 14);
    ChangeObjects(417001, 417000, otPoint);
    RemoveSymbol(417001);
    ReplaceSymbol(417000, 0);
    ReplaceSymbol(418000, 0);
    ChangeObjects(419001, 419000, otPoint);
    RemoveSymbol(419001);
    ReplaceSymbol(419000, 0);
    if (HasSymbolOfType(532000, stLineSym)) {
        const QString d = MapSym(532000)->GetDescription();
        // Identified by its name in one of three languages: this symbol is a different one under
        // the same number. It moves to 550000 together with its objects, which frees 532000 for
        // the template's symbol.
        if (d == QLatin1String("Schiessstand") || d == QLatin1String("Stand de tir")
            || d == QLatin1String("Poligono di tiro")) {
            RenumberSymbol(532000, 550000);
            ChangeObjects(532000, 550000, otLine);
        }
    }
    if (HasSymbolOfType(501100, stLineSym))
        ChangeObjects(501100, 532000, otLine);
    ReplaceSymbol(532000, 531000);
    ChangePartOfColorName(21, QStringLiteral("50%"), QStringLiteral("60%"));
    ChangePartOfColorName(22, QStringLiteral("20%"), QStringLiteral("30%"));
    ChangePartOfColorName(27, QStringLiteral("50%"), QStringLiteral("60%"));
    ChangePartOfColorName(28, QStringLiteral("20%"), QStringLiteral("30%"));
}

void TRun::UpdateIsom2017_V2022()
{
    ReplaceColor(13);
    ReplaceSymbol(307002, 0);
    ChangeLineColor(410002, 6);
    RenumberSymbol(513000, 513100);
    // Follows the renumbering directly, so that the objects find their symbol again.
    ChangeObjects(513000, 513100, otLine);
    ReplaceSymbol(513200, 513100);
    ReplaceColor(11);
    ChangeLineWidth(601001, 12);
    ChangeLineWidthArea(601003, 12);
    ReplaceSymbol(709000, 0);
    ReplaceSymbol(709001, 0);
    ReplaceSymbol(709003, 0);
}

void TRun::UpdateIssprom2019()
{
    // Each row gives the colour, the colour whose place it takes and the guarding symbol. The
    // first row adds colour 48 at the index of 14 unless both 48 and symbol 411002 exist. The
    // colours come first because the symbols inserted below refer to them.
    const int colours[][3] = {{48, 14, 411002}, {13, 27, 411000}, {45, 8, 512300}, {47, 50, 512314}, {46, 47, 512200}};
    for (const auto& c : colours)
        InsertColor(c[0], c[1], c[2]);
    MoveColor(26, 13);
    MoveColor(37, 15);
    ChangeColorValue(11, QStringLiteral("60"), QStringLiteral("50"));
    NewSymbolName(201000);
    ReplaceSymbol(201004, 0);
    ChangeLineWidth(202000, 30);
    ChangeLineWidth(202001, 30);
    // Where symbols follow one another, each names its predecessor as anchor, so missing ones end
    // up side by side in ascending order.
    ReplaceSymbol(202002, 202001);
    ReplaceSymbol(202003, 202002);
    InsertSymbolIfNotExists(208001, 208000);
    InsertSymbolIfNotExists(208002, 208001);
    InsertSymbolIfNotExists(208003, 208002);
    InsertSymbolIfNotExists(302001, 302000);
    UpdateSymbolIcon(406001);
    UpdateSymbolIcon(408001);
    ReplaceSymbol(410000, 0);
    ReplaceSymbol(410001, 410000);
    ReplaceSymbol(410002, 0);
    ReplaceSymbol(411000, 410002);
    ReplaceSymbol(411002, 411000);
    ChangeObjects(410000, 411000, otArea);
    ChangeObjects(410002, 411002, otLine);
    ReplaceSymbol(417000, 0);
    UpdateSymbolIcon(418000);
    UpdateSymbolIcon(419000);
    for (int32_t n : {505000, 505001, 505002, 505003})
        ChangeDoubleLineWidthLeftRight(n, 12);
    ChangeLineWidth(505004, 12);
    ChangeLineWidth(509100, 25);
    ChangeDoubleLineWidth(509100, 45);
    ChangeDoubleLineWidth(509200, 20);
    // Decided on the map's own 512.100, before the template's replaces it.
    const TBaseSym* old = MapSym(512100);
    // The objects are turned when the map had no such symbol, or had a line symbol with both
    // StartDSize and EndDSize above zero.
    const bool reverse = !old
                         || (old->IsLineSymbol() && static_cast<const TLineSym*>(old)->StartDSize > 0
                             && static_cast<const TLineSym*>(old)->EndDSize > 0);
    ReplaceSymbol(512100, 0);
    if (reverse)
        ReverseObjects(512100);
    ReplaceSymbol(512101, 512100);
    ReplaceSymbol(512200, 512101);
    ReplaceSymbol(512300, 512200);
    // Each number is anchored on the one before, from 512301 behind 512300 up to 512314 behind
    // 512313, so the order of this loop matters.
    for (int32_t n = 512301; n <= 512314; ++n)
        ReplaceSymbol(n, n - 1);
    // Needs 512310 and 512311 from the loop above, and must come before 501201 is removed and
    // 501200 gets the template's content.
    ChangeObjects(501200, 512310, otArea);
    ChangeObjects(501201, 512311, otArea);
    RemoveSymbol(501201);
    ReplaceSymbol(501200, 0);
    NewSymbolName(515000);
    NewSymbolName(518000);
    NewSymbolName(529000);
    for (int32_t n : {701000, 702000, 703000, 704000, 705000, 706000, 707000, 708000, 709000, 709001, 709002, 709003,
                      709004, 710100, 710200})
        ReplaceSymbol(n, 0);
}

void TRun::UpdateIsmtbom2022()
{
    ChangeLineColor(410002, 6);
    ChangeLineWidth(501002, 18);
    ChangeLineWidth(501100, 18);
    ChangeDoubleLineWidthLeftMiddleRight(502000, 18);
    ChangeDoubleLineWidthLeftRight(502001, 18);
    ChangeDoubleLineWidthLeftRight(502002, 18);
    ReplaceSymbol(107000, 0);
    ReplaceSymbol(404000, 0);
    ReplaceSymbol(719000, 0);
    ChangeColorValue(30, QStringLiteral("30"), QStringLiteral("35"));
    ReplaceSymbol(841000, 0);
}

// Runs the update lists for one map type and then finishes the report and the colour table. An
// unknown type runs no list.
void TRun::Run(TIofSpecification mapType)
{
    switch (mapType) {
    case spISOM2017:
        // The older list runs only while both symbols are present. It removes them itself, so a
        // later run goes straight to the 2022 list.
        if (Map.Symbols->SymList.SymbolNumberExists(411000) && Map.Symbols->SymList.SymbolNumberExists(411001))
            List("UpdateIsom2017_V2019", &TRun::UpdateIsom2017_V2019);
        List("UpdateIsom2017_V2022", &TRun::UpdateIsom2017_V2022);
        break;
    case spISSprOM2019: List("UpdateIssprom2019", &TRun::UpdateIssprom2019); break;
    case spISMTBOM2022: List("UpdateIsmtbom2022", &TRun::UpdateIsmtbom2022); break;
    default: break;
    }
    if (SpotColorNamesDiffer)
        Memo.append(s_SpotColors + QStringLiteral(": ") + s_TheSpotColorNamesAreDifferent);
    // The steps only change the table in memory and set the flag; it is written here once, after
    // all of them.
    if (ColorTableChanged)
        Map.SavePStringList(Map.ColorList, ColorRecType);
}

}
