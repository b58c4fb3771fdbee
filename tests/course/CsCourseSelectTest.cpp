/*
 * Drives the export commands of the course selection from the choice in the form to the files on
 * disk, with hooks in place of the save dialog and the modal form. A test sets fixture fields such
 * as Choose, OneFile or Placing and calls a command; the hooks copy those fields into the form
 * state and record what they were given. Written then lists the resulting files and Read opens one
 * as a second map, so results are checked from disk. Hooks, form state and the two panel flags
 * outlive a test, so the fixture restores them. Tests that add courses or classes call Load again
 * before exporting.
 */
#include "course/CourseMapFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "course/CsBoxScheme.h"
#include "course/CsCourseSelect.h"
#include "course/Preview.h"
#include "document/MapSubsetWriter.h"
#include "exchange/ExpCourseMaps.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"

using namespace CsTest;
using namespace CsCourseSelect;

namespace {

// A map object of the file read back.
struct TBack {
    int32_t Sym = 0;
    uint8_t Otp = 0;
    TPoint First{};
    QString Text;
};

// What Read took from one written map. It keeps these empty defaults when the map cannot be
// opened, so the counts of the calling test fail too instead of a null map being used.
struct TFile {
    std::vector<TBack> Objects;
    std::vector<int32_t> Symbols;   // with a course-setting mark: negated
    QString Courses, Classes;
    // Smallest x over all points of the objects read, not just their first points; INT32_MAX means
    // that no point was read.
    int32_t MinX = INT32_MAX;

    int Count(int32_t sym) const
    {
        return int(std::count_if(Objects.begin(), Objects.end(), [sym](const TBack& b) { return b.Sym == sym; }));
    }
    bool HasSymbol(int32_t sym) const { return std::find(Symbols.begin(), Symbols.end(), sym) != Symbols.end(); }
};

// Start S1, controls 31-33, finish F1 and a plain map line 1,000 mm wide;
// courses A, B/2, C with a map change, and a relay R.
class CourseSelect : public CourseMap {
protected:
    // The saves must come before the first hook is assigned. Otherwise TearDown would put back
    // lambdas that hold this, and they would outlive the fixture.
    void SetUp() override
    {
        CourseMap::SetUp();
        SavedHooks = Hooks();
        SavedState = State();
        SavedPanelHooks = ExpCourseMaps::Hooks();
        AddSymbol(stLineSym, 101000);
        AddSymbol(stAreaSym, KeptSymbol);
        AddSymbol(stLineSym, 102000);   // used by nothing
        Object("s", QStringLiteral("S1"), 701000, Xy(100, 50));
        Object("c", QStringLiteral("31"), 703000, Xy(200, 50));
        Object("c", QStringLiteral("32"), 703000, Xy(300, 50));
        Object("c", QStringLiteral("33"), 703000, Xy(400, 50));
        Object("f", QStringLiteral("F1"), 706000, Xy(500, 50));
        LMain.Init(101000, otLine, 0, 0);
        LMain.AddPoint(Xy(0.5, 0.5));
        LMain.AddPoint(Xy(999.5, 99.5));
        EXPECT_TRUE(Kmd->AppendObject(vtNormal, 0, isNormal, false, false));
        AddCourse(S("A|sS1|c31|fF1"));
        // The slash cannot stay in a file name, so this course shows the replacement: its file is
        // named with B_2. The g in the next course is the map change that gives C two parts.
        AddCourse(S("B/2|sS1|c32|fF1"));
        AddCourse(S("C|sS1|c31|g|c33|fF1"));
        AddCourse(S("R|Ys|L2|sS1|c31|fF1"));
        // Classes of their own, so either list can be chosen; the relay's team numbers.
        Cs->OptionsPs = S("|a0");
        AddClass(S("Team|cR|f1|t10"));
        Load();
        Base = Folder.File(QStringLiteral("Event"));
        // Records the caption and the name the command proposes, then answers with Confirmed or,
        // when that is empty, with the standard courses name. Tests steer the base name through
        // Confirmed.
        Hooks().SaveKmdFileDialog = [this](const QString& caption, QString& fileName) {
            Captions << caption;
            Offered << fileName;
            fileName = Confirmed.isEmpty() ? Base + QStringLiteral(".Courses.kmd") : Confirmed;
            return true;
        };
        Hooks().DefaultFileName = [this](const QString& ext) { return Base + ext; };
        // Plays the user. Entries are matched by their shown text and the others are deselected,
        // so nothing chosen by an earlier command stays. Returning Accept as false cancels the
        // form.
        Hooks().ShowModal = [this](TCourseSelectState& s) {
            for (TCsListEntry& e : s.ListPanel)
                e.Selected = Choose.contains(e.Text);
            s.ExportToOneFileB = OneFile;
            s.ExportRoutesB = Routes;
            s.PlacingRg = Placing;
            s.ControlDescPlacingRg = Below ? 1 : 0;
            // Must follow the assignments, as it may take a choice back: with a relay chosen the
            // one-file box is disabled again. Shown is copied afterwards and so holds the state
            // the command goes on with.
            UpdateControls(s);
            Shown = s;
            return Accept;
        };
    }
    // The hooks go back before the base class tears the map down, since the fixture's lambdas
    // refer to this object. The panel flags are set by the commands and would otherwise carry over
    // into the next test.
    void TearDown() override
    {
        Hooks() = SavedHooks;
        State() = SavedState;
        ExpCourseMaps::Hooks() = SavedPanelHooks;
        ShowToOneFilePanel = ShowControlDescPanel = false;
        CourseMap::TearDown();
    }

    // Stores the class as a type 3 string in the map and keeps the number of that string in the
    // list. Read loads the same type to see whether classes reached a written file.
    void AddClass(const QString& c) { Cs->ClassList.AddNum(c, Kmd->AppendParString(c, 3, 0)); }
    // Opens the written map beside the fixture's own. A failed open is reported here and gives an
    // empty result, so callers need no null check.
    TFile Read(const QString& name)
    {
        TFile f;
        TKmd* back = nullptr;
        EXPECT_TRUE(OpenKmd(name, name, true, false, back, true)) << name.toStdString();
        if (!back)
            return f;
        TZelkObject obj;
        for (uint32_t l = 1; l <= back->nIndex; ++l) {
            if (!back->GetObject(l, obj, false))
                continue;
            // The mask leaves just the coordinate bits, so positions can be compared and
            // subtracted without other bits stored in the same integers.
            TBack b{obj.Sym, obj.Otp, TPoint{obj.Poly[0].x & CoordinateMask, obj.Poly[0].y & CoordinateMask}, obj.Text};
            for (uint32_t i = 0; i < obj.nItem; ++i)
                f.MinX = std::min(f.MinX, obj.Poly[i].x & CoordinateMask);
            f.Objects.push_back(b);
        }
        const TSymList& list = back->Symbols->SymList;
        // The sign carries the mark: symbol 703000 with CsMode set is kept as -703000, without it
        // as 703000. HasSymbol can thus tell the two apart.
        for (int i = 0; i < list.Count(); ++i)
            if (const TBaseSym* sm = list.GetSym(i))
                f.Symbols.push_back(sm->CsMode ? -sm->SymNum : sm->SymNum);
        back->LoadPString(f.Courses, 2);
        back->LoadPString(f.Classes, 3);
        ReleaseMap(back);
        // Opening and releasing the second map must not leave it as the current one; code that
        // works on the current map needs the fixture's map again after this.
        SetCurrentKmd(Kmd);
        return f;
    }
    // Lists plain files only, so a folder with a matching name does not count. Sorting makes the
    // comparisons independent of the order the file system returns; a dot sorts before an
    // underscore, hence Event_All.kmd comes last.
    QStringList Written() const
    {
        QStringList names = QDir(Folder.File(QString())).entryList({QStringLiteral("Event*")}, QDir::Files);
        names.sort();
        return names;
    }

    THooks SavedHooks;
    TCourseSelectState SavedState;
    ExpCourseMaps::THooks SavedPanelHooks;
    QString Base, Confirmed;
    QStringList Captions, Offered, Choose;
    bool OneFile = false, Below = false, Accept = true, Routes = false;
    int32_t Placing = 0;
    TCourseSelectState Shown;
};

TEST(CourseSelectNames, BaseCleanAndDescriptionNames)
{
    struct Case {
        const char* confirmed;
        const char* suffix;
        const char* base;
    };
    // The suffix is matched without regard to case. A dot in a folder name is no extension, so
    // /d/Ev.ent/Map stays whole, while a foreign extension such as .pdf is cut off.
    const Case cases[] = {
        {"/d/Event.Courses.kmd", ".Courses.kmd", "/d/Event"},
        {"/d/Event.COURSES.KMD", ".Courses.kmd", "/d/Event"},
        {"/d/Ev.ent/Map", ".Courses.kmd", "/d/Ev.ent/Map"},
        {"/d/Event_Scheme.Courses.kmd", ".Courses.kmd", "/d/Event_Scheme"},
        {"/d/Event.ControlDescriptions.kmd", ".ControlDescriptions.kmd", "/d/Event"},
        {"/d/Event.pdf", ".Courses.kmd", "/d/Event"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BaseFileName(QString::fromLatin1(c.confirmed), QString::fromLatin1(c.suffix)),
                  QString::fromLatin1(c.base))
            << c.confirmed;
    EXPECT_EQ(CleanName(QStringLiteral("B/2")), QStringLiteral("B_2"));
    // One underscore for each forbidden character, runs are not merged: the three characters
    // between c and d become three underscores.
    EXPECT_EQ(CleanName(QStringLiteral("a:b<c>|\"d\\e")), QStringLiteral("a_b_c___d_e"));
    EXPECT_EQ(ControlDescriptionFileName(QStringLiteral("/d/Event"), {QStringLiteral("A"), QStringLiteral("B")}),
              QStringLiteral("/d/Event.A.B.kmd"));
    // Long lists shorten to the first and last name. Two names are written out above; the sheet
    // tests further down show that four are already shortened.
    EXPECT_EQ(ControlDescriptionFileName(QStringLiteral("/d/Event"), {"A", "B", "C", "D", "E"}),
              QStringLiteral("/d/Event.ControlDescriptions.A-E.kmd"));
}

// Covers the plain case of one file per entry: the slash in B/2 is replaced, C gives a numbered
// file for each of its two parts, and the all-controls entry is named with an underscore instead
// of a dot.
TEST_F(CourseSelect, OneFilePerEntryWithPartsAndTheAllControlsEntry)
{
    Choose = {QLatin1Char('<') + s_AllControls + QLatin1Char('>'), "A", "B/2", "C"};
    ExportCsMapsCommand();
    EXPECT_EQ(Captions, QStringList{s_CsExpMaps});
    EXPECT_EQ(Offered, QStringList{Base + QStringLiteral(".Courses.kmd")});
    EXPECT_TRUE(Shown.SelectGrpVisible);
    EXPECT_EQ(Written(), (QStringList{"Event.A.kmd", "Event.B_2.kmd", "Event.C.1.kmd", "Event.C.2.kmd", "Event_All.kmd"}));
    EXPECT_FALSE(CsPreview::ClassesSelected);

    const TFile a = Read(Folder.File(QStringLiteral("Event.A.kmd")));
    // The map and A's preview, no course object and no course record.
    EXPECT_EQ(a.Count(101000), 1);
    EXPECT_GT(a.Count(703000), 0);
    EXPECT_EQ(a.Courses, QString());
    EXPECT_EQ(a.Classes, QString());
    // Only the used symbols, without their course marks, and the kept one.
    EXPECT_TRUE(a.HasSymbol(101000));
    EXPECT_TRUE(a.HasSymbol(703000));
    EXPECT_TRUE(a.HasSymbol(KeptSymbol));
    EXPECT_FALSE(a.HasSymbol(102000));
    // Searches for the negated number, that is, the same symbol with its course mark still set.
    // Together with the positive check above it proves that the mark was removed and not the
    // symbol.
    EXPECT_FALSE(a.HasSymbol(-703000));
    // The document is the course box's again: course objects shown, no temporary objects.
    for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
        const TObjectIndex* e = Kmd->Entry(l);
        EXPECT_FALSE(e->IsLive() && e->ViewType == vtTemporary) << l;
    }
}

TEST_F(CourseSelect, AClassListNamesTheFilesAfterTheClasses)
{
    AddClass(S("H21/E|cA"));
    Load();
    // Replaces the fixture's form hook, because the switch from courses to classes has to happen
    // inside the form.
    Hooks().ShowModal = [](TCourseSelectState& s) {
        s.ClassesB = true;
        // Rebuilds the list for classes, so the selection has to be made after it; marks set
        // earlier would belong to the course entries.
        UpdateList(s);
        for (TCsListEntry& e : s.ListPanel)
            e.Selected = e.Text == QLatin1String("H21/E");
        UpdateControls(s);
        return true;
    };
    ExportCsMapsCommand();
    EXPECT_EQ(Written(), QStringList{"Event.H21_E.kmd"});
    EXPECT_FALSE(CsPreview::ClassesSelected) << "cleared at the end";
}

// First shows that a relay turns the one-file choice off, then measures where the maps land for
// both placings. The shared line symbol 101000 acts as the marker of a cell, as it occurs once per
// placed map.
TEST_F(CourseSelect, AllInOneFileInCellsOfTheMapsExtent)
{
    Choose = {"A", "B/2", "R"};
    OneFile = true;
    ExportCsMapsCommand();
    // A relay among the chosen keeps the one-file box off.
    EXPECT_FALSE(Shown.ExportToOneFileEnabled);
    EXPECT_FALSE(QFileInfo::exists(Base + QStringLiteral(".A.B_2.R.kmd")));
    // One file per course then, and the relay says that its maps are not there yet.
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(ZelkTest::ShownBoxes().back().Request.Text.startsWith(QStringLiteral("R: ")));

    AddCourse(S("Other|sS1|c33|fF1"));
    Load();
    LRect cell;
    ASSERT_TRUE(Kmd->MapExtent(cell, false));
    // The step between cells is the size of the map's extent, so the expected offsets are computed
    // from it and not written as fixed numbers.
    const int32_t w = cell.x2 - cell.x1, h = cell.y2 - cell.y1;
    ASSERT_EQ((DrawingAreaLimit - cell.x1) / w, 2) << "C";
    // Cells of the map's extent: beside each other two to a row, below each
    // other nineteen to a column.
    struct Case {
        int32_t placing;
        TPoint offsets[3];
    };
    // Going down is negative y. With two cells to a row the third map wraps to {0, -h}; below each
    // other it is simply the third row, {0, -2h}.
    const Case cases[] = {{0, {{0, 0}, {w, 0}, {0, -h}}}, {1, {{0, 0}, {0, -h}, {0, -2 * h}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placing);
        // Removes the files of the earlier export or placing, so that Written shows what this run
        // made.
        for (const QString& f : Written())
            QFile::remove(Folder.File(f));
        Choose = {"A", "B/2", "C", "Other"};
        Placing = c.placing;
        ExportCsMapsCommand();
        EXPECT_TRUE(Shown.ExportToOneFileEnabled);
        // C stays in the file name although its map is not placed: the name follows the chosen
        // entries, the contents only those that can be placed.
        ASSERT_EQ(Written(), QStringList{"Event.A.B_2.C.Other.kmd"});
        const TFile f = Read(Folder.File(Written().front()));
        // C has a map change and is left out: A, B/2 and Other are placed.
        std::vector<TPoint> lines;
        for (const TBack& b : f.Objects)
            if (b.Sym == 101000)
                lines.push_back(b.First);
        ASSERT_EQ(lines.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(lines[size_t(k)].x - lines[0].x, c.offsets[k].x) << k;
            EXPECT_EQ(lines[size_t(k)].y - lines[0].y, c.offsets[k].y) << k;
        }
        EXPECT_EQ(f.Count(707000), 0) << "no routes";
    }
}

// With placing 2 the maps lie on top of each other, so the two copies of the line must have equal
// coordinates while the sheets move apart.
TEST_F(CourseSelect, AtTheSamePlaceOnlyTheDescriptionsMoveTenBoxesACourse)
{
    // A description sheet on the map, so each course's preview has one.
    AddSymbol(stPointSym, 710000, 1, 4);
    Object("d", QStringLiteral("D1"), 710000, Xy(600, 50));
    Cs->OptionsPs = S("|a0|s6");
    Load();
    Choose = {"A", "B/2"};
    OneFile = true;
    Placing = 2;
    ExportCsMapsCommand();
    ASSERT_EQ(Written(), QStringList{"Event.A.B_2.kmd"});
    const TFile f = Read(Folder.File(Written().front()));
    std::vector<TPoint> lines, sheets;
    for (const TBack& b : f.Objects) {
        // Looked up in the fixture's map and not in the file, because written symbols have lost
        // their course mark and CsMode would no longer tell a sheet there.
        const TBaseSym* sm = Kmd->Symbols->FindSymbol(b.Sym);
        if (b.Sym == 101000)
            lines.push_back(b.First);
        else if (sm && sm->CsMode == 2)
            sheets.push_back(b.First);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x, lines[1].x);
    EXPECT_EQ(lines[0].y, lines[1].y);
    // B/2's sheet, written second, ten boxes of 6 mm to the right of A's.
    ASSERT_FALSE(sheets.empty());
    ASSERT_EQ(sheets.size() % 2, 0u);
    // A and B/2 have the same number of controls, so their sheets consist of equally many objects.
    // The first half is A's and the second B/2's, and object k of one pairs with object k of the
    // other.
    const size_t half = sheets.size() / 2;
    for (size_t k = 0; k < half; ++k) {
        EXPECT_EQ(sheets[half + k].x - sheets[k].x, 6 * 256000) << k;
        EXPECT_EQ(sheets[half + k].y, sheets[k].y) << k;
    }
}

// Running out of room must end without a partly filled file, and the message has to name the file
// that was not made.
TEST_F(CourseSelect, TooManyCoursesForTheDrawingAreaLeaveNoFile)
{
    // A cell 1,500 mm high leaves no row below the drawing area's top.
    LMain.Init(101000, otLine, 0, 0);
    LMain.AddPoint(Xy(0.5, 0.5));
    LMain.AddPoint(Xy(1.5, 1499.5));
    ASSERT_TRUE(Kmd->AppendObject(vtNormal, 0, isNormal, false, false));
    Choose = {"A", "B/2"};
    OneFile = true;
    ExportCsMapsCommand();
    EXPECT_TRUE(Written().isEmpty());
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(ZelkTest::ShownBoxes().back().Request.Text.contains(QStringLiteral("Event.A.B_2.kmd")));
}

// A folder cannot be replaced by a file, which makes the first write fail on any platform without
// changing permissions.
TEST_F(CourseSelect, AFailedWriteStopsTheExportAndLeavesTheFileAsItWas)
{
    // A folder where the first course's map should go.
    ASSERT_TRUE(QDir().mkpath(Base + QStringLiteral(".A.kmd")));
    Choose = {"A", "B/2"};
    ExportCsMapsCommand();
    EXPECT_TRUE(QFileInfo(Base + QStringLiteral(".A.kmd")).isDir());
    EXPECT_TRUE(Written().isEmpty()) << "B/2 comes after the failure";
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    // Nothing half-written beside it either.
    EXPECT_EQ(QDir(Folder.File(QString())).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("Event")).size(), 0);
}

TEST_F(CourseSelect, TheRoutesOfEachCourseOnlyWhenAsked)
{
    AddSymbol(stLineSym, 801000);
    LMain.Init(801000, otLine, 0, 0);
    LMain.AddPoint(Xy(200, 50));
    LMain.AddPoint(Xy(500, 50));
    // The leg runs from 31 to F1. A goes 31 to F1 and takes this route, whereas B/2 goes 32 to F1
    // and must not get it.
    LMain.ObjectString = S("1|n31-F1|f31|tF1|s1|i0");
    LMain.ObjectStringType = ostCsRoute;
    ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    Choose = {"A", "B/2"};
    // Runs without routes first and then with them; the files are deleted in between, so the
    // second count cannot come from the first run.
    for (bool routes : {false, true}) {
        SCOPED_TRACE(routes);
        for (const QString& f : Written())
            QFile::remove(Folder.File(f));
        Routes = routes;
        ExportCsMapsCommand();
        ASSERT_EQ(Written(), (QStringList{"Event.A.kmd", "Event.B_2.kmd"}));
        // Only A runs the leg 31-F1.
        EXPECT_EQ(Read(Folder.File(QStringLiteral("Event.A.kmd"))).Count(801000), routes ? 1 : 0);
        EXPECT_EQ(Read(Folder.File(QStringLiteral("Event.B_2.kmd"))).Count(801000), 0);
    }
}

TEST_F(CourseSelect, RelayEntriesGoToTheRelayMapsWithTheBase)
{
    QStringList bases;
    // Stands in for the relay export and records the base it is handed: the confirmed name without
    // .Courses.kmd. Returning false means failed or cancelled, and the caller must stop.
    Hooks().ExportKmdMapsCommand = [&bases](const QString& base) {
        bases << base;
        return false;
    };
    AddCourse(S("Z|sS1|c33|fF1"));
    Load();
    Choose = {"R", "Z"};
    ExportCsMapsCommand();
    EXPECT_EQ(bases, QStringList{Base});
    // False from the relay maps ends the command: Z comes after R and is not written.
    EXPECT_TRUE(Written().isEmpty());
}

// Four sheets in one row. The names in Choose may precede their courses, since they are compared
// with the list only when the form opens.
TEST_F(CourseSelect, DescriptionSheetsBesideEachOtherStartTwoStepsLeft)
{
    Cs->CdPrintPs = S("|s6");
    Confirmed = Base + QStringLiteral(".ControlDescriptions.kmd");
    Choose = {"A", "B/2", "Other", "Fourth"};
    AddCourse(S("Other|sS1|c33|fF1"));
    AddCourse(S("Fourth|sS1|c32|c33|fF1"));
    Load();
    ExportCsControlDescriptionsCommand();
    EXPECT_EQ(Captions, QStringList{s_CsExpControlDescriptions});
    EXPECT_EQ(Shown.SizeB, 6);
    EXPECT_EQ(Shown.HorizontalDistanceBetweenCdB, 6);
    ASSERT_EQ(Written(), QStringList{"Event.ControlDescriptions.A-Fourth.kmd"});
    const TFile f = Read(Folder.File(Written().front()));
    ASSERT_FALSE(f.Objects.empty());
    EXPECT_EQ(f.Count(101000), 0) << "only the sheets";
    // MinX takes in every point, so this is the left edge of the leftmost sheet: two column steps,
    // or 2,892,800 units, left of zero.
    EXPECT_EQ(f.MinX, -2 * 1446400);
    // Spells out the column step for size 6 and distance 6: 1,228,800 + 64,000 + 153,600 =
    // 1,446,400. Another size or distance gives another step.
    EXPECT_EQ(int32_t(std::lround(6 * 204800 + 64000 + 6 * 25600)), 1446400);
    // No sheet is left behind in the map, shown or hidden, and the map shows again.
    for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
        const TObjectIndex* e = Kmd->Entry(l);
        EXPECT_FALSE(e->IsLive() && e->ViewType == vtTemporary) << l;
        // Map objects that were hidden for the export would still be live and normal in view type
        // but not in status, so this catches a missing restore.
        EXPECT_FALSE(e->IsLive() && e->ViewType == vtNormal && e->Status != isNormal) << l;
    }
}

TEST_F(CourseSelect, DescriptionSheetsBelowEachOtherWrapAtTheirLimit)
{
    Cs->CdPrintPs = S("|s6");
    Confirmed = Base + QStringLiteral(".ControlDescriptions.kmd");
    Choose.clear();
    for (int k = 0; k < 14; ++k) {
        // Padded to two digits, K00 to K13. All fourteen courses run the same controls, so their
        // sheets have equal numbers of objects.
        const QString name = QStringLiteral("K%1").arg(k, 2, 10, QLatin1Char('0'));
        AddCourse(name + S("|sS1|c31|fF1"));
        Choose << name;
    }
    Load();
    Below = true;
    ExportCsControlDescriptionsCommand();
    ASSERT_EQ(Written(), QStringList{"Event.ControlDescriptions.K00-K13.kmd"});
    const TFile f = Read(Folder.File(Written().front()));
    // Fourteen sheets of one shape: rows 250 mm apart from 1,500 mm down,
    // the fourteenth one column step to the right at the top again.
    ASSERT_EQ(f.Objects.size() % 14, 0u);
    const size_t m = f.Objects.size() / 14;
    ASSERT_GT(m, 0u);
    // Sheet k starts at object k * m, because the sheets are written one after the other. With
    // thirteen rows to a column, indexes 0 to 12 share one x and index 13 opens the next column.
    auto first = [&](size_t k) { return f.Objects[k * m].First; };
    EXPECT_EQ(first(1).y - first(0).y, -CdRowStep);
    EXPECT_EQ(first(12).x, first(0).x);
    EXPECT_EQ(first(12).y - first(0).y, -12 * CdRowStep);
    EXPECT_EQ(first(13).x - first(0).x, 1446400);
    EXPECT_EQ(first(13).y, first(0).y);
}

// Two relays are chosen so that a warning given per relay would count as two. The file is still
// written after the warning.
TEST_F(CourseSelect, DescriptionsOfTwoCoursesAndARelayWarnedOnce)
{
    Confirmed = Base + QStringLiteral(".ControlDescriptions.kmd");
    Choose = {"A", "R", "B/2"};
    AddCourse(S("R2|Ys|L2|sS1|c32|fF1"));
    AddClass(S("Team2|cR2|f11|t20"));
    Load();
    Choose << "R2";
    Below = true;
    ExportCsControlDescriptionsCommand();
    int warnings = 0;
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
        warnings += b.Request.Text.startsWith(QStringLiteral("This function does not support relay")) ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(Written(), QStringList{"Event.ControlDescriptions.A-R2.kmd"});
}

TEST_F(CourseSelect, TheStoredBoxSizeOutsideItsLimitsOpensWithTheStandard)
{
    // 12 and 2.5 fall outside the accepted sizes, so the form must open with 6 and not with the
    // nearest limit.
    for (const char* ps : {"|s12", "|s2.5", ""}) {
        SCOPED_TRACE(ps);
        Cs->CdPrintPs = S(ps);
        // Cancelling is enough here: the hook has copied the state by then, and no file may
        // result.
        Accept = false;
        ExportCsControlDescriptionsCommand();
        EXPECT_EQ(Shown.SizeB, 6);
        EXPECT_TRUE(ShowControlDescPanel);
        EXPECT_FALSE(ShowToOneFilePanel);
    }
    EXPECT_TRUE(Written().isEmpty());
}

// All three commands share one state, so what the KMZ selection hides would stay hidden if the
// later commands did not set it again.
TEST_F(CourseSelect, AKmzSelectionHidesTheChoiceOnlyForItself)
{
    Accept = false;
    // Goes in as true to show that a KMZ selection still opens with courses and not with classes.
    bool isClass = true;
    EXPECT_FALSE(Command(isClass, true, true, -1));
    EXPECT_FALSE(Shown.SelectGrpVisible);
    EXPECT_FALSE(Shown.ClassesB);
    ExportCsMapsCommand();
    EXPECT_TRUE(Shown.SelectGrpVisible);
    EXPECT_FALSE(Shown.isCsKmzExport);
    ExportCsControlDescriptionsCommand();
    EXPECT_TRUE(Shown.SelectGrpVisible);
}

TEST_F(CourseSelect, FormControlsFollowTheChosenEntries)
{
    TCourseSelectState& s = State();
    // With -1 the list begins with the all-controls entry, followed by A, B/2, C and R. The
    // indexes used below rely on this order.
    s.firstIndex = -1;
    s.isCsKmzExport = false;
    FormShow(s);
    ASSERT_EQ(s.ListPanel.size(), 5u);
    EXPECT_FALSE(AnyItemSelected(s.ListPanel)) << "nothing chosen beforehand";
    AllBtnClick(s);
    EXPECT_FALSE(s.ListPanel[0].Selected) << "never the all-controls entry";
    EXPECT_TRUE(s.ListPanel[1].Selected && s.ListPanel[4].Selected);
    EXPECT_FALSE(s.ExportToOneFileEnabled) << "R is a relay";
    EXPECT_TRUE(s.ExportRoutesEnabled);
    s.ListPanel[4].Selected = false;
    s.ExportToOneFileB = true;
    UpdateControls(s);
    EXPECT_TRUE(s.ExportToOneFileEnabled);
    EXPECT_TRUE(s.PlacingEnabled);
    // Leaves A alone. One file needs more than one chosen entry, so the box is not just disabled
    // but also cleared, and the placing goes with it.
    s.ListPanel[2].Selected = s.ListPanel[3].Selected = false;
    UpdateControls(s);
    EXPECT_FALSE(s.ExportToOneFileEnabled);
    EXPECT_FALSE(s.ExportToOneFileB);
    EXPECT_FALSE(s.PlacingEnabled);
    s.ControlDescTypeRg = 1;
    UpdateControls(s);
    EXPECT_FALSE(s.SizeEnabled);

    for (TCsListEntry& e : s.ListPanel)
        e.Selected = false;
    // Boxes shown so far must be dropped, as the check below expects exactly one from closing
    // without a choice.
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(FormCloseQuery(s));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_NoCourseSelected);
    s.ListPanel[1].Selected = true;
    EXPECT_TRUE(FormCloseQuery(s));
}

// The base already ends in _Scheme, and course names are joined to it with an underscore, which
// gives Event_Scheme_A.kmd and not Event_Scheme.A.kmd.
TEST_F(CourseSelect, TheSchemeOfEachCourseFromOurTemplate)
{
    Confirmed = Base + QStringLiteral("_Scheme.Courses.kmd");
    Choose = {"A", "B/2"};
    ExportCourseSchemeCommand();
    EXPECT_EQ(Captions, QStringList{s_CsExpScheme});
    EXPECT_EQ(Offered, QStringList{Base + QStringLiteral("_Scheme.Courses.kmd")});
    EXPECT_EQ(Shown.firstIndex, 0);
    EXPECT_FALSE(Shown.ExportRoutesPanelVisible);
    ASSERT_EQ(Written(), (QStringList{"Event_Scheme_A.kmd", "Event_Scheme_B_2.kmd"}));
    const TFile f = Read(Folder.File(QStringLiteral("Event_Scheme_A.kmd")));
    // Codes are collected in the order they were written, so the comparison also checks that the
    // boxes follow the course from start to finish.
    QStringList codes;
    for (const TBack& b : f.Objects)
        if (b.Sym == CsBox::SchemeCodeSym)
            codes << b.Text;
    EXPECT_EQ(codes, (QStringList{"S1", "31", "F1"}));
    for (int32_t sym : {CsBox::SchemeConnectorSym, CsBox::SchemeCodeSym, CsBox::SchemeLegLabelSym})
        EXPECT_TRUE(f.HasSymbol(sym)) << sym;
    EXPECT_EQ(f.Count(101000), 0) << "nothing of the map";
    // Only a template the run made for itself goes; the shipped one stays.
    const QString made = CourseSchemeTemplate();
    if (!made.startsWith(Platform::ProgramDataFolder() + QLatin1Char('/')))
        QFile::remove(made);
}

TEST_F(CourseSelect, TheExportPanelChoosesThroughTheSelection)
{
    InstallExportPanelHooks([] { return true; });
    Choose = {"B/2"};
    std::vector<ExpCourseMaps::TCourseEntry> entries;
    ASSERT_TRUE(ExpCourseMaps::Hooks().CourseSelect(entries));
    EXPECT_FALSE(Shown.SelectGrpVisible) << "a KMZ selection";
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].Course, ExpCourseMaps::AllControls);
    EXPECT_TRUE(entries[2].Selected);
    // The all-controls entry takes place 0, so entry 2 is course 1. CheckCourse and DoCourse below
    // take the course index, not the place in the list.
    EXPECT_EQ(entries[2].Course, 1);
    ASSERT_TRUE(ExpCourseMaps::Hooks().CheckCourse(2));
    const ExpCourseMaps::TCourseInfo info = ExpCourseMaps::Hooks().DoCourse(2);
    EXPECT_EQ(info.Name, QStringLiteral("C"));
    EXPECT_TRUE(info.MapChangeOrFlip);
    // The argument is the part, counted from 1, of the course set up by the calls before it. C has
    // two parts, so 3 returns false.
    EXPECT_TRUE(ExpCourseMaps::Hooks().MakeCoursePreview(1));
    EXPECT_TRUE(ExpCourseMaps::Hooks().MakeCoursePreview(2));
    EXPECT_FALSE(ExpCourseMaps::Hooks().MakeCoursePreview(3));
    // A course in one part has no second one, so the panel's loop ends.
    ASSERT_TRUE(ExpCourseMaps::Hooks().CheckCourse(0));
    EXPECT_FALSE(ExpCourseMaps::Hooks().DoCourse(0).MapChangeOrFlip);
    EXPECT_TRUE(ExpCourseMaps::Hooks().MakeCoursePreview(1));
    EXPECT_FALSE(ExpCourseMaps::Hooks().MakeCoursePreview(2));
    // Has to run before the hooks are removed, as it is itself reached through them.
    ExpCourseMaps::Hooks().RestoreFromCoursePreview();
    UninstallExportPanelHooks();
    EXPECT_FALSE(ExpCourseMaps::Hooks().CourseSelect);
}

}
