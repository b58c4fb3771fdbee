// Cut area and reshape driven through the curve tool's straight clicks on the
// document window, with shapely (when installed) as the oracle of the pieces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "shell/Commands.h"
#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "languages/Strings.h"
#include "render/RasterBuffers.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "tools/CurveToolFixture.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "tools/CutArea.h"
#include "tools/DrCurve.h"
#include "tools/DrawServices.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/ReshapeObject.h"
#include "window/SelectionCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// Simulated mouse clicks draw a square or a line, the curve tool is restarted with the cut or
// reshape purpose, and a second set of clicks gives the cutting or reshaping line. A cut is
// finished by TerminateLine and a reshape by closing the tool, so the two need different endings.
// The tests then read the stored objects back by index and compare vertex counts, areas and
// selection. Where a Python with shapely is found, the rings are also written as WKT and checked
// by a separate process; otherwise that step is skipped.
class CutReshape : public TCurveToolFixture {
protected:
    // Straight-line mode makes each plain click a vertex. Automatic joining is off so that line
    // ends stay where they were clicked; the one test about joining turns it on itself.
    void Configure() override
    {
        AutoJoin = false;
        CurveModeChangeToStraightLineMode = true;
    }
    void InstallTools() override
    {
        CutArea::Install();
        ReshapeObject::Install();
    }
    // Keep this paired with InstallTools: a tool installed there needs its removal here.
    void UninstallTools() override
    {
        CutArea::Uninstall();
        ReshapeObject::Uninstall();
    }

public:
    // The move without a button comes first, so the tool has seen the cursor at p before the
    // press. Press and release share the point, which makes a click and not a drag.
    void Click(QPoint p)
    {
        QWidget* w = Child->WorkWin;
        QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(w, &move);
        QTest::mousePress(w, Qt::LeftButton, {}, p);
        QTest::mouseRelease(w, Qt::LeftButton, {}, p);
    }
    void Draw(std::initializer_list<QPoint> clicks)
    {
        for (QPoint p : clicks)
            Click(p);
        DrCurve::TerminateLine();
    }
    // Reshape ends as the tool closes: it asks whether the line ends on the object.
    void Reshape(std::initializer_list<QPoint> clicks)
    {
        for (QPoint p : clicks)
            Click(p);
        DrCurve::DrCurveClose();
    }
    // The rectangular area of the tests, 340 × 180 pixels, selected.
    uint32_t Square()
    {
        UseSymbol(otArea);
        Draw({{40, 40}, {380, 40}, {380, 220}, {40, 220}});
        // The object just drawn takes the last index, so nIndex names the square.
        return CurrentKmd->nIndex;
    }
};

// A ring of an object as WKT coordinates, in millimetres (straight segments only).
QString Ring(const TZelkObject& o, uint32_t from, uint32_t to)
{
    QStringList pts;
    // The range is half open and must hold at least one point, since pts.first() is read below.
    // The mask strips the flag bits kept in the same word as the coordinate. There are 25600 units
    // to the millimetre, so 51200 is written as 2.0000.
    for (uint32_t i = from; i < to; ++i)
        pts << QStringLiteral("%1 %2").arg((o.Poly[i].x & CoordinateMask) / 25600.0, 0, 'f', 4)
                   .arg((o.Poly[i].y & CoordinateMask) / 25600.0, 0, 'f', 4);
    // WKT wants a ring to end on its first point. An object that already repeats its first point,
    // as a reshaped area does, just gets that point once more.
    pts << pts.first();
    return QLatin1Char('(') + pts.join(QLatin1Char(',')) + QLatin1Char(')');
}
QString Polygon(const TZelkObject& o)
{
    QStringList rings;
    uint32_t a = 0;
    // A point with HoleFlag in y opens a new ring. The search starts at a + 1, so the flag on a
    // ring's own first point does not end it and the loop always advances. With six points and the
    // flag on point 3, the rings are 0 to 2 and 3 to 5.
    while (a < o.nItem) {
        uint32_t b = a + 1;
        while (b < o.nItem && !(o.Poly[b].y & HoleFlag))
            ++b;
        rings << Ring(o, a, b);
        a = b;
    }
    return QStringLiteral("POLYGON(") + rings.join(QLatin1Char(',')) + QLatin1Char(')');
}

// A python3 with shapely, or none.
QString ShapelyPython()
{
    // The python3 on the search path is tried before the fixed path, and a candidate that cannot
    // import shapely does not stop the search. An empty result tells the callers to skip the
    // check.
    for (const QString& candidate : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        const QString exe = candidate.startsWith(QLatin1Char('/')) ? candidate : QStandardPaths::findExecutable(candidate);
        if (exe.isEmpty())
            continue;
        QProcess p;
        p.start(exe, {QStringLiteral("-c"), QStringLiteral("import shapely.wkt")});
        // A program that fails to start or runs past the wait counts as unsuitable, just like a
        // failed import, which gives a nonzero exit code.
        if (p.waitForFinished(ZelkTest::WaitMs) && p.exitCode() == 0)
            return exe;
    }
    return QString();
}

// Runs a shapely script with the WKT texts as w[0], w[1], …; its printed answer.
QString Shapely(const QString& python, const QStringList& wkt, const QString& script)
{
    // The texts become a Python list, for two of them w=[loads('A'),loads('B'),]; Python accepts
    // the trailing comma. The WKT is put between single quotes, so it must not contain one.
    QString code = QStringLiteral("import shapely.wkt\nw=[");
    for (const QString& t : wkt)
        code += QStringLiteral("shapely.wkt.loads('%1'),").arg(t);
    code += QStringLiteral("]\n") + script;
    QProcess p;
    p.start(python, {QStringLiteral("-c"), code});
    p.waitForFinished(ZelkTest::WaitMs);
    // Error output is appended to the answer, so a script that fails shows its message in the
    // failed comparison instead of an empty string.
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed() + QString::fromLatin1(p.readAllStandardError()).trimmed();
}

TEST_F(CutReshape, ASquareCutInHalves)
{
    const uint32_t l = Square();
    const TZelkObject original = Stored(l);
    ASSERT_EQ(original.nItem, 4u);
    struct Case {
        const char* what;
        std::vector<QPoint> cut;
    };
    // The first cut gives two halves of 170 by 180 pixels. The second bends at (200, 130) and ends
    // 40 pixels below the lower edge, so it crosses that edge near x 207 and leaves about 48
    // percent of the area on the left.
    const Case cases[] = {
        {"edge to edge", {{210, 40}, {210, 220}}},
        {"past the outline", {{210, 40}, {200, 130}, {210, 260}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Put the square back as it was.
        for (uint32_t k = l + 1; k <= CurrentKmd->nIndex; ++k)
            CurrentKmd->DeleteObject(k);
        // SaveObject takes its data from LMain, so the original is copied there before it is
        // written back to index l.
        LMain.CopyFrom(original);
        ASSERT_TRUE(CurrentKmd->SaveObject(l, true, true));
        ObjectIteration::DeselectAllObjects();
        ObjectIteration::SelectSingleObject(l);
        CurrentKmd->GetObject(l, LMain, false);
        // Read again in each pass, after the pieces of the pass before are deleted, so the count
        // below does not depend on whether deleting lowers nIndex.
        const uint32_t before = CurrentKmd->nIndex;
        Restart(DrawTool::pCutArea);
        for (QPoint p : c.cut)
            Click(p);
        DrCurve::TerminateLine();
        ASSERT_EQ(CurrentKmd->nIndex, before + 1);
        const TZelkObject first = Stored(l), second = Stored(before + 1);
        EXPECT_EQ(second.Sym, original.Sym);
        const double a0 = std::fabs(original.GetAreaSize());
        const double a1 = std::fabs(first.GetAreaSize()), a2 = std::fabs(second.GetAreaSize());
        // Nothing may be lost or counted twice: the two areas add up to the original within a
        // millionth. The 0.4 bounds then rule out a sliver beside a nearly whole square.
        EXPECT_NEAR(a1 + a2, a0, a0 * 1e-6);
        EXPECT_GT(a1, a0 * 0.4);
        EXPECT_GT(a2, a0 * 0.4);
        // The smaller piece (the second on a tie) is the one selected.
        EXPECT_EQ(SelectedObjectCount, 1u);
        EXPECT_EQ(SingleSelectedObject, a1 < a2 ? l : before + 1);
        const QString python = ShapelyPython();
        if (python.isEmpty())
            continue;
        // The symmetric difference shows that the pieces together cover the square and nothing
        // else. The sum of the areas shows that they do not overlap, which the union alone would
        // hide.
        EXPECT_EQ(Shapely(python, {Polygon(original), Polygon(first), Polygon(second)},
                          QStringLiteral("u=w[1].union(w[2])\n"
                                         "print(w[1].is_valid and w[2].is_valid and u.symmetric_difference(w[0]).area < 1e-6"
                                         " and abs(w[1].area+w[2].area-w[0].area) < 1e-6)")),
                  QStringLiteral("True"));
    }
}

// The line runs into the square and returns to the same point on the upper edge. It does not
// divide the outline, so no second object may be appended.
TEST_F(CutReshape, ACutEndingAtItsStartMakesOnePiece)
{
    const uint32_t l = Square();
    Restart(DrawTool::pCutArea);
    Draw({{210, 40}, {250, 150}, {210, 40}});
    EXPECT_EQ(CurrentKmd->nIndex, l);
}

// The cut or reshape line is no object of its own: automatic joining would
// close a line whose end comes back near its start onto that start.
TEST_F(CutReshape, CutAndReshapeLinesAreNotJoined)
{
    const int32_t savedTolerance = JoinTolerance;
    AutoJoin = true;
    JoinTolerance = 100;
    const std::vector<QPoint> line = {{100, 40}, {150, 120}, {250, 120}, {102, 40}};
    // The ends lie 2 pixels apart. They must be within the join tolerance, scaled by 256 to
    // coordinate units, or joining would not come into play and the test would prove nothing.
    ASSERT_LT(Map(line.back()).x - Map(line.front()).x, JoinTolerance * 256);
    for (const int32_t purpose : {DrawTool::pCutArea, DrawTool::pReshape}) {
        SCOPED_TRACE(purpose);
        // Both purposes start from a document without live objects, so the result of the cut
        // cannot disturb the reshape.
        for (uint32_t k = 1; k <= CurrentKmd->nIndex; ++k)
            CurrentKmd->DeleteObject(k);
        const uint32_t l = Square();
        const uint32_t before = CurrentKmd->nIndex;
        Restart(purpose);
        for (QPoint p : line)
            Click(p);
        if (purpose == DrawTool::pCutArea) {
            DrCurve::TerminateLine();
            // A line joined onto its own start would be a cut ending where it began, which makes
            // no second piece. One more object shows that the ends stayed apart.
            EXPECT_EQ(CurrentKmd->nIndex, before + 1);
        } else {
            DrCurve::DrCurveClose();
            const TZelkObject o = Stored(l);
            bool drawnEnd = false;
            // Both ends of the drawn line lie on y 40 and differ only in x, so x alone is searched
            // for the end as it was clicked.
            for (uint32_t k = 0; k < o.nItem; ++k)
                drawnEnd = drawnEnd || std::abs((o.Poly[k].x & CoordinateMask) - Map(line.back()).x) <= 512;
            EXPECT_TRUE(drawnEnd);
        }
    }
    JoinTolerance = savedTolerance;
}

TEST_F(CutReshape, ACutStartingInsideIsRefused)
{
    const uint32_t l = Square();
    const TZelkObject original = Stored(l);
    Restart(DrawTool::pCutArea);
    // Earlier boxes are cleared so that the first one recorded is the answer to this click. The
    // point (200, 130) lies well within the square, away from its outline.
    ZelkTest::ResetBoxes();
    Click({200, 130});
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_CutAreaMsg);
    EXPECT_EQ(CurrentKmd->nIndex, l);
    EXPECT_EQ(Stored(l).nItem, original.nItem);
}

TEST_F(CutReshape, ALineReshapedEitherWay)
{
    UseSymbol(otLine);
    // The vertices at x 140 and 260 lie between the reshape ends at 90 and 320, so both are
    // replaced: four vertices less two, plus the three clicked, gives five.
    Draw({{40, 200}, {140, 200}, {260, 200}, {380, 200}});
    const uint32_t l = CurrentKmd->nIndex;
    const TZelkObject original = Stored(l);
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards);
        LMain.CopyFrom(original);
        ASSERT_TRUE(CurrentKmd->SaveObject(l, true, true));
        ObjectIteration::DeselectAllObjects();
        ObjectIteration::SelectSingleObject(l);
        CurrentKmd->GetObject(l, LMain, false);
        Restart(DrawTool::pReshape);
        if (backwards)
            Reshape({{320, 200}, {200, 100}, {90, 200}});
        else
            Reshape({{90, 200}, {200, 100}, {320, 200}});
        const TZelkObject o = Stored(l);
        // A, S, the drawn vertex, E, D.
        ASSERT_EQ(o.nItem, 5u);
        // The outer ends must come through bit for bit, while the new points are allowed 512
        // units. The same order is expected for both directions: a reshape line drawn backwards
        // must not turn the object round.
        EXPECT_EQ(o.Poly[0] , original.Poly[0]);
        EXPECT_NEAR(o.Poly[1].x, Map({90, 200}).x, 512);
        EXPECT_NEAR(o.Poly[2].y, Map({200, 100}).y, 512);
        EXPECT_NEAR(o.Poly[3].x, Map({320, 200}).x, 512);
        EXPECT_EQ(o.Poly[4], original.Poly[3]);
    }
}

TEST_F(CutReshape, ASquareReshapedOnOneSide)
{
    const uint32_t l = Square();
    const TZelkObject original = Stored(l);
    Restart(DrawTool::pReshape);
    Reshape({{100, 40}, {200, 10}, {300, 40}});
    const TZelkObject o = Stored(l);
    // Every corner stays, the ring is closed and the bump added.
    for (uint32_t k = 0; k < original.nItem; ++k) {
        uint32_t at = 0;
        EXPECT_TRUE(o.PointExists(original.Poly[k], at)) << k;
    }
    // The reshaped ring repeats its first point at the end, unlike the square as drawn, which has
    // just its four corners.
    EXPECT_EQ(o.Poly[0], o.Poly[o.nItem - 1]);
    // The bump is a triangle with a base of 200 and a height of 30 pixels, so 3000 square pixels
    // beside the square's 61200. It lies outside the upper edge and therefore adds to the area.
    // Its sign depends on the axis directions, hence the absolute value below.
    const double bump = 0.5 * (Map({300, 40}).x - Map({100, 40}).x) / 256.0 * (Map({200, 10}).y - Map({100, 40}).y) / 256.0;
    EXPECT_NEAR(std::fabs(o.GetAreaSize()), std::fabs(original.GetAreaSize()) + std::fabs(bump),
                std::fabs(bump) * 0.05);
    const QString python = ShapelyPython();
    if (!python.isEmpty()) {
        EXPECT_EQ(Shapely(python, {Polygon(o)}, QStringLiteral("print(w[0].is_valid)")), QStringLiteral("True"));
    }
}

TEST_F(CutReshape, AReshapeEndingOffTheObjectAsks)
{
    UseSymbol(otLine);
    Draw({{40, 200}, {380, 200}});
    const uint32_t l = CurrentKmd->nIndex;
    const TZelkObject original = Stored(l);
    Restart(DrawTool::pReshape);
    // The answer has to be queued before the reshape, because the question comes up while the tool
    // closes. The last click is 80 pixels off the line, and No must leave the two vertices as they
    // were.
    ZelkTest::QueueAnswers({Platform::IDNO});
    Reshape({{100, 200}, {200, 100}, {250, 120}});
    EXPECT_EQ(Stored(l).nItem, original.nItem);
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    // The Yes/No question ends with the continue question.
    EXPECT_TRUE(ZelkTest::ShownBoxes().back().Request.Text.endsWith(s_Continue + QLatin1Char('?')));
}

}
