// Contour mode of smoothing: no simplified segment may cross another contour
// of the same symbol and height or its own ring; sharp bends and small rings
// get vertices back.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/ContourSmooth.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"

namespace {

constexpr int32_t ContourSmoothU = 256;
using ZelkTest::Mm;

using TLine = std::vector<TPoint>;

// Takes map units, not millimetres, and rounds to whole multiples of 256, so the low bits of each
// generated coordinate are 0.
TPoint At(double x, double y) { return {int32_t(std::lround(x / ContourSmoothU)) * ContourSmoothU, int32_t(std::lround(y / ContourSmoothU)) * ContourSmoothU}; }

// ---- an independent crossing test on exact integers

int Orientation(const TPoint& a, const TPoint& b, const TPoint& c)
{
    // The sign tells on which side of a-b the point c lies, 0 meaning on the line. The products
    // need 64 bits: for the hairpin below a difference of 200 * 256 = 51200 squared is already
    // 2,621,440,000, more than an int32_t holds.
    const int64_t v = int64_t(b.x - a.x) * (c.y - a.y) - int64_t(b.y - a.y) * (c.x - a.x);
    return (v > 0) - (v < 0);
}

// Compares with the bounding box of a-b, so the answer is right just for a point already known to
// lie on the line through a and b. Meet calls it after an orientation of 0.
bool OnSegment(const TPoint& a, const TPoint& b, const TPoint& p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y
           && p.y <= std::max(a.y, b.y);
}

// The closed segments a-b and c-d meet (touching counts).
bool Meet(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& d)
{
    const int o1 = Orientation(a, b, c), o2 = Orientation(a, b, d), o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
    // Each segment has its ends on different sides of the other. An end lying on the other line
    // has orientation 0, which differs from 1 and -1, so most touching cases end here; the tests
    // below are for segments on one line.
    if (o1 != o2 && o3 != o4)
        return true;
    return (o1 == 0 && OnSegment(a, b, c)) || (o2 == 0 && OnSegment(a, b, d)) || (o3 == 0 && OnSegment(c, d, a))
           || (o4 == 0 && OnSegment(c, d, b));
}

// Crossings between two lines, or within one line (neighbouring segments,
// and the first and last of a closed ring, may share their vertex).
int CountCrossings(const TLine& p, const TLine& q, bool same)
{
    int count = 0;
    const bool closed = same && p.size() > 3 && p.front() == p.back();
    for (size_t i = 0; i + 1 < p.size(); ++i)
        for (size_t j = same ? i + 1 : 0; j + 1 < q.size(); ++j) {
            // Neighbouring segments share a vertex and would count as meeting. In a closed ring of
            // 5 coordinates the segments are 0 to 3, and the pair 0 and 3 also shares the closing
            // vertex: j + 2 = 5.
            if (same && (j == i + 1 || (closed && i == 0 && j + 2 == p.size())))
                continue;
            if (Meet(p[i], p[i + 1], q[j], q[j + 1]))
                ++count;
        }
    return count;
}

// Gives each test a new, empty map as the current document. Smoothing works through globals
// (LMain, SelectedHoleIndex, MainObjectIndex), so their values are saved when the fixture is
// constructed and put back in TearDown; otherwise one test would change the conditions of the
// next.
class ContourSmoothTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.Path() + QStringLiteral("/contours.kmd");
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
    }
    void TearDown() override
    {
        SelectedHoleIndex = KeepHole;
        MainObjectIndex = KeepMain;
        LMain = KeepEdit;
        // The current map is unset before the release, so that no global pointer to the freed map
        // is left.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
    }
    // Builds the object in LMain, from where AppendObject stores it. All lines get the same
    // graphic symbol number, so the height alone decides which of them are neighbours.
    void Append(const TLine& pts, int32_t heightCm)
    {
        LMain.Init(symGraphicObject, otLine, 0, 0);
        for (const TPoint& p : pts)
            LMain.AddPoint(p);
        LMain.SetHeightMeter(heightCm / 100.0);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    }
    TLine Stored(uint32_t l)
    {
        TZelkObject o;
        EXPECT_TRUE(Kmd->GetObject(l, o, false));
        // Copies nItem coordinates rather than the whole of Poly, whose size may be larger than
        // the number in use.
        return {o.Poly.begin(), o.Poly.begin() + o.nItem};
    }
    // Smooths the objects in index order and saves each before the next is read, so a later line
    // is tested against the smoothed form of the earlier ones and the original form of those still
    // to come. The result is read back in a second pass, when all of them are final.
    std::vector<TLine> SmoothAll(int32_t tolerance100, int32_t heightTolerance100)
    {
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            EXPECT_TRUE(Kmd->GetObject(l, LMain, false));
            EXPECT_TRUE(LMain.Smooth(tolerance100, 181, false, heightTolerance100));
            EXPECT_TRUE(Kmd->SaveObject(l, false, false));
        }
        std::vector<TLine> lines;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            lines.push_back(Stored(l));
        return lines;
    }
    void ExpectNoCrossings(const std::vector<TLine>& lines, const std::vector<int32_t>& heights)
    {
        for (size_t a = 0; a < lines.size(); ++a) {
            EXPECT_EQ(CountCrossings(lines[a], lines[a], true), 0) << "within line " << a;
            for (size_t b = a + 1; b < lines.size(); ++b) {
                // Lines of different height are left out, because the contour mode guards just
                // against neighbours of the same height. Within itself each line is checked
                // regardless.
                if (heights[a] == heights[b]) {
                    EXPECT_EQ(CountCrossings(lines[a], lines[b], false), 0) << "lines " << a << " and " << b;
                }
            }
        }
    }
    // Restores every document object from its generated form.
    void Reset(const std::vector<TLine>& generated)
    {
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            ASSERT_TRUE(Kmd->GetObject(l, LMain, false));
            // Setting the count to 0 replaces the coordinates but keeps the symbol and height of
            // the stored object. Object l belongs to generated[l - 1], since map indices start at
            // 1.
            LMain.nItem = 0;
            for (const TPoint& p : generated[l - 1])
                LMain.AddPoint(p);
            ASSERT_TRUE(Kmd->SaveObject(l, false, false));
        }
    }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    int32_t KeepHole = SelectedHoleIndex;
    TMainObjectIndex KeepMain = MainObjectIndex;
    TZelkObject KeepEdit = LMain;
};

// Wobbly nested rings 0.3 mm apart and wavy parallel lines, all of one
// height, smoothed with a tolerance of 1 mm.
std::vector<TLine> CloseNeighbours(std::mt19937& rng)
{
    // The jitter is small enough that the input itself has no crossings. Neighbours are 0.3 mm
    // apart, the phase shift of 0.7 brings them at most 2 * 0.2 * sin(0.35) = 0.14 mm closer and
    // the jitter 0.08 mm, which leaves about 0.08 mm.
    std::uniform_real_distribution<double> jitter(-0.04 * Mm, 0.04 * Mm);
    std::vector<TLine> lines;
    for (int k = 0; k < 6; ++k) {
        TLine ring;
        const double r = 5.0 * Mm + k * 0.3 * Mm;
        for (int j = 0; j < 160; ++j) {
            const double t = 2 * M_PI * j / 160;
            const double rr = r + 0.2 * Mm * std::sin(5 * t + 0.7 * k) + jitter(rng);
            ring.push_back(At(rr * std::cos(t), rr * std::sin(t)));
        }
        ring.push_back(ring.front());
        lines.push_back(ring);
    }
    for (int k = 0; k < 5; ++k) {
        TLine line;
        for (int j = 0; j < 200; ++j) {
            // The lines start at 8 mm, outside the largest ring, which reaches 5 + 5 * 0.3 + 0.2 +
            // 0.04 = 6.74 mm.
            const double x = 8.0 * Mm + j * 0.2 * Mm;
            line.push_back(At(x, k * 0.3 * Mm + 0.2 * Mm * std::sin(j / 9.0 + 0.7 * k) + jitter(rng)));
        }
        lines.push_back(line);
    }
    return lines;
}

}

TEST_F(ContourSmoothTest, CloseContoursOfOneHeightNeverCross)
{
    std::mt19937 rng(3502);
    const std::vector<TLine> generated = CloseNeighbours(rng);
    const std::vector<int32_t> heights(generated.size(), 12345);
    for (const TLine& l : generated)
        Append(l, 12345);
    SelectedHoleIndex = 0;

    // Has a loop of its own instead of SmoothAll, because the height tolerance of -1 switches the
    // contour mode off and the result of Smooth is not checked here.
    const std::vector<TLine> plain = [&] {
        // Without contour mode the chords do cut across the neighbours.
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            EXPECT_TRUE(Kmd->GetObject(l, LMain, false));
            LMain.Smooth(100, 181, false, -1);
            EXPECT_TRUE(Kmd->SaveObject(l, false, false));
        }
        std::vector<TLine> lines;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            lines.push_back(Stored(l));
        return lines;
    }();
    int plainCrossings = 0;
    for (size_t a = 0; a + 1 < plain.size(); ++a)
        plainCrossings += CountCrossings(plain[a], plain[a + 1], false);
    // Makes sure the input is hard enough: if plain smoothing caused no crossings either, the
    // check of the contour mode would prove nothing.
    EXPECT_GT(plainCrossings, 0);

    Reset(generated);
    const std::vector<TLine> scanned = SmoothAll(100, 50);
    ExpectNoCrossings(scanned, heights);
    size_t before = 0, after = 0;
    for (size_t k = 0; k < generated.size(); ++k) {
        before += generated[k].size();
        after += scanned[k].size();
    }
    EXPECT_LT(after, before);   // it did simplify

    // The index of lines by height gives the same result.
    Reset(generated);
    std::vector<TLine> indexed;
    {
        // The inner block ends the life of the index before the next check, which expects that its
        // hook into object changes has been removed. While it lives it has to follow each
        // SaveObject, or later lines would be tested against outdated neighbours and the results
        // would differ.
        ContourSmooth::TContourLineIndexScope index(*Kmd);
        indexed = SmoothAll(100, 50);
    }
    EXPECT_EQ(ObjectEntryChangedHook, nullptr);
    EXPECT_EQ(indexed, scanned);
}

// The radius of a contour in millimetres is (300 - level) / 2, so 289 m gives 5.5 mm. With the
// tops 12 mm apart, the two outer rings leave 12 - 2 * 5.5 = 1 mm between them.
TEST_F(ContourSmoothTest, ConeGridHoldsSegmentsToTheirHeight)
{
    // Two cones side by side: 300 m at their tops, 2 m down per millimetre.
    // Contours of one level, one around each top, come closer than the
    // tolerance between the tops: 1 mm apart at 289 m, the tolerance is 2 mm.
    const TPoint left{-6 * Mm, 0}, right{6 * Mm, 0};
    // The model's nodes 0.25 mm (2.5 m at 1:10,000) apart, its north-west node
    // at (-15 mm, 10 mm).
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    cs.IsRealWorldCord = true;
    cs.MapScale = 10000;
    cs.RealWorldOfsX = 600000;
    cs.RealWorldOfsY = 200000;
    // 121 columns and 81 rows at 0.25 mm span 30 x 20 mm, from -15 to 15 mm and from 10 down to
    // -10 mm. The rings reach 6 + 5.5 = 11.5 mm to the side, so the model covers all of them.
    const int32_t columns = 121, rows = 81;
    const TFPoint nw = Zelk2RealWorld(cs, TPoint{-15 * Mm, 10 * Mm});
    // The corner is rounded to whole centimetres first and the nodes are computed back from it, so
    // each height belongs to the exact place where the grid has its node.
    const int32_t west100 = int32_t(std::lround(nw.x * 100)), north100 = int32_t(std::lround(nw.y * 100));
    std::vector<uint32_t> heights;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const TPoint p = RealWorld2Zelk(cs, (west100 + c * 250) / 100.0, (north100 - r * 250) / 100.0);
            // The nearer top decides, which gives the higher of the two cones. Heights go in as
            // whole centimetres, by rows from north to south: 5.5 mm from a top gives 28900. Even
            // the far corners stay above 270 m, so the cast to unsigned loses nothing.
            const double d = std::min(std::hypot(double(p.x - left.x), double(p.y - left.y)),
                                      std::hypot(double(p.x - right.x), double(p.y - right.y)));
            heights.push_back(uint32_t(std::lround((300 - 2 * d / Mm) * 100)));
        }
    ASSERT_TRUE(Kmd->Dem->SetGrid(west100, north100, 250, columns, rows, heights));

    std::mt19937 rng(3503);
    std::uniform_real_distribution<double> jitter(-0.02 * Mm, 0.02 * Mm);
    std::vector<TLine> generated;
    std::vector<int32_t> levels;
    for (const TPoint& centre : {left, right})
        for (int level : {297, 295, 293, 291, 289}) {
            const double r = (300 - level) / 2.0 * Mm;
            TLine ring;
            for (int j = 0; j < 120; ++j) {
                const double t = 2 * M_PI * j / 120;
                ring.push_back(At(centre.x + (r + jitter(rng)) * std::cos(t), centre.y + (r + jitter(rng)) * std::sin(t)));
            }
            ring.push_back(ring.front());
            generated.push_back(ring);
            levels.push_back(level * 100);
            Append(ring, level * 100);
        }
    SelectedHoleIndex = 0;
    std::vector<TLine> withModel;
    {
        ContourSmooth::TContourLineIndexScope index(*Kmd);
        withModel = SmoothAll(200, 40);
    }
    ExpectNoCrossings(withModel, levels);

    // Without the model only the crossing tests hold the chords back.
    Reset(generated);
    // Marks the model as not loaded, so the same rings go through the same smoothing with just the
    // neighbour tests left.
    Kmd->Dem->Loaded = false;
    const std::vector<TLine> withoutModel = SmoothAll(200, 40);
    ExpectNoCrossings(withoutModel, levels);
    size_t kept = 0, keptWithout = 0;
    for (size_t k = 0; k < generated.size(); ++k) {
        kept += withModel[k].size();
        keptWithout += withoutModel[k].size();
        EXPECT_LE(withModel[k].size(), generated[k].size());
    }
    // The model must have an effect of its own: chords that cross nothing but leave their height
    // too far are refused, so more vertices stay.
    EXPECT_GT(kept, keptWithout);
}

TEST_F(ContourSmoothTest, HeightZeroPreparesNoNeighbours)
{
    Append({{0, 0}, {10 * ContourSmoothU, 0}}, 500);
    Append({{0, ContourSmoothU}, {10 * ContourSmoothU, ContourSmoothU}}, 0);
    TZelkObject zero;
    zero.Init(symGraphicObject, otLine, 0, 0);
    zero.AddPoint({0, 0});
    ContourSmooth::TNeighbours n;
    // The second object has height 0 as well, so an empty result shows that 0 is treated as no
    // height and not as a level to compare.
    ContourSmooth::PrepareContourLinesFromSameHeightList(*Kmd, zero, n);
    EXPECT_TRUE(n.Pieces.empty());
    zero.SetHeightMeter(5);
    // The 7 is a marker. Looking for neighbours reads other map objects, and the caller is still
    // working on its own, so the current entry must come back unchanged.
    MainObjectIndex.Index = 7;
    ContourSmooth::PrepareContourLinesFromSameHeightList(*Kmd, zero, n);
    ASSERT_EQ(n.Pieces.size(), 1u);
    EXPECT_EQ(n.Pieces[0]->objIndexOriginal, 1u);
    EXPECT_EQ(MainObjectIndex.Index, 7u);   // the current entry is kept
}

namespace {

// Builds a contour outside any map. The height must not be 0, since that stands for no height. For
// a closed line the first point is repeated, which is how a ring is recognised.
TZelkObject ContourLine(const TLine& pts, bool closed)
{
    TZelkObject o;
    o.Init(symGraphicObject, otLine, 0, 0);
    for (const TPoint& p : pts)
        o.AddPoint(p);
    if (closed)
        o.AddPoint(pts.front());
    o.SetHeightMeter(100);
    return o;
}

}

TEST(ContourSmooth, SmallRingsAndShortLinesGetVerticesBack)
{
    // This test has no fixture, so it saves and restores the globals itself. It uses EXPECT
    // throughout, because a failing ASSERT would return before the last lines and leave CurrentKmd
    // empty for later tests.
    const int32_t keepHole = SelectedHoleIndex;
    SelectedHoleIndex = 0;
    TKmd* keepKmd = CurrentKmd;
    CurrentKmd = nullptr;   // no document: no neighbours, no elevation model
    // A closed contour that would keep 3 vertices gets every other one back.
    TLine circle;
    for (int j = 0; j < 20; ++j)
        circle.push_back(At(0.3 * Mm * std::cos(2 * M_PI * j / 20), 0.3 * Mm * std::sin(2 * M_PI * j / 20)));
    TZelkObject ring = ContourLine(circle, true), plainRing = ContourLine(circle, true);
    EXPECT_TRUE(ring.Smooth(40, 181, false, 50));
    plainRing.Smooth(40, 181, false, -1);
    // The tolerance of 0.4 mm exceeds the radius of 0.3 mm, so plain smoothing reduces the ring to
    // 3 coordinates, a line there and back with no area. This is the case the contour mode has to
    // repair.
    EXPECT_EQ(plainRing.nItem, 3u);
    EXPECT_GE(ring.nItem, 12u);
    EXPECT_LE(ring.nItem, 21u);
    EXPECT_EQ(ring.Poly[0], ring.Poly[ring.nItem - 1]);

    // An open contour of 9 coordinates that would keep its two ends keeps all.
    TLine straight;
    // All points lie on one straight line, so by distance alone the two ends would do. That makes
    // the number of coordinates the one reason for keeping the inner ones: 9 are few enough to
    // keep, 30 are not.
    for (int j = 0; j < 9; ++j)
        straight.push_back({j * 10 * ContourSmoothU, 0});
    TZelkObject open = ContourLine(straight, false);
    EXPECT_TRUE(open.Smooth(5, 181, false, 50));
    EXPECT_EQ(open.nItem, 9u);
    TZelkObject longer = ContourLine([] {
        TLine l;
        for (int j = 0; j < 30; ++j)
            l.push_back({j * 10 * ContourSmoothU, 0});
        return l;
    }(), false);
    EXPECT_TRUE(longer.Smooth(5, 181, false, 50));
    EXPECT_LT(longer.nItem, 30u);
    CurrentKmd = keepKmd;
    SelectedHoleIndex = keepHole;
}

TEST(ContourSmooth, HairpinTakesBackAtMostFourOnEachSide)
{
    // Two legs meeting in a rounded hairpin at index 20; the simplification
    // kept only the ends and the apex.
    TLine pts;
    for (int j = 0; j <= 20; ++j) {
        const double t = j / 20.0;
        pts.push_back(At(200.0 * ContourSmoothU * t, 15.0 * ContourSmoothU * t * t * t * t));
    }
    for (int j = 1; j <= 20; ++j) {
        const double t = 1 - j / 20.0;
        pts.push_back(At(200.0 * ContourSmoothU * t, 30.0 * ContourSmoothU - 15.0 * ContourSmoothU * t * t * t * t));
    }
    TZelkObject o = ContourLine(pts, false);
    // Holds the indices the simplification dropped, that is all but 0, 20 and 40.
    // BigAngleSmoothing takes a vertex back by removing it from this list, which has to stay in
    // ascending order for the binary search below.
    std::vector<uint32_t> list;
    for (uint32_t i = 1; i < 40; ++i)
        if (i != 20)
            list.push_back(i);
    ContourSmooth::TNeighbours none;
    ContourSmooth::TRing ring(o, 0, 40, list, none, 50, nullptr);
    ring.BigAngleSmoothing();
    std::vector<uint32_t> back;
    for (uint32_t i = 1; i < 40; ++i)
        if (i != 20 && !std::binary_search(list.begin(), list.end(), i))
            back.push_back(i);
    // Stops here if nothing was taken back, since the limits that follow would hold for an empty
    // result too.
    ASSERT_FALSE(back.empty());
    int leftSide = 0, rightSide = 0;
    for (uint32_t i : back) {
        // Vertices return from the apex outwards, up to four on each side: 16 to 19 before index
        // 20 and 21 to 24 behind it.
        if (i < 20) {
            ++leftSide;
            EXPECT_GE(i, 16u);
        } else {
            ++rightSide;
            EXPECT_LE(i, 24u);
        }
    }
    EXPECT_LE(leftSide, 4);
    EXPECT_LE(rightSide, 4);
}
