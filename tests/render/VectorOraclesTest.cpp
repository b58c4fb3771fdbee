// The vector devices checked by outside programs: one small map (lines, an
// area with a hole, a dot, a circle, a hatch and a structure) written as EPS,
// SVG, PDF and DXF in minimal frames, then validated and rasterised by the
// programs that read these formats; each picture matches our own raster
// except along edges.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "RenderFixture.h"
#include "SymbolRecords.h"
#include "VectorFixture.h"
#include "render/AreaObjects.h"
#include "render/AreaStructures.h"

using namespace GraphSys;
using namespace RenderTest;

namespace {

// 50.8 mm square: 144 points, 508 pixels at 254 dots per inch (10 a millimetre).
constexpr double Side = 50.8;
constexpr int32_t Pixels = 508;
constexpr int16_t VectorOraclesColour = 1;

QString Program(const char* name) { return QStandardPaths::findExecutable(QLatin1String(name)); }

// Runs a program with an argument list; its exit code, output kept.
int RunProgram(const QString& program, const QStringList& args, QByteArray* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return -1;
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

std::vector<TPoint> Ring(double x1, double y1, double x2, double y2) {
    return {Xy(x1, y1), Xy(x2, y1), Xy(x2, y2), Xy(x1, y2), Xy(x1, y1)};
}

// The map, drawn through the current device. SVG output is not clipped: its
// picture is compared with a raster whose hatch is not clipped either.
void DrawScene(bool clipHatch = true) {
    CurColor = TCmyk{0, 0, 0, 255};
    ActColor = VectorOraclesColour;
    VectorExport::VectorColor = CurColor;
    PathOf({Xy(5, 5), Xy(35, 5), Xy(40, 12)});
    DrawPath(60, 0);
    PathOf({Xy(5, 45), Xy(20, 45)});
    DrawPath(100, 1);
    // An area with a hole.
    std::vector<TPoint> area = Ring(5, 10, 22, 27);
    const std::vector<TPoint> hole = Ring(10, 15, 17, 22);
    area.insert(area.end(), hole.begin(), hole.end());
    area[5].y |= HoleFlag;
    FillPoly(TDPoly(area.begin(), area.end()), int32_t(area.size()), false);
    PathOf({Xy(32, 18)});
    DrawDot(400);
    PathOf({Xy(32, 32)});
    DrawCircle(60, 800);
    // A hatch inside a clip.
    PathOf({Xy(26, 38), Xy(46, 38), Xy(46, 47), Xy(26, 47), Xy(26, 38)});
    const std::vector<TPoint> r = Ring(26, 38, 46, 47);
    if (!clipHatch) {
        AreaObjects::DrawHatchLines(TDPoly(r.begin(), r.end()), 5, 40, 200, 450);
    } else if (ClipToPath() == 1) {
        AreaObjects::DrawHatchLines(TDPoly(r.begin(), r.end()), 5, 40, 200, 450);
        EndClip();
    }
    // A structure of dots whose centres lie inside the area.
    TMemoryRenderDocument doc;
    TSymbolRecord sym(stAreaSym, {{seDot, VectorOraclesColour, 0, 120, {TPoint{0, 0}}}});
    TAreaSym& a = sym.Area();
    a.StructMode = AreaStructures::smOffsetRows;
    a.StructDraw = AreaStructures::sdCentreInside;
    a.StructWidth = a.StructHeight = 300;
    const TRenderSymbol s = sym.Render({VectorOraclesColour});
    const std::vector<TPoint> field = Ring(36, 4, 48, 14);
    CurObject.Header() = TZelkObjectHeader();
    CurObject.Sym = 1000;
    CurObject.Otp = otArea;
    CurObject.Poly.assign(field.begin(), field.end());
    CurObject.nItem = uint32_t(field.size());
    CurSymbol = &s;
    DrawAreaObject(doc, 0);
    CurSymbol = nullptr;
}

QImage OurRaster(bool clipHatch = true) {
    TCanvas c(Pixels, Pixels);
    OffsetY = int32_t(Side * Mm);
    ViewRect = LRect{0, 0, int32_t(Side * Mm), int32_t(Side * Mm)};
    DrawScene(clipHatch);
    return c.Done().copy();
}

// The share of pixels that differ where our raster is the same all around
// (5 x 5), so that edges and anti-aliasing do not count.
double Mismatch(const QImage& ours, const QImage& theirs) {
    if (theirs.size() != ours.size())
        return 1;
    auto dark = [](const QImage& im, int x, int y) { return qGray(im.pixel(x, y)) < 128; };
    int64_t compared = 0, differ = 0;
    for (int y = 2; y < ours.height() - 2; ++y)
        for (int x = 2; x < ours.width() - 2; ++x) {
            const bool d = dark(ours, x, y);
            bool uniform = true;
            for (int dy = -2; dy <= 2 && uniform; ++dy)
                for (int dx = -2; dx <= 2 && uniform; ++dx)
                    uniform = dark(ours, x + dx, y + dy) == d;
            if (!uniform)
                continue;
            ++compared;
            differ += dark(theirs, x, y) != d;
        }
    return compared ? double(differ) / double(compared) : 1;
}

int DarkPixels(const QImage& im) {
    int n = 0;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            n += qGray(im.pixel(x, y)) < 128;
    return n;
}

QByteArray Written(int32_t device, double zoom) {
    TVectorFile out(device, LRect{0, 0, int32_t(Side * Mm), int32_t(Side * Mm)});
    ZoomX = ZoomY = zoom;
    DrawScene();
    return out.Bytes();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}

TEST(VectorOracles, EpsReadByGhostscript) {
    const QString gs = Program("gs");
    if (gs.isEmpty())
        GTEST_SKIP() << "gs is not installed";
    const QImage ours = OurRaster();
    ASSERT_GT(DarkPixels(ours), 5000);
    const QByteArray body = Written(odPostScript, 1.0 / 256);
    // The prolog of the EPS export, as far as the drawing layer needs it.
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 144 144\r\n%%EndComments\r\n"
                           "/m {moveto} bind def /l {rlineto} bind def /c {rcurveto} bind def\r\n"
                           "/w {setlinewidth} bind def /j {setlinejoin} bind def /J {setlinecap} bind def\r\n"
                           "/S {stroke} bind def /n {newpath} bind def /f {eofill} bind def\r\n"
                           "/cl {gsave eoclip newpath} bind def /re {grestore newpath} bind def\r\n"
                           "/d {newpath 0 360 arc fill} bind def /ci {newpath 0 360 arc stroke} bind def\r\n"
                           "/rt {gsave translate 10 div rotate} bind def\r\n"
                           "72 2540 div dup scale 0 0 0 1 setcmykcolor\r\n" +
                           body + "showpage\r\n%%EOF\r\n";
    ZelkTest::TTempFolder folder;
    ASSERT_TRUE(WriteFile(folder.File("map.eps"), eps));
    QByteArray log;
    ASSERT_EQ(RunProgram(gs, {"-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-dEPSCrop", "-sDEVICE=png16m", "-r254",
                       "-sOutputFile=" + folder.File("gs.png"), folder.File("map.eps")},
                  &log),
              0)
        << log.toStdString();
    EXPECT_LT(Mismatch(ours, QImage(folder.File("gs.png"))), 0.005);
}

TEST(VectorOracles, SvgValidAndDrawnByRsvg) {
    const QString xmllint = Program("xmllint"), rsvg = Program("rsvg-convert");
    if (xmllint.isEmpty() || rsvg.isEmpty())
        GTEST_SKIP() << "xmllint or rsvg-convert is not installed";
    const QImage ours = OurRaster(false);
    const QByteArray body = Written(odSvg, 1.0 / 256);
    const QByteArray svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
        "<!DOCTYPE svg [\r\n<!ENTITY stR \"stroke-linejoin:round;stroke-linecap:round\">\r\n"
        "<!ENTITY stB \"stroke-linejoin:bevel\">\r\n]>\r\n"
        "<svg width=\"50.8mm\" height=\"50.8mm\" viewBox=\"0 0 50.8 50.8\" "
        "style=\"fill:none;stroke-width:0;fill-rule:evenodd\" xmlns=\"http://www.w3.org/2000/svg\" >\r\n"
        "<rect width=\"50.8\" height=\"50.8\" style=\"fill:white\" />\r\n<g stroke=\"rgb(0,0,0)\">\r\n" +
        body + "</g>\r\n</svg>\r\n";
    ZelkTest::TTempFolder folder;
    ASSERT_TRUE(WriteFile(folder.File("map.svg"), svg));
    QByteArray log;
    ASSERT_EQ(RunProgram(xmllint, {"--noout", folder.File("map.svg")}, &log), 0) << log.toStdString();
    ASSERT_EQ(RunProgram(rsvg, {"-w", "508", "-h", "508", "-o", folder.File("rsvg.png"), folder.File("map.svg")}, &log), 0)
        << log.toStdString();
    QImage theirs(folder.File("rsvg.png"));
    theirs = theirs.convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(Mismatch(ours, theirs), 0.005);
}

TEST(VectorOracles, PdfCheckedByQpdfAndDrawnByPoppler) {
    const QString qpdf = Program("qpdf"), pdftoppm = Program("pdftoppm");
    if (qpdf.isEmpty() || pdftoppm.isEmpty())
        GTEST_SKIP() << "qpdf or pdftoppm is not installed";
    const QImage ours = OurRaster();
    const QByteArray content = "0 0 0 1 k 0 0 0 1 K\r\n" + Written(odPdf, 1.0 / 256);
    // One page whose content is the drawing layer's, with a correct cross-reference table.
    QByteArray pdf = "%PDF-1.4\r\n";
    std::vector<qsizetype> offsets;
    auto object = [&](const QByteArray& text) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(offsets.size())) + " 0 obj\r\n" + text + "\r\nendobj\r\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 144 144] /Contents 4 0 R /Resources << >> >>");
    object("<< /Length " + QByteArray::number(content.size()) + " >>\r\nstream\r\n" + content + "\r\nendstream");
    const qsizetype xref = pdf.size();
    pdf += "xref\r\n0 5\r\n0000000000 65535 f\r\n";
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n\r\n";
    pdf += "trailer\r\n<< /Size 5 /Root 1 0 R >>\r\nstartxref\r\n" + QByteArray::number(xref) + "\r\n%%EOF\r\n";
    ZelkTest::TTempFolder folder;
    ASSERT_TRUE(WriteFile(folder.File("map.pdf"), pdf));
    QByteArray log;
    ASSERT_EQ(RunProgram(qpdf, {"--check", folder.File("map.pdf")}, &log), 0) << log.toStdString();
    ASSERT_EQ(RunProgram(pdftoppm, {"-r", "254", "-png", "-singlefile", "-aa", "no", "-aaVector", "no",
                             folder.File("map.pdf"), folder.File("poppler")},
                  &log),
              0)
        << log.toStdString();
    QImage theirs(folder.File("poppler.png"));
    theirs = theirs.convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(Mismatch(ours, theirs), 0.005);
}

TEST(VectorOracles, DxfAuditedByEzdxfAndReadByOgr) {
    const QString python = QStringLiteral("/usr/bin/python3"), ogrinfo = Program("ogrinfo");
    QByteArray log;
    if (ogrinfo.isEmpty() || RunProgram(python, {"-c", "import ezdxf"}, &log) != 0)
        GTEST_SKIP() << "python3-ezdxf or ogrinfo is not installed";
    ZelkTest::TTempFolder folder;
    // The frame (header, tables, blocks, objects) comes from ezdxf; our entities go into it.
    ASSERT_EQ(RunProgram(python, {"-c", "import ezdxf, sys; ezdxf.new('R2000').saveas(sys.argv[1])", folder.File("frame.dxf")},
                  &log),
              0)
        << log.toStdString();
    QFile frameFile(folder.File("frame.dxf"));
    ASSERT_TRUE(frameFile.open(QIODevice::ReadOnly));
    QByteArray frame = frameFile.readAll().replace("\r\n", "\n").replace("\n", "\r\n");
    ExpDxf::HandleCounter = 0x1000;
    QByteArray entities;
    {
        TVectorFile out(odDxf, LRect{0, 0, int32_t(Side * Mm), int32_t(Side * Mm)});
        ExpDxf::HandleCounter = 0x1000;
        DrawScene();
        entities = out.Bytes();
    }
    const QByteArray marker = "ENTITIES\r\n  0\r\nENDSEC";
    const qsizetype at = frame.indexOf(marker);
    ASSERT_GT(at, 0);
    frame.insert(at + qsizetype(strlen("ENTITIES\r\n")), entities);
    const qsizetype seed = frame.indexOf("$HANDSEED\r\n  5\r\n");
    ASSERT_GT(seed, 0);
    const qsizetype value = seed + qsizetype(strlen("$HANDSEED\r\n  5\r\n"));
    frame.replace(value, frame.indexOf("\r\n", value) - value, "FFFFF");
    ASSERT_TRUE(WriteFile(folder.File("map.dxf"), frame));
    ASSERT_EQ(RunProgram(python, {"-c",
                           "import ezdxf, sys\n"
                           "doc = ezdxf.readfile(sys.argv[1])\n"
                           "auditor = doc.audit()\n"
                           "for e in auditor.errors: print(e)\n"
                           "msp = doc.modelspace()\n"
                           "print(len(msp.query('LWPOLYLINE')), len(msp.query('HATCH')))\n"
                           "sys.exit(1 if auditor.has_errors else 0)",
                           folder.File("map.dxf")},
                  &log),
              0)
        << log.toStdString();
    const QList<QByteArray> counts = log.trimmed().split('\n').last().split(' ');
    ASSERT_EQ(counts.size(), 2);
    EXPECT_GE(counts[0].toInt(), 4);    // two lines, the circle and the hatch lines
    EXPECT_GE(counts[1].toInt(), 10);   // the area, the dot and the structure's dots
    ASSERT_EQ(RunProgram(ogrinfo, {"-al", "-so", folder.File("map.dxf")}, &log), 0) << log.toStdString();
    EXPECT_TRUE(log.contains("Feature Count:")) << log.toStdString();
}
