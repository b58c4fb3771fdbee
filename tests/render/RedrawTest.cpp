// Tests of the map renderer and its colour passes on a small map in memory.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "RenderFixture.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "render/KmdRenderDocument.h"
#include "render/RenderDocument.h"
#include "languages/Strings.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "support/TestSupport.h"
#include "document/View.h"

using namespace GraphSys;
using namespace RenderTest;

namespace {

// Counts object reads, to see each object read once per colour it uses.
class TCountingDocument : public TMemoryRenderDocument {
public:
    // Mutable because GetObject is const. Indexing an object number not seen before inserts a
    // count of 0, so the keys are the numbers that AddObject returned.
    mutable std::map<uint32_t, int> Reads;
    // The count goes up before the base class is asked, so a read counts whatever its result.
    bool GetObject(uint32_t l, TZelkObject& object) const override {
        ++Reads[l];
        return TMemoryRenderDocument::GetObject(l, object);
    }
};

// Test drawers: lines 1 mm wide in the pass colour, areas filled; symbolised
// objects paint only in the passes of colours their symbol uses.
struct TDrawers {
    // Filled in drawing order across the passes, so front() is the first object drawn and back()
    // the last. A test that draws twice has to clear it in between if it counts calls.
    std::vector<std::pair<int32_t, int32_t>> Calls;   // (object symbol, ActColor)
    // The lambdas go into a global table and hold this, so the instance must stay alive and in
    // place while anything draws. Tests create it right after the view and may replace single
    // drawers afterwards.
    TDrawers() {
        Redraw::ObjectDrawers.DrawLineObject = [this](TRenderDocument&) {
            Calls.emplace_back(CurObject.Sym, ActColor);
            PathClear();
            for (uint32_t i = 0; i < CurObject.nItem; ++i)
                PathLineTo(CurObject.Poly[i]);
            // Widths are in hundredths of a millimetre: 100 is 1 mm, or 10 pixels at the fixture's
            // zoom. Graphic objects carry their own width in the object, the others get the fixed
            // 100.
            DrawPath(CurObject.Sym == symGraphicObject ? CurObject.LineWidth : 100, 4);
        };
        Redraw::ObjectDrawers.DrawAreaObject = [this](TRenderDocument&, int32_t) {
            Calls.emplace_back(CurObject.Sym, ActColor);
            FillPoly(CurObject.Poly, int32_t(CurObject.nItem), true);
        };
    }
    // Assigning a default-built table also removes any drawer a test put in place of these, so no
    // lambda with references to a finished test's locals stays installed.
    ~TDrawers() { Redraw::ObjectDrawers = Redraw::TObjectDrawers(); }
};

// Builds a closed ring in pixel coordinates: the fifth point repeats the first, hence nItem is 5.
// P negates y, so y counts downwards from the top-left pixel. RedrawSquare(1000, 5, 5, 20) spans
// pixels 5 to 25 both ways. The colour in col matters for graphic objects, which have no symbol to
// take it from.
TZelkObject RedrawSquare(int32_t sym, int32_t x, int32_t y, int32_t side, uint8_t otp = otArea, int32_t col = 0) {
    TZelkObject o;
    o.Sym = sym;
    o.Otp = otp;
    o.Col = col;
    o.LineWidth = 100;
    const TPoint pts[] = {P(x, y), P(x + side, y), P(x + side, y + side), P(x, y + side), P(x, y)};
    for (int i = 0; i < 5; ++i)
        o.Poly[size_t(i)] = pts[i];
    o.nItem = 5;
    return o;
}

// The colour count is taken before the vector is moved into the symbol; after the move its size
// could no longer be relied on. Status keeps its default, which the tests use for a visible
// symbol.
TRenderSymbol Symbol(int32_t num, uint8_t otp, std::vector<int16_t> colours) {
    TRenderSymbol s;
    s.SymNum = num;
    s.Otp = otp;
    s.nColors = int16_t(colours.size());
    s.Colors = std::move(colours);
    return s;
}

// Colour strings, top colour first: number and CMYK percentages, optional opacity.
QString RedrawColourString(int n, int c, int m, int y, int k, int t = 100) {
    // Each arg() fills the lowest-numbered marker left, and both places of %1 at once.
    // RedrawColourString(2, 0, 0, 0, 100, 50) gives "Colour 2", n2, c0, m0, y0, k100 and t50,
    // separated by tabs.
    return QString("Colour %1\tn%1\tc%2\tm%3\ty%4\tk%5\tt%6").arg(n).arg(c).arg(m).arg(y).arg(k).arg(t);
}

}

// The squares overlap from pixel 15 to 25. Black was added first, so drawing in the order of
// adding would leave magenta on top there; black wins because its colour stands higher in the
// table and its pass runs later.
TEST(Redraw, ColoursHigherInTheTableCoverLowerOnes) {
    TRasterView view;
    TDrawers drawers;
    TMemoryRenderDocument d;
    d.Colors = {RedrawColourString(1, 0, 0, 0, 100), RedrawColourString(2, 0, 100, 0, 0)};   // black over magenta
    d.Symbols[1000] = Symbol(1000, 3, {1});
    d.Symbols[2000] = Symbol(2000, 3, {2});
    d.AddObject(RedrawSquare(1000, 5, 5, 20));    // black, added first
    d.AddObject(RedrawSquare(2000, 15, 15, 20));  // magenta, added later
    EXPECT_TRUE(view.Draw(d));
    EXPECT_EQ(view.Pixel(18, 18), qRgb(0, 0, 0));         // the overlap is black
    EXPECT_EQ(view.Pixel(30, 30), qRgb(255, 0, 255));
    EXPECT_EQ(view.Pixel(2, 2), qRgb(255, 255, 255));
}

// With three colours there are three passes. Symbol 1000 uses colours 1 and 3 and is read twice,
// symbol 2000 uses colour 2 and is read once, and the symbol of unknown colours is read in all
// three.
TEST(Redraw, EachObjectIsReadOncePerColourItUses) {
    TRasterView view;
    TDrawers drawers;
    TCountingDocument d;
    d.Colors = {RedrawColourString(1, 0, 0, 0, 100), RedrawColourString(2, 100, 0, 0, 0), RedrawColourString(3, 0, 0, 100, 0)};
    d.Symbols[1000] = Symbol(1000, 3, {1, 3});
    d.Symbols[2000] = Symbol(2000, 3, {2});
    TRenderSymbol unknown = Symbol(3000, 2, {});
    // Symbol() has set the count to 0 from the empty list. It is overwritten with -1, since a
    // count of 0 would say that the symbol has no colours, not that they are unknown.
    unknown.nColors = -1;   // a line symbol whose colours are not known: every pass
    d.Symbols[3000] = unknown;
    const uint32_t two = d.AddObject(RedrawSquare(1000, 5, 5, 10));
    const uint32_t one = d.AddObject(RedrawSquare(2000, 5, 5, 10));
    const uint32_t all = d.AddObject(RedrawSquare(3000, 5, 5, 10, otLine));
    view.Draw(d);
    EXPECT_EQ(d.Reads[two], 2);
    EXPECT_EQ(d.Reads[one], 1);
    EXPECT_EQ(d.Reads[all], 3);
    // Passes run from the last colour to the first.
    ASSERT_GE(drawers.Calls.size(), 2u);
    // Symbol 1000 and the line of symbol 3000 both take part in the passes of colours 3 and 1, so
    // the first and the last call show the direction of the passes.
    EXPECT_EQ(drawers.Calls.front().second, 3);
    EXPECT_EQ(drawers.Calls.back().second, 1);
}

// A block holds 256 entries, so the 2048 far squares fill 8 blocks and the near square starts a
// ninth. The far ones begin at pixel 1000 or beyond, well outside the 40-pixel view.
TEST(Redraw, IndexBlocksOutsideTheViewAreSkipped) {
    TRasterView view;
    TDrawers drawers;
    TMemoryRenderDocument d;
    d.Colors = {RedrawColourString(1, 0, 0, 0, 100)};
    d.Symbols[1000] = Symbol(1000, 3, {1});
    for (int i = 0; i < 2048; ++i)
        d.AddObject(RedrawSquare(1000, 1000 + i % 50, 1000, 5));   // far away: 8 blocks
    d.AddObject(RedrawSquare(1000, 5, 5, 5));
    // The counter is set to zero after the objects are added, so that it covers the drawing alone.
    d.EntriesVisited = 0;
    view.Draw(d);
    // One full block at most may be walked through. Visiting a single far block besides the near
    // square's own would already give at least 257.
    EXPECT_LE(d.EntriesVisited, 256u);
    EXPECT_EQ(drawers.Calls.size(), 1u);
}

// The passes run from colour 4 up to colour 1, so the 60 % black is blended before the 50 % black.
// Where they overlap, the first leaves K 153; the second keeps 0.5005 of it, 76.6 or 77 rounded,
// and adds 127. The sum of 204 gives a red of 51, where painting the 50 % black alone would give
// 128.
TEST(Redraw, TranslucentColoursBlendOneByOne) {
    TRasterView view;
    TDrawers drawers;
    TMemoryRenderDocument d;
    // Table order, top first: opaque cyan, 50 % black, 60 % black, 0 % black.
    d.Colors = {RedrawColourString(1, 100, 0, 0, 0), RedrawColourString(2, 0, 0, 0, 100, 50), RedrawColourString(3, 0, 0, 0, 100, 60),
                RedrawColourString(4, 0, 0, 0, 100, 0)};
    for (int n = 1; n <= 4; ++n)
        d.Symbols[n * 1000] = Symbol(n * 1000, 3, {int16_t(n)});
    // This square covers the whole view and would darken every pixel if opacity 0 were taken for
    // opaque. Pixel (25, 25) lies in no other square and has to stay white.
    d.AddObject(RedrawSquare(4000, 0, 0, 40));    // opacity 0: nothing
    d.AddObject(RedrawSquare(3000, 0, 0, 10));    // 60 %
    d.AddObject(RedrawSquare(2000, 5, 0, 10));    // 50 %, overlapping the 60 % one at x 5..9
    d.AddObject(RedrawSquare(1000, 30, 30, 5));   // opaque, straight into the base
    view.Draw(d);
    // 0.5994 × 255 is 152.8, rounded to 153, which leaves 102.
    EXPECT_EQ(qRed(view.Pixel(2, 2)), 102);    // 255 - Round(0.5994 × 255)
    EXPECT_EQ(qRed(view.Pixel(12, 2)), 128);   // 255 - Round(0.4995 × 255)
    // Blended in turn: the 50 % black over the 60 % result.
    EXPECT_EQ(qRed(view.Pixel(7, 2)), 255 - (int(std::nearbyint(0.5005 * 153)) + 127));
    EXPECT_EQ(view.Pixel(32, 32), qRgb(0, 255, 255));
    EXPECT_EQ(view.Pixel(25, 25), qRgb(255, 255, 255));
}

// Four of the five objects must be left out, each for a different reason. The squares lie apart,
// and the drawers record a call even when it paints nothing, so the single recorded call shows
// that the others never reached a drawer.
TEST(Redraw, SelectionRulesOfThePasses) {
    TRasterView view;
    TDrawers drawers;
    TMemoryRenderDocument d;
    d.Colors = {RedrawColourString(1, 0, 0, 0, 100)};
    d.Symbols[1000] = Symbol(1000, 3, {1});
    TRenderSymbol hidden = Symbol(2000, 3, {1});
    hidden.Status = 2;
    d.Symbols[2000] = hidden;
    const uint32_t h = d.AddObject(RedrawSquare(1000, 0, 0, 5));
    // The status belongs to the object's index entry here, while the next object's entry is
    // visible and its symbol has status 2. Either one is enough to leave an object out.
    d.SetStatus(h, 2);                                              // hidden entry
    d.AddObject(RedrawSquare(2000, 10, 0, 5));                            // hidden symbol
    // Graphic objects are chosen by their own Col, not by a symbol. Colour 99 has no pass in a
    // table of one colour, so the object is not drawn at all.
    d.AddObject(RedrawSquare(symGraphicObject, 20, 0, 5, otArea, 99));    // colour not in the table
    d.AddObject(RedrawSquare(symGraphicObject, 30, 0, 5, otArea, 1));     // graphic of colour 1
    d.AddObject(RedrawSquare(5000, 0, 20, 5));                            // symbol missing
    view.Draw(d);
    ASSERT_EQ(drawers.Calls.size(), 1u);
    EXPECT_EQ(drawers.Calls[0].first, symGraphicObject);
    EXPECT_EQ(view.Pixel(32, 2), qRgb(0, 0, 0));
}

TEST(Redraw, AllBlackAndSpotColourPlates) {
    TRasterView view;
    TDrawers drawers;
    TMemoryRenderDocument d;
    // Both colours are made up of the spot colour Gold, one at 100 % and one at 50 %. Their CMYK
    // values are magenta and cyan, so a pixel in either hue would show that the output mode had
    // been ignored.
    d.Colors = {RedrawColourString(1, 0, 100, 0, 0) + "\tsGold\tp100", RedrawColourString(2, 100, 0, 0, 0) + "\tsGold\tp50"};
    d.SpotColors = {"Gold\tc0\tm20\ty80\tk10"};
    // Matches SpotColors by position: the plate of Gold is the one selected.
    d.SelectedSpotColors = {true};
    d.Symbols[1000] = Symbol(1000, 3, {1});
    d.Symbols[2000] = Symbol(2000, 3, {2});
    d.AddObject(RedrawSquare(1000, 0, 0, 10));
    d.AddObject(RedrawSquare(2000, 20, 0, 10));
    // A global that the view's destructor sets back to comNormal, so the tests after this one are
    // not affected.
    ColorOutputMode = comAllBlack;
    view.Draw(d);
    EXPECT_EQ(view.Pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(view.Pixel(25, 5), qRgb(0, 0, 0));
    // The share counts in half percents. Gold at 100 % is 200 and gives K 255, so black; at 50 %
    // it is 100 and gives 127.5, rounded to 128, hence a grey of 127.
    ColorOutputMode = comSeparation;   // grey levels of the share: 200 gives K 255
    view.Draw(d);
    EXPECT_EQ(view.Pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(qRed(view.Pixel(25, 5)), 255 - 128);
}

TEST(Redraw, UnknownObjectTypesAreReportedAndTheRestIsDrawn) {
    TRasterView view;
    TDrawers drawers;
    // The test expects exactly one message box, so the list has to start empty.
    ZelkTest::ResetBoxes();
    TMemoryRenderDocument d;
    d.Colors = {RedrawColourString(1, 0, 0, 0, 100)};
    d.Symbols[1000] = Symbol(1000, 3, {1});
    // The last argument is the object type: 9, while its symbol 1000 is known and visible. The
    // object is therefore selected for the pass and turned down for its type alone.
    d.AddObject(RedrawSquare(1000, 0, 0, 5, 9));
    d.AddObject(RedrawSquare(1000, 20, 20, 5));
    view.Draw(d);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("Object type: 9"));
    EXPECT_EQ(view.Pixel(22, 22), qRgb(0, 0, 0));
}

TEST(Redraw, StateIsRestoredAndDocumentWithoutLayoutDrawsNothing) {
    TRasterView view;
    TDrawers drawers;
    TMemoryRenderDocument d;
    d.Colors = {RedrawColourString(1, 0, 0, 0, 100)};
    d.Symbols[1000] = Symbol(1000, 3, {1});
    d.AddObject(RedrawSquare(1000, 0, 0, 5));
    // A device other than the bitmap DrawMap draws on, so that both the switch during drawing and
    // the return to the old value can be seen.
    OutputDevice = odPostScript;
    const double zoom = ZoomX;
    int32_t seen = -1;
    // Replaces the recording drawer with one that notes the device in force while an object is
    // being drawn. The -1 in seen would remain if no object were drawn.
    Redraw::ObjectDrawers.DrawAreaObject = [&](TRenderDocument&, int32_t) { seen = OutputDevice; };
    CurrentRenderDocument = &d;
    // The rectangle starts at (4, 4) and the drawing is at double size, so a zoom or an offset
    // left over from the drawing would differ from the values noted before. The document argument
    // is nullptr, and the map comes from CurrentRenderDocument.
    EXPECT_TRUE(Redraw::DrawMap(QRect(4, 4, 20, 20), true, false, 1, nullptr, nullptr, false, -1));
    EXPECT_EQ(seen, odBitmap);
    EXPECT_EQ(OutputDevice, odPostScript);
    EXPECT_EQ(ZoomX, zoom);
    EXPECT_EQ(OffsetX, 0);
    // The same map, but now handed over as the sixth argument, where the other calls pass nullptr.
    // DrawMap then returns false.
    EXPECT_FALSE(Redraw::DrawMap(QRect(0, 0, 20, 20), false, false, 1, nullptr, &d, false, -1));
}

TEST(Redraw, AntiAliasingIntensityAndDraftPercentages) {
    TRasterView view;
    TDrawers drawers;
    TMemoryRenderDocument d;
    d.Colors = {RedrawColourString(1, 0, 0, 0, 100)};
    d.Symbols[1000] = Symbol(1000, 3, {1});
    d.AddObject(RedrawSquare(1000, 10, 10, 20));
    // Anti-aliased drawing needs both this global and the double size passed to Draw. The view has
    // turned it off, and turns it on again when it is destroyed.
    AntiAlias = true;
    view.Draw(d, true);
    EXPECT_EQ(view.Pixel(20, 20), qRgb(0, 0, 0));      // inside, after halving
    EXPECT_EQ(view.Pixel(35, 35), qRgb(255, 255, 255));
    AntiAlias = false;
    // An intensity of 60 % turns K 255 into 153, which leaves a grey of 102.
    SetLineWidthAndIntensity(100, 60, false);
    view.Draw(d);
    EXPECT_EQ(view.Pixel(20, 20), qRgb(102, 102, 102));
    EXPECT_EQ(IntensityPercent, 60);
    // Full intensity again before the draft percentages are tried; otherwise the 60 % would still
    // lighten the black expected below.
    SetLineWidthAndIntensity(100, 100, false);
    d.ViewModeValue = 2;
    // Above the range on purpose: drawing limits the percentage to 100 and writes the limited
    // value back into the document.
    d.Draft[0] = 120;
    view.Draw(d);
    EXPECT_EQ(d.Draft[0], 100);
    EXPECT_EQ(view.Pixel(20, 20), qRgb(0, 0, 0));   // map at 100 %
}

// Twenty objects in two passes would give twenty calls. The first call raises UserAbort, so a
// count of one shows that both the rest of that pass and the next pass are given up.
TEST(Redraw, AbortStopsThePasses) {
    TRasterView view;
    TDrawers drawers;
    TMemoryRenderDocument d;
    d.Colors = {RedrawColourString(1, 0, 0, 0, 100), RedrawColourString(2, 0, 0, 0, 100)};
    d.Symbols[1000] = Symbol(1000, 3, {1});
    d.Symbols[2000] = Symbol(2000, 3, {2});
    for (int i = 0; i < 10; ++i) {
        d.AddObject(RedrawSquare(1000, i, 0, 2));
        d.AddObject(RedrawSquare(2000, i, 10, 2));
    }
    Redraw::ObjectDrawers.DrawAreaObject = [&](TRenderDocument&, int32_t) {
        drawers.Calls.emplace_back(CurObject.Sym, ActColor);
        UserAbort = true;
    };
    view.Draw(d);
    EXPECT_EQ(drawers.Calls.size(), 1u);
    // Neither the view nor the drawers reset this global, and a flag left set would stop the
    // drawing in later tests.
    UserAbort = false;
}

namespace {

// A map whose background maps are map files, answered from memory.
class TBackgroundDocument : public TMemoryRenderDocument {
public:
    // Each entry is a file name, optionally followed by tab-separated fields such as d40 for 40 %
    // dimming.
    QStringList Maps;
    // Shared by all documents of a test and owned by none. It must be set before drawing, because
    // opening a background map reads it without a null check.
    std::map<QString, TRenderDocument*>* Files = nullptr;   // by file name
    bool BackgroundMapsHidden() const override { return false; }
    QStringList BackgroundMapList() const override { return Maps; }
    // The folder is dropped before the lookup, so the names in Files carry no path. An unknown
    // name gives nullptr. The documents returned belong to the test and have to outlive the
    // drawing.
    TRenderDocument* OpenBackgroundMapDocument(const QString& file) override {
        auto it = Files->find(QFileInfo(file).fileName());
        return it == Files->end() ? nullptr : it->second;
    }
};

}

TEST(Redraw, MapFilesAsBackgroundMapsAreDimmedInTurnAndDrawnOnce) {
    ZelkTest::TTempFolder folder;
    ZelkTest::ResetBoxes();
    const QString savedText = s_BackgroundMapWasNotFoundOpenToSearchOrHideBackgroundMap;
    // The first semicolon stands for the background map's name and the second for the name of the
    // map listing it. A fixed text makes the message below comparable whatever language is loaded;
    // the saved one is put back at the end.
    s_BackgroundMapWasNotFoundOpenToSearchOrHideBackgroundMap = "The background map ; of the map ; was not found.";
    for (const char* name : {"a.kmd", "b.kmd"}) {
        // An empty file is enough: the file has to exist on disk, while its map comes from the
        // documents in memory. No file is made for missing.kmd.
        QFile f(folder.File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TRasterView view;
    TDrawers drawers;
    std::map<QString, TRenderDocument*> files;
    TBackgroundDocument top, a, b;
    for (TBackgroundDocument* d : {&top, &a, &b}) {
        d->Files = &files;
        d->Colors = {RedrawColourString(1, 0, 0, 0, 100)};
        d->Symbols[1000] = Symbol(1000, otArea, {1});
    }
    top.Name = folder.File("top.kmd");
    a.Name = folder.File("a.kmd");
    b.Name = folder.File("b.kmd");
    files["a.kmd"] = &a;
    files["b.kmd"] = &b;
    // Dimming by 40 % leaves 0.6 of the colour, so K 255 becomes 153 in a.kmd. The map b.kmd is
    // dimmed by a further 25 % inside it: 0.6 × 0.75 is 0.45, and 114.75 rounds to 115.
    top.Maps = {"a.kmd\td40", "missing.kmd"};
    // Following the second entry would open the same map again from within itself without end. The
    // three calls counted below show that it is passed over, and the single message box that this
    // happens silently.
    a.Maps = {"b.kmd\td25", "a.kmd"};   // a lists itself too
    // The three squares do not overlap, so each pixel tested shows the dimming of one map alone.
    a.AddObject(RedrawSquare(1000, 0, 0, 10));
    b.AddObject(RedrawSquare(1000, 20, 0, 10));
    top.AddObject(RedrawSquare(1000, 0, 20, 10));
    view.Draw(top);
    EXPECT_EQ(drawers.Calls.size(), 3u);   // each map once
    EXPECT_EQ(view.Pixel(5, 5), CmykToQRgb(TCmyk{0, 0, 0, 153}, false));    // 0.6
    EXPECT_EQ(view.Pixel(25, 5), CmykToQRgb(TCmyk{0, 0, 0, 115}, false));   // 0.6 × 0.75
    EXPECT_EQ(view.Pixel(5, 25), qRgb(0, 0, 0));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, "The background map missing.kmd of the map top.kmd was not found.");
    s_BackgroundMapWasNotFoundOpenToSearchOrHideBackgroundMap = savedText;
}

TEST(Redraw, ControlDescriptionAreasWhitenTheBackgroundMaps) {
    ZelkTest::TTempFolder folder;
    {
        // The inner scope closes the file before anything is drawn. Its content does not matter,
        // because the hook below paints in its place.
        QFile f(folder.File("photo.png"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TRasterView view;
    TDrawers drawers;
    std::map<QString, TRenderDocument*> files;
    TBackgroundDocument d;
    d.Files = &files;
    d.Name = folder.File("course.kmd");
    d.Maps = {"photo.png"};
    d.WhiteArea = true;
    // With opacity 0 the area's own pass leaves no trace, so a white pixel inside it can come only
    // from the whitening of the background.
    d.Colors = {RedrawColourString(1, 0, 0, 0, 0, 0)};   // the white of the descriptions, itself drawing nothing
    d.Symbols[760000] = Symbol(760000, otArea, {1});
    d.AddObject(RedrawSquare(760000, 10, 10, 10));
    // Covers the whole 40-pixel view in mid grey. Inside the description area the grey has to be
    // gone, and at (30, 30), outside it, it has to remain.
    Redraw::LayerDrawers.DrawBackgroundMap = [](TDrawContext&, TRenderDocument&, int32_t, double) {
        CurColor = TCmyk{0, 0, 0, 128};
        PathOf({P(0, 0), P(40, 0), P(40, 40), P(0, 40), P(0, 0)});
        FillPath(false);
    };
    view.Draw(d);
    Redraw::LayerDrawers = Redraw::TLayerDrawers();
    EXPECT_EQ(view.Pixel(15, 15), qRgb(255, 255, 255));
    EXPECT_EQ(view.Pixel(30, 30), CmykToQRgb(TCmyk{0, 0, 0, 128}, false));
}

namespace {

// The analysis hooks a test installs, removed again at its end.
struct TAnalysis {
    // Create it after the TRasterView, whose constructor sets the mode to comNormal and would undo
    // this one. The hooks themselves are installed by each test.
    TAnalysis(int32_t mode) { ColorOutputMode = mode; }
    ~TAnalysis() {
        Redraw::AnalysisHooks = Redraw::TAnalysisHooks();
        ColorOutputMode = comNormal;
    }
};

// Black over magenta; 1000 and 2000 areas of the two colours, 3000 a line of black.
void AnalysisMap(TMemoryRenderDocument& d) {
    d.Colors = {RedrawColourString(1, 0, 0, 0, 100), RedrawColourString(2, 0, 100, 0, 0)};
    d.Symbols[1000] = Symbol(1000, otArea, {1});
    d.Symbols[2000] = Symbol(2000, otArea, {2});
    d.Symbols[3000] = Symbol(3000, otLine, {1});
    d.AddObject(RedrawSquare(1000, 0, 0, 8));
    d.AddObject(RedrawSquare(2000, 10, 0, 8));
    // Two graphic lines alike but for their width, 0.35 mm and 0.40 mm, so that a test can tell
    // whether width decides which of them is drawn.
    TZelkObject thin = RedrawSquare(symGraphicObject, 0, 20, 8, otLine, 1), wide = RedrawSquare(symGraphicObject, 20, 20, 8, otLine, 1);
    thin.LineWidth = 35;
    wide.LineWidth = 40;
    d.AddObject(thin);
    d.AddObject(wide);
    TZelkObject gaps = RedrawSquare(3000, 30, 0, 8, otLine);
    // Gap flags are kept in the coordinates themselves. Setting them at all points of the ring
    // means that a single point passed over when the gaps are removed is noticed.
    for (uint32_t i = 0; i < gaps.nItem; ++i) {
        gaps.Poly[i].x |= VirtualGapFlag | LeftSidelineGapFlag;
        gaps.Poly[i].y |= RightSidelineGapFlag;
    }
    d.AddObject(gaps);
}

// True as soon as one call in any pass was for this symbol; the colour of the pass is not looked
// at.
bool Drew(const TDrawers& drawers, int32_t sym) {
    return std::any_of(drawers.Calls.begin(), drawers.Calls.end(), [sym](auto& c) { return c.first == sym; });
}

}

TEST(RedrawAnalysis, ImpassableFeaturesImageTakesOnlyItsSymbolsAndWideGraphicLines) {
    TRasterView view;
    TDrawers drawers;
    TMemoryRenderDocument d;
    AnalysisMap(d);
    TAnalysis analysis(comImpassable);
    std::vector<uint32_t> widths;
    // Records the widths but paints nothing, so the pixels tested below come from areas and from
    // the background.
    Redraw::ObjectDrawers.DrawLineObject = [&](TRenderDocument&) {
        drawers.Calls.emplace_back(CurObject.Sym, ActColor);
        widths.push_back(uint32_t(CurObject.LineWidth));
    };
    // Accepts the symbol of both graphic lines, which leaves the choice between them to the width
    // check in the drawing.
    Redraw::AnalysisHooks.IsImpassableFeatureSymbol = [](TRenderDocument&, const TRenderSymbol& s) {
        return s.SymNum == 1000 || s.SymNum == symGraphicObject;
    };
    Redraw::AnalysisHooks.SetImpassableFeaturesMapRendering = [](TRenderDocument&, const TRenderSymbol*&, TCmyk& c) {
        c = TCmyk{0, 0, 0, 255};
    };
    Redraw::AnalysisHooks.IsSkiOrMtbSymbolSet = [](TRenderDocument&) { return true; };
    view.Draw(d);
    EXPECT_TRUE(Drew(drawers, 1000));
    EXPECT_FALSE(Drew(drawers, 2000));
    // The braces make a list of one element with the value 40; round brackets would make forty
    // zeros.
    EXPECT_EQ(widths, std::vector<uint32_t>{40});            // 0.35 mm is no obstacle, 0.40 mm is
    EXPECT_EQ(view.Pixel(4, 4), qRgb(0, 0, 0));
    // No object covers this pixel. It shows the background, which starts at grey level 1 instead
    // of white when the ski or MTB hook answers true.
    EXPECT_EQ(view.Pixel(4, 35), qRgb(1, 1, 1));             // ski maps start passable
}

TEST(RedrawAnalysis, RunnabilityImageDrawsTheChosenColourAndDerivedAreasInBlack) {
    TRasterView view;
    TDrawers drawers;
    TMemoryRenderDocument d;
    AnalysisMap(d);
    TAnalysis analysis(comRunnability);
    // The index counts from 0, so 1 is the second entry of the table.
    Redraw::AnalysisHooks.SelectedRunnabilityColorIndex = [](TRenderDocument&) { return 1; };   // magenta
    Redraw::AnalysisHooks.IsSelectedRunnabilitySymbol = [](const TRenderSymbol& s) { return s.SymNum == 2000; };
    int prepared = 0;
    Redraw::AnalysisHooks.SetRunnabilityFeaturesMapRendering = [&](TRenderDocument&, TZelkObject&,
                                                                    const TRenderSymbol*&) { ++prepared; };
    TDPoly derivedSquare = {P(0, 30), P(8, 30), P(8, 38), P(0, 38), P(0, 30)};
    // The hook hands out pointers to this list and to the symbol after it, so both are kept here,
    // where they outlive the drawing, and not inside the lambda.
    const std::vector<TDPoly> derived = {derivedSquare};
    const TRenderSymbol stony = Symbol(4000, otArea, {2});
    Redraw::AnalysisHooks.RunnabilityDerivedAreas = [&](TRenderDocument&) {
        Redraw::TRunnabilityAreas a;
        a.Symbol = &stony;
        a.Polygons = &derived;
        return a;
    };
    view.Draw(d);
    EXPECT_FALSE(Drew(drawers, 1000));
    EXPECT_EQ(view.Pixel(14, 4), qRgb(0, 0, 0));    // the chosen symbol, black
    EXPECT_EQ(view.Pixel(4, 34), qRgb(0, 0, 0));    // the derived area
    EXPECT_EQ(view.Pixel(4, 4), qRgb(255, 255, 255));
    // Once for the object of symbol 2000 and once for the derived area.
    EXPECT_EQ(prepared, 2);

    // The crossing-section area is drawn alone.
    drawers.Calls.clear();
    TZelkObject section = RedrawSquare(2000, 20, 30, 8);
    // Replaces the earlier hook and fills in CrossingSectionArea alone. Even the object of the
    // chosen symbol is then left out, so its pixel at (14, 4) is white.
    Redraw::AnalysisHooks.RunnabilityDerivedAreas = [&](TRenderDocument&) {
        Redraw::TRunnabilityAreas a;
        a.CrossingSectionArea = &section;
        return a;
    };
    view.Draw(d);
    ASSERT_EQ(drawers.Calls.size(), 1u);
    EXPECT_EQ(view.Pixel(24, 34), qRgb(0, 0, 0));
    EXPECT_EQ(view.Pixel(14, 4), qRgb(255, 255, 255));
}

TEST(RedrawAnalysis, FillBoundedImageDrawsBoundingLinesWithoutTheirGaps) {
    TRasterView view;
    TDrawers drawers;
    TMemoryRenderDocument d;
    AnalysisMap(d);
    TAnalysis analysis(comFillBounded);
    Redraw::AnalysisHooks.IsBoundingFeatureSymbol = [](TRenderDocument&, const TRenderSymbol& s) {
        return s.SymNum == 3000;
    };
    Redraw::AnalysisHooks.SetAreaBoundingFeaturesMapRendering = [](TRenderDocument&, TZelkObject&,
                                                                    const TRenderSymbol*&, TCmyk& c) {
        c = TCmyk{0, 0, 0, 255};
    };
    // Starts true, so the test also fails if the line drawer is never called. The drawer clears it
    // and then collects the flags of all points.
    bool gapsLeft = true;
    Redraw::ObjectDrawers.DrawLineObject = [&](TRenderDocument&) {
        drawers.Calls.emplace_back(CurObject.Sym, ActColor);
        gapsLeft = false;
        for (uint32_t i = 0; i < CurObject.nItem; ++i)
            gapsLeft |= (CurObject.Poly[i].x & (VirtualGapFlag | LeftSidelineGapFlag)) != 0 ||
                        (CurObject.Poly[i].y & RightSidelineGapFlag) != 0;
    };
    view.Draw(d);
    ASSERT_EQ(drawers.Calls.size(), 1u);
    EXPECT_EQ(drawers.Calls[0].first, 3000);
    EXPECT_FALSE(gapsLeft);
}

TEST(RedrawOnTheDocument, MapDocumentDrawsAndConvertedStrokesBecomeObjects) {
    ZelkTest::TTempFolder folder;
    const QString name = folder.File("map.kmd");
    ASSERT_TRUE(WriteNewMapFile(name, false));
    TKmd* kmd = nullptr;
    // OpenKmd hands the opened map back through kmd. It has to be made current before the objects
    // are added, and is released by hand at the end.
    ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
    SetCurrentKmd(kmd);
    // 300 graphic squares far away fill a block the view does not touch; one lies in the view.
    for (int i = 0; i < 301; ++i) {
        const TZelkObject s = RedrawSquare(symGraphicObject, i < 300 ? 5000 + i : 10, i < 300 ? 5000 : 10, 10, otArea, 1);
        // The object is put together in the global LMain: Init first, then colour and points, and
        // AppendObject stores it. The first 256 squares fill one index block; the other 44 far
        // ones share the next block with the near square.
        LMain.Init(s.Sym, s.Otp, 0, 0);
        LMain.Col = 1;
        for (uint32_t k = 0; k < s.nItem; ++k)
            LMain.AddPoint(s.Poly[k]);
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
    }
    TRasterView view;
    TDrawers drawers;
    TKmdRenderDocument d(*kmd);
    d.Colors = {RedrawColourString(1, 0, 0, 0, 100)};
    // Makes entry 7 the current one before drawing. Walking through the index moves that position,
    // and the check after the drawing shows that it is put back.
    ASSERT_TRUE(kmd->GetObjectIndex(7, false));
    EXPECT_TRUE(view.Draw(d));
    EXPECT_EQ(drawers.Calls.size(), 1u);
    EXPECT_EQ(view.Pixel(15, 15), qRgb(0, 0, 0));
    EXPECT_EQ(MainObjectIndex.Index, 7u);   // the caller's entry is current again

    // The drawn view's rectangle: half a 40-pixel window (41 pixels halved) around the centre,
    // the same at double size, and in whole metres with a real-world system.
    ActiveWorkAreaHook = [] { return QSize(40, 40); };
    ASSERT_TRUE(kmd->View && kmd->ScaleCs);
    // P gives multiples of 2560, whose low bits are zero, so the OR sets low bits that are no part
    // of a position. They must not appear in the rectangle, hence CoordinateMask in the expected
    // values.
    kmd->View->Offset = TPoint{P(20, 20).x | 3, P(20, 20).y | 5};
    kmd->ScaleCs->IsRealWorldCord = true;
    kmd->ScaleCs->MapScale = 15000;
    // With no angle and no offsets, real-world coordinates are the map's own times the scale.
    kmd->ScaleCs->RealWorldAngle = 0;
    kmd->ScaleCs->RealWorldOfsX = 0;
    kmd->ScaleCs->RealWorldOfsY = 0;
    view.Draw(d);
    // 41 × 2560 / 2 is 52480. The centre lies at 51200, so the left edge is at -1280, half a pixel
    // or 0.05 mm left of the origin.
    const int32_t h = 41 * Px / 2;
    EXPECT_EQ(kmd->View->DrawingAreaZelk.x1, (P(20, 20).x - h) & CoordinateMask);
    EXPECT_EQ(kmd->View->DrawingAreaZelk.y2, (P(20, 20).y + 5 + h) & CoordinateMask);
    // 1 mm on a 1:15,000 map is 15 m: -0.05 mm and 4.05 mm round to -1 m and 61 m.
    EXPECT_EQ(kmd->View->DrawingAreaRealWorld.x1, -1);
    EXPECT_EQ(kmd->View->DrawingAreaRealWorld.x2, 61);
    AntiAlias = true;
    view.Draw(d, true);
    // At double size the half width is 20 pixels, 51200 units, instead of the 52480 above.
    EXPECT_EQ(kmd->View->DrawingAreaZelk.x2, (P(20, 20).x + 3 + 40 * Px / 2) & CoordinateMask);
    AntiAlias = false;
    ActiveWorkAreaHook = nullptr;

    // Converting the strokes of a drawing gives one new object per stroke.
    const uint32_t before = kmd->nIndex;
    // With this device DrawPath adds objects to the current map instead of painting, in the colour
    // of ActColor. The view's destructor sets the device back.
    OutputDevice = odGraphicObjects;
    ActColor = 1;
    PathOf({P(0, 0), P(10, 0), P(10, 10)});
    DrawPath(50, 1);
    PathOf({P(20, 0), P(30, 0)});
    DrawPath(50, 4);
    EXPECT_EQ(kmd->nIndex, before + 2);
    // Objects are numbered from 1, so before + 2 is the second stroke: two points, with the 4
    // passed to DrawPath kept in DiamFlags.
    ASSERT_TRUE(kmd->GetObject(before + 2, LMain, false));
    EXPECT_EQ(LMain.Sym, symGraphicObject);
    EXPECT_EQ(LMain.DiamFlags, 4);
    EXPECT_EQ(LMain.nItem, 2u);
    // The map is taken out of use before it is released, so that the current map never points to
    // freed memory.
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}

namespace {

// Count objects of Rows rows each, spread evenly down a view of 1000 rows.
// Spread: what each costs beyond its reads, shared by its rows.
std::vector<Redraw::TBandLoad> SpreadObjects(int count, int32_t rows, float width, float spread = 0) {
    std::vector<Redraw::TBandLoad> objects;
    for (int i = 0; i < count; ++i) {
        // The first object starts at row 0 and the last ends at row 999. Five objects of 10 rows
        // start at 0, 247, 495, 742 and 990. A single object would divide by zero without the max,
        // and the 64-bit product keeps large counts from overflowing.
        const int32_t top = int32_t(int64_t(i) * (1000 - rows) / std::max(1, count - 1));
        // The last row is inclusive, hence the -1.
        objects.push_back(Redraw::TBandLoad{top, top + rows - 1, width, 1, spread});
    }
    return objects;
}

}

// A band is worth its set-up and what it reads again across its edges: an
// empty or small view stays in one band, a full one takes about a band a
// thread (threads drawing at once slow one another, so the last few gain
// little) and no spare ones, thin objects as tall as the view take fewer
// (large ones are drawn by their rows in each band), and one thread one band.
TEST(Redraw, BandsAreAsManyAsTheViewsObjectsAreWorth) {
    struct TCase {
        const char* Name;
        std::vector<Redraw::TBandLoad> Objects;
        // AtLeast and AtMost are inclusive, so equal values ask for an exact count. The others
        // leave room for changes in the cost estimate.
        int32_t Threads, MaxBands, AtLeast, AtMost;
    };
    const TCase cases[] = {
        {"empty", {}, 16, 128, 1, 1},
        {"a few objects", SpreadObjects(5, 10, 0.01f), 16, 128, 1, 1},
        {"one thread", SpreadObjects(20000, 10, 0.01f), 1, 128, 1, 1},
        {"many small objects", SpreadObjects(20000, 10, 0.01f), 16, 128, 8, 16},
        {"capped by the rows", SpreadObjects(20000, 10, 0.01f), 16, 6, 6, 6},
        {"thin objects as tall as the view", SpreadObjects(2000, 1000, 0.0f), 16, 128, 1, 1},
        {"large objects as tall as the view", SpreadObjects(2000, 1000, 0.0f, 50.0f), 16, 128, 8, 128},
        {"a wide fill as tall as the view", SpreadObjects(3, 1000, 1.0f), 16, 128, 8, 128},
    };
    for (const TCase& c : cases) {
        const int32_t n = Redraw::ChooseBandCount(c.Objects, 1000, c.Threads, c.MaxBands);
        EXPECT_GE(n, c.AtLeast) << c.Name;
        EXPECT_LE(n, c.AtMost) << c.Name;
    }
}

// Each band an object reaches past its first draws it whole again: objects
// tall enough to cross the edges of a band a thread make bands dearer than
// as many small ones, and a view of them takes fewer.
TEST(Redraw, ObjectsAcrossBandEdgesMakeBandsDearer) {
    for (int32_t threads : {4, 8, 16}) {
        // The two calls differ in the height of the objects alone. With 8 threads the tall ones
        // have 125 rows, exactly one band of eight, so they cross an edge unless they start on a
        // band's first row.
        const int32_t small = Redraw::ChooseBandCount(SpreadObjects(20000, 10, 0.01f), 1000, threads, 128);
        const int32_t tall = Redraw::ChooseBandCount(SpreadObjects(20000, 1000 / threads, 0.01f), 1000, threads, 128);
        // Tall objects make bands dearer but not worthless: the view must still be divided.
        EXPECT_GT(tall, 1) << threads << " threads";
        EXPECT_LT(tall, small) << threads << " threads";
    }
}
