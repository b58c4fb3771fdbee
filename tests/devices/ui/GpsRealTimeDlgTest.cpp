// The real-time GPS on an offscreen work window: the mark and the tail that
// the model's positions put on the edit surface, after a repaint too, and the
// panel's values.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>

#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "devices/GpsRealTime.h"
#include "devices/GpsRecording.h"
#include "devices/ui/GpsRealTimeDlg.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/Symbols.h"
#include "window/WorkModes.h"
#include "tools/FeatureMarks.h"

namespace {

using ZelkTest::Mm;
using GpsRealTime::RealTimeData;

// Feeds positions to the real-time model and compares pixels of the work window before and after.
// Walk sends five positions to the model, the installed view draws them, and Surface grabs the
// result as an independent image. The display switches are globals: SetUp forces known values and
// TearDown restores the ones held in Saved. The later tests use the same walk to record a line,
// then check the grid question and the panel's labels.
class GpsRealTimeView : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override {
        TWorkWindowFixture::SetUp();
        GpsRealTime::ResetRealTimeData();
        InstallGpsRealTimeView();
        RealTime = true;
        GpsPositionsShowTail = true;
        GpsPositionsCutTailByLength = false;
        GpsMovingMap = false;
        Filter = false;
        MarkColor = 0x000000FF;   // red: the tail is drawn in the mark colour
        GpsRealTime::Fix.GpsError = GpsOk;
    }
    void TearDown() override {
        UninstallGpsRealTimeView();
        GpsRealTime::ResetRealTimeData();
        EditSys::GpsMarked = false;
        RealTime = Saved.RealTime;
        GpsPositionsShowTail = Saved.Tail;
        GpsPositionsCutTailByLength = Saved.Cut;
        GpsMovingMap = Saved.Moving;
        Filter = Saved.Filter;
        MarkColor = Saved.Mark;
        TWorkWindowFixture::TearDown();
    }
    // The edit DC is released before the image is read, and copy() makes a deep copy, so later
    // drawing does not change a grab already taken.
    QImage Surface() {
        Work::ReleaseEditDC();
        return Child->WorkWin->Image.copy();
    }
    // The grid position of a window pixel.
    TFPoint Ground(QPoint p) { return Zelk2RealWorld(Map(p)); }
    // The mask drops the alpha byte. Exact red alone counts, so a pixel blended with the map is
    // left out.
    static int RedPixels(const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
        return n;
    }
    // Takes five steps along the middle row, from a quarter of the width in steps of a tenth: a
    // window 800 wide gives x = 200, 280, 360, 440 and 520. Starting from pixels and converting to
    // grid positions keeps the walk inside the view whatever the map's scale is.
    void Walk() {
        const int w = Child->WorkWin->width(), h = Child->WorkWin->height();
        for (int i = 0; i < 5; ++i) {
            const TFPoint g = Ground(QPoint(w / 4 + i * w / 10, h / 2));
            RealTimeData().UpdateGpsMark(g.x, g.y, 0);
            RealTimeData().UpdateGpsTail(g.x, g.y);
        }
    }
    // The initializers run when the fixture is constructed, before SetUp overwrites the globals.
    // The :: is needed where a member has the global's name, because the plain name would read the
    // member itself.
    struct {
        bool RealTime = ::RealTime, Tail = GpsPositionsShowTail, Cut = GpsPositionsCutTailByLength,
             Moving = GpsMovingMap, Filter = ::Filter;
        int32_t Mark = MarkColor;
    } Saved;
};

}

TEST_F(GpsRealTimeView, AGrabShowsMarkAndTailAlsoAfterARepaint) {
    const QImage clean = Surface();
    Walk();
    ASSERT_EQ(RealTimeData().Tail.size(), 5u);
    ASSERT_TRUE(EditSys::GpsMarked);
    const QImage walked = Surface();
    // The screen point is in logical pixels while pixel() counts device pixels, hence the factor.
    const QPoint mark = Zelk2ScreenPoint(RealTimeData().GpsPoint) * Child->WorkWin->Image.devicePixelRatio();
    EXPECT_NE(walked.pixel(mark + QPoint(4, 0)), clean.pixel(mark + QPoint(4, 0)));
    // The walk covers 4/10 of the width, so a tail without gaps passes the limit of a third: about
    // 320 pixels against 266 at width 800.
    EXPECT_GT(RedPixels(walked), Child->WorkWin->width() / 3);
    // A repaint puts both back.
    Child->WorkWin->Invalidate(Child->WorkWin->rect());
    Settle();
    const QImage repainted = Surface();
    EXPECT_NE(repainted.pixel(mark + QPoint(4, 0)), clean.pixel(mark + QPoint(4, 0)));
    EXPECT_GT(RedPixels(repainted), Child->WorkWin->width() / 3);
    // The source stops and the tail goes off: the next repaint shows the map alone.
    RealTimeData().CloseInterface();
    EXPECT_FALSE(EditSys::GpsMarked);
    GpsPositionsShowTail = false;
    // Clearing the flag does not by itself take away what is already drawn; the repaint does.
    Child->WorkWin->Invalidate(Child->WorkWin->rect());
    Settle();
    EXPECT_EQ(Surface(), clean);
}

TEST_F(GpsRealTimeView, TheDefaultBlackMarkColourGivesAVisibleTail) {
    MarkColor = 0;
    const QImage clean = Surface();
    Walk();
    const QImage walked = Surface();
    int black = 0;
    // A pixel counts if it is black now and was not black before, so black lines of the map itself
    // are not taken for the tail.
    for (int y = 0; y < walked.height(); ++y)
        for (int x = 0; x < walked.width(); ++x)
            black += (walked.pixel(x, y) & 0xFFFFFF) == 0 && (clean.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(black, Child->WorkWin->width() / 3);
}

TEST_F(GpsRealTimeView, MarkOffAndOnLeavesNoPixelsOfTheTail) {
    const QImage clean = Surface();
    Walk();
    // No repaint is requested after this, so closing the source has to take the mark off the
    // surface by itself. A leftover in any colour but the tail's red fails the comparison below.
    RealTimeData().CloseInterface();
    GpsPositionsShowTail = false;
    // Only the tail's own pixels stay: erasing its red leaves the clean surface.
    QImage left = Surface();
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            if ((left.pixel(x, y) & 0xFFFFFF) == 0xFF0000)
                left.setPixel(x, y, clean.pixel(x, y));
    EXPECT_EQ(left, clean);
}

TEST_F(GpsRealTimeView, RecordingRunsTheGpsToolAndAnotherToolStoresTheLine) {
    TKmd* kmd = CurrentKmd;
    constexpr int32_t lineSym = 201000;
    ASSERT_EQ(Symbols::AppendSymbol(kmd, SymTest::Make(SymTest::LineSymbol(lineSym, 1, 10))), lineSym);
    TSymbols& s = *kmd->Symbols;
    s.ActSym = s.FindSymbol(lineSym);
    s.SymIndex = 0;
    const auto savedFill = Work::FillWorkModeContextHook;
    // Makes the work mode see a line as the object type, which suits the line symbol chosen above.
    Work::FillWorkModeContextHook = [](Work::TWorkModeContext& c) { c.ObjectType = otLine; };
    // Objects from this index on were added by the test; the count below starts here and so
    // ignores what the map already held.
    const uint32_t first = kmd->nIndex + 1;
    GpsRealTime::StartGpsMeasurementBtnClick();
    EXPECT_EQ(WorkMode, 5);
    EXPECT_EQ(ActTool, 9);
    ASSERT_TRUE(GpsRealTime::Recording().IsLineOrAreaMeasured);
    Walk();
    EXPECT_GE(LMain.nItem, 2u);
    // The edit tool chosen: the GPS tool closes and stores what was walked.
    Work::CloseWorkMode();
    // The old mode is closed while WorkMode still names it, and the new one is set before it is
    // initialised. Closing is the step that ends the measurement and stores the line.
    WorkMode = 17;
    Work::InitWorkMode();
    EXPECT_FALSE(GpsRealTime::Recording().IsLineOrAreaMeasured);
    int lines = 0;
    for (uint32_t l = first; l <= kmd->nIndex; ++l) {
        // The order of the && terms matters: MainObjectIndex is looked at after the index entry
        // has been fetched, and the object is read last, for live entries.
        TZelkObject o;
        if (kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive() && kmd->GetObject(l, o, false))
            lines += o.Sym == lineSym && o.nItem >= 2;
    }
    EXPECT_EQ(lines, 1);
    Work::FillWorkModeContextHook = savedFill;
    GpsRealTime::ResetRecording();
}

// A map without a grid while the real-time GPS runs offers the coordinate
// system once: the panel shown again after a Cancel does not ask again.
TEST_F(GpsRealTimeView, AMapWithoutAGridIsAskedForItOnce) {
    const int32_t grid = CurrentScaleCs().GridZone;
    const auto savedChooser = CooSystem::CommandHook;
    // The destructor puts grid and chooser back however the test is left, also when it ends early.
    struct TRestore {
        int32_t Grid;
        std::function<void(bool)> Chooser;
        ~TRestore() {
            CurrentScaleCs().GridZone = Grid;
            CooSystem::CommandHook = Chooser;
        }
    } restore{grid, savedChooser};
    CurrentScaleCs().GridZone = GRID_KEY_UNDEFINED;
    int asked = 0;
    CooSystem::CommandHook = [&](bool) { ++asked; };   // left with Cancel
    TGpsRealTimeDlg panel;
    for (int i = 0; i < 3; ++i) {
        panel.UpdateSettingsGpsRealTime();
        // Lets a question that was posted to the event loop run before the next round, so it is
        // counted.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(asked, 1);
}

TEST(GpsRealTimePanel, ShowsTheModelsValues) {
    GpsRealTime::ResetRealTimeData();
    TGpsRealTimeDlg panel;
    // A reference, not a copy: the values have to be in the model's own panel data for ShowValues
    // to find them.
    GpsRealTime::TPanelValues& v = RealTimeData().Panel;
    v.X = QStringLiteral("462,820.30");
    v.Y = QStringLiteral("-");
    v.Satellites = QStringLiteral("9");
    // Code 4 has to come out as the RTK caption.
    v.DgpsCode = 4;
    v.DotShown = true;
    panel.ShowValues();
    EXPECT_EQ(panel.XB->text(), v.X);
    EXPECT_EQ(panel.YB->text(), QStringLiteral("-"));
    EXPECT_EQ(panel.SatellitesB->text(), QStringLiteral("9"));
    EXPECT_EQ(panel.DgpsL->text(), s_Rtk);
    GpsRealTime::ResetRealTimeData();
}
