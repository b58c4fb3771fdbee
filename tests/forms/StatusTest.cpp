/*
 * Drives the status bar functions against real controls and reads back the texts, widths and
 * colours they leave. The functions reach their controls, clock and document through program-wide
 * bindings, which the fixture sets before each test and clears after it; tests that bind their own
 * locals or change language strings undo that themselves. The document is a set of callbacks, so a
 * test can change its facts between two calls. Clock is moved by hand because temporary hints and
 * coordinates that follow too soon are dropped.
 */
#include <array>
#include <QComboBox>
#include <QPainter>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "languages/Strings.h"
#include "forms/PaintSafety.h"
#include "forms/Status.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"

namespace {

// An offscreen status bar with a clock the test moves by hand.
class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        // Far from every earlier test's clock, so no hint of theirs is recent.
        static qint64 base = 0;
        // The base is static and grows by 10,000,000 ms a test, while the fixture itself is built
        // anew each time.
        base += 10000000;
        Clock = base;
        Controls = std::make_unique<TStatusBarControls>(&Bar);
        // At 100 pixels a bar width reads as a percentage, which the expected widths below rely
        // on.
        Controls->ProgressB->setFixedWidth(100);
        SetStatusBarControls(Controls.get());
        ClearHintOnStatusBar();
        Status::SetTickSource([this] { return Clock; });
        Status::SetDocumentState({});
    }
    // Progress is closed while the controls are still bound. The tick source holds this fixture's
    // address, so it has to go before the fixture does.
    void TearDown() override {
        CloseProgress();
        SetStatusBarControls(nullptr);
        Status::SetTickSource({});
        Status::SetDocumentState({});
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    }
    QString Left() const { return Controls->LeftStatus->text(); }

    QStatusBar Bar;
    // Declared after Bar, so it is destroyed before the bar it was built on.
    std::unique_ptr<TStatusBarControls> Controls;
    qint64 Clock = 0;
};

// An open map without spot colours.
Status::TDocumentState OpenMap(double zoom, int viewMode) {
    // Callbacks not set here stay empty; tests that need cursor, edit object or hide facts add
    // them to the returned state.
    Status::TDocumentState state;
    state.MapIsOpen = [] { return true; };
    state.Zoom = [zoom] { return zoom; };
    state.ViewMode = [viewMode] { return viewMode; };
    state.HasSpotColors = [] { return false; };
    return state;
}

}  // namespace

TEST_F(StatusBarTest, HintsAreEscapedAndTemporaryHintsReturnToTheStoredOne) {
    ShowHintOnStatusBar("a<b & c");
    EXPECT_EQ(Left(), "a&lt;b &amp; c");
    Clock += 200;
    // The second argument is itself split at its semicolons, and each part fills the next
    // semicolon of the text.
    TempHintOnStatusBar("Done ; of ;", "3;7");
    EXPECT_EQ(Left(), "Done 3 of 7");
    ClearTempHintOnStatusBar();
    EXPECT_EQ(Left(), "a&lt;b &amp; c");
    RightTempHintOnStatusBar("'x'");
    EXPECT_EQ(Controls->RightStatus->text(), "&apos;x&apos;");
    ClearRightTempHintOnStatusBar();
    EXPECT_EQ(Controls->RightStatus->text(), "");
}

TEST_F(StatusBarTest, TemporaryHintsWithin100msAreDropped) {
    // The advance is in milliseconds since the step before. A dropped hint does not restart the
    // wait: "four" comes 1 ms after "three" but 101 ms after "one", the last hint shown, and so
    // appears.
    struct Step { qint64 advance; const char* text; const char* shown; };
    const Step steps[] = {
        {200, "one", "one"}, {50, "two", "one"}, {50, "three", "one"},   // 100 ms exactly: still dropped
        {1, "four", "four"}, {101, "five", "five"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        Clock += s.advance;
        TempHintOnStatusBar(s.text);
        EXPECT_EQ(Left(), s.shown);
    }
}

TEST_F(StatusBarTest, ProgressShowsTheCounterAtEachStepAndTheLastPosition) {
    // The total is 35 and the counter step 10; the final true puts the s_PressEsc text in the
    // right panel.
    ShowProgressOnStatusBar("Work", "Done ;", 35, 10, true);
    EXPECT_EQ(Left(), "Work...");
    EXPECT_EQ(Controls->RightStatus->text(), s_PressEsc);
    EXPECT_FALSE(Controls->ProgressB->isHidden());
    std::vector<QString> shown;
    for (int i = 0; i <= 35; ++i) {
        Clock += 25;   // 250 ms between multiples of 10
        const QString before = Left();
        Progress(i, i);
        // Only changes are collected, so positions that leave the hint alone add nothing. 35 is no
        // multiple of 10 but is shown as the last position, 125 ms after 30.
        if (Left() != before)
            shown.push_back(Left());
    }
    // 0 comes 25 ms after the caption: dropped by the 100 ms rule.
    EXPECT_EQ(shown, (std::vector<QString>{"Done 10", "Done 20", "Done 30", "Done 35"}));
    CloseProgress();
    EXPECT_TRUE(Controls->ProgressB->isHidden());
    EXPECT_EQ(Left(), "");
}

TEST_F(StatusBarTest, ProgressPutsTheCounterAfterALabelWithoutItsPlace) {
    const struct {
        const char* label;
        const char* shown;
    } cases[] = {
        {"Background map: Lines read", "Background map: Lines read 7017"},
        {"Checking: ", "Checking: 7017"},
        {" ; Object merged...", " 7017 Object merged..."},
    };
    // A label without a semicolon gets the counter at its end, with a space put between only if
    // the label does not already end in one. A semicolon is replaced where it stands, even if the
    // label begins with a space.
    for (const auto& c : cases) {
        ShowProgressOnStatusBar("Work", c.label, 8000, 1, false);
        Clock += 200;
        Progress(7017, 7017);
        EXPECT_EQ(Left(), c.shown) << c.label;
        CloseProgress();
    }
}

TEST_F(StatusBarTest, ProgressShowsARepeatedCounterOnce) {
    ShowProgressOnStatusBar("Work", "Done ;", 5, 1, false);
    Clock += 200;
    Progress(5, 5);
    EXPECT_EQ(Left(), "Done 5");
    // The panel is overwritten from outside, so a second write of "Done 5" would show. The clock
    // then moves 200 ms, which rules out the 100 ms limit as the reason why nothing is written.
    Controls->LeftStatus->setText("other");
    Clock += 200;
    Progress(5, 5);
    EXPECT_EQ(Left(), "other");
}

TEST_F(StatusBarTest, ProgressRedrawsTheBarOnlyWhenItsWidthChanges) {
    ShowProgressOnStatusBar("Work", "", 1000, 1, false);
    // Redraws is a running count, so only the difference from here is compared.
    const int atStart = Controls->ProgressB->Redraws();
    for (int i = 0; i <= 1000; ++i)
        Progress(i, i);
    // 1001 positions fall on 100 pixels: position 0 keeps the width at 0, and each width from 1 to
    // 100 is then reached once, which makes 100 redraws.
    EXPECT_EQ(Controls->ProgressB->Redraws() - atStart, 100);
    EXPECT_EQ(Controls->ProgressB->BarWidth(), 100);

    struct Case { int total, position, width; };
    // 1 of 8 is 12.5 pixels and rounds down to 12, while 3 of 8 is 37.5 and rounds up to 38.
    // Position 9 of 8 is held at the full 100.
    const Case cases[] = {{8, 1, 12}, {8, 3, 38}, {8, 4, 50}, {8, 9, 100}, {3, 1, 33}};   // halves to even
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        ShowProgressOnStatusBar("Work", "", c.total, 1, false);
        Progress(c.position, c.position);
        EXPECT_EQ(Controls->ProgressB->BarWidth(), c.width);
    }
    ShowProgressOnStatusBar("Work", "", 0, 1, false);   // no total: no bar
    const int before = Controls->ProgressB->Redraws();
    Progress(5, 5);
    EXPECT_EQ(Controls->ProgressB->Redraws(), before);
}

// Work of no known length: a quarter-wide block runs to and fro an eighth of
// its room a step, the counter in the hint; a bar of known length ends it.
TEST_F(StatusBarTest, ABusyBarRunsToAndFro) {
    // A total of -1 asks for the busy bar, unlike 0, which gives no bar at all.
    ShowProgressOnStatusBar("Run", "Run (; s)", -1, 1, true);
    struct Case { int step, left; };
    // The block is 25 wide, which leaves 75 of room, and a step is 75 / 8 cut to 9 pixels. Step 8
    // stands at 72; step 9 would be at 81, past the end, so it turns back to 150 - 81 = 69. Step
    // 17 comes to 153, and 153 - 150 = 3 starts the next run.
    for (const Case c : {Case{0, 0}, Case{1, 9}, Case{8, 72}, Case{9, 69}, Case{16, 6}, Case{17, 3}}) {
        SCOPED_TRACE(c.step);
        Clock += 200;
        // The first argument is the counter for the hint and the second moves the block, so the
        // text stays at 3 while the block runs.
        Progress(3, c.step);
        EXPECT_EQ(Controls->ProgressB->BusyLeft(), c.left);
        EXPECT_EQ(Controls->ProgressB->BarWidth(), 25);
    }
    EXPECT_EQ(Left(), "Run (3 s)");
    ShowProgressOnStatusBar("Work", "", 10, 1, false);
    Progress(5, 5);
    // -1 says that no busy block is shown.
    EXPECT_EQ(Controls->ProgressB->BusyLeft(), -1);
    EXPECT_EQ(Controls->ProgressB->BarWidth(), 50);
    CloseProgress();
}

TEST_F(StatusBarTest, EscapeAbortsOnlyWhileProgressRuns) {
    // Starts true so that the clearing by ShowProgressOnStatusBar can be seen.
    bool userAbort = true;   // the program's flag, as its owner keeps it
    Status::BindUserAbort([&](bool v) { userAbort = v; });
    // The keys go to a label that has nothing to do with the status bar, so Escape has to be
    // caught whichever widget receives it.
    QLabel target;
    ShowProgressOnStatusBar("Work", "", 10, 1, true);
    EXPECT_FALSE(userAbort);   // cleared at the start
    QTest::keyClick(&target, Qt::Key_A);
    EXPECT_FALSE(userAbort);
    QTest::keyClick(&target, Qt::Key_Escape);
    EXPECT_TRUE(userAbort);
    CloseProgress();
    userAbort = false;
    QTest::keyClick(&target, Qt::Key_Escape);
    EXPECT_FALSE(userAbort);
    // The bound function refers to the local flag, so it must not outlive this test.
    Status::BindUserAbort({});
}

TEST_F(StatusBarTest, PanelsNeedAnOpenMap) {
    // Without an open map the call has to leave the panel as it is, not clear it; the marker text
    // tells the two apart.
    Controls->ZoomStatus->setText("keep");
    ShowZoomOnStatusBar();
    EXPECT_EQ(Controls->ZoomStatus->text(), "keep");
    Status::SetDocumentState(OpenMap(2.5, 2));
    ShowZoomOnStatusBar();
    EXPECT_EQ(Controls->ZoomStatus->text(), Status::ZoomText(2.5));
}

TEST(StatusZoomText, DecimalsFollowTheSize) {
    struct Case { double zoom; QString expected; };
    // From 10 up there are no decimals, from 1 up one, and below 1 two. The limit is compared with
    // the unrounded zoom, so 9.96 still gets one decimal.
    const Case cases[] = {
        {12.3, FloatToFixedStr(12.3, 0) + "X"}, {10, FloatToFixedStr(10.0, 0) + "X"},
        {9.96, FloatToFixedStr(9.96, 1) + "X"}, {1, FloatToFixedStr(1.0, 1) + "X"},
        {0.5, FloatToFixedStr(0.5, 2) + "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(Status::ZoomText(c.zoom), c.expected);
    }
}

TEST_F(StatusBarTest, ViewModeBoxKeepsTheSelectedMode) {
    Status::SetDocumentState(OpenMap(1.0, 2));
    UpdateViewstatusComboBox();
    ShowViewModeOnStatusBar();
    QComboBox* box = Controls->ViewStatusCb;
    EXPECT_EQ(box->count(), 3);   // no spot colours: no spot-colour mode
    // The row is not the mode: mode 2 sits at index 1, so code that needs the mode has to read the
    // item's data.
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(box->currentData().toInt(), 2);
    // Filling the list again must not lose the selection.
    UpdateViewstatusComboBox();
    EXPECT_EQ(box->currentIndex(), 1);
    ClearStatusBar();
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_FALSE(box->isEnabled());
}

namespace {
using TRecent = std::array<QString, Status::kRecentFileCount>;
QStringList Listed(const TRecent& files) { return QStringList(files.begin(), files.end()); }
}  // namespace

TEST(RecentFiles, KeepFiftyNamesMostRecentFirst) {
    TRecent files;
    // 51 names go into 50 places, each new one at the front, so the first one added drops off the
    // end.
    for (int i = 0; i < 51; ++i)
        Status::AddToRecentFiles(files, QString("/maps/%1.kmd").arg(i));
    EXPECT_EQ(files.front(), "/maps/50.kmd");
    EXPECT_EQ(files.back(), "/maps/1.kmd");   // the oldest, 0, is gone

    const TRecent before = files;
    // A name already listed moves to the front and the others keep their order: before[7] is
    // "/maps/43.kmd", and the seven names ahead of it each move down one place.
    Status::AddToRecentFiles(files, before[7]);
    EXPECT_EQ(files[0], before[7]);
    QStringList others = Listed(before);
    others.removeAt(7);
    EXPECT_EQ(Listed(files).mid(1), others);

    Status::AddToRecentFiles(files, "");   // ignored
    EXPECT_EQ(files[0], before[7]);
    Status::RemoveFromRecentFiles(files, before[0]);
    EXPECT_FALSE(Listed(files).contains(before[0]));
    // Removing a name closes the gap and leaves an empty string in the last place.
    EXPECT_EQ(files.back(), "");
}

TEST(RecentFiles, CompareNamesExactly) {
    // The list starts with a duplicate and with names that differ only in case. Adding "/m/a.kmd"
    // removes neither "/m/A.kmd"; adding "/m/A.kmd" afterwards removes both and leaves one at the
    // front.
    TRecent files{"/m/A.kmd", "/m/b.kmd", "/m/A.kmd"};
    Status::AddToRecentFiles(files, "/m/a.kmd");
    EXPECT_EQ(Listed(files).mid(0, 4), (QStringList{"/m/a.kmd", "/m/A.kmd", "/m/b.kmd", "/m/A.kmd"}));
    Status::AddToRecentFiles(files, "/m/A.kmd");   // every equal entry goes
    EXPECT_EQ(Listed(files).mid(0, 4), (QStringList{"/m/A.kmd", "/m/a.kmd", "/m/b.kmd", ""}));
}

TEST(RecentFiles, TheBoundListIsTheOneKept) {
    QString histFile[Status::kRecentFileCount];   // as the settings keep it
    Status::BindRecentFiles(Status::TRecentFiles(histFile));
    AddToRecentFiles("/m/x.kmd");
    // Unbound before the checks, since histFile is a local array. The name stays in histFile, and
    // RecentFiles then gives a different list.
    Status::BindRecentFiles(std::nullopt);
    EXPECT_EQ(histFile[0], "/m/x.kmd");
    EXPECT_NE(Status::RecentFiles()[0], "/m/x.kmd");
}

TEST(HideStatus, CellStatesFollowTheDocument) {
    using Status::THideFacts;
    // The states are 0 for shown, 1 for partly shown, 2 for hidden and 3 for nothing there to show
    // or hide.
    struct Case { const char* what; int cell; THideFacts facts; int state; };
    auto with = [](auto change) {
        THideFacts f;
        change(f);
        return f;
    };
    // For background maps and symbols, having none outranks being hidden: the hidden flag without
    // a map gives 3, and with one map 2. A symbol check that failed, -1, counts as partly hidden,
    // so the cell claims neither extreme.
    const Case cases[] = {
        {"layout all visible", 0, with([](THideFacts& f) { f.LayoutObjects = f.VisibleLayoutObjects = 4; }), 0},
        {"layout partly", 0, with([](THideFacts& f) { f.LayoutObjects = 4; f.VisibleLayoutObjects = 3; }), 1},
        {"layout hidden", 0, with([](THideFacts& f) { f.LayoutHidden = true; }), 2},
        {"map hidden", 1, with([](THideFacts& f) { f.MapHidden = true; }), 2},
        {"no background maps", 2, with([](THideFacts& f) { f.BackgroundMapsHidden = true; }), 3},
        {"background hidden", 2, with([](THideFacts& f) { f.BackgroundMaps = 1; f.BackgroundMapsHidden = true; }), 2},
        {"no symbols", 4, with([](THideFacts& f) { f.SymbolsHiddenShown = 2; }), 3},
        {"some symbols hidden", 4, with([](THideFacts& f) { f.Symbols = 9; f.SymbolsHiddenShown = 1; }), 1},
        {"symbols all hidden", 4, with([](THideFacts& f) { f.Symbols = 9; f.SymbolsHiddenShown = 2; }), 2},
        {"symbol check failed", 4, with([](THideFacts& f) { f.Symbols = 9; f.SymbolsHiddenShown = -1; }), 1},
        {"unsymbolized hidden", 5, with([](THideFacts& f) { f.UnsymbolizedObjects = 2; f.DisplayFieldI = 2; }), 2},
        {"graphic shown", 6, with([](THideFacts& f) { f.GraphicObjects = 2; f.DisplayFieldJ = 1; }), 0},
        {"no images", 7, THideFacts{}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Status::HideStateOfCell(c.cell, c.facts), c.state);
    }
    // Cells are 16 wide, but column 3 moves the later ones on by only the third argument, 3. Cell
    // 4 thus starts at 3 × 16 + 3 = 51 and cell 7 at 6 × 16 + 3 = 99.
    EXPECT_EQ(Status::HideStatusCellRect(2, 16, 3), QRect(32, 0, 16, 16));
    EXPECT_EQ(Status::HideStatusCellRect(3, 16, 3), QRect(48, 0, 16, 16));
    EXPECT_EQ(Status::HideStatusCellRect(4, 16, 3), QRect(51, 0, 16, 16));
    EXPECT_EQ(Status::HideStatusCellRect(7, 16, 3), QRect(99, 0, 16, 16));
}

TEST_F(StatusBarTest, HideStatusHintNamesTheCellAndItsState) {
    const QString hidden = s_Hidden, map = s_MapMenu;
    s_Hidden = "hidden";
    s_MapMenu = "Map";
    // The hint names are loaded from the language strings, so this has to follow each change of
    // them, also the restoring at the end.
    LoadStatusHintArray();
    Status::THideFacts facts;
    facts.MapHidden = true;
    Status::TDocumentState state = OpenMap(1.0, 0);
    state.HideFacts = [facts] { return facts; };
    Status::SetDocumentState(state);
    QImage image(16, 16, QImage::Format_RGB32);
    QPainter p(&image);
    // Painting a cell works out its state, so it comes before the hint that reports it.
    HideStatusGridUpdate(p, 1, QRect(0, 0, 16, 16));
    EXPECT_EQ(GetHideStatusHint(1), "Map: hidden");
    s_Hidden = hidden;
    s_MapMenu = map;
    LoadStatusHintArray();
}

// The hide cells count the document's objects: while long work shows its
// progress they keep the state they had and count nothing (a large map's
// check repainted them at every step), and its end counts them anew.
TEST_F(StatusBarTest, HideCellsKeepTheirStateWhileProgressIsShown) {
    // The states are shared by the whole program and outlive the test, so they are put back at the
    // end.
    const std::array<int, 8> kept = Status::HideStates();
    int asked = 0;
    Status::THideFacts facts;
    facts.UnsymbolizedObjects = 5;
    Status::TDocumentState state = OpenMap(1.0, 0);
    // Holds facts by reference, so the later change to it is what the next count would see.
    state.HideFacts = [&] {
        ++asked;
        return facts;
    };
    Status::SetDocumentState(state);
    QImage image(16, 16, QImage::Format_RGB32);
    QPainter p(&image);
    const QRect cell(0, 0, 16, 16);
    HideStatusGridUpdate(p, 5, cell);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Status::HideStates()[5], 0);

    ShowProgressOnStatusBar("Checking", "Checking: ", 100, 1, true);
    // With no objects left a fresh count would give state 3. Three repaints still show 0 and ask
    // for nothing, because progress is shown.
    facts.UnsymbolizedObjects = 0;
    for (int i = 0; i < 3; ++i)
        HideStatusGridUpdate(p, 5, cell);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Status::HideStates()[5], 0);

    CloseProgress();
    HideStatusGridUpdate(p, 5, cell);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Status::HideStates()[5], 3);
    Status::HideStates() = kept;
}

TEST_F(StatusBarTest, CoordinatesShowMillimetresOrRealWorldAndGeographicPosition) {
    // The status bar keeps a pointer to this variable and writes to it as well, so it is unbound
    // before the test returns.
    int geographicFormat = 1;
    Status::BindGeographicDisplayFormat(&geographicFormat);
    Status::TCursorState cursor;
    cursor.MmX = 12.345;
    cursor.MmY = -3.5;
    cursor.RealX = 600123.25;
    cursor.RealY = 5200456.5;
    cursor.RealDecimals = 1;
    cursor.CooSystemDefined = true;
    bool converts = true;
    Status::TDocumentState state;
    state.MapIsOpen = [] { return true; };
    state.Cursor = [&] { return std::optional(cursor); };
    state.ToWgs84 = [&](double, double, double& lat, double& lon) {
        lat = 46.5;
        lon = -7.25;
        return converts;
    };
    Status::SetDocumentState(state);
    QLabel* panel = Controls->CenterStatus;
    // Each call moves the clock past the 100 ms limit, so the panel takes the new text.
    auto show = [&] {
        Clock += 200;
        ShowCoordsOnStatusBar();
        return panel->text();
    };

    // No real-world coordinates: millimetres with 2 decimals, no geography.
    EXPECT_EQ(show(), FloatToNumberStr(12.345, 2) + "   " + FloatToNumberStr(-3.5, 2));
    cursor.HasRealWorld = true;
    cursor.Height = 412.0;
    const QString real = FloatToNumberStr(600123.25, 1) + "   " + FloatToNumberStr(5200456.5, 1) + "   (" +
                         FloatToNumberStr(412.0, 1) + ")";
    // The sign of the longitude becomes a letter: -7.25 is shown as 7.25 with W. The height uses
    // the same number of decimals as the coordinates.
    EXPECT_EQ(show(), real + "  /  " + FloatToFixedStr(46.5, 7) + "N  " + FloatToFixedStr(7.25, 7) + "W");
    EXPECT_EQ(panel->width(), Controls->DpiAwarePx340);
    geographicFormat = 3;
    EXPECT_TRUE(show().endsWith("W"));
    EXPECT_EQ(panel->width(), Controls->DpiAwarePx380);
    // Within 100 ms nothing changes.
    cursor.HasRealWorld = false;
    // Called without moving the clock: millimetres would be due now, but the old text with its W
    // stays.
    ShowCoordsOnStatusBar();
    EXPECT_TRUE(panel->text().endsWith("W"));
    // A failed conversion turns the geographic display off for good.
    cursor.HasRealWorld = true;
    converts = false;
    EXPECT_EQ(show(), real);
    EXPECT_EQ(geographicFormat, 0);
    // The conversion works again, but the failure has set the format to 0, so the position stays
    // off and the panel takes its narrow width.
    converts = true;
    EXPECT_EQ(show(), real);
    EXPECT_EQ(panel->width(), Controls->DpiAwarePx200);
    Status::BindGeographicDisplayFormat(nullptr);
}

namespace {
// A document whose edit object the test sets; the measuring answers with a
// fixed text, 12.5 mm and 3.2 mm².
struct TEditedMap {
    // The callbacks in State read these members through this, so a test can change them after
    // setting the document state without setting it again. The struct has to stay where it is
    // while that state is used.
    Status::TEditObjectInfo Object;
    bool CheckApplies = false;
    bool Meets = true;
    // Stays at -1 until the check is called, which shows whether it ran and with which value.
    int Dimension = -1;
    Status::TDocumentState State() {
        Status::TDocumentState s = OpenMap(1.0, 0);
        s.EditObject = [this] { return std::optional(Object); };
        s.LengthOrArea = [](bool, int, double& length, double& area) {
            length = 12.5;
            area = 3.2;
            return QString("len");
        };
        s.HeightText = [] { return QString("h=5 m"); };
        s.MinimumDimensionCheckApplies = [this] { return CheckApplies; };
        s.CheckMinimumDimensionLiveMode = [this](int dimension, int& undershoot) {
            Dimension = dimension;
            // Filled in whether or not the check passes; the hint uses it only on failure.
            undershoot = 80;
            return Meets;
        };
        return s;
    }
};
}  // namespace

TEST_F(StatusBarTest, SymbolHintDescribesTheEditObject) {
    const QString undefined = s_Undefined, graphic = s_GraphicObject, unknown = s_UnknownSymbol,
                  layout = s_LayoutObject, thematic = s_ThematicObject;
    s_Undefined = "Undefined";
    s_GraphicObject = "Graphic object";
    s_UnknownSymbol = "Unknown symbol";
    s_LayoutObject = "Layout object";
    s_ThematicObject = "Thematic object";
    TEditedMap map;
    Status::SetDocumentState(map.State());
    struct Case { const char* what; Status::TEditObjectInfo object; const char* hint; };
    // Symbol numbers hold three decimals: 101005 is shown as 101.005. The negative numbers here
    // stand for objects without a symbol of their own, and these get a text in place of a number.
    auto object = [](int32_t sym, int otp, auto change) {
        Status::TEditObjectInfo o;
        o.Sym = sym;
        o.Otp = otp;
        change(o);
        return o;
    };
    auto none = [](Status::TEditObjectInfo&) {};
    // Length and height are left out for a line of 500,000 coordinates or an area of 20,000. An
    // import layer entry counts only up to its tab. Object strings are split at tabs: the first
    // field has no letter, and each later one starts with a letter that tells its meaning, so
    // "\tn3\tcRoute<A>" has an empty first field, then 3 and the name.
    const Case cases[] = {
        {"symbol with description", object(101005, 1, [](auto& o) { o.DocumentHasSymbol = true; o.SymbolDescription = "Contour"; }),
         "101.005 Contour"},
        {"unknown symbol", object(101005, 1, none), "101.005 Unknown symbol"},
        {"line with length and height", object(102000, 2, [](auto& o) { o.CoordCount = 10; o.HasHeight = true; }),
         "102.000 Unknown symbol  |  len  |  h=5 m"},
        {"very long line", object(102000, 2, [](auto& o) { o.CoordCount = 500000; }), "102.000 Unknown symbol"},
        {"large area", object(401000, 3, [](auto& o) { o.CoordCount = 20000; }), "401.000 Unknown symbol"},
        {"no symbol, no layer", object(-1, 1, none), "Undefined"},
        {"no symbol, import layer", object(-1, 1, [](auto& o) { o.ImportLayerEntry = "roads\tx1"; }), "roads"},
        {"graphic", object(-2, 1, none), "Graphic object"},
        {"layout in a layer", object(-4, 7, [](auto& o) { o.ImportLayerEntry = "frame"; }), "Layout object (frame)"},
        {"thematic", object(-5, 1, [](auto& o) { o.ObjectString = "7\td2.5\tfa;b"; }),
         "Thematic object: common id=7, value=2.5, subvalues=a;b"},
        {"course route", object(704000, 2, [](auto& o) { o.CourseRouteObject = true; o.ObjectString = "\tn3\tcRoute<A>"; }),
         "704.000 Unknown symbol 3: Route&lt;A&gt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map.Object = c.object;
        // The clock stands still through the loop, yet each hint appears: the 100 ms limit does
        // not hold for symbol hints.
        SymbolHintOnStatusBar();
        EXPECT_EQ(Left(), QString::fromUtf8(c.hint));
    }
    s_Undefined = undefined;
    s_GraphicObject = graphic;
    s_UnknownSymbol = unknown;
    s_LayoutObject = layout;
    s_ThematicObject = thematic;
}

TEST_F(StatusBarTest, LengthHintShowsTheMinimumDimensionCheck) {
    TEditedMap map;
    Status::SetDocumentState(map.State());
    map.Object.Otp = 2;
    EXPECT_EQ(GetObjectLengthOrAreaAsStringAndCheckMinimumDimensions(true, 2), "len");
    EXPECT_EQ(Status::HintColor(), Status::THintColor::Normal);
    EXPECT_EQ(map.Dimension, -1);   // the check does not apply

    map.CheckApplies = true;
    EXPECT_EQ(GetObjectLengthOrAreaAsStringAndCheckMinimumDimensions(true, 2), "len");
    EXPECT_EQ(Status::HintColor(), Status::THintColor::Passed);
    // 12.5 mm is passed as a whole number, 1250; the area of 3.2 mm² further down becomes 32000.
    EXPECT_EQ(map.Dimension, 1250);   // length × 100
    map.Meets = false;
    EXPECT_EQ(GetObjectLengthOrAreaAsStringAndCheckMinimumDimensions(true, 2), "len  (80%)");
    EXPECT_EQ(Status::HintColor(), Status::THintColor::Failed);
    map.Object.Otp = 3;
    map.Meets = true;
    GetObjectLengthOrAreaAsStringAndCheckMinimumDimensions(true, 3);
    EXPECT_EQ(map.Dimension, 32000);   // area × 10,000
    map.Object.Otp = 1;   // any other type fails
    // Meets is still true here, so the failure comes from the object type alone, and it counts as
    // a full 100% and not the 80 of the callback.
    EXPECT_EQ(GetObjectLengthOrAreaAsStringAndCheckMinimumDimensions(true, 1), "len  (100%)");
    Clock += 200;
    ShowLengthAndAreaOnStatusBar(true, 1);
    EXPECT_EQ(Left(), "len  (100%)");
    // A plain hint also takes back the colour that the failed check left.
    ShowHintOnStatusBar("plain");
    EXPECT_EQ(Status::HintColor(), Status::THintColor::Normal);
}

namespace {

// The painter warnings Qt gives while a window's paint is broken.
std::vector<QString>& PainterWarnings() {
    // Kept in a function's static because Qt takes the message handler as a plain function
    // pointer, so the lambda given to it cannot capture a local list.
    static std::vector<QString> warnings;
    return warnings;
}

// A widget of the status bar's window whose paint writes to the bar, as a
// cell of the symbol box once did, and paints on afterwards.
class TWritingBox : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> Write;
    int Painted = 0;
    bool InPaint = false;

protected:
    void paintEvent(QPaintEvent*) override {
        InPaint = true;
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // Called while p is still active on this widget. The fill after it would draw warnings
        // from Qt if the write had disturbed the paint.
        if (Write)
            Write();
        p.fillRect(rect().adjusted(2, 2, -2, -2), Qt::blue);
        ++Painted;
        InPaint = false;
    }
};

}  // namespace

// Writing to the status bar from a paint of its own window repaints nothing
// during that paint: the panels take the texts and paint after it.
TEST(StatusBarInPaint, PanelsOfThePaintingWindowPaintAfterThePaint) {
    PainterWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(QLatin1String("active painter")) || m.contains(QLatin1String("QBackingStore")) ||
            m.contains(QLatin1String("QPainter")))
            PainterWarnings().push_back(m);
    });
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new TWritingBox(&window);
    box->setMinimumSize(60, 40);
    auto* bar = new QStatusBar(&window);
    layout->addWidget(box);
    layout->addWidget(bar);
    TStatusBarControls controls(bar);
    SetStatusBarControls(&controls);
    int panelPaints = 0, paintsInsideTheBox = 0;
    struct TCount : QObject {
        std::function<void()> OnPaint;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                OnPaint();
            // Returning false lets the panel go on and paint; the filter only counts.
            return false;
        }
    } count;
    count.OnPaint = [&] {
        ++panelPaints;
        if (box->InPaint)
            ++paintsInsideTheBox;
    };
    controls.RightStatus->installEventFilter(&count);
    controls.LeftStatus->installEventFilter(&count);
    int step = 0;
    // Runs a whole progress cycle and two hints inside the box's paint. The growing step gives the
    // right panel a new text each time, so it has a reason to repaint.
    box->Write = [&] {
        EXPECT_TRUE(PaintSafety::WindowIsPainting(bar));
        ShowProgressOnStatusBar(QStringLiteral("Work"), QString(), 10, 1, false);
        Progress(5, 5);
        CloseProgress();
        ShowSymbolInfoOnStatusBar(QStringLiteral("101.0 Contour") + QString::number(++step));
        ShowHintOnStatusBar(QStringLiteral("hint"));
    };
    window.resize(300, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 3; ++i) {
        box->update();
        QCoreApplication::processEvents();
    }
    // The box stops writing, and the rounds that follow give the panels' postponed paints time to
    // run.
    box->Write = nullptr;
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // Not an exact count, since Qt may merge several updates into one paint.
    EXPECT_GE(box->Painted, 1);
    EXPECT_FALSE(PaintSafety::WindowIsPainting(bar));
    EXPECT_EQ(controls.RightStatus->text(), QStringLiteral("101.0 Contour") + QString::number(step));
    EXPECT_EQ(controls.LeftStatus->text(), QStringLiteral("hint"));
    // Without this the next check would also pass if the panels had never painted at all.
    EXPECT_GT(panelPaints, 0);
    EXPECT_EQ(paintsInsideTheBox, 0);
    // The streamed text is evaluated only when the check fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(PainterWarnings().empty()) << PainterWarnings().front().toStdString();
    // The controls are local to this test, which has no fixture to unbind them.
    SetStatusBarControls(nullptr);
    qInstallMessageHandler(previous);
}
