// Gaps in the circle of a point symbol: the order and merging of the gap
// list, the gap a click closes, and random cuts against a model of the
// circle in 3,600 cells of a tenth of a degree.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <utility>
#include <vector>

#include "document/CircleGaps.h"
#include "document/ZelkObject.h"
#include "symbols/Config.h"

namespace {

using TGaps = std::vector<std::pair<int32_t, int32_t>>;

// Builds the layout the gap functions work on: coordinate 0 is the position of the point, and each
// later coordinate is a gap with its start angle in x and its end angle in y, in tenths of a
// degree. A circle without gaps therefore has nItem 1.
TZelkObject Point(const TGaps& gaps)
{
    TZelkObject o;
    o.Init(101000, otPoint, 0, 0);
    o.AddPoint({25600, 25600});
    for (const auto& [s, e] : gaps)
        o.AddPoint({s, e});
    return o;
}

TGaps Gaps(const TZelkObject& o)
{
    TGaps g;
    for (uint32_t k = 1; k < o.nItem; ++k)
        g.emplace_back(o.Poly[k].x, o.Poly[k].y);
    return g;
}

// Brings an angle into 0..3599. The second modulo is needed because % keeps the sign in C++: -1
// gives -1, then 3599, and 3700 gives 100.
int32_t Cell(int64_t a) { return int32_t(((a % 3600) + 3600) % 3600); }

}

TEST(CircleGaps, NormalizeOrdersAndMergesTheNewGap)
{
    struct Case {
        const char* what;
        TGaps before;
        std::pair<int32_t, int32_t> added;
        TGaps after;
    };
    // Two rules explain most rows. A drag of more than 1800 is taken the other way round: 100 to
    // 2500 is 2400, so the end becomes 2500 - 3600 = -1100. Gaps are moved by whole turns to fit
    // the list: 3500 to 3800 reaches 200 past a full turn, overlaps the gap from 100 to 300, and
    // becomes -100 to 300.
    const Case cases[] = {
        {"a first gap", {}, {100, 300}, {{100, 300}}},
        {"dragged backwards across 0 degrees", {}, {100, -200}, {{-200, 100}}},
        {"across 0 degrees, ends given the other way round", {}, {3500, 100}, {{3500, 3700}}},
        {"a drag over 180 degrees cuts the shorter arc", {}, {100, 2500}, {{-1100, 100}}},
        {"the shorter way from far below", {}, {-1700, 1000}, {{-2600, -1700}}},
        {"sorted in among the others", {{100, 200}, {900, 1000}}, {400, 500}, {{100, 200}, {400, 500}, {900, 1000}}},
        {"raised by a turn behind the first", {{100, 200}}, {-3000, -2900}, {{100, 200}, {600, 700}}},
        {"overlapping gaps merge", {{100, 300}, {900, 1000}}, {250, 950}, {{100, 1000}}},
        {"touching gaps stay two", {{100, 300}}, {300, 400}, {{100, 300}, {300, 400}}},
        {"the last running over the first joins it", {{100, 300}, {1500, 1700}}, {3500, 3800},
         {{-100, 300}, {1500, 1700}}},
        {"the joined first gap keeps the later end", {{100, 200}, {1500, 1700}}, {3400, 3900},
         {{-200, 300}, {1500, 1700}}},
        {"covering the whole circle leaves the full circle", {{0, 1700}, {1700, 3500}}, {3400, 3700}, {}},
        {"a tenth of a degree left keeps the gaps", {{0, 1700}, {1700, 3500}}, {3400, 3599},
         {{0, 1700}, {1700, 3599}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject o = Point(c.before);
        CutCircle::AddGap(o, c.added.first, c.added.second);
        EXPECT_EQ(Gaps(o), c.after);
        // Coordinate 0 is no gap, so sorting and merging must leave it in place.
        EXPECT_EQ(o.Poly[0], (TPoint{25600, 25600}));
    }
}

TEST(CircleGaps, AClickClosesTheGapItLiesIn)
{
    const TZelkObject o = Point({{-200, 100}, {900, 1000}, {1500, 1700}});
    struct Case {
        int32_t angle;
        uint32_t gap;
    };
    // Angles count modulo a turn: 3500 is -100 and lies in the first gap. Both ends are outside,
    // so 100 and 900 give 0, the answer for no gap.
    const Case cases[] = {{0, 1}, {3500, 1}, {-150, 1}, {950, 2}, {950 - 3600, 2}, {1600, 3},
                          {500, 0}, {100, 0}, {900, 0}, {2000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CutCircle::GapAt(o, c.angle), c.gap) << c.angle;
}

TEST(CircleGaps, RandomCutsAgreeWithACellModel)
{
    std::mt19937 rng(118);
    std::uniform_int_distribution<int32_t> angle(-1800, 1800);
    std::uniform_int_distribution<int32_t> length(1, 900);
    std::uniform_int_distribution<int32_t> kind(0, 9);
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        TZelkObject o = Point({});
        std::array<bool, 3600> cut{};
        for (int step = 0; step < 60; ++step) {
            if (kind(rng) < 8) {
                // A drag: the arc the shorter way between press and release.
                const int32_t s = angle(rng), d = length(rng) * (kind(rng) < 5 ? 1 : -1);
                CutCircle::AddGap(o, s, s + d);
                const int32_t from = d > 0 ? s : s + d, to = d > 0 ? s + d : s;
                for (int32_t a = from; a < to; ++a)
                    cut[size_t(Cell(a))] = true;
                if (o.nItem == 1) {
                    // All gaps went: only when they covered everything.
                    for (bool b : cut)
                        ASSERT_TRUE(b);
                    // An empty list stands for the full circle, so once the gaps have covered
                    // everything the model has to start again uncut too.
                    cut.fill(false);
                }
            } else {
                const int32_t a = angle(rng);
                const uint32_t g = CutCircle::GapAt(o, a);
                for (uint32_t k = 1; k < o.nItem; ++k) {
                    const int32_t s = o.Poly[k].x, e = o.Poly[k].y;
                    // Measures the angle from the start of the gap, which also works across 0
                    // degrees: for a gap from -200 to 100 and angle 3500 the offset is Cell(3700)
                    // = 100, less than the length 300. Offset 0 is the start itself and counts as
                    // outside.
                    const bool inside = Cell(a - s) != 0 && Cell(a - s) < e - s;
                    if (k != g)
                        continue;
                    ASSERT_TRUE(inside) << a;
                }
                if (g != 0) {
                    // The cells are restored before DeleteItem, because after it Poly[g] no longer
                    // holds this gap.
                    for (int32_t c = o.Poly[g].x; c < o.Poly[g].y; ++c)
                        cut[size_t(Cell(c))] = false;
                    o.DeleteItem(g);
                }
            }
            // The list: sorted, within a turn of the first start, apart, and
            // covering exactly the cells the model has cut.
            std::array<bool, 3600> listed{};
            for (uint32_t k = 1; k < o.nItem; ++k) {
                const int32_t s = o.Poly[k].x, e = o.Poly[k].y;
                ASSERT_LT(s, e);
                ASSERT_LE(e - s, 3600);
                if (k > 1) {
                    // Equality is allowed, since touching gaps stay separate entries.
                    ASSERT_GE(s, o.Poly[k - 1].y);
                    ASSERT_LT(s - o.Poly[1].x, 3600);
                }
                for (int32_t c = s; c < e; ++c)
                    listed[size_t(Cell(c))] = true;
            }
            if (o.nItem > 2) {
                // Seen one turn lower, the last gap may touch the first but not run into it;
                // otherwise the two should have been joined.
                ASSERT_LE(o.Poly[o.nItem - 1].y - 3600, o.Poly[1].x);
            }
            ASSERT_EQ(listed, cut) << "step " << step;
        }
    }
}

TEST(CircleGaps, OnlyASoundPointSymbolStartingWithACircleHasOne)
{
    // Header of 800 bytes, then one circle element of 16 bytes and one coordinate.
    struct TRecord {
        TPointSym Head;
        TSymElt Elt;
        TPoint Coord;
    };
    // The sum proves that there is no padding, so the element and its coordinate follow the header
    // directly, as in a stored symbol. DataSize counts in units of 8 bytes: (16 + 8) / 8 = 3.
    static_assert(sizeof(TRecord) == 800 + 16 + 8);
    TRecord r{};
    r.Head.Otp = stPointSym;
    r.Head.Size = int32_t(sizeof(TRecord));
    r.Head.DataSize = 3;
    r.Elt.stType = 3;
    r.Elt.stDiameter = 401;
    r.Elt.stLineWidth = 31;
    r.Elt.stnPoly = 1;
    // The low bits carry flags. They must not shift the centre, which is expected at exactly 100 *
    // 256 from the point.
    r.Coord = {100 * 256 | 3, 0};
    EXPECT_TRUE(CutCircle::IsCircleSymbol(&r.Head));
    TZelkObject o = Point({});
    o.Ang = 900;
    CutCircle::TCircle c;
    ASSERT_TRUE(CutCircle::CircleOf(o, &r.Head, 5 * 256, c));
    // The element's 1 mm to the right turned up by the object's 90 degrees.
    EXPECT_EQ(c.Centre, (TPoint{25600, 25600 + 100 * 256}));
    EXPECT_EQ(c.Radius, 200);
    // Half the line width, 31 / 2 = 15 in whole numbers, plus the given 5 * 256 brought to the
    // same unit. The ring that counts as a hit thus reaches from 180 to 220, which is why 230
    // misses below.
    EXPECT_EQ(c.Tolerance, 15 + 5);
    EXPECT_TRUE(CutCircle::OnCircleLine(c, {25600 + 200 * 256, 25600 + 100 * 256}));
    EXPECT_FALSE(CutCircle::OnCircleLine(c, {25600 + 230 * 256, 25600 + 100 * 256}));
    // Relative to the object's angle: straight up on the map is 0 for it.
    EXPECT_EQ(CutCircle::AngleOnCircle(c, {25600, 25600 + 300 * 256}, o.Ang), 0);
    struct Bad {
        const char* what;
        int16_t type;
        int32_t size;
        uint16_t data;
    };
    // Each row breaks one condition. In the last one the size agrees with the data, 800 + 2 * 8 =
    // 816, so it is the missing coordinate that has to be noticed.
    const Bad bad[] = {{"a dot first", 4, r.Head.Size, 3},
                       {"a size that does not fit the data", 3, r.Head.Size + 8, 3},
                       {"too little data", 3, 800 + 16, 2}};
    for (const Bad& b : bad) {
        TRecord w = r;
        w.Elt.stType = b.type;
        w.Head.Size = b.size;
        w.Head.DataSize = b.data;
        EXPECT_FALSE(CutCircle::IsCircleSymbol(&w.Head)) << b.what;
    }
}
