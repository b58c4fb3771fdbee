// Sketch strokes into map objects: the type check with its advice, the
// object made for each symbol type, strokes cut by the eraser, image objects
// of every layer, and point objects of recognised shapes.
#include "SketchFixture.h"

#include <cstring>

#include "document/Index.h"
#include "document/ObjectIteration.h"
#include "languages/Strings.h"
#include "sketch/SketchRecognition.h"
#include "support/SymbolRecordBuilder.h"
#include "symbols/Symbols.h"

namespace {

using SketchTest::TSketchMap;
using ZelkTest::Mm;

// Colours keep red in the low byte: Brown 0x003399 is red 0x99, green 0x33 and blue 0.
constexpr int32_t PointSym = 301000, LineSym = 401000, AreaSym = 501000;
constexpr uint32_t Black = 0x000000, Red = 0x0000FF, Brown = 0x003399;

// Adds one point, one line and one area symbol to the fixture's new map, so that each test has a
// real symbol of every type to convert to. The tests draw strokes, convert them and read the
// resulting objects back through the index.
class SketchConversion : public TSketchMap {
protected:
    void SetUp() override
    {
        TSketchMap::SetUp();
        // The hooks are shared by the whole program, so the copy taken here is put back in
        // TearDown.
        SavedHooks = SketchHooks();
        SketchHooks().ScaledPixelsByMonitor = nullptr;
        for (auto [otp, num] : {std::pair{stPointSym, PointSym}, {stLineSym, LineSym}, {stAreaSym, AreaSym}}) {
            ZelkTest::TSymbolRecordBuilder b(otp, num);
            std::vector<uint8_t>& bytes = b.Finish();
            // The bytes belong to the builder, which dies at the end of this pass, so the symbol
            // is copied into memory of its own before it is checked and appended.
            PBaseSym sm = AllocSym(int32_t(bytes.size()));
            std::memcpy(sm, bytes.data(), bytes.size());
            Symbols::CheckSymbol(sm);
            ASSERT_EQ(Symbols::AppendSymbol(Kmd, sm), num);
        }
        // The remembered stroke is kept outside the map, so a new map does not clear it.
        // Forgetting it here and in TearDown keeps a stroke of one test from pairing with one of
        // another.
        SketchRecognition::ForgetFirstCrossStroke();
    }
    void TearDown() override
    {
        SketchRecognition::ForgetFirstCrossStroke();
        SketchHooks() = SavedHooks;
        TSketchMap::TearDown();
    }
    // The live objects, in index order.
    std::vector<uint32_t> Objects()
    {
        std::vector<uint32_t> out;
        // Index entries count from 1 up to and including nIndex. Entries that are not normal or
        // have no length are skipped, so an undone object does not count.
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            if (const TObjectIndex* e = Kmd->Entry(l); e && e->Status == isNormal && e->Len != 0)
                out.push_back(l);
        return out;
    }
    TZelkObject Object(uint32_t l)
    {
        TZelkObject o;
        EXPECT_TRUE(Kmd->GetObject(l, o, false));
        return o;
    }
    // Only the first nItem points are taken, so anything Poly holds beyond them is not compared.
    static std::vector<TPoint> Coordinates(const TZelkObject& o) { return {o.Poly.begin(), o.Poly.begin() + o.nItem}; }
    // A square loop of side mm millimetres from (x, y) mm, closed.
    static std::vector<TPoint> Loop(double mm, double x = 10, double y = 10)
    {
        // Each side gives its four points without the end corner; only the last side runs on to i
        // = 0 and repeats the start. That makes 4 + 4 + 4 + 5 = 17 points, 2.5 mm apart for a side
        // of 10 mm.
        std::vector<TPoint> p;
        const int32_t s = int32_t(mm * Mm), x0 = int32_t(x * Mm), y0 = int32_t(y * Mm);
        for (int i = 0; i < 4; ++i)
            p.push_back({x0 + s * i / 4, y0});
        for (int i = 0; i < 4; ++i)
            p.push_back({x0 + s, y0 + s * i / 4});
        for (int i = 4; i > 0; --i)
            p.push_back({x0 + s * i / 4, y0 + s});
        for (int i = 4; i >= 0; --i)
            p.push_back({x0, y0 + s * i / 4});
        return p;
    }
    // With no box shown the text is empty, so a comparison with an advice fails instead of reading
    // from an empty list.
    QString LastBox() const
    {
        return ZelkTest::ShownBoxes().empty() ? QString() : ZelkTest::ShownBoxes().back().Request.Text;
    }
    TSketchHooks SavedHooks;
    // Lives as long as the test. Without wording of their own the advice texts could not be told
    // apart.
    SketchTest::TAdviceTexts Advice;
};

TEST_F(SketchConversion, TheSymbolTypeMustSuitTheStroke)
{
    // A single point suits only a point symbol, so the line symbol brings up the advice and makes
    // no object.
    Stroke({{10 * Mm, 10 * Mm}});
    S().SketchToSymbolizedObject(0, 0, LineSym);
    EXPECT_EQ(LastBox(), s_IncompatibleSymbolTypeSelected + QStringLiteral(" ") + s_SelectPointSymbol);
    EXPECT_TRUE(Objects().empty());

    // 5 mm across: small in red, large in black.
    Stroke({{10 * Mm, 20 * Mm}, {12 * Mm, 20 * Mm}, {15 * Mm, 20 * Mm}}, 50, Red);
    Stroke({{10 * Mm, 30 * Mm}, {12 * Mm, 30 * Mm}, {15 * Mm, 30 * Mm}}, 50, Black);
    Stroke(Loop(10), 50, Black);
    Stroke(Loop(1), 50, Black);
    // The second argument picks the stroke in drawing order: 0 is the dot above, 1 the red and 2
    // the black open stroke, 3 the 10 mm loop and 4 the 1 mm loop. Colour alone separates 1 from
    // 2.
    EXPECT_EQ(S().GetCompatibleSymbolTypes(0, 1), s_SelectPointOrLineSymbol);
    EXPECT_EQ(S().GetCompatibleSymbolTypes(0, 2), s_SelectLineSymbol);
    EXPECT_EQ(S().GetCompatibleSymbolTypes(0, 3), s_SelectLineOrAreaSymbol);
    EXPECT_EQ(S().GetCompatibleSymbolTypes(0, 4), s_SelectPointLineOrAreaSymbol);
    // The dot has already raised a box. Starting from none lets the final count of one show that
    // the two accepted checks stay silent.
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(S().CheckSymbolTypeCompatibility(0, 2, PointSym, true));
    EXPECT_EQ(LastBox(), s_IncompatibleSymbolTypeSelected + QStringLiteral(" ") + s_SelectLineSymbol);
    EXPECT_TRUE(S().CheckSymbolTypeCompatibility(0, 1, PointSym, true));
    EXPECT_TRUE(S().CheckSymbolTypeCompatibility(0, 4, AreaSym, true));
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

TEST_F(SketchConversion, ALoopBecomesAnAreaOrOnePointAtItsCentre)
{
    const std::vector<TPoint> loop = Loop(10);
    Stroke(loop);
    S().SketchToSymbolizedObject(0, 0, AreaSym);
    ASSERT_EQ(Objects().size(), 1u);
    const TZelkObject area = Object(Objects()[0]);
    EXPECT_EQ(area.Sym, AreaSym);
    EXPECT_EQ(area.Otp, otArea);
    // The points come over unchanged, the closing one included.
    EXPECT_EQ(Coordinates(area), loop);
    EXPECT_TRUE(ObjectIteration::IsObjectSelected(Objects()[0]));

    // A small loop suits a point symbol too.
    Stroke(Loop(1.5));
    S().SketchToSymbolizedObject(0, 1, PointSym);
    ASSERT_EQ(Objects().size(), 2u);
    const TZelkObject point = Object(Objects()[1]);
    EXPECT_EQ(point.Otp, otPoint);
    ASSERT_EQ(point.nItem, 1u);
    // The centre of a 1.5 mm loop that starts at 10 mm lies 0.75 mm further on, which is 75 * 256
    // map units.
    EXPECT_EQ(point.Poly[0], (TPoint{10 * Mm + 75 * 256, 10 * Mm + 75 * 256}));
    EXPECT_FALSE(ObjectIteration::IsObjectSelected(Objects()[0]));
    // The sketch keeps its stroke.
    EXPECT_EQ(List().size(), 2u);
    EXPECT_EQ(List()[0].Status, skNormal);
}

TEST_F(SketchConversion, AStrokeCutByTheEraserGivesOneFlagFreeObjectPerPart)
{
    // The flag is or'ed into the x of the fourth point, where the second part begins. The exact
    // comparisons below fail if it stays in the object's coordinates.
    Stroke({{10 * Mm, 10 * Mm}, {12 * Mm, 10 * Mm}, {14 * Mm, 10 * Mm},
            {(16 * Mm) | SketchPartStartFlag, 10 * Mm}, {18 * Mm, 10 * Mm}, {20 * Mm, 10 * Mm}});
    S().SketchToSymbolizedObject(0, 0, LineSym);
    ASSERT_EQ(Objects().size(), 2u);
    EXPECT_EQ(Coordinates(Object(Objects()[0])),
              (std::vector<TPoint>{{10 * Mm, 10 * Mm}, {12 * Mm, 10 * Mm}, {14 * Mm, 10 * Mm}}));
    EXPECT_EQ(Coordinates(Object(Objects()[1])),
              (std::vector<TPoint>{{16 * Mm, 10 * Mm}, {18 * Mm, 10 * Mm}, {20 * Mm, 10 * Mm}}));
    // Both parts are one action.
    Undo::MakeUndo();
    // A single undo must take back both objects, while the stroke they came from stays in the
    // sketch.
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(List().size(), 1u);
}

TEST_F(SketchConversion, ConvertAllGivesImageObjectsInOneImportLayerPerSketchLayer)
{
    S().CheckLayer();
    Stroke({{10 * Mm, 10 * Mm}, {20 * Mm, 10 * Mm}}, 35, Black);
    Stroke({{10 * Mm, 12 * Mm}, {20 * Mm, 12 * Mm}}, 50, Red);
    S().DeleteFeature(1);
    ASSERT_TRUE(S().AddLayer(QStringLiteral("Second")));
    Stroke({{10 * Mm, 14 * Mm}, {20 * Mm, 14 * Mm}}, 70, Brown);
    S().SetLayer(1);
    S().AllSketchFeaturesToZelkObjects();
    // The run goes through every layer but has to leave the current one as it was set.
    EXPECT_EQ(S().currentLayerId, 1);
    const std::vector<uint32_t> objects = Objects();
    // The deleted stroke is not on the map and gives nothing.
    ASSERT_EQ(objects.size(), 2u);
    const TZelkObject first = Object(objects[0]), second = Object(objects[1]);
    EXPECT_EQ(first.Sym, symImageObject);
    // An image object stores the stroke colour subtracted from 0x00FFFFFF: black 0 becomes
    // 0x00FFFFFF, and Brown 0x003399 becomes 0x00FFCC66.
    EXPECT_EQ(uint32_t(first.Col), 0x00FFFFFFu);
    EXPECT_EQ(first.LineWidth, 35);
    EXPECT_EQ(uint32_t(second.Col), 0x00FFFFFFu - Brown);
    EXPECT_EQ(second.LineWidth, 70);
    const int16_t layer1 = Kmd->Entry(objects[0])->ImpLayer, layer2 = Kmd->Entry(objects[1])->ImpLayer;
    EXPECT_NE(layer1, 0);
    EXPECT_NE(layer2, 0);
    EXPECT_NE(layer1, layer2);
    bool named = false;
    // The second pass tries the minute before: a run stamped 10.59 and checked just after 11.00
    // matches at i = 1.
    for (int i = 0; i < 2 && !named; ++i) {
        // One stamp for the run; a minute may turn in between only at its edge.
        const QString stamp = QDateTime::currentDateTime().addSecs(-60 * i).toString(QStringLiteral("yyyy-MM-dd_hh.mm"));
        named = GetImpLayerNumber(QStringLiteral("Sketch-1_") + stamp, false) == layer1 &&
                GetImpLayerNumber(QStringLiteral("Second_") + stamp, false) == layer2;
    }
    EXPECT_TRUE(named);
    EXPECT_FALSE(ObjectIteration::IsObjectSelected(objects[0]));
    EXPECT_TRUE(ObjectIteration::IsObjectSelected(objects[1]));
}

TEST_F(SketchConversion, DetectionByPatternAddsThePointOfARecognisedShape)
{
    // One pixel is 8192 map units: a brown dot of 8 pixels, a scribble of 30.
    auto ring = [](int32_t d, int n, int32_t x, int32_t y) {
        // The circle fills a box of side d whose lowest corner is (x, y), so its centre is d / 2
        // further on both axes. The mask clears the bits that could be read as point flags.
        std::vector<TPoint> p;
        for (int i = 0; i <= n; ++i) {
            const double a = 2 * 3.14159265358979 * i / n;
            p.push_back({(x + int32_t(d / 2 * (1 + std::cos(a)))) & CoordinateMask,
                         (y + int32_t(d / 2 * (1 + std::sin(a)))) & CoordinateMask});
        }
        return p;
    };
    Stroke(ring(8 * 8192, 8, 10 * Mm, 10 * Mm), 50, Brown);
    S().SketchLayerToZelkObj();
    EXPECT_TRUE(Objects().empty());   // detection is off
    S().ToggleAutoDetectByPattern();
    S().SketchLayerToZelkObj();
    ASSERT_EQ(Objects().size(), 1u);
    const TZelkObject dot = Object(Objects()[0]);
    // The recognised symbol's number, whether the map has that symbol or not.
    EXPECT_EQ(dot.Sym, 109000);
    EXPECT_EQ(dot.Otp, otPoint);
    // Half of 8 pixels is 4 * 8192 units, so the point sits in the middle of the ring.
    EXPECT_EQ(dot.Poly[0], (TPoint{10 * Mm + 4 * 8192, 10 * Mm + 4 * 8192}));
    // Unlike a conversion asked for by symbol, a recognised shape leaves its object unselected.
    EXPECT_FALSE(ObjectIteration::IsObjectSelected(Objects()[0]));
    Stroke({{10 * Mm, 10 * Mm}, {10 * Mm + 30 * 8192, 10 * Mm + 5 * 8192}, {10 * Mm + 3 * 8192, 10 * Mm + 20 * 8192},
            {10 * Mm + 25 * 8192, 10 * Mm + 28 * 8192}, {10 * Mm + 9 * 8192, 10 * Mm + 2 * 8192},
            {10 * Mm + 17 * 8192, 10 * Mm + 30 * 8192}, {10 * Mm + 30 * 8192, 10 * Mm}},
           50, Brown);
    S().SketchLayerToZelkObj();
    // Still one object: the scribble matched no shape, and the dot was not made a second time.
    EXPECT_EQ(Objects().size(), 1u);
    // The call only flips the setting, so this second one returns it to off, as the test found it.
    S().ToggleAutoDetectByPattern();
}

}  // namespace
