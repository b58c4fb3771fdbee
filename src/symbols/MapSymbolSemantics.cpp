/*
 * Decides which IOF feature a map symbol stands for from its number, kind, colours and geometry,
 * and keeps the table of those features and the virtual runnability areas. GetIofSymbolNumber
 * makes the document current and picks a classifier by the symbol's number class; the classifier's
 * first matching rule gives the IOF number, or 0. Many predicates first ask which specification
 * the symbol set follows, since the same number can mean different features. Two pieces of state
 * are shared: CurrentKmd, which the scaled minimum widths read, and the static virtual records,
 * which SetVirtualRunnabilitySymbol must fill before their number and text can be recognised.
 */
#include "symbols/MapSymbolSemantics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/CurrentKmdGuard.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/SymbolsQueries.h"

namespace MapSymbolSemantics {

namespace {

using namespace Symbols;

// Tests the symbol's own number. Without an upper bound it covers a block of a thousand, so R(sm,
// 513000) accepts 513000 to 513999.
bool R(Sym sm, int32_t from, int32_t to = -1) { return IsSymbolNumberInRange(sm->SymNum, from, to); }
// L, A and P are typed views that double as kind tests: they give null for a symbol of another
// kind, so the view has to be checked earlier in a condition than any access through it.
const TLineSym* L(Sym sm) { return sm->IsLineSymbol() ? static_cast<const TLineSym*>(sm) : nullptr; }
const TAreaSym* A(Sym sm) { return sm->IsAreaSymbol() ? static_cast<const TAreaSym*>(sm) : nullptr; }
const TPointSym* P(Sym sm) { return sm->IsPointSymbol() ? static_cast<const TPointSym*>(sm) : nullptr; }

// Gives spUndefined without a document or symbol set. The comparisons below are then false, and
// rules that choose between two numberings fall to the older one.
TIofSpecification Spec(Doc doc)
{
    // A set no rule recognises is judged as the standard closest to it.
    return doc && doc->Symbols ? doc->Symbols->GetIofSpecificationOrClosest() : spUndefined;
}
bool IsIsom2017(Doc doc) { return Spec(doc) == spISOM2017; }
bool IsIsom2000(Doc doc) { return Spec(doc) == spISOM2000; }
bool IsIssom2007(Doc doc) { return Spec(doc) == spISSOM2007; }
bool IsIssprom2019_1(Doc doc) { return Spec(doc) == spISSprOM2019; }
bool IsIssprom2019_2(Doc doc) { return Spec(doc) == spISSprOM2019_2; }
// Covers both ISSprOM 2019 variants. Rules in which the two differ, such as dark green vegetation
// or bridges, ask for one variant instead.
bool IsIssprom2019(Doc doc)
{
    const TIofSpecification s = Spec(doc);
    return s == spISSprOM2019 || s == spISSprOM2019_2;
}
bool IsIssomOrIssprom(Doc doc)
{
    const TIofSpecification s = Spec(doc);
    return s == spISSOM2007 || s == spISSprOM2019 || s == spISSprOM2019_2;
}
bool IsIsmtbom(Doc doc)
{
    const TIofSpecification s = Spec(doc);
    return s == spISMTBOM2010 || s == spISMTBOM2022;
}
// ISOM 2017 and ISSprOM 2019 share the newer numbering.
bool Is2017Numbered(Doc doc)
{
    const TIofSpecification s = Spec(doc);
    return s == spISOM2017 || s == spISSprOM2019 || s == spISSprOM2019_2;
}

// Runs f with doc as the current document and returns its result. The guard lives until f has
// finished, so record methods and scaled widths that take no document parameter work on doc during
// the call.
template <class F>
auto InDoc(Doc doc, F f)
{
    TCurrentKmdGuard current(doc);
    return f();
}

bool In(TColorGroup g, std::initializer_list<TColorGroup> set)
{
    for (TColorGroup s : set)
        if (g == s)
            return true;
    return false;
}

// Colour of the main line. A line drawn by its symbols alone is judged by Prim instead, which is
// why rules that accept both forms look at both colours.
TColorGroup Main(Doc doc, Sym sm) { return TColorGroup(CallSymbolFunction(doc, SymbolQuery::LineMainLineColorGroup, sm)); }
TColorGroup Prim(Doc doc, Sym sm) { return TColorGroup(CallSymbolFunction(doc, SymbolQuery::LinePrimarySymColorGroup, sm)); }
TColorGroup DblFill(Doc doc, Sym sm) { return TColorGroup(CallSymbolFunction(doc, SymbolQuery::LineDblLineFillColorGroup, sm)); }
TColorGroup DblSides(Doc doc, Sym sm)
{
    return TColorGroup(CallSymbolFunction(doc, SymbolQuery::LineDblLineBothSidesColorGroup, sm));
}
TColorGroup Fill(Doc doc, Sym sm) { return TColorGroup(CallSymbolFunction(doc, SymbolQuery::AreaFillColorGroup, sm)); }
TColorGroup Hatch(Doc doc, Sym sm) { return TColorGroup(CallSymbolFunction(doc, SymbolQuery::AreaHatchColorGroup, sm)); }
TColorGroup Struct(Doc doc, Sym sm) { return TColorGroup(CallSymbolFunction(doc, SymbolQuery::AreaStructColorGroup, sm)); }
bool LineType(Doc doc, Sym sm, int t) { return CallSymbolFunction(doc, SymbolQuery::LineHasSymbolEltType, sm, int32_t(t)) != 0; }
bool PointType(Doc doc, Sym sm, int t) { return CallSymbolFunction(doc, SymbolQuery::PointHasSymbolEltType, sm, int32_t(t)) != 0; }
bool PointGroup(Doc doc, Sym sm, TColorGroup g)
{
    return CallSymbolFunction(doc, SymbolQuery::PointHasSymbolEltColorGroup, sm, uint8_t(g)) != 0;
}
// The highest vertex count among the line's symbol elements. The fence tests want 2 and the
// prominent line tests want 3, so this count alone separates otherwise equal symbols.
int LineVerts(Doc doc, Sym sm) { return CallSymbolFunction(doc, SymbolQuery::LineSymbolEltsMaxVertexCount, sm); }
int PointVerts(Doc doc, Sym sm) { return CallSymbolFunction(doc, SymbolQuery::PointSymbolEltsMaxVertexCount, sm); }
int PrimElts(Doc doc, Sym sm) { return CallSymbolFunction(doc, SymbolQuery::LinePrimarySymbolEltsCount, sm); }
// A symbol of another kind counts as 0 elements, so comparing the result with 1, 2 or 3 also
// rejects lines and areas.
int PointElts(Doc doc, Sym sm)
{
    return P(sm) ? InDoc(doc, [&] { return P(sm)->GetSymbolEltCount(); }) : 0;
}
int PointLineElts(Doc doc, Sym sm)
{
    return P(sm) ? InDoc(doc, [&] { return P(sm)->LineSymbolEltCount(); }) : 0;
}
bool StructType(Doc doc, Sym sm, int t)
{
    return A(sm) && InDoc(doc, [&] { return A(sm)->HasStructSymbolType(t); });
}
// Gives 0 for a symbol that is not an area. StructRatio uses the result as a divisor and relies on
// Ratio to refuse the zero.
int DotDiameter(Doc doc, Sym sm)
{
    return A(sm) ? InDoc(doc, [&] { return A(sm)->GetStructDotDiameter(); }) : 0;
}
bool BorderSolid(Doc doc, Sym sm) { return A(sm) && InDoc(doc, [&] { return A(sm)->IsBorderSolidMainLine(); }); }
bool BorderDashed(Doc doc, Sym sm) { return A(sm) && InDoc(doc, [&] { return A(sm)->IsBorderDashedMainLine(); }); }

// A ratio of record fields; a zero divisor makes no ratio.
bool Ratio(double num, double den, double& r)
{
    // r is left unset on this path. Callers must test the result before they read r, which the &&
    // chains below do by their order.
    if (den == 0)
        return false;
    r = num / den;
    return true;
}

// Struct width over dot diameter of an area.
bool StructRatio(Doc doc, Sym sm, double& r) { return A(sm) && Ratio(A(sm)->StructWidth, DotDiameter(doc, sm), r); }
// Dash length over gap length: MainLength 300 with MainGap 25 gives 12. The road and path tests
// sort dashed lines by windows of this ratio; a line without a gap has no ratio and falls in none
// of them.
bool DashRatio(Sym sm, double& r) { return L(sm) && Ratio(L(sm)->MainLength, L(sm)->MainGap, r); }

bool Solid(Sym sm) { return L(sm) && L(sm)->HasSolidMainLine(); }
bool Dashed(Sym sm) { return L(sm) && L(sm)->HasDashedMainLine(); }
bool DashedSecGap(Sym sm) { return L(sm) && L(sm)->HasDashedMainLineWithSecGap(); }
bool Plain(Sym sm) { return L(sm) && L(sm)->HasNoSymbol(); }
bool SingleLine(Sym sm) { return L(sm) && L(sm)->IsNotDblLine(); }
// True for an area without an effective hatch or structure. It says nothing about the fill itself,
// so callers check the fill colour next to it.
bool PlainFill(Sym sm) { return A(sm) && A(sm)->IsNoHatchWithLineAndDistanceOrStructWithWidthAndHeight(); }
bool HatchWD(Sym sm) { return A(sm) && A(sm)->IsHatchWithLineWidthAndDistance(); }
bool Filled(Sym sm) { return A(sm) && A(sm)->FillOn; }

// Compares the fixed 64-character description with a literal, over the full length and not as a
// prefix. A shorter text must be followed by a zero in the record; a text of exactly 64 characters
// fills the field and needs none; a longer text does not match.
bool DescriptionIs(Sym sm, const char* text)
{
    const size_t n = std::strlen(text);
    for (size_t i = 0; i < 64; ++i) {
        const char16_t c = sm->Description[i];
        if (i == n)
            return c == 0;
        // The step through uint8_t keeps a character above 127 from being sign-extended into a
        // different 16-bit value.
        if (c != char16_t(uint8_t(text[i])))
            return false;
    }
    return n == 64;
}

// These texts are both written into the virtual records and compared by the virtual area tests.
// Sharing the constants keeps the two sides equal; a text changed here no longer matches records
// that were stored with the old one. CrossingText is written only, as its area is recognised by
// number and kind.
constexpr const char* DenseBoulderText = "Dense boulder field area (virtual)";
constexpr const char* SlowRunningText = "Stony ground slow running area (virtual)";
constexpr const char* WalkText = "Stony ground walk area (virtual)";
constexpr const char* FightText = "Stony ground fight area (virtual)";
constexpr const char* CrossingText = "Crossing section passable area (virtual)";

} // namespace

// ---- number ranges ----

bool IsSymbolNumberInRange(int32_t number, int32_t From, int32_t To)
{
    // A To of zero or more is an inclusive upper bound. A negative To means the thousand numbers
    // that begin at From.
    if (To >= 0)
        return From <= number && number <= To;
    // The sum is formed in 64 bits because From + 999 would overflow int32_t for a From near the
    // top of its range.
    return From <= number && int64_t(number) <= int64_t(From) + 999;
}
// The class ranges here do not overlap, so a number belongs to at most one class and the order in
// which GetIofSymbolNumber asks for them does not matter.
bool IsLandformsSymbolNumber(int32_t n) { return IsSymbolNumberInRange(n, 100000, 199999); }
bool IsRockAndBouldersSymbolNumber(int32_t n) { return IsSymbolNumberInRange(n, 200000, 299999); }
bool IsWaterAndMarshSymbolNumber(int32_t n) { return IsSymbolNumberInRange(n, 300000, 399999); }
bool IsVegetationSymbolNumber(int32_t n) { return IsSymbolNumberInRange(n, 400000, 499999); }
bool IsManMadeFeaturesSymbolNumber(int32_t n) { return IsSymbolNumberInRange(n, 500000, 599999); }
bool IsTechnicalSymbolNumber(int32_t n) { return IsSymbolNumberInRange(n, 600000, 699999); }
bool IsCoursePlanningSymbolNumber(int32_t n) { return IsSymbolNumberInRange(n, 700000, 799999); }
bool IsSymbolNumber800To814(int32_t n) { return IsSymbolNumberInRange(n, 800000, 814999); }
bool IsSymbolNumber815To844(int32_t n) { return IsSymbolNumberInRange(n, 815000, 844999); }
bool IsContourFamilySymbolNumber(int32_t n) { return IsSymbolNumberInRange(n, 101000, 103999); }
bool IsContourSymbolNumber(int32_t n) { return IsSymbolNumberInRange(n, 101000, 101999); }
bool IsIndexContourSymbolNumber(int32_t n) { return IsSymbolNumberInRange(n, 102000, 102999); }
bool IsContourOrIndexContourSymbolNumber(int32_t n) { return IsSymbolNumberInRange(n, 101000, 102999); }
bool IsFormLineSymbolNumber(int32_t n) { return IsSymbolNumberInRange(n, 103000, 103999); }

// The newer numbering files slope lines under the contour and form line blocks, so the number
// alone does not tell them from contours there. The older numbering gives them 104xxx, a block
// that holds earth banks in the newer one.
bool IsSlopeLineSymbolNumber(Doc doc, Sym sm)
{
    if (Is2017Numbered(doc))
        return R(sm, 101000, 101999) || R(sm, 103000, 103999);
    return R(sm, 104000, 104999);
}

// Which numbers belong to roads and paths depends on the set. ISOM 2017 stops at 508xxx, both
// ISSprOM 2019 variants add 532xxx for stairways, and the remaining sets run to 509xxx and add
// 529xxx. The man-made classifier branches on this test, so a changed range also moves lines
// between its two step tables.
bool IsRoadSymbolNumber(Doc doc, int32_t n)
{
    if (IsIsom2017(doc))
        return IsSymbolNumberInRange(n, 501000, 508999);
    if (IsIssprom2019(doc))
        return IsSymbolNumberInRange(n, 501000, 508999) || IsSymbolNumberInRange(n, 532000, 532999);
    return IsSymbolNumberInRange(n, 501000, 509999) || IsSymbolNumberInRange(n, 529000, 529999);
}

namespace {
bool C1(Sym sm) { return IsLandformsSymbolNumber(sm->SymNum); }
bool C2(Sym sm) { return IsRockAndBouldersSymbolNumber(sm->SymNum); }
bool C3(Sym sm) { return IsWaterAndMarshSymbolNumber(sm->SymNum); }
bool C4(Sym sm) { return IsVegetationSymbolNumber(sm->SymNum); }
bool C5(Sym sm) { return IsManMadeFeaturesSymbolNumber(sm->SymNum); }
bool C6(Sym sm) { return IsTechnicalSymbolNumber(sm->SymNum); }
bool C7(Sym sm) { return IsCoursePlanningSymbolNumber(sm->SymNum); }
bool Road(Doc doc, Sym sm) { return IsRoadSymbolNumber(doc, sm->SymNum); }
// Scales a minimum width for the current document, not for a doc argument, so the tests that use
// it need their document to be current.
int32_t W(int32_t d) { return ScaleMinimumDimension(d); }
}

// ---- minimum dimensions ----

double GetMinimumDimensionScaleFactor()
{
    // The factor takes its map scale and symbol set from CurrentKmd. Callers that judge another
    // document must place a TCurrentKmdGuard first. Without a document, without symbols, or with a
    // set that fails the check below, dimensions stay unscaled.
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Symbols || !kmd->Symbols->IsSymbolSetRuzadidazazo())
        return 1;
    // A missing coordinate system is treated as scale 0. The test that follows is written as
    // !(scale > 0) so that a NaN is turned away along with zero and negative values, before any
    // division.
    const double scale = kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0;
    // A map without a scale keeps the dimensions as they stand.
    if (!(scale > 0))
        return 1;
    // Sprint sets grow from 1:4000 and are never shrunk: 1:3000 gives 4000 / 3000, about 1.33,
    // while 1:5000 gives 0.8 and is raised to 1.
    if (kmd->Symbols->IsSymbolSetIssomOrIssprom())
        return std::max(1.0, 4000 / scale);
    // The other sets grow from 1:15000 within the limits 1 and 3: 1:10000 gives 1.5, 1:4000 gives
    // 3.75 and is cut to 3, and 1:20000 is raised to 1.
    return std::clamp(15000 / scale, 1.0, 3.0);
}

int32_t ScaleMinimumDimension(int32_t dimension)
{
    // Rounds down, so a scaled threshold is never stricter than the exact product: 35 at factor
    // 1.5 is 52.5 and becomes 52.
    return int32_t(std::floor(dimension * GetMinimumDimensionScaleFactor()));
}

// Returns the dot diameter of the line's primary symbol, or 0 when the symbol is not such a dotted
// line, the document does not hold it, or an exception interrupts the lookup.
int32_t GetDottedLineWithoutMainLineWidth(Doc doc, Sym sm)
{
    try {
        if (!doc || !IsDottedLineWithoutMainLine(doc, sm))
            return 0;
        const TBaseSym* record = nullptr;
        // The diameter comes from the record the document holds under this number, not from sm
        // itself, so the kind is checked again before the cast.
        if (!doc->GetSymInfo(sm->SymNum, record) || !record || !record->IsLineSymbol())
            return 0;
        TOSym walk;
        // SetLineGroup takes a non-const pointer, hence the cast; the walk is used here just to
        // read the primary group's dot size.
        walk.SetLineGroup(const_cast<PLineSym>(static_cast<const TLineSym*>(record)), lgPrimary);
        return walk.GetSymbolElementDotDiameter();
    } catch (...) {
        InternalErrorMessage(QStringLiteral("MapSymbolSemantics.GetDottedLineWithoutMainLineWidth: symbol=")
                             + QString::number(sm ? sm->SymNum : 0));
        return 0;
    }
}

// ---- class 1 ----

bool IsContourFamilyLineSymbol(Doc, Sym sm) { return L(sm) && R(sm, 101000, 103999); }
// A contour may be a solid line or a point symbol made of line elements. This is the line form;
// the two point forms follow, and IsContour accepts any of the three.
bool IsContourSolidLine(Sym sm) { return L(sm) && R(sm, 101000) && Solid(sm); }
// Wants exactly one line element with more than two vertices. The vertex count keeps out a
// straight two-vertex stroke, which a slope line filed under the same 101xxx block may be. The
// range spans contours and index contours; callers narrow it to one block.
bool IsSingleLineContourPointSymbol(Doc doc, Sym sm)
{
    return P(sm) && R(sm, 101000, 102999) && PointElts(doc, sm) == 1 && PointType(doc, sm, seLine)
        && PointVerts(doc, sm) > 2;
}
// Two elements are enough here without a vertex count. PointType asks whether a line element is
// present, not whether both elements are lines.
bool IsTwoElementContourPointSymbol(Doc doc, Sym sm)
{
    return P(sm) && R(sm, 101000, 102999) && PointElts(doc, sm) == 2 && PointType(doc, sm, seLine);
}
bool IsContourSingleLinePointSymbol(Doc doc, Sym sm) { return R(sm, 101000) && IsSingleLineContourPointSymbol(doc, sm); }
bool IsContourTwoElementPointSymbol(Doc doc, Sym sm) { return R(sm, 101000) && IsTwoElementContourPointSymbol(doc, sm); }
bool IsContour(Doc doc, Sym sm)
{
    return IsContourSolidLine(sm) || IsContourSingleLinePointSymbol(doc, sm) || IsContourTwoElementPointSymbol(doc, sm);
}
// Same rule as for the contour, one block higher. Since the blocks 101xxx and 102xxx are disjoint,
// a symbol cannot pass both tests.
bool IsIndexContourSolidLine(Sym sm) { return L(sm) && R(sm, 102000) && Solid(sm); }
bool IsIndexContourSingleLinePointSymbol(Doc doc, Sym sm)
{
    return R(sm, 102000) && IsSingleLineContourPointSymbol(doc, sm);
}
bool IsIndexContourTwoElementPointSymbol(Doc doc, Sym sm)
{
    return R(sm, 102000) && IsTwoElementContourPointSymbol(doc, sm);
}
bool IsIndexContour(Doc doc, Sym sm)
{
    return IsIndexContourSolidLine(sm) || IsIndexContourSingleLinePointSymbol(doc, sm)
        || IsIndexContourTwoElementPointSymbol(doc, sm);
}
bool IsContourOrIndexContourSolidLine(Doc, Sym sm) { return L(sm) && R(sm, 101000, 102999) && Solid(sm); }
// The main line must be dashed: a solid line numbered 103xxx is not a form line by this test. The
// point forms below show the dashes as two or three elements.
bool IsFormLineDashedLine(Doc, Sym sm) { return L(sm) && R(sm, 103000) && Dashed(sm); }
bool IsFormLineTwoElementPointSymbol(Doc doc, Sym sm)
{
    return P(sm) && R(sm, 103000) && PointElts(doc, sm) == 2 && PointType(doc, sm, seLine);
}
bool IsFormLineThreeElementPointSymbol(Doc doc, Sym sm)
{
    return P(sm) && R(sm, 103000) && PointElts(doc, sm) == 3 && PointType(doc, sm, seLine);
}
bool IsFormLine(Doc doc, Sym sm)
{
    return IsFormLineDashedLine(doc, sm) || IsFormLineTwoElementPointSymbol(doc, sm)
        || IsFormLineThreeElementPointSymbol(doc, sm);
}
// Accepts any point symbol in the slope line blocks. With the newer numbering a point symbol drawn
// as a contour passes as well, so ask IsContour or IsFormLine first where the difference matters.
bool IsSlopeLine(Doc doc, Sym sm) { return P(sm) && IsSlopeLineSymbolNumber(doc, sm); }
// Judged by number alone, whatever the kind or colour, with an upper end that depends on the set:
// 104003 in ISOM 2017, 104005 in ISSprOM 2019 and 106001 in the older numbering, which starts at
// 106000.
bool IsEarthBank(Doc doc, Sym sm)
{
    if (IsIsom2017(doc))
        return R(sm, 104000, 104003);
    if (IsIssprom2019(doc))
        return R(sm, 104000, 104005);
    return R(sm, 106000, 106001);
}
namespace {
bool LineAndDotPoint(Doc doc, Sym sm) { return P(sm) && PointType(doc, sm, seLine) && PointType(doc, sm, seDot); }
}
// Earth wall and ruined earth wall differ by number and by main line: solid here, dashed with a
// secondary gap there. The newer numbering also accepts a point symbol that contains both a line
// and a dot; the older one accepts lines alone.
bool IsEarthWall(Doc doc, Sym sm)
{
    if (Is2017Numbered(doc))
        return R(sm, 105000) && ((L(sm) && Solid(sm)) || LineAndDotPoint(doc, sm));
    return R(sm, 107000) && L(sm) && Solid(sm);
}
bool IsRuinedEarthWall(Doc doc, Sym sm)
{
    if (Is2017Numbered(doc))
        return R(sm, 106000) && ((L(sm) && DashedSecGap(sm)) || LineAndDotPoint(doc, sm));
    return R(sm, 108000) && L(sm) && DashedSecGap(sm);
}
bool IsErosionGully(Doc doc, Sym sm) { return Is2017Numbered(doc) ? R(sm, 107000) : R(sm, 109000); }
// Carries no number block of its own, so any dotted line without a main line in class 1 passes.
// The landform steps therefore ask for IsErosionGully first: a dotted line numbered 107500 in a
// newer set becomes 107000, not 108000.
bool IsSmallErosionGully(Doc doc, Sym sm) { return C1(sm) && IsDottedLineWithoutMainLine(doc, sm); }
// In the newer numbering the range 113000 to 114999 is accepted for any kind of symbol, so a point
// symbol numbered 114000 is also broken ground. The older numbering wants a point symbol with a
// dot under 117xxx.
bool IsBrokenGround(Doc doc, Sym sm)
{
    if (!C1(sm))
        return false;
    if (Is2017Numbered(doc))
        return R(sm, 113000, 114999);
    return R(sm, 117000) && P(sm) && PointType(doc, sm, seDot);
}
// The number within class 1 is ignored; dot density decides. A StructWidth of 50 with dots of
// diameter 20 gives 2.5 and is broken ground, while 40 with the same dots gives 2.0 and goes to
// IsVeryBrokenGroundArea. Without a dot diameter there is no ratio and neither test passes.
bool IsBrokenGroundArea(Doc doc, Sym sm)
{
    return InDoc(doc, [&] {
        double r;
        return C1(sm) && A(sm) && !Filled(sm) && StructType(doc, sm, seDot) && StructRatio(doc, sm, r) && r > 2;
    });
}
bool IsVeryBrokenGroundArea(Doc doc, Sym sm)
{
    return InDoc(doc, [&] {
        double r;
        return C1(sm) && A(sm) && !Filled(sm) && StructType(doc, sm, seDot) && StructRatio(doc, sm, r) && r <= 2;
    });
}

// ---- class 2 ----

bool IsImpassableCliff(Doc doc, Sym sm)
{
    const bool number = Is2017Numbered(doc) ? R(sm, 201000) || R(sm, 206000) : R(sm, 201000, 202999);
    return number
        && ((A(sm) && Fill(doc, sm) == cgBlack) || (L(sm) && Main(doc, sm) == cgBlack)
            || (P(sm) && PointGroup(doc, sm, cgBlack)));
}
// The same block means different things in the two numberings: 202xxx is this cliff in the newer
// one but an impassable cliff in the older one, where this test starts at 203000.
bool IsCliff(Doc doc, Sym sm)
{
    const bool number = Is2017Numbered(doc) ? R(sm, 202000) : R(sm, 203000);
    return number && ((L(sm) && Main(doc, sm) == cgBlack) || (P(sm) && PointGroup(doc, sm, cgBlack)));
}
bool IsCliffOrImpassableCliff(Doc doc, Sym sm) { return IsImpassableCliff(doc, sm) || IsCliff(doc, sm); }
// Point symbols that contain an area element. In the newer numbering the range takes in 209xxx
// too, so a dense boulder field drawn as a point is classified as 208000, while areas keep the two
// apart by number.
bool IsBoulderField(Doc doc, Sym sm)
{
    const bool number = Is2017Numbered(doc) ? R(sm, 208000, 209999) : R(sm, 208000);
    return C2(sm) && number && P(sm) && PointType(doc, sm, seArea);
}
bool IsBoulderFieldArea(Doc doc, Sym sm)
{
    return InDoc(doc, [&] {
        return C2(sm) && Is2017Numbered(doc) && R(sm, 208000, 208999) && A(sm) && !Filled(sm)
            && StructType(doc, sm, seArea);
    });
}
bool IsDenseBoulderFieldArea(Doc doc, Sym sm)
{
    return InDoc(doc, [&] {
        return C2(sm) && Is2017Numbered(doc) && R(sm, 209000, 209999) && A(sm) && !Filled(sm)
            && StructType(doc, sm, seArea);
    });
}
// A virtual area is filled and has no structure, so the tests above, which want an unfilled area
// with an area structure, reject it. Its number and stored description identify it instead.
bool IsDenseBoulderFieldVirtualArea(Doc, Sym sm) { return C2(sm) && R(sm, 209000) && A(sm) && DescriptionIs(sm, DenseBoulderText); }
bool IsStonyGround(Doc doc, Sym sm)
{
    const bool number = Is2017Numbered(doc) ? R(sm, 210000, 212999) : R(sm, 210000);
    return C2(sm) && number && P(sm) && PointType(doc, sm, seDot);
}
// Shared part of the three stony ground tests: an unfilled class 2 area with a dot structure,
// whatever its number. Sets with the older numbering have no such areas by this rule.
bool IsStonyGroundArea(Doc doc, Sym sm)
{
    return InDoc(doc, [&] { return C2(sm) && Is2017Numbered(doc) && A(sm) && !Filled(sm) && StructType(doc, sm, seDot); });
}
// The ratio of structure width to dot diameter grades the ground, with sparser dots meaning easier
// running: above 2.1 is slow running, above 1.6 is walk, and 1.6 or less is fight.
bool IsStonyGroundSlowRunningArea(Doc doc, Sym sm)
{
    double r;
    return IsStonyGroundArea(doc, sm) && StructRatio(doc, sm, r) && r > 2.1;
}
bool IsStonyGroundSlowRunningVirtualArea(Doc, Sym sm) { return C2(sm) && R(sm, 210000) && A(sm) && DescriptionIs(sm, SlowRunningText); }
// This bound has no upper end, so a ratio of 2.5 passes here as well as in the slow running test.
// Code that needs a single grade must ask for slow running first, as the step table does; 1.8 then
// gives walk.
bool IsStonyGroundWalkArea(Doc doc, Sym sm)
{
    double r;
    return IsStonyGroundArea(doc, sm) && StructRatio(doc, sm, r) && r > 1.6;
}
bool IsStonyGroundWalkVirtualArea(Doc, Sym sm) { return C2(sm) && R(sm, 211000) && A(sm) && DescriptionIs(sm, WalkText); }
bool IsStonyGroundFightArea(Doc doc, Sym sm)
{
    double r;
    return IsStonyGroundArea(doc, sm) && StructRatio(doc, sm, r) && r <= 1.6;
}
bool IsStonyGroundFightVirtualArea(Doc, Sym sm) { return C2(sm) && R(sm, 212000) && A(sm) && DescriptionIs(sm, FightText); }
// Needs two colours at once, a light yellow fill and a black structure, which separates it from
// bare rock with its light gray fill.
bool IsSandyGround(Doc doc, Sym sm)
{
    const bool number = Is2017Numbered(doc) ? R(sm, 213000) : R(sm, 211000);
    return C2(sm) && number && A(sm) && Filled(sm) && Fill(doc, sm) == cgLightYellow && Struct(doc, sm) == cgBlack;
}
bool IsBareRock(Doc doc, Sym sm)
{
    const bool number = Is2017Numbered(doc) ? R(sm, 214000) : R(sm, 212000);
    return C2(sm) && number && A(sm) && Filled(sm) && Fill(doc, sm) == cgLightGray;
}
// Exists for ISOM 2017 alone and looks at the side lines of a double line, not at its main line.
bool IsTrench(Doc doc, Sym sm) { return IsIsom2017(doc) && R(sm, 215000) && L(sm) && DblSides(doc, sm) == cgBlack; }

// ---- class 3 ----

bool IsUncrossableBodyOfWater(Doc doc, Sym sm)
{
    return (P(sm) && R(sm, 301000)) || (C3(sm) && A(sm) && Fill(doc, sm) == cgBlue && PlainFill(sm))
        || (IsIsmtbom(doc) && C3(sm) && A(sm) && Fill(doc, sm) == cgLightBlue && PlainFill(sm));
}
bool IsUncrossableWaterLine(Doc doc, Sym sm)
{
    return IsIsmtbom(doc) && C3(sm) && L(sm) && Solid(sm) && L(sm)->IsDblLine() && DblSides(doc, sm) == cgBlue;
}
bool IsShallowBodyOfWater(Doc doc, Sym sm)
{
    return (P(sm) && R(sm, 302000)) || (C3(sm) && A(sm) && Fill(doc, sm) == cgLightBlue && PlainFill(sm));
}
// Point symbols count as not seasonal since they have no border to judge. An area needs a solid
// border; one without any border is neither seasonal nor non-seasonal.
bool IsShallowBodyOfWaterNonSeasonal(Doc doc, Sym sm)
{
    return IsShallowBodyOfWater(doc, sm) && (P(sm) || (A(sm) && BorderSolid(doc, sm)));
}
bool IsSeasonalShallowBodyOfWater(Doc doc, Sym sm)
{
    return IsShallowBodyOfWater(doc, sm) && A(sm) && BorderDashed(doc, sm);
}
// The three blocks 304xxx to 306xxx are treated as one, and the main line decides: solid is a
// watercourse, dashed is a seasonal channel. A solid blue line numbered 306000 is therefore a
// watercourse.
bool IsCrossableWatercourse(Doc doc, Sym sm)
{
    return R(sm, 304000, 306999) && L(sm) && Solid(sm) && Plain(sm) && Main(doc, sm) == cgBlue;
}
bool IsMinorSeasonalWaterChannel(Doc doc, Sym sm)
{
    return R(sm, 304000, 306999) && L(sm) && Dashed(sm) && Plain(sm) && Main(doc, sm) == cgBlue;
}
namespace {
// Works out hatch distance over hatch line width for a blue-hatched class 3 area. The result is
// false when the area is no such hatch or the line width is zero, and r must not be read then.
bool MarshHatch(Doc doc, Sym sm, double& r)
{
    return C3(sm) && A(sm) && A(sm)->IsHatch() && Hatch(doc, sm) == cgBlue
        && Ratio(A(sm)->HatchDist, A(sm)->HatchLineWidth, r);
}
}
// The limit 2.5 splits hatched marshes between this test and IsMarsh without gap or overlap:
// distance 50 over line width 25 gives 2.0 and is uncrossable, distance 75 gives 3.0 and is an
// ordinary marsh. Point symbols go by number.
bool IsUncrossableMarsh(Doc doc, Sym sm)
{
    double r;
    return (P(sm) && R(sm, 307000)) || (MarshHatch(doc, sm, r) && r <= 2.5);
}
bool IsMarsh(Doc doc, Sym sm)
{
    double r;
    return (P(sm) && R(sm, 308000)) || (MarshHatch(doc, sm, r) && r > 2.5);
}
// Takes any dotted line without a main line in class 3, whatever its colour and number block.
bool IsNarrowMarsh(Doc doc, Sym sm) { return C3(sm) && IsDottedLineWithoutMainLine(doc, sm); }
bool IsIndistinctMarsh(Doc doc, Sym sm)
{
    return (P(sm) && R(sm, 310000)) || (C3(sm) && A(sm) && A(sm)->IsStruct() && Struct(doc, sm) == cgBlue);
}

// ---- class 4 ----

bool IsVegetationFeature(Doc doc, Sym sm)
{
    if (!C4(sm))
        return false;
    if (P(sm))
        return true;
    if (L(sm)) {
        if (Dashed(sm))
            return true;
        if (!Solid(sm))
            return false;
        const TColorGroup m = Main(doc, sm);
        if (IsIssom2007(doc))
            return In(m, {cgDarkGreen, cgMiddleGreen, cgLightGreen});
        // Dark green is left out for solid lines in both ISSprOM 2019 variants. For areas below,
        // just the first variant leaves it out; there IsImpassableVegetation claims that colour.
        if (IsIssprom2019(doc))
            return In(m, {cgMiddleGreen, cgLightGreen});
        return false;
    }
    if (!A(sm))
        return false;
    const TColorGroup f = Fill(doc, sm);
    if ((IsIssom2007(doc) || IsIssprom2019_2(doc)) && In(f, {cgDarkGreen, cgMiddleGreen, cgLightGreen}))
        return true;
    if (IsIssprom2019_1(doc) && In(f, {cgMiddleGreen, cgLightGreen}))
        return true;
    return !Filled(sm) && Hatch(doc, sm) == cgDarkGreen;
}
bool IsImpassableVegetation(Doc doc, Sym sm)
{
    // Inside class 4, dark green with black is impassable as an area fill or solid line, and so is
    // a dark green area with a black structure. The final rule for ISSprOM 2019 is not tied to
    // class 4 and takes a dark green area or line of any number.
    if (C4(sm)) {
        if (A(sm) && Fill(doc, sm) == cgDarkGreenWithBlack)
            return true;
        if (A(sm) && Fill(doc, sm) == cgDarkGreen && A(sm)->IsStructWithWidthAndHeight() && Struct(doc, sm) == cgBlack)
            return true;
        if (L(sm) && Solid(sm) && Main(doc, sm) == cgDarkGreenWithBlack)
            return true;
    }
    return IsIssprom2019_1(doc)
        && ((A(sm) && Fill(doc, sm) == cgDarkGreen) || (L(sm) && Main(doc, sm) == cgDarkGreen));
}
bool IsVegetationSolidPlainLine(Sym sm) { return C4(sm) && L(sm) && Solid(sm) && Plain(sm); }
bool IsVegetationDashedPlainLine(Sym sm) { return C4(sm) && L(sm) && Dashed(sm) && Plain(sm); }
bool IsVegetationDottedLine(Doc doc, Sym sm) { return C4(sm) && IsDottedLineWithoutMainLine(doc, sm); }

// ---- class 5 ----

bool IsPavedArea(Doc doc, Sym sm)
{
    if (!A(sm) || !Road(doc, sm))
        return false;
    const TColorGroup f = Fill(doc, sm);
    return (!IsIssprom2019(doc) && In(f, {cgMiddleBrown, cgLightBrown})) || (IsIsmtbom(doc) && f == cgBlack);
}
namespace {
// Common part of the four sprint paving tests. It guarantees an area, so callers may go through
// A(sm) after it in the same && chain. They use light brown for light traffic, middle brown for
// heavy, and a hatch with width and distance for the multilevel forms.
bool SprintPaved(Doc doc, Sym sm, TColorGroup g)
{
    return IsIssprom2019(doc) && Road(doc, sm) && A(sm) && Fill(doc, sm) == g;
}
}
bool IsPavedAreaWithLightTraffic(Doc doc, Sym sm) { return SprintPaved(doc, sm, cgLightBrown) && !A(sm)->IsHatch(); }
bool IsPavedAreaWithHeavyTraffic(Doc doc, Sym sm) { return SprintPaved(doc, sm, cgMiddleBrown) && !A(sm)->IsHatch(); }
bool IsMultilevelPavedAreaWithLightTraffic(Doc doc, Sym sm) { return SprintPaved(doc, sm, cgLightBrown) && HatchWD(sm); }
bool IsMultilevelPavedAreaWithHeavyTraffic(Doc doc, Sym sm) { return SprintPaved(doc, sm, cgMiddleBrown) && HatchWD(sm); }
namespace {
// The body shared by both wide roads: two full side lines with a brown fill between them. A solid
// black main line on top makes it a motorway, and its absence the ordinary wide road, so the two
// tests exclude each other.
bool WideRoadBody(Doc doc, Sym sm)
{
    return Road(doc, sm) && L(sm) && Plain(sm) && L(sm)->IsDblLineFullLines() && L(sm)->IsDblLineFill()
        && In(DblFill(doc, sm), {cgMiddleBrown, cgLightBrown});
}
}
bool IsWideRoadMotorway(Doc doc, Sym sm) { return WideRoadBody(doc, sm) && Solid(sm) && Main(doc, sm) == cgBlack; }
bool IsWideRoad(Doc doc, Sym sm) { return WideRoadBody(doc, sm) && !(Solid(sm) && Main(doc, sm) == cgBlack); }
// A single solid line without symbols and at least 35 wide, scaled for the current document. At
// factor 1.5 the limit is 52, so a line of 50 no longer counts as a road.
bool IsRoad(Doc doc, Sym sm)
{
    return Road(doc, sm) && L(sm) && Solid(sm) && L(sm)->LineWidth >= W(35) && Plain(sm) && SingleLine(sm);
}
bool IsDashedRoadOrPathLine(Doc doc, Sym sm) { return Road(doc, sm) && L(sm) && Dashed(sm) && Plain(sm); }
// The dash ratio windows are half-open and do not overlap: 10 up to 14 is a vehicle track, 6 up to
// 10 a footpath or narrow ride, 2 up to 6 a small footpath. Dashes of 300 with gaps of 25 give 12,
// a vehicle track. Ratios outside these windows match none of them.
bool IsVehicleTrack(Doc doc, Sym sm)
{
    double r;
    return IsDashedRoadOrPathLine(doc, sm) && DashRatio(sm, r) && r >= 10 && r < 14;
}
// Shares its ratio window with the narrow ride, so dash length over line width makes the second
// cut. Dashes of 200 with gaps of 25 give 8; a line width of 25 then gives 8 and a footpath, while
// a width of 10 gives 20 and a narrow ride.
bool IsFootpath(Doc doc, Sym sm)
{
    double r, w;
    return IsDashedRoadOrPathLine(doc, sm) && DashRatio(sm, r) && r >= 6 && r < 10
        && Ratio(L(sm)->MainLength, L(sm)->LineWidth, w) && w < 10;
}
bool IsSmallFootpath(Doc doc, Sym sm)
{
    double r;
    return IsDashedRoadOrPathLine(doc, sm) && DashRatio(sm, r) && r >= 2 && r < 6;
}
// Recognised by the presence of both a main and a secondary gap, so no ratio is needed.
bool IsLessDistinctSmallFootpath(Doc doc, Sym sm)
{
    return C5(sm) && Road(doc, sm) && L(sm) && L(sm)->HasDashedMainLineWithMainAndSecGap() && Plain(sm) && SingleLine(sm);
}
bool IsNarrowRide(Doc doc, Sym sm)
{
    double r, w;
    return IsDashedRoadOrPathLine(doc, sm) && DashRatio(sm, r) && r >= 6 && r < 10
        && Ratio(L(sm)->MainLength, L(sm)->LineWidth, w) && w > 10;
}
bool IsRailway(Doc, Sym sm) { return C5(sm) && L(sm) && L(sm)->IsDblLine() && Dashed(sm) && Plain(sm); }
// Full side lines with no fill between them, in dark or light gray. The missing fill separates it
// from a wide road and the full lines from a railway, whose main line is dashed.
bool IsTramway(Doc doc, Sym sm)
{
    return C5(sm) && L(sm) && L(sm)->IsDblLineFullLines() && !L(sm)->IsDblLineFill()
        && In(DblSides(doc, sm), {cgDarkGray, cgLightGray});
}
// The corner symbol is the deciding feature; the line under it may be a solid single line or a
// double line.
bool IsPowerLine(Doc, Sym sm) { return C5(sm) && L(sm) && (Solid(sm) || L(sm)->IsDblLine()) && L(sm)->HasCornerSymbol(); }
namespace {
bool StartAndEnd(Sym sm) { return L(sm) && L(sm)->HasStartSymbol() && L(sm)->HasEndSymbol(); }
}
bool IsBridgeOrTunnel(Doc, Sym sm)
{
    return (C5(sm) && L(sm) && Solid(sm) && StartAndEnd(sm)) || (P(sm) && sm->SymNum == 512001);
}
// Footbridges are point symbols with a line element under one exact number, which differs between
// ISOM 2017 and ISOM 2000. Other sets have none by this rule.
bool IsFootbridge(Doc doc, Sym sm)
{
    if (IsIsom2017(doc))
        return P(sm) && sm->SymNum == 512002 && PointType(doc, sm, seLine);
    if (IsIsom2000(doc))
        return P(sm) && sm->SymNum == 512000 && PointType(doc, sm, seLine);
    return false;
}
bool IsBridge(Doc doc, Sym sm)
{
    return (IsIssom2007(doc) || IsIssprom2019_1(doc)) && C5(sm) && L(sm) && Solid(sm) && StartAndEnd(sm);
}
// In ISSprOM 2019_2 a bridge is a line without a solid main line whose single primary symbol
// contains an area element, or a point symbol without an area element. IsBridge covers the sets
// that draw it as a solid line with start and end symbols.
bool IsBridgeIssprom2019_2(Doc doc, Sym sm)
{
    if (!IsIssprom2019_2(doc) || !R(sm, 512100, 512199))
        return false;
    if (L(sm))
        return !Solid(sm) && L(sm)->HasSinglePrimarySymbol() && LineType(doc, sm, seArea);
    return P(sm) && !PointType(doc, sm, seArea);
}
bool IsUnderpassOrTunnel(Doc doc, Sym sm)
{
    double r;
    return IsIssomOrIssprom(doc) && C5(sm) && L(sm) && Dashed(sm) && DashRatio(sm, r) && r < 1.5;
}
bool IsManMadeAreaWithWhiteHatch(Doc doc, Sym sm)
{
    return IsIssprom2019_2(doc) && C5(sm) && A(sm) && !Filled(sm) && HatchWD(sm) && Hatch(doc, sm) == cgWhite;
}
// The usual wall is a solid line with a single symbol that has a dot. Both ISSprOM 2019 variants
// also accept a bare solid line under 513xxx, without a limit on its width.
bool IsWall(Doc doc, Sym sm)
{
    return C5(sm) && L(sm) && Solid(sm)
        && ((L(sm)->HasSinglePrimarySymbol() && LineType(doc, sm, seDot))
            || (IsIssprom2019(doc) && R(sm, 513000) && Plain(sm)));
}
bool IsWallWithAreaSymbols(Doc doc, Sym sm)
{
    return C5(sm) && IsIssprom2019(doc) && L(sm) && R(sm, 513000) && Solid(sm) && L(sm)->HasSinglePrimarySymbol()
        && LineType(doc, sm, seArea);
}
bool IsRuinedWall(Doc doc, Sym sm) { return C5(sm) && L(sm) && DashedSecGap(sm) && LineType(doc, sm, seDot); }
// Accepts three drawings. In any set, a solid black line with a double dot symbol; in sprint sets
// also a plain black line of at least 40, scaled, or a plain double line with one side only and a
// black fill.
bool IsImpassableWall(Doc doc, Sym sm)
{
    if (!C5(sm) || !L(sm))
        return false;
    const TLineSym* ls = L(sm);
    if (Solid(sm) && Main(doc, sm) == cgBlack && ls->HasDoublePrimarySymbol() && LineType(doc, sm, seDot))
        return true;
    if (!IsIssomOrIssprom(doc))
        return false;
    if (Solid(sm) && Main(doc, sm) == cgBlack && Plain(sm) && ls->LineWidth >= W(40))
        return true;
    return Plain(sm) && ls->DblMode >= 1 && ls->DblMode <= 3 && ls->IsDblLineLeftOrRightOnly(W(40))
        && DblFill(doc, sm) == cgBlack;
}
// Fence, ruined fence and their kin differ from walls by a line element in place of a dot. Two
// vertices mean a straight tick; three vertices make the same drawing a prominent line feature.
bool IsFence(Doc doc, Sym sm)
{
    return C5(sm) && L(sm) && Solid(sm) && L(sm)->HasSinglePrimarySymbol() && LineType(doc, sm, seLine)
        && LineVerts(doc, sm) == 2;
}
bool IsRuinedFence(Doc doc, Sym sm)
{
    return C5(sm) && L(sm) && DashedSecGap(sm) && LineType(doc, sm, seLine) && LineVerts(doc, sm) == 2;
}
// Needs a thick black body and doubled posts. The body may be a solid main line or a one-sided
// double line.
bool IsImpassableFence(Doc doc, Sym sm)
{
    if (!C5(sm) || !L(sm))
        return false;
    const TLineSym* ls = L(sm);
    // Sprint sets want a wider line, 40 against 25 before scaling. The scaling reads the current
    // document, so doc should be current when this runs.
    const int32_t m = IsIssomOrIssprom(doc) ? W(40) : W(25);
    const bool body = (Solid(sm) && ls->LineWidth >= m && Main(doc, sm) == cgBlack)
        || (ls->IsDblLineLeftOrRightOnly(m) && DblFill(doc, sm) == cgBlack);
    // Doubled posts can be stored as a double primary symbol or as a single one that holds two
    // elements; both count.
    const bool posts = ls->HasDoublePrimarySymbol() || (ls->HasSinglePrimarySymbol() && PrimElts(doc, sm) == 2);
    return body && posts && LineType(doc, sm, seLine) && LineVerts(doc, sm) == 2;
}
// A broad test that does not say which wall or fence it is. The element types matter for solid
// lines alone; a main line dashed with a secondary gap passes even without symbols, as the ruined
// forms do.
bool IsWallOrFence(Doc doc, Sym sm)
{
    if (!C5(sm) || !L(sm))
        return false;
    const bool types = LineType(doc, sm, seDot) || LineType(doc, sm, seLine) || LineType(doc, sm, seArea);
    return (types && Solid(sm) && (L(sm)->HasSinglePrimarySymbol() || L(sm)->HasDoublePrimarySymbol()))
        || DashedSecGap(sm);
}
bool IsCrossingPoint(Doc doc, Sym sm) { return C5(sm) && P(sm) && PointLineElts(doc, sm) == 2; }
// An area counts with an olive green fill or a black hatch. A white hatch over the olive fill
// takes it out again, so the hatch has to be looked at before the fill is accepted. A line counts
// by the colour of its main line.
bool IsAreaThatShallNotBeEntered(Doc doc, Sym sm)
{
    if (!C5(sm))
        return false;
    if (A(sm)) {
        const bool whiteHatch = HatchWD(sm) && Hatch(doc, sm) == cgWhite;
        if (Fill(doc, sm) == cgOliveGreen && !whiteHatch)
            return true;
        if (HatchWD(sm) && Hatch(doc, sm) == cgBlack)
            return true;
        return false;
    }
    return L(sm) && Main(doc, sm) == cgOliveGreen;
}
// A plain black or dark gray area, or point symbol 521003 with an area element. Number 519002 is
// excluded, and so is 529xxx in ISMTBOM sets, where IsPavedArea accepts a black fill.
bool IsBuilding(Doc doc, Sym sm)
{
    const bool shape = (C5(sm) && A(sm) && PlainFill(sm) && In(Fill(doc, sm), {cgBlack, cgDarkGray}) && sm->SymNum != 519002)
        || (P(sm) && sm->SymNum == 521003 && PointType(doc, sm, seArea));
    return shape && !(IsIsmtbom(doc) && R(sm, 529000, 529999));
}
bool IsCanopy(Doc doc, Sym sm) { return C5(sm) && A(sm) && PlainFill(sm) && Fill(doc, sm) == cgLightGray; }
bool IsIsom2017DashedLine523(Doc doc, Sym sm) { return R(sm, 523000) && IsIsom2017(doc) && L(sm) && Dashed(sm); }
// Same build as a fence, but its ticks have three vertices. The impassable form below differs by
// its double primary symbol.
bool IsProminentLineFeature(Doc doc, Sym sm)
{
    return C5(sm) && L(sm) && Solid(sm) && L(sm)->HasSinglePrimarySymbol() && LineType(doc, sm, seLine)
        && LineVerts(doc, sm) == 3;
}
bool IsProminentImpassableLineFeature(Doc doc, Sym sm)
{
    return C5(sm) && L(sm) && Solid(sm) && L(sm)->HasDoublePrimarySymbol() && LineType(doc, sm, seLine)
        && LineVerts(doc, sm) == 3;
}
// The classifier asks this in its road branch, and 532xxx numbers enter that branch in the two
// ISSprOM 2019 variants alone.
bool IsStairway(Doc, Sym sm) { return C5(sm) && L(sm) && R(sm, 532000); }

// ---- class 6, course planning and 800-844 ----

bool IsMagneticNorthLine(Doc doc, Sym sm)
{
    return C6(sm)
        && ((L(sm) && In(Main(doc, sm), {cgBlack, cgBlue})) || (A(sm) && In(Hatch(doc, sm), {cgBlack, cgBlue})));
}
// The course numbers moved between specifications: ISOM 2000 and ISSOM 2007 keep the course line
// at 704xxx, other sets at 705xxx. A 705xxx line is thus a course line in one set and a marked
// route in another, so the set must be known first.
bool IsCourseLine(Doc doc, Sym sm)
{
    const bool older = IsIsom2000(doc) || IsIssom2007(doc);
    return C7(sm) && L(sm) && R(sm, older ? 704000 : 705000) && Solid(sm) && Plain(sm) && SingleLine(sm);
}
bool IsMarkedRoute(Doc doc, Sym sm)
{
    const bool older = IsIsom2000(doc) || IsIssom2007(doc);
    return C7(sm) && L(sm) && R(sm, older ? 705000 : 707000) && Dashed(sm) && SingleLine(sm);
}
// The range includes 707xxx, which also holds marked routes in newer sets; a marked route is
// dashed, while this wants a solid line wider than 60 or a one-sided double line. These widths are
// not scaled by the map scale.
bool IsOutOfBoundsBoundary(Sym sm)
{
    return C7(sm) && R(sm, 707000, 708999) && L(sm) && Plain(sm)
        && ((Solid(sm) && L(sm)->LineWidth > 60) || L(sm)->IsDblLineLeftOrRightOnly(60));
}
bool IsThinOutOfBoundsAreaLine(Sym sm)
{
    return C7(sm) && R(sm, 709000, 709999) && L(sm) && Plain(sm)
        && ((Solid(sm) && L(sm)->LineWidth < 40) || (Dashed(sm) && L(sm)->LineWidth < 40)
            || L(sm)->IsDblLineLeftOrRightOnly(40));
}
bool IsOutOfBoundsArea(Doc doc, Sym sm) { return C7(sm) && A(sm) && HatchWD(sm) && Hatch(doc, sm) == cgPurple; }
bool IsOutOfBoundsAreaHatched(Doc doc, Sym sm) { return IsOutOfBoundsArea(doc, sm); }
// The solid counterpart of the hatched area above. A purple fill with no hatch or structure also
// passes IsTemporaryConstructionOrClosedArea, so the two are not exclusive.
bool IsOutOfBoundsAreaFilled(Doc doc, Sym sm)
{
    return C7(sm) && A(sm) && Filled(sm) && !HatchWD(sm) && Fill(doc, sm) == cgPurple;
}
// A course-planning line drawn by its symbols alone, without a main line.
bool IsCoursePlanningSymbolLine(Doc, Sym sm)
{
    return C7(sm) && L(sm) && !L(sm)->HasMainLine() && L(sm)->HasPrimarySymbol();
}
bool IsOverprintCrossingPoint(Doc, Sym sm) { return C7(sm) && R(sm, 710000) && P(sm); }
bool IsOverprintCrossingSection(Doc, Sym sm) { return C7(sm) && R(sm, 710200) && L(sm); }
bool IsOverprintCrossingSectionPassableArea(Doc, Sym sm) { return C7(sm) && R(sm, 710900) && A(sm); }
// Like IsCoursePlanningSymbolLine but without double lines. No number block is checked beyond
// class 7.
bool IsOutOfBoundsRoute(Sym sm)
{
    return C7(sm) && L(sm) && !L(sm)->HasMainLine() && L(sm)->HasPrimarySymbol() && SingleLine(sm);
}
bool IsTemporaryConstructionOrClosedArea(Doc doc, Sym sm)
{
    return C7(sm) && A(sm) && PlainFill(sm) && Fill(doc, sm) == cgPurple;
}
namespace {
// Chooses the part whose colour counts: the main line when there is one, else the primary symbol.
// Without this a line drawn purely by symbols could not be judged by its colour.
bool PurpleLine(Doc doc, Sym sm)
{
    return L(sm) && (L(sm)->HasMainLine() ? Main(doc, sm) == cgPurple : Prim(doc, sm) == cgPurple);
}
}
bool IsPurpleLineSymbol800To814(Doc doc, Sym sm) { return R(sm, 800000, 814999) && PurpleLine(doc, sm); }
// For a line, the three vertices and the purple colour come from its primary symbol, and a main
// line rules it out. For a point symbol, some element must be purple and the highest vertex count
// must be 3. An area fails.
bool IsPurpleThreeVertexSymbol800To814(Doc doc, Sym sm)
{
    if (!R(sm, 800000, 814999))
        return false;
    if (L(sm))
        return !L(sm)->HasMainLine() && LineVerts(doc, sm) == 3 && Prim(doc, sm) == cgPurple;
    return P(sm) && PointVerts(doc, sm) == 3 && PointGroup(doc, sm, cgPurple);
}
// Two number blocks carry the same meaning here, 711xxx in the course planning class and 809xxx in
// the 800 to 814 range; colour is not checked.
bool IsOutOfBoundsRoutePoint(Doc, Sym sm)
{
    return P(sm) && ((C7(sm) && R(sm, 711000)) || (R(sm, 800000, 814999) && R(sm, 809000)));
}
bool IsPurpleOutOfBoundsRouteLine(Doc doc, Sym sm)
{
    return L(sm) && C7(sm) && (R(sm, 711000) || R(sm, 716000)) && PurpleLine(doc, sm);
}
bool IsPointSymbol844Or718(Doc, Sym sm)
{
    return P(sm) && ((R(sm, 815000, 844999) && R(sm, 844000)) || (C7(sm) && R(sm, 718000)));
}

// ---- composites ----

bool IsDottedLineWithoutMainLine(Doc doc, Sym sm)
{
    return L(sm) && !L(sm)->HasMainLine() && L(sm)->MainLength > 0 && L(sm)->HasPrimarySymbol()
        && LineType(doc, sm, seDot);
}
// True when any single test finds the symbol impassable. No guard is set here, and the wall and
// fence tests scale their widths by CurrentKmd, so the caller should make doc current first.
// Course overprints are left to IsOutOfBoundsOverprintFeature.
bool IsImpassableFeature(Doc doc, Sym sm)
{
    return IsImpassableCliff(doc, sm) || IsUncrossableBodyOfWater(doc, sm) || IsUncrossableMarsh(doc, sm)
        || IsUncrossableWaterLine(doc, sm) || IsImpassableVegetation(doc, sm) || IsImpassableWall(doc, sm)
        || IsImpassableFence(doc, sm) || IsAreaThatShallNotBeEntered(doc, sm) || IsBuilding(doc, sm)
        || IsProminentImpassableLineFeature(doc, sm);
}
// Collects the course and overprint symbols that close ground. It sets the current document
// itself, so it can be called without a guard around it.
bool IsOutOfBoundsOverprintFeature(Doc doc, Sym sm)
{
    return InDoc(doc, [&] {
        return IsOutOfBoundsArea(doc, sm) || IsOutOfBoundsBoundary(sm) || IsTemporaryConstructionOrClosedArea(doc, sm)
            || IsPurpleThreeVertexSymbol800To814(doc, sm) || IsOutOfBoundsRoutePoint(doc, sm)
            || IsPurpleLineSymbol800To814(doc, sm) || IsPurpleOutOfBoundsRouteLine(doc, sm)
            || IsPointSymbol844Or718(doc, sm);
    });
}
bool IsOutOfBoundsOverprintPoint(Doc doc, Sym sm)
{
    return P(sm)
        && (IsPurpleThreeVertexSymbol800To814(doc, sm) || IsOutOfBoundsRoutePoint(doc, sm) || IsPointSymbol844Or718(doc, sm));
}
// Passable means an area that none of the listed tests rejects, so an unrecognised area is
// passable as well. A new kind of impassable area has to be added here and in IsImpassableFeature.
bool IsPassableAreaSymbol(Doc doc, Sym sm)
{
    return A(sm) && !IsUncrossableBodyOfWater(doc, sm) && !IsUncrossableMarsh(doc, sm)
        && !IsImpassableVegetation(doc, sm) && !IsAreaThatShallNotBeEntered(doc, sm) && !IsBuilding(doc, sm)
        && !IsOutOfBoundsArea(doc, sm) && !IsTemporaryConstructionOrClosedArea(doc, sm);
}
// The road part looks at the number alone, so a symbol of any kind in the road ranges counts as
// linear here.
bool IsLinearFeature(Doc doc, Sym sm)
{
    return Road(doc, sm) || IsVegetationSolidPlainLine(sm) || IsVegetationDottedLine(doc, sm) || IsRailway(doc, sm)
        || IsTramway(doc, sm) || IsPowerLine(doc, sm) || IsUnderpassOrTunnel(doc, sm);
}


// ---- the feature table ----

namespace {

// Plain literal types let the table below be a compile-time constant; the QString records are
// built from it later.
struct TRow {
    int32_t Number;
    const char* Name;
    uint8_t Passability;
    bool CourseSetting;
    bool Blockout;
    int32_t Runnability;
};

// Number, name, passability, course setting, block-out, default runnability.
constexpr TRow Rows[] = {
    {0, "-", 0, false, false, 9999},
    {101000, "Contour", 1, false, false, 9999},
    {101001, "Slope Line for Contour", 1, false, false, 9999},
    {102000, "Index Contour", 1, false, false, 9999},
    {102003, "Index Label", 1, false, false, 9999},
    {103000, "Form Line", 1, false, false, 9999},
    {103001, "Slope Line for Form Line", 1, false, false, 9999},
    {104000, "Earth Bank", 1, false, false, 37},
    {105000, "Earth Wall", 1, false, false, 9999},
    {106000, "Ruined Earth Wall", 1, false, false, 9999},
    {107000, "Erosion Gully", 1, false, false, 9999},
    {108000, "Small Erosion Gully", 1, false, false, 9999},
    {113000, "Broken Ground", 1, false, false, 83},
    {114000, "Very Broken Ground", 1, false, false, 65},
    {201000, "Impassable Cliff", 3, false, true, 0},
    {202000, "Cliff", 1, false, false, 10},
    {208000, "Boulder field", 1, false, false, 9999},
    {209000, "Dense boulder field", 1, false, false, 37},
    {210000, "Stony ground, slow running", 1, false, false, 65},
    {211000, "Stony ground, walk", 1, false, false, 37},
    {212000, "Stony ground, fight", 1, false, false, 10},
    {213000, "Sandy ground", 1, false, false, 75},
    {214000, "Bare rock", 1, false, false, 86},
    {215000, "Trench", 3, false, true, 37},
    {301000, "Uncrossable Body of Water", 2, false, true, 0},
    {302000, "Shallow Body of Water", 1, false, true, 37},
    {302001, "Seasonal Shallow Body of Water", 1, false, true, 65},
    {303000, "Waterhole", 1, false, false, 9999},
    {304000, "Crossable Watercourse", 1, false, false, 65},
    {305000, "Small Crossable Watercourse", 1, false, false, 65},
    {306000, "Minor/Seasonal Water Channel", 1, false, false, 9999},
    {307000, "Uncrossable marsh", 3, false, true, 0},
    {308000, "Marsh", 1, false, false, 75},
    {309000, "Narrow marsh", 1, false, false, 75},
    {310000, "Indistinct marsh", 1, false, false, 9999},
    {311000, "Well, fountain or water tank", 1, false, false, 9999},
    {312000, "Spring", 1, false, false, 9999},
    {313000, "cSymProminentWaterFeature", 1, false, false, 9999},
    {401000, "Open land", 1, false, true, 86},
    {402000, "Open land with scattered trees", 1, false, true, 86},
    {402001, "Open land with scattered bushes", 1, false, true, 86},
    {403000, "Rough open land", 1, false, true, 83},
    {404000, "Rough open land with scattered trees", 1, false, true, 83},
    {404001, "Rough open land with scattered bushes", 1, false, true, 83},
    {405000, "Forest", 1, false, true, 83},
    {406000, "Vegetation, slow running", 1, false, true, 65},
    {406001, "Vegetation, slow running, one direction", 1, false, true, 65},
    {407000, "Vegetation, slow running, good visibility", 1, false, false, 65},
    {408000, "Vegetation, walk", 1, false, true, 37},
    {408001, "Vegetation, walk, one direction", 1, false, true, 37},
    {409000, "Vegetation, walk, good visibility", 1, false, false, 37},
    {410000, "Vegetation, fight", 1, false, true, 10},
    {410001, "Vegetation, fight, one direction", 1, false, true, 10},
    {410100, "Vegetation, impassable", 3, false, true, 0},
    {412000, "Cultivated land", 1, false, true, 86},
    {413000, "Orchard", 1, false, true, 83},
    {414000, "Vineyard", 1, false, true, 83},
    {415000, "Distinct cultivation boundary", 1, false, false, 9999},
    {416000, "Distinct vegetation boundary", 1, false, false, 9999},
    {501000, "Paved Area", 1, false, true, 100},
    {501001, "Paved Area with light traffic", 1, false, true, 100},
    {501020, "Paved Area with heavy traffic", 1, false, true, 100},
    {501201, "Paved Area in multilevel structures with light traffic", 1, false, true, 100},
    {501200, "Paved Area in multilevel structures with heavy traffic", 1, false, true, 100},
    {502000, "Wide road (motorway)", 1, false, true, 0},
    {502001, "Wide road", 1, false, true, 100},
    {503000, "Road", 1, false, true, 100},
    {504000, "Vehicle track", 1, false, true, 100},
    {505000, "Footpath", 1, false, true, 93},
    {506000, "Small footpath", 1, false, true, 93},
    {507000, "Less Distinct Small Footpath", 1, false, true, 83},
    {508000, "Narrow ride, normal run", 1, false, false, 9999},
    {508001, "Narrow ride, good running", 1, false, false, 86},
    {508002, "Narrow ride, slow running", 1, false, false, 65},
    {508003, "Narrow ride, difficult run", 1, false, false, 37},
    {509100, "Railway", 1, false, false, 9999},
    {509101, "Railway, Area That Shall Not Be Entered", 3, false, true, 0},
    {509200, "Tramway", 1, false, false, 9999},
    {510000, "Power Line, Cableway or Skilift", 1, false, false, 9999},
    {511000, "Major Power Line", 1, false, false, 9999},
    {512000, "Bridge or tunnel", 1, false, false, 9999},
    {512002, "Footbridge", 1, false, false, 93},
    {512100, "Bridge", 5, false, false, 100},
    {512100, "Bridge or tunnel entrance", 5, false, false, 9999},
    {512200, "Underpass or tunnel", 0, false, false, 100},
    {513000, "Wall", 1, false, false, 37},
    {514000, "Ruined wall", 1, false, false, 9999},
    {515000, "Impassable wall", 3, false, true, 0},
    {516000, "Fence", 1, false, false, 37},
    {517000, "Ruined fence", 1, false, false, 9999},
    {518000, "Impassable fence", 3, false, true, 0},
    {519000, "Crossing point", 1, false, false, 9999},
    {520000, "Area That Shall Not Be Entered", 3, false, true, 0},
    {521000, "Building", 2, false, true, 0},
    {522000, "Canopy", 1, false, true, 100},
    {528000, "Prominent Line Feature", 1, false, false, 37},
    {529000, "Prominent Impassable Line Feature", 3, false, true, 0},
    {532000, "Stairway", 1, false, true, 93},
    {601000, "Magnetic North Line", 1, false, false, 9999},
    {701000, "Start", 1, true, false, 9999},
    {702000, "Map issue point", 1, true, false, 9999},
    {703000, "Control point", 1, true, false, 9999},
    {704000, "Control number", 1, true, false, 9999},
    {705000, "Course line", 1, true, false, 9999},
    {706000, "Finish", 1, true, false, 9999},
    {707000, "Marked route", 1, true, false, 9999},
    {708000, "Out-of-bounds boundary", 3, true, false, 0},
    {709000, "Out-of-bounds area", 3, true, false, 0},
    {710100, "Overprint crossing point", 1, true, false, 9999},
    {710200, "Overprint crossing section (impassable borderline)", 3, true, false, 0},
    {710900, "Overprint Crossing section passable area (virtual)", 4, true, false, 9999},
    {711000, "Out-of-bounds route", 1, true, false, 9999},
    {711001, "Out-of-bounds route line", 1, true, false, 9999},
    {714000, "Temporary construction or closed area", 3, true, false, 0},
};
// A row added or removed by accident stops the build here; a deliberate change must update the
// count too.
static_assert(std::size(Rows) == 114);

void AddIofSymbolRecord(std::vector<TIofSymbolRecord>& list, const TRow& row)
{
    // The name goes through Latin-1 into a QString and the passability byte becomes its enum
    // value, so the numbers in the rows must follow the order of TSymbolPassability.
    TIofSymbolRecord r;
    r.IofSymNum = row.Number;
    r.IofSymName = QString::fromLatin1(row.Name);
    r.ZelkSymNum = -1;
    r.Passability = TSymbolPassability(row.Passability);
    r.isCourseSetting = row.CourseSetting;
    r.isBlockout = row.Blockout;
    r.routeAnalyzerDefaultRunnability = row.Runnability;
    list.push_back(r);
}

} // namespace

// Built once on first use and kept for the life of the program, so the returned reference stays
// valid. The list keeps the order of the rows, which makes an index from
// GetIofSymbolIndexBySymNumIof usable on it.
const std::vector<TIofSymbolRecord>& IofSymbolList()
{
    static const std::vector<TIofSymbolRecord> list = [] {
        std::vector<TIofSymbolRecord> l;
        l.reserve(std::size(Rows));
        for (const TRow& row : Rows)
            AddIofSymbolRecord(l, row);
        return l;
    }();
    return list;
}

// A linear search in which the first row wins, which matters for 512100 as it appears twice: the
// result is the row named Bridge. An unknown number gives 0, the index of the placeholder row "-",
// so the result is a valid index even on a miss.
int GetIofSymbolIndexBySymNumIof(int32_t iofNumber)
{
    try {
        const std::vector<TIofSymbolRecord>& list = IofSymbolList();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].IofSymNum == iofNumber)
                return int(i);
    } catch (...) {
        InternalErrorMessage(QStringLiteral("GetIofSymbolIndexBySymNumIof ") + QString::number(iofNumber));
    }
    return 0;
}

int32_t GetForestSymbolNumber() { return 405000; }

// Takes the exact IOF numbers that the classifier returns, not the symbol's own number: 210000 is
// in the set, 210001 is not.
bool IsCombiningRunnabilitySymbol(int32_t iofNumber)
{
    switch (iofNumber) {
    case 113000: case 114000: case 208000: case 210000: case 211000: case 212000: case 308000: case 310000:
        return true;
    default:
        return false;
    }
}

// ---- the classifier ----

void GetSymbolColorGroups(Doc doc, Sym sm, TColorGroup& MainLine, TColorGroup& PrimarySym, TColorGroup& Fill_,
                          TColorGroup& Hatch_, TColorGroup& Struct_)
{
    // Clears all five first, so the groups that do not apply to the symbol's kind read
    // cgUndefined. A point symbol leaves with all of them undefined.
    MainLine = PrimarySym = Fill_ = Hatch_ = Struct_ = cgUndefined;
    if (L(sm)) {
        MainLine = Main(doc, sm);
        PrimarySym = Prim(doc, sm);
    } else if (A(sm)) {
        Fill_ = Fill(doc, sm);
        Hatch_ = Hatch(doc, sm);
        Struct_ = Struct(doc, sm);
    }
}

namespace {

using TTest = bool (*)(Doc, Sym);
// One rule of a classifier: the test and the IOF number it stands for. Table order is priority
// order, since several tests can accept the same symbol.
struct TStep {
    TTest Test;
    int32_t Number;
};

// Returns the number of the first test that passes, and 0 when none does. The array size is
// deduced, so steps can be added without a count to maintain.
template <size_t n>
int32_t FirstOf(Doc doc, Sym sm, const TStep (&steps)[n])
{
    for (const TStep& s : steps)
        if (s.Test(doc, sm))
            return s.Number;
    return 0;
}

// Halves go to the even neighbour.
int32_t RoundHalfEven(double v) { return int32_t(std::nearbyint(v)); }

} // namespace

int32_t GetIofSymbolNumberOfLandform(Doc doc, Sym sm)
{
    TColorGroup m, p, f, h, s;
    GetSymbolColorGroups(doc, sm, m, p, f, h, s);
    // A line needs brown in its main line or its primary symbol; the second part admits dotted
    // gullies, which have no main line. Point symbols go on to the tests whatever their colour.
    if ((L(sm) && (m == cgBrown || p == cgBrown)) || P(sm)) {
        static const TStep steps[] = {
            {IsContour, 101000}, {IsIndexContour, 102000}, {IsFormLine, 103000}, {IsEarthBank, 104000},
            {IsEarthWall, 105000}, {IsRuinedEarthWall, 106000}, {IsErosionGully, 107000},
            {IsSmallErosionGully, 108000}, {IsBrokenGround, 113000},
        };
        return FirstOf(doc, sm, steps);
    }
    // An area is recognised by its brown structure, not by its fill, and the two tests below then
    // grade it by dot density.
    if (A(sm) && s == cgBrown) {
        static const TStep steps[] = {{IsBrokenGroundArea, 113000}, {IsVeryBrokenGroundArea, 114000}};
        return FirstOf(doc, sm, steps);
    }
    return 0;
}

int32_t GetIofSymbolNumberOfRockAndBoulders(Doc doc, Sym sm)
{
    // Order matters for stony ground: the slow running tests must come before the walk test, whose
    // ratio bound also accepts them. Each virtual area test follows its drawn form and gives the
    // same number, so later code sees no difference between the two.
    static const TStep steps[] = {
        {IsImpassableCliff, 201000}, {IsCliff, 202000}, {IsBoulderField, 208000}, {IsBoulderFieldArea, 208000},
        {IsDenseBoulderFieldArea, 209000}, {IsDenseBoulderFieldVirtualArea, 209000}, {IsStonyGround, 210000},
        {IsStonyGroundSlowRunningArea, 210000}, {IsStonyGroundSlowRunningVirtualArea, 210000},
        {IsStonyGroundWalkArea, 211000}, {IsStonyGroundWalkVirtualArea, 211000}, {IsStonyGroundFightArea, 212000},
        {IsStonyGroundFightVirtualArea, 212000}, {IsSandyGround, 213000}, {IsBareRock, 214000}, {IsTrench, 215000},
    };
    return FirstOf(doc, sm, steps);
}

int32_t GetIofSymbolNumberOfWaterAndMarsh(Doc doc, Sym sm)
{
    if (L(sm)) {
        int32_t result = 0;
        // The colour gate covers the three blue watercourse tests alone. A narrow marsh has no
        // main line to take a colour from, so it is checked outside the gate and overrides their
        // result.
        if (Main(doc, sm) == cgBlue) {
            static const TStep steps[] = {
                {IsUncrossableWaterLine, 301000}, {IsCrossableWatercourse, 304000}, {IsMinorSeasonalWaterChannel, 306000},
            };
            result = FirstOf(doc, sm, steps);
        }
        return IsNarrowMarsh(doc, sm) ? 309000 : result;
    }
    // Has to come before the shallow test: in ISMTBOM sets a plain light blue area passes both,
    // and this order makes it 301000.
    if (IsUncrossableBodyOfWater(doc, sm))
        return 301000;
    // The border picks the number: solid gives 302000, dashed 302001. A shallow area with neither,
    // or a shallow point symbol, ends here with 0 and is not tried as a marsh.
    if (IsShallowBodyOfWater(doc, sm)) {
        if (A(sm) && BorderSolid(doc, sm))
            return 302000;
        if (A(sm) && BorderDashed(doc, sm))
            return 302001;
        return 0;
    }
    static const TStep steps[] = {{IsUncrossableMarsh, 307000}, {IsMarsh, 308000}, {IsIndistinctMarsh, 310000}};
    return FirstOf(doc, sm, steps);
}

int32_t GetIofSymbolNumberOfVegetation(Doc doc, Sym sm)
{
    TColorGroup m, p, f, h, s;
    GetSymbolColorGroups(doc, sm, m, p, f, h, s);
    if (L(sm)) {
        // A solid line takes its number from its colour, as the line form of the vegetation with
        // the same green. Dark green alone depends on the set: impassable in the first ISSprOM
        // 2019 variant, fight elsewhere.
        if (Solid(sm)) {
            switch (m) {
            case cgLightGreen: return 406000;
            case cgMiddleGreen: return 408000;
            case cgDarkGreen: return IsIssprom2019_1(doc) ? 410100 : 410000;
            case cgDarkGreenWithBlack: return 410100;
            case cgBlack: return 415000;
            default: return 0;
            }
        }
        // A dotted line is a vegetation boundary if its dots are black. The colour is read from
        // the primary symbol because the line has no main line.
        if (IsDottedLineWithoutMainLine(doc, sm))
            return p == cgBlack ? 416000 : 0;
        return Dashed(sm) && m == cgDarkGreenWithBlack ? 416000 : 0;
    }
    const TAreaSym* as = A(sm);
    // Point symbols end here, so class 4 points have no IOF number from this classifier.
    if (!as)
        return 0;
    const bool structure = as->IsStructWithWidthAndHeight();
    // A white hatch marks vegetation that runs easier in one direction, but it has to be wider
    // than 32, scaled for the current document. Narrower white hatches do not count as
    // directional.
    const bool whiteHatch = h == cgWhite && as->HatchLineWidth > ScaleMinimumDimension(32);
    switch (f) {
    case cgWhite:
        return PlainFill(sm) ? 405000 : 0;
    case cgYellow:
        // Without a structure a yellow area is plain open land. With one, the structure's colour
        // tells what stands on it, and for dark green the element type decides: dots are an
        // orchard, lines a vineyard.
        if (!structure)
            return 401000;
        switch (s) {
        case cgWhite: return 402000;
        case cgMiddleGreen: return 402001;
        case cgBlack: return 412000;
        case cgDarkGreen:
            if (StructType(doc, sm, seDot))
                return 413000;
            return StructType(doc, sm, seLine) ? 414000 : 0;
        default: return 0;
        }
    case cgLightYellow:
        if (!structure)
            return 403000;
        return s == cgWhite ? 404000 : s == cgMiddleGreen ? 404001 : 0;
    case cgDarkGreen:
        // Order matters: a plain fill is judged first, then a wide white hatch for one-directional
        // fight, and last a black structure, which makes it impassable.
        if (PlainFill(sm))
            return IsIssprom2019_1(doc) ? 410100 : 410000;
        if (whiteHatch)
            return 410001;
        return structure && s == cgBlack ? 410100 : 0;
    case cgDarkGreenWithBlack:
        return 410100;
    case cgMiddleGreen:
        // For middle and light green an area without a real hatch is the plain grade even if it
        // has a structure. With a hatch, the wide white one gives the directional form and any
        // other gives 0.
        if (!HatchWD(sm))
            return 408000;
        return whiteHatch ? 408001 : 0;
    case cgLightGreen:
        if (!HatchWD(sm))
            return 406000;
        return whiteHatch ? 406001 : 0;
    default:
        // Reached by areas with no fill colour from the cases above, whose dark green hatch shows
        // undergrowth with good visibility. The limit is three and a half line widths: width 14
        // gives 49, so distance 84 is slow running (407000) and 42 is walk (409000).
        if (h == cgDarkGreen && HatchWD(sm))
            return as->HatchDist > RoundHalfEven(3.5 * as->HatchLineWidth) ? 407000 : 409000;
        return 0;
    }
}

int32_t GetIofSymbolNumberOfManMadeFeature(Doc doc, Sym sm)
{
    if (P(sm))
        return IsBuilding(doc, sm) ? 521000 : 0;
    // Road numbers are settled first and do not fall through: a line in the road range that
    // matches no step gives 0 and is not tried as a railway, wall or fence.
    if (L(sm) && Road(doc, sm)) {
        static const TStep steps[] = {
            {IsWideRoadMotorway, 502000}, {IsWideRoad, 502001}, {IsRoad, 503000}, {IsVehicleTrack, 504000},
            {IsFootpath, 505000}, {IsSmallFootpath, 506000}, {IsLessDistinctSmallFootpath, 507000},
            {IsNarrowRide, 508000}, {IsStairway, 532000},
        };
        return FirstOf(doc, sm, steps);
    }
    if (L(sm)) {
        // Some tests overlap, so the order decides. A wide plain solid black line numbered 513xxx
        // in an ISSprOM 2019 set passes both IsWall and IsImpassableWall and is taken as a wall
        // because that step comes first.
        static const TStep steps[] = {
            {IsRailway, 509100}, {IsTramway, 509200}, {IsPowerLine, 510000}, {IsBridge, 512100},
            {IsBridgeIssprom2019_2, 512100}, {IsUnderpassOrTunnel, 512200}, {IsWall, 513000},
            {IsWallWithAreaSymbols, 513000}, {IsRuinedWall, 514000}, {IsImpassableWall, 515000}, {IsFence, 516000},
            {IsRuinedFence, 517000}, {IsImpassableFence, 518000}, {IsProminentLineFeature, 528000},
            {IsProminentImpassableLineFeature, 529000},
        };
        return FirstOf(doc, sm, steps);
    }
    if (A(sm)) {
        // Paving comes before building, so a black area in the road range of an ISMTBOM set is
        // paved ground and not a building.
        static const TStep steps[] = {
            {IsPavedArea, 501000}, {IsPavedAreaWithLightTraffic, 501001}, {IsPavedAreaWithHeavyTraffic, 501020},
            {IsMultilevelPavedAreaWithLightTraffic, 501201}, {IsMultilevelPavedAreaWithHeavyTraffic, 501200},
            {IsAreaThatShallNotBeEntered, 520000}, {IsBuilding, 521000}, {IsCanopy, 522000},
        };
        return FirstOf(doc, sm, steps);
    }
    return 0;
}

namespace {
// These two tests take no document. The wrappers give them the signature that TStep expects.
bool OutOfBoundsBoundaryTest(Doc, Sym sm) { return IsOutOfBoundsBoundary(sm); }
bool OutOfBoundsRouteTest(Doc, Sym sm) { return IsOutOfBoundsRoute(sm); }
}

// The entry point. It accepts a null symbol and returns 0 for it, as it does for an unrecognised
// symbol and for numbers of 800000 and above or below 100000.
int32_t GetIofSymbolNumber(Doc doc, Sym sm)
{
    if (!sm)
        return 0;
    // Makes doc current for the whole classification, because the scaled widths in the road, wall,
    // fence and hatch rules read CurrentKmd. The per-class functions rely on this when called from
    // here.
    TCurrentKmdGuard current(doc);
    const int32_t n = sm->SymNum;
    if (IsLandformsSymbolNumber(n))
        return GetIofSymbolNumberOfLandform(doc, sm);
    if (IsRockAndBouldersSymbolNumber(n))
        return GetIofSymbolNumberOfRockAndBoulders(doc, sm);
    if (IsWaterAndMarshSymbolNumber(n))
        return GetIofSymbolNumberOfWaterAndMarsh(doc, sm);
    if (IsVegetationSymbolNumber(n))
        return GetIofSymbolNumberOfVegetation(doc, sm);
    if (IsManMadeFeaturesSymbolNumber(n))
        return GetIofSymbolNumberOfManMadeFeature(doc, sm);
    if (IsTechnicalSymbolNumber(n))
        return IsMagneticNorthLine(doc, sm) ? 601000 : 0;
    if (IsCoursePlanningSymbolNumber(n)) {
        // The result is the IOF number and may differ from the symbol's own: a point symbol
        // numbered 710000 gives 710100. Course lines have no step here and give 0.
        static const TStep steps[] = {
            {IsMarkedRoute, 707000}, {OutOfBoundsBoundaryTest, 708000}, {IsOutOfBoundsArea, 709000},
            {OutOfBoundsRouteTest, 711000}, {IsOverprintCrossingPoint, 710100}, {IsOverprintCrossingSection, 710200},
            {IsOverprintCrossingSectionPassableArea, 710900}, {IsTemporaryConstructionOrClosedArea, 714000},
        };
        return FirstOf(doc, sm, steps);
    }
    return 0;
}

// ---- virtual runnability symbols ----

namespace {

// Holds a complete area symbol as raw bytes, next to the number and text it gets when it is set.
// The alignment is needed because the bytes are accessed as a TAreaSym.
struct TVirtual {
    int32_t Number;
    const char* Description;
    alignas(8) uint8_t Bytes[sizeof(TAreaSym)];
};

// The records exist once per process and are shared by all documents, so a colour set for one map
// shows in the next reader too. The first call prepares them, which is why access goes through
// this function.
TVirtual* VirtualRecords()
{
    static TVirtual records[] = {
        {209000, DenseBoulderText, {}}, {210000, SlowRunningText, {}}, {211000, WalkText, {}},
        {212000, FightText, {}}, {710900, CrossingText, {}},
    };
    static const bool prepared = [] {
        for (TVirtual& v : records) {
            auto* as = reinterpret_cast<TAreaSym*>(v.Bytes);
            // Zeroing comes first, as it would wipe the header fields set after it. SymNum and the
            // description stay empty until SetVirtualRunnabilitySymbol runs, and until then the
            // tests for virtual areas do not recognise a record.
            std::memset(v.Bytes, 0, sizeof v.Bytes);
            as->Size = int32_t(sizeof(TAreaSym));
            as->Otp = stAreaSym;
            as->nColors = 1;
            as->FillOn = 1;
        }
        return true;
    }();
    (void)prepared;
    return records;
}

TVirtual* FindVirtual(int32_t number)
{
    TVirtual* records = VirtualRecords();
    // The bound equals the number of records in VirtualRecords and must grow with that list.
    for (int i = 0; i < 5; ++i)
        if (records[i].Number == number)
            return &records[i];
    return nullptr;
}

} // namespace

int32_t GetDenseBoulderFieldAreaVirtualSymNum() { return 209000; }
int32_t GetStonyGroundSlowRunningAreaVirtualSymNum() { return 210000; }
int32_t GetStonyGroundWalkAreaVirtualSymNum() { return 211000; }
int32_t GetStonyGroundFightAreaVirtualSymNum() { return 212000; }
int32_t GetOverprintCrossingSectionPassableAreaVirtualSymNum() { return 710900; }

// Gives the record its number, text and colour; false for a number that has no virtual record.
// Calling it again with another colour replaces the old one in the shared record.
bool SetVirtualRunnabilitySymbol(int32_t number, int32_t colour)
{
    try {
        TVirtual* v = FindVirtual(number);
        if (!v)
            return false;
        auto* as = reinterpret_cast<TAreaSym*>(v->Bytes);
        as->SymNum = number;
        // Cleared before the copy, so the text is followed by zeros as DescriptionIs expects. The
        // loop stops after 64 characters, the length of the field.
        std::memset(as->Description, 0, sizeof as->Description);
        for (int i = 0; v->Description[i] && i < 64; ++i)
            as->Description[i] = char16_t(uint8_t(v->Description[i]));
        // The colour goes into both the fill and the one-entry colour list, which have to agree.
        // It is narrowed to 16 bits, so it must fit that range.
        as->FillColor = int16_t(colour);
        as->Colors[0] = int16_t(colour);
        return true;
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("MapSymbolSemantics.SetVirtualRunnabilitySymbol\n") + QString::fromUtf8(e.what()),
                           QString(), -999);
        return false;
    }
}

bool CopyVirtualRunnabilitySymbol(int32_t number, TBaseSym* destination)
{
    try {
        TVirtual* v = FindVirtual(number);
        if (!v || !destination)
            return false;
        // Copies a whole TAreaSym, as recorded in Size, although the parameter is a TBaseSym
        // pointer. The destination must have room for the full area record.
        std::memcpy(destination, v->Bytes, size_t(reinterpret_cast<const TBaseSym*>(v->Bytes)->Size));
        return true;
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("MapSymbolSemantics.CopyVirtualRunnabilitySymbol\n") + QString::fromUtf8(e.what()),
                           QString(), -999);
        return false;
    }
}

// Returns a pointer into the shared static record, or null for an unknown number. The caller must
// not free it, and a later SetVirtualRunnabilitySymbol changes what it points to; use
// CopyVirtualRunnabilitySymbol for a copy that stays as it is.
TBaseSym* GetVirtualRunnabilitySymbol(int32_t number)
{
    try {
        TVirtual* v = FindVirtual(number);
        return v ? reinterpret_cast<TBaseSym*>(v->Bytes) : nullptr;
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("MapSymbolSemantics.GetVirtualRunnabilitySymbol\n") + QString::fromUtf8(e.what()),
                           QString(), -999);
        return nullptr;
    }
}

}
