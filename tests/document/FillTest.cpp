// Changing vertex types and Fill, Make Border, Duplicate Identically on
// documents in memory: the flags of each vertex, and the objects each branch
// of Fill makes from its source.
#include <gtest/gtest.h>

#include <vector>

#include "document/ChangeVertexType.h"
#include "document/CheckFixture.h"
#include "document/Fill.h"
#include "symbols/Symbols.h"

namespace {

using CheckTest::Mm;

// ---- vertex types

struct TFlags {
    // The flag bits of a vertex's x and y without its position, so that the expected lists below
    // need to state flags alone.
    int32_t x, y;
    friend bool operator==(const TFlags&, const TFlags&) = default;
};

// Builds an object whose vertices zigzag: number i lies at x = i mm and y = 0 or 1 mm, so vertex 3
// is at (3, 1). Position and flags share one integer. The flags can be combined by OR because
// multiples of Mm leave the flag bits clear.
TZelkObject LineWith(uint8_t otp, const std::vector<TFlags>& flags)
{
    TZelkObject o;
    o.Init(-2, otp, 0, 0);
    int32_t i = 0;
    for (const TFlags& f : flags) {
        o.AddPoint({i * Mm | f.x, (i % 2) * Mm | f.y});
        ++i;
    }
    return o;
}
// Takes the flags back out with FlagByteMask, which drops the zigzag positions LineWith put in.
// Only the nItem vertices in use are read.
std::vector<TFlags> FlagsOf(const TZelkObject& o)
{
    std::vector<TFlags> v;
    for (uint32_t i = 0; i < o.nItem; ++i)
        v.push_back({o.Poly[i].x & FlagByteMask, o.Poly[i].y & FlagByteMask});
    return v;
}

// In each case fromX and fromY say which vertices are meant and target is the flag they get, with
// 0 for a normal vertex. The flag lists give the vertices before and after, and keep protects the
// first and last vertex.
TEST(ChangeVertexTypes, FromTheCheckedTypesIntoTheTarget)
{
    constexpr int32_t C = CornerFlag, D = DashFlag, G = VirtualGapFlag | LeftSidelineGapFlag;
    constexpr int32_t R = RightSidelineGapFlag, B1 = Bez1Flag, B2 = Bez2Flag;
    struct Case {
        const char* what;
        int32_t fromX, fromY, target;
        bool keep;
        std::vector<TFlags> before, after;
    };
    // With fromX and fromY both 0 just the vertices without a type match, so in the first case the
    // dash stays while its neighbours become corners. A change replaces the old type but keeps
    // unrelated bits: C | R becomes D | R. Going from gap to normal clears the gap bits in both
    // coordinates, yet leaves curve handles and corners, so the last vertex of that case goes from
    // {G, R | C} to {0, C}.
    const Case cases[] = {
        {"normal to corner: a dash stays", 0, 0, C, false,
         {{0, 0}, {0, 0}, {0, D}, {0, 0}}, {{0, C}, {0, C}, {0, D}, {0, C}}},
        {"dash to corner loses the dash", 0, D, C, false, {{0, 0}, {0, D}, {0, 0}}, {{0, 0}, {0, C}, {0, 0}}},
        {"corner to dash", 0, C, D, false, {{0, C}, {0, C | R}, {0, 0}}, {{0, D}, {0, D | R}, {0, 0}}},
        {"handles never become corners", 0, 0, C, false,
         {{0, 0}, {B1, 0}, {B2, 0}, {0, 0}}, {{0, C}, {B1, 0}, {B2, 0}, {0, C}}},
        {"ends kept, also to normal", 0, C, 0, true, {{0, C}, {0, C}, {0, C}}, {{0, C}, {0, 0}, {0, C}}},
        {"a side-line gap is not normal", 0, 0, C, false, {{0, R}, {4, 0}, {0, 0}}, {{0, R}, {4, 0}, {0, C}}},
        {"gap to normal, the curve's handles too", VirtualGapFlag, 0, 0, false,
         {{G, R}, {B1 | G, R}, {B2 | G, R}, {G, R | C}}, {{0, 0}, {B1, 0}, {B2, 0}, {0, C}}},
        {"gap to normal: a lone side-line gap goes", VirtualGapFlag, 0, 0, false,
         {{0, 0}, {LeftSidelineGapFlag, 0}, {0, R}}, {{0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint8_t otp : {otLine, otArea, otLineText}) {
            // The change is made in place, so each object type starts from a fresh object with the
            // same vertices.
            TZelkObject o = LineWith(otp, c.before);
            EXPECT_TRUE(ChangeVertexType::ChangeVertexTypes(o, c.fromX, c.fromY, c.target, c.keep));
            EXPECT_EQ(FlagsOf(o), c.after);
        }
    }
    // Points, texts and rectangles are passed over.
    for (uint8_t otp : {otPoint, otUnformattedText, otRectangle}) {
        TZelkObject o = LineWith(otp, {{0, 0}, {0, 0}});
        // The two vertices are normal and would match. The refusal therefore comes from the object
        // type, and the flags must stay at 0.
        EXPECT_FALSE(ChangeVertexType::ChangeVertexTypes(o, 0, 0, C, false));
        EXPECT_EQ(FlagsOf(o), (std::vector<TFlags>{{0, 0}, {0, 0}}));
    }
}

// ---- fill

class FillObjects : public CheckTest::TCheckFixture {
protected:
    void TearDown() override
    {
        // ActSym points at a symbol record of this map, so it is cleared before the base class
        // tears the fixture down.
        Kmd->Symbols->ActSym = nullptr;
        TCheckFixture::TearDown();
    }
    // The active symbol, of a type, numbered n × 1000.
    TBaseSym& Active(uint8_t otp, int32_t n)
    {
        PBaseSym s = NewSymbolRecord(otp);
        s->SymNum = n * 1000;
        Symbols::CheckSymbol(s);
        EXPECT_EQ(Symbols::AppendSymbol(Kmd, s), n * 1000);
        // The record is looked up by number rather than taken from s, so the active symbol is the
        // one the map itself finds. GetSymInfo hands out a const pointer, hence the casts.
        const TBaseSym* record = nullptr;
        EXPECT_TRUE(Kmd->GetSymInfo(n * 1000, record));
        Kmd->Symbols->ActSym = const_cast<TBaseSym*>(record);
        return *const_cast<TBaseSym*>(record);
    }
    std::vector<uint32_t> FillFrom(uint32_t l, uint32_t hole = 0)
    {
        // CreateFromObject is given no object index: it works on the source loaded into LMain, so
        // this load must come first. A hole of 0 means the whole object, otherwise it is the index
        // of the hole's first vertex.
        EXPECT_TRUE(Kmd->GetObject(l, LMain, false));
        std::vector<uint32_t> made;
        EXPECT_TRUE(Fill::CreateFromObject(hole, nullptr, made));
        return made;
    }
    TZelkObject Stored(uint32_t l)
    {
        TZelkObject o;
        EXPECT_TRUE(Kmd->GetObject(l, o, false));
        return o;
    }
    // Returns the points with their flag bits still in them, so a comparison covers position and
    // flags at once. Poly may hold more points than the nItem in use.
    static std::vector<TPoint> Coordinates(const TZelkObject& o)
    {
        return std::vector<TPoint>(o.Poly.begin(), o.Poly.begin() + o.nItem);
    }
};

TEST_F(FillObjects, AreaRingsBecomeClosedBorderLines)
{
    // An outline with a corner and two holes, the second one open.
    const uint32_t area = AddObject(-2, otArea,
                                    {{0, 0}, {40, 0, 0, CornerFlag}, {40, 30}, {0, 30}, {0, 0},
                                     {5, 5, 0, HoleFlag}, {10, 5}, {10, 10}, {5, 5},
                                     {20, 5, 0, HoleFlag | DashFlag}, {30, 5, 0, CornerFlag}, {30, 10}});
    const TBaseSym& line = Active(stLineSym, 101);
    const std::vector<uint32_t> made = FillFrom(area);
    ASSERT_EQ(made.size(), 3u);
    // The 12 vertices split at each HoleFlag into rings of 5, 4 and 3. The open third ring gets
    // its first point again as a fourth. The hole and dash flags of a ring's first vertex are
    // gone, while corner flags further along stay.
    const std::vector<std::vector<TPoint>> expected = {
        {At(0, 0), {40 * Mm, CornerFlag}, At(40, 30), At(0, 30), At(0, 0)},
        {At(5, 5), At(10, 5), At(10, 10), At(5, 5)},
        {At(20, 5), {30 * Mm, 5 * Mm | CornerFlag}, At(30, 10), At(20, 5)},
    };
    for (size_t i = 0; i < 3; ++i) {
        const TZelkObject o = Stored(made[i]);
        EXPECT_EQ(o.Otp, otLine);
        EXPECT_EQ(int32_t(o.Sym), line.SymNum);
        EXPECT_EQ(Coordinates(o), expected[i]) << i;
    }
    // The source stays as it was.
    EXPECT_EQ(Stored(area).nItem, 12u);
}

TEST_F(FillObjects, EachBranchMakesItsObject)
{
    struct Case {
        const char* what;
        uint8_t otp;
        std::initializer_list<CheckTest::TVertex> vertices;
        QString text;
        uint8_t symOtp;
        // Index of the picked hole's first vertex: 4 in the first case, where the vertex (5, 5)
        // carries HoleFlag. 0 fills from the whole object.
        uint32_t hole;
        uint8_t madeOtp;
        std::vector<TPoint> madeCoordinates;   // empty: not checked
        QString madeText;
    };
    // The source's type together with the active symbol's type decides the branch. A line has no
    // text of its own, so with a line-text symbol it gets "LTEXT", while a real text keeps its
    // words. For cases with an unformatted text as source or result, the coordinates listed here
    // are not compared in full; the loop below works out what to expect.
    const Case cases[] = {
        {"a picked hole becomes an area of its own", otArea,
         {{0, 0}, {40, 0}, {40, 30}, {0, 30}, {5, 5, 0, HoleFlag}, {10, 5}, {10, 10}}, QString(), stAreaSym, 4,
         otArea, {At(5, 5), At(10, 5), At(10, 10)}, QString()},
        {"a line with a line-text symbol reads LTEXT", otLine, {{0, 0}, {10, 0}}, QString(), stLineTextSym, 0,
         otLineText, {At(0, 0), At(10, 0)}, QStringLiteral("LTEXT")},
        {"a line filled", otLine, {{0, 0}, {10, 0}, {10, 10}}, QString(), stAreaSym, 0, otArea,
         {At(0, 0), At(10, 0), At(10, 10)}, QString()},
        {"a text along its baseline", otUnformattedText, {{0, 0}, {0, -1}, {10, -1}, {10, 3}, {0, 3}},
         QStringLiteral("Hut"), stLineTextSym, 0, otLineText, {At(0, 0), At(10, 0)}, QStringLiteral("Hut")},
        {"a text's box as an outline", otUnformattedText, {{0, 0}, {0, -1}, {10, -1}, {10, 3}, {0, 3}},
         QStringLiteral("Hut"), stLineSym, 0, otLine, {At(0, -1), At(10, -1), At(10, 3), At(0, 3), At(0, -1)},
         QString()},
        {"a three-point line text: a text of five", otLineText, {{0, 0}, {5, 5}, {10, 10}}, QStringLiteral("A"),
         stTextSym, 0, otUnformattedText, {At(0, 0), At(5, 5), At(10, 10), At(10, 10), At(10, 10)},
         QStringLiteral("A")},
        {"a line text as a line", otLineText, {{0, 0}, {10, 0}}, QStringLiteral("A"), stLineSym, 0, otLine,
         {At(0, 0), At(10, 0)}, QString()},
        {"anything else duplicated", otLine, {{0, 0}, {10, 0}}, QString(), stLineSym, 0, otLine,
         {At(0, 0), At(10, 0)}, QString()},
    };
    // Counts up through the loop because the symbols stay in the same map. The cases get the
    // numbers 200000, 201000 and so on, and none meets a number already taken.
    int32_t n = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t source = AddObject(-2, c.otp, c.vertices);
        // AddObject is given the vertices only, so the text is put in through LMain and the object
        // is saved again.
        if (!c.text.isEmpty()) {
            ASSERT_TRUE(Kmd->GetObject(source, LMain, false));
            LMain.Text = c.text;
            ASSERT_TRUE(Kmd->SaveObject(source, false, false));
        }
        // Has to come before FillFrom, which makes the new object with whatever symbol is active
        // at that moment.
        const TBaseSym& sym = Active(c.symOtp, n++);
        const std::vector<uint32_t> made = FillFrom(source, c.hole);
        ASSERT_EQ(made.size(), 1u);
        const TZelkObject o = Stored(made[0]);
        EXPECT_EQ(o.Otp, c.madeOtp);
        EXPECT_EQ(int32_t(o.Sym), sym.SymNum);
        EXPECT_EQ(o.Text, c.madeText);
        const TZelkObject from = Stored(source);
        if (c.otp == otUnformattedText) {
            // The stored text's box is laid out by its font: the new object follows that box.
            const TPoint a = from.Poly[0], b = from.Poly[1], k = from.Poly[2];
            // The baseline starts at the anchor a and runs as far as the box's lower edge from b
            // to k. With the box as listed in the case, (0, 0) + (10, -1) - (0, -1) gives the end
            // (10, 0).
            if (c.madeOtp == otLineText) {
                EXPECT_EQ(Coordinates(o), (std::vector<TPoint>{a, {a.x + k.x - b.x, a.y + k.y - b.y}}));
            } else {
                // The outline goes through box corners 1 to 4 and back to 1. The anchor in Poly[0]
                // is not part of it.
                EXPECT_EQ(Coordinates(o),
                          (std::vector<TPoint>{from.Poly[1], from.Poly[2], from.Poly[3], from.Poly[4], from.Poly[1]}));
            }
        } else if (c.madeOtp == otUnformattedText) {
            // A text of five coordinates at the line's angle, in tenths of a degree.
            EXPECT_EQ(o.nItem, 5u);
            EXPECT_EQ(o.Poly[0], c.madeCoordinates[0]);
            // The line text runs from (0, 0) to (10, 10), which is 45 degrees and so 450 tenths.
            EXPECT_EQ(o.Ang, 450);
        } else {
            EXPECT_EQ(Coordinates(o), c.madeCoordinates);
        }
    }
}

TEST_F(FillObjects, PointBecomesTheRectangleOfItsExtent)
{
    AddSymbol<TBaseSym>(stPointSym, 301, 150);   // 1.5 mm around the point
    const uint32_t point = AddObject(301000, otPoint, {{10, 20}});
    ASSERT_TRUE(Kmd->GetObjectIndex(point, false));
    // A copy, because MainObjectIndex is one shared entry that later calls may fill anew.
    const LRect rc = MainObjectIndex.rc;
    Active(stAreaSym, 302);
    // Read again after the symbol was added, so that MainObjectIndex holds the point's entry when
    // the fill runs.
    ASSERT_TRUE(Kmd->GetObjectIndex(point, false));
    const std::vector<uint32_t> made = FillFrom(point);
    ASSERT_EQ(made.size(), 1u);
    const TZelkObject o = Stored(made[0]);
    EXPECT_EQ(o.Otp, otArea);
    // The three inner corners carry CornerFlag. The start and the closing point, which are the
    // same place, do not.
    const std::vector<TPoint> expected = {
        {rc.x1, rc.y1}, {rc.x2, rc.y1 | CornerFlag}, {rc.x2, rc.y2 | CornerFlag}, {rc.x1, rc.y2 | CornerFlag},
        {rc.x1, rc.y1}};
    EXPECT_EQ(Coordinates(o), expected);
    // Without this check an extent of zero size would satisfy the comparison above as well.
    EXPECT_GT(rc.x2 - rc.x1, Mm);
}

}
