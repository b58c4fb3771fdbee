// Enlarging and reducing symbols: the rounding and limits of each kind of
// field, what each symbol type scales, records too short to touch, and the
// scope of the command.
#include <gtest/gtest.h>

#include <cstring>

#include "SymbolBuilder.h"
#include "symbols/EnlargeSym.h"
#include "symbols/Symbols.h"

using namespace SymTest;
using namespace EnlargeSym;

namespace {

// Lets unique_ptr release symbol records through FreeSym instead of delete.
struct PBaseSymDeleter {
    void operator()(TBaseSym* sm) const { FreeSym(sm); }
};
using Owned = std::unique_ptr<TBaseSym, PBaseSymDeleter>;

// Reads a value at a byte offset from the start of the record. memcpy avoids alignment and
// aliasing trouble with elements that are reached only by offset.
template <class T> T Field(const TBaseSym* sm, int offset)
{
    T v;
    std::memcpy(&v, sm->Bytes() + offset, sizeof v);
    return v;
}

// Notes the range of symbol numbers, both ends included, that a command reports as changed.
class EnlargeRecordingDocument : public FakeDocument {
public:
    void UpdateSymInfo(int32_t first, int32_t last) override { Updated.push_back({first, last}); }
    std::vector<std::pair<int32_t, int32_t>> Updated;
};

} // namespace

TEST(EnlargeSym, FieldsRoundHalfToEvenAndKeepTheirLimits)
{
    struct Case { const char* what; int32_t (*scale)(int32_t, double); int32_t value; double x; int32_t want; };
    // Brings ScaleShort to the signature of the other functions. The lambda captures nothing, so
    // it converts to the plain function pointer in Case.
    auto shortScale = [](int32_t v, double x) { return int32_t(ScaleShort(int16_t(v), x)); };
    // Ties go to the even number, so 1.5 and 2.5 both give 2. A positive size never falls below 1,
    // though 0.5 alone would round to 0; tabs lack that minimum. Coordinates carry flags in the
    // low 8 bits, and only the part above is scaled: 1000 becomes 500 and the flags 0x05 stay.
    const Case cases[] = {
        {"50 % of 1: a positive size stays", shortScale, 1, 0.5, 1},
        {"50 % of 3: 1.5 goes to 2", shortScale, 3, 0.5, 2},
        {"50 % of 5: 2.5 goes to 2", shortScale, 5, 0.5, 2},
        {"500 % of 10,000 saturates", shortScale, 10000, 5.0, 32767},
        {"500 % of -10,000 saturates low", shortScale, -10000, 5.0, -32764},
        {"a zero stays zero", shortScale, 0, 0.2, 0},
        {"a negative size may vanish", shortScale, -1, 0.2, 0},
        {"long: positive kept", ScaleLong, 2, 0.2, 1},
        {"long: beyond 16 bits", ScaleLong, 100000, 5.0, 500000},
        {"tab 1 at 20 % has no minimum", ScaleTab, 1, 0.2, 0},
        {"coordinate keeps flags 0x05", ScaleCoordinate, (1000 << 8) | 0x05, 0.5, (500 << 8) | 0x05},
        {"negative coordinate keeps its flags", ScaleCoordinate, int32_t(uint32_t(-1000) << 8) | 0x01, 2.0,
         int32_t(uint32_t(-2000) << 8) | 0x01},
        {"coordinate beyond the range saturates", ScaleCoordinate, 0x7FFFFF00, 5.0, 0x7FFFFF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.scale(c.value, c.x), c.want);
    }
}

TEST(EnlargeSym, EachTypeScalesItsSizesAndNothingElse)
{
    // Point: extent and elements; a circle's diameter and width, a line's width, the coordinates.
    Owned point(Make(PointSymbol(101000, {{seCircle, 3, 10, 100, {{10, -20}}}, {seLine, 4, 30, 0, {{0, 0}, {40, 0}}}})));
    point->Extent = 150;
    EnlargeSymbol(point.get(), 2.0);
    EXPECT_EQ(point->Extent, 300);
    EXPECT_EQ(Field<int16_t>(point.get(), 800 + 6), 20);    // circle line width
    EXPECT_EQ(Field<int16_t>(point.get(), 800 + 8), 200);   // diameter
    EXPECT_EQ(Field<int16_t>(point.get(), 800 + 4), 3);     // colour kept
    // Coordinates are stored shifted left by 8 bits, so 10 doubled reads as 20 * 256.
    EXPECT_EQ(Field<int32_t>(point.get(), 816), 20 * 256);
    EXPECT_EQ(Field<int32_t>(point.get(), 820), -40 * 256);
    EXPECT_EQ(Field<int16_t>(point.get(), 824 + 6), 60);    // line element width
    EXPECT_EQ(Field<int32_t>(point.get(), 840 + 8), 80 * 256);

    // Line: widths, lengths, gaps and the element groups; counts, modes and colours stay.
    Owned line(Make(LineSymbol(102000, 5, 35, {{{seDot, 4, 0, 50, {{0, 0}}}}, {}, {}, {{seDot, 4, 0, 20, {{2, 2}}}}})));
    auto* ls = static_cast<TLineSym*>(line.get());
    ls->MainLength = 400;
    ls->MainGap = 25;
    ls->MinSym = 3;
    ls->DblMode = 2;
    ls->Extent = 40;
    EnlargeSymbol(line.get(), 0.5);
    EXPECT_EQ(ls->LineWidth, 18);   // 17.5 to even
    EXPECT_EQ(ls->MainLength, 200);
    // 25 halved is 12.5, which goes down to the even 12, while 17.5 above goes up to 18.
    EXPECT_EQ(ls->MainGap, 12);
    EXPECT_EQ(ls->MinSym, 3);
    EXPECT_EQ(ls->DblMode, 2);
    EXPECT_EQ(ls->LineColor, 5);
    EXPECT_EQ(ls->Extent, 20);
    EXPECT_EQ(Field<int16_t>(line.get(), 872 + 8), 25);             // primary dot
    EXPECT_EQ(Field<int16_t>(line.get(), 872 + 24 + 8), 10);        // start dot
    EXPECT_EQ(Field<int32_t>(line.get(), 872 + 24 + 16), 256);      // 0.02 mm halved

    // Area: hatch and structure sizes; the extent and percentages stay.
    Owned area(Make(AreaSymbol(103000, {{seDot, 2, 0, 40, {{0, 0}}}})));
    auto* as = static_cast<TAreaSym*>(area.get());
    as->HatchLineWidth = 10;
    as->HatchDist = 50;
    as->StructWidth = 80;
    as->StructIrregularVarX = 30;
    as->Extent = 77;
    EnlargeSymbol(area.get(), 2.0);
    EXPECT_EQ(as->HatchLineWidth, 20);
    EXPECT_EQ(as->HatchDist, 100);
    EXPECT_EQ(as->StructWidth, 160);
    EXPECT_EQ(as->StructIrregularVarX, 30);
    EXPECT_EQ(as->Extent, 77);
    EXPECT_EQ(Field<int16_t>(area.get(), 832 + 8), 80);

    // Text: font size, frame, tabs; the extent stays, percentages stay.
    Owned text(Make(TextSymbol(104000, "Arial", 100, 1)));
    auto* ts = static_cast<TTextSym*>(text.get());
    // Only the first nTabs entries are in use, so the third must keep its 1000 although it would
    // scale to 200.
    ts->nTabs = 2;
    ts->Tabs[0] = 1;
    ts->Tabs[1] = 1000;
    ts->Tabs[2] = 1000;   // beyond nTabs
    ts->CharSpace = 50;
    ts->FrLeft = 10;
    ts->Extent = 300;
    EnlargeSymbol(text.get(), 0.2);
    EXPECT_EQ(ts->FontSize, 20);
    // 1 * 0.2 rounds to 0, since a tab has no minimum of 1 as sizes have.
    EXPECT_EQ(ts->Tabs[0], 0);
    EXPECT_EQ(ts->Tabs[1], 200);
    EXPECT_EQ(ts->Tabs[2], 1000);
    EXPECT_EQ(ts->CharSpace, 50);
    EXPECT_EQ(ts->FrLeft, 2);
    EXPECT_EQ(ts->Extent, 300);

    // Line text: its extent scales.
    Owned ltext(Make(LineTextSymbol(106000, 100, 1)));
    ltext->Extent = 300;
    EnlargeSymbol(ltext.get(), 0.2);
    // 300 * 0.2 = 60, whereas the plain text symbol above keeps its extent of 300.
    EXPECT_EQ(ltext->Extent, 60);
    EXPECT_EQ(static_cast<TLTextSym*>(ltext.get())->FontSize, 20);

    // Rectangle: line, radius, cells; the numbering font size stays.
    Owned rect(Make(RectSymbol(107000, 3, 25)));
    auto* rs = static_cast<TRectSym*>(rect.get());
    rs->CellWidth = 1000;
    rs->FontSize = 150;
    EnlargeSymbol(rect.get(), 2.0);
    EXPECT_EQ(rs->LineWidth, 50);
    EXPECT_EQ(rs->CellWidth, 2000);
    EXPECT_EQ(rs->FontSize, 150);
}

TEST(EnlargeSym, ShortRecordsAndElementsThatDoNotFitAreLeftAlone)
{
    // A point record whose Size is below what DataSize declares: nothing changes.
    RecordBytes shortPoint(1, 800);
    shortPoint.Number(101000).I32(16, 100);
    // The 16-bit field at 796, just before the elements, takes the value that AppendElements
    // returns for them.
    shortPoint.U16(796, uint16_t(shortPoint.AppendElements({{seDot, 1, 0, 50, {{0, 0}}}})));
    QByteArray bytes = shortPoint.Finish();
    Owned whole(Make(bytes));
    // Only the stated Size shrinks; the memory behind it stays as allocated. The copy for
    // comparison is taken after this, so it includes the lowered Size.
    whole->Size -= 8;
    const QByteArray before = SymToBytes(whole.get());
    EnlargeSymbol(whole.get(), 2.0);
    // The record is refused as a whole: even its extent stays at 100.
    EXPECT_EQ(SymToBytes(whole.get()), before);

    // The second element claims more coordinates than the area holds: the walk ends there.
    Owned point(Make(PointSymbol(101000, {{seDot, 1, 0, 50, {{0, 0}}}, {seDot, 1, 0, 60, {{0, 0}}, 5}})));
    EnlargeSymbol(point.get(), 2.0);
    EXPECT_EQ(Field<int16_t>(point.get(), 800 + 8), 100);
    EXPECT_EQ(Field<int16_t>(point.get(), 824 + 8), 60);
}

TEST(EnlargeSym, TheCommandScalesTheActiveTheSelectedOrAllSymbols)
{
    struct Case { const char* what; int active; std::vector<int> selected; bool all; std::vector<int16_t> widths;
                  std::vector<std::pair<int32_t, int32_t>> updated; };
    // An active symbol takes precedence over the selected ones, and the all flag over both. One
    // range is reported from the first to the last changed symbol, so scaling the first and third
    // also covers 102000, which did not change. With nothing to scale there is no report.
    const Case cases[] = {
        {"the active symbol", 1, {0, 2}, false, {10, 20, 10}, {{102000, 102000}}},
        {"no active symbol: the selected ones", -1, {0, 2}, false, {20, 10, 20}, {{101000, 103000}}},
        {"all symbols", 1, {}, true, {20, 20, 20}, {{101000, 103000}}},
        {"none active, none selected: nothing", -1, {}, false, {10, 10, 10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnlargeRecordingDocument doc;
        for (int32_t n : {101000, 102000, 103000}) {
            // All three start with line width 10, so 20 marks a scaled symbol and 10 an untouched
            // one.
            PBaseSym sm = Make(LineSymbol(n, 1, 10));
            ASSERT_EQ(Symbols::AppendSymbol(&doc, sm), n);
        }
        for (int i : c.selected)
            doc.Symbols.SymList.GetSym(i)->Selected = 1;
        // SymIndex and ActSym name the same symbol and are set together: -1 goes with a null
        // pointer.
        doc.Symbols.SymIndex = c.active;
        doc.Symbols.ActSym = c.active >= 0 ? doc.Symbols.SymList.GetSym(c.active) : nullptr;
        EnlargeSymbols(&doc, 2.0, c.all);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<TLineSym*>(doc.Symbols.SymList.GetSym(i))->LineWidth, c.widths[size_t(i)]) << i;
        EXPECT_EQ(doc.Updated, c.updated);
        // What was stored is what the list holds.
        doc.Symbols.SymList.Clear();
        // The emptied list is filled again from the document's stored records. A width that had
        // been scaled only in the list would come back as 10.
        ASSERT_TRUE(Symbols::LoadSymbols(&doc));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<TLineSym*>(doc.Symbols.SymList.GetSym(i))->LineWidth, c.widths[size_t(i)]) << i;
    }
}
