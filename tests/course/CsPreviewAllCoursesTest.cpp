/*
 * Tests the preview commands that carry a moved control number or an edited connection line from
 * the previewed course to the other courses with the same control or leg. The fixture builds a
 * small map with four courses and stores preview objects under keys such as "A|d31" or
 * "A|f31|t32". A test then marks an object of course A, runs the command and reads the objects of
 * the other courses back from the map. The last two tests cover finding the control that belongs
 * to a number and drawing the line between the two.
 */
#include "course/CourseMapFixture.h"
#include "coords/Scale.h"
#include "course/Preview.h"

using namespace CsTest;

namespace {

// Courses A (previewed), B and D visit 31, C does not; A and B run the leg 31-32.
class AcrossCourses : public CourseMap {
protected:
    void SetUp() override
    {
        CourseMap::SetUp();
        Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
        Control31 = Object("c", QStringLiteral("31"), 703000, Xy(20, 0));
        Object("c", QStringLiteral("32"), 703000, Xy(40, 0));
        Object("c", QStringLiteral("33"), 703000, Xy(40, 20));
        Object("f", QStringLiteral("F1"), 706000, Xy(60, 0));
        AddCourse(S("A|sS1|c31|c32|fF1"));
        AddCourse(S("B|sS1|c31|c32|c33|fF1"));
        AddCourse(S("C|sS1|c32|fF1"));
        AddCourse(S("D|sS1|c33|c31|fF1"));
    }
    void TearDown() override
    {
        // The marked object is global state and would otherwise point into a map that is gone.
        SingleSelectedObject = 0;
        CourseMap::TearDown();
    }
    uint32_t Number(const QString& key, const QString& text, TPoint p)
    {
        LMain.NewTextObject(704000, p, text);
        // Puts the remaining box points on p too, so the number starts with known coordinates that
        // do not depend on font measures.
        for (uint32_t i = 1; i < 5; ++i)
            LMain.Poly[i] = p;
        return Stored(key, vtCsPreview);
    }
    uint32_t Line(const QString& key, TPoint a, TPoint b)
    {
        LMain.Init(705000, otLine, 0, 0);
        LMain.AddPoint(a);
        LMain.AddPoint(b);
        return Stored(key, vtCsPreview);
    }
    uint32_t Stored(const QString& key, uint8_t viewType)
    {
        LMain.ObjectString = key;
        LMain.ObjectStringType = ostCsPreview;
        EXPECT_TRUE(Kmd->AppendObject(viewType, 0, isNormal, false, false));
        return MainObjectIndex.Index;
    }
    // The preview of A is on and object l is the one marked.
    void PreviewAAndMark(uint32_t l)
    {
        Load();
        Cs->IsPreview = true;
        Cs->PreviewCourse = QStringLiteral("A");
        Cs->SelectedCourseIndex = 0;
        ASSERT_TRUE(Kmd->GetObject(l, LMain, false));
        SingleSelectedObject = l;
    }
    // Finds the map objects stored under exactly this key, in list order. An empty result means
    // that the course has no such preview object.
    std::vector<uint32_t> Entries(const QString& key) const
    {
        std::vector<uint32_t> out;
        for (int i = 0; i < Cs->PreviewList.Count(); ++i)
            if (Cs->PreviewList.Strings(i) == key)
                out.push_back(uint32_t(Cs->PreviewList.GetNum(i)));
        return out;
    }
    // Uses an object of its own so that LMain, which the commands work on, is not overwritten by a
    // check.
    TFound Read(uint32_t l)
    {
        TZelkObject o(TZelkObject::TGrowOnDemand{8});
        EXPECT_TRUE(Kmd->GetObject(l, o, false));
        TFound f;
        f.Index = l;
        f.Text = o.Text;
        for (uint32_t i = 0; i < o.nItem; ++i)
            f.Points.push_back(o.Poly[i]);
        return f;
    }
    uint32_t Control31 = 0;
};

TEST_F(AcrossCourses, MovedNumberReachesEveryCourseVisitingItAndUndoTakesItBack)
{
    StartUndo();
    // The number in A stands at another place than the one in B. D visits 31 but has no number
    // object yet, and C does not visit it, so the three other courses cover moving, creating and
    // leaving alone.
    const uint32_t a = Number(S("A|d31"), QStringLiteral("1"), Xy(25, 5));
    const uint32_t b = Number(S("B|d31"), QStringLiteral("1"), Xy(22, 3));
    const uint32_t c = Number(S("C|d32"), QStringLiteral("1"), Xy(42, 3));
    const TFound cBefore = Read(c);
    PreviewAAndMark(a);
    ASSERT_TRUE(CsPreview::IsMoveNumberForAllCoursesEnabled());

    CsPreview::CsMoveNumberForAllCourses();

    EXPECT_EQ(MainObjectIndex.Index, a);
    const TFound moved = Read(a);
    EXPECT_EQ(Read(b).Points, moved.Points);
    EXPECT_EQ(Read(b).Text, QStringLiteral("1"));
    // Course A is the one being previewed, so objects of other courses are updated but must stay
    // out of sight.
    EXPECT_EQ(Status(b), isHidden);
    const std::vector<uint32_t> d = Entries(S("D|d31"));
    ASSERT_EQ(d.size(), 1u);
    // The created number shows the control code 31, while the existing one in B keeps its text
    // "1".
    EXPECT_EQ(Read(d[0]).Text, QStringLiteral("31"));
    // Its box follows its own, wider text.
    EXPECT_EQ(Read(d[0]).Points[0], moved.Points[0]);
    EXPECT_EQ(Status(d[0]), isHidden);
    EXPECT_EQ(Kmd->Entry(d[0])->ViewType, vtCsPreview);
    EXPECT_TRUE(Entries(S("C|d31")).empty());
    EXPECT_EQ(Read(c).Points, cBefore.Points);
    EXPECT_TRUE(Box.Called(QStringLiteral("LoadData")));

    Undo::MakeUndo();
    EXPECT_EQ(Read(b).Points[0], Xy(22, 3));
    // Undo moves the number in B back to (22, 3) and also removes the object that was created for
    // D.
    EXPECT_FALSE(IsLive(d[0]));
}

TEST_F(AcrossCourses, NothingMovesWithoutAMarkedNumberOfARealCourse)
{
    const uint32_t a = Number(S("A|d31"), QStringLiteral("1"), Xy(25, 5));
    const uint32_t b = Number(S("B|d31"), QStringLiteral("1"), Xy(22, 3));
    struct Case {
        const char* what;
        int32_t course;
        bool marked;
    };
    // The first case has a marked number but no real course selected, the second a course but no
    // mark. The command is called in spite of the disabled state, because it has to refuse by
    // itself as well.
    for (const Case& k : {Case{"all courses", -3, true}, Case{"nothing marked", 0, false}}) {
        SCOPED_TRACE(k.what);
        PreviewAAndMark(a);
        Cs->SelectedCourseIndex = k.course;
        SingleSelectedObject = k.marked ? a : 0;
        EXPECT_FALSE(CsPreview::IsMoveNumberForAllCoursesEnabled());
        CsPreview::CsMoveNumberForAllCourses();
        EXPECT_EQ(Read(b).Points[0], Xy(22, 3));
        EXPECT_TRUE(Entries(S("D|d31")).empty());
    }
}

TEST_F(AcrossCourses, CutLinePiecesPairByOrderAndExtraPiecesStay)
{
    StartUndo();
    const uint32_t a1 = Line(S("A|f31|t32"), Xy(23, 0), Xy(28, 0));
    const uint32_t a2 = Line(S("A|f31|t32"), Xy(31, 0), Xy(37, 0));
    const uint32_t b1 = Line(S("B|f31|t32"), Xy(23, 1), Xy(26, 1));
    const uint32_t b2 = Line(S("B|f31|t32"), Xy(27, 1), Xy(30, 1));
    // B has three pieces against two in A. The first two take over the points of a1 and a2 in
    // order, and the third has no partner, so it keeps its points and stays visible.
    const uint32_t b3 = Line(S("B|f31|t32"), Xy(31, 1), Xy(37, 1));
    PreviewAAndMark(a1);
    ASSERT_TRUE(CsPreview::IsEditConnectionLineForAllCoursesEnabled());

    CsPreview::CsEditConnectionLineForAllCourses();

    EXPECT_EQ(Read(b1).Points, Read(a1).Points);
    EXPECT_EQ(Read(b2).Points, Read(a2).Points);
    EXPECT_EQ(Read(b3).Points, (std::vector<TPoint>{Xy(31, 1), Xy(37, 1)}));
    EXPECT_EQ(Status(b1), isHidden);
    EXPECT_EQ(Status(b3), isNormal);
    EXPECT_EQ(Entries(S("B|f31|t32")).size(), 3u);
    // C goes from the start straight to 32, and D leaves 31 for the finish, so neither has the leg
    // 31-32 and no piece may appear there.
    for (const char* other : {"C|f31|t32", "D|f31|t32"})
        EXPECT_TRUE(Entries(S(other)).empty()) << other;
    EXPECT_TRUE(Cs->LegList.size() > 0);

    Undo::MakeUndo();
    EXPECT_EQ(Read(b1).Points, (std::vector<TPoint>{Xy(23, 1), Xy(26, 1)}));
}

TEST_F(AcrossCourses, ALegWithoutPiecesInAnotherCourseGetsNewOnes)
{
    // A second course with the same leg shows that creating pieces does not stop after the first
    // course.
    AddCourse(S("E|sS1|c31|c32|fF1"));
    const uint32_t a1 = Line(S("A|f31|t32"), Xy(23, 0), Xy(37, 0));
    PreviewAAndMark(a1);
    CsPreview::CsEditConnectionLineForAllCourses();
    for (const char* course : {"B|f31|t32", "E|f31|t32"}) {
        SCOPED_TRACE(course);
        const std::vector<uint32_t> made = Entries(S(course));
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(Read(made[0]).Points, Read(a1).Points);
        EXPECT_EQ(Status(made[0]), isHidden);
    }
}

TEST_F(AcrossCourses, NumberFindsItsControlAlsoUnderAllWithCounts)
{
    const uint32_t plain = Number(S("A|d31"), QStringLiteral("1"), Xy(25, 5));
    // Under <All> the key holds the code together with a count, "31 [4]". The count must be cut
    // off before the control is looked up, which is expected for course index -2 but not for -1.
    const uint32_t counted = Number(QStringLiteral("<All>\td31 [4]"), QStringLiteral("31 [4]"), Xy(25, 5));
    const uint32_t unknown = Number(S("A|d99"), QStringLiteral("1"), Xy(25, 5));
    Load();
    struct Case {
        const char* what;
        uint32_t number;
        int32_t course;
        uint32_t control;
    };
    for (const Case& k : {Case{"course", plain, 0, Control31}, Case{"runners", counted, -2, Control31},
                          Case{"counts outside runners", counted, -1, 0}, Case{"unknown code", unknown, 0, 0}}) {
        SCOPED_TRACE(k.what);
        Cs->SelectedCourseIndex = k.course;
        EXPECT_EQ(CsPreview::FindControlOfNumber(k.number), k.control);
    }
    // While the symbol editor is on, no control is found, even for the number that worked a moment
    // ago. The flag is switched off again before the fixture closes the map.
    Kmd->Symbols->SymEditor = true;
    Cs->SelectedCourseIndex = 0;
    EXPECT_EQ(CsPreview::FindControlOfNumber(plain), 0u);
    Kmd->Symbols->SymEditor = false;
}

TEST_F(AcrossCourses, AMarkedNumberGetsARedLineToItsControl)
{
    struct TLine {
        QPoint From, To;
        int32_t Width = 0;
        int Count = 0;
    };
    // The hook lambda has no captures, so the record must be static. It is emptied on the next
    // line because a static would keep the count of an earlier run.
    static TLine drawn;
    drawn = TLine{};
    const auto keptHook = CsPreview::DrawMarkedNumberLineHook;
    const int32_t keptPpi = CsPreview::MainWindowPpi;
    const double zx = ZoomX, zy = ZoomY;
    const int32_t ox = OffsetX, oy = OffsetY;
    CsPreview::DrawMarkedNumberLineHook = [](const QPoint& a, const QPoint& b, int32_t w) {
        drawn.From = a;
        drawn.To = b;
        drawn.Width = w;
        ++drawn.Count;
    };
    CsPreview::MainWindowPpi = 144;
    ZoomX = 1.0 / 2560;   // 10 pixels a millimetre
    ZoomY = -1.0 / 2560;
    OffsetX = 0;
    // With this offset the control at (20, 0) mm lands on pixel 20 * 10 = 200 across and (0 - 50)
    // * -10 = 500 down. The number at (25, 5) lands on 250 and 450.
    OffsetY = 50 * Mm;
    const uint32_t number = Number(S("A|d31"), QStringLiteral("1"), Xy(25, 5));
    PreviewAAndMark(number);
    CsPreview::DrawConnectionLineBetweenControlCircleAndControlNumber();
    EXPECT_EQ(drawn.Count, 1);
    EXPECT_EQ(drawn.From, QPoint(200, 500));
    EXPECT_EQ(drawn.To, QPoint(250, 450));
    EXPECT_EQ(drawn.Width, 3);
    EXPECT_FALSE(CsPreview::MarkedNumberLineRect.isEmpty());
    // Looking up the control must not change which object is current.
    EXPECT_EQ(MainObjectIndex.Index, number);

    const uint32_t stray = Number(S("A|d77"), QStringLiteral("9"), Xy(25, 5));
    PreviewAAndMark(stray);
    CsPreview::DrawConnectionLineBetweenControlCircleAndControlNumber();
    // Code 77 has no control, so no second line is drawn, and the rectangle of the first line is
    // cleared instead of being left behind.
    EXPECT_EQ(drawn.Count, 1);
    EXPECT_TRUE(CsPreview::MarkedNumberLineRect.isNull());

    CsPreview::DrawMarkedNumberLineHook = keptHook;
    CsPreview::MainWindowPpi = keptPpi;
    CsPreview::MarkedNumberLineRect = QRect();
    ZoomX = zx;
    ZoomY = zy;
    OffsetX = ox;
    OffsetY = oy;
}

}
