// The stairway tool, the multiple point objects tool and the rectangle-symbol
// tool, driven by synthetic calls in map units on a document in a work
// window: the stored coordinates with their flags, the undo steps, the
// dialog answered offscreen, and the edit surface left clean.
#include <gtest/gtest.h>

#include <cmath>
#include <QLineEdit>
#include <QPushButton>

#include "geometry/Calc.h"
#include "platform/PlatformModal.h"
#include "shell/MenuState.h"
#include "support/MapPoints.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/DrMultiple.h"
#include "tools/DrRect.h"
#include "tools/DrStairway.h"
#include "tools/DrawServices.h"
#include "tools/Follow.h"
#include "tools/ToolTestObjects.h"
#include "window/ViewCommands.h"

namespace {

using ToolTests::Coordinates;

using ZelkTest::Mm;

using ZelkTest::Bare;
// The flag goes into the low bits of y, which CoordinateMask clears again, so the position itself
// does not change.
TPoint Corner(TPoint p) { return {p.x, p.y | CornerFlag}; }

// Runs three drawing tools through one fixture. A test calls Start to make a tool active, then
// feeds it Down, MoveTo and Up, or a whole DragTo, and reads the result from the document or from
// the tool's own status.
class MoreDrawingTools : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        DrStairway::Install();
        DrMultiple::Install();
        DrRect::Install();
    }
    void TearDown() override
    {
        // The tool is closed first, while its state and hooks are still in place; only then are
        // the statics set back. They outlive the fixture, so a status left at a waiting stage
        // would carry over into the next test.
        Work::CloseWorkMode();
        DrStairway::Status = DrStairway::st_Idle;
        DrRect::Status = DrRect::st_Idle;
        DrMultiple::Dragging = false;
        DrawTool::DpiScale = 0;
        DrawServices::Hooks().CheckAndAddCsObjectCommand = nullptr;
        for (const char* n : {"DrStairwayBtn", "DrMultipleBtn"})
            MenuState::FeatureQueries().erase(QString::fromLatin1(n));
        // Two tests set a modal answerer that holds references to their own locals, and it must
        // not be called once such a test has returned.
        ZelkTest::InstallRecordingAnswerers();
        ZelkTest::ResetBoxes();
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    // Makes a fresh symbol of the given object type the active one and starts the tool by its
    // number. With otLine and 32 this is the stairway, with otPoint and 26 the multiple points,
    // with otRectangle and 11 the rectangle.
    void Start(uint8_t otp, int32_t tool, uint8_t symFlags = 0)
    {
        // The tool before is closed before Sym is overwritten, because ActSym may still point to
        // it from an earlier call.
        Work::CloseWorkMode();
        Sym = TBaseSym{};
        Sym.SymNum = otp * 100000 + 1000;
        Sym.Otp = otp;
        Sym.Flags = symFlags;
        CurrentKmd->Symbols->ActSym = &Sym;
        Work::Tools()[size_t(tool)].Init(0, false);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(ActTool, tool);
    }
    // The events of the tool protocol at map points.
    void Down(TPoint p)
    {
        CursorPosMap = p;
        Work::WorkLDown();
    }
    // The first half of the move runs with the cursor still at the old point and the second half
    // with it at the new one, so the assignment has to stay between the two calls.
    void MoveTo(TPoint p)
    {
        Work::WorkMove1();
        CursorPosMap = p;
        Work::WorkMove2();
    }
    void Up(TPoint p)
    {
        CursorPosMap = p;
        Work::WorkLUp();
    }
    // A press, a move to the middle, a move to the end and a release there. A click is made from
    // Down and Up alone, without a move in between.
    void DragTo(TPoint from, TPoint to)
    {
        Down(from);
        // Each coordinate is halved before adding, so the sum cannot overflow near the edges of
        // the 32-bit range. The mask then clears the low bits that hold flags.
        MoveTo(TPoint{(from.x / 2 + to.x / 2) & CoordinateMask, (from.y / 2 + to.y / 2) & CoordinateMask});
        MoveTo(to);
        Up(to);
    }
    uint32_t Live() { return ToolTests::LiveObjects(*CurrentKmd); }
    // Reads the object at the highest index, so it returns the new object only after a check that
    // one was stored.
    TZelkObject Last() { return Stored(CurrentKmd->nIndex); }
    // One fixed pixel format lets two grabs be compared as whole images.
    QImage Grab() { return Child->WorkWin->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The edit surface holds no feedback once the tool is closed.
    void ExpectCleanSurface()
    {
        Work::CloseWorkMode();
        EXPECT_FALSE(EditSys::DraftShown());
        Settle();
        // This picture has to be taken before the full redraw, which would wipe any leftover and
        // hide it. Equal pictures before and after mean that nothing but the map was on the
        // window.
        const QImage shown = Grab();
        View::RedrawScreen();
        Settle();
        EXPECT_TRUE(Grab() == shown) << "feedback left on the window";
    }

    // ActSym points here, so the symbol is a member of the fixture and not a local of Start.
    TBaseSym Sym{};
};

// ---- stairway

TEST_F(MoreDrawingTools, StairwayStoresTheOutlineAndEveryTreadLine)
{
    struct Case {
        const char* what;
        int32_t treadMm;
        int32_t treads;   // 0: nothing stored
    };
    // The count is the length divided by the depth, rounded: 100 / 30 = 3.33 gives 3, 100 / 100
    // gives 1, and 100 / 201 = 0.498 gives 0.
    const Case cases[] = {
        {"30 mm: three treads of 33.33 mm", 30, 3},
        {"the tread as long as the stairway: one tread, no tread line", 100, 1},
        {"more than twice the length: nothing", 201, 0},
    };
    const TPoint p0{0, 0}, p1{100 * Mm, 0}, p2{100 * Mm, 20 * Mm}, p3{0, 20 * Mm};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(otLine, 32);
        const uint32_t before = Live();
        // The first side, then the second across it from anywhere.
        DragTo(p0, p1);
        ASSERT_EQ(DrStairway::Status, DrStairway::st_WaitNext);
        // The drag ends 3 mm beyond p2 along the first side, yet the corner must land on p2: the
        // second side stands at right angles to the first, and just the distance across counts.
        DragTo(p1, TPoint{p2.x + 3 * Mm, p2.y});
        ASSERT_EQ(LMain.nItem, 3u);
        EXPECT_EQ(Bare(LMain.Poly[2]), p2);
        // The tread depth: the distance from the far corner to the cursor,
        // passing through a depth of 0 on the way.
        Down(p2);
        MoveTo(p2);
        MoveTo(TPoint{p2.x - c.treadMm * Mm, p2.y});
        Up(TPoint{p2.x - c.treadMm * Mm, p2.y});
        EXPECT_EQ(DrStairway::Status, DrStairway::st_Idle);
        if (c.treads == 0) {
            EXPECT_EQ(Live(), before);
            continue;
        }
        // Exactly one object holds the outline and the tread lines together.
        ASSERT_EQ(Live(), before + 1);
        const TZelkObject o = Last();
        EXPECT_EQ(o.Otp, otLine);
        EXPECT_EQ(int32_t(o.Sym), int32_t(Sym.SymNum));
        // The outline goes round the four corners and back to p0, which is then stored once more
        // without the corner flag: six coordinates in all.
        std::vector<TPoint> expected = {p0, Corner(p1), Corner(p2), Corner(p3), Corner(p0), p0};
        for (int32_t j = 1; j < c.treads; ++j) {
            // Positions come from the whole length divided by the count, not from the typed depth,
            // so the treads come out equal. For three treads the lines stand at 33.33 and 66.67
            // mm, each with the low bits cleared.
            const int32_t x = int32_t(std::llround(100.0 * Mm * j / c.treads)) & CoordinateMask;
            expected.push_back({x, 0});
            expected.push_back({x, 20 * Mm});
            // A tread line runs across and back to the base side, so the single line can go on to
            // the next one without a diagonal.
            expected.push_back({x, 0});
        }
        EXPECT_EQ(Coordinates(o), expected);
        // Six outline coordinates and three for each of the n - 1 tread lines make 3n + 3, so
        // three treads give 12.
        EXPECT_EQ(o.nItem, uint32_t(3 * c.treads + 3));
        EXPECT_EQ(SingleSelectedObject, CurrentKmd->nIndex);
        ExpectCleanSurface();
    }
}

TEST_F(MoreDrawingTools, StairwayBackspaceClickAndCloseDropOrStepBack)
{
    const TPoint p0{0, 0}, p1{100 * Mm, 0}, p2{100 * Mm, 20 * Mm};
    Start(otLine, 32);
    const uint32_t before = Live();
    // Backspace after the second side returns to the state after the first.
    DragTo(p0, p1);
    DragTo(p1, TPoint{100 * Mm, 40 * Mm});
    ASSERT_EQ(LMain.nItem, 3u);
    // 8 is the character code of Backspace. It takes off the last side and keeps the first, so the
    // next drag can set the second side anew.
    Work::WorkChar(8, true);
    EXPECT_EQ(LMain.nItem, 2u);
    EXPECT_EQ(DrStairway::Status, DrStairway::st_WaitNext);
    DragTo(p1, p2);
    DragTo(p2, TPoint{50 * Mm, 20 * Mm});
    ASSERT_EQ(Live(), before + 1);
    // A depth of 50 mm on 100 mm gives two treads and 3 * 2 + 3 = 9 coordinates. The corner
    // checked next must come from the second attempt at 20 mm, not from the dropped one at 40 mm.
    EXPECT_EQ(Last().nItem, 9u);   // two treads
    EXPECT_EQ(Bare(Last().Poly[2]), p2);

    // A click at the second stage drops the stairway; so does a click at the first.
    DragTo(p0, p1);
    Down(p1);
    Up(p1);
    EXPECT_EQ(DrStairway::Status, DrStairway::st_Idle);
    Down(p0);
    Up(p0);
    EXPECT_EQ(DrStairway::Status, DrStairway::st_Idle);
    // Backspace with only the first side left gives the stairway up.
    DragTo(p0, p1);
    Work::WorkChar(8, true);
    EXPECT_EQ(DrStairway::Status, DrStairway::st_Idle);
    // Closing the tool drops an unfinished one.
    DragTo(p0, p1);
    // Both sides are set and just the tread depth is outstanding, so this is the latest stage at
    // which closing can drop the stairway.
    DragTo(p1, p2);
    EXPECT_EQ(Live(), before + 1);
    ExpectCleanSurface();
    EXPECT_EQ(DrStairway::Status, DrStairway::st_Idle);
    EXPECT_EQ(Live(), before + 1);
}

TEST_F(MoreDrawingTools, StairwayCommandWantsOneLineSymbol)
{
    Start(otLine, 32);
    const auto& q = MenuState::FeatureQueries();
    ASSERT_TRUE(q.count(QStringLiteral("DrStairwayBtn")));
    // With -1 no single symbol is chosen, and the query must answer false although ActSym still
    // points to a line symbol.
    CurrentKmd->Symbols->SymIndex = -1;
    EXPECT_FALSE(q.at(QStringLiteral("DrStairwayBtn"))());
}

TEST(StairwayTreads, CountIsRoundedGuardedAndCapped)
{
    EXPECT_EQ(DrStairway::TreadCount(100, 30), 3);
    EXPECT_EQ(DrStairway::TreadCount(100, 100), 1);
    EXPECT_EQ(DrStairway::TreadCount(100, 200), 0);   // exactly twice: half a tread rounds to none
    EXPECT_EQ(DrStairway::TreadCount(100, 201), 0);
    EXPECT_EQ(DrStairway::TreadCount(100, 0), 0);
    // Zero length and zero depth must give 0 too, although the quotient has no value.
    EXPECT_EQ(DrStairway::TreadCount(0, 0), 0);
    // 3n + 3 coordinates must fit into an object.
    EXPECT_EQ(DrStairway::TreadCount(1e9, 1), DrStairway::MaxTreads);
    // With 3n + 3 coordinates the limit of 4,000,000 allows at most 1,333,332 treads.
    EXPECT_LE(3 * DrStairway::MaxTreads + 3, 4000000);
}

// ---- multiple point objects

TEST(MultiplePositions, EvenlyAlongTheLineInRealArithmetic)
{
    using DrMultiple::PositionOf;
    const TPoint a{0, 0}, b{1024000, 0};
    // The first and last points lie on the ends of the line, so five points leave four gaps:
    // 1,024,000 / 4 = 256,000.
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(PositionOf(a, b, i, 5), (TPoint{256000 * i, 0})) << i;
    // Flag bytes are cleared.
    EXPECT_EQ(PositionOf({0, 0}, {1000000, 0}, 1, 5), (TPoint{249856, 0}));
    // A single point has no gap to divide by and goes to the middle of the line.
    EXPECT_EQ(PositionOf(a, b, 0, 1), (TPoint{512000, 0}));
    // Across the whole drawing area the products pass 32 bits.
    const TPoint lo{DrawingAreaMin, DrawingAreaMin}, hi{DrawingAreaMax, DrawingAreaMax};
    EXPECT_EQ(PositionOf(lo, hi, 0, 100), lo);
    // The last index must hit the end exactly, without a rounding error from the division by 99.
    EXPECT_EQ(PositionOf(lo, hi, 99, 100), hi);
    const TPoint mid = PositionOf(lo, hi, 33, 100);
    // Index 33 of 99 gaps is a third of the way. The result may be off by up to 256, the step that
    // is lost when the low byte is cleared.
    const double expected = DrawingAreaMin + 33.0 * (2.0 * DrawingAreaMax) / 99;
    EXPECT_NEAR(mid.x, expected, 256);
    EXPECT_EQ(mid.x, mid.y);
}

TEST_F(MoreDrawingTools, MultiplePointsFromADragAndTheDialog)
{
    DrawTool::DpiScale = 1;
    int shows = 0;
    QString shownNumber;
    QString typed = QStringLiteral("5");
    // The answerer takes the place of the user. It reads the proposed number before typing over
    // it, and since typed is held by reference, later drags get another answer by changing that
    // variable.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* m = dynamic_cast<TDrMultipleDlg*>(&d);
        // Another kind of dialog is turned down and not counted.
        if (!m)
            return int(QDialog::Rejected);
        ++shows;
        shownNumber = m->NumberE->text();
        m->NumberE->setText(typed);
        m->OKBtn->click();
        return m->result();
    });
    Start(otPoint, 26);
    const uint32_t before = Live();
    const TPoint a{0, 0}, b{40 * Mm, 0};
    DragTo(a, b);
    ASSERT_EQ(shows, 1);
    EXPECT_EQ(shownNumber, QStringLiteral("10"));
    ASSERT_EQ(Live(), before + 5);
    for (uint32_t i = 0; i < 5; ++i) {
        // The five points were added one after the other, so they take the last five indexes in
        // the order of the drag. On 40 mm they stand 10 mm apart.
        const TZelkObject o = Stored(CurrentKmd->nIndex - 4 + i);
        EXPECT_EQ(o.Otp, otPoint);
        EXPECT_EQ(Bare(o.Poly[0]), (TPoint{int32_t(i) * 10 * Mm, 0}));
    }
    EXPECT_EQ(SelectedObjectCount, 0u);
    // Each point is its own undo step.
    Undo::MakeUndo();
    EXPECT_EQ(Live(), before + 4);

    // The dialog shows 10 again; 0 places nothing, 101 keeps it open, an empty field is 0.
    for (const char* text : {"0", ""}) {
        SCOPED_TRACE(text);
        typed = QString::fromLatin1(text);
        const uint32_t now = Live();
        DragTo(a, b);
        // The 5 typed before is not remembered: the dialog proposes 10 each time.
        EXPECT_EQ(shownNumber, QStringLiteral("10"));
        EXPECT_EQ(Live(), now);
    }
    typed = QStringLiteral("101");
    ZelkTest::ResetBoxes();
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* m = dynamic_cast<TDrMultipleDlg*>(&d);
        if (!m)
            return int(QDialog::Rejected);
        m->NumberE->setText(typed);
        // The result is cleared before the click, so a value other than 0 afterwards can only come
        // from the OK button having closed the dialog.
        m->setResult(0);
        m->OKBtn->click();
        EXPECT_EQ(m->result(), 0) << "101 closed the dialog";
        // The number is refused but the dialog would still be open, so the answerer ends it as a
        // cancel.
        return int(QDialog::Rejected);
    });
    const uint32_t now = Live();
    DragTo(a, b);
    EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(Live(), now);
    ExpectCleanSurface();
}

TEST_F(MoreDrawingTools, MultiplePointsAShortDragOpensNoDialogAtEitherDensity)
{
    int shows = 0;
    Platform::SetModalAnswerer([&](QDialog&) {
        ++shows;
        return int(QDialog::Rejected);
    });
    Start(otPoint, 26);
    struct Case {
        double scale;
        int pixels;
        bool opens;
    };
    // The drag has to be longer than 10 pixels times the scale: at 1.5 the limit is 15 pixels, so
    // 15 opens nothing and 16 opens the dialog.
    const Case cases[] = {{1, 10, false}, {1, 11, true}, {1.5, 15, false}, {1.5, 16, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        DrawTool::DpiScale = c.scale;
        shows = 0;
        const QPoint from(100, 100);
        DragTo(Map(from), Map(from + QPoint(c.pixels, 0)));
        EXPECT_EQ(shows, c.opens ? 1 : 0);
    }
}

// ---- rectangle symbols

TEST_F(MoreDrawingTools, AxisParallelRectangleIsNormalisedAndAClickMakesNothing)
{
    Start(otRectangle, 11);
    const uint32_t before = Live();
    DragTo(TPoint{500000, 100000}, TPoint{100000, 300000});
    ASSERT_EQ(Live(), before + 1);
    const TZelkObject o = Last();
    EXPECT_EQ(o.Otp, otRectangle);
    EXPECT_EQ(int32_t(o.Ang), 0);
    // The drag ran from lower right to upper left, yet the corners are stored from the lower left
    // counter-clockwise. Clearing the low byte turns 500,000 into 499,968 and 100,000 into 99,840.
    const std::vector<TPoint> expected = {{99840, 99840}, {499968, 99840}, {499968, 299776}, {99840, 299776}};
    EXPECT_EQ(Coordinates(o), expected);
    EXPECT_EQ(SingleSelectedObject, CurrentKmd->nIndex);
    // 3 pixels on the screen are a click.
    const QPoint at(200, 150);
    // Diagonally this is 4.2 pixels, more than the 4 that store a rectangle below, so the two axes
    // are judged separately and not by the length of the drag.
    DragTo(Map(at), Map(at + QPoint(3, 3)));
    EXPECT_EQ(Live(), before + 1);
    DragTo(Map(at), Map(at + QPoint(4, 0)));
    EXPECT_EQ(Live(), before + 2);
    ExpectCleanSurface();
}

// Twice the signed area of a ring: positive when counter-clockwise.
double SignedArea2(const std::vector<TPoint>& c)
{
    // The products of two map coordinates can pass 32 bits, so the sum is kept in double.
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        // The index wraps round, so the last corner is joined to the first and the ring is closed.
        const TPoint p = c[i], q = c[(i + 1) % c.size()];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a;
}

TEST_F(MoreDrawingTools, RotatedRectangleRunsCounterClockwiseFromTheBaseLine)
{
    // Symbol flag 1 makes the tool draw a rotated rectangle in two drags: the base line, then the
    // height.
    Start(otRectangle, 11, 1);
    ASSERT_TRUE(DrRect::IsRotated);
    const double angle = 30.0 / 180 * 3.141592653589793;
    const TPoint origin{0, 0};
    const TPoint base{int32_t(std::lround(40 * Mm * std::cos(angle))) & CoordinateMask,
                      int32_t(std::lround(40 * Mm * std::sin(angle))) & CoordinateMask};
    // Left and right of the base direction, 10 mm across it.
    const TPoint left{int32_t(std::lround(-10 * Mm * std::sin(angle))) & CoordinateMask,
                      int32_t(std::lround(10 * Mm * std::cos(angle))) & CoordinateMask};
    // Negating the masked point keeps its low byte clear, so both sides get exactly the same
    // height.
    const TPoint right{-left.x, -left.y};
    for (bool toTheLeft : {true, false}) {
        SCOPED_TRACE(toTheLeft ? "left" : "right");
        const uint32_t before = Live();
        DragTo(origin, base);
        ASSERT_EQ(DrRect::Status, DrRect::st_WaitHeight);
        // The height drag starts at the base line's end but is released beside its start. Only the
        // distance across the base line counts, 10 mm in both cases.
        DragTo(base, toTheLeft ? left : right);
        ASSERT_EQ(Live(), before + 1);
        const TZelkObject o = Last();
        ASSERT_EQ(o.nItem, 4u);
        const std::vector<TPoint> c = Coordinates(o);
        EXPECT_GT(SignedArea2(c), 0);
        // The base line's start is corner 0 with the height to the left, corner 3 to the right.
        const TPoint atOrigin = toTheLeft ? c[0] : c[3];
        EXPECT_LE(std::abs(atOrigin.x - origin.x), 512);
        EXPECT_LE(std::abs(atOrigin.y - origin.y), 512);
        // The first edge is parallel to the base line on either side. With the height to the right
        // it is the far edge, because the ring must still run counter-clockwise.
        EXPECT_NEAR(Calc::GetPoint2PointDistance(c[0], c[1]), 40.0 * Mm, 1024);
        EXPECT_NEAR(Calc::GetPoint2PointDistance(c[1], c[2]), 10.0 * Mm, 1024);
    }
    // Released at its start, the base line is given up.
    const uint32_t before = Live();
    Down(origin);
    MoveTo(TPoint{Mm, Mm});
    // The cursor has been a millimetre away in both directions before it returns to one coordinate
    // step from the start, so the point of release decides and not the way there.
    MoveTo(TPoint{256, 0});
    Up(TPoint{256, 0});
    EXPECT_EQ(DrRect::Status, DrRect::st_Idle);
    EXPECT_EQ(Live(), before);
    ExpectCleanSurface();
}

TEST_F(MoreDrawingTools, RotatedRectangleWithCtrlFollowsTheLineFound)
{
    // A line at 30 degrees to press on.
    const double angle = 30.0 / 180 * 3.141592653589793;
    const TPoint a{0, 0}, b{int32_t(std::lround(60 * Mm * std::cos(angle))) & CoordinateMask,
                            int32_t(std::lround(60 * Mm * std::sin(angle))) & CoordinateMask};
    AddLine(CurrentKmd, a, b);
    View::RedrawScreen();
    Settle();
    Start(otRectangle, 11, 1);
    const TPoint onLine{b.x / 2 & CoordinateMask, b.y / 2 & CoordinateMask};
    // Ctrl is held for the press alone; the direction found there has to last for the rest of the
    // drag.
    CtrlDown = true;
    Down(onLine);
    CtrlDown = false;
    ASSERT_TRUE(DrRect::FollowStart);
    // The cursor pulls away at 45 degrees; the base line stays along the found line.
    const TPoint away{onLine.x + 20 * Mm, onLine.y + 14 * Mm};
    // An offset of 20 by 14 mm points about 5 degrees away from the line, or 0.09 radians, well
    // over the tolerance of 0.01 below. A base line that followed the cursor would fail.
    MoveTo(away);
    Up(away);
    ASSERT_EQ(DrRect::Status, DrRect::st_WaitHeight);
    const double found = Calc::GetLineAngle(DrRect::LineStart, DrRect::LineEnd);
    // The remainder by pi treats both directions along the line as equal.
    EXPECT_NEAR(std::remainder(found - angle, 3.141592653589793), 0, 0.01);
    ExpectCleanSurface();
}

TEST_F(MoreDrawingTools, RectangleOfAFailedCourseCheckIsDeleted)
{
    // The hook stands for the course check and reports a failure, after which neither the new
    // object nor a selection may remain.
    DrawServices::Hooks().CheckAndAddCsObjectCommand = [](bool) { return false; };
    Start(otRectangle, 11);
    const uint32_t before = Live();
    DragTo(TPoint{0, 0}, TPoint{20 * Mm, 10 * Mm});
    EXPECT_EQ(Live(), before);
    EXPECT_EQ(SingleSelectedObject, 0u);
}

}
