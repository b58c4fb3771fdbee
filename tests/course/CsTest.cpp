#include "course/CsFixture.h"

#include "languages/Strings.h"

using namespace CsTest;

namespace {

TEST(CsSortKey, KindKeyWithTheCodesLastThreeCharactersRightAligned)
{
    struct Case {
        const char* s;
        const char* key;
    };
    // The first digit comes from the Y letter, and 9 stands for a letter without a kind of its
    // own. The last three characters of the code follow, filled with zeros on the left: c with 31
    // gives 1 + 031, and c with 1234 gives 1 + 234. A missing code gives three zeros.
    const Case cases[] = {
        {"\tYc\ta31", "1031"},  {"\tYs\ta1", "0001"},   {"\tYc\ta105", "1105"}, {"\tYc\ta1234", "1234"},
        {"\tYc\taA1", "10A1"},  {"\tYp\ta7", "5107"},   {"\tYf\ta1", "3001"},   {"\tYm\ta5", "2005"},
        {"\tYt\ta2", "8002"},   {"\tYz\ta3", "9003"},   {"\tYc", "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(TCs::GetSortStringForObjectList(QString::fromLatin1(c.s)), QLatin1String(c.key));
    }
}

TEST(CsLetters, TypeLettersAndDisplayedLettersOutsideTheKinds)
{
    // Boxes shown by earlier tests would otherwise be counted in the size check below.
    ZelkTest::ResetBoxes();
    TCs cs(nullptr);
    EXPECT_EQ(cs.GetCsTypeIndex(0), u's');
    EXPECT_EQ(cs.GetCsTypeIndex(10), u'q');
    EXPECT_EQ(cs.GetCsTypeIndex(11), u'o');
    // Index 11 is one past the eleven kind letters 0 to 10. It still yields a letter, 'o', but
    // reports the bad index in one box.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("CsSys.GetCsIndex: Invalis index: 11")));
    EXPECT_EQ(TCs::GetCsLetterFromIndex(11), u'O');
    const QString saved = s_ControlLetter;
    // The displayed letter for controls is the first character of a replaceable string, here K
    // from Kontroll, and not the fixed kind letter c. The string is global, so the saved value
    // goes back right after the check.
    s_ControlLetter = QStringLiteral("Kontroll");
    EXPECT_EQ(TCs::GetCsLetterFromIndex(1), u'K');
    s_ControlLetter = saved;
    ZelkTest::ResetBoxes();
}

TEST(CsLife, ProjectsAreCourseSettingByTheirHeader)
{
    ZelkTest::TTempFolder folder;
    for (bool courseSetting : {false, true}) {
        const QString name = folder.File(courseSetting ? QStringLiteral("c.kmd") : QStringLiteral("n.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, courseSetting));
        TKmd* kmd = nullptr;
        // The same steps run on a normal and on a course-setting file. Loading the course lists
        // reports false for the normal one, so the return value tells whether the project sets
        // courses at all.
        ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        EXPECT_EQ(kmd->Cs->IsCourseSetting, courseSetting);
        EXPECT_EQ(kmd->Cs->LoadCourseSettingAndPreviewObjects(QString()), courseSetting);
        EXPECT_EQ(kmd->Cs->InsertIndex, -1);
        EXPECT_EQ(kmd->Cs->ObjectTypeList.join(QString()), QLatin1String("scfmdnuvtpq"));
        ReleaseMap(kmd);
    }
}

TEST_F(CsProject, LoadingListsCourseAndPreviewObjectsByViewTypeAndSortsWithTextBlocks)
{
    AddCourseSymbols();
    // The objects are added out of order on purpose. Their sort keys are 1105, 0001 and 1031, and
    // the text block has 8001, so the loaded list must read start 1, control 31, control 105, text
    // block 1.
    const uint32_t c105 = AddCsObject(QStringLiteral("c"), QStringLiteral("105"), 703000, Xy(10, 10));
    const uint32_t s1 = AddCsObject(QStringLiteral("s"), QStringLiteral("1"), 701000, Xy(0, 0));
    const uint32_t c31 = AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(20, 10));
    AddTextBlock(QStringLiteral("1"));
    const uint32_t preview = AddPreviewObject(QStringLiteral("A\to31"));
    const uint32_t changed = AddPreviewObject(QStringLiteral("A\td31"), 2);
    // A course-object string on a normal object and a preview string on a
    // course-object entry belong to neither list; a deleted object neither.
    LMain.Init(703000, otPoint, 0, 0);
    LMain.AddPoint(Xy(5, 5));
    LMain.ObjectString = QStringLiteral("1032\tYc\ta32");
    LMain.ObjectStringType = ostCsObject;
    ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    AddPreviewObject(QStringLiteral("A\to32"), 1);
    const uint32_t gone = AddCsObject(QStringLiteral("c"), QStringLiteral("33"), 703000, Xy(30, 10));
    // The status is set directly on the index entry, so the object stays in the file and the load
    // itself has to pass over it.
    Kmd->Entry(gone)->Status = isDeletedForUndo;

    // Row 3 is the text block in the new list. Starting there shows that the load moved the
    // selection to row 1 because code 31 was asked for.
    Box.Row = 3;
    ASSERT_TRUE(Cs->LoadCourseSettingAndPreviewObjects(QStringLiteral("31")));
    ASSERT_EQ(Cs->ObjectList.Count(), 4);
    EXPECT_EQ(Cs->ObjectList.GetNum(0), int32_t(s1));
    EXPECT_EQ(Cs->ObjectList.GetNum(1), int32_t(c31));
    EXPECT_EQ(Cs->ObjectList.GetNum(2), int32_t(c105));
    // A text block has no map object behind it, so its number is 0. Code that takes list numbers
    // as object indexes has to treat 0 apart.
    EXPECT_EQ(Cs->ObjectList.GetNum(3), 0);
    EXPECT_TRUE(Cs->ObjectList.Strings(3).startsWith(QLatin1String("8001")));
    EXPECT_EQ(PreviewStrings(), (QStringList{QStringLiteral("A\to31"), QStringLiteral("A\td31")}));
    EXPECT_EQ(Cs->PreviewList.GetNum(0), int32_t(preview));
    EXPECT_EQ(Cs->PreviewList.GetNum(1), int32_t(changed));
    EXPECT_EQ(Box.Codes, (QStringList{QStringLiteral("1"), QStringLiteral("31"), QStringLiteral("105"), QStringLiteral("1")}));
    EXPECT_EQ(Box.Numbers, (QList<int32_t>{int32_t(s1), int32_t(c31), int32_t(c105), 0}));
    EXPECT_EQ(Box.Row, 1);

    // An unknown code keeps the row selected before.
    Box.Row = 2;
    ASSERT_TRUE(Cs->LoadCourseSettingAndPreviewObjects(QStringLiteral("999")));
    EXPECT_EQ(Box.Row, 2);
}

TEST_F(CsProject, SortingIgnoresLetterCase)
{
    AddCourseSymbols();
    // Compared by character value, A3 would come before a1, since capitals precede small letters.
    // Without regard to case the order is a1, A3, b2. The code lookup ignores case too but needs
    // the whole code, so "b" does not match b2.
    AddCsObject(QStringLiteral("c"), QStringLiteral("b2"), 703000, Xy(0, 0));
    AddCsObject(QStringLiteral("c"), QStringLiteral("A3"), 703000, Xy(1, 0));
    AddCsObject(QStringLiteral("c"), QStringLiteral("a1"), 703000, Xy(2, 0));
    Load();
    EXPECT_EQ(Cs->GetListWithAllCodes(),
              (QStringList{QStringLiteral("a1"), QStringLiteral("A3"), QStringLiteral("b2")}));
    EXPECT_TRUE(Cs->IsCodeInCsObjectList(QStringLiteral("B2")));
    EXPECT_FALSE(Cs->IsCodeInCsObjectList(QStringLiteral("b")));
}

TEST_F(CsProject, GetObjectLoadsTheControlAndATextBlockAloneAnswersWithoutLoading)
{
    AddCourseSymbols();
    // Code 31 exists twice, as a text block and as a control. The control has the lower sort key
    // (1031 against 8031), stands first in the list and is the one found.
    AddTextBlock(QStringLiteral("31"));
    AddTextBlock(QStringLiteral("40"));
    const uint32_t c31 = AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(20, 10));
    Load();
    MainObjectIndex = TMainObjectIndex();
    QString s;
    ASSERT_TRUE(Cs->GetObject(QStringLiteral("31"), s));
    EXPECT_EQ(s, Cs->ObjectList.Strings(0));
    EXPECT_EQ(GetStrField(s, u'Y'), QLatin1String("c"));
    EXPECT_EQ(MainObjectIndex.Index, c31);
    EXPECT_EQ(Cs->CsObj->Poly[0], Xy(20, 10));

    // Clearing the current object first makes the later check for index 0 meaningful: it proves
    // that the text block was answered from the list without loading a map object.
    MainObjectIndex = TMainObjectIndex();
    ASSERT_TRUE(Cs->GetObject(QStringLiteral("40"), s));
    EXPECT_EQ(GetStrField(s, u'Y'), QLatin1String("t"));
    EXPECT_EQ(MainObjectIndex.Index, 0u);

    // A code must match in full, so "3" does not find 31. With no map open even an existing code
    // is refused.
    EXPECT_FALSE(Cs->GetObject(QStringLiteral("3"), s));
    MapIsOpen = false;
    EXPECT_FALSE(Cs->GetObject(QStringLiteral("31"), s));
}

TEST_F(CsProject, FirstUsedControlCodeSkipsCodesThatAreNoIntegers)
{
    AddCourseSymbols();
    AddCsObject(QStringLiteral("c"), QStringLiteral("A1"), 703000, Xy(0, 0));
    AddCsObject(QStringLiteral("s"), QStringLiteral("7"), 701000, Xy(1, 0));
    Load();
    // A1 is a control but no integer, and 7 is an integer but a start. With no usable control left
    // the answer falls back to 31. Once 45 and 52 are loaded it is the first of them, 45.
    EXPECT_EQ(Cs->GetCsFirstUsedControlCode(), 31);
    AddCsObject(QStringLiteral("c"), QStringLiteral("45"), 703000, Xy(2, 0));
    AddCsObject(QStringLiteral("c"), QStringLiteral("52"), 703000, Xy(3, 0));
    Load();
    EXPECT_EQ(Cs->GetCsFirstUsedControlCode(), 45);
    // The type index counts along ObjectTypeList, "scfmdnuvtpq": 0 is s, which is present, and 2
    // is f, which is not.
    EXPECT_TRUE(Cs->IsObjTypeUsed(0));
    EXPECT_FALSE(Cs->IsObjTypeUsed(2));
}

TEST_F(CsProject, SavingAnObjectStringRewritesTheObjectAndTheList)
{
    AddCourseSymbols();
    const uint32_t c31 = AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(0, 0));
    Load();
    // Preview is switched on beforehand so that the check after saving can tell whether the save
    // left it as it was.
    Cs->IsPreview = true;
    const QString changed = Cs->ObjectList.Strings(0) + QStringLiteral("\tp2");
    Cs->ObjectListSaveObject(0, changed);
    EXPECT_TRUE(Cs->IsPreview);
    EXPECT_EQ(Cs->ObjectList.Strings(0), changed);
    EXPECT_EQ(Kmd->GetObjectString(c31), changed);
    // The new p field must not show up in the object held for undo.
    EXPECT_EQ(GetStrField(UndoMain.ObjectString, u'p'), QString());

    // The list holds one entry, so index 5 is out of range; the call reports it in a box and
    // returns.
    Cs->ObjectListSaveObject(5, changed);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("TCs.ObjectListSaveObject: Index out of range!")));
}

// Gives the deletion tests a start, two controls, two preview objects and a normal object, with
// course A using s1 and c32, and course B using s1, c31 and c32. Control 31 thus belongs to one
// course and 32 to both, which is what separates the cases of leaving a course and being refused.
class CsDelete : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        StartUndo();
        AddCourseSymbols();
        S1 = AddCsObject(QStringLiteral("s"), QStringLiteral("1"), 701000, Xy(0, 0));
        C31 = AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(10, 0));
        C32 = AddCsObject(QStringLiteral("c"), QStringLiteral("32"), 703000, Xy(20, 0));
        Circle31 = AddPreviewObject(QStringLiteral("A\to31"));
        Line = AddPreviewObject(QStringLiteral("A\tf31\tt32"));
        Normal = AddPreviewObject(QStringLiteral("x"), 0);
        AddCourse(QStringLiteral("A\ts1\tc32"));
        AddCourse(QStringLiteral("B\ts1\tc31\tc32"));
        Load();
        // Adding the objects may have left undo steps and recorded calls. Both are cleared last,
        // so that a test sees those of its own deletion.
        Undo::ClearUndo();
        Box.Calls.clear();
    }
    // As a command deletes: a step boundary, then the object.
    bool Delete(uint32_t l)
    {
        // The boundary record also serves as a marker: if LastUndoCode still gives ukPrepared
        // afterwards, the deletion stored nothing for undo. GetObjectIndex then makes the object
        // the current one before DeleteObject runs.
        Undo::StoreUndo(Undo::ukPrepared, 0, 0, 0);
        Kmd->GetObjectIndex(l, false);
        return Cs->DeleteObject(l);
    }
    // Reads the code of the newest record, the one at the ring's current position.
    int32_t LastUndoCode() const { return Ring->aUndo[Ring->ActUndo].Code; }
    uint32_t S1 = 0, C31 = 0, C32 = 0, Circle31 = 0, Line = 0, Normal = 0;
};

TEST_F(CsDelete, AnUnusedCourseObjectGoesWithItsPreviewObjectsAndComesBackByUndo)
{
    // c31 only in course B; with A selected it is refused elsewhere, so drop B.
    Cs->CourseList.SetStrings(1, QStringLiteral("B\ts1\tc32"));
    ASSERT_TRUE(Delete(C31));
    EXPECT_EQ(Status(C31), isDeletedForUndo);
    // The preview objects get isDeleted while the control gets isDeletedForUndo, so undo brings
    // back the control but not them. The line from 31 to 32 goes as well, since naming the control
    // at one end is enough.
    EXPECT_EQ(Status(Circle31), isDeleted);
    EXPECT_EQ(Status(Line), isDeleted);
    EXPECT_EQ(Cs->GetListWithAllCodes(), (QStringList{QStringLiteral("1"), QStringLiteral("32")}));
    EXPECT_TRUE(Box.Called(QStringLiteral("SaveData")));
    EXPECT_TRUE(Box.Called(QStringLiteral("Repaint")));
    ASSERT_EQ(LastUndoCode(), Undo::ukDeleted);
    Undo::MakeUndo();
    EXPECT_TRUE(IsLive(C31));
    // The code is back in its sorted place, so undo refreshes the course object list along with
    // the map object.
    EXPECT_EQ(Cs->GetListWithAllCodes(),
              (QStringList{QStringLiteral("1"), QStringLiteral("31"), QStringLiteral("32")}));
}

TEST_F(CsDelete, AnObjectUsedByTheSelectedCourseLeavesThatCourseOnly)
{
    // Course B is selected and is the sole user of 31. Deleting then means taking the control out
    // of that course: B is saved as s1, c32, the object stays in the map, and the result is false
    // because no object was deleted.
    Cs->SelectedCourseIndex = 1;
    EXPECT_FALSE(Delete(C31));
    EXPECT_TRUE(IsLive(C31));
    EXPECT_TRUE(Box.Called(QStringLiteral("SaveCourse B\ts1\tc32 0")));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(CsDelete, AnObjectUsedByOtherCoursesIsRefusedWithTheirNames)
{
    AddCourse(QStringLiteral("C	s1"));
    // The selected course C does not use 32, so there is nothing to take out of it. A and B still
    // do, and the box names both in list order. The undo ring stays at the boundary record, as the
    // refusal changes nothing.
    Cs->SelectedCourseIndex = 2;
    EXPECT_FALSE(Delete(C32));
    EXPECT_TRUE(IsLive(C32));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const auto& box = ZelkTest::ShownBoxes()[0].Request;
    EXPECT_TRUE(box.Text.startsWith(QLatin1String("32: ")));
    EXPECT_TRUE(box.Text.contains(QLatin1String(" A, B. ")));
    EXPECT_EQ(box.HelpContext, 1333);
    EXPECT_EQ(LastUndoCode(), Undo::ukPrepared);
}

TEST_F(CsDelete, WithThePreviewOnPreviewObjectsGoWithoutUndoAndCourseObjectsKeepTheirChecks)
{
    // Preview mode splits deletion by kind of object: a preview object goes at once without an
    // undo record, a course object still passes the check against the courses, and a normal object
    // is stored for undo as usual.
    Cs->IsPreview = true;
    EXPECT_TRUE(Delete(Circle31));
    EXPECT_EQ(Status(Circle31), isDeleted);
    EXPECT_EQ(LastUndoCode(), Undo::ukPrepared);
    // Still named by both courses: it stays.
    EXPECT_FALSE(Delete(C32));
    EXPECT_TRUE(IsLive(C32));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // A normal object takes the undo path.
    EXPECT_TRUE(Delete(Normal));
    EXPECT_EQ(Status(Normal), isDeletedForUndo);
    EXPECT_EQ(LastUndoCode(), Undo::ukDeleted);
}

TEST_F(CsDelete, WithThePreviewOffAnObjectOutsideTheListIsDeletedForUndo)
{
    EXPECT_TRUE(Delete(Circle31));
    EXPECT_EQ(Status(Circle31), isDeletedForUndo);
    Undo::MakeUndo();
    EXPECT_TRUE(IsLive(Circle31));
    // Circle31 is not in the course object list, so the course data is not saved when it goes;
    // compare the deletion of a listed control, which does save.
    EXPECT_FALSE(Box.Called(QStringLiteral("SaveData")));
}

TEST_F(CsProject, TextBlocksAreDeletedUnlessACourseShowsThem)
{
    AddTextBlock(QStringLiteral("1"));
    AddTextBlock(QStringLiteral("2"));
    AddCourse(QStringLiteral("A\tt2"));
    Load();
    // The block to delete is taken from the row selected in Box. Row 1 is block 2, which course A
    // shows, so it is refused with a box; row 0 is block 1, which no course shows.
    Box.Row = 1;
    EXPECT_FALSE(Cs->DeleteTextblock());
    EXPECT_EQ(Cs->TextBlockList.Count(), 2);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    Box.Row = 0;
    EXPECT_TRUE(Cs->DeleteTextblock());
    EXPECT_EQ(Cs->TextBlockList.Count(), 1);
    EXPECT_EQ(Cs->GetListWithAllCodes(), QStringList{QStringLiteral("2")});
    TNumStringList stored;
    // Reading the strings back from the map shows that the deletion reached the stored data and
    // not just the list in memory.
    Kmd->LoadPStringList(stored, 31);
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(GetStrField(stored.Strings(0), u'a'), QLatin1String("2"));
}

TEST_F(CsProject, SelectionPredicatesLookAtTheSelectedObjects)
{
    AddCourseSymbols();
    AddSymbol(stPointSym, 101000);
    const uint32_t c31 = AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(0, 0));
    const uint32_t c32 = AddCsObject(QStringLiteral("c"), QStringLiteral("32"), 703000, Xy(1, 0));
    const uint32_t preview = AddPreviewObject(QStringLiteral("A\to31"));
    LMain.Init(101000, otPoint, 0, 0);
    LMain.AddPoint(Xy(3, 3));
    ASSERT_TRUE(Kmd->AppendObjectTemporary());
    // The index has to be taken here, while MainObjectIndex still refers to the object just
    // appended.
    const uint32_t temporary = MainObjectIndex.Index;
    MakeActive(703000);
    // Both selected controls have symbol 703000, the active one, so the type check holds. The
    // second selection holds a preview object and a temporary point with symbol 101000, and the
    // course symbol checks turn false.
    ObjectIteration::SelectObjectsFromList({c31, c32});
    EXPECT_TRUE(Cs->IsCsSymbolObjectSelected());
    EXPECT_TRUE(Cs->AreSelectedObjectsOfActiveCsType());
    EXPECT_FALSE(Cs->IsCsPreviewObjectSelected());
    EXPECT_FALSE(Cs->IsTemporaryObjectSelected());
    ObjectIteration::SelectObjectsFromList({preview, temporary});
    EXPECT_FALSE(Cs->IsCsSymbolObjectSelected());
    EXPECT_FALSE(Cs->AreSelectedObjectsOfActiveCsType());
    EXPECT_TRUE(Cs->IsCsPreviewObjectSelected());
    EXPECT_TRUE(Cs->IsTemporaryObjectSelected());
}

}

namespace {

TEST_F(CsProject, AnEditedCourseObjectMovedOverAMillimetreLosesItsPreviewObjects)
{
    AddCourseSymbols();
    const uint32_t c31 = AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(10, 10));
    AddPreviewObject(QStringLiteral("A\to31"));
    AddPreviewObject(QStringLiteral("A\td32"));
    Load();
    struct Case {
        double x;
        int previews;
    };
    // The control was taken up at x = 10. At 10.9 it has moved 0.9 mm and both preview objects
    // stay; at 11.1 it has moved 1.1 mm and the circle for 31 goes, while the object naming 32 is
    // left. The order matters, because the second case removes what the first one counts.
    for (const Case& c : {Case{10.9, 2}, Case{11.1, 1}}) {
        SCOPED_TRACE(c.x);
        // Each round reloads the stored object, then moves its point in LMain alone, as an edit in
        // progress would.
        ASSERT_TRUE(Kmd->GetObject(c31, LMain, false));
        CsEditTakenUpPosition = Xy(10, 10);
        LMain.Poly[0] = Xy(c.x, 10);
        Cs->CsObjectEdited(c31);
        EXPECT_EQ(Cs->PreviewList.Count(), c.previews);
        // Removing preview objects may step through other objects, yet the edited control must be
        // the current object again when the call returns.
        EXPECT_EQ(MainObjectIndex.Index, c31);
    }
    CsEditTakenUpPosition = TPoint{};
    // Undo brings a control back: its code becomes the last one used.
    Cs->LastUsedControlCode = 0;
    Cs->RestoreLoadCourseSettingAndPreviewObjects(c31);
    EXPECT_EQ(Cs->LastUsedControlCode, 31);
    EXPECT_EQ(Box.Row, 0);
    EXPECT_TRUE(Box.Called(QStringLiteral("LoadData")));
}

TEST_F(CsProject, PreviewCoursePickerAndNewCourseGoThroughTheirHooks)
{
    static int previews = 0;
    // The counter is static so that the hook can reach it without a capture. It is set again here
    // because a static keeps its value if the test is repeated in one process.
    previews = 0;
    UpdateCsPreviewHook = [] { ++previews; };
    Cs->SetPreview(true);
    EXPECT_TRUE(Box.PreviewDown);
    EXPECT_TRUE(Cs->IsPreview);
    // Switching on a preview that is already on does nothing, so the update hook has run once and
    // not twice.
    Cs->SetPreview(true);
    EXPECT_EQ(previews, 1);
    // The hooks are global and would outlive this test, so they are cleared as soon as they have
    // served.
    UpdateCsPreviewHook = nullptr;

    SelectOneCourseHook = [](int32_t& index) {
        index = 1;
        return true;
    };
    Cs->SelectCourse();
    EXPECT_EQ(Cs->SelectedCourseIndex, 1);
    EXPECT_TRUE(Box.Called(QStringLiteral("UpdateCourses")));
    SelectOneCourseHook = nullptr;

    static QString proposed, added;
    // The name is passed by reference: the hook first sees the proposal, "Course 1" in a project
    // without courses, and what it writes there is what reaches AddCourseByNameHook. Returning
    // true accepts the dialog.
    AskCourseNameHook = [](const QString&, const QString&, QString& name) {
        proposed = name;
        name = QStringLiteral("Long");
        return true;
    };
    AddCourseByNameHook = [](const QString& name) { added = name; };
    const QString saved = s_Course;
    s_Course = QStringLiteral("Course");
    Cs->AddCourse();
    s_Course = saved;
    AskCourseNameHook = nullptr;
    AddCourseByNameHook = nullptr;
    EXPECT_EQ(proposed, QLatin1String("Course 1"));
    EXPECT_EQ(added, QLatin1String("Long"));
}

}
