// The sketch layer's model: layers and queries, whole-map transformations,
// the eraser, and the undo steps of drawn and erased strokes.
#include "SketchFixture.h"

namespace {

using SketchTest::TSilentLog;
using SketchTest::TSketchMap;

// Drag imitates one press of the eraser, Steps reads what it left in the undo ring, and Points
// copies a stroke's valid points so that states before and after can be compared.
class SketchLayer : public TSketchMap {
protected:
    // The eraser's reach at the fixture's zoom: 25 pixels.
    int32_t Reach() const { return Screen2ZelkDistance(25); }
    // One eraser drag through the positions.
    void Drag(const std::vector<TPoint>& path)
    {
        // Emptied first, so that the save at the end writes the changes of this drag only.
        S().modifiedFeaturesList.clear();
        // The first Erase gets the same point twice and so covers just one square; each later call
        // covers the way from the previous position.
        TPoint last = path.front();
        for (const TPoint& p : path) {
            S().Erase(p, last);
            last = p;
        }
        S().SaveModifiedFeatures();
    }
    // The codes of the ring's steps from the oldest to the present one.
    std::vector<int32_t> Steps() const
    {
        std::vector<int32_t> codes;
        // The index moves on before the read, so the slot at FirstUndo is left out and the one at
        // ActUndo is included. Equal indexes give an empty list. With FirstUndo at UndoRingSize -
        // 1 and ActUndo at 1, the walk reads slots 0 and 1.
        for (int32_t i = Act->FirstUndo; i != Act->ActUndo;) {
            i = i >= UndoRingSize - 1 ? 0 : i + 1;
            codes.push_back(Act->aUndo[size_t(i)].Code);
        }
        return codes;
    }
    std::vector<TPoint> Points(size_t i, size_t layer = 0)
    {
        const TSketchFeature& f = List(layer).at(i);
        return {f.sketchpoints.begin(), f.sketchpoints.begin() + f.nPoints};
    }
};

TEST_F(SketchLayer, LayersTakeTheSmallestFreeIdAndAre256AtMost)
{
    S().CheckLayer();
    ASSERT_EQ(S().SketchLayers.size(), 1u);
    EXPECT_EQ(S().SketchLayers[0].name, QStringLiteral("Sketch-1"));
    EXPECT_EQ(S().currentLayerId, 1);
    for (int i = 2; i <= 256; ++i)
        ASSERT_TRUE(S().AddLayer(QStringLiteral("L%1").arg(i)));
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(S().AddLayer(QStringLiteral("one too many")));
    EXPECT_EQ(S().SketchLayers.size(), 256u);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // Valid indexes are 0 to 255 here, so -1 and 256 lie just outside at either end and must
    // change nothing.
    S().DeleteLayer(-1);
    S().DeleteLayer(256);
    EXPECT_EQ(S().SketchLayers.size(), 256u);
    // DeleteLayer takes an index from 0 while ids start at 1, hence index 9 for id 10.
    S().DeleteLayer(9);   // id 10
    ASSERT_TRUE(S().AddLayer(QStringLiteral("again")));
    EXPECT_EQ(S().SketchLayers.back().layerId, 10u);
    // currentLayerId is a place counted from 1 and not a layerId: the new layer carries id 10 but
    // stands in place 256.
    EXPECT_EQ(S().currentLayerId, 256);
}

TEST_F(SketchLayer, QueriesWalkEveryLayerAndKeepTheCurrentOne)
{
    LRect start{1, 2, 3, 4}, r;
    S().GetExtent(r, start);
    EXPECT_EQ(r.x2, 3);
    EXPECT_FALSE(S().HasFeatures());
    Stroke({{0, 0}, {25600, 25600}}, 100);
    ASSERT_TRUE(S().AddLayer(QStringLiteral("two")));
    Stroke({{-256000, 0}}, 100);
    S().SetLayer(1);
    S().GetExtent(r, start);
    // The width adds 12800 on each side. The left edge comes from the single point in layer 1, the
    // upper y from the stroke in layer 0, so both layers were visited.
    EXPECT_EQ(r.x1, -256000 - 12800);
    EXPECT_EQ(r.y2, 25600 + 12800);
    EXPECT_EQ(S().currentLayerId, 1);
    EXPECT_TRUE(S().HasFeatures());
    struct Case {
        const char* what;
        uint8_t status;
        bool has;
        int visible, visibleOrHidden;
    };
    const Case cases[] = {
        {"hidden", skHidden, true, 0, 1},
        {"deleted", skDeleted, false, 0, 0},
        {"normal", skNormal, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t l = 0; l < 2; ++l)
            for (TSketchFeature& f : List(l))
                f.Status = c.status;
        EXPECT_EQ(S().HasFeatures(), c.has);
        // Both counts look at the current layer alone, so they give 1 although two strokes have
        // this status.
        EXPECT_EQ(S().GetCurrentLayerVisibleFeaturesCount(), c.visible);
        EXPECT_EQ(S().GetCurrentLayerVisibleOrHiddenFeaturesCount(), c.visibleOrHidden);
        S().GetExtent(r, start);
        // Compares two truth values: the extent stays at start exactly when no stroke is visible.
        EXPECT_EQ(r.x1 == start.x1, c.visible == 0);
        EXPECT_EQ(S().currentLayerId, 1);
    }
    // The last case left the strokes normal, so only the hidden sketch can explain the untouched
    // extent.
    S().ToggleHideShow(false);
    S().GetExtent(r, start);
    EXPECT_EQ(r.x1, start.x1);
}

TEST_F(SketchLayer, AppendWithoutCurrentLayerStoresNothing)
{
    S().CheckLayer();
    // Place 0 means no current layer. The append must then leave the list, the undo ring and the
    // file size as they were.
    S().SetLayer(0);
    S().InitCurrentFeature();
    S().AppendPoint({0, 0});
    TSilentLog log;
    const uint32_t size = Kmd->WorkFile.Size();
    S().AppendFeature();
    EXPECT_TRUE(log.Has(QStringLiteral("self.currentLayerId < 1")));
    EXPECT_TRUE(List().empty());
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(Kmd->WorkFile.Size(), size);
}

TEST_F(SketchLayer, WholeMapTransformationsKeepStrokesInsideTheDrawingArea)
{
    Stroke({{256 | 1, 512}, {25600, 2}});
    Stroke({{50000000, 50000000}, {50000000 + 25600, 50000000}});
    S().MoveAllFeatures(1000, 0);
    // Coordinates move in steps of 256 and keep their low byte: 25600 + 1000 = 26600 becomes 26368
    // = 103 * 256, while the 1 in the first x and the 2 in the second y survive.
    EXPECT_EQ(Points(0), (std::vector<TPoint>{{1024 | 1, 512}, {26368, 2}}));
    // Turned by 45 degrees the second stroke would leave the area: it stays.
    const std::vector<TPoint> far = Points(1);
    ZelkTest::ResetBoxes();
    S().RotateAllFeatures(45);
    EXPECT_EQ(Points(1), far);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_NE(Points(0), (std::vector<TPoint>{{1024 | 1, 512}, {26368, 2}}));
    EXPECT_EQ(Points(0)[0].x & 0xFF, 1);
    // Scaled out of the area a stroke is deleted; the other keeps its points.
    S().EnlargeAllFeatures(1.5, 1.5);
    EXPECT_EQ(List()[1].Status, skDeleted);
    EXPECT_EQ(List()[0].Status, skNormal);
    // Reopened without a full write, so the deletion and the scaled points must already have been
    // written by the transformations.
    TKmd* other = Reopen(QStringLiteral("moved.kmd"), false);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->SketchLayer->SketchLayers[0].SketchFeaturesList->at(1).Status, skDeleted);
    EXPECT_EQ(other->SketchLayer->SketchLayers[0].SketchFeaturesList->at(0).sketchpoints, Points(0));
}

TEST_F(SketchLayer, EraserCutsStrokesAsItsSquareGoes)
{
    const int32_t r = Reach(), h = r / 2;
    // The numbers in the cases rest on this reach: the square extends h = 102400 to each side of
    // the eraser's position.
    ASSERT_EQ(r, 204800);
    struct Case {
        const char* what;
        std::vector<TPoint> stroke;
        uint32_t width;
        std::vector<TPoint> path;
        std::vector<TPoint> after;
    };
    // Bit 0 of x marks the point at which a new part of the same stroke begins, hence h | 1 at the
    // far edge of a gap. In the fourth case the segment climbs 25600 over 1024000, so at x =
    // 102400 the cut lies at y = 2560.
    const Case cases[] = {
        {"a dot whose width touches the square goes", {{h + 2560, 0}}, 500, {{0, 0}}, {}},
        {"a long segment crossed in its middle: two parts",
         {{-1024000, 0}, {1024000, 0}}, 1, {{0, 0}},
         {{-1024000, 0}, {-h, 0}, {h | 1, 0}, {1024000, 0}}},
        {"all points inside: none left", {{0, 0}, {2560, 2560}, {5120, 0}}, 1, {{0, 0}}, {}},
        {"leaving the square: cut at the first edge, the inner point goes",
         {{0, 0}, {1024000, 25600}}, 1, {{0, 0}},
         {{h | 1, 2560}, {1024000, 25600}}},
        {"a stroke away from the path stays", {{1024000, 0}, {1536000, 0}}, 1, {{0, 0}, {0, 512000}},
         {{1024000, 0}, {1536000, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S().InitializeLayers();
        Stroke(c.stroke, c.width);
        Drag(c.path);
        EXPECT_EQ(Points(0), c.after);
        // A stroke that has lost all its points keeps status normal; it just has none left.
        EXPECT_EQ(List()[0].Status, skNormal);
    }
}

TEST_F(SketchLayer, EraserFillsThePathAtStepsOfOneReach)
{
    const int32_t r = Reach();
    // Dots on the path of a move of 2.5 reaches, and one beyond it.
    for (double k : {0.0, 1.0, 2.0, 2.5, 3.1})
        Stroke({{int32_t(k * r) & CoordinateMask, 0}}, 1);
    S().modifiedFeaturesList.clear();
    // Squares of half a reach to each side, set one reach apart, leave no gap. The last one stands
    // at 2.5 reaches and ends at 3.0, so the dot at 3.1 stays.
    EXPECT_TRUE(S().Erase({0, 0}, {int32_t(2.5 * r) & CoordinateMask, 0}));
    std::vector<uint32_t> left;
    for (const TSketchFeature& f : List())
        left.push_back(f.nPoints);
    EXPECT_EQ(left, (std::vector<uint32_t>{0, 0, 0, 0, 1}));
    S().InitializeLayers();
    EXPECT_FALSE(S().Erase({0, 0}, {0, 0}));
}

TEST_F(SketchLayer, OneEraserDragIsOneUndoStep)
{
    for (int i = 0; i < 3; ++i)
        Line(2, -512000, i * 51200, 1024000);
    std::vector<std::vector<TPoint>> before;
    for (size_t i = 0; i < 3; ++i)
        before.push_back(Points(i));
    Undo::ClearUndo();
    Drag({{0, -25600}, {0, 51200}, {0, 128000}});
    // A single opening entry 0 is followed by one 14 for each changed stroke, which is why one
    // MakeUndo restores all three.
    EXPECT_EQ(Steps(), (std::vector<int32_t>{0, 14, 14, 14}));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(Points(i), before[i]);
    Undo::MakeUndo();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Points(i), before[i]);
    TKmd* other = Reopen(QStringLiteral("undone.kmd"), false);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->SketchLayer->SketchLayers[0].SketchFeaturesList->at(1).sketchpoints, before[1]);
    // The undo calls take no map argument, so Kmd is made current again before the redo.
    SetCurrentKmd(Kmd);
    Undo::MakeRedo();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(Points(i), before[i]);
}

TEST_F(SketchLayer, TwentyChangesOfOneStrokeStoreOneStep)
{
    Line(2, -5120000, 0, 10240000);
    const std::vector<TPoint> before = Points(0);
    Undo::ClearUndo();
    std::vector<TPoint> path;
    // Positions lie 409600 apart, two reaches, and run from -4096000 to 3686400, so they stay
    // within the stroke.
    for (int i = 0; i < 20; ++i)
        path.push_back({-4096000 + i * 409600, 0});
    Drag(path);
    // Only the first change of a stroke in a drag stores an entry; it holds the state from before
    // the drag.
    EXPECT_EQ(Steps(), (std::vector<int32_t>{0, 14}));
    EXPECT_NE(Points(0), before);
    Undo::MakeUndo();
    EXPECT_EQ(Points(0), before);
}

TEST_F(SketchLayer, UndoAndRedoOfADrawnStrokeReachTheFile)
{
    Line(3, 0, 0);
    EXPECT_EQ(Steps(), (std::vector<int32_t>{0, 13}));
    Kmd->FileChanged = false;
    Undo::MakeUndo();
    // Undoing a drawn stroke marks it deleted and leaves it in the list, so the redo only has to
    // turn the status back.
    EXPECT_EQ(List()[0].Status, skDeleted);
    {
        TKmd* other = Reopen(QStringLiteral("undo1.kmd"), false);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->SketchLayer->SketchLayers[0].SketchFeaturesList->at(0).Status, skDeleted);
        SetCurrentKmd(Kmd);
    }
    Kmd->FileChanged = false;
    Undo::MakeRedo();
    EXPECT_EQ(List()[0].Status, skNormal);
    EXPECT_TRUE(Kmd->FileChanged);
    TKmd* other = Reopen(QStringLiteral("redo1.kmd"), false);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->SketchLayer->SketchLayers[0].SketchFeaturesList->at(0).Status, skNormal);
    SetCurrentKmd(Kmd);
    // With one stroke in the list, -1 and 1 are both out of range and are ignored.
    S().DeleteFeature(-1);
    S().RestoreFeature(1);
    EXPECT_EQ(List().size(), 1u);
}

TEST_F(SketchLayer, TheAllStrokesStepSwapsTheLayerBack)
{
    Line(3, 0, 0);
    Line(2, 51200, 0);
    const std::vector<TPoint> a = Points(0), b = Points(1);
    // The opening entry comes first, then the saved layer, and both before the move; stored later,
    // the undo would hold the moved points.
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    Undo::StoreUndo(Undo::u_SketchSaveAll, 0, 0, 0);
    S().MoveAllFeatures(25600, 0);
    ASSERT_NE(Points(0), a);
    Undo::MakeUndo();
    EXPECT_EQ(Points(0), a);
    EXPECT_EQ(Points(1), b);
    Undo::MakeRedo();
    EXPECT_EQ(Points(0)[0].x, a[0].x + 25600);
    // A second undo after the redo shows that the swap works in both directions more than once.
    Undo::MakeUndo();
    EXPECT_EQ(Points(1), b);
}

}  // namespace
