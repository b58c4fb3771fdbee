// Tests of glyph text, text layout, line texts and rectangle objects, measured
// with Liberation Sans (the stand-in for Arial); the expected numbers are that
// font's own at 10 pt: em 2048, ascent 1854 + leading 240, descent 434,
// advances a b d 8 1139, c 1024, w 1479, blank 569, capital height 1409.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QScopeGuard>

#include "RenderFixture.h"
#include "support/SymbolRecordBuilder.h"
#include "settings/Settings.h"
#include "document/Index.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "render/FontMetrics.h"
#include "render/GlyphText.h"
#include "render/LineTextObjects.h"
#include "render/RectangleObjects.h"
#include "render/RenderDocument.h"
#include "render/TextObjects.h"
#include "support/TestSupport.h"

using namespace GraphSys;

namespace {

// Liberation Sans at 10 pt in map units.
constexpr int32_t Ascent10 = 92416, Descent10 = 19200, Space10 = 25091, Digit10 = 50227, Cap10 = 62133;
// An em at 10 pt is 100 / 72 * 254 * 256 = 90311 map units, so an advance of 1139 design units
// gives 1139 / 2048 * 90311 = 50227. Advances are rounded to one map unit, while ascent and
// descent above are whole multiples of 256.
constexpr int32_t A10 = 50227, C10 = 45156, W10 = 65220;
constexpr int32_t Word10 = 25088;        // WordSpace 100: the blank, flag byte cleared
// The em of 90311 with its low byte cleared: 352 * 256 = 90112.
constexpr int32_t Line10 = 90112;        // LineSpace 100
using ZelkTest::Mm;

// The low byte of a coordinate holds flags, not position. Masking it rounds down for both signs:
// 50227 becomes 50176, but -50227 becomes -50432, so a box centred on zero is not exactly
// symmetrical after it.
int32_t Clean(int32_t v) { return v & CoordinateMask; }

// Builds symbol 1000 at 10 pt, regular weight, with word and line spacing of 100, so the constants
// above apply unscaled. The return copies the record out of the local builder, so the caller owns
// it and may change fields before or after handing it to a document.
TTextSym TextSymbol(int16_t alignment)
{
    ZelkTest::TSymbolRecordBuilder b(stTextSym, 1000);
    TTextSym& t = b.As<TTextSym>();
    TextToShortString(t.FontName, 32, "Arial");
    t.FontColor = 1;
    t.FontSize = 100;
    t.Weight = 400;
    t.WordSpace = 100;
    t.LineSpace = 100;
    t.Alignment = alignment;
    return t;
}

// The counterpart for texts along a line, numbered 2000 so that both kinds can stand in one
// document.
TLTextSym LineTextSymbol(int16_t alignment)
{
    ZelkTest::TSymbolRecordBuilder b(stLineTextSym, 2000);
    TLTextSym& t = b.As<TLTextSym>();
    TextToShortString(t.FontName, 32, "Arial");
    t.FontColor = 1;
    t.FontSize = 100;
    t.Weight = 400;
    t.WordSpace = 100;
    t.Alignment = alignment;
    return t;
}

// A map in memory with one symbol whose record the test owns.
struct TDoc {
    TMemoryRenderDocument D;
    // Stores only the address of the record: it must outlive the drawing, and later changes to its
    // fields are seen without another call. A second record with the same number replaces the
    // first. The colour list decides in which colour passes the symbol takes part.
    void Use(const TBaseSym& record, std::vector<int16_t> colours = {1})
    {
        TRenderSymbol s;
        s.SymNum = record.SymNum;
        s.Otp = record.Otp;
        s.nColors = int16_t(colours.size());
        s.Colors = colours;
        s.Record = &record;
        D.Symbols[record.SymNum] = s;
    }
};

// Angles are in tenths of a degree. Points are written by index, so the object's point array must
// already have room for them.
TZelkObject TextObject(int32_t sym, uint8_t otp, const QString& text, std::initializer_list<TPoint> points,
                       int16_t ang = 0)
{
    TZelkObject o;
    o.Sym = sym;
    o.Otp = otp;
    o.Ang = ang;
    o.Text = text;
    uint32_t n = 0;
    for (const TPoint& p : points)
        o.Poly[n++] = p;
    // An unformatted text is given by its anchor alone but counts five points: the anchor and the
    // four corners of its box, which the layout fills in.
    o.nItem = otp == otUnformattedText ? 5 : n;
    return o;
}

// Objects the object-making devices hand over.
struct TMadeObject {
    uint8_t Otp;
    int32_t Col;
    int16_t LineWidth;
    TDPoly Poly;
    // Rings after the outer one, counted by the flag on the first point of each.
    int32_t Holes = 0;
    // Starts inside out, so the first point sets all four sides. An object without points would
    // keep these values.
    LRect Extent{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
};

// Redirects drawing to a list for as long as it lives. It works through globals, so only one can
// be active at a time, and it must be made after a canvas whose device settings it is to override.
struct TObjectCatcher {
    std::vector<TMadeObject> Made;
    explicit TObjectCatcher(int32_t device)
    {
        OutputDevice = device;
        OutputDC = nullptr;
        // The whole drawing area is in view, so no object is left out for lying outside the
        // window.
        ViewRect = LRect{DrawingAreaMin, DrawingAreaMin, DrawingAreaMax, DrawingAreaMax};
        // The hook holds the address of this catcher, so the catcher must stay where it was made
        // until its destructor has taken the hook away.
        AppendObjectHook = [this](TZelkObject& o) {
            // Only the first nItem points belong to the object; the array behind them can be
            // longer.
            TMadeObject m{o.Otp, o.Col, o.LineWidth, TDPoly(o.Poly.begin(), o.Poly.begin() + o.nItem)};
            for (uint32_t i = 0; i < o.nItem; ++i) {
                // Point 0 starts the outer ring, so a flag there is not counted as a hole.
                m.Holes += i > 0 && (o.Poly[i].y & HoleFlag) != 0;
                m.Extent.x1 = std::min(m.Extent.x1, Clean(o.Poly[i].x));
                m.Extent.y1 = std::min(m.Extent.y1, Clean(o.Poly[i].y));
                m.Extent.x2 = std::max(m.Extent.x2, Clean(o.Poly[i].x));
                m.Extent.y2 = std::max(m.Extent.y2, Clean(o.Poly[i].y));
            }
            Made.push_back(std::move(m));
            return true;
        };
    }
    ~TObjectCatcher()
    {
        // Without this the next object made would be written into a list that no longer exists.
        // The device goes back to the screen, not to whatever was set before.
        AppendObjectHook = nullptr;
        OutputDevice = odScreen;
    }
};

// Draws an object as the renderer does in the pass of one colour.
void DrawAs(TRenderDocument& d, const TZelkObject& o, int32_t colour)
{
    // The drawing code reads the object, its symbol and the colour of the pass from globals, so
    // these three are set before the call. The object is copied, which leaves the caller's own
    // unchanged.
    CurObject.CopyFrom(o);
    CurSymbol = d.GetSymInfo(o.Sym);
    ActColor = colour;
    Redraw::DrawObject(d, 0);
}

} // namespace

TEST(FontMetricsCache, MeasuresEachFaceSizeAndWeightOnce)
{
    std::vector<TFontMetrics>& cache = RedrawFonts.Fonts->FontMetrics;
    // The entry counts below are exact only from an empty cache, since the fonts are shared with
    // whatever ran earlier.
    cache.clear();
    struct Case { int32_t size, weight; size_t entries; };
    // The first three cases each add an entry, because a new size or a new weight needs its own
    // metrics. The last two repeat earlier pairs and must leave the count at 3. The final case is
    // 10 pt regular so that the constants can be checked afterwards.
    const Case cases[] = {{80, 400, 1}, {100, 400, 2}, {100, 700, 3}, {80, 400, 3}, {100, 400, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.weight);
        SetGraphFont("Arial", c.size, c.weight, false);
        UpdateGlyphFont(false);
        EXPECT_EQ(cache.size(), c.entries);
    }
    // The last selection came from the cache with the metrics first measured.
    EXPECT_EQ(FontAscent, Ascent10);
    EXPECT_EQ(FontDescent, Descent10);
    EXPECT_EQ(SpaceWidth, Space10);
    EXPECT_EQ(DigitWidth, Digit10);
    EXPECT_EQ(CapHeight, Cap10);
    EXPECT_EQ(GlyphName, "Liberation Sans");
}

TEST(GlyphFont, UnknownFacesFallBackToArial)
{
    const char* faces[] = {"Arial", "arial", "No Such Face 123", ""};
    for (const char* f : faces) {
        SCOPED_TRACE(f);
        SetGraphFont(f, 100, 400, false);
        // The index points to the face really used, while GraphFontName keeps the name that was
        // asked for. The two differ after a fallback.
        EXPECT_EQ(FontList.value(CurFontIndex), "Liberation Sans");
        EXPECT_EQ(GraphFontName, f);
    }
    SetGraphFont("Liberation Serif", 100, 400, false);
    EXPECT_EQ(FontList.value(CurFontIndex), "Liberation Serif");
}

TEST(PreparedString, GlyphsBlanksAndEndWithAdvancesInMapUnits)
{
    SetGraphFont("Arial", 100, 400, false);
    UpdateGlyphFont(false);
    PrepareString("ab cd");
    // Kind 65 marks a glyph, 32 a blank and 0 the end. A blank carries neither advance nor glyph
    // index here; its width comes from the word spacing in the layout.
    const uint8_t kinds[] = {65, 65, 32, 65, 65, 0};
    const int32_t advances[] = {A10, A10, 0, C10, A10, 0};
    ASSERT_EQ(PreparedCount, 5);
    // Runs one past the count of 5 to include the end mark, which the count leaves out.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CharKinds[size_t(i)], kinds[i]);
        EXPECT_EQ(GlyphAdvances[size_t(i)], advances[i]);
        EXPECT_EQ(GlyphIndices[size_t(i)] == 0, kinds[i] != 65);
    }
    PrepareString("");
    EXPECT_EQ(PreparedCount, 0);
    EXPECT_EQ(CharKinds[0], 0);
}

TEST(PreparedString, StaysInsideItsArrays)
{
    SetGraphFont("Arial", 100, 400, false);
    UpdateGlyphFont(false);
    // Longer than the arrays, and a shaped script after it.
    PrepareString(QString(40000, QLatin1Char('a')) + QString::fromUtf8(" \u0645\u0631\u062d\u0628\u0627"));
    // One place stays free for the end mark, so the longest prepared text is one entry shorter
    // than the arrays.
    EXPECT_EQ(PreparedCount, PreparedStringSize - 1);
    EXPECT_EQ(CharKinds[size_t(PreparedCount)], 0);
    PrepareString(QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627 ab"));
    // Shaping may join letters, so the number of glyphs for the five Arabic letters is not fixed.
    // The entries are therefore checked from the end: the last two are "a" and "b", and the one
    // before them is the blank.
    EXPECT_GT(PreparedCount, 3);
    EXPECT_EQ(CharKinds[size_t(PreparedCount)], 0);
    EXPECT_EQ(CharKinds[size_t(PreparedCount - 3)], 32);
}

// Fonts taken in turn, more of them than are kept made, and the glyph
// context closed between rounds: each gives what it gave first.
TEST(GlyphFont, FontsTakenInTurnMeasureAndOutlineAsAtFirst)
{
    struct Face { const char* name; int32_t weight; bool italic; };
    const Face faces[] = {{"Arial", 400, false}, {"Times New Roman", 700, false}, {"Courier New", 400, true},
                          {"DejaVu Sans", 400, false}, {"DejaVu Serif", 700, false}, {"Arial", 700, false},
                          {"Arial", 400, true}, {"Times New Roman", 400, false}, {"Courier New", 700, false},
                          {"DejaVu Sans Mono", 400, false}};
    // Reduces a font to a list of numbers that can be compared: the advances of "Wg o", the number
    // of outline points of the "g", and x and y of each point folded into one value.
    auto take = [](const Face& f) {
        SetGraphFont(f.name, 100, f.weight, f.italic);
        UpdateGlyphFont(false);
        PrepareString("Wg o");
        // The arrays are shared and overwritten by the next text, so the values are copied here.
        std::vector<int32_t> seen(GlyphAdvances.begin(), GlyphAdvances.begin() + PreparedCount);
        GlyphOutlineToPath(0, 0, 0, GlyphIndices[1]);
        seen.push_back(GlyphCount);
        for (int32_t i = 0; i < GlyphCount; ++i)
            seen.push_back(GlyphPoints[size_t(i)].x ^ GlyphPoints[size_t(i)].y);
        return seen;
    };
    // Every round starts from a closed context, whatever ran before.
    ReleaseGlyphDC();
    // The results of the first pass are the reference; no fixed numbers are expected, since they
    // depend on the installed fonts.
    std::vector<std::vector<int32_t>> first;
    for (const Face& f : faces)
        first.push_back(take(f));
    for (int round = 0; round < 2; ++round) {
        ReleaseGlyphDC();
        // Goes through the faces backwards, so each font follows a different neighbour than in the
        // first pass. The test comes before the decrement, so the unsigned index runs from 9 down
        // to 0 and the loop ends before it is used again.
        for (size_t i = std::size(faces); i-- > 0;) {
            SCOPED_TRACE(testing::Message() << faces[i].name << " " << faces[i].weight << " round " << round);
            EXPECT_EQ(take(faces[i]), first[i]);
        }
    }
    // Leaves the plain 10 pt face selected, not the last one of the round.
    SetGraphFont("Arial", 100, 400, false);
}

// Text drawn at a fraction of a pixel in the same face leaves the outlines
// read afterwards where they were (they had moved by that fraction of a
// design unit, so a text's outline depended on what was drawn before it).
TEST(GlyphFont, OutlinesStayPutAfterTextDrawnBetweenPixels)
{
    SetGraphFont("Arial", 100, 400, false);
    UpdateGlyphFont(false);
    PrepareString("g");
    const uint16_t g = GlyphIndices[0];
    // Taken before anything is painted; the comparison below is exact, so even a shift by a
    // fraction of a design unit fails.
    const QPainterPath before = GlyphFont().pathForGlyph(g);
    QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    for (const double x : {2.25, 2.5, 2.75}) {
        {
            QPainter p(&image);
            QFont screen(QStringLiteral("Liberation Sans"));
            screen.setPixelSize(13);
            p.setFont(screen);
            p.drawText(QPointF(x, 20), QStringLiteral("hmk"));
        }
        EXPECT_EQ(GlyphFont().pathForGlyph(g), before) << x;
    }
}

// Glyphs of 64 pixels an em the painter draws from glyph images, of 65 it
// fills from their outlines. After a glyph image of the same face drawn
// between pixels, each sets the pixels it set before: large ones had moved
// by a 64th of a pixel, so a band's texts showed what its thread drew before.
TEST(GlyphFont, LargeScreenGlyphsStayPutAfterTextDrawnBetweenPixels)
{
    const double savedZoomX = ZoomX, savedZoomY = ZoomY;
    // Holds copies of the two values and writes them back however the test is left.
    const auto restore = qScopeGuard([=] {
        ZoomX = savedZoomX;
        ZoomY = savedZoomY;
    });
    // The glyph drawn at the size of the em with its origin at x, y pixels.
    uint16_t a = 0;
    // Returns the image by value, so it outlives the canvas it was drawn on.
    auto draw = [&a](int32_t pixelsPerEm, double x, double y) {
        RenderTest::TCanvas canvas(120, 100, odScreen);
        // 10 pt is 100 / 72 * 254 * 256 map units.
        ZoomX = pixelsPerEm / (100 / 72.0 * 254.0 * 256.0);
        ZoomY = -ZoomX;
        // Map y grows upwards and pixel y downwards, hence the negative ZoomY and the minus sign
        // here: row 80 is map y -80 / ZoomX, which ZoomY turns back into +80. Rounding to map
        // units costs far less than a pixel.
        DrawGlyph(Calc::RoundToInt32(x / ZoomX), Calc::RoundToInt32(-y / ZoomX), 0, a);
        return canvas.Done();
    };
    // After a glyph of 12 pixels an em drawn the fraction of a pixel right of the grid.
    auto drawAfterGlyphAt = [&](int32_t pixelsPerEm, double fraction) {
        QFont small(QStringLiteral("Liberation Sans"));
        small.setPixelSize(12);
        const QRawFont raw = QRawFont::fromFont(small);
        const quint32 glyph = raw.glyphIndexesForString(QStringLiteral("A")).value(0);
        const QPointF at(0, 0);
        QGlyphRun run;
        run.setRawFont(raw);
        // The run keeps only the addresses of the glyph and its position, so both variables must
        // live until the run has been drawn.
        run.setRawData(&glyph, &at, 1);
        QImage image(32, 32, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.drawGlyphRun(QPointF(10 + fraction, 20), run);
        // Finishes the small glyph first, so that it precedes the large one on this thread.
        p.end();
        return draw(pixelsPerEm, 20, 80);
    };
    // The two sizes lie on either side of the painter's limit between glyph images and filled
    // outlines.
    for (int32_t pixelsPerEm : {64, 65}) {
        // A thread of its own, that has drawn no glyph before.
        std::thread thread([&] {
            SetGraphFont("Arial", 100, 400, false);
            PrepareString("A");
            a = GlyphIndices[0];
            const QImage before = draw(pixelsPerEm, 20, 80);
            // Makes sure that two empty images are not found equal. At 64 pixels an em the
            // capitals are 1409 / 2048 * 64 = 44 pixels high, so with the baseline at row 80 the
            // apex is near row 36, and row 38 lies just inside it. A failure here leaves only the
            // thread's function, not the test.
            ASSERT_LT(qGray(before.pixel(42, 38)), 128) << "the glyph's apex";
            for (const double fraction : {0.3, 0.55, 0.8})
                EXPECT_TRUE(drawAfterGlyphAt(pixelsPerEm, fraction) == before)
                    << pixelsPerEm << " pixels an em, after a glyph " << fraction << " of a pixel off the grid";
        });
        // The thread uses locals by reference, so it must end before the loop variable changes.
        thread.join();
    }
}

TEST(GlyphOutline, LetterWithACounterBecomesOneAreaWithAHole)
{
    SetGraphFont("Arial", 100, 400, false);
    UpdateGlyphFont(false);
    PrepareString("o");
    const uint16_t o = GlyphIndices[0];
    // Leaves its result in the shared GlyphPoints and GlyphCount, which the next outline
    // overwrites; the flags are counted before the glyph is drawn.
    GlyphOutlineToPath(0, 0, 0, o);
    int32_t holes = 0;
    for (int32_t i = 1; i < GlyphCount; ++i)
        holes += (GlyphPoints[size_t(i)].y & HoleFlag) != 0;
    EXPECT_EQ(holes, 1);
    TObjectCatcher made(odGraphicObjects);
    // The origin is away from zero, so a glyph placed without its offset would miss the limits
    // below.
    DrawGlyph(10 * Mm, 5 * Mm, 0, o);
    ASSERT_EQ(made.Made.size(), 1u);
    EXPECT_EQ(made.Made[0].Otp, otArea);
    EXPECT_EQ(made.Made[0].Holes, 1);
    // The "o" sits on the baseline and is as wide as its advance less the side bearings.
    EXPECT_NEAR(made.Made[0].Extent.y1, 5 * Mm, 5 * 256);   // the round letter overshoots a little
    EXPECT_GT(made.Made[0].Extent.x1, 10 * Mm);
    EXPECT_LT(made.Made[0].Extent.x2, 10 * Mm + A10);
}

TEST(GlyphOutline, FramedGlyphsHaveOuterRingsCounterClockwiseAndHolesClockwise)
{
    SetGraphFont("Arial", 100, 400, false);
    UpdateGlyphFont(false);
    PrepareString("o");
    for (int32_t device : {odGraphicObjects, odBitmap}) {
        SCOPED_TRACE(device);
        RenderTest::TCanvas canvas(40, 40, device);
        // Made after the canvas, so its settings are the ones in force, and destroyed before it.
        TObjectCatcher made(device);
        DrawGlyphOutline(0, 0, 0, GlyphIndices[0], 20, 1, false);
        int32_t hole = 0;
        // Stops at the first flagged point. Its index is also the number of points in the outer
        // ring.
        for (int32_t i = 1; i < GlyphCount && hole == 0; ++i)
            if (GlyphPoints[size_t(i)].y & HoleFlag)
                hole = i;
        // Without a hole the ring length would be 0 and the checks below would have nothing to
        // measure.
        ASSERT_GT(hole, 0);
        EXPECT_TRUE(AreaCalc::IsRingCcw(GlyphPoints, hole, 0));
        // The letter has a single counter, so the remaining points form one ring. It is copied out
        // and its start flag removed, so that the ring test gets plain coordinates like those of
        // an outer ring.
        TDPoly inner(GlyphPoints.begin() + hole, GlyphPoints.begin() + GlyphCount);
        inner[0].y &= ~HoleFlag;
        EXPECT_FALSE(AreaCalc::IsRingCcw(inner, GlyphCount - hole, 0));
    }
}

TEST(GlyphOutline, ObjectDevicesMakeOneObjectPerGlyphAndLayoutObjectsNone)
{
    TDoc doc;
    const TTextSym sym = TextSymbol(0);
    doc.Use(sym);
    const TZelkObject text = TextObject(1000, otUnformattedText, "ab cd", {TPoint{0, 0}});
    struct Case { int32_t device; size_t objects; };
    // "ab cd" has four letters, and the blank makes no object, hence 4.
    for (const Case& c : {Case{odGraphicObjects, 4}, Case{odImageObjects, 4}, Case{odLayoutObjects, 0}}) {
        SCOPED_TRACE(c.device);
        TObjectCatcher made(c.device);
        DrawAs(doc.D, text, 1);
        EXPECT_EQ(made.Made.size(), c.objects);
    }
    // Another colour's pass draws nothing of it.
    TObjectCatcher made(odGraphicObjects);
    DrawAs(doc.D, text, 2);
    EXPECT_TRUE(made.Made.empty());
}

TEST(GlyphText, LargeAndSmallGlyphsBothReachTheBitmap)
{
    SetGraphFont("Arial", 200, 700, false);
    UpdateGlyphFont(false);
    PrepareString("H");
    // The glyph index found at 20 pt serves at 1 pt too, because it belongs to the face and not to
    // the size.
    for (int32_t size : {200, 10}) {
        SCOPED_TRACE(size);
        RenderTest::TCanvas canvas(60, 60);
        SetGraphFont("Arial", size, 700, false);
        UpdateGlyphFont(false);
        // 200 is 7 mm (70 pixels); 10 is 3.5 pixels, drawn from its outline.
        DrawGlyph(RenderTest::P(5, 55).x, RenderTest::P(5, 55).y, 0, GlyphIndices[0]);
        // The large letter must cover a real area; for the small one a single dark pixel is
        // enough.
        EXPECT_GT(canvas.DarkCount(), size == 200 ? 300 : 0);
    }
}

TEST(TextLayout, CentredTopLinesHangFromTheAnchor)
{
    TDoc doc;
    // Code 9 is 4 * 2 + 1: top and centred.
    const TTextSym sym = TextSymbol(9);
    doc.Use(sym);
    TZelkObject text = TextObject(1000, otUnformattedText, "ab\r\ncd", {TPoint{0, 0}});
    Texts::CaretPos = 4;   // after the line end: the start of "cd"
    Texts::CalcTextObjectLayout(doc.D, text);
    // Each line centred on the anchor, the first baseline one capital height below it.
    EXPECT_EQ(Texts::TextMinX, -A10);
    EXPECT_EQ(Texts::TextMaxX, A10);
    EXPECT_EQ(Texts::CaretLine, 1);
    EXPECT_EQ(Texts::CaretX, -((C10 + A10) / 2));
    EXPECT_EQ(Texts::CaretY, -Cap10 - Line10);
    // The unmasked values are -171445 and 30283; rounding down to steps of 256 gives -171520 and
    // 30208.
    const int32_t bottom = Clean(-Cap10 - Line10 - Descent10), top = Clean(-Cap10 + Ascent10);
    // The order of the stored points: the anchor, then the corners from bottom left
    // counter-clockwise.
    const TPoint box[] = {{0, 0}, {Clean(-A10), bottom}, {Clean(A10), bottom}, {Clean(A10), top}, {Clean(-A10), top}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text.Poly[size_t(i)], box[i]);
    }
}

TEST(TextLayout, FormattedLinesBreakJustifyAndEndLeftAligned)
{
    TDoc doc;
    const TTextSym sym = TextSymbol(3);
    doc.Use(sym);
    // Four-letter words of 1139 + 1139 + 1024 + 1139 design units; three and two blanks fit.
    const int32_t word = 3 * A10 + C10, W = 2567 * 256;
    ASSERT_LE(3 * word + 2 * Word10, W);
    ASSERT_GT(3 * word + 3 * Word10, W);
    const QString s = "abcd abcd abcd abcd abcd abcd abcd abcd";
    struct Case { int32_t caret, line, x; };
    // Carets count characters from the start of the text. Three words and two blanks end at 14,
    // the second line runs from 15 to 29, and 39 is the end of the text.
    const Case cases[] = {
        {14, 0, W},                       // before the first break: the line fills the box exactly
        {29, 1, W},
        {39, 2, 2 * word + Word10},       // the paragraph's last line keeps plain blanks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret);
        // Built anew for each case, because the layout moves the lower corners of the object it is
        // given.
        TZelkObject text = TextObject(1000, otFormattedText, s, {{0, -50 * Mm}, {W, -50 * Mm}, {W, 0}, {0, 0}});
        Texts::CaretPos = c.caret;
        Texts::CalcTextObjectLayout(doc.D, text);
        EXPECT_EQ(Texts::CaretLine, c.line);
        EXPECT_EQ(Texts::CaretX, c.x);
        EXPECT_EQ(Texts::CaretY, -Ascent10 - c.line * Line10);
        // The bottom edge moves to the end of the text.
        EXPECT_EQ(text.Poly[0], (TPoint{0, -Ascent10 - 2 * Line10 - Descent10}));
        EXPECT_EQ(text.Poly[1], (TPoint{W, -Ascent10 - 2 * Line10 - Descent10}));
    }
}

TEST(TextLayout, WordsWiderThanTheBoxBreakAfterTheLastCharacterThatFits)
{
    TDoc doc;
    const TTextSym sym = TextSymbol(0);
    doc.Use(sym);
    // The number of lines is not read directly; it is found from the bottom edge, which falls by
    // one line spacing for each further line.
    struct Case { const char* what; const char* text; int32_t width; int32_t lines; };
    const Case cases[] = {
        {"three w fit", "wwwwwwwwww", 800 * 256, 4},
        {"not one w fits", "www", 100 * 256, 3},
        {"a word after a blank", "a wwwwww", 800 * 256, 3},
    };
    ASSERT_LE(3 * W10, 800 * 256);
    ASSERT_GT(4 * W10, 800 * 256);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject text = TextObject(1000, otFormattedText, c.text, {{0, -Mm}, {c.width, -Mm}, {c.width, 0}, {0, 0}});
        Texts::CalcTextObjectLayout(doc.D, text);
        EXPECT_EQ(text.Poly[0].y, -Ascent10 - (c.lines - 1) * Line10 - Descent10);
    }
}

TEST(TextLayout, TabsStepToTheNextStopAndRepeatTheLastStep)
{
    TTextSym sym = TextSymbol(0);
    sym.nTabs = 2;
    sym.Tabs[0] = 1000;
    sym.Tabs[1] = 2500;
    // NextTabStop reads the symbol and the start of the line from globals, so both are set here
    // instead of running a whole layout.
    Texts::TextSym = &sym;
    Texts::LineStartX = 0;
    struct Case { int32_t tabs; int32_t fromMm, toMm; };
    // Stops are stored in hundredths of a millimetre: 10 and 25 mm, then on by the last step of 15
    // to 40 and 55. A position exactly on a stop moves to the next one, as 40 to 55 shows. With
    // one stop its own distance of 10 repeats. A count of 0 or 33 leaves the position where it is.
    const Case cases[] = {{2, 5, 10}, {2, 12, 25}, {2, 30, 40}, {2, 40, 55}, {1, 25, 30}, {0, 7, 7}, {33, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tabs << " tabs from " << c.fromMm);
        sym.nTabs = int16_t(c.tabs);
        EXPECT_EQ(Texts::NextTabStop(c.fromMm * 100 * 256), c.toMm * 100 * 256);
    }
}

TEST(TextLayout, ParagraphsMoveByLineSpacingLineBelowAndParagraphSpace)
{
    TDoc doc;
    TTextSym sym = TextSymbol(0);
    sym.LBOn = 1;
    sym.LBDist = 50;
    sym.LBWidth = 20;
    sym.ParaSpace = 100;
    doc.Use(sym);
    TZelkObject text = TextObject(1000, otUnformattedText, "a\r\nb", {TPoint{0, 0}});
    // Three characters, "a" and the line end, precede the "b"; caret 4 stands after it.
    Texts::CaretPos = 4;
    Texts::CalcTextObjectLayout(doc.D, text);
    EXPECT_EQ(Texts::CaretLine, 1);
    // The distances are in hundredths of a millimetre: 170 * 256 = 43520 on top of the line
    // spacing of 90112 puts the second baseline at -133632.
    EXPECT_EQ(Texts::CaretY, -(Line10 + (50 + 20 + 100) * 256));
}

TEST(TextLayout, RotatedBoxTurnsAboutTheAnchorWithCleanFlags)
{
    TDoc doc;
    const TTextSym sym = TextSymbol(0);
    doc.Use(sym);
    const TPoint anchor{10 * Mm, 0};
    TZelkObject text = TextObject(1000, otUnformattedText, "ab", {anchor}, 900);
    Texts::CalcTextObjectLayout(doc.D, text);
    // Turned a quarter: the bottom edge stands right of the anchor, the text runs upwards.
    const TPoint expect[] = {anchor, {anchor.x + Descent10, 0}, {anchor.x + Descent10, 2 * A10},
                             {anchor.x - Ascent10, 2 * A10}, {anchor.x - Ascent10, 0}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // One coordinate step of tolerance, since turning and masking can each move a corner
        // slightly.
        EXPECT_NEAR(text.Poly[size_t(i)].x, expect[i].x, 256);
        EXPECT_NEAR(text.Poly[size_t(i)].y, expect[i].y, 256);
        EXPECT_EQ(text.Poly[size_t(i)].x & 0xFF, 0);
        EXPECT_EQ(text.Poly[size_t(i)].y & 0xFF, 0);
    }
}

TEST(TextLayout, RectangleFramingSpansLastBaselineToFirstCapitals)
{
    TDoc doc;
    TTextSym sym = TextSymbol(0);
    sym.FrMode = 3;
    sym.FrColor = 2;
    doc.Use(sym, {1, 2});
    TZelkObject text = TextObject(1000, otUnformattedText, "ab\r\nab", {TPoint{0, 0}});
    Texts::CalcTextObjectLayout(doc.D, text);
    TObjectCatcher made(odImageObjects);
    // Colour 2 belongs to the framing alone, so the pass makes the rectangle and none of the
    // letters.
    DrawAs(doc.D, text, 2);
    ASSERT_EQ(made.Made.size(), 1u);
    // The frame is derived from the masked box: its bottom plus the descent gives the last
    // baseline, -90112. Its top less the ascent plus the capital height gives 62133, masked to
    // 61952.
    EXPECT_EQ(made.Made[0].Extent.y1, Clean(-Line10 - Descent10) + Descent10);
    EXPECT_EQ(made.Made[0].Extent.y2, Clean(Clean(Ascent10) + Cap10 - Ascent10));
    EXPECT_EQ(made.Made[0].Extent.x1, 0);
    EXPECT_EQ(made.Made[0].Extent.x2, Clean(2 * A10));
}

TEST(TextLayout, MissingSymbolDrawsInTheInvalidColourAndRestoresIt)
{
    TDoc doc;
    const TZelkObject text = TextObject(77000, otUnformattedText, "ab", {TPoint{0, 0}});
    // An unusual value, so that a colour left behind by the drawing would be noticed.
    CurColor = TCmyk{1, 2, 3, 4};
    TObjectCatcher made(odImageObjects);
    DrawAs(doc.D, text, 5);
    // One object for each letter, although the pass is for a colour that no symbol has.
    ASSERT_EQ(made.Made.size(), 2u);
    EXPECT_EQ(made.Made[0].Col, CmykAsInt(InvalidSymbolColor));
    EXPECT_EQ(CmykAsInt(CurColor), CmykAsInt(TCmyk{1, 2, 3, 4}));
    // Hidden while the display parameters hide unsymbolised objects.
    doc.D.DisplayParValue = "\ti2";
    TZelkObject unsymbolised = text;
    unsymbolised.Sym = -1;
    // The catcher keeps adding to its list, so the letters drawn before must go first.
    made.Made.clear();
    DrawAs(doc.D, unsymbolised, 5);
    EXPECT_TRUE(made.Made.empty());
}

TEST(LineTextLayout, StartAndSpreadOnALineShorterThanTheText)
{
    SetGraphFont("Arial", 100, 400, false);
    UpdateGlyphFont(false);
    // a b blank c d: the first entry that does not fit is c, 24458 units are left before it.
    const int32_t L = 150000, rest = L - (2 * A10 + Word10);
    struct Case { int16_t alignment; int32_t start, extra, offset; };
    const Case cases[] = {
        {0, 0, 0, 0},
        {1, rest / 2, 0, 0},
        {2, rest, 0, 0},
        {3, 0, (L - (3 * A10 + C10 + Word10)) / 4, 0},   // squeezed: negative
        {8, 0, 0, -Cap10},
        {4, 0, 0, -(Cap10 / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        const TLTextSym sym = LineTextSymbol(c.alignment);
        LineTexts::PrepareLineTextSymbol(&sym);
        PrepareString("ab cd");
        // Both start with values that no case expects, so a result the layout fails to write is
        // noticed.
        int32_t start = -1, offset = 1;
        EXPECT_EQ(LineTexts::CalcLineTextLayout(L, start, offset), c.offset);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(Texts::JustifyExtra, c.extra);
        EXPECT_EQ(Texts::JustifyExtra < 0, c.alignment == 3);
    }
}

TEST(LineTextLayout, GlyphsStopAtTheEndOfTheLine)
{
    TDoc doc;
    const TLTextSym sym = LineTextSymbol(0);
    doc.Use(sym);
    struct Case { int32_t length; size_t glyphs; };
    // A glyph is drawn if it starts before the end of the line. On 5 mm, 128000 units, the c
    // starts at 125542 and is drawn although it runs past the end, while the d would start at
    // 170698.
    for (const Case& c : {Case{10 * Mm, 4}, Case{5 * Mm, 3}}) {
        SCOPED_TRACE(c.length);
        const TZelkObject text = TextObject(2000, otLineText, "ab cd", {{0, 0}, {c.length, 0}});
        TObjectCatcher made(odGraphicObjects);
        DrawAs(doc.D, text, 1);
        EXPECT_EQ(made.Made.size(), c.glyphs);
    }
}

TEST(LineTextLayout, TopAlignedTextHangsBelowTheLineAndTurnsWithIt)
{
    TDoc doc;
    const TLTextSym sym = LineTextSymbol(8);
    doc.Use(sym);
    TObjectCatcher made(odGraphicObjects);
    DrawAs(doc.D, TextObject(2000, otLineText, "H", {{0, 0}, {20 * Mm, 0}}), 1);
    ASSERT_EQ(made.Made.size(), 1u);
    // Two coordinate steps of tolerance for the rounding of the outline points.
    EXPECT_NEAR(made.Made[0].Extent.y2, 0, 512);
    EXPECT_NEAR(made.Made[0].Extent.y1, -Cap10, 512);
    // Along a line going up, the glyph stands turned: its height now lies along x.
    made.Made.clear();
    DrawAs(doc.D, TextObject(2000, otLineText, "H", {{0, 0}, {0, 20 * Mm}}), 1);
    ASSERT_EQ(made.Made.size(), 1u);
    EXPECT_NEAR(made.Made[0].Extent.x1, 0, 512);
    EXPECT_NEAR(made.Made[0].Extent.x2, Cap10, 512);
}

TEST(LineTextLayout, ClickedPointsPutTheCursorBetweenGlyphs)
{
    TDoc doc;
    const TLTextSym sym = LineTextSymbol(0);
    doc.Use(sym);
    TZelkObject text = TextObject(2000, otLineText, "abc", {{0, 0}, {20 * Mm, 0}});
    struct Case { int32_t x; int32_t caret; };
    // The middle of a glyph decides. The "a" is 50227 wide, so a click at 12556 stays before it
    // and one at 37670 goes behind it. Clicks at or beyond the end of the text give the last
    // position, 3.
    const Case cases[] = {{A10 / 4, 0}, {3 * A10 / 4, 1}, {A10 + A10 / 4, 1}, {2 * A10 + C10, 3}, {15 * Mm, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The point lies one coordinate step above the line, so it also has to be projected onto
        // it.
        Texts::TextClickPoint = TPoint{c.x & CoordinateMask, 256};
        LineTexts::LineTextEngine(doc.D, text, text.Text, Texts::tmCursorAtPoint);
        EXPECT_EQ(Texts::CaretPos, c.caret);
    }
}

TEST(RectangleGeometry, RadiusIsCutToHalfTheSmallerSide)
{
    // Seventeen points: the start, then for each of the four sides its end and the three points of
    // a corner curve.
    TDPoly outline(17), poly = {{0, 0}, {40 * Mm, 0}, {40 * Mm, 30 * Mm}, {0, 30 * Mm}};
    int32_t radius = 20 * Mm;
    TPoint centre;
    double angle = 0, s, c;
    CalcRectangleGeometry(outline, poly, radius, centre, angle, s, c);
    // The radius is changed in place: 20 mm does not fit a side of 30 mm, so 15 mm is left.
    EXPECT_EQ(radius, 15 * Mm);
    EXPECT_EQ(outline[0], (TPoint{15 * Mm, 0}));
    // The curve's first control point lies 0.45 radii before the corner, here 6.75 mm, and carries
    // the curve flag in its low byte.
    EXPECT_EQ(outline[2], (TPoint{(40 * Mm - Clean(int32_t(15 * Mm * 0.45))) | Bez1Flag, 0}));
    EXPECT_EQ(outline[16], outline[0]);
}

TEST(RectangleGeometry, StoredHalfTurnIsTurnedBackAboutTheCentre)
{
    TDPoly outline(17), poly = {{40 * Mm, 30 * Mm}, {0, 30 * Mm}, {0, 0}, {40 * Mm, 0}};
    // The call turns poly back in place, so the corners as stored are kept for the last
    // comparison.
    const TDPoly stored = poly;
    int32_t radius = 0;
    TPoint centre;
    // Goes in as tenths of a degree and comes back in radians.
    double angle = 1800, s, c;
    CalcRectangleGeometry(outline, poly, radius, centre, angle, s, c);
    EXPECT_NEAR(angle, M_PI, 1e-9);
    EXPECT_EQ(centre, (TPoint{20 * Mm, 15 * Mm}));
    EXPECT_NEAR(poly[0].x, 0, 256);
    EXPECT_NEAR(poly[0].y, 0, 256);
    EXPECT_NEAR(poly[2].x, 40 * Mm, 256);
    EXPECT_NEAR(poly[2].y, 30 * Mm, 256);
    // The frame is turned forward again onto the stored corners.
    EXPECT_NEAR(outline[0].x, stored[0].x, 256);
    EXPECT_NEAR(outline[0].y, stored[0].y, 256);
}

TEST(RectangleGrid, ColumnsRoundHalfToEven)
{
    TRectSym rs;
    std::memset(&rs, 0, sizeof rs);
    struct Case { int16_t cell; int32_t widthMm; int32_t columns; };
    // 35, 25 and 45 mm hold 3.5, 2.5 and 4.5 cells of 10 mm, which round to 4, 2 and 4. A cell
    // width of 0 means no division, and 3 mm would round to 0 but keeps one column.
    const Case cases[] = {{1000, 35, 4}, {1000, 25, 2}, {1000, 45, 4}, {0, 35, 1}, {1000, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell << " on " << c.widthMm);
        rs.CellWidth = c.cell;
        int32_t nx, ny;
        RectangleGridSize(rs, c.widthMm * Mm, 30 * Mm, nx, ny);
        EXPECT_EQ(nx, c.columns);
        // The cell height is still zero from the clearing above, so there is a single row.
        EXPECT_EQ(ny, 1);
    }
}

TEST(RectangleGrid, CellNumbersFromTopOrBottomWithUnnumberedCells)
{
    TRectSym rs;
    std::memset(&rs, 0, sizeof rs);
    // The last two of the six cells, 5 and 6 in counting order, show the text instead of a number.
    rs.UnNumCells = 2;
    TextToShortString(rs.UnNumText, 4, "X");
    struct Case { uint16_t flags; const char* rows[2][3]; };
    const Case cases[] = {
        {3, {{"1", "2", "3"}, {"4", "X", "X"}}},
        {7, {{"4", "X", "X"}, {"1", "2", "3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        rs.GridFlags = c.flags;
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(RectangleCellText(rs, 3, 2, r, k), c.rows[r][k]);
    }
}

TEST(RectangleObject, FrameAndInnerGridLinesAreSeparatePaths)
{
    TDoc doc;
    TRectSym rs;
    std::memset(&rs, 0, sizeof rs);
    rs.Size = sizeof rs;
    rs.SymNum = 3000;
    rs.Otp = stRectSym;
    rs.LineWidth = 25;
    rs.GridFlags = 1;
    // The document refers to rs itself, so the cell sizes set in the loop take effect.
    doc.Use(rs);
    struct Case { int16_t cellWidth, cellHeight; int32_t paths; };
    // 35 mm round to 4 columns, which need 3 inner lines; 30 mm make 3 rows with 2 lines. With the
    // frame that gives 4, 1 and 6 paths.
    const Case cases[] = {{1000, 0, 4}, {0, 0, 1}, {1000, 1000, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cellWidth << " " << c.cellHeight);
        rs.CellWidth = c.cellWidth;
        rs.CellHeight = c.cellHeight;
        OutputDevice = odCountPaths;
        // The device only adds to this counter, so each case starts it at zero.
        DrawPathCount = 0;
        DrawAs(doc.D, TextObject(3000, otRectangle, "", {{0, 0}, {35 * Mm, 0}, {35 * Mm, 30 * Mm}, {0, 30 * Mm}}), 1);
        EXPECT_EQ(DrawPathCount, c.paths);
        OutputDevice = odScreen;
    }
}

TEST(RectangleObject, NumbersAreDrawnGlyphByGlyphInTheirCells)
{
    TDoc doc;
    TRectSym rs;
    std::memset(&rs, 0, sizeof rs);
    rs.Size = sizeof rs;
    rs.SymNum = 3000;
    rs.Otp = stRectSym;
    rs.LineWidth = 25;
    rs.GridFlags = 3;
    rs.CellWidth = 1000;
    rs.CellHeight = 1000;
    doc.Use(rs);
    TObjectCatcher made(odGraphicObjects);
    DrawAs(doc.D, TextObject(3000, otRectangle, "", {{0, 0}, {30 * Mm, 0}, {30 * Mm, 20 * Mm}, {0, 20 * Mm}}), 1);
    // Frame, two vertical and one horizontal line, then the glyphs of 1 .. 6.
    ASSERT_EQ(made.Made.size(), 4u + 6u);
    // The unset size is drawn as 15 pt; the record, read by other bands at
    // the same time, is left as it is (the symbol check sets it).
    EXPECT_EQ(rs.FontSize, 0);
    // "1" sits in the top-left cell, 1.5 capital heights of 15 pt below its top.
    const TMadeObject& one = made.Made[4];
    EXPECT_EQ(one.Otp, otArea);
    EXPECT_LT(one.Extent.x2, 10 * Mm);
    EXPECT_LT(one.Extent.y2, 20 * Mm);
    EXPECT_GT(one.Extent.y1, 10 * Mm);
}

TEST(RectangleObject, WrongSymbolDrawsAThinFrameInTheInvalidColour)
{
    TDoc doc;
    TLineSym ls;
    std::memset(&ls, 0, sizeof ls);
    ls.Size = sizeof ls;
    ls.SymNum = 4000;
    ls.Otp = stLineSym;
    // The record is found under the object's number but is a line symbol, which a rectangle cannot
    // be drawn with.
    doc.Use(ls);
    CurColor = TCmyk{9, 9, 9, 9};
    TObjectCatcher made(odImageObjects);
    DrawAs(doc.D, TextObject(4000, otRectangle, "", {{0, 0}, {10 * Mm, 0}, {10 * Mm, 5 * Mm}, {0, 5 * Mm}}), 1);
    ASSERT_EQ(made.Made.size(), 1u);
    EXPECT_EQ(made.Made[0].Otp, otLine);
    EXPECT_EQ(made.Made[0].LineWidth, 15);
    EXPECT_EQ(made.Made[0].Col, CmykAsInt(InvalidSymbolColor));
    EXPECT_EQ(CmykAsInt(CurColor), CmykAsInt(TCmyk{9, 9, 9, 9}));
}

TEST(FastText, SmallScreenTextsBecomeBarsBoxesOrNothing)
{
    TDoc doc;
    const TTextSym sym = TextSymbol(0);
    doc.Use(sym);
    TZelkObject text = TextObject(1000, otUnformattedText, "ab cd ab cd", {TPoint{0, 0}});
    // The layout runs before the fast mode is switched on and puts the box corners into the
    // object, which is then copied for each case.
    Texts::CalcTextObjectLayout(doc.D, text);
    FastTextRendering = true;
    struct Case { const char* what; double capPixels; bool anything; };
    const Case cases[] = {
        {"capitals of 2 pixels: one thick line", 2, true},
        {"below a pixel: nothing", 0.5, false},
        {"readable: glyphs", 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderTest::TCanvas canvas(80, 40, odScreen);
        // Scales the map so that the capital height of 62133 units covers the wanted number of
        // pixels.
        ZoomX = c.capPixels / Cap10;
        ZoomY = -ZoomX;
        // Puts the anchor of the text at pixel 5, 30 of the canvas; the view then covers exactly
        // its 80 by 40 pixels.
        OffsetX = -int32_t(5 / ZoomX);
        OffsetY = int32_t(30 / ZoomX);
        ViewRect = LRect{OffsetX, OffsetY - int32_t(40 / ZoomX), OffsetX + int32_t(80 / ZoomX), OffsetY};
        // The small-text test of the drawer would skip these: draw through the engine.
        CurObject.CopyFrom(text);
        ActColor = 1;
        Texts::ProcessTextObject(doc.D, CurObject, text.Text, Texts::tmDraw, false);
        const QImage& im = canvas.Done();
        // The limits start outside the image, so the first dark pixel sets both.
        int32_t dark = 0, x1 = 1000, x2 = -1;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                if (qGray(im.pixel(x, y)) < 128) {
                    ++dark;
                    x1 = std::min(x1, x);
                    x2 = std::max(x2, x);
                }
        EXPECT_EQ(dark > 0, c.anything);
        if (c.capPixels == 2) {
            // From the first glyph's left edge to the last glyph's right edge, filled solid.
            const double width = (4 * A10 + 2 * C10 + 3 * Word10 + 2 * A10) * ZoomX;
            EXPECT_NEAR(x2 - x1 + 1, width, 2);
            EXPECT_GE(dark, int32_t(width) * 2);
        }
    }
    // These are globals that later tests draw with, so the fast mode and the scale are set back by
    // hand.
    FastTextRendering = false;
    ZoomX = 1.0 / RenderTest::Px;
    ZoomY = -ZoomX;
    OffsetX = OffsetY = 0;
}

TEST(TextSplit, OnePiecePerLineAndTab)
{
    TDoc doc;
    const TTextSym sym = TextSymbol(0);
    doc.Use(sym);
    // The text to split is taken from LMain, not passed as an argument.
    LMain.CopyFrom(TextObject(1000, otUnformattedText, "ab\tcd\r\nef", {TPoint{0, 0}}));
    std::vector<std::pair<QString, TPoint>> pieces;
    // The piece is lent to the callback, so its text and first point are copied out at once.
    Texts::SplitTextObject(doc.D, [&](TZelkObject& piece) { pieces.emplace_back(piece.Text, piece.Poly[0]); }, true);
    ASSERT_EQ(pieces.size(), 3u);
    // The tab stays with the piece before it, while the line end belongs to no piece.
    EXPECT_EQ(pieces[0].first, "ab\t");
    EXPECT_EQ(pieces[1].first, "cd");
    EXPECT_EQ(pieces[2].first, "ef");
    // Pieces after a tab start at its stop, lines one line spacing lower.
    EXPECT_EQ(pieces[0].second, (TPoint{0, 0}));
    EXPECT_EQ(pieces[1].second.x, Texts::NextTabStop(2 * A10));
    EXPECT_EQ(pieces[2].second, (TPoint{0, -Line10}));
}

TEST(PreparedString, SymbolEncodedAkzidenzFaceShiftsLineTextsOnly)
{
    struct Case { uint8_t otp; uint8_t blankKind; };
    // In a line text the blank of this face is itself a glyph; in the other two kinds it stays a
    // blank that the word spacing can stretch.
    for (const Case& c : {Case{otLineText, GlyphKind}, Case{otUnformattedText, 32}, Case{otFormattedText, 32}}) {
        SCOPED_TRACE(int(c.otp));
        SetGraphFont("AkzidenzGroteskBQ-Md", 100, 400, false);
        UpdateGlyphFont(false);
        // PrepareString takes the kind of text from the current object, so it must be set before
        // the call.
        CurObject.Otp = c.otp;
        PrepareString("a b");
        ASSERT_EQ(PreparedCount, 3);
        EXPECT_EQ(CharKinds[1], c.blankKind);
        EXPECT_EQ(CharKinds[3], 0);
    }
    // Later texts are prepared without the kind left over from the last case.
    CurObject.Otp = 0;
}
