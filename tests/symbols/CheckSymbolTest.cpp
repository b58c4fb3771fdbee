/*
 * Builds symbol records byte by byte, runs CheckSymbol on them and compares what it works out: the
 * extent, the list of colours and corrected fields. Records come from the SymbolBuilder helpers,
 * which write values at fixed byte offsets, so a change of the record layout must be followed
 * here. Borders and framing points of other symbols need a document to look them up in and a
 * second call after CheckSymbol. Symbols not put into a document are freed by the test that made
 * them.
 */
#include <gtest/gtest.h>

#include "SymbolBuilder.h"
#include "symbols/Symbols.h"

using namespace SymTest;
using namespace Symbols;

namespace {
// A count of -1 means all colours and gives an empty list here, instead of an end before the
// start.
std::vector<int> ColoursOf(const TBaseSym* sm)
{
    return std::vector<int>(sm->Colors, sm->Colors + std::max<int>(sm->nColors, 0));
}
} // namespace

TEST(CheckSymbol, LineRangesExtentAndColours)
{
    struct Case { const char* what; int16_t width; int dblW, dblL, dblR, frW; int extent; std::vector<int> colours; };
    const Case cases[] = {
        {"width out of range", 6000, 0, 0, 0, 0, 0, {}},
        {"plain line", 50, 0, 0, 0, 0, 25, {1}},
        {"double line", 0, 100, 20, 30, 0, 80, {3, 4}},
        {"framing", 50, 0, 0, 0, 80, 40, {1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordBytes r(2, 872);
        // All colours are present in every case, so the expected list shows which ones count: a
        // part without width adds none, and the 2 at offset 826 appears in no case.
        r.I16(796, 1).I16(798, c.width).I16(826, 2).I16(828, 3).I16(830, 4).I16(854, 5);
        r.I16(832, int16_t(c.dblW)).I16(834, int16_t(c.dblL)).I16(836, int16_t(c.dblR)).I16(856, int16_t(c.frW));
        if (c.dblW || c.dblL || c.dblR)
            r.U16(822, 1);
        PBaseSym sm = Make(r.Finish());
        CheckSymbol(sm);
        EXPECT_EQ(sm->Extent, c.extent);
        EXPECT_EQ(ColoursOf(sm), c.colours);
        FreeSym(sm);
    }
}

TEST(CheckSymbol, LineWithMissingElementBytesDropsItsGroups)
{
    RecordBytes r(2, 872);
    // The sizes 40 and 4 announce element data, but the record ends at its fixed 872 bytes. Both
    // must come out as 0, or later code would read past the end.
    r.I16(798, 10).U16(860, 40).U16(868, 4);
    PBaseSym sm = Make(r.Finish());
    CheckSymbol(sm);
    auto* ls = static_cast<PLineSym>(sm);
    EXPECT_EQ(ls->PrimDSize, 0);
    EXPECT_EQ(ls->EndDSize, 0);
    FreeSym(sm);
}

TEST(CheckSymbol, PointElementsGiveExtentAndClearEndFlags)
{
    // A dot 100 wide has a radius of 50 and its centre lies 100 from the origin: 100 + 50 = 150.
    PBaseSym dot = Make(PointSymbol(1000, {{seDot, 7, 0, 100, {{100, 0}}}}));
    CheckSymbol(dot);
    EXPECT_EQ(dot->Extent, 150);
    EXPECT_EQ(ColoursOf(dot), std::vector<int>{7});
    FreeSym(dot);

    PBaseSym line = Make(PointSymbol(1000, {{seLine, 2, 20, 0, {{0, 0}, {30, 40}, {-60, 80}}}}));
    auto* elt = reinterpret_cast<TSymElt*>(line->Bytes() + PointEltStart);
    // Coordinates sit above a low byte of flags, hence the factor 256. The flags are planted on
    // the first and the middle point, and the check must clear them in the record itself.
    elt->SetCoord(0, {0 | Bez1Flag, 0 | CornerFlag});
    elt->SetCoord(1, {30 * 256, 40 * 256 | HoleFlag});
    CheckSymbol(line);
    // Half the width of 20 plus the farthest point, (-60, 80), at a distance of 100; the point
    // (30, 40) is only 50 away.
    EXPECT_EQ(line->Extent, 10 + 100);
    EXPECT_EQ(elt->Coord(0).x & FlagByteMask, 0);
    EXPECT_EQ(elt->Coord(0).y & FlagByteMask, 0);
    EXPECT_EQ(elt->Coord(1).y & HoleFlag, 0);
    FreeSym(line);
}

TEST(CheckSymbol, ElementPastTheRecordEndsTheWalk)
{
    RecordBytes r(1, 800);
    // The first dot gives 10 / 2 = 5 and colour 1. The second reaches past the record's end; had
    // it counted, the extent would be at least 2000 and colour 2 would be listed.
    r.U16(796, uint16_t(r.AppendElements({{seDot, 1, 0, 10, {{0, 0}}}, {seDot, 2, 0, 4000, {{1, 1}}, 500}})));
    PBaseSym sm = Make(r.Finish());
    CheckSymbol(sm);
    EXPECT_EQ(sm->Extent, 5);
    EXPECT_EQ(ColoursOf(sm), std::vector<int>{1});
    FreeSym(sm);
}

TEST(CheckSymbol, FifteenColoursMeanAll)
{
    std::vector<Elt> elts;
    for (int c = 0; c < 15; ++c)
        elts.push_back({seDot, int16_t(c), 0, 10, {{0, 0}}});
    PBaseSym sm = Make(PointSymbol(1000, elts));
    CheckSymbol(sm);
    EXPECT_EQ(sm->nColors, -1);
    // Once the list stands for all colours, even 999 is found, though no element uses it.
    EXPECT_TRUE(IsColorInSymbolColorList(sm, 999));
    FreeSym(sm);
}

TEST(CheckSymbol, TextLineTextAndRectangle)
{
    PBaseSym lt = Make(LineTextSymbol(1000, 100, 3));
    CheckSymbol(lt);
    EXPECT_EQ(lt->Extent, 353);
    EXPECT_EQ(ColoursOf(lt), std::vector<int>{3});
    FreeSym(lt);

    RecordBytes framed(6, 888);
    framed.ShortString(796, "Arial").ShortString(844, "Times").U8(842, 1).I16(876, 4).I16(828, -1);
    PBaseSym fr = Make(framed.Finish());
    CheckSymbol(fr);
    auto* fls = static_cast<PLTextSym>(fr);
    EXPECT_EQ(fls->FrMode, 2);
    EXPECT_EQ(fls->ResString[0], 0);
    EXPECT_EQ(ColoursOf(fr), std::vector<int>{4});
    FreeSym(fr);

    PBaseSym rect = Make(RectSymbol(1000, 6, 31));
    CheckSymbol(rect);
    // Half of 31 in whole numbers: 15.
    EXPECT_EQ(rect->Extent, 15);
    EXPECT_EQ(ColoursOf(rect), std::vector<int>{6});
    FreeSym(rect);
}

TEST(CheckSymbol, TextExtentIsTheFontsAverageCharacterWidth)
{
    // Arial stands in as Liberation Sans; its average width is about 0.44 em.
    PBaseSym small = Make(TextSymbol(1000, "Arial", 100, 2));
    PBaseSym large = Make(TextSymbol(1000, "Arial", 400, 2));
    CheckSymbol(small);
    CheckSymbol(large);
    EXPECT_GT(small->Extent, 30);
    EXPECT_LT(small->Extent, 70);
    // Four times the font size gives four times the width. An error of 1 in the small extent
    // counts four times here, so the tolerance is 8.
    EXPECT_NEAR(large->Extent, 4 * small->Extent, 8);
    EXPECT_EQ(ColoursOf(small), std::vector<int>{2});
    auto* ts = static_cast<PTextSym>(small);
    ts->FrMode = 2;
    ts->FrWidth = 10;
    ts->FrColor = 5;
    const int before = small->Extent;
    // A second check starts afresh: the framing adds twice its width, 2 * 10, and colour 2 is
    // still listed once.
    CheckSymbol(small);
    EXPECT_EQ(small->Extent, before + 20);
    EXPECT_EQ(ColoursOf(small), (std::vector<int>{2, 5}));
    FreeSym(small);
    FreeSym(large);
}

TEST(CheckSymbol, BorderAndFramingPointTakeOverExtentAndColours)
{
    FakeDocument doc;
    PBaseSym line = Make(LineSymbol(201000, 3, 60));
    CheckSymbol(line);
    // The line goes into the document's list, where the area finds it by its number 201000; it is
    // therefore not freed here.
    doc.Symbols.SymList.Add(line);
    RecordBytes r(3, 832);
    r.I32(796, 201000).U8(815, 1).U8(814, 1).I16(800, 9);
    PBaseSym area = Make(r.Finish());
    CheckSymbol(area);
    CopyBorderLineInfoToAreaSymbol(&doc, area);
    // Half the border line's width of 60. Its colour 3 follows the area's own 9.
    EXPECT_EQ(area->Extent, 30);
    EXPECT_EQ(ColoursOf(area), (std::vector<int>{9, 3}));
    // A missing border keeps the area's own values.
    static_cast<PAreaSym>(area)->BorderSym = 999000;
    // The check must run again first, to drop the extent and colour taken over from the earlier
    // border.
    CheckSymbol(area);
    CopyBorderLineInfoToAreaSymbol(&doc, area);
    EXPECT_EQ(area->Extent, 0);
    EXPECT_EQ(ColoursOf(area), std::vector<int>{9});
    FreeSym(area);

    PBaseSym point = Make(PointSymbol(301000, {{seDot, 8, 0, 100, {{0, 0}}}}));
    CheckSymbol(point);
    doc.Symbols.SymList.Add(point);
    RecordBytes t(4, 1036);
    t.ShortString(796, "Arial").I16(830, 100).I16(828, 2).U8(992, 1).I32(993, 301000);
    PBaseSym text = Make(t.Finish());
    CheckSymbol(text);
    CheckTextPointSymbol(&doc, text);
    // The framing point's dot has radius 50, which decides the extent; its colour 8 comes after
    // the text's own 2.
    EXPECT_EQ(text->Extent, 50);
    EXPECT_EQ(ColoursOf(text), (std::vector<int>{2, 8}));
    FreeSym(text);
}

TEST(CheckSymbol, ChangeColourReachesEveryGroup)
{
    PBaseSym sm = Make(LineSymbol(1000, 4, 30, {{{seDot, 4, 0, 10, {{0, 0}}}}, {}, {}, {}, {{seDot, 4, 0, 10, {{0, 0}}}}}));
    CheckSymbol(sm);
    // Changes the line's own colour and the elements of its first and last group, and brings the
    // colour list up to date without another check.
    ChangeColorInSymbol(sm, 4, 11);
    auto* ls = static_cast<PLineSym>(sm);
    EXPECT_EQ(ls->LineColor, 11);
    EXPECT_EQ(reinterpret_cast<TSymElt*>(sm->Bytes() + LineEltStart)->stColor, 11);
    // Groups lie one behind the other and empty ones take no bytes. An element with one point
    // fills three units of 8 bytes, so the last group starts 24 bytes after the first.
    EXPECT_EQ(reinterpret_cast<TSymElt*>(sm->Bytes() + LineEltStart + 8 * 3)->stColor, 11);
    EXPECT_EQ(ColoursOf(sm), std::vector<int>{11});
    FreeSym(sm);

    PBaseSym rect = Make(RectSymbol(1000, 4, 10));
    reinterpret_cast<TRectSym*>(rect)->ResColor852 = 4;
    ChangeColorInSymbol(rect, 4, 6);
    EXPECT_EQ(reinterpret_cast<TRectSym*>(rect)->LineColor, 6);
    EXPECT_EQ(reinterpret_cast<TRectSym*>(rect)->ResColor852, 6);
    FreeSym(rect);
}

TEST(CheckSymbol, ValidSymbolNumbers)
{
    // Both limits are tested from each side: 1 and 1999999999 are the outermost valid numbers.
    EXPECT_FALSE(IsValidSymbolNumber(0));
    EXPECT_FALSE(IsValidSymbolNumber(2000000000));
    EXPECT_TRUE(IsValidSymbolNumber(1));
    EXPECT_TRUE(IsValidSymbolNumber(1999999999));
}

// The check gives numbered cells of an unset size the default size; the
// drawer only reads the record, as it draws on several threads at once.
TEST(CheckSymbol, RectangleNumberingOfUnsetSizeTakesTheDefault)
{
    struct Case { const char* what; uint16_t gridFlags; int16_t fontSize; int16_t checked; };
    // Flag 2 stands for numbering: with it an unset size of 0 becomes 150 and a set 90 stays. Flag
    // 1 alone leaves the 0 as it is.
    const Case cases[] = {
        {"numbered, unset", 3, 0, 150},
        {"numbered, set", 2, 90, 90},
        {"grid alone", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordBytes r(stRectSym, 864);
        r.I16(796, 1).I16(798, 40).U16(802, c.gridFlags).I16(854, c.fontSize);
        PBaseSym sm = Make(r.Finish());
        CheckSymbol(sm);
        EXPECT_EQ(static_cast<TRectSym*>(sm)->FontSize, c.checked);
        // Half the line width of 40 in all cases; the numbering does not change the extent.
        EXPECT_EQ(sm->Extent, 20);
        FreeSym(sm);
    }
}
