// Move Parallel with Distance: the typed distance on paper or in the
// terrain, move or duplicate of one or several objects as one undo step, and
// the refusals.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Undo.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/MoveParallelWithDistance.h"
#include "tools/MoveParallelWithDistanceDlg.h"

namespace {

using ZelkTest::Mm;

// Drives the real dialog over a map in a work window: objects are added and selected, a distance
// is typed, Move or Duplicate is clicked, and the stored objects are read back from the map.
// Distances count to the right of the drawing direction, so negative ones go left. Coordinates
// carry flags in their low bits, so the helper here masks them off before positions are compared.
// The dialog and the map's unit flag outlive a single click, which is why the fixture saves and
// resets them.
TPoint MoveParallelDlgPure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }
TPoint MoveParallelDlgP(int32_t x, int32_t y) { return {x * Mm, y * Mm}; }

class MoveParallelDlg : public ZelkTest::TWorkWindowFixture {
protected:
    // The dialog is obtained by reference, not built by the test, so its visibility and texts are
    // put back here. This has to run before the base TearDown, while the map whose unit flag is
    // restored is still the current one.
    void TearDown() override
    {
        TMoveDuplicateParallelBySpecifiedDistanceDlg& dlg = MoveDuplicateParallelBySpecifiedDistanceDlg();
        dlg.hide();
        dlg.DistancePaperE->setText(QStringLiteral("0"));
        dlg.DistanceRealWorldE->setText(QStringLiteral("0"));
        if (CurrentKmd && CurrentKmd->ScaleCs)
            CurrentKmd->ScaleCs->IsRealWorldCord = SavedRealWorld;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    void SetUp() override
    {
        // The base must run first, because the next line dereferences CurrentKmd without a check.
        // Without a ScaleCs the saved value is false and TearDown writes nothing back.
        ZelkTest::TWorkWindowFixture::SetUp();
        SavedRealWorld = CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->IsRealWorldCord;
    }
    // The dialog on paper millimetres with the text, and a click on Move or Duplicate.
    static void Press(const QString& mm, bool move)
    {
        TMoveDuplicateParallelBySpecifiedDistanceDlg& dlg = MoveDuplicateParallelBySpecifiedDistanceDlg();
        // Command chooses the unit from the map's flag, so paper is forced afterwards and the
        // controls are updated before the text goes in. Otherwise the number could land in the
        // field that is not in use.
        dlg.Command();
        dlg.PaperCoordinatesB->setChecked(true);
        dlg.UpdateDistanceControls();
        dlg.DistancePaperE->setText(mm);
        (move ? dlg.MoveBtn : dlg.DuplicateBtn)->click();
    }
    bool SavedRealWorld = false;
};

TEST_F(MoveParallelDlg, ALineMovesByThePaperDistanceAsOneStep)
{
    const uint32_t l = AddObject(CurrentKmd, otLine, {MoveParallelDlgP(0, 0), MoveParallelDlgP(20, 0), MoveParallelDlgP(20, 20)});
    SelectOne(l);
    Press(QStringLiteral("1.5"), true);
    const TZelkObject o = Stored(l);
    ASSERT_EQ(o.nItem, 3u);
    // 1.5 mm to the right: below the first segment, right of the second.
    EXPECT_EQ(MoveParallelDlgPure(o.Poly[0]), (TPoint{0, -Mm * 3 / 2}));
    // The corner is where the two shifted segments meet: the first now runs at y = -1.5, the
    // second at x = 21.5. The tolerance of 256 units is a hundredth of a millimetre.
    EXPECT_NEAR(double(MoveParallelDlgPure(o.Poly[1]).x), 21.5 * Mm, 256);
    EXPECT_NEAR(double(MoveParallelDlgPure(o.Poly[1]).y), -1.5 * Mm, 256);
    EXPECT_EQ(Selected(), std::vector<uint32_t>{l});
    Undo::MakeUndo();
    EXPECT_EQ(MoveParallelDlgPure(Stored(l).Poly[0]), MoveParallelDlgP(0, 0));
}

TEST_F(MoveParallelDlg, ADuplicatedPointMovesAlongItsDirection)
{
    const uint32_t l = AddObject(CurrentKmd, otPoint, {MoveParallelDlgP(5, 5)});
    SelectOne(l);
    const uint32_t count = CurrentKmd->nIndex;
    Press(QStringLiteral("2"), false);
    // A new object is appended at the end, so its index is the old count plus one. The original
    // stays put and the selection passes to the copy.
    ASSERT_EQ(CurrentKmd->nIndex, count + 1);
    // Angle 0: the symbol's up, 90° from the x axis.
    EXPECT_EQ(MoveParallelDlgPure(Stored(count + 1).Poly[0]), MoveParallelDlgP(5, 7));
    EXPECT_EQ(MoveParallelDlgPure(Stored(l).Poly[0]), MoveParallelDlgP(5, 5));
    EXPECT_EQ(Selected(), std::vector<uint32_t>{count + 1});
}

TEST_F(MoveParallelDlg, ZeroOrNoNumberDoesNothing)
{
    const uint32_t l = AddObject(CurrentKmd, otLine, {MoveParallelDlgP(0, 0), MoveParallelDlgP(20, 0)});
    SelectOne(l);
    const uint32_t count = CurrentKmd->nIndex;
    for (const QString& text : {QStringLiteral("0"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        Press(text, false);
        EXPECT_EQ(CurrentKmd->nIndex, count);
        EXPECT_EQ(MoveParallelDlgPure(Stored(l).Poly[0]), MoveParallelDlgP(0, 0));
    }
    // A field that is no number is refused with a message.
    ZelkTest::ResetBoxes();
    Press(QStringLiteral("abc"), true);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(MoveParallelDlgPure(Stored(l).Poly[0]), MoveParallelDlgP(0, 0));
}

TEST_F(MoveParallelDlg, SeveralObjectsMoveAsOneStepAndAnAreaMovesItsOuterRing)
{
    const uint32_t line = AddObject(CurrentKmd, otLine, {MoveParallelDlgP(0, 0), MoveParallelDlgP(20, 0)});
    // The outer ring is coordinates 0 to 3. HoleFlag in the y of coordinate 4 starts a hole, which
    // has to come through the move with its flags, hence the unmasked comparison below.
    const std::vector<TPoint> ring{MoveParallelDlgP(30, 0), MoveParallelDlgP(50, 0), MoveParallelDlgP(50, 20), MoveParallelDlgP(30, 20), {35 * Mm, 5 * Mm | HoleFlag}, MoveParallelDlgP(40, 5), MoveParallelDlgP(40, 10)};
    const uint32_t area = AddObject(CurrentKmd, otArea, ring);
    // Selecting two objects needs the work mode closed around the change of selection.
    // HitVertexIndex of -1 means that no vertex is grabbed, and then it is the outer ring that
    // moves.
    Work::CloseWorkMode();
    ObjectIteration::DeselectAllObjects();
    EditSys::InitMarkFlags(true, true);
    ObjectIteration::SelectObjectsFromList({line, area});
    Work::InitWorkMode();
    HitVertexIndex = -1;
    Press(QStringLiteral("-1"), true);
    EXPECT_EQ(MoveParallelDlgPure(Stored(line).Poly[0]), MoveParallelDlgP(0, 1));
    const TZelkObject a = Stored(area);
    ASSERT_EQ(a.nItem, ring.size());
    // Anticlockwise: its left side is inside.
    EXPECT_EQ(MoveParallelDlgPure(a.Poly[0]), MoveParallelDlgP(31, 1));
    for (size_t k = 4; k < ring.size(); ++k)
        EXPECT_EQ(a.Poly[k], ring[k]) << k;
    EXPECT_TRUE(Undo::UndoEnabled);
    // A single undo brings both objects back, which shows that they were stored as one step.
    Undo::MakeUndo();
    EXPECT_EQ(MoveParallelDlgPure(Stored(line).Poly[0]), MoveParallelDlgP(0, 0));
    EXPECT_EQ(MoveParallelDlgPure(Stored(area).Poly[0]), MoveParallelDlgP(30, 0));
}

TEST_F(MoveParallelDlg, AGeoreferencedMapStartsOnPaper)
{
    ASSERT_TRUE(CurrentKmd->ScaleCs);
    const uint32_t l = AddObject(CurrentKmd, otLine, {MoveParallelDlgP(0, 0), MoveParallelDlgP(20, 0)});
    SelectOne(l);
    for (const bool realWorld : {true, false}) {
        SCOPED_TRACE(realWorld);
        CurrentKmd->ScaleCs->IsRealWorldCord = realWorld;
        TMoveDuplicateParallelBySpecifiedDistanceDlg& dlg = MoveDuplicateParallelBySpecifiedDistanceDlg();
        dlg.hide();
        dlg.Command();
        // The starting unit is the opposite of the map's flag: true opens on paper with the
        // terrain field disabled, false the other way round.
        EXPECT_EQ(dlg.PaperCoordinatesB->isChecked(), realWorld);
        EXPECT_EQ(dlg.DistancePaperE->isEnabled(), realWorld);
        EXPECT_EQ(dlg.DistanceRealWorldE->isEnabled(), !realWorld);
        EXPECT_FALSE(dlg.isModal());
        EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    }
    ObjectIteration::DeselectAllObjects();
    EXPECT_FALSE(TMoveDuplicateParallelBySpecifiedDistanceDlg::IsFunctionEnabled());
}

}
