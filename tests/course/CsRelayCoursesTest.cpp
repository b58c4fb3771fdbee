// The maps of relay courses: which maps a choice makes and in what order,
// their names, the saved choice, and what printing and writing them leaves.
#include <set>

#include <QDir>
#include <QFile>

#include "course/CsRelayFixture.h"
#include "document/LongWork.h"
#include "print/Print.h"
#include "print/PrinterSys.h"
#include "support/RecordingPrinter.h"

using namespace CsTest;
using namespace CsRelayCourses;

namespace {

// One call of the item callback. StartNumber is 0 when the run goes by variants.
struct TMade {
    int32_t Leg, StartNumber;
    QString Code;
};

// Adds to the relay map a way to run a choice without printing or writing: the callback of
// RunRelayItems notes what it is given. The helpers below build the two less common kinds of
// choice; a default TRelayChoice means all variants.
class CsRelay : public CsRelayMap {
protected:
    std::vector<TMade> Run(const TRelayChoice& choice, bool* result = nullptr,
                           const std::function<bool(const TMade&)>& outcome = {})
    {
        // The item is noted before outcome is asked, so an item that fails or aborts is still
        // counted in the result. Without an outcome each item succeeds.
        std::vector<TMade> made;
        const bool ok = RunRelayItems(choice, [&](int32_t leg, int32_t k, const QString& code) {
            made.push_back({leg, k, code});
            return outcome ? outcome(made.back()) : true;
        });
        if (result)
            *result = ok;
        return made;
    }
    static QStringList Codes(const std::vector<TMade>& made)
    {
        QStringList out;
        for (const TMade& m : made)
            out << m.Code;
        return out;
    }
    static TRelayChoice ByNumbers(const char* numbers, bool allLegs = true, int32_t leg = 1)
    {
        TRelayChoice c;
        c.ByVariants = false;
        // An empty text stands for all start numbers. The pointer is read at once and must not be
        // null. The leg is of use only when allLegs is false.
        c.AllNumbers = !*numbers;
        c.StartNumbers = QString::fromLatin1(numbers);
        c.AllLegs = allLegs;
        c.Leg = leg;
        return c;
    }
    static TRelayChoice OneVariant(const char* code)
    {
        // ByVariants keeps its default; clearing AllVariants makes the run use the code in
        // VariantText.
        TRelayChoice c;
        c.AllVariants = false;
        c.VariantText = QString::fromLatin1(code);
        return c;
    }
};

TEST_F(CsRelay, AllVariantsStepTheForksLikeAnOdometer)
{
    struct Case {
        const char* what;
        const char* course;
        QStringList codes;
        std::vector<int32_t> legs;
    };
    // The last fork turns fastest: forks of 2 and 3 branches give 2 * 3 = 6 codes, AA, AB, AC and
    // then BA. In the third course l opens a leg variation, with b1 for leg 1 and b2-3 for legs 2
    // and 3. Its codes are bare leg numbers, as there is no fork to add a letter.
    const Case cases[] = {
        {"forks of 2 and 3, no leg variation: leg 1 only", TwoForks,
         {"AA", "AB", "AC", "BA", "BB", "BC"}, {1, 1, 1, 1, 1, 1}},
        {"no fork, no leg variation: one map", "N|Ys|L3|F1|T9|sS1|c31|fF1", {""}, {1}},
        {"leg variation without forks: one map per leg", "V|Ys|L3|F1|T9|sS1|l|b1|c31|b2-3|c32|p|fF1",
         {"1", "2", "3"}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Use(c.course);
        bool ok = false;
        const std::vector<TMade> made = Run(TRelayChoice{}, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(Codes(made), c.codes);
        std::vector<int32_t> legs;
        for (const TMade& m : made) {
            legs.push_back(m.Leg);
            // Variants belong to no team, so the callback gets 0 as start number.
            EXPECT_EQ(m.StartNumber, 0);
        }
        EXPECT_EQ(legs, c.legs);
    }
    // The leg choice belongs to start numbers: a leg left chosen there does not cut the variants.
    Use("V|Ys|L3|F1|T9|sS1|l|b1|c31|b2-3|c32|p|fF1");
    TRelayChoice c;
    c.AllLegs = false;
    c.Leg = 2;
    EXPECT_EQ(Codes(Run(c)), (QStringList{"1", "2", "3"}));
}

TEST_F(CsRelay, VariantListHoldsEachCodeOfEveryLegOnce)
{
    Use(TwoForks);
    EXPECT_EQ(VariantCodes(), (QStringList{"AA", "AB", "AC", "BA", "BB", "BC"}));
    // Two legs times a fork of two branches give four codes, the leg's digit in front of the
    // fork's letter.
    Use("V|Ys|L2|F1|T9|sS1|l|b1|c31|b2|c32|p|r2|v|c33|v|c34|q|fF1");
    EXPECT_EQ(VariantCodes(), (QStringList{"1A", "1B", "2A", "2B"}));
}

TEST_F(CsRelay, OneVariantCodeSetsLegAndBranches)
{
    Use("V|Ys|L3|F1|T9|sS1|l|b1|c31|b2-3|c32|p|r2|v|c33|v|c34|q|r3|v|c35|v|c36|v|c31|q|fF1");
    bool ok = false;
    // The code 2BA reads as leg 2, branch B at the first fork and branch A at the second. Branches
    // are counted from 0, so B is 1 and A is 0, and the selection is still set after the run.
    const std::vector<TMade> made = Run(OneVariant("2BA"), &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].Leg, 2);
    EXPECT_EQ(made[0].Code, QStringLiteral("2BA"));
    EXPECT_EQ(CsPreview::SelectedBranch[0], 1);
    EXPECT_EQ(CsPreview::SelectedBranch[1], 0);
    // Without a leg number the code runs on the first leg.
    Use(TwoForks);
    EXPECT_EQ(Codes(Run(OneVariant("BC"))), QStringList{"BC"});
}

TEST_F(CsRelay, StartNumbersRunLegsOuterWithCheckSumsOverAllLegs)
{
    Use(TwoForks);
    bool ok = false;
    const std::vector<TMade> made = Run(ByNumbers("23-25"), &ok);
    EXPECT_TRUE(ok);
    // Codes are start number, dot, leg. All numbers of leg 1 come before the first of leg 2, so
    // three numbers and three legs give nine items.
    EXPECT_EQ(Codes(made), (QStringList{"23.1", "24.1", "25.1", "23.2", "24.2", "25.2", "23.3", "24.3", "25.3"}));
    EXPECT_EQ(CsPreview::CourseInfo.FromNum, 23);
    EXPECT_EQ(CsPreview::CourseInfo.ToNum, 25);
    // There is one sum per start number, not per item: nine items fill three entries. As legs are
    // the outer loop, a number's entry is complete only after the last leg, so the sums mean
    // nothing before the run has ended.
    ASSERT_EQ(CsVariation::VariationCheckSumList.size(), 3u);

    // Forks of as many branches as legs: every team runs each variation once.
    Use("E|Ys|L3|F1|T30|sS1|r3|v|c31|v|c32|v|c33|q|r3|v|c34|v|c35|v|c36|q|fF1");
    // The items themselves are of no interest here. The run over 30 numbers and 3 legs serves to
    // fill the sums that the check then compares between the teams.
    ASSERT_TRUE(RunRelayItems(ByNumbers(""), [](int32_t, int32_t, const QString&) { return true; }));
    ASSERT_EQ(CsVariation::VariationCheckSumList.size(), 30u);
    EXPECT_TRUE(CsVariation::CheckVariationCheckSumList());

    // One leg, one number.
    Use(TwoForks);
    EXPECT_EQ(Codes(Run(ByNumbers("7", false, 2))), QStringList{"7.2"});
    // A leg past the course's legs makes nothing.
    Use(TwoForks);
    // The course has three legs. Asking for leg 4 makes an empty run; nothing is clipped to the
    // last leg.
    EXPECT_TRUE(Run(ByNumbers("7", false, 4)).empty());
}

TEST_F(CsRelay, FailingItemsAndAbortEndTheRunByMode)
{
    struct Case {
        const char* what;
        TRelayChoice choice;
        int at;       // the item that fails or aborts
        bool abort;   // it sets the abort flag instead of failing
        size_t made;
        bool result;
    };
    // A failure and an abort differ. Going through all variants, a failed item is skipped and the
    // run still returns true with all six made; with start numbers or a single variant it ends the
    // run with false. The abort flag ends the run in each of the modes.
    const Case cases[] = {
        {"all variants go on after a failure", TRelayChoice{}, 2, false, 6, true},
        {"all variants stop on abort", TRelayChoice{}, 2, true, 2, false},
        {"start numbers stop at a failure", ByNumbers("1-3"), 2, false, 2, false},
        {"start numbers stop on abort", ByNumbers("1-3"), 2, true, 2, false},
        {"one variant fails with its item", OneVariant("AB"), 1, false, 1, false},
        {"one variant aborted", OneVariant("AB"), 1, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Use(TwoForks);
        int n = 0;
        // Starts as the opposite of the expected value, so a result that was not written cannot
        // pass by chance.
        bool ok = !c.result;
        const auto made = Run(c.choice, &ok, [&](const TMade&) {
            if (++n != c.at)
                return true;
            // For an abort the item itself reports success. That way only the flag can be what
            // stops the run.
            if (c.abort)
                UserAbort = true;
            return c.abort;
        });
        EXPECT_EQ(made.size(), c.made);
        EXPECT_EQ(ok, c.result);
        // The flag is global and would end the next case before its time.
        UserAbort = false;
    }
}

TEST_F(CsRelay, StartNumbersAreCheckedAgainstTheCourseRange)
{
    Use("R|Ys|L2|F1|T30|sS1|r2|v|c31|v|c32|q|fF1");
    struct Case {
        const char* text;
        TStartNumberCheck expected;
    };
    // The course has the numbers 1 to 30. Both ends of a range are tested: 23-31 fails at its
    // upper end and 0-5 at its lower one. A half-open range such as 5- and an empty text are no
    // numbers; all numbers are asked for through AllNumbers and not through an empty text.
    const Case cases[] = {
        {"23-31", snOutOfRange}, {"0-5", snOutOfRange}, {"31", snOutOfRange}, {"1-30", snOk},
        {"30", snOk},            {"12", snOk},          {"x", snNotANumber},  {"5-", snNotANumber},
        {"", snNotANumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CheckStartNumbers(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST_F(CsRelay, ManyLargeForksOnlyWithMoreThanSevenLegs)
{
    // A fork with eight branches. The last two use the controls 31 and 32 again, as only the
    // number of branches counts here.
    const QString eight = S("r8|v|c31|v|c32|v|c33|v|c34|v|c35|v|c36|v|c31|v|c32|q");
    struct Case {
        const char* what;
        QString course;
        bool expected;
    };
    // Both conditions are needed: eight legs with a single fork of eight are not enough, and
    // neither are two such forks with seven legs.
    const Case cases[] = {
        {"8 legs, two forks of 8", S("A|Ys|L8|F1|T9|sS1|") + eight + S("|c33|") + eight + S("|fF1"), true},
        {"8 legs, one fork of 8", S("B|Ys|L8|F1|T9|sS1|") + eight + S("|c33|r2|v|c31|v|c32|q|fF1"), false},
        {"7 legs, two forks of 8", S("C|Ys|L7|F1|T9|sS1|") + eight + S("|c33|") + eight + S("|fF1"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddCourse(c.course);
        Load();
        // The course just added is the last one in the list. The check fills CourseInfo, which
        // HasManyLargeForks works from.
        ASSERT_TRUE(CsPreview::CheckCourse(Cs->CourseList.Count() - 1, false, true, true, false, true));
        CsPreview::CourseInfo.FromLeg = 1;
        EXPECT_EQ(HasManyLargeForks(), c.expected);
    }
}

TEST_F(CsRelay, SavedChoiceRoundTripsAndBelongsToItsCourse)
{
    Use(TwoForks);
    TRelayChoice numbers = ByNumbers("23-25", false, 2);
    TRelayChoice variant;
    variant.AllVariants = false;
    variant.VariantIndex = 4;
    struct Case {
        const char* what;
        TRelayChoice choice;
        const char* saved;
    };
    // The string starts with the course name, p1 means by variants and p0 by start numbers. The
    // value -1 stands for all, in v, s and l alike. Only the fields of the chosen kind are
    // written, so a variant choice carries neither numbers nor a leg.
    const Case cases[] = {
        {"all variants", TRelayChoice{}, "R|p1|v-1"},
        {"one variant", variant, "R|p1|v4"},
        {"numbers and a leg", numbers, "R|p0|s23-25|l2"},
        {"all numbers, all legs", ByNumbers(""), "R|p0|s-1|l-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString saved = RelaySettingsString(QStringLiteral("R"), c.choice);
        EXPECT_EQ(saved, S(c.saved));
        SaveRelaySettings(*Kmd, c.choice);
        TRelayChoice back;
        // Moved off its default so that the stored s-1 has to bring it back.
        back.AllNumbers = false;
        // TwoForks has six variants, so the stored index 4 lies within the 6 passed here.
        ASSERT_TRUE(LoadRelaySettings(*Kmd, 6, back));
        EXPECT_EQ(RelaySettingsString(QStringLiteral("R"), back), saved);
    }
    TNumStringList list;
    ASSERT_TRUE(Kmd->LoadPStringList(list, RelayChoiceRecType));
    // Four choices were saved for the same course. One record must be left, each save replacing
    // the one before.
    EXPECT_EQ(list.Count(), 1);

    // Another course's choice, a single number and a missing p.
    TRelayChoice kept = numbers;
    // The name in front does not match, so the call returns false and leaves the choice as it was,
    // which the comparison of the two strings shows.
    EXPECT_FALSE(ApplyRelaySettings(S("Other|p1|v-1"), QStringLiteral("R"), 6, kept));
    EXPECT_EQ(RelaySettingsString(QStringLiteral("R"), kept), RelaySettingsString(QStringLiteral("R"), numbers));
    ASSERT_TRUE(ApplyRelaySettings(S("R|p0|s24|l-1"), QStringLiteral("R"), 6, kept));
    EXPECT_FALSE(kept.AllNumbers);
    // A single number such as s24 switches off all numbers but does not replace the text, which
    // still reads 23-25.
    EXPECT_EQ(kept.StartNumbers, QStringLiteral("23-25"));
    EXPECT_TRUE(kept.AllLegs);
    ASSERT_TRUE(ApplyRelaySettings(S("R|v2"), QStringLiteral("R"), 6, kept));
    // Without a p field the choice is taken as one by variants.
    EXPECT_TRUE(kept.ByVariants);
    EXPECT_FALSE(kept.AllVariants);
    EXPECT_EQ(kept.VariantIndex, 2);
    // A range outside the course's numbers is not put back.
    kept.StartNumbers = QStringLiteral("2-3");
    ASSERT_TRUE(ApplyRelaySettings(S("R|p0|s20-40|l1"), QStringLiteral("R"), 6, kept));
    // The call still returns true: the other fields are applied, and the unusable range alone is
    // dropped.
    EXPECT_EQ(kept.StartNumbers, QStringLiteral("2-3"));
}

TEST_F(CsRelay, NamesOfFilesAndJobs)
{
    // The parts are joined with dots. Only characters that a file name cannot hold are replaced,
    // so the space in Relay 1 stays and B/2:x becomes B_2_x.
    EXPECT_EQ(RelayFileBase(QStringLiteral("D:\\Event"), QStringLiteral("Relay 1"), QStringLiteral("1AB")),
              QStringLiteral("D:\\Event.Relay 1.1AB"));
    EXPECT_EQ(RelayFileBase(QStringLiteral("/e/Event"), QStringLiteral("B/2:x"), QStringLiteral("23.1")),
              QStringLiteral("/e/Event.B_2_x.23.1"));
    EXPECT_EQ(CsPrint::JobName(QStringLiteral("/maps/forest.kmd"), QStringLiteral("B/2")),
              QStringLiteral("/maps/forest.B_2.prn"));
    // The dot of the folder maps.v2 must not be taken for the start of an extension, or the name
    // would be cut off inside the folder.
    EXPECT_EQ(CsPrint::JobName(QStringLiteral("/maps.v2/forest"), QStringLiteral("R")), QStringLiteral("/maps.v2/forest.R.prn"));
}

TEST_F(CsRelay, ExportsNameEveryPartOfAMapChange)
{
    QStringList names;
    // Stands in for the export panel and is called once for each file. It checks that no dialog is
    // asked for and that text is drawn as outlines while the export runs; the check after the call
    // shows the flag is cleared again.
    ExpCourseMaps::Hooks().Export = [&](QString& name, bool dialog) {
        EXPECT_FALSE(dialog);
        EXPECT_TRUE(GraphSys::GlyphOutlinesOnly);
        names << name;
        return true;
    };
    struct Case {
        const char* what;
        const char* course;
        QStringList expected;
    };
    // The number of the part is added only where there is more than one: a course without g gives
    // one name ending in AB, the one with g gives AB.1 and AB.2.
    const Case cases[] = {
        {"plain", "Relay 1|Ys|L2|F1|T9|sS1|r2|v|c31|v|c32|q|fF1", {"/e/Event.Relay 1.AB.kmd"}},
        {"map change", "Relay 1|Ys|L2|F1|T9|sS1|r2|v|c31|v|c32|q|c33|g|c34|fF1",
         {"/e/Event.Relay 1.AB.1.kmd", "/e/Event.Relay 1.AB.2.kmd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        names.clear();
        Use(c.course);
        EXPECT_TRUE(ExportRelayItem(*Kmd, rmExportFiles, 1, 0, QStringLiteral("AB"), QStringLiteral("/e/Event")));
        EXPECT_EQ(names, c.expected);
        EXPECT_FALSE(GraphSys::GlyphOutlinesOnly);
    }
    // Without the export panel's writer nothing is claimed.
    ExpCourseMaps::Hooks().Export = nullptr;
    // With no writer there is no file, so the result has to be false and not a silent success.
    EXPECT_FALSE(ExportRelayItem(*Kmd, rmExportFiles, 1, 0, QStringLiteral("AB"), QStringLiteral("/e/Event")));
}

TEST_F(CsRelay, MapFilesHoldTheVisibleMapWithoutCourseSetting)
{
    Use("R|Ys|L2|F1|T9|sS1|r2|v|c31|v|c32|q|fF1");
    const QString master = Folder.File(QStringLiteral("Event"));
    TRelayChoice choice;
    // An Escape left from earlier work does not stop the files.
    UserAbort = true;
    ASSERT_TRUE(RunRelayJob(*Kmd, rmMapFiles, 1, choice, master, 0));

    // One fork of two branches, so the job must have written exactly these two variants, each into
    // its own file.
    for (const char* code : {"A", "B"}) {
        SCOPED_TRACE(code);
        const QString file = master + QStringLiteral(".R.") + QString::fromLatin1(code) + QStringLiteral(".kmd");
        ASSERT_TRUE(QFile::exists(file));
        TKmd* other = nullptr;
        ASSERT_TRUE(OpenKmd(file, file, false, false, other, true));
        // Gathers the symbols the objects use, to be compared below with the symbols the file
        // still holds.
        std::set<int32_t> syms;
        int objects = 0, controls = 0;
        TZelkObject o;
        // Object entries are counted from 1. GetObjectIndex has to succeed before GetObject is
        // tried, and it also leaves the entry in MainObjectIndex, whose status is read below:
        // hidden objects must not be in the file at all.
        for (uint32_t l = 1; l <= other->nIndex; ++l)
            if (other->GetObjectIndex(l, false) && other->GetObject(l, o, false)) {
                ++objects;
                syms.insert(o.Sym);
                controls += o.Sym == 703000;
                EXPECT_EQ(MainObjectIndex.Status, isNormal);
            }
        TNumStringList courses;
        other->LoadPStringList(courses, 2);
        const int courseCount = courses.Count();
        int symbolCount = 0;
        bool csMarks = false;
        for (int i = 0; i < other->Symbols->SymList.Count(); ++i) {
            const TBaseSym* s = other->Symbols->SymList.GetSym(i);
            ++symbolCount;
            csMarks = csMarks || s->CsMode != 0;
            // A symbol that no object uses has no place in the file.
            EXPECT_TRUE(syms.count(s->SymNum)) << s->SymNum;
        }
        // The fixture's map is made current before the other one is released, so the current map
        // is not the one going away, and once more afterwards for the rest of the test. The counts
        // were taken into locals beforehand because the other map can no longer be read.
        SetCurrentKmd(Kmd);
        ReleaseMap(other);
        SetCurrentKmd(Kmd);
        EXPECT_GT(objects, 0);
        // The variant's one control of the six hidden course objects.
        EXPECT_EQ(controls, 1);
        EXPECT_EQ(courseCount, 0);
        EXPECT_GT(symbolCount, 0);
        EXPECT_FALSE(csMarks);
    }
    EXPECT_TRUE(Kmd->RecentDocsList.Count() >= 2);
}

TEST_F(CsRelay, EscapeStopsTheFilesAfterTheRunningMap)
{
    Use(TwoForks);
    // The hook set below refers to a local counter, so the old hooks are put back right after the
    // run and before any check.
    const LongWork::THooks saved = LongWork::Hooks();
    int polls = 0;
    LongWork::Hooks().TestAbort = [&] {
        // The flag rises at the second poll, during the second of six maps. That map is still
        // completed, which is why AB is in the list and AC is not.
        if (++polls == 2)
            UserAbort = true;
    };
    QStringList names;
    ExpCourseMaps::Hooks().Export = [&](QString& name, bool) {
        names << name;
        return true;
    };
    const bool ok = RunRelayJob(*Kmd, rmExportFiles, 1, TRelayChoice{}, QStringLiteral("/e/Event"), 0);
    LongWork::Hooks() = saved;
    EXPECT_FALSE(ok);
    EXPECT_EQ(names, (QStringList{"/e/Event.R.AA.kmd", "/e/Event.R.AB.kmd"}));
}

TEST_F(CsRelay, FailedMapFileLeavesNothingAndEndsTheRun)
{
    Use("R|Ys|L2|F1|T9|sS1|r2|v|c31|v|c32|q|fF1");
    // The folder missing is not created, so the first file cannot be written.
    const QString master = Folder.File(QStringLiteral("missing/Event"));
    EXPECT_FALSE(RunRelayJob(*Kmd, rmMapFiles, 1, TRelayChoice{}, master, 0));
    // One message for the first failed file and none for the second variant, which shows that the
    // run ended there.
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(QDir(Folder.File(QStringLiteral("missing"))).isEmpty());
    EXPECT_FALSE(QFile::exists(master + QStringLiteral(".R.A.kmd")));
}

// Relay prints go through the print panel's hooks into one job of the print core.
class CsRelayPrint : public CsRelay {
protected:
    void SetUp() override
    {
        CsRelay::SetUp();
        PrintState() = TPrintState{};
        // Any printer list from before is dropped first, so that GetPrinters fills it anew from
        // the hook.
        PrinterSys::FreePrinters();
        PrinterSys::EnumPrintersHook = [this] {
            std::vector<std::unique_ptr<Platform::TPrinter>> v;
            auto p = std::make_unique<ZelkTest::TRecordingPrinter>(QStringLiteral("Recorder"), Log,
                                                                   ZelkTest::RecordingMode(150, 200, 300));
            // The list owns the printer; this plain pointer is kept only to set Refuse later and
            // is valid until the printers are freed.
            Printer = p.get();
            v.push_back(std::move(p));
            v.push_back(std::make_unique<ZelkTest::TRecordingPrinter>(
                QStringLiteral("Pdf"), Log, ZelkTest::RecordingMode(150, 200, 300), true));
            return v;
        };
        PrinterSys::GetPrinters();
        // Printer index, copies, print size and output file, as the panel would give them.
        Hooks().PanelJob = [] { return TPanelJob{0, 2, psOnePage, QString()}; };
        // Takes the place of drawing one map. It notes the panel's values and whether a job is
        // open at that moment, which is how the tests see that the maps share one job.
        Hooks().PrintPreview = [this](int32_t size, int32_t copies) {
            Calls.push_back({size, copies, GraphSys::GlyphOutlinesOnly, PrintState().PrinterDC != nullptr});
            // The chain stops at its first false part, so UserAbort is set only in call number
            // AbortAt, which then also returns false. With AbortAt at 0 no call aborts.
            return !(AbortAt && int(Calls.size()) == AbortAt && (UserAbort = true));
        };
    }
    void TearDown() override
    {
        // The printers were made with Log, a member of this fixture, and the hook captures the
        // fixture too. Both have to go before the fixture does, so the list is freed and the
        // platform's own enumeration put back.
        PrinterSys::FreePrinters();
        PrinterSys::FreeDeviceMode();
        PrinterSys::CurrentPrinterIndex = 0;
        PrinterSys::EnumPrintersHook = [] { return Platform::EnumPrinters(); };
        PrintState() = TPrintState{};
        CsRelay::TearDown();
    }
    struct TCall {
        int32_t Size, Copies;
        bool Outlines, InJob;
    };
    std::vector<TCall> Calls;
    int AbortAt = 0;
    ZelkTest::TPrintLog Log;
    ZelkTest::TRecordingPrinter* Printer = nullptr;
};

TEST_F(CsRelayPrint, EveryMapGoesIntoOneJobAndTheChoiceIsSaved)
{
    Use(TwoForks);
    EXPECT_TRUE(PrintRelayCourse(*Kmd, TRelayChoice{}, QStringLiteral("/m/forest.R.prn")));
    // Two forks of 2 and 3 branches make six maps. They arrive in six calls but in a single
    // started and ended job, whose title is the name without its folder.
    ASSERT_EQ(Calls.size(), 6u);
    for (const TCall& c : Calls) {
        EXPECT_EQ(c.Size, psOnePage);
        EXPECT_EQ(c.Copies, 2);
        EXPECT_TRUE(c.Outlines);
        EXPECT_TRUE(c.InJob);
    }
    EXPECT_FALSE(GraphSys::GlyphOutlinesOnly);
    ASSERT_EQ(Log.Count(ZelkTest::TPrintEvent::Start), 1);
    EXPECT_EQ(Log.Of(ZelkTest::TPrintEvent::Start)[0].Title, QStringLiteral("forest.R.prn"));
    EXPECT_EQ(Log.Count(ZelkTest::TPrintEvent::End), 1);
    EXPECT_EQ(PrintState().PrinterDC, nullptr);
    TNumStringList saved;
    ASSERT_TRUE(Kmd->LoadPStringList(saved, RelayChoiceRecType));
    ASSERT_EQ(saved.Count(), 1);
    EXPECT_EQ(saved.Strings(0), S("R|p1|v-1"));

    // A PDF-file printer writes the whole relay into the panel's file for it.
    Log.Events.clear();
    // Index 1 is the printer registered as writing to a file. The path given by the panel is used
    // as it stands, without a course or variant name added, since all maps end up in the one
    // document.
    Hooks().PanelJob = [] { return TPanelJob{1, 1, psEntireMap, QStringLiteral("/out/forest.R.pdf")}; };
    EXPECT_TRUE(PrintRelayCourse(*Kmd, TRelayChoice{}, QStringLiteral("/m/forest.R.prn")));
    ASSERT_EQ(Log.Count(ZelkTest::TPrintEvent::Start), 1);
    EXPECT_EQ(Log.Of(ZelkTest::TPrintEvent::Start)[0].File, QStringLiteral("/out/forest.R.pdf"));
}

TEST_F(CsRelayPrint, AbortAndRefusedJobs)
{
    Use(TwoForks);
    AbortAt = 2;
    // The numbers 1 to 3 over three legs would make nine maps. The second call aborts, so two are
    // recorded and the job is closed by Abort alone.
    EXPECT_FALSE(PrintRelayCourse(*Kmd, ByNumbers("1-3"), QStringLiteral("forest.R.prn")));
    EXPECT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Log.Count(ZelkTest::TPrintEvent::Abort), 1);
    EXPECT_EQ(Log.Count(ZelkTest::TPrintEvent::End), 0);
    // The device must also be let go after an abort, or the next job would find one still open.
    EXPECT_EQ(PrintState().PrinterDC, nullptr);

    // A job that cannot start prints nothing, but the choice is still kept.
    Calls.clear();
    // The flag left by the aborted run is cleared, so that the refusal alone decides the second
    // outcome.
    UserAbort = false;
    Printer->Refuse = true;
    EXPECT_FALSE(PrintRelayCourse(*Kmd, ByNumbers("4-5"), QStringLiteral("forest.R.prn")));
    EXPECT_TRUE(Calls.empty());
    TNumStringList saved;
    ASSERT_TRUE(Kmd->LoadPStringList(saved, RelayChoiceRecType));
    // The new numbers 4-5 have replaced 1-3 although no job was started, so saving the choice does
    // not depend on the printer.
    EXPECT_EQ(saved.Strings(0), S("R|p0|s4-5|l-1"));
}

}
