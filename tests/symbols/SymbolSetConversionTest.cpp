// Converting a map to another symbol set, on maps built here: the defaults,
// tables applied and saved, kept symbols and colours renumbered with what
// uses them, scaling, the ISOM 2000 adjustments, and a fault that puts the
// map back as it was.
#include <gtest/gtest.h>

#include <QFile>
#include <stdexcept>

#include "SymbolSetMaps.h"
#include "symbols/SymbolSetConversion.h"

using Row = SymbolSetConversion::TSymbols;

namespace {

// The scale decides before the standard does. Up to 5000 the sprint set is proposed and the
// standard picks the table. Above that the ISOM 2017 set is proposed with the adjustments on,
// which is why 5001 with a sprint standard gets the ISOM 2000 table. The rows at 5000 and 5001 pin
// the limit.
TEST(ConversionDefaults, FollowScaleAndStandard)
{
    struct Case { double scale; TIofSpecification standard; const char* crt; const char* set; bool adjustments; };
    const Case cases[] = {
        {4000, spISSprOM2019, "ISSprOM 2019 to ISSprOM 2019.kmdCrt", "Ruzadidazazo Map ISSprOM 2019 4000.kmd", false},
        {5000, spISSprOM2019_2, "ISSprOM 2019 to ISSprOM 2019.kmdCrt", "Ruzadidazazo Map ISSprOM 2019 4000.kmd", false},
        {4000, spISSOM2007, "ISSOM 2007 to ISSprOM 2019.kmdCrt", "Ruzadidazazo Map ISSprOM 2019 4000.kmd", false},
        {7500, spISOM2000, "ISOM 2000 to ISOM 2017.kmdCrt", "Ruzadidazazo Map ISOM 2017 10 000.kmd", true},
        {15000, spISOM2000, "ISOM 2000 to ISOM 2017.kmdCrt", "Ruzadidazazo Map ISOM 2017 15 000.kmd", true},
        {5001, spISSprOM2019, "ISOM 2000 to ISOM 2017.kmdCrt", "Ruzadidazazo Map ISOM 2017 10 000.kmd", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const SymbolSetConversion::TDefaults d = SymbolSetConversion::DefaultChoices(c.scale, c.standard);
        EXPECT_EQ(d.CrtFileName, QLatin1String(c.crt));
        EXPECT_EQ(d.SymbolSetFileName, QLatin1String(c.set));
        EXPECT_EQ(d.Adjustments, c.adjustments);
    }
    // The percentage is the first scale divided by the second: 15000 / 10000 gives 150.
    EXPECT_EQ(SymbolSetConversion::ScalePercent(15000, 10000), 150);
    EXPECT_EQ(SymbolSetConversion::ScalePercent(10000, 10000), 100);
}

// A checked row with a new number is converted, a checked row with 0 is kept, and an unchecked row
// is dropped. Only checked rows reach the saved text, so a kept symbol appears there with 0.000 as
// its target.
TEST(ConversionTable, SavedRowsAreTheCheckedOnesWithTabsMarkAndCrLf)
{
    const std::vector<Row> rows = {
        {101000, 103000, 2, true}, {102000, 0, 2, true}, {104000, 105000, 2, false}};
    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows. Joined up, \xBF would swallow the 101 of the first number.
    EXPECT_EQ(SymbolSetConversion::TableText(rows), QByteArray("\xEF\xBB\xBF" "101.000\t103.000\r\n102.000\t0.000\r\n"));
    EXPECT_EQ(SymbolSetConversion::RowState(rows[0]), SymbolSetConversion::TRowState::Converted);
    EXPECT_EQ(SymbolSetConversion::RowState(rows[1]), SymbolSetConversion::TRowState::Kept);
    EXPECT_EQ(SymbolSetConversion::RowState(rows[2]), SymbolSetConversion::TRowState::Dropped);
}

class Conversion : public SetTest::Maps {};

// Table lines are applied in order, and a line counts only if its target exists in the new set.
TEST_F(Conversion, TableLinesNeedTheNewSymbolAndTheLaterValidOneWins)
{
    Line(Map, 101000);
    Line(Map, 102000);
    Line(Map, 103000);
    Line(Set, 201000);
    Line(Set, 202000);
    std::vector<Row> rows = SymbolSetConversion::BuildRows(*Map);
    rows[2].Checked = true;
    // For 102000 the line to 202000 replaces the earlier 201000, and the line to the absent 998000
    // does not undo it. Both lines for 101000 lack a valid target, so that row stays unchecked
    // with 0.
    SymbolSetConversion::ApplyTable(rows, *Set,
               {{101000, 999000}, {102000, 201000}, {102000, 202000}, {102000, 998000}, {101000, -1}});
    EXPECT_FALSE(rows[0].Checked);
    EXPECT_EQ(rows[0].NewSymbolNumber, 0);
    EXPECT_TRUE(rows[1].Checked);
    EXPECT_EQ(rows[1].NewSymbolNumber, 202000);
    EXPECT_FALSE(rows[2].Checked);   // reset before the table
}

// Covers the three fates of a symbol in one conversion: 101000 is kept, 102000 converted and
// 103000 dropped. Each has an object, so the renumbering can be followed into the objects as well
// as the symbol list.
TEST_F(Conversion, KeptSymbolsAndColoursAreRenumberedWithWhatUsesThem)
{
    // Number 5 exists on both sides, which forces the kept colour to move. The prefix N tells the
    // new set's colours from the map's own.
    Colours(Map, {5, 9});
    Colours(Set, {1, 5}, QStringLiteral("N"));
    Line(Map, 101000, 5);
    Line(Map, 102000, 9);
    Line(Map, 103000, 9);
    Line(Set, 101000, 1);
    Line(Set, 201000, 5);
    const uint32_t kept = Object(Map, 101000, otLine, {{0, 0}, {10, 0}});
    const uint32_t converted = Object(Map, 102000, otLine, {{0, 0}, {10, 0}});
    const uint32_t dropped = Object(Map, 103000, otLine, {{0, 0}, {10, 0}});
    // A graphic object carries its colour itself instead of taking it from a symbol, so it has to
    // be renumbered separately.
    const uint32_t graphic = Object(Map, symGraphicObject, otLine, {{0, 0}, {10, 0}}, 0, 5);
    std::vector<Row> rows = SymbolSetConversion::BuildRows(*Map);
    rows[0].Checked = true;                      // kept
    rows[1] = {102000, 201000, 2, true};         // converted

    ASSERT_TRUE(SymbolSetConversion::Convert(*Map, *Set, rows, {}));

    // The kept symbol on top, its number taken by the new set's.
    EXPECT_EQ(Numbers(Map), (std::vector<int32_t>{101001, 101000, 201000}));
    // The new set brings its own 101000, so the kept symbol moves to 101001 and its object
    // follows.
    EXPECT_EQ(Read(Map, kept).Sym, 101001);
    EXPECT_EQ(Read(Map, converted).Sym, 201000);
    // Dropping a symbol does not delete its objects. They keep the old number, for which the map
    // now has no symbol.
    EXPECT_EQ(Read(Map, dropped).Sym, 103000);
    // Kept colour 5 collides with the new set's 5: it takes the first free
    // number (2) above the new colours, and its users follow; colour 9 went.
    EXPECT_EQ(ColourNumbers(Map), (std::vector<int>{2, 1, 5}));
    // The name shows that number 5 now means the new set's colour, not the map's former C5.
    EXPECT_EQ(GetFirstField(Map->ColorList.Strings(2)), QStringLiteral("N5"));
    EXPECT_EQ(static_cast<const TLineSym*>(Map->Symbols->FindSymbol(101001))->LineColor, 2);
    EXPECT_EQ(static_cast<const TLineSym*>(Map->Symbols->FindSymbol(201000))->LineColor, 5);
    EXPECT_EQ(Read(Map, graphic).Col, 2);
    // All of it stored: the chain read anew gives the same set.
    Map->Symbols->SymList.Clear();
    ASSERT_TRUE(Symbols::LoadSymbols(Map));
    EXPECT_EQ(Numbers(Map), (std::vector<int32_t>{101001, 101000, 201000}));
}

// The fixture opens both maps at 10000. With the set at 15000 the ratio is 150 percent, so a line
// width of 10 becomes 15 in the map.
TEST_F(Conversion, ScalingEnlargesTheNewSymbolsByTheScaleRatio)
{
    Set->ScaleCs->MapScale = 15000;
    Line(Map, 101000);
    Line(Set, 201000, 1, 10);
    std::vector<Row> rows = SymbolSetConversion::BuildRows(*Map);
    SymbolSetConversion::TOptions options;
    options.ScaleSymbols = true;
    ASSERT_TRUE(SymbolSetConversion::Convert(*Map, *Set, rows, options));
    EXPECT_EQ(static_cast<const TLineSym*>(Map->Symbols->FindSymbol(201000))->LineWidth, 15);
    // The template keeps its own width, so scaling must work on a copy of its symbols.
    EXPECT_EQ(static_cast<const TLineSym*>(Set->Symbols->FindSymbol(201000))->LineWidth, 10);
}

// The set has no symbols and no row is checked, so whatever changes in the objects comes from the
// adjustments alone.
TEST_F(Conversion, Isom2000AdjustmentsTurnArrowsAndCornerTheEndsOfLines)
{
    // The fifth element list is the end group. The assertion makes sure that the line really
    // counts as having an end symbol before the test relies on it.
    PBaseSym wall = Add(Map, SymTest::LineSymbol(516000, 1, 10, {{}, {}, {}, {}, {{seDot, 1, 0, 30, {{0, 0}}}}}));
    ASSERT_TRUE(static_cast<const TLineSym*>(wall)->HasEndSymbol());
    Add(Map, SymTest::PointSymbol(208000, {{seDot, 1, 0, 30, {{0, 0}}}}));
    Add(Map, SymTest::PointSymbol(208001, {{seDot, 1, 0, 30, {{0, 0}}}}));
    const uint32_t a = Object(Map, 208000, otPoint, {{0, 0}}, 100);
    const uint32_t b = Object(Map, 208000, otPoint, {{0, 0}}, 200);
    const uint32_t c = Object(Map, 208001, otPoint, {{0, 0}}, 1700);
    LMain.Init(516000, otLine, 0, 0);
    LMain.AddPoint({0, 0});
    // The point flags share the y value with the coordinate: 25600 has its low bits clear, so the
    // dash flag can be set in them without moving the point.
    LMain.AddPoint({25600, 25600 | DashFlag});
    ASSERT_TRUE(Map->AppendObject(0, 0, 1, false, false));
    const uint32_t line = Map->nIndex;
    std::vector<Row> rows = SymbolSetConversion::BuildRows(*Map);
    SymbolSetConversion::TOptions options;
    options.Adjustments = true;
    ASSERT_TRUE(SymbolSetConversion::Convert(*Map, *Set, rows, options));
    // A full turn is 3600. Symbol 208000 turns by 1700: 100 becomes 1800, and 200 becomes 1900,
    // stored as -1700. Symbol 208001 turns by 230: 1700 becomes 1930, stored as -1670.
    EXPECT_EQ(Read(Map, a).Ang, 1800);
    EXPECT_EQ(Read(Map, b).Ang, -1700);
    EXPECT_EQ(Read(Map, c).Ang, -1670);
    const TZelkObject l = Read(Map, line);
    EXPECT_TRUE(l.IsCornerFlag(1));
    EXPECT_FALSE(l.IsDashFlag(1));
}

// A step that throws must not let the exception out of Convert. The call returns false, tells the
// user, and leaves the file, lists, objects and changed flag as they were.
TEST_F(Conversion, AFaultPutsTheMapBackByteForByte)
{
    Colours(Map, {5});
    Colours(Set, {1});
    Line(Map, 101000, 5);
    Line(Set, 201000, 1);
    Object(Map, 101000, otLine, {{0, 0}, {10, 0}});
    // The flag is cleared so that a leftover change would be noticed, and the flush puts pending
    // writes on disk, since the comparison reads the file through a handle of its own.
    Map->FileChanged = false;
    Map->FlushWork();
    auto bytes = [this] {
        QFile f(Map->WorkFile.FileName());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const QByteArray before = bytes();
    std::vector<Row> rows = SymbolSetConversion::BuildRows(*Map);
    rows[0] = {101000, 201000, 2, true};
    SymbolSetConversion::StepHook = [](int step) {
        if (step == 12)
            throw std::runtime_error("disk gone");
    };
    const bool ok = SymbolSetConversion::Convert(*Map, *Set, rows, {});
    // The hook is global and would break later conversions too, so it is taken away before the
    // first check on the result.
    SymbolSetConversion::StepHook = nullptr;
    EXPECT_FALSE(ok);
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(Numbers(Map), (std::vector<int32_t>{101000}));
    EXPECT_EQ(ColourNumbers(Map), (std::vector<int>{5}));
    EXPECT_EQ(Read(Map, 1).Sym, 101000);
    EXPECT_FALSE(Map->FileChanged);
    // The caller's rows survive the failure, so the same choices can be tried again.
    EXPECT_EQ(rows[0].NewSymbolNumber, 201000);
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_FALSE(QFile::exists(Map->WorkFile.FileName() + QStringLiteral(".conversion")));
}

}
