// Tests of the print jobs through a recording printer: page order and copies,
// the driver's copies, bands and the resolution reduction, Escape, failures
// spot-colour separations and the grid over the pages.
#include <gtest/gtest.h>

#include <stdexcept>
#include <QPainter>

#include "PrintFixture.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/Export.h"
#include "languages/Strings.h"
#include "print/PrintDlg.h"
#include "render/RenderDocument.h"
#include "support/TestSupport.h"

using namespace PrintTest;
using ZelkTest::TPrintEvent;

namespace {

using ZelkTest::Mm;

// A memory map whose plates follow the export settings' flags.
class TPrintJobPlateDocument : public TMemoryRenderDocument {
public:
    // Borrowed from the fixture. While it is null no spot colour counts as selected.
    TExport* Export = nullptr;
    // The sign is tested before the cast to size_t. An index past the end, or an empty flag list,
    // answers false.
    bool SpotColorSelectedForExport(int32_t s) const override {
        return Export && s >= 0 && size_t(s) < Export->SelectedSpotColors.size() &&
               Export->SelectedSpotColors[size_t(s)];
    }
};

// PrintAll gets Job and Choice; the outcome is read from Log, the message boxes and PrintState.
// Job and Map share one Export, so the plate flags a job sets there are the ones the document
// answers with.
class PrintJob : public TPrintFixture {
protected:
    void SetUp() override {
        // Has to run first: it resets PrintState, which would wipe the scales and overlaps set
        // below.
        TPrintFixture::SetUp();
        Job.Document = &Map;
        Job.FileName = QStringLiteral("/maps/Forest.kmd");
        Job.Export = &Export;
        Map.Export = &Export;
        TPrintState& s = PrintState();
        // Equal scales make one millimetre on paper one millimetre on the map, so the tests can
        // reckon pages and rectangle in the same unit.
        s.MapScale = s.PrintScale = 10000;
        // Overlaps are in hundredths of a millimetre: 1000 is 10 mm.
        s.HorOverlap = s.VerOverlap = 1000;
        Choice.PrinterIndex = 0;
    }
    // The print rectangle w × h mm with its lower left corner at the origin.
    void Rect(int32_t w, int32_t h) { PrintState().PrintRect = LRect{0, 0, w * Mm, h * Mm}; }
    // Every page's centre in the order the job sent them (from the drawing origin).
    std::vector<TPoint> PageCentres() const {
        // Goes back from each page's origin, its top left corner, to its centre by adding half the
        // page size. It uses the page size and resolution in PrintState, so it is to be called
        // after the job, with the same printer still current.
        std::vector<TPoint> v;
        const TPrintState& s = PrintState();
        for (const TPrintEvent& e : Log.Of(TPrintEvent::Page)) {
            // Pixels per coordinate unit, as one map unit of 0.01 mm has 256 coordinate units.
            const double scale = s.PixelsPerMapUnitX / 256;
            // 150 mm at 600 dpi and ratio 1 give a half width of 75 * 25600 = 1920000. Rounding
            // comes before the low bits are cleared; a result a hair below the whole number would
            // otherwise lose a full 256.
            const int32_t hw = int32_t(std::lround(s.PageWidthMm / 25.4 * s.PrinterDpiX / scale / 2)) & ~0xFF;
            const int32_t hh = int32_t(std::lround(s.PageHeightMm / 25.4 * s.PrinterDpiY / scale / 2)) & ~0xFF;
            // Map y grows upwards, so the centre lies below the origin by half the height.
            v.push_back(TPoint{e.OriginX + hw, e.OriginY - hh});
        }
        return v;
    }

    TPrintJobPlateDocument Map;
    TExport Export{nullptr};
    PrintDlg::TJobDocument Job;
    PrintDlg::TPrintChoice Choice;
};

}

TEST_F(PrintJob, PagesGoColumnByColumnAndRepeatPerCopy) {
    // With 10 mm overlaps two pages reach 290 mm across and 390 mm down, enough for 280 × 370.
    Rect(280, 370);   // 2 × 2 pages of 150 × 200 mm
    Choice.Copies = 2;
    ASSERT_TRUE(PrintDlg::PrintAll(Job, Choice));
    ASSERT_EQ(Log.Count(TPrintEvent::Start), 1);
    EXPECT_EQ(Log.Events.front().Title, QString("Forest.prn"));
    // This driver makes no copies itself, so it is asked for one and the job sends the pages
    // again.
    EXPECT_EQ(Log.Events.front().Copies, 1);
    EXPECT_EQ(Log.Events.back().Kind, TPrintEvent::End);
    std::vector<TPoint> expected;
    // Copies are the outer loop, then columns, then rows, giving eight pages. PageCentre reads the
    // layout that the job left in PrintState, so this list can only be built after PrintAll.
    for (int copy = 0; copy < 2; ++copy)
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                expected.push_back(Print::PageCentre(i, j));
    const std::vector<TPoint> sent = PageCentres();
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t k = 0; k < sent.size(); ++k) {
        EXPECT_EQ(sent[k].x, expected[k].x) << k;
        EXPECT_EQ(sent[k].y, expected[k].y) << k;
    }
    // The first column comes first, its top page first.
    EXPECT_LT(sent[0].x, sent[2].x);
    EXPECT_GT(sent[0].y, sent[1].y);
}

TEST_F(PrintJob, ADriverThatMakesCopiesGetsThemAndThePagesGoOnce) {
    // The last argument makes this a driver that produces copies itself.
    UseRecordingPrinters({{QStringLiteral("Copier"), ZelkTest::RecordingMode(150, 200, 600, true)}});
    Rect(280, 370);
    Choice.Copies = 3;
    ASSERT_TRUE(PrintDlg::PrintAll(Job, Choice));
    ASSERT_EQ(Log.Count(TPrintEvent::Start), 1);
    EXPECT_EQ(Log.Events.front().Copies, 3);
    // The 2 × 2 pages are sent once, not 12 times, since the count of 3 went to the driver.
    EXPECT_EQ(Log.Count(TPrintEvent::Page), 4);
}

TEST_F(PrintJob, APdfFilePrintsOneCopyIntoItsFile) {
    UseRecordingPrinters({{QStringLiteral("PDF file"), ZelkTest::RecordingMode(150, 200, 600, true), true}});
    PrinterSys::PdfFileName = QStringLiteral("/out/Forest.pdf");
    Rect(100, 100);
    Choice.Copies = 3;
    ASSERT_TRUE(PrintDlg::PrintAll(Job, Choice));
    ASSERT_EQ(Log.Count(TPrintEvent::Start), 1);
    // The mode offers driver copies, yet for a PDF printer the count of 3 is dropped: one copy
    // asked for and the single page sent once.
    EXPECT_EQ(Log.Events.front().Copies, 1);
    EXPECT_EQ(Log.Events.front().File, QString("/out/Forest.pdf"));
    EXPECT_EQ(Log.Count(TPrintEvent::Page), 1);
    EXPECT_FALSE(PrintState().PassThroughAvailable);
}

TEST_F(PrintJob, BandsCoverTheClipAndAreStretchedAbove1000Dpi) {
    struct Case { int32_t dpi, factor; };
    // The factor doubles until the reduced resolution is at most 1000 dpi: 1200 / 2 = 600, and
    // 2400 / 4 = 600.
    for (const Case c : {Case{600, 1}, Case{1000, 1}, Case{1200, 2}, Case{2400, 4}}) {
        SCOPED_TRACE(c.dpi);
        // All cases record into the same log, so the bands of the case before have to go.
        Log.Events.clear();
        UseRecordingPrinters({{QStringLiteral("R"), ZelkTest::RecordingMode(150, 200, c.dpi)}});
        Rect(100, 60);   // one page, clipped to the rectangle
        ASSERT_TRUE(PrintDlg::PrintAll(Job, Choice));
        const std::vector<TPrintEvent> bands = Log.Of(TPrintEvent::Band);
        ASSERT_FALSE(bands.empty());
        const QRect clip = bands.front().Clip;
        // At 600 dpi the 100 mm are about 2362 pixels, at 2400 dpi about 9449. The clip is in
        // printer pixels, whatever the factor.
        EXPECT_NEAR(clip.width(), 100 / 25.4 * c.dpi, 2);
        EXPECT_NEAR(clip.height(), 60 / 25.4 * c.dpi, 2);
        QRect covered;
        int64_t area = 0;
        for (const TPrintEvent& b : bands) {
            EXPECT_EQ(b.Target.width(), b.Source.width() * c.factor);
            EXPECT_EQ(b.Target.height(), b.Source.height() * c.factor);
            // Bands of at most half the 600 × 400 bitmap.
            EXPECT_LE(b.Source.width(), 300);
            EXPECT_LE(b.Source.height(), 200);
            covered |= b.Target;
            area += int64_t(b.Target.width()) * b.Target.height();
        }
        EXPECT_TRUE(covered.contains(clip));
        // A band covers whole source pixels, so the right edge may overshoot by part of one. At
        // factor 4 a width of 9449 needs 2363 source pixels, which is 9452 on paper, three too
        // many.
        EXPECT_LE(covered.width(), clip.width() + c.factor);
        // The sum of the band areas is set against the rectangle around all bands: a band drawn
        // twice makes the sum larger, a hole makes it smaller.
        EXPECT_EQ(area, int64_t(covered.width()) * covered.height());   // no band drawn twice
        // The progress count starts anew with each job, as it matches the bands of this case
        // alone.
        EXPECT_EQ(PrintState().PrintProgressCount, int32_t(bands.size()));
    }
}

TEST_F(PrintJob, EscapeOnPageTwoCancelsTheJobWithNoLaterBand) {
    Rect(280, 370);
    Choice.Copies = 2;
    bool escape = false;
    size_t bandsBefore = 0;
    // The page hook only notes the key press. UserAbort is set when the job next polls TestAbort,
    // so the test also shows that the job polls before it draws the first band of page 2.
    Log.OnPage = [&](int32_t page) {
        if (page == 2) {
            escape = true;
            bandsBefore = Log.Events.size();
        }
    };
    LongWork::Hooks().TestAbort = [&] {
        if (escape)
            UserAbort = true;
    };
    EXPECT_FALSE(PrintDlg::PrintAll(Job, Choice));
    // Page 2 had already begun and is counted; the six pages after it are never started.
    EXPECT_EQ(Log.Count(TPrintEvent::Page), 2);
    EXPECT_EQ(Log.Count(TPrintEvent::End), 0);
    // A cancelled job is closed by Abort in place of End, and the printer context is gone
    // afterwards.
    ASSERT_EQ(Log.Count(TPrintEvent::Abort), 1);
    for (size_t k = bandsBefore; k < Log.Events.size(); ++k)
        EXPECT_NE(Log.Events[k].Kind, TPrintEvent::Band) << k;
    EXPECT_FALSE(PrintState().PrinterDC);
}

TEST_F(PrintJob, AFailureInsideThePagesIsReportedAndCancelsTheJob) {
    Rect(280, 370);
    // The exception must not leave PrintAll: it turns into a false result, an aborted job and a
    // message naming the procedure.
    Log.OnBand = [] { throw std::runtime_error("device lost"); };
    EXPECT_FALSE(PrintDlg::PrintAll(Job, Choice));
    EXPECT_EQ(Log.Count(TPrintEvent::Abort), 1);
    EXPECT_EQ(Log.Count(TPrintEvent::End), 0);
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(ZelkTest::ShownBoxes().back().Request.Text.contains("TPrintDlg.PrintDocument"));
}

TEST_F(PrintJob, SeparationsGiveOneJobPerChosenSpotColourInListOrder) {
    Job.SpotColorNames = {QStringLiteral("Brown"), QStringLiteral("Blue"), QStringLiteral("Green")};
    // Both lists have the same order, so an index means the same colour to the job and to the
    // document.
    Map.SpotColors = Job.SpotColorNames;
    Rect(100, 100);
    Choice.Separations = true;
    // Chosen in reverse order on purpose: the jobs still come as Brown, then Green.
    Choice.SpotColors = {2, 0};
    std::vector<std::vector<bool>> flags;
    std::vector<int32_t> modes;
    // Flags and mode are captured while a page is being printed, because the mode is back to
    // normal once PrintAll returns.
    Log.OnPage = [&](int32_t) {
        flags.push_back(Export.SelectedSpotColors);
        modes.push_back(ColorOutputMode);
    };
    ASSERT_TRUE(PrintDlg::PrintAll(Job, Choice));
    const std::vector<TPrintEvent> starts = Log.Of(TPrintEvent::Start);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].Title, QString("Forest.Brown.prn"));
    EXPECT_EQ(starts[1].Title, QString("Forest.Green.prn"));
    ASSERT_EQ(flags.size(), 2u);
    // Each plate has just its own flag set; the flag of the plate before is cleared again.
    EXPECT_EQ(flags[0], (std::vector<bool>{true, false, false}));
    EXPECT_EQ(flags[1], (std::vector<bool>{false, false, true}));
    EXPECT_EQ(modes, (std::vector<int32_t>{comSeparation, comSeparation}));
    // The index of the last plate stays in the export settings, unlike the colour mode, which is
    // put back.
    EXPECT_EQ(Export.SelectedSpotColorIndex, 2);
    EXPECT_EQ(ColorOutputMode, comNormal);
}

TEST_F(PrintJob, AFailedPlateEndsTheSeries) {
    Job.SpotColorNames = {QStringLiteral("Brown"), QStringLiteral("Blue")};
    Map.SpotColors = Job.SpotColorNames;
    Rect(100, 100);
    Choice.Separations = true;
    Choice.SpotColors = {0, 1};
    // Aborts at the first poll, so the Brown job is cancelled and the one for Blue never starts.
    LongWork::Hooks().TestAbort = [] { UserAbort = true; };
    EXPECT_FALSE(PrintDlg::PrintAll(Job, Choice));
    EXPECT_EQ(Log.Count(TPrintEvent::Start), 1);
    EXPECT_EQ(Log.Count(TPrintEvent::Abort), 1);
}

TEST_F(PrintJob, PagesOutsideThePrintAreaAreSkipped) {
    Rect(100, 100);
    int32_t copies = 1;
    // PrintPage is called directly here, so the test itself opens the job and sets the print area
    // and zoom.
    ASSERT_TRUE(PrinterSys::StartPrint(0, "Forest.prn", copies));
    TPrintState& s = PrintState();
    s.PrintArea = s.PrintRect;
    // 650240 is 25.4 * 25600, the coordinate units in an inch, which makes this pixels per unit at
    // 600 dpi. ZoomY is negative because map y grows upwards and pixel rows grow downwards.
    ZoomX = 600.0 / 650240;
    ZoomY = -ZoomX;
    // A skipped page counts as success, so a caller goes on with the next one. This one would span
    // 925 to 1075 mm across, while the area ends at 100 mm.
    EXPECT_TRUE(Print::PrintPage(1000 * Mm, 1000 * Mm));   // far away: no sheet
    EXPECT_EQ(Log.Count(TPrintEvent::Page), 0);
    EXPECT_TRUE(Print::PrintPage(50 * Mm, 50 * Mm));
    EXPECT_EQ(Log.Count(TPrintEvent::Page), 1);
    EXPECT_TRUE(PrinterSys::EndPrint());
}

TEST_F(PrintJob, OnePageSitsOnTheRectanglesLowerLeftCorner) {
    Rect(500, 500);   // larger than a page: still one page
    Choice.OnePage = true;
    Choice.Copies = 2;
    ASSERT_TRUE(PrintDlg::PrintAll(Job, Choice));
    const std::vector<TPrintEvent> pages = Log.Of(TPrintEvent::Page);
    // The two pages are the two copies; the 500 mm rectangle adds none.
    ASSERT_EQ(pages.size(), 2u);
    // The origin is the page's top left: 200 mm above the corner.
    EXPECT_NEAR(pages[0].OriginX, 0, 256);
    EXPECT_NEAR(pages[0].OriginY, 200 * Mm, 256);
}

TEST_F(PrintJob, PaperTooSmallOrNoPrinterPrintsNothing) {
    // Paper 5 mm wide is refused before a job is opened, with one message.
    UseRecordingPrinters({{QStringLiteral("Tiny"), ZelkTest::RecordingMode(5, 100, 600)}});
    Rect(100, 100);
    EXPECT_FALSE(PrintDlg::PrintAll(Job, Choice));
    EXPECT_EQ(Log.Count(TPrintEvent::Start), 0);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_PaperSizeNotDefined));
    EXPECT_FALSE(PrinterSys::GetPageDimensions(0, false));

    UseRecordingPrinters({});
    QStringList items;
    // The 7 is a marker: with no printers UpdatePrinters must leave the selection as it was.
    int32_t selected = 7;
    PrinterSys::UpdatePrinters(items, selected);
    EXPECT_TRUE(items.isEmpty());
    EXPECT_EQ(selected, 7);
    EXPECT_EQ(PrinterSys::GetDefaultPrinter(), -1);
    // The index is -1 here, which PrintAll has to refuse.
    Choice.PrinterIndex = PrinterSys::GetDefaultPrinter();
    EXPECT_FALSE(PrintDlg::PrintAll(Job, Choice));
}

TEST_F(PrintJob, ARefusedJobIsReported) {
    Printers[0]->Refuse = true;
    Rect(100, 100);
    EXPECT_FALSE(PrintDlg::PrintAll(Job, Choice));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_CannotOpenPrinter + " (2)"));
}

TEST_F(PrintJob, SettingsStayWithThePrinterUntilAnotherIsChosen) {
    UseRecordingPrinters({{QStringLiteral("One"), ZelkTest::RecordingMode(150, 200, 600)},
                          {QStringLiteral("Two"), ZelkTest::RecordingMode(210, 297, 300)}});
    // Stands in for the user's change in the driver's dialog: SetupPrinter applies it to the mode
    // that is then kept for printer 0.
    Printers[0]->SetupChange = [](Platform::TDeviceMode& m) { m.Layout.setOrientation(QPageLayout::Landscape); };
    int32_t copies = 1;
    EXPECT_FALSE(PrinterSys::GetLandscape(0));
    PrinterSys::SetupPrinter(0, copies);
    EXPECT_TRUE(PrinterSys::GetLandscape(0));
    ASSERT_TRUE(PrinterSys::GetPageDimensions(0, true));
    // Landscape swaps the sides of the 150 × 200 mm paper.
    EXPECT_EQ(PrintState().PageWidthMm, 200);
    EXPECT_EQ(PrintState().PageHeightMm, 150);
    // Asking for the other printer replaces the kept settings, as there is one set for all
    // printers.
    ASSERT_TRUE(PrinterSys::GetPageDimensions(1, false));
    EXPECT_EQ(PrintState().PageWidthMm, 210);
    EXPECT_EQ(PrintState().PrinterDpiX, 300);
    // Back on the first printer its settings were dropped: the driver's defaults again.
    EXPECT_FALSE(PrinterSys::GetLandscape(0));
    // A driver that fails answers portrait.
    Printers[1]->ThrowOnDeviceMode = true;
    EXPECT_FALSE(PrinterSys::GetLandscape(1));
}

TEST_F(PrintJob, TheListIsFilledOnceAndItsDefaultPreselected) {
    UseRecordingPrinters({{QStringLiteral("One"), ZelkTest::RecordingMode(150, 200, 600)},
                          {QStringLiteral("Two"), ZelkTest::RecordingMode(150, 200, 600)}});
    // The environment's End does not restore this hook, so the test does it on its last line. The
    // checks in between are EXPECTs, which do not return early and skip it.
    auto saved = Platform::DefaultPrinterNameHook;
    Platform::DefaultPrinterNameHook = [] { return QStringLiteral("Two"); };
    QStringList items;
    int32_t selected = -1;
    PrinterSys::UpdatePrinters(items, selected);
    EXPECT_EQ(items, (QStringList{"One", "Two"}));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(PrinterSys::CurrentPrinterIndex, 1);
    // A list that already has entries is left alone, even if they are not the printers' names.
    QStringList filled{"Kept"};
    PrinterSys::UpdatePrinters(filled, selected);
    EXPECT_EQ(filled, QStringList{"Kept"});
    Platform::DefaultPrinterNameHook = saved;
}

TEST_F(PrintJob, TheGridIsDrawnOverEachPageWithItsLabelsInTheTopBand) {
    // A 1:10,000 map with a 20 mm grid printed at 1:15,000, 200 dpi.
    UseRecordingPrinters({{QStringLiteral("R"), ZelkTest::RecordingMode(150, 200, 200)}});
    // Opens a map for this test. The member initialisers save the globals before the constructor
    // body changes them, and the destructor puts them back even when an ASSERT leaves the test
    // early.
    struct TOpenMap {
        TKmd Kmd;
        TKmd* SavedKmd = CurrentKmd;
        bool SavedOpen = MapIsOpen;
        TOpenMap() {
            Kmd.ScaleCs->MapScale = 10000;
            Kmd.ScaleCs->GridDistance = 20;
            // Colour number 7 is the one PrintScreenGridColor names below; full black lets dark()
            // find the lines.
            Kmd.ColorList.Add(QStringLiteral("Grid\tn7\tc0\tm0\ty0\tk100"));
            SetCurrentKmd(&Kmd);
            MapIsOpen = true;
        }
        ~TOpenMap() {
            SetCurrentKmd(SavedKmd);
            MapIsOpen = SavedOpen;
        }
    } map;
    TPrintState& s = PrintState();
    s.MapScale = 10000;
    s.PrintScale = 15000;
    s.PrintScreenGridColor = 7;
    // At 1:15,000 this takes 100 × 80 mm of the 150 × 200 mm paper, which leaves a margin outside
    // the clip to test.
    Rect(150, 120);
    for (bool grid : {false, true}) {
        SCOPED_TRACE(grid);
        Log.Events.clear();
        s.PrintScreenGrid = grid;
        ASSERT_TRUE(PrintDlg::PrintAll(Job, Choice));
        const std::vector<TPrintEvent> pictures = Log.Of(TPrintEvent::Picture);
        if (!grid) {
            EXPECT_TRUE(pictures.empty());
            continue;
        }
        ASSERT_EQ(pictures.size(), size_t(Log.Count(TPrintEvent::Page)));
        const std::vector<TPrintEvent> pages = Log.Of(TPrintEvent::Page);
        // The first page: its drawing played onto white paper.
        const QRect clip = pictures[0].Clip;
        // The page in pixels, rounded up: 150 / 25.4 * 200 = 1181.1 and 200 / 25.4 * 200 = 1574.8.
        QImage paper(1182, 1575, QImage::Format_RGB32);
        paper.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels of the image are read.
            QPainter painter(&paper);
            Platform::PlayInDeviceUnits(painter, pictures[0].Drawing);
        }
        auto dark = [&](int32_t x, int32_t y) { return qGray(paper.pixel(x, y)) < 128; };
        // Map units (0.01 mm / 256) into page pixels.
        const double k = 200.0 / 25.4 / 1.5 / 100 / 256;
        auto column = [&](int32_t mapX) { return int32_t(std::lround((mapX - pages[0].OriginX) * k)); };
        // The value t is 121856 units, or 4.76 mm on the map; 1.3 times that, cut to a multiple of
        // 256, is 158208. In pixels the label part takes 25 rows and the whole band 32.
        const int32_t t = 476 << 8, band = int32_t(std::lround(t * 1.3)) & -256;
        const int32_t bandRows = int32_t(std::lround(band * k)), labelTop = int32_t(std::lround(t * k));
        // The 40 mm line runs from the clip's foot to the band; nothing of it in the band.
        const int32_t x = column(40 * Mm);
        ASSERT_TRUE(clip.contains(x, clip.top() + bandRows + 3));
        bool lineBelow = false, lineInBand = false, label = false;
        // Rounding may put the line one column to either side. For lineBelow the same column must
        // be dark at both ends; for lineInBand one dark pixel is enough, with two rows left out at
        // each edge of the gap under the label.
        for (int32_t dx = -1; dx <= 1; ++dx) {
            lineBelow = lineBelow || (dark(x + dx, clip.top() + bandRows + 3) && dark(x + dx, clip.bottom() - 3));
            for (int32_t y = clip.top() + labelTop + 2; y < clip.top() + bandRows - 2; ++y)
                lineInBand = lineInBand || dark(x + dx, y);
        }
        // The label "40" sits above the line's end, centred on it.
        for (int32_t y = clip.top(); y < clip.top() + labelTop; ++y)
            for (int32_t dx = -12; dx <= 12; ++dx)
                label = label || dark(x + dx, y);
        EXPECT_TRUE(lineBelow);
        EXPECT_FALSE(lineInBand);
        EXPECT_TRUE(label);
        // Nothing between the lines, nothing outside the clip.
        EXPECT_FALSE(dark(column(50 * Mm), clip.center().y()));
        EXPECT_FALSE(dark(clip.right() + 5, clip.center().y()));
    }
}
