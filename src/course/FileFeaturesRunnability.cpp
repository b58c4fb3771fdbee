// FileFeaturesRunnability.cpp — the symbols of a document that count for the
// runnability rasters, by colour, and the widths their areas grow by.
#include "course/FileFeaturesRunnability.h"

#include <algorithm>
#include <cmath>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/FeaturesRunnability.h"
#include "document/Kmd.h"
#include "document/KmdParts.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/MapSymbolSemantics.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolSys.h"

namespace {

using namespace MapSymbolSemantics;

// Both ends count, so 199999 still belongs to the range that starts at 100000.
bool FileRunInRange(int32_t n, int32_t from, int32_t to) { return n >= from && n <= to; }

// A null document, or one without symbols, yields spUndefined, so the specification tests below
// simply fail instead of dereferencing null.
TIofSpecification FileRunSpecification(TKmd* d)
{
    return d && d->Symbols ? d->Symbols->GetIofSpecification(false) : spUndefined;
}

bool FileRunIsomOrIssom(TKmd* d)
{
    const TIofSpecification s = FileRunSpecification(d);
    return s == spISOM2000 || s == spISOM2017 || s == spISSOM2007 || s == spISSprOM2019 || s == spISSprOM2019_2;
}

// The file's own specification is asked first, then the main document's course settings, so a file
// with another specification still counts as ski under a ski main document.
bool FileRunSkiO(TKmd* d, TKmd* main)
{
    return FileRunSpecification(d) == spISSkiOM || (main && main->Cs && main->Cs->IsIofSpecificationIsSkiOM());
}

// The hundred thousands of the symbol number decide which colour groups may carry it: 301000
// passes for cgBlue or cgLightBlue and fails for cgBlack. Numbers from 600000 to 699999 have no
// branch and fail for every group, although the caller's range check lets them through.
bool FileRunClassInGroup(int32_t n, TColorGroup g)
{
    if (FileRunInRange(n, 100000, 199999))
        return g == cgBrown;
    if (FileRunInRange(n, 200000, 299999))
        return g == cgBlack;
    if (FileRunInRange(n, 300000, 399999))
        return g == cgBlue || g == cgLightBlue;
    // This compares enumerator values, so it depends on the declaration order of TColorGroup.
    // Moving a group into or out of the span from cgPassableGreen to cgLightYellow changes which
    // colours count here.
    if (FileRunInRange(n, 400000, 499999))
        return g >= cgPassableGreen && g <= cgLightYellow;
    if (FileRunInRange(n, 500000, 599999))
        return g != cgBlue;
    if (FileRunInRange(n, 700000, 799999))
        return g == cgPurple;
    return false;
}

// Fill, hatching and structure are tested independently and one match is enough. Of a structure,
// just its first colour is compared.
bool FileRunAreaDrawnInColor(const TAreaSym& a, int32_t colour)
{
    return (a.IsFill() && a.FillColor == colour) || (a.HatchMode > 0 && a.HatchColor == colour) ||
           (a.StructMode != 0 && a.GetFirstStructColor() == colour);
}

// The first kind that fits the line decides alone. A filled double line, for instance, is judged
// by its fill colour, and a main line or edge in the wanted colour no longer matters. Reordering
// the tests would therefore change the results.
bool FileRunLineDrawnInColor(TKmd* d, TKmd* main, const TLineSym& l, int32_t colour, TColorGroup group)
{
    if (l.IsDblLine() && l.DblWidth > 0 && l.DblFlags == 1)
        return l.DblFillColor == colour;
    if (l.IsDblLineLeftOrRightOnly(0))
        return (l.DblLeftWidth > 0 && l.DblLeftColor == colour) || (l.DblRightWidth > 0 && l.DblRightColor == colour);
    if (l.HasMainLine())
        return l.LineColor == colour;
    // Dotted lines are compared by colour group rather than by colour number, so any colour of the
    // same group matches.
    if (FileRunIsomOrIssom(d) && IsDottedLineWithoutMainLine(d, &l))
        return l.GetPrimarySymColorGroup() == group;
    if (FileRunSkiO(d, main) && IsPurpleLineSymbol800To814(d, &l))
        return l.GetPrimarySymColorNum() == colour;
    return false;
}

// Only the listed kinds can pass. With fewer than two colours the symbol passes at once, since the
// caller has already matched its colour.
bool FileRunPointSymbol(TKmd* d, const TBaseSym* s, TColorGroup group)
{
    const bool kind = IsEarthBank(d, s) || IsEarthWall(d, s) || IsRuinedEarthWall(d, s) || IsImpassableCliff(d, s) ||
                      IsCliff(d, s) || IsBoulderField(d, s) || IsStonyGround(d, s) || IsUncrossableBodyOfWater(d, s) ||
                      IsShallowBodyOfWaterNonSeasonal(d, s) || IsUncrossableMarsh(d, s) || IsBridgeOrTunnel(d, s) ||
                      IsFootbridge(d, s);
    if (!kind)
        return false;
    if (s->nColors < 2)
        return true;
    // A symbol of several colours is taken up just for its blue or dark grey part. One in black
    // and blue passes for cgBlue and fails for cgBlack, so the black pass does not image it.
    bool blue = false, grey = false;
    for (int i = 0; i < std::min<int>(s->nColors, 14); ++i) {
        const TColorGroup g = d->Colors->GetColorGroup(s->Colors[i]);
        blue = blue || g == cgBlue;
        grey = grey || g == cgDarkGray;
    }
    return (blue && group == cgBlue) || (grey && group == cgDarkGray);
}

}

// The area object exists from construction on, because later code assigns through the pointer
// without testing it.
TFileFeaturesRunnability::TFileFeaturesRunnability(TKmd* owner)
    : Kmd(owner), CrossingSectionArea(std::make_unique<TZelkObject>())
{
}

// Defined here because the header only forward-declares TZelkObject, and the unique_ptr member
// needs the complete type to destroy it.
TFileFeaturesRunnability::~TFileFeaturesRunnability() = default;

bool TFileFeaturesRunnability::IsRunnabilityRelevantSymbol(const TBaseSym* s, int32_t colorNumber,
                                                           TColorGroup group) const
{
    TKmd* d = Kmd;
    // Without an oKmd this document is itself the main one.
    TKmd* main = oKmd ? oKmd : Kmd;
    const int32_t n = s->SymNum;
    if (!FileRunInRange(n, 100000, 799999))
        return false;
    // The course line and marked route are recognised by the numbers set in the main document, not
    // by fixed numbers.
    if (main && main->Cs && (n == main->Cs->SymbolNumbers.CourseLine || n == main->Cs->SymbolNumbers.MarkedRoute))
        return false;
    if (!FileRunClassInGroup(n, group))
        return false;
    // A line symbol that serves as the border of a listed area is rejected, as the area's border
    // width accounts for it. This needs areaSymbolsBorderWidthArray to be filled beforehand.
    // Entries without a border hold 0, which no number in the accepted range equals.
    bool drawn = false;
    if (s->IsAreaSymbol())
        drawn = FileRunAreaDrawnInColor(*static_cast<const TAreaSym*>(s), colorNumber);
    else if (s->IsLineSymbol())
        drawn = std::none_of(areaSymbolsBorderWidthArray.begin(), areaSymbolsBorderWidthArray.end(),
                             [n](const TAreaSymbolBorderWidth& b) { return b.BorderSym == n; }) &&
                FileRunLineDrawnInColor(d, main, *static_cast<const TLineSym*>(s), colorNumber, group);
    else if (s->IsPointSymbol())
        drawn = FileRunPointSymbol(d, s, group);
    if (!drawn)
        return false;
    // These kinds are dropped even when number, group and colour all fit.
    return !IsMagneticNorthLine(d, s) && !IsRailway(d, s) && !IsTramway(d, s) && !IsPowerLine(d, s) &&
           !IsContourFamilyLineSymbol(d, s);
}

// Entries are added, not rebuilt: a symbol already listed keeps the width it has.
void TFileFeaturesRunnability::UpdateAreaSymbolsBorderWidthArray()
{
    // The two fixed widths hold at 1:15,000 and grow with larger scales. At 1:10,000 the factor is
    // 1.5, which makes 60 into 90 and 10 into 15.
    const double scale = Kmd->ScaleCs && Kmd->ScaleCs->MapScale > 0 ? Kmd->ScaleCs->MapScale : 15000;
    const TSymList& list = Kmd->Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i) {
        const TBaseSym* s = list.GetSym(i);
        if (!s || !s->IsAreaSymbol())
            continue;
        const TAreaSym& a = *static_cast<const TAreaSym*>(s);
        int32_t w = 0;
        if (IsDenseBoulderFieldArea(Kmd, s))
            w = int32_t(std::ceil(15000.0 / scale * 60));
        else if (IsStonyGroundArea(Kmd, s))
            w = int32_t(std::ceil(15000.0 / scale * 10));
        // Boulder and stony areas go on without a border, since their width is already fixed.
        if (a.BorderOn == 0 && w == 0)
            continue;
        const TBaseSym* border = nullptr;
        if (a.BorderSym > 0)
            Kmd->GetSymInfo(a.BorderSym, border);
        // Half the border line lies outside the area's edge, hence half its width, rounded up: 35
        // gives 18. A fixed width takes precedence.
        if (w == 0 && border && border->IsLineSymbol())
            w = int32_t(std::ceil(static_cast<const TLineSym*>(border)->LineWidth / 2.0));
        if (w > 0 && GetAreaSymbolBorderWidth(s->SymNum) == 0 &&
            std::none_of(areaSymbolsBorderWidthArray.begin(), areaSymbolsBorderWidthArray.end(),
                         [s](const TAreaSymbolBorderWidth& b) { return b.SymNum == s->SymNum; }))
            areaSymbolsBorderWidthArray.push_back({s->SymNum, border ? border->SymNum : 0, w});
    }
}

// Stored widths are above zero, so 0 can only mean that there is no entry.
int32_t TFileFeaturesRunnability::GetAreaSymbolBorderWidth(int32_t symNum) const
{
    for (const TAreaSymbolBorderWidth& b : areaSymbolsBorderWidthArray)
        if (b.SymNum == symNum)
            return b.BorderWidth;
    return 0;
}

bool TFileFeaturesRunnability::IsSymbolInRelevantList(int32_t symNum) const
{
    for (const TSymbolsByColor& c : relevantSymbolsByColorArray)
        if (std::find(c.symNumArray.begin(), c.symNumArray.end(), symNum) != c.symNumArray.end())
            return true;
    return false;
}

void TFileFeaturesRunnability::PrepareRelevantSymbolsByColorList()
{
    // The rasters must be emptied and sized first, because the conversions in the loop below add
    // each symbol's points to them.
    InitPointToAreaObjectsRasterList();
    DenseBoulderFieldAreaSym = 209000;
    StonyGroundSlowRunningAreaSym = 210000;
    StonyGroundWalkAreaSym = 211000;
    StonyGroundFightAreaSym = 212000;
    DenseBoulderFieldAreaObjList.clear();
    StonyGroundSlowRunningAreaObjList.clear();
    StonyGroundWalkAreaObjList.clear();
    StonyGroundFightAreaObjList.clear();
    *CrossingSectionArea = TZelkObject();
    // Must come before the loop, whose line test reads the border symbols from this array.
    UpdateAreaSymbolsBorderWidthArray();
    const TNumStringList& colours = Kmd->ColorList;
    // Resizing keeps existing entries at their positions, which the skipped colours below rely on.
    relevantSymbolsByColorArray.resize(size_t(colours.Count()));
    const TSymList& list = Kmd->Symbols->SymList;
    // Enters a virtual number once per colour and returns false for a repeat. The number stays
    // listed even if the virtual symbol cannot be set, which is only logged.
    auto addVirtual = [](TSymbolsByColor& e, int32_t number, int32_t colour) {
        if (std::find(e.symNumArray.begin(), e.symNumArray.end(), number) != e.symNumArray.end())
            return false;
        e.symNumArray.push_back(number);
        if (!SetVirtualRunnabilitySymbol(number, colour))
            SilentErrorLog(QStringLiteral("TFileFeaturesRunnability.PrepareRelevantSymbolsByColorList: "
                                          "SetVirtualRunnabilitySymbol ") +
                           QString::number(number));
        return true;
    };
    for (int c = 0; c < colours.Count(); ++c) {
        const int32_t number = GetIntField(colours.Strings(c), QLatin1Char('n'), 0);
        const TColorGroup group = Kmd->Colors->GetColorGroup(number);
        // A colour of no group keeps what an earlier pass found.
        if (group == cgUndefined)
            continue;
        TSymbolsByColor& e = relevantSymbolsByColorArray[size_t(c)];
        e.colorNumber = number;
        e.symNumArray.clear();
        for (int i = 0; i < list.Count(); ++i) {
            const TBaseSym* s = list.GetSym(i);
            if (!s || !s->IsStatusMarked() || s->IsStatusHidden() || !Symbols::IsColorInSymbolColorList(s, number) ||
                !IsRunnabilityRelevantSymbol(s, number, group))
                continue;
            // This call does the conversion as well as reporting it. Either point kind enters all
            // four area numbers, whichever triangle lists were filled.
            if (UpdatePointToAreaObjects(s)) {
                addVirtual(e, 209000, number);
                if (std::find(e.symNumArray.begin(), e.symNumArray.end(), 210000) == e.symNumArray.end())
                    for (int32_t v : {210000, 211000, 212000})
                        addVirtual(e, v, number);
            }
            if (UpdateLineToAreaObjects(s))
                addVirtual(e, 710900, number);
            // Stony ground points are represented by the virtual areas alone, while boulder
            // symbols are listed beside theirs.
            if (!IsStonyGround(Kmd, s))
                e.symNumArray.push_back(s->SymNum);
        }
    }
}

// Reads the lists that PrepareRelevantSymbolsByColorList fills, so it has to run after it. Going
// through the symbols rather than the colours enters a symbol once even if several colours list
// it.
void TFileFeaturesRunnability::UpdateRelevantSymbolSemanticsList()
{
    TKmd* main = oKmd ? oKmd : Kmd;
    if (!main || !main->Cs || !main->Cs->FeaturesRunnability)
        return;
    TFeaturesRunnability& f = *main->Cs->FeaturesRunnability;
    const TSymList& list = Kmd->Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i) {
        const TBaseSym* s = list.GetSym(i);
        if (s && s->IsStatusMarked() && IsSymbolInRelevantList(s->SymNum) && !IsStonyGround(Kmd, s))
            f.AddSymbolToSemanticsList(Kmd, s);
    }
    for (int32_t v : {209000, 210000, 211000, 212000, 710900})
        if (IsSymbolInRelevantList(v))
            if (const TBaseSym* s = GetVirtualRunnabilitySymbol(v))
                f.AddSymbolToSemanticsList(Kmd, s);
}

// The class is complete here, so delete runs its destructor.
void TKmdPartDelete::operator()(TFileFeaturesRunnability* part) const { delete part; }

// Registers the creation routine, which gives a document its own part with that document as owner.
void InstallFileFeaturesRunnabilityPart()
{
    KmdParts::TRoutines r;
    r.Create = [](TKmd& kmd) { kmd.FileFeaturesRunnability = std::make_unique<TFileFeaturesRunnability>(&kmd); };
    KmdParts::Install(KmdParts::pFileFeaturesRunnability, r);
}
