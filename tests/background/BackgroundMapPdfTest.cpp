/*
 * Checks how a PDF becomes a background map: Ghostscript renders its first page to a JPEG beside
 * it, and the record then names the JPEG. The first tests look at the argument list and the file
 * names without starting a program. Others use a missing, a failing and an endless program to see
 * that record and files stay as they were. The rest run the real Ghostscript, where installed, and
 * measure the grey of single points in the loaded raster. The program path is a global that the
 * fixture saves and restores.
 */
#include <gtest/gtest.h>

#include <QPageSize>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>

#include "BackgroundMapFixture.h"
#include "background/BackgroundMapPdf.h"
#include "background/ZelkJpeg.h"
#include "background/Bmp.h"
#include "exchange/ExpPdf.h"
#include "render/RenderDocument.h"

using namespace BgTest;

namespace {

// A 20 × 20 mm page, black from 5 to 15 mm each way.
void WriteSquarePdf(const QString& file) {
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QSizeF(20, 20), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(600);
    // Declared after the writer, so it is destroyed first and ends the painting while the writer
    // still exists. With margins of 0, the origin is the corner of the page.
    QPainter p(&pdf);
    // Drawing units are dots at 600 dpi, about 23.6 to the millimetre.
    const double perMm = 600 / 25.4;
    p.fillRect(QRectF(5 * perMm, 5 * perMm, 10 * perMm, 10 * perMm), Qt::black);
}

class PdfTest : public TBackgroundMapTest {
protected:
    void SetUp() override {
        TBackgroundMapTest::SetUp();
        // Kept for TearDown, since the tests put other programs here or clear the path.
        SavedPath = GhostScriptFilePath;
    }
    void TearDown() override {
        GhostScriptFilePath = SavedPath;
        TBackgroundMapTest::TearDown();
    }
    QString SavedPath;
};

// The grey at a point of a loaded raster, as mm from the top-left corner.
int GreyAt(const TRaster& r, double xMm, double yMm) {
    // Scales by the page width of 20 mm, so the result does not depend on the exact pixel count:
    // 10 mm in a raster 472 wide is column 236. Points must lie below 20 mm, as 20 itself would be
    // one past the last column.
    const int x = int(xMm * r.Width / 20), y = int(yMm * r.Height / 20);
    const std::vector<uint8_t> rgb = RasterRgb(r);
    // Three bytes per pixel, row after row from the top. The index is calculated in 64 bits before
    // the multiplication by 3.
    const size_t at = size_t((int64_t(y) * r.Width + x) * 3);
    return (rgb[at] + rgb[at + 1] + rgb[at + 2]) / 3;
}

}

TEST(PdfArguments, SafeModeFirstPagePercentDoubledAbsoluteSource) {
    const QStringList a = BackgroundMapPdf::GhostScriptArguments(QStringLiteral("/maps/a b.pdf"),
                                                                  QStringLiteral("/maps/p%d 100%.jpg"));
    EXPECT_EQ(a.first(), QStringLiteral("-dSAFER"));
    EXPECT_TRUE(a.contains(QStringLiteral("-dFirstPage=1")));
    EXPECT_TRUE(a.contains(QStringLiteral("-dLastPage=1")));
    EXPECT_TRUE(a.contains(QStringLiteral("-r600")));
    EXPECT_TRUE(a.contains(QStringLiteral("-dJPEGQ=100")));
    EXPECT_TRUE(a.contains(QStringLiteral("-sDEVICE=jpeg")));
    // Ghostscript reads a percent sign in the output name as a page number pattern. Doubled, it
    // stands for itself, so the file gets the name that was asked for.
    EXPECT_TRUE(a.contains(QStringLiteral("-sOutputFile=/maps/p%%d 100%%.jpg")));
    // The source comes last and keeps its blank without quotes, as the arguments are a list and
    // not a command line.
    EXPECT_EQ(a.last(), QStringLiteral("/maps/a b.pdf"));
    // A relative source becomes absolute, so it is never read as an option.
    EXPECT_TRUE(QFileInfo(BackgroundMapPdf::GhostScriptArguments(QStringLiteral("-x.pdf"), QStringLiteral("o.jpg")).last())
                    .isAbsolute());
}

// Only a dot in the last part of the path starts an extension, and a backslash separates folders
// as well as a slash. So x.y and m.d are left whole, and a name without an extension gets one
// added.
TEST(PdfArguments, ChangeExtension) {
    const char* cases[][3] = {
        {"a.pdf", ".jpg", "a.jpg"},
        {"maps\\x.y\\b.PDF", ".jpg", "maps\\x.y\\b.jpg"},
        {"/m.d/noext", ".jgw", "/m.d/noext.jgw"},
        {"/m/p.jp2", ".j2w", "/m/p.j2w"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackgroundMapPdf::ChangeExtension(QString::fromLatin1(c[0]), QString::fromLatin1(c[1])),
                  QString::fromLatin1(c[2]));
}

TEST_F(PdfTest, MissingOrFailingGhostscriptKeepsEverything) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    const QString pdf = Folder.File(QStringLiteral("p.pdf"));
    WriteSquarePdf(pdf);
    // An older JPEG of the same name, which a failed conversion must neither delete nor overwrite.
    const QString stale = MakeFile(QStringLiteral("p.jpg"), "stale");
    struct Case {
        const char* What;
        QString Program;
        const char* Message;
    } cases[] = {
        {"not there", Folder.File(QStringLiteral("no-gs")),
         "A PDF background map is shown through Ghostscript, which was not found at"},
        {"fails", QStandardPaths::findExecutable(QStringLiteral("false")), "Convert to JPG failed or took too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The lookup is empty where the system has no such program, and the case is then left out.
        // An empty path would mean the gs on the PATH.
        if (c.Program.isEmpty())
            continue;
        ZelkTest::ResetBoxes();
        GhostScriptFilePath = c.Program;
        QString record = QStringLiteral("p.pdf\ts1");
        EXPECT_FALSE(BackgroundMapPdf::ConvertPdfToJpg(*kmd, record));
        EXPECT_EQ(GetFirstField(record), QStringLiteral("p.pdf"));
        ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.startsWith(QString::fromLatin1(c.Message)))
            << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("stale"));
    }
    // Nothing beside the source but the two files.
    EXPECT_EQ(QDir(Folder.Path()).entryList({QStringLiteral("p.*")}, QDir::Files).size(), 2);
}

TEST_F(PdfTest, GhostscriptRendersThePageAt600Dpi) {
    if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
        GTEST_SKIP() << "Ghostscript missing";
    GhostScriptFilePath.clear();   // the gs on PATH
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    struct Case {
        const char* What;
        const char* Name;
        bool Stale;
    } cases[] = {
        {"plain name", "square.pdf", false},
        {"a page pattern in the name", "page%d.pdf", false},
        {"beside a stale jpg", "old.pdf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const QString name = QString::fromLatin1(c.Name);
        WriteSquarePdf(Folder.File(name));
        // The JPEG name is worked out the same way as in the conversion, so the percent sign in
        // the second case must survive unchanged.
        const QString jpg = BackgroundMapPdf::ChangeExtension(Folder.File(name), QStringLiteral(".jpg"));
        if (c.Stale)
            WriteFile(jpg, "stale");
        QString record = name + QStringLiteral("\ts1");
        ASSERT_TRUE(BackgroundMapPdf::ConvertPdfToJpg(*kmd, record));
        EXPECT_EQ(GetFirstField(record), BackgroundMapPdf::ChangeExtension(name, QStringLiteral(".jpg")));
        TRaster r;
        CurrentRaster = &r;
        QString jr = jpg;
        // This also proves that the stale file was replaced, since its text is no JPEG.
        ASSERT_TRUE(ZelkJpeg::LoadJpegBackgroundMap(jr, jpg, BackgroundMapOptions::lmReload));
        CurrentRaster = nullptr;
        // 20 mm is 56.7 points; the page is a whole number of points.
        EXPECT_NEAR(r.Width, 472, 4);
        // 20 mm at 600 dpi are 472.4 pixels. A page rounded up to 57 points gives 475, which the
        // tolerance of 4 still covers.
        EXPECT_NEAR(r.Height, 472, 4);
        // The first two points lie in the black square, one of them 0.5 mm from its corner, and
        // the others in the white around it. Together they fix position and scale. The limits 20
        // and 235 leave room for JPEG noise.
        EXPECT_LT(GreyAt(r, 10, 10), 20);
        EXPECT_LT(GreyAt(r, 5.5, 14.5), 20);
        EXPECT_GT(GreyAt(r, 2, 2), 235);
        EXPECT_GT(GreyAt(r, 16, 10), 235);
        EXPECT_GT(GreyAt(r, 10, 4.5), 235);
    }
}

TEST_F(PdfTest, APdfRecordLoadsAsItsJpeg) {
    if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
        GTEST_SKIP() << "Ghostscript missing";
    GhostScriptFilePath.clear();
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    WriteSquarePdf(Folder.File(QStringLiteral("bg.pdf")));
    QString record = QStringLiteral("bg.pdf\ts1");
    // The record is passed by reference and comes back with the name of the JPEG, under which the
    // raster is also cached. The PDF stays on disk.
    ASSERT_TRUE(BackgroundMapOptions::LoadBackgroundMap(*kmd, record, BackgroundMapOptions::lmReload));
    EXPECT_EQ(GetFirstField(record), QStringLiteral("bg.jpg"));
    ASSERT_TRUE(Cached(Folder.File(QStringLiteral("bg.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(Folder.File(QStringLiteral("bg.pdf"))));
    // Gives the use back with the changed record, because the cache knows the raster by the JPEG
    // name.
    BackgroundMapOptions::UnloadBackgroundMap(*kmd, record);
}

// Our own PDF export added as a background map: Ghostscript turns it into
// a JPEG of 600 dpi, the resolution dialog is asked with that resolution and
// the map is placed; a JPEG without world file or resolution likewise.
TEST_F(PdfTest, OurOwnPdfAndAJpegWithoutWorldFileLoadAsNewBackgroundMaps) {
    if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
        GTEST_SKIP() << "Ghostscript missing";
    GhostScriptFilePath.clear();
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    TMemoryRenderDocument doc;
    doc.Colors = {QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100")};
    TZelkObject o;
    o.Sym = symGraphicObject;
    o.Otp = otArea;
    o.Col = 1;
    const int32_t mm = 25600;
    // The outline is closed by repeating its first point. The square lies in the middle of the
    // page, so it looks the same whichever way the y axis runs, and GreyAt can use the same points
    // as for the other PDF.
    const std::vector<TPoint> ring{{5 * mm, 5 * mm}, {15 * mm, 5 * mm}, {15 * mm, 15 * mm}, {5 * mm, 15 * mm}, {5 * mm, 5 * mm}};
    o.Poly.assign(ring.begin(), ring.end());
    o.nItem = uint32_t(ring.size());
    doc.AddObject(o);
    ExpPdf::TPdfJob job;
    job.Extent = LRect{0, 0, 20 * mm, 20 * mm};
    job.FileName = Folder.File(QStringLiteral("own.pdf"));
    job.MapScale = job.OutputScale = 10000;
    job.Compress = true;
    ASSERT_TRUE(ExpPdf::PrintPdfDocument(doc, job));
    std::vector<BackgroundMapResol::TProposal> asked;
    BackgroundMapResol::BackgroundMapResolDlgHook = [&](const BackgroundMapResol::TProposal& p,
                                                        BackgroundMapResol::TAnswer& a) {
        asked.push_back(p);
        // Answers with the proposed resolution, or with 300 where none is proposed. Storing the
        // proposal first lets the test see what was offered.
        a = {QString::number(p.Dpi > 0 ? p.Dpi : 300), QStringLiteral("10000"), QStringLiteral("0")};
        return true;
    };
    ZelkTest::ResetBoxes();
    const bool added = BackgroundMapOptions::NewBackgroundMap(job.FileName, true);
    // Any box is an error here. Its text is reported before the assertion on the result, which
    // would end the test without naming the cause.
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
        ADD_FAILURE() << b.Request.Text.toStdString();
    ASSERT_TRUE(added);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Dpi, 600);
    ASSERT_EQ(kmd->Bm->BackgroundMapList.Count(), 1);
    const QString record = kmd->Bm->BackgroundMapList.Strings(0);
    EXPECT_EQ(GetFirstField(record), QStringLiteral("own.jpg"));
    // The pixel size on paper in millimetres: 25.4 / 600 = 0.0423333333.
    EXPECT_EQ(GetStrField(record, QLatin1Char('u')), QStringLiteral("0.0423333333"));
    TRaster* r = Cached(Folder.File(QStringLiteral("own.jpg")));
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->Width, 472, 4);
    EXPECT_LT(GreyAt(*r, 10, 10), 40);
    EXPECT_GT(GreyAt(*r, 2, 2), 215);

    // A JPEG without a world file nor a resolution: the dialog proposes 300 dpi.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // Zero dots per metre stands for no resolution, so the file gives the dialog nothing to go by.
    image.setDotsPerMeterX(0);
    image.setDotsPerMeterY(0);
    const QString jpeg = Folder.File(QStringLiteral("plain.jpg"));
    ASSERT_TRUE(image.save(jpeg, "JPEG"));
    // Emptied so that the count below belongs to the second map alone.
    asked.clear();
    ASSERT_TRUE(BackgroundMapOptions::NewBackgroundMap(jpeg, true));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(kmd->Bm->BackgroundMapList.Count(), 2);
    // The newest map goes to the top of the list, so the PDF's record is no longer at index 0.
    EXPECT_EQ(GetFirstField(kmd->Bm->BackgroundMapList.Strings(0)), QStringLiteral("plain.jpg"));
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
        ADD_FAILURE() << b.Request.Text.toStdString();
}

// Escape stops a conversion that runs on at any moment: No goes on, Yes
// kills the program; no failure box follows the user's own stop, and no
// output is left. Meanwhile the bar is a busy one, not a share of the
// time-out, and the hint names the file.
TEST_F(PdfTest, EscapeStopsAConversionThatRunsOn) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    WriteSquarePdf(Folder.File(QStringLiteral("slow.pdf")));
    const QString program = Folder.File(QStringLiteral("slow-gs"));
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // With exec the shell becomes the sleep itself, so killing the started process ends it and
        // leaves no child behind.
        f.write("#!/bin/sh\nexec sleep 600\n");
        // Closed before it is run, as Linux refuses to execute a file that is still open for
        // writing.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    GhostScriptFilePath = program;
    const LongWork::THooks saved = LongWork::Hooks();
    // Restores the hooks in its destructor, so they are put back even when a failed assertion
    // leaves the test early.
    struct TRestore {
        LongWork::THooks Hooks;
        ~TRestore() { LongWork::Hooks() = Hooks; }
    } restore{saved};
    // Acts as if Escape were pressed at each check. After the No the next check therefore asks
    // again, and the Yes then ends the wait.
    LongWork::Hooks().TestAbort = [] { UserAbort = true; };
    int total = 0;
    QString label;
    LongWork::Hooks().ShowProgress = [&](const QString&, const QString& l, int t, int, bool) {
        total = t;
        label = l;
    };
    ZelkTest::ResetBoxes();
    ZelkTest::QueueAnswers({Platform::IDNO, Platform::IDYES});
    QString record = QStringLiteral("slow.pdf\ts1");
    EXPECT_FALSE(BackgroundMapPdf::ConvertPdfToJpg(*kmd, record));
    EXPECT_EQ(GetFirstField(record), QStringLiteral("slow.pdf"));
    // One box for the No and one for the Yes, with the same question. A third would be a failure
    // message.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[1].Request.Text, ZelkTest::ShownBoxes()[0].Request.Text);
    EXPECT_EQ(QDir(Folder.Path()).entryList({QStringLiteral("slow.*")}, QDir::Files),
              QStringList{QStringLiteral("slow.pdf")});
    // A negative total is how a busy bar is asked for.
    EXPECT_LT(total, 0);
    EXPECT_TRUE(label.contains(QStringLiteral("slow.jpg"))) << label.toStdString();
    // A global flag. Left set, it would stop the next long work at once.
    UserAbort = false;
}
