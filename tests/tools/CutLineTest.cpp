// The cut-line tool driven by presses, moves and releases on a document: cuts
// and cut-out stretches of lines, the main gap after a Shift click, border
// gaps on area rings and lines, side-line gaps of double lines; each change
// one undo step and the edit surface left clean.
#include <gtest/gtest.h>

#include <cstring>

#include "document/Undo.h"
#include "support/SymbolRecordBuilder.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/Symbols.h"
#include "tools/CutLine.h"
#include "tools/ToolTestObjects.h"

namespace {

using ZelkTest::Mm;

// Runs the cut-line tool on stored objects and checks what ends up in the document. Start saves an
// object, selects it and enters work mode 19; Cut then plays one mouse gesture through the Work
// handlers, and Expect compares the stored points. Gap flags share the integers with the
// coordinates, so points are built with flags by CutLineP and stripped of them by CutLinePure.
// Input and results pass through globals such as CursorPosMap, LMain and SingleSelectedObject, so
// the order of calls matters.
TPoint CutLinePure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }
// Takes millimetres; the cast drops any fraction of a unit. fx is merged into x and fy into y,
// because a flag has meaning only in its own coordinate.
TPoint CutLineP(double x, double y, int32_t fx = 0, int32_t fy = 0) { return {int32_t(x * Mm) | fx, int32_t(y * Mm) | fy}; }

constexpr int32_t CutLineLineSym = 101000, DblSym = 102000, BorderedSym = 201000, PlainAreaSym = 202000;
// The x half of a border gap. The right side-line flag lives in y, so a full gap is written
// CutLineP(5, 0, Gap, RightSidelineGapFlag).
constexpr int32_t Gap = VirtualGapFlag | LeftSidelineGapFlag;

class CutLineTool : public ZelkTest::TWorkWindowFixture {
protected:
    void AddObjects(TKmd* kmd) override
    {
        // Symbol sizes count 100 to the millimetre, so this line is 0.25 mm wide.
        AddSymbol(kmd, stLineSym, CutLineLineSym, [](ZelkTest::TSymbolRecordBuilder& b) {
            b.As<TLineSym>().LineWidth = 25;
            b.As<TLineSym>().LineColor = 1;
            b.As<TLineSym>().MainGap = 100;   // 1 mm
        });
        // The width of 200 puts the inner edges 1 mm from the middle; half of a 0.2 mm side line
        // more gives the 1.1 mm used in the side-line test.
        AddSymbol(kmd, stLineSym, DblSym, [](ZelkTest::TSymbolRecordBuilder& b) {
            TLineSym& s = b.As<TLineSym>();
            s.DblMode = 1;
            s.DblWidth = 200;
            s.DblLeftWidth = 20;
            s.DblRightWidth = 20;
            s.DblLeftColor = s.DblRightColor = 1;
        });
        // The border refers to the line symbol by its number.
        AddSymbol(kmd, stAreaSym, BorderedSym, [](ZelkTest::TSymbolRecordBuilder& b) {
            b.As<TAreaSym>().FillOn = 1;
            b.As<TAreaSym>().FillColor = 1;
            b.As<TAreaSym>().BorderOn = 1;
            b.As<TAreaSym>().BorderSym = CutLineLineSym;
        });
        // Differs from the symbol above only in having no border, so the tool has no line to cut.
        AddSymbol(kmd, stAreaSym, PlainAreaSym, [](ZelkTest::TSymbolRecordBuilder& b) {
            b.As<TAreaSym>().FillOn = 1;
            b.As<TAreaSym>().FillColor = 1;
        });
    }
    template <class F>
    static void AddSymbol(TKmd* kmd, uint8_t otp, int32_t num, F set)
    {
        ZelkTest::TSymbolRecordBuilder b(otp, num);
        set(b);
        // The ASSERT leaves just this helper; the test itself carries on after a failure.
        ASSERT_EQ(ToolTests::AppendBuiltSymbol(kmd, b), num);
        kmd->Symbols->SymIndex = -1;
    }
    // One object, selected, with the cut-line work mode started on it.
    uint32_t Start(uint8_t otp, const std::vector<TPoint>& points, int32_t sym, const QString& db = QString())
    {
        const uint32_t l = AddObject(CurrentKmd, otp, points);
        // The object is read into LMain, changed there and saved back, since AddObject takes no
        // symbol or database string.
        CurrentKmd->GetObject(l, LMain, false);
        LMain.Sym = sym;
        LMain.DatabaseString = db;
        // A server id other than -1 on the original lets a test see that the cut-off part does not
        // inherit it.
        LMain._ServerObjectId = db.isEmpty() ? -1 : 77;
        CurrentKmd->SaveObject(l, false, false);
        // Selects under mode 17 and closes that mode before 19 starts. The selection must exist by
        // then: without one, mode 19 runs the edit tool.
        WorkMode = 17;
        SelectOne(l);
        Work::CloseWorkMode();
        WorkMode = 19;
        Work::InitWorkMode();
        return l;
    }
    // Plays one whole gesture; equal press and release points make a click. The modifiers are set
    // before the press and cleared after the release, so they cannot leak into the next gesture.
    void Cut(TPoint press, TPoint release, bool shift = false, bool ctrl = false)
    {
        ShiftDown = shift;
        CtrlDown = ctrl;
        CursorPosMap = press;
        Work::WorkLDown();
        // The first move comes while the cursor is still at the press point, the second after it
        // has jumped to the release point.
        Work::WorkMove1();
        CursorPosMap = release;
        Work::WorkMove2();
        Work::WorkLUp();
        ShiftDown = CtrlDown = false;
        // The tool must be idle again after every gesture, including those that change nothing.
        EXPECT_EQ(CutLine::CutMode(), 0);
    }
    // The cutting tests pass false for flags; the gap tests keep true, because there the flags are
    // the result.
    void Expect(uint32_t l, const std::vector<TPoint>& want, bool flags = true)
    {
        ToolTests::ExpectCoordinates(Stored(l), want, flags);
    }
    // The order of the tests counts: the number is checked against nIndex before the lookup, and
    // Status is read only after the lookup has succeeded.
    bool Alive(uint32_t l)
    {
        return l <= CurrentKmd->nIndex && CurrentKmd->GetObjectIndex(l, false) && MainObjectIndex.Status == isNormal;
    }
};

// Vertices 10 mm apart, so 15 falls inside a segment while 0 and 30 hit the end vertices.
const std::vector<TPoint> Line{CutLineP(0, 0), CutLineP(10, 0), CutLineP(20, 0), CutLineP(30, 0)};

TEST_F(CutLineTool, StartsOnLinesAndBorderedAreasOnly)
{
    struct Case {
        const char* what;
        uint8_t otp;
        int32_t sym;
        bool starts;
    };
    const Case cases[] = {
        {"a line", otLine, CutLineLineSym, true},
        {"a line text", otLineText, CutLineLineSym, true},
        {"a line without symbol", otLine, symGraphicObject, true},
        {"an area with a border line", otArea, BorderedSym, true},
        {"an area without border", otArea, PlainAreaSym, false},
        {"a point", otPoint, symGraphicObject, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otp == otPoint)
            Start(c.otp, {CutLineP(1, 1)}, c.sym);
        else
            Start(c.otp, {CutLineP(0, 0), CutLineP(10, 0), CutLineP(10, 10), CutLineP(0, 0)}, c.sym);
        // Slot 16 is the cut-line tool; where it refuses the object, slot 13, the edit tool, runs
        // instead.
        EXPECT_EQ(ActTool, c.starts ? 16 : 13);
        EXPECT_TRUE(!c.starts || EditSys::ObjectMarked);
        Work::CloseWorkMode();
        EXPECT_EQ(ActTool, 0);
        EXPECT_FALSE(EditSys::ObjectMarked);
    }
    // Nothing selected: the edit tool runs instead.
    ObjectIteration::DeselectAllObjects();
    WorkMode = 19;
    Work::InitWorkMode();
    EXPECT_EQ(ActTool, 13);
}

TEST_F(CutLineTool, CutsAndCutOutStretches)
{
    struct Case {
        const char* what;
        TPoint press, release;
        // first is what stays in the original object, second what the newly appended object holds.
        std::vector<TPoint> first, second;   // second empty: no new object
    };
    // Dragging from 5 to 25 drops the vertices at 10 and 20 and leaves 0–5 and 25–30. Dragging
    // backwards gives the same two parts, with their points still in the line's direction.
    const Case cases[] = {
        {"a click cuts in two", CutLineP(15, 0), CutLineP(15, 0), {CutLineP(0, 0), CutLineP(10, 0), CutLineP(15, 0)}, {CutLineP(15, 0), CutLineP(20, 0), CutLineP(30, 0)}},
        {"a drag cuts a stretch out", CutLineP(5, 0), CutLineP(25, 0), {CutLineP(0, 0), CutLineP(5, 0)}, {CutLineP(25, 0), CutLineP(30, 0)}},
        {"a drag against the line cuts the same", CutLineP(25, 0), CutLineP(5, 0), {CutLineP(0, 0), CutLineP(5, 0)}, {CutLineP(25, 0), CutLineP(30, 0)}},
        {"a release off the line cuts at the press", CutLineP(15, 0), CutLineP(15, 40), {CutLineP(0, 0), CutLineP(10, 0), CutLineP(15, 0)},
         {CutLineP(15, 0), CutLineP(20, 0), CutLineP(30, 0)}},
        {"a click on the last vertex makes no second part", CutLineP(30, 0), CutLineP(30, 0), Line, {}},
        {"a click on the first vertex cuts nothing", CutLineP(0, 0), CutLineP(0, 0), Line, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t l = Start(otLine, Line, CutLineLineSym, QStringLiteral("id=5"));
        // Read after Start, which itself appends an object.
        const uint32_t before = CurrentKmd->nIndex;
        Cut(c.press, c.release);
        ASSERT_TRUE(Alive(l));
        Expect(l, c.first, false);
        EXPECT_EQ(Stored(l).DatabaseString, QStringLiteral("id=5"));
        if (c.second.empty()) {
            EXPECT_EQ(CurrentKmd->nIndex, before);
            EXPECT_EQ(SingleSelectedObject, l);
        } else {
            ASSERT_EQ(CurrentKmd->nIndex, before + 1);
            const uint32_t b = CurrentKmd->nIndex;
            Expect(b, c.second, false);
            const TZelkObject o = Stored(b);
            EXPECT_EQ(o.Sym, CutLineLineSym);
            EXPECT_EQ(o._ServerObjectId, -1);
            EXPECT_TRUE(o.DatabaseString.isEmpty());
            // The selection moves to the new part, whereas a click that cuts nothing leaves it on
            // the original.
            EXPECT_EQ(SingleSelectedObject, b);
            // One undo gives the whole line back and takes the part away.
            Undo::MakeUndo();
            Expect(l, Line, false);
            EXPECT_FALSE(Alive(b));
        }
        EXPECT_EQ(ActTool, 16);
        Work::CloseWorkMode();
        EXPECT_FALSE(EditSys::ObjectMarked);
    }
}

// The symbol's MainGap of 100 is 1 mm: a Shift click at 15 ends the first part at 15 and starts
// the second at 16, so the whole gap lies after the click.
TEST_F(CutLineTool, ShiftClickOpensTheMainGapAndLineTextsKeepTheirText)
{
    const uint32_t l = Start(otLine, Line, CutLineLineSym);
    Cut(CutLineP(15, 0), CutLineP(15, 0), true);
    Expect(l, {CutLineP(0, 0), CutLineP(10, 0), CutLineP(15, 0)}, false);
    Expect(CurrentKmd->nIndex, {CutLineP(16, 0), CutLineP(20, 0), CutLineP(30, 0)}, false);
    Work::CloseWorkMode();

    // Done without Start, because the text has to be saved before the tool starts on the object.
    const uint32_t t = AddObject(CurrentKmd, otLineText, Line);
    CurrentKmd->GetObject(t, LMain, false);
    LMain.Sym = CutLineLineSym;
    LMain.Text = QStringLiteral("River");
    CurrentKmd->SaveObject(t, false, false);
    WorkMode = 17;
    SelectOne(t);
    Work::CloseWorkMode();
    WorkMode = 19;
    Work::InitWorkMode();
    Cut(CutLineP(15, 0), CutLineP(15, 0));
    EXPECT_EQ(Stored(t).Text, QStringLiteral("River"));
    EXPECT_EQ(Stored(CurrentKmd->nIndex).Text, QStringLiteral("River"));
    EXPECT_EQ(Stored(CurrentKmd->nIndex).Otp, otLineText);
}

// A closed ring of 80 mm that repeats its first point at the end.
const std::vector<TPoint> CutLineSquare{CutLineP(0, 0), CutLineP(20, 0), CutLineP(20, 20), CutLineP(0, 20), CutLineP(0, 0)};

TEST_F(CutLineTool, BorderGapsGoTheShorterWayRound)
{
    struct Case {
        const char* what;
        uint8_t otp;
        std::vector<TPoint> points;
        TPoint press, release;
        bool ctrl;
        std::vector<TPoint> want;
    };
    // On the square, 5 to 15 is 10 mm one way and 70 the other. From (5,0) to (0,15) is 60 mm as
    // dragged but 20 through the corner (0,0), so the gap goes there. A flag belongs to the vertex
    // where a gapped segment begins, so the vertex that ends the gap has none. In a closed ring
    // the repeated corner is flagged at both ends of the list.
    const Case cases[] = {
        {"a short stretch of an area ring", otArea, CutLineSquare, CutLineP(5, 0), CutLineP(15, 0), false,
         {CutLineP(0, 0), CutLineP(5, 0, Gap, RightSidelineGapFlag), CutLineP(15, 0), CutLineP(20, 0), CutLineP(20, 20), CutLineP(0, 20), CutLineP(0, 0)}},
        {"the long way dragged: the gap goes the other way", otArea, CutLineSquare, CutLineP(5, 0), CutLineP(0, 15), false,
         {CutLineP(0, 0, Gap, RightSidelineGapFlag), CutLineP(5, 0), CutLineP(20, 0), CutLineP(20, 20), CutLineP(0, 20),
          CutLineP(0, 15, Gap, RightSidelineGapFlag), CutLineP(0, 0, Gap, RightSidelineGapFlag)}},
        {"an open ring closes with one more segment", otArea, {CutLineP(0, 0), CutLineP(20, 0), CutLineP(20, 20), CutLineP(0, 20)}, CutLineP(5, 0),
         CutLineP(0, 15), false,
         {CutLineP(0, 0, Gap, RightSidelineGapFlag), CutLineP(5, 0), CutLineP(20, 0), CutLineP(20, 20), CutLineP(0, 20),
          CutLineP(0, 15, Gap, RightSidelineGapFlag)}},
        {"a line with Ctrl gaps the dragged stretch", otLine, Line, CutLineP(5, 0), CutLineP(25, 0), true,
         {CutLineP(0, 0), CutLineP(5, 0, Gap, RightSidelineGapFlag), CutLineP(10, 0, Gap, RightSidelineGapFlag),
          CutLineP(20, 0, Gap, RightSidelineGapFlag), CutLineP(25, 0), CutLineP(30, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t l = Start(c.otp, c.points, c.otp == otArea ? BorderedSym : CutLineLineSym);
        const uint32_t before = CurrentKmd->nIndex;
        Cut(c.press, c.release, false, c.ctrl);
        Expect(l, c.want);
        // A border gap only marks segments: the object is not split, even for the line with Ctrl.
        EXPECT_EQ(CurrentKmd->nIndex, before);
        EXPECT_TRUE(EditSys::ObjectMarked);
        Undo::MakeUndo();
        Expect(l, c.points);
        Work::CloseWorkMode();
    }
}

TEST_F(CutLineTool, AClickRemovesAWholeBorderGapAndNothingElse)
{
    // The gap covers two segments, 10–20 and 20–30; the vertex at 30 begins no segment and so has
    // no flags.
    const std::vector<TPoint> gapped{CutLineP(0, 0), CutLineP(10, 0, Gap, RightSidelineGapFlag),
                                     CutLineP(20, 0, Gap | LeftSidelineGapFlag, RightSidelineGapFlag), CutLineP(30, 0)};
    const uint32_t l = Start(otLine, gapped, CutLineLineSym);
    // Beside the gap: nothing stored, the press vertex gone again.
    Cut(CutLineP(5, 0), CutLineP(5, 0), false, true);
    Expect(l, gapped);
    // On the gap: the virtual gap goes, the side-line gap flags stay; the press vertex is kept.
    Cut(CutLineP(15, 0), CutLineP(15, 0), false, true);
    Expect(l, {CutLineP(0, 0), CutLineP(10, 0, LeftSidelineGapFlag, RightSidelineGapFlag),
               CutLineP(15, 0, LeftSidelineGapFlag, RightSidelineGapFlag),
               CutLineP(20, 0, LeftSidelineGapFlag, RightSidelineGapFlag), CutLineP(30, 0)});
}

// The press lies on the outer ring and the release on the edge of the hole from (5,5) to (15,5).
// No stretch of one ring joins them, so even the press leaves no vertex behind.
TEST_F(CutLineTool, AStretchIntoAHoleChangesNothing)
{
    std::vector<TPoint> withHole = CutLineSquare;
    for (const TPoint& p : {CutLineP(5, 5, 0, HoleFlag), CutLineP(15, 5), CutLineP(15, 15), CutLineP(5, 15), CutLineP(5, 5)})
        withHole.push_back(p);
    const uint32_t l = Start(otArea, withHole, BorderedSym);
    Cut(CutLineP(10, 0), CutLineP(10, 5));
    Expect(l, withHole);
    EXPECT_TRUE(EditSys::ObjectMarked);
}

TEST_F(CutLineTool, SideLineGapsOnTheDraggedSideOnly)
{
    // A single segment, so the two further vertices found below can only come from the drag.
    const std::vector<TPoint> line{CutLineP(0, 0), CutLineP(30, 0)};
    const uint32_t l = Start(otLine, line, DblSym);
    // The side lines lie 1.1 mm either side of the line.
    const double leftY = 1.1;
    Cut(CutLineP(10, leftY), CutLineP(20, leftY));
    const TZelkObject o = Stored(l);
    // Must be an ASSERT, as the lines below read points 1 and 2.
    ASSERT_EQ(o.nItem, 4u);
    const bool left = (o.Poly[1].x & LeftSidelineGapFlag) != 0;
    const bool right = (o.Poly[1].y & RightSidelineGapFlag) != 0;
    // Exactly one side may be flagged; which of them lies at positive y is left open.
    EXPECT_NE(left, right);
    EXPECT_FALSE(o.Poly[1].x & VirtualGapFlag);
    EXPECT_FALSE((o.Poly[0].x & LeftSidelineGapFlag) || (o.Poly[0].y & RightSidelineGapFlag));
    // Point 1 begins the gap and point 2 ends it, so point 2 has no side-line flag.
    EXPECT_FALSE((o.Poly[2].x & LeftSidelineGapFlag) || (o.Poly[2].y & RightSidelineGapFlag));
    // The new vertices lie on the middle line at y = 0, not at 1.1 where the mouse was. The flags
    // have to be masked off before comparing.
    EXPECT_EQ(CutLinePure(o.Poly[1]), CutLineP(10, 0));
    EXPECT_EQ(CutLinePure(o.Poly[2]), CutLineP(20, 0));
    Undo::MakeUndo();
    Expect(l, line);
    // A drag that ends on the other side line, and a click, change nothing.
    CurrentKmd->GetObject(l, LMain, false);
    // Both ends hit a side line, but at 1.1 and -1.1, so they share no side to open.
    Cut(CutLineP(10, leftY), CutLineP(20, -leftY));
    Expect(l, line);
    Cut(CutLineP(10, leftY), CutLineP(10, leftY));
    Expect(l, line);
    EXPECT_TRUE(EditSys::ObjectMarked);
}

}
