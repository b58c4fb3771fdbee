/*
 * Checks the street view function from the dragged line to the finished web address. Direction
 * turns two map points into a heading, FillTemplate puts position and heading into an address
 * pattern, and Address joins both with the map's coordinate system. Further tests cover when the
 * function is enabled and what Init resets. The open flag, the active tool and State() are shared
 * by the program, so the fixture saves or resets them around each test that touches them.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "BackgroundMapFixture.h"
#include "background/StreetView.h"
#include "coords/Scale.h"
#include "symbols/SymbolSys.h"

using namespace BgTest;
using namespace MapGoogleStreetView;

namespace {

class TStreetViewTest : public TBackgroundMapTest {
protected:
    // Taken after the base SetUp, so the values restored later are those the base class leaves
    // behind.
    void SetUp() override {
        TBackgroundMapTest::SetUp();
        SavedOpen = MapIsOpen;
        SavedTool = ActTool;
    }
    void TearDown() override {
        MapIsOpen = SavedOpen;
        ActTool = SavedTool;
        // The drag state is reset to its defaults so that a drag begun in one test is not seen by
        // the next.
        State() = TState();
        TBackgroundMapTest::TearDown();
    }
    bool SavedOpen = false;
    int32_t SavedTool = 0;
};

// 25600 is 100 * 256, so whole multiples leave the low eight bits of a coordinate zero.
constexpr int32_t SvMm = 25600;

}

TEST(StreetViewDirection, HeadingsOfDraggedLines) {
    // The start lies away from zero, so a heading taken from the end point alone would come out
    // wrong. Headings run clockwise from up, and y grows upwards. In the last case the offsets 3
    // and 2 would give about 56 degrees if the low bits counted; the answer is 0, as for a click.
    const TPoint o{10 * SvMm, 20 * SvMm};
    const struct {
        TPoint To;
        int32_t Heading;
    } cases[] = {
        {{10 * SvMm, 30 * SvMm}, 0},      // up
        {{20 * SvMm, 20 * SvMm}, 90},     // right
        {{10 * SvMm, 10 * SvMm}, 180},    // down
        {{0, 20 * SvMm}, 270},          // left
        {{20 * SvMm, 30 * SvMm}, 45},     // up and right
        {{0, 30 * SvMm}, 315},          // up and left
        {o, 0},                       // a click
        {{10 * SvMm + 3, 20 * SvMm + 2}, 0},  // only the flag bits differ
    };
    for (const auto& c : cases)
        EXPECT_EQ(Direction(o, c.To), c.Heading) << c.To.x << " " << c.To.y;
}

TEST(StreetViewTemplate, PlaceholdersAtTheirFirstPlaceInExactCase) {
    // A placeholder is replaced once, and other spellings such as {Latitude} stay as text. Numbers
    // keep 15 significant digits without trailing zeros: 1199999.987654321 becomes
    // 1199999.98765432, while 2600000.125 stays as it is.
    const struct {
        const char* Template;
        const char* Address;
    } cases[] = {
        {"https://pictures.example/fixed", "https://pictures.example/fixed"},
        {"https://p.example/?a={latitude},{longitude}&h={direction}&e={easting}&n={northing}",
         "https://p.example/?a=46.95000000,7.45000000&h=270&e=2600000.125&n=1199999.98765432"},
        {"{latitude}/{latitude}", "46.95000000/{latitude}"},
        {"{Latitude}{LONGITUDE}{direction}", "{Latitude}{LONGITUDE}270"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillTemplate(QString::fromLatin1(c.Template), QStringLiteral("46.95000000"),
                               QStringLiteral("7.45000000"), 270, 2600000.125, 1199999.987654321),
                  QString::fromLatin1(c.Address));
    // Up to 15 significant digits.
    EXPECT_EQ(FillTemplate(QStringLiteral("{easting}"), {}, {}, 0, 1234567.123456789, 0), QStringLiteral("1234567.12345679"));
}

TEST_F(TStreetViewTest, AddressOfAPointOnASwissMap) {
    TKmd* kmd = MakeMap(QStringLiteral("m.kmd"));
    ASSERT_TRUE(kmd);
    kmd->ScaleCs->GridZone = 14002;
    kmd->ScaleCs->IsRealWorldCord = true;
    // With these offsets the map point (0, 0) is 2600000 / 1200000, which the last check reads
    // back directly.
    kmd->ScaleCs->RealWorldOfsX = 2600000;
    kmd->ScaleCs->RealWorldOfsY = 1200000;
    // The first text is empty, so the second one is used as the pattern. The line runs to the
    // left, hence heading 270.
    const QString a = Address(QString(), QStringLiteral("https://sv.example/?ll={latitude},{longitude}&h={direction}"),
                              TPoint{0, 0}, TPoint{-10 * SvMm, 0});
    // Eight decimals are required but just the first two are fixed, which leaves room for small
    // differences in the coordinate conversion.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^https://sv\\.example/\\?ll=46\\.95\\d{6},7\\.43\\d{6}&h=270$"))
                    .match(a)
                    .hasMatch())
        << a.toStdString();
    // A pattern in the first argument wins and the second is ignored.
    EXPECT_EQ(Address(QStringLiteral("{easting} {northing}"), QStringLiteral("unused"), TPoint{0, 0}, TPoint{0, 0}),
              QStringLiteral("2600000 1200000"));
}

TEST_F(TStreetViewTest, EnabledOnlyOnAGriddedMapOutsideTheSymbolEditor) {
    MapIsOpen = false;
    EXPECT_FALSE(StreetView::IsFunctionEnabled());
    TKmd* kmd = MakeMap(QStringLiteral("m.kmd"));
    ASSERT_TRUE(kmd);
    MapIsOpen = true;
    kmd->ScaleCs->IsRealWorldCord = true;
    kmd->ScaleCs->GridZone = 14002;
    // The one state in which all conditions hold. Each check below breaks a single condition and
    // the next restores it, so every refusal has one cause.
    EXPECT_TRUE(StreetView::IsFunctionEnabled());
    kmd->ScaleCs->GridZone = 1000;
    EXPECT_FALSE(StreetView::IsFunctionEnabled());
    kmd->ScaleCs->GridZone = 14002;
    kmd->ScaleCs->IsRealWorldCord = false;
    EXPECT_FALSE(StreetView::IsFunctionEnabled());
    kmd->ScaleCs->IsRealWorldCord = true;
    ASSERT_TRUE(kmd->Symbols);
    kmd->Symbols->SymEditor = true;
    EXPECT_FALSE(StreetView::IsFunctionEnabled());
    kmd->Symbols->SymEditor = false;
}

TEST_F(TStreetViewTest, StartClearsTheLineAndShowsTheHint) {
    const LongWork::THooks saved = LongWork::Hooks();
    QString hint;
    // The hook refers to a local variable, so the saved hooks must be back before this function
    // ends.
    LongWork::Hooks().ShowHint = [&hint](const QString& t) { hint = t; };
    // Set beforehand so that Init has something to clear.
    State().Dragging = true;
    Init();
    LongWork::Hooks() = saved;
    EXPECT_FALSE(State().Dragging);
    EXPECT_EQ(ActTool, ToolNumber);
    EXPECT_EQ(hint, s_IndicateDir);
}
