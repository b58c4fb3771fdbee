// The text tool, the rectangular and rectangle-line tool, the circle and the
// ellipse tool, driven by synthetic calls on a document in a work window:
// the stored objects (coordinates with flags, symbol, angle), the dialogs
// answered offscreen, and the edit surface left clean.
#include <gtest/gtest.h>

#include <cmath>
#include <QLineEdit>
#include <QRadioButton>

#include "coords/ScaleAndCooSystemSys.h"
#include "exchange/ui/ReferencePointSys.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "support/MapPoints.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/DrCircle.h"
#include "tools/DrEllipse.h"
#include "tools/DrRectangular.h"
#include "tools/DrText.h"
#include "tools/ToolTestObjects.h"
#include "tools/WrText.h"
#include "window/ViewCommands.h"

namespace {

using ToolTests::Coordinates;

using ZelkTest::Mm;

using ZelkTest::Bare;

// Drives the text, rectangular, circle and ellipse tools through the Work dispatcher with pixel
// positions turned into map points. Start picks symbol and tool, the gesture helpers below feed
// it, and tests read back the last stored object.
class Shapes : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        Saved = {AutoJoin, CloseAreasObjectsWhenDrawing};
        // Joining and automatic closing would change the stored coordinates that the tests compare
        // exactly.
        AutoJoin = CloseAreasObjectsWhenDrawing = false;
        DrText::Install();
        DrRectangular::Install();
        DrCircle::Install();
        DrEllipse::Install();
        WrText::Reset();
    }
    void TearDown() override
    {
        // Closing comes before the states are forced to idle, so the tool can still end its
        // gesture from its real state. The assignments then cover tests that stop halfway, since
        // these variables outlive the fixture.
        Work::CloseWorkMode();
        WrText::Reset();
        DrText::TextToolState = 0;
        DrRectangular::Status = DrRectangular::st_Idle;
        DrCircle::Started = false;
        DrEllipse::Status = DrEllipse::st_Idle;
        CurrentKmd->EditLayout = false;
        std::tie(AutoJoin, CloseAreasObjectsWhenDrawing) = Saved;
        ZelkTest::ResetBoxes();
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    // The active symbol of a type and the tool of slot tool started with purpose and flag.
    void Start(uint8_t otp, int32_t tool, int32_t purpose = 0, bool flag = false, uint8_t symFlags = 0)
    {
        // The previous tool has to close first: ActSym points at the member Sym, which the next
        // lines overwrite.
        Work::CloseWorkMode();
        Sym = TBaseSym{};
        // Gives each object type its own symbol number; type 2, for instance, becomes 201000.
        Sym.SymNum = otp * 100000 + 1000;
        Sym.Otp = otp;
        Sym.Flags = symFlags;
        CurrentKmd->Symbols->ActSym = &Sym;
        Work::Tools()[size_t(tool)].Init(purpose, flag);
        // A failed ASSERT leaves this helper but not the calling test, which goes on with the
        // wrong tool.
        ASSERT_EQ(ActTool, tool);
    }
    void At(QPoint p) { CursorPosMap = Map(p); }
    void Down(QPoint p)
    {
        At(p);
        Work::WorkLDown();
    }
    // The first call sees the old cursor position and the second the new one, so the cursor
    // changes between them.
    void MoveTo(QPoint p)
    {
        Work::WorkMove1();
        At(p);
        Work::WorkMove2();
    }
    void Up(QPoint p)
    {
        At(p);
        Work::WorkLUp();
    }
    // Passes through the midpoint, so the move handlers run twice: from (100, 150) to (200, 150)
    // the cursor stops at (150, 150). The release falls on the last move position.
    void DragTo(QPoint from, QPoint to)
    {
        Down(from);
        MoveTo(QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        MoveTo(to);
        Up(to);
    }
    // Press and release without a move; in the rectangular, circle and ellipse tools this opens
    // the dialog when nothing has been started.
    void Click(QPoint p)
    {
        Down(p);
        Up(p);
    }
    uint32_t Live() { return ToolTests::LiveObjects(*CurrentKmd); }
    TZelkObject Last() { return Stored(CurrentKmd->nIndex); }
    // The edit surface holds no feedback once the tool is closed.
    void ExpectCleanSurface()
    {
        Work::CloseWorkMode();
        EXPECT_FALSE(EditSys::DraftShown());
        Settle();
        const QImage shown = Grab();
        View::RedrawScreen();
        Settle();
        EXPECT_TRUE(Grab() == shown) << "feedback left on the window";
    }
    // Both pictures get the same format without alpha, so the comparison depends on the visible
    // colours.
    QImage Grab() { return Child->WorkWin->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    TBaseSym Sym{};
    std::tuple<bool, bool> Saved;
};

// ---- text tool

TEST_F(Shapes, TextToolPlacesPointTextsAndNormalisedBoxes)
{
    struct Case {
        const char* what;
        QPoint from, to;
        uint8_t otp;
    };
    // The width alone decides: 11 pixels wide stays a point text even at 200 pixels high, 12
    // pixels make a box.
    const Case cases[] = {
        {"11 pixels wide and 200 down: a point text", {100, 50}, {111, 250}, otUnformattedText},
        {"12 pixels wide: a box", {100, 50}, {112, 250}, otFormattedText},
        {"dragged from the lower right", {300, 250}, {150, 100}, otFormattedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(otUnformattedText, 10);
        DragTo(c.from, c.to);
        ASSERT_TRUE(IsTextWriting);
        const TZelkObject o = Last();
        EXPECT_EQ(o.Otp, c.otp);
        EXPECT_EQ(int32_t(o.Sym), int32_t(Sym.SymNum));
        EXPECT_EQ(int32_t(o.Ang), 0);
        EXPECT_EQ(ActObjIndex, CurrentKmd->nIndex);
        if (c.otp == otUnformattedText) {
            EXPECT_EQ(Bare(o.Poly[0]), Bare(Map(c.from)));
        } else {
            const TPoint a = Map(c.from), b = Map(c.to);
            const int32_t x1 = std::min(a.x, b.x), x2 = std::max(a.x, b.x);
            const int32_t y1 = std::min(a.y, b.y), y2 = std::max(a.y, b.y);
            // The box starts at its south-west corner and runs counter-clockwise, whichever way it
            // was dragged. Map y grows upwards, so for the drag from (300, 250) to (150, 100) the
            // smaller y comes from pixel row 250.
            const std::vector<TPoint> box = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
            ASSERT_EQ(o.nItem, 4u);
            for (uint32_t i = 0; i < 4; ++i)
                EXPECT_EQ(Bare(o.Poly[i]), box[i]) << i;
        }
        // A key typed keeps the text; closing the tool ends the typing.
        DrText::DrTextChar('x');
        Work::CloseWorkMode();
        EXPECT_FALSE(IsTextWriting);
        // Read after the close, which has carried the typed character into the object.
        EXPECT_EQ(Last().Text, QStringLiteral("x"));
        ExpectCleanSurface();
    }
}

TEST_F(Shapes, TextToolAnglesWithARotatableSymbol)
{
    // Fixes the 16 pixel limit to real pixels for this test; it is a global and goes back to 0 at
    // the end.
    DrawTool::DpiScale = 1;
    struct Case {
        const char* what;
        QPoint to;
        int16_t ang;
        bool layout;
    };
    const QPoint s(200, 160);
    // Text angles count counter-clockwise from east, so north is 900 and west is 1800. The drag to
    // (215, 150) is 15 by 10 pixels, about 18 in a straight line, and still gives no angle: the
    // limit applies to each axis.
    const Case cases[] = {
        {"north", {200, 60}, 900, false},
        {"west", {100, 160}, 1800, false},
        {"within 16 pixels", {215, 150}, 0, false},
        {"never in layout editing", {200, 60}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be set before Start, because the tool settles its angle mode when it starts.
        CurrentKmd->EditLayout = c.layout;
        // The last argument sets symbol flag 1, which makes the symbol rotatable.
        Start(otUnformattedText, 10, 0, false, 1);
        EXPECT_EQ(DrText::TextAngleMode, !c.layout);
        DragTo(s, c.to);
        const TZelkObject o = Last();
        if (!c.layout) {
            EXPECT_EQ(o.Otp, otUnformattedText);
            EXPECT_EQ(int32_t(o.Ang), c.ang);
            EXPECT_EQ(Bare(o.Poly[0]), Bare(Map(s)));
        } else {
            // Without angle mode the narrow drag is a point text.
            EXPECT_EQ(o.Otp, otUnformattedText);
            EXPECT_EQ(int32_t(o.Ang), 0);
        }
        DrText::DrTextChar('t');
        Work::CloseWorkMode();
    }
    DrawTool::DpiScale = 0;
}

TEST_F(Shapes, TextToolKeysDuringAGestureAreIgnoredAndAPressOutsideEndsTyping)
{
    Start(otUnformattedText, 10);
    Click(QPoint(100, 100));
    const uint32_t first = CurrentKmd->nIndex;
    DrText::DrTextChar('a');
    // Moves the typed "a" out of the buffer into the object, before the next gesture begins.
    WrText::ProcessTextEntry();
    // A new gesture far away ends the typing into the first text first.
    Down(QPoint(300, 250));
    // The typing has ended at the press already, not at the release.
    EXPECT_FALSE(IsTextWriting);
    EXPECT_EQ(Stored(first).Text, QStringLiteral("a"));
    // Typed between press and release, so it belongs to neither text; the empty buffer checked at
    // the end shows that it was dropped.
    DrText::DrTextChar('z');
    Up(QPoint(300, 250));
    EXPECT_EQ(CurrentKmd->nIndex, first + 1);
    EXPECT_TRUE(IsTextWriting);
    EXPECT_EQ(WrText::TextBuf, QString());
}

// ---- rectangular tool

TEST_F(Shapes, RectangularEastNorthClickGivesAClosedRectangleWithCorners)
{
    for (uint8_t otp : {otLine, otArea}) {
        SCOPED_TRACE(otp == otLine ? "line" : "area");
        // The flag true selects the rectangular tool, false the rectangle line, which shares slot
        // 5.
        Start(otp, 5, 0, true);
        const uint32_t before = CurrentKmd->nIndex;
        DragTo({100, 200}, {250, 200});
        EXPECT_EQ(DrRectangular::Status, DrRectangular::st_WaitNext);
        // The second side is dragged from anywhere; it goes across the first.
        DragTo({250, 200}, {262, 100});
        // A click on the end of the last side finishes the object; the tool then adds the missing
        // corner and closes the shape.
        Click({262, 100});
        ASSERT_EQ(CurrentKmd->nIndex, before + 1);
        const TZelkObject o = Last();
        const TPoint a = Bare(Map({100, 200})), b = Bare(Map({250, 200}));
        // The second drag ends 12 pixels to the right of b, but the side is forced square to the
        // first, so its x stays b.x and the drag supplies just the height.
        const TPoint c{b.x, Bare(Map({262, 100})).y}, d{a.x, c.y};
        // Five coordinates with the start repeated at the end. The three corners in between carry
        // CornerFlag in y, the start and its repetition none.
        const std::vector<TPoint> expected = {a, {b.x, b.y | CornerFlag}, {c.x, c.y | CornerFlag},
                                              {d.x, d.y | CornerFlag}, a};
        EXPECT_EQ(Coordinates(o), expected);
        EXPECT_EQ(o.Otp, otp);
        EXPECT_EQ(DrRectangular::Status, DrRectangular::st_Idle);
        ExpectCleanSurface();
    }
}

TEST_F(Shapes, RectangularSidesFollowTheFirstSideAndATieGoesAcross)
{
    Start(otLine, 5, 0, false);
    DragTo({100, 200}, {200, 200});
    // Taken from the tool's own working object, so the offsets below start exactly at the vertex
    // the tool measures from.
    const TPoint last = Bare(LMain.Poly[LMain.nItem - 1]);
    struct Case {
        const char* what;
        int32_t dx, dy;   // map units from the last vertex
        bool across;
    };
    // A side goes across when its offset across the first side is at least as large as the one
    // along it. 40 against 40 goes across, 50 against 30 too, while 20 against 50 stays along. The
    // sign plays no part in the choice.
    const Case cases[] = {
        {"exactly 45 degrees: across", 40 * 256, 40 * 256, true},
        {"steeper: across", 30 * 256, -50 * 256, true},
        {"flatter: along, on the same straight line", 50 * 256, 20 * 256, false},
        {"backwards along", -50 * 256, 10 * 256, false},
    };
    Down({200, 200});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Work::WorkMove1();
        // Set in map units and not through Map, because pixel positions might not hit the tie of
        // 45 degrees exactly.
        CursorPosMap = TPoint{last.x + c.dx, last.y + c.dy};
        Work::WorkMove2();
        // The side being dragged ends at index nItem, one past the counted vertices; it isn't part
        // of the object yet.
        const TPoint v = LMain.Poly[LMain.nItem];
        if (c.across)
            EXPECT_EQ(v, (TPoint{last.x, last.y + c.dy}));
        else
            EXPECT_EQ(v, (TPoint{last.x + c.dx, last.y}));
    }
    Up({290, 180});
    Click({290, 180});
    ExpectCleanSurface();
}

TEST_F(Shapes, RectangularPartsTooShortAreDiscarded)
{
    struct Case {
        const char* what;
        uint8_t otp;
        bool rectangular;
        uint32_t stored;   // coordinates, 0 none
    };
    // After one side there are two points. That is enough for a line, but not for an area, and the
    // rectangular tool needs a second side before it stores anything.
    const Case cases[] = {
        {"rectangular: a lone first side", otLine, true, 0},
        {"rectangle line of a line: two points", otLine, false, 2},
        {"rectangle line of an area: too few", otArea, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.otp, 5, 0, c.rectangular);
        const uint32_t before = Live();
        DragTo({100, 200}, {250, 200});
        // Pressing and releasing on the end of the first side finishes the drawing there.
        Down({250, 200});
        Up({250, 200});
        EXPECT_EQ(Live(), before + (c.stored ? 1 : 0));
        if (c.stored) {
            EXPECT_EQ(Last().nItem, c.stored);
        }
        EXPECT_EQ(DrRectangular::Status, DrRectangular::st_Idle);
    }
    // Backspace after the first side takes it back and returns to idle.
    Start(otLine, 5, 0, true);
    const uint32_t before = Live();
    DragTo({100, 200}, {250, 200});
    DrRectangular::DrRectangularChar(8);
    EXPECT_EQ(DrRectangular::Status, DrRectangular::st_Idle);
    EXPECT_FALSE(EditSys::DraftShown());
    Work::CloseWorkMode();
    // Closing after the backspace must not store the side that was taken back.
    EXPECT_EQ(Live(), before);
}

TEST_F(Shapes, DrawRectangleDialogAtTheFirstClick)
{
    // At 1:10000 a paper millimetre is 10 m, which the unit switch below relies on.
    CurrentKmd->ScaleCs->MapScale = 10000;
    // The dialog is one shared instance that keeps its values between uses, so whatever an earlier
    // test left in it is set back here.
    TDrRectangularDlg& dlg = TDrRectangularDlg::Instance();
    dlg.isFirstStart = true;
    dlg.referencePointIndex = 0;
    dlg.ReferencePointPb->Index = 0;
    dlg.PaperB->setChecked(true);
    dlg.WidthE->setText(QStringLiteral("0"));
    dlg.HeightE->setText(QStringLiteral("0"));
    QStringList shown;
    int calls = 0;
    std::function<int(TDrRectangularDlg&)> answer;
    // Takes the place of the user: each step of the test puts its own reaction into answer, and
    // dialogs of other types are cancelled.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* r = dynamic_cast<TDrRectangularDlg*>(&d);
        if (!r)
            return int(QDialog::Rejected);
        ++calls;
        // Recorded before answer runs, so these are the values the dialog opened with.
        shown = {r->XE->text(), r->YE->text(), r->WidthE->text(), r->HeightE->text(), r->XmmL->text()};
        return answer(*r);
    });
    const QPoint click(100, 100);
    const TPoint p = Bare(Map(click));

    // The first time: the click and 100 × 100 mm; OK stores the rectangle.
    answer = [](TDrRectangularDlg& r) {
        r.OKBtn->click();
        return r.result();
    };
    Start(otArea, 5, 0, true);
    const uint32_t before = Live();
    Click(click);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(shown, QStringList({FloatToFixedStr(Zelk2Mm(p.x), 2), FloatToFixedStr(Zelk2Mm(p.y), 2),
                                  QStringLiteral("100.00"), QStringLiteral("100.00"), QStringLiteral("mm")}));
    ASSERT_EQ(Live(), before + 1);
    const TZelkObject o = Last();
    const int32_t side = 100 * Mm;
    // With reference point 0 the click is the north-west corner. The path starts at the south-west
    // corner and runs clockwise back to it.
    const std::vector<TPoint> expected = {{p.x, p.y - side}, {p.x, p.y}, {p.x + side, p.y}, {p.x + side, p.y - side},
                                          {p.x, p.y - side}};
    EXPECT_EQ(Coordinates(o), expected);
    EXPECT_EQ(int32_t(o.Sym), int32_t(Sym.SymNum));

    // The reference point moves the rectangle, the unit switch converts the values.
    answer = [&](TDrRectangularDlg& r) {
        // The middle of the second cell, used for both x and y. In a grid of three by three that
        // is row 1, column 1, hence index 4, the centre.
        const int32_t cell = r.ReferencePointPb->Scaled(ReferencePointSys::FrameInset + ReferencePointSys::CellStep
                                                        + ReferencePointSys::CellSide / 2);
        r.ReferencePointPbMouseDown(cell, cell);
        EXPECT_EQ(r.referencePointIndex, 4);
        EXPECT_EQ(r.XE->text(), shown[0]);
        // The typed position stays the same but now means the centre, so the left edge moves 50 mm
        // to the west.
        EXPECT_EQ(r.newRect.x1, p.x - side / 2);
        // The conversion needs both calls around the change: the first while the old unit is still
        // checked, the second with the new one. 100 mm become 1000 m and then 100 mm again.
        r.CordRbMouseDown();
        r.RealWorldB->setChecked(true);
        r.CordRbMouseUp();
        EXPECT_EQ(r.WidthE->text(), QStringLiteral("1000.00"));
        EXPECT_EQ(r.XmmL->text(), QStringLiteral("m"));
        r.CordRbMouseDown();
        r.PaperB->setChecked(true);
        r.CordRbMouseUp();
        EXPECT_EQ(r.WidthE->text(), QStringLiteral("100.00"));
        return int(QDialog::Rejected);
    };
    Click(click);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Live(), before + 1) << "Cancel makes nothing";

    // Outside the drawing area: a plain error box, and the dialog stays.
    ZelkTest::ResetBoxes();
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* r = dynamic_cast<TDrRectangularDlg*>(&d);
        if (!r)
            return int(QDialog::Rejected);
        // At x = 1990 mm a rectangle of 100 mm reaches past the drawing area.
        r->XE->setText(QStringLiteral("1990"));
        // Cleared before OK is pressed, so a result still 0 afterwards means that the dialog did
        // not accept.
        r->setResult(0);
        r->OKBtn->click();
        EXPECT_EQ(r->result(), 0);
        return int(QDialog::Rejected);
    });
    Click(click);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_OutOfArea);
    EXPECT_EQ(Live(), before + 1);

    // With Ctrl the click only cancels.
    calls = 0;
    CtrlDown = true;
    Click(click);
    CtrlDown = false;
    EXPECT_EQ(calls, 0);
    // Leaves the shared dialog in paper units for whoever opens it next.
    dlg.PaperB->setChecked(true);
}

// ---- circle and ellipse

void ExpectCircleFlags(const std::vector<TPoint>& c)
{
    // Four Bézier curves share their end points: 4 × 3 + 1 = 13 coordinates. Indices 0, 3, 6, 9
    // and 12 are vertices, and the two after each of the first four are control points, marked in
    // x.
    ASSERT_EQ(c.size(), 13u);
    for (size_t i = 0; i < 13; ++i) {
        const int32_t x = c[i].x & 0xff, y = c[i].y & 0xff;
        EXPECT_EQ(x, i % 3 == 0 ? 0 : i % 3 == 1 ? Bez1Flag : Bez2Flag) << i;
        EXPECT_EQ(y, 0) << i;
    }
}

TEST_F(Shapes, CircleByDiameterOrFromItsCentre)
{
    for (bool centre : {false, true}) {
        SCOPED_TRACE(centre ? "centre mode" : "diameter");
        Start(otArea, 6);
        // Shift held during the drag makes the press the centre instead of one end of the
        // diameter.
        ShiftDown = centre;
        DragTo({100, 150}, {200, 150});
        ShiftDown = false;
        const TZelkObject o = Last();
        const std::vector<TPoint> c = Coordinates(o);
        ExpectCircleFlags(c);
        const TPoint a = Bare(Map({100, 150})), b = Bare(Map({200, 150}));
        // The path starts at the western end. In centre mode that lies one radius to the left of
        // the press: pressed at pixel 100 and released at 200, it starts at pixel 0.
        const TPoint start = centre ? TPoint{a.x - (b.x - a.x), a.y} : a;
        // 256 is one coordinate step above the eight flag bits, which leaves room for rounding
        // when the centre is halved.
        EXPECT_NEAR(Bare(c[0]).x, start.x, 256);
        EXPECT_NEAR(Bare(c[0]).y, start.y, 256);
        EXPECT_EQ(Bare(c[0]), Bare(c[12]));
        // Counter-clockwise: the second vertex lies south of the centre.
        EXPECT_LT(Bare(c[3]).y, a.y);
        ExpectCleanSurface();
    }
}

TEST_F(Shapes, DrawCircleDialogCentresATypedRadiusAtTheClick)
{
    QString radius;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* c = dynamic_cast<TDrCircleDlg*>(&d);
        if (!c)
            return int(QDialog::Rejected);
        c->PaperCoordinatesB->setChecked(true);
        // setChecked doesn't emit clicked, so the handler is called directly to switch the dialog
        // to paper units.
        c->RadioButtonClick();
        // Captured by reference: the empty string cancels the dialog, and a later assignment makes
        // the same answerer accept.
        if (radius.isEmpty())
            return int(QDialog::Rejected);
        c->RadiusPaperE->setText(radius);
        c->OKBtn->click();
        return c->result();
    });
    Start(otLine, 6);
    const QPoint click(200, 150);
    const TPoint p = Bare(Map(click));
    const uint32_t before = Live();
    Click(click);
    EXPECT_EQ(Live(), before) << "Cancel makes nothing";
    radius = QStringLiteral("10");
    Click(click);
    ASSERT_EQ(Live(), before + 1);
    const std::vector<TPoint> c = Coordinates(Last());
    ExpectCircleFlags(c);
    const int32_t r = 10 * Mm;
    EXPECT_EQ(Bare(c[0]), (TPoint{p.x, p.y - r})) << "starts at the southernmost point";
    // The vertices go south, east, north, west, which is counter-clockwise. A dragged circle turns
    // the same way but starts in the west.
    EXPECT_EQ(Bare(c[3]), (TPoint{p.x + r, p.y}));
    EXPECT_EQ(Bare(c[6]), (TPoint{p.x, p.y + r}));
    EXPECT_EQ(Bare(c[9]), (TPoint{p.x - r, p.y}));
    // A circle reaching out of the drawing area is refused with a box.
    ZelkTest::ResetBoxes();
    // A radius of 3999 mm can't fit, so no object is added and the box is the one visible result.
    radius = QStringLiteral("3999");
    Click(click);
    EXPECT_EQ(Live(), before + 1);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_CircleOut);
    ExpectCleanSurface();
}

TEST_F(Shapes, CircleAndEllipseAsHolesOfTheSelectedArea)
{
    for (int32_t tool : {6, 7}) {
        SCOPED_TRACE(tool == 6 ? "circle" : "ellipse");
        const uint32_t area = AddObject(CurrentKmd, otArea, {Map({50, 50}), Map({350, 50}), Map({350, 280}),
                                                             Map({50, 280}), Map({50, 50})});
        ObjectIteration::DeselectAllObjects();
        // The hole goes into the single selected area, so the selection has to be made before the
        // tool starts.
        ObjectIteration::SelectSingleObject(area);
        // Purpose 2 makes the tool add its shape as a hole instead of storing a new object.
        Start(otArea, tool, 2);
        DragTo({150, 150}, {250, 150});
        // The ellipse needs a second drag for its other half axis; the circle is complete after
        // one.
        if (tool == 7)
            DragTo({200, 150}, {200, 120});
        const TZelkObject o = Stored(area);
        // The closed area has 5 coordinates and the curve 13. The hole begins at index 5, where
        // its first coordinate carries HoleFlag in y.
        ASSERT_EQ(o.nItem, 5u + 13u);
        EXPECT_TRUE(o.Poly[5].y & HoleFlag);
        EXPECT_EQ(SingleSelectedObject, area);
        Work::CloseWorkMode();
        ObjectChanged = false;
    }
}

TEST_F(Shapes, EllipseByTwoDragsWithItsCornerOnTheAxisEnd)
{
    Start(otLine, 7);
    const QPoint a(100, 150), b(300, 150);
    DragTo(a, b);
    EXPECT_EQ(DrEllipse::Status, DrEllipse::st_WaitSecond);
    // Runs from the centre straight up, so its 50 pixels become the second half axis, while the
    // first is half of the 200 pixel drag.
    DragTo({200, 150}, {200, 100});
    const std::vector<TPoint> c = Coordinates(Last());
    ASSERT_EQ(c.size(), 13u);
    const TPoint pa = Bare(Map(a)), pb = Bare(Map(b));
    // Each coordinate is halved before adding, which keeps the sum small, and the mask then drops
    // the bits that the halving pushes into the flag range.
    const TPoint centre{(pa.x / 2 + pb.x / 2) & CoordinateMask, pa.y};
    EXPECT_EQ(Bare(DrEllipse::Centre), centre);
    EXPECT_DOUBLE_EQ(DrEllipse::AxisA, double(pb.x - centre.x));
    EXPECT_NEAR(DrEllipse::AxisB, double(Bare(Map({200, 100})).y - pa.y), 1);
    // Up to the halving of the centre: the path starts and ends at the press.
    EXPECT_NEAR(Bare(c[0]).x, pa.x, 256);
    EXPECT_EQ(Bare(c[0]).y, pa.y);
    EXPECT_EQ(Bare(c[12]), Bare(c[0]));
    // Index 6 is half way round, the far end of the first axis. It is the one vertex with a corner
    // flag.
    EXPECT_EQ(c[6].y & 0xff, CornerFlag);
    EXPECT_NEAR(Bare(c[6]).x, pb.x, 256);
    for (size_t i = 0; i < 13; ++i) {
        if (i != 6) {
            EXPECT_EQ(c[i].y & 0xff, 0) << i;
        }
    }
    ExpectCleanSurface();
}

TEST_F(Shapes, EllipseGivenUpOnTheExactAxisEnd)
{
    Start(otLine, 7);
    const uint32_t before = Live();
    DragTo({100, 150}, {300, 150});
    // The second gesture leaves the end of the first axis and comes back to it exactly. The
    // release position counts, so the ellipse is dropped although a shape was shown on the way.
    Down({300, 150});
    MoveTo({300, 120});
    MoveTo({300, 150});
    Up({300, 150});
    EXPECT_EQ(Live(), before);
    EXPECT_EQ(DrEllipse::Status, DrEllipse::st_Idle);
}

TEST_F(Shapes, DrawEllipseDialogTakesHalfAxesAndAnAngle)
{
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* e = dynamic_cast<TDrEllipseDlg*>(&d);
        if (!e)
            return int(QDialog::Rejected);
        EXPECT_EQ(e->aE->text(), QStringLiteral("0"));
        // Half axes in millimetres: 20 × 25600 = 512000 and 10 × 25600 = 256000 map units.
        e->aE->setText(QStringLiteral("20"));
        e->bE->setText(QStringLiteral("10"));
        // The angle turns counter-clockwise from east. Unturned, the path would start in the west;
        // 90 degrees move that start to the south and the next vertex from south to east.
        e->AngleE->setText(QStringLiteral("90"));
        e->OKBtn->click();
        return e->result();
    });
    Start(otArea, 7);
    const QPoint click(200, 150);
    const TPoint p = Bare(Map(click));
    Click(click);
    const std::vector<TPoint> c = Coordinates(Last());
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(DrEllipse::AxisA, 512000);
    EXPECT_EQ(DrEllipse::AxisB, 256000);
    // The first axis points north: from south of the click to north of it.
    EXPECT_EQ(Bare(c[0]), (TPoint{p.x, p.y - 512000}));
    EXPECT_EQ(Bare(c[6]), (TPoint{p.x, p.y + 512000}));
    EXPECT_EQ(c[6].y & 0xff, CornerFlag);
    EXPECT_EQ(Bare(c[3]), (TPoint{p.x + 256000, p.y}));
    ExpectCleanSurface();
}

}

namespace {

TEST_F(Shapes, TabInsideALineContinuesItWithTheRectangleLine)
{
    // Started and closed again just to set up Sym and the active symbol; the open line is then
    // built by hand.
    Start(otLine, 3, 0, false);
    Work::CloseWorkMode();
    // What the freehand tool leaves when Tab switches in the middle of a line.
    const TPoint a = Bare(Map({100, 200})), b = Bare(Map({160, 200}));
    LMain.Init(Sym.SymNum, otLine, 0, 0);
    LMain.AddPoint(a);
    LMain.AddPoint(b);
    ObjectFinished = false;
    FirstDrawIdx = 0;
    // Mode 7 is the value the switch gets, but the tool started by it reports WorkMode 9.
    WorkMode = LineMode = 7;
    SwitchingLineMode = true;
    Work::ChangeLineDrawMode(7);
    EXPECT_FALSE(SwitchingLineMode);
    ASSERT_EQ(ActTool, 5);
    EXPECT_EQ(WorkMode, 9);
    // The line already has its starting vertex, so the tool is inside the first side at once. That
    // is why a move and a release follow without a press.
    EXPECT_EQ(DrRectangular::Status, DrRectangular::st_FirstSide);
    MoveTo({160, 120});
    Up({160, 120});
    EXPECT_EQ(DrRectangular::Status, DrRectangular::st_WaitNext);
    const uint32_t before = Live();
    Click({160, 120});
    ASSERT_EQ(Live(), before + 1);
    const std::vector<TPoint> c = Coordinates(Last());
    // The vertices are a, b, b and the end of the side. The first side begins with a copy of b, so
    // that point appears twice.
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(Bare(c[0]), a);
    EXPECT_EQ(Bare(c[1]), b);
    EXPECT_EQ(Bare(c[2]), b) << "the last vertex starts the first side";
    EXPECT_EQ(Bare(c[3]), (TPoint{b.x, Bare(Map({160, 120})).y}));
    ExpectCleanSurface();
}

TEST_F(Shapes, DrawRectangleStartsInRealWorldUnitsOnAGeoreferencedMap)
{
    CurrentKmd->ScaleCs->MapScale = 10000;
    // On the first start this makes the dialog choose metres, and the default of 100 then means
    // 100 m and not 100 mm.
    CurrentKmd->ScaleCs->IsRealWorldCord = true;
    TDrRectangularDlg& dlg = TDrRectangularDlg::Instance();
    // The unit is picked from the map while this is set, so an earlier use of the shared dialog
    // must not have cleared it.
    dlg.isFirstStart = true;
    dlg.referencePointIndex = 0;
    dlg.ReferencePointPb->Index = 0;
    dlg.PaperB->setChecked(true);
    dlg.WidthE->setText(QStringLiteral("0"));
    dlg.HeightE->setText(QStringLiteral("0"));
    QStringList units;
    Platform::SetModalAnswerer([&](QDialog& d) {
        // Notes unit and width as the dialog opens and then cancels, so both clicks leave the map
        // unchanged.
        if (auto* r = dynamic_cast<TDrRectangularDlg*>(&d))
            units << r->XmmL->text() + " " + r->WidthE->text();
        return int(QDialog::Rejected);
    });
    Start(otArea, 5, 0, true);
    Click({120, 120});
    // Later starts keep the user's choice.
    dlg.PaperB->setChecked(true);
    Click({120, 120});
    // The second width is still 100.00 because the unit was switched without the mouse handlers
    // that convert the values.
    EXPECT_EQ(units, QStringList({QStringLiteral("m 100.00"), QStringLiteral("mm 100.00")}));
    CurrentKmd->ScaleCs->IsRealWorldCord = false;
}

}
