// The coordinate grid: lines and labels over the map's extent, its settings
// string, and one undo step for all of it.
#include "LayoutFixture.h"

#include <cmath>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/LongWork.h"
#include "geometry/Calc.h"
#include "print/MapGrid.h"

namespace {

using LayoutTest::TLayoutFixture;
// Creates a coordinate grid over a known extent and checks its lines, labels, index ranges and
// stored settings. Each test fills a settings record, lets MapGrid::Create add objects to the map,
// and reads them back from the first index after the line that spans the extent. Coordinates are
// compared in millimetres with their flag bits masked off. The abort flag and the work hooks are
// shared state, so the fixture resets them after each test.
constexpr int32_t GridMm = 25600;

class MapGridMap : public TLayoutFixture {
protected:
    void SetUp() override {
        TLayoutFixture::SetUp();
        Kmd->EditLayout = false;
        // Paper coordinates, so distances and labels are in millimetres unless a test switches to
        // real-world ones.
        Kmd->ScaleCs->IsRealWorldCord = false;
        // The extent: x from -120 to 130 mm, y from -40 to 60 mm.
        LMain.Init(-1, otLine, 0, 0);
        // Two opposite corners of one diagonal line are enough to set the map's extent.
        LMain.AddPoint({-120 * GridMm, -40 * GridMm});
        LMain.AddPoint({130 * GridMm, 60 * GridMm});
        ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, true, false));
        // Taken after the extent line was added, so Made leaves that line out.
        First = Kmd->nIndex + 1;
    }
    void TearDown() override {
        // One test installs a hook that refers to its own local counter, so the hook must not
        // outlive that test.
        LongWork::Hooks() = {};
        UserAbort = false;
        TLayoutFixture::TearDown();
    }
    // The same distance both ways; everything else keeps the default of TSettings except the angle
    // text.
    static MapGrid::TSettings Paper(double distance) {
        MapGrid::TSettings s;
        s.EastingDistance = s.NorthingDistance = distance;
        s.AngleText = QStringLiteral("0.00");
        return s;
    }
    std::vector<TZelkObject> Made() {
        std::vector<TZelkObject> out;
        for (uint32_t l = First; l <= Kmd->nIndex; ++l) {
            TZelkObject o;
            if (Kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive() && Kmd->GetObject(l, o, false))
                out.push_back(o);
        }
        return out;
    }
    // The low bits of a coordinate are masked off before the division by 25600.
    static double Mm(int32_t v) { return (v & CoordinateMask) / double(GridMm); }
    uint32_t First = 0;
};

TEST_F(MapGridMap, VerticalPaperLinesRunTopDownWithTheirLabelsAtTheTop)
{
    MapGrid::TSettings s = Paper(50);
    s.Horizontal = false;
    ASSERT_TRUE(MapGrid::Create(*Kmd, s));
    const std::vector<TZelkObject> made = Made();
    // Lines at -150, -100 and so on up to 150 mm enclose the extent of -120 to 130: seven lines,
    // each followed directly by its label.
    ASSERT_EQ(made.size(), 14u);
    for (int k = 0; k < 7; ++k) {
        const TZelkObject& line = made[size_t(2 * k)];
        const TZelkObject& label = made[size_t(2 * k + 1)];
        const double x = -150 + 50 * k;
        EXPECT_EQ(line.Otp, otLine);
        EXPECT_EQ(line.Sym, -1);
        ASSERT_EQ(line.nItem, 2u);
        // i from -1 (-50 mm) to 2 (100 mm), the top first.
        EXPECT_EQ(Mm(line.Poly[0].x), x);
        EXPECT_EQ(Mm(line.Poly[0].y), 100);
        EXPECT_EQ(Mm(line.Poly[1].y), -50);
        EXPECT_EQ(label.Otp, otUnformattedText);
        EXPECT_EQ(label.Sym, -1);
        // On paper the label is the line's own x in millimetres, such as -150.
        EXPECT_EQ(label.Text, QString::number(x));
        EXPECT_EQ(label.Poly[0].x & CoordinateMask, line.Poly[0].x & CoordinateMask);
        EXPECT_EQ(label.Poly[0].y & CoordinateMask, line.Poly[0].y & CoordinateMask);
    }
    // Stored after the grid was made; the selection is empty again.
    EXPECT_EQ(MapGrid::Load(*Kmd).EastingDistance, 50);
    EXPECT_FALSE(Kmd->MapGridPar.isEmpty());
}

TEST_F(MapGridMap, JunctionVerticesOnlyWithBothDirections)
{
    struct Row {
        bool vertical;
        // With vertical lines present, a horizontal line has a vertex at each of the seven
        // crossings; without them only its two ends remain.
        uint32_t horizontalVertices;
    };
    for (const Row& r : {Row{true, 7u}, Row{false, 2u}}) {
        SCOPED_TRACE(r.vertical);
        const uint32_t first = Kmd->nIndex + 1;
        MapGrid::TSettings s = Paper(50);
        s.Vertical = r.vertical;
        s.Junctions = true;
        s.Labels = false;
        s.LineSymbol = 0;
        ASSERT_TRUE(MapGrid::Create(*Kmd, s));
        TZelkObject o;
        // The first object made is a horizontal line, the lowest one at y = -50 mm, also when
        // vertical lines are asked for.
        ASSERT_TRUE(Kmd->GetObject(first, o, false));
        EXPECT_EQ(o.nItem, r.horizontalVertices);
        EXPECT_EQ(Mm(o.Poly[0].x), -150);
        EXPECT_EQ(Mm(o.Poly[0].y), -50);
        Undo::MakeUndo();   // the next row starts from the same extent
    }
}

TEST_F(MapGridMap, ATurnedGridStillCoversEveryCorner)
{
    MapGrid::TSettings s = Paper(50);
    s.Angle = 30;
    s.EastingOffset = 7;
    s.NorthingOffset = -3;
    const MapGrid::TFrame f = MapGrid::FrameOf(*Kmd, s);
    const MapGrid::TIndexRange r = MapGrid::IndexRange(LRect{-120 * GridMm, -40 * GridMm, 130 * GridMm, 60 * GridMm}, f);
    const double a = M_PI / 6;
    for (const auto& [x, y] : {std::pair{-120.0, -40.0}, {130.0, -40.0}, {-120.0, 60.0}, {130.0, 60.0}}) {
        // The corner in grid coordinates lies inside the index ranges.
        const double dx = x - 7, dy = y + 3;
        // Turns the corner back by 30 degrees about the offset point. For (-120, -40), dx = -127
        // and dy = -37 give gx of about -128.5 and gy of about 31.5, so JMin has to be -3 or
        // lower.
        const double gx = dx * std::cos(a) + dy * std::sin(a), gy = dy * std::cos(a) - dx * std::sin(a);
        EXPECT_LE(r.JMin * 50.0, gx);
        EXPECT_GE(r.JMax * 50.0, gx);
        EXPECT_LE(r.IMin * 50.0, gy);
        EXPECT_GE(r.IMax * 50.0, gy);
    }
    // A grid point is turned about the offset point, counter-clockwise.
    const TPoint p = MapGrid::GridPoint(f, 1, 0);
    // One step of 50 mm at 30 degrees leads from (7, -3) to about (50.3, 22).
    EXPECT_NEAR(Mm(p.x), 7 + 50 * std::cos(a), 0.01);
    EXPECT_NEAR(Mm(p.y), -3 + 50 * std::sin(a), 0.01);
    ASSERT_TRUE(MapGrid::Create(*Kmd, s));
    for (const TZelkObject& o : Made()) {
        if (o.Otp == otUnformattedText) {
            // The labels stay upright although the grid itself is turned.
            EXPECT_EQ(o.Ang, 0);
        }
    }
}

TEST_F(MapGridMap, RealWorldLabelsAreWholeMetres)
{
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    cs.IsRealWorldCord = true;
    cs.MapScale = 10000;
    cs.RealWorldGridDistance = 1000;
    cs.RealWorldOfsX = 600000;
    cs.RealWorldOfsY = 5000000;
    cs.RealWorldAngle = 0;
    // No grid settings are stored yet, so the distance comes from the map's own real-world grid
    // distance.
    MapGrid::TSettings s = MapGrid::Load(*Kmd);
    EXPECT_EQ(s.EastingDistance, 1000);
    EXPECT_EQ(s.AngleText, QStringLiteral("0.00"));
    const MapGrid::TFrame f = MapGrid::FrameOf(*Kmd, s);
    // 1000 m at a scale of 1:10000 are 0.1 m, or 100 mm on paper.
    EXPECT_DOUBLE_EQ(f.Dx, 100);
    s.Horizontal = false;
    ASSERT_TRUE(MapGrid::Create(*Kmd, s));
    QStringList labels;
    for (const TZelkObject& o : Made()) {
        if (o.Otp == otUnformattedText)
            labels << o.Text;
    }
    // Vertical lines at -200, -100 .. 200 mm: 2,000 m each side of the offset.
    EXPECT_EQ(labels, (QStringList{"598000", "599000", "600000", "601000", "602000"}));
    cs.IsRealWorldCord = false;
}

TEST_F(MapGridMap, EscapeKeepsWhatWasMadeForOneUndo)
{
    // The second poll raises the abort flag, which stops the work partway through the grid.
    int polls = 0;
    LongWork::Hooks().TestAbort = [&polls] {
        if (++polls == 2)
            UserAbort = true;
    };
    MapGrid::TSettings s = Paper(50);
    s.Labels = false;
    EXPECT_FALSE(MapGrid::Create(*Kmd, s));
    // The lines finished before the abort stay in the map, although Create reports failure.
    EXPECT_EQ(Made().size(), 2u);
    EXPECT_TRUE(Undo::UndoEnabled);
    // The settings are stored only for a completed grid.
    EXPECT_TRUE(Kmd->MapGridPar.isEmpty());
    Undo::MakeUndo();
    EXPECT_TRUE(Made().empty());
}

TEST_F(MapGridMap, TheStoredFormAndItsChecks)
{
    MapGrid::TSettings s = Paper(25.5);
    s.EastingOffset = 1.25;
    s.Labels = false;
    s.TextSymbol = 701000;
    QString p = MapGrid::ToParameterString(s, false);
    // Paper maps keep one distance; no symbol chosen, none written.
    EXPECT_TRUE(HasField(p, QLatin1Char('g')));
    EXPECT_FALSE(HasField(p, QLatin1Char('h')) || HasField(p, QLatin1Char('a')));
    EXPECT_FALSE(HasField(p, QLatin1Char('l')) || HasField(p, QLatin1Char('t')));
    s.LineSymbol = 201000;
    MapGrid::Save(*Kmd, s);
    const MapGrid::TSettings back = MapGrid::Load(*Kmd);
    EXPECT_EQ(back.EastingOffset, 1.25);
    // The single distance in the string serves both directions when it is read back.
    EXPECT_EQ(back.NorthingDistance, 25.5);
    EXPECT_EQ(back.LineSymbol, 201000);
    EXPECT_FALSE(back.Labels);
    struct Row {
        double eastDistance, northDistance, offset;
        bool vertical;
        QString fault;
    };
    // A distance of 0 counts as a fault only when lines of that direction are wanted, so the
    // second row passes with an empty text. A distance of 501 and an offset of 2001 are beyond the
    // accepted range.
    for (const Row& r : {Row{0, 10, 0, true, "CreateMapGridDlg.FormCloseQuery: Easting distance = 0!"},
                         Row{0, 10, 0, false, ""}, Row{10, 0, 0, true, "CreateMapGridDlg.FormCloseQuery: Northing distance = 0!"},
                         Row{501, 10, 0, true, s_Distance}, Row{10, 10, 2001, true, s_EastingOffset}}) {
        MapGrid::TSettings c = Paper(0);
        c.EastingDistance = r.eastDistance;
        c.NorthingDistance = r.northDistance;
        c.EastingOffset = r.offset;
        c.Vertical = r.vertical;
        EXPECT_EQ(MapGrid::Check(*Kmd, c), r.fault);
    }
}

}
