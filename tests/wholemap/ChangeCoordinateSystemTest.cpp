// The change of the coordinate system: vertices as PROJ converts them, the
// placements that follow, a round trip, the refusals and the script form.
#include "wholemap/ChangeCoordinateSystem.h"

#include <QDomDocument>
#include <QProcess>
#include <QRegularExpression>

#include "WholeMapFixture.h"
#include "coords/Scale.h"
#include "document/XmlScriptLog.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"

using ChangeCoordinateSystem::TTarget;
using WholeMapTest::TWholeMap;

namespace {

// The tests move the map between these two grid codes. The cs2cs call further down spells out the
// same pair for PROJ, UTM zone 32 on WGS84 and the Swiss oblique Mercator with its origin at
// 2,600,000 / 1,200,000, so a code changed here has to be changed there as well.
constexpr int32_t CcsUtm32N = 2032, CcsLv95 = 14002;

// Puts the shared map into UTM and hides its background maps, so that a question box appears only
// where a test provokes one. Tests take a target from IntoLv95, run the command, and compare
// Vertices or Picture from before and after.
class ChangeCoordinateSystemCommand : public TWholeMap {
protected:
    void SetUp() override
    {
        TWholeMap::SetUp();
        Kmd->ScaleCs->GridZone = CcsUtm32N;
        Kmd->ScaleCs->SaveDataInParameterStrings();
        // Nothing visible to warn about, unless a test adds it.
        for (int i = 0; i < Kmd->Bm->BackgroundMapList.Count(); ++i) {
            // s is a copy, so the edited string has to go back through SetStrings or the list
            // stays as it was.
            QString s = Kmd->Bm->BackgroundMapList.Strings(i);
            SetStrField(s, QLatin1Char('s'), QStringLiteral("0"));
            Kmd->Bm->BackgroundMapList.SetStrings(i, s);
        }
    }
    TTarget IntoLv95()
    {
        TTarget t;
        t.GridZone = CcsLv95;
        // The proposal is worked out from the map's present system, so this helper has to run
        // before the command replaces it. EXPECT is used because ASSERT returns without a value
        // and does not compile in a function that returns one.
        EXPECT_TRUE(ChangeCoordinateSystem::ProposeOffsets(*Kmd->ScaleCs, CcsLv95, t.EastingOffset, t.NorthingOffset));
        return t;
    }
    std::vector<TPoint> Vertices()
    {
        // Index entries count from 1. Dead or unreadable entries are left out, and the order is by
        // entry and then by vertex, so two results can be compared element by element once their
        // sizes agree. x and y are the raw integers, flag bits included.
        std::vector<TPoint> all;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            TZelkObject o;
            if (Kmd->Entry(l)->IsLive() && Kmd->GetObject(l, o, false))
                for (uint32_t i = 0; i < o.GetNumberOfCoordinates(); ++i)
                    all.push_back(o.Poly[i]);
        }
        return all;
    }
};

// Each vertex goes two ways: through the command, and as a ground coordinate through cs2cs and
// then into map units of the new system. Both results must meet within the tolerance.
TEST_F(ChangeCoordinateSystemCommand, VerticesAgreeWithProjAndThePlacementsFollow)
{
    const TTarget t = IntoLv95();
    EXPECT_EQ(t.EastingOffset % 1000, 0);
    EXPECT_GT(t.EastingOffset, 2000000);
    const std::vector<TPoint> before = Vertices();
    // Copied by value, because the command rewrites the system behind the pointer while the old
    // scale is still needed for the comparison below.
    const TScaleAndCooSystem old = *Kmd->ScaleCs;
    QString ground;
    for (const TPoint& p : before) {
        const TFPoint rw = Zelk2RealWorld(old, p);
        // One line per vertex in the order of before, which lets output line i stand for vertex i.
        // Four decimals are 0.1 mm on the ground, about a quarter of a map unit at 1:10,000.
        ground += FloatToPointStr(rw.x, 4) + QLatin1Char(' ') + FloatToPointStr(rw.y, 4) + QLatin1Char('\n');
    }
    QProcess cs2cs;
    cs2cs.start(QStringLiteral("cs2cs"),
                {"-f", "%.6f", "+proj=utm", "+zone=32", "+datum=WGS84", "+to", "+proj=somerc",
                 "+lat_0=46.95240555555556", "+lon_0=7.439583333333333", "+k_0=1", "+x_0=2600000", "+y_0=1200000",
                 "+ellps=bessel", "+towgs84=674.374,15.056,405.346"});
    // Without the tool the test counts as skipped, not failed. GTEST_SKIP returns here, so the
    // command itself is not run in that case.
    if (!cs2cs.waitForStarted(ZelkTest::WaitMs))
        GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    cs2cs.write(ground.toUtf8());
    // cs2cs reads until the end of its input. With the channel left open it would keep waiting,
    // and waitForFinished would run into its timeout.
    cs2cs.closeWriteChannel();
    ASSERT_TRUE(cs2cs.waitForFinished(ZelkTest::WaitMs));
    const QStringList lines = QString::fromUtf8(cs2cs.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Stops the test if a line is missing, because the loop below indexes lines by vertex number.
    ASSERT_EQ(lines.size(), qsizetype(before.size()));

    ASSERT_TRUE(ChangeCoordinateSystem::GeographicTransformation(*Kmd, t, true));
    // No question is expected with the background maps hidden, so any box that was shown becomes a
    // failure carrying its text.
    for (const auto& b : ZelkTest::ShownBoxes())
        ADD_FAILURE() << b.Request.Text.toStdString();
    const std::vector<TPoint> after = Vertices();
    ASSERT_EQ(after.size(), before.size());
    TScaleAndCooSystem now = *Kmd->ScaleCs;
    EXPECT_EQ(now.GridZone, CcsLv95);
    EXPECT_EQ(now.RealWorldOfsX, t.EastingOffset);
    EXPECT_EQ(now.RealWorldOfsY, t.NorthingOffset);
    EXPECT_EQ(now.MapScale, old.MapScale);
    for (size_t i = 0; i < after.size(); ++i) {
        // cs2cs prints easting, northing and a height with mixed tabs and spaces between them.
        // Only the first two are used.
        const QStringList v = lines[qsizetype(i)].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Uses the new system with its offsets, so a wrong offset shows up here just as a wrong
        // projection would.
        const TPoint expected = RealWorld2Zelk(now, v[0].toDouble(), v[1].toDouble());
        SCOPED_TRACE(i);
        // 0.01 mm on paper is 256 map units.
        EXPECT_LE(std::abs((after[i].x & CoordinateMask) - expected.x), 256);
        EXPECT_LE(std::abs((after[i].y & CoordinateMask) - expected.y), 256);
        // The flag bits share the integer with the coordinate. They are masked off for the
        // distance above and must come through the conversion unchanged.
        EXPECT_EQ(after[i].x & FlagByteMask, before[i].x & FlagByteMask);
    }
    // Background maps hidden, the layout image, bookmarks and sketch moved with the ground.
    for (int i = 0; i < Kmd->Bm->BackgroundMapList.Count(); ++i) {
        EXPECT_EQ(GetStrField(Kmd->Bm->BackgroundMapList.Strings(i), QLatin1Char('r')), QStringLiteral("0"));
        EXPECT_EQ(GetStrField(Kmd->Bm->BackgroundMapList.Strings(i), QLatin1Char('s')), QStringLiteral("0"));
    }
    // Gives the first layout entry that starts with the name, or an empty string if there is none.
    auto layout = [&](const char* name) {
        for (int i = 0; i < Kmd->Layout->ObjectList.Count(); ++i)
            if (Kmd->Layout->ObjectList.Strings(i).startsWith(QLatin1String(name)))
                return Kmd->Layout->ObjectList.Strings(i);
        return QString();
    };
    // The fallback of 30 is also the value that must have changed, so a missing entry or field
    // fails the check too. The title uses 0 against an expected 1 for the same reason.
    EXPECT_NE(GetFloatField(layout("logo.png"), QLatin1Char('x'), 30), 30) << layout("logo.png").toStdString();
    EXPECT_EQ(GetFloatField(layout("Title"), QLatin1Char('x'), 0), 1) << layout("Title").toStdString();   // not an image
    EXPECT_NE(GetFloatField(Kmd->View->BookmarkList.Strings(0), QLatin1Char('x'), 1), 1);
    EXPECT_NE(Kmd->SketchLayer->SketchLayers[0].SketchFeaturesList->at(0).sketchpoints[0], (TPoint{25600, 25600}));
    EXPECT_FALSE(Undo::CanUndo());
}

TEST_F(ChangeCoordinateSystemCommand, ThereAndBackGivesTheMapBack)
{
    const std::vector<TPoint> before = Vertices();
    const TScaleAndCooSystem old = *Kmd->ScaleCs;
    ASSERT_TRUE(ChangeCoordinateSystem::GeographicTransformation(*Kmd, IntoLv95(), true));
    TTarget back;
    back.GridZone = CcsUtm32N;
    // A target holds whole metres. Giving back the old offsets, not newly proposed ones, is what
    // makes the old map coordinates comparable at all.
    back.EastingOffset = int32_t(old.RealWorldOfsX);
    back.NorthingOffset = int32_t(old.RealWorldOfsY);
    ASSERT_TRUE(ChangeCoordinateSystem::GeographicTransformation(*Kmd, back, true));
    const std::vector<TPoint> after = Vertices();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        // 512 units are 0.02 mm on paper, twice the tolerance of a single conversion, since the
        // rounding of two passes can add up. The flags need no mask here: equal flags cancel in
        // the difference.
        EXPECT_LE(std::abs(after[i].x - before[i].x), 512) << i;
        EXPECT_LE(std::abs(after[i].y - before[i].y), 512) << i;
    }
    EXPECT_EQ(Kmd->ScaleCs->GridZone, CcsUtm32N);
}

// TargetRefusal answers with the reason as text, and an empty text means the target is accepted.
// The identical grid is judged against the system the map has at that moment.
TEST_F(ChangeCoordinateSystemCommand, UndefinedOrIdenticalGridIsRefused)
{
    EXPECT_TRUE(ChangeCoordinateSystem::TargetRefusal(*Kmd->ScaleCs, 1000).contains(QStringLiteral("Undefined grid")));
    EXPECT_TRUE(ChangeCoordinateSystem::TargetRefusal(*Kmd->ScaleCs, CcsUtm32N).contains(QStringLiteral("Identical grid")));
    EXPECT_TRUE(ChangeCoordinateSystem::TargetRefusal(*Kmd->ScaleCs, CcsLv95).isEmpty());
}

TEST_F(ChangeCoordinateSystemCommand, WarningsAndLostObjectsAreAskedBeforeAnythingChanges)
{
    QString s = Kmd->Bm->BackgroundMapList.Strings(0);
    DeleteField(s, QLatin1Char('s'));   // no field counts as visible
    Kmd->Bm->BackgroundMapList.SetStrings(0, s);
    // 51,000,000 units are about 1,992 mm, still inside a drawing area that ends at 2,000 mm.
    Line(-2, {{51000000, 0}, {51100000, 0}}, 1);   // near the edge: leaves the area in the new grid
    const WholeMapTest::TPicture before = Picture();
    TTarget t = IntoLv95();
    // 20,000 m at 1:10,000 are 2,000 mm. A smaller offset makes the map coordinates larger, so the
    // line lands near 4,000 mm.
    t.EastingOffset -= 20000;   // 2,000 mm east on paper: the objects in the east leave
    EXPECT_GE(ChangeCoordinateSystem::CountObjectsLeaving(*Kmd, t), 1);
    // Cancel at the first question, the one about background maps, must end the command before the
    // second is asked: exactly one box.
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    EXPECT_FALSE(ChangeCoordinateSystem::GeographicTransformation(*Kmd, t, true));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_ZelkHidesTheLoadedBackgroundMaps));
    // OK passes the background question and Cancel stops at the next one. The list of boxes keeps
    // growing, so 1 from the first run and 2 from this one make 3.
    ZelkTest::QueueAnswers({Platform::IDOK, Platform::IDCANCEL});
    EXPECT_FALSE(ChangeCoordinateSystem::GeographicTransformation(*Kmd, t, true));
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 3u);
    // Checked after both runs, so neither cancelled question may have left a trace, not even
    // hidden background maps.
    EXPECT_EQ(Picture(), before);
}

TEST_F(ChangeCoordinateSystemCommand, TheScriptFormWarnsOfAMissingChildAndChangesNothing)
{
    XmlScriptLog::Begin();
    // Ends the log from a destructor, because a failing ASSERT returns from the middle of the test
    // and would skip a plain call at the bottom.
    struct TEnd {
        ~TEnd() { XmlScriptLog::End(); }
    } end;
    const WholeMapTest::TPicture before = Picture();
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QStringLiteral("<Map.Transform.ChangeCoordinateSystem><CoordinateSystem>14002"
                                              "</CoordinateSystem><EastingOffset>2600000</EastingOffset>"
                                              "</Map.Transform.ChangeCoordinateSystem>")));
    // The return value is true even though nothing was changed. The missing child shows only in
    // the log.
    EXPECT_TRUE(ChangeCoordinateSystem::CommandXml(doc.documentElement()));
    EXPECT_EQ(Picture(), before);
    ASSERT_FALSE(XmlScriptLog::Lines().isEmpty());
    EXPECT_EQ(XmlScriptLog::Lines().last(),
              QStringLiteral("WARNING-Map.Transform.ChangeCoordinateSystem: child 'NorthingOffset' not found"));
    EXPECT_TRUE(XmlScriptLog::IsErrorOrWarning());

    const TTarget t = IntoLv95();
    // The grid code is written with a thousands comma, "14,002", and must be read as 14002. The
    // log line below gives it without the comma.
    ASSERT_TRUE(doc.setContent(QStringLiteral("<Map.Transform.ChangeCoordinateSystem><CoordinateSystem>14,002"
                                              "</CoordinateSystem><EastingOffset>%1</EastingOffset>"
                                              "<NorthingOffset>%2</NorthingOffset><ScaleSymbols>false</ScaleSymbols>"
                                              "</Map.Transform.ChangeCoordinateSystem>")
                                  .arg(t.EastingOffset)
                                  .arg(t.NorthingOffset)));
    EXPECT_TRUE(ChangeCoordinateSystem::CommandXml(doc.documentElement()));
    EXPECT_EQ(Kmd->ScaleCs->GridZone, CcsLv95);
    EXPECT_EQ(XmlScriptLog::Lines().last(), QStringLiteral("  Map.Transform.ChangeCoordinateSystem: 14002"));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

}
