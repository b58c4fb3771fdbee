// Numeric drawing: the toolbar's fields typed, "Next", "End", clicks in the
// map and Backspace on a document in a work window; the stored objects, the
// temporary path line that never stays behind, and the undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <QAction>
#include <QLineEdit>
#include <QToolBar>

#include "coords/ScaleAndCooSystemSys.h"
#include "settings/Settings.h"
#include "support/MapPoints.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/DrNumeric.h"
#include "tools/FeatureMarks.h"
#include "tools/ToolTestObjects.h"

namespace {

using ZelkTest::Mm;

constexpr double Pi = 3.141592653589793;

using ZelkTest::Bare;

// Stands in for the main window's toolbar: the tool gets Bar through ToolbarHook and finds fields
// and buttons by object name. Tests type into the fields and call the DrNumeric handlers
// themselves, then compare LMain or the stored objects.
class NumericDrawing : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        // Same order as the std::tie in TearDown; the four values are all bool, so a mix-up would
        // compile unnoticed.
        SavedSettings = {ToolbarNumeric, ToolbarNumericVector, ToolbarNumericCw, ToolbarNumericAddRealWorldAngle};
        ToolbarNumericVector = ToolbarNumericCw = ToolbarNumericAddRealWorldAngle = false;
        Bar = new QToolBar;
        for (const char* n : {"NumPosBtn", "NumVectorBtn", "NumXL", "NumEastingB", "NumYL", "NumNorthingB",
                              "NumMMBtn", "NumMBtn", "NumLenL", "NumLenB", "NumWidthL", "NumWidthB", "NumHeightL",
                              "NumHeightB", "NumAngleL", "NumAngleB", "NumCCWBtn", "NumCWBtn", "NumEntireBtn",
                              "NumNextBtn", "NumFinishBtn"}) {
            const QString name = QString::fromLatin1(n);
            QAction* a = nullptr;
            // A name that ends in a plain B becomes an edit field, any other a plain action:
            // NumEastingB is a field, NumXL and NumNextBtn are not.
            if (name.endsWith(QLatin1Char('B')) && !name.endsWith(QLatin1String("Btn"))) {
                auto* e = new QLineEdit(Bar);
                e->setObjectName(name);
                a = Bar->addWidget(e);
            } else {
                a = Bar->addAction(name);
            }
            // The field and its action share one name. Type and Field look for the QLineEdit,
            // Visible and Enabled for the action, which is what shows or hides a widget in a
            // QToolBar.
            a->setObjectName(name);
        }
        Bar->show();
        DrNumeric::ToolbarHook = [this]() -> QWidget* { return Bar; };
        DrNumeric::Install();
    }
    void TearDown() override
    {
        // Closed while Bar and the hook still exist, because closing the tool can still finish an
        // open object. The hook captures this fixture and is cleared before Bar is deleted.
        Work::CloseWorkMode();
        DrNumeric::ToolbarHook = nullptr;
        DrNumeric::Started = false;
        DrNumeric::TempObjIndex = 0;
        DrNumeric::ObjType = 0;
        delete Bar;
        std::tie(ToolbarNumeric, ToolbarNumericVector, ToolbarNumericCw, ToolbarNumericAddRealWorldAngle) =
            SavedSettings;
        ZelkTest::ResetBoxes();
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    void Start(uint8_t otp)
    {
        Work::CloseWorkMode();
        Sym = TBaseSym{};
        // The number is built from the type, so an otp of 2 gives 201000; the typed-value test
        // compares it with the symbol of the stored object.
        Sym.SymNum = otp * 100000 + 1000;
        Sym.Otp = otp;
        CurrentKmd->Symbols->ActSym = &Sym;
        Work::Tools()[12].Init(0, false);
        ASSERT_EQ(ActTool, 12);
    }
    QAction* ActionNamed(const char* n)
    {
        for (QAction* a : Bar->actions())
            if (a->objectName() == QLatin1String(n))
                return a;
        // A fatal assertion cannot be used in a function that returns a value, so an unknown name
        // is recorded as a plain failure that prints it.
        ADD_FAILURE() << n;
        return nullptr;
    }
    bool Visible(const char* n) { return ActionNamed(n)->isVisible(); }
    bool Enabled(const char* n) { return ActionNamed(n)->isEnabled(); }
    void Press(const char* n, bool down = true)
    {
        // An action that is not checkable ignores setChecked, so this has to come first.
        ActionNamed(n)->setCheckable(true);
        ActionNamed(n)->setChecked(down);
    }
    void Type(const char* n, const QString& text) { Bar->findChild<QLineEdit*>(QString::fromLatin1(n))->setText(text); }
    QString Field(const char* n) { return Bar->findChild<QLineEdit*>(QString::fromLatin1(n))->text(); }
    // Unit, sense and mode buttons: the second of each pair down or not.
    void Modes(bool metre, bool clockwise, bool vector)
    {
        // Both buttons of a pair are set, each opposite to the other, since nothing here groups
        // them. Modes(false, false, true) means millimetres, counter-clockwise and vector. The
        // toolbar update must follow, as the presses alone change only the check marks.
        Press("NumMBtn", metre);
        Press("NumMMBtn", !metre);
        Press("NumCWBtn", clockwise);
        Press("NumCCWBtn", !clockwise);
        Press("NumVectorBtn", vector);
        Press("NumPosBtn", !vector);
        DrNumeric::UpdateNumericToolbar();
    }
    // Only fills the fields; the tool sees the values when a handler such as DrNumericNext runs.
    // The unit is that of the last call to Modes.
    void Position(double x, double y)
    {
        Type("NumEastingB", QString::number(x));
        Type("NumNorthingB", QString::number(y));
    }
    uint32_t Live() { return ToolTests::LiveObjects(*CurrentKmd); }
    // No live object without a symbol: the path line is gone.
    bool PathLineLeft()
    {
        // Object indices start at 1 and nIndex is the last one in use. GetObjectIndex loads the
        // entry into MainObjectIndex, so it must come before IsLive.
        for (uint32_t l = 1; l <= CurrentKmd->nIndex; ++l)
            if (CurrentKmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive() && Stored(l).Sym == -1)
                return true;
        return false;
    }
    TZelkObject Last() { return Stored(CurrentKmd->nIndex); }
    // Angles count counter-clockwise from north, so 90 is added to get the mathematical angle: 0
    // becomes 90 and points up, 90 becomes 180 and points west. A millimetre is 25600 units and a
    // whole coordinate 256: 10 mm at 45 from x = 256000 gives 74980.7, which rounds to 75008.
    static TPoint Toward(TPoint from, double lengthUnits, double degrees)
    {
        const double a = (degrees + 90) / 180 * Pi;
        // To the nearest whole coordinate.
        return TPoint{int32_t(std::nearbyint((from.x + lengthUnits * std::cos(a)) / 256) * 256),
                      int32_t(std::nearbyint((from.y + lengthUnits * std::sin(a)) / 256) * 256)};
    }

    QToolBar* Bar = nullptr;
    TBaseSym Sym{};
    std::tuple<bool, bool, bool, bool> SavedSettings;
};

// A point and a text need just one position, so "End" is enabled at once. Line, area and rectangle
// first need "Next" to set a starting point.
TEST_F(NumericDrawing, FieldsShownForTheTypeAndTheState)
{
    struct Case {
        uint8_t otp;
        bool length, angle, posVector, entire, next, endEnabled;
    };
    const Case notStarted[] = {
        {otPoint, true, true, false, false, false, true},
        {otLine, false, false, true, false, true, false},
        {otArea, false, false, true, false, true, false},
        {otUnformattedText, false, false, false, false, true, true},
        {otRectangle, false, false, false, true, true, false},
    };
    for (const Case& c : notStarted) {
        SCOPED_TRACE(int(c.otp));
        Start(c.otp);
        EXPECT_TRUE(Visible("NumEastingB"));
        EXPECT_TRUE(Visible("NumNorthingB"));
        EXPECT_EQ(Visible("NumLenB"), c.length);
        EXPECT_EQ(Visible("NumAngleB"), c.angle);
        EXPECT_EQ(Visible("NumCWBtn"), c.angle);
        EXPECT_EQ(Visible("NumVectorBtn"), c.posVector);
        EXPECT_EQ(Visible("NumEntireBtn"), c.entire);
        EXPECT_EQ(Visible("NumNextBtn"), c.next);
        EXPECT_EQ(Enabled("NumFinishBtn"), c.endEnabled);
        EXPECT_FALSE(Visible("NumWidthB"));
        // The length starts at 0, which places a point exactly at the typed position unless the
        // user enters an offset.
        if (c.otp == otPoint) {
            EXPECT_EQ(Field("NumLenB"), QStringLiteral("0"));
        }
    }
    // Started: a rectangle asks for its size, an area enables "End" from the second point on.
    Start(otRectangle);
    Position(10, 10);
    DrNumeric::DrNumericNext();
    EXPECT_FALSE(Visible("NumEastingB"));
    EXPECT_TRUE(Visible("NumWidthB") && Visible("NumHeightB") && Visible("NumAngleB"));
    EXPECT_FALSE(Visible("NumNextBtn"));
    EXPECT_TRUE(Enabled("NumFinishBtn"));
    Start(otArea);
    Position(10, 10);
    DrNumeric::DrNumericNext();
    EXPECT_FALSE(Enabled("NumFinishBtn"));
    Position(20, 10);
    DrNumeric::DrNumericNext();
    EXPECT_TRUE(Enabled("NumFinishBtn"));
    // After the start the vector button swaps the position fields for length and angle.
    Modes(false, false, true);
    EXPECT_FALSE(Visible("NumEastingB"));
    EXPECT_TRUE(Visible("NumLenB") && Visible("NumAngleB"));
}

// For a point the angle has two meanings. With a length of 10 it is the direction of the offset
// and the symbol stays unturned; with a length of 0 it turns the symbol.
TEST_F(NumericDrawing, TheCasesOfTypedValues)
{
    const TPoint first{10 * Mm, 20 * Mm};
    struct Case {
        const char* what;
        uint8_t otp;
        bool clockwise;
        const char *length, *angle, *width, *height;
        std::vector<TPoint> coordinates;
        // In tenths of a degree, counter-clockwise positive: 45 typed gives 450, 30 typed
        // clockwise gives -300.
        int16_t ang;
    };
    const Case cases[] = {
        {"a vector north", otLine, false, "5", "0", "", "", {first, {first.x, first.y + 5 * Mm}}, 0},
        {"90 counter-clockwise: west", otLine, false, "5", "90", "", "", {first, {first.x - 5 * Mm, first.y}}, 0},
        {"90 clockwise: east", otLine, true, "5", "90", "", "", {first, {first.x + 5 * Mm, first.y}}, 0},
        {"a point 10 mm off at 45", otPoint, false, "10", "45", "", "", {Toward(first, 10 * Mm, 45)}, 0},
        {"a point turned by 45", otPoint, false, "0", "45", "", "", {first}, 450},
        {"a point turned clockwise", otPoint, true, "0", "30", "", "", {first}, -300},
        {"a rectangle -20 x 10",
         otRectangle,
         false,
         "",
         "0",
         "-20",
         "10",
         {{first.x - 20 * Mm, first.y}, first, {first.x, first.y + 10 * Mm}, {first.x - 20 * Mm, first.y + 10 * Mm}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.otp);
        Modes(false, c.clockwise, true);
        const uint32_t before = Live();
        Position(10, 20);
        // A point has no "Next", so all its fields are typed before "End". The other types must be
        // started first, because their size or vector is taken from the first position.
        if (c.otp == otPoint) {
            Type("NumLenB", QString::fromLatin1(c.length));
            Type("NumAngleB", QString::fromLatin1(c.angle));
        } else {
            DrNumeric::DrNumericNext();
            ASSERT_TRUE(DrNumeric::Started);
            Type("NumLenB", QString::fromLatin1(c.length));
            Type("NumAngleB", QString::fromLatin1(c.angle));
            Type("NumWidthB", QString::fromLatin1(c.width));
            Type("NumHeightB", QString::fromLatin1(c.height));
        }
        DrNumeric::DrNumericFinish();
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        // The path line is an object in the document too while drawing goes on, so a count of
        // exactly one more also shows that it was removed.
        ASSERT_EQ(Live(), before + 1);
        const TZelkObject o = Last();
        EXPECT_EQ(o.Otp, c.otp);
        EXPECT_EQ(int32_t(o.Sym), int32_t(Sym.SymNum));
        EXPECT_EQ(o.Ang, c.ang);
        ASSERT_EQ(o.GetNumberOfCoordinates(), c.coordinates.size());
        for (size_t i = 0; i < c.coordinates.size(); ++i)
            EXPECT_EQ(Bare(o.Poly[i]), c.coordinates[i]) << i;
        EXPECT_FALSE(PathLineLeft());
        EXPECT_FALSE(DrNumeric::Started);
        EXPECT_EQ(SingleSelectedObject, CurrentKmd->nIndex);
    }
}

// The sense is applied before the grid angle is added: 10 counter-clockwise gives 10 + 2 = 12, 10
// clockwise gives -10 + 2 = -8. Adding the grid first would give -12 in the second case.
TEST_F(NumericDrawing, GridAngleInMetreModeTurnsVectorsAndRectanglesInBothSenses)
{
    TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
    cs.MapScale = 10000;
    cs.IsRealWorldCord = true;
    cs.RealWorldAngle = 2;
    ToolbarNumericAddRealWorldAngle = true;
    struct Case {
        bool clockwise;
        double expected;   // degrees counter-clockwise from north
    };
    for (const Case& c : {Case{false, 12}, Case{true, -8}}) {
        SCOPED_TRACE(c.clockwise ? "clockwise" : "counter-clockwise");
        // A line: 50 m in the terrain are 5 mm on paper.
        Start(otLine);
        Modes(true, c.clockwise, true);
        Position(100, 200);
        DrNumeric::DrNumericNext();
        ASSERT_TRUE(DrNumeric::Started);
        // The start is read back from LMain, so the test does not depend on how terrain
        // coordinates are turned into map coordinates.
        const TPoint p0 = Bare(LMain.Poly[0]);
        Type("NumLenB", QStringLiteral("50"));
        Type("NumAngleB", QStringLiteral("10"));
        DrNumeric::DrNumericFinish();
        TZelkObject o = Last();
        ASSERT_EQ(o.nItem, 2u);
        const TPoint q = Bare(o.Poly[1]);
        // One whole coordinate of tolerance, because the stored end point is rounded.
        EXPECT_NEAR(q.x, Toward(p0, 5 * Mm, c.expected).x, 256);
        EXPECT_NEAR(q.y, Toward(p0, 5 * Mm, c.expected).y, 256);
        // A rectangle takes the sense before the grid, like every other type.
        Start(otRectangle);
        Modes(true, c.clockwise, false);
        Position(100, 200);
        DrNumeric::DrNumericNext();
        Type("NumWidthB", QStringLiteral("100"));
        Type("NumHeightB", QStringLiteral("50"));
        Type("NumAngleB", QStringLiteral("10"));
        DrNumeric::DrNumericFinish();
        o = Last();
        ASSERT_EQ(o.Otp, otRectangle);
        EXPECT_EQ(o.Ang, int16_t(std::lround(c.expected * 10)));
        // The angle of a rectangle tilts its base, so the direction from the first to the second
        // corner is compared directly, without the 90 degrees that Toward adds for vectors.
        const double side = Calc::GetLineAngle(Bare(o.Poly[0]), Bare(o.Poly[1])) * 180 / Pi;
        EXPECT_NEAR(side, c.expected, 0.05);
    }
}

// The entered points are kept twice, in LMain and in the path line stored under TempObjIndex. Each
// step must change both, or the line on the map would no longer show what "End" stores.
TEST_F(NumericDrawing, ClickFillsTheFieldsBackspaceTakesAPointBackAndUndoLeavesNoPathLine)
{
    Start(otArea);
    Modes(false, false, false);
    const uint32_t before = Live();
    Position(10, 20);
    DrNumeric::DrNumericNext();
    ASSERT_NE(DrNumeric::TempObjIndex, 0u);
    Position(30, 20);
    DrNumeric::DrNumericNext();
    Position(30, 40);
    DrNumeric::DrNumericNext();
    ASSERT_EQ(LMain.nItem, 3u);
    EXPECT_EQ(Stored(DrNumeric::TempObjIndex).nItem, 3u);
    // Backspace takes the last point back from the path line too.
    DrNumeric::DrNumericChar(8);
    EXPECT_EQ(LMain.nItem, 2u);
    EXPECT_EQ(Stored(DrNumeric::TempObjIndex).nItem, 2u);

    // A click in vector mode shows the way from the last point without adding one.
    Modes(false, false, true);
    // After the Backspace the last point is (30, 20) mm, so a click at (30, 25) is 5 mm due north:
    // length 5.00, angle 0.00.
    CursorPosMap = TPoint{30 * Mm, 25 * Mm};
    DrNumeric::DrNumericLDown();
    EXPECT_EQ(Field("NumLenB"), QStringLiteral("5.00"));
    EXPECT_EQ(Field("NumAngleB"), QStringLiteral("0.00"));
    EXPECT_EQ(LMain.nItem, 2u);
    // In position mode it fills the position.
    Modes(false, false, false);
    CursorPosMap = TPoint{12 * Mm, 34 * Mm};
    DrNumeric::DrNumericLDown();
    EXPECT_EQ(Field("NumEastingB"), QStringLiteral("12.00"));
    EXPECT_EQ(Field("NumNorthingB"), QStringLiteral("34.00"));

    // "End" adds that point and stores the area; undo takes it away, path line and all.
    DrNumeric::DrNumericFinish();
    ASSERT_EQ(Live(), before + 1);
    const TZelkObject area = Last();
    EXPECT_EQ(area.Otp, otArea);
    EXPECT_EQ(area.nItem, 3u);
    EXPECT_EQ(Bare(area.Poly[2]), (TPoint{12 * Mm, 34 * Mm}));
    EXPECT_FALSE(PathLineLeft());
    // One undo step must be enough, and it must not bring back the path line that was removed when
    // the area was stored.
    Undo::MakeUndo();
    EXPECT_EQ(Live(), before);
    EXPECT_FALSE(PathLineLeft());
}

// A refused field shows one message and leaves the state as it was. Closing the tool differs from
// "End": it does not insist on the pending field and keeps the points already entered, if there
// are enough for the type.
TEST_F(NumericDrawing, RefusedFieldsKeepTheObjectOpenAndClosingStoresWhatWasEntered)
{
    Start(otLine);
    Modes(false, false, true);
    const uint32_t before = Live();
    // Outside the drawing area: the message, nothing started.
    Position(2500, 0);
    DrNumeric::DrNumericNext();
    EXPECT_FALSE(DrNumeric::Started);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // The boxes shown are counted from the last reset, so the check after the refused "End" needs
    // a fresh count.
    ZelkTest::ResetBoxes();
    Position(10, 10);
    DrNumeric::DrNumericNext();
    Type("NumLenB", QStringLiteral("5"));
    Type("NumAngleB", QStringLiteral("0"));
    DrNumeric::DrNumericNext();
    ASSERT_EQ(LMain.nItem, 2u);
    // A field that is no number refuses "End": the object stays open.
    Type("NumLenB", QStringLiteral("abc"));
    DrNumeric::DrNumericFinish();
    EXPECT_TRUE(DrNumeric::Started);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // Closing the tool keeps the two points as a line and leaves no path line.
    Work::CloseWorkMode();
    EXPECT_FALSE(DrNumeric::Started);
    ASSERT_EQ(Live(), before + 1);
    EXPECT_EQ(Last().Otp, otLine);
    EXPECT_EQ(Last().nItem, 2u);
    EXPECT_FALSE(PathLineLeft());

    // One point only: closing drops it.
    Start(otLine);
    Modes(false, false, false);
    Position(10, 10);
    DrNumeric::DrNumericNext();
    Type("NumEastingB", QStringLiteral("x"));
    // A single point makes no line, so the count stays at the one object stored earlier in this
    // test.
    Work::CloseWorkMode();
    EXPECT_EQ(Live(), before + 1);
    EXPECT_FALSE(PathLineLeft());
}

// A lone minus has to stay, since it is how a negative number begins; 4x can never become a number
// and is emptied. A comma counts as the decimal sign: 12,5 mm times 25600 is 320000.
TEST_F(NumericDrawing, PositionFieldsAcceptAMinusAndEmptyWhatIsNoNumber)
{
    Start(otLine);
    Type("NumEastingB", QStringLiteral("-"));
    Type("NumNorthingB", QStringLiteral("5"));
    DrNumeric::DrNumericPositionChange();
    EXPECT_EQ(Field("NumEastingB"), QStringLiteral("-"));
    Type("NumEastingB", QStringLiteral("4x"));
    DrNumeric::DrNumericPositionChange();
    EXPECT_EQ(Field("NumEastingB"), QString());
    Type("NumEastingB", QStringLiteral("12,5"));
    DrNumeric::DrNumericPositionChange();
    EXPECT_EQ(DrNumeric::NumericPos, (TPoint{320000, 5 * Mm}));
    // The typed position has a mark on the map, which must go when the tool is closed.
    EXPECT_TRUE(EditSys::NumericMarked);
    Work::CloseWorkMode();
    EXPECT_FALSE(EditSys::NumericMarked);
}

TEST_F(NumericDrawing, FrameOverTheBackgroundAfterTheQuestion)
{
    AddLine(CurrentKmd, TPoint{0, 0}, TPoint{40 * Mm, 30 * Mm});
    Start(otRectangle);
    const uint32_t before = Live();
    // The answer is queued before the call because the question is asked and answered inside it.
    // Cancel must store nothing.
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    DrNumeric::DrNumericEntire();
    EXPECT_EQ(Live(), before);
    ZelkTest::QueueAnswers({Platform::IDOK});
    DrNumeric::DrNumericEntire();
    ASSERT_EQ(Live(), before + 1);
    const TZelkObject o = Last();
    EXPECT_EQ(o.Otp, otRectangle);
    ASSERT_EQ(o.nItem, 4u);
    // Corner 0 is the lower left and corner 2 the upper right. The frame may be larger than the
    // line's extent but not smaller, apart from one whole coordinate for rounding.
    EXPECT_LE(o.Poly[0].x, 0);
    EXPECT_GE(o.Poly[2].x, 40 * Mm - 256);
    EXPECT_GE(o.Poly[2].y, 30 * Mm - 256);
}

}
