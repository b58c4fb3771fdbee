/*
 * Checks how a map symbol's record is read as an orienteering symbol, from its number, colours,
 * hatching, dots and line widths together with the standard and scale of its map. The Semantics
 * tests open a symbol set, add a made-up record, make the map current and ask a predicate or the
 * classifier GetIofSymbolNumber about the record. Current map, LMain and MainObjectIndex are
 * shared globals, so the helpers set them before a question and clear them afterwards. The
 * SemanticsTable tests need no map: they check the fixed symbol table, its lookups and the virtual
 * runnability records.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "IofSetBuilder.h"
#include "document/Index.h"
#include "symbols/MapSymbolSemantics.h"

using namespace IofTest;
using namespace MapSymbolSemantics;

namespace {

using TPredicate = bool (*)(TKmd*, const TBaseSym*);

// One record tested in a set of a standard at a scale.
struct Case {
    const char* what;
    Standard set;
    // Denominator of the map scale, so 7500 means 1:7500. It changes the answer where a width is
    // compared with a minimum, as for roads.
    double scale;
    std::function<PBaseSym()> make;   // nullptr: the set's own record of `number`
    // Has to match the number `make` gives its record, because Prepare finds the record again by
    // this number. With a mismatch the case would test another record or none.
    int32_t number;
    TPredicate predicate;
    bool expected;
};

// Fixture for the questions that need an open map. Prepare builds the map and returns the record
// under test, and Run puts a table of cases through it.
class Semantics : public ::testing::Test {
protected:
    void TearDown() override
    {
        // These globals outlive a test. Prepare fills LMain and appends an object for some
        // standards, and what is left of them must not reach the next test.
        MainObjectIndex = TMainObjectIndex{};
        LMain.Init(0, 0, 0, 0);
    }
    // The set of the case with its record added, made current; the record.
    const TBaseSym* Prepare(Standard set, double scale, const std::function<PBaseSym()>& make, int32_t number)
    {
        TKmd* kmd = maps.OpenSet(set, scale);
        if (set == Standard::Mtbo2010 || set == Standard::Mtbo2022 || set == Standard::SkiO) {
            // Their standard needs one of their symbols in use.
            LMain.Init(set == Standard::SkiO ? 801000 : set == Standard::Mtbo2010 ? 831000 : 815000, 1, 0, 0);
            LMain.AddPoint({0, 0});
            // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot
            // stand in a function that returns a pointer.
            EXPECT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
        }
        if (make)
            Add(kmd, make());
        // Passing the map to a predicate is not enough: GetMinimumDimensionScaleFactor takes no
        // argument and depends on the current map.
        SetCurrentKmd(kmd);
        doc = kmd;
        return kmd->Symbols->FindSymbol(number);
    }
    // Opens the set anew for each case, so a record added by one case is not met by the next.
    void Run(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const TBaseSym* sm = Prepare(c.set, c.scale, c.make, c.number);
            // A fatal failure leaves Run at once, so the remaining cases of the table are not
            // tried.
            ASSERT_NE(sm, nullptr);
            EXPECT_EQ(c.predicate(doc, sm), c.expected);
            // A predicate may not leave another map current than the one it found; code that calls
            // several in a row depends on that.
            EXPECT_EQ(CurrentKmd, doc);
            SetCurrentKmd(nullptr);
        }
    }
    Maps maps;
    TKmd* doc = nullptr;
};

// An area without fill (-1) whose pattern is one black dot. The predicates judge it by StructWidth
// divided by the dot's diameter: 250 and 100 give 2.5.
PBaseSym StonyArea(int32_t n, int16_t width, int16_t diameter)
{
    return Area(n, -1, [width](TAreaSym& a) { a.StructWidth = width; }, {Dot(Black, diameter)});
}
// A blue hatch without fill, judged by distance divided by line width: 10 and 25 give 2.5. The
// number stays 308500, so that the ratio alone makes the difference between cases.
PBaseSym MarshArea(int16_t width, int16_t dist)
{
    return Area(308500, -1, [=](TAreaSym& a) { Hatched(a, Blue, width, dist); });
}
PBaseSym BlackLine(int32_t n, int16_t width) { return Line(n, Black, width); }
PBaseSym PurpleLine(int32_t n) { return Line(n, Purple, 35); }

} // namespace

// The same number can change its meaning with the standard: 104.004 is an earth bank on ISSprOM
// but not on ISOM 2017, while ISOM 2000 has it at 106.001. For very broken ground a ratio of
// exactly 2 (200 / 100) still counts, and a dot diameter of 0, which leaves no ratio, must give
// false.
TEST_F(Semantics, Landforms)
{
    Run({
        {"101.003 solid is a contour", Standard::Isom2017, 15000, [] { return Line(101003, Brown, 14); }, 101003, IsContour, true},
        {"101.003 is of the contour family", Standard::Isom2017, 15000, [] { return Line(101003, Brown, 14); }, 101003,
         IsContourFamilyLineSymbol, true},
        {"101.003 is no form line", Standard::Isom2017, 15000, [] { return Line(101003, Brown, 14); }, 101003, IsFormLine, false},
        {"dashed 103 is a form line", Standard::Isom2017, 15000,
         [] { return Line(103000, Brown, 10, [](TLineSym& l) { Dashes(l, 300, 25); }); }, 103000, IsFormLine, true},
        {"104.004 on ISOM 2017", Standard::Isom2017, 15000, [] { return Line(104004, Brown, 25); }, 104004, IsEarthBank, false},
        {"104.004 on ISSprOM", Standard::Issprom2019_1, 4000, [] { return Line(104004, Brown, 25); }, 104004, IsEarthBank, true},
        {"106.001 on ISOM 2000", Standard::Isom2000, 15000, [] { return Line(106001, Brown, 25); }, 106001, IsEarthBank, true},
        {"104.000 on ISOM 2000", Standard::Isom2000, 15000, nullptr, 104000, IsEarthBank, false},
        {"broken ground area, ratio 2.5", Standard::Isom2017, 15000, [] { return StonyArea(113000, 250, 100); }, 113000,
         IsBrokenGroundArea, true},
        {"very broken ground at exactly 2", Standard::Isom2017, 15000, [] { return StonyArea(114000, 200, 100); }, 114000,
         IsVeryBrokenGroundArea, true},
        {"dot diameter 0", Standard::Isom2017, 15000, [] { return StonyArea(114000, 200, 0); }, 114000,
         IsVeryBrokenGroundArea, false},
    });
}

// The stony ground predicates overlap: at 250 / 100 = 2.5 the area is both slow running and walk,
// though not fight. At 160 / 100 = 1.6 it is fight and no longer walk. A dot of size 0 belongs to
// no ratio, so fight is false there as well.
TEST_F(Semantics, RockAndBoulders)
{
    Run({
        {"stony 2.5 slow running", Standard::Isom2017, 15000, [] { return StonyArea(210000, 250, 100); }, 210000,
         IsStonyGroundSlowRunningArea, true},
        {"stony 2.5 walk too", Standard::Isom2017, 15000, [] { return StonyArea(210000, 250, 100); }, 210000,
         IsStonyGroundWalkArea, true},
        {"stony 2.5 no fight", Standard::Isom2017, 15000, [] { return StonyArea(210000, 250, 100); }, 210000,
         IsStonyGroundFightArea, false},
        {"stony 1.6 fight", Standard::Isom2017, 15000, [] { return StonyArea(212000, 160, 100); }, 212000,
         IsStonyGroundFightArea, true},
        {"stony 1.6 no walk", Standard::Isom2017, 15000, [] { return StonyArea(212000, 160, 100); }, 212000,
         IsStonyGroundWalkArea, false},
        {"stony without dot size", Standard::Isom2017, 15000, [] { return StonyArea(212000, 160, 0); }, 212000,
         IsStonyGroundFightArea, false},
        {"stony area needs the newer numbering", Standard::Isom2000, 15000, [] { return StonyArea(210000, 250, 100); },
         210000, IsStonyGroundArea, false},
        {"black 202 is impassable on ISOM 2000", Standard::Isom2000, 15000, [] { return BlackLine(202000, 35); }, 202000,
         IsImpassableCliff, true},
        {"black 202 is a cliff on ISOM 2017", Standard::Isom2017, 15000, [] { return BlackLine(202000, 35); }, 202000,
         IsCliff, true},
    });
}

// The two marsh predicates split the same number 308.500 by its hatch: 25 / 10 = 2.5 is
// uncrossable and therefore no marsh, 30 / 10 = 3 is a marsh.
TEST_F(Semantics, WaterAndMarsh)
{
    Run({
        {"marsh ratio 2.5 is uncrossable", Standard::Isom2017, 15000, [] { return MarshArea(10, 25); }, 308500,
         IsUncrossableMarsh, true},
        {"marsh ratio 2.5 is no marsh", Standard::Isom2017, 15000, [] { return MarshArea(10, 25); }, 308500, IsMarsh, false},
        {"marsh ratio 3", Standard::Isom2017, 15000, [] { return MarshArea(10, 30); }, 308500, IsMarsh, true},
        {"blue solid watercourse", Standard::Isom2017, 15000, [] { return Line(304000, Blue, 18); }, 304000,
         IsCrossableWatercourse, true},
    });
}

// Plain dark green is impassable on ISSprOM 2019-1 but not on 2019-2. There black has to be
// involved, either in the fill colour itself or as a structure over a dark green fill.
TEST_F(Semantics, Vegetation)
{
    // The inner lambda is called in Prepare, long after the outer one has returned, so it must
    // hold its own copy of n.
    auto darkGreenArea = [](int32_t n) { return [n] { return Area(n, DarkGreen); }; };
    Run({
        {"ISSprOM 2019-1 dark green of class 5", Standard::Issprom2019_1, 4000, darkGreenArea(520500), 520500,
         IsImpassableVegetation, true},
        {"ISSprOM 2019-2 dark green of class 5", Standard::Issprom2019_2, 4000, darkGreenArea(520500), 520500,
         IsImpassableVegetation, false},
        {"ISSprOM 2019-2 dark green of class 4", Standard::Issprom2019_2, 4000, darkGreenArea(410500), 410500,
         IsImpassableVegetation, false},
        {"ISSprOM 2019-2 dark green with black", Standard::Issprom2019_2, 4000,
         [] { return Area(410500, DarkGreenBlack); }, 410500, IsImpassableVegetation, true},
        {"ISSprOM 2019-2 dark green under a black structure", Standard::Issprom2019_2, 4000,
         [] { return Area(410500, DarkGreen, {}, {Dot(Black)}); }, 410500, IsImpassableVegetation, true},
    });
}

// The road cases sit on both sides of the minimum width, which is 35 times the scale factor: 35 at
// 1:15000, 70 at 1:7500 and 105 at 1:4000. A width equal to the minimum is still a road, one unit
// less is not. A point counts as a building with an area element but not with dots, and a dash
// with a gap of 0 is no footpath.
TEST_F(Semantics, ManMadeFeatures)
{
    Run({
        {"road 0.70 at 1:7500", Standard::Isom2017, 7500, [] { return BlackLine(503001, 70); }, 503001, IsRoad, true},
        {"road 0.69 at 1:7500", Standard::Isom2017, 7500, [] { return BlackLine(503001, 69); }, 503001, IsRoad, false},
        {"road 0.35 at 1:15000", Standard::Isom2017, 15000, [] { return BlackLine(503001, 35); }, 503001, IsRoad, true},
        {"road 0.34 at 1:15000", Standard::Isom2017, 15000, [] { return BlackLine(503001, 34); }, 503001, IsRoad, false},
        {"road 1.05 at 1:4000", Standard::Isom2017, 4000, [] { return BlackLine(503001, 105); }, 503001, IsRoad, true},
        {"road 1.04 at 1:4000", Standard::Isom2017, 4000, [] { return BlackLine(503001, 104); }, 503001, IsRoad, false},
        {"black area 519.002", Standard::Isom2017, 15000, [] { return Area(519002, Black); }, 519002, IsBuilding, false},
        {"black area 519.003", Standard::Isom2017, 15000, [] { return Area(519003, Black); }, 519003, IsBuilding, true},
        {"point 521.003 with an area", Standard::Isom2017, 15000, [] { return Point(521003, {Patch(Black)}); }, 521003,
         IsBuilding, true},
        {"point 521.003 of dots", Standard::Isom2017, 15000, [] { return Point(521003, {Dot(Black)}); }, 521003,
         IsBuilding, false},
        {"529.000 on ISOM", Standard::Isom2017, 15000, [] { return Area(529000, Black); }, 529000, IsBuilding, true},
        {"529.000 on ISMTBOM", Standard::Mtbo2022, 15000, [] { return Area(529000, Black); }, 529000, IsBuilding, false},
        {"footpath 6:1", Standard::Isom2017, 15000,
         [] { return Line(505001, Black, 25, [](TLineSym& l) { Dashes(l, 200, 30); }); }, 505001, IsFootpath, true},
        {"dash without gap", Standard::Isom2017, 15000,
         [] { return Line(505001, Black, 25, [](TLineSym& l) { Dashes(l, 200, 0, 20); }); }, 505001, IsFootpath, false},
    });
}

// The three purple lines differ in nothing but their number, so the number alone decides that
// 710.200 and 711.100 are crossing sections and 710.100 is not.
TEST_F(Semantics, CoursePlanning)
{
    Run({
        {"710.200", Standard::Isom2017, 15000, [] { return PurpleLine(710200); }, 710200, IsOverprintCrossingSection, true},
        {"711.100", Standard::Isom2017, 15000, [] { return PurpleLine(711100); }, 711100, IsOverprintCrossingSection, true},
        {"710.100", Standard::Isom2017, 15000, [] { return PurpleLine(710100); }, 710100, IsOverprintCrossingSection, false},
        {"purple hatch out of bounds", Standard::Isom2017, 15000,
         [] { return Area(709000, -1, [](TAreaSym& a) { Hatched(a, Purple, 25, 100); }); }, 709000, IsOutOfBoundsOverprintFeature,
         true},
    });
}

// Covers the factor that enlarges minimum sizes on maps of larger scale than the standard's base
// scale.
TEST_F(Semantics, MinimumDimensionFactor)
{
    struct F { Standard set; double scale; double factor; int32_t w35; };
    // For ISOM the factor is 15000 / scale, held between 1 and 3: 1:10000 gives 1.5, 1:4000 would
    // give 3.75 but stays at 3, and 1:30000 would give 0.5 but stays at 1. ISSprOM starts from
    // 4000, so 1:2000 gives 2. A scale of 0 must not be divided by and gives 1. The scaled size is
    // whole: 35 * 1.5 = 52.5 becomes 52.
    const F cases[] = {
        {Standard::Isom2017, 10000, 1.5, 52}, {Standard::Isom2017, 4000, 3, 105}, {Standard::Isom2017, 30000, 1, 35},
        {Standard::Issprom2019_1, 4000, 1, 35}, {Standard::Issprom2019_1, 2000, 2, 70}, {Standard::Other, 4000, 1, 35},
        {Standard::Isom2017, 0, 1, 35},
    };
    for (const F& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.set) << " at " << c.scale);
        SetCurrentKmd(maps.OpenSet(c.set, c.scale));
        EXPECT_DOUBLE_EQ(GetMinimumDimensionScaleFactor(), c.factor);
        EXPECT_EQ(ScaleMinimumDimension(35), c.w35);
    }
    SetCurrentKmd(nullptr);
    // With no current map there is neither standard nor scale to read, and the factor falls back
    // to 1.
    EXPECT_DOUBLE_EQ(GetMinimumDimensionScaleFactor(), 1);
}

// A line drawn by its dots alone has main width 0, so its visible width is the dot's diameter,
// here 45.
TEST_F(Semantics, DottedLineWidthIsItsDot)
{
    auto dotted = [](int16_t mainWidth) {
        return Line(416500, Black, mainWidth, [](TLineSym& l) { l.MainLength = 100; }, {{Dot(Black, 45)}});
    };
    const TBaseSym* sm = Prepare(Standard::Isom2017, 15000, [&] { return dotted(0); }, 416500);
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(GetDottedLineWithoutMainLineWidth(doc, sm), 45);
    EXPECT_EQ(GetIofSymbolNumber(doc, sm), 416000);
    // With a main line of 20 the function answers 0, meaning the line is not of the dotted kind,
    // and not the width of the main line.
    sm = Prepare(Standard::Isom2017, 15000, [&] { return dotted(20); }, 416500);
    EXPECT_EQ(GetDottedLineWithoutMainLineWidth(doc, sm), 0);
    SetCurrentKmd(nullptr);
}

// GetIofSymbolNumber reduces a record to one standard number, or 0 when nothing fits. Number alone
// is not enough: a black line numbered 101.001 is no contour and gives 0.
TEST_F(Semantics, Classifier)
{
    struct C {
        const char* what;
        Standard set;
        std::function<PBaseSym()> make;
        int32_t number;
        int32_t iof;
    };
    // Copies all arguments, since the record is built later, when Prepare calls the returned
    // lambda.
    auto hatchedArea = [](int32_t n, int16_t fill, int16_t colour, int16_t width, int16_t dist) {
        return [=] { return Area(n, fill, [=](TAreaSym& a) { Hatched(a, colour, width, dist); }); };
    };
    // Some results differ from the record's own number. Yellow under black dots moves from 401 to
    // 412, and a white hatch of 40 on middle green gives 408.001, while one of 30 gives 0 and not
    // 408. For the green hatch distance / width decides: 36 / 10 = 3.6 and 11 / 3 = 3.67 stay 407,
    // 35 / 10 = 3.5 becomes 409.
    const C cases[] = {
        {"brown contour", Standard::Isom2017, nullptr, 101000, 101000},
        {"black contour", Standard::Isom2017, [] { return BlackLine(101001, 14); }, 101001, 0},
        {"yellow", Standard::Isom2017, [] { return Area(401000, Yellow); }, 401000, 401000},
        {"yellow under black", Standard::Isom2017, [] { return Area(401000, Yellow, {}, {Dot(Black)}); }, 401000, 412000},
        {"middle green, white hatch 40", Standard::Isom2017, hatchedArea(408000, MiddleGreen, White, 40, 100), 408000, 408001},
        {"middle green, white hatch 30", Standard::Isom2017, hatchedArea(408000, MiddleGreen, White, 30, 100), 408000, 0},
        {"middle green", Standard::Isom2017, [] { return Area(408000, MiddleGreen); }, 408000, 408000},
        {"green hatch 10 at 36", Standard::Isom2017, hatchedArea(407000, -1, DarkGreen, 10, 36), 407000, 407000},
        {"green hatch 10 at 35", Standard::Isom2017, hatchedArea(407000, -1, DarkGreen, 10, 35), 407000, 409000},
        {"green hatch 3 at 11", Standard::Isom2017, hatchedArea(407000, -1, DarkGreen, 3, 11), 407000, 407000},
        {"point 302", Standard::Isom2017, [] { return Point(302000, {Dot(LightBlue)}); }, 302000, 0},
        {"point 301", Standard::Isom2017, [] { return Point(301000, {Dot(Blue)}); }, 301000, 301000},
        {"point 307", Standard::Isom2017, [] { return Point(307000, {Dot(Blue)}); }, 307000, 307000},
        {"class 5 point", Standard::Isom2017, [] { return Point(521000, {Patch(Black)}); }, 521000, 0},
        {"stony 2.5", Standard::Isom2017, [] { return StonyArea(210000, 250, 100); }, 210000, 210000},
        {"711.100 with a main line", Standard::Isom2017, [] { return PurpleLine(711100); }, 711100, 710200},
        {"800 and up", Standard::Isom2017, [] { return PurpleLine(801500); }, 801500, 0},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.what);
        const TBaseSym* sm = Prepare(c.set, 15000, c.make, c.number);
        ASSERT_NE(sm, nullptr);
        // Unlike the predicates in Run, the classifier is asked with no map current. It must work
        // from the document passed in and leave the current map at null again.
        SetCurrentKmd(nullptr);
        EXPECT_EQ(GetIofSymbolNumber(doc, sm), c.iof);
        EXPECT_EQ(CurrentKmd, nullptr);
    }
}

TEST(SemanticsTable, RowsAndLookups)
{
    // Row positions are part of what is tested, so inserting a row in the middle moves the indexes
    // expected below.
    const std::vector<TIofSymbolRecord>& rows = IofSymbolList();
    ASSERT_EQ(rows.size(), 114u);
    EXPECT_EQ(rows[0].IofSymName, QStringLiteral("-"));
    EXPECT_EQ(rows[37].IofSymName, QStringLiteral("cSymProminentWaterFeature"));
    EXPECT_EQ(rows[83].IofSymName, QStringLiteral("Bridge or tunnel entrance"));
    EXPECT_EQ(rows[110].IofSymName, QStringLiteral("Overprint Crossing section passable area (virtual)"));
    EXPECT_EQ(rows[93].Passability, pbImpassableForbidden);
    EXPECT_TRUE(rows[93].isBlockout);
    EXPECT_TRUE(rows[113].isCourseSetting);
    EXPECT_EQ(rows[7].routeAnalyzerDefaultRunnability, 37);
    for (const TIofSymbolRecord& r : rows) {
        // The fresh table is not yet tied to symbols of a map: -1 and an empty name stand for no
        // symbol.
        EXPECT_EQ(r.ZelkSymNum, -1);
        EXPECT_TRUE(r.ZelkSymName.isEmpty());
    }
    struct L { int32_t number; int row; };
    // Row 0 is the placeholder "-" and also the answer for a number not in the table, such as
    // 999000 or 0. A caller must therefore read index 0 as not found.
    for (const L& l : {L{512100, 82}, L{999000, 0}, L{0, 0}, L{714000, 113}, L{101000, 1}})
        EXPECT_EQ(GetIofSymbolIndexBySymNumIof(l.number), l.row) << l.number;
    EXPECT_FALSE(IsCombiningRunnabilitySymbol(209000));
    EXPECT_TRUE(IsCombiningRunnabilitySymbol(210000));
    EXPECT_TRUE(IsCombiningRunnabilitySymbol(310000));
    EXPECT_EQ(GetForestSymbolNumber(), 405000);
}

// Virtual runnability symbols are area records that belong to no map. Set builds the record in the
// colour given, Get hands out that record or null, and Copy writes it into a buffer of the caller.
TEST(SemanticsTable, VirtualRunnabilitySymbols)
{
    ASSERT_TRUE(SetVirtualRunnabilitySymbol(210000, 12));
    const auto* as = reinterpret_cast<const TAreaSym*>(GetVirtualRunnabilitySymbol(210000));
    ASSERT_NE(as, nullptr);
    EXPECT_EQ(as->Size, 832);
    EXPECT_EQ(as->Otp, stAreaSym);
    EXPECT_EQ(as->SymNum, 210000);
    EXPECT_EQ(as->FillColor, 12);
    EXPECT_EQ(as->Colors[0], 12);
    EXPECT_EQ(as->nColors, 1);
    EXPECT_TRUE(as->FillOn);
    EXPECT_EQ(as->GetDescription(), QStringLiteral("Stony ground slow running area (virtual)"));
    // 213000 is refused although it follows the numbers 209000 to 212000, and the refusal leaves
    // no record behind.
    EXPECT_FALSE(SetVirtualRunnabilitySymbol(213000, 12));
    EXPECT_EQ(GetVirtualRunnabilitySymbol(213000), nullptr);

    ASSERT_TRUE(SetVirtualRunnabilitySymbol(710900, 3));
    EXPECT_EQ(GetVirtualRunnabilitySymbol(710900)->GetDescription(), QStringLiteral("Crossing section passable area (virtual)"));
    // Larger than the 832 bytes of a record and filled with a pattern, so the byte after the copy
    // shows whether Copy wrote too far. Aligned to 8 because it is used as a symbol record.
    alignas(8) uint8_t copy[900];
    std::memset(copy, 0xAB, sizeof copy);
    ASSERT_TRUE(CopyVirtualRunnabilitySymbol(710900, reinterpret_cast<TBaseSym*>(copy)));
    EXPECT_EQ(std::memcmp(copy, GetVirtualRunnabilitySymbol(710900), 832), 0);
    EXPECT_EQ(copy[832], 0xAB);
    EXPECT_FALSE(CopyVirtualRunnabilitySymbol(1000, reinterpret_cast<TBaseSym*>(copy)));

    // The classifier knows the records by their descriptions.
    TKmd* none = nullptr;
    // 210000 was already set with colour 12 above; setting it again with colour 1 has to succeed
    // too. Since the classifier goes by the description, a changed wording would break this round
    // trip.
    for (int32_t n : {209000, 210000, 211000, 212000}) {
        ASSERT_TRUE(SetVirtualRunnabilitySymbol(n, 1));
        EXPECT_EQ(GetIofSymbolNumber(none, GetVirtualRunnabilitySymbol(n)), n);
    }
    ASSERT_TRUE(SetVirtualRunnabilitySymbol(710900, 3));
    EXPECT_EQ(GetIofSymbolNumber(none, GetVirtualRunnabilitySymbol(710900)), 710900);
}
