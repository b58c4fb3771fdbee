// Tests of the coordinate grid: the screen grid's pens and lines (also
// rotated and in the symbol editor), the label thinning, the grid rulers'
// labels, and the print grid's bands, font and colour line.
#include <gtest/gtest.h>

#include <cmath>
#include <QImage>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Misc.h"
#include "platform/PlatformDC.h"
#include "print/Print.h"
#include "render/GraphSys.h"
#include "render/Grid.h"
#include "render/VectorFixture.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "support/TestSupport.h"

namespace {

using ZelkTest::Mm;
constexpr int32_t GridPx = 2560;   // map units of a pixel: 10 pixels a millimetre

// A document with a grid and a view of W x H pixels whose top-left pixel is
// the map point (x0, y0) in millimetres.
struct TGridView {
    TKmd Kmd;
    QImage Image;
    Platform::TDeviceContext DC;
    double SavedZoomX = ZoomX, SavedZoomY = ZoomY;
    int32_t SavedOffsetX = OffsetX, SavedOffsetY = OffsetY;
    int32_t SavedColor = ScreenGridColor, SavedStyle = ScreenGridStyle;
    LRect Visible;
    TGridView(int32_t w, int32_t h, double x0 = 0, double y0 = 0) : Image(w, h, QImage::Format_RGB32) {
        Image.fill(Qt::white);
        ZoomX = 1.0 / GridPx;
        ZoomY = -1.0 / GridPx;
        OffsetX = int32_t(x0 * Mm);
        OffsetY = int32_t(y0 * Mm);
        Visible = LRect{OffsetX, OffsetY - h * GridPx, OffsetX + w * GridPx, OffsetY};
        Kmd.ScaleCs->MapScale = 10000;
        Kmd.ScaleCs->GridDistance = 5;
        DC.SelectImage(&Image);
        DC.SetXorMode(true);
        Grid::DeleteScreenGridPens();
    }
    ~TGridView() {
        ZoomX = SavedZoomX;
        ZoomY = SavedZoomY;
        OffsetX = SavedOffsetX;
        OffsetY = SavedOffsetY;
        ScreenGridColor = SavedColor;
        ScreenGridStyle = SavedStyle;
        Grid::DeleteScreenGridPens();
    }
    const QImage& Draw() {
        Grid::DrawScreenGrid(Kmd, DC, Visible);
        DC.SelectImage(nullptr);
        return Image;
    }
    void RealWorld(double angle, double metres, int32_t east, int32_t north) {
        Kmd.ScaleCs->IsRealWorldCord = true;
        Kmd.ScaleCs->RealWorldAngle = angle;
        Kmd.ScaleCs->RealWorldGridDistance = metres;
        Kmd.ScaleCs->RealWorldOfsX = east;
        Kmd.ScaleCs->RealWorldOfsY = north;
    }
};

bool Coloured(const QImage& im, int x, int y) { return im.pixel(x, y) != qRgb(255, 255, 255); }

}

TEST(ScreenGridPens, ColoursFromTheGridColourInvertedForXor) {
    struct Case { const char* what; uint32_t k, main, fine, medium, axis; };
    const Case cases[] = {
        {"grey", 0xAAAAAA, 0x555555, 0xE2E2E2, 0xC6C6C6, 0x0000FF},
        {"red 0x20 green 0x40 blue 0x80", 0x804020, 0x7FBFDF, 0xD4BFB4, 0xAA7F6A, 0x208040},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGridView v(1, 1);
        ScreenGridColor = int32_t(c.k);
        ScreenGridStyle = 2;
        Grid::CreateScreenGridPens();
        EXPECT_EQ(Grid::ScreenGridPens.Main, c.main);
        EXPECT_EQ(Grid::FineGridColor(c.k), c.fine);
        EXPECT_EQ(Grid::MediumGridColor(c.k), c.medium);
        EXPECT_EQ(Grid::AxisGridColor(c.k), c.axis);
        EXPECT_EQ(Grid::ScreenGridPens.Fine, InvertColor(c.fine));
        EXPECT_EQ(Grid::ScreenGridPens.Medium, InvertColor(c.medium));
        EXPECT_EQ(Grid::ScreenGridPens.Axis, InvertColor(c.axis));
        EXPECT_EQ(Grid::ScreenGridPens.Style, 2);
    }
}

TEST(ScreenGrid, LinesWhereTheViewPutsThemAndOnlyTheVisibleOnes) {
    TGridView v(200, 100, 0, 0);   // x 0..20 mm, y -10..0 mm
    ScreenGridColor = 0xAAAAAA;
    const QImage& im = v.Draw();
    // Columns at 0, 5, 10 and 15 mm; rows at -10 and -5 mm (the top edge itself is out).
    EXPECT_EQ(Grid::ScreenGridLinesDrawn, 6);
    EXPECT_EQ(im.pixel(50, 23), qRgb(0xAA, 0xAA, 0xAA));   // white XOR the inverted pen
    EXPECT_EQ(im.pixel(150, 77), qRgb(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(im.pixel(73, 50), qRgb(0xAA, 0xAA, 0xAA));   // the row at -5 mm
    EXPECT_FALSE(Coloured(im, 25, 23));
    EXPECT_FALSE(Coloured(im, 73, 23));
}

// On a screen of pixel ratio 2 the edit DC draws on twice the window's
// pixels: the grid covers the whole image, not its top-left quarter.
TEST(ScreenGrid, ADoubleDensityScreenHasTheGridOverTheWholeImage) {
    TGridView v(200, 100, 0, 0);   // x 0..20 mm, y -10..0 mm, in window pixels
    v.DC.SelectImage(nullptr);
    v.Image = QImage(400, 200, QImage::Format_RGB32);
    v.Image.fill(Qt::white);
    v.DC.SelectImage(&v.Image);
    v.DC.SetXorMode(true);
    ScreenGridColor = 0xAAAAAA;
    Grid::DrawScreenGrid(v.Kmd, v.DC, v.Visible, 2);
    v.DC.SelectImage(nullptr);
    EXPECT_EQ(Grid::ScreenGridLinesDrawn, 6);
    // The column at 15 mm and the row at -5 mm stand in the image's right and lower halves.
    EXPECT_EQ(v.Image.pixel(300, 150), qRgb(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(v.Image.pixel(350, 100), qRgb(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(v.Image.pixel(100, 46), qRgb(0xAA, 0xAA, 0xAA));
    EXPECT_FALSE(Coloured(v.Image, 150, 46)) << "no line at 7.5 mm";
    EXPECT_FALSE(Coloured(v.Image, 150, 50)) << "no row at -2.5 mm";
}

TEST(ScreenGrid, NothingBelowFiveHundredthsOfAMillimetre) {
    for (auto [d, drawn] : {std::pair{0.04, false}, {0.05, true}}) {
        TGridView v(40, 40);
        // Zoomed in far enough for either grid's lines to stand 8 pixels apart and more.
        ZoomX = 1.0 / 64;
        ZoomY = -1.0 / 64;
        v.Kmd.ScaleCs->GridDistance = d;
        const QImage& im = v.Draw();
        EXPECT_EQ(Grid::ScreenGridLinesDrawn > 0, drawn) << d;
        if (!drawn) {
            QImage white(im.size(), im.format());
            white.fill(Qt::white);
            EXPECT_EQ(im, white);
        }
    }
}

TEST(ScreenGrid, OnlyWhereItsLinesStandFarEnoughApartOnScreen) {
    // A 5 m grid at 1:4000 is 1.25 mm on the map.
    struct Case { const char* what; double pixelsPerMm; bool drawn; };
    const Case cases[] = {
        {"whole map at 100 %, 4.7 pixels apart", 3.78, false},
        {"zoomed out, 1.2 pixels apart", 1.0, false},
        {"just under 8 pixels", 6.3, false},
        {"8.75 pixels apart", 7.0, true},
        {"zoomed in, 12.5 pixels apart", 10.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGridView v(200, 200, -10, 10);
        ZoomX = c.pixelsPerMm / Mm;
        ZoomY = -c.pixelsPerMm / Mm;
        v.RealWorld(0, 5, 600000, 5000000);
        v.Kmd.ScaleCs->MapScale = 4000;
        const QImage& im = v.Draw();
        EXPECT_EQ(Grid::ScreenGridLinesDrawn > 0, c.drawn);
        if (!c.drawn) {
            QImage white(im.size(), im.format());
            white.fill(Qt::white);
            EXPECT_EQ(im, white);
        }
    }
}

TEST(ScreenGrid, RotatedRealWorldGridAtFiftyDegrees) {
    TGridView v(200, 200, -10, 10);
    v.RealWorld(50, 50, 600000, 5000000);   // 5 mm at 1:10,000
    const QImage& im = v.Draw();
    EXPECT_GT(Grid::ScreenGridLinesDrawn, 4);
    // The line through the map origin of the rows (x S + y C = 0) passes the
    // view's centre; so does the column x C - y S = 0.
    const double t = -50 * M_PI / 180, S = std::sin(t), C = std::cos(t);
    for (double y : {-5.0, 5.0}) {
        for (bool rows : {true, false}) {
            const double x = rows ? -y * C / S : y * S / C;
            const QPoint px = Zelk2ScreenPoint(TPoint{int32_t(x * Mm), int32_t(y * Mm)});
            bool near = false;
            for (int dx = -1; dx <= 1; ++dx)
                near = near || Coloured(im, px.x() + dx, px.y());
            EXPECT_TRUE(near) << y << (rows ? " row" : " column");
        }
    }
    // No straight vertical line: a column of the image is never coloured all the way.
    for (int x = 0; x < 200; x += 7) {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            n += Coloured(im, x, y);
        EXPECT_LT(n, 100) << x;
    }
}

TEST(ScreenGrid, SymbolEditorHasAFineGridWithMediumFifthsAndAnAxis) {
    TGridView v(300, 40, -2, 0);   // at 50 pixels a millimetre the map origin lies at pixel 100
    ZoomX = 50.0 / Mm;
    ZoomY = -50.0 / Mm;
    v.Kmd.Symbols->SymEditor = true;
    ScreenGridColor = 0xAAAAAA;
    const QImage& im = v.Draw();
    EXPECT_EQ(im.pixel(100, 11), qRgb(255, 0, 0));          // axis
    EXPECT_EQ(im.pixel(150, 11), qRgb(0xC6, 0xC6, 0xC6));   // every fifth 0.2 mm line
    EXPECT_EQ(im.pixel(110, 11), qRgb(0xE2, 0xE2, 0xE2));   // the fine lines, 10 pixels apart
    EXPECT_FALSE(Coloured(im, 105, 11));
}

TEST(ScreenGrid, SymbolEditorDropsTheFineLinesWhereTheyStandTooClose) {
    TGridView v(60, 40, -2, 0);   // 10 pixels a millimetre: fine lines 2 pixels apart, fifths 10
    v.Kmd.Symbols->SymEditor = true;
    ScreenGridColor = 0xAAAAAA;
    const QImage& im = v.Draw();
    EXPECT_EQ(im.pixel(20, 11), qRgb(255, 0, 0));
    EXPECT_EQ(im.pixel(30, 11), qRgb(0xC6, 0xC6, 0xC6));
    EXPECT_FALSE(Coloured(im, 22, 11));
    EXPECT_FALSE(Coloured(im, 21, 11));
}

TEST(GridLabels, ThinningKeepsEveryFifthTenthFiftiethAndHundredth) {
    struct Case { int64_t i; int32_t g, L; bool want; };
    const Case cases[] = {
        {3, 11, 10, true},  {3, 10, 10, false}, {5, 3, 10, true},   {5, 2, 10, false},  {-10, 2, 10, true},
        {10, 1, 10, false}, {50, 3, 80, true},  {50, 2, 80, false}, {100, 3, 160, true}, {7, 100, 100, false},
        {200, 2, 160, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Grid::LabelPasses(c.i, c.g, c.L), c.want) << c.i << " " << c.g << " " << c.L;
}

TEST(GridRulers, LabelsInOrderWithSeparatorsOnTopOnly) {
    TGridView v(400, 300, 0, 0);
    v.RealWorld(0, 100, 2500000, 1200000);   // 10 mm: every 100 pixels
    auto width = [](const QString& s) { return int32_t(s.size() * 6); };
    const std::vector<Grid::TRulerLabel> top = Grid::GridRulerLabels(v.Kmd, true, v.Visible, width, 14);
    ASSERT_EQ(top.size(), 4u);
    for (size_t k = 0; k < top.size(); ++k) {
        EXPECT_EQ(top[k].Text, IntToThousandsStr(2500000 + 100 * int32_t(k)));
        EXPECT_EQ(top[k].At[0], QPoint(int(100 * k) - int(top[k].Text.size()) * 3, -1));
    }
    const std::vector<Grid::TRulerLabel> left = Grid::GridRulerLabels(v.Kmd, false, v.Visible, width, 14);
    ASSERT_EQ(left.size(), 3u);   // rows at -30, -20 and -10 mm: the top edge itself is out
    EXPECT_EQ(left[0].Text, "1199700");
    const Grid::TRulerLabel& l = left[0];
    ASSERT_EQ(l.At.size(), 7u);
    for (size_t k = 1; k < l.At.size(); ++k) {
        EXPECT_EQ(l.At[k].x(), 3);
        EXPECT_EQ(l.At[k].y() - l.At[k - 1].y(), 10);   // character under character
    }
    // The row at -30 mm (pixel 300): the characters centred on its pixel.
    EXPECT_EQ(l.At[0].y(), 300 - 7 * 10 / 2 + 10);
}

TEST(GridRulers, SteepGridLabelsNorthOnTopAndEastOnTheLeft) {
    TGridView v(400, 400, -20, 20);
    v.RealWorld(50, 100, 500000, 7000000);
    auto width = [](const QString& s) { return int32_t(s.size() * 6); };
    const auto top = Grid::GridRulerLabels(v.Kmd, true, v.Visible, width, 14);
    const auto left = Grid::GridRulerLabels(v.Kmd, false, v.Visible, width, 14);
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(left.empty());
    for (const auto& l : top)
        EXPECT_NEAR(RemoveThousandSeparators(l.Text).toInt(), 7000000, 5000) << l.Text.toStdString();
    for (const auto& l : left)
        EXPECT_NEAR(l.Text.toInt(), 500000, 5000) << l.Text.toStdString();
}

TEST(GridRulers, SymbolEditorLabelsWholeMillimetres) {
    TGridView v(200, 100, -10, 0);
    v.Kmd.Symbols->SymEditor = true;
    auto width = [](const QString& s) { return int32_t(s.size() * 6); };
    const auto top = Grid::GridRulerLabels(v.Kmd, true, v.Visible, width, 14);
    QStringList texts;
    for (const auto& l : top)
        texts << l.Text;
    EXPECT_TRUE(texts.contains("5mm"));
    EXPECT_TRUE(texts.contains("-10mm"));
}

namespace {

// The print grid drawn into made objects or a PostScript file.
struct TPrintGrid {
    TKmd Kmd;
    TKmd* SavedKmd = CurrentKmd;
    bool SavedOpen = MapIsOpen;
    int16_t SavedColour = PrintState().PrintScreenGridColor;
    TPrintGrid() {
        Kmd.ScaleCs->MapScale = 10000;
        Kmd.ScaleCs->GridDistance = 20;
        Kmd.ColorList.Add(QStringLiteral("Black\tn3\tc0\tm0\ty0\tk100"));
        Kmd.ColorList.Add(QStringLiteral("Grid\tn7\tc20\tm40\ty60\tk100"));
        PrintState().PrintScreenGridColor = 7;
        SetCurrentKmd(&Kmd);
        MapIsOpen = true;
    }
    ~TPrintGrid() {
        SetCurrentKmd(SavedKmd);
        MapIsOpen = SavedOpen;
        PrintState().PrintScreenGridColor = SavedColour;
    }
};

}

TEST(PrintGrid, NinePointLabelsInBandsThatNoLineEnters) {
    TPrintGrid g;
    RenderTest::TVectorFile out(GraphSys::odGraphicObjects, LRect{0, 0, 200 * Mm, 150 * Mm});
    GraphSys::OutputScale = 15000;
    const Grid::TPrintGridLayout l = Grid::PrintGridLayout(g.Kmd, 15000);
    EXPECT_EQ(l.FontSize, 135);
    EXPECT_EQ(l.T, 476 << 8);
    EXPECT_EQ(l.Band, int32_t(std::lround(476 * 256 * 1.3)) & -256);
    EXPECT_EQ(l.Spacing, 2000 << 8);
    std::vector<TZelkObject> made;
    GraphSys::AppendObjectHook = [&made](TZelkObject& o) {
        TZelkObject copy;
        copy.Header() = o.Header();
        copy.Poly.assign(o.Poly.begin(), o.Poly.begin() + o.nItem);
        made.push_back(copy);
        return true;
    };
    Grid::DrawPrintGrid();
    GraphSys::AppendObjectHook = nullptr;
    const int32_t top = 150 * Mm - l.Band, left = l.Band;
    int lines = 0, inBands = 0;
    for (const TZelkObject& o : made) {
        if (o.Otp == otLine && o.LineWidth == 3) {
            ++lines;
            for (uint32_t i = 0; i < o.nItem; ++i) {
                EXPECT_LE(o.Poly[i].y & CoordinateMask, top);
                EXPECT_GE(o.Poly[i].x & CoordinateMask, left);
            }
        } else {
            bool band = true;
            for (uint32_t i = 0; i < o.nItem; ++i)
                band = band && ((o.Poly[i].y & CoordinateMask) > top - 8 || (o.Poly[i].x & CoordinateMask) < left + 8);
            inBands += band;
        }
    }
    // Columns at 20..180 mm (0 mm lies in the left band), rows at 0..140 mm.
    EXPECT_EQ(lines, 9 + 8);
    EXPECT_GT(inBands, 10);   // the glyphs of the labels
    EXPECT_EQ(inBands, int(made.size()) - lines);
}

TEST(PrintGrid, ColourLineOnPostScriptInNormalColoursOnly) {
    for (int32_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        TPrintGrid g;
        RenderTest::TVectorFile out(GraphSys::odPostScript, LRect{0, 0, 100 * Mm, 100 * Mm});
        ::ColorOutputMode = mode;
        Grid::DrawPrintGrid();
        const QStringList lines = out.Lines();
        ASSERT_FALSE(lines.isEmpty());
        if (mode == 0) {
            EXPECT_EQ(lines.front(), "51 102 153 255 cmyk");
            EXPECT_EQ(GraphSys::CurColor.cyan, 51);
        } else {
            EXPECT_FALSE(lines.contains("51 102 153 255 cmyk"));
        }
        EXPECT_TRUE(lines.contains("3 w 2 j 0 J"));
    }
    // Below 0.05 mm nothing at all, not even the colour line.
    TPrintGrid g;
    g.Kmd.ScaleCs->GridDistance = 0.04;
    RenderTest::TVectorFile out(GraphSys::odPostScript);
    Grid::DrawPrintGrid();
    EXPECT_TRUE(out.Lines().isEmpty());
}
