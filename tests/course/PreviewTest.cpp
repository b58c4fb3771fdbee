/*
 * Checks the preview of courses: which numbers, connection lines and titles it puts on the map,
 * where they stand and what becomes of them when it is built again. A test usually places its
 * objects, adds courses as strings and calls Load, then selects a course, builds the preview and
 * reads the result back from the stored objects. Numbers and lines are found through keys that
 * begin with the course name, titles and start triangles through their symbol. The tests work on
 * shared state such as Cs, Kmd, LMain and WorkMode, so the order of steps matters. The last test
 * draws a preview and compares it with a stored picture.
 */
#include <cmath>
#include <set>

#include "course/CourseMapFixture.h"
#include "course/CsOptions.h"
#include "course/CsStatistik.h"
#include "course/Preview.h"
#include "document/WorkState.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"

using namespace CsTest;
using namespace Preview;

namespace {

class CoursePreview : public CourseMap {
protected:
    void TearDown() override
    {
        // A hook set by a test can hold references to that test's local variables, which are gone
        // by now, so it must not stay in place.
        Preview::Hooks() = Preview::THooks{};
        WorkMode = SavedWorkMode;
        CourseMap::TearDown();
    }
    void SetOptions(const std::function<void(CsOptions::TCsOptions&)>& change)
    {
        // Reading the options first keeps those the change doesn't touch at their stored values.
        CsOptions::TCsOptions o = CsOptions::Read(Cs->OptionsPs);
        change(o);
        CsOptions::Write(Cs->OptionsPs, o);
    }
    // Previews course index i of the course list (added and loaded before).
    bool Show(int index, int32_t part = -1, int32_t leg = 0)
    {
        Cs->SelectedCourseIndex = index;
        // A course that fails the check gets no preview, and the caller sees the same false as for
        // a failed build.
        if (!CsPreview::CheckCourse(index, false, true, false, true, true))
            return false;
        // A part of -1 takes the whole course, while 0 and up choose one part. The start number is
        // 0 here, so tests that need one call MakeCoursePreview themselves.
        return MakeCoursePreview(leg, 0, part);
    }
    // The stored preview object under key (course name first), or none.
    std::optional<TFound> Stored(const QString& key) const
    {
        // The list maps a key to an object index, and the key must match as a whole. In the keys d
        // leads the code of a number, f and t the two ends of a line. If the object under that
        // index isn't found, the search goes on with the next entry of the same key.
        for (int i = 0; i < Cs->PreviewList.Count(); ++i) {
            if (Cs->PreviewList.Strings(i) != key)
                continue;
            const uint32_t n = uint32_t(Cs->PreviewList.GetNum(i));
            for (const TFound& f : ObjectsFrom(n))
                if (f.Index == n)
                    return f;
        }
        return std::nullopt;
    }
    uint32_t AddTextObject(const char* letter, const QString& code, TPoint p)
    {
        LMain.NewTextObject(704000, p, QStringLiteral("title"));
        // Clears the four points behind the anchor, so that the object is stored with nothing but
        // its position.
        for (uint32_t i = 1; i < 5; ++i)
            LMain.Poly[i] = TPoint{0, 0};
        QString s = QStringLiteral("\tY") + QString::fromLatin1(letter) + QStringLiteral("\ta") + code;
        // The sort string is worked out from the fields already in s, so they must be complete
        // before it becomes the first field.
        SetFirstField(s, TCs::GetSortStringForObjectList(s));
        LMain.ObjectString = s;
        LMain.ObjectStringType = ostCsObject;
        EXPECT_TRUE(Kmd->AppendObject(1, 0, isNormal, false, false));
        return MainObjectIndex.Index;
    }
    int32_t Extent(int32_t sym) { return Kmd->Symbols->FindSymbol(sym)->Extent; }
    // Taken when the fixture is constructed, before the test body can change the global mode.
    // googletest builds a new fixture for each test, so each one saves its own value.
    int32_t SavedWorkMode = WorkMode;
};

// Each case is a course of its own with one control. The start lies 30 mm before it, so the leg
// arrives in the direction of the case, and the number must stand on the far side of the circle,
// as if the leg went on.
TEST_F(CoursePreview, NumberStandsBesideTheCircleByDirection)
{
    struct Case {
        const char* what;
        double degrees;
        int corner;    // 0-3 box corner, 4 left middle, 5 right middle, 6 lower middle, 7 upper middle
    };
    const Case cases[] = {
        {"north-east", 45, 0}, {"south-east", -45, 3}, {"north-west", 135, 1}, {"south-west", -135, 2},
        {"east", 0, 4},        {"west", 180, 5},       {"north", 90, 6},       {"south", -90, 7},
    };
    for (const Case& c : cases) {
        // The position in the table ties a case to its course, its control code and its place on
        // the map; neighbouring controls stand 80 mm apart so that the cases don't meet.
        const int i = int(&c - cases);
        const double a = c.degrees * M_PI / 180;
        const QString code = QString::number(40 + i), start = QStringLiteral("S%1").arg(i);
        const double cx = 100 + 80 * i, cy = 100;
        Object("c", code, 703000, Xy(cx, cy));
        Object("s", start, 701000, Xy(cx - 30 * std::cos(a), cy - 30 * std::sin(a)));
        AddCourse(QStringLiteral("C%1\ts").arg(i) + start + QStringLiteral("\tc") + code);
    }
    Load();
    // In hundredths of a millimetre: the extent of the circle and 2 mm beyond.
    const int32_t distance = Extent(703000) + 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int i = int(&c - cases);
        ASSERT_TRUE(Show(i));
        const auto number = Stored(QStringLiteral("C%1\td%2").arg(i).arg(40 + i));
        ASSERT_TRUE(number);
        EXPECT_EQ(number->Text, QStringLiteral("1"));
        const double a = c.degrees * M_PI / 180;
        const TPoint centre = Xy(100 + 80 * i, 100);
        // The offset is rounded to whole hundredths before it is scaled to units. A distance of
        // 500 at 45 degrees, for example, gives 354 × 256 = 90624 in each direction.
        const double tx = centre.x + std::lround(std::cos(a) * distance) * 256.0;
        const double ty = centre.y + std::lround(std::sin(a) * distance) * 256.0;
        const auto& p = number->Points;
        ASSERT_EQ(p.size(), 5u);
        // Point 0 is left aside; points 1 to 4 are the corners of the text box from the lower left
        // round to the upper left. The two checks below make sure that the box has a width and a
        // height, without which its corners couldn't be told apart.
        const double ll[2] = {double(p[1].x), double(p[1].y)}, lr[2] = {double(p[2].x), double(p[2].y)},
                     ur[2] = {double(p[3].x), double(p[3].y)}, ul[2] = {double(p[4].x), double(p[4].y)};
        ASSERT_GT(lr[0] - ll[0], 0);
        ASSERT_GT(ul[1] - ll[1], 0);
        double rx = 0, ry = 0;
        // Picks the spot of the box that has to touch the target. A number to the north-east
        // touches it with its lower left corner, one straight north with the middle of its lower
        // edge. To the east and west the box keeps a further 38400 units, 1.5 mm, away from the
        // target, which is taken off again before comparing.
        switch (c.corner) {
        case 0: rx = ll[0]; ry = ll[1]; break;
        case 1: rx = lr[0]; ry = lr[1]; break;
        case 2: rx = ur[0]; ry = ur[1]; break;
        case 3: rx = ul[0]; ry = ul[1]; break;
        case 4: rx = (ll[0] + ul[0]) / 2 - 38400; ry = (ll[1] + ul[1]) / 2; break;
        case 5: rx = (lr[0] + ur[0]) / 2 + 38400; ry = (lr[1] + ur[1]) / 2; break;
        case 6: rx = (ll[0] + lr[0]) / 2; ry = (ll[1] + lr[1]) / 2; break;
        default: rx = (ul[0] + ur[0]) / 2; ry = (ul[1] + ur[1]) / 2; break;
        }
        EXPECT_NEAR(rx, tx, 512);
        EXPECT_NEAR(ry, ty, 512);
    }
}

TEST_F(CoursePreview, ConnectionLinesAreCutAtTheCirclesAndMissBetweenCloseOnes)
{
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
    Object("c", QStringLiteral("31"), 703000, Xy(30, 0));
    Object("c", QStringLiteral("32"), 703000, Xy(33, 0));
    Object("f", QStringLiteral("F1"), 706000, Xy(60, 0));
    AddCourse(S("C|sS1|c31|c32|fF1"));
    Load();
    ASSERT_TRUE(Show(0));
    // The centres of 31 and 32 are only 3 mm apart, so the cuts at the two circles leave nothing
    // of the line and no object may be stored for it.
    EXPECT_FALSE(Stored(S("C|f31|t32")));
    const auto first = Stored(S("C|fS1|t31"));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->Sym, 705000);
    // The line reaches 0.17 mm into each gap.
    EXPECT_NEAR(Calc::GetPointDistance(Xy(0, 0), first->Points[0]), (Extent(701000) - 17) * 256.0, 256);
    EXPECT_NEAR(Calc::GetPointDistance(Xy(30, 0), first->Points[1]), (Extent(703000) - 17) * 256.0, 256);
    EXPECT_TRUE(Stored(S("C|f32|tF1")));
    // The start triangle points along the first leg, the start object stays hidden.
    const auto triangles = OfSym(ObjectsFrom(1, vtTemporary), 701000);
    ASSERT_EQ(triangles.size(), 1u);
    // Angles count in tenths of a degree: the first leg runs along the x axis, and the triangle is
    // turned by -90 degrees to point that way.
    EXPECT_EQ(triangles[0].Ang, -900);
}

TEST_F(CoursePreview, NumberTextsFollowTheNumberingOptions)
{
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
    for (int i = 0; i < 5; ++i)
        Object("c", QString::number(31 + i), 703000, Xy(20 * (i + 1), 10 * (i % 2)));
    Object("f", QStringLiteral("F1"), 706000, Xy(140, 0));
    // Control 33 is visited third and seventh, so its single number object has to carry both
    // places, as 3/7.
    AddCourse(S("C|sS1|c31|c32|c33|c34|c35|c31|c33|fF1"));
    Load();
    struct Case {
        int numbering;
        bool fullStop;
        const char* text;
    };
    // Numbering 0 shows the place in the course, 1 the place and the code, 2 the code alone. The
    // full stop appears only with 0, although the option is also on in the last two cases.
    const Case cases[] = {{0, false, "3/7"}, {0, true, "3/7."}, {1, true, "3/7-33"}, {2, true, "33"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetOptions([&](CsOptions::TCsOptions& o) {
            o.ControlNumbering = c.numbering;
            o.FullStopAfterNumber = c.fullStop;
        });
        ASSERT_TRUE(Show(0));
        const auto number = Stored(S("C|d33"));
        ASSERT_TRUE(number);
        EXPECT_EQ(number->Text, QString::fromLatin1(c.text));
    }
}

TEST_F(CoursePreview, HandMovedNumberKeepsItsPlaceAndTakesTheNewText)
{
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
    Object("c", QStringLiteral("31"), 703000, Xy(20, 0));
    Object("c", QStringLiteral("32"), 703000, Xy(40, 0));
    Object("f", QStringLiteral("F1"), 706000, Xy(60, 0));
    AddCourse(S("C|sS1|c31|c32|fF1"));
    Load();
    ASSERT_TRUE(Show(0));
    const auto before = Stored(S("C|d32"));
    ASSERT_TRUE(before);
    ASSERT_EQ(before->Text, QStringLiteral("2"));
    // Moved by hand: view type 2.
    ASSERT_TRUE(Kmd->GetObject(before->Index, LMain, false));
    // All points are shifted, not just the first, so that the text box moves along with its
    // anchor.
    for (uint32_t i = 0; i < LMain.nItem; ++i)
        LMain.Poly[i].x += 5 * Mm;
    ASSERT_TRUE(Kmd->SaveObject(before->Index, false, false));
    // The view type is kept in the index entry and not in the object, so the entry is loaded,
    // changed and saved in a step of its own after the object.
    Kmd->GetObjectIndex(before->Index, false);
    MainObjectIndex.ViewType = vtCsPreview;
    Kmd->SaveObjectIndex(before->Index);
    const TPoint moved = TPoint{before->Points[0].x + 5 * Mm, before->Points[0].y};

    // Swapping the two controls makes 32 the first instead of the second. Its text must change
    // from 2 to 1, while the object keeps its index and the place it was moved to.
    Cs->CourseList.SetStrings(0, S("C|sS1|c32|c31|fF1"));
    ASSERT_TRUE(Show(0));
    const auto after = Stored(S("C|d32"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Index, before->Index);
    EXPECT_EQ(after->Text, QStringLiteral("1"));
    EXPECT_EQ(after->Points[0].x, moved.x);
    EXPECT_EQ(after->Points[0].y, moved.y);
    const auto other = Stored(S("C|d31"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Text, QStringLiteral("2"));
}

TEST_F(CoursePreview, TitlesGetAPartNumberOnlyForAPart)
{
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
    Object("c", QStringLiteral("31"), 703000, Xy(20, 0));
    Object("c", QStringLiteral("32"), 703000, Xy(40, 0));
    Object("f", QStringLiteral("F1"), 706000, Xy(60, 0));
    AddTextObject("p", QStringLiteral("P1"), Xy(0, 50));
    // The g field between the controls divides the course into two parts.
    AddCourse(S("Long|sS1|c31|g|c32|fF1"));
    Load();
    struct Case {
        int32_t part;
        const char* name;
    };
    // Parts count from 0 but are shown from 1, so part 1 reads Long (2). The whole course, -1, has
    // no number.
    for (const Case& c : {Case{-1, "Long"}, Case{0, "Long (1)"}, Case{1, "Long (2)"}}) {
        SCOPED_TRACE(c.part);
        ASSERT_TRUE(Show(0, c.part));
        std::vector<QString> names;
        for (const TFound& f : ObjectsFrom(1, vtTemporary))
            if (f.Otp == otUnformattedText && f.Sym == 704000)
                names.push_back(f.Text);
        // The full list is compared, so a title left over from the round before would show up as a
        // second entry.
        EXPECT_EQ(names, std::vector<QString>{QString::fromLatin1(c.name)});
    }
}

TEST_F(CoursePreview, AllObjectsLabelCodesWithOrWithoutCounts)
{
    const QString keptRunners = s_Runners, keptAll = s_AllControls;
    // The titles come from global strings, which are set to known texts here so that the result
    // doesn't hang on the language in use; the old texts are put back at the end.
    s_Runners = QStringLiteral("Runners");
    s_AllControls = QStringLiteral("All controls");
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
    Object("c", QStringLiteral("31"), 703000, Xy(20, 0));
    Object("f", QStringLiteral("F1"), 706000, Xy(60, 0));
    AddTextObject("n", QStringLiteral("N1"), Xy(0, 50));
    AddCourse(S("C|sS1|c31|fF1"));
    Load();
    for (int32_t index : {-2, -1}) {
        SCOPED_TRACE(index);
        Cs->SelectedCourseIndex = index;
        ASSERT_TRUE(MakeAllObjectsPreview());
        const QString count =
            index == -2 ? QStringLiteral(" [%1]").arg(CsStatistik::GetControlStatistic(*Cs, QStringLiteral("31"))) : QString();
        EXPECT_TRUE(Stored(QStringLiteral("<All>\td31") + count));
        std::vector<QString> titles;
        for (const TFound& f : ObjectsFrom(1, vtTemporary))
            if (f.Sym == 704000)
                titles.push_back(f.Text);
        EXPECT_EQ(titles, std::vector<QString>{index == -2 ? s_Runners : s_AllControls});
    }
    s_Runners = keptRunners;
    s_AllControls = keptAll;
}

TEST_F(CoursePreview, AllCoursesStoreEachLegOnce)
{
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
    Object("c", QStringLiteral("31"), 703000, Xy(20, 0));
    Object("c", QStringLiteral("32"), 703000, Xy(40, 20));
    Object("f", QStringLiteral("F1"), 706000, Xy(60, 0));
    AddCourse(S("A|sS1|c31|fF1"));
    AddCourse(S("B|sS1|c31|c32|fF1"));
    AddCourse(S("C|sS1|c31|fF1"));
    Load();
    Cs->SelectedCourseIndex = -3;
    // The second round draws over the first and must end with the same four legs, not with eight.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(DrawAllCourses());
        // A multiset keeps repeated keys, so a leg stored twice fails the comparison. The three
        // courses have seven legs between them, of which four differ.
        std::multiset<QString> keys;
        for (const TFound& f : ObjectsFrom(1, vtCsPreviewUnmodified))
            keys.insert(f.ObjectString);
        const std::multiset<QString> expected = {S("<AllCourses>|fS1|t31"), S("<AllCourses>|f31|tF1"),
                                                 S("<AllCourses>|f31|t32"), S("<AllCourses>|f32|tF1")};
        EXPECT_EQ(keys, expected);
    }
}

TEST_F(CoursePreview, OneManRelayNumbersGoOnFromTheRunnersPreviousLeg)
{
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
    Object("c", QStringLiteral("31"), 703000, Xy(20, 0));
    Object("c", QStringLiteral("32"), 703000, Xy(40, 20));
    Object("f", QStringLiteral("F1"), 706000, Xy(60, 0));
    AddCourse(S("O|Yo|L2|sS1|c31|c32|fF1"));
    Load();
    SetOptions([](CsOptions::TCsOptions& o) { o.OneManRelayContinuousNumbers = true; });
    ASSERT_TRUE(CsPreview::CheckCourse(0, false, true, false, false, false));
    // Set after CheckCourse and followed by direct calls of MakeCoursePreview: Show would run
    // CheckCourse again in between and pass 0 as the start number.
    CsPreview::CourseInfo.FromNum = 100;
    struct Case {
        int32_t leg, startNo;
        const char* number31;
    };
    // The course has two controls, so start number 101 goes on with 3 on leg 2. Start number 102
    // begins with 1 on the same leg, which shows that the leg alone doesn't decide the offset.
    for (const Case& c : {Case{1, 101, "1"}, Case{2, 101, "3"}, Case{2, 102, "1"}}) {
        // Puts both values into one number: leg 2 with start number 102 shows as 2102.
        SCOPED_TRACE(c.leg * 1000 + c.startNo);
        int32_t part = -1;
        ASSERT_TRUE(MakeCoursePreview(c.leg, c.startNo, part));
        const auto number = Stored(S("O|d31"));
        ASSERT_TRUE(number);
        EXPECT_EQ(number->Text, QString::fromLatin1(c.number31));
    }
}

TEST_F(CoursePreview, RecordingIsOnAgainAfterAFailedBuild)
{
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
    Object("c", QStringLiteral("31"), 703000, Xy(20, 0));
    AddCourse(S("C|sS1|c31"));
    Load();
    Undo::UndoEnabled = true;
    // Makes the build fail midway. The exception must be caught inside it, since Show is expected
    // to return false, and recording must be on again on this path too.
    CalculateTextExtentHook = [](TKmd&, TZelkObject&) { throw std::runtime_error("layout"); };
    EXPECT_FALSE(Show(0));
    EXPECT_TRUE(Undo::UndoEnabled);
}

TEST_F(CoursePreview, UpdateSwitchesThePreviewAndTheWorkMode)
{
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
    Object("c", QStringLiteral("31"), 703000, Xy(20, 0));
    AddCourse(S("C|sS1|c31"));
    Load();
    std::vector<bool> reset;
    Preview::Hooks().EnableResetBtn = [&](bool on) { reset.push_back(on); };
    Cs->SelectedCourseIndex = 0;
    // Starts in a different mode from the one expected below, so that the change made by the
    // update can be seen.
    WorkMode = wmCurve;
    Box.PreviewDown = true;
    Preview::UpdateCsPreview();
    EXPECT_TRUE(Cs->IsPreview);
    EXPECT_EQ(WorkMode, wmSelectObjectAndEditVertex);
    EXPECT_TRUE(Stored(S("C|d31")));
    Box.PreviewDown = false;
    Preview::UpdateCsPreview();
    EXPECT_FALSE(Cs->IsPreview);
    // One call for each switch, in this order: the reset button is enabled with the preview and
    // disabled when it goes.
    EXPECT_EQ(reset, (std::vector<bool>{true, false}));
    // Switching off has to remove the temporary objects from the map as well, and Working must not
    // be left set.
    EXPECT_TRUE(ObjectsFrom(1, vtTemporary).empty());
    EXPECT_FALSE(Working);
}

}

#include "render/KmdRenderDocument.h"
#include "render/RenderFixture.h"

namespace {

// Reduces a pixel to dark or light, so that small differences in shade, as at the edges of lines,
// don't count as differences between two pictures.
bool PreviewDark(QRgb c) { return qGray(c) < 160; }

TEST_F(CoursePreview, DrawsLikeItsReference)
{
    Object("s", QStringLiteral("S1"), 701000, Xy(10, 10));
    Object("c", QStringLiteral("31"), 703000, Xy(40, 15));
    Object("c", QStringLiteral("32"), 703000, Xy(25, 40));
    Object("f", QStringLiteral("F1"), 706000, Xy(12, 30));
    AddCourse(S("C|sS1|c31|c32|fF1"));
    Load();
    ASSERT_TRUE(Show(0));
    TKmdRenderDocument document(*Kmd);
    // 50 × 50 mm at four pixels a millimetre, the map's top edge at row 0.
    RenderTest::TRasterView view(200, 200, Mm / 4);
    OffsetY = 50 * Mm;
    ASSERT_TRUE(view.Draw(document));
    QImage image(view.W, view.H, QImage::Format_RGB32);
    for (int y = 0; y < view.H; ++y)
        for (int x = 0; x < view.W; ++x)
            image.setPixel(x, y, view.Pixel(x, y));
    const QString reference = ZelkTest::FixturesFolder() + QStringLiteral("/course/preview-course.png");
    // With this variable set the new picture is saved before it is read back, so it is compared
    // with itself and only the count of dark pixels still tells anything.
    if (qEnvironmentVariableIsSet("ZELK_WRITE_REFERENCES"))
        image.save(reference);
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    // A picture that can't be loaded has the size 0 × 0 and stops the test here, before the loops
    // ask it for pixels.
    ASSERT_EQ(expected.size(), image.size());
    int differing = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            differing += PreviewDark(image.pixel(x, y)) != PreviewDark(expected.pixel(x, y));
            dark += PreviewDark(image.pixel(x, y));
        }
    // Guards against an empty drawing: two blank pictures would agree in every pixel.
    EXPECT_GT(dark, 200);
    // One pixel in a hundred may differ, which is 400 of the 40000.
    EXPECT_LE(differing, image.width() * image.height() / 100);
}

}
