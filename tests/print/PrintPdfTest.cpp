// Tests of printing into a PDF file, read back with the PDF tools: page
// count, size and title, vector pages, each page's content and order, a
// cancelled job, the spot-colour plates and the grid over a page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QStandardPaths>

#include "PrintFixture.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/Export.h"
#include "print/PrintDlg.h"
#include "render/RenderDocument.h"
#include "support/TestSupport.h"

using namespace PrintTest;

namespace {

using ZelkTest::Mm;

// The tests run these programs by name, so each one has to be found on the search path. SetUp
// skips the test when one is missing.
bool HaveTools() {
    for (const char* tool : {"pdfinfo", "pdfimages", "pdftoppm", "qpdf"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

// Runs a tool; its standard output, and exit code through code.
QString RunTool(const QString& program, const QStringList& args, int* code = nullptr) {
    // Waits at most WaitMs. A crashed program gives −1 as its code, so a check for 0 fails instead
    // of reading a meaningless exit code. Only standard output is returned.
    QProcess p;
    p.start(program, args);
    p.waitForFinished(ZelkTest::WaitMs);
    if (code)
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The colon is part of the match, so a field is found by its whole name. The value comes back
// without the padding blanks, and a missing field gives an empty string, which fails the
// comparison in the test.
QString InfoField(const QString& info, const QString& field) {
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

// A document held in memory that answers which spot colours are selected from the export settings.
// Without an Export, or with an index outside the list, the answer is no.
class TPrintPdfPlateDocument : public TMemoryRenderDocument {
public:
    TExport* Export = nullptr;
    bool SpotColorSelectedForExport(int32_t s) const override {
        return Export && s >= 0 && size_t(s) < Export->SelectedSpotColors.size() &&
               Export->SelectedSpotColors[size_t(s)];
    }
};

// Builds a closed area: the first corner is repeated as the fifth point.
TZelkObject Square(int32_t sym, TPoint centre, int32_t sideMm) {
    TZelkObject o;
    o.Sym = sym;
    o.Otp = otArea;
    // Multiplying before halving keeps odd sides exact; sideMm / 2 first would turn a side of 1 mm
    // into 0.
    const int32_t h = sideMm * Mm / 2;
    const TPoint pts[] = {{centre.x - h, centre.y - h}, {centre.x + h, centre.y - h}, {centre.x + h, centre.y + h},
                          {centre.x - h, centre.y + h}, {centre.x - h, centre.y - h}};
    for (int i = 0; i < 5; ++i)
        o.Poly[size_t(i)] = pts[i];
    o.nItem = 5;
    return o;
}

// The colour is the number behind "n" in the document's colour strings, so colour 1 picks the
// entry with n1.
TRenderSymbol AreaSymbol(int32_t num, int16_t colour) {
    TRenderSymbol s;
    s.SymNum = num;
    s.Otp = otArea;
    s.nColors = 1;
    s.Colors = {colour};
    return s;
}

// The dark pixels' bounding box of a grey page image within a region.
QRect DarkBox(const QImage& page, const QRect& region) {
    // Starts as a null rectangle, and uniting it with the first dark pixel gives just that pixel.
    // If nothing is dark it stays empty, which the callers use to test for a blank region. The
    // region is clipped to the page, so it may reach past the edges. Pixels of grey 100 or more,
    // such as soft edges, do not count.
    QRect box;
    for (int y = std::max(0, region.top()); y <= std::min(page.height() - 1, region.bottom()); ++y)
        for (int x = std::max(0, region.left()); x <= std::min(page.width() - 1, region.right()); ++x)
            if (qGray(page.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Prints a small map from memory through the PDF-file printer into a temporary folder. A test adds
// objects, sets the print rectangle, calls PrintAll and then measures the file with the outside
// tools.
class PrintPdf : public TPrintFixture {
protected:
    void SetUp() override {
        TPrintFixture::SetUp();
        if (!HaveTools())
            GTEST_SKIP() << "poppler-utils or qpdf missing";
        UsePdfFilePrinter();
        // Fills the outline of the current object and nothing more, so the size of a dark patch on
        // the page is the size of the square put into the map.
        Redraw::ObjectDrawers.DrawAreaObject = [](TRenderDocument&, int32_t) {
            GraphSys::FillPoly(CurObject.Poly, int32_t(CurObject.nItem), false);
        };
        Map.Colors = {QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100")};
        Map.Symbols[1000] = AreaSymbol(1000, 1);
        // The document and the job point at the same export settings, so a plate selected there is
        // what the document's override reads.
        Map.Export = &Export;
        Job.Document = &Map;
        Job.FileName = QStringLiteral("/maps/Forest.kmd");
        Job.Export = &Export;
        Choice.PrinterIndex = 0;
        TPrintState& s = PrintState();
        s.MapScale = s.PrintScale = 10000;
        s.HorOverlap = s.VerOverlap = 1000;
        PrinterSys::PdfFileName = Folder.File("Forest.pdf");
    }

    ZelkTest::TTempFolder Folder;
    TPrintPdfPlateDocument Map;
    TExport Export{nullptr};
    PrintDlg::TJobDocument Job;
    PrintDlg::TPrintChoice Choice;
};

}

TEST_F(PrintPdf, PagesOfTheGridComeOutInOrderAtA4AsVectors) {
    TPrintState& s = PrintState();
    s.PrintRect = LRect{0, 0, 400 * Mm, 560 * Mm};   // 2 × 2 A4 pages
    // The layout the job will make, to place one square per page.
    ASSERT_TRUE(PrinterSys::GetPageDimensions(0, false));
    s.PrintArea = s.PrintRect;
    Print::CalculatePageLayout();
    // With 10 mm of overlap two A4 pages cover 410 × 584 mm, enough for 400 × 560.
    ASSERT_EQ(s.PagesAcross, 2);
    ASSERT_EQ(s.PagesDown, 2);
    // Page n (in printing order) carries a square of 10 + 10 n mm at its centre.
    for (int n = 0; n < 4; ++n)
        Map.AddObject(Square(1000, Print::PageCentre(n / 2, n % 2), 10 + 10 * n));
    // A small mark in the overlap of the two top pages.
    const TPoint topLeft = Print::PageCentre(0, 0);
    // An A4 page reaches 105 mm from its centre, and the next column starts 10 mm before that
    // edge. At 100 mm the 4 mm mark lies wholly within the shared strip and must appear on both
    // pages.
    Map.AddObject(Square(1000, TPoint{topLeft.x + 100 * Mm, topLeft.y + 50 * Mm}, 4));

    ASSERT_TRUE(PrintDlg::PrintAll(Job, Choice));
    const QString pdf = Folder.File("Forest.pdf");
    ASSERT_TRUE(QFile::exists(pdf));

    const QString info = RunTool("pdfinfo", {pdf});
    EXPECT_EQ(InfoField(info, "Pages"), QString("4"));
    EXPECT_TRUE(InfoField(info, "Page size").startsWith("595 x 842")) << info.toStdString();
    // The title is the map's file name without its folder and with the ending prn.
    EXPECT_EQ(InfoField(info, "Title"), QString("Forest.prn"));

    int code = -1;
    RunTool("qpdf", {"--check", pdf}, &code);
    EXPECT_EQ(code, 0);

    // The pages are vectors, as the PDF export writes them: no band images.
    const QStringList lines = RunTool("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    // The tool prints two heading lines even when it finds no image, so two lines mean none.
    EXPECT_EQ(lines.size(), 2) << lines.join('\n').toStdString();

    RunTool("pdftoppm", {"-r", "50", "-gray", pdf, Folder.File("page")});
    const double px = 50 / 25.4;   // pixels per mm
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        const QImage page(Folder.File(QString("page-%1.pgm").arg(n + 1)));
        ASSERT_FALSE(page.isNull());
        const QPoint c(page.width() / 2, page.height() / 2);
        // Looks 30 mm around the centre: enough for the largest square, which reaches 20 mm, and
        // too little to catch the overlap mark.
        const QRect box = DarkBox(page, QRect(c - QPoint(30 * px, 30 * px), c + QPoint(30 * px, 30 * px)));
        EXPECT_NEAR(box.width(), (10 + 10 * n) * px, 2);
        EXPECT_NEAR(box.center().x(), c.x(), 2);
        EXPECT_NEAR(box.center().y(), c.y(), 2);
        // The overlap mark: near the right edge of the first page, the left edge of the third.
        const int markY = int(c.y() - 50 * px);
        const bool right = !DarkBox(page, QRect(int(page.width() - 10 * px), markY - 5, int(10 * px), 10)).isEmpty();
        const bool left = !DarkBox(page, QRect(0, markY - 5, int(10 * px), 10)).isEmpty();
        EXPECT_EQ(right, n == 0);
        EXPECT_EQ(left, n == 2);
    }
}

TEST_F(PrintPdf, PagesTakeThePrintsLineWidthAndIntensity) {
    Redraw::ObjectDrawers.DrawLineObject = [](TRenderDocument&) {
        GraphSys::PathClear();
        for (uint32_t i = 0; i < CurObject.nItem; ++i)
            GraphSys::PathLineTo(CurObject.Poly[i]);
        GraphSys::DrawPath(200, 4);   // 2 mm
    };
    TRenderSymbol lineSymbol = AreaSymbol(2000, 1);
    lineSymbol.Otp = otLine;
    Map.Symbols[2000] = lineSymbol;
    TZelkObject line;
    line.Sym = 2000;
    line.Otp = otLine;
    line.Poly[0] = TPoint{30 * Mm, 20 * Mm};
    line.Poly[1] = TPoint{30 * Mm, 80 * Mm};
    line.nItem = 2;
    Map.AddObject(line);
    Map.AddObject(Square(1000, TPoint{70 * Mm, 50 * Mm}, 20));
    TPrintState& s = PrintState();
    s.PrintRect = LRect{0, 0, 100 * Mm, 100 * Mm};
    struct Case { int16_t width, intensity; double lineMm; int grey; };
    // The cases change one setting at a time. Half the line width turns 2 mm into 1 mm and leaves
    // the ink black; half the intensity leaves the width and turns black into the middle grey 128.
    for (const Case c : {Case{100, 100, 2, 0}, Case{50, 100, 1, 0}, Case{100, 50, 2, 128}}) {
        SCOPED_TRACE(testing::Message() << c.width << " % " << c.intensity << " %");
        s.PrintLineWidth = c.width;
        s.PrintIntensity = c.intensity;
        ASSERT_TRUE(PrintDlg::PrintAll(Job, Choice));
        RunTool("pdftoppm", {"-r", "100", "-gray", "-singlefile", Folder.File("Forest.pdf"), Folder.File("ink")});
        const QImage page(Folder.File("ink.pgm"));
        ASSERT_FALSE(page.isNull());
        const double px = 100 / 25.4;
        // The rectangle's centre (50, 50) mm lies at the page centre.
        const QPoint c0(page.width() / 2, page.height() / 2);
        int inked = 0;
        // Walks across the line, which stands 20 mm left of the page centre, and counts its
        // pixels: 2 mm at 100 dpi are about 8. The limit of 200 is high enough to count the grey
        // line of the last case too.
        for (int x = int(c0.x() - 30 * px); x < int(c0.x() - 10 * px); ++x)
            inked += qGray(page.pixel(x, c0.y())) < 200;
        EXPECT_NEAR(inked, c.lineMm * px, 1.5);
        // Samples the middle of the square, 20 mm right of the page centre, away from its edges.
        EXPECT_NEAR(qGray(page.pixel(int(c0.x() + 20 * px), c0.y())), c.grey, 3);
    }
}

TEST_F(PrintPdf, ManyPagesOfManyObjectsGiveAValidFile) {
    TPrintState& s = PrintState();
    s.PrintRect = LRect{0, 0, 600 * Mm, 840 * Mm};   // 3 × 3 A4 pages and more
    // A fixed seed makes the run repeatable.
    uint32_t seed = 7;
    auto next = [&seed](int32_t n) {
        seed = seed * 1103515245u + 12345u;
        // Drops the low bits, which repeat after short cycles in this kind of generator. The
        // result lies in 0 to n − 1, so centres stay between 5 and 594 mm across and every square
        // lies inside the rectangle.
        return int32_t((seed >> 8) % uint32_t(n));
    };
    for (int k = 0; k < 8000; ++k)
        Map.AddObject(Square(1000, TPoint{(5 + next(590)) * Mm, (5 + next(830)) * Mm}, 1 + next(3)));
    ASSERT_TRUE(PrintDlg::PrintAll(Job, Choice));
    const QString pdf = Folder.File("Forest.pdf");
    int code = -1;
    RunTool("qpdf", {"--check", pdf}, &code);
    EXPECT_EQ(code, 0);
    // Repeats the layout steps for the same rectangle, so the expected page count follows the
    // printer's page size instead of being written down here.
    ASSERT_TRUE(PrinterSys::GetPageDimensions(0, false));
    s.PrintArea = s.PrintRect;
    Print::CalculatePageLayout();
    EXPECT_EQ(InfoField(RunTool("pdfinfo", {pdf}), "Pages"), QString::number(s.PagesAcross * s.PagesDown));
}

TEST_F(PrintPdf, ThePaperMarginsPlaceThePageAsOnAPrinter) {
    // The PDF-file printer with margins of 20 mm on the left and 30 mm at the top.
    struct TMarginPrinter : Platform::TPdfFilePrinter {
        bool DeviceMode(Platform::TDeviceMode& mode) override {
            // The base class fills in the mode first; only the page layout is then replaced.
            Platform::TPdfFilePrinter::DeviceMode(mode);
            mode.Layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 30, 0, 0),
                                      QPageLayout::Millimeter);
            return true;
        }
    };
    // The printer list already holds the plain PDF printer. It is freed, the hook set and the list
    // read again, which puts the new printer at index 0, the one Choice names.
    PrinterSys::FreePrinters();
    PrinterSys::EnumPrintersHook = [] {
        std::vector<std::unique_ptr<Platform::TPrinter>> v;
        v.push_back(std::make_unique<TMarginPrinter>());
        return v;
    };
    PrinterSys::GetPrinters();
    // A 100 mm rectangle, one page whose printable area is centred on it.
    PrintState().PrintRect = LRect{0, 0, 100 * Mm, 100 * Mm};
    Map.AddObject(Square(1000, TPoint{50 * Mm, 50 * Mm}, 20));
    ASSERT_TRUE(PrintDlg::PrintAll(Job, Choice));
    RunTool("pdftoppm", {"-r", "50", "-gray", "-singlefile", Folder.File("Forest.pdf"), Folder.File("margins")});
    const QImage page(Folder.File("margins.pgm"));
    ASSERT_FALSE(page.isNull());
    const double px = 50 / 25.4;
    const QRect box = DarkBox(page, page.rect());
    EXPECT_NEAR(box.width(), 20 * px, 2);
    // The margins leave 190 × 267 mm of the A4 sheet, and the square sits in the middle of that
    // part: at 20 + 95 = 115 mm from the left and 30 + 133.5 = 163.5 mm from the top. Without the
    // margins it would be at 105 and 148.5 mm.
    EXPECT_NEAR(box.center().x(), (20 + 190 / 2.0) * px, 2);
    EXPECT_NEAR(box.center().y(), (30 + 267 / 2.0) * px, 2);
}

TEST_F(PrintPdf, EscapeLeavesNoFileAndAnOldOneAsItWas) {
    PrintState().PrintRect = LRect{0, 0, 400 * Mm, 560 * Mm};
    Map.AddObject(Square(1000, TPoint{100 * Mm, 100 * Mm}, 20));
    const QString pdf = Folder.File("Forest.pdf");
    int polls = 0;
    LongWork::Hooks().TestAbort = [&] {
        // Fires once, at the fifth poll, so the job is stopped after it has started.
        if (++polls == 5)
            UserAbort = true;
    };
    EXPECT_FALSE(PrintDlg::PrintAll(Job, Choice));
    EXPECT_FALSE(QFile::exists(pdf));
    // Hidden files are listed too, so a leftover temporary file with a dot name would be noticed.
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // Without this the counter would already be past 5 and the second job would run to its end.
    polls = 0;
    EXPECT_FALSE(PrintDlg::PrintAll(Job, Choice));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Forest.pdf"});
}

TEST_F(PrintPdf, EachPlateHoldsOnlyItsSpotColour) {
    Map.SpotColors = {QStringLiteral("Green\tc100\tm0\ty100\tk0"), QStringLiteral("Brown\tc0\tm50\ty100\tk30")};
    // Each colour names its spot colour behind "s", at 100 percent. Symbol 1000 thus belongs to
    // the Green plate and symbol 2000 to the Brown one.
    Map.Colors = {QStringLiteral("Green colour\tn1\tc100\tm0\ty100\tk0\tsGreen\tp100"),
                  QStringLiteral("Brown colour\tn2\tc0\tm50\ty100\tk30\tsBrown\tp100")};
    Map.Symbols[1000] = AreaSymbol(1000, 1);
    Map.Symbols[2000] = AreaSymbol(2000, 2);
    Map.AddObject(Square(1000, TPoint{30 * Mm, 50 * Mm}, 20));
    Map.AddObject(Square(2000, TPoint{70 * Mm, 50 * Mm}, 20));
    Job.SpotColorNames = {QStringLiteral("Green"), QStringLiteral("Brown")};
    PrintState().PrintRect = LRect{0, 0, 100 * Mm, 100 * Mm};
    Choice.Separations = true;
    // Indexes into the spot colours: 0 is Green, 1 is Brown. Each one gives its own file, with the
    // colour's name set before the ending.
    Choice.SpotColors = {0, 1};
    ASSERT_TRUE(PrintDlg::PrintAll(Job, Choice));
    const double px = 50 / 25.4;
    struct Case { const char* file; bool left, right; };
    for (const Case& c : {Case{"Forest.Green.pdf", true, false}, Case{"Forest.Brown.pdf", false, true}}) {
        SCOPED_TRACE(c.file);
        const QString pdf = Folder.File(c.file);
        ASSERT_TRUE(QFile::exists(pdf));
        RunTool("pdftoppm", {"-r", "50", "-gray", "-singlefile", pdf, Folder.File("plate")});
        const QImage page(Folder.File("plate.pgm"));
        ASSERT_FALSE(page.isNull());
        // The print rectangle's centre (50, 50) mm lies at the page centre.
        const QPoint c0(page.width() / 2, page.height() / 2);
        // A 10 mm window around the middle of the square, 20 mm left of the page centre. It lies 5
        // mm inside the square's edges, so small shifts do not matter.
        const QRect leftSquare(int(c0.x() - 25 * px), int(c0.y() - 5 * px), int(10 * px), int(10 * px));
        const QRect rightSquare(int(c0.x() + 15 * px), int(c0.y() - 5 * px), int(10 * px), int(10 * px));
        EXPECT_EQ(!DarkBox(page, leftSquare).isEmpty(), c.left);
        EXPECT_EQ(!DarkBox(page, rightSquare).isEmpty(), c.right);
    }
    // Separations replace the combined print, so no file appears under the plain name.
    EXPECT_FALSE(QFile::exists(Folder.File("Forest.pdf")));
}

TEST_F(PrintPdf, TheGridIsDrawnOverThePageAsVectorLines) {
    // Makes a map with a 20 mm grid the current one for this test. The old values are saved by the
    // member initialisers, before the constructor body changes them. The destructor restores them
    // even when an ASSERT leaves the test early, and it does so before Kmd itself is destroyed.
    struct TOpenMap {
        TKmd Kmd;
        TKmd* SavedKmd = CurrentKmd;
        bool SavedOpen = MapIsOpen;
        TOpenMap() {
            Kmd.ScaleCs->MapScale = 10000;
            Kmd.ScaleCs->GridDistance = 20;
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
    s.PrintRect = LRect{0, 0, 150 * Mm, 100 * Mm};
    s.PrintScreenGrid = true;
    // Refers to the colour with n7 that the map above adds to its list.
    s.PrintScreenGridColor = 7;
    ASSERT_TRUE(PrintDlg::PrintAll(Job, Choice));
    const QString pdf = Folder.File("Forest.pdf");
    int code = -1;
    RunTool("qpdf", {"--check", pdf}, &code);
    EXPECT_EQ(code, 0);
    // Lines and labels are vector drawing beside the band images.
    RunTool("pdftoppm", {"-r", "100", "-gray", "-aa", "no", "-aaVector", "no", pdf, Folder.File("grid")});
    const QImage page(Folder.File("grid-1.pgm"));
    ASSERT_FALSE(page.isNull());
    const double px = 100 / 25.4;
    // Columns dark over most of the rectangle's height, 20 mm apart.
    std::vector<int> columns;
    for (int x = 0; x < page.width(); ++x) {
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            dark += qGray(page.pixel(x, y)) < 128;
        // A grid line is dark over nearly all of the 100 mm height, while a label is far too short
        // to pass 80 mm. A column within 2 pixels of the last one found belongs to the same line
        // and is not counted again.
        if (dark > 80 * px && (columns.empty() || x > columns.back() + 2))
            columns.push_back(x);
    }
    ASSERT_GE(columns.size(), 6u);
    for (size_t k = 1; k < columns.size(); ++k)
        EXPECT_NEAR(columns[k] - columns[k - 1], 20 * px, 2) << k;
}
