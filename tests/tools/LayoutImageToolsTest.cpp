// Selected layout images in the editing tools on a work window in layout-edit
// mode: picked by a click or a rectangle, dragged, stretched at their marks,
// nudged by the arrow keys and turned by the direction tool, each finished
// action one undo step.
#include <gtest/gtest.h>

#include <QImage>
#include <QScopeGuard>

#include "background/BackgroundMapSys.h"
#include "document/ScreenWinState.h"
#include "document/Undo.h"
#include "document/View.h"
#include "foundation/StringX.h"
#include "print/Layout.h"
#include "print/LayoutMoveImage.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/LayoutImageTools.h"
#include "tools/RotateObjectsByAngleDlg.h"
#include "platform/PlatformModal.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "support/TestSupport.h"
#include <QDialog>
#include <QLineEdit>
#include "window/ViewCommands.h"

namespace {

using ZelkTest::Mm;

// Takes millimetres and gives map units, 25600 to the millimetre as the divisions below show. The
// casts cut off fractions of a unit.
TPoint LayoutImageToolsP(double x, double y) { return {int32_t(x * Mm), int32_t(y * Mm)}; }

// Puts a work window into layout-edit mode with two picture files ready. The tests list images
// with AddImage, act through mouse, keys or tool calls, and compare the layout's own list with the
// strings stored in the map file.
class LayoutImageTools : public ZelkTest::TWorkWindowFixture {
protected:
    int32_t StartWorkMode() const override { return 18; }
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        ObjectStretch = true;
        // With the warning off, moving several objects finishes without a question.
        // ObjectsAndImagesMoveTogether turns it on again for its cancelled pass.
        MoveMultipleObjectsWarning = false;
        Kmd = CurrentKmd;
        Kmd->EditLayout = true;
        // String number 0 is taken: undo writes back only stored strings.
        Kmd->AppendParString(QStringLiteral("display"), 1024, 0);
        // 200 x 100 pixels at 0.1 mm: 20 x 10 mm about the centre.
        QImage picture(200, 100, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it is filled before it is saved.
        picture.fill(Qt::red);
        // Both files have the same picture, so differences in size between images come from their
        // u and v fields and not from the files.
        ASSERT_TRUE(picture.save(Folder.File("logo.png")));
        ASSERT_TRUE(picture.save(Folder.File("photo.png")));
        // The base SetUp has already started the work mode, before the flags above were set.
        // Starting it again lets the tool begin with layout editing on.
        Work::CloseWorkMode();
        Work::InitWorkMode();
    }
    void TearDown() override
    {
        // The current map can be null here, so the flag is cleared just when there is one.
        if (CurrentKmd)
            CurrentKmd->EditLayout = false;
        // The selection, the move list with its owner and the marks flag are shared by the whole
        // program and outlive the fixture. They are reset here, ahead of the base TearDown, or a
        // test that stopped in the middle of a drag would hand its state to the next one.
        ObjectIteration::DeselectAllObjects();
        LayoutMoveImage::MoveImageList.clear();
        LayoutMoveImage::MoveImageMode = 0;
        LayoutMoveImage::MoveImageStartPoint = {};
        LayoutMoveImage::MoveImageListOwner = nullptr;
        EditSys::ImageMarksShown = false;
        CurrentRaster = nullptr;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    // An image string stored in the file and listed at the end; its position.
    int AddImage(const QString& fields)
    {
        TNumStringList& list = Kmd->Layout->ObjectsList;
        const QString s = fields;
        // The string goes into the map file first, because the number AppendParString returns is
        // what ties the list entry to its stored string. Type 27 is the type StoredStrings reads
        // back.
        list.AddNum(s, Kmd->AppendParString(s, 27, 0));
        return list.High();
    }
    void ClearImages()
    {
        TNumStringList& list = Kmd->Layout->ObjectsList;
        // The stored strings go first, as their numbers are known from the list alone; clearing
        // the list before this loop would leave them in the file.
        for (int i = 0; i < list.Count(); ++i)
            Kmd->DeletePString(list.GetNum(i));
        list.Clear();
    }
    QString At(int i) const { return Kmd->Layout->ObjectsList.Strings(i); }
    double Field(int i, char code) const { return GetFloatField(At(i), QLatin1Char(code), -1); }
    QStringList StoredStrings() const
    {
        // Reads the strings afresh from the map file into a list of its own. Comparing the result
        // with Listed shows whether the layout in memory and the file agree, in content and in
        // order.
        TNumStringList list;
        Kmd->LoadPStringList(list, 27);
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << list.Strings(i);
        return out;
    }
    QStringList Listed() const
    {
        QStringList out;
        for (int i = 0; i < Kmd->Layout->ObjectsList.Count(); ++i)
            out << At(i);
        return out;
    }
    // A click is a drag that begins and ends on the same pixel, so the press and release go the
    // same way as in the real drags below.
    void Click(TPoint at, Qt::KeyboardModifiers keys = {}) { Drag({Pixel(at), Pixel(at)}, keys); }
    // The undo steps back to the first: each MakeUndo is one.
    int UndoSteps()
    {
        // The limit of 10 ends the loop if undo never runs dry, and 10 then fails the comparison
        // in the caller. The steps are really undone, so after the call the map is back where it
        // stood at the last ClearUndo.
        int n = 0;
        while (Undo::CanUndo() && n < 10) {
            Undo::MakeUndo();
            ++n;
        }
        return n;
    }
    // A deep copy, so that later drawing in the window cannot change a picture kept for
    // comparison.
    QImage Surface() const { return Child->WorkWin->Image.copy(); }

    // The map the base fixture opened, taken from CurrentKmd in SetUp; it is not owned here.
    TKmd* Kmd = nullptr;
};

// The entire map takes in the layout images, and the print or export
// window while it is placed; hidden images do not count.
TEST_F(LayoutImageTools, TheEntireMapTakesInImagesAndThePrintWindow)
{
    AddImage(QStringLiteral("logo.png\tr1\ts1\tx200\ty100"));
    // The hidden image lies far to the left on purpose. If it counted, x would run from -310 to
    // 210 mm and the view would centre on -50 instead of 200.
    AddImage(QStringLiteral("photo.png\tr1\ts0\tx-300\ty0"));
    ASSERT_EQ(Kmd->nIndex, 0u);
    View::ShowEntireMap();
    // A map without objects adds nothing: 190..210 × 95..105 mm of the image
    // alone, not the empty map's ±10.5 mm square with it.
    EXPECT_NEAR(Kmd->View->Offset.x, 200 * Mm, Mm);
    EXPECT_NEAR(Kmd->View->Offset.y, 100 * Mm, Mm);

    // The window rectangle and the tool number are globals, so the guard puts them back however
    // the test ends.
    const LRect keptRect = ScreenWinRect;
    const int32_t keptTool = ActTool;
    const auto restore = qScopeGuard([keptRect, keptTool] {
        ScreenWinRect = keptRect;
        ActTool = keptTool;
    });
    ActTool = 21;
    // Together with the image at 190..210 × 95..105 mm this gives -400..210 × -100..105 mm, whose
    // centre is at x = -95 mm and y = 2.5 mm.
    ScreenWinRect = LRect{-400 * Mm, -100 * Mm, -380 * Mm, -90 * Mm};
    View::ShowEntireMap();
    EXPECT_NEAR(Kmd->View->Offset.x, (-400 + 210) / 2 * Mm, Mm);
    // The division is done in whole numbers and gives 2 mm instead of 2.5; the tolerance of 1 mm
    // takes in the half.
    EXPECT_NEAR(Kmd->View->Offset.y, (-100 + 105) / 2 * Mm, Mm);
}

TEST_F(LayoutImageTools, AClickPicksAShownImageEvenWithoutObjects)
{
    const int logo = AddImage(QStringLiteral("logo.png\tr1\ts1\tx0\ty0"));
    // The hidden image covers 20..40 mm in x, clear of the first one, so the later click at 30 mm
    // can hit nothing else.
    AddImage(QStringLiteral("photo.png\tr1\ts0\tx30\ty0"));
    ASSERT_EQ(Kmd->nIndex, 0u);
    Click(LayoutImageToolsP(5, 2));
    TLayout& layout = *Kmd->Layout;
    ASSERT_TRUE(layout.IsImageSelected());
    // In the list of selected images the number is the position in ObjectsList, as AddImage
    // returns it. In ObjectsList itself the number is that of the stored string.
    EXPECT_EQ(layout.SelectedImagesList.GetNum(0), logo);
    EXPECT_EQ(layout.SelectedImagesExtent, LRect({-10 * Mm, -5 * Mm, 10 * Mm, 5 * Mm}));
    EXPECT_EQ(SelectionExtent, layout.SelectedImagesExtent) << "images alone give the selection extent";
    EXPECT_TRUE(EditSys::ImageMarksShown);
    EXPECT_TRUE(EditSys::StretchMarked);
    // With the image at ±10 × ±5 mm, (9, -4) is just inside a corner and (11, 0) is 1 mm past the
    // right edge.
    EXPECT_TRUE(Check::CheckLayoutImage(LayoutImageToolsP(9, -4)));
    EXPECT_FALSE(Check::CheckLayoutImage(LayoutImageToolsP(11, 0)));

    Move(Pixel(LayoutImageToolsP(3, 3)));
    EXPECT_EQ(Edit::EditCursor, 1) << "the move cursor over a selected image";

    Click(LayoutImageToolsP(30, 0));
    EXPECT_FALSE(layout.IsImageSelected()) << "a hidden image is not picked; the click elsewhere deselects";
    EXPECT_FALSE(EditSys::ImageMarksShown);

    // The image at the centre is shown and was picked before, so the flag is the one thing that
    // can keep this click from selecting it.
    Kmd->EditLayout = false;
    Click(LayoutImageToolsP(0, 0));
    EXPECT_FALSE(layout.IsImageSelected()) << "only in layout-edit mode";
}

TEST_F(LayoutImageTools, ARectangleTakesTheImagesInsideAndShiftAddsToThem)
{
    AddImage(QStringLiteral("logo.png\tr1\ts1\tx0\ty0"));
    AddImage(QStringLiteral("photo.png\tr1\ts1\tx30\ty0"));
    SelectMode = 1;   // completely inside
    // The press at (-12, -7) mm is off both images and so starts a rectangle instead of a move. It
    // encloses ±10 × ±5 mm of the first image, while the second begins at 20 mm.
    Drag({Pixel(LayoutImageToolsP(-12, -7)), Pixel(LayoutImageToolsP(0, 0)), Pixel(LayoutImageToolsP(12, 7))});
    TLayout& layout = *Kmd->Layout;
    ASSERT_EQ(layout.GetSelectedImagesCount(), 1);
    EXPECT_EQ(GetFirstField(layout.SelectedImagesList.Strings(0)), QStringLiteral("logo.png"));
    Click(LayoutImageToolsP(30, 0), Qt::ShiftModifier);
    EXPECT_EQ(layout.GetSelectedImagesCount(), 2);
    // The second image reaches from 20 to 40 mm, so the joint extent runs from the left edge of
    // the first to the right edge of the second.
    EXPECT_EQ(SelectionExtent, LRect({-10 * Mm, -5 * Mm, 40 * Mm, 5 * Mm}));
    EXPECT_TRUE(EditSys::ImageMarksShown);
    Click(LayoutImageToolsP(30, 0), Qt::ShiftModifier);
    EXPECT_EQ(layout.GetSelectedImagesCount(), 1) << "Shift and a click on a selected image deselect it";
    EXPECT_TRUE(EditSys::ImageMarksShown);
}

TEST_F(LayoutImageTools, DraggingTheSelectedImagesIsOneUndoStep)
{
    AddImage(QStringLiteral("logo.png\tr1\ts1\tx0\ty0"));
    // At 0.05 mm a pixel this image is 10 x 5 mm. It starts hidden, so that the drag must also set
    // its s field, and undo must clear it again.
    AddImage(QStringLiteral("photo.png\tr1\ts0\tx30\ty0\tu0.05\tv0.05"));
    const QStringList before = Listed();
    Click(LayoutImageToolsP(0, 0));
    // A click does not pick a hidden image, so it is selected by a direct call. The call goes past
    // the tool, hence the work mode is closed and started again to take up the new selection.
    Kmd->Layout->AddImageToSelection(1);
    Work::CloseWorkMode();
    Work::InitWorkMode();
    ASSERT_TRUE(EditSys::ImageMarksShown);
    ASSERT_FALSE(EditSys::MultiMarked) << "images alone carry no object marks";
    // The undo list is emptied after the preparation, so that the count at the end covers the drag
    // alone.
    Undo::ClearUndo();

    const QPoint from = Pixel(LayoutImageToolsP(1, 1));
    const QPoint to = from + (Pixel(LayoutImageToolsP(6, 1)) - Pixel(LayoutImageToolsP(1, 1)));
    Drag({from, from + QPoint(3, 0), to});
    // The distance is read back from the two pixels, since a whole pixel rarely falls on an exact
    // millimetre. The mask takes the flag bits out of the coordinates before they are subtracted.
    const int32_t dx = (Map(to).x & CoordinateMask) - (Map(from).x & CoordinateMask);
    const double mm = dx / 25600.0;
    // A sanity check on the mouse path itself: the exact comparisons below would also hold for a
    // drag of the wrong length.
    EXPECT_NEAR(mm, 5, 0.3);
    EXPECT_NEAR(Field(0, 'x'), mm, 1e-6);
    EXPECT_NEAR(Field(1, 'x'), 30 + mm, 1e-6);
    EXPECT_DOUBLE_EQ(Field(1, 'y'), 0);
    EXPECT_EQ(GetStrField(At(1), QLatin1Char('s')), QStringLiteral("1")) << "a moved image is shown";
    EXPECT_EQ(StoredStrings(), Listed());
    EXPECT_EQ(LayoutMoveImage::MoveImageMode, 0);
    EXPECT_EQ(Edit::EditStatus, 0);
    EXPECT_TRUE(EditSys::ImageMarksShown);
    // The left edge belongs to the first image, so the extent must have moved by the same number
    // of units as the images.
    EXPECT_EQ(SelectionExtent.x1, -10 * Mm + dx);

    EXPECT_EQ(UndoSteps(), 1);
    // Equal strings mean that undo brings back more than the position: the second image is hidden
    // again as well.
    EXPECT_EQ(Listed(), before);
    EXPECT_EQ(StoredStrings(), before);
}

TEST_F(LayoutImageTools, ADragThatNoReleaseEndsLeavesNoTrace)
{
    AddImage(QStringLiteral("logo.png\tr1\ts0\tx0\ty0"));
    // The image is hidden, which shows that a selected image can be dragged although a click would
    // not have picked it.
    Kmd->Layout->AddImageToSelection(0);
    Work::CloseWorkMode();
    Work::InitWorkMode();
    const QStringList before = Listed();
    Undo::ClearUndo();
    Press(Pixel(LayoutImageToolsP(0, 0)));
    Move(Pixel(LayoutImageToolsP(0, 0)) + QPoint(4, 0));
    Move(Pixel(LayoutImageToolsP(6, 0)));
    ASSERT_EQ(Edit::EditStatus, Edit::esImages);
    ASSERT_NE(Listed(), before) << "the image follows the mouse";
    // Closing the work mode in the middle of the drag must end it as a cancel: the list goes back
    // to the old strings and no undo step is left.
    Work::CloseWorkMode();
    EXPECT_EQ(Listed(), before);
    EXPECT_EQ(StoredStrings(), before);
    EXPECT_EQ(LayoutMoveImage::MoveImageMode, 0);
    EXPECT_FALSE(EditSys::ImageMarksShown);
    EXPECT_FALSE(Undo::CanUndo());
    // The button is let go after the checks, so the release cannot be what put the image back.
    Release(Pixel(LayoutImageToolsP(6, 0)));
}

TEST_F(LayoutImageTools, ObjectsAndImagesMoveTogether)
{
    // The line lies at y = -20 mm, well below the image at ±5 mm, so the press at the origin hits
    // the image and not the line.
    const uint32_t l = AddLine(Kmd, LayoutImageToolsP(-30, -20), LayoutImageToolsP(-20, -20));
    AddImage(QStringLiteral("logo.png\tr1\ts1\tx0\ty0"));
    const QStringList before = Listed();
    // The pass that completes the move comes first and undoes it at its end, so the cancelled pass
    // starts from the same positions and can use the same expected values.
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        // The selection is built while no tool is active. InitWorkMode then finds the line and the
        // image selected and shows both kinds of marks.
        Work::CloseWorkMode();
        ObjectIteration::DeselectAllObjects();
        EditSys::InitMarkFlags(true, true);
        ObjectIteration::ToggleObjectSelection(l);
        Kmd->Layout->AddImageToSelection(0);
        Work::InitWorkMode();
        ASSERT_TRUE(EditSys::MultiMarked);
        ASSERT_TRUE(EditSys::ImageMarksShown);
        Undo::ClearUndo();
        MoveMultipleObjectsWarning = cancelled;
        // The answer matters where the warning is on: Cancel refuses the move after the drag has
        // already shown it.
        ZelkTest::QueueAnswers({Platform::IDCANCEL});
        // A press on the image moves the whole selection.
        const QPoint from = Pixel(LayoutImageToolsP(0, 0)), to = Pixel(LayoutImageToolsP(0, 8));
        // Map y grows upwards and screen y downwards, so the first step of -3 pixels already heads
        // for the end point 8 mm up.
        Drag({from, from + QPoint(0, -3), to});
        const int32_t dy = (Map(to).y & CoordinateMask) - (Map(from).y & CoordinateMask);
        if (cancelled) {
            EXPECT_EQ(Listed(), before) << "the images go back with the objects";
            EXPECT_EQ(StoredStrings(), before);
            EXPECT_EQ(Stored(l).Poly[0].y & CoordinateMask, -20 * Mm);
            EXPECT_EQ(LayoutMoveImage::MoveImageMode, 0);
            EXPECT_FALSE(Undo::CanUndo());
            // A cancelled move leaves no undo step, so the checks of the completed move do not
            // apply.
            continue;
        }
        EXPECT_EQ(Stored(l).Poly[0].y & CoordinateMask, -20 * Mm + dy);
        EXPECT_NEAR(Field(0, 'y'), dy / 25600.0, 1e-6);
        EXPECT_EQ(UndoSteps(), 1) << "objects and images in one step";
        EXPECT_EQ(Stored(l).Poly[0].y & CoordinateMask, -20 * Mm);
        EXPECT_EQ(Listed(), before);
    }
    ZelkTest::ResetBoxes();
}

TEST_F(LayoutImageTools, StretchingAtTheImageMarksOrTheFrame)
{
    // The extent (-10, -5)-(10, 5) mm. The frame's handles sit a off the
    // extent; the image marks on it, so a press a/2 inside the upper right
    // corner takes an image mark and misses the frame's.
    const int32_t a = Screen2ZelkDistance(8);
    // One grip and its expected result: where to press, whether both axes stretch (corner) or x
    // alone, then the new centre in mm and the new pixel size in mm.
    struct Case {
        const char* what;
        TPoint from;
        bool corner;
        double x, y, u, v;
    };
    // Twice the size about (-10, -5) gives -10..30 × -5..15 mm: centre (10, 5), and 40 mm over 200
    // pixels is 0.2. With x alone 1.5 times, -10..20 mm has its centre at 5 and 30 / 200 is 0.15,
    // while v stays 0.1.
    const Case cases[] = {
        {"upper right image mark: twice the size about the lower left", {10 * Mm - a / 2, 5 * Mm - a / 2}, true, 10, 5,
         0.2, 0.2},
        {"right handle of the stretch frame: x only, 1.5 times", {10 * Mm + a, 0}, false, 5, 0, 0.15, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case must start with a single, unstretched image, so the selection goes first
        // and then the images it refers to.
        ObjectIteration::DeselectAllObjects();
        ClearImages();
        AddImage(QStringLiteral("logo.png\tr1\ts1\tx0\ty0"));
        const QStringList before = Listed();
        Click(LayoutImageToolsP(0, 0));
        ASSERT_TRUE(Kmd->Layout->IsImageSelected());
        Undo::ClearUndo();
        // The fixed side is the opposite one: factor 2 (1.5) from the press.
        const QPoint press = Pixel(c.from);
        const TPoint at = Map(press);
        // The side handle keeps y at the height of the press, so its origin needs no y of its own.
        const TPoint origin{-10 * Mm, c.corner ? -5 * Mm : 0};
        const double f = c.corner ? 2 : 1.5;
        // The factor applies to the distance from the fixed side to the press, not to the image's
        // edge. The grip is off that edge by a or a/2; measuring from the edge would give a
        // slightly different factor.
        const TPoint to{int32_t(origin.x + f * (at.x - origin.x)), c.corner ? int32_t(origin.y + f * (at.y - origin.y)) : at.y};
        Drag({press, press + QPoint(2, 0), Pixel(to)});
        EXPECT_EQ(Edit::EditStatus, 0);
        EXPECT_NEAR(Field(0, 'x'), c.x, 0.3);
        EXPECT_NEAR(Field(0, 'y'), c.y, 0.3);
        // A tolerance of 0.005 mm a pixel allows 1 mm over the 200 pixels of width, room for the
        // rounding to whole screen pixels.
        EXPECT_NEAR(Field(0, 'u'), c.u, 0.005);
        EXPECT_NEAR(Field(0, 'v'), c.v, 0.005);
        EXPECT_EQ(StoredStrings(), Listed());
        EXPECT_TRUE(EditSys::ImageMarksShown);
        EXPECT_TRUE(EditSys::StretchMarked);
        EXPECT_EQ(SelectionExtent, Kmd->Layout->SelectedImagesExtent);
        EXPECT_EQ(UndoSteps(), 1);
        EXPECT_EQ(Listed(), before);
    }
}

TEST_F(LayoutImageTools, ArrowKeysNudgeTheImagesOneStepEach)
{
    AddImage(QStringLiteral("logo.png\tr1\ts1\tx0\ty0"));
    Click(LayoutImageToolsP(0, 0));
    Undo::ClearUndo();
    // The step is asked for and not written as a number, so the expected values follow it.
    const int32_t step = Edit::ArrowStep(false);
    Key(Qt::Key_Right);
    Key(Qt::Key_Up);
    EXPECT_NEAR(Field(0, 'x'), step / 25600.0, 1e-6);
    EXPECT_NEAR(Field(0, 'y'), step / 25600.0, 1e-6);
    // Key presses have no release to wait for: the move must be finished and its mode back at 0
    // when the key has been handled.
    EXPECT_EQ(LayoutMoveImage::MoveImageMode, 0);
    EXPECT_EQ(SelectionExtent.x1, -10 * Mm + step);
    EXPECT_TRUE(EditSys::ImageMarksShown);
    // Two keys make two steps, and undoing both brings the image back to 0, which the second half
    // starts from.
    EXPECT_EQ(UndoSteps(), 2);
    EXPECT_DOUBLE_EQ(Field(0, 'x'), 0);

    // With an object selected too, both move in one step.
    const uint32_t l = AddLine(Kmd, LayoutImageToolsP(-30, -20), LayoutImageToolsP(-20, -20));
    // The image is still the sole selection here, so the selection is built anew with the line in
    // it, between closing and starting the work mode.
    Work::CloseWorkMode();
    ObjectIteration::DeselectAllObjects();
    EditSys::InitMarkFlags(true, true);
    ObjectIteration::ToggleObjectSelection(l);
    Kmd->Layout->AddImageToSelection(0);
    Work::InitWorkMode();
    ASSERT_TRUE(EditSys::MultiMarked);
    Undo::ClearUndo();
    Key(Qt::Key_Left);
    EXPECT_EQ(Stored(l).Poly[0].x & CoordinateMask, -30 * Mm - step);
    EXPECT_NEAR(Field(0, 'x'), -step / 25600.0, 1e-6);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Stored(l).Poly[0].x & CoordinateMask, -30 * Mm);
    EXPECT_DOUBLE_EQ(Field(0, 'x'), 0);
}

TEST_F(LayoutImageTools, TheDirectionToolTurnsTheImages)
{
    // Angles of 10 and 20 degrees differ, so the image starts skewed and the result shows whether
    // the tool keeps the skew.
    AddImage(QStringLiteral("logo.png\tr1\ts1\tx0\ty0\ta10\tb20"));
    Click(LayoutImageToolsP(0, 0));
    Undo::ClearUndo();
    // The image is picked with the edit tool and must stay selected through the change of work
    // mode, because the direction tool acts on the selection it finds.
    Work::CloseWorkMode();
    WorkMode = 23;
    Work::InitWorkMode();
    ASSERT_EQ(ActTool, 15);
    EXPECT_TRUE(EditSys::ImageMarksShown);
    // A line to the right: the upward direction is -90 degrees.
    CursorPosMap = LayoutImageToolsP(0, 0);
    // The tool is driven by direct calls with map positions, not pixels. The line is then exactly
    // horizontal, and the angles can be compared without a tolerance.
    Work::WorkLDown();
    Work::WorkMove1();
    CursorPosMap = LayoutImageToolsP(10, 0);
    Work::WorkMove2();
    Work::WorkLUp();
    // The -90 degrees are stored as 270, within one full turn. Both angles get the same value
    // whatever they were before.
    EXPECT_DOUBLE_EQ(Field(0, 'a'), 270);
    EXPECT_DOUBLE_EQ(Field(0, 'b'), 270) << "the skew goes";
    EXPECT_EQ(LayoutMoveImage::MoveImageMode, 0);
    // A quarter turn swaps the sides: 20 x 10 mm becomes 10 x 20 mm about the same centre.
    EXPECT_EQ(Kmd->Layout->SelectedImagesExtent, LRect({-5 * Mm, -10 * Mm, 5 * Mm, 10 * Mm}));
    EXPECT_TRUE(EditSys::ImageMarksShown);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_DOUBLE_EQ(Field(0, 'a'), 10);
    EXPECT_DOUBLE_EQ(Field(0, 'b'), 20);
}

TEST_F(LayoutImageTools, MarkThenUnmarkLeavesTheSurface)
{
    AddImage(QStringLiteral("logo.png\tr1\ts1\tx0\ty0"));
    // The window must have finished painting before the first picture is taken, or a late repaint
    // would show up as a difference.
    RedrawScreen();
    Settle();
    const QImage clean = Surface();
    Kmd->Layout->AddImageToSelection(0);
    LayoutMoveImage::ShowImageMarks();
    const QImage marked = Surface();
    EXPECT_NE(marked, clean);
    // A repaint draws the map afresh and the marks on it again.
    RedrawScreen();
    Settle();
    // Equal pictures mean that the repaint neither loses the marks nor adds anything to them.
    EXPECT_EQ(Surface(), marked);
    LayoutMoveImage::HideImageMarks();
    // Hiding the marks must give back the pixels beneath them exactly, without a repaint in
    // between.
    EXPECT_EQ(Surface(), clean);
}

// Rotate (Enter Angle) with a layout image picked in layout editing turns the
// image by the angle typed, as one undo step.
TEST_F(LayoutImageTools, RotateEnterAngleTurnsThePickedImage)
{
    RotateObjectsByAngle::InstallDialog();
    // The command, the query and the answerer are registered for the whole program. The guard
    // takes them out and installs the usual answerers again, also when an ASSERT leaves the test
    // early. InstallInterfaceAnswerers can be null and is tested first.
    const auto back = qScopeGuard([] {
        Commands::FeatureCommands().erase(QStringLiteral("ObjectRotateEnterAngle"));
        MenuState::FeatureQueries().erase(QStringLiteral("TRotateObjectsByAngleDlg.IsFunctionEnabled"));
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    });
    AddImage(QStringLiteral("logo.png\tr1\ts1\tx0\ty0\ta10\tb20"));
    Click(LayoutImageToolsP(5, 2));
    ASSERT_TRUE(Kmd->Layout->IsImageSelected());
    Undo::ClearUndo();
    // Answers whatever modal dialog comes up: the rotation dialog gets 90 typed in and is
    // accepted, another kind is rejected, so that an unexpected dialog cannot block the test.
    Platform::SetModalAnswerer([](QDialog& d) {
        auto* dlg = dynamic_cast<TRotateObjectsByAngleDlg*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->AngleE->setText(QStringLiteral("90"));
        return int(QDialog::Accepted);
    });
    Commands::FeatureCommand(QStringLiteral("ObjectRotateEnterAngle"));
    // The typed angle is added to both angles, 10 + 90 and 20 + 90. The skew of 10 degrees stays,
    // unlike with the direction tool, which sets both to one value.
    EXPECT_DOUBLE_EQ(Field(0, 'a'), 100);
    EXPECT_DOUBLE_EQ(Field(0, 'b'), 110);
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_DOUBLE_EQ(Field(0, 'a'), 10);
}

}
