// Tests of course printing through a recording printer: jobs per course and
// map part, the course-only factors, mirror and black, one page, page order,
// Escape, the relay hand-over; the settings, the window and the checks.
#include <cmath>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "course/CourseMapFixture.h"
#include "course/CsPrint.h"
#include "course/Preview.h"
#include "document/WorkState.h"
#include "languages/Strings.h"
#include "print/PrintFixture.h"
#include "render/GlyphText.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

using namespace CsTest;
using ZelkTest::TPrintEvent;

namespace {

// What the renderer was set to when a page started.
struct TPageState {
    // Dots per map unit. The sign of ZoomY tells the paper's way up: the tests expect it above
    // zero for a mirrored print and not above zero otherwise, so sizes are compared through its
    // absolute value.
    double ZoomX = 0, ZoomY = 0;
    int32_t Mode = 0;
    bool Outlines = false;
};

// Runs CsPrint::PrintCourses on a small map with three courses. The recording printer logs job and
// page events in Log, and the page callback copies the renderer's globals into Pages, so a test
// can look at both the job structure and the drawing state. Printing works through globals, which
// is why SetUp keeps the old values and TearDown puts them back.
class CsPrintJobs : public CourseMap, protected PrintTest::TPrintEnvironment {
protected:
    void SetUp() override
    {
        CourseMap::SetUp();
        Begin();
        // 100 dpi keeps the pages to a few bands.
        UseRecordingPrinters({{QStringLiteral("Recorder"), ZelkTest::RecordingMode(150, 200, 100)}});
        // These globals outlive the fixture. They are copied before a test can change them and
        // restored in TearDown, so one test's print string, printer or work mode does not reach
        // the next.
        SavedPrintPar = Kmd->PrintPar;
        SavedPrinter = PrintPrinter;
        SavedWorkMode = CsPrint::SavedWorkMode;
        // The zoom, colour mode and outline flag have to be caught while the page starts, since
        // the colour mode and the outline flag are back to normal once PrintCourses returns. A
        // test that installs its own OnPage gets no entries in Pages.
        Log.OnPage = [this](int32_t) {
            Pages.push_back(TPageState{ZoomX, ZoomY, ColorOutputMode, GraphSys::GlyphOutlinesOnly});
        };
        Preview::Hooks().RedrawMap = [this] { ++Redraws; };
        // The start lies on the origin and the others follow 20 mm apart on one line, so a window
        // from -10 to 10 holds the start alone and distances on the page can be worked out by
        // hand.
        Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
        Object("c", QStringLiteral("31"), 703000, Xy(20, 0));
        Object("c", QStringLiteral("32"), 703000, Xy(40, 0));
        Object("f", QStringLiteral("F1"), 706000, Xy(60, 0));
        AddCourse(S("A|sS1|c31|fF1"));
        // The g between the controls 31 and 32 is the map change. It splits this course into two
        // maps and so into two print jobs, while the slash in the name tests the cleaning of file
        // names.
        AddCourse(S("B/2|sS1|c31|g|c32|fF1"));
        // Classes made from the courses: the relay's start numbers are its own.
        AddCourse(S("R|Ys|L2|F1|T3|sS1|c31|fF1"));
        Load();
        // Index 0 is the Recorder, the one printer registered above.
        Choice.PrinterIndex = 0;
    }
    void TearDown() override
    {
        // The hooks hold lambdas that capture this fixture or locals of a test by reference. Left
        // in place, they would be called later with dangling captures.
        CsPrint::Hooks() = CsPrint::THooks{};
        Preview::Hooks() = Preview::THooks{};
        CsPrint::SavedWorkMode = SavedWorkMode;
        PrintPrinter = SavedPrinter;
        Kmd->PrintPar = SavedPrintPar;
        GraphSys::GlyphOutlinesOnly = false;
        // The print environment was begun after the map was set up, so it is ended before the map
        // is torn down.
        End();
        CourseMap::TearDown();
    }
    // The list of the panel with the entries (0 all controls, 1 A, 2 B/2, 3 R) chosen.
    TCsListBox List(std::initializer_list<int> chosen)
    {
        // Selection is the way PrintCourses learns what to print. Whatever the filling left
        // selected is cleared first, so exactly the entries in chosen go to print; an index past
        // the last entry is not caught here.
        TCsListBox list;
        FillListBoxWithCoursesOrClasses(list, Cs->CourseList, false, 0, -1);
        for (TCsListEntry& e : list)
            e.Selected = false;
        for (int i : chosen)
            list[size_t(i)].Selected = true;
        return list;
    }
    void UsePrintPar(const char* fields)
    {
        // Setting the string alone is not enough: LoadPrintSettings carries the window, the scale
        // and the course-only values over into the print state. The print size for the job still
        // has to be set in Choice, as PrintCourses gets that one from its argument.
        Kmd->PrintPar = S(fields);
        CsPrint::LoadPrintSettings(*Kmd);
    }
    std::vector<QString> JobTitles() const
    {
        // Titles come in the order the jobs were started, which lets a test compare course order
        // and map parts in one go.
        std::vector<QString> v;
        for (const TPrintEvent& e : Log.Of(TPrintEvent::Start))
            v.push_back(e.Title);
        return v;
    }

    CsPrint::TJobChoice Choice;
    std::vector<TPageState> Pages;
    int Redraws = 0;
    QString SavedPrintPar, SavedPrinter;
    int32_t SavedWorkMode = 17;
};

}

TEST_F(CsPrintJobs, EachCourseAndEachMapPartIsAJobOfItsOwn)
{
    // A window of 20 by 20 mm fits on one sheet of 150 by 200 mm, so the number of jobs depends on
    // courses and map parts alone.
    UsePrintPar("|r1|L-10|B-10|R10|T10");
    Choice.PrintSize = CsPrint::psPartOfMap;
    struct Case {
        std::initializer_list<int> chosen;
        std::vector<QString> titles;
    };
    // The job carries the map file's name without its folder.
    const QString base = QStringLiteral("course.");
    // The entry for all controls has no course name, so its title runs the two dots together:
    // "course." and ".prn" give "course..prn". Choosing A and B/2 gives 1 + 2 = 3 jobs, in list
    // order.
    const Case cases[] = {
        {{1}, {base + "A.prn"}},
        // The map change gives two maps; the name is made file-name safe.
        {{2}, {base + "B_2.prn", base + "B_2.prn"}},
        {{0}, {base + ".prn"}},
        {{1, 2}, {base + "A.prn", base + "B_2.prn", base + "B_2.prn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles.size());
        Log.Events.clear();
        EXPECT_TRUE(CsPrint::PrintCourses(*Kmd, List(c.chosen), false, false, Choice));
        EXPECT_EQ(JobTitles(), c.titles);
        // Each job that was started must also be ended, with none aborted.
        EXPECT_EQ(Log.Count(TPrintEvent::End), int(c.titles.size()));
        EXPECT_EQ(Log.Count(TPrintEvent::Abort), 0);
    }
}

TEST_F(CsPrintJobs, CourseOnlyStretchesMirrorsAndPrintsBlackFromTheCorner)
{
    struct Case {
        const char* par;
        bool mirror, black;
    };
    // The field s is the stretch in x and t the one in y, both in percent, so 102 and 98 give the
    // factors 1.02 and 0.98 below. The fields m1 and b1 switch on mirror and black, one at a time,
    // to show that neither changes the other.
    for (const Case& c : {Case{"|r3|s102|t98|L-10|B-20|R10|T10", false, false},
                          Case{"|r3|s102|t98|m1|L-10|B-20|R10|T10", true, false},
                          Case{"|r3|s102|t98|b1|L-10|B-20|R10|T10", false, true}}) {
        SCOPED_TRACE(c.par);
        Log.Events.clear();
        Pages.clear();
        UsePrintPar(c.par);
        Choice.PrintSize = CsPrint::psCourseOnly;
        Choice.Copies = 2;
        ASSERT_TRUE(CsPrint::PrintCourses(*Kmd, List({1}), false, false, Choice));
        // Once per copy, in one job.
        ASSERT_EQ(Pages.size(), 2u);
        const double ratio = 1;   // printed at the map scale
        EXPECT_DOUBLE_EQ(Pages[0].ZoomX, 1.02 * ratio * 100 / 650240);
        // The absolute value is taken because the sign of ZoomY belongs to the mirror check on its
        // own below.
        EXPECT_DOUBLE_EQ(std::fabs(Pages[0].ZoomY), 0.98 * ratio * 100 / 650240);
        EXPECT_EQ(Pages[0].ZoomY > 0, c.mirror);
        // A mirrored print must draw text as outlines; an ordinary one leaves the flag off.
        EXPECT_EQ(Pages[0].Outlines, c.mirror);
        EXPECT_EQ(Pages[0].Mode, c.black ? comAllBlack : comCoursePrint);
        // The paper's lower left corner on the window's: the origin is that corner.
        const TPrintEvent page = Log.Of(TPrintEvent::Page).front();
        // The page centre lies half a paper width right of the window's left edge. Half of 150 mm,
        // shrunk by the stretch, is 7500 / 1.02 = 7352.94, rounded to 7353 steps of 256 units.
        // Without the division by 1.02 the stretched map would no longer start at the corner.
        const int32_t cx = -10 * Mm + Calc::RoundToInt32(150 * 50 / 1.02) * 256;
        // Half the paper in map units: 150 / 25.4 * 100 = 590.55 dots, divided by ZoomX and by 2,
        // gives 1882353, and the mask cuts it down to 7352 steps of 256. The centre was rounded up
        // to 7353 steps, so the expected origin lies one step of 256 right of the window's edge;
        // leaving out either rounding would make the exact comparison fail.
        const int32_t hw = Calc::RoundToInt32(150 / 25.4 * 100 / Pages[0].ZoomX / 2) & ~0xFF;
        EXPECT_EQ(page.OriginX, cx - hw);
    }
    // Afterwards the screen draws in colour again, text as text.
    EXPECT_EQ(ColorOutputMode, comNormal);
    EXPECT_FALSE(GraphSys::GlyphOutlinesOnly);
}

TEST_F(CsPrintJobs, OnePageKeepsItsCentreAndPrintsOnePageThere)
{
    UsePrintPar("|r2|L0|B0|R100|T60");
    // The page size has to be known before the window can be fitted to it.
    ASSERT_TRUE(PrinterSys::GetPageDimensions(0, false));
    bool mark = true;
    // The text 10000 equals the map scale, so the paper's 150 by 200 mm become the window's size
    // unchanged. The flag goes in as true and must come back cleared.
    EXPECT_EQ(CsPrint::UpdatePrintWindow(CsPrint::psOnePage, QStringLiteral("10000"), mark),
              CsPrint::wmMovePrintWindow);
    EXPECT_FALSE(mark);
    const LRect r = PrintState().PrintRect;
    // Twice the centre is compared, which avoids halving: the window 0 to 100 by 0 to 60 becomes
    // -25 to 125 by -70 to 130, and the sums stay 100 and 60.
    EXPECT_EQ(r.x1 + r.x2, 100 * Mm);
    EXPECT_EQ(r.y1 + r.y2, 60 * Mm);
    EXPECT_EQ(r.x2 - r.x1, 150 * Mm);
    EXPECT_EQ(r.y2 - r.y1, 200 * Mm);
    Choice.PrintSize = CsPrint::psOnePage;
    ASSERT_TRUE(CsPrint::PrintCourses(*Kmd, List({1}), false, false, Choice));
    ASSERT_EQ(Log.Count(TPrintEvent::Page), 1);
    const TPrintEvent page = Log.Of(TPrintEvent::Page).front();
    const int32_t hw = Calc::RoundToInt32(150 / 25.4 * 100 / Pages[0].ZoomX / 2) & ~0xFF;
    // The origin is the page's left edge, so adding half the page width must lead back to the old
    // centre at 50 mm.
    EXPECT_EQ(page.OriginX + hw, 50 * Mm);
}

TEST_F(CsPrintJobs, PagesGoColumnByColumnEachFromTheTop)
{
    // The window of 280 by 370 mm is larger than one sheet of 150 by 200 mm in both directions and
    // fits within two by two sheets, 300 by 400 mm.
    UsePrintPar("|r1|L0|B0|R280|T370");
    Choice.PrintSize = CsPrint::psPartOfMap;
    ASSERT_TRUE(CsPrint::PrintCourses(*Kmd, List({1}), false, false, Choice));
    const TPrintState& s = PrintState();
    ASSERT_EQ(s.PagesAcross, 2);
    ASSERT_EQ(s.PagesDown, 2);
    const std::vector<TPrintEvent> pages = Log.Of(TPrintEvent::Page);
    ASSERT_EQ(pages.size(), 4u);
    // Pages 0 and 1 share a column, with page 0 the higher one as y grows upwards; page 2 then
    // starts at the top of the next column to the right. Whoever lays the sheets together relies
    // on this order.
    EXPECT_EQ(pages[0].OriginX, pages[1].OriginX);
    EXPECT_GT(pages[0].OriginY, pages[1].OriginY);
    EXPECT_LT(pages[1].OriginX, pages[2].OriginX);
    EXPECT_EQ(pages[0].OriginY, pages[2].OriginY);
}

TEST_F(CsPrintJobs, EscapeOnPageTwoCancelsTheJobStopsTheLoopAndBringsThePreviewBack)
{
    UsePrintPar("|r1|L0|B0|R280|T370");
    Choice.PrintSize = CsPrint::psPartOfMap;
    // Raising the flag from inside the page callback stands for the Escape key in the middle of a
    // job. Page 2 of four has already begun, so it still counts.
    Log.OnPage = [](int32_t page) {
        if (page == 2)
            UserAbort = true;
    };
    EXPECT_FALSE(CsPrint::PrintCourses(*Kmd, List({1, 2}), false, false, Choice));
    // Two courses were chosen, but the second one's job must not start once the first is
    // cancelled. The cancelled job is closed by Abort and not by End, so the printer drops it.
    EXPECT_EQ(Log.Count(TPrintEvent::Start), 1);
    EXPECT_EQ(Log.Count(TPrintEvent::Page), 2);
    EXPECT_EQ(Log.Count(TPrintEvent::Abort), 1);
    EXPECT_EQ(Log.Count(TPrintEvent::End), 0);
    // The box's preview (off here) is back: no preview object stays, the map is redrawn.
    EXPECT_TRUE(ObjectsFrom(1, vtTemporary).empty());
    EXPECT_GT(Redraws, 0);
    EXPECT_FALSE(CsPreview::ClassesSelected);
}

TEST_F(CsPrintJobs, ARelayGoesToItsDialogAndARefusalEndsTheLoop)
{
    UsePrintPar("|r1|L0|B0|R10|T10");
    Choice.PrintSize = CsPrint::psPartOfMap;
    int relayCalls = 0;
    QString relayCourse;
    // The hook takes over the whole relay print and its return value decides whether the loop goes
    // on. It also reads the globals a relay dialog would need: by then CourseInfo must describe
    // the relay and RunningChoice the choice passed to PrintCourses.
    CsPrint::Hooks().RelayPrintCommand = [&] {
        ++relayCalls;
        relayCourse = CsPreview::CourseInfo.sName;
        return CsPrint::RunningChoice().PrintSize == CsPrint::psPartOfMap;
    };
    // Entries: A, then the relay, then A again would follow; the relay's true goes on.
    EXPECT_TRUE(CsPrint::PrintCourses(*Kmd, List({1, 3}), false, false, Choice));
    EXPECT_EQ(relayCalls, 1);
    EXPECT_EQ(relayCourse, QString("R"));
    // The one job is that of course A. The hook prints nothing itself, so a second start would
    // mean that the relay was also printed as an ordinary course.
    EXPECT_EQ(Log.Count(TPrintEvent::Start), 1);
    // A refused relay print stops before the courses after it.
    CsPrint::Hooks().RelayPrintCommand = [] { return false; };
    Log.Events.clear();
    TCsListBox list = List({3});
    EXPECT_FALSE(CsPrint::PrintCourses(*Kmd, list, false, false, Choice));
    EXPECT_EQ(Log.Count(TPrintEvent::Start), 0);
}

TEST_F(CsPrintJobs, RoutesPrintWithTheirCourseOnlyWhenAsked)
{
    // Objects are built in the global LMain and then appended. The append leaves the new entry in
    // MainObjectIndex, so the index must be read before anything else moves it.
    auto route = [this](const char* fields, TPoint p, TPoint q) {
        LMain.Init(801000, otLine, 0, 0);
        LMain.AddPoint(p);
        LMain.AddPoint(q);
        LMain.ObjectString = S(fields);
        LMain.ObjectStringType = ostCsRoute;
        EXPECT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
        return MainObjectIndex.Index;
    };
    // Course A runs S1, 31, F1, so this route is one of its legs. The next one, 31 to 32, is not
    // and must stay hidden even when routes are asked for.
    const uint32_t own = route("1|nS1-31|fS1|t31|s1", Xy(0, 0), Xy(20, 0));
    const uint32_t other = route("2|n31-32|f31|t32|s1", Xy(20, 0), Xy(40, 0));
    UsePrintPar("|r1|L0|B0|R10|T10");
    Choice.PrintSize = CsPrint::psPartOfMap;
    std::vector<std::pair<uint8_t, uint8_t>> seen;
    // The status is read while the page is starting, as that is the state the page is drawn with.
    Log.OnPage = [&](int32_t) { seen.emplace_back(Kmd->Entry(own)->Status, Kmd->Entry(other)->Status); };
    for (bool routes : {false, true}) {
        SCOPED_TRACE(routes);
        seen.clear();
        ASSERT_TRUE(CsPrint::PrintCourses(*Kmd, List({1}), false, routes, Choice));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].first, routes ? isNormal : isHidden);
        EXPECT_EQ(seen[0].second, isHidden);
    }
}

TEST_F(CsPrintJobs, APrinterThatRefusesLeavesTheNextMapsToTry)
{
    UsePrintPar("|r1|L0|B0|R10|T10");
    Choice.PrintSize = CsPrint::psPartOfMap;
    // A job that cannot start is no reason to leave the loop, unlike Escape or a refused relay:
    // the call still returns true although nothing was printed.
    Printers[0]->Refuse = true;
    EXPECT_TRUE(CsPrint::PrintCourses(*Kmd, List({1, 2}), false, false, Choice));
    EXPECT_EQ(Log.Count(TPrintEvent::Start), 0);
}

TEST_F(CsPrintJobs, ThePanelReadsTheStoredSettingsWithTheirDefaultsAndLimits)
{
    // A project never printed has no stored window: it starts on the map's
    // objects, the course, not on a small square round the map's origin.
    LRect objects;
    ASSERT_TRUE(Kmd->MapExtent(objects, false));
    struct Case {
        const char* par;
        int32_t size, intensity, width;
        LRect window;
    };
    // Values out of range fall back to 100 and are not clamped to the nearest limit: intensity 10
    // is kept, but 5 and 101 become 100; line width 150 is kept, but 9 and 151 become 100. An
    // unknown size such as r7 becomes the entire map. The second case has its edges swapped, and
    // left 20 with right -5 must load as -5 to 20.
    const Case cases[] = {
        {"", CsPrint::psOnePage, 100, 100, objects},
        {"|r0|i5|w150|L20|B30|R-5|T-6", CsPrint::psEntireMap, 100, 150, LRect{-5 * Mm, -6 * Mm, 20 * Mm, 30 * Mm}},
        {"|r3|i10|w151", CsPrint::psCourseOnly, 10, 100, objects},
        {"|r7|i101|w9", CsPrint::psEntireMap, 100, 100, objects},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.par);
        Kmd->PrintPar = S(c.par);
        const CsPrint::TPanelValues v = CsPrint::LoadPrintSettings(*Kmd);
        EXPECT_EQ(v.PrintSize, c.size);
        EXPECT_EQ(v.Intensity, c.intensity);
        EXPECT_EQ(v.LineWidth, c.width);
        EXPECT_EQ(PrintState().PrintRect, c.window);
        EXPECT_DOUBLE_EQ(PrintState().PrintScale, 10000);
    }
}

TEST_F(CsPrintJobs, SavingStoresThePrintStringAndClearsTheCourseOnlyMode)
{
    // TSaveValues is given none of these values below, so they can reach the saved string only
    // through the print state filled here.
    UsePrintPar("|b1|m1|s101|t99|x5");
    PrintState().PrintRect = LRect{-Mm, -2 * Mm, 3 * Mm, 4 * Mm};
    // Set on purpose to something other than normal, so the check after saving proves that saving
    // resets it.
    ColorOutputMode = comAllBlack;
    CsPrint::TSaveValues v;
    v.PrintScaleText = QStringLiteral("15000");
    v.PrintSize = CsPrint::psCourseOnly;
    v.Landscape = true;
    v.Intensity = 55;
    v.LineWidth = 120;
    v.ScreenGrid = true;
    v.ScreenGridColor = 3;
    v.PrinterName = QStringLiteral("Recorder");
    v.Classes = true;
    CsPrint::SavePrintSettings(*Kmd, v);
    EXPECT_EQ(ColorOutputMode, comNormal);
    const QString& p = Kmd->PrintPar;
    EXPECT_EQ(GetIntField(p, 'r', -1), 3);
    EXPECT_DOUBLE_EQ(GetFloatField(p, 'a', 0), 15000);
    EXPECT_TRUE(GetBoolField(p, 'l', false));
    // The window's edges are written in millimetres, so a left edge of -Mm is stored as -1.
    EXPECT_DOUBLE_EQ(GetFloatField(p, 'L', 0), -1);
    EXPECT_DOUBLE_EQ(GetFloatField(p, 'T', 0), 4);
    EXPECT_EQ(GetIntField(p, 'i', 0), 55);
    EXPECT_EQ(GetIntField(p, 'w', 0), 120);
    EXPECT_TRUE(GetBoolField(p, 'g', false));
    EXPECT_EQ(GetIntField(p, 'd', 0), 3);
    // The course-only values and the overlap stay as they were.
    EXPECT_TRUE(GetBoolField(p, 'b', false));
    EXPECT_DOUBLE_EQ(GetFloatField(p, 's', 0), 101);
    EXPECT_DOUBLE_EQ(GetFloatField(p, 'x', 0), 5);
    EXPECT_EQ(PrintPrinter, QString("Recorder"));
    EXPECT_TRUE(CsPreview::ClassesSelected);
    // Stored in the map: read back from its print string record.
    Kmd->PrintPar.clear();
    Kmd->LoadPString(Kmd->PrintPar, 1026);
    EXPECT_EQ(GetIntField(Kmd->PrintPar, 'r', -1), 3);
}

TEST(CsPrintRules, TheWindowScaleAndTheCheckedScaleHaveTheirLimits)
{
    const CsPrint::TScaleLimits limits = CsPrint::PrintScaleLimits(15000);
    EXPECT_DOUBLE_EQ(limits.Min, 1500);
    EXPECT_DOUBLE_EQ(limits.Max, 150000);
    struct Case {
        const char* text;
        bool taken;
    };
    // Below map scale ÷ 10 the window does not follow.
    for (const Case& c : {Case{"1000", false}, Case{"1500", true}, Case{"1,500", true}, Case{"200000", true},
                          Case{"", false}, Case{"abc", false}}) {
        SCOPED_TRACE(c.text);
        double scale = 7;
        EXPECT_EQ(CsPrint::WindowScale(QString::fromLatin1(c.text), 15000, scale), c.taken);
        if (!c.taken) {
            EXPECT_DOUBLE_EQ(scale, 7);
        }
    }
}

TEST(CsPrintRules, WindowsAndWorkModesPerPrintSize)
{
    // Course only keeps the corner, one page the centre.
    EXPECT_EQ(CsPrint::CourseOnlyWindow(LRect{Mm, 2 * Mm, 0, 0}, 200, 100, 20000, 10000),
              (LRect{Mm, 2 * Mm, Mm + 400 * Mm, 2 * Mm + 200 * Mm}));
    // At 1:5000 the same paper covers half, 100 by 50 mm. Around the old centre at 50, 50 that
    // gives x from 0 to 100 and y from 25 to 75.
    EXPECT_EQ(CsPrint::OnePageWindow(LRect{0, 0, 100 * Mm, 100 * Mm}, 200, 100, 5000, 10000),
              (LRect{0, 25 * Mm, 100 * Mm, 75 * Mm}));
    EXPECT_EQ(CsPrint::ShowWorkMode(CsPrint::psPartOfMap), 34);
    EXPECT_EQ(CsPrint::ShowWorkMode(CsPrint::psCourseOnly), 35);
    EXPECT_EQ(CsPrint::ShowWorkMode(CsPrint::psOnePage), 17);
    EXPECT_EQ(CsPrint::ShowWorkMode(CsPrint::psEntireMap), 17);
    const int32_t saved = CsPrint::SavedWorkMode;
    // Modes 34 and 35 belong to the print window itself. Saving them must not replace the 18 saved
    // before, or closing the window would lead back into a print mode. A mode such as 17 is not
    // one of these and stays as it is on closing.
    CsPrint::SaveWorkMode(18);
    CsPrint::SaveWorkMode(34);
    CsPrint::SaveWorkMode(35);
    EXPECT_EQ(CsPrint::WorkModeAfterClose(35), 18);
    EXPECT_EQ(CsPrint::WorkModeAfterClose(34), 18);
    EXPECT_EQ(CsPrint::WorkModeAfterClose(17), 17);
    CsPrint::SavedWorkMode = saved;
}

TEST(CsPrintRules, JobAndFileNamesCarryTheCleanCourseName)
{
    EXPECT_EQ(CsPrint::JobName(QStringLiteral("/maps/Forest.kmd"), QStringLiteral("B/2")),
              QString("/maps/Forest.B_2.prn"));
    EXPECT_EQ(CsPrint::JobOutputFile(QStringLiteral("/out/Forest.pdf"), QStringLiteral("B/2"), 0, false),
              QString("/out/Forest.B_2.pdf"));
    // The map part is counted from 0 and shown from 1, so part 1 gives _2.
    EXPECT_EQ(CsPrint::JobOutputFile(QStringLiteral("/out/Forest.pdf"), QStringLiteral("A"), 1, true),
              QString("/out/Forest.A_2.pdf"));
    // A file for all controls has no course name to carry and gets All in its place.
    EXPECT_EQ(CsPrint::JobOutputFile(QStringLiteral("/out/Forest.pdf"), QString(), 0, false),
              QString("/out/Forest.All.pdf"));
    EXPECT_TRUE(CsPrint::JobOutputFile(QString(), QStringLiteral("A"), 0, false).isEmpty());
}

namespace {

QString RunTool(const QString& program, const QStringList& args, int* code = nullptr)
{
    // Arguments go to the program as a list, without a shell, so paths with spaces need no
    // quoting. The wait is limited to WaitMs, and a crash is reported as -1 to keep it apart from
    // a normal exit code.
    QProcess p;
    p.start(program, args);
    p.waitForFinished(ZelkTest::WaitMs);
    if (code)
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Pixels darker than white within a region of a grey page image.
int InkIn(const QImage& page, const QRect& region)
{
    // The region is clipped to the page, and bottom and right are inclusive in QRect, hence the
    // <=. Grey values of 220 and above count as paper. An empty image gives 0, so callers check
    // that the page has loaded first.
    int n = 0;
    for (int y = std::max(0, region.top()); y <= std::min(page.height() - 1, region.bottom()); ++y)
        for (int x = std::max(0, region.left()); x <= std::min(page.width() - 1, region.right()); ++x)
            n += qGray(page.pixel(x, y)) < 220;
    return n;
}

}

TEST_F(CsPrintJobs, AMirroredCourseOnlyPrintIntoAPdfFileIsOneA4PageUpsideDown)
{
    for (const char* tool : {"pdfinfo", "pdftoppm", "qpdf"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << "poppler-utils or qpdf missing";
    UsePdfFilePrinter();
    // A control high above the start: its place tells the page's way up.
    Object("c", QStringLiteral("33"), 703000, Xy(20, 80));
    // Course A is changed both in the list and in the map's stored string before Load runs, so the
    // two agree.
    Cs->CourseList.SetStrings(0, S("A|sS1|c33|fF1"));
    Kmd->SavePString(Cs->CourseList.GetNum(0), Cs->CourseList.Strings(0));
    Load();
    UsePrintPar("|r3|m1|L-10|B-10|R10|T10");
    Choice.PrintSize = CsPrint::psCourseOnly;
    Choice.PdfFile = Folder.File(QStringLiteral("Forest.pdf"));
    ASSERT_TRUE(CsPrint::PrintCourses(*Kmd, List({1}), false, false, Choice));
    // The course name is put in before the extension: Forest.pdf becomes Forest.A.pdf, and no file
    // of the plain name is looked for.
    const QString pdf = Folder.File(QStringLiteral("Forest.A.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842")))) << info.toStdString();
    int code = -1;
    RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &code);
    EXPECT_EQ(code, 0);
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"), pdf,
                                         Folder.File(QStringLiteral("page"))});
    const QImage page(Folder.File(QStringLiteral("page-1.pgm")));
    ASSERT_FALSE(page.isNull());
    // Pixels per millimetre at the 50 dpi asked of pdftoppm, about 1.97.
    const double px = 50 / 25.4;
    // The control lies 30 mm from the left and 90 mm from the window's bottom edge,
    // which a mirrored print puts at the top of the paper.
    const QRect top(int(24 * px), int(84 * px), int(12 * px), int(12 * px));
    const QRect bottom(int(24 * px), page.height() - int(96 * px), int(12 * px), int(12 * px));
    EXPECT_GT(InkIn(page, top), 0);
    EXPECT_EQ(InkIn(page, bottom), 0);
}
