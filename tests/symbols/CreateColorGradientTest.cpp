// The colour gradient on a rectangle and a circle: colours, shapes, the
// selection, undo, and which areas are offered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "document/Act.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/StringX.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/CreateColorGradient.h"
#include "symbols/Symbols.h"

using namespace CreateColorGradient;

namespace {

using ZelkTest::Mm;

// Fixture that gives a test a new map with one colour and one area symbol using it. Much of the
// state is global (LMain, Act, WorkMode, the current map, the undo file), so TearDown has to put
// it back.
class ColorGradient : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        // The gradient command leaves WorkMode at 18, so the value from before the test is kept
        // for TearDown.
        SavedWorkMode = WorkMode;
        const QString name = Folder.File(QStringLiteral("gradient.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        Ring = std::make_unique<TAct>();
        Ring->FileLoaded = true;
        // Act is a plain pointer into Ring, which the fixture owns. TearDown sets it to null
        // before Ring is destroyed.
        Act = Ring.get();
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("tmp"))));
        // Colour number 4 is what FillColor below refers to. Its 100 % cyan is the 255 that the
        // rectangle test expects from FromColor.
        Kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Cyan"), 4, 100, 0, 0, 0, false, 100));
        ZelkTest::TSymbolRecordBuilder b(stAreaSym, 401000);
        b.As<TAreaSym>().FillOn = 1;
        b.As<TAreaSym>().FillColor = 4;
        std::vector<uint8_t>& bytes = b.Finish();
        // The bytes live in the local builder, so the record is copied into memory from AllocSym
        // before the map gets it.
        PBaseSym sm = AllocSym(int32_t(bytes.size()));
        std::memcpy(sm, bytes.data(), bytes.size());
        Symbols::CheckSymbol(sm);
        ASSERT_EQ(Symbols::AppendSymbol(Kmd, sm), 401000);
        Undo::ClearUndo();
    }
    void TearDown() override
    {
        // Deselecting comes first, while the map is still current, and ReleaseMap comes last
        // because the lines between still use Kmd.
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        Undo::UndoEnabled = true;
        Act = nullptr;
        WorkMode = SavedWorkMode;
        Kmd->EditLayout = false;
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
    }
    // Builds the object in the global LMain, overwriting what was there, and returns the index
    // that the append left in MainObjectIndex.
    uint32_t AppendArea(const std::vector<TPoint>& points)
    {
        LMain.Init(401000, 3, 0, 0);
        for (const TPoint& p : points)
            LMain.AddPoint(p);
        EXPECT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
        return MainObjectIndex.Index;
    }
    // Four cubic Bézier quarters need 4 * 3 + 1 = 13 points, the last repeating the first. k is
    // the usual control-point distance for a quarter circle of radius 1.
    static std::vector<TPoint> Circle(int32_t cx, int32_t cy, int32_t rx, int32_t ry)
    {
        const double k = 0.55228474983;
        const double pts[13][2] = {{-1, 0}, {-1, -k}, {-k, -1}, {0, -1}, {k, -1}, {1, -k}, {1, 0},
                                   {1, k},  {k, 1},   {0, 1},   {-k, 1}, {-1, k}, {-1, 0}};
        std::vector<TPoint> out;
        for (int i = 0; i < 13; ++i) {
            // The low 8 bits of a coordinate hold flags, so they are cleared before flags are set:
            // 1000 & -256 gives 768.
            TPoint p{int32_t(std::lround(cx + pts[i][0] * rx)) & -256, int32_t(std::lround(cy + pts[i][1] * ry)) & -256};
            // In each group of three, index 0 lies on the curve, 1 is the first control point and
            // 2 the second.
            if (i % 3 == 1)
                p.x |= Bez1Flag;
            if (i % 3 == 2)
                p.x |= Bez2Flag;
            out.push_back(p);
        }
        return out;
    }
    // Reads the live objects in index order, so front() is the one appended first and back() the
    // last. Entries count from 1, and deleted ones are skipped.
    std::vector<TZelkObject> Live(std::vector<uint32_t>* indices = nullptr)
    {
        std::vector<TZelkObject> out;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            const TObjectIndex* e = Kmd->Entry(l);
            if (!e || !e->IsLive())
                continue;
            TZelkObject o{TZelkObject::TGrowOnDemand{64}};
            EXPECT_TRUE(Kmd->GetObject(l, o, false));
            out.push_back(o);
            if (indices)
                indices->push_back(l);
        }
        return out;
    }
    // Col packs one ink per byte with cyan lowest; the circle test reads magenta from the byte
    // above it.
    static uint8_t Cyan(const TZelkObject& o) { return uint8_t(uint32_t(o.Col) & 0xFF); }
    int32_t SavedWorkMode = 0;
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring;
};

}

TEST(ColorGradientSteps, ColoursRunFromTheFromColourToTheToColour)
{
    // The to colour keeps a third of each ink: 255 / 3 = 85 and 30 / 3 = 10.
    const TCmyk from{255, 0, 30, 255}, to = ToColor(from);
    EXPECT_EQ(to.cyan, 85);
    EXPECT_EQ(to.yellow, 10);
    // Steps run from 0 to 99, so the last one must reach the to colour exactly.
    const TCmyk first = GradientColor(from, to, 0), last = GradientColor(from, to, 99);
    EXPECT_EQ(first.cyan, 255);
    EXPECT_EQ(last.cyan, 85);
    EXPECT_EQ(last.yellow, 10);
    const TCmyk same = GradientColor(from, from, 57);
    EXPECT_EQ(same.black, 255);
}

TEST_F(ColorGradient, RectangleBecomesStripsAndUndoRestoresIt)
{
    const uint32_t l = AppendArea({{0, 0}, {10 * Mm, 0}, {10 * Mm, 5 * Mm}, {0, 5 * Mm}, {0, 0}});
    // Drops the append from the undo file, so that undoing later leads back to the rectangle and
    // not to an empty map.
    Undo::ClearUndo();
    ASSERT_TRUE(Kmd->GetObject(l, LMain, false));
    const TCmyk from = FromColor(*Kmd, LMain, LMain.Sym);
    EXPECT_EQ(from.cyan, 255);
    ASSERT_TRUE(MakeColorGradient(*Kmd, l, from, ToColor(from)));
    std::vector<uint32_t> indices;
    const std::vector<TZelkObject> objects = Live(&indices);
    // Exactly 100 live objects also means that the original rectangle is gone.
    ASSERT_EQ(objects.size(), 100u);
    EXPECT_EQ(objects.front().Sym, symImageObject);
    // Appended first: the whole rectangle in 33 % cyan; last: a 1 % strip along the first edge in 100 %.
    EXPECT_EQ(Cyan(objects.front()), 85);
    // Poly[2] is the corner opposite the start, so its y without the flag bits gives the height of
    // the strip.
    EXPECT_EQ(objects.front().Poly[2].y & -256, 5 * Mm);
    EXPECT_EQ(Cyan(objects.back()), 255);
    EXPECT_EQ(objects.back().Poly[2].y & -256, 5 * Mm / 100);
    EXPECT_EQ(SelectedObjectCount, 100u);
    EXPECT_EQ(WorkMode, 18);
    EXPECT_TRUE(Undo::UndoEnabled);

    Undo::MakeUndo();
    // The map is compared only after the second undo; the test does not say what state the first
    // one leaves.
    Undo::MakeUndo();
    const std::vector<TZelkObject> back = Live();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Sym, 401000);
    EXPECT_EQ(back[0].nItem, 5u);
}

TEST_F(ColorGradient, CircleBecomesConcentricCircles)
{
    const uint32_t l = AppendArea(Circle(50 * Mm, 50 * Mm, 10 * Mm, 10 * Mm));
    // With EditLayout on, the pieces become layout objects instead of the image objects of the
    // rectangle test.
    Kmd->EditLayout = true;
    ASSERT_TRUE(MakeColorGradient(*Kmd, l, TCmyk{0, 255, 0, 0}, TCmyk{0, 0, 0, 0}));
    const std::vector<TZelkObject> objects = Live();
    ASSERT_EQ(objects.size(), 100u);
    EXPECT_EQ(objects.front().Sym, symLayoutObject);
    // Points 0 and 6 are the leftmost and rightmost points of the circle, so half their distance
    // in x is the radius.
    auto radius = [](const TZelkObject& o) { return ((o.Poly[6].x & -256) - (o.Poly[0].x & -256)) / 2; };
    // The largest: 0.99 of the radius in the to colour; the smallest: radius 0 in the from colour.
    EXPECT_EQ(objects.front().nItem, 13u);
    // The tolerance of 256 is one coordinate step above the flag bits.
    EXPECT_NEAR(radius(objects.front()), 0.99 * 10 * Mm, 256);
    EXPECT_EQ(uint32_t(objects.front().Col), 0u);
    EXPECT_EQ(radius(objects.back()), 0);
    EXPECT_EQ((uint32_t(objects.back().Col) >> 8) & 0xFF, 255u);
    EXPECT_EQ(objects.front().Poly[1].x & 3, Bez1Flag);
}

TEST_F(ColorGradient, OnlyCirclesAndPlainQuadrilateralsAreOffered)
{
    struct Case { const char* what; std::vector<TPoint> points; bool offered; };
    std::vector<TPoint> curved = {{0, 0}, {Mm, 0}, {Mm, Mm}, {0, Mm}};
    curved[1].x |= Bez1Flag;
    std::vector<TPoint> holed = {{0, 0}, {4 * Mm, 0}, {4 * Mm, 4 * Mm}, {0, 0}, {Mm, Mm}};
    // This shape has five points, as the closed quadrilateral has, so the number of points alone
    // cannot tell them apart.
    holed[4].y |= HoleFlag;
    // The ellipse has the same 13 points and curve flags as the circle and differs only in its
    // unequal radii, 5 and 3 Mm.
    const Case cases[] = {
        {"quadrilateral", {{0, 0}, {Mm, 0}, {Mm, Mm}, {0, Mm}}, true},
        {"closed quadrilateral", {{0, 0}, {Mm, 0}, {Mm, Mm}, {0, Mm}, {0, 0}}, true},
        {"triangle", {{0, 0}, {Mm, 0}, {Mm, Mm}}, false},
        {"pentagon", {{0, 0}, {Mm, 0}, {2 * Mm, Mm}, {Mm, 2 * Mm}, {0, Mm}, {0, 0}}, false},
        {"curves", curved, false},
        {"a hole", holed, false},
        {"circle", Circle(0, 0, 5 * Mm, 5 * Mm), true},
        {"ellipse", Circle(0, 0, 5 * Mm, 3 * Mm), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LMain.Init(401000, 3, 0, 0);
        for (const TPoint& p : c.points)
            LMain.AddPoint(p);
        EXPECT_EQ(IsGradientShape(LMain), c.offered);
    }
    LMain.Otp = 2;
    EXPECT_FALSE(IsGradientShape(LMain));
}
