// Measuring the selection: when the command is enabled, the paper and real
// texts with kilometres and the locale's separator, the azimuth of the chord,
// areas with holes, and the status-bar texts.
#include <gtest/gtest.h>

#include <cmath>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QProcess>
#include <QPushButton>

#include "coords/ScaleAndCooSystemSys.h"
#include "languages/Strings.h"
#include "platform/PlatformLocale.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/Measure.h"
#include "tools/PythonOracle.h"

namespace {

using ZelkTest::Mm;

// Scales millimetres by Mm to map units. The low byte of a coordinate carries flags, so fy, for
// example HoleFlag, can be or-ed into y without moving the point.
TPoint MeasureP(double x, double y, int32_t fy = 0) { return {int32_t(x * Mm), int32_t(y * Mm) | fy}; }

// Fixes the map scale and the decimal separator so that the expected texts are the same under any
// locale.
class MeasureSelection : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        // At 1:10,000 one millimetre on paper is 10 m on the ground, so a line of 150 mm must read
        // 1500 m.
        CurrentKmd->ScaleCs->MapScale = 10000;
        // The format settings are shared by the whole process. The old separator is kept here and
        // put back in TearDown, so later tests don't inherit the dot.
        SavedSeparator = Platform::FormatSettings().DecimalSeparator;
        Platform::FormatSettings().DecimalSeparator = u'.';
    }
    void TearDown() override
    {
        Platform::FormatSettings().DecimalSeparator = SavedSeparator;
        // AreasLessTheirHolesOrTheSelectedHoleAlone sets this global. Left at 10, it would still
        // name a hole when another area is measured.
        SelectedHoleStart = 0;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    // The objects are toggled, not set, so the selection has to be emptied first, and a list
    // should name an object once.
    void SelectAll(const std::vector<uint32_t>& list)
    {
        Work::CloseWorkMode();
        ObjectIteration::DeselectAllObjects();
        for (const uint32_t l : list)
            ObjectIteration::ToggleObjectSelection(l);
    }
    QChar SavedSeparator;
};

TEST_F(MeasureSelection, EnabledForOneTypeOrTwoPoints)
{
    // The three lines are 10, 20 and 5 mm long, the last as the long side of a 3-4-5 triangle,
    // which gives the 35.00 mm expected below.
    const uint32_t a = AddLine(CurrentKmd, MeasureP(0, 0), MeasureP(10, 0));
    const uint32_t b = AddLine(CurrentKmd, MeasureP(0, 5), MeasureP(0, 25));
    const uint32_t c = AddObject(CurrentKmd, otLine, {MeasureP(0, 0), MeasureP(3, 4)});
    const uint32_t area = AddObject(CurrentKmd, otArea, {MeasureP(0, 0), MeasureP(10, 0), MeasureP(10, 10), MeasureP(0, 0)});
    const uint32_t p1 = AddObject(CurrentKmd, otPoint, {MeasureP(0, 0)});
    // From (0, 0) to (30, 40) is 50 mm, the distance expected for the pair p1 and p2.
    const uint32_t p2 = AddObject(CurrentKmd, otPoint, {MeasureP(30, 40)});
    const uint32_t p3 = AddObject(CurrentKmd, otPoint, {MeasureP(1, 1)});
    // The paper text is compared for enabled cases alone, so the refused ones leave it empty.
    struct Case {
        const char* what;
        std::vector<uint32_t> selected;
        bool enabled;
        QString paper;
    };
    const Case cases[] = {
        {"three lines: the sum", {a, b, c}, true, QStringLiteral("35.00 mm")},
        {"a line and an area", {a, area}, false, {}},
        {"two points: their distance", {p1, p2}, true, QStringLiteral("50.00 mm")},
        {"one point", {p1}, false, {}},
        {"three points", {p1, p2, p3}, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.selected.size() == 1)
            SelectOne(k.selected[0]);
        else
            SelectAll(k.selected);
        EXPECT_EQ(Measure::IsFunctionEnabled(), k.enabled);
        const Measure::TMeasureResult r = Measure::MeasureSelection();
        // The command's enabled state and the validity of the result must agree, or the command
        // could be offered for a selection it can't measure.
        EXPECT_EQ(r.Valid, k.enabled);
        if (k.enabled) {
            EXPECT_EQ(r.Paper, k.paper);
            // Neither a sum of several lines nor a pair of points shows an azimuth.
            // AzimuthOfTheChord covers the single line, which does.
            EXPECT_FALSE(r.ShowAzimuth);
        }
    }
}

TEST_F(MeasureSelection, RealLengthsGoOnInKilometresAboveOneThousandMetres)
{
    struct Case {
        double mm;
        QChar separator;
        QString real, clip;
    };
    // 150 mm is 1500 m, above the limit, so kilometres follow. 100 mm is exactly 1000 m and stays
    // in metres alone: the limit itself doesn't count as above. The third case shows the separator
    // reaching both numbers and the clipboard text.
    const Case cases[] = {
        {150, u'.', QStringLiteral("1500.000 m  /  1.500 km"), QStringLiteral("1500.000")},
        {100, u'.', QStringLiteral("1000.000 m"), QStringLiteral("1000.000")},
        {150, u',', QStringLiteral("1500,000 m  /  1,500 km"), QStringLiteral("1500,000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mm);
        Platform::FormatSettings().DecimalSeparator = c.separator;
        SelectOne(AddLine(CurrentKmd, MeasureP(0, 0), MeasureP(c.mm, 0)));
        const Measure::TMeasureResult r = Measure::MeasureSelection();
        ASSERT_TRUE(r.Valid);
        EXPECT_EQ(r.RealWorld, c.real);
        // The clipboard gets the bare number of metres, with neither unit nor kilometres, in the
        // same separator as the shown text.
        EXPECT_EQ(r.ClipBoardLengthRealWorld, c.clip);
    }
}

TEST_F(MeasureSelection, AzimuthOfTheChord)
{
    struct Case {
        const char* what;
        std::vector<TPoint> points;
        QString azimuth;
    };
    // Angles run clockwise from north, with 400 gradians to the full circle, so 90° is 100. Due
    // north reads 360.00, not 0.00. A closed line has a chord of no length, for which 180.00 is
    // expected. The last case sets off north but ends due east of its start, so 90.00 proves the
    // chord is used.
    const Case cases[] = {
        {"south to north", {MeasureP(0, 0), MeasureP(0, 10)}, QStringLiteral("360.00°  /  400.00 ") + s_Gradian},
        {"west to east", {MeasureP(0, 0), MeasureP(10, 0)}, QStringLiteral("90.00°  /  100.00 ") + s_Gradian},
        {"a closed line", {MeasureP(0, 0), MeasureP(10, 0), MeasureP(10, 10), MeasureP(0, 0)}, QStringLiteral("180.00°  /  200.00 ") + s_Gradian},
        {"the chord, not the first segment", {MeasureP(0, 0), MeasureP(0, 10), MeasureP(10, 10), MeasureP(10, 0)},
         QStringLiteral("90.00°  /  100.00 ") + s_Gradian},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectOne(AddObject(CurrentKmd, otLine, c.points));
        const Measure::TMeasureResult r = Measure::MeasureSelection();
        ASSERT_TRUE(r.ShowAzimuth);
        // The grid azimuth stays hidden here. It appears further down, once IsRealWorldCord is set
        // and an angle is given.
        EXPECT_FALSE(r.ShowGrid);
        EXPECT_EQ(r.Azimuth, c.azimuth);
        EXPECT_EQ(r.AzimuthLabel, s_Azimuth + QStringLiteral(":"));
    }
    // With a real-world angle the grid azimuth follows.
    CurrentKmd->ScaleCs->IsRealWorldCord = true;
    // The angle is added to the azimuth and wrapped at the full circle: due north is 360.00 at the
    // top, and with 2.5° more the grid shows 2.50, not 362.50.
    CurrentKmd->ScaleCs->RealWorldAngle = 2.5;
    SelectOne(AddLine(CurrentKmd, MeasureP(0, 0), MeasureP(0, 10)));
    const Measure::TMeasureResult r = Measure::MeasureSelection();
    ASSERT_TRUE(r.ShowGrid);
    EXPECT_EQ(r.ClipBoardAzimuthTop, QStringLiteral("360.00"));
    EXPECT_EQ(r.ClipBoardAzimuthGrid, QStringLiteral("2.50"));
}

TEST_F(MeasureSelection, AreasLessTheirHolesOrTheSelectedHoleAlone)
{
    // 100 x 100 mm less holes of 10 x 10 and 20 x 20 mm.
    const std::vector<TPoint> pts{MeasureP(0, 0), MeasureP(100, 0), MeasureP(100, 100), MeasureP(0, 100), MeasureP(0, 0),
                                  MeasureP(10, 10, HoleFlag), MeasureP(20, 10), MeasureP(20, 20), MeasureP(10, 20), MeasureP(10, 10),
                                  MeasureP(40, 40, HoleFlag), MeasureP(60, 40), MeasureP(60, 60), MeasureP(40, 60), MeasureP(40, 40)};
    SelectOne(AddObject(CurrentKmd, otArea, pts));
    Measure::TMeasureResult r = Measure::MeasureSelection();
    EXPECT_EQ(r.Result, s_AreaSize);
    // 100 x 100 is 10,000 mm², less 100 and 400 for the two holes: 9500.
    EXPECT_EQ(r.Paper, QStringLiteral("9500.00 mm2"));
    // 9500 mm² at 1:10,000 is 950,000 m².
    EXPECT_EQ(r.RealWorld, QStringLiteral("950000.00 m2  /  0.9500 km2"));
    EXPECT_EQ(r.ClipBoardLengthPaper, QStringLiteral("9500.00"));
    // This is the index of the chosen hole's first coordinate. The outer ring takes 0 to 4 and the
    // small hole 5 to 9, so 10 starts the 20 x 20 hole, and its 400 mm² are measured alone.
    SelectedHoleStart = 10;
    r = Measure::MeasureSelection();
    EXPECT_EQ(r.Paper, QStringLiteral("400.00 mm2"));
}

TEST_F(MeasureSelection, StatusBarTexts)
{
    SelectOne(AddLine(CurrentKmd, MeasureP(0, 0), MeasureP(30, 0)));
    double length = 0, area = 0;
    // The cursor stands 40 mm above the line's end at (30, 0). With the first argument true that
    // stretch is added: 30 + 40 = 70 mm, or 700 m on the ground.
    CursorPosMap = MeasureP(30, 40);
    const QString withCursor = Measure::GetObjectLengthOrAreaAsString(true, otLine, length, area);
    EXPECT_DOUBLE_EQ(length, 70);
    EXPECT_TRUE(withCursor.startsWith(s_Length + QStringLiteral(": 70.00 mm (700")));
    // The angle is that of the stretch to the cursor, which runs due north. The chord from (0, 0)
    // to (30, 40) would give about 37°. North reads 0° here, unlike the 360.00 of the measuring
    // result.
    EXPECT_TRUE(withCursor.endsWith(QStringLiteral(" | 0°")));
    EXPECT_TRUE(Measure::GetObjectHeigthAsString().isEmpty());
    // The height is held in thousandths of a metre above eight lower bits: 1234500 gives 1234.50.
    // A height of zero gives an empty text, as the line before checks.
    LMain.Height = 1234500 << 8;
    EXPECT_EQ(Measure::GetObjectHeigthAsString(), s_Elevation + QStringLiteral(": 1234.50"));
    // LMain is a global work object, so the height is cleared again for whoever uses it next.
    LMain.Height = 0;
}

// A cubic segment of a b c d into 64 chords, a included, d not.
void AddChords(std::vector<QPointF>& out, TPoint a, TPoint b, TPoint c, TPoint d)
{
    // The flag bits have to go before the division, or they would shift the point by a fraction of
    // a hundredth of a millimetre.
    auto pure = [](TPoint p) { return QPointF((p.x & CoordinateMask) / double(Mm), (p.y & CoordinateMask) / double(Mm)); };
    const QPointF pa = pure(a), pb = pure(b), pc = pure(c), pd = pure(d);
    // The parameter stops at 63/64, so d is left for the caller, which takes it as the start of
    // the next piece. Adding it here would double that point.
    for (int k = 0; k < 64; ++k) {
        const double t = k / 64.0, u = 1 - t;
        out.push_back(u * u * u * pa + 3 * u * u * t * pb + 3 * u * t * t * pc + t * t * t * pd);
    }
}

// The rings (split at the hole flag) of a coordinate list, curves as chords, in mm.
QJsonArray FlatRings(const std::vector<TPoint>& poly)
{
    QJsonArray rings;
    std::vector<QPointF> ring;
    // Closes the ring collected so far and empties it for the next. An empty ring is left out,
    // since shapely would get a ring without points.
    auto flush = [&] {
        QJsonArray r;
        for (const QPointF& p : ring)
            r.append(QJsonArray{p.x(), p.y()});
        if (!ring.empty())
            rings.append(r);
        ring.clear();
    };
    // The step is taken in the body: 3 for a curve, whose end point is then looked at again as a
    // start, and 1 for a plain vertex.
    for (size_t i = 0; i < poly.size();) {
        // The hole flag sits on a hole's first coordinate, so the ring before it ends here, before
        // that coordinate is added.
        if (i > 0 && (poly[i].y & HoleFlag))
            flush();
        // A curve needs its start, two control points and its end. The bound keeps the reads up to
        // i + 3 inside the list.
        if (i + 3 < poly.size() && (poly[i + 1].x & Bez1Flag)) {
            AddChords(ring, poly[i], poly[i + 1], poly[i + 2], poly[i + 3]);
            i += 3;
            continue;
        }
        ring.push_back(QPointF((poly[i].x & CoordinateMask) / double(Mm), (poly[i].y & CoordinateMask) / double(Mm)));
        ++i;
    }
    // No flag follows the last ring, so it has to be closed by hand.
    flush();
    return rings;
}

TEST_F(MeasureSelection, LengthsAndAreasMatchShapely)
{
    // Whole hundredths of a millimetre: no flag bits.
    auto MeasureP = [](double x, double y, int32_t fy = 0) {
        // Hides the file's own helper, which truncates: 4.48 mm is 448 * 256 = 114688 units, and
        // one unit less, 114687, would have all the low flag bits set. Rounding to hundredths
        // first rules that out.
        return TPoint{int32_t(std::lround(x * 100)) * 256, (int32_t(std::lround(y * 100)) * 256) | fy};
    };
    auto b1 = [](TPoint p) { return TPoint{p.x | Bez1Flag, p.y}; };
    auto b2 = [](TPoint p) { return TPoint{p.x | Bez2Flag, p.y}; };
    const std::vector<std::vector<TPoint>> lines = {
        {MeasureP(0, 0), MeasureP(13, 7), MeasureP(20, -4), MeasureP(31, 2)},
        {MeasureP(0, 0), b1(MeasureP(10, 20)), b2(MeasureP(30, -20)), MeasureP(40, 0), MeasureP(45, 8)},
    };
    // A 30 x 20 mm rectangle with a 7 x 10 mm hole, 530 mm² in all, and a near circle of radius 10
    // mm made of four curves.
    const std::vector<std::vector<TPoint>> areas = {
        {MeasureP(0, 0), MeasureP(30, 0), MeasureP(30, 20), MeasureP(0, 20), MeasureP(0, 0), MeasureP(5, 5, HoleFlag), MeasureP(12, 5), MeasureP(12, 15), MeasureP(5, 15), MeasureP(5, 5)},
        {MeasureP(10, 0), b1(MeasureP(15.52, 0)), b2(MeasureP(20, 4.48)), MeasureP(20, 10), b1(MeasureP(20, 15.52)), b2(MeasureP(15.52, 20)), MeasureP(10, 20),
         b1(MeasureP(4.48, 20)), b2(MeasureP(0, 15.52)), MeasureP(0, 10), b1(MeasureP(0, 4.48)), b2(MeasureP(4.48, 0)), MeasureP(10, 0)},
    };
    // The program follows a curve by chords within a coordinate step of it:
    // the sums of curved objects come out a little short of the curve's.
    constexpr double CurveShare = 3e-3;
    QJsonArray jl, ja;
    for (const auto& l : lines)
        jl.append(FlatRings(l).at(0));
    for (const auto& a : areas)
        ja.append(FlatRings(a));
    // Reads one JSON object from standard input and prints two lines, the lengths and then the
    // areas. The first ring of an area is its outline and the others are its holes.
    const char* script = R"(
import sys, json
from shapely.geometry import LineString, Polygon
job = json.loads(sys.stdin.read())
print(" ".join(str(LineString(l).length) for l in job["lines"]))
print(" ".join(str(Polygon(a[0], a[1:]).area) for a in job["areas"]))
)";
    const std::optional<QString> answer = ToolTests::RunPythonOracle(
        script, QJsonDocument(QJsonObject{{QStringLiteral("lines"), jl}, {QStringLiteral("areas"), ja}}).toJson());
    // No answer means the comparison can't be made here, so the test is skipped, not failed.
    if (!answer)
        GTEST_SKIP() << "python3 with shapely is missing";
    const QStringList out = answer->split(QLatin1Char('\n'));
    // A newline left at the end of the answer would make a third, empty part, so the count checks
    // the format before out[1] is read.
    ASSERT_EQ(out.size(), 2);
    const QStringList lengths = out[0].split(QLatin1Char(' ')), areaSizes = out[1].split(QLatin1Char(' '));
    ASSERT_EQ(lengths.size(), qsizetype(lines.size()));
    ASSERT_EQ(areaSizes.size(), qsizetype(areas.size()));
    for (size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(k);
        TZelkObject o{TZelkObject::TGrowOnDemand{64}};
        o.Init(0, otLine, 0, 0);
        for (const TPoint q : lines[k])
            o.AddPoint(q);
        // The function adds to what the variable already holds, so the sum has to start at zero
        // for each object.
        double sum = 0;
        Measure::AddObjectLengthOrArea(o, sum);
        const double want = lengths[qsizetype(k)].toDouble();
        // Lengths come in hundredths of a millimetre, hence the 100. The first line is straight
        // and must match closely. The second has a curve and gets the wider share.
        EXPECT_NEAR(sum / 100, want, want * (k == 0 ? 1e-5 : CurveShare));
    }
    for (size_t k = 0; k < areas.size(); ++k) {
        SCOPED_TRACE(k);
        TZelkObject o{TZelkObject::TGrowOnDemand{64}};
        o.Init(0, otArea, 0, 0);
        for (const TPoint q : areas[k])
            o.AddPoint(q);
        double sum = 0;
        Measure::AddObjectLengthOrArea(o, sum);
        const double want = areaSizes[qsizetype(k)].toDouble();
        // Areas come in square hundredths, so 100 * 100 of them make one mm²: 530 mm² arrives as
        // 5,300,000.
        EXPECT_NEAR(sum / 10000, want, want * (k == 0 ? 1e-5 : CurveShare));
    }
}

}

// Each number's copy button shows an icon or a text its font can draw.
TEST_F(MeasureSelection, TheCopyButtonsShowWhatTheyDo)
{
    // The interface string as the language file gives it.
    const ZelkTest::TSetFor<QString> copyText(s_ObjectCopy, QStringLiteral("Copy"));
    SelectOne(AddLine(CurrentKmd, MeasureP(0, 0), MeasureP(10, 0)));
    int copyButtons = 0;
    // The answerer gets the dialog in place of a user, looks through its buttons and returns
    // Accepted so that the command can finish.
    Platform::SetModalAnswerer([&](QDialog& d) -> int {
        for (QPushButton* b : d.findChildren<QPushButton*>()) {
            // Copy buttons are recognised by their tooltip, the same string that was set above.
            if (b->toolTip() != s_ObjectCopy)
                continue;
            ++copyButtons;
            if (!b->icon().isNull())
                continue;
            EXPECT_FALSE(b->text().isEmpty());
            const QFontMetrics metrics(b->font());
            // Goes by whole code points: a character outside the 16-bit range would otherwise be
            // looked up as two surrogate halves, which no font draws.
            for (const char32_t c : b->text().toUcs4())
                EXPECT_TRUE(metrics.inFontUcs4(c)) << "U+" << std::hex << uint32_t(c);
        }
        return QDialog::Accepted;
    });
    Measure::Command();
    // The answerer holds a reference to copyButtons, a local, so it has to be replaced before this
    // function returns. Without an installed hook it is simply removed.
    if (ZelkTest::InstallInterfaceAnswerers)
        ZelkTest::InstallInterfaceAnswerers();
    else
        Platform::SetModalAnswerer(nullptr);
    // Without a count the test would pass on a dialog in which no copy button was found.
    EXPECT_GE(copyButtons, 2) << "at least the paper and real-world lengths";
}
