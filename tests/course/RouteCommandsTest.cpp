// RouteCommandsTest.cpp — the route-analysis command of a marked leg on a
// small map made by our own code: the graph built, the route around an
// impassable block found and written as route lines and length texts with
// their object strings, the route log; and the route labels and times.
#include <gtest/gtest.h>

#include <QFile>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/ImpassableFeatures.h"
#include "course/RouteCommands.h"
#include "course/RouteGraph.h"
#include "course/RouteGraphFile.h"
#include "course/RouteOracle.h"
#include "course/RouteObjects.h"
#include "course/RouteReports.h"
#include "platform/PlatformShell.h"
#include "course/RouteSearch.h"
#include "document/Index.h"
#include "document/LongWork.h"
#include "document/Undo.h"
#include "languages/Strings.h"
#include "document/WorkState.h"
#include "foundation/StringX.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"

namespace {

using namespace CsAnalyzeRoute;
using CsTest::Xy;

TEST(RouteLabels, LengthClimbAndTimeJoinedByBars)
{
    EXPECT_EQ(FormatRouteLength(1234), QStringLiteral("1234 m"));
    struct TCase {
        int32_t seconds;
        const char* text;
    } const cases[] = {{75, "01:15"}, {0, "00:00"}, {754, "12:34"}, {6000, "100:00"}};
    for (const TCase& c : cases)
        EXPECT_EQ(FormatRouteTime(c.seconds), QLatin1String(c.text)) << c.seconds;
}

// A map at 1:15,000 with an impassable block 4 × 4 mm between the leg's ends.
class RouteCommands : public CsTest::CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        SavedArea = ScreenAreaHook;
        SavedAntiAlias = AntiAlias;
        SavedHooks = Redraw::AnalysisHooks;
        SavedTemp = ImpassableFeatures::TemporaryPathHook;
        SavedRoute = CsAnalyzeRoute::Hooks();
        ScreenAreaHook = [] { return TScreenArea{QSize(256, 256), QSize(256, 256)}; };
        AntiAlias = false;
        ImpassableFeatures::TemporaryPathHook = [this] { return Folder.Path() + QStringLiteral("/tmp/"); };
        RouteGraphFile::InstallReader();
        Kmd->ScaleCs->MapScale = 15000;
        Kmd->ColorList.AddNum(QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100"), 0);
        A = Cs->RouteAnalyzer.get();
        AddCourseSymbols();
        CsTest::AppendPlainArea(Kmd, 521000, 1);
        Square(6, 2, 4);
        // Small blocks that widen the map's extent around the leg.
        Square(0, -4, 0.5);
        Square(16, 12, 0.5);
        A->ParameterString = QStringLiteral("\tr0\te0");
    }
    void TearDown() override
    {
        A->Reset(false);
        RouteAnalyzerUnit::ObjVerticesArray().clear();
        RouteList().clear();
        StartFinishTwinNodesList().clear();
        ScreenAreaHook = SavedArea;
        AntiAlias = SavedAntiAlias;
        Redraw::AnalysisHooks = SavedHooks;
        ImpassableFeatures::TemporaryPathHook = SavedTemp;
        CsAnalyzeRoute::Hooks() = SavedRoute;
        CsProject::TearDown();
    }
    void Square(double x, double y, double size)
    {
        LMain.Init(521000, otArea, 0, 0);
        for (const TPoint& p : {Xy(x, y), Xy(x + size, y), Xy(x + size, y + size), Xy(x, y + size), Xy(x, y)})
            LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    }
    void Bar(double x1, double y1, double x2, double y2)
    {
        LMain.Init(521000, otArea, 0, 0);
        for (const TPoint& p : {Xy(x1, y1), Xy(x2, y1), Xy(x2, y2), Xy(x1, y2), Xy(x1, y1)})
            LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    }
    struct TRouteObject {
        uint8_t Otp;
        int32_t Sym;
        QString ObjectString, Text;
        TDPoly Poly;
        uint32_t nItem;
    };
    std::vector<TRouteObject> RouteObjects()
    {
        std::vector<TRouteObject> out;
        TZelkObject o(TZelkObject::TGrowOnDemand{64});
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            const TObjectIndex* e = Kmd->Entry(l);
            if (e && e->IsLive() && Kmd->GetObject(l, o, false) && o.IsCsRoute())
                out.push_back({o.Otp, o.Sym, o.ObjectString, o.Text, o.Poly, o.nItem});
        }
        return out;
    }

    TRouteAnalyzer* A = nullptr;
    std::function<TScreenArea()> SavedArea;
    bool SavedAntiAlias = false;
    Redraw::TAnalysisHooks SavedHooks;
    std::function<QString()> SavedTemp;
    CsAnalyzeRoute::THooks SavedRoute;
};

TEST_F(RouteCommands, AMarkedLegGetsItsRouteAroundTheBlockAsLineAndLengthText)
{
    TRouteAnalyzerLeg& leg = A->currentLeg;
    leg.fromPt = Xy(3, 4);
    leg.toPt = Xy(13, 4);
    leg.nItem = 2;
    AnalyzeRouteBetweenSelectedObjectsCommand();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
    EXPECT_TRUE(A->IsGraphPrepared());
    EXPECT_EQ(A->iSymBestRoute, 10602000);
    EXPECT_TRUE(Kmd->SymbolExists(10602000)) << "imported from the template";
    EXPECT_TRUE(Kmd->SymbolExists(10603001));

    const std::vector<TRouteObject> objects = RouteObjects();
    ASSERT_GE(objects.size(), 2u);
    const TRouteObject& line = objects[0];
    EXPECT_EQ(line.Otp, otLine);
    EXPECT_EQ(line.Sym, 10602000);
    ASSERT_GE(line.nItem, 3u) << "around the block, not through it";
    // 10 mm straight, more around the block: at 1:15,000 over 150 m.
    const QString label = GetStrField(line.ObjectString, u'c');
    const int metres = label.left(label.indexOf(u' ')).toInt();
    EXPECT_GT(metres, 150);
    EXPECT_LT(metres, 200);
    EXPECT_EQ(label, QString::number(metres) + QStringLiteral(" m")) << "unweighted, no model: the length alone";
    EXPECT_EQ(line.ObjectString, QStringLiteral("1\ts1\tn") + s_Leg + QStringLiteral(" 1\tf\tt\ti0\tc") + label);
    const TRouteObject& text = objects[1];
    EXPECT_EQ(text.Otp, otUnformattedText);
    EXPECT_EQ(text.Sym, 10602100);
    EXPECT_EQ(text.Text, label);
    EXPECT_EQ(text.ObjectString, line.ObjectString);
    // Every other object is an alternative with its own index and symbol.
    for (size_t k = 2; k < objects.size(); ++k) {
        EXPECT_NE(GetIntField(objects[k].ObjectString, u'i', 0), 0);
        EXPECT_TRUE(objects[k].Sym == 10603000 || objects[k].Sym == 10603001 || objects[k].Sym == 10603100);
    }

    // The graph of the map with the leg's ends linked: networkx agrees.
    if (RouteOracleTest::OracleAvailable()) {
        RemovedNodesList().clear();
        BlockedNodesList().clear();
        FindPath(*A, QString());
        RouteOracleTest::ExpectOracleAgrees(
            {RouteOracleTest::OracleCase(*A, Folder.File(QStringLiteral("map.kmdGraph")), StartFinishTwinNodesList())});
    }

    QFile log(RouteLogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(written.startsWith(QStringLiteral("*** Analyze Route between selected Object/along line ***\n")));
    EXPECT_TRUE(written.contains(QStringLiteral("*** Finished ***")));
    EXPECT_FALSE(Working);
    EXPECT_TRUE(Undo::UndoEnabled);
}

// An Escape seen before the command (the one that closed a menu) is
// forgotten: the graph is built and the route found.
TEST_F(RouteCommands, AnEscapeFromBeforeTheCommandDoesNotStopIt)
{
    struct TRestore {
        LongWork::THooks Saved = LongWork::Hooks();
        bool SavedAbort = UserAbort;
        ~TRestore()
        {
            LongWork::Hooks() = Saved;
            UserAbort = SavedAbort;
        }
    } restore;
    static bool escapeSeen;
    escapeSeen = true;
    LongWork::Hooks().TestAbort = [] {
        if (escapeSeen)
            UserAbort = true;
    };
    LongWork::Hooks().ForgetAbort = [] {
        escapeSeen = false;
        UserAbort = false;
    };
    TRouteAnalyzerLeg& leg = A->currentLeg;
    leg.fromPt = Xy(3, 4);
    leg.toPt = Xy(13, 4);
    leg.nItem = 2;
    AnalyzeRouteBetweenSelectedObjectsCommand();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
    EXPECT_TRUE(A->IsGraphPrepared());
    EXPECT_GE(RouteObjects().size(), 2u);
}

TEST_F(RouteCommands, AnEndInsideTheBlockIsNamedInOneBox)
{
    TRouteAnalyzerLeg& leg = A->currentLeg;
    leg.fromPt = Xy(8, 4);   // 2 mm inside the block: farther than 1.2 mm from open ground
    leg.toPt = Xy(13, 4);
    leg.nItem = 2;
    leg.toCode = QStringLiteral("31");
    AnalyzeRouteBetweenSelectedObjectsCommand();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text,
              s_Leg + QStringLiteral(" 1 (-31): ") + s_NoRouteFound + QStringLiteral(" (Starts within impassable area)"));
    EXPECT_TRUE(RouteObjects().empty());
}

// An end beyond the map's drawn objects lies outside what the analysis covers:
// the box says so, not an empty "No route found ()".
TEST_F(RouteCommands, AnEndOutsideTheMapIsNamedAsSuch)
{
    TRouteAnalyzerLeg& leg = A->currentLeg;
    leg.fromPt = Xy(3, 4);
    leg.toPt = Xy(40, 4);
    leg.nItem = 2;
    leg.toCode = QStringLiteral("31");
    AnalyzeRouteBetweenSelectedObjectsCommand();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_Leg + QStringLiteral(" 1 (-31): ") + s_LegOutOfPerimeter);
    EXPECT_TRUE(RouteObjects().empty());

    // Past the raster's edge, just outside and just inside.
    ASSERT_TRUE(A->IsGraphPrepared());
    QString reason;
    const TPoint east{A->extent.x2 + int32_t(0.2 * CsTest::Mm), Xy(0, 4).y};
    EXPECT_FALSE(UpdateRouteGraphWithStartAndFinish(Kmd, Xy(3, 4), east, QStringLiteral("L"), reason));
    EXPECT_EQ(reason, QStringLiteral("Ends outside the area the route analysis covers"));
    reason.clear();
    EXPECT_FALSE(UpdateRouteGraphWithStartAndFinish(Kmd, east, Xy(3, 4), QStringLiteral("L"), reason));
    EXPECT_EQ(reason, QStringLiteral("Starts outside the area the route analysis covers"));
    reason.clear();
    const TPoint inside{A->extent.x2 - int32_t(0.5 * CsTest::Mm), Xy(0, 4).y};
    EXPECT_TRUE(UpdateRouteGraphWithStartAndFinish(Kmd, Xy(3, 4), inside, QStringLiteral("L"), reason))
        << reason.toStdString();
}

// A leg whose end the impassable features close off says which end and why:
// the finish in the margin outside a map its boundary closes, or the finish
// in a small pen; never a bare "No route found".
TEST_F(RouteCommands, NoRouteSaysWhichEndIsClosedOff)
{
    struct TCase {
        const char* what;
        double x1, y1, x2, y2;   // a frame of 0.5 mm bars
        double finishX;
        const char* reason;
    } const cases[] = {
        {"margin", 1, -3, 15, 11, 15.8, " (the finish lies outside the mapped area, which impassable features close off)"},
        {"pen", 11.5, 2.5, 14.5, 5.5, 13, " (the finish lies in a place impassable features close all round)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        A->Reset(true);   // and the graph file of the case before
        A->perimeter = TRouteAnalyzerPerimeter{};
        ZelkTest::ResetBoxes();
        const uint32_t before = Kmd->nIndex;
        Bar(c.x1, c.y1, c.x2, c.y1 + 0.5);
        Bar(c.x1, c.y2 - 0.5, c.x2, c.y2);
        Bar(c.x1, c.y1, c.x1 + 0.5, c.y2);
        Bar(c.x2 - 0.5, c.y1, c.x2, c.y2);
        TRouteAnalyzerLeg& leg = A->currentLeg;
        leg.fromPt = Xy(3, 4);
        leg.toPt = Xy(c.finishX, 4);
        leg.nItem = 2;
        leg.toCode = QStringLiteral("31");
        AnalyzeRouteBetweenSelectedObjectsCommand();
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text,
                  s_Leg + QStringLiteral(" 1 (-31): ") + s_NoRouteFound + QLatin1String(c.reason));
        for (uint32_t l = Kmd->nIndex; l > before; --l)
            Kmd->DeleteObject(l);
    }
}

// The perimeter the analysis drew round the first leg is no boundary the
// user set: a leg 120 mm away (1.8 km at 1:15,000) on the same map gets its
// route; one just inside the first perimeter keeps the graph it has.
TEST_F(RouteCommands, ALegFarFromTheFirstGetsItsOwnPerimeter)
{
    Square(150, 2, 4);
    Square(160, -4, 0.5);
    TRouteAnalyzerLeg& leg = A->currentLeg;
    leg.fromPt = Xy(3, 4);
    leg.toPt = Xy(13, 4);
    leg.nItem = 2;
    leg.toCode = QStringLiteral("31");
    AnalyzeRouteBetweenSelectedObjectsCommand();
    ASSERT_TRUE(ZelkTest::ShownBoxes().empty()) << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
    ASSERT_TRUE(A->perimeter.Automatic);
    const LRect first = A->extent;
    EXPECT_LT(first.x2, Xy(120, 0).x);
    const size_t routes = RouteObjects().size();

    leg.fromPt = Xy(100, 4);   // inside the first perimeter, 87 mm from its leg
    leg.toPt = Xy(110, 4);
    AnalyzeRouteBetweenSelectedObjectsCommand();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(A->extent.x2, first.x2) << "the same graph";
    EXPECT_GT(RouteObjects().size(), routes);

    leg.fromPt = Xy(147, 4);
    leg.toPt = Xy(157, 4);
    AnalyzeRouteBetweenSelectedObjectsCommand();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
    EXPECT_GT(A->extent.x2, Xy(157, 0).x);
    EXPECT_GT(RouteObjects().size(), routes + 2);
}

// A course "../x" from S1 west of the block to 31 east of it and on to F1.
class RouteCourseCommands : public RouteCommands {
protected:
    void SetUp() override
    {
        RouteCommands::SetUp();
        Platform::SetOpenHandler([this](const QString& file, QString&) {
            Opened << file;
            return true;
        });
        AddCsObject(QStringLiteral("s"), QStringLiteral("S1"), 701000, Xy(3, 4));
        AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(13, 4));
        AddCsObject(QStringLiteral("f"), QStringLiteral("F1"), 706000, Xy(13, 10));
        AddCourse(QStringLiteral("../x\tsS1\tc31\tfF1"));
        Load();
        Cs->IsCourseSetting = true;
        Cs->SelectedCourseIndex = 0;
    }
    void TearDown() override
    {
        Platform::SetOpenHandler(nullptr);
        RouteCommands::TearDown();
    }
    QStringList Opened;
};

TEST_F(RouteCourseCommands, TheSelectedCourseGetsItsLegsRoutesAndAReportInsideTheMapsFolder)
{
    AnalyzeSelectedCourseShortestRouteCommand();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    const std::vector<TRouteObject> objects = RouteObjects();
    QStringList names;
    for (const TRouteObject& o : objects)
        if (o.Sym == 10602000)
            names << GetStrField(o.ObjectString, u'n') + QLatin1Char('|') + GetStrField(o.ObjectString, u'f')
                    + QLatin1Char('|') + GetStrField(o.ObjectString, u't');
    EXPECT_EQ(names, (QStringList{s_Leg + QStringLiteral(" S1-31|S1|31"), s_Leg + QStringLiteral(" 31-F1|31|F1")}));

    // The course name is one component of the report's name.
    const QString report = Folder.File(QStringLiteral("course..._x.RouteLengths.txt"));
    ASSERT_EQ(Opened, QStringList{report});
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], s_Course + QStringLiteral(" ../x\t") + s_ShortestRouteLeg + QLatin1Char('\t') + s_ShortestRouteTotal);
    const QString first = objects[0].ObjectString;
    const QString label = GetStrField(first, u'c');
    EXPECT_TRUE(lines[1].startsWith(s_Leg + QStringLiteral(" S1-31\t") + label + QStringLiteral(" \t") + label))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[4].startsWith(s_Length + QStringLiteral(" = ")));

    // Run again: the best routes' objects are overwritten with the new label.
    TZelkObject o(TZelkObject::TGrowOnDemand{64});
    uint32_t bestLine = 0;
    for (uint32_t l = 1; l <= Kmd->nIndex && !bestLine; ++l)
        if (Kmd->GetObject(l, o, false) && o.IsCsRoute() && o.Otp == otLine && o.Sym == 10602000)
            bestLine = l;
    ASSERT_NE(bestLine, 0u);
    ASSERT_TRUE(Kmd->GetObject(bestLine, LMain, false));
    LMain.ObjectString.replace(QStringLiteral("\tc") + label, QStringLiteral("\tc1 m"));
    ASSERT_TRUE(Kmd->SaveObject(bestLine, false, false));
    AnalyzeSelectedCourseShortestRouteCommand();
    auto bestOnes = [this] {
        size_t n = 0;
        for (const TRouteObject& r : RouteObjects())
            n += GetIntField(r.ObjectString, u'i', -1) == 0;
        return n;
    };
    EXPECT_EQ(bestOnes(), 4u) << "overwritten, not appended; alternatives are appended";
    ASSERT_TRUE(Kmd->GetObject(bestLine, o, false));
    EXPECT_EQ(GetStrField(o.ObjectString, u'c'), label);
}

// A course whose leg ends inside the block, analysed first, then the course
// "../x": the second run reports its own legs only.
TEST_F(RouteCourseCommands, TheCurrentCourseReportsOnlyItsOwnLegs)
{
    AddCsObject(QStringLiteral("c"), QStringLiteral("32"), 703000, Xy(8, 4));
    AddCourse(QStringLiteral("A\tsS1\tc32\tfF1"));
    Load();
    const int a = Cs->GetCourseIndexByCourseName(QStringLiteral("A")), x = Cs->GetCourseIndexByCourseName(QStringLiteral("../x"));
    ASSERT_GE(a, 0);
    ASSERT_GE(x, 0);
    Cs->SelectedCourseIndex = a;
    AnalyzeSelectedCourseShortestRouteCommand();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_Leg + QStringLiteral(" S1-32")));
    ZelkTest::ResetBoxes();
    Cs->SelectedCourseIndex = x;
    AnalyzeSelectedCourseShortestRouteCommand();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
    ASSERT_EQ(Cs->LegList.size(), 2u);
    EXPECT_EQ(Cs->LegList[0].toCode, QStringLiteral("31"));
}

TEST(RouteReportNames, ACourseNameIsOneFileNameComponent)
{
    struct TCase {
        const char* name;
        const char* component;
    } const cases[] = {{"Men A", "Men A"}, {"../x", ".._x"}, {"..", "__"}, {".", "_"}, {"", "_"}, {"a/b\\c", "a_b_c"}};
    for (const TCase& c : cases)
        EXPECT_EQ(ReportFileNameComponent(QString::fromUtf8(c.name)), QString::fromUtf8(c.component)) << c.name;
}

}

