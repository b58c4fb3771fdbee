// KmdServices.cpp — what the document answers about the map it holds: symbol
// records by number, colours of the colour table, the map extent and the
// visible rectangle, the shift of a map-file background map, import layers,
// and the conversion between objects and symbol elements for the symbol editor.
#include <cmath>
#include <fstream>
#include <QHash>

#include "languages/Strings.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdParts.h"
#include "foundation/Compress.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/CalcColors.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/ImageObjects.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "geometry/Calc.h"

namespace {

// Answers questions about the map a TKmd holds and turns objects into symbol elements and back.
// Symbol questions go to the symbol list or through GetSymInfo, colour questions scan the strings
// of ColorList by their n field, and the extent is joined from the boxes in the object index. The
// functions for import layers, layers and symbol elements work on CurrentKmd instead of a document
// passed in. The element conversions pass objects through the shared edit object LMain, so its
// former content is replaced while they run. SetKmdBackgroundMapOffsetShift has to set the shift
// before the functions that move objects or extents by it are used.
constexpr int HelpOutOfMemory = 1297;
constexpr int32_t MapExtentStart = 256000;
constexpr int32_t MapExtentBorder = 12800;   // 0.5 mm
constexpr int64_t CoordinateRange = 1024000000;


// The symbols a favourite or tree command works on: the active one, or all
// selected ones when none is active.
std::vector<int> ChosenSymbols(TSymbols& symbols)
{
    std::vector<int> chosen;
    // An active index beyond the list is not used; the scan of the Selected flags below then
    // decides. The result holds list indexes, not symbol numbers.
    if (symbols.IsOneSymbolSelected() && symbols.SymIndex < symbols.SymList.Count()) {
        chosen.push_back(symbols.SymIndex);
        return chosen;
    }
    for (int i = 0; i < symbols.SymList.Count(); ++i)
        if (symbols.SymList.GetSym(i)->Selected)
            chosen.push_back(i);
    return chosen;
}

int32_t TCmykToInt(const TCmyk& c)
{
    // Cyan takes the lowest byte and black the highest: 1, 2, 3, 4 become 0x04030201. The shifts
    // are done unsigned, so a black value of 128 or more does not run into the sign bit.
    return int32_t(uint32_t(c.cyan) | uint32_t(c.magenta) << 8 | uint32_t(c.yellow) << 16 | uint32_t(c.black) << 24);
}

uint64_t WorkingSetBytes()
{
    // Linux lists the resident memory of the process here in kB. Where the file cannot be opened
    // the loop does not run and the answer is 0.
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            uint64_t kb = 0;
            status >> kb;
            return kb * 1024;
        }
        // Drops the rest of the line, so the next word read is again the key at a line's start.
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

}

// ---- symbols

bool TKmd::GetSymInfo(int32_t n, const TBaseSym*& record)
{
    // Each way out below sets a record, so a caller gets one to read even when the result is
    // false; false tells that it stands for an unknown symbol.
    record = nullptr;
    try {
        if (n >= symThematicObject && n <= symGraphicObject) {
            // Objects without a symbol: a record made from the edit object.
            TBaseSym& r = *PseudoSymbol();
            // Reset before it is filled, so nothing from an earlier object without a symbol stays
            // in it.
            r = TBaseSym{};
            r.Size = int32_t(sizeof(TBaseSym));
            r.SymNum = n;
            r.Otp = MainObjectIndex.ObjType;
            // Inside the symbol editor a graphic object has status 0 whatever the display settings
            // say; elsewhere the j field of DisplayPar decides.
            if (n == symGraphicObject)
                r.Status = Symbols->SymEditor ? 0 : uint8_t(GetIntField(DisplayPar, QLatin1Char('j'), 0));
            else if (n == symImageObject)
                r.Status = uint8_t(ImageObjects->Status);
            else if (n == symLayoutObject)
                r.Status = uint8_t(GetIntField(DisplayPar, QLatin1Char('l'), 0));
            if (n == symGraphicObject) {
                r.nColors = 1;
                r.Colors[0] = int16_t(LMain.Col);
            }
            // Half the drawn width, with 1 added because the integer division rounds down: a
            // circle with DiamFlags 300 and LineWidth 21 gives 321 / 2 + 1 = 161.
            if (LMain.Otp == otCircle)
                r.Extent = (LMain.DiamFlags + LMain.LineWidth) / 2 + 1;
            else if (LMain.Otp == otDot)
                r.Extent = LMain.DiamFlags / 2 + 1;
            else
                r.Extent = LMain.LineWidth / 2 + 1;
            record = &r;
            return true;
        }
        // The sorted table with its cached position, never a scan of the list.
        if (n >= 0)
            if (const TBaseSym* found = SymInfoLookups ? SymInfoLookups->Find(n) : Symbols->FindSymbol(n)) {
                record = found;
                return true;
            }
        PBaseSym unknown = UnknownSymbol();
        // Read anew on each call, so a change of the display setting takes effect at the next
        // lookup.
        unknown->Status = uint8_t(GetIntField(DisplayPar, QLatin1Char('i'), 0));
        record = unknown;
        return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmd.GetSymInfo: sym=") + QString::number(n), QLatin1Char('\n') + ExceptionText(e));
        record = UnknownSymbol();
        return false;
    }
}

QString TKmd::GetSymbolNumberAndDescription(int32_t n)
{
    switch (n) {
    case symThematicObject: return s_ThematicObject;
    case symLayoutObject: return s_LayoutObject;
    case symImageObject: return s_ImageObject;
    case symGraphicObject: return s_GraphicObject;
    case -1: return s_Undefined;
    default: break;
    }
    // Negative numbers not named above skip the lookup and end in the text for an unknown symbol.
    if (const TBaseSym* found = n >= 0 ? Symbols->FindSymbol(n) : nullptr)
        return found->GetNumberAndDescription();
    return SymToStr(n) + QLatin1Char(' ') + s_UnknownSymbol;
}

bool TKmd::SymbolExists(int32_t n) { return Symbols->SymList.SymbolNumberExists(n); }

bool TKmd::GetSymbolFromSymNumber(int32_t n, const TBaseSym*& record)
{
    record = nullptr;
    try {
        const int i = Symbols->SymList.GetSymbolIndexBySymbolNumber(n);
        if (i < 0)
            return false;
        record = Symbols->SymList.GetSym(i);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmd.GetSymbolFromSymNumber"), QLatin1Char('\n') + ExceptionText(e));
        return false;
    }
}

uint8_t TKmd::GetSymOtp(int32_t n)
{
    // Negative numbers are not looked up, so objects without a symbol get 0 here, just as unknown
    // symbols do.
    const TBaseSym* sym = n >= 0 ? Symbols->FindSymbol(n) : nullptr;
    return sym ? sym->Otp : 0;
}

int32_t TKmd::GetSymExtent(int32_t n)
{
    const TBaseSym* sym = n >= 0 ? Symbols->FindSymbol(n) : nullptr;
    return sym ? sym->Extent : 0;
}

QString TKmd::GetSymDescription(int32_t n)
{
    const TBaseSym* sym = n >= 0 ? Symbols->FindSymbol(n) : nullptr;
    return sym ? sym->GetDescription() : QStringLiteral("-");
}

QString TKmd::GetColorString(const TZelkObject& object)
{
    if (object.Sym == 0 || object.Sym == -1)
        return QStringLiteral("-");
    // These objects carry their CMYK value packed in Col itself, so the colour table is not asked.
    if (object.Sym == symImageObject || object.Sym == symLayoutObject)
        return Calc::CmykToString(object.Col, false, true);
    const TBaseSym* sym = nullptr;
    if (!GetSymInfo(object.Sym, sym))
        return QString();
    // With several colours, or none, there is no single CMYK value to show, so the colour numbers
    // are listed instead.
    if (sym->nColors != 1)
        return sym->GetColorNumbersString();
    // A graphic object's record is made from the edit object; take the asked one's colour.
    const int32_t number = object.Sym == symGraphicObject ? object.Col : sym->Colors[0];
    TCmyk cmyk{};
    return GetColorInfo(number, cmyk) ? Calc::CmykToString(TCmykToInt(cmyk), false, true) : QString();
}

bool TKmd::IsSymbolSelected(int32_t n)
{
    TSymList& list = Symbols->SymList;
    if (list.IsEmpty())
        return false;
    // While one symbol is active, only that one counts as selected; the Selected flags of the
    // others are not looked at.
    if (Symbols->IsOneSymbolSelected())
        return Symbols->SymIndex < list.Count() && list.GetSym(Symbols->SymIndex)->SymNum == n;
    const int i = list.GetSymbolIndexBySymbolNumber(n);
    return i >= 0 && list.GetSym(i)->Selected;
}

bool TKmd::IsOneSymbolSelectedOrSymEditorOrEditLayout()
{
    return Symbols->IsOneSymbolSelected() || Symbols->SymEditor || EditLayout;
}

bool TKmd::IsNotSymEditorOrEditLayout() { return !Symbols->SymEditor && !EditLayout; }

bool TKmd::ValidateObjectType(uint8_t objectType, uint8_t symbolType)
{
    // The exception works one way only: a formatted text object may have an unformatted text
    // symbol, but not the reverse.
    return objectType == symbolType || (objectType == otFormattedText && symbolType == otUnformattedText);
}

void TKmd::AddToSymbolFavorites()
{
    for (int i : ChosenSymbols(*Symbols)) {
        // Each symbol is saved straight after its own change, by its index in the list.
        Symbols->SymList.GetSym(i)->AddToSymbolFavorites();
        Symbols::SaveSymbol(this, i, false);
    }
}

void TKmd::RemoveFromSymbolFavorites()
{
    for (int i : ChosenSymbols(*Symbols)) {
        Symbols->SymList.GetSym(i)->RemoveFromSymbolFavorites();
        Symbols::SaveSymbol(this, i, false);
    }
}

bool TKmd::IsSymbolInSymbolFavorites(bool bAllSelectedSymbols)
{
    TSymList& list = Symbols->SymList;
    // With one active symbol its own state is the answer, and bAllSelectedSymbols makes no
    // difference.
    if (Symbols->IsOneSymbolSelected())
        return Symbols->SymIndex < list.Count() && list.GetSym(Symbols->SymIndex)->IsInSymbolFavorites();
    // These starting values also decide the case of no selected symbol: true when asked about all,
    // false when asked about any.
    bool all = true, any = false;
    for (int i = 0; i < list.Count(); ++i) {
        const TBaseSym* sym = list.GetSym(i);
        if (!sym->Selected)
            continue;
        all = all && sym->IsInSymbolFavorites();
        any = any || sym->IsInSymbolFavorites();
    }
    return bAllSelectedSymbols ? all : any;
}

void TKmd::RemoveFromSymbolTree()
{
    for (int i : ChosenSymbols(*Symbols)) {
        TBaseSym* sym = Symbols->SymList.GetSym(i);
        // With group -1 the symbol leaves all its groups; otherwise only the group set in
        // SymTreeGroup, and its other memberships stay.
        if (Symbols->SymTreeGroup == -1)
            sym->DeleteAllSymbolTreeGroups();
        else
            sym->DeleteSymbolTreeGroup(Symbols->SymTreeGroup);
        Symbols::SaveSymbol(this, i, false);
    }
}

void TKmd::RemoveGroupDuplicatesFromSymbolTree()
{
    try {
        TNumStringList& tree = Symbols->SymTreeList;
        // Going backwards, a deletion does not move the entries still to be visited, and the first
        // entry of a name is the one that stays. With A, B, A the entry at 2 matches the one at 0
        // and goes; entry 0 has nothing before it and needs no check.
        for (int i = tree.Count() - 1; i >= 1; --i) {
            const QString name = GetFirstField(tree.Strings(i));
            bool duplicate = false;
            for (int j = 0; j < i && !duplicate; ++j)
                duplicate = GetFirstField(tree.Strings(j)) == name;
            if (!duplicate)
                continue;
            // Read before the entry is deleted, as the number stands in its text.
            const int32_t group = GetIntField(tree.Strings(i), QLatin1Char('g'), -1);
            tree.Delete(i);
            // Symbols lose the deleted group but are not moved to the entry of the same name that
            // stays. Only those for which the removal reports true are saved.
            if (group > 0)
                for (int s = 0; s < Symbols->SymList.Count(); ++s)
                    if (Symbols->SymList.GetSym(s)->DeleteSymbolTreeGroup(group))
                        Symbols::SaveSymbol(this, s, false);
        }
        SavePStringList(tree, 15);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmd.RemoveGroupDuplicatesFromSymbolTree"), QLatin1Char('\n') + ExceptionText(e));
    }
}

bool TKmd::IsSelectedSymbolInSymbolTree()
{
    TSymList& list = Symbols->SymList;
    // An active symbol outside the tree does not end the search; the Selected flags are still
    // looked through.
    if (Symbols->IsOneSymbolSelected() && Symbols->SymIndex < list.Count()
        && list.GetSym(Symbols->SymIndex)->GetFirstSymbolTreeGroup() > 0)
        return true;
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetSym(i)->Selected && list.GetSym(i)->GetFirstSymbolTreeGroup() > 0)
            return true;
    return false;
}

// ---- colours

bool TKmd::ColorExists(int32_t number)
{
    // An entry without an n field reads as number 0, here and in the other searches by number.
    for (int i = 0; i < ColorList.Count(); ++i)
        if (GetIntField(ColorList.Strings(i), QLatin1Char('n'), 0) == number)
            return true;
    return false;
}

bool TKmd::GetColorInfo(int position, int32_t& number, TCmyk& cmyk)
{
    // This form takes a place in the table, which the caller must keep within the list, and gives
    // back the colour number found there. The form with two arguments searches by number instead.
    const QString& s = ColorList.Strings(position);
    number = GetIntField(s, QLatin1Char('n'), 0);
    cmyk = GetCmykField(s);
    return true;
}

bool TKmd::GetColorInfo(int position, int32_t& number, TCmykFloat& cmyk)
{
    const QString& s = ColorList.Strings(position);
    number = GetIntField(s, QLatin1Char('n'), 0);
    cmyk = GetCmykFloatField(s);
    return true;
}

bool TKmd::GetColorInfo(int32_t number, TCmyk& cmyk)
{
    // The first entry with the number wins. When there is none, cmyk keeps what the caller put in
    // it.
    for (int i = 0; i < ColorList.Count(); ++i)
        if (GetIntField(ColorList.Strings(i), QLatin1Char('n'), 0) == number) {
            cmyk = GetCmykField(ColorList.Strings(i));
            return true;
        }
    return false;
}

int32_t TKmd::GetColorOpaque(int32_t number)
{
    // An entry without a t field and an unknown colour both count as fully opaque, 100. Values
    // outside the range are pulled in, so 130 becomes 100 and -5 becomes 0.
    for (int i = 0; i < ColorList.Count(); ++i)
        if (GetIntField(ColorList.Strings(i), QLatin1Char('n'), 0) == number)
            return std::clamp(GetIntField(ColorList.Strings(i), QLatin1Char('t'), 100), 0, 100);
    return 100;
}

QString TKmd::GetColorName(int32_t number)
{
    for (int i = 0; i < ColorList.Count(); ++i)
        if (GetIntField(ColorList.Strings(i), QLatin1Char('n'), 0) == number)
            return GetFirstField(ColorList.Strings(i));
    return QString();
}

bool TKmd::GetSpotColorPerc(int position, int spotPosition, int32_t& perc)
{
    perc = 0;
    if (!ColorList.InRange(position) || !SpotColorList.InRange(spotPosition))
        return false;
    const QString& s = ColorList.Strings(position);
    // The tabs and field letters on both sides make the name match as a whole: a spot colour Red
    // does not match an entry for Red 2.
    const QString pair = QStringLiteral("\ts") + GetFirstField(SpotColorList.Strings(spotPosition)) + QStringLiteral("\tp");
    const qsizetype at = s.indexOf(pair);
    if (at < 0)
        return false;
    // Only the fields from this spot colour's name on: its own p comes first.
    const double value = GetFloatField(s.mid(at), QLatin1Char('p'), 101);
    // perc counts in half percent: 37.5 becomes 75. An unreadable or missing value reads as 101,
    // becomes 202 and so fails the range check below.
    perc = Calc::RoundToInt32(value * 2);
    return perc >= 0 && perc <= 200;
}

bool TKmd::AddColorTop(QString s, int32_t& number)
{
    const QString name = GetFirstField(s);
    // A colour with the same number and name is already there: nothing is added, and the caller
    // may go on using the number.
    for (int i = 0; i < ColorList.Count(); ++i)
        if (GetIntField(ColorList.Strings(i), QLatin1Char('n'), 0) == number && GetFirstField(ColorList.Strings(i)) == name)
            return true;
    // The number belongs to another colour, so the next free one is taken: with 5 and 6 in use, 5
    // becomes 7. The caller gets it back through the reference and must use it from then on.
    while (ColorExists(number))
        ++number;
    SetIntField(s, QLatin1Char('n'), number);
    ColorList.InsertNum(0, s, -1);
    return SavePStringList(ColorList, ColorRecType);
}

bool TKmd::IsColorUsedInSymbols(int position)
{
    try {
        const int32_t number = GetIntField(ColorList.Strings(position), QLatin1Char('n'), 0);
        TOSym walk;
        for (int i = 0; i < Symbols->SymList.Count(); ++i) {
            // One walker serves the whole loop; it is only pointed at each symbol in turn and
            // asked whether the colour occurs in it.
            walk.Data = Symbols->SymList.GetSym(i);
            if (walk.ColorUsed(number))
                return true;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmd.IsColorUsedInSymbols"), QLatin1Char('\n') + ExceptionText(e));
    }
    return false;
}

bool TKmd::IsColorUsedInMap(int position)
{
    TSymList& list = Symbols->SymList;
    bool used = false;
    try {
        const int32_t number = GetIntField(ColorList.Strings(position), QLatin1Char('n'), 0);
        // Marks the symbols to be checked, so a colour that occurs only in unmarked symbols does
        // not count as used. The marks are shared state in the symbol list and have to be taken
        // off again before returning.
        list.MarkAllUsed();
        TOSym walk;
        for (int i = 0; i < list.Count() && !used; ++i) {
            PBaseSym sym = list.GetSym(i);
            if (!sym->IsStatusMarked())
                continue;
            walk.Data = sym;
            used = walk.ColorUsed(number);
        }
        // Graphic objects have no symbol in the list, so their colour is compared from the index
        // itself. Object numbers start at 1. The status range takes in objects deleted for undo,
        // whose colour is needed when they come back.
        for (uint32_t l = 1; l <= nIndex && !used && !UserAbort; ++l) {
            const TObjectIndex* e = Entry(l);
            used = e && e->Len != 0 && e->Status >= isNormal && e->Status <= isDeletedForUndo
                   && e->Sym == symGraphicObject && e->Color == number;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmd.IsColorUsedInMap"), QLatin1Char('\n') + ExceptionText(e));
        used = false;
    }
    // Stands after the catch block, so the marks also go when the search failed.
    list.UnmarkAll();
    return used;
}

// ---- extent and view

bool TKmd::MapExtent(LRect& rc, bool clampToDrawingArea)
{
    const bool symbolEditor = Symbols->SymEditor;
    // The starting box counts only when no object is found. Outside the symbol editor it reaches
    // 256000 units, 10 mm, to each side, so an empty map still has an area to show.
    if (symbolEditor)
        rc = {0, 0, 0, 0};
    else
        rc = {-MapExtentStart, -MapExtentStart, MapExtentStart, MapExtentStart};
    bool joined = false;
    TSymbolLookups symbols(*Symbols);
    for (uint32_t b = 0; b < GetNumberOfObjectIndexLists(); ++b) {
        const TObjectIndexBlock* block = Block(b);
        if (!block || block->nBlockObj <= 0)
            continue;
        // The last block is usually only partly filled: with nIndex 300, block 1 is read for p
        // below 44.
        for (uint32_t p = 0; p < 256 && b * 256 + p < nIndex; ++p) {
            const TObjectIndex& e = block->TableObjectIndex[p];
            if (e.Len == 0 || e.Status != isNormal)
                continue;
            // Objects whose symbol is hidden are left out. Objects without a symbol, and those
            // whose symbol is not found, still count.
            if (e.Sym >= 0)
                if (const TBaseSym* sym = symbols.Find(e.Sym); sym && !sym->IsStatusVisible())
                    continue;
            // The first object replaces the starting box instead of joining it; otherwise a map
            // far from the origin would stretch back to it.
            if (!joined)
                rc = e.rc;
            else
                LRectUnion(rc, e.rc);
            joined = true;
        }
    }
    // The sketch layer gets the box so far as its start. From here on the result is true even for
    // a map without objects; false is left to an empty symbol editor.
    if (!symbolEditor) {
        LRect sketch;
        if (KmdParts::SketchExtentHook)
            KmdParts::SketchExtentHook(*this, sketch, rc);
        else
            sketch = rc;
        if (!joined)
            rc = sketch;
        else
            LRectUnion(rc, sketch);
        joined = true;
    }
    const int64_t limit = clampToDrawingArea ? DrawingAreaMax : CoordinateRange;
    // An edge out of range on either side goes to the limit of its own side: a left edge far
    // beyond the positive limit becomes -limit, not +limit. The box then grows too large rather
    // than turning inside out.
    auto lower = [&](int64_t v) { return int32_t(v < -limit || v > limit ? -limit : v); };
    auto upper = [&](int64_t v) { return int32_t(v < -limit || v > limit ? limit : v); };
    // The border is added in 64 bits, so an edge near the end of the 32-bit range is judged by its
    // true value and does not wrap first. An empty map without a sketch comes out as 268800 to
    // each side.
    rc = {lower(int64_t(rc.x1) - MapExtentBorder), lower(int64_t(rc.y1) - MapExtentBorder),
          upper(int64_t(rc.x2) + MapExtentBorder), upper(int64_t(rc.y2) + MapExtentBorder)};
    return joined;
}

bool TKmd::CheckMapExtentInsideDrawingArea()
{
    LRect rc;
    MapExtent(rc, true);
    // Only a map in real-world coordinates is moved by the shift; other maps are judged where they
    // lie.
    if (ScaleCs->IsRealWorldCord)
        AdjustMapExtent2OffsetShift(rc);
    auto inside = [](int32_t v) { return v >= DrawingAreaMin && v <= DrawingAreaMax; };
    return inside(rc.x1) && inside(rc.y1) && inside(rc.x2) && inside(rc.y2);
}

LRect TKmd::GetCurrentView(int32_t borderPixels)
{
    int32_t w = 0, h = 0;
    if (CurrentWorkWindowSizeHook)
        CurrentWorkWindowSizeHook(w, h);
    const TPoint c = View->Offset;
    // Written as a negated comparison so that a zoom that is not a number also ends here. The
    // answer is then the centre alone, a rectangle without size.
    if (!(ZoomX > 0) || ZoomY == 0)
        return {c.x, c.y, c.x, c.y};
    // Half the window in map units, less the border on both sides: 1000 pixels with a border of 50
    // at zoom 0.5 give 900 / 0.5 / 2 = 900. The vertical zoom is used without its sign, which
    // would swap top and bottom.
    const int32_t hw = Calc::RoundToInt32((w - 2.0 * borderPixels) / ZoomX / 2);
    const int32_t hh = Calc::RoundToInt32((h - 2.0 * borderPixels) / std::fabs(ZoomY) / 2);
    return {Calc::Wrap32(int64_t(c.x) - hw), Calc::Wrap32(int64_t(c.y) - hh), Calc::Wrap32(int64_t(c.x) + hw),
            Calc::Wrap32(int64_t(c.y) + hh)};
}

bool TKmd::IsNewKmdMapOffset()
{
    // A map without real-world coordinates, or no current map to compare with, counts as not new.
    if (!ScaleCs->IsRealWorldCord || !CurrentKmd)
        return false;
    const TScaleAndCooSystem& cur = *CurrentKmd->ScaleCs;
    return ScaleCs->RealWorldOfsX != cur.RealWorldOfsX || ScaleCs->RealWorldOfsY != cur.RealWorldOfsY
           || ScaleCs->RealWorldAngle != cur.RealWorldAngle;
}

bool TKmd::IsNewKmdMapGrid()
{
    return CurrentKmd && ScaleCs->RealWorldGridDistance != CurrentKmd->ScaleCs->RealWorldGridDistance;
}

void TKmd::AdjustMapExtent2OffsetShift(LRect& rc)
{
    // The shift is measured along the real-world axes, so the map's own rotation is taken off
    // first. The last step turns to the current map's angle: with 10 degrees here and 4 there,
    // OffsetShiftAngle is 6, and the turns are -10 and then 10 - 6 = 4.
    LRectRotateByDegrees(rc, -ScaleCs->RealWorldAngle);
    LRectShift(rc, OffsetShiftX & CoordinateMask, OffsetShiftY & CoordinateMask, false);
    LRectRotateByDegrees(rc, ScaleCs->RealWorldAngle - OffsetShiftAngle);
}

// Working object of KmdBackgroundMapAdjust, which moves it in place; it must hold the object to be
// adjusted before each call.
TZelkObject KmdBackgroundObject;

bool TKmd::KmdBackgroundMapAdjust()
{
    try {
        TZelkObject& o = KmdBackgroundObject;
        const TBaseSym* sym = nullptr;
        // An unknown symbol counts as not rotated. The flag goes into both turns below, so that
        // they treat the object alike.
        const bool rotated = GetSymInfo(o.Sym, sym) && sym->IsRotatedSymbol();
        o.RotateByAngle(-ScaleCs->RealWorldAngle, rotated, false);
        o.Shift(OffsetShiftX, OffsetShiftY, false);
        o.RotateByAngle(ScaleCs->RealWorldAngle - OffsetShiftAngle, rotated, false);
        const uint32_t n = o.GetNumberOfCoordinates();
        if (n == 0)
            return false;
        // Only the bits of CoordinateMask enter the box; the other bits of a stored coordinate are
        // not part of its position.
        LRect rc{o.Poly[0].x & CoordinateMask, o.Poly[0].y & CoordinateMask, o.Poly[0].x & CoordinateMask,
                 o.Poly[0].y & CoordinateMask};
        for (uint32_t i = 1; i < n; ++i)
            LRectIncludePoint(rc, {o.Poly[i].x & CoordinateMask, o.Poly[i].y & CoordinateMask});
        // Stored before the range test, so the index entry holds the moved box even when the
        // result is false.
        MainObjectIndex.rc = rc;
        return rc.x1 >= DrawingAreaMin && rc.y1 >= DrawingAreaMin && rc.x2 <= DrawingAreaMax && rc.y2 <= DrawingAreaMax;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmd.KmdBackgroundMapAdjust"), QLatin1Char('\n') + ExceptionText(e));
        return false;
    }
}

namespace {

// Two maps kilometres apart (one in national grid coordinates, one without)
// are an ordinary case, not a failure: a distance beyond the drawing area
// becomes a shift that moves every object out of it, so nothing is drawn
// there, and the sums with coordinates still fit in 32 bits.
int32_t OffsetShiftOf(const TScaleAndCooSystem& current, double metres)
{
    // The full width of the drawing area: a shift of this size carries an object from one edge to
    // the other or past it.
    constexpr int32_t beyond = DrawingAreaMax - DrawingAreaMin;
    if (current.MapScale <= 0 || std::isnan(metres))
        return 0;
    // Metres on the ground to map units, 25600 to the millimetre: 100 m at scale 10000 are 10 mm,
    // so 256000 units. Kept as a double so that huge distances can be compared before anything is
    // converted to 32 bits.
    const double units = metres / current.MapScale * 2.56e7;
    if (units >= beyond)
        return beyond;
    if (units <= -beyond)
        return -beyond;
    return RealWorldDistance2Zelk(current, metres);
}

}

void SetKmdBackgroundMapOffsetShift(TKmd* Kmd)
{
    if (!Kmd)
        return;
    try {
        // The current map is its own reference, and without one there is nothing to measure
        // against. The old shift is cleared, since it may date from when another map was current.
        if (Kmd == CurrentKmd || !CurrentKmd) {
            Kmd->OffsetShiftX = 0;
            Kmd->OffsetShiftY = 0;
            Kmd->OffsetShiftAngle = 0;
            return;
        }
        const TScaleAndCooSystem& own = *Kmd->ScaleCs;
        const TScaleAndCooSystem& cur = *CurrentKmd->ScaleCs;
        // Own offset less that of the current map, in the current map's scale: 500200 against
        // 500000 is 200 m, which at scale 10000 gives 512000 units.
        Kmd->OffsetShiftX = OffsetShiftOf(cur, double(own.RealWorldOfsX) - cur.RealWorldOfsX);
        Kmd->OffsetShiftY = OffsetShiftOf(cur, double(own.RealWorldOfsY) - cur.RealWorldOfsY);
        Kmd->OffsetShiftAngle = own.RealWorldAngle - cur.RealWorldAngle;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmd.SetKmdBackgroundMapOffsetShift"), QLatin1Char('\n') + ExceptionText(e));
    }
}

// ---- other services

QString TKmd::GetViewModeAsString()
{
    switch (View->ViewMode) {
    case 0: return s_ViewNormalMode;
    case 1: return s_ViewSpotColorMode;
    case 2: return s_ViewDraftMode;
    case 3: return s_BackgroundFavorites;
    default: return QString();
    }
}

int32_t TKmd::GetProgressBarSteps(int32_t nSteps)
{
    // Without a step count the whole number of objects is one step. Both results are at least 1,
    // so callers can divide by them: 1000 objects in 20 steps give 50, and 5 objects in 20 steps
    // give 1 instead of 0.
    if (nSteps <= 0)
        return std::max<int32_t>(1, int32_t(nIndex));
    return std::max<int32_t>(1, int32_t(nIndex / uint32_t(nSteps)));
}

void TKmd::CalculateExtent(TZelkObject& object)
{
    // The layout writes the box into the four points after the anchor; an
    // object without them keeps its text there, which the box would overwrite.
    if (object.Otp == otUnformattedText && object.nItem >= 5 && CalculateTextExtentHook)
        CalculateTextExtentHook(*this, object);
}

namespace {

// The import layers by name, rebuilt when the list changed: an import of many
// layer values looks one up per object.
struct TImpLayerLookup {
    // List and Version together tell which state of which list the look-up was built from; the
    // pointer is only compared and does not own the list.
    const TNumStringList* List = nullptr;
    uint64_t Version = 0;
    QHash<QString, int32_t> Numbers;   // the first entry of a name with a number above 0
    // The highest number in the list, 0 when it is empty; a new layer gets the next one.
    int32_t Highest = 0;
};

TImpLayerLookup& ImpLayerLookup(const TNumStringList& list)
{
    // One look-up serves all documents, so switching between two lists rebuilds it each time. The
    // reference handed out shows the new content after such a rebuild.
    static TImpLayerLookup lookup;
    if (lookup.List == &list && lookup.Version == list.Version())
        return lookup;
    lookup.List = &list;
    lookup.Version = list.Version();
    lookup.Numbers.clear();
    lookup.Highest = 0;
    // From the back, so that the first entry of a name wins, as a scan from the front finds it.
    for (int i = list.Count() - 1; i >= 0; --i) {
        const QString& s = list.Strings(i);
        const int32_t number = GetIntField(s, QLatin1Char('n'), 0);
        if (number > 0)
            lookup.Numbers.insert(GetFirstField(s), number);
        lookup.Highest = std::max(lookup.Highest, number);
    }
    return lookup;
}

}  // namespace

int32_t GetImpLayerNumber(const QString& name, bool add)
{
    TKmd* kmd = CurrentKmd;
    // Blanks around the name are dropped before the search and are not stored with a new layer.
    // The answer 0 stands for no layer.
    const QString wanted = name.trimmed();
    if (!kmd || wanted.isEmpty())
        return 0;
    TImpLayerLookup& lookup = ImpLayerLookup(kmd->ImpLayerList);
    if (const auto it = lookup.Numbers.constFind(wanted); it != lookup.Numbers.constEnd())
        return *it;
    if (!add || lookup.Highest >= MaxImpLayerNumber)
        return 0;
    // Numbers left free in between are not reused: after 1, 2 and 5 comes 6.
    const int32_t number = lookup.Highest + 1;
    const QString s = wanted + QStringLiteral("\tn") + QString::number(number);
    // The string goes into the document first; if that fails, the list and the look-up stay as
    // they were.
    const int32_t n = kmd->AppendParString(s, 13, 0);
    if (n < 0)
        return 0;
    // Compared before AddNum puts in our entry, so that a change made to the list by
    // AppendParString is noticed. In that case the look-up keeps its old version and is rebuilt on
    // the next call.
    const bool current = lookup.Version == kmd->ImpLayerList.Version();
    kmd->ImpLayerList.AddNum(s, n);
    // Our own entry at the end: the look-up stays whole without a rebuild.
    if (current && lookup.List == &kmd->ImpLayerList) {
        lookup.Numbers.insert(wanted, number);
        lookup.Highest = number;
        lookup.Version = kmd->ImpLayerList.Version();
    }
    return number;
}

int32_t GetImpLayerListIndex(int32_t number)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || number < 1)
        return -1;
    const TNumStringList& list = kmd->ImpLayerList;
    // Layers numbered in sequence lie at their number less one, layer 5 at index 4, so that place
    // is tried first. The entry's own number is checked, because deleted or reordered layers break
    // the sequence.
    if (list.Count() >= number && GetIntField(list.Strings(number - 1), QLatin1Char('n'), 0) == number)
        return number - 1;
    for (int i = list.Count() - 1; i >= 0; --i)
        if (GetIntField(list.Strings(i), QLatin1Char('n'), 0) == number)
            return i;
    return -1;
}

int32_t GetLayerIndexByName(const QString& name)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return -1;
    try {
        constexpr int32_t layersRecType = 35;
        const TNumStringList* layers = kmd->OwnedPStringList(layersRecType);
        if (!layers)
            return -1;
        const TNumStringList& list = *layers;
        // Gives back the n field of the first entry with this name, not its place in the list, and
        // -1 when the entry has no such field. The name must match exactly; blanks are not trimmed
        // here.
        for (int i = 0; i < list.Count(); ++i)
            if (GetFirstField(list.Strings(i)) == name)
                return GetIntField(list.Strings(i), QLatin1Char('n'), -1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GetLayerIndexByName: ") + name, QLatin1Char('\n') + ExceptionText(e));
    }
    return -1;
}

// ---- symbol-editor objects

namespace {

// Calls f for every normal object read into LMain, then reads back the
// object that was current before, when it is still live.
template <typename F>
bool ForEachSymEditObject(TKmd& kmd, F f)
{
    const uint32_t before = MainObjectIndex.Index;
    bool changed = false;
    for (uint32_t b = 0; b < kmd.GetNumberOfObjectIndexLists(); ++b) {
        const TObjectIndexBlock* block = kmd.Block(b);
        if (!block || block->nBlockObj <= 0)
            continue;
        for (uint32_t p = 0; p < 256 && b * 256 + p < kmd.nIndex; ++p) {
            const TObjectIndex& e = block->TableObjectIndex[p];
            if (e.Len == 0 || e.Status != isNormal)
                continue;
            changed = true;
            // Object numbers start at 1: place 0 in block 1 is object 257. An unreadable object
            // ends the walk by an exception, which the callers catch and report.
            if (!kmd.GetObject(b * 256 + p + 1, LMain, false))
                throw std::runtime_error("object not readable");
            f();
        }
    }
    // Needed only when an object was read, since otherwise LMain still holds what it held. The
    // former object is checked to be in the index and live before it is read again.
    if (changed && before != 0 && before <= kmd.nIndex)
        if (const TObjectIndex* e = kmd.Entry(before); e && e->IsLive())
            kmd.GetObject(before, LMain, false);
    return true;
}

}

int32_t GetSymEditLen()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || kmd->nIndex == 0)
        return 0;
    int32_t units = 0;
    try {
        // Counted in units of 8 bytes, two for the head of an element and one for each coordinate:
        // a line of 3 points takes 5 units, 40 bytes.
        ForEachSymEditObject(*kmd, [&] { units += int32_t(LMain.nItem) + 2; });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Index.GetSymEditLen"), QLatin1Char('\n') + ExceptionText(e));
    }
    return units;
}

void GetSymEditObjects(std::vector<uint8_t>& buffer)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || kmd->nIndex == 0)
        return;
    try {
        ForEachSymEditObject(*kmd, [&] {
            // An element counts its coordinates in 16 bits.
            const uint32_t n = std::min<uint32_t>(LMain.nItem, 32767);
            TSymElt elt{};
            switch (LMain.Otp) {
            case otLine: elt.stType = seLine; break;
            case otArea: elt.stType = seArea; break;
            case otCircle: elt.stType = seCircle; break;
            case otDot: elt.stType = seDot; break;
            default: break;
            }
            elt.stColor = int16_t(LMain.Col);
            elt.stLineWidth = LMain.LineWidth;
            // DiamFlags goes into both fields, as flags for a line and as diameter for a circle or
            // dot. SymbolElementsToObjects picks the matching one by type when it reads the
            // element back.
            elt.stFlags = uint16_t(LMain.DiamFlags);
            elt.stDiameter = LMain.DiamFlags;
            elt.stnPoly = int16_t(n);
            // New elements follow whatever the buffer already holds. An offset is kept instead of
            // a pointer, as the resize may move the buffer.
            const size_t at = buffer.size();
            buffer.resize(at + sizeof(TSymElt) + n * sizeof(TPoint));
            std::memcpy(buffer.data() + at, &elt, sizeof elt);
            if (n > 0)
                std::memcpy(buffer.data() + at + sizeof elt, LMain.Poly.data(), n * sizeof(TPoint));
        });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Index.GetSymEditObjects"), QLatin1Char('\n') + ExceptionText(e));
    }
}

void SymbolElementsToObjects(const uint8_t* buffer, int32_t units)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !buffer)
        return;
    int32_t used = 0;
    // An element whose head or coordinates do not fit the given units ends the walk.
    while (used + 2 <= units) {
        TSymElt elt;
        // Copied out instead of read in place, because a byte buffer need not be aligned for the
        // element type.
        std::memcpy(&elt, buffer + size_t(used) * 8, sizeof elt);
        // Elements before this one have already become objects and stay. A negative count is
        // refused first, as it would spoil the sum of units.
        if (elt.stnPoly < 0 || used + elt.Units() > units)
            break;
        uint8_t otp = 0;
        switch (elt.stType) {
        case seLine: otp = otLine; break;
        case seArea: otp = otArea; break;
        case seCircle: otp = otCircle; break;
        case seDot: otp = otDot; break;
        default: break;
        }
        // Clears what the previous element left in LMain; without it the points of one object
        // would run on into the next.
        LMain.Init(symGraphicObject, otp, 0, 0);
        LMain.Col = elt.stColor;
        LMain.LineWidth = elt.stLineWidth;
        LMain.DiamFlags = otp == otLine ? int16_t(elt.stFlags) : elt.stDiameter;
        // An element without points makes no object, but its units are still passed over below.
        if (elt.stnPoly > 0) {
            for (int i = 0; i < elt.stnPoly; ++i) {
                TPoint p;
                // The coordinates start after the two units of the head: for an element at unit 5,
                // the first point lies at byte 56.
                std::memcpy(&p, buffer + size_t(used + 2 + i) * 8, sizeof p);
                LMain.AddPoint(p);
            }
            kmd->AppendObject(0, 0, isNormal, true, true);
        }
        used += elt.Units();
    }
}

bool GetMemoryOrReport(std::unique_ptr<uint8_t[]>& p, uint64_t size, bool report, const QString& where, bool zeroed)
{
    // Decimal gigabytes with two places: 1500000000 bytes read as 1.50.
    auto gb = [](uint64_t bytes) { return QString::number(double(bytes) / 1e9, 'f', 2); };
    auto fail = [&](const QString& detail) {
        if (report)
            ErrorMessage(where, QLatin1Char('\n') + detail, HelpOutOfMemory);
        return false;
    };
    // Past what the system can still give, the allocation would only succeed
    // on paper and the work would swap or be killed: refused before it is made.
    if (size > (uint64_t(64) << 20) && size > uint64_t(Compress::MemoryLimit()))
        return fail(QStringLiteral("Could not allocate additional ") + gb(size) + QStringLiteral("GB (totally ")
                    + gb(size + WorkingSetBytes()) + QStringLiteral("GB) memory for ZELK."));
    try {
        // The new block is allocated before reset frees the old one, so both exist for a moment.
        // If the allocation fails, p ends up null and its former block is gone. Without zeroed the
        // bytes are undefined until the caller writes them.
        p.reset(zeroed ? new (std::nothrow) uint8_t[size]() : new (std::nothrow) uint8_t[size]);
        if (p)
            return true;
        return fail(QStringLiteral("Could not allocate additional ") + gb(size) + QStringLiteral("GB (totally ")
                    + gb(size + WorkingSetBytes()) + QStringLiteral("GB) memory for ZELK."));
    } catch (const std::exception& e) {
        return fail(ExceptionText(e));
    }
}
