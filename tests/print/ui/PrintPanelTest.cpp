// The print panel on a document window: what it shows with and without a
// print string, what it stores, the page frames it puts on the map, and the
// print job it starts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include "coords/ScaleAndCooSystemSys.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "print/ui/PrintPanelFixture.h"
#include "window/WorkModes.h"

using PrintTest::TPrintPanelFixture;

namespace {

using ZelkTest::Mm;

// Inside the test bodies this class name hides the PrintPanel() function that the fixture calls,
// so the tests work through the reference that Open() returns.
class PrintPanel : public TPrintPanelFixture {};

// The corner is rounded once and the size added to it, so the result is exactly w by h. For a
// rectangle of 10 to 30 by 10 to 50 mm and a page of 150 × 200 mm the centre is (20, 30), which
// gives -55 to 95 by -70 to 130 mm. The cast makes the sum of the two edges a double, so it can't
// overflow 32 bits.
LRect Centred(const LRect& around, int32_t w, int32_t h) {
    const int32_t x = Calc::RoundToInt32((double(around.x1) + around.x2) / 2 - w / 2.0);
    const int32_t y = Calc::RoundToInt32((double(around.y1) + around.y2) / 2 - h / 2.0);
    return LRect{x, y, x + w, y + h};
}

}

TEST_F(PrintPanel, WithoutAPrintStringItShowsOnePageOfTheViewAtTheMapScale) {
    CurrentKmd->PrintPar.clear();
    // Read before Open(), so the expected rectangle rests on the view the panel found, not on one
    // it may have set.
    const LRect view = CurrentKmd->GetCurrentView(5);
    TPrintDlg& panel = Open();
    // SetUp() reset the print state, so this value was put there by opening the panel.
    const double mapScale = PrintState().MapScale;
    ASSERT_TRUE(panel.IsPanelVisible());
    EXPECT_EQ(panel.PrintDockPanel->objectName(), QStringLiteral("PrintDlg.PrintDockPanel"));
    EXPECT_TRUE(panel.OnePageB->isChecked());
    EXPECT_EQ(panel.PrintIntensityB->value(), 100);
    EXPECT_EQ(panel.PrintLineWidthB->value(), 100);
    EXPECT_FALSE(panel.PrintScreenGridCb->isChecked());
    EXPECT_TRUE(panel.PortraitB->isChecked());
    EXPECT_EQ(panel.CopiesB->value(), 1);
    EXPECT_EQ(panel.MapScaleB->text(), QStringLiteral("1 : ") + FloatToNumberStr(mapScale, 0));
    const TPrintState& s = PrintState();
    EXPECT_EQ(s.PrintScale, mapScale);
    EXPECT_EQ(s.HorOverlap, 1000);
    EXPECT_EQ(s.VerOverlap, 1000);
    EXPECT_TRUE(panel.PrintingGrp->isHidden());
    // One page of the printer's size, centred where the view is; the one-page tool runs.
    EXPECT_EQ(WorkMode, 35);
    EXPECT_EQ(ActTool, 21);
    // Print scale and map scale are equal here, so the 150 × 200 mm sheet covers the same 150 ×
    // 200 mm of the map.
    EXPECT_EQ(s.PrintRect, Centred(view, 150 * Mm, 200 * Mm));
    EXPECT_EQ(ScreenWinRect, s.PrintRect);
}

// The string holds one letter per field: i is the intensity, w the line width, r0 the entire map.
// The fields fall back one by one: in the last case intensity 10 is kept while width 9 becomes
// 100.
TEST_F(PrintPanel, StoredValuesReloadAndOutOfRangeOnesFallBack) {
    struct Case {
        const char* what;
        const char* par;
        int intensity, lineWidth;
    };
    const Case cases[] = {
        {"in range", "\ti40\tw150\tr0", 40, 150},
        {"intensity 5, line width 200", "\ti5\tw200\tr0", 100, 100},
        {"line width 9", "\ti10\tw9\tr0", 10, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentKmd->PrintPar = QString::fromLatin1(c.par);
        TPrintDlg& panel = Open();
        EXPECT_TRUE(panel.EntireB->isChecked());
        EXPECT_EQ(panel.PrintIntensityB->value(), c.intensity);
        EXPECT_EQ(panel.PrintLineWidthB->value(), c.lineWidth);
        // Cancel closes the panel so that the next round's Open() has to load the new string
        // instead of finding the values of the last one.
        panel.CancelBtnClick();
        EXPECT_FALSE(panel.IsPanelVisible());
    }
}

TEST_F(PrintPanel, TheDefaultRectangleOfMinusTenToTenMillimetresCountsAsNone) {
    // L, B, R and T are the edges in millimetres. r1 selects a part of the map and l1 landscape;
    // both still count although the rectangle is replaced by the current view.
    CurrentKmd->PrintPar = QStringLiteral("\tL-10.000000\tB-10.000000\tR10.000000\tT10.000000\tr1\tl1");
    const LRect view = CurrentKmd->GetCurrentView(5);
    TPrintDlg& panel = Open();
    EXPECT_TRUE(panel.PartOfMapB->isChecked());
    EXPECT_TRUE(panel.LandscapeB->isChecked());
    EXPECT_EQ(WorkMode, 34);
    EXPECT_EQ(PrintState().PrintRect, view);
}

// Both rounds make the same three edits and differ in the button that ends them. The first must
// leave the string as it was to the letter, the second must write the fields into it.
TEST_F(PrintPanel, CloseSavesTheFieldsAndCancelDoesNot) {
    CurrentKmd->PrintPar = QStringLiteral("\tL0.000000\tB0.000000\tR50.000000\tT40.000000\tr1");
    TPrintDlg& panel = Open();
    panel.PrintIntensityB->setValue(70);
    panel.PrintLineWidthB->setValue(130);
    panel.PrintScaleB->setCurrentText(FloatToNumberStr(10000, 0));
    panel.CancelBtnClick();
    EXPECT_EQ(CurrentKmd->PrintPar, QStringLiteral("\tL0.000000\tB0.000000\tR50.000000\tT40.000000\tr1"));

    // The reference from the first Open() stays in use, so closing must hide the panel and not
    // destroy it.
    Open();
    panel.PrintIntensityB->setValue(70);
    panel.PrintLineWidthB->setValue(130);
    panel.PrintScaleB->setCurrentText(FloatToNumberStr(10000, 0));
    panel.CloseBtnClick();
    EXPECT_FALSE(panel.IsPanelVisible());
    const QString& p = CurrentKmd->PrintPar;
    // The number formats are part of what is stored: two decimals for the scale, none for
    // intensity and line width, six for the edges.
    EXPECT_EQ(GetStrField(p, QLatin1Char('a')), QStringLiteral("10000.00"));
    EXPECT_EQ(GetStrField(p, QLatin1Char('i')), QStringLiteral("70"));
    EXPECT_EQ(GetStrField(p, QLatin1Char('w')), QStringLiteral("130"));
    // Field letters are case-sensitive: r is the chosen range and R the right edge, just as l is
    // the orientation and L the left edge.
    EXPECT_EQ(GetStrField(p, QLatin1Char('r')), QStringLiteral("1"));
    EXPECT_EQ(GetStrField(p, QLatin1Char('R')), QStringLiteral("50.000000"));
    EXPECT_EQ(GetStrField(p, QLatin1Char('l')), QStringLiteral("0"));
    EXPECT_EQ(PrintPrinter, QStringLiteral("Recorder"));
    // The work mode of before the panel is back.
    EXPECT_EQ(WorkMode, 17);
}

TEST_F(PrintPanel, APrintScaleBelowAHundredthOfTheMapScaleIsRefused) {
    CurrentKmd->PrintPar = QStringLiteral("\tr0");
    TPrintDlg& panel = Open();
    const double mapScale = CurrentKmd->ScaleCs->MapScale;
    const double before = PrintState().PrintScale;
    // The count starts before the scale is entered, so the one box expected below is the total for
    // the entry and the click on Print together.
    ZelkTest::ResetBoxes();
    // Half of the smallest scale accepted: on a map at 1 : 15000 this enters 75, while the limit
    // is 150.
    panel.PrintScaleB->setCurrentText(QString::number(mapScale / 200));
    // The page frames ignore it.
    EXPECT_EQ(PrintState().PrintScale, before);
    panel.PrintBtnClick();
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(panel.IsPanelVisible());
    EXPECT_EQ(Log.Count(ZelkTest::TPrintEvent::Start), 0);
}

TEST_F(PrintPanel, PrintingRunsTheJobSetsTheCopiesBackToOneAndClosesThePanel) {
    // The part of 50 × 40 mm fits on one sheet, so three copies make three pages, all within a
    // single started job.
    CurrentKmd->PrintPar = QStringLiteral("\tL0.000000\tB0.000000\tR50.000000\tT40.000000\tr1");
    TPrintDlg& panel = Open();
    panel.CopiesB->setValue(3);
    panel.PrintBtnClick();
    EXPECT_EQ(Log.Count(ZelkTest::TPrintEvent::Start), 1);
    EXPECT_EQ(Log.Count(ZelkTest::TPrintEvent::Page), 3);
    EXPECT_EQ(panel.CopiesB->value(), 1);
    EXPECT_FALSE(panel.IsPanelVisible());
    EXPECT_FALSE(Working);
}

TEST_F(PrintPanel, TheEntireMapShowsItsPageFramesOnTheMapUntilThePanelCloses) {
    // A map inside the view and pages a third of the view wide, so the
    // frames lie in the window.
    const LRect view = CurrentKmd->GetCurrentView(5);
    const int32_t w = view.x2 - view.x1, h = view.y2 - view.y1;
    // Each edge is halved before the addition, because the sum of two large coordinates could
    // overflow 32 bits.
    const TPoint c{view.x1 / 2 + view.x2 / 2, view.y1 / 2 + view.y2 / 2};
    AddLine(CurrentKmd, TPoint{c.x - w / 4, c.y - h / 4}, TPoint{c.x + w / 4, c.y + h / 4});
    const double mapScale = CurrentKmd->ScaleCs->MapScale;
    // A page covers 150 mm × print scale / map scale of the map, solved here for a third of the
    // view's width. A view 900 mm wide at 1 : 10000 gives 10000 × 300 / 150 = 20000. The whole
    // number lets the scale pass through the text of the print string and still compare equal
    // below.
    const double printScale = std::nearbyint(mapScale * (w / 3.0) / (150.0 * Mm));
    // A smaller scale would be refused by the panel, and the test would then look at frames of
    // another size.
    ASSERT_GE(printScale, mapScale / 100);
    CurrentKmd->PrintPar = QStringLiteral("\tr0\ta") + QString::number(printScale);
    auto differing = [](const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    // The window drawn afresh, without anything over the map.
    auto clean = [this] {
        // The redraw comes before the picture is taken, so it shows what a repaint produces and
        // not what was left on the window.
        Work::RedrawActiveWindow();
        Settle();
        return Shot();
    };
    TPrintDlg& panel = Open();
    EXPECT_EQ(WorkMode, 17);
    EXPECT_TRUE(EditSys::PrintPagesMarked);
    ASSERT_TRUE(CalculatePageLayoutHook);
    TPrintPageLayout layout;
    ASSERT_TRUE(CalculatePageLayoutHook(layout));
    EXPECT_GE(layout.PagesAcross, 1);
    EXPECT_EQ(PrintState().PrintScale, printScale);
    EXPECT_EQ(PrintState().PrintRect, PrintState().EntireMapRect);
    // A repaint draws the frames again over the new picture.
    const QImage framed = clean();
    panel.CancelBtnClick();
    Settle();
    EXPECT_FALSE(EditSys::PrintPagesMarked);
    // Taken before the redraw that follows. That this picture equals the redrawn one shows that
    // Cancel itself removed the frames, without help from a later repaint.
    const QImage after = Shot();
    const QImage map = clean();
    ASSERT_EQ(framed.size(), map.size());
    EXPECT_GT(differing(framed, map), 100);
    EXPECT_EQ(differing(after, map), 0);
}

TEST_F(PrintPanel, SwitchingToOnePageCentresThePageOnTheRectangle) {
    CurrentKmd->PrintPar = QStringLiteral("\tL10.000000\tB10.000000\tR30.000000\tT50.000000\tr1");
    TPrintDlg& panel = Open();
    EXPECT_EQ(WorkMode, 34);
    panel.OnePageB->click();
    Settle();
    EXPECT_EQ(WorkMode, 35);
    EXPECT_EQ(ActTool, 21);
    // The rectangle's centre (20, 30) mm is kept and its size given up: the page runs from -55 to
    // 95 and from -70 to 130 mm.
    EXPECT_EQ(PrintState().PrintRect, Centred(LRect{10 * Mm, 10 * Mm, 30 * Mm, 50 * Mm}, 150 * Mm, 200 * Mm));
    // The window shows it, so the frames are drawn there.
    EXPECT_EQ(ScreenWinRect, PrintState().PrintRect);
    // At half the map scale the page covers half as much.
    panel.PrintScaleB->setCurrentText(FloatToNumberStr(CurrentKmd->ScaleCs->MapScale / 2, 0));
    Settle();
    const LRect r = PrintState().PrintRect;
    // 150 × 1/2 = 75 mm and 200 × 1/2 = 100 mm, measured on the map.
    EXPECT_EQ(r.x2 - r.x1, 75 * Mm);
    EXPECT_EQ(r.y2 - r.y1, 100 * Mm);
}

TEST_F(PrintPanel, TheHintButtonsShowTheirPictures) {
    for (const char* name : {"11-PrintIntensity.gif", "11-PrintLineWidth.gif", "11-PrintGrid.gif"}) {
        SCOPED_TRACE(name);
        const QImage picture = PrintPanelSys::HintPicture(QString::fromLatin1(name)).toImage();
        ASSERT_FALSE(picture.isNull());
        // Counting pixels that aren't white catches a picture that loads with a size but has
        // nothing on it. An unknown name must give a null pixmap instead.
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += picture.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(drawn, 200);
    }
    EXPECT_TRUE(PrintPanelSys::HintPicture(QStringLiteral("none")).isNull());
}
