/*
 * Checks how a course-setting project deduces its symbol standard from the symbols it contains,
 * and the symbol numbers, white framing, minimum distances and circle size that go with it. Tests
 * on the standard open a new map for each case, add a few probe symbols and read the code back.
 * The others use the project fixture: they add symbols, call InitIsomSymbolNumbers where the
 * numbers are needed, and read Cs->SymbolNumbers.
 */
#include "course/CsFixture.h"

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "symbols/Config.h"

using namespace CsTest;

namespace {

struct TProbe {
    uint8_t Otp;
    int32_t Number;
};

// All three must be present as point symbols to count as current descriptions; the last case below
// has the third as a line symbol and gets the same code as no symbols at all.
const std::vector<TProbe> CurrentDescriptions{{stPointSym, 16001}, {stPointSym, 16002}, {stPointSym, 16003}};

// base is a copy, so the shared list stays as it is for the next case.
std::vector<TProbe> With(std::vector<TProbe> base, std::initializer_list<TProbe> more)
{
    base.insert(base.end(), more);
    return base;
}

TEST(CsIofSpecification, EachCodeByItsProbedSymbols)
{
    const TProbe text704{stTextSym, 704000}, area714{stAreaSym, 714000}, mark5024{stPointSym, 5024},
        mark15006{stPointSym, 15006};
    struct Case {
        int code;
        std::vector<TProbe> symbols;
    };
    // Small differences decide the code. Three descriptions with text 704000 give 0, area 714000
    // on top makes it 1, and both marks lift these to 10 and 11. With 15006 as a line symbol the
    // result falls back to 0.
    const Case cases[] = {
        {0, With(CurrentDescriptions, {text704})},
        {1, With(CurrentDescriptions, {text704, area714})},
        {2, CurrentDescriptions},
        {3, {text704}},
        {4, {area714}},
        {5, {}},
        {6, With(CurrentDescriptions, {text704, {stPointSym, 715000}})},
        {7, {{stPointSym, 810000}}},
        {8, {{stPointSym, 844000}}},
        {9, With(CurrentDescriptions, {text704, {stPointSym, 719000}})},
        {10, With(CurrentDescriptions, {text704, mark5024, mark15006})},
        {11, With(CurrentDescriptions, {text704, area714, mark5024, mark15006})},
        // Only a point symbol counts, and the 2024 mark needs both.
        {0, With(CurrentDescriptions, {text704, mark5024, {stLineSym, 15006}})},
        {5, {{stPointSym, 16001}, {stPointSym, 16002}, {stLineSym, 16003}}},
    };
    ZelkTest::TTempFolder folder;
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(k);
        // k goes up here, after the trace took it, so the number in a failure message is also the
        // number of the file.
        const QString name = folder.File(QStringLiteral("iof%1.kmd").arg(k++));
        ASSERT_TRUE(WriteNewMapFile(name, true));
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        SetCurrentKmd(kmd);
        for (const TProbe& p : c.symbols)
            AddSymbolTo(kmd, p.Otp, p.Number);
        EXPECT_EQ(kmd->Cs->GetIofSpecification(), c.code);
        // Codes 0, 3, 5 and 10 belong to ISOM, while the 2024 descriptions are codes 10 and 11, so
        // code 10 is both.
        const bool isom = c.code == 0 || c.code == 3 || c.code == 5 || c.code == 10;
        EXPECT_EQ(kmd->Cs->IsIofSpecificationISOM(), isom);
        EXPECT_EQ(kmd->Cs->IsIofSpecificationISCD2024(), c.code >= 10);
        // Outside course setting the ISOM question is answered with false whatever the symbols
        // say.
        kmd->Cs->IsCourseSetting = false;
        EXPECT_FALSE(kmd->Cs->IsIofSpecificationISOM());
        // The current map is cleared before the release, so it does not point to a map that is
        // gone.
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
    }
}

TEST(CsIofSpecification, AFailureIsLoggedAndAnswersTheCurrentStandard)
{
    ZelkTest::ResetBoxes();
    // Without a map the probing fails. The error is shown in one box that names the method, and
    // the caller still gets a usable code, 10.
    TCs cs(nullptr);
    EXPECT_EQ(cs.GetIofSpecification(), 10);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("TCs.GetIofSpecification(")));
    ZelkTest::ResetBoxes();
}

TEST(CsSymbolNumbers, FieldsInTheirRecordOrder)
{
    // The offset is the number of four-byte fields in front. A field put in, taken out or moved
    // before one of these four shifts its offset, which the tests that read by name would not
    // notice.
    EXPECT_EQ(offsetof(TSymbolNumbers, LastCourseSettingSymbol), 22u * 4);
    EXPECT_EQ(offsetof(TSymbolNumbers, CdWhiteBackground), 44u * 4);
    EXPECT_EQ(offsetof(TSymbolNumbers, CdFootSideNW), 108u * 4);
    EXPECT_EQ(offsetof(TSymbolNumbers, CdBetween), 114u * 4);
}

TEST_F(CsProject, CurrentNumberingFillsTheCourseAndDescriptionGroups)
{
    // Together with text 704000 these five point symbols make the project code 10, which selects
    // the current numbers.
    for (int32_t n : {16001, 16002, 16003, 5024, 15006})
        AddSymbol(stPointSym, n);
    AddSymbol(stTextSym, 704000);
    AddSymbol(stPointSym, 710100);
    AddSymbol(stLineSym, 710200);
    // The last argument tells which text this is: 5 ends up as the course title and 9 as the
    // course name. 10 would be the class names, but it is given to a point symbol and is passed
    // over.
    AddSymbol(stTextSym, 720100, 1, 5);
    AddSymbol(stTextSym, 720200, 1, 9);
    AddSymbol(stPointSym, 720300, 1, 10);
    Cs->InitIsomSymbolNumbers();
    const TSymbolNumbers& n = Cs->SymbolNumbers;
    EXPECT_EQ(n.ControlPoint, 703000);
    EXPECT_EQ(n.ControlNumber, 704000);
    // One above the control number, although no symbol 704001 was added; 811000 gives 811001 in
    // the same way.
    EXPECT_EQ(n.AllObjectsCode, 704001);
    EXPECT_EQ(n.CrossingPoint, 710100);
    EXPECT_EQ(n.CrossingSection, 710200);
    // No symbol was added for it, so the number stays 0.
    EXPECT_EQ(n.TemporaryConstruction, 0);
    EXPECT_EQ(n.CourseTitle, 720100);
    EXPECT_EQ(n.CourseName, 720200);
    EXPECT_EQ(n.ClassNames, 0);   // not a text symbol
    EXPECT_EQ(n.CdMapFlip, 15006);
    EXPECT_EQ(n.CdChecksum, 19008);
    EXPECT_EQ(n.CdWhiteBackground, 20001);
    // Listed clockwise from north, while the numbers run anticlockwise: N, W, S, E are 12101 to
    // 12104 and NW, SW, SE, NE are 12105 to 12108. Mixing up the two orders would swap the sides.
    const int32_t sides[8] = {n.CdSideN, n.CdSideNE, n.CdSideE, n.CdSideSE, n.CdSideS, n.CdSideSW, n.CdSideW, n.CdSideNW};
    const int32_t expected[8] = {12101, 12108, 12104, 12107, 12103, 12106, 12102, 12105};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sides[i], expected[i]);
    EXPECT_EQ(n.CdFootSideW, 12122);
    EXPECT_EQ(n.CdBetween, 12014);
}

TEST_F(CsProject, OlderNumberingAndTheFallbackControlNumber)
{
    // This point symbol alone selects code 7. With no text symbol 704000 in the project, 811000
    // serves as the control number.
    AddSymbol(stPointSym, 810000);   // ski, older numbering
    AddSymbol(stTextSym, 811000);
    AddSymbol(stLineSym, 708100);
    Cs->InitIsomSymbolNumbers();
    const TSymbolNumbers& n = Cs->SymbolNumbers;
    EXPECT_EQ(Cs->GetIofSpecification(), 7);
    EXPECT_EQ(n.ControlPoint, 810000);
    EXPECT_EQ(n.EquipmentDeposit, 715000);
    EXPECT_EQ(n.DangerousArea, 710000);
    EXPECT_EQ(n.CrossingPoint, 0);
    EXPECT_EQ(n.CrossingSection, 708100);
    EXPECT_EQ(n.ControlNumber, 811000);
    EXPECT_EQ(n.AllObjectsCode, 811001);
    // The older numbering has neither a map flip nor a checksum symbol, so both are 0.
    EXPECT_EQ(n.CdMapFlip, 0);
    EXPECT_EQ(n.CdChecksum, 0);
    EXPECT_EQ(n.CdNumber, 17001);
    EXPECT_EQ(n.CdEndN, 11801);
    EXPECT_EQ(n.CdFoot, 11013);
    EXPECT_EQ(n.LastCourseSettingSymbol, 713000);
}

TEST_F(CsProject, WhiteFramingOnTakesTheFontsPartnerColourAndOffKeepsColourAndWidth)
{
    // No 704000 text symbol: control numbers are 703000 (older course numbering).
    auto* number = static_cast<TTextSym*>(AddSymbol(stTextSym, 703000));
    auto* code = static_cast<TTextSym*>(AddSymbol(stTextSym, 703001));
    number->FontColor = 202;
    code->FontColor = 101;
    code->FrWidth = 15;
    EXPECT_TRUE(Cs->IsWhiteFramingPossibleIsom2000orISSOM2007());
    EXPECT_FALSE(Cs->WhiteOutlineOnControlNumberIsSetManually());
    Cs->ChangeWhiteFraming(true);
    // The symbols are looked up again after each change, so the checks see what the project now
    // holds even if the old pointers no longer lead there.
    number = static_cast<TTextSym*>(Kmd->Symbols->FindSymbol(703000));
    code = static_cast<TTextSym*>(Kmd->Symbols->FindSymbol(703001));
    EXPECT_EQ(number->FrMode, 2);
    // The frame takes the colour number after the font's: 202 gives 203 and 101 gives 102. A width
    // already set, 15, is kept, while the symbol without one gets 20.
    EXPECT_EQ(number->FrColor, 203);
    EXPECT_EQ(number->FrWidth, 20);
    EXPECT_EQ(code->FrColor, 102);
    EXPECT_EQ(code->FrWidth, 15);
    EXPECT_TRUE(Cs->WhiteOutlineOnControlNumberIsSetManually());
    // With g1 in the options the outline no longer counts as set by hand, although the framing is
    // still on.
    Cs->OptionsPs = QStringLiteral("\tg1");
    EXPECT_FALSE(Cs->WhiteOutlineOnControlNumberIsSetManually());
    Cs->ChangeWhiteFraming(false);
    number = static_cast<TTextSym*>(Kmd->Symbols->FindSymbol(703000));
    // Only the mode is cleared, so switching the framing on again can find the old colour and
    // width.
    EXPECT_EQ(number->FrMode, 0);
    EXPECT_EQ(number->FrColor, 203);
    EXPECT_EQ(number->FrWidth, 20);
}

TEST_F(CsProject, MinimumDistancesByScale)
{
    struct Case {
        double scale, same, other;   // metres on the ground
    };
    const double saved = Kmd->ScaleCs->MapScale;
    // The same-type distance halves from 60 m to 30 m between 1:15000 and 1:5000, and the other
    // goes from 30 m to 25 m. 1:3000 still belongs to this group.
    for (const Case& c : {Case{15000, 60, 30}, Case{5000, 30, 25}, Case{4000, 30, 25}, Case{3000, 30, 25}}) {
        SCOPED_TRACE(c.scale);
        // The expected value is converted at the current scale too, so the scale has to be set
        // before both sides are worked out.
        Kmd->ScaleCs->MapScale = c.scale;
        EXPECT_EQ(Cs->GetCsMinimumDistanceZelkBetweenControls(true), RealWorldDistance2Zelk(*Kmd->ScaleCs, c.same));
        EXPECT_EQ(Cs->GetCsMinimumDistanceZelkBetweenControls(false), RealWorldDistance2Zelk(*Kmd->ScaleCs, c.other));
    }
    Kmd->ScaleCs->MapScale = 4000;
    // 30 m at 1:4000 are 7.5 mm, and 192000 / 7.5 gives 25600 units to the millimetre.
    EXPECT_EQ(Cs->GetCsMinimumDistanceZelkBetweenControls(true), 192000);   // 7.5 mm
    // Below 1:3000 one metre × scale / 4000: 0.25 mm at 1:2000, for both.
    Kmd->ScaleCs->MapScale = 2000;
    EXPECT_EQ(Cs->GetCsMinimumDistanceZelkBetweenControls(true), 6400);
    EXPECT_EQ(Cs->GetCsMinimumDistanceZelkBetweenControls(false), 6400);
    Kmd->ScaleCs->MapScale = 1000;
    EXPECT_EQ(Cs->GetCsMinimumDistanceZelkBetweenControls(false), 6400);   // 1 m is 1 mm: a quarter
    Kmd->ScaleCs->MapScale = saved;
}

TEST_F(CsProject, ControlCircleRadiusOverItsLine)
{
    AddCourseSymbols();
    Cs->InitIsomSymbolNumbers();
    // Half of the circle's 500 plus the line's 35, times 256, is 68480 units, or 2.675 mm.
    EXPECT_EQ(Cs->GetCsControlPointOuterRadius(), (500 + 35) * 256 / 2);
}

}
