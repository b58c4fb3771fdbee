// The part-of-map rectangle dialog's rules (starting rectangle, paper format,
// check, named rectangles, what OK stores), the define-extent run, and the
// course-map run with its file names.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "document/SubsetTestSupport.h"
#include "document/WorkState.h"
#include "exchange/ExpCourseMaps.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpSetupPartOfMap.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace {

using ZelkTest::Mm;

// Shared base of the tests here. The code under test works through process-wide state: the global
// export rectangle, two sets of hooks, the define-extent state, the current document and the list
// of shown boxes. SetUp notes or clears part of it and TearDown puts it all back, so no test sees
// what another left behind.
class SetupPartOfMap : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBoxes();
        Saved = ExpGlobal::PartOfMapRectangle;
    }
    void TearDown() override {
        ExpGlobal::PartOfMapRectangle = Saved;
        // The hooks a test installs are lambdas that refer to its local variables. Those are gone
        // when TearDown runs, so the hooks have to be emptied before anything can call them again.
        DefineExtent::Hooks() = {};
        DefineExtent::State() = {};
        ExpCourseMaps::Hooks() = {};
        // Unset before the documents are released, so that the current-document pointer does not
        // outlast what it points to.
        SetCurrentKmd(nullptr);
        ReleaseAllDocuments();
        ResetBoxes();
    }
    // The texts come in the order in which the boxes were shown, which is what lets a test check
    // the order of messages.
    std::vector<QString> Shown() const {
        std::vector<QString> out;
        for (const TShownBox& b : ShownBoxes())
            out.push_back(b.Request.Text);
        return out;
    }
    LRect Saved{};
    TTempFolder Folder;
};

TEST_F(SetupPartOfMap, ANewDocumentStartsFromTheViewAndAPaperIsCentredOnIt) {
    const LRect view{-50 * Mm, -30 * Mm, 50 * Mm, 30 * Mm};
    // A rectangle of exactly -10 to 10 mm both ways counts as not yet set and gives way to the
    // view. One that is 11 mm at the top instead is taken as the user's own and kept.
    EXPECT_EQ(ExpSetupPartOfMap::InitialRectangle(LRect{-10 * Mm, -10 * Mm, 10 * Mm, 10 * Mm}, view), view);
    const LRect kept{-10 * Mm, -10 * Mm, 10 * Mm, 11 * Mm};
    EXPECT_EQ(ExpSetupPartOfMap::InitialRectangle(kept, view), kept);
    // 210 × 297 mm around the origin gives half sides of 105 and 148.5 mm. The half millimetre is
    // written as Mm / 2 because the coordinates are integers.
    const LRect a4 = ExpSetupPartOfMap::PaperFormatRectangle(210, 297, TPoint{0, 0});
    EXPECT_EQ(a4, (LRect{-105 * Mm, -148 * Mm - Mm / 2, 105 * Mm, 148 * Mm + Mm / 2}));
}

TEST_F(SetupPartOfMap, TheCheckReportsInItsOrder) {
    struct Case {
        const char* what;
        LRect r;
        bool ok;
        std::vector<const char*> messages;
    };
    // The limit applies to the coordinates, not to the side lengths: the last case reaches from
    // -2,000 to 2,000 mm, so it is 4,000 mm wide, and passes. 256 units are 0.01 mm, the excess
    // that makes the third case fail. A rectangle without width or height gets two messages, its
    // own first and then the one about the drawing area.
    const int32_t edge = 2000 * Mm;
    const Case cases[] = {
        {"zero width", {5 * Mm, 0, 5 * Mm, 10 * Mm}, false,
         {"Check: Rectangle width = 0", "Check: The export rectangle is outside the drawing area!"}},
        {"zero height", {0, 5 * Mm, 10 * Mm, 5 * Mm}, false,
         {"Check: Rectangle height = 0", "Check: The export rectangle is outside the drawing area!"}},
        {"2,000.01 mm", {0, 0, edge + 256, 10 * Mm}, false, {"Check: The export rectangle is outside the drawing area!"}},
        {"exactly 2,000 mm", {-edge, -edge, edge, edge}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the boxes of the case before, so that the count below belongs to this case alone.
        ResetBoxes();
        EXPECT_EQ(ExpSetupPartOfMap::CheckExportRectangle(c.r), c.ok);
        const std::vector<QString> shown = Shown();
        // Stops here on a mismatch, because the loop indexes the expected messages by the number
        // of shown ones.
        ASSERT_EQ(shown.size(), c.messages.size());
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].contains(QString::fromLatin1(c.messages[i]))) << shown[i].toStdString();
    }
}

TEST_F(SetupPartOfMap, NamedRectanglesChangeOnlyTheWorkingCopyUntilOk) {
    TKmd* kmd = OpenNewMap(Folder.File(QStringLiteral("forest.kmd")));
    ASSERT_NE(kmd, nullptr);
    // One entry in the stored form: the name, then tab-separated fields for left, bottom, right
    // and top in map units. It takes index 0, so the first rectangle saved below gets index 1.
    kmd->PrintAndExportRectangleList.Add(QStringLiteral("North\tl0\tb0\tr256\tt256"));
    TNumStringList working;
    working = kmd->PrintAndExportRectangleList;
    const LRect a{0, 0, 10 * Mm, 10 * Mm}, b{Mm, Mm, 20 * Mm, 20 * Mm};
    using R = ExpSetupPartOfMap::TSaveResult;
    // A name of blanks counts as empty. Blanks around a real name are dropped, which is why "
    // South " is found again as "South" further down.
    EXPECT_EQ(ExpSetupPartOfMap::SaveNamed(working, QStringLiteral("  "), a), R::EmptyName);
    EXPECT_EQ(ExpSetupPartOfMap::SaveNamed(working, QStringLiteral(" South "), a), R::Saved);
    // Saving under a name in use asks first, and the queued answer stands for the user's click.
    // Cancel leaves the old rectangle a in place, OK puts b there.
    QueueAnswers({Platform::IDCANCEL});
    EXPECT_EQ(ExpSetupPartOfMap::SaveNamed(working, QStringLiteral("South"), b), R::Kept);
    LRect got{};
    ASSERT_TRUE(ExpSetupPartOfMap::LoadNamed(working, 1, got));
    EXPECT_EQ(got, a);
    QueueAnswers({Platform::IDOK});
    EXPECT_EQ(ExpSetupPartOfMap::SaveNamed(working, QStringLiteral("South"), b), R::Replaced);
    ASSERT_TRUE(ExpSetupPartOfMap::LoadNamed(working, 1, got));
    EXPECT_EQ(got, b);
    // Index 2 does not exist, which shows that the replacement overwrote the entry instead of
    // adding a second "South".
    EXPECT_FALSE(ExpSetupPartOfMap::LoadNamed(working, 2, got));
    EXPECT_EQ(ExpSetupPartOfMap::SaveNamed(working, QStringLiteral("Zero"), LRect{0, 0, 0, Mm}), R::Refused);
    // Cancel: the document keeps its list.
    EXPECT_EQ(kmd->PrintAndExportRectangleList.Count(), 1);

    // The OK path: the working list goes into the document, now with North and South, b becomes
    // the global rectangle and the 4 lands in field r. Field T is in millimetres, so 20 * Mm is
    // stored as 20.
    ExpSetupPartOfMap::SaveDataToParamaterStrings(*kmd, b, 4, working);
    EXPECT_EQ(ExpGlobal::PartOfMapRectangle, b);
    EXPECT_EQ(kmd->PrintAndExportRectangleList.Count(), 2);
    EXPECT_EQ(GetIntField(kmd->ExportPartOfMapPar, QLatin1Char('r'), 0), 4);
    EXPECT_NEAR(GetFloatField(kmd->PrintPar, QLatin1Char('T'), 0), 20, 1e-9);
}

TEST_F(SetupPartOfMap, DefineExtentStartsFromTheViewAndCancelRestoresTheCaller) {
    // These locals play the main window: the hooks below read and change them, so the test can see
    // what the run did to zoom, work mode and dialog.
    int32_t mode = wmPartOfMapRectangle;
    double zoom = 4;
    int reopened = 0;
    std::vector<LRect> zoomedTo;
    DefineExtent::THooks& h = DefineExtent::Hooks();
    h.Zoom = [&] { return zoom; };
    h.SetZoom = [&](double z) { zoom = z; };
    h.CurrentView = [](int32_t border) {
        // One border step takes 1024 units off every side. The expected rectangle below shows a
        // border of 5, thus 5120 units.
        const int32_t b = border * 1024;
        return LRect{-100 * Mm + b, -100 * Mm + b, 100 * Mm - b, 100 * Mm - b};
    };
    h.EntireMap = [] { return LRect{-300 * Mm, 20 * Mm, 50 * Mm, 300 * Mm}; };
    h.ZoomToRectangle = [&](const LRect& r, double) { zoomedTo.push_back(r); };
    h.WorkMode = [&] { return mode; };
    h.SwitchWorkMode = [&](int32_t m) { mode = m; };
    h.ReopenSketchAppDataTransfer = [&] { ++reopened; };
    const LRect caller{Mm, Mm, 2 * Mm, 2 * Mm};
    // With an empty start rectangle the run takes the overlap of view and map. The left and top
    // edges come from the view, less its border, and the bottom at 20 mm and the right at 50 mm
    // come from the map.
    ASSERT_TRUE(DefineExtent::CommandNonModal(DefineExtent::SketchAppDataTransfer, LRect{}, caller));
    EXPECT_EQ(zoom, 1);
    EXPECT_EQ(ExpGlobal::PartOfMapRectangle, (LRect{-100 * Mm + 5120, 20 * Mm, 50 * Mm, 100 * Mm - 5120}));
    EXPECT_TRUE(zoomedTo.empty()) << "already in view";
    EXPECT_EQ(mode, wmPartOfMapRectangle);
    ExpGlobal::PartOfMapRectangle = LRect{0, 0, 5 * Mm, 5 * Mm};
    // While the run is open, this takes over a rectangle that was moved on the map.
    DefineExtent::UpdateExtent();
    EXPECT_EQ(DefineExtent::State().CurrentRect, ExpGlobal::PartOfMapRectangle);
    // Cancel gives back the caller's rectangle, not the one the run started with, leaves the
    // rectangle mode and reopens the dialog that began it.
    DefineExtent::Close(false);
    EXPECT_EQ(ExpGlobal::PartOfMapRectangle, caller);
    EXPECT_EQ(mode, wmSelectObjectAndEditVertex);
    EXPECT_EQ(reopened, 1);
    // Hidden: moves no longer reach it.
    ExpGlobal::PartOfMapRectangle = LRect{0, 0, 7 * Mm, 7 * Mm};
    DefineExtent::UpdateExtent();
    EXPECT_NE(DefineExtent::State().CurrentRect, ExpGlobal::PartOfMapRectangle);
    // OK keeps the placed rectangle.
    ASSERT_TRUE(DefineExtent::CommandNonModal(DefineExtent::SketchAppDataTransfer, LRect{0, 0, 300 * Mm, Mm}, caller));
    EXPECT_EQ(zoomedTo.size(), 1u) << "a rectangle beyond the view is zoomed to";
    DefineExtent::Close(true);
    EXPECT_EQ(ExpGlobal::PartOfMapRectangle, (LRect{0, 0, 300 * Mm, Mm}));
}

// The course-setting model of one test: courses by number.
struct TCourses {
    std::map<int32_t, ExpCourseMaps::TCourseInfo> Info;
    // Number of parts of a course. A number without an entry reads as 0.
    std::map<int32_t, int> Parts;
    std::set<int32_t> Failing;
    // Set by CheckCourse and read by MakeCoursePreview, which receives a part but no course. The
    // preview therefore refers to the course checked last.
    int32_t Current = 0;
    std::vector<std::pair<QString, bool>> Exports;
    int Restored = 0;
    // The hooks keep a pointer to this object, so it must outlive the run. The entries are
    // captured by value because the parameter ends with this call. A second model's Install takes
    // over all the hooks, and the first then records nothing more.
    void Install(std::vector<ExpCourseMaps::TCourseEntry> entries) {
        ExpCourseMaps::THooks& h = ExpCourseMaps::Hooks();
        h.CourseSelect = [entries](std::vector<ExpCourseMaps::TCourseEntry>& e) { e = entries; return true; };
        h.CheckCourse = [this](int32_t c) { Current = c; return !Failing.count(c); };
        h.DoCourse = [this](int32_t c) { return Info[c]; };
        h.MakeCoursePreview = [this](int32_t part) { return part <= Parts[Current]; };
        h.Export = [this](QString& f, bool dialog) { Exports.emplace_back(f, dialog); return true; };
        h.RestoreFromCoursePreview = [this] { ++Restored; };
    }
};

TEST_F(SetupPartOfMap, CourseMapsGetTheirNamesInTheFileNameAndOnlyTheFirstAsksForIt) {
    TKmd* kmd = OpenNewMap(Folder.File(QStringLiteral("forest.kmd")));
    ASSERT_NE(kmd, nullptr);
    TCourses c;
    c.Info[1] = {QStringLiteral("Course A"), 0, false};
    c.Info[2] = {QStringLiteral("Long: M/W<21>"), 0, true};
    c.Info[3] = {QStringLiteral("Course C"), 0, false};
    c.Parts = {{1, 1}, {2, 2}, {3, 1}};
    using ExpCourseMaps::AllControls;
    using ExpCourseMaps::AllCourses;
    // Course 3 is not ticked and so has no file below. In the name of course 2 the characters : /
    // < > each turn into an underscore, and its two parts add _1 and _2.
    c.Install({{true, 1}, {true, 2}, {false, 3}, {true, AllCourses}, {true, AllControls}});
    ASSERT_TRUE(ExpCourseMaps::ExportCourseMaps(*kmd, QStringLiteral("/maps/forest.pdf")));
    const std::vector<std::pair<QString, bool>> expected = {
        {QStringLiteral("/maps/forest.Course A.pdf"), true},
        {QStringLiteral("/maps/forest.Long_ M_W_21__1.pdf"), false},
        {QStringLiteral("/maps/forest.Long_ M_W_21__2.pdf"), false},
        {QStringLiteral("/maps/forest.AllCourses.pdf"), false},
        {QStringLiteral("/maps/forest.All.pdf"), false},
    };
    EXPECT_EQ(c.Exports, expected);
    EXPECT_EQ(c.Restored, 1);

    // A failing check writes nothing and still gives the preview back.
    TCourses failing;
    failing.Info = c.Info;
    failing.Parts = c.Parts;
    failing.Failing = {3};
    // Course 1 is good and comes first, yet nothing is exported: the chosen courses are checked
    // before the first file is written.
    failing.Install({{true, 1}, {true, 3}});
    EXPECT_FALSE(ExpCourseMaps::ExportCourseMaps(*kmd, QStringLiteral("/maps/forest.pdf")));
    EXPECT_TRUE(failing.Exports.empty());
    EXPECT_EQ(failing.Restored, 1);
}

TEST_F(SetupPartOfMap, ResettingTheCoursePrefixTakesTheSpotColourAlong) {
    struct Case { const char* file; const char* prefix; const char* expected; };
    const Case cases[] = {
        {"/m/forest.Course A.pdf", "Course A.", "/m/forest.pdf"},
        {"/m/forest.Course A.Black.pdf", "Course A.", "/m/forest.pdf"},
        {"/m/forest.pdf", "Course B.", "/m/forest.pdf"},
        {"/m/forest.pdf", "", "/m/forest.pdf"},
    };
    // The prefix goes together with a colour name that follows it, as in "Course A.Black.". A
    // prefix that is not in the name, or an empty one, leaves the name alone.
    for (const Case& k : cases) {
        QString f = QString::fromLatin1(k.file);
        ExpCourseMaps::ResetCoursePrefix(f, QString::fromLatin1(k.prefix));
        EXPECT_EQ(f, QString::fromLatin1(k.expected)) << k.file;
    }
    // The prefix brings its own closing dot and goes in before the extension: "forest." + "All." +
    // "kmd".
    EXPECT_EQ(ExpCourseMaps::InsertCoursePrefix(QStringLiteral("/m/forest.kmd"), QStringLiteral("All.")),
              QStringLiteral("/m/forest.All.kmd"));
}

}  // namespace
