// The PDF export on maps made in memory: the file's structure (checked by
// qpdf and by reading every cross-reference offset), the plates Ghostscript
// separates it into, the patterns, the viewport, Escape and the dispatcher.
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <list>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <zlib.h>
#include <QRegularExpression>
#include <QStandardPaths>
#include <tiffio.h>

#include "ExportFixture.h"
#include "VectorExportFixture.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "exchange/ExpPdf.h"
#include "exchange/ExpPdfWriter.h"
#include "exchange/ExpPng.h"
#include "exchange/ExportBlendMode.h"
#include "exchange/Export.h"
#include "exchange/VectorExport.h"
#include "foundation/FileClass.h"
#include "platform/PlatformFile.h"
#include "print/Layout.h"
#include "render/BackgroundMapDrawing.h"
#include "render/GraphSys.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"

namespace {

using ZelkTest::Mm;

TPoint ExpPdfXy(double x, double y) { return TPoint{int32_t(x * Mm) & CoordinateMask, int32_t(y * Mm) & CoordinateMask}; }

QByteArray ExpPdfRunProgram(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        if (exitCode)
            *exitCode = -1;
        return {};
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAll();
}

bool ExpPdfHave(const char* program) { return !QStandardPaths::findExecutable(QLatin1String(program)).isEmpty(); }

QByteArray ExpPdfReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using VectorExportTest::TAreaRecord;

// Every plate Ghostscript separates a file into, all rows (0 none, 255 full),
// at 150 dpi, by plate name.
std::map<QString, std::vector<std::vector<int>>> ExpPdfPlates(const QString& pdf, const QString& folder) {
    std::map<QString, std::vector<std::vector<int>>> plates;
    const QString out = folder + QStringLiteral("/sep.tif");
    int rc = 0;
    ExpPdfRunProgram(QStringLiteral("gs"), {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                                          QStringLiteral("-sDEVICE=tiffsep"), QStringLiteral("-dOverprint=/enable"),
                                          QStringLiteral("-r150"), QStringLiteral("-sOutputFile=") + out, pdf},
                     &rc);
    EXPECT_EQ(rc, 0);
    for (const auto& entry : std::filesystem::directory_iterator(folder.toStdString())) {
        const std::string name = entry.path().filename().string();
        const size_t close = name.rfind(").tif");
        if (name.rfind("sep(", 0) != 0 || close == std::string::npos)
            continue;
        TIFF* t = TIFFOpen(entry.path().c_str(), "r");
        if (!t)
            continue;
        uint32_t w = 0, h = 0;
        uint16_t photometric = 0, bits = 0;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
        TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &bits);
        std::vector<uint8_t> row(size_t(TIFFScanlineSize(t)));
        std::vector<std::vector<int>> rows;
        for (uint32_t r = 0; bits == 8 && r < h && TIFFReadScanline(t, row.data(), r) == 1; ++r) {
            std::vector<int> values;
            for (uint32_t x = 0; x < w; ++x)
                values.push_back(photometric == PHOTOMETRIC_MINISWHITE ? row[size_t(x)] : 255 - row[size_t(x)]);
            rows.push_back(values);
        }
        TIFFClose(t);
        plates[QString::fromStdString(name.substr(4, close - 4))] = rows;
        std::filesystem::remove(entry.path());
    }
    return plates;
}

class PdfExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        UserAbort = false;
        SavedAborted = s_ExportAborted;
        s_ExportAborted = QStringLiteral("Export aborted.");
        Doc.Name = Folder.File(QStringLiteral("map.kmd"));
        Doc.Colors = {QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100\to1"),
                      QStringLiteral("Brown\tn2\tc0\tm56\ty100\tk18")};
        File = Folder.File(QStringLiteral("map.pdf"));
        Job.Extent = LRect{0, 0, 20 * Mm, 20 * Mm};
        Job.FileName = File;
        Job.MapScale = Job.OutputScale = 10000;
    }
    void TearDown() override {
        LongWork::Hooks() = SavedHooks;
        s_ExportAborted = SavedAborted;
        UserAbort = false;
        ZelkTest::ResetBoxes();
    }

    // A graphic object of colour number colour: a line of width w (0.01 mm) or an area.
    void Graphic(uint8_t otp, int32_t colour, std::vector<TPoint> points, int16_t width = 0) {
        TZelkObject o;
        o.Sym = symGraphicObject;
        o.Otp = otp;
        o.Col = colour;
        o.LineWidth = width;
        o.Poly.assign(points.begin(), points.end());
        o.nItem = uint32_t(points.size());
        Doc.AddObject(o);
    }
    void BrownSquareUnderBlackLine() {
        Graphic(otArea, 2, {ExpPdfXy(0, 0), ExpPdfXy(20, 0), ExpPdfXy(20, 20), ExpPdfXy(0, 20), ExpPdfXy(0, 0)});
        Graphic(otLine, 1, {ExpPdfXy(0, 10), ExpPdfXy(20, 10)}, 200);
    }
    // Every file written is checked for exact stream lengths on its raw bytes.
    bool Export() {
        const bool ok = ExpPdf::PrintPdfDocument(Doc, Job);
        if (ok)
            ExpectExactStreamLengths(ExpPdfReadAll(File));
        return ok;
    }
    static void ExpectExactStreamLengths(const QByteArray& pdf);

    // The inks of the plates Ghostscript separates the file into, at (x, y)
    // in pixels at 150 dpi (0 none, 255 full), by plate name.
    std::map<QString, std::vector<int>> InkRows(int y) {
        std::map<QString, std::vector<int>> inks;
        for (const auto& [plate, rows] : ExpPdfPlates(File, Folder.Path()))
            inks[plate] = size_t(y) < rows.size() ? rows[size_t(y)] : std::vector<int>();
        return inks;
    }

    // The inks at (x, y) (-1 where the plate has no such pixel).
    std::map<QString, int> Inks(int x, int y) {
        std::map<QString, int> inks;
        for (const auto& [plate, row] : InkRows(y))
            inks[plate] = size_t(x) < row.size() ? row[size_t(x)] : -1;
        return inks;
    }

    ZelkTest::TTempFolder Folder;
    TMemoryRenderDocument Doc;
    ExpPdf::TPdfJob Job;
    QString File;
    LongWork::THooks SavedHooks = LongWork::Hooks();
    QString SavedAborted;
};

// Object numbers at the offsets the cross-reference table lists.
void ExpectXrefPointsAtObjects(const QByteArray& pdf) {
    const qsizetype start = pdf.lastIndexOf("startxref\r\n");
    ASSERT_GT(start, 0);
    const qsizetype xref = pdf.mid(start + 11).split('\r').first().toLongLong();
    ASSERT_TRUE(pdf.mid(xref).startsWith("xref\r\n0 "));
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    const int n = lines[1].trimmed().split(' ')[1].toInt();
    ASSERT_GT(n, 1);
    EXPECT_EQ(lines[2], QByteArray("0000000000 65535 f\r"));
    for (int k = 1; k < n; ++k) {
        const QByteArray& e = lines[2 + k];
        ASSERT_EQ(e.size(), 19) << k;   // 20 bytes with the LF
        const qsizetype at = e.left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(at).startsWith(QByteArray::number(k) + " 0 obj\r\n")) << "object " << k;
    }
    EXPECT_TRUE(pdf.contains("trailer\r\n<< /Size " + QByteArray::number(n) + "\r\n"));
}

int Count(const QByteArray& pdf, const QByteArray& what) { return int(pdf.count(what)); }

// Each stream's /Length, direct or through the number object it names, is
// the count of bytes between "stream" and its end of line and the end of line
// before "endstream": checked on the bytes, as a strict reader takes them.
void PdfExportTest::ExpectExactStreamLengths(const QByteArray& pdf) {
    std::map<int, qsizetype> objects;
    static const QRegularExpression objectHead(QStringLiteral("(?:^|\\n)(\\d+) 0 obj\\r\\n"));
    const QString text = QString::fromLatin1(pdf);
    for (auto m = objectHead.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        objects[match.captured(1).toInt()] = match.capturedEnd();
    }
    auto numberObject = [&](int n) -> qsizetype {
        const auto at = objects.find(n);
        return at == objects.end() ? -1 : pdf.mid(at->second, 24).split('\r').first().toLongLong();
    };
    int streams = 0;
    static const QRegularExpression lengthKey(QStringLiteral("/Length (\\d+)( 0 R)?"));
    for (const auto& [number, start] : objects) {
        const qsizetype end = pdf.indexOf("endobj", start);
        const qsizetype streamAt = pdf.indexOf(">>\r\nstream\r\n", start);
        if (streamAt < 0 || streamAt > end)
            continue;
        ++streams;
        SCOPED_TRACE(number);
        const auto key = lengthKey.match(QString::fromLatin1(pdf.mid(start, streamAt - start)));
        ASSERT_TRUE(key.hasMatch());
        const qsizetype length = key.captured(2).isEmpty() ? key.captured(1).toLongLong() : numberObject(key.captured(1).toInt());
        const qsizetype data = streamAt + qsizetype(strlen(">>\r\nstream\r\n"));
        EXPECT_EQ(pdf.mid(data + length, 11), QByteArray("\r\nendstream"));
    }
    EXPECT_EQ(streams, Count(pdf, "\r\nendstream"));
}


}  // namespace

// An empty map, compressed or not: a complete file qpdf accepts, one form per
// colour and the image-object form, 305 graphics states and no colour spaces.
TEST_F(PdfExportTest, EmptyMapGivesCompleteFile) {
    for (bool compress : {true, false}) {
        SCOPED_TRACE(compress);
        Job.Compress = compress;
        ASSERT_TRUE(Export());
        const QByteArray pdf = ExpPdfReadAll(File);
        EXPECT_TRUE(pdf.startsWith("%PDF-1.4\r\n\x25\xE2\x61\x44\xD3\r\n"));
        EXPECT_TRUE(pdf.endsWith("%%EOF\r\n"));
        ExpectXrefPointsAtObjects(pdf);
        EXPECT_EQ(Count(pdf, "/Type /ExtGState"), 305);
        EXPECT_EQ(Count(pdf, "/Subtype /Form"), 3);
        EXPECT_FALSE(pdf.contains("/ColorSpace"));
        EXPECT_FALSE(pdf.contains("/VP"));
        EXPECT_TRUE(pdf.contains("/Fm0_0_-3 "));
        EXPECT_TRUE(pdf.contains("/Fm0_0_1 "));
        EXPECT_TRUE(pdf.contains("/Fm0_0_2 "));
        EXPECT_EQ(pdf.contains("/Filter [/FlateDecode]"), compress);
        if (ExpPdfHave("qpdf")) {
            int rc = -1;
            const QByteArray out = ExpPdfRunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), File}, &rc);
            EXPECT_EQ(rc, 0) << out.constData();
        }
    }
    EXPECT_EQ(QDir(Folder.Path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files), QStringList{QStringLiteral("map.pdf")});
}

namespace {

// The bytes of every stream, in order, inflated where the file compresses them.
std::vector<QByteArray> Streams(const QByteArray& pdf, bool inflated) {
    std::vector<QByteArray> out;
    for (qsizetype at = pdf.indexOf("stream\r\n"); at >= 0; at = pdf.indexOf("stream\r\n", at + 1)) {
        if (at > 0 && pdf[at - 1] == 'd')
            continue;   // "endstream"
        const qsizetype begin = at + 8, end = pdf.indexOf("endstream", begin);
        QByteArray data = pdf.mid(begin, end - begin);
        data.chop(2);   // the line end before "endstream"
        if (inflated) {
            z_stream z{};
            inflateInit(&z);
            QByteArray plain(1 << 16, 0), all;
            z.next_in = reinterpret_cast<Bytef*>(data.data());
            z.avail_in = uInt(data.size());
            int rc = Z_OK;
            while (rc == Z_OK) {
                z.next_out = reinterpret_cast<Bytef*>(plain.data());
                z.avail_out = uInt(plain.size());
                rc = inflate(&z, Z_NO_FLUSH);
                all.append(plain.constData(), plain.size() - qsizetype(z.avail_out));
            }
            EXPECT_EQ(rc, Z_STREAM_END) << "stream at " << begin;
            EXPECT_EQ(z.avail_in, 0u);
            inflateEnd(&z);
            data = all;
        }
        out.push_back(data);
        at = end;
    }
    return out;
}

}

// Compressed streams are whole zlib streams holding the plain file's bytes:
// a page of many chunks deflated on all cores, and forms with nothing drawn
// (zero bytes under a filter made Ghostscript repair every file).
TEST_F(PdfExportTest, CompressedStreamsInflateToThePlainContent) {
    Doc.Colors << QStringLiteral("Green\tn3\tc100\tm0\ty100\tk0");   // no objects: an empty form
    for (int32_t k = 0; k < 15000; ++k)
        Graphic(otLine, 1 + k % 2, {ExpPdfXy(k % 20, (k / 20) % 20), ExpPdfXy((k * 7) % 20, (k * 3) % 20), ExpPdfXy(k % 13, k % 17)}, 10);
    Job.Compress = false;
    ASSERT_TRUE(Export());
    const std::vector<QByteArray> plain = Streams(ExpPdfReadAll(File), false);
    Job.Compress = true;
    ASSERT_TRUE(Export());
    const QByteArray pdf = ExpPdfReadAll(File);
    const std::vector<QByteArray> inflated = Streams(pdf, true);
    ASSERT_EQ(inflated.size(), plain.size());
    size_t longest = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_TRUE(inflated[i] == plain[i]) << "stream " << i;
        longest = std::max(longest, size_t(plain[i].size()));
    }
    EXPECT_GT(longest, size_t(1) << 18);   // more than one chunk of 256 KB
    if (ExpPdfHave("gs")) {
        int rc = -1;
        const QByteArray out = ExpPdfRunProgram(QStringLiteral("gs"), {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                                                QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=nullpage"), File},
                                          &rc);
        EXPECT_EQ(rc, 0) << out.constData();
        EXPECT_FALSE(out.contains("repaired")) << out.constData();
    }
    if (ExpPdfHave("qpdf")) {
        int rc = -1;
        const QByteArray out = ExpPdfRunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), File}, &rc);
        EXPECT_EQ(rc, 0) << out.constData();
    }
}

// A print's deferred streams, small ones and one beyond the size held whole,
// reach the file in order: every offset, length and content as written.
TEST_F(PdfExportTest, DeferredStreamsKeepTheirPlaceLengthAndContent) {
    ExpPdf::TPdfWriter w(Job, Doc);
    w.Begin();
    w.Line("%PDF-1.4");
    w.DeferStreams();
    // Stream 20 holds 17 MB, 19 some 4 MB, 21 some 700 KB and 18 some 600 KB
    // (deflated in chunks on all cores as they come, still deflating when
    // the next ones come), 22 and 23 some 20 KB (each deflated whole on
    // another thread), the others up to 90 lines (each deflated whole on
    // the writer's thread).
    std::vector<QByteArray> contents;
    for (int k = 0; k < 40; ++k) {
        QByteArray c;
        const int lines = k == 19 ? 200000 : k == 18 ? 27000 : k >= 20 && k <= 23 ? 977 : (k * 37) % 91;
        for (int i = 0; i < lines; ++i)
            c += QByteArray::number(i * 7 + k) + ' ' + QByteArray::number(i % 977) + " m 0.25 w\r\n";
        contents.push_back(k == 20 ? c.repeated(1000) : k == 21 ? c.repeated(36) : c);
    }
    ASSERT_GT(contents[21].size(), 2 << 18);
    ASSERT_LT(contents[21].size(), 1 << 20);
    ASSERT_GT(contents[18].size(), 2 << 18);
    ASSERT_LT(contents[18].size(), 1 << 20);
    ASSERT_GT(contents[22].size(), 1 << 13);
    ASSERT_LT(contents[22].size(), 1 << 18);
    ASSERT_LT(contents[39].size(), 1 << 12);
    for (const QByteArray& c : contents) {
        const int32_t n = w.BeginObject();
        w.Line("<< /Length " + QByteArray::number(n + 1) + " 0 R /Filter [/FlateDecode] >>");
        w.OpenStream();
        w.Content(c.constData(), size_t(c.size()));
        w.EndStream();
    }
    ASSERT_GT(contents[20].size(), 1 << 24);
    w.Settle();
    const uint64_t xref = w.Position();
    const int32_t n = w.CurrentObjectNum + 1;
    w.Line("xref");
    w.Line("0 " + QByteArray::number(n));
    w.Line("0000000000 65535 f");
    for (int32_t k = 0; k < n - 1; ++k)
        w.Line(QByteArray::number(qulonglong(w.ObjectOffsetList[size_t(k)])).rightJustified(10, '0') + " 00000 n");
    w.Line("trailer");
    w.Line("<< /Size " + QByteArray::number(n));
    w.Line(">>");
    w.Line("startxref");
    w.Line(QByteArray::number(qulonglong(xref)));
    w.Line("%%EOF");
    w.Commit();
    const QByteArray pdf = ExpPdfReadAll(File);
    ExpectXrefPointsAtObjects(pdf);
    ExpectExactStreamLengths(pdf);
    const std::vector<QByteArray> inflated = Streams(pdf, true);
    ASSERT_EQ(inflated.size(), contents.size());
    for (size_t i = 0; i < contents.size(); ++i)
        EXPECT_TRUE(inflated[i] == contents[i]) << "stream " << i;
}

// The page is the extent in points at the export scale.
TEST_F(PdfExportTest, PageSizeIsExtentAtExportScale) {
    if (!ExpPdfHave("pdfinfo"))
        GTEST_SKIP() << "pdfinfo is not installed";
    BrownSquareUnderBlackLine();
    Job.OutputScale = 5000;   // twice the size: 40 mm = 113.39 pt
    ASSERT_TRUE(Export());
    const QByteArray info = ExpPdfRunProgram(QStringLiteral("pdfinfo"), {File});
    EXPECT_TRUE(QString::fromLatin1(info).contains(QRegularExpression(QStringLiteral("Page size:\\s+113.386 x 113.386 pts"))))
        << info.constData();
}

// Process colours: overprint keeps the inks under a black line, without it
// they are knocked out; 100 % cyan with 55 % magenta; black-only mode.
TEST_F(PdfExportTest, ProcessPlatesHonourOverprintAndBlackMode) {
    if (!ExpPdfHave("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    BrownSquareUnderBlackLine();
    ASSERT_TRUE(Export());
    auto under = Inks(59, 59), beside = Inks(59, 20);
    EXPECT_GT(under[QStringLiteral("Black")], 250);
    EXPECT_NEAR(under[QStringLiteral("Magenta")], beside[QStringLiteral("Magenta")], 3);
    EXPECT_GT(under[QStringLiteral("Yellow")], 250);
    EXPECT_NEAR(beside[QStringLiteral("Magenta")], 143, 3);   // 56 %
    EXPECT_NEAR(beside[QStringLiteral("Black")], 46, 3);      // 18 %

    Doc.Colors[0] = QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100");
    ASSERT_TRUE(Export());
    under = Inks(59, 59);
    EXPECT_LT(under[QStringLiteral("Magenta")], 3);
    EXPECT_LT(under[QStringLiteral("Yellow")], 3);

    Doc.Colors[1] = QStringLiteral("Blue\tn2\tc100\tm55\ty0\tk0");
    ASSERT_TRUE(Export());
    beside = Inks(59, 20);
    EXPECT_EQ(beside[QStringLiteral("Cyan")], 255);
    EXPECT_NEAR(beside[QStringLiteral("Magenta")], 140, 2);
    EXPECT_TRUE(ExpPdfReadAll(File).isEmpty() == false);

    Job.RenderMode = 4;
    ASSERT_TRUE(Export());
    beside = Inks(59, 20);
    EXPECT_EQ(beside[QStringLiteral("Cyan")], 0);
    EXPECT_EQ(beside[QStringLiteral("Magenta")], 0);
    EXPECT_EQ(beside[QStringLiteral("Yellow")], 0);
    EXPECT_EQ(beside[QStringLiteral("Black")], 255);
}

// Spot colours: Separation spaces under their escaped names, tints, spot
// inks overprinting in mode 5 where their colour overprints, a colour of two
// spot colours inking both.
TEST_F(PdfExportTest, SpotPlatesCarryTintsAndOverprint) {
    Doc.SpotColors = {QString::fromUtf8("Brown \xC3\xBC\tc0\tm56\ty100\tk18\tv1"), QStringLiteral("Black\tc0\tm0\ty0\tk100\tv1")};
    Doc.SelectedSpotColors = {true, true};
    // The colour of both spot colours lies on top, beside the black line.
    Doc.Colors = {QString::fromUtf8("Both\tn3\tc0\tm56\ty100\tk100\tsBrown \xC3\xBC\tp100\tsBlack\tp100"),
                  QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100\tsBlack\tp100\to1"),
                  QString::fromUtf8("Brown\tn2\tc0\tm56\ty100\tk18\tsBrown \xC3\xBC\tp50")};
    BrownSquareUnderBlackLine();
    Graphic(otArea, 3, {ExpPdfXy(0, 0), ExpPdfXy(5, 0), ExpPdfXy(5, 5), ExpPdfXy(0, 5), ExpPdfXy(0, 0)});
    TExport x(nullptr);
    x.SpotColorsExport = true;
    x.SelectedSpotColorIndex = 0;
    Job.Export = &x;
    Job.RenderMode = 5;
    ASSERT_TRUE(Export());
    const QByteArray pdf = ExpPdfReadAll(File);
    EXPECT_EQ(Count(pdf, "/Type /ExtGState"), 103);
    EXPECT_TRUE(pdf.contains("[ /Separation /Brown#20#FC /DeviceCMYK \r\n"));
    EXPECT_TRUE(pdf.contains("/C1 [ 0.000 0.561 1.000 0.180 ]"));
    EXPECT_TRUE(pdf.contains("/ColorSpace "));
    if (ExpPdfHave("qpdf")) {
        int rc = -1;
        const QByteArray out = ExpPdfRunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), File}, &rc);
        EXPECT_EQ(rc, 0) << out.constData();
    }
    if (!ExpPdfHave("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    // The colour of both spot colours draws the lighter spot colour first.
    {
        Job.Compress = false;
        ASSERT_TRUE(Export());
        const QByteArray plain = ExpPdfReadAll(File);
        const qsizetype brownAt = plain.indexOf("/Brown#20#FC cs 1.000 scn");
        ASSERT_GT(brownAt, 0);
        const qsizetype form = plain.lastIndexOf("/Subtype /Form", brownAt);
        EXPECT_GT(plain.indexOf("/Black cs 1.000 scn", form), brownAt);
        Job.Compress = true;
        ASSERT_TRUE(Export());
    }
    // Ghostscript names the plate's file with the name's byte as "%FC".
    const QString brown = QStringLiteral("Brown %FC");
    const auto under = Inks(59, 59), beside = Inks(59, 20), both = Inks(5, 110);
    ASSERT_TRUE(beside.count(brown)) << "plates: " << beside.size();
    EXPECT_NEAR(beside.at(brown), 128, 3);
    EXPECT_NEAR(under.at(brown), 128, 3);
    EXPECT_GT(under.at(QStringLiteral("Black")), 250);
    EXPECT_GT(both.at(brown), 250);
    EXPECT_GT(both.at(QStringLiteral("Black")), 250);

    // Colours that do not overprint knock out what lies below, as in the
    // process colours: the black line, and a white without spot colours.
    Doc.Colors[1] = QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100\tsBlack\tp100");
    Doc.Colors.insert(Doc.Colors.begin(), QStringLiteral("White\tn4\tc0\tm0\ty0\tk0"));
    Graphic(otArea, 4, {ExpPdfXy(14, 14), ExpPdfXy(18, 14), ExpPdfXy(18, 18), ExpPdfXy(14, 18), ExpPdfXy(14, 14)});
    ASSERT_TRUE(Export());
    const auto knocked = Inks(59, 59), white = Inks(94, 24), stillBoth = Inks(5, 110);
    EXPECT_LT(knocked.at(brown), 3);
    EXPECT_GT(knocked.at(QStringLiteral("Black")), 250);
    EXPECT_LT(white.at(brown), 3);
    EXPECT_NEAR(Inks(59, 20).at(brown), 128, 3);
    EXPECT_GT(stillBoth.at(brown), 250);
    EXPECT_GT(stillBoth.at(QStringLiteral("Black")), 250);
}

// A hatch of an overprinting colour over another colour's fill. Every
// separator tried knocks the fill out under a tiling pattern, whatever
// overprint the pattern sets: an overprinting hatch (a colour with its
// overprint flag) is drawn as strokes clipped to the
// area, and Ghostscript's separation keeps the fill's plate whole under it.
// A hatch that does not overprint stays a tiling pattern, without overprint;
// spot colours follow the colour's flag as process colours do.
TEST_F(PdfExportTest, OverprintingHatchesAreClippedStrokes) {
    TAreaRecord hatch(401000);
    TAreaSym& h = hatch.Area();
    h.HatchMode = 1;
    h.HatchColor = 1;
    h.HatchLineWidth = 100;   // 1 mm lines every 2 mm, vertical
    h.HatchDist = 200;
    h.HatchAngle1 = 900;
    Doc.Symbols[401000] = VectorExportTest::RenderSymbol(hatch.Sym, {1});
    Graphic(otArea, 2, {ExpPdfXy(0, 0), ExpPdfXy(20, 0), ExpPdfXy(20, 20), ExpPdfXy(0, 20), ExpPdfXy(0, 0)});
    TZelkObject o;
    o.Sym = 401000;
    o.Otp = otArea;
    // The hatched area leaves a 2 mm margin of the fill.
    const std::vector<TPoint> ring{ExpPdfXy(2, 2), ExpPdfXy(18, 2), ExpPdfXy(18, 18), ExpPdfXy(2, 18), ExpPdfXy(2, 2)};
    o.Poly.assign(ring.begin(), ring.end());
    o.nItem = uint32_t(ring.size());
    Doc.AddObject(o);
    struct Case {
        const char* what;
        QString black;
        bool spot, overprints;
        const char* fillPlate;
    };
    const Case cases[] = {
        {"process, overprint", QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100\to1"), false, true, "Yellow"},
        {"process, no overprint", QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100"), false, false, "Yellow"},
        {"spot colours, overprint", QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100\tsBlack\tp100\to1"), true, true, "Sand"},
        {"spot colours, no overprint", QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100\tsBlack\tp100"), true, false,
         "Sand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc.Colors = {c.black, QStringLiteral("Sand\tn2\tc0\tm0\ty100\tk0\tsSand\tp100")};
        TExport x(nullptr);
        Job.Export = nullptr;
        Job.RenderMode = 0;
        if (c.spot) {
            Doc.SpotColors = {QStringLiteral("Sand\tc0\tm0\ty100\tk0\tv1"), QStringLiteral("Black\tc0\tm0\ty0\tk100\tv1")};
            Doc.SelectedSpotColors = {true, true};
            x.SpotColorsExport = true;
            x.SelectedSpotColorIndex = 0;
            Job.Export = &x;
            Job.RenderMode = 5;
        }
        Job.Compress = false;
        ASSERT_TRUE(Export());
        const QByteArray pdf = ExpPdfReadAll(File);
        EXPECT_EQ(pdf.contains("/Type /Pattern"), !c.overprints);
        EXPECT_EQ(pdf.contains("W* n"), c.overprints);
        if (!c.overprints) {
            const qsizetype at = pdf.indexOf("/Type /Pattern");
            EXPECT_FALSE(pdf.mid(at, pdf.indexOf("endstream", at) - at).contains("GSOP1"));
        }
        if (ExpPdfHave("qpdf")) {
            int rc = -1;
            const QByteArray out = ExpPdfRunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), File}, &rc);
            EXPECT_EQ(rc, 0) << out.constData();
        }
        if (!ExpPdfHave("gs"))
            continue;
        Job.Compress = true;
        ASSERT_TRUE(Export());
        // A row across the middle at 150 dpi: the hatched part spans 2 to 18 mm (12 to 106 pixels).
        auto rows = InkRows(59);
        const std::vector<int>& fill = rows[QString::fromLatin1(c.fillPlate)];
        const std::vector<int>& black = rows[QStringLiteral("Black")];
        ASSERT_GE(fill.size(), 118u);
        ASSERT_GE(black.size(), 118u);
        int holes = 0, inked = 0, edges = 0;
        for (size_t px = 14; px < 104; ++px) {
            holes += fill[px] < 250;
            inked += black[px] > 128;
            edges += (black[px] > 128) != (black[px - 1] > 128);
        }
        EXPECT_EQ(holes == 0, c.overprints) << holes << " pixels of the fill knocked out";
        // Half the hatched width is hatch lines, eight of them.
        EXPECT_NEAR(inked, 45, 6);
        EXPECT_GE(edges, 15);
        EXPECT_LT(black[5], 3);     // the margin: no hatch
        EXPECT_LT(black[112], 3);
        Job.Export = nullptr;
        Job.RenderMode = 0;
    }
}

// Escape: the export stops with its message, the old file stays as it was
// and no temporary file is left.
TEST_F(PdfExportTest, EscapeKeepsOldFile) {
    BrownSquareUnderBlackLine();
    {
        QFile f(File);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    LongWork::Hooks().TestAbort = [] { UserAbort = true; };
    EXPECT_FALSE(Export());
    EXPECT_EQ(ExpPdfReadAll(File), QByteArray("old"));
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("map.pdf")});
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(ZelkTest::ShownBoxes().back().Request.Text, s_ExportAborted);
}

// A full disk, a rename that fails or a folder that does not exist: one box
// that names the file and says why in words, and the old file stays.
TEST_F(PdfExportTest, AFailedWriteNamesTheFileAndWhy) {
    struct TNoHook {
        ~TNoHook() { Platform::SetFileFaultHook({}); }
    } noHook;
    for (int i = 0; i < 200; ++i)
        Graphic(otLine, 1 + i % 2, {ExpPdfXy(1 + i % 17, 1), ExpPdfXy(19, 1 + i % 19), ExpPdfXy(3, 7 + i % 11)}, 50);
    Job.Compress = false;
    struct Case {
        const char* what;
        bool missingFolder;
        Platform::TFileFaultOp failing;
        int error;
    };
    const Case cases[] = {{"full disk", false, Platform::TFileFaultOp::Write, ENOSPC},
                          {"rename", false, Platform::TFileFaultOp::Rename, EIO},
                          {"no such folder", true, Platform::TFileFaultOp::Write, ENOENT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        File = c.missingFolder ? Folder.File(QStringLiteral("none/map.pdf")) : Folder.File(QStringLiteral("map.pdf"));
        Job.FileName = File;
        if (!c.missingFolder) {
            QFile old(File);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        Platform::SetFileFaultHook([&c](const Platform::TFileFault& f) -> int64_t { return f.Op == c.failing ? 0 : -1; });
        EXPECT_FALSE(ExpPdf::PrintPdfDocument(Doc, Job));
        Platform::SetFileFaultHook({});
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString& text = ZelkTest::ShownBoxes()[0].Request.Text;
        EXPECT_TRUE(text.contains(File)) << text.toStdString();
        EXPECT_TRUE(text.contains(PlainFileErrorText(c.error))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("ExpPdf"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(".tmp"))) << text.toStdString();
        EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 0);
        if (!c.missingFolder) {
            EXPECT_EQ(ExpPdfReadAll(File), QByteArray("old"));
            EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("map.pdf")});
        }
    }
}

// Hatches at 10 and 190 degrees share one pattern; a structure whose symbol
// lists its fill colour writes no pattern for that colour; the content fills
// with the names the patterns were written under.
TEST_F(PdfExportTest, PatternsOncePerName) {
    TAreaRecord hatch(401000);
    TAreaSym& h = hatch.Area();
    h.HatchMode = 1;
    h.HatchColor = 1;
    h.HatchLineWidth = 20;
    h.HatchDist = 100;
    TAreaRecord structure(402000, {{seDot, 1, 0, 100, {TPoint{0, 0}}}});
    TAreaSym& st = structure.Area();
    st.StructMode = 1;
    st.StructWidth = st.StructHeight = 300;
    st.FillOn = 1;
    st.FillColor = 2;
    auto render = [](PBaseSym sym, std::vector<int16_t> colours) {
        TRenderSymbol r;
        r.SymNum = sym->SymNum;
        r.Otp = sym->Otp;
        r.nColors = int16_t(colours.size());
        r.Colors = std::move(colours);
        r.Record = sym;
        return r;
    };
    Doc.Symbols[401000] = render(hatch.Sym, {1});
    Doc.Symbols[402000] = render(structure.Sym, {1, 2});
    auto area = [this](int32_t sym, int16_t angle, double x) {
        TZelkObject o;
        o.Sym = sym;
        o.Otp = otArea;
        o.Ang = angle;
        const std::vector<TPoint> ring{ExpPdfXy(x, 2), ExpPdfXy(x + 5, 2), ExpPdfXy(x + 5, 7), ExpPdfXy(x, 7), ExpPdfXy(x, 2)};
        o.Poly.assign(ring.begin(), ring.end());
        o.nItem = uint32_t(ring.size());
        Doc.AddObject(o);
    };
    area(401000, 100, 1);
    area(401000, -1700, 8);
    area(402000, 0, 14);
    // Colours that do not overprint: their hatches and structures are patterns.
    Doc.Colors[0] = QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100");
    Job.Compress = false;
    ASSERT_TRUE(Export());
    const QByteArray pdf = ExpPdfReadAll(File);
    EXPECT_EQ(Count(pdf, "/Type /Pattern"), 2);
    const QByteArray hatchName = VectorExport::PatternName(true, 401000, 1, 100, 0, 0).toLatin1();
    const QByteArray structureName = VectorExport::PatternName(false, 402000, 1, 0, 0, 0).toLatin1();
    EXPECT_EQ(Count(pdf, "/Pattern cs /" + hatchName + " scn"), 2);
    EXPECT_EQ(Count(pdf, "/Pattern cs /" + structureName + " scn"), 1);
    EXPECT_FALSE(pdf.contains(VectorExport::PatternName(false, 402000, 2, 0, 0, 0).toLatin1()));
    // Anchored at the map origin: the extent starts at 0, so no shift.
    EXPECT_TRUE(pdf.contains("/Matrix [0.98480775 0.17364818 -0.17364818 0.98480775 -0.00000000 -0.00000000]") ||
                pdf.contains("/Matrix [0.98480775 0.17364818 -0.17364818 0.98480775 0.00000000 0.00000000]"));
    if (ExpPdfHave("qpdf")) {
        int rc = -1;
        const QByteArray out = ExpPdfRunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), File}, &rc);
        EXPECT_EQ(rc, 0) << out.constData();
    }

    // In an overprinting colour neither is a pattern: the hatch lines and the
    // structure's dots are drawn in the area's clip, the structure's as often
    // as its cells (a dot a cell, 3 mm apart, in a 5 mm square).
    Doc.Colors[0] = QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100\to1");
    ASSERT_TRUE(Export());
    const QByteArray overprinted = ExpPdfReadAll(File);
    EXPECT_EQ(Count(overprinted, "/Type /Pattern"), 0);
    EXPECT_FALSE(overprinted.contains("/Pattern cs"));
    EXPECT_GE(Count(overprinted, "W* n"), 2);
    if (ExpPdfHave("qpdf")) {
        int rc = -1;
        const QByteArray out = ExpPdfRunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), File}, &rc);
        EXPECT_EQ(rc, 0) << out.constData();
    }
}

// A map file that lists the exported map as its background map is walked
// once: its forms and layers appear once, and the walk stops at the repeat.
TEST_F(PdfExportTest, BackgroundChainWalkedOnce) {
    TMemoryRenderDocument b;
    b.Name = Folder.File(QStringLiteral("b.kmd"));
    b.Colors = {QStringLiteral("Blue\tn7\tc100\tm0\ty0\tk0")};
    b.BackgroundMaps = {QStringLiteral("map.kmd\ts1")};
    b.MapFiles[Doc.Name] = &Doc;
    Doc.BackgroundMaps = {QStringLiteral("b.kmd\ts1")};
    Doc.MapFiles[b.Name] = &b;
    for (const QString& f : {Doc.Name, b.Name}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Job.Compress = false;
    ASSERT_TRUE(Export());
    const QByteArray pdf = ExpPdfReadAll(File);
    EXPECT_EQ(Count(pdf, "/Fm1_0_7 Do"), 1);
    EXPECT_EQ(Count(pdf, "/Fm0_0_1 Do"), 1);
    EXPECT_FALSE(pdf.contains("/Fm2_"));
    EXPECT_LT(pdf.indexOf("/Fm1_0_7 Do"), pdf.indexOf("/Fm0_0_1 Do"));
    EXPECT_FALSE(pdf.contains("/BackgroundIm"));
}

// A UTM 32 N map: GDAL reads EPSG 32632 and the corners our coordinate
// system gives; a map without real-world coordinates has no viewport.
TEST_F(PdfExportTest, GeoreferencedViewport) {
    TScaleAndCooSystem cs;
    cs.MapScale = 10000;
    cs.IsRealWorldCord = true;
    cs.GridZone = 2032;
    cs.RealWorldOfsX = 440000;
    cs.RealWorldOfsY = 5260000;
    Job.CooSystem = &cs;
    Job.Compress = false;
    BrownSquareUnderBlackLine();
    ASSERT_TRUE(Export());
    const QByteArray pdf = ExpPdfReadAll(File);
    EXPECT_TRUE(pdf.contains("/GCS << /EPSG 32632/Type /PROJCS /WKT (PROJCS[\"WGS 84 / UTM zone 32N\""));
    EXPECT_TRUE(pdf.contains("PARAMETER[\"central_meridian\",9]"));
    if (ExpPdfHave("gdalinfo")) {
        int rc = -1;
        const QByteArray info = ExpPdfRunProgram(QStringLiteral("gdalinfo"), {File}, &rc);
        ASSERT_EQ(rc, 0) << info.constData();
        {
            EXPECT_TRUE(info.contains("ID[\"EPSG\",32632]")) << info.constData();
            double east = 0, north = 0;
            ASSERT_TRUE(cs.Zelk2RealWorld(TPoint{0, 20 * Mm}, east, north));
            const QRegularExpression ul(QStringLiteral("Upper Left\\s*\\(\\s*([0-9.]+),\\s*([0-9.]+)\\)"));
            const auto m = ul.match(QString::fromLatin1(info));
            ASSERT_TRUE(m.hasMatch()) << info.constData();
            EXPECT_NEAR(m.captured(1).toDouble(), east, 0.5);
            EXPECT_NEAR(m.captured(2).toDouble(), north, 0.5);
        }
    }
    cs.IsRealWorldCord = false;
    ASSERT_TRUE(Export());
    EXPECT_FALSE(ExpPdfReadAll(File).contains("/VP"));
}

namespace {

class PdfDispatchTest : public ExportTest::TExportFixture {};

}

// File > Export: the dispatcher's table holds the PDF writer, which writes
// the current map's part-of-map extent and lists the file.
TEST_F(PdfDispatchTest, ExportPanelWritesPdf) {
    ExpPdf::InstallPdfWriter();
    ExpGlobal::TExpPanelValues v = Values(ExpGlobal::efPdf);
    v.PartOfMap = true;
    ScreenWinRect = LRect{0, 0, 30 * Mm, 20 * Mm};
    ExpGlobal::TExpRun run;
    ASSERT_TRUE(ExpGlobal::Check(*Kmd, v, run, false, true));
    QString file = Folder.File(QStringLiteral("forest.pdf"));
    ASSERT_TRUE(ExpGlobal::DoUsualExport(*Kmd, v, run, file, false, 0));
    const QByteArray pdf = ExpPdfReadAll(file);
    ASSERT_TRUE(pdf.startsWith("%PDF-1.4"));
    ExpectXrefPointsAtObjects(pdf);
    EXPECT_TRUE(RecentNames().contains(file));
}

// pdftoppm's picture of the file equals our own PNG export of the extent,
// but for edges and the two programs' CMYK-to-RGB conversions.
TEST_F(PdfExportTest, RasterisedFileMatchesPngExport) {
    if (!ExpPdfHave("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is not installed";
    BrownSquareUnderBlackLine();
    Graphic(otLine, 1, {ExpPdfXy(3, 3), ExpPdfXy(17, 17)}, 50);
    ASSERT_TRUE(Export());
    const QString png = Folder.File(QStringLiteral("ours.png"));
    TRenderDocument* savedDocument = CurrentRenderDocument;
    const double savedMap = GraphSys::MapScale, savedOutput = GraphSys::OutputScale;
    CurrentRenderDocument = &Doc;
    GraphSys::MapScale = GraphSys::OutputScale = 10000;
    const bool written = ExpPng::ExpPngFile(Job.Extent, 150, png, false, false, false, 0);
    CurrentRenderDocument = savedDocument;
    GraphSys::MapScale = savedMap;
    GraphSys::OutputScale = savedOutput;
    ASSERT_TRUE(written);
    int rc = -1;
    ExpPdfRunProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), File, Folder.File(QStringLiteral("theirs"))},
               &rc);
    ASSERT_EQ(rc, 0);
    const QImage ours(png), theirs(Folder.File(QStringLiteral("theirs.png")));
    // pdftoppm rounds the page's pixel size up.
    ASSERT_LE(std::abs(ours.width() - theirs.width()), 1);
    ASSERT_LE(std::abs(ours.height() - theirs.height()), 1);
    const int W = std::min(ours.width(), theirs.width()), H = std::min(ours.height(), theirs.height());
    int differ = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 60 || std::abs(qGreen(a) - qGreen(b)) > 60 ||
                std::abs(qBlue(a) - qBlue(b)) > 60)
                ++differ;
        }
    EXPECT_LT(differ, W * H / 50);
}

// A colour's blend mode and opacity choose its graphics state; with spot
// colours every colour is placed with a Normal state.
TEST_F(PdfExportTest, BlendModeAndOpacityChooseGraphicsState) {
    Doc.Colors[0] = QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100\tbMultiply\tt40");
    Doc.Colors[1] = QStringLiteral("Brown\tn2\tc0\tm56\ty100\tk18\tbDarken");
    Job.Compress = false;
    ASSERT_TRUE(Export());
    QByteArray pdf = ExpPdfReadAll(File);
    EXPECT_TRUE(pdf.contains("/GSMultiply40 gs\r\n/Fm0_0_1 Do"));
    EXPECT_TRUE(pdf.contains("/GSDarken100 gs\r\n/Fm0_0_2 Do"));
    EXPECT_TRUE(pdf.contains("/Title (Black)/Visible true /Editable true /Print true /Preview true /Dimmed false "
                             "/flatLayer false /Transparency true >>BDC"));
    Doc.SpotColors = {QStringLiteral("Black\tc0\tm0\ty0\tk100\tv1")};
    Doc.SelectedSpotColors = {true};
    TExport x(nullptr);
    x.SpotColorsExport = true;
    x.SelectedSpotColorIndex = 0;
    Job.Export = &x;
    Job.RenderMode = 2;
    ASSERT_TRUE(Export());
    pdf = ExpPdfReadAll(File);
    EXPECT_TRUE(pdf.contains("/GSNormal40 gs\r\n/Fm0_0_1 Do"));
    EXPECT_FALSE(pdf.contains("/GSDarken"));
}

namespace {

class BlendModeTest : public ExportTest::TExportFixture {};

}

// The blend modes of the colour list: "Normal" where a colour has none,
// stored in field "b" of each colour's string.
TEST_F(BlendModeTest, LoadAndSaveInColourStrings) {
    Kmd->ColorList.AddNum(QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100\to1"), 0);
    Kmd->ColorList.AddNum(QStringLiteral("Blue\tn2\tc100\tm0\ty0\tk0\tt60\tbDarken"), 1);
    ASSERT_TRUE(ExportBlendMode::IsFunctionEnabled(Kmd));
    std::vector<ExportBlendMode::TColorRow> rows = ExportBlendMode::LoadDataFromParameterStrings(*Kmd);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].BlendMode, QStringLiteral("Normal"));
    EXPECT_TRUE(rows[0].Overprint);
    EXPECT_EQ(rows[0].Opacity, 100);
    EXPECT_EQ(rows[1].BlendMode, QStringLiteral("Darken"));
    EXPECT_EQ(rows[1].Opacity, 60);
    EXPECT_EQ(rows[1].Cmyk.cyan, 255);
    rows[1].BlendMode = QStringLiteral(" Multiply ");
    ASSERT_TRUE(ExportBlendMode::SaveDataInParameterStrings(*Kmd, rows));
    EXPECT_EQ(GetStrField(Kmd->ColorList.Strings(0), QLatin1Char('b')), QStringLiteral("Normal"));
    EXPECT_EQ(GetStrField(Kmd->ColorList.Strings(1), QLatin1Char('b')), QStringLiteral("Multiply"));
    EXPECT_EQ(GetIntField(Kmd->ColorList.Strings(1), QLatin1Char('t'), 100), 60);
    Kmd->ColorList.Clear();
    EXPECT_FALSE(ExportBlendMode::IsFunctionEnabled(Kmd));
}

// A vector layout object gets a form of its own, placed after the colours
// with its opacity; with spot colours it is left out.
TEST_F(PdfExportTest, LayoutObjectsGetForms) {
    Doc.LayoutModel = std::make_unique<TLayout>(nullptr);
    TZelkObject o;
    o.Sym = symLayoutObject;
    o.Otp = otLine;
    o.LineWidth = 100;
    o.Col = GraphSys::CmykAsInt(TCmyk{255, 0, 0, 0});
    o.ObjectString = QStringLiteral("\to60");
    const std::vector<TPoint> line{ExpPdfXy(2, 2), ExpPdfXy(18, 18)};
    o.Poly.assign(line.begin(), line.end());
    o.nItem = uint32_t(line.size());
    const uint32_t l = Doc.AddObject(o);
    Doc.LayoutModel->ObjectList.AddNum(QStringLiteral("\tr0\ts1"), int32_t(l));
    Job.Compress = false;
    ASSERT_TRUE(Export());
    const QByteArray pdf = ExpPdfReadAll(File);
    const qsizetype form = pdf.indexOf("/Title (Layout objects)");
    ASSERT_GT(form, 0);
    EXPECT_TRUE(pdf.mid(form).contains("/GSNormal60 gs\r\n/Fm0_0_-4_0_"));
    EXPECT_GT(form, pdf.indexOf("/Fm0_0_1 Do"));
    EXPECT_EQ(Count(pdf, "/Subtype /Form"), 4);
    if (ExpPdfHave("qpdf")) {
        int rc = -1;
        const QByteArray out = ExpPdfRunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), File}, &rc);
        EXPECT_EQ(rc, 0) << out.constData();
    }
}

namespace {

std::shared_ptr<TRaster> ExpPdfGreyRaster(int32_t w, int32_t h, uint8_t grey) {
    auto r = std::make_shared<TRaster>();
    r->Width = w;
    r->Height = h;
    r->BitCount = 8;
    r->Bits = std::make_unique<uint8_t[]>(size_t(w) * size_t(h));
    std::memset(r->Bits.get(), grey, size_t(w) * size_t(h));
    for (int i = 0; i < 256; ++i)
        r->Red[i] = r->Green[i] = r->Blue[i] = uint8_t(i);
    return r;
}

}

// A raster background map becomes the CMYK background image; printed in a
// spot colour it becomes a screened 1-bit mask painted in that spot colour.
TEST_F(PdfExportTest, RasterBackgroundAsImageAndSpotMask) {
    {
        QFile f(Folder.File(QStringLiteral("photo.png")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Doc.Rasters[QStringLiteral("photo.png")] = ExpPdfGreyRaster(200, 200, 128);
    Doc.BackgroundMaps = {QStringLiteral("photo.png\tx10\ty10\tu0.1\tv0.1")};
    BrownSquareUnderBlackLine();
    Job.RasterDpi = 100;
    Job.Compress = false;
    ASSERT_TRUE(Export());
    QByteArray pdf = ExpPdfReadAll(File);
    EXPECT_TRUE(pdf.contains("/BitsPerComponent 8 /ColorSpace /DeviceCMYK"));
    EXPECT_TRUE(pdf.contains("/BackgroundIm0 Do"));
    if (ExpPdfHave("pdfimages")) {
        const QByteArray list = ExpPdfRunProgram(QStringLiteral("pdfimages"), {QStringLiteral("-list"), File});
        EXPECT_TRUE(list.contains(" image ") && list.contains("cmyk")) << list.constData();
        EXPECT_TRUE(list.contains("   79    79 ")) << list.constData();   // 20 mm at 100 dpi
    }

    Doc.SpotColors = {QStringLiteral("Brown\tc0\tm56\ty100\tk18\tv1\tf1000")};
    Doc.SelectedSpotColors = {true};
    Doc.BackgroundMaps = {QStringLiteral("photo.png\tx10\ty10\tu0.1\tv0.1\tpBrown")};
    Doc.Colors[1] = QStringLiteral("Brown\tn2\tc0\tm56\ty100\tk18\tsBrown\tp100");
    TExport x(nullptr);
    x.SpotColorsExport = true;
    x.SelectedSpotColorIndex = 0;
    Job.Export = &x;
    Job.RenderMode = 5;
    ASSERT_TRUE(Export());
    pdf = ExpPdfReadAll(File);
    EXPECT_TRUE(pdf.contains("/BitsPerComponent 1  /ImageMask true "));
    {
        // 79 × 79 pixels at 100 dpi: rows of 10 bytes whose last bit is
        // padding (1); the 50 % grey is screened to about half ink (0 bits).
        const qsizetype at = pdf.indexOf("stream\r\n", pdf.indexOf("/ImageMask true")) + 8;
        const QByteArray mask = pdf.mid(at, 790);
        ASSERT_EQ(mask.size(), 790);
        int ink = 0;
        for (int row = 0; row < 79; ++row) {
            EXPECT_EQ(uint8_t(mask[row * 10 + 9]) & 1, 1) << row;
            for (int x = 0; x < 79; ++x)
                ink += (uint8_t(mask[row * 10 + x / 8]) & (0x80 >> (x % 8))) == 0;
        }
        EXPECT_GT(ink, 79 * 79 * 3 / 10);
        EXPECT_LT(ink, 79 * 79 * 7 / 10);
    }
    EXPECT_TRUE(pdf.contains("/Title (Brown Raster)"));
    EXPECT_TRUE(pdf.contains("/Brown cs 1.000 scn"));
    EXPECT_FALSE(pdf.contains("/DeviceCMYK /"));
    if (ExpPdfHave("pdfimages")) {
        const QByteArray list = ExpPdfRunProgram(QStringLiteral("pdfimages"), {QStringLiteral("-list"), File});
        EXPECT_TRUE(list.contains("stencil")) << list.constData();
    }
    if (ExpPdfHave("qpdf")) {
        int rc = -1;
        const QByteArray out = ExpPdfRunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), File}, &rc);
        EXPECT_EQ(rc, 0) << out.constData();
    }
    Redraw::ResetHiddenForSession();
}

// The map drawn as the CMYK background image: its pixels carry the map's own
// inks, where one colour lies exactly its table entry, and where two, three
// or the paper blend, each ink between the least and most of the colours
// there and the total within the heaviest of them (it was read back from RGB).
TEST_F(PdfExportTest, RasterisedMapIsInTheMapsOwnInks) {
    Doc.Colors = {QStringLiteral("Registration black (all printed colors)\tn1\tc100\tm100\ty100\tk100\tt50"),
                  QStringLiteral("Black\tn2\tc0\tm0\ty0\tk100\tt60"), QStringLiteral("Yellow\tn3\tc0\tm0\ty100\tk0\tt50"),
                  QStringLiteral("Cyan\tn4\tc100\tm0\ty0\tk0")};
    const double stripes[4][2] = {{0, 6}, {4, 12}, {8, 16}, {10, 20}};   // mm, the whole height
    for (int32_t c = 0; c < 4; ++c)
        Graphic(otArea, c + 1,
                {ExpPdfXy(stripes[c][0], -1), ExpPdfXy(stripes[c][1], -1), ExpPdfXy(stripes[c][1], 21),
                 ExpPdfXy(stripes[c][0], 21), ExpPdfXy(stripes[c][0], -1)});
    // The draft view rasterises the map, here at full strength.
    Doc.ViewModeValue = 2;
    Doc.SetDraftPerc(0, 100);
    Doc.SetDraftPerc(1, 100);
    Job.RasterDpi = 100;
    Job.Compress = false;
    ASSERT_TRUE(Export());
    const QByteArray pdf = ExpPdfReadAll(File);
    const qsizetype head = pdf.indexOf("/BitsPerComponent 8 /ColorSpace /DeviceCMYK");
    ASSERT_GE(head, 0);
    const int W = 79, H = 79;   // 20 mm at 100 dpi
    const qsizetype data = pdf.indexOf("stream\r\n", head) + 8;
    ASSERT_GE(pdf.size(), data + W * H * 4);
    const int inks[5][4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 255, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}};
    const struct { double mm; std::vector<int> colours; } samples[] = {
        {2, {0, 4}}, {5, {0, 1, 4}}, {9, {1, 2, 4}}, {11, {1, 2, 3, 4}}, {14, {2, 3, 4}}, {18, {3}},
    };
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.mm);
        const int x = int(sample.mm * 100 / 25.4);
        const uint8_t* q = reinterpret_cast<const uint8_t*>(pdf.constData() + data + (H / 2 * W + x) * 4);
        int total = 0, most = 0;
        for (int k = 0; k < 4; ++k) {
            int low = 255, high = 0;
            for (const int c : sample.colours) {
                low = std::min(low, inks[c][k]);
                high = std::max(high, inks[c][k]);
            }
            EXPECT_GE(q[k], low - 2) << "ink " << k;
            EXPECT_LE(q[k], high + 2) << "ink " << k;
            total += q[k];
        }
        for (const int c : sample.colours)
            most = std::max(most, inks[c][0] + inks[c][1] + inks[c][2] + inks[c][3]);
        EXPECT_LE(total, most + 4);
        if (sample.colours.size() == 1) {
            EXPECT_EQ(std::vector<int>(q, q + 4), std::vector<int>(inks[sample.colours[0]], inks[sample.colours[0]] + 4));
        }
    }
}

// The reasons for rasterising that the raster-resolution dialog lists: a
// raster background map and a transparent map file, each once; a shown
// layout image asks for the resolution too.
TEST_F(PdfExportTest, RasterReasonsOfBackgroundMaps) {
    const QString savedRaster = s_RasterBackgroundMap, savedTransparent = s_TransparentZELKBackgroundMap;
    s_RasterBackgroundMap = QStringLiteral("raster");
    s_TransparentZELKBackgroundMap = QStringLiteral("transparent map file");
    TMemoryRenderDocument b;
    b.Name = Folder.File(QStringLiteral("b.kmd"));
    b.BackgroundMaps = {QStringLiteral("other.png\ts1")};
    Doc.MapFiles[b.Name] = &b;
    Doc.BackgroundMaps = {QStringLiteral("photo.png\ts1"), QStringLiteral("b.kmd\ts1\tt1"), QStringLiteral("hidden.png\ts0")};
    {
        QFile f(b.Name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    VectorExport::TRasterReasons r = VectorExport::RasterModeExists(Doc, GraphSys::odPdf, false);
    EXPECT_EQ(r.Reasons, (QStringList{QStringLiteral("transparent map file"), QStringLiteral("raster")}));
    EXPECT_FALSE(r.LayoutImagesExist);
    Doc.BackgroundMaps.clear();
    Doc.LayoutModel = std::make_unique<TLayout>(nullptr);
    Doc.LayoutModel->ObjectList.AddNum(QStringLiteral("logo.png\tr1\ts1"), 1);
    r = VectorExport::RasterModeExists(Doc, GraphSys::odPdf, false);
    EXPECT_FALSE(r.Any());
    EXPECT_TRUE(r.LayoutImagesExist);
    EXPECT_EQ(VectorExport::RasterDpiForExpScale(300, 10000, 20000), 150);
    EXPECT_EQ(VectorExport::RasterDpiForExpScale(0, 10000, 20000), 0);
    s_RasterBackgroundMap = savedRaster;
    s_TransparentZELKBackgroundMap = savedTransparent;
}

namespace {

QStringList ExpPdfHiddenTemps(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
}

}  // namespace

// A PDF export killed at several moments: the next start removes what it left,
// and so does the next export into the folder.
TEST_F(PdfExportTest, AKilledExportLeavesNothingAfterTheNextStartOrExport) {
    BrownSquareUnderBlackLine();
    struct Moment { const char* what; Platform::TFileFaultOp op; };
    const Moment moments[] = {
        {"first write", Platform::TFileFaultOp::Write},
        {"written, before the flush", Platform::TFileFaultOp::Flush},
        {"flushed, before it is in place", Platform::TFileFaultOp::Rename},
    };
    for (const bool byExport : {false, true})
        for (const Moment& m : moments) {
            SCOPED_TRACE(std::string(m.what) + (byExport ? ", then an export" : ", then a start"));
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                Platform::SetFileFaultHook([&](const Platform::TFileFault& x) -> int64_t {
                    // A rename names the file it puts in place.
                    const QString name = QFileInfo(x.Name).fileName();
                    if (x.Op == m.op && (name.startsWith(QLatin1String(".map.pdf.")) || name == QLatin1String("map.pdf")))
                        ::raise(SIGKILL);
                    return -1;
                });
                ExpPdf::PrintPdfDocument(Doc, Job);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            EXPECT_FALSE(ExpPdfHiddenTemps(Folder.Path()).isEmpty());
            // Two minutes later.
            for (const QString& f : ExpPdfHiddenTemps(Folder.Path())) {
                const struct timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
                ::utimensat(AT_FDCWD, QFile::encodeName(Folder.File(f)).constData(), times, 0);
            }
            if (byExport)
                ASSERT_TRUE(Export());
            else
                Platform::RemoveLeftoversOfEarlierRuns();
            EXPECT_TRUE(ExpPdfHiddenTemps(Folder.Path()).isEmpty());
        }
}

// "One file per separation" carries on each plate exactly what the same plate
// of the combined spot PDF carries: a solid colour without ink on the plate
// that does not overprint knocks it out there too, and so do the lines of a
// hatch, also of a colour at 0 % everywhere (white over sand), which the
// combined file writes as a pattern of its own.
TEST_F(PdfExportTest, EachPlateFileIsThePlateOfTheCombinedFile) {
    if (!ExpPdfHave("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    Doc.SpotColors = {QStringLiteral("Sand\tc0\tm0\ty100\tk0\tv1"), QStringLiteral("Dark\tc0\tm0\ty0\tk100\tv1")};
    Doc.SelectedSpotColors = {true, true};
    // The last colour of the table is drawn first: white on top, the sand fill below.
    Doc.Colors = {QStringLiteral("White\tn4\tc0\tm0\ty0\tk0"), QStringLiteral("Dark\tn1\tc0\tm0\ty0\tk100\tsDark\tp100"),
                  QStringLiteral("Sand\tn2\tc0\tm0\ty100\tk0\tsSand\tp100")};
    Graphic(otArea, 2, {ExpPdfXy(0, 0), ExpPdfXy(20, 0), ExpPdfXy(20, 20), ExpPdfXy(0, 20), ExpPdfXy(0, 0)});
    Graphic(otLine, 1, {ExpPdfXy(0, 10), ExpPdfXy(20, 10)}, 200);
    // Vertical hatch lines 1 mm wide every 2 mm: white ones in the lower band, dark ones in the upper.
    // The render symbols point into their records: they live as long as the test.
    std::list<TAreaRecord> records;
    const auto hatched = [&](int32_t symbol, int16_t colour, double y0, double y1) {
        TAreaRecord& hatch = records.emplace_back(symbol);
        TAreaSym& h = hatch.Area();
        h.HatchMode = 1;
        h.HatchColor = colour;
        h.HatchLineWidth = 100;
        h.HatchDist = 200;
        h.HatchAngle1 = 900;
        Doc.Symbols[symbol] = VectorExportTest::RenderSymbol(hatch.Sym, {colour});
        TZelkObject o;
        o.Sym = symbol;
        o.Otp = otArea;
        const std::vector<TPoint> ring{ExpPdfXy(2, y0), ExpPdfXy(18, y0), ExpPdfXy(18, y1), ExpPdfXy(2, y1), ExpPdfXy(2, y0)};
        o.Poly.assign(ring.begin(), ring.end());
        o.nItem = uint32_t(ring.size());
        Doc.AddObject(o);
    };
    hatched(401000, 4, 2, 8);
    hatched(402000, 1, 12, 18);
    TExport x(nullptr);
    x.SpotColorsExport = true;
    x.SelectedSpotColorIndex = 0;
    Job.Export = &x;
    Job.RenderMode = 5;
    ASSERT_TRUE(Export());
    const auto combined = ExpPdfPlates(File, Folder.Path());
    ASSERT_TRUE(combined.count("Sand") && combined.count("Dark")) << combined.size();
    // The white lines knock the sand out in the combined file (Ghostscript
    // knocks out the whole band under a tiling pattern); before, the white
    // had no pattern there and the sand stayed whole.
    const std::vector<int>& band = combined.at("Sand")[118 - 30];   // 5 mm up
    int holes = 0;
    for (size_t px = 14; px < 104; ++px)
        holes += band[px] < 3;
    EXPECT_GE(holes, 45);
    Job.RenderMode = 2;
    for (int32_t s = 0; s < 2; ++s) {
        const QString plate = s == 0 ? QStringLiteral("Sand") : QStringLiteral("Dark");
        SCOPED_TRACE(plate.toStdString());
        x.SelectedSpotColorIndex = s;
        File = Folder.File(QStringLiteral("plate%1.pdf").arg(s));
        Job.FileName = File;
        ASSERT_TRUE(Export());
        const auto own = ExpPdfPlates(File, Folder.Path());
        ASSERT_TRUE(own.count(plate));
        const auto& a = own.at(plate);
        const auto& b = combined.at(plate);
        ASSERT_EQ(a.size(), b.size());
        int differ = 0;
        for (size_t r = 0; r < a.size(); ++r)
            for (size_t c = 0; c < a[r].size() && c < b[r].size(); ++c)
                differ += std::abs(a[r][c] - b[r][c]) > 40;
        EXPECT_EQ(differ, 0) << "pixels of " << plate.toStdString() << " differ";
    }
}
