// The check before saving a course-setting project in an older file version.
#include "course/CsEventFixture.h"

#include <stdexcept>

#include "course/CsCompatibilityCheck.h"
#include "document/OlderVersionWriter.h"
#include "languages/Strings.h"

using namespace CsTest;
using namespace CsCompatibilityCheck;

namespace {

// Each case switches on one feature in otherwise default facts and runs it through four versions,
// so a line that appears can come from that feature alone. It must also land in the right list, as
// errors stop a save and warnings do not.
TEST(CsCompatibilityFindings, EachFeatureByVersion)
{
    TSetString relay(s_CourseIsARelayOrOnemanRelay, "The course ; is a relay.");
    TSetString cd(s_Iscd2018IsNotCompatibleWithOlderZelkVersions, "ISCD ; not compatible.");
    TSetString courseNames(s_CourseNameSymbolIsNotCompatibleWithOlderZelkVersions, "Course names.");
    TSetString classNames(s_ClassNamesSymbolIsNotCompatibleWithOlderZelkVersions, "Class names.");
    TSetString routes(s_RouteObjectsAreDeletedNotCompatibleWithOlderVersions, "Routes.");
    TSetString continuous(s_ContinuousNumberingForOneManRelayNotSupportedInOlderFormats, "Continuous.");
    TSetString removed(s_Removed, "Removed");
    TSetString option(s_Option, "Option");
    struct Case {
        const char* what;
        std::function<void(TFacts&)> set;
        QString line;
        bool error;
        const char* versions;   // the versions 9 10 11 12 that list it, as digits of 9, 0, 1, 2
    };
    // The lines are copied when the table is built, so the short texts above must be set before
    // it. A string such as "901" means that versions 9, 10 and 11 list the feature and 12 does
    // not.
    const Case cases[] = {
        {"course names", [](TFacts& f) { f.CourseNameObjects = true; }, s_CourseNameSymbolIsNotCompatibleWithOlderZelkVersions, false, "9012"},
        {"class names", [](TFacts& f) { f.ClassNamesObjects = true; }, s_ClassNamesSymbolIsNotCompatibleWithOlderZelkVersions, false, "9012"},
        {"routes", [](TFacts& f) { f.RouteObjects = true; }, s_RouteObjectsAreDeletedNotCompatibleWithOlderVersions, false, "9012"},
        {"ISCD 2024", [](TFacts& f) { f.DescriptionStandard = 2024; }, QStringLiteral("ISCD 2024 not compatible."), false, "901"},
        {"full stop", [](TFacts& f) { f.FullStopBehindNumber = true; },
         QStringLiteral("- ") + s_Option + QStringLiteral(" '") + s_FullStopBehindControlNumber + QStringLiteral("': ") + s_Removed, false, "9"},
        {"number of start", [](TFacts& f) { f.NumberOfStart = true; },
         QStringLiteral("- ") + s_Option + QStringLiteral(" '") + s_CdShowNumberOfStart + QStringLiteral("': ") + s_Removed, false, "9"},
        {"bottom-left anchor", [](TFacts& f) { f.BottomLeftAnchors = {QStringLiteral("A")}; },
         s_ControlDescriptionAnchor + QStringLiteral(" (A): ") + s_Removed, false, "90"},
        {"relay course", [](TFacts& f) { f.RelayCourses = {QStringLiteral("R1")}; }, QStringLiteral("The course 'R1' is a relay."), false, "90"},
        {"continuous numbering", [](TFacts& f) { f.ContinuousOneManRelayNumbers = true; },
         s_ContinuousNumberingForOneManRelayNotSupportedInOlderFormats, true, "12"},
    };
    // Each version is known by its last digit, so that one character is enough to look it up: 12
    // is '2', and "12" in the table means versions 11 and 12, not version 12.
    const std::pair<int, char> versions[] = {{9, '9'}, {10, '0'}, {11, '1'}, {12, '2'}};
    for (const Case& c : cases) {
        for (const auto& [version, digit] : versions) {
            SCOPED_TRACE(std::string(c.what) + " as version " + std::to_string(version));
            TFacts facts;
            c.set(facts);
            const TFindings found = Findings(facts, version);
            const bool listed = std::strchr(c.versions, digit) != nullptr;
            const QStringList expected = listed ? QStringList{c.line} : QStringList{};
            // The other list is checked to be empty as well; otherwise a feature reported both as
            // error and as warning would pass.
            EXPECT_EQ(c.error ? found.Errors : found.Warnings, expected);
            EXPECT_TRUE((c.error ? found.Warnings : found.Errors).isEmpty());
        }
    }
    EXPECT_TRUE(Findings(TFacts{}, 12).Warnings.isEmpty());
}

TEST(CsCompatibilityFindings, ErrorsComeFirstAndAnEmptyLineParts)
{
    TSetString error(s_Error, "Error");
    TSetString warning(s_Warning, "Warning");
    // The warnings are the first member of the braces and the errors the second, although the
    // report prints the errors first. A part without lines loses its heading too, and without
    // findings the text is empty, with no blank line left over.
    EXPECT_EQ(ReportText({{QStringLiteral("w1"), QStringLiteral("w2")}, {QStringLiteral("e")}}),
              QStringLiteral("Error:\ne\n\nWarning:\nw1\nw2"));
    EXPECT_EQ(ReportText({{QStringLiteral("w")}, {}}), QStringLiteral("Warning:\nw"));
    EXPECT_EQ(ReportText({}), QString());
}

// Runs the check on a real project and through the save command, with hooks in place of the
// message form, the file dialog and the writer.
class CsCompatibility : public CsEvent {
protected:
    void TearDown() override
    {
        // The hooks hold lambdas that refer to local variables of the test. They must go before
        // another test can call them, as those variables no longer exist by then.
        Convert12::MessageFormHook() = nullptr;
        Files::FilesHooks() = SavedHooks;
        CsEvent::TearDown();
    }
    // Copied when the fixture is constructed, which is before a test can replace a hook.
    Files::TFilesHooks SavedHooks = Files::FilesHooks();
};

TEST_F(CsCompatibility, FactsComeFromTheProject)
{
    // Type Yo is enough to count as a relay course; N has no Y field and is not listed.
    Course("R|Yo|sS1|c31|fF1");
    Course("N|sS1|c31|fF1");
    Cs->OptionsPs = S("|f1|p1");
    const TFacts f = Facts(*Cs);
    EXPECT_EQ(f.RelayCourses, QStringList{QStringLiteral("R")});
    EXPECT_TRUE(f.ContinuousOneManRelayNumbers);
    EXPECT_TRUE(f.FullStopBehindNumber);
    EXPECT_FALSE(f.NumberOfStart);
    EXPECT_FALSE(f.RouteObjects);
    // The project sets no standard of its own here, and 2018 is what the facts then give.
    EXPECT_EQ(f.DescriptionStandard, 2018);
}

TEST_F(CsCompatibility, AnErrorStopsTheOlderSaveAndAWarningLetsItGoOn)
{
    TSetString continuous(s_ContinuousNumberingForOneManRelayNotSupportedInOlderFormats, "Continuous.");
    Course("R|Yo|sS1|c31|fF1");
    Cs->OptionsPs = S("|f1");
    std::vector<QString> shown;
    // Collects each message in place of showing it. The sizes checked below therefore also prove
    // that each save brought up one message and not more.
    Convert12::MessageFormHook() = [&](const QString& caption, const QString& text, int help) {
        EXPECT_EQ(caption, s_CompatibilityCheck);
        EXPECT_EQ(help, 1111);
        shown.push_back(text);
    };
    std::vector<int> written;
    int type = 3;   // version 11
    // Captures type by reference, so changing the variable between the two saves is enough to
    // choose another version.
    Files::FilesHooks().ChooseSaveFile = [&](Files::TFileChoice& c) {
        c.FileName = Folder.File(QStringLiteral("older.kmd"));
        c.TypeIndex = type;
        return true;
    };
    // Records the version and writes nothing. An empty list after the first save shows that the
    // error stopped it before the writer was reached.
    Files::FilesHooks().WriteOlderVersion = [&](int version, const QString&) {
        written.push_back(version);
        return true;
    };
    EXPECT_FALSE(Files::SaveFile(true));
    EXPECT_TRUE(written.empty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].contains(s_ContinuousNumberingForOneManRelayNotSupportedInOlderFormats));
    type = 4;   // version 10: the relay is only a warning
    EXPECT_TRUE(Files::SaveFile(true));
    // The course is unchanged, yet version 10 goes through: continuous numbering is an error for
    // 11 and 12 alone, and for 10 the relay course gives a warning, which is shown before the file
    // is written.
    EXPECT_EQ(written, std::vector<int>{10});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[1].contains(s_ContinuousNumberingForOneManRelayNotSupportedInOlderFormats));
}

TEST_F(CsCompatibility, AFailureInsideTheCheckRefusesWithItsReport)
{
    bool shown = false;
    Convert12::MessageFormHook() = [&](const QString&, const QString&, int) { shown = true; };
    // The second argument takes the place of gathering the facts. What it throws must not leave
    // Command: the result is false, so nothing is saved unchecked, and the reason appears in a
    // message box, not in the form for findings.
    EXPECT_FALSE(Command(12, [](TCs&) -> TFacts { throw std::runtime_error("broken object list"); }));
    EXPECT_FALSE(shown);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("broken object list")));
    // Nothing found: no message, the save goes on.
    EXPECT_TRUE(Command(12));
    EXPECT_FALSE(shown);
}

TEST_F(CsCompatibility, APlainMapIsNeverChecked)
{
    Cs->IsCourseSetting = false;
    Cs->OptionsPs = S("|f1");
    // The facts must not even be gathered: if they were, the exception would give false and a box.
    // The option f1 is set to show that it has no effect without course setting.
    EXPECT_TRUE(Command(12, [](TCs&) -> TFacts { throw std::runtime_error("not asked"); }));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

}
