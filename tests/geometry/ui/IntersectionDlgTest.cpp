// Insert Intersection on a map in a work window: the three actions at
// crossings of selected lines, touching ends, the selection afterwards, the
// dialog's settings and one undo step for the whole run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>

#include "document/LongWork.h"
#include "document/Undo.h"
#include "geometry/Intersection.h"
#include "forms/ToolSelector.h"
#include "geometry/ui/IntersectionDlg.h"
#include "platform/PlatformModal.h"
#include "support/ui/WorkWindowFixture.h"

namespace {

using ZelkTest::Mm;

// Draws lines into CurrentKmd, runs the intersection command on the selected ones and reads the
// stored objects back to check vertices, pieces, selection and undo. Run writes the settings into
// the map's IntersectionPar and needs no dialog, while the dialog tests answer the modal call with
// a lambda that works the controls. Two tests call GetLineCrossPoints directly instead. Positions
// are written in millimetres, and vertex flags sit in the same integers as the coordinates, so a
// plain comparison of points checks both at once.
TPoint IntersectionDlgAt(double x, double y) { return {int32_t(x * Mm), int32_t(y * Mm)}; }
// Strips the flags from both coordinates, for checks that concern the position alone. A flag left
// in would make an exact comparison fail and shift a near one.
TPoint Pure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

class InsertIntersections : public ZelkTest::TWorkWindowFixture {
protected:
    void TearDown() override
    {
        // The lambdas installed by the dialog tests capture locals of the test body, which are
        // gone by now, so the answerer is dropped before anything else can open a dialog.
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    uint32_t Line(std::initializer_list<TPoint> points) { return AddObject(CurrentKmd, otLine, points); }
    void Select(const std::vector<uint32_t>& list)
    {
        // Selection is toggled below, so an object still selected from an earlier step would be
        // switched off without this. For the same reason a number given twice in the list ends up
        // unselected.
        ObjectIteration::DeselectAllObjects();
        for (const uint32_t l : list)
            ObjectIteration::ToggleObjectSelection(l);
    }
    // Runs the command with these stored settings, as OK in the dialog would.
    void Run(int action, int vertexFlag, bool touch, int32_t symbol = 101000)
    {
        // A reference, so the fields go straight into the map's own settings string. Action 0
        // inserts vertices, 1 cuts the lines and 2 adds point objects; the vertex flag matters to
        // the first and the symbol to the last.
        QString& ps = CurrentKmd->IntersectionPar;
        SetIntField(ps, QLatin1Char('a'), action);
        SetIntField(ps, QLatin1Char('v'), vertexFlag);
        SetIntField(ps, QLatin1Char('s'), symbol);
        SetBoolField(ps, QLatin1Char('t'), touch);
        // The callback answers true at once, so the command goes on with the fields just written.
        Intersection::InsertIntersectionsCommand([] { return true; });
    }
    std::vector<TPoint> Points(uint32_t l)
    {
        // nItem, not the size of Poly, says how many coordinates count. Flags are kept in the
        // result.
        const TZelkObject o = Stored(l);
        return std::vector<TPoint>(o.Poly.begin(), o.Poly.begin() + o.nItem);
    }
    std::vector<uint32_t> PointObjects()
    {
        // Object numbers run from 1 to nIndex inclusive. An entry in that range need not be live,
        // for instance after an undo, so IsLive is asked as well as the type.
        std::vector<uint32_t> out;
        for (uint32_t l = 1; l <= CurrentKmd->nIndex; ++l)
            if (const TObjectIndex* e = CurrentKmd->Entry(l); e->IsLive() && e->ObjType == otPoint)
                out.push_back(l);
        return out;
    }
    std::vector<uint32_t> LiveLines()
    {
        std::vector<uint32_t> out;
        for (uint32_t l = 1; l <= CurrentKmd->nIndex; ++l)
            if (const TObjectIndex* e = CurrentKmd->Entry(l); e->IsLive() && e->ObjType == otLine)
                out.push_back(l);
        return out;
    }
};

// The diagonals cross at (5, 5), so each line grows from two to three vertices, with the corner
// flag in the y of the new one. The second run meets the crossing at vertices that already exist
// and must add none. nIndex still equal to b shows that no object was created either.
TEST_F(InsertIntersections, CornerVerticesAtACrossingOnceAndNoMoreOnARerun)
{
    const uint32_t a = Line({IntersectionDlgAt(0, 0), IntersectionDlgAt(10, 10)}), b = Line({IntersectionDlgAt(0, 10), IntersectionDlgAt(10, 0)});
    Select({a, b});
    Run(0, CornerFlag, true);
    const std::vector<TPoint> wantA = {IntersectionDlgAt(0, 0), {IntersectionDlgAt(5, 5).x, IntersectionDlgAt(5, 5).y | CornerFlag}, IntersectionDlgAt(10, 10)};
    const std::vector<TPoint> wantB = {IntersectionDlgAt(0, 10), {IntersectionDlgAt(5, 5).x, IntersectionDlgAt(5, 5).y | CornerFlag}, IntersectionDlgAt(10, 0)};
    EXPECT_EQ(Points(a), wantA);
    EXPECT_EQ(Points(b), wantB);
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{a, b}));
    Run(0, CornerFlag, true);
    EXPECT_EQ(Points(a), wantA);
    EXPECT_EQ(Points(b), wantB);
    EXPECT_EQ(CurrentKmd->nIndex, b);
}

// A crossing close to an existing vertex uses that vertex instead of adding one beside it. An
// inner vertex takes the flag, but the first and last vertex of a line stay unflagged, and in all
// three cases the line keeps its three vertices.
TEST_F(InsertIntersections, ACrossingNearAVertexMarksItOnlyInside)
{
    struct Case {
        const char* what;
        std::vector<TPoint> other;   // crosses the line 0,0 - 5,0 - 10,0
        std::vector<TPoint> want;
    };
    // One step of 256 to the right of the inner vertex, x = 5.01 mm, so the crossing is near the
    // vertex but not on it.
    const TPoint nearInner = {IntersectionDlgAt(5, 0).x + 256, 0};
    const Case cases[] = {
        {"within 0.01 mm of the inner vertex", {{nearInner.x, -Mm}, {nearInner.x, Mm}},
         {IntersectionDlgAt(0, 0), {IntersectionDlgAt(5, 0).x, CornerFlag}, IntersectionDlgAt(10, 0)}},
        {"at the first vertex", {IntersectionDlgAt(0, -1), IntersectionDlgAt(0, 1)}, {IntersectionDlgAt(0, 0), IntersectionDlgAt(5, 0), IntersectionDlgAt(10, 0)}},
        {"at the last vertex", {IntersectionDlgAt(10, -1), IntersectionDlgAt(10, 1)}, {IntersectionDlgAt(0, 0), IntersectionDlgAt(5, 0), IntersectionDlgAt(10, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t a = Line({IntersectionDlgAt(0, 0), IntersectionDlgAt(5, 0), IntersectionDlgAt(10, 0)});
        const uint32_t b = AddObject(CurrentKmd, otLine, c.other);
        // The lines of the earlier cases are still on the map at the same place; selecting just
        // this pair keeps them out of the run.
        Select({a, b});
        Run(0, CornerFlag, false);
        EXPECT_EQ(Points(a), c.want);
    }
}

// Both lines are cut at (5, 5). Each original keeps its number and its first half, and the second
// halves become the new objects b + 1 and b + 2.
TEST_F(InsertIntersections, CuttingGivesFourSelectedPiecesAndOneUndoRestoresAll)
{
    const uint32_t a = Line({IntersectionDlgAt(0, 0), IntersectionDlgAt(10, 10)}), b = Line({IntersectionDlgAt(0, 10), IntersectionDlgAt(10, 0)});
    Select({a, b});
    Run(1, 0, true);
    // Has to hold before the pieces are read, since b + 1 and b + 2 exist only if both cuts were
    // made.
    ASSERT_EQ(CurrentKmd->nIndex, b + 2);
    EXPECT_EQ(Points(a), (std::vector<TPoint>{IntersectionDlgAt(0, 0), IntersectionDlgAt(5, 5)}));
    EXPECT_EQ(Points(b), (std::vector<TPoint>{IntersectionDlgAt(0, 10), IntersectionDlgAt(5, 5)}));
    std::vector<std::vector<TPoint>> pieces = {Points(b + 1), Points(b + 2)};
    // Which line's second half gets the lower number is left open, so the pieces are ordered by
    // the y of their last point, larger first: the one ending at (10, 10) comes before the one
    // ending at (10, 0).
    std::sort(pieces.begin(), pieces.end(), [](auto& p, auto& q) { return p.back().y > q.back().y; });
    EXPECT_EQ(pieces[0], (std::vector<TPoint>{IntersectionDlgAt(5, 5), IntersectionDlgAt(10, 10)}));
    EXPECT_EQ(pieces[1], (std::vector<TPoint>{IntersectionDlgAt(5, 5), IntersectionDlgAt(10, 0)}));
    std::vector<uint32_t> selected = Selected();
    EXPECT_EQ(selected, (std::vector<uint32_t>{a, b, b + 1, b + 2}));
    EXPECT_TRUE(Undo::UndoEnabled);
    // A single undo has to take back both cuts. The check after it lists live lines instead of
    // reading nIndex, so it doesn't depend on whether the removed pieces keep their index entries.
    Undo::MakeUndo();
    EXPECT_EQ(LiveLines(), (std::vector<uint32_t>{a, b}));
    EXPECT_EQ(Points(a), (std::vector<TPoint>{IntersectionDlgAt(0, 0), IntersectionDlgAt(10, 10)}));
    EXPECT_EQ(Points(b), (std::vector<TPoint>{IntersectionDlgAt(0, 10), IntersectionDlgAt(10, 0)}));
}

// The pairs a-b, a-c and b-c all cross at (5, 5), so three crossings found must still give one
// point object. The lines themselves get no vertex, and the new object stays out of the selection.
TEST_F(InsertIntersections, ThreeLinesThroughOnePointGiveOneUnselectedPointObject)
{
    const uint32_t a = Line({IntersectionDlgAt(0, 0), IntersectionDlgAt(10, 10)}), b = Line({IntersectionDlgAt(0, 10), IntersectionDlgAt(10, 0)}), c = Line({IntersectionDlgAt(5, 0), IntersectionDlgAt(5, 10)});
    Select({a, b, c});
    Run(2, 0, true, 101000);
    const std::vector<uint32_t> points = PointObjects();
    // Stops the test here if nothing was created, because points[0] is read next.
    ASSERT_EQ(points.size(), 1u);
    const TZelkObject p = Stored(points[0]);
    EXPECT_EQ(Pure(p.Poly[0]), IntersectionDlgAt(5, 5));
    EXPECT_EQ(p.Sym, 101000);
    EXPECT_EQ(Points(a).size(), 2u);
    EXPECT_EQ(Points(c).size(), 2u);
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{a, b, c}));
    Undo::MakeUndo();
    EXPECT_TRUE(PointObjects().empty());
}

TEST_F(InsertIntersections, EndsThatStopShortCountOnlyWithTouch)
{
    // b's end stops 0.01 mm left of the diagonal a, the segments' boxes touching:
    // a gets the vertex, b's end stays.
    struct Case {
        // Without touch, a keeps its two vertices. With it, the end of b at (4.99, 5) counts as
        // reaching the diagonal at (5, 5) and a gets a third.
        bool touch;
        size_t vertices;
    };
    for (const Case c : {Case{false, 2}, Case{true, 3}}) {
        SCOPED_TRACE(c.touch);
        const uint32_t a = Line({IntersectionDlgAt(0, 10), IntersectionDlgAt(10, 0)});
        const uint32_t b = Line({IntersectionDlgAt(2, 5), {IntersectionDlgAt(5, 0).x - 256, IntersectionDlgAt(0, 5).y}});
        Select({a, b});
        Run(0, 0, c.touch);
        EXPECT_EQ(Points(a).size(), c.vertices);
        EXPECT_EQ(Points(b).size(), 2u);
    }
    // Ending exactly on the other line is a crossing either way.
    for (const bool touch : {false, true}) {
        // Placed at x = 20 to 25 mm, clear of the lines drawn above. The end of b lies exactly on
        // this line at (25, 5), so the vertex is expected for both values of touch.
        const uint32_t a = Line({IntersectionDlgAt(25, 0), IntersectionDlgAt(25, 10)});
        const uint32_t b = Line({IntersectionDlgAt(20, 2), IntersectionDlgAt(25, 5)});
        Select({a, b});
        Run(0, 0, touch);
        EXPECT_EQ(Points(a), (std::vector<TPoint>{IntersectionDlgAt(25, 0), IntersectionDlgAt(25, 5), IntersectionDlgAt(25, 10)})) << touch;
    }
}

// Two ends meeting at (5, 5) are an ordinary joint and give no point object, even with touch on.
// Once a third line ends there too, the place counts as a crossing and gets exactly one object.
TEST_F(InsertIntersections, TwoMeetingEndsAreNoCrossingButAThirdEndIs)
{
    const uint32_t a = Line({IntersectionDlgAt(0, 0), IntersectionDlgAt(5, 5)}), b = Line({IntersectionDlgAt(10, 0), IntersectionDlgAt(5, 5)});
    Select({a, b});
    Run(2, 0, true);
    EXPECT_TRUE(PointObjects().empty());
    const uint32_t c = Line({IntersectionDlgAt(5, 10), IntersectionDlgAt(5, 5)});
    // The first run left no point object behind, so the single one counted below comes from this
    // run.
    Select({a, b, c});
    Run(2, 0, true);
    ASSERT_EQ(PointObjects().size(), 1u);
    EXPECT_EQ(Pure(Stored(PointObjects()[0]).Poly[0]), IntersectionDlgAt(5, 5));
}

TEST_F(InsertIntersections, EscapeStopsAfterTheRowAndKeepsWhatWasDone)
{
    // Row 0 is a with b, then Escape: c and d are never crossed.
    const uint32_t a = Line({IntersectionDlgAt(0, 0), IntersectionDlgAt(10, 10)}), b = Line({IntersectionDlgAt(0, 10), IntersectionDlgAt(10, 0)});
    const uint32_t c = Line({IntersectionDlgAt(20, 0), IntersectionDlgAt(30, 10)}), d = Line({IntersectionDlgAt(20, 10), IntersectionDlgAt(30, 0)});
    Select({a, b, c, d});
    // A reference to the shared hooks: the assignment below takes effect for the whole process,
    // which is why the old hook is copied first.
    auto& hooks = LongWork::Hooks();
    const auto saved = hooks.TestAbort;
    // Acts as if Escape were pressed the first time the command asks for an abort.
    hooks.TestAbort = [] { UserAbort = true; };
    Run(0, 0, true);
    hooks.TestAbort = saved;
    // The hook leaves this global flag set, and a later command could take it for a new Escape, so
    // it is cleared before the results are checked.
    UserAbort = false;
    EXPECT_EQ(Points(a).size(), 3u);
    EXPECT_EQ(Points(b).size(), 3u);
    EXPECT_EQ(Points(c).size(), 2u);
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{a, b, c, d}));
    // The vertices inserted before the stop remain undoable, although the run was broken off.
    EXPECT_TRUE(Undo::UndoEnabled);
}

// The curve runs from (0, 0) to (10, 0) with control points at y = 5, so at t = 0.5 it is at x = 5
// and y = 3/8 * 5 + 3/8 * 5 = 3.75, where the vertical line meets it.
TEST_F(InsertIntersections, ACrossingOnACurveSplitsIt)
{
    const uint32_t a = AddObject(CurrentKmd, otLine,
                                 {IntersectionDlgAt(0, 0), {IntersectionDlgAt(0, 5).x | Bez1Flag, IntersectionDlgAt(0, 5).y}, {IntersectionDlgAt(10, 5).x | Bez2Flag, IntersectionDlgAt(10, 5).y},
                                  IntersectionDlgAt(10, 0)});
    const uint32_t b = Line({IntersectionDlgAt(5, -2), IntersectionDlgAt(5, 8)});
    Select({a, b});
    Run(0, 0, false);
    const std::vector<TPoint> p = Points(a);
    // A curve takes three coordinates after its start, so splitting one into two turns 4
    // coordinates into 7. Index 3 is the point the halves share, index 1 the first control point
    // of the first half and index 5 the second control point of the second.
    ASSERT_EQ(p.size(), 7u);
    EXPECT_TRUE(p[1].x & Bez1Flag);
    EXPECT_TRUE(p[5].x & Bez2Flag);
    // The split point is rounded to map units, so 0.01 mm is allowed in x and twice that in y.
    EXPECT_NEAR(Pure(p[3]).x, IntersectionDlgAt(5, 0).x, 256);
    EXPECT_NEAR(Pure(p[3]).y, IntersectionDlgAt(0, 3.75).y, 2 * 256);
    EXPECT_EQ(Points(b).size(), 3u);
}

// A line crossing a curve twice: one pass of a pair finds one crossing of a
// segment pair, and the crossing left behind the inserted vertices comes in
// the next pass, in either order of the pair.
TEST_F(InsertIntersections, ACurveCrossedTwiceGetsItsSecondCrossingInTheNextPass)
{
    const Intersection::TIntersectionSettings saved = Intersection::RunSettings;
    for (const bool curveFirst : {true, false}) {
        SCOPED_TRACE(curveFirst ? "curve first" : "line first");
        // The height of this curve is 15 * t * (1 - t) mm, which equals 2 at t of about 0.16 and
        // 0.84. The line at y = 2 therefore crosses it near x = 0.67 and x = 9.33.
        const uint32_t a = AddObject(CurrentKmd, otLine,
                                     {IntersectionDlgAt(0, 0), {IntersectionDlgAt(0, 5).x | Bez1Flag, IntersectionDlgAt(0, 5).y},
                                      {IntersectionDlgAt(10, 5).x | Bez2Flag, IntersectionDlgAt(10, 5).y}, IntersectionDlgAt(10, 0)});
        const uint32_t b = Line({IntersectionDlgAt(12, 2), IntersectionDlgAt(-2, 2)});
        // The command isn't run here, so the test itself puts the settings at their default
        // values.
        Intersection::RunSettings = {};
        TZelkObject first, second;
        EXPECT_TRUE(curveFirst ? Intersection::GetLineCrossPoints(first, second, a, b, true, false)
                               : Intersection::GetLineCrossPoints(first, second, b, a, true, false));
        // Two splits add three coordinates each, 4 to 7 to 10, while the straight line gains two
        // vertices. One crossing missed would leave 7 and 3.
        EXPECT_EQ(Points(a).size(), 10u);
        const std::vector<TPoint> line = Points(b);
        ASSERT_EQ(line.size(), 4u);
        EXPECT_NEAR(Pure(line[1]).y, IntersectionDlgAt(0, 2).y, 256);
        EXPECT_NEAR(Pure(line[2]).y, IntersectionDlgAt(0, 2).y, 256);
        // The line is drawn from right to left, so its new vertices must come in that order, the
        // one near 9.33 before the one near 0.67.
        EXPECT_GT(Pure(line[1]).x, Pure(line[2]).x);
    }
    Intersection::RunSettings = saved;
}

// The first segment, (0, 0) to (10, 10), and the third, (10, 0) to (0, 10), cross at (5, 5). The
// same flagged vertex is therefore expected twice, at indexes 1 and 4, and four vertices become
// six. One selected line is enough to enable the command.
TEST_F(InsertIntersections, ALineCrossingItselfGetsAVertexOnBothSegments)
{
    const uint32_t a = Line({IntersectionDlgAt(0, 0), IntersectionDlgAt(10, 10), IntersectionDlgAt(10, 0), IntersectionDlgAt(0, 10)});
    Select({a});
    ASSERT_TRUE(Intersection::IsFunctionEnabled());
    Run(0, DashFlag, true);
    const TPoint x = {IntersectionDlgAt(5, 5).x, IntersectionDlgAt(5, 5).y | DashFlag};
    EXPECT_EQ(Points(a), (std::vector<TPoint>{IntersectionDlgAt(0, 0), x, IntersectionDlgAt(10, 10), IntersectionDlgAt(10, 0), x, IntersectionDlgAt(0, 10)}));
}

TEST_F(InsertIntersections, TheDialogStoresItsSettingsWhicheverButtonClosesIt)
{
    const uint32_t a = Line({IntersectionDlgAt(0, 0), IntersectionDlgAt(10, 10)}), b = Line({IntersectionDlgAt(0, 10), IntersectionDlgAt(10, 0)});
    Select({a, b});
    // With no stored fields the dialog opens on its defaults: vertices to be inserted, the vertex
    // types enabled and touching objects included.
    CurrentKmd->IntersectionPar.clear();
    bool firstShow = true, touchShown = false, vertexShown = false;
    int help = 0;
    // Called in place of showing the dialog. The cast holds because the intersection dialog is the
    // one this command opens.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TIntersectionDlg&>(d);
        if (firstShow) {
            touchShown = dlg.IncludeTouchingObjectsB->isChecked();
            vertexShown = dlg.InsertVertexRb->isChecked() && dlg.PointTypeGroup->isEnabled();
        }
        help = dlg.HelpContext;
        dlg.CutLineRb->setChecked(true);
        dlg.CornerVertexB->setChecked(true);
        dlg.IncludeTouchingObjectsB->setChecked(false);
        // Cancel after changing the controls: the new settings must be stored all the same, but no
        // line may be cut.
        return int(Platform::IDCANCEL);
    });
    IntersectionDlg().Command();
    EXPECT_TRUE(touchShown);
    EXPECT_TRUE(vertexShown);
    EXPECT_EQ(help, 1220);
    const QString& ps = CurrentKmd->IntersectionPar;
    // Each default differs from the value expected, so a field that was never written fails the
    // check instead of passing by chance.
    EXPECT_EQ(GetIntField(ps, QLatin1Char('a'), -1), 1);
    EXPECT_EQ(GetIntField(ps, QLatin1Char('v'), -1), int(CornerFlag));
    EXPECT_FALSE(GetBoolField(ps, QLatin1Char('t'), true));
    EXPECT_EQ(CurrentKmd->nIndex, b);
    EXPECT_EQ(Points(a).size(), 2u);
    // The next showing offers what was stored; OK runs it.
    bool cutShown = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TIntersectionDlg&>(d);
        // Cutting inserts no vertex, so the group of vertex types is disabled while that action is
        // chosen.
        cutShown = dlg.CutLineRb->isChecked() && !dlg.PointTypeGroup->isEnabled()
            && !dlg.IncludeTouchingObjectsB->isChecked();
        return int(Platform::IDOK);
    });
    IntersectionDlg().Command();
    EXPECT_TRUE(cutShown);
    // OK cuts both lines once at (5, 5), which adds two pieces.
    EXPECT_EQ(CurrentKmd->nIndex, b + 2);
}

TEST_F(InsertIntersections, APointObjectIsRefusedWithoutASymbol)
{
    const uint32_t a = Line({IntersectionDlgAt(0, 0), IntersectionDlgAt(10, 10)}), b = Line({IntersectionDlgAt(0, 10), IntersectionDlgAt(10, 0)});
    Select({a, b});
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TIntersectionDlg&>(d);
        dlg.AddPointObjectRb->setChecked(true);
        // An index of -1 leaves no symbol chosen, and the close query must then refuse. The
        // answerer returns OK even so, and the command must still create nothing.
        dlg.IntersectionPointSymbolSelector->SetItemIndex(-1);
        EXPECT_FALSE(dlg.FormCloseQuery());
        return int(Platform::IDOK);
    });
    IntersectionDlg().Command();
    EXPECT_TRUE(PointObjects().empty());
    EXPECT_EQ(Points(a).size(), 2u);
}

TEST_F(InsertIntersections, CollectedCrossingsOfTwoLinesAgreeWithShapely)
{
    QFile f(ZelkTest::FixturesFolder() + QStringLiteral("/geometry/crossings.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray pairs = QJsonDocument::fromJson(f.readAll()).object()[QStringLiteral("pairs")].toArray();
    // Unreadable JSON gives an empty array, and the loop below would then pass without comparing
    // anything.
    ASSERT_FALSE(pairs.isEmpty());
    auto line = [](const QJsonArray& points) {
        std::vector<TPoint> list;
        for (const QJsonValue& p : points)
            list.push_back({p.toArray()[0].toInt() * 256, p.toArray()[1].toInt() * 256});
        return AddObject(CurrentKmd, otLine, list);
    };
    for (const QJsonValue& v : pairs) {
        const QJsonObject o = v.toObject();
        const uint32_t a = line(o[QStringLiteral("a")].toArray()), b = line(o[QStringLiteral("b")].toArray());
        const TZelkObject oldA = Stored(a);
        std::vector<TPoint> found;
        TZelkObject A, B;
        // Called so that crossings are only reported to the callback and nothing is inserted; the
        // check on nItem at the end of the loop confirms it for the first line.
        const bool any = Intersection::GetLineCrossPoints(A, B, a, b, false, false,
                                                          [&](TPoint p, uint32_t) { found.push_back(p); });
        const QJsonArray want = o[QStringLiteral("crossings")].toArray();
        // Prints the whole pair with a failure, so the case can be found in the fixture.
        SCOPED_TRACE(QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(any, !want.isEmpty());
        ASSERT_EQ(found.size(), size_t(want.size()));
        for (const QJsonValue& w : want) {
            // Expected crossings are fractions of a fixture unit and are scaled without rounding,
            // while the found ones are whole map units. A difference of one fixture unit, 256, is
            // accepted in x and in y.
            const double wx = w.toArray()[0].toDouble() * 256, wy = w.toArray()[1].toDouble() * 256;
            const bool matched = std::any_of(found.begin(), found.end(), [&](TPoint p) {
                return std::abs(p.x - wx) <= 256 && std::abs(p.y - wy) <= 256;
            });
            EXPECT_TRUE(matched) << wx / 256 << " " << wy / 256;
        }
        EXPECT_EQ(Stored(a).nItem, oldA.nItem);
    }
}

}
