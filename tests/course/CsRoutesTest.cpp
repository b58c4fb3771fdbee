// Route objects of the route analysis in a course-setting event.
#include "course/CsEventFixture.h"

#include "coords/ScaleAndCooSystem.h"

using namespace CsTest;

namespace {

// Fixture for route lines and their length texts. Both kinds carry the same string type, and what
// links a text to its line is the string itself: the route id in the first field and the sub-index
// in i.
class CsRoutes : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        AddSymbol(stLineSym, 801000);
        AddSymbol(stTextSym, 802000);
        Kmd->ScaleCs->MapScale = 10000;   // 1 mm is 10 m
    }
    void TearDown() override
    {
        // Hooks are shared by all tests, and a hook set by a test may refer to that test's local
        // variables, so it must not outlive the test.
        CsAnalyzeRoute::Hooks() = CsAnalyzeRoute::THooks{};
        CsEvent::TearDown();
    }
    // A route line from p to q; s in the tab shorthand.
    uint32_t RouteLine(const char* s, TPoint p, TPoint q, uint8_t status = isNormal)
    {
        LMain.Init(801000, otLine, 0, 0);
        LMain.AddPoint(p);
        LMain.AddPoint(q);
        return Append(s, status);
    }
    uint32_t RouteText(const char* s, const char* text, TPoint p)
    {
        LMain.Init(802000, otUnformattedText, 0, 0);
        LMain.AddPoint(p);
        LMain.Text = QString::fromUtf8(text);
        return Append(s, isNormal);
    }
    // Stores whatever LMain holds, so the caller has to fill in symbol, points and text first.
    uint32_t Append(const char* s, uint8_t status)
    {
        LMain.ObjectString = S(s);
        LMain.ObjectStringType = ostCsRoute;
        EXPECT_TRUE(Kmd->AppendObject(0, 0, status, false, false));
        return MainObjectIndex.Index;
    }
    QString StringOf(uint32_t l) { return Kmd->GetObjectString(l); }
    QString TextOf(uint32_t l)
    {
        // Reads into an object of its own, which leaves LMain as the tested call left it.
        TZelkObject o(TZelkObject::TGrowOnDemand{64});
        EXPECT_TRUE(Kmd->GetObject(l, o, false));
        return o.Text;
    }
};

TEST_F(CsRoutes, IdsAndSubIndexes)
{
    EXPECT_EQ(Cs->GetNextFreeRouteId(), 1);
    EXPECT_FALSE(Cs->AreRoutesInFile());
    RouteLine("3|n31-32|f31|t32|s1|i0", Xy(20, 0), Xy(40, 0));
    RouteText("3|n31-32|f31|t32|s1|i0", "200 m", Xy(30, 2));
    RouteLine("3|n31-32|f31|t32|s1|i0", Xy(20, 0), Xy(40, 5));
    RouteText("3|n31-32|f31|t32|s1", "210 m", Xy(30, 7));
    RouteLine("7|n32-33|f32|t33|s1|i0", Xy(40, 0), Xy(60, 0));
    RouteLine("x|nbad|f1|t2|s1", Xy(40, 0), Xy(60, 0));
    EXPECT_TRUE(Cs->AreRoutesInFile());
    // The next id is the highest plus one, 7 + 1 = 8, although 1 is unused. The id x is no number
    // and does not count.
    EXPECT_EQ(Cs->GetNextFreeRouteId(), 8);
    // Route 3 has three objects with an i field and one without, and the answer is 3. Since all
    // three say i0, the result is a count and not the highest sub-index plus one.
    EXPECT_EQ(Cs->GetNextSubIndexByRoute(3), 3);
    EXPECT_EQ(Cs->GetNextSubIndexByRoute(7), 1);
    EXPECT_EQ(Cs->GetNextSubIndexByRoute(-1), 0);
    TNumStringList all;
    Cs->GetAllRoutes(all);
    // Six objects give three entries, one for each of the ids 3, 7 and x.
    ASSERT_EQ(all.Count(), 3);
    EXPECT_EQ(GetFirstField(all.Strings(1)), QStringLiteral("7"));
    EXPECT_NE(Cs->GetLegRouteObjectIndex(QStringLiteral("32"), QStringLiteral("33"), 801000), 0u);
    // Route 7 has a line but no text, so asking with the text symbol gives 0, the answer for
    // nothing found.
    EXPECT_EQ(Cs->GetLegRouteObjectIndex(QStringLiteral("32"), QStringLiteral("33"), 802000), 0u);
}

TEST_F(CsRoutes, NearestShownRouteLineIsFound)
{
    // Lines at 45 degrees: a segment counts only inside its bounding box.
    const uint32_t hidden = RouteLine("1|nA|f31|t32|s0", Xy(0, 30), Xy(20, 50), isHidden);
    const uint32_t first = RouteLine("2|nB|f31|t32|s1", Xy(0, 30), Xy(20, 50));
    // Same points as the line before, so that a tie has to be settled: the one added first wins
    // unless it is excluded.
    const uint32_t twin = RouteLine("3|nC|f31|t32|s1", Xy(0, 30), Xy(20, 50));
    const uint32_t nearer = RouteLine("4|nD|f32|t33|s1", Xy(11.5, 41.5), Xy(50, 31));
    RouteText("2|nB|f31|t32|s1", "200 m", Xy(10, 40));
    // Makes object 1 the current one, so that the loop can tell whether a search leaves
    // MainObjectIndex as it was.
    Kmd->GetObjectIndex(1, false);

    struct Case {
        const char* what;
        TPoint p;
        uint32_t excluded;
        uint32_t found;
    };
    // The first two lines follow y = x + 30. At (9.434, 40.566) y - x is 31.132, so the point is
    // 1.132 / √2 = 0.8 mm off. At (11, 41.2) it is only 0.14 mm from that segment and 0.58 mm from
    // the end of the fourth line, yet the fourth is found: here the close vertex outranks the
    // closer segment.
    const Case cases[] = {
        {"0.8 mm beside a segment, first of two equal", Xy(9.434, 40.566), 0, first},
        {"the first left out", Xy(9.434, 40.566), first, twin},
        {"the nearer vertex decides", Xy(11, 41.2), 0, nearer},
        {"2.1 mm away", Xy(8.5, 41.5), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A value that is neither 0 nor one of the indexes, so a miss has to write 0 to pass.
        uint32_t found = 99;
        EXPECT_EQ(Cs->CheckRouteNear(c.excluded, c.p, 100, found), c.found != 0);
        EXPECT_EQ(found, c.found);
        EXPECT_NE(found, hidden);
        EXPECT_EQ(MainObjectIndex.Index, 1u);
    }
    // Unlike CheckRouteNear, this call does move MainObjectIndex and loads the line found into
    // LMain.
    ASSERT_TRUE(Cs->CheckAndSelectRouteNear(Xy(9.434, 40.566), 100));
    EXPECT_EQ(MainObjectIndex.Index, first);
    EXPECT_EQ(GetStrField(LMain.ObjectString, u'n'), QStringLiteral("B"));
}

TEST_F(CsRoutes, CourseRoutesShowByTheirLegs)
{
    // The course has the leg 31-32 but not 33-34, so just one of the two routes belongs to it.
    Course("Long|sS1|c31|c32|fF1");
    const uint32_t leg = RouteLine("1|n31-32|f31|t32|s0", Xy(20, 0), Xy(40, 0), isHidden);
    const uint32_t other = RouteLine("2|n33-34|f33|t34|s1", Xy(60, 0), Xy(80, 0));
    // With -1 both routes keep their status, the hidden one included.
    Cs->ShowCourseRoutes(-1);
    EXPECT_EQ(Status(leg), isHidden);
    EXPECT_EQ(Status(other), isNormal);

    // Given a course, the call sets the status and the s field together: shown with 1 on its legs,
    // hidden with 0 elsewhere.
    Cs->ShowCourseRoutes(QStringLiteral("Long"));
    EXPECT_EQ(Status(leg), isNormal);
    EXPECT_EQ(GetStrField(StringOf(leg), u's'), QStringLiteral("1"));
    EXPECT_EQ(Status(other), isHidden);
    EXPECT_EQ(GetStrField(StringOf(other), u's'), QStringLiteral("0"));

    Cs->UpdateRouteVisibility(QStringLiteral("33-34"), true);
    EXPECT_EQ(Status(other), isNormal);
    // Afterwards route 1 is shown with s at 0, so its status, not the field, tells that it is
    // visible.
    Cs->ShowRoute(1);
    EXPECT_EQ(Status(leg), isNormal);
    EXPECT_EQ(GetStrField(StringOf(leg), u's'), QStringLiteral("0"));
    EXPECT_EQ(Status(other), isHidden);
}

TEST_F(CsRoutes, LengthTextsFollowTheirEditedLine)
{
    // 41 mm at 1:10000 are 410 m, the length expected in the texts below.
    const uint32_t line = RouteLine("3|n31-32|f31|t32|s1|i0", Xy(0, 0), Xy(41, 0));
    const uint32_t text = RouteText("3|n31-32|f31|t32|s1|i0", "352 m 4:31", Xy(20, 2));
    const uint32_t bare = RouteText("3|n31-32|f31|t32|s1|i0", "4:31", Xy(20, 4));
    const uint32_t otherSub = RouteText("3|n31-32|f31|t32|s1|i1", "352 m 4:31", Xy(20, 6));
    bool placed = false;
    // Stands in for the placing of the text. The check for two points shows that the hook is
    // handed the line, since a text here has one point.
    CsAnalyzeRoute::Hooks().GetRouteLengthTextPositionAndAngle = [&](TKmd&, const TZelkObject& l, uint32_t, TPoint& p,
                                                                       double& angle) {
        placed = l.nItem == 2;
        p = Xy(25, 3);
        angle = M_PI / 2;
        return true;
    };
    // The edited line is loaded into LMain first, and both LMain and MainObjectIndex must hold it
    // again after the texts were rewritten.
    ASSERT_TRUE(Kmd->GetObject(line, LMain, false));
    Cs->UpdateModifiedRouteObjText(line);
    EXPECT_EQ(MainObjectIndex.Index, line);
    EXPECT_TRUE(LMain.IsCsRoute());
    EXPECT_TRUE(placed);
    // The length is replaced and the time after it kept. A text without a length gets one in
    // front, and the text of sub-index 1 belongs to another line.
    EXPECT_EQ(TextOf(text), QStringLiteral("410 m 4:31"));
    EXPECT_EQ(TextOf(bare), QStringLiteral("410 m 4:31"));
    EXPECT_EQ(TextOf(otherSub), QStringLiteral("352 m 4:31"));
    TZelkObject moved(TZelkObject::TGrowOnDemand{64});
    ASSERT_TRUE(Kmd->GetObject(text, moved, false));
    EXPECT_EQ(moved.Poly[0].x & CoordinateMask, Xy(25, 3).x);
    // The hook's angle is in radians and the stored one in tenths of a degree: π / 2 becomes 900.
    EXPECT_EQ(moved.Ang, 900);
}

TEST_F(CsRoutes, CodeChangesRenameOnlyWholeCodes)
{
    struct Case {
        const char* before;
        const char* oldCode;
        const char* newCode;
        const char* after;
    };
    // Code 3 must not touch 31 or 32. In n3-S1 3 it stands alone twice, so both places change
    // along with f3, while S1 stays.
    const Case cases[] = {
        {"1|n31-32|f31|t32|s1", "3", "103", "1|n31-32|f31|t32|s1"},
        {"1|n31-32|f31|t32|s1", "31", "45", "1|n45-32|f45|t32|s1"},
        {"1|n3-S1 3|f3|tS1|s1", "3", "103", "1|n103-S1 103|f103|tS1|s1"},
        {"1|n32-31|f32|t31|s1", "31", "310", "1|n32-310|f32|t310|s1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const uint32_t l = RouteLine(c.before, Xy(0, 0), Xy(10, 0));
        Cs->UpdateCodeInRoutes(QString::fromUtf8(c.oldCode), QString::fromUtf8(c.newCode));
        EXPECT_EQ(StringOf(l), S(c.after));
        // Deleted so that the next case finds its own route only.
        Kmd->DeleteObject(l);
    }
}

TEST_F(CsRoutes, RenamingAndDeletingByName)
{
    StartUndo();
    const uint32_t a = RouteLine("1|nA|f31|t32|s0", Xy(0, 0), Xy(10, 0), isHidden);
    const uint32_t b = RouteLine("2|nB|f32|t33|s1", Xy(0, 0), Xy(10, 0));
    Cs->RenameRouteByName(QStringLiteral("A"), QStringLiteral("Z"));
    EXPECT_EQ(GetStrField(StringOf(a), u'n'), QStringLiteral("Z"));
    // Renaming must not bring a hidden route into view, and the route can still be found by its
    // new name while hidden.
    EXPECT_EQ(Status(a), isHidden);
    EXPECT_EQ(Cs->GetLegRouteObjectIndexByName(QStringLiteral("Z"), -1), a);
    Cs->DeleteRouteByName(QStringLiteral("Z"));
    EXPECT_FALSE(IsLive(a));
    EXPECT_TRUE(IsLive(b));

    // Gives the analyzer a leg in progress, so that the reset by DeleteAllRoutes shows.
    Cs->RouteAnalyzer->currentLeg.nItem = 2;
    Cs->DeleteAllRoutes();
    EXPECT_FALSE(IsLive(b));
    EXPECT_EQ(Cs->RouteAnalyzer->currentLeg.nItem, 0);
    EXPECT_TRUE(Cs->IsRouteAnalyzerReset());
    EXPECT_FALSE(Cs->AreRoutesInFile());
}

}
