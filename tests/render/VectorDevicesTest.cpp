// Tests of the vector file devices: the number formats, relative PostScript
// coordinates, the pen cache, fills with holes, clips, dots and circles on
// each device, and the DXF groups.
#include <gtest/gtest.h>

#include <random>

#include "RenderFixture.h"
#include "SymbolRecords.h"
#include "VectorFixture.h"
#include "geometry/Calc.h"

using namespace GraphSys;
using namespace RenderTest;

namespace {

// Outer square 0..20 mm with a hole 5..15 mm.
std::vector<TPoint> SquareWithHole() {
    std::vector<TPoint> p = {Xy(0, 0), Xy(20, 0), Xy(20, 20), Xy(0, 20), Xy(0, 0),
                             Xy(5, 5), Xy(15, 5), Xy(15, 15), Xy(5, 15), Xy(5, 5)};
    p[5].y |= HoleFlag;
    return p;
}

void FillPoints(const std::vector<TPoint>& p) { FillPoly(TDPoly(p.begin(), p.end()), int32_t(p.size()), false); }

int CountOf(const QStringList& lines, const QString& line) { return int(lines.count(line)); }

}

TEST(VectorFormats, NumbersAsTheFormatsWriteThem) {
    TVectorFile out(odSvg, LRect{0, 0, 50 * Mm, 40 * Mm});
    const TPoint p = Xy(10, 20);
    EXPECT_EQ(FormatPointXY(p), "1000 2000 ");
    EXPECT_EQ(FormatPsRelPoint(Xy(1, 1), p), "900 1900 ");
    EXPECT_EQ(FormatPsLength(25), "25 ");
    // SVG: millimetres, y flipped by the window's height unless unflipped.
    EXPECT_EQ(FormatSvgPoint(p), "10.00,20.00");
    EXPECT_EQ(FormatSvgPoint(TPoint{0, OffsetY}), "0.00,40.00");
    EXPECT_EQ(FormatSvgPoint(TPoint{0, OffsetY + 40 * Mm}), "0.00,0.00");
    VectorExport::SvgUnflipped = true;
    EXPECT_EQ(FormatSvgPoint(p), "10.00,20.00");
    EXPECT_EQ(FormatSvgPoint(Xy(10, 30)), "10.00,30.00");
    EXPECT_EQ(FormatSvgCenter(Xy(10, 30)), "cx=\"10.00\" cy=\"30.00\"");
    VectorExport::SvgUnflipped = false;
    EXPECT_EQ(FormatSvgPoint(Xy(10, 30)), "10.00,10.00");
    EXPECT_EQ(FormatSvgLength(25), "0.25");
    // Illustrator scales points to the output scale itself: 1:10,000 at 1:5,000 doubles.
    OutputScale = 5000;
    EXPECT_EQ(FormatAiPoint(Xy(25.4, 0)), "144.00 0.00 ");
    EXPECT_EQ(FormatAiLength(254), "14.40 ");
    // PDF: the export's zoom holds the scale ratio.
    ZoomX = ZoomY = 2.0 / 256;
    EXPECT_EQ(FormatPdfPoint(Xy(25.4, 12.7)), "144.00 72.00 ");
    EXPECT_EQ(FormatPdfLength(254), "14.40 ");
    EXPECT_EQ(ColorToRgbString(TCmyk{0, 0, 0, 255}), "rgb(0,0,0)");
    EXPECT_EQ(ColorToRgbString(TCmyk{0, 0, 0, 0}), "rgb(255,255,255)");
}

TEST(VectorPostScript, RelativeCoordinatesAddUpToTheRoundedAbsoluteOnes) {
    std::mt19937 random(50);
    std::uniform_int_distribution<int32_t> coordinate(-40000000, 40000000);
    for (int run = 0; run < 20; ++run) {
        TVectorFile out(odPostScript);
        // An odd zoom and offset, so that every number is rounded.
        ZoomX = 0.37 / 256;
        ZoomY = -0.61 / 256;
        OffsetX = 12345;
        OffsetY = -67891;
        const int32_t n = 2 + run * 17;
        TDPoly path{};
        path.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i)
            path[size_t(i)] = TPoint{coordinate(random) & CoordinateMask, coordinate(random) & CoordinateMask};
        // A curve now and then: control points at i and i + 1.
        for (int32_t i = 1; i + 2 < n; i += 7) {
            path[size_t(i)].x |= Bez1Flag;
            path[size_t(i + 1)].x |= Bez2Flag;
        }
        WritePsPath(path, n);
        const QStringList lines = out.Lines();
        auto absolute = [](const TPoint& p) {
            return std::pair<long long, long long>(std::llrint((double(p.x & CoordinateMask) - OffsetX) * ZoomX),
                                               std::llrint((double(p.y & CoordinateMask) - OffsetY) * ZoomY));
        };
        const QStringList first = lines[0].split(u' ');
        ASSERT_EQ(first.size(), 4);
        ASSERT_EQ(first[0], "n");
        std::pair<long long, long long> at{first[1].toLongLong(), first[2].toLongLong()};
        EXPECT_EQ(at, absolute(path[0]));
        int32_t i = 1;
        for (qsizetype k = 1; k < lines.size(); ++k) {
            const QStringList f = lines[k].split(u' ');
            if (f.back() == "l") {
                at.first += f[0].toLongLong();
                at.second += f[1].toLongLong();
                EXPECT_EQ(at, absolute(path[size_t(i)])) << run << " " << i;
                ++i;
            } else {
                ASSERT_EQ(f.back(), "c");
                ASSERT_EQ(f.size(), 7);
                const std::pair<long long, long long> from = at;
                for (int j = 0; j < 3; ++j)
                    EXPECT_EQ(std::make_pair(from.first + f[2 * j].toLongLong(), from.second + f[2 * j + 1].toLongLong()),
                              absolute(path[size_t(i + j)]));
                at = {from.first + f[4].toLongLong(), from.second + f[5].toLongLong()};
                i += 3;
            }
        }
        EXPECT_EQ(i, n);
    }
}

TEST(VectorPen, EachDeviceWritesWidthAndJoinsAsItsCacheAllows) {
    struct Case { const char* what; int32_t device; QStringList want; };
    // Strokes of 0.25 mm round, again round, then mitred, then 0.30 mitred.
    const Case cases[] = {
        {"PostScript writes every time", odPostScript,
         {"25 w 1 j 1 J", "25 w 1 j 1 J", "25 w 0 j 0 J", "30 w 0 j 0 J"}},
        {"Illustrator writes what changed", odIllustrator, {"0.71 w", "1 j 1 J", "0 j 0 J", "0.85 w"}},
        {"PDF writes what changed", odPdf, {"0.71 w", "1 j 1 J", "0 j 0 J", "0.85 w"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVectorFile out(c.device);
        for (auto [w, style] : {std::pair{25, 1}, {25, 1}, {25, 4}, {30, 4}}) {
            PathOf({Xy(0, 0), Xy(10, 0)});
            DrawPath(w, style);
        }
        QStringList pens;
        for (const QString& l : out.Lines())
            if (l.endsWith(u'w') || l.endsWith(u'J'))
                pens << l;
        EXPECT_EQ(pens, c.want);
    }
    // SetupDC's cache: width 1 and no style, so a first 0.01 mm pen writes only its joins.
    TVectorFile out(odIllustrator);
    PathOf({Xy(0, 0), Xy(10, 0)});
    DrawPath(1, 0);
    EXPECT_EQ(out.Lines(), (QStringList{"2 j 0 J", "0.00 0.00 m", "28.35 0.00 L", "S"}));
}

TEST(VectorSvg, StrokeGroupsOpenWithThePenAndCloseWithThePath) {
    TVectorFile out(odSvg, LRect{0, 0, 30 * Mm, 30 * Mm});
    PathOf({Xy(0, 0), Xy(10, 0), Xy(10, 10)});
    DrawPath(50, 1);
    PathOf({Xy(0, 0), Xy(10, 0)});
    DrawPath(50, 4);
    PathOf({Xy(0, 0), Xy(10, 0)});
    DrawPath(50, 0);
    const QStringList want = {"<g stroke-width=\"0.50\"", "style=\"&stR;\"", ">", "<path ", "d=\"M0.00,30.00",
                              "L10.00,30.00", "L10.00,20.00", "\" />", "</g>",
                              "<g stroke-width=\"0.50\"", ">", "<path ", "d=\"M0.00,30.00", "L10.00,30.00", "\" />",
                              "</g>",
                              "<g stroke-width=\"0.50\"", "style=\"&stB;\"", ">", "<path ", "d=\"M0.00,30.00",
                              "L10.00,30.00", "\" />", "</g>"};
    EXPECT_EQ(out.Lines(), want);
}

TEST(VectorFill, HolesAreSplitOnPostScriptAndKeptInOnePieceElsewhere) {
    {
        SCOPED_TRACE("PostScript");
        TVectorFile out(odPostScript);
        FillPoints(SquareWithHole());
        const QStringList lines = out.Lines();
        EXPECT_GE(CountOf(lines, "f"), 2);
        // Every piece is one ring: a path start and no absolute move inside.
        int moves = 0;
        for (const QString& l : lines)
            moves += l.endsWith(QLatin1String(" m"));
        EXPECT_EQ(moves, CountOf(lines, "f"));
    }
    {
        SCOPED_TRACE("SVG");
        TVectorFile out(odSvg);
        VectorExport::VectorColor = TCmyk{255, 0, 0, 0};
        FillPoints(SquareWithHole());
        const QStringList lines = out.Lines();
        ASSERT_EQ(CountOf(lines, "<path "), 1);
        EXPECT_EQ(lines[0], "<g fill=\"" + ColorToRgbString(TCmyk{255, 0, 0, 0}) + "\" >");
        const qsizetype close = lines.indexOf("L0.00,100.00");   // back to the ring start
        ASSERT_GT(close, 0);
        EXPECT_EQ(lines[close + 1], "M5.00,95.00");
        EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"\" />", "</g>"}));
    }
    {
        SCOPED_TRACE("PDF");
        TVectorFile out(odPdf);
        FillPoints(SquareWithHole());
        const QStringList lines = out.Lines();
        EXPECT_EQ(lines.front(), "q");
        EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"f*", "Q"}));
        EXPECT_GE(CountOf(lines, "0.00 0.00 l"), 1);   // the outer ring closed before the hole starts
        EXPECT_TRUE(lines.contains("14.17 14.17 m"));
    }
    {
        SCOPED_TRACE("Illustrator");
        TVectorFile out(odIllustrator);
        FillPoints(SquareWithHole());
        const QStringList lines = out.Lines();
        EXPECT_EQ(lines.mid(0, 2), (QStringList{"*u", "1 XR"}));
        EXPECT_EQ(CountOf(lines, "f"), 2);
        EXPECT_EQ(lines.back(), "*U");
    }
    {
        SCOPED_TRACE("DXF");
        TVectorFile out(odDxf);
        FillPoints(SquareWithHole());
        const QStringList lines = out.Lines();
        EXPECT_EQ(CountOf(lines, "HATCH"), 1);
        const qsizetype paths = lines.indexOf(" 91");
        ASSERT_GT(paths, 0);
        EXPECT_EQ(lines[paths + 1].trimmed(), "2");
    }
}

TEST(VectorFill, PiecesOfMorePointsThanTheDeviceTakesAreSplit) {
    // A ring of 200 points: PostScript takes 128 at most, the others far more.
    std::vector<TPoint> ring;
    for (int i = 0; i < 200; ++i) {
        const double a = i * 2 * M_PI / 200;
        ring.push_back(Xy(50 + 40 * std::cos(a), 50 + 40 * std::sin(a)));
    }
    ring.push_back(ring.front());
    for (int32_t device : {odPostScript, odPdf}) {
        TVectorFile out(device);
        FillPoints(ring);
        const QStringList lines = out.Lines();
        const int fills = device == odPostScript ? CountOf(lines, "f") : CountOf(lines, "f*");
        if (device == odPostScript)
            EXPECT_GE(fills, 2);
        else
            EXPECT_EQ(fills, 1);
    }
    // On the device itself: a piece of 32,769 points is refused, one of 32,768 taken.
    TVectorFile out(odSvg);
    TDPoly big(32769, Xy(1, 1));
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = Xy(double(i % 100), double(i / 100));
    EXPECT_FALSE(VectorFileDevices().FillRing(big, 32769));
    EXPECT_TRUE(VectorFileDevices().FillRing(big, 32768));
}

TEST(VectorClip, EachDeviceWritesItsClipAndItsEnd) {
    struct Case { const char* what; int32_t device; QStringList clipTail; QStringList end; };
    const Case cases[] = {
        {"PostScript", odPostScript, {"cl"}, {"re"}},
        {"Illustrator", odIllustrator, {"0.00 0.00 L", "h", "W", "n", "u"}, {"U", "Q"}},
        {"SVG", odSvg, {"\" />", "</g>"}, {}},
        {"PDF", odPdf, {"W n"}, {"Q"}},
        {"DXF", odDxf, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVectorFile out(c.device);
        PathOf({Xy(0, 0), Xy(10, 0), Xy(10, 10), Xy(0, 0)});
        ASSERT_EQ(ClipToPath(), 1);
        const QStringList clip = out.Lines();
        EXPECT_EQ(clip.mid(clip.size() - c.clipTail.size()), c.clipTail);
        if (c.device == odSvg) {
            EXPECT_EQ(clip.front(), "<g fill=\"none\" >");
        }
        if (c.device == odIllustrator || c.device == odPdf) {
            EXPECT_EQ(clip.front(), "q");
        }
        EndClip();
        EXPECT_EQ(out.Lines(), c.end);
    }
}

TEST(VectorDots, DotsAndCirclesOnEachDevice) {
    {
        TVectorFile out(odPostScript);
        PathOf({Xy(1, 2)});
        DrawCircle(10, 100);
        EXPECT_EQ(out.Lines(), (QStringList{"10 w 2 j 0 J", "100 200 50 ci"}));
        PathOf({Xy(1, 2)});
        DrawDot(100);
        EXPECT_EQ(out.Lines(), (QStringList{"100 200 50 d"}));
        // A circle whose width reaches its diameter is a dot.
        PathOf({Xy(1, 2)});
        DrawCircle(100, 100);
        EXPECT_EQ(out.Lines(), (QStringList{"100 200 50 d"}));
    }
    {
        TVectorFile out(odSvg, LRect{0, 0, 10 * Mm, 10 * Mm});
        VectorExport::VectorColor = TCmyk{0, 0, 0, 255};
        PathOf({Xy(1, 2)});
        DrawDot(100);
        EXPECT_EQ(out.Lines(), (QStringList{"<circle cx=\"1.00\" cy=\"8.00\" r=\"0.50\" fill=\"rgb(0,0,0)\" />"}));
        PathOf({Xy(1, 2)});
        DrawCircle(10, 100);
        const QStringList lines = out.Lines();
        EXPECT_EQ(lines.mid(0, 3), (QStringList{"<g stroke-width=\"0.10\"", "style=\"&stR;\"", ">"}));
        EXPECT_EQ(lines.back(), "</g>");
    }
    for (auto [device, end] : {std::pair{odPdf, "f"}, {odIllustrator, "f"}}) {
        TVectorFile out(device);
        PathOf({Xy(1, 2)});
        DrawDot(100);
        const QStringList lines = out.Lines();
        EXPECT_EQ(lines.back(), end);
        EXPECT_EQ(CountOf(lines, lines.back()), 1);
        EXPECT_GE(lines.size(), 5);   // a Bezier circle
    }
}

TEST(VectorDxf, PolylineAndHatchGroupsAsTheFormatWants) {
    TVectorFile out(odDxf);
    ExpDxf::LayerName = QStringLiteral("101000");
    PathOf({Xy(1, 2), Xy(3, 2), Xy(3, 5)});
    DrawPath(35, 0);
    // The colour among the entity's common groups: readers skip a 62 among the polyline's own.
    const QStringList want = {"  0", "LWPOLYLINE", " 5", "27", "100", "AcDbEntity", "  8", "101000", " 62", "    7",
                              "100", "AcDbPolyline", " 90", "        3", "  43", "0.350",
                              " 10", "1.000", " 20", "2.000", " 10", "3.000", " 20", "2.000", " 10", "3.000",
                              " 20", "5.000"};
    EXPECT_EQ(out.Lines(), want);
    // A hatch: one boundary path whose edges close the ring, open or ending
    // on its start, with no edge of no length.
    const char* handle[] = {"28", "29"};
    int h = 0;
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed);
        if (closed)
            PathOf({Xy(0, 0), Xy(4, 0), Xy(4, 4), Xy(0, 0)});
        else
            PathOf({Xy(0, 0), Xy(4, 0), Xy(4, 4)});
        FillPath(false);
        const QStringList hatch = out.Lines();
        ASSERT_GE(hatch.size(), 4);
        EXPECT_EQ(hatch.mid(0, 4), (QStringList{"  0", "HATCH", " 5", handle[h++]}));
        const qsizetype edges = hatch.indexOf(" 93");
        ASSERT_GT(edges, 0);
        EXPECT_EQ(hatch[edges + 1], "        3");
        EXPECT_EQ(hatch.count(" 72"), 3);
        const qsizetype lastEdge = hatch.lastIndexOf(" 72");
        EXPECT_EQ(hatch.mid(lastEdge + 2, 8),
                  (QStringList{" 10", "4.000", " 20", "4.000", " 11", "0.000", " 21", "0.000"}));
        EXPECT_EQ(hatch.mid(hatch.size() - 4), (QStringList{" 10", "0.0", " 20", "0.0"}));
    }
}

TEST(VectorDxf, NearestColourIndexFollowsTheColourTable) {
    struct Case { uint8_t r, g, b; int32_t index; };
    const Case cases[] = {{255, 0, 0, 1}, {255, 255, 0, 2}, {0, 0, 255, 5}, {0, 0, 0, 7}, {255, 255, 255, 255},
                          {255, 63, 0, 20}, {165, 103, 82, 23}};
    for (const Case& c : cases)
        EXPECT_EQ(ExpDxf::GetNearestAciColor(c.r, c.g, c.b), c.index) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST(VectorOutputLines, PdfGoesIntoThePageContentAndSvgIsUtf8) {
    {
        TVectorFile out(odPdf);
        GraphWriteLn(QStringLiteral("1 0 0 RG"));
        EXPECT_EQ(ExpPdf::PageContent, QByteArray("1 0 0 RG\r\n"));
    }
    {
        TVectorFile out(odSvg);
        GraphWriteLn(QStringLiteral("<title>Ä</title>"));
        EXPECT_EQ(out.Bytes(), QByteArray("<title>\xC3\x84</title>\r\n"));
    }
    {
        TVectorFile out(odPostScript);
        GraphWriteLn(QStringLiteral("%Ä"));
        EXPECT_EQ(out.Bytes(), QByteArray("%\xC4\r\n"));
    }
}
