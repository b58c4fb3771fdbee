// A new course-setting project from a filled settings record, over symbol
// sets written by our own map code.
#include <gtest/gtest.h>

#include <QFile>

#include "course/Cs.h"
#include "course/CsNewProjectWizard.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/NewFileTemplates.h"
#include "foundation/FileClass.h"
#include "foundation/StringX.h"
#include "platform/PlatformLocale.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

using namespace ZelkTest;
using namespace CsNewProjectWizard;

namespace {

// Option, course and class strings separate their fields with tabs, which are hard to see in
// source. The tests write | instead, so "|a1" becomes a tab, the field letter a and the value 1.
QString WizardTabs(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('|'), QLatin1Char('\t')); }

class CsNewProject : public ::testing::Test {
protected:
    // The separators are shared by the whole process, so they are fixed here and put back in
    // TearDown. The scale text "10,000" and the expected "1.50" further down depend on them.
    void SetUp() override
    {
        ResetBoxes();
        SavedFormat = Platform::FormatSettings();
        Platform::FormatSettings() = {QLatin1Char('.'), QLatin1Char(',')};
    }
    void TearDown() override
    {
        // CreateProject leaves its document in the global CurrentKmd, even when saving fails. It
        // has to be closed before the pointer is cleared, and a later test that expects nullptr
        // relies on this.
        if (CurrentKmd) {
            TKmd* made = CurrentKmd;
            Files::CloseDocument(made);
        }
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        Platform::FormatSettings() = SavedFormat;
        ResetBoxes();
    }
    // Writes a symbol set into the temporary folder and returns its full path. A failed write is
    // reported but does not stop the test, so the path comes back in either case.
    QString Set(const char* name, int32_t scale, bool courseSetting = true, const char* options = "")
    {
        const QString path = Folder.File(QString::fromUtf8(name));
        EXPECT_TRUE(WriteTemplate(path, {.Scale = scale, .CourseSetting = courseSetting, .CourseOptions = WizardTabs(options)}));
        return path;
    }
    TTempFolder Folder;
    Platform::TFormatSettings SavedFormat;
};

TEST_F(CsNewProject, SymbolSetsAreCourseSettingFilesByTheirHeader)
{
    Set("B 10000.kmd", 10000);
    Set("A 15000.kmd", 15000);
    Set("Plain.kmd", 15000, false);
    // Old and Alien are written with the course-setting flag and then get other header values.
    // Neither is listed below, so the flag alone does not qualify a file. Plain is left out
    // because its flag is off.
    PatchHeader(Set("Old.kmd", 15000), 3612, 1, 12);
    PatchHeader(Set("Alien.kmd", 15000), 0x1234, 1, 2018);
    // Outside the program's own Symbol folder the discipline filters nothing.
    EXPECT_EQ(ListSymbolSets(Folder.Path(), dTrailO), QStringList({"A 15000.kmd", "B 10000.kmd"}));
    EXPECT_EQ(FileScale(Folder.File(QStringLiteral("B 10000.kmd"))), 10000);
    // A file that does not exist gives scale 0 rather than an error.
    EXPECT_EQ(FileScale(Folder.File(QStringLiteral("missing.kmd"))), 0);
}

TEST(CsNewProjectNames, TheProgramsOwnSetsFitTheirDisciplineByName)
{
    struct Case {
        const char* name;
        int discipline;
        bool fits;
    };
    // The match depends on more than the discipline's word: "Trail 2019" fits dTrailO while
    // "Trail" without the year does not, and "issom" is refused for dFootO although "ISOM 2017"
    // and "ISSprOM 2019" are accepted.
    const Case cases[] = {
        {"Course Setting ISOM 2017 15 000.kmd", dFootO, true},
        {"Course Setting ISSprOM 2019 4000.kmd", dFootO, true},
        {"Course Setting issom.kmd", dFootO, false},
        {"Course Setting ISMTBOM.kmd", dMtbO, true},
        {"Course Setting ISOM 2017.kmd", dMtbO, false},
        {"Course Setting Ski 2019.kmd", dSkiO, true},
        {"Course Setting ISSkiOM.kmd", dSkiO, true},
        {"Course Setting Trail 2019.kmd", dTrailO, true},
        {"Course Setting Trail.kmd", dTrailO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitsDiscipline(QString::fromUtf8(c.name), c.discipline), c.fits);
    }
}

TEST(CsNewProjectNames, TheMapScalePreselectsASymbolSet)
{
    // 10000 stands at index 1 and again at index 3. The expected answer is 1, so the first of two
    // equal scales wins.
    const std::vector<int32_t> scales = {15000, 10000, 4000, 10000};
    // The result is an index into scales, or -1 for no choice. It is not simply the nearest scale:
    // 7500 selects 10000 and 3000 selects 4000, yet 5000 selects nothing although 4000 is closer
    // to it than 10000 is to 7500.
    const std::pair<int32_t, int> cases[] = {{7500, 1}, {3000, 2}, {5000, -1}, {10000, 1}, {15000, 0}, {6000, -1}, {0, -1}};
    for (const auto& [scale, expected] : cases) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(PreselectSymbolSet(scales, scale), expected);
    }
}

TEST(CsNewProjectNames, OptionsAreTakenOverWithTheirDefaults)
{
    const QString target = WizardTabs("|eCup|t1|a1");
    // With no source options the target keeps its e, t and a, and the remaining fields are filled
    // with defaults in a fixed order.
    EXPECT_EQ(TakeOverOptions(target, QString()), WizardTabs("|eCup|t1|a1|c0|h1|i20|n1.00|s6.00|b0|d1|r1|f0|w0"));
    // The source's e, t and a are ignored in favour of the target's. Its h3 and b1 are taken over,
    // s5 is rewritten as s5.00, and fields it lacks, such as i, get the default. B1 is kept
    // because b is 1.
    EXPECT_EQ(TakeOverOptions(target, WizardTabs("|eOther|t2|h3|b1|B1|s5|a0")),
              WizardTabs("|eCup|t1|a1|c0|h3|i20|n1.00|s5.00|b1|d1|r1|f0|w0|B1"));
    // B has no meaning without b1, so it disappears from the result even though both strings carry
    // it. A target without e, t or a does not gain them either.
    EXPECT_EQ(TakeOverOptions(WizardTabs("|B1"), WizardTabs("|b0|B1")), WizardTabs("|c0|h1|i20|n1.00|s6.00|b0|d1|r1|f0|w0"));
}

TEST_F(CsNewProject, CreatesTheProjectWithCoursesClassesAndOptionsAndSavesIt)
{
    TProjectSettings s;
    s.Template = Set("CS 15000.kmd", 15000, true, "|a1|e1st event|h2");
    // The typed scale replaces the template's 15000. The next test leaves this text unset and
    // keeps the scale of the template.
    s.ScaleText = QStringLiteral("10,000");
    s.EventTitle = QStringLiteral("  Spring Cup ");
    s.LoadOptions = true;
    s.SourceOptions = WizardTabs("|i12|a0");
    s.LineDistance = 1.5;
    s.LoadCourses = true;
    // The strings carry more than may be copied: controls, start and finish must go, and the leg
    // field L3 survives for the relay (Ys) while L2 is dropped from the course with Yn.
    s.SourceCourses = {WizardTabs("Relay|Ys|L3|sS1|c31|fF1"), WizardTabs("Long|Yn|L2|sS1|c31")};
    s.SourceClasses = {WizardTabs("W21|cLong|r30"), WizardTabs("M21")};
    s.FileName = Folder.File(QStringLiteral("Project.kmd"));
    ASSERT_EQ(CreateProject(s), TResult::Created);
    ASSERT_TRUE(CurrentKmd);
    TKmd& kmd = *CurrentKmd;
    EXPECT_EQ(kmd.FileName, s.FileName);
    EXPECT_FALSE(kmd.FileChanged);
    EXPECT_TRUE(IsCourseSettingFile(s.FileName));
    EXPECT_EQ(kmd.ScaleCs->MapScale, 10000);
    const QString& o = kmd.Cs->OptionsPs;
    EXPECT_EQ(GetStrField(o, u'e'), QStringLiteral("Spring Cup"));
    // The template says h2 and the source options have no h. The result is the default 1, so the
    // template's value does not show through.
    EXPECT_EQ(GetStrField(o, u'h'), QStringLiteral("1"));
    EXPECT_EQ(GetStrField(o, u'i'), QStringLiteral("12"));
    EXPECT_EQ(GetStrField(o, u'a'), QStringLiteral("0"));
    EXPECT_EQ(GetStrField(o, u'l'), QStringLiteral("1.50"));
    EXPECT_EQ(GetStrField(o, u'g'), QStringLiteral("0"));
    // Names, types, relay legs and class courses only.
    ASSERT_EQ(kmd.Cs->CourseList.Count(), 2);
    EXPECT_EQ(kmd.Cs->CourseList.Strings(0), WizardTabs("Relay|Ys|L3"));
    EXPECT_EQ(kmd.Cs->CourseList.Strings(1), WizardTabs("Long|Yn"));
    ASSERT_EQ(kmd.Cs->ClassList.Count(), 2);
    EXPECT_EQ(kmd.Cs->ClassList.Strings(0), WizardTabs("W21|cLong"));
    EXPECT_EQ(kmd.Cs->ClassList.Strings(1), QStringLiteral("M21"));
    TNumStringList stored;
    // The counts and the title are read back from the disk, not from the open document, so this
    // part fails if the project was built correctly but not written.
    ASSERT_TRUE(Files::GetParStringListFromFile(s.FileName, 2, stored));
    EXPECT_EQ(stored.Count(), 2);
    QString options;
    ASSERT_TRUE(Files::GetParStringFromFile(s.FileName, 1031, options));
    EXPECT_EQ(GetStrField(options, u'e'), QStringLiteral("Spring Cup"));
}

TEST_F(CsNewProject, AutomaticClassesOfTheSourceAreKeptAndNoClassIsMade)
{
    TProjectSettings s;
    s.Template = Set("CS.kmd", 15000, true);
    s.LoadCourses = true;
    // Here a1 in the source options suppresses the copying of W21, whereas a0 in the test above
    // lets both classes through.
    s.SourceOptions = WizardTabs("|a1");
    s.SourceCourses = {WizardTabs("Long|c31")};
    s.SourceClasses = {WizardTabs("W21|cLong")};
    ASSERT_EQ(CreateProject(s), TResult::Created);
    EXPECT_EQ(GetStrField(CurrentKmd->Cs->OptionsPs, u'a'), QStringLiteral("1"));
    EXPECT_EQ(CurrentKmd->Cs->ClassList.Count(), 0);
    // Without a name the project stays untitled.
    EXPECT_TRUE(CurrentKmd->FileName.isEmpty());
    EXPECT_EQ(CurrentKmd->ScaleCs->MapScale, 15000);
}

TEST_F(CsNewProject, AHeldTargetFailsAtSavingAndKeepsTheProject)
{
    TProjectSettings s;
    s.Template = Set("CS.kmd", 15000, true);
    s.FileName = Set("Held.kmd", 15000, false);
    TFileClass holder;
    // The target is kept open during CreateProject so that saving cannot succeed. The document
    // must still exist afterwards, with an empty FileName, since it never reached that file.
    ASSERT_TRUE(holder.fOpen(s.FileName));
    EXPECT_EQ(CreateProject(s), TResult::SaveFailed);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    ASSERT_TRUE(CurrentKmd);
    EXPECT_TRUE(CurrentKmd->FileName.isEmpty());
    holder.fClose();
}

TEST_F(CsNewProject, AMissingTemplateCreatesNothing)
{
    TProjectSettings s;
    s.Template = Folder.File(QStringLiteral("none.kmd"));
    EXPECT_EQ(CreateProject(s), TResult::CreateFailed);
    EXPECT_EQ(CurrentKmd, nullptr);
}

}
