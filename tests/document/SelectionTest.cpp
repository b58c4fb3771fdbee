// Selection by click, rectangle and lasso, and the Select menu's commands.
#include "document/CheckFixture.h"

#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformLocale.h"

using namespace CheckTest;
using namespace ObjectIteration;

namespace {

// Adds two helpers for building cases. The tests lean on globals such as CursorPosMap, SelectMode
// and MainObjectIndex, so each one sets those it needs before it calls Check::SelectObjects.
class SelectTest : public TCheckFixture {
protected:
    // Takes the first corner as the low one and does no sorting, so callers pass the smaller x and
    // y first.
    LRect Rect(double x1, double y1, double x2, double y2) { return {At(x1, y1).x, At(x1, y1).y, At(x2, y2).x, At(x2, y2).y}; }
    // Reads the entry into the shared MainObjectIndex, changes one field and writes it back. Both
    // calls must name the same l, and nothing may load another entry between them, or that entry
    // would be written over this one.
    void Group(uint32_t l, int16_t g)
    {
        ASSERT_TRUE(Kmd->GetObjectIndex(l, false));
        MainObjectIndex.Group = g;
        ASSERT_TRUE(Kmd->SaveObjectIndex(l));
    }
};

TEST_F(SelectTest, SmallDragIsAClickOnTheObjectUnderTheCursor)
{
    const uint32_t a = AddObject(-1, otLine, {{0, 0}, {10, 0}});
    AddObject(-1, otLine, {{0, 3}, {10, 3}});
    // 0.9 mm is 9 pixels: a click at the cursor, not a rectangle over both.
    CursorPosMap = At(5, 0);
    Check::SelectObjects(Rect(5, 0, 5.9, 0.9), 0);
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{a}));
    EXPECT_EQ(SingleSelectedObject, a);
    EXPECT_TRUE(EditSys::ObjectMarked);
    EXPECT_TRUE(EditSys::StretchMarked);
    // A second click on it, with its mark shown, deselects it.
    Check::SelectObjects(Rect(5, 0, 5, 0), 0);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(SingleSelectedObject, 0u);
}

TEST_F(SelectTest, TouchingAndInsideModes)
{
    // Both ends of this line lie in the 0..10 rectangle. The next line has both ends outside at x
    // -5 and 15 and merely passes through, so the two modes must disagree about it.
    const uint32_t inside = AddObject(-1, otLine, {{1, 1}, {2, 2}});
    const uint32_t crossing = AddObject(-1, otLine, {{-5, 5}, {15, 5}});
    // Vertices inside, the bulge of the curve outside the rectangle.
    const uint32_t bulge = AddObject(-1, otLine, {{3, 8}, {3, 14, Bez1Flag}, {7, 14, Bez2Flag}, {7, 8}});
    // An area that surrounds the rectangle.
    AddObject(-1, otArea, {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}});
    // The curve's ends at y 8 are inside, but its middle reaches (8 + 3*14 + 3*14 + 8) / 8 = 12.5,
    // past the edge at 10. A test of vertices alone would wrongly count it as completely inside.
    // The surrounding area has no edge in the rectangle and is expected in neither mode.
    struct Case { const char* what; int32_t mode; std::vector<uint32_t> expected; };
    const Case cases[] = {
        {"touching", 0, {inside, crossing, bulge}},
        {"completely inside", 1, {inside}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeselectAllObjects();
        // A shown mark turns a repeated selection into a deselection, so both the selection and
        // the mark flags are reset between the cases.
        EditSys::InitMarkFlags(true, true);
        SelectMode = c.mode;
        Check::SelectObjects(Rect(0, 0, 10, 10), 0);
        EXPECT_EQ(Selected(), c.expected);
    }
}

TEST_F(SelectTest, RectangleTogglesAndTakesAGroupOnce)
{
    const uint32_t a = AddObject(-1, otLine, {{1, 1}, {2, 1}});
    const uint32_t b = AddObject(-1, otLine, {{3, 1}, {4, 1}});
    // Lies far outside the rectangle and can be selected through its group alone.
    const uint32_t far = AddObject(-1, otLine, {{50, 50}, {60, 50}});
    const uint32_t single = AddObject(-1, otLine, {{6, 1}, {7, 1}});
    Group(a, 4);
    Group(b, 4);
    Group(far, 4);
    int toggles = 0;
    // The hook's lambda captures nothing and reaches the local count through this static pointer,
    // which is set again on every run because the local it pointed to is gone.
    static int* counter = nullptr;
    counter = &toggles;
    SelectionChangedHook = [](uint32_t, bool) { ++*counter; };
    Check::SelectObjects(Rect(0, 0, 10, 10), 0);
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{a, b, far, single}));
    // Two members of group 4 are hit directly, yet each object changes once: a, b and far through
    // the group, plus single, makes 4. Toggling the group once per hit member would switch it on
    // and off again.
    EXPECT_EQ(toggles, 4);
    EXPECT_TRUE(EditSys::MultiMarked);
    // With the multiple marks shown, the same rectangle deselects them again.
    Check::SelectObjects(Rect(0, 0, 10, 10), 0);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectTest, OneGroupMemberClickedSelectsTheGroupAndMayChangeTheMode)
{
    const uint32_t a = AddObject(-1, otLine, {{0, 0}, {10, 0}});
    const uint32_t b = AddObject(-1, otLine, {{50, 50}, {60, 50}});
    Group(a, 2);
    Group(b, 2);
    // The click touches a alone; b joins through group 2. That brings the count to two, which is
    // what makes this option switch the mode.
    ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjects = true;
    WorkMode = 17;
    QString hint;
    static QString* shown = nullptr;
    shown = &hint;
    Check::Feedback().ShowHint = [](const QString& t) { *shown = t; };
    CursorPosMap = At(5, 0);
    Check::SelectObjects(Rect(5, 0, 5, 0), 0);
    EXPECT_EQ(SelectedObjectCount, 2u);
    EXPECT_EQ(WorkMode, 18);
    EXPECT_EQ(hint, MergeMessageParts(s_ObjectsSelected, QStringLiteral("2")));
}

TEST_F(SelectTest, EscapeDuringARectangleLeavesNothingSelected)
{
    for (int k = 0; k < 20; ++k)
        AddObject(-1, otLine, {{double(k) / 4, 1}, {double(k) / 4 + 0.1, 1}});
    // The abort is raised by the first change, while the rectangle still covers further lines
    // (their x runs from 0 to 4.85). What was already selected must therefore be taken back.
    SelectionChangedHook = [](uint32_t, bool) { UserAbort = true; };
    Check::SelectObjects(Rect(0, 0, 10, 10), 0);
    EXPECT_EQ(SelectedObjectCount, 0u);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectTest, LassoSelectsWhatLiesInIt)
{
    // The triangle (0,0), (10,10), (0,10) covers the points where y is greater than x. This line
    // qualifies with 6 > 2 and 7 > 3, while the next has y 1 against x 8.5.
    const uint32_t in = AddObject(-1, otLine, {{2, 6}, {3, 7}});
    AddObject(-1, otLine, {{8.5, 1}, {9.5, 1}});   // inside the lasso's extent, outside the triangle
    LassoObject = std::make_unique<TZelkObject>();
    LassoObject->Init(-1, otArea, 0, 0);
    for (TPoint p : {At(0, 0), At(10, 10), At(0, 10)})
        LassoObject->AddPoint(p);
    SelectMode = 0;
    LRect extent;
    LRectFromPoints(extent, LassoObject->Poly, LassoObject->nItem);
    Check::SelectObjects(extent, 1);
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{in}));
}

TEST_F(SelectTest, SelectAllAndInvertLeaveLayoutAndPreviewObjectsAlone)
{
    const uint32_t a = AddObject(-1, otLine, {{0, 0}, {1, 0}});
    AddObject(symLayoutObject, otLine, {{0, 0}, {1, 0}});
    const uint32_t c = AddObject(-1, otPoint, {{2, 2}});
    const uint32_t hidden = AddObject(-1, otLine, {{0, 0}, {1, 0}});
    // A hidden object still counts for Select All and Invert; it is the layout object that has to
    // stay out of every list below.
    ASSERT_TRUE(Kmd->GetObjectIndex(hidden, false));
    MainObjectIndex.Status = isHidden;
    ASSERT_TRUE(Kmd->SaveObjectIndex(hidden));
    Selection::SelectAllObjectsCommand();
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{a, c, hidden}));
    ToggleObjectSelection(c);
    Selection::InvertSelectionCommand();
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{c}));
    Selection::InvertSelectionCommand();
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{a, hidden}));
    Selection::ClearSelectionCommand();
    EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectTest, SelectByObjectIndex)
{
    for (int k = 0; k < 3; ++k)
        AddObject(-1, otLine, {{0, 0}, {1, 0}});
    // Deleting leaves the numbers of the other objects alone: object 3 stays 3, and the prompt's
    // range still ends at 3.
    Kmd->DeleteObject(2);
    struct Case { const char* what; const char* answer; bool ok; std::vector<uint32_t> expected; bool notFound; };
    // The order matters: the cancelled case expects the selection left by the case before it. An
    // answer that finds nothing clears the selection, whereas a cancelled box does not.
    const Case cases[] = {
        {"an object", "3", true, {3}, false},
        {"cancelled keeps the selection", "", false, {3}, false},
        {"zero", "0", true, {}, true},
        {"above the count", "4", true, {}, true},
        {"deleted", "2", true, {}, true},
    };
    static const Case* current = nullptr;
    static QString prompt;
    static bool notFound = false;
    Selection::Hooks().InputBox = [](const QString&, const QString& p, QString& value) {
        prompt = p;
        EXPECT_EQ(value, QStringLiteral("1"));
        value = QString::fromLatin1(current->answer);
        return current->ok;
    };
    Selection::Hooks().RightTempHint = [](const QString& t) { notFound = t == s_ObjectNotFound; };
    MapIsOpen = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        current = &c;
        notFound = false;
        SelectObjectByObjectIndex::Command();
        EXPECT_EQ(Selected(), c.expected);
        EXPECT_EQ(notFound, c.notFound);
    }
    EXPECT_TRUE(prompt.endsWith(QStringLiteral(" [1..3] ")));
}

TEST_F(SelectTest, SelectByObjectIndexTakesTheLocaleThousandSeparator)
{
    const Platform::TFormatSettings saved = Platform::FormatSettings();
    // The dot becomes the thousand separator, so " 1.001 " must be read as 1001, with its blanks
    // ignored. The settings are global and are put back before the result is checked.
    Platform::FormatSettings() = {QLatin1Char(','), QLatin1Char('.')};
    for (int k = 0; k < 1001; ++k)
        AddObject(-1, otPoint, {{double(k) / 100, 0}});
    Selection::Hooks().InputBox = [](const QString&, const QString&, QString& value) {
        value = QStringLiteral(" 1.001 ");
        return true;
    };
    SelectObjectByObjectIndex::Command();
    Platform::FormatSettings() = saved;
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{1001}));
}

TEST_F(SelectTest, SelfIntersectedObjectsAreSelected)
{
    // The first and third edges cross at (5,5). The closed line after it merely meets itself at
    // its shared end point, which must not count as crossing.
    const uint32_t eight = AddObject(-1, otLine, {{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    AddObject(-1, otLine, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});         // closed, not crossing
    const uint32_t bowtie = AddObject(-1, otArea, {{20, 0}, {30, 10}, {30, 0}, {20, 10}});
    AddObject(-1, otPoint, {{5, 5}});
    static bool saveOffered = false;
    // The static keeps its value between runs in one process, so it is cleared here as well.
    saveOffered = false;
    Selection::Hooks().SaveSelection = [] { saveOffered = true; };
    SelectSelfIntersectedObjects::Command();
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{eight, bowtie}));
    EXPECT_TRUE(saveOffered);
}

TEST_F(SelectTest, NextObjectCyclesThroughTheObjectsAtTheLastPick)
{
    const uint32_t a = AddObject(-1, otLine, {{0, 0}, {10, 0}});
    const uint32_t b = AddObject(-1, otLine, {{5, -5}, {5, 5}});
    // At x 5 this nearly flat line passes through y 0, so all three lines go through the pick
    // point. The click takes a, and three steps then give b, c and a again.
    const uint32_t c = AddObject(-1, otLine, {{0, -0.02}, {10, 0.02}});
    CursorPosMap = At(5, 0);
    Check::SelectObjects(Rect(5, 0, 5, 0), 0);
    ASSERT_EQ(SingleSelectedObject, a);
    EXPECT_EQ(LastPickPoint, At(5, 0));
    std::vector<uint32_t> picked;
    for (int k = 0; k < 3; ++k) {
        Selection::NextObjectCommand();
        picked.push_back(SingleSelectedObject);
    }
    EXPECT_EQ(picked, (std::vector<uint32_t>{b, c, a}));
}

}
