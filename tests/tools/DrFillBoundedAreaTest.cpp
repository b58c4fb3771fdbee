// The fill-bounded-area tool driven by clicks in a document window: the
// stored object against shapely's polygonize of the bounding centre lines,
// its undo, the messages, the bounding-features image and its tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <QJsonArray>
#include <QKeyEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "course/ExtractFeaturesFromRaster.h"
#include "languages/Strings.h"
#include "support/SymbolRecordBuilder.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/Symbols.h"
#include "tools/DrFillBoundedArea.h"
#include "tools/PythonOracle.h"
#include "tools/ToolTestObjects.h"
#include "support/TestSupport.h"

using Calc::TBooleanImageArray;
using Calc::TByteImageArray;

namespace {

using ZelkTest::Mm;

// Rounds to the nearest map unit, then clears the bits outside CoordinateMask. Flags such as
// HoleFlag and CornerFlag share the coordinate word, so a point built here compares equal to a
// stored one only after that has gone through DrFillBoundedAreaPure.
TPoint DrFillBoundedAreaP(double x, double y) {
    return {int32_t(std::lround(x * Mm)) & CoordinateMask, int32_t(std::lround(y * Mm)) & CoordinateMask};
}
TPoint DrFillBoundedAreaPure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

constexpr int32_t AreaSym = 401000;
constexpr int32_t DrFillBoundedAreaLineSym = 506000;
constexpr int32_t PointSym = 501000;
constexpr int32_t DottedSym = 305000;

// The polygon of polygonize (centre lines noded with the view rectangle) that
// holds the click, and its Hausdorff distance to the stored area, in mm; -1
// when none holds it; NaN when shapely cannot be run.
double OracleDistance(const std::vector<std::vector<TPoint>>& lines, const LRect& rc, TPoint click,
                      const TZelkObject& result) {
    // Millimetres go to Python with the flag bits masked off; a flag left in y would shift the
    // point. The distance that comes back is therefore in millimetres too.
    auto pt = [](TPoint p) { return QJsonArray{(p.x & CoordinateMask) / double(Mm), (p.y & CoordinateMask) / double(Mm)}; };
    QJsonArray ls;
    for (const auto& l : lines) {
        QJsonArray a;
        for (TPoint p : l)
            a.append(pt(p));
        ls.append(a);
    }
    // Poly is read up to nItem, the object's own point count, and not by the size of the vector.
    QJsonArray res;
    for (uint32_t i = 0; i < result.nItem; ++i)
        res.append(pt(result.Poly[i]));
    QJsonObject o;
    o["lines"] = ls;
    o["rect"] = QJsonArray{rc.x1 / double(Mm), rc.y1 / double(Mm), rc.x2 / double(Mm), rc.y2 / double(Mm)};
    o["click"] = pt(click);
    o["result"] = res;
    // unary_union cuts the lines at their crossings, which polygonize needs because it builds
    // faces only from lines that meet at end points. The outline of the view rectangle goes in as
    // one more line, so a region open to the edge still closes. A click exactly on a line lies in
    // no face and gives -1.
    const char* script = R"(
import sys, json
from shapely.geometry import LineString, Point, Polygon, box
from shapely.ops import unary_union, polygonize
d = json.loads(sys.stdin.read())
lines = [LineString(l) for l in d['lines']] + [box(*d['rect']).exterior]
click = Point(d['click'])
held = [p for p in polygonize(unary_union(lines)) if p.contains(click)]
print(held[0].hausdorff_distance(Polygon(d['result'])) if held else -1)
)";
    const std::optional<QString> out = ToolTests::RunPythonOracle(script, QJsonDocument(o).toJson(QJsonDocument::Compact));
    // NaN keeps a run that did not happen apart from -1: ExpectOracle skips on the first and fails
    // on the second.
    return out ? out->toDouble() : std::nan("");
}

// Fixture for the tool on a real document window. A test draws with Line, which also records the
// points in Lines, then calls Show to set the view and start the tool, and FillAt to click;
// ExpectOracle judges the result against Lines. A test that stores an object in another way must
// fill Lines itself.
class FillBoundedArea : public ZelkTest::TWorkWindowFixture {
protected:
    void AddObjects(TKmd* kmd) override {
        AddSymbol(kmd, [](ZelkTest::TSymbolRecordBuilder& b) {
            b.As<TAreaSym>().FillOn = 1;
            b.As<TAreaSym>().FillColor = 1;
        }, stAreaSym, AreaSym);
        AddSymbol(kmd, [](ZelkTest::TSymbolRecordBuilder& b) {
            // Symbol sizes are in hundredths of a millimetre, so 25 is a line of 0.25 mm.
            b.As<TLineSym>().LineWidth = 25;
            b.As<TLineSym>().LineColor = 1;
        }, stLineSym, DrFillBoundedAreaLineSym);
        AddSymbol(kmd, [](ZelkTest::TSymbolRecordBuilder& b) {
            b.Add(ZelkTest::TSymbolElement{seDot, 1, 0, 40, {TPoint{0, 0}}});
        }, stPointSym, PointSym);
        // Dots of 0.4 mm every 1 mm, without a main line.
        AddSymbol(kmd, [](ZelkTest::TSymbolRecordBuilder& b) {
            b.As<TLineSym>().MainLength = 100;
            // One dot per MainLength of 100, that is 1 mm. LineWidth is not set here, so the dots
            // are all there is to follow.
            b.As<TLineSym>().nPrimSym = 1;
            b.Add(lgPrimary, ZelkTest::TSymbolElement{seDot, 1, 0, 40, {TPoint{0, 0}}});
        }, stLineSym, DottedSym);
    }
    // Lets set fill in a fresh record of type otp before it is appended, and expects the append to
    // report the same number. ASSERT_EQ needs a void function and leaves only this one, so after a
    // failure the remaining symbols are still added.
    template <class F> static void AddSymbol(TKmd* kmd, F set, uint8_t otp, int32_t num) {
        ZelkTest::TSymbolRecordBuilder b(otp, num);
        set(b);
        ASSERT_EQ(ToolTests::AppendBuiltSymbol(kmd, b), num);
        kmd->Symbols->SymIndex = -1;
    }
    void SetUp() override {
        // The base set-up has to run first, because Activate works on CurrentKmd.
        ZelkTest::TWorkWindowFixture::SetUp();
        DrFillBoundedArea::Install();
        SavedTolerance = SelectToleranceZelk;
        Activate(AreaSym);
    }
    void TearDown() override {
        // Both are globals of the tool and outlive the fixture. Without the reset, a test that
        // sets an image file, or presses without releasing, would carry its state into the next
        // one.
        DrFillBoundedArea::BoundingFeaturesImageFile.clear();
        DrFillBoundedArea::FillPressed = 0;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    void Activate(int32_t sym) { CurrentKmd->Symbols->ActSym = CurrentKmd->Symbols->FindSymbol(sym); }
    // The view centred on c at the zoom, and the tool started.
    void Show(TPoint c, double zoom = 4) {
        // The default zoom of 4 is accepted by the tool, while 3.9 is refused in
        // EachRefusalShowsItsMessageAndChangesNothing.
        CurrentKmd->View->Zoom = zoom;
        CurrentKmd->View->Offset = c;
        Work::ScaleActWork();
        Child->WorkWin->update();
        Settle();
        // The running work mode is closed before mode 52 is entered by hand through the Init of
        // its tool entry. The assertion on ActTool shows that the tool really took over; if it
        // fails, only Show is left and the test goes on.
        Work::CloseWorkMode();
        WorkMode = 52;
        Work::Tools()[52].Init(0, false);
        ASSERT_EQ(ActTool, 52);
        // Taken again once the tool has started, so that the checks after a click compare with the
        // value in force just before it.
        SavedTolerance = SelectToleranceZelk;
    }
    uint32_t Line(const std::vector<TPoint>& points, int32_t sym = symGraphicObject, int16_t width = 50) {
        // LMain is the shared work object. AppendObject gets no points as arguments, so LMain has
        // to be complete, with colour and width, before the call.
        LMain.Init(sym, otLine, 0, 0);
        for (const TPoint& p : points)
            LMain.AddPoint(p);
        LMain.Col = 1;
        LMain.LineWidth = width;
        EXPECT_TRUE(CurrentKmd->AppendObject(0, 0, 1, true, true));
        // Kept as drawn, in map units, for the oracle. A test whose line is closed by the tool has
        // to replace this entry with the closed ring.
        Lines.push_back(points);
        // Objects are numbered from 1 and a new one goes to the end, so nIndex is now the number
        // of this line.
        return CurrentKmd->nIndex;
    }
    void Click(TPoint p) {
        // The point becomes a whole screen pixel, so the tool may see a position slightly off p.
        // Click points need some distance from the lines they are not meant to hit.
        const QPoint px = Pixel(p);
        Press(px);
        Release(px);
        Settle();
    }
    // Every stored object, for the check that nothing else changed.
    std::vector<std::vector<TPoint>> Snapshot() {
        std::vector<std::vector<TPoint>> all;
        for (uint32_t l = 1; l <= CurrentKmd->nIndex; ++l) {
            TZelkObject o;
            // GetObjectIndex has to come first, since it loads the MainObjectIndex that IsLive
            // then looks at. Entries that are not live are passed over, so an object taken away by
            // undo drops out even if its index entry stays.
            if (!CurrentKmd->GetObjectIndex(l, false) || !MainObjectIndex.IsLive() || !CurrentKmd->GetObject(l, o, false))
                continue;
            // The points are copied with their flags, so a changed corner or hole flag counts as a
            // change as well.
            all.emplace_back(o.Poly.begin(), o.Poly.begin() + o.nItem);
        }
        return all;
    }
    // One click stores one area of the active symbol, which undo takes away again.
    TZelkObject FillAt(TPoint click) {
        const auto before = Snapshot();
        const uint32_t n = CurrentKmd->nIndex;
        // Clears the boxes of earlier clicks, so what ShownBoxes holds afterwards comes from this
        // click alone.
        ZelkTest::ResetBoxes();
        Click(click);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << (ZelkTest::ShownBoxes().empty() ? std::string()
                                                            : ZelkTest::ShownBoxes()[0].Request.Text.toStdString());
        EXPECT_EQ(CurrentKmd->nIndex, n + 1);
        TZelkObject o;
        // ASSERT macros cannot be used in a function that returns a value, hence this early
        // return. Going on without a new area would drop a wrong object from the snapshot and let
        // MakeUndo take back some earlier step.
        if (CurrentKmd->nIndex != n + 1)
            return o;
        EXPECT_TRUE(CurrentKmd->GetObject(n + 1, o, false));
        EXPECT_EQ(o.Sym, AreaSym);
        EXPECT_EQ(o.Otp, otArea);
        EXPECT_EQ(SingleSelectedObject, n + 1);
        EXPECT_TRUE(Undo::UndoEnabled);
        EXPECT_EQ(SelectToleranceZelk, SavedTolerance);
        auto after = Snapshot();
        // The new area has the highest number and so is the last entry; without it the list must
        // equal the one from before the click.
        after.pop_back();
        EXPECT_EQ(after, before);
        Undo::MakeUndo();
        EXPECT_EQ(Snapshot(), before);
        // This copy was read before the undo, so tests can examine the area although the document
        // no longer holds it.
        return o;
    }
    // Compares the stored area with the oracle's polygon, allowing half the line width plus 0.1
    // mm: 0.25 for a line of 0.5 mm gives a limit of 0.35 mm. GTEST_SKIP leaves only this helper
    // and the test would run on, so the call belongs at the end of a test.
    void ExpectOracle(const TZelkObject& o, TPoint click, double halfWidthMm) {
        const double d = OracleDistance(Lines, CurrentKmd->View->DrawingAreaZelk, click, o);
        if (std::isnan(d))
            GTEST_SKIP() << "python3 with shapely is not available";
        // Needs a check of its own, because -1 would pass the upper limit below.
        EXPECT_GE(d, 0) << "no polygon holds the click";
        EXPECT_LE(d, halfWidthMm + 0.1);
    }

    // The centre lines the oracle builds its polygons from. They have to describe the bounds as
    // the tool sees them, not necessarily as they were drawn.
    std::vector<std::vector<TPoint>> Lines;
    int32_t SavedTolerance = 0;
};

TEST_F(FillBoundedArea, ASquareOfFourLinesBecomesTheSquareWithCornersAtTheCrossings) {
    Line({DrFillBoundedAreaP(0, 0), DrFillBoundedAreaP(12, 0)});
    Line({DrFillBoundedAreaP(12, 0), DrFillBoundedAreaP(12, 10)});
    Line({DrFillBoundedAreaP(12, 10), DrFillBoundedAreaP(0, 10)});
    Line({DrFillBoundedAreaP(0, 10), DrFillBoundedAreaP(0, 0)});
    Show(DrFillBoundedAreaP(6, 5));
    const TZelkObject o = FillAt(DrFillBoundedAreaP(6, 5));
    // nItem is unsigned: for an empty object nItem - 1 would wrap round to a huge index further
    // down, so the test must end here.
    ASSERT_GE(o.nItem, 4u);
    // The corners are the lines' own end points, with corner flags.
    for (TPoint corner : {DrFillBoundedAreaP(0, 0), DrFillBoundedAreaP(12, 0), DrFillBoundedAreaP(12, 10), DrFillBoundedAreaP(0, 10)}) {
        bool found = false;
        // The first and last point of the ring may lack CornerFlag, since the outline starts and
        // ends there; a corner anywhere else has to carry it.
        for (uint32_t i = 0; i < o.nItem; ++i)
            found |= DrFillBoundedAreaPure(o.Poly[i]) == corner && (i == 0 || i + 1 == o.nItem || (o.Poly[i].y & CornerFlag));
        EXPECT_TRUE(found) << corner.x << " " << corner.y;
    }
    // The ring is stored closed, with its first point repeated at the end. Only the positions are
    // compared, as the flags of the two may differ.
    EXPECT_EQ(DrFillBoundedAreaPure(o.Poly[0]), DrFillBoundedAreaPure(o.Poly[o.nItem - 1]));
    ExpectOracle(o, DrFillBoundedAreaP(6, 5), 0.25);
}

TEST_F(FillBoundedArea, ALineThatPokesIntoTheRegionIsPassedBy) {
    Line({DrFillBoundedAreaP(0, 0), DrFillBoundedAreaP(12, 0)});
    Line({DrFillBoundedAreaP(12, 0), DrFillBoundedAreaP(12, 10)});
    Line({DrFillBoundedAreaP(12, 10), DrFillBoundedAreaP(0, 10)});
    Line({DrFillBoundedAreaP(0, 10), DrFillBoundedAreaP(0, 0)});
    // A spur from the right side that ends in the middle of the square. Polygonize leaves out
    // lines with a loose end, so the expected shape is the plain square. An outline running along
    // the spur would reach its tip at (7, 5), 5 mm from the nearest side and far over the limit of
    // 0.35 mm.
    Line({DrFillBoundedAreaP(12, 5), DrFillBoundedAreaP(7, 5)});
    Show(DrFillBoundedAreaP(6, 5));
    const TZelkObject o = FillAt(DrFillBoundedAreaP(3, 5));
    ExpectOracle(o, DrFillBoundedAreaP(3, 5), 0.25);
}

TEST_F(FillBoundedArea, ARegionOpenToTheViewsEdgeIsClosedByIt) {
    // Two lines across the whole view: the quadrant north-east of their crossing.
    Line({DrFillBoundedAreaP(-100, 0), DrFillBoundedAreaP(100, 0)});
    Line({DrFillBoundedAreaP(0, -100), DrFillBoundedAreaP(0, 100)});
    // The lines run past the view on both sides, so the quadrant is closed by the right and top
    // edges of the view. The oracle gets the same DrawingAreaZelk, which makes the result depend
    // on this centre and zoom.
    Show(DrFillBoundedAreaP(4, 4));
    const TZelkObject o = FillAt(DrFillBoundedAreaP(5, 5));
    ExpectOracle(o, DrFillBoundedAreaP(5, 5), 0.25);
}

TEST_F(FillBoundedArea, AHoleOfAnAreaBecomesTheHoleRing) {
    LMain.Init(symGraphicObject, otArea, 0, 0);
    for (TPoint p : {DrFillBoundedAreaP(0, 0), DrFillBoundedAreaP(20, 0), DrFillBoundedAreaP(20, 16), DrFillBoundedAreaP(0, 16), DrFillBoundedAreaP(0, 0)})
        LMain.AddPoint(p);
    const std::vector<TPoint> hole{DrFillBoundedAreaP(6, 4), DrFillBoundedAreaP(14, 4), DrFillBoundedAreaP(14, 12), DrFillBoundedAreaP(6, 12), DrFillBoundedAreaP(6, 4)};
    // The hole follows the outer ring in the same point list; HoleFlag on its first point marks
    // where the new ring begins.
    for (size_t i = 0; i < hole.size(); ++i)
        LMain.AddPoint(i == 0 ? TPoint{hole[i].x, hole[i].y | HoleFlag} : hole[i]);
    LMain.Col = 1;
    ASSERT_TRUE(CurrentKmd->AppendObject(0, 0, 1, true, true));
    Show(DrFillBoundedAreaP(10, 8));
    const TZelkObject o = FillAt(DrFillBoundedAreaP(10, 8));
    ASSERT_GE(o.nItem, 4u);
    for (uint32_t i = 0; i < o.nItem; ++i) {
        // In the new area this ring is the outer boundary, so the HoleFlag of the source must not
        // be copied along.
        EXPECT_FALSE(o.Poly[i].y & HoleFlag) << i;
        const TPoint p = DrFillBoundedAreaPure(o.Poly[i]);
        // The ring is expected point for point, with no tolerance: a vertex that is not one of the
        // hole's own points fails.
        EXPECT_TRUE(std::find(hole.begin(), hole.end(), p) != hole.end()) << i;
    }
    // The area was not drawn with Line, so its two rings are entered here. Polygonize makes two
    // faces of them, the band between the rings and the hole itself, and only the hole holds the
    // click.
    Lines = {{DrFillBoundedAreaP(0, 0), DrFillBoundedAreaP(20, 0), DrFillBoundedAreaP(20, 16), DrFillBoundedAreaP(0, 16), DrFillBoundedAreaP(0, 0)}, hole};
    ExpectOracle(o, DrFillBoundedAreaP(10, 8), 0);
}

TEST_F(FillBoundedArea, ADottedLineClosedInMemoryBoundsLikeARing) {
    // Its ends 0.8 mm apart, under 1.15 dot distances: closed before it is followed.
    Line({DrFillBoundedAreaP(0.8, 0), DrFillBoundedAreaP(10, 0), DrFillBoundedAreaP(10, 8), DrFillBoundedAreaP(0, 8), DrFillBoundedAreaP(0, 0)}, DottedSym, 0);
    Show(DrFillBoundedAreaP(5, 4));
    const TZelkObject o = FillAt(DrFillBoundedAreaP(5, 4));
    // Line recorded the open line, whose loose ends bound nothing for polygonize. The ring is
    // entered as the tool closes it: dots stand 1 mm apart, so gaps under 1.15 mm close, and this
    // one is 0.8 mm.
    Lines = {{DrFillBoundedAreaP(0.8, 0), DrFillBoundedAreaP(10, 0), DrFillBoundedAreaP(10, 8), DrFillBoundedAreaP(0, 8), DrFillBoundedAreaP(0, 0), DrFillBoundedAreaP(0.8, 0)}};
    ExpectOracle(o, DrFillBoundedAreaP(5, 4), 0.2);
}

TEST_F(FillBoundedArea, LinesThatStayApartAreJoinedStraightAcrossTheGap) {
    // Two wide lines 0.8 mm apart side by side: their images touch, their
    // centre lines never come within the tolerance; half crossings, no path across.
    Line({DrFillBoundedAreaP(0, 0), DrFillBoundedAreaP(10, 0)}, symGraphicObject, 100);
    // Both lines are 1 mm wide, so each reaches 0.5 mm to the side; together that is 1 mm against
    // a distance of 0.8 mm, and the images overlap between x = 9 and x = 10. The oracle is of no
    // use here, because the centre lines themselves leave the region open.
    Line({DrFillBoundedAreaP(9, 0.8), DrFillBoundedAreaP(20, 0.8)}, symGraphicObject, 100);
    Line({DrFillBoundedAreaP(20, 0.8), DrFillBoundedAreaP(20, 10), DrFillBoundedAreaP(0, 10), DrFillBoundedAreaP(0, 0)}, symGraphicObject, 100);
    Show(DrFillBoundedAreaP(10, 5));
    const TZelkObject o = FillAt(DrFillBoundedAreaP(10, 5));
    ASSERT_GE(o.nItem, 4u);
    // Shoelace sum over the closed ring. It gives twice the area, with a sign that depends on the
    // direction of the ring, hence fabs and the division by two. A jump at x = 9 would leave 191.2
    // square millimetres and one at x = 10 would leave 192; the expected 191.6 lies between them.
    double area = 0;
    for (uint32_t i = 0; i + 1 < o.nItem; ++i) {
        const TPoint a = DrFillBoundedAreaPure(o.Poly[i]), b = DrFillBoundedAreaPure(o.Poly[i + 1]);
        area += (double(a.x) / Mm) * (double(b.y) / Mm) - (double(b.x) / Mm) * (double(a.y) / Mm);
    }
    // About the 20 x 10 mm rectangle less the 0.8 mm step.
    EXPECT_NEAR(std::fabs(area) / 2, 200 - 0.8 * 10.5, 1.5);
    // Every vertex lies on a centre line: the gap is jumped, not followed.
    for (uint32_t i = 0; i < o.nItem; ++i) {
        const TPoint p = DrFillBoundedAreaPure(o.Poly[i]);
        // 64 map units are 0.0025 mm. onA is the lower line up to its end at x = 10, onB the upper
        // one from its start at x = 9, and onC the three remaining sides. A vertex inside the gap
        // matches none of them.
        const bool onA = std::abs(p.y) < 64 && p.x <= DrFillBoundedAreaP(10, 0).x + 64;
        const bool onB = std::abs(p.y - DrFillBoundedAreaP(0, 0.8).y) < 64 && p.x >= DrFillBoundedAreaP(9, 0).x - 64;
        const bool onC = std::abs(p.x - DrFillBoundedAreaP(20, 0).x) < 64 || std::abs(p.y - DrFillBoundedAreaP(0, 10).y) < 64 || std::abs(p.x) < 64;
        EXPECT_TRUE(onA || onB || onC) << i << ": " << p.x / double(Mm) << " " << p.y / double(Mm);
    }
}

TEST_F(FillBoundedArea, EachRefusalShowsItsMessageAndChangesNothing) {
    struct Case {
        const char* what;
        double zoom;
        int32_t sym;
        bool objects;
        TPoint click;
        QString text;
    };
    // The order matters: the first case draws the triangle and the later ones reuse it. The last
    // case does not delete it but moves the view to (500, 500), where nothing is in sight. The
    // texts are only searched for inside the message, so a part is enough.
    const Case cases[] = {
        {"zoom below 4", 3.9, AreaSym, true, DrFillBoundedAreaP(6, 5), QStringLiteral("4")},
        {"a point symbol", 4, PointSym, true, DrFillBoundedAreaP(6, 5),
         QStringLiteral("Please select a line or area symbol before clicking into the map.")},
        {"a click on a line", 4, AreaSym, true, DrFillBoundedAreaP(6, 0), s_DrFillBoundedAreaClickIntoWhiteArea},
        {"nothing in view", 4, AreaSym, false, DrFillBoundedAreaP(6, 5), QStringLiteral("Fill bounded area: No bounding features")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.objects && CurrentKmd->nIndex == 0) {
            Line({DrFillBoundedAreaP(0, 0), DrFillBoundedAreaP(12, 0)});
            Line({DrFillBoundedAreaP(12, 0), DrFillBoundedAreaP(12, 10)});
            Line({DrFillBoundedAreaP(12, 10), DrFillBoundedAreaP(0, 0)});
        }
        Activate(c.sym);
        Show(c.objects ? DrFillBoundedAreaP(6, 5) : DrFillBoundedAreaP(500, 500), c.zoom);
        const uint32_t n = CurrentKmd->nIndex;
        const auto before = Snapshot();
        ZelkTest::ResetBoxes();
        Click(c.objects ? c.click : DrFillBoundedAreaP(500, 500));
        // Fatal, because the next check reads the first box and there may be none.
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(c.text))
            << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
        EXPECT_EQ(CurrentKmd->nIndex, n);
        EXPECT_EQ(Snapshot(), before);
        // A refusal has to leave the shared state as a finished click does: undo switched on, the
        // selection tolerance put back, the tool's work object gone and no override cursor left on
        // the application.
        EXPECT_TRUE(Undo::UndoEnabled);
        EXPECT_EQ(SelectToleranceZelk, SavedTolerance);
        EXPECT_EQ(DrFillBoundedArea::FillBoundedArea, nullptr);
        EXPECT_FALSE(QApplication::overrideCursor());
    }
}

TEST_F(FillBoundedArea, EscapeDuringTheClickEndsItQuietly) {
    Line({DrFillBoundedAreaP(0, 0), DrFillBoundedAreaP(12, 0)});
    Line({DrFillBoundedAreaP(12, 0), DrFillBoundedAreaP(12, 10)});
    Line({DrFillBoundedAreaP(12, 10), DrFillBoundedAreaP(0, 0)});
    Show(DrFillBoundedAreaP(6, 5));
    const uint32_t n = CurrentKmd->nIndex;
    ZelkTest::ResetBoxes();
    // The key is posted, not sent, so it waits in the queue until the running command handles
    // events itself. That is why the command is called directly on the next line, with no Settle
    // in between that would deliver the key too early. The queue takes ownership of the event.
    QCoreApplication::postEvent(Child->WorkWin, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    DrFillBoundedArea::DrFillBoundedAreaCommand(DrFillBoundedAreaP(8, 3));
    Settle();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(CurrentKmd->nIndex, n);
    EXPECT_TRUE(Undo::UndoEnabled);
    EXPECT_EQ(DrFillBoundedArea::FillBoundedArea, nullptr);
    // The next click works again.
    UserAbort = false;
    FillAt(DrFillBoundedAreaP(8, 3));
}

TEST_F(FillBoundedArea, ASecondPressBeforeTheReleaseKeepsTheFirstPoint) {
    Show(DrFillBoundedAreaP(0, 0));
    CursorPosMap = DrFillBoundedAreaP(1, 1);
    DrFillBoundedArea::DrFillBoundedAreaLDown();
    CursorPosMap = DrFillBoundedAreaP(2, 2);
    // There has been no release yet, so this press must not move the click point to (2, 2). The
    // test ends with the button still down, which TearDown resets through FillPressed.
    DrFillBoundedArea::DrFillBoundedAreaLDown();
    EXPECT_EQ(DrFillBoundedArea::FillClickPt, DrFillBoundedAreaP(1, 1));
}

TEST_F(FillBoundedArea, TheImageCoversTheViewAsAOneBitTiffWithItsWorldFile) {
    Line({DrFillBoundedAreaP(0, 0), DrFillBoundedAreaP(12, 0)});
    Line({DrFillBoundedAreaP(12, 0), DrFillBoundedAreaP(12, 10)});
    Line({DrFillBoundedAreaP(12, 10), DrFillBoundedAreaP(0, 0)});
    Show(DrFillBoundedAreaP(6, 5));
    const QString file = Folder.File("bounding.tif");
    DrFillBoundedArea::BoundingFeaturesImageFile = file;
    // FillAt takes the area back by undo, but the image file stays on disk for the checks below.
    FillAt(DrFillBoundedAreaP(8, 3));
    const LRect rc = CurrentKmd->View->DrawingAreaZelk;
    // Graphic lines of 0.5 mm: pixels of 0.04 mm (1024 map units).
    const int32_t W = int32_t(std::nearbyint((rc.x2 - rc.x1) / 1024.0)), H = int32_t(std::nearbyint((rc.y2 - rc.y1) / 1024.0));
    // Returns the standard output, or an empty string when the program does not finish in time;
    // the checks on its text then fail.
    auto run = [](const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(ZelkTest::WaitMs))
            return QString();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    if (QStandardPaths::findExecutable(QStringLiteral("tiffinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("gdalinfo")).isEmpty())
        GTEST_SKIP() << "tiffinfo or gdalinfo missing";
    const QString info = run(QStringLiteral("tiffinfo"), {file});
    EXPECT_TRUE(info.contains(QStringLiteral("Bits/Sample: 1"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Image Width: %1 Image Length: %2").arg(W).arg(H))) << info.toStdString();
    const QString gdal = run(QStringLiteral("gdalinfo"), {file});
    auto pair = [&gdal](const QString& key, double& a, double& b) {
        const QRegularExpressionMatch m =
            QRegularExpression(QRegularExpression::escape(key) + QStringLiteral(" = \\(([-0-9.e]+),([-0-9.e]+)\\)"))
                .match(gdal);
        if (!m.hasMatch())
            return false;
        a = m.captured(1).toDouble();
        b = m.captured(2).toDouble();
        return true;
    };
    const double p = Zelk2RealWorldDistance(1024);
    // The upper left corner is x1 with y2, since map y grows upwards while image rows run down;
    // the pixel height is negative for the same reason. A world file gives the centre of the first
    // pixel, but gdalinfo reports the outer corner as Origin, so that is what is compared.
    const TFPoint corner = Zelk2RealWorld(TPoint{rc.x1, rc.y2});
    double px = 0, py = 0, ox = 0, oy = 0;
    ASSERT_TRUE(pair(QStringLiteral("Pixel Size"), px, py)) << gdal.toStdString();
    ASSERT_TRUE(pair(QStringLiteral("Origin"), ox, oy)) << gdal.toStdString();
    EXPECT_NEAR(px, p, 1e-9);
    EXPECT_NEAR(py, -p, 1e-9);
    // The world file keeps four decimals of the first pixel's centre.
    EXPECT_NEAR(ox, corner.x, 1e-4);
    EXPECT_NEAR(oy, corner.y, 1e-4);
}

TEST(FillBoundedAreaTables, PixelSizeFollowsTheThinnestLine) {
    struct Case {
        int32_t width;
        int32_t units;
    };
    // Widths are in hundredths of a millimetre and results in map units per pixel: 512 is 0.02 mm,
    // 768 is 0.03 mm and 1024 is 0.04 mm. The cases pin the step from 14 to 15 and both sides of
    // the one between 18 and 20. A line of 1 mm gets no coarser pixel than one of 0.2 mm, and
    // width 0 gets the finest.
    for (const Case& c : {Case{14, 512}, Case{15, 768}, Case{18, 768}, Case{20, 1024}, Case{100, 1024}, Case{0, 512}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(DrFillBoundedArea::PixelUnitsForLineWidth(c.width), c.units);
    }
}

TEST(FillBoundedAreaTables, FloodFillMarksTheFourConnectedRegionLessTheFrame) {
    // In the input a hash is a line pixel, 0, and a dot is white background, 255.
    auto image = [](const std::vector<std::string>& rows) {
        TByteImageArray img;
        for (const std::string& r : rows) {
            img.emplace_back();
            for (char ch : r)
                img.back().push_back(ch == '#' ? 0 : 255);
        }
        return img;
    };
    // In the output a hash is a pixel of the filled region, no longer a line. Any value other than
    // 0 and 255 prints as a question mark, so a mark left over from the flood fill would show.
    auto text = [](const TByteImageArray& img) {
        std::vector<std::string> rows;
        for (const auto& r : img) {
            rows.emplace_back();
            for (uint8_t v : r)
                rows.back().push_back(v == 0 ? '#' : v == 255 ? '.' : '?');
        }
        return rows;
    };
    struct Case {
        const char* what;
        std::vector<std::string> in;
        int32_t row, col;
        std::vector<std::string> out;
    };
    // On the diagonal the line pixels touch only at their corners, so a fill that also stepped
    // diagonally would leak through. Of that region only rows and columns 2 to 5 remain: row 2
    // keeps columns 2 to 4, row 3 keeps 2 and 3, row 4 keeps 2. Five rows of six lose two pixels
    // on each side and keep two pixels in row 2; a single pixel is all frame and keeps nothing.
    const Case cases[] = {
        {"an enclosed ring: only its inside",
         {"........", "........", "..####..", "..#..#..", "..#..#..", "..####..", "........", "........"}, 3, 3,
         {"........", "........", "........", "...##...", "...##...", "........", "........", "........"}},
        {"a diagonal line bounds the region",
         {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."}, 2, 2,
         {"........", "........", "..###...", "..##....", "..#.....", "........", "........", "........"}},
        {"a region at the border loses two pixels all round",
         {"......", "......", "......", "......", "......"}, 0, 0,
         {"......", "......", "..##..", "......", "......"}},
        {"one pixel", {"."}, 0, 0, {"."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TByteImageArray img = image(c.in);
        int32_t r = c.row, col = c.col;
        // The two calls belong together: the first marks the region around the start pixel, the
        // second turns the marks into 0, everything else into 255, and drops the frame.
        DrFillBoundedArea::ImageFloodFill(r, col, img);
        DrFillBoundedArea::IsolateFilledRegion(img, QString());
        EXPECT_EQ(text(img), c.out);
    }
}

}  // namespace

namespace {

// A line symbol record of its fixed part only.
std::vector<uint8_t> LineRecord(int32_t num, void (*set)(TLineSym&)) {
    ZelkTest::TSymbolRecordBuilder b(stLineSym, num);
    set(b.As<TLineSym>());
    // Finish gives a reference, and returning by value copies the bytes, so the record outlives
    // the builder.
    return b.Finish();
}

TEST_F(FillBoundedArea, OnlyLinesWithADrawnWidthAndAreasAreBoundingFeatures) {
    struct Case {
        const char* what;
        uint8_t otp;
        int32_t num;
        int16_t width;
        bool relevant;
    };
    // The number decides first: contours, form lines and technical symbols are left out whatever
    // their width. For 10060000 the limit lies between 0.15 and 0.25 mm, while other lines need
    // only a width above 0. A width of 1 counts here although the rendering test below expects it
    // to be drawn with no line.
    const Case cases[] = {
        {"a contour", stLineSym, 101000, 14, false},
        {"a form line", stLineSym, 103999, 25, false},
        {"a technical symbol", stAreaSym, 600000, 0, false},
        {"10060 at 0.15 mm", stLineSym, 10060000, 15, false},
        {"10060 at 0.25 mm", stLineSym, 10060000, 25, true},
        {"a path of 0.25 mm", stLineSym, 506000, 25, true},
        {"a line of 0.01 mm", stLineSym, 506001, 1, true},
        {"a line without width", stLineSym, 506002, 0, false},
        {"an area", stAreaSym, 401000, 0, true},
        {"a point", stPointSym, 501000, 0, false},
    };
    TFillBoundedArea fill(*CurrentKmd);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::TSymbolRecordBuilder b(c.otp, c.num);
        if (c.otp == stLineSym)
            b.As<TLineSym>().LineWidth = c.width;
        std::vector<uint8_t>& bytes = b.Finish();
        EXPECT_EQ(fill.IsSymbolRelevantForAreaBoundingFeaturesMap(*reinterpret_cast<const TBaseSym*>(bytes.data())),
                  c.relevant);
    }
}

TEST_F(FillBoundedArea, EachLineIsDrawnWithItsOwnSubstituteInBlack) {
    struct Case {
        const char* what;
        void (*set)(TLineSym&);
        int16_t width, colour;
        uint16_t dblMode;
        int16_t style;
    };
    // In the first case 60 + 10 + 15 = 85 is more than the main line's 30, so width and fill
    // colour come from the double line. In the second 40 + 5 + 5 = 50 only equals the main line,
    // whose colour 3 is expected. A width of 4 is raised to 10, and a framing of 80 does not widen
    // the line of 35.
    const Case cases[] = {
        {"a filled double line: its whole width in the fill colour",
         [](TLineSym& s) { s.DblMode = 1; s.DblFlags = 1; s.DblWidth = 60; s.DblLeftWidth = 10; s.DblRightWidth = 15;
                           s.DblFillColor = 7; s.LineWidth = 30; s.LineColor = 1; },
         85, 7, 0, 0},
        {"a double line wider in its main line",
         [](TLineSym& s) { s.DblMode = 1; s.DblWidth = 40; s.DblLeftWidth = 5; s.DblRightWidth = 5; s.LineWidth = 50;
                           s.LineColor = 3; },
         50, 3, 0, 0},
        {"a thin main line at least 0.1 mm, its line style kept",
         [](TLineSym& s) { s.LineWidth = 4; s.LineColor = 2; s.LineStyle = 2; s.MainGap = 30; s.MainLength = 100; },
         10, 2, 0, 2},
        {"a wide main line",
         [](TLineSym& s) { s.LineWidth = 35; s.LineColor = 2; s.FrWidth = 80; s.FrColor = 5; }, 35, 2, 0, 0},
        {"a line of width 1: no line", [](TLineSym& s) { s.LineWidth = 1; s.LineColor = 4; }, 0, 4, 0, 0},
        // Drawn after the wide ones: nothing of them is left in it.
        {"only a left side line: that side line alone",
         [](TLineSym& s) { s.DblMode = 2; s.DblLeftWidth = 18; s.DblLeftColor = 6; s.DblGap = 50; s.DblLength = 80; },
         0, 6, 1, 0},
    };
    // One object serves all cases, so values left in its substitute record by one case would show
    // up in the next.
    TFillBoundedArea fill(*CurrentKmd);
    TZelkObject o;
    o.Init(507000, otLine, 0, 0);
    o.AddPoint(DrFillBoundedAreaP(0, 0));
    o.AddPoint(DrFillBoundedAreaP(10, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // own.Record is a bare pointer into these bytes, so they have to live until the checks of
        // this case are done.
        const std::vector<uint8_t> bytes = LineRecord(507000, c.set);
        TRenderSymbol own;
        own.SymNum = 507000;
        own.Otp = stLineSym;
        own.Record = bytes.data();
        const TRenderSymbol* s = &own;
        TCmyk colour{10, 20, 30, 40};
        // The call redirects s to a substitute symbol and overwrites the colour. Each channel
        // starts at a value other than the expected one, so a channel that was not set would be
        // noticed.
        fill.SetAreaBoundingFeaturesMapRendering(o, s, colour);
        EXPECT_EQ(colour.cyan, 0);
        EXPECT_EQ(colour.magenta, 0);
        EXPECT_EQ(colour.yellow, 0);
        EXPECT_EQ(colour.black, 255);
        ASSERT_NE(s, &own);
        const auto& t = *static_cast<const TLineSym*>(s->Record);
        EXPECT_EQ(t.Size, 872);
        EXPECT_EQ(t.Otp, stLineSym);
        EXPECT_EQ(t.LineWidth, c.width);
        EXPECT_EQ(t.Colors[0], c.colour);
        EXPECT_EQ(t.nColors, 1);
        EXPECT_EQ(t.DblMode, c.dblMode);
        EXPECT_EQ(t.LineStyle, c.style);
        // Gaps of 30 and 50 go in and 0 comes out: a dashed line is drawn solid, as the flood fill
        // would otherwise run out through its gaps.
        EXPECT_EQ(t.MainGap, 0);
        EXPECT_EQ(t.DblGap, 0);
        EXPECT_EQ(t.FrWidth, 0);
        EXPECT_EQ(t.nPrimSym, 0);
        if (c.dblMode == 0) {
            EXPECT_EQ(t.LineColor, c.colour);
        } else {
            EXPECT_EQ(t.DblLeftWidth, 18);
        }
    }
}

TEST_F(FillBoundedArea, EachAreaIsFilledWithTheColourOfWhatItShows) {
    struct Case {
        const char* what;
        void (*set)(TAreaSym&);
        bool fill;
        int16_t colour;
    };
    // A hatch becomes a solid fill in the hatch colour, so the white between its lines is no
    // region of its own. An area with only a border stays unfilled and can itself be clicked into.
    const Case cases[] = {
        {"a fill", [](TAreaSym& a) { a.FillOn = 1; a.FillColor = 3; }, true, 3},
        {"a hatch", [](TAreaSym& a) { a.HatchMode = 1; a.HatchColor = 4; }, true, 4},
        {"a border only", [](TAreaSym& a) { a.BorderOn = 1; a.BorderSym = DrFillBoundedAreaLineSym; }, false, 0},
    };
    TFillBoundedArea fill(*CurrentKmd);
    TZelkObject o;
    o.Init(402000, otArea, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::TSymbolRecordBuilder b(stAreaSym, 402000);
        c.set(b.As<TAreaSym>());
        std::vector<uint8_t>& bytes = b.Finish();
        TRenderSymbol own;
        own.Record = bytes.data();
        const TRenderSymbol* s = &own;
        TCmyk colour{};
        fill.SetAreaBoundingFeaturesMapRendering(o, s, colour);
        const auto& t = *static_cast<const TAreaSym*>(s->Record);
        // The substitute ends where the elements would begin, so it carries none of the source
        // symbol's structure.
        EXPECT_EQ(t.Size, AreaEltStart);
        EXPECT_EQ(bool(t.FillOn), c.fill);
        if (c.fill) {
            EXPECT_EQ(t.FillColor, c.colour);
        }
        EXPECT_EQ(t.HatchMode, 0);
        EXPECT_EQ(t.StructMode, 0);
        // The border setting is taken over from the source record, since the border can bound a
        // region even without a fill.
        EXPECT_EQ(t.BorderOn, reinterpret_cast<const TAreaSym*>(bytes.data())->BorderOn);
        EXPECT_EQ(colour.black, 255);
    }
}

}  // namespace
