// CheckLegibility.cpp — the minimum line length and area size rules and the
// passes that select what falls short.
#include "reports/CheckLegibility.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "background/BackgroundMapOptions.h"
#include "coords/Scale.h"
#include "course/Cs.h"
#include "course/ImpassableFeatures.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/MapSubsetWriter.h"
#include "document/ObjectIteration.h"
#include "document/SaveSelection.h"
#include "document/Selection.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "languages/Strings.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformFolders.h"
#include "render/ConvertIntoGraphicObject.h"
#include "render/DeviceDrawingState.h"
#include "render/EditObjectFeedback.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/ObjectListDrawing.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/RenderEntryOfIndex.h"
#include "settings/Settings.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/MapSymbolSemantics.h"
#include "symbols/SymbolSys.h"

namespace CheckLegibility {

// Finds lines that are too short, areas that are too small and objects that lie too close
// together, and selects them or marks them in the map. Run drives up to three passes: the distance
// pass prepares a temporary copy, tests pairs of its objects and appends markers to the user's
// map, while the length and area passes walk the object index directly. The rule functions turn a
// symbol into a minimum with the help of ScaleFactor, which has to be set beforehand. The same
// comparisons serve a live mode, where the caller supplies the dimension.
double ScaleFactor = 1;
// The dimension last judged: an input in live mode, otherwise written by the comparison that
// measured the object. Together with iActMinimumDimension it gives the percentage of the live
// check.
int32_t iActDimension = 0;
int32_t iActMinimumDimension = 0;

namespace {

using namespace MapSymbolSemantics;

const QString DlgName = QStringLiteral("CheckLegibilityDlg");

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t Round(double v) { return int32_t(std::lround(v)); }

bool Issom(TKmd* doc) { return doc && doc->Symbols && doc->Symbols->IsSymbolSetIssomOrIssprom(); }

const TLineSym* LineOf(const TBaseSym* sm) { return sm && sm->IsLineSymbol() ? static_cast<const TLineSym*>(sm) : nullptr; }
const TAreaSym* AreaOf(const TBaseSym* sm) { return sm && sm->IsAreaSymbol() ? static_cast<const TAreaSym*>(sm) : nullptr; }

// m in 0.01 mm; scaled by f unless not, less the round-cap width unless noCap.
TRule LineMinimum(double m, int32_t w, bool scaled, bool capCorrection)
{
    TRule r;
    r.Has = true;
    const int32_t big = scaled ? Round(m * ScaleFactor) : Round(m);
    // Round caps add half the width at each end, so the axis may be shorter by w. With m 225,
    // ScaleFactor 1.5 and w 20 the minimum is 338 - 20 = 318.
    r.Minimum = capCorrection ? big - w : big;
    return r;
}

// Takes a fifth off the minimum, before any scaling: 275 becomes 220. Callers ask for it when
// enough dashes or symbols were drawn to make the line recognisable.
double Adjusted(double m, bool adjust) { return adjust ? Round(m * 0.8) : m; }

struct TGroups {
    TColorGroup Main = cgUndefined, Prim = cgUndefined, Fill = cgUndefined, Hatch = cgUndefined, Struct = cgUndefined;
};
TGroups GroupsOf(TKmd* doc, const TBaseSym* sm)
{
    // The groups start as cgUndefined, so one that is not filled in matches none of the named
    // colours the rules test for.
    TGroups g;
    GetSymbolColorGroups(doc, sm, g.Main, g.Prim, g.Fill, g.Hatch, g.Struct);
    return g;
}

bool In(TColorGroup g, std::initializer_list<TColorGroup> set) { return std::find(set.begin(), set.end(), g) != set.end(); }

// The area grows with the square of the scale factor, the extents linearly. The extents are also
// brought to coordinate units, 256 to 0.01 mm. AreaMinimum(15000, 150, 100) at factor 1.5 gives an
// area of 33750, a width of 57600 and a height of 38400. A b or c of 0 sets no extent.
TRule AreaMinimum(double a, double b = 0, double c = 0)
{
    TRule r;
    r.Has = true;
    r.Minimum = Round(a * ScaleFactor * ScaleFactor);
    if (b > 0)
        r.MinWidth = Round(b * 256 * ScaleFactor);
    if (c > 0)
        r.MinHeight = Round(c * 256 * ScaleFactor);
    return r;
}

// A rule judged by the number of symbols drawn instead of by size; no area minimum is set, so it
// yields no percentage.
TRule Counted(int symbols)
{
    TRule r;
    r.Has = true;
    r.MinSymbols = symbols;
    return r;
}

// The fill colour decides first; only fills without a case of their own get as far as the dark
// green hatching at the end. An empty rule means that no minimum is set, not that the area fails.
TRule VegetationRule(TKmd* doc, const TAreaSym* as)
{
    const TGroups g = GroupsOf(doc, as);
    const bool hatch = as->IsHatchWithLineWidthAndDistance();
    const bool structure = as->IsStructWithWidthAndHeight();
    const bool issom = Issom(doc);
    // For the yellow fills: without a structure the plain value holds, with one the colour of the
    // structure decides. Yellow with white dots outside ISSOM needs 40000 where plain yellow needs
    // 3025. A structure in a colour not listed gives no rule.
    auto byStructure = [&](double plain, double greenOrWhite) -> TRule {
        if (!structure)
            return AreaMinimum(plain);
        if (In(g.Struct, {cgMiddleGreen, cgWhite}))
            return AreaMinimum(greenOrWhite);
        if (g.Struct == cgBlack)
            return AreaMinimum(90000);
        if (g.Struct == cgDarkGreen)
            return AreaMinimum(40000);
        return {};
    };
    switch (g.Fill) {
    case cgWhite: return !hatch && !structure ? AreaMinimum(3025) : TRule{};
    case cgYellow: return byStructure(issom ? 5000 : 3025, issom ? 62500 : 40000);
    case cgLightYellow: return byStructure(10000, 62500);
    case cgDarkGreen:
        if ((!hatch && !structure) || (hatch && In(g.Hatch, {cgMiddleGreen, cgLightGreen, cgWhite})))
            return AreaMinimum(3025);
        if (structure && g.Struct == cgBlack)
            return AreaMinimum(3000);
        return AreaMinimum(10000);
    case cgDarkGreenWithBlack: return AreaMinimum(3000);
    case cgMiddleGreen:
        return !hatch || In(g.Hatch, {cgLightGreen, cgWhite}) ? AreaMinimum(4900) : TRule{};
    case cgLightGreen: return !hatch || g.Hatch == cgWhite ? AreaMinimum(10000) : TRule{};
    default: break;
    }
    if (hatch && g.Hatch == cgDarkGreen) {
        const int32_t e = Round(as->HatchLineWidth * 3.5);
        return as->HatchDist > e ? AreaMinimum(15000, 150, 100) : AreaMinimum(10000, 100, 100);
    }
    return AreaMinimum(10000);
}

TRule ManMadeRule(TKmd* doc, const TAreaSym* as)
{
    const TGroups g = GroupsOf(doc, as);
    const bool hatch = as->IsHatchWithLineWidthAndDistance();
    const bool structure = as->IsStructWithWidthAndHeight();
    const bool issom = Issom(doc);
    if (!hatch && !structure) {
        if (In(g.Fill, {cgBlack, cgDarkGray}))
            return AreaMinimum(2500);
        if (g.Fill == cgLightGray)
            return AreaMinimum(issom ? 2500 : 3600);
        if (g.Fill == cgOliveGreen && issom)
            return AreaMinimum(2500);
        return AreaMinimum(10000);
    }
    // Hatching is looked at before the structure, so an area with black hatching and white dots
    // gets 10000, not 62500.
    if (hatch && g.Hatch == cgBlack)
        return AreaMinimum(10000);
    if (structure && g.Struct == cgWhite && issom)
        return AreaMinimum(62500);
    return {};
}

TRule WaterRule(TKmd* doc, const TAreaSym* as)
{
    if (IsUncrossableBodyOfWater(doc, as))
        return AreaMinimum(3025);
    if (IsShallowBodyOfWater(doc, as) || IsSeasonalShallowBodyOfWater(doc, as))
        return AreaMinimum(4900);
    // The order of these tests is part of the rule: an area with both a border symbol and hatching
    // gets 7000 here and does not reach the 2000 below.
    if (as->BorderOn && as->BorderSym > 0)
        return AreaMinimum(7000);
    if (as->IsHatchWithLineWidthAndDistance())
        return AreaMinimum(2000);
    if (as->IsStructWithWidthAndHeight())
        return AreaMinimum(14000);
    return {};
}

TRule RockRule(TKmd* doc, const TAreaSym* as, bool live)
{
    const TGroups g = GroupsOf(doc, as);
    const bool issom = Issom(doc);
    if (g.Fill == cgBlack)
        return AreaMinimum(issom ? 7500 : 3000);
    if (In(g.Fill, {cgLightYellow, cgLightGray}))
        return AreaMinimum(10000);
    // Counting means drawing the object, which live mode does not do; there the geometric minimum
    // takes the place of the symbol count.
    const bool counted = !live && as->StructDraw != 0;
    if (IsBoulderFieldArea(doc, as)) {
        if (issom)
            return {};
        return counted ? Counted(2) : AreaMinimum(10000);
    }
    if (IsStonyGroundArea(doc, as)) {
        if (issom)
            return {};
        if (counted)
            return Counted(3);
        int32_t cg = (as->StructWidth + as->StructHeight) / 2;
        // With the mean spacing cg as side, ch is the height of an equilateral triangle, so the
        // area below is that of a triangle with a dot at each corner. A spacing of 60 gives ch 52
        // and an area of 1560. Outside live mode the dot diameter is added: with dots of 20, 80
        // and 72 give 2880.
        int32_t ch = Round(std::sqrt(3.0) / 2 * cg);
        if (!live) {
            const int32_t d = as->GetStructDotDiameter();
            cg += d;
            ch += d;
        }
        return AreaMinimum(Round(cg * 0.5 * ch), ch, ch);
    }
    return {};
}

// The holes of an area: the smaller of D and a hole's size below the
// smallest legible gap makes it too small.
bool HoleTooSmall(const TZelkObject& obj, double d)
{
    // At factor 1 this is a square with sides of 0.55 mm, since 55 × 55 = 3025.
    const int32_t minimum = Round(3025 * ScaleFactor * ScaleFactor);
    const int32_t n = int32_t(obj.nItem);
    for (int32_t i = 1; i + 1 < n; ++i) {
        // HoleFlag in y marks the first vertex of a hole. The scan can start at 1 because vertex 0
        // begins the outer ring.
        if (!(obj.Poly[size_t(i)].y & HoleFlag))
            continue;
        const double hole = std::fabs(AreaCalc::GetPolyArea(obj.Poly, n, i));
        // The area itself is held to the same limit as soon as it has a hole: a measured 2800
        // around a hole of 5000 fails. The limit is stored so that the reported minimum matches
        // the reason.
        if (std::min(d, hole) < minimum) {
            iActMinimumDimension = minimum;
            return true;
        }
    }
    return false;
}

// The drawing layer set for counting and put back at every exit.
class TCounting {
public:
    explicit TCounting(int32_t device) : Screen(16, 16, QImage::Format_ARGB32_Premultiplied), Context(&Screen)
    {
        // Sixteen pixels square are enough, as only the counters are read, not the image. They are
        // zeroed here so that each count starts afresh.
        GraphSys::SetHatchAreas(true);
        SetMapUnitOutput(device, &Context);
        GraphSys::DrawPathCount = 0;
        GraphSys::SymbolElementCount = 0;
    }
    // Runs while Screen and Context still exist. The device is let go before the saved state comes
    // back, and this happens as well when drawing throws.
    ~TCounting()
    {
        GraphSys::FreeDC();
        Saved.Restore();
    }
    void Draw(TKmd& kmd, uint32_t l)
    {
        // An object that cannot be fetched leaves both counters at 0, which the rules treat as too
        // few pieces or symbols.
        if (!kmd.GetObjectIndex(l, false))
            return;
        TKmdRenderDocument document(kmd);
        Redraw::DrawObjectList(document, {RenderEntryOfIndex(l)}, false);
    }

private:
    // First: taken before the constructor changes anything.
    TDeviceDrawingState Saved;
    // Context holds the address of Screen, so Screen has to be declared before it: members are
    // built in this order and destroyed in reverse.
    QImage Screen;
    Platform::TDeviceContext Context;
};

int Count(TKmd& doc, uint32_t l, int32_t device)
{
    TCounting counting(device);
    counting.Draw(doc, l);
    // The result is read before the destructor of counting restores the drawing state, so the
    // restoring cannot change it.
    return device == GraphSys::odCountPaths ? GraphSys::DrawPathCount : GraphSys::SymbolElementCount;
}

} // namespace

// The first matching kind of line decides, so the order of the tests matters where a symbol could
// match several. A result without Has means that no minimum applies.
TRule LineRule(TKmd* doc, const TBaseSym* sm, bool closed, bool live, const TDrawnCounts& counts)
{
    const TLineSym* ls = LineOf(sm);
    if (!ls)
        return {};
    // Width to take off for round caps; it stays 0 for flat ends and for lines without a main
    // line, where the axis is as long as the drawing.
    const int32_t w = ls->HasMainLine() && ls->IsRoundedEndsLineStyle() ? ls->LineWidth : 0;
    const bool issom = Issom(doc);
    // Counting draws the object, so it is put off until a rule asks for it; the rules test live
    // first to avoid it. Without a counting function the result is 0, the strictest case.
    auto pieces = [&] { return counts.LinePieces ? counts.LinePieces() : 0; };
    auto symbols = [&] { return counts.Symbols ? counts.Symbols() : 0; };
    auto rule = [&](double m, bool capCorrection = true) { return LineMinimum(m, w, true, capCorrection); };
    auto either = [&](double a, double b) { return issom ? a : b; };

    if (IsContourFamilyLineSymbol(doc, sm)) {
        if (IsFormLine(doc, sm)) {
            if (closed)
                return rule(225, false);
            if (live)
                return rule(231);
            const int n = pieces();
            // A form line seen as three or more dashes needs 231, one of two dashes 281 and a
            // single dash 420. The count is taken once, because each call draws the object again.
            return rule(n > 2 ? 231 : n == 2 ? 281 : 420);
        }
        // Other contours have a minimum only as closed rings; an open one may be of whatever
        // length.
        return closed ? rule(180, false) : TRule{};
    }
    if (IsEarthBank(doc, sm))
        return rule(60);
    if (IsEarthWall(doc, sm))
        return rule(140);
    if (IsRuinedEarthWall(doc, sm))
        return rule(365);
    if (IsErosionGully(doc, sm))
        return rule(either(200, 115));
    // Two visible symbols lower the value: 65 becomes 52 and 45 becomes 36.
    if (IsSmallErosionGully(doc, sm))
        return rule(Adjusted(either(65, 45), !live && symbols() >= 2));
    if (IsCliffOrImpassableCliff(doc, sm)) {
        if (issom)
            return rule(110);
        // w is 0 for flat ends, so this chooses by cap style first: 60 for flat ends, else 70 or
        // 65 less the cap width.
        return rule(w == 0 ? 60 : IsImpassableCliff(doc, sm) ? 70 : 65);
    }
    if (IsTrench(doc, sm))
        return rule(150);
    if (IsCrossableWatercourse(doc, sm))
        return rule(100);
    if (IsMinorSeasonalWaterChannel(doc, sm))
        return rule(Adjusted(275, !live && pieces() >= 2));
    if (IsNarrowMarsh(doc, sm))
        return rule(Adjusted(45, !live && symbols() >= 2));
    if (IsVegetationSolidPlainLine(sm))
        return rule(either(100, 200));
    if (IsVegetationDashedPlainLine(sm))
        return rule(Adjusted(180, !live && pieces() >= 4));
    if (IsVegetationDottedLine(doc, sm))
        return rule(Adjusted(either(265, 200), !live && symbols() >= 5));
    if (IsDashedRoadOrPathLine(doc, sm)) {
        const double m = IsSymbolNumberInRange(sm->SymNum, 508000) ? either(975, 325)
                                                                    : 2.0 * ls->MainLength + ls->MainGap;
        // Dash and gap come from the symbol itself, so the value is not multiplied by ScaleFactor.
        // Two dashes of 200 and a gap of 25 make 425, or 340 once two pieces are drawn; the cap
        // width comes off after that.
        return LineMinimum(Adjusted(m, !live && pieces() >= 2), w, false, true);
    }
    if (IsLessDistinctSmallFootpath(doc, sm))
        return rule(Adjusted(either(790, 530), !live && pieces() >= 4));
    if (IsRailway(doc, sm))
        return rule(400);
    if (IsPowerLine(doc, sm))
        return rule(either(375, 500));
    if (IsBridgeOrTunnel(doc, sm))
        return issom ? rule(100) : rule(40, false);
    if (IsUnderpassOrTunnel(doc, sm)) {
        if (!issom)
            return {};
        TRule r = rule(110);
        // A tunnel drawn in fewer than two pieces fails however long it is. Live mode has no count
        // and judges by the length alone.
        r.TooShortAnyway = !live && pieces() < 2;
        return r;
    }
    if (IsWall(doc, sm))
        return rule(140);
    if (IsWallWithAreaSymbols(doc, sm))
        return rule(240);
    // With one piece left, the gap that shows the ruin is missing and the shorter value of 140
    // applies. Live mode takes 365 without counting.
    if (IsRuinedWall(doc, sm))
        return rule(live || pieces() >= 2 ? 365 : 140);
    if (IsImpassableWall(doc, sm))
        return issom ? TRule{} : rule(300);
    if (IsFence(doc, sm))
        return rule(either(225, 150));
    if (IsRuinedFence(doc, sm))
        return rule(live || pieces() >= 2 ? 365 : 150);
    if (IsImpassableFence(doc, sm))
        return rule(either(300, 200));
    if (IsProminentLineFeature(doc, sm))
        return rule(either(225, 150));
    if (IsProminentImpassableLineFeature(doc, sm))
        return rule(either(300, 200));
    if (IsStairway(doc, sm))
        return rule(110);
    if (IsMarkedRoute(doc, sm))
        return live ? rule(450) : LineMinimum(2.0 * ls->MainLength + ls->MainGap, w, false, true);
    if (IsOutOfBoundsBoundary(sm))
        return rule(100);
    if (IsCoursePlanningSymbolLine(doc, sm))
        return rule(Adjusted(600, !live && symbols() >= 4));
    return {};
}

TRule AreaRule(TKmd* doc, const TBaseSym* sm, bool live)
{
    const TAreaSym* as = AreaOf(sm);
    if (!as)
        return {};
    const int32_t n = sm->SymNum;
    if (IsLandformsSymbolNumber(n)) {
        if (!IsBrokenGroundArea(doc, sm))
            return {};
        // Three visible dots make the area recognisable, whatever its size. This needs a drawing,
        // so live mode goes on to the geometric minimum.
        if (!live && as->StructDraw != 0)
            return Counted(3);
        int32_t g = (as->StructWidth + as->StructHeight) / 2;
        int32_t h = Round(std::sqrt(3.0) / 2 * g);
        if (!live) {
            const int32_t d = as->GetStructDotDiameter();
            g += d;
            h += d;
        }
        // Twice the triangle used for stony ground: a spacing of 60 gives h 52 and, in live mode,
        // 60 × 52 = 3120. The multiplication is done in double so that it cannot overflow an
        // int32_t.
        return AreaMinimum(double(g) * h, h, h);
    }
    if (IsRockAndBouldersSymbolNumber(n))
        return RockRule(doc, as, live);
    if (IsWaterAndMarshSymbolNumber(n))
        return WaterRule(doc, as);
    if (IsVegetationSymbolNumber(n))
        return VegetationRule(doc, as);
    if (IsManMadeFeaturesSymbolNumber(n))
        return ManMadeRule(doc, as);
    if (IsOutOfBoundsAreaHatched(doc, sm))
        return AreaMinimum(90000);
    if (IsOutOfBoundsAreaFilled(doc, sm))
        return AreaMinimum(2500);
    // Area symbols outside the number groups above still get a minimum, at factor 1 one square
    // millimetre.
    return AreaMinimum(10000);
}

bool IsShorterThanMinimumLineLength(TKmd* doc, const TZelkObject& obj, bool live, const TDrawnCounts& counts)
{
    // Lines with this many points pass without being measured, so iActDimension and
    // iActMinimumDimension keep their earlier values.
    if (!doc || !doc->Symbols || obj.nItem >= LinePointsNeverShort)
        return false;
    const TBaseSym* sm = doc->Symbols->FindSymbol(obj.Sym);
    if (!sm)
        return false;
    const int32_t d = live ? iActDimension : Round(obj.GetLineLength());
    if (!live)
        iActDimension = d;
    const TRule r = LineRule(doc, sm, obj.nItem >= 2 && AreaCalc::isPolyClosed(obj, 0), live, counts);
    if (!r.Has)
        return false;
    // Stored for lines that pass as well, since the live check works out its percentage from it.
    iActMinimumDimension = r.Minimum;
    return d < r.Minimum || r.TooShortAnyway;
}

bool IsSmallerThanMinimumAreaSize(TKmd* doc, const TZelkObject& obj, bool live, const TDrawnCounts& counts)
{
    if (!doc || !doc->Symbols || obj.nItem >= AreaPointsNeverSmall)
        return false;
    const TBaseSym* sm = doc->Symbols->FindSymbol(obj.Sym);
    if (!sm)
        return false;
    const double measured = live ? iActDimension : std::fabs(AreaCalc::GetPolyArea(obj.Poly, int32_t(obj.nItem), 0));
    if (!live)
        iActDimension = Round(measured);
    const TRule r = AreaRule(doc, sm, live);
    if (r.Has) {
        // Such rules arise only outside live mode. They leave iActMinimumDimension alone, as there
        // is no size to compare with; without a counting function the area counts as too small.
        if (r.MinSymbols > 0) {
            if ((counts.Symbols ? counts.Symbols() : 0) < r.MinSymbols)
                return true;
        } else {
            iActMinimumDimension = r.Minimum;
            if (measured < r.Minimum)
                return true;
            if (r.MinWidth > 0 || r.MinHeight > 0) {
                // Even a large enough area fails when it is too narrow or too low. The extent is
                // in coordinate units, the same as MinWidth and MinHeight.
                LRect rc;
                obj.GetCoordinatesExtent(rc, 0);
                if (r.MinWidth > 0 && rc.x2 - rc.x1 < r.MinWidth)
                    return true;
                if (r.MinHeight > 0 && std::abs(rc.y2 - rc.y1) < r.MinHeight)
                    return true;
            }
        }
    }
    // Holes are checked even when the symbol has no rule of its own, but not in live mode.
    return !live && HoleTooSmall(obj, measured);
}

int CountDrawnLinePieces(TKmd& doc, uint32_t l) { return Count(doc, l, GraphSys::odCountPaths); }
int CountDrawnSymbols(TKmd& doc, uint32_t l) { return Count(doc, l, GraphSys::odCountSymbolElements); }

bool IsMinimumDimensionSpecified()
{
    try {
        TKmd* doc = CurrentKmd;
        // The answer is about the object in LMain, which must be loaded before the call.
        if (!doc || !doc->Symbols || (LMain.Otp != otLine && LMain.Otp != otArea))
            return false;
        const TBaseSym* sm = doc->Symbols->FindSymbol(LMain.Sym);
        if (!sm)
            return false;
        const TLineSym* ls = LineOf(sm);
        // Stored numbers are the symbol number × 1000, so this covers line symbols 301 and 302
        // with their variants. The same numbers on area symbols are not left out.
        if (ls && IsSymbolNumberInRange(sm->SymNum, 301000, 302999))
            return false;
        if (ls && ls->HasDashedMainLine() && IsSymbolNumberInRange(sm->SymNum, 501000, 509999))
            return false;
        return !IsIsom2017DashedLine523(doc, sm) && !IsMagneticNorthLine(doc, sm) && !IsCourseLine(doc, sm)
            && !IsThinOutOfBoundsAreaLine(sm) && !IsOverprintCrossingSection(doc, sm);
    } catch (const std::exception& e) {
        InternalErrorMessage(DlgName + QStringLiteral(".IsMinimumDimensionSpecified"), QString::fromUtf8(e.what()));
        // After an error the minimum counts as specified, so the check is still offered.
        return true;
    }
}

bool CheckMinimumDimensionLiveMode(int32_t iDimension, int& undershootFactor)
{
    try {
        TKmd* doc = CurrentKmd;
        ScaleFactor = GetMinimumDimensionScaleFactor();
        iActDimension = iDimension;
        // A negative dimension asks for the object in LMain to be measured instead. No counting
        // functions are passed in either case, so values that depend on a count take their
        // stricter form.
        const bool live = iDimension >= 0;
        // Reset first, because the comparisons write it only when a minimum applies; a value left
        // from an earlier object would look like a minimum for this one.
        iActMinimumDimension = 0;
        bool ok = true;
        if (LMain.Otp == otLine)
            ok = !IsShorterThanMinimumLineLength(doc, LMain, live, {});
        else if (LMain.Otp == otArea)
            ok = !IsSmallerThanMinimumAreaSize(doc, LMain, live, {});
        else
            return true;
        // No minimum: nothing to fall short of, and no percentage.
        if (iActMinimumDimension <= 0)
            return true;
        // A length of 90 against a minimum of 120 gives 75. The returns above leave
        // undershootFactor untouched, so the caller must not rely on it when there is no minimum.
        undershootFactor = Round(double(iActDimension) * 100 / iActMinimumDimension);
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(DlgName + QStringLiteral(".CheckMinimumDimensionLiveMode"), QString::fromUtf8(e.what()));
        return true;
    }
}

bool MinimumDimensionCheckApplies()
{
    TKmd* doc = CurrentKmd;
    return CheckLegibilityMinimumDimensions && doc && doc->Symbols && doc->Symbols->IsSymbolSetRuzadidazazo()
        && IsMinimumDimensionSpecified();
}

QString SelectionName(const QString& name)
{
    return name + QLatin1Char('_') + Clock().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
}

bool IsFunctionEnabled()
{
    const TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && !(kmd->Symbols && kmd->Symbols->SymEditor) && !(kmd->Cs && kmd->Cs->IsCourseSetting)
        && ObjectIteration::GetNumOfObjects(*CurrentKmd) > 0;
}

namespace {

// One run of the check over one map. It holds references to the map and the options, so both must
// outlive it.
struct TPass {
    TKmd& Kmd;
    const TOptions& Options;
    std::set<int32_t> SelectedSymbols;
    std::set<uint32_t> InView;
    // The number of objects when the pass was made. Markers that the distance check appends later
    // lie beyond it and are not walked.
    uint32_t N = 0;

    bool Passes(uint32_t l, const TObjectIndex& e) const
    {
        // With this option on and no symbol selected, SelectedSymbols is empty and no object
        // passes; objects without a positive symbol number are refused too.
        if (Options.SelectedSymbolsOnly && (e.Sym <= 0 || !SelectedSymbols.count(e.Sym)))
            return false;
        return !Options.CurrentViewOnly || InView.count(l);
    }
    // Must run before Passes when the check is limited to the view, as an empty set refuses
    // everything. The phases rebuild it because object numbers in the check copy can differ from
    // those in the user's map.
    void BuildView()
    {
        InView.clear();
        if (!Options.CurrentViewOnly)
            return;
        Redraw::BuildSnappingObjectList(true);
        InView.insert(Redraw::SnappingCandidates.begin(), Redraw::SnappingCandidates.end());
    }
    // Selects the objects of type otp that fail; the number found.
    uint32_t Walk(uint8_t otp)
    {
        BuildView();
        uint32_t found = 0;
        for (uint32_t l = 1; l <= N && !UserAbort; ++l) {
            const TObjectIndex* e = Kmd.Entry(l);
            if (e && e->IsLive() && e->ObjType == otp && e->Sym != MarkerPointSym && e->Sym != MarkerLineSym
                && Passes(l, *e)) {
                const TBaseSym* sm = Kmd.Symbols->FindSymbol(e->Sym);
                // The cheap tests come first. GetLMainObject loads the object into LMain, from
                // which CheckAndSelect measures it, so the two calls must stay in this order.
                if (sm && !sm->IsStatusHidden() && Kmd.GetLMainObject(l) && CheckAndSelect(l, otp))
                    ++found;
            }
            LongWork::Progress(int(l), int(l));
            LongWork::TestAbort();
        }
        return found;
    }
    bool CheckAndSelect(uint32_t l, uint8_t otp)
    {
        const char* where = otp == otLine ? ".CheckAndSelectIfShorterThanMinimumLineLength "
                                          : ".CheckAndSelectIfSmallerThanMinimumAreaSize ";
        try {
            TDrawnCounts counts;
            // The functions carry the object number along, so a rule can have the object drawn
            // only when it needs the count.
            counts.LinePieces = [this, l] { return CountDrawnLinePieces(Kmd, l); };
            counts.Symbols = [this, l] { return CountDrawnSymbols(Kmd, l); };
            const bool fails = otp == otLine ? IsShorterThanMinimumLineLength(&Kmd, LMain, false, counts)
                                             : IsSmallerThanMinimumAreaSize(&Kmd, LMain, false, counts);
            // Toggling selects the object only because Run clears the selection before each pass;
            // on an object already selected it would do the reverse.
            if (fails)
                ObjectIteration::ToggleObjectSelection(l);
            return fails;
        } catch (const std::exception& e) {
            // An object that cannot be judged counts as passing, and the walk goes on with the
            // next one.
            InternalErrorMessage(DlgName + QLatin1String(where), QString::fromUtf8(e.what()));
            return false;
        }
    }
    // The minimum-distance pass on a copy of the map; the number of markers made.
    uint32_t Distances(TResult& result);
    bool WriteCheckCopy(const QString& file);
    std::vector<struct TCandidate> Candidates(TKmd& t);
    bool Prepare(TKmd& t);
    void Pairs(TKmd& t);
    QString Save(const QString& name)
    {
        // A count of up to 1 without a single selected object means that nothing is selected, so
        // no selection is written.
        if (SelectedObjectCount <= 1 && SingleSelectedObject == 0)
            return {};
        // More markers than a saved selection holds stay selected, unsaved:
        // the user asked for the check, not for the selection.
        if (SelectedObjectCount > SaveSelection::MaxObjects)
            return {};
        const QString full = SelectionName(name);
        return SaveSelection::Command(false, false, full) > 0 ? full : QString();
    }
};

constexpr int32_t MarkerDotColour = 1050;

// The markers are as wide as the minimum distance.
void SizeMarkerSymbols(TKmd& kmd)
{
    TBaseSym* point = kmd.Symbols->FindSymbol(MarkerPointSym);
    if (point && point->IsPointSymbol()) {
        TOSym walk;
        // Only dots in the marker colour are resized; other elements of the point symbol keep
        // their size. The clamp keeps the value within int16_t, so a distance of 40000 is stored
        // as 32767 and not as a negative number.
        if (walk.FirstSymEltFromPointSymbol(point, 1000))
            while (walk.NextSymElt() && walk.CurrentEltFits())
                if (walk.SymElt->stType == 4 && walk.SymElt->stColor == MarkerDotColour)
                    walk.SymElt->stDiameter = int16_t(std::clamp(iMinDistance100, 0, 32767));
    }
    if (TBaseSym* line = kmd.Symbols->FindSymbol(MarkerLineSym); line && line->IsLineSymbol())
        static_cast<TLineSym*>(line)->LineWidth = int16_t(std::clamp(iMinDistance100, 0, 32767));
    kmd.Symbols->SymList.MarkChanged();
}

bool IsRoadTrackOrLinear(TKmd* doc, const TBaseSym* sm)
{
    return IsRoadSymbolNumber(doc, sm->SymNum) || IsDashedRoadOrPathLine(doc, sm) || IsVehicleTrack(doc, sm)
        || IsLessDistinctSmallFootpath(doc, sm) || IsRailway(doc, sm) || IsPowerLine(doc, sm);
}

bool ClippedStructure(const TBaseSym* sm)
{
    const TAreaSym* as = AreaOf(sm);
    return as && as->IsStructWithWidthAndHeight() && as->IsStructDrawClip();
}

// The pairs that are never checked against each other.
bool PairFilters(TKmd* doc, const TBaseSym* c, const TBaseSym* d, bool betweenContours)
{
    // Each fact has its own id because answers are remembered by symbol and id; a new test needs
    // an unused one.
    enum { fContour = 101, fBank, fVegetation, fPassable, fRoad };
    auto is = [doc](const TBaseSym* s, int id, bool (*test)(TKmd*, const TBaseSym*)) {
        return MemoizedFact(doc, s, id, test);
    };
    const bool cc = is(c, fContour, IsContourOrIndexContourSolidLine), dc = is(d, fContour, IsContourOrIndexContourSolidLine);
    // A result of false drops the pair before the costly distance test. Two contours are compared
    // only when the user asked for it.
    if (!betweenContours && cc && dc)
        return false;
    // Both orders are tested, since a pair may arrive with the contour first or second.
    if ((cc && is(d, fBank, IsEarthBank)) || (dc && is(c, fBank, IsEarthBank)))
        return false;
    if (is(c, fVegetation, IsVegetationFeature) && is(d, fVegetation, IsVegetationFeature))
        return false;
    if (is(c, fPassable, IsPassableAreaSymbol) && is(d, fPassable, IsPassableAreaSymbol))
        return false;
    if (is(c, fRoad, IsRoadTrackOrLinear) && is(d, fRoad, IsRoadTrackOrLinear))
        return false;
    return !ClippedStructure(c) && !ClippedStructure(d);
}

} // namespace

// The black line work of rc at 0.05 mm a pixel, in a 0700 folder of ours that
// goes with the pass; left unloaded (the black test off) when it cannot be made.
void PrepareBlackRaster(TKmd& kmd, const LRect& rc)
{
    // Emptied first, so that each early return leaves no raster of another extent behind.
    BlackRaster = TBlackRaster{};
    constexpr int64_t Pixel = 1280;
    // The subtraction is done in 64 bits, as extents on both sides of zero could overflow 32. An
    // extent 128000 units wide gives 101 pixels of 1280 units, which is the 0.05 mm passed to the
    // export below.
    const int64_t w = (int64_t(rc.x2) - rc.x1) / Pixel + 1, h = (int64_t(rc.y2) - rc.y1) / Pixel + 1;
    // Beyond this the raster would take more memory than the check is worth.
    if (w <= 1 || h <= 1 || w * h > 64'000'000)
        return;
    // The folder goes when this object leaves scope, so the image has to be read within this
    // function.
    QTemporaryDir dir;
    if (!dir.isValid())
        return;
    QString file = dir.filePath(QStringLiteral("legBlack.tiff"));
    // The image is drawn through the export settings: the user's stay as they were.
    const QString exportPar = kmd.ExportPar, tiffPar = kmd.TiffPar;
    const bool made = ImpassableFeatures::PrepareImpassableFeaturesMapImageForLegibility(&kmd, rc, 0.05, file);
    kmd.ExportPar = exportPar;
    kmd.TiffPar = tiffPar;
    // Makes the checked map current again before the result is looked at, so this holds for a
    // failed export too.
    SetCurrentKmd(&kmd);
    Calc::TBooleanImageArray image;
    if (!made || !ImpassableFeatures::ReadRasterFileBlackPixels(file, image) || image.empty() || image[0].empty())
        return;
    TBlackRaster r;
    r.Height = int32_t(image.size());
    r.Width = int32_t(image[0].size());
    r.Left = rc.x1;
    // Row 0 is the top of the image and so lies at the largest y; the rows go down from there.
    r.Top = rc.y2;
    r.PixelUnits = int32_t(Pixel);
    r.Pixels.assign(size_t(r.Width) * size_t(r.Height), 0);
    // The width comes from the first row. A shorter row leaves the rest of its pixels at 0, a
    // longer one is cut off.
    for (int32_t y = 0; y < r.Height; ++y)
        for (int32_t x = 0; x < r.Width && x < int32_t(image[size_t(y)].size()); ++x)
            r.Pixels[size_t(y) * size_t(r.Width) + size_t(x)] = image[size_t(y)][size_t(x)] ? 1 : 0;
    BlackRaster = std::move(r);
}

namespace {

struct TCandidate {
    uint32_t Index;
    LRect Box;
    const TBaseSym* Sym;
    TZelkObject Obj;
    std::vector<TZelkObject> Pieces;     // what drawing it made; empty: the object itself
    std::vector<LRect> PieceExtents;
    // The list points into Pieces, so the candidate must not be moved, nor its pieces changed,
    // while the list is in use.
    TPieces PieceList(const LRect& extent) const
    {
        TPieces list{extent, {}, PieceExtents};
        list.List.reserve(Pieces.size());
        for (const TZelkObject& o : Pieces)
            list.List.push_back(&o);
        return list;
    }
};

// The first free "zelk_checktemp" + four digits + ".~cd" of the temporary folder; empty without one.
QString CheckTempFileName()
{
    const QString folder = Platform::TempFolder();
    if (folder.isEmpty())
        return {};
    for (int k = 0; k <= 9999; ++k) {
        const QString name = folder + QStringLiteral("/zelk_checktemp%1.~cd").arg(k, 4, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(name))
            return name;
    }
    return {};
}

bool IsPlainLine(const TLineSym& ls)
{
    // Dashes, gaps, shortened ends, symbols or a double line make the drawing differ from the
    // axis. Only a line without them can be compared by its own points instead of being drawn.
    return ls.HasNoSymbol() && ls.DistFromStart <= 0 && ls.DistToEnd <= 0 && ls.MainLength <= 0 && ls.EndLength <= 0
        && ls.MainGap <= 0 && ls.SecGap <= 0 && ls.EndGap <= 0 && ls.DblMode == 0;
}

// Reduces the objects of the check copy to what is drawn: long plain lines cut
// into pieces of about 25 points, everything else drawn through the
// object-making device. The replacement list gets (object, piece) for each.
class TPreparation {
public:
    explicit TPreparation(TKmd& t) : T(t) {}

    void Object(uint32_t l)
    {
        TZelkObject obj{TZelkObject::TGrowOnDemand{}};
        // Objects that cannot be read, have no symbol or are hidden are left as they are, and so
        // are points, since only lines and areas are prepared.
        if (!T.GetObject(l, obj, false))
            return;
        const TBaseSym* sm = T.Symbols->FindSymbol(obj.Sym);
        if (!sm || sm->IsStatusHidden())
            return;
        if (obj.Otp == otLine)
            Line(l, obj, sm, false);
        else if (obj.Otp == otArea)
            Area(l, obj, sm);
    }
    // Draws what was gathered; false when the user stopped it.
    bool Draw()
    {
        std::vector<uint32_t> list;
        for (const auto& [drawn, how] : Drawn)
            list.push_back(drawn);
        std::vector<uint32_t> dropped;
        size_t done = 0;
        ConvertIntoGraphicObject::DrawIntoGraphicObjects(
            T, list, GraphSys::odGraphicObjects,
            [&](uint32_t drawn, uint32_t made) {
                const auto it = Drawn.find(drawn);
                if (it == Drawn.end())
                    return;
                const THow& how = it->second;
                // Skip drops pieces of one colour and Only keeps one colour: with Skip 5, a piece
                // whose colour is 5 is dropped. The piece just made is read from LMain.
                if ((how.Skip >= 0 && LMain.Col == how.Skip) || (how.Only >= 0 && LMain.Col != how.Only))
                    dropped.push_back(made);
                else
                    ObjectIndexReplacementList.Add(how.Of, made);
            },
            [&](size_t k) {
                done = k;
                if (k % 25 == 0)
                    LongWork::Progress(int(k), int(list[k]));
                LongWork::TestAbort();
                return !UserAbort;
            });
        (void)done;
        // Unwanted pieces are deleted once the drawing has ended, not from within the callback
        // that reports them.
        for (const uint32_t l : dropped)
            T.DeleteObject(l);
        // The border copies have been drawn.
        for (const uint32_t l : Copies)
            T.DeleteObject(l);
        return !UserAbort;
    }

private:
    // The value -1 switches a restriction off; Of ties the pieces to the object they stand for,
    // which need not be the one drawn.
    struct THow {
        uint32_t Of;      // the object whose pieces these are
        int Skip = -1;    // a colour left out (a double line's frame)
        int Only = -1;    // the one colour kept (an area's structure)
    };

    void Line(uint32_t l, const TZelkObject& obj, const TBaseSym* sm, bool border)
    {
        const auto* ls = sm->IsLineSymbol() ? static_cast<const TLineSym*>(sm) : nullptr;
        if (!ls)
            return;
        // A border is not split even when plain: its points belong to an area and may hold several
        // rings.
        if (!border && IsPlainLine(*ls) && !obj.HasVirtualGap()) {
            Split(l, obj);
            return;
        }
        THow how{l};
        if (ls->IsDblLine())
            how.Skip = ls->FrColor;
        if (!border) {
            Drawn.emplace(l, how);
            return;
        }
        // A border is drawn as lines of the border symbol, one a ring.
        for (uint32_t i = 0; i < obj.nItem;) {
            // Finds the end of the ring that starts at i: with nine points and HoleFlag on point
            // 5, the rings are points 0 to 4 and 5 to 8.
            uint32_t e = i + 1;
            while (e < obj.nItem && !(obj.Poly[e].y & HoleFlag))
                ++e;
            LMain.Init(ls->SymNum, otLine, 0, 0);
            for (uint32_t k = i; k < e; ++k) {
                TPoint p = obj.Poly[k];
                // The flag has a meaning only within an area; here each ring becomes a line of its
                // own.
                p.y &= ~HoleFlag;
                LMain.AddPoint(p);
            }
            // A ring with a single point makes no line. AppendObject stores LMain as the last
            // object, so nIndex is the number of the copy just made.
            if (LMain.nItem >= 2 && T.AppendObject(0, 0, 1, false, false)) {
                Copies.push_back(T.nIndex);
                Drawn.emplace(T.nIndex, how);
            }
            i = e;
        }
    }
    void Split(uint32_t l, const TZelkObject& obj)
    {
        const uint32_t n = obj.nItem;
        // A short line stands for itself, which the list records as a pair of the same number.
        if (n < 26) {
            ObjectIndexReplacementList.Add(l, l);
            return;
        }
        uint32_t from = 0;
        // Neighbouring pieces share a point, so no gap opens between them: 60 points give pieces 0
        // to 25, 25 to 50 and 50 to 59.
        for (uint32_t k = 0; k <= n / 25 && from + 1 < n; ++k) {
            uint32_t to = std::min(25 * (k + 1), n - 1);
            // A piece never ends on a curve's control point.
            while (to < n - 1 && (obj.Poly[to].x & (Bez1Flag | Bez2Flag)))
                ++to;
            // Copies the symbol and the other attributes of the line; setting nItem to 0 then
            // drops its points.
            LMain.CopyFrom(obj);
            LMain.nItem = 0;
            for (uint32_t i = from; i <= to; ++i)
                LMain.AddPoint(obj.Poly[i]);
            // Unlike drawn pieces, these become objects in their own right, each standing for
            // itself, and the original line is deleted below.
            if (T.AppendObject(0, 0, 1, false, false))
                ObjectIndexReplacementList.Add(T.nIndex, T.nIndex);
            from = to;
        }
        T.DeleteObject(l);
    }
    void Area(uint32_t l, const TZelkObject& obj, const TBaseSym* sm)
    {
        const TAreaSym* as = AreaOf(sm);
        if (!as) {
            SilentErrorLog(QStringLiteral("PrepareAreaObjectAsGraphicOrSplit: Wrong symbol type(%1)").arg(sm->Otp));
            return;
        }
        // An area with a border symbol is represented by its border alone; fill and structure are
        // not looked at any more.
        if (as->BorderOn && as->GetBorderSym()) {
            Line(l, obj, as->GetBorderSym(), true);
            return;
        }
        const TColorGroup fill = as->GetFillColorGroup(), structure = as->GetStructColorGroup();
        if (as->IsNoHatchWithLineAndDistanceOrStructWithWidthAndHeight()
            && In(fill, {cgBlack, cgDarkGray, cgBlue, cgBrown})) {
            ObjectIndexReplacementList.Add(l, l);
        } else if (as->IsStructWithWidthAndHeight() && !as->IsStructDrawClip() && In(fill, {cgUndefined, cgLightYellow})
                   && In(structure, {cgBlack, cgBrown})) {
            THow how{l};
            // Only pieces in the first structure colour are kept. The fill, here undefined or
            // light yellow, therefore takes no part in the distances.
            how.Only = as->GetFirstStructColor();
            Drawn.emplace(l, how);
        } else {
            ObjectIndexReplacementList.Add(l, l);
        }
    }

    TKmd& T;
    std::map<uint32_t, THow> Drawn;
    std::vector<uint32_t> Copies;
};

// One conflict run of the buffer becomes a point or, beyond 1 mm, a smoothed line.
bool AppendConflictObject(TKmd& kmd, TZelkObject& work)
{
    if (work.nItem > 1) {
        // Above 100, that is 1 mm, the run becomes a line; a shorter one shrinks to its first
        // point. work changes in the process, so the caller has to initialise it before the next
        // run.
        if (work.GetLineLength() > 100) {
            work.Sym = MarkerLineSym;
            work.Otp = otLine;
            work.Smooth(2, 181, false, -1);
        } else {
            work.nItem = 1;
        }
    }
    if ((work.Otp == otPoint && work.nItem == 1) || (work.Otp == otLine && work.nItem > 1)) {
        // AppendObject takes its object from LMain. The new marker is then selected, so that the
        // whole set can be saved as a selection.
        LMain = work;
        if (kmd.AppendObject(0, 0, 1, false, false)) {
            ObjectIteration::ToggleObjectSelection(kmd.nIndex);
            return true;
        }
        return false;
    }
    SilentErrorLog(QStringLiteral("AppendConflictObject: %1").arg(work.nItem));
    return false;
}

// Writes the objects the pass checks into a new map file; false when it cannot be made.
bool TPass::WriteCheckCopy(const QString& file)
{
    // Writing the copy changes the global index record, so it is kept here and put back at the
    // end, after success and failure alike.
    const TMainObjectIndex keepIndex = MainObjectIndex;
    // Read back by this run alone, in our own temporary folder: no safe replacement.
    bool ok = MapSubsetWriter::CreateSubsetScratchFile(file, Kmd.FileName, Kmd.FileHeader.FileType);
    // The records are looked at where they lie, as drawing the map does, not copied through the read window.
    Kmd.PrepareSharedReads();
    BuildView();
    TZelkObject object;
    // Neighbours often share their symbol.
    int32_t lastSym = 0;
    const TBaseSym* sm = nullptr;
    for (uint32_t l = 1; ok && l <= N; ++l) {
        const TObjectIndex* e = Kmd.Entry(l);
        if (!e || !e->IsLive() || !Passes(l, *e))
            continue;
        // The look-up is repeated when the last one found nothing, as sm is then null.
        if (!sm || e->Sym != lastSym) {
            sm = Kmd.Symbols->FindSymbol(e->Sym);
            lastSym = e->Sym;
        }
        if (!sm || sm->IsStatusHidden())
            continue;
        ok = MapSubsetWriter::SaveSubsetObjectAt(l, object);
    }
    ok = ok && MapSubsetWriter::SaveSubsetParameterStrings(true, true) && MapSubsetWriter::SaveSubsetSymbols(true, false);
    // The close call stands first so that the file is closed even when writing failed; in the
    // other order && would skip it.
    ok = MapSubsetWriter::CloseSubsetFile() && ok;
    MainObjectIndex = keepIndex;
    return ok;
}

// The candidates of the check copy t, with their pieces, after the preparation.
std::vector<TCandidate> TPass::Candidates(TKmd& t)
{
    BuildView();
    // The distance plus a margin of 0.05 mm, in coordinate units: a distance of 0.30 mm gives 35 ×
    // 256 = 8960. Both boxes of a pair grow by it, so objects within the distance cannot be
    // missed.
    const int32_t grow = (iMinDistance100 + 5) * 256;
    std::vector<TCandidate> candidates;
    for (uint32_t l = 1; l <= t.nIndex && !UserAbort; ++l) {
        const TObjectIndex* e = t.Entry(l);
        // Graphic objects, the pieces among them, have no symbol for the pair test.
        if (!e || !e->IsLive() || (e->ObjType != otPoint && e->ObjType != otLine && e->ObjType != otArea)
            || e->Sym == MarkerPointSym || e->Sym == MarkerLineSym || IsSymbolNumberInRange(e->Sym, 600000, 699999)
            || !Passes(l, *e))
            continue;
        const TBaseSym* sm = t.Symbols->FindSymbol(e->Sym);
        if (!sm || sm->IsStatusHidden())
            continue;
        // Every candidate and piece is held at once: objects that grow as
        // they are read, not the full scratch room of a read object each.
        TCandidate c{l, e->rc, sm, TZelkObject{TZelkObject::TGrowOnDemand{}}, {}, {}};
        if (!t.GetObject(l, c.Obj, false))
            continue;
        if (c.Obj.Otp == otLine || c.Obj.Otp == otArea) {
            const uint32_t before = c.Obj.nItem;
            c.Obj.RemoveDuplicateVertices(0);
            const TAreaSym* as = AreaOf(sm);
            const bool normalize = as && as->IsNoHatchWithLineAndDistanceOrStructWithWidthAndHeight();
            if (normalize)
                c.Obj.Normalize();
            // Saved back only when something changed, so that the copy and the candidate hold the
            // same points. SaveObject takes the object from LMain, hence the copying.
            if (before != c.Obj.nItem || normalize) {
                LMain.CopyFrom(c.Obj);
                t.SaveObject(l, false, false);
            }
            // Follows the list from one match to the next; at must move on to next, or the same
            // piece would be found again.
            uint32_t at = 0, next = 0, piece = 0;
            while (ObjectIndexReplacementList.FindNext(at, next, l, piece)) {
                at = next;
                // An object that stands for itself gets no pieces, and the pair test then uses its
                // own points.
                if (piece == l)
                    continue;
                TZelkObject o{TZelkObject::TGrowOnDemand{}};
                if (const TObjectIndex* pe = t.Entry(piece); pe && pe->IsLive() && t.GetObject(piece, o, false)) {
                    c.PieceExtents.push_back(pe->rc);
                    c.Pieces.push_back(std::move(o));
                }
            }
        }
        c.Box.x1 -= grow;
        c.Box.y1 -= grow;
        c.Box.x2 += grow;
        c.Box.y2 += grow;
        candidates.push_back(std::move(c));
    }
    return candidates;
}

// Cuts and draws the objects of the open copy t into their pieces; false on an abort.
bool TPass::Prepare(TKmd& t)
{
    // Taken before the loop, because splitting and copying borders append objects to the same map;
    // with the growing count the pieces would be prepared again.
    const uint32_t n = t.nIndex;
    LongWork::ShowProgressOnStatusBar(s_CheckingObj, s_CheckingObj + QStringLiteral(": "), int(n), 1, true);
    TPreparation preparation(t);
    for (uint32_t l = 1; l <= n && !UserAbort; ++l) {
        if (const TObjectIndex* e = t.Entry(l); e && e->IsLive())
            preparation.Object(l);
        if (l % 25 == 0)
            LongWork::Progress(int(l), int(l));
        LongWork::TestAbort();
    }
    if (!UserAbort)
        preparation.Draw();
    return !UserAbort;
}

// The pairs of the candidates of the prepared copy t; their conflict points go to Conflicts.
void TPass::Pairs(TKmd& t)
{
    const TPairTestMemo memo(&t);
    const std::vector<TCandidate> candidates = Candidates(t);
    const TDistanceOptions pair{Options.SameColorGroupOnly, Options.BetweenContours};
    const int count = int(candidates.size());
    LongWork::ShowProgressOnStatusBar(s_CheckingObj, s_CheckingObj + QStringLiteral(": "), count, 1, true);
    // The index extents: the boxes less their growth.
    const int32_t grow = (iMinDistance100 + 5) * 256;
    std::vector<TPieces> pieces(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
        const LRect& b = candidates[i].Box;
        // The piece lists need the real extents, so the growth is taken off again. candidates is
        // const from here on, which keeps the pointers in the lists valid.
        pieces[i] = candidates[i].PieceList(LRect{b.x1 + grow, b.y1 + grow, b.x2 - grow, b.y2 - grow});
    }
    // Swept from west to east: a pair's boxes meet only while the second
    // starts before the first ends. Each pair keeps the list order.
    std::vector<int> byWest(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        byWest[size_t(i)] = i;
    // Sorts positions, not the candidates, so their list order stays available. Boxes starting at
    // the same x keep that order too.
    std::stable_sort(byWest.begin(), byWest.end(), [&](int x, int y) {
        return candidates[size_t(x)].Box.x1 < candidates[size_t(y)].Box.x1;
    });
    for (int i = 0; i < count && !UserAbort; ++i) {
        const TCandidate& w = candidates[size_t(byWest[size_t(i)])];
        for (int j = i + 1; j < count && !UserAbort; ++j) {
            const TCandidate& e = candidates[size_t(byWest[size_t(j)])];
            // The later boxes start at least as far east, so none of them can meet w either. If w
            // reaches from 0 to 100, a box starting at 120 ends the inner loop.
            if (e.Box.x1 > w.Box.x2)
                break;
            // The sweep may meet a pair the other way round. Putting it back in list order makes
            // the result independent of the positions.
            const bool inOrder = byWest[size_t(i)] < byWest[size_t(j)];
            const size_t ci = size_t(inOrder ? byWest[size_t(i)] : byWest[size_t(j)]);
            const size_t di = size_t(inOrder ? byWest[size_t(j)] : byWest[size_t(i)]);
            const TCandidate& c = candidates[ci];
            const TCandidate& d = candidates[di];
            if (!LRectsIntersect(c.Box, d.Box) || !PairFilters(&t, c.Sym, d.Sym, Options.BetweenContours))
                continue;
            // Marks where the points of this pair begin in the buffer that the pairs share.
            Conflicts.PairStart = int(Conflicts.Points.size());
            GetDistanceBetweenObjects(&t, c.Obj, d.Obj, c.Sym, d.Sym, pair, &pieces[ci], &pieces[di]);
            // Long inner loops need to react to an abort as well: with 6000 candidates the test
            // comes at each j divisible by 120.
            if (count > 5000 && j % std::max(1, count / 50) == 0)
                LongWork::TestAbort();
        }
        if (i % 5 == 0)
            LongWork::Progress(i, i);
        LongWork::TestAbort();
    }
}

uint32_t TPass::Distances(TResult& result)
{
    Conflicts.Clear();
    ObjectIndexReplacementList.Reset();
    // Kept in 0.01 mm: 0.3 mm becomes 30. The markers, the boxes and the candidates take their
    // size from it, so it has to be set before them.
    iMinDistance100 = iMinLineDistance100 = Round(Options.MinDistanceMm * 100);
    const QString file = TemplateFileName();
    // One undo step takes the whole check back: the marker symbols and their
    // colour it brings (the symbol set and colours as they were come first)
    // and the markers it draws.
    const bool undoable = Undo::UndoEnabled && CurrentKmd == &Kmd;
    // The undo steps are recorded only when the checked map is the current one and undo is on.
    if (undoable) {
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_SymbolSet, Undo::SymbolSetWithColors, 0, 0);
    }
    // The look-up table must know the symbols the template brought.
    if (QFileInfo::exists(file) && Kmd.Symbols->ImportColorsAndSymbolsFromTemplateFile(file, {}))
        Kmd.BuildSymTable();
    if (!Kmd.Symbols->FindSymbol(MarkerPointSym)) {
        // Without the marker symbols there is nothing to mark conflicts with.
        ErrorMessage(MergeMessageParts(s_FileNotFound, QDir::toNativeSeparators(file)), {}, 0);
        return 0;
    }
    // The standard is taken from the user's map and later given to the copy, which holds only part
    // of the objects, so that both follow the same rules.
    const TIofSpecification standard = Kmd.Symbols->GetIofSpecification(false);

    // Empties the raster at every way out of this function, exceptions included.
    struct TRasterBack {
        ~TRasterBack() { BlackRaster = TBlackRaster{}; }
    } rasterBack;
    // The black line work of the objects and the shown background maps, or of the view.
    LRect extent = VisibleMapRect;
    bool haveExtent = Options.CurrentViewOnly;
    if (!haveExtent && BackgroundMapOptions::BackgroundMapExtent(Kmd, extent)) {
        const int32_t grow = (iMinDistance100 + 5) * 256;
        extent = LRect{extent.x1 - grow, extent.y1 - grow, extent.x2 + grow, extent.y2 + grow};
        haveExtent = true;
    }
    // Without an extent no raster is made, and the pairs are judged without the black test.
    if (haveExtent)
        PrepareBlackRaster(Kmd, extent);
    SizeMarkerSymbols(Kmd);

    // The pass works on a copy: cutting and drawing into pieces never touches the user's map.
    const QString temp = CheckTempFileName();
    // Declared before the block that opens the copy, so the file is removed after the copy has
    // been released.
    struct TTempBack {
        QString File;
        ~TTempBack()
        {
            if (!File.isEmpty())
                QFile::remove(File);
        }
    } tempBack{temp};
    if (temp.isEmpty() || !WriteCheckCopy(temp))
        return 0;
    {
        TKmd* t = nullptr;
        // Copy is a reference because t gets its value only later, from OpenKmd. The user's map
        // becomes current again before the copy is released, so the current map is not the
        // released one.
        struct TDocumentBack {
            TKmd& User;
            TKmd*& Copy;
            bool Undo = Undo::UndoEnabled;
            ~TDocumentBack()
            {
                SetCurrentKmd(&User);
                if (Copy)
                    ReleaseMap(Copy);
                ObjectIndexReplacementList.Reset();
                Undo::UndoEnabled = Undo;
            }
        } documentBack{Kmd, t};
        // Cutting and drawing in the copy must not enter the user's undo steps. documentBack has
        // already noted the earlier setting.
        Undo::UndoEnabled = false;
        if (!OpenKmd(temp, temp, true, false, t, true) || !t)
            return 0;
        SetCurrentKmd(t);
        t->SaveFileNameInHeader(temp);
        t->Symbols->IofSpecification = standard;

        if (Prepare(*t))
            Pairs(*t);
    }

    // The markers, walking the buffer from its end; one undo step takes them all back.
    uint32_t made = 0;
    struct TUndoBack {
        bool Was = Undo::UndoEnabled;
        ~TUndoBack() { Undo::UndoEnabled = Was; }
    } undoBack;
    Undo::UndoEnabled = false;
    const std::set<int> starts(Conflicts.SegmentStarts.begin(), Conflicts.SegmentStarts.end());
    TZelkObject work;
    work.Init(MarkerPointSym, otPoint, 0, 0);
    // Walking backwards, the start of a run is its last point to arrive, so reaching it closes the
    // run. With five points and starts at 0 and 3, points 4 and 3 make the first marker and 2, 1
    // and 0 the second.
    for (int k = int(Conflicts.Points.size()) - 1; k >= 0; --k) {
        const TPoint& p = Conflicts.Points[size_t(k)];
        // A point outside the view is left out, but its index is still tested below, so two runs
        // do not merge when a start lies outside.
        if (!Options.CurrentViewOnly || IsPointInLRect(VisibleMapRect, p))
            work.AddPoint(p);
        if (starts.count(k)) {
            if (work.nItem > 0 && AppendConflictObject(Kmd, work))
                ++made;
            work.Init(MarkerPointSym, otPoint, 0, 0);
        }
    }
    // Takes the points still waiting when the first index of the buffer is not marked as a start.
    if (work.nItem > 0 && AppendConflictObject(Kmd, work))
        ++made;
    Conflicts.Clear();
    // Undo has to be on again before the step for the markers is stored; undoBack covers the ways
    // out by exception.
    Undo::UndoEnabled = undoBack.Was;
    if (made > 0 && undoable && Undo::UndoEnabled)
        Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
    if (undoable && Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
    result.DistanceSelectionName = Save(s_MinimumDistanceConflict);
    return made;
}

TPass MakePass(TKmd& kmd, const TOptions& options)
{
    // N is fixed here, and the selected symbols are read at this moment; a later change of either
    // has no effect on the pass.
    TPass pass{kmd, options, {}, {}, kmd.nIndex};
    if (options.SelectedSymbolsOnly)
        for (int i = 0; i < kmd.Symbols->SymList.Count(); ++i)
            if (const TBaseSym* sm = kmd.Symbols->SymList.GetSym(i); sm && sm->Selected)
                pass.SelectedSymbols.insert(sm->SymNum);
    return pass;
}

} // namespace

bool WriteCheckCopy(TKmd& kmd, const TOptions& options, const QString& file)
{
    return MakePass(kmd, options).WriteCheckCopy(file);
}

bool PrepareCheckCopy(TKmd& copy, const TOptions& options)
{
    // Clears what an earlier copy left in the list and sets the distance. Both stay in place for
    // CheckCopyPairs, which has to follow on the same copy.
    ObjectIndexReplacementList.Reset();
    iMinDistance100 = iMinLineDistance100 = Round(options.MinDistanceMm * 100);
    return MakePass(copy, options).Prepare(copy);
}

void CheckCopyPairs(TKmd& copy, const TOptions& options)
{
    // Relies on the replacement list and the distance from PrepareCheckCopy. The points found are
    // added to Conflicts, which is not emptied here.
    MakePass(copy, options).Pairs(copy);
}

QString TemplateFileName()
{
    QString folder = Platform::ProgramDataFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("Templates/Template Check Legibility.kmd");
}

TResult Run(const TOptions& options)
{
    TResult result;
    TKmd* kmd = CurrentKmd;
    if (!IsFunctionEnabled() || !kmd)
        return result;
    // The passes select by toggling, so they must start with nothing selected.
    ObjectIteration::DeselectAllObjects();
    // An Escape from before the run (ending a drawing, closing a menu) is no
    // request to stop it: the black image's export would report "aborted".
    LongWork::ForgetAbort();
    UserAbort = false;
    Selection::BusyCursor(true);
    // The rules multiply by this factor, so it has to be set before the first pass.
    ScaleFactor = GetMinimumDimensionScaleFactor();
    // The standard decides many rules: detect it afresh for the run.
    kmd->Symbols->GetIofSpecification(false);
    TPass pass = MakePass(*kmd, options);
    LongWork::ShowProgressOnStatusBar(s_CheckingObj, s_CheckingObj + QStringLiteral(": "), int(pass.N), 1, true);
    // Each pass has its own try block, so an error in one does not keep the next from running.
    if (options.CheckDistance) {
        try {
            result.DistanceConflicts = pass.Distances(result);
        } catch (const std::exception& e) {
            Conflicts.Clear();
            InternalErrorMessage(QStringLiteral("CheckLegibility.Command(1)"), QString::fromUtf8(e.what()));
        }
        // Clears the markers' selection so that the next pass saves its own finds alone; the saved
        // name in the result is the way back to them.
        ObjectIteration::DeselectAllObjects();
    }
    if (options.CheckLineLength) {
        try {
            // After an abort UserAbort is still set, so this walk and the next one end at once
            // with 0.
            result.ShortLines = pass.Walk(otLine);
            result.LineSelectionName = pass.Save(s_MinimumLineLengthConflict);
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("CheckLegibility.Command(1)"), QString::fromUtf8(e.what()));
        }
        ObjectIteration::DeselectAllObjects();
    }
    if (options.CheckAreaSize) {
        try {
            result.SmallAreas = pass.Walk(otArea);
            result.AreaSelectionName = pass.Save(s_minimumAreaSizeConflict);
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("CheckLegibility.Command(1)"), QString::fromUtf8(e.what()));
        }
        ObjectIteration::DeselectAllObjects();
    }
    LongWork::CloseProgress();
    // An aborted run still reports what it had found, but does not switch to edit mode.
    result.Aborted = UserAbort;
    if (!result.Aborted)
        Selection::EnterEditMode();
    if (Selection::Hooks().RedrawScreen)
        Selection::Hooks().RedrawScreen();
    if (Selection::Hooks().ShowHint)
        Selection::Hooks().ShowHint(MergeMessageParts(s_ObjectsSelected,
                                                      QString::number(result.DistanceConflicts + result.ShortLines + result.SmallAreas)));
    Selection::BusyCursor(false);
    return result;
}

}
