// Course objects made from drawn objects, re-coded and re-typed, without the dialog.
#include "course/CsEventFixture.h"

#include "course/CsObject.h"
#include "languages/Strings.h"

using namespace CsTest;

namespace {

// Extends the project fixture with symbols of unusual kinds and a scripted answer for the code
// dialog, so that the commands run without a user.
class CsObjects : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        AddCourseSymbols();
        // These two make pairs that IsLegalCsObjectType refuses: an area takes no kind at all, and
        // a line takes kind 3 but not a start. The two text symbols have kinds 5 and 6, which are
        // legal for unformatted text.
        AddSymbol(stAreaSym, 720000, 1, csControl);
        AddSymbol(stLineSym, 721000, 1, csStart);
        AddSymbol(stTextSym, 722000, 1, 5);
        AddSymbol(stTextSym, 723000, 1, 6);
    }
    void TearDown() override
    {
        // The hook and the recorded requests are static and outlive the test. Left in place, the
        // next test would count requests that belong to this one.
        CsObject::ShowDialogHook = nullptr;
        Asked.clear();
        CsProject::TearDown();
    }
    // Draws an object with the symbol, as a tool leaves it: appended and current.
    uint32_t Draw(int32_t sym, uint8_t otp, TPoint p)
    {
        MakeActive(sym);
        LMain.Init(sym, otp, 0, 0);
        LMain.AddPoint(p);
        // Lines and areas need more than one point. Xy takes millimetres, so p is divided by Mm
        // first: a start at (10, 10) is followed by (15, 10) and (15, 15).
        if (otp == otLine || otp == otArea) {
            LMain.AddPoint(Xy(p.x / double(Mm) + 5, p.y / double(Mm)));
            LMain.AddPoint(Xy(p.x / double(Mm) + 5, p.y / double(Mm) + 5));
        }
        // A placeholder that must be gone once the command has put in the text of the object's
        // kind.
        if (otp == otUnformattedText)
            LMain.Text = QStringLiteral("typed");
        EXPECT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
        return MainObjectIndex.Index;
    }
    // The dialog in place of the user: records the request, types code, says OK or not.
    static void Answer(const char* code, bool ok)
    {
        AnswerCode = QString::fromUtf8(code);
        AnswerOk = ok;
        // The lambda captures nothing and reaches its data through the static members below. The
        // request is copied before the code is changed, so Asked[i].Code is the code the program
        // proposed, not the one typed.
        CsObject::ShowDialogHook = [](CsObject::TDialogRequest& r) {
            Asked.push_back(r);
            // An empty answer stands for a user who leaves the proposed code as it is.
            if (!AnswerCode.isEmpty())
                r.Code = AnswerCode;
            return AnswerOk;
        };
    }
    QString StringOf(uint32_t l) { return Kmd->GetObjectString(l); }
    static QString S(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('|'), QLatin1Char('\t')); }

    static inline std::vector<CsObject::TDialogRequest> Asked;
    static inline QString AnswerCode;
    static inline bool AnswerOk = true;
};

TEST(CsObjectTypes, LegalPairsOfObjectTypeAndKind)
{
    struct Case {
        int32_t otp;
        const char* kinds;   // the kinds 0..10 that are legal, as digits and letters (a = 10)
    };
    const Case cases[] = {
        {otPoint, "0124"}, {otLine, "3"}, {otArea, ""}, {otUnformattedText, "56789a"},
        {otFormattedText, "56789a"}, {otLineText, ""}, {otRectangle, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otp);
        QString legal;
        // The range runs one past both ends to catch kinds that must be refused. Base 11 writes
        // kind 10 as the single letter a; if -1 or 11 were accepted they would add "-1" or "10"
        // and spoil the comparison.
        for (int32_t kind = -1; kind <= 11; ++kind)
            if (CsObject::IsLegalCsObjectType(c.otp, kind))
                legal += QString::number(kind, 11);
        EXPECT_EQ(legal, QLatin1String(c.kinds));
    }
}

TEST_F(CsObjects, IllegalPairsAddNothingAndAnswerTrue)
{
    // The scripted dialog would say no, so a true result below, together with the empty Asked,
    // shows that the dialog was not opened.
    Answer("", false);
    struct Case {
        int32_t sym;
        uint8_t otp;
    };
    for (const Case& c : {Case{720000, otArea}, Case{721000, otLine}}) {
        SCOPED_TRACE(c.sym);
        const uint32_t l = Draw(c.sym, c.otp, Xy(10, 10));
        EXPECT_TRUE(CsObject::CheckAndAddCsObjectCommand(true));
        // The object stays on the map as an ordinary drawn object: view type 0 and no object
        // string.
        EXPECT_EQ(Kmd->Entry(l)->ViewType, 0);
        EXPECT_TRUE(StringOf(l).isEmpty());
    }
    EXPECT_TRUE(Asked.empty());
}

TEST_F(CsObjects, FirstAndNextFreeCodes)
{
    struct Case {
        const char* what;
        std::vector<const char*> controls;
        const char* first;
    };
    // The search starts at the lowest number in use, so 40 and 42 give 41 and not 31. Without a
    // numeric code it starts at 31.
    const Case cases[] = {
        {"a gap", {"31", "32", "34"}, "33"},
        {"above the lowest", {"40", "42"}, "41"},
        {"no number", {"A"}, "31"},
        {"none", {}, "31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cs->ObjectList.Clear();
        for (const char* code : c.controls)
            Cs->ObjectList.AddNum(S("|Yc|a") + QLatin1String(code), 0);
        EXPECT_EQ(CsObject::FirstFree(*Cs, csControl), QLatin1String(c.first));
    }

    TSetString start(s_StartLetter, "X");
    Cs->ObjectList.Clear();
    // X1, X2 and a lower-case x5 are taken, and 31 is the one control.
    for (const char* s : {"|Ys|aX1", "|Ys|aX2", "|Ys|ax5", "|Yc|a31"})
        Cs->ObjectList.AddNum(S(s), 0);
    struct Next {
        int32_t kind;
        const char* code;
        const char* next;
    };
    // Counting goes on from the given code and skips taken ones: X4 gives X6 because x5 blocks X5
    // whatever its case. X and X0 begin at 1 and reach X3. A control code without digits falls
    // back to the first free one, here 32, and blanks inside a number are ignored, so " 1 040"
    // gives 1041.
    const Next nexts[] = {
        {csStart, "X3", "X4"}, {csStart, "X4", "X6"}, {csStart, "X", "X3"}, {csStart, "X0", "X3"},
        {csControl, "abc", "32"}, {csControl, "31", "32"}, {csControl, " 1 040", "1041"},
    };
    for (const Next& n : nexts) {
        SCOPED_TRACE(n.code);
        EXPECT_EQ(CsObject::NextFree(*Cs, n.kind, QLatin1String(n.code)), QLatin1String(n.next));
    }
    EXPECT_EQ(CsObject::FirstFree(*Cs, csStart), QStringLiteral("X3"));
}

TEST_F(CsObjects, CloseQueryRefusesEmptyNegativeAndExistingCodes)
{
    for (const char* s : {"|Ys|aS1", "|Yc|a31", "|Yt|aT1"})
        Cs->ObjectList.AddNum(S(s), 0);
    struct Case {
        const char* code;
        int own;
        bool ok;
        const QString* message;
    };
    const QString none;
    const QString negative = QStringLiteral("Code < 0");
    // own is the list index of the object being edited, or -1 for a new one. S1 is accepted for
    // index 0 because that entry is its own, but 31 belongs to index 1 and is refused. Case and
    // outer blanks do not make a code different, and the check crosses kinds: t1 collides with the
    // text block.
    const Case cases[] = {
        {"  ", -1, false, &s_NoCode},       {"-3", -1, false, &negative}, {"s1", -1, false, &s_CodeExists},
        {" t1 ", -1, false, &s_CodeExists}, {"S1", 0, true, &none},       {"31", 0, false, &s_CodeExists},
        {"32", -1, true, &none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        QString message, detail;
        EXPECT_EQ(CsObject::CheckCode(*Cs, QLatin1String(c.code), c.own, message, detail), c.ok);
        EXPECT_EQ(message, *c.message);
    }
}

TEST_F(CsObjects, DrawnControlBecomesACourseObjectWithTheProposedCode)
{
    // With 31 taken, the dialog has to propose 32.
    AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(0, 0));
    Load();
    Answer("", false);
    const uint32_t cancelled = Draw(703000, otPoint, Xy(10, 10));
    // Cancelling makes the command answer false, unlike an illegal pair, and leaves the drawn
    // object without a string.
    EXPECT_FALSE(CsObject::CheckAndAddCsObjectCommand(true));
    EXPECT_TRUE(StringOf(cancelled).isEmpty());
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Code, QStringLiteral("32"));
    EXPECT_FALSE(Asked[0].DescriptionRow);

    Answer(" 40 ", true);
    const uint32_t l = Draw(703000, otPoint, Xy(20, 10));
    // Drawing and loading may have left calls behind, so the list is emptied to make sure that
    // SaveData and LoadData below come from this command.
    Box.Calls.clear();
    EXPECT_TRUE(CsObject::CheckAndAddCsObjectCommand(true));
    // The first field is the code behind a prefix that depends on the kind: 1040 for control 40,
    // and in later tests 00S2 for a start and 80T2 for a text block. The typed blanks are gone.
    EXPECT_EQ(StringOf(l), S("1040|Yc|a40"));
    EXPECT_EQ(Kmd->Entry(l)->ViewType, 1);
    EXPECT_EQ(Cs->LastUsedControlCode, 40);
    EXPECT_TRUE(Cs->IsCodeInCsObjectList(QStringLiteral("40")));
    EXPECT_EQ(MainObjectIndex.Index, l);
    EXPECT_TRUE(Box.Called(QStringLiteral("SaveData")));
    EXPECT_TRUE(Box.Called(QStringLiteral("LoadData")));

    // The next control without the dialog takes the code after the last one used.
    const uint32_t next = Draw(703000, otPoint, Xy(30, 10));
    EXPECT_TRUE(CsObject::CheckAndAddCsObjectCommand(false));
    // The last used code decides here, not the lowest free one: 32 is still free because its
    // dialog was cancelled, yet 41 follows 40.
    EXPECT_EQ(GetStrField(StringOf(next), u'a'), QStringLiteral("41"));
    EXPECT_EQ(Asked.size(), 2u);
}

TEST_F(CsObjects, TextObjectsGetTheTextOfTheirKind)
{
    struct Case {
        int32_t sym;
        const QString text;
        const char* code;
    };
    TSetString titleText(s_CourseTitle, "Course title");
    TSetString title(s_CourseTitleLetter, "N");
    TSetString number(s_StartNumLetter, "U");
    // The table copies s_CourseTitle, so it has to be built after the string was set above. The
    // codes are the letter set for the kind with the first free number.
    const Case cases[] = {{722000, s_CourseTitle, "N1"}, {723000, QStringLiteral("51.1"), "U1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sym);
        const uint32_t l = Draw(c.sym, otUnformattedText, Xy(10, 10));
        EXPECT_TRUE(CsObject::CheckAndAddCsObjectCommand(false));
        TZelkObject o(TZelkObject::TGrowOnDemand{64});
        // Read into a separate object from the map, so the check covers what was stored and not
        // what is left in LMain.
        ASSERT_TRUE(Kmd->GetObject(l, o, false));
        EXPECT_EQ(o.Text, c.text);
        EXPECT_EQ(GetStrField(o.ObjectString, u'a'), QLatin1String(c.code));
    }
}

TEST_F(CsObjects, NewCodeReachesCoursesPreviewsAndRoutesInOneUndo)
{
    StartUndo();
    AddCsObject(QStringLiteral("s"), QStringLiteral("S1"), 701000, Xy(0, 0));
    const uint32_t c31 = AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(20, 0));
    AddCsObject(QStringLiteral("c"), QStringLiteral("32"), 703000, Xy(40, 0));
    AddCourse(S("Long|sS1|c31|c32"));
    AddCourse(S("Short|sS1|c32"));
    const uint32_t preview = AddPreviewObject(S("Long|o31"));
    LMain.Init(703000, otLine, 0, 0);
    LMain.AddPoint(Xy(20, 0));
    LMain.AddPoint(Xy(40, 0));
    // The route names its leg twice, as n31-32 and as the pair f31 and t32. A new code for 31 has
    // to change n and f and leave t alone.
    LMain.ObjectString = S("1|n31-32|f31|t32|s1");
    LMain.ObjectStringType = ostCsRoute;
    ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    const uint32_t route = MainObjectIndex.Index;
    Load();
    // Command works on the row selected in the course-setting box, so the row must be set after
    // Load has rebuilt the list.
    Box.Row = 1;   // S1, then 31
    ASSERT_EQ(GetStrField(Cs->GetParameterStringFromSelectedIndexFromListBox(), u'a'), QStringLiteral("31"));

    // Keeping the code changes nothing; its own entry does not refuse it.
    Answer("31", true);
    CsObject::Command();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].OwnListIndex, 1);
    EXPECT_EQ(Asked[0].ObjType, csControl);

    Answer("45", true);
    // Replacing 31 by 45 rewrites the object's own string, the course that visits it, the preview
    // object and the route. Short does not visit 31 and must come out unchanged.
    CsObject::Command();
    EXPECT_EQ(StringOf(c31), S("1045|Yc|a45"));
    EXPECT_EQ(Cs->CourseList.Strings(0), S("Long|sS1|c45|c32"));
    EXPECT_EQ(Cs->CourseList.Strings(1), S("Short|sS1|c32"));
    EXPECT_EQ(StringOf(preview), S("Long|o45"));
    EXPECT_EQ(StringOf(route), S("1|n45-32|f45|t32|s1"));
    EXPECT_EQ(Cs->LastUsedControlCode, 45);

    // A single undo has to restore all four places. If one of them were recorded as a separate
    // step, it would still show 45 here.
    Undo::MakeUndo();
    EXPECT_EQ(StringOf(c31), S("1031|Yc|a31"));
    EXPECT_EQ(Cs->CourseList.Strings(0), S("Long|sS1|c31|c32"));
    EXPECT_EQ(StringOf(preview), S("Long|o31"));
    EXPECT_EQ(StringOf(route), S("1|n31-32|f31|t32|s1"));
}

TEST_F(CsObjects, TextBlocksAreAddedAndRecoded)
{
    StartUndo();
    TSetString letter(s_TextBlockLetter, "T");
    AddTextBlock(QStringLiteral("T1"));
    Load();
    Answer("", true);
    // The proposal is accepted as it stands. T1 exists, so the new block becomes T2; it is kept in
    // TextBlockList, but its code still counts as used among the course objects.
    CsObject::AddNewTextBlockCommand();
    ASSERT_EQ(Cs->TextBlockList.Count(), 2);
    EXPECT_EQ(Cs->TextBlockList.Strings(1), S("80T2|Yt|aT2"));
    EXPECT_TRUE(Cs->IsCodeInCsObjectList(QStringLiteral("T2")));

    AddCourse(S("Long|tT1"));
    Load();
    // The row is looked up by code because the list mixes codes of several kinds, and its order is
    // not what this test is about.
    Box.Row = int(Cs->GetListWithAllCodes().indexOf(QStringLiteral("T1")));
    Answer("T9", true);
    CsObject::Command();
    EXPECT_EQ(GetStrField(Cs->TextBlockList.Strings(0), u'a'), QStringLiteral("T9"));
    EXPECT_EQ(Cs->CourseList.Strings(0), S("Long|tT9"));
    Undo::MakeUndo();
    EXPECT_EQ(GetStrField(Cs->TextBlockList.Strings(0), u'a'), QStringLiteral("T1"));
    EXPECT_EQ(Cs->CourseList.Strings(0), S("Long|tT1"));
}

TEST_F(CsObjects, RetypingTheLastUsedControlClearsIt)
{
    const uint32_t l = AddCsObject(QStringLiteral("c"), QStringLiteral("37"), 703000, Xy(0, 0));
    AddCourse(S("Long|c37"));
    Load();
    Cs->LastUsedControlCode = 37;
    // The change is told the old and new kind and code but not which object, so the object must be
    // in LMain beforehand. It is read again before the second call because its string has changed
    // since.
    ASSERT_TRUE(Kmd->GetObject(l, LMain, false));
    CsObject::ChangeCsObjectCodeAndOrType(QStringLiteral("c"), QStringLiteral("s"), QStringLiteral("37"),
                                          QStringLiteral("S2"));
    // 37 is no longer a control and cannot serve as the base for the next control code, so the
    // memory goes back to 0. Turning the start into control 38 sets it again. In the course, the
    // field letter changes along with the code, from c37 to sS2 and on to c38.
    EXPECT_EQ(Cs->LastUsedControlCode, 0);
    EXPECT_EQ(StringOf(l), S("00S2|Ys|aS2"));
    EXPECT_EQ(Cs->CourseList.Strings(0), S("Long|sS2"));

    ASSERT_TRUE(Kmd->GetObject(l, LMain, false));
    CsObject::ChangeCsObjectCodeAndOrType(QStringLiteral("s"), QStringLiteral("c"), QStringLiteral("S2"),
                                          QStringLiteral("38"));
    EXPECT_EQ(Cs->LastUsedControlCode, 38);
    EXPECT_EQ(Cs->CourseList.Strings(0), S("Long|c38"));
}

}
