// Tests of the image selection and of moving and turning layout images with
// one undo step per finished action.
#include "LayoutFixture.h"

#include "document/Check.h"

using namespace LayoutTest;

namespace {

// Drives image selection and the move, turn and resize actions on a map whose layout list holds
// tab-separated image strings. A test adds strings, selects by list position, sets CursorPosMap
// and then runs start, move and finish in that order, with an undo step opened before the finish.
// Results are read back from the strings themselves, in the list and as stored. The selection, the
// records in MoveImageList, the cursor and the undo steps are shared state, so the order of calls
// within a test matters.
class LayoutMoveImages : public TLayoutFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the next statement already works on Kmd.
        TLayoutFixture::SetUp();
        // String number 0 is taken: undo writes back only stored strings.
        Kmd->AppendParString(QStringLiteral("display"), 1024, 0);
        // An empty result from Picture means no image file could be made. Skipping here keeps the
        // test bodies from running without their pictures.
        if (Picture(QStringLiteral("a.png")).isEmpty() || Picture(QStringLiteral("b.png"), 10, 10).isEmpty())
            GTEST_SKIP() << "ImageMagick missing";
    }
    QString At(int i) const { return Kmd->Layout->ObjectsList.Strings(i); }
    // A missing field reads as -1, a value that no test here expects, so an absent field cannot
    // pass as a match.
    double Field(int i, char code) const { return GetFloatField(At(i), QLatin1Char(code), -1); }
};

}

TEST_F(LayoutMoveImages, SelectionIsKeyedByFileNameAndGrowsTheSelectionExtent) {
    // Both strings name the same file and differ only in place, which shows what the selection
    // uses as its key.
    AddImageString(QStringLiteral("a.png\tr1\ts1\tx10\ty10"));
    AddImageString(QStringLiteral("a.png\tr1\ts1\tx50\ty50"));
    TLayout& layout = *Kmd->Layout;
    // Starts as the first square millimetre (25600 units are 1 mm), so the image at 50 mm must
    // widen it.
    SelectionExtent = {0, 0, 25600, 25600};
    layout.AddImageToSelection(1);
    ASSERT_EQ(layout.GetSelectedImagesCount(), 1);
    EXPECT_EQ(layout.SelectedImagesList.GetNum(0), 1) << "the clicked position";
    ASSERT_EQ(LayoutMoveImage::MoveImageList.size(), 1u);
    // The picture is 2 mm wide and 1 mm high here, centred on (50, 50): x runs from 49 to 51 mm
    // and y from 49.5 to 50.5 mm.
    EXPECT_EQ(layout.SelectedImagesExtent, LRect({49 * 25600, int32_t(49.5 * 25600), 51 * 25600, int32_t(50.5 * 25600)}));
    EXPECT_EQ(SelectionExtent.x2, 51 * 25600);
    // The hook is tested before the call, so an unset hook fails the check instead of being
    // called.
    EXPECT_TRUE(IsLayoutImageSelectedHook && IsLayoutImageSelectedHook());

    // Position 0 was never selected itself, but it shares its file name with position 1, so this
    // call takes the selection away.
    layout.AddImageToSelection(0);
    EXPECT_FALSE(layout.IsImageSelected()) << "the same name deselects";
    EXPECT_TRUE(LayoutMoveImage::MoveImageList.empty());
    EXPECT_TRUE(layout.ImageObjectsList.empty()) << "selecting releases the pictures again";

    // Selects once more so that the general deselection has an image to clear.
    layout.AddImageToSelection(0);
    ObjectIteration::DeselectAllObjects();
    EXPECT_FALSE(layout.IsImageSelected());
}

TEST_F(LayoutMoveImages, TwoImagesMovedFiveMillimetresAreRestoredByOneUndo) {
    AddImageString(QStringLiteral("a.png\tr1\ts1\tx10\ty10"));
    // This image starts hidden (s0) and at a negative place, so the move must both cross zero and
    // switch it to shown.
    AddImageString(QStringLiteral("b.png\tr1\ts0\tx-3\ty4"));
    const QStringList before = Listed();
    Kmd->Layout->AddImageToSelection(0);
    Kmd->Layout->AddImageToSelection(1);
    // The start position is the reference of the move; the images shift by the difference between
    // it and the later cursor position.
    CursorPosMap = {25600, 25600};
    LayoutMoveImage::StartMoveImages(LayoutMoveImage::miMove);
    // 128000 / 25600 = 5 mm, along x only.
    CursorPosMap.x += 128000;
    LayoutMoveImage::MoveImages();
    LayoutMoveImage::HideImageMarks();
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);   // the tool opens the action
    LayoutMoveImage::FinishMoveImages();
    ASSERT_EQ(LayoutMoveImage::MoveImageList.size(), 2u);
    for (const TMoveImageList& r : LayoutMoveImage::MoveImageList)
        EXPECT_EQ(r.NewOffsetX, r.SaveOffsetX + 128000);
    // 10 + 5 = 15 and -3 + 5 = 2, while y keeps its 4 because the cursor did not move that way.
    EXPECT_DOUBLE_EQ(Field(0, 'x'), 15);
    EXPECT_DOUBLE_EQ(Field(1, 'x'), 2);
    EXPECT_DOUBLE_EQ(Field(1, 'y'), 4);
    EXPECT_EQ(GetStrField(At(1), QLatin1Char('s')), QStringLiteral("1")) << "a moved image is shown";
    EXPECT_EQ(LayoutMoveImage::MoveImageMode, 0);
    // The finished action must reach the stored strings as well as the list in memory.
    EXPECT_EQ(Stored(), Listed());

    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_EQ(Listed(), before);
    EXPECT_EQ(Stored(), before);
    EXPECT_FALSE(Undo::CanUndo()) << "one step for the whole move";
    Undo::MakeRedo();
    EXPECT_DOUBLE_EQ(Field(0, 'x'), 15);
    EXPECT_DOUBLE_EQ(Field(1, 'x'), 2);
}

TEST_F(LayoutMoveImages, RotateAndSetTheDirection) {
    // The angle is in tenths of a degree, so 900 is 90 degrees; a and b are the two angle fields
    // expected afterwards, in whole degrees.
    struct Case { const char* what; int32_t mode; int32_t angle10; const char* fields; double a, b; };
    // Rotating adds to both angles: 10 + 90 = 100 and 20 + 90 = 110. A negative sum wraps into the
    // full circle: 10 - 120 = -110 becomes 250. Setting a direction gives both angles the same
    // value, so their difference of 10 degrees is gone.
    const Case cases[] = {
        {"by 90 degrees", LayoutMoveImage::miRotate, 900, "\ta10\tb20", 100, 110},
        {"by -120 degrees", LayoutMoveImage::miRotate, -1200, "\ta10\tb10", 250, 250},
        {"to 45 degrees removes the skew", LayoutMoveImage::miDirection, 450, "\ta10\tb20", 45, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The selection of the previous round is dropped while its string still exists; after the
        // clearing, the new string is at position 0 again.
        ObjectIteration::DeselectAllObjects();
        Kmd->Layout->ObjectsList.Clear();
        AddImageString(QStringLiteral("a.png\tr1\ts0\tx10\ty10") + QString::fromLatin1(c.fields));
        // Empties the undo steps, so that CanUndo at the end of the round speaks for this round's
        // transformation alone.
        Undo::ClearUndo();
        Kmd->Layout->AddImageToSelection(0);
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        EXPECT_TRUE(LayoutMoveImage::TransformSelectedImages(c.mode, c.angle10));
        EXPECT_EQ(LayoutMoveImage::MoveImageMode, 0);
        EXPECT_DOUBLE_EQ(Field(0, 'a'), c.a);
        EXPECT_DOUBLE_EQ(Field(0, 'b'), c.b);
        EXPECT_DOUBLE_EQ(Field(0, 'x'), 10) << "turned about its own centre";
        EXPECT_EQ(GetStrField(At(0), QLatin1Char('s')), QStringLiteral("1"));
        EXPECT_TRUE(Undo::CanUndo());
    }
}

TEST_F(LayoutMoveImages, StartValuesOfAnAction) {
    // The values become map units: 1.5 * 25600 = 38400, -2 * 25600 = -51200 and 0.2 * 25600 =
    // 5120.
    AddImageString(QStringLiteral("a.png\tr1\ts1\tx1.5\ty-2\tu0\tv0.2\ta7\tb8"));
    Kmd->Layout->AddImageToSelection(0);
    LayoutMoveImage::LoadMoveImageList();
    const TMoveImageList& r = LayoutMoveImage::MoveImageList[0];
    EXPECT_EQ(r.SaveOffsetX, 38400);
    EXPECT_EQ(r.SaveOffsetY, -51200);
    EXPECT_EQ(r.SavePixX, 1) << "a zero pixel size counts as one map unit";
    EXPECT_EQ(r.SavePixY, 5120);
    EXPECT_EQ(r.SaveAng1, 7);
    EXPECT_EQ(r.SaveAng2, 8);
    EXPECT_EQ(r.SaveParameterString, At(0));

    // A resize without any drag stores a step whose strings are equal.
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    LayoutMoveImage::StartMoveImages(LayoutMoveImage::miResize);
    LayoutMoveImage::FinishMoveImages();
    ASSERT_TRUE(Undo::CanUndo());
    const QString s = At(0);
    Undo::MakeUndo();
    EXPECT_EQ(At(0), s);
}

TEST_F(LayoutMoveImages, EachDocumentMovesItsOwnSelection) {
    AddImageString(QStringLiteral("a.png\tr1\ts1\tx10\ty10"));
    AddImageString(QStringLiteral("b.png\tr1\ts1\tx-3\ty4"));
    // Selects b.png in the first map, at position 1, so its record differs in index from the one
    // the second map will make.
    Kmd->Layout->AddImageToSelection(1);
    // A second map of the same folder with its own selection.
    TKmd* other = OpenMap(QStringLiteral("other.kmd"));
    ASSERT_NE(other, nullptr);
    SetCurrentKmd(other);
    other->Layout->ObjectsList.AddNum(QStringLiteral("a.png\tr1\ts1\tx0\ty0"),
                                      other->AppendParString(QStringLiteral("a.png\tr1\ts1\tx0\ty0"), 27, 0));
    other->Layout->AddImageToSelection(0);
    ASSERT_EQ(LayoutMoveImage::MoveImageList[0].Index, 0);

    SetCurrentKmd(Kmd);
    // The point is the centre of b.png. It is hit only if the records were rebuilt for Kmd, since
    // the last selection was made in the other map.
    EXPECT_TRUE(Check::CheckLayoutImage({-3 * 25600, 4 * 25600})) << "the records follow the current document";
    CursorPosMap = {0, 0};
    LayoutMoveImage::StartMoveImages(LayoutMoveImage::miMove);
    ASSERT_EQ(LayoutMoveImage::MoveImageList.size(), 1u);
    EXPECT_EQ(LayoutMoveImage::MoveImageList[0].Index, 1);
    // One millimetre to the right takes b.png from -3 to -2.
    CursorPosMap.x += 25600;
    LayoutMoveImage::MoveImages();
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    LayoutMoveImage::FinishMoveImages();
    // This a.png has the same file name as the image selected in the other map, yet it must stay
    // where it is.
    EXPECT_DOUBLE_EQ(Field(0, 'x'), 10);
    EXPECT_DOUBLE_EQ(Field(1, 'x'), -2);
    EXPECT_EQ(GetFirstField(At(1)), QStringLiteral("b.png"));
    EXPECT_EQ(other->Layout->ObjectsList.Strings(0), QStringLiteral("a.png\tr1\ts1\tx0\ty0"));
    EXPECT_TRUE(other->Layout->IsImageSelected()) << "its selection stays";
}

TEST_F(LayoutMoveImages, NothingToApplyWithoutStrings) {
    // The mode is set directly, without a selection, so only the images are missing when the
    // transformation is applied.
    LayoutMoveImage::MoveImageMode = LayoutMoveImage::miRotate;
    EXPECT_FALSE(LayoutMoveImage::ApplyImageTransformation(900));
    EXPECT_FALSE(Undo::CanUndo());
}
