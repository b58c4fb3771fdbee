// Merging the selection: lines joined at their ends by the tolerance passes
// (the seed keeping index and header, the gap flags at the joint), areas
// united; each merge one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "document/Merge.h"
#include "print/Layers.h"
#include "settings/Settings.h"
#include "support/ProgressRecorder.h"
#include "support/SymbolRecordBuilder.h"
#include "symbols/Symbols.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/PythonOracle.h"

namespace {

using ZelkTest::Mm;

// Whole map units: the low byte of a coordinate holds its flags.
TPoint MergeP(double x, double y, int32_t fx = 0)
{
    // Rounds to units, clears the low byte, then adds the flags, in that order, or the mask would
    // wipe fx as well. With hundredths of a millimetre above the flag byte, 5.123 mm becomes 5.12
    // mm.
    return {(int32_t(std::lround(x * Mm)) & CoordinateMask) | fx, int32_t(std::lround(y * Mm)) & CoordinateMask};
}
// Strips the flags so that two points compare by position alone.
TPoint MergePure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// Gives each test a known joining tolerance and closes the work mode before objects are selected.
class MergeSelection : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        SavedTolerance = MergeLinesTolerance;
        // In hundredths of a millimetre: 25 is the quarter millimetre that the first test probes
        // from both sides.
        MergeLinesTolerance = 25;
        Work::CloseWorkMode();
    }
    void TearDown() override
    {
        MergeLinesTolerance = SavedTolerance;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    void SelectAll(const std::vector<uint32_t>& list)
    {
        ObjectIteration::DeselectAllObjects();
        for (const uint32_t l : list)
            ObjectIteration::ToggleObjectSelection(l);
    }
    bool Alive(uint32_t l)
    {
        // The lookup has to come first: it fills the global MainObjectIndex, and the status is
        // read from there when the object was found.
        return CurrentKmd->GetObjectIndex(l, false) && MainObjectIndex.Status == isNormal;
    }
    // Keeps the order of the list given, so the result can be compared directly with an expected
    // list.
    std::vector<uint32_t> AliveOf(const std::vector<uint32_t>& list)
    {
        std::vector<uint32_t> out;
        for (const uint32_t l : list)
            if (Alive(l))
                out.push_back(l);
        return out;
    }
    int32_t SavedTolerance = 25;
};

TEST_F(MergeSelection, TheDefaultToleranceJoinsEndsUpToAQuarterMillimetre)
{
    // The limit itself still joins: a gap of 0.25 mm leaves one line and 0.26 mm leaves two. In
    // both cases the first line, with the lower index, survives.
    for (const double gap : {0.25, 0.26}) {
        SCOPED_TRACE(gap);
        const uint32_t a = AddLine(CurrentKmd, MergeP(0, 0), MergeP(10, 0));
        const uint32_t b = AddLine(CurrentKmd, MergeP(10 + gap, 0), MergeP(20, 0));
        SelectAll({a, b});
        ASSERT_TRUE(Merge::IsFunctionEnabled());
        Merge::Command();
        EXPECT_EQ(AliveOf({a, b}).size(), gap == 0.25 ? 1u : 2u);
        EXPECT_TRUE(Alive(a));
        EXPECT_TRUE(Undo::UndoEnabled);
    }
}

TEST_F(MergeSelection, AChainOfThreeInEveryOrderEndsAsOneLineUnderTheLowestIndex)
{
    // The pieces share the ends (10, 0) and (20, 5) exactly, so the order and direction of the
    // lines are what varies here, not the gap.
    const std::array<std::array<TPoint, 2>, 3> pieces{{{MergeP(0, 0), MergeP(10, 0)}, {MergeP(10, 0), MergeP(20, 5)}, {MergeP(20, 5), MergeP(30, 5)}}};
    std::array<int, 3> order{0, 1, 2};
    // Starting from the sorted order 0, 1, 2, next_permutation reaches all six orders before it
    // returns false. With the two directions that makes 12 runs.
    do {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2] << reversed);
            std::vector<uint32_t> ids;
            for (const int k : order) {
                const auto& p = pieces[size_t(k)];
                // Turning just the middle piece makes lines meet start to start and end to end, so
                // joining has to reverse one of them.
                ids.push_back(reversed && k == 1 ? AddLine(CurrentKmd, p[1], p[0]) : AddLine(CurrentKmd, p[0], p[1]));
            }
            // Loads the object into the global LMain, marks it and stores it again. The mark later
            // proves that the merged line kept the seed's header.
            CurrentKmd->GetObject(ids[0], LMain, false);
            LMain.DatabaseString = QStringLiteral("first");
            CurrentKmd->SaveObject(ids[0], false, false);
            SelectAll(ids);
            Merge::MergeLine(0, false, true);
            // ids[0] was created first and has the lowest index, whichever piece of the chain it
            // is. It must survive, even as the middle piece.
            ASSERT_EQ(AliveOf(ids), std::vector<uint32_t>{ids[0]});
            TZelkObject o = Stored(ids[0]);
            // Three lines of two points make six. The two joints each fold a pair into one, which
            // leaves four.
            ASSERT_EQ(o.nItem, 4u);
            // The merged line may run either way, depending on the seed's direction, so the four
            // points are checked from whichever end is at (0, 0).
            const bool forward = MergePure(o.Poly[0]) == MergeP(0, 0);
            EXPECT_EQ(MergePure(o.Poly[forward ? 0 : 3]), MergeP(0, 0));
            EXPECT_EQ(MergePure(o.Poly[forward ? 1 : 2]), MergeP(10, 0));
            EXPECT_EQ(MergePure(o.Poly[forward ? 2 : 1]), MergeP(20, 5));
            EXPECT_EQ(MergePure(o.Poly[forward ? 3 : 0]), MergeP(30, 5));
            EXPECT_EQ(o.DatabaseString, QStringLiteral("first"));
            EXPECT_EQ(Selected(), std::vector<uint32_t>{ids[0]});
            // One undo gives the three pieces back.
            Undo::MakeUndo();
            EXPECT_EQ(AliveOf(ids), ids);
            EXPECT_EQ(Stored(ids[0]).nItem, 2u);
            // Clears the pieces away so that the next order starts without lines lying on the same
            // ends.
            for (const uint32_t l : ids)
                CurrentKmd->DeleteObject(l);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(MergeSelection, GapFlagsAtTheJointAndOtherSymbols)
{
    // Appended: the seed's last coordinate loses the gap the candidate's first lacks.
    const uint32_t a = AddObject(CurrentKmd, otLine, {MergeP(0, 0), MergeP(10, 0, VirtualGapFlag)});
    const uint32_t b = AddLine(CurrentKmd, MergeP(10, 0), MergeP(20, 0));
    SelectAll({a, b});
    Merge::MergeLine(0, false, true);
    TZelkObject o = Stored(a);
    ASSERT_EQ(o.nItem, 3u);
    // Poly[1] is the joint at (10, 0), where the seed's flagged end and the candidate's unflagged
    // start became one coordinate.
    EXPECT_EQ(o.Poly[1].x & VirtualGapFlag, 0);
    // Prepended: the candidate's last coordinate stays with its flags.
    const uint32_t c = AddObject(CurrentKmd, otLine, {MergeP(50, 0), MergeP(60, 0)});
    // Created after c, so c is the seed, and d ends where c begins: the candidate has to go in
    // front of it.
    const uint32_t d = AddObject(CurrentKmd, otLine, {MergeP(40, 0), MergeP(50, 0, VirtualGapFlag)});
    SelectAll({c, d});
    Merge::MergeLine(0, false, true);
    o = Stored(c);
    ASSERT_EQ(o.nItem, 3u);
    EXPECT_EQ(MergePure(o.Poly[0]), MergeP(40, 0));
    EXPECT_NE(o.Poly[1].x & VirtualGapFlag, 0);
    // Another symbol is never joined, and the command is off for it.
    const uint32_t e = AddLine(CurrentKmd, MergeP(0, 50), MergeP(10, 50));
    const uint32_t f = AddLine(CurrentKmd, MergeP(10, 50), MergeP(20, 50));
    CurrentKmd->GetObject(f, LMain, false);
    // Giving f another symbol than e leaves the two lines touching at (10, 50), so the symbol
    // alone keeps them apart.
    LMain.Sym = 101000;
    CurrentKmd->SaveObject(f, false, false);
    SelectAll({e, f});
    EXPECT_FALSE(Merge::IsFunctionEnabled());
    // Called directly, past the enabled check, to show that the merge itself refuses differing
    // symbols too.
    Merge::MergeLine(0, false, false);
    EXPECT_EQ(AliveOf({e, f}).size(), 2u);
}

// What an import merges after reading: its own objects by symbol, and its
// objects without symbol by import layer.
TEST_F(MergeSelection, AnImportMergesItsOwnObjectsBySymbolAndByLayer)
{
    // The map needs a real line symbol numbered 105000, as MergeBySymbol does nothing for a number
    // the map lacks.
    const std::vector<uint8_t> bytes = ZelkTest::TSymbolRecordBuilder(stLineSym, 105000).Finish();
    PBaseSym sm = AllocSym(int32_t(bytes.size()));
    std::memcpy(sm, bytes.data(), bytes.size());
    Symbols::CheckSymbol(sm);
    ASSERT_NE(Symbols::AppendSymbol(CurrentKmd, sm), 0);
    // Rebuilds the symbol table after the append and before objects with the new symbol are added.
    CurrentKmd->Symbols->BuildSymTable();
    // Builds a line along y = 0 in the global LMain and appends it. The index returned is the
    // map's highest at that moment, so later lines get higher ones.
    auto line = [](double x0, double x1, int32_t sym, int16_t layer) {
        LMain.Init(sym, otLine, 0, 0);
        LMain.AddPoint(MergeP(x0, 0));
        LMain.AddPoint(MergeP(x1, 0));
        LMain.Col = 1;
        EXPECT_TRUE(CurrentKmd->AppendObject(0, layer, 1, true, true));
        return CurrentKmd->nIndex;
    };
    const uint32_t before = line(0, 10, 105000, 0);
    const uint32_t first = line(10, 20, 105000, 0);
    const uint32_t second = line(20, 30, 105000, 0);
    const uint32_t other = line(30, 40, -2, 0);
    // The second argument is the first index that belongs to the import. The line "before" ends at
    // (10, 0), where "first" begins, yet has a lower index and stays untouched; "other" touches at
    // (30, 0) but has another symbol.
    Merge::MergeBySymbol(105000, first);
    EXPECT_EQ(AliveOf({before, first, second, other}), (std::vector<uint32_t>{before, first, other}));
    EXPECT_EQ(Stored(first).nItem, 3u);
    // No such symbol: the selection is cleared and nothing merges.
    SelectAll({before, first});
    Merge::MergeBySymbol(106000, 1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(AliveOf({before, first}).size(), 2u);

    // The layer record is the name, a tab and "n" with the layer's number, which ties the name
    // Takkant to objects on layer 4.
    CurrentKmd->Layers->LayerList.AddNum(QStringLiteral("Takkant\tn4"), 0);
    const uint32_t a = line(0, 10, -1, 4);
    const uint32_t b = line(10, 20, -1, 4);
    const uint32_t graphic = line(20, 30, -2, 4);
    const uint32_t elsewhere = line(20, 30, -1, 5);
    // A name not in the layer list matches no layer, so the two touching lines stay as they are.
    Merge::MergeByImportLayer(QStringLiteral("Nowhere"), a, otLine);
    EXPECT_EQ(AliveOf({a, b}).size(), 2u);
    Merge::MergeByImportLayer(QStringLiteral("Takkant"), a, otLine);
    // Just a and b share both the layer and symbol -1. The other two lines also start at b's end,
    // but one has symbol -2 and the other is on layer 5.
    EXPECT_EQ(AliveOf({a, b, graphic, elsewhere}), (std::vector<uint32_t>{a, graphic, elsewhere}));
    EXPECT_EQ(Stored(a).nItem, 3u);
}

// The bar follows the pieces dealt with, against the number selected: lines
// a step for each seed, areas a step for each one united with the first.
TEST_F(MergeSelection, TheProgressBarRisesWithThePiecesDealtWith)
{
    std::vector<uint32_t> lines;
    // The lines lie 5 mm apart, far beyond the tolerance, so nothing joins and all 20 serve as a
    // seed in turn.
    for (int k = 0; k < 20; ++k)
        lines.push_back(AddLine(CurrentKmd, MergeP(0, 5 * k), MergeP(10, 5 * k)));
    SelectAll(lines);
    {
        // The block ends this recorder's life before the one for the areas is made, so the two
        // runs don't mix.
        ZelkTest::TProgressRecorder progress;
        Merge::MergeLine(0, true, true);
        EXPECT_EQ(progress.Totals, std::vector<int>{20});
        // A step after each seed and another at every tenth.
        EXPECT_EQ(progress.Positions,
                  (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 20}));
    }
    EXPECT_EQ(AliveOf(lines), lines);
    for (const uint32_t l : lines)
        CurrentKmd->DeleteObject(l);

    std::vector<uint32_t> areas;
    // Squares of 10 mm set 8 mm apart overlap their neighbours by 2 mm, so all four unite into
    // one.
    for (int k = 0; k < 4; ++k)
        areas.push_back(AddObject(CurrentKmd, otArea,
                                  {MergeP(8 * k, 0), MergeP(8 * k + 10, 0), MergeP(8 * k + 10, 10), MergeP(8 * k, 10),
                                   MergeP(8 * k, 0)}));
    SelectAll(areas);
    ZelkTest::TProgressRecorder progress;
    ASSERT_TRUE(Merge::MergeArea(true, true));
    EXPECT_EQ(progress.Totals, std::vector<int>{4});
    // The first area is what the others are united with, so four areas make three steps and the
    // bar ends at 3 of 4.
    EXPECT_EQ(progress.Positions, (std::vector<int>{1, 2, 3}));
}

TEST_F(MergeSelection, AreasBecomeTheirUnion)
{
    auto square = [](double x, double y, double s) {
        return std::vector<TPoint>{MergeP(x, y), MergeP(x + s, y), MergeP(x + s, y + s), MergeP(x, y + s), MergeP(x, y)};
    };
    struct Case {
        const char* what;
        std::vector<std::vector<TPoint>> areas;
        std::vector<double> wantMm2;   // sorted
    };
    // The overlapping squares share 5 x 5 mm: 100 + 100 - 25 = 175. Those apart stay two areas.
    // The chain shares nothing but edges, which is enough to make one area of 300.
    const Case cases[] = {
        {"two overlapping squares", {square(0, 0, 10), square(5, 5, 10)}, {175}},
        {"two apart", {square(0, 0, 10), square(30, 0, 5)}, {25, 100}},
        {"a chain of three", {square(0, 0, 10), square(10, 0, 10), square(20, 0, 10)}, {300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> ids;
        for (const auto& a : c.areas)
            ids.push_back(AddObject(CurrentKmd, otArea, a));
        SelectAll(ids);
        ASSERT_TRUE(Merge::IsFunctionEnabled());
        EXPECT_EQ(Merge::MergeType, otArea);
        ASSERT_TRUE(Merge::MergeArea(false, true));
        // Unlike a line merge, where the seed lives on, a union deletes all its sources and leaves
        // new objects selected.
        EXPECT_TRUE(AliveOf(ids).empty());
        std::vector<double> got;
        for (const uint32_t l : Selected())
            got.push_back(Stored(l).GetAreaSize() / 10000);
        // The order in which the united areas are stored is not part of the test, so they are
        // compared by size.
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got.size(), c.wantMm2.size());
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_NEAR(got[k], c.wantMm2[k], 0.01);
        // Taken before the undo, since the new objects are known just by being selected, and
        // afterwards they must be gone.
        const std::vector<uint32_t> made = Selected();
        Undo::MakeUndo();
        EXPECT_EQ(AliveOf(ids), ids);
        EXPECT_TRUE(AliveOf(made).empty());
        for (const uint32_t l : ids)
            CurrentKmd->DeleteObject(l);
    }
}

}

namespace {

TEST_F(MergeSelection, TextsInTwoRowsJoinRowByRowLeftToRight)
{
    // Unformatted texts: anchor then the four corners, the last two the baseline's ends.
    auto text = [](const QString& s, double x, double y, double w) {
        LMain.Init(symGraphicObject, otUnformattedText, 0, 0);
        for (const TPoint p : {MergeP(x, y), MergeP(x, y + 3), MergeP(x + w, y + 3), MergeP(x + w, y), MergeP(x, y)})
            LMain.AddPoint(p);
        LMain.Text = s;
        EXPECT_TRUE(CurrentKmd->AppendObject(0, 0, 1, true, true));
        return CurrentKmd->nIndex;
    };
    // Selected out of order; the rows lie 10 m apart on paper, beyond what 32-bit keys hold.
    const std::vector<uint32_t> ids{text("d", 40, 0, 5), text("a", 0, 10000, 8), text("c", 0, 0, 5),
                                    text("b", 20, 10000, 6)};
    SelectAll(ids);
    ASSERT_TRUE(Merge::IsFunctionEnabled());
    ASSERT_TRUE(Merge::MergeText());
    EXPECT_TRUE(AliveOf(ids).empty());
    ASSERT_EQ(Selected().size(), 1u);
    const TZelkObject o = Stored(Selected()[0]);
    // Rows go from the top down and texts within a row by x: a and b lie at y = 10,000, at x = 0
    // and 20, then c and d at y = 0. The selection order d, a, c, b has no say, and the texts are
    // joined by line breaks.
    EXPECT_EQ(o.Text, QStringLiteral("a\r\nb\r\nc\r\nd"));
    EXPECT_TRUE(Undo::UndoEnabled);
    Undo::MakeUndo();
    EXPECT_EQ(AliveOf(ids), ids);
}

}

namespace {

// The area of shapely's union of the polygons (mm), NaN without shapely.
double ShapelyUnionArea(const std::vector<std::vector<TPoint>>& polys)
{
    QJsonArray all;
    for (const auto& poly : polys) {
        QJsonArray ring;
        for (const TPoint& p : poly)
            ring.append(QJsonArray{(p.x & CoordinateMask) / double(Mm), (p.y & CoordinateMask) / double(Mm)});
        all.append(ring);
    }
    // Prints a single number. The union counts overlaps once, whichever way the rings run.
    const char* script = R"(
import sys, json
from shapely.geometry import Polygon
from shapely.ops import unary_union
print(unary_union([Polygon(r) for r in json.loads(sys.stdin.read())]).area)
)";
    const std::optional<QString> out = ToolTests::RunPythonOracle(script, QJsonDocument(all).toJson(QJsonDocument::Compact));
    // NaN marks a missing answer, apart from a real area. An answer that is no number turns into 0
    // and so fails the comparison later, where NaN skips it.
    return out ? out->toDouble() : std::nan("");
}

TEST_F(MergeSelection, AreaUnionMatchesShapely)
{
    // Stars and a ring of triangles, some clockwise, overlapping in many places.
    std::vector<std::vector<TPoint>> polys;
    for (int s = 0; s < 5; ++s) {
        std::vector<TPoint> star;
        // The centres are 7 mm apart with tips reaching 8 mm, so neighbouring stars overlap. Every
        // second one sits 3 mm higher.
        const double cx = 10 + 7 * s, cy = 10 + 3 * (s % 2);
        for (int k = 0; k < 10; ++k) {
            // Radii of 8 and 3 mm alternate in steps of 36°, which makes five points. Each star is
            // turned 0.1 rad further than the last, so their edges cross at odd angles.
            const double r = k % 2 ? 3 : 8, a = k * M_PI / 5 + 0.1 * s;
            star.push_back(MergeP(cx + r * std::cos(a), cy + r * std::sin(a)));
        }
        if (s % 2)
            std::reverse(star.begin(), star.end());
        // The ring is closed after the reversal, so the repeated point matches the new first one.
        star.push_back(star.front());
        polys.push_back(star);
    }
    // The triangles are 9 mm wide at steps of 10 mm and start at y = 25, above the stars' highest
    // reach of 21, so they remain areas of their own.
    for (int t = 0; t < 4; ++t)
        polys.push_back({MergeP(5 + 10 * t, 25), MergeP(14 + 10 * t, 26), MergeP(9 + 10 * t, 33), MergeP(5 + 10 * t, 25)});
    const double want = ShapelyUnionArea(polys);
    if (std::isnan(want))
        GTEST_SKIP() << "python3 with shapely is missing";
    std::vector<uint32_t> ids;
    for (const auto& poly : polys)
        ids.push_back(AddObject(CurrentKmd, otArea, poly));
    SelectAll(ids);
    ASSERT_TRUE(Merge::MergeArea(false, true));
    double got = 0;
    // The union may consist of several objects, so their sizes are added up before the comparison
    // with shapely's single number.
    for (const uint32_t l : Selected())
        got += Stored(l).GetAreaSize() / 10000;
    EXPECT_NEAR(got, want, want * 1e-4) << Selected().size();
}

}
