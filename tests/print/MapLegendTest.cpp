// The legend: one sample and one description per symbol, rows going down
// from the window centre, one undo step, and the settings string.
#include "LayoutFixture.h"

#include <cstring>

#include "print/MapLegend.h"
#include "symbols/Config.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

using LayoutTest::TLayoutFixture;
// Coordinates count 1/256 of a hundredth of a millimetre, so one millimetre is 100 * 256 = 25600.
// Whole millimetres therefore have eight zero low bits, and a coordinate without flags compares
// equal with or without CoordinateMask.
constexpr int32_t LegendMm = 25600;

// Add fills the symbol list, Use places objects, and Made reads back what a legend appended. A
// test notes Kmd->nIndex + 1 before Build, because that is the index from which the legend's own
// objects start.
class MapLegendMap : public TLayoutFixture {
protected:
    void SetUp() override {
        TLayoutFixture::SetUp();
        Kmd->EditLayout = false;
        // The tests count rows exactly, so a symbol left in the list by the base set-up would
        // shift every expected position.
        ASSERT_EQ(Kmd->Symbols->SymList.Count(), 0);
    }
    // Returns the symbol that the map's list finds under the number, so a later change such as
    // hidden->Status = 2 acts on the symbol Build will see.
    PBaseSym Add(const QByteArray& record, const char16_t* description) {
        PBaseSym sm = SymTest::Make(record);
        // The fill supplies the terminating zero, as the copy below takes the characters only. A
        // description must therefore stay shorter than the array.
        std::memset(sm->Description, 0, sizeof sm->Description);
        std::memcpy(sm->Description, description, std::char_traits<char16_t>::length(description) * 2);
        Symbols::CheckSymbol(sm);
        EXPECT_GT(Symbols::AppendSymbol(Kmd, sm), 0);
        return Kmd->Symbols->FindSymbol(sm->SymNum);
    }
    // Builds the object in the global LMain and returns the index that AppendObject leaves in
    // MainObjectIndex, which callers can hand to DeleteObject.
    uint32_t Use(int32_t sym, uint8_t otp, const QString& text = QString()) {
        LMain.Init(sym, otp, 0, 0);
        LMain.AddPoint({0, 0});
        // A line text needs a baseline with a length, here 1 mm to the right; the other types get
        // their single point.
        if (otp == otLineText)
            LMain.AddPoint({LegendMm, 0});
        LMain.Text = text;
        EXPECT_TRUE(Kmd->AppendObject(0, 0, 1, true, false));
        return MainObjectIndex.Index;
    }
    // Takes the live objects from index `from` up to and including nIndex. Deleted entries are
    // passed over, which is why the result is empty after an undo. GetObjectIndex has to come
    // first in the condition, since it loads the entry that IsLive tests.
    std::vector<TZelkObject> Made(uint32_t from) {
        std::vector<TZelkObject> out;
        for (uint32_t l = from; l <= Kmd->nIndex; ++l) {
            TZelkObject o;
            if (Kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive() && Kmd->GetObject(l, o, false))
                out.push_back(o);
        }
        return out;
    }
    // A legend appends sample and description in turn, so the descriptions are at the odd
    // positions: 1, 3 and 5 of six objects.
    static QStringList Descriptions(const std::vector<TZelkObject>& made) {
        QStringList out;
        for (size_t k = 1; k < made.size(); k += 2)
            out << made[k].Text;
        return out;
    }
    // The two coordinates differ and neither is zero, so swapped axes or an ignored centre would
    // show.
    const TPoint Centre{10 * LegendMm, 20 * LegendMm};
};

TEST_F(MapLegendMap, APointAndAnAreaAtTheWindowCentre)
{
    Add(SymTest::PointSymbol(101000, {}), u"Boulder");
    Add(SymTest::AreaSymbol(401000), u"Marsh");
    const uint32_t first = Kmd->nIndex + 1;
    MapLegend::TMapLegend legend;
    // Two symbols give two objects each.
    ASSERT_EQ(MapLegend::Build(*Kmd, legend, Centre), 4);
    const std::vector<TZelkObject> made = Made(first);
    ASSERT_EQ(made.size(), 4u);
    const int32_t cx = Centre.x, cy = Centre.y;
    EXPECT_EQ(made[0].Otp, otPoint);
    EXPECT_EQ(made[0].Sym, 101000);
    EXPECT_EQ(made[0].Poly[0].x, cx);
    EXPECT_EQ(made[0].Poly[0].y, cy);
    EXPECT_EQ(made[1].Otp, otUnformattedText);
    // Without a DescriptionSymbol the description text carries symbol -1.
    EXPECT_EQ(made[1].Sym, -1);
    EXPECT_EQ(made[1].Text, QStringLiteral("Boulder"));
    // The offset of 8 mm and the row step of 5 mm below are the initial settings, stored as w8 and
    // y500.
    EXPECT_EQ(made[1].Poly[0].x & CoordinateMask, cx + 8 * LegendMm);
    EXPECT_EQ(made[1].Poly[0].y & CoordinateMask, cy);
    // The area: 8 mm × 4 mm about (cx, cy - 5 mm), corners flagged.
    const TZelkObject& area = made[2];
    EXPECT_EQ(area.Otp, otArea);
    ASSERT_EQ(area.nItem, 5u);
    const int32_t y = cy - 5 * LegendMm;
    // The ring starts at the top left, runs clockwise and closes on its first point. With cx =
    // 256000 and y = 384000 the first corner is (153600, 435200). The flag sits in y of the three
    // middle points, so these are compared unmasked.
    const TPoint want[5] = {{cx - 4 * LegendMm, y + 2 * LegendMm}, {cx + 4 * LegendMm, (y + 2 * LegendMm) | CornerFlag},
                            {cx + 4 * LegendMm, (y - 2 * LegendMm) | CornerFlag}, {cx - 4 * LegendMm, (y - 2 * LegendMm) | CornerFlag},
                            {cx - 4 * LegendMm, y + 2 * LegendMm}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(area.Poly[size_t(k)].x, want[k].x) << k;
        EXPECT_EQ(area.Poly[size_t(k)].y, want[k].y) << k;
    }
    EXPECT_EQ(made[3].Poly[0].x & CoordinateMask, cx + 8 * LegendMm);
    EXPECT_EQ(made[3].Poly[0].y & CoordinateMask, y);
    EXPECT_EQ(Kmd->LegendPar, legend.ToParameterString());
    // One undo step takes the whole legend away.
    Undo::MakeUndo();
    EXPECT_TRUE(Made(first).empty());
}

TEST_F(MapLegendMap, UsedAndHiddenSymbolsLeaveNoGaps)
{
    Add(SymTest::PointSymbol(101000, {}), u"Used");
    Add(SymTest::PointSymbol(102000, {}), u"Deleted only");
    PBaseSym hidden = Add(SymTest::PointSymbol(103000, {}), u"Hidden");
    hidden->Status = 2;
    Use(101000, otPoint);
    Use(103000, otPoint);
    // The deleted object keeps the symbol from counting as used, although it was placed once.
    Kmd->DeleteObject(Use(102000, otPoint));
    struct Row {
        bool onlyUsed, alsoHidden;
        QStringList descriptions;
    };
    for (const Row& r : {Row{false, true, {"Used", "Deleted only", "Hidden"}}, Row{true, true, {"Used", "Hidden"}},
                         Row{false, false, {"Used", "Deleted only"}}}) {
        SCOPED_TRACE(r.descriptions.join(',').toStdString());
        const uint32_t first = Kmd->nIndex + 1;
        MapLegend::TMapLegend legend;
        legend.OnlyUsedSymbols = r.onlyUsed;
        legend.ShowAlsoHiddenSymbols = r.alsoHidden;
        MapLegend::Build(*Kmd, legend, Centre);
        const std::vector<TZelkObject> made = Made(first);
        EXPECT_EQ(Descriptions(made), r.descriptions);
        ASSERT_EQ(made.size(), size_t(2 * r.descriptions.size()));
        // The last row shows whether a skipped symbol left a gap: three rows end at 20 - 2 * 5 =
        // 10 mm, two rows at 15 mm.
        EXPECT_EQ(made.back().Poly[0].y & CoordinateMask, Centre.y - (r.descriptions.size() - 1) * 5 * LegendMm);
        Undo::MakeUndo();
    }
}

TEST_F(MapLegendMap, SampleTextsAndDescriptions)
{
    Add(SymTest::TextSymbol(701000, "Serif", 120, 1), u"");
    Add(SymTest::TextSymbol(702000, "Serif", 120, 1), u"Water name");
    Add(SymTest::LineTextSymbol(703000, 100, 1), u"River name");
    Use(702000, otUnformattedText, QStringLiteral("Pond"));
    Use(702000, otUnformattedText, QStringLiteral("Lake"));
    struct Row {
        bool number;
        QStringList descriptions;
    };
    // With numbers off, "..." stands in for a missing description. With numbers on, 701000 is
    // written as 701.000 and a space, and nothing follows it.
    for (const Row& r : {Row{false, {"...", "Water name", "River name"}},
                         Row{true, {"701.000 ", "702.000 Water name", "703.000 River name"}}}) {
        const uint32_t first = Kmd->nIndex + 1;
        MapLegend::TMapLegend legend;
        legend.ShowSymbolNumber = r.number;
        legend.DescriptionSymbol = 702000;
        MapLegend::Build(*Kmd, legend, Centre);
        const std::vector<TZelkObject> made = Made(first);
        ASSERT_EQ(made.size(), 6u);
        EXPECT_EQ(Descriptions(made), r.descriptions);
        // Samples: empty for the unused symbol without a description, the
        // last object's text, the description of the unused line text.
        EXPECT_EQ(made[0].Text, QString());
        // The row before has already appended a description in symbol 702000, so the legend's own
        // texts must not count as the last object.
        EXPECT_EQ(made[2].Text, QStringLiteral("Lake"));
        EXPECT_EQ(made[4].Text, QStringLiteral("River name"));
        EXPECT_EQ(made[4].Otp, otLineText);
        EXPECT_EQ(made[1].Sym, 702000);
        // Descriptions left behind in symbol 702000 would be live objects of it in the next round.
        Undo::MakeUndo();
    }
}

// Objects in later index blocks count as the first block's do.
TEST_F(MapLegendMap, ObjectsPastTheFirstIndexBlock)
{
    Add(SymTest::PointSymbol(101000, {}), u"Filler");
    Add(SymTest::PointSymbol(102000, {}), u"Far");
    Add(SymTest::PointSymbol(103000, {}), u"Unused");
    Add(SymTest::TextSymbol(701000, "Serif", 120, 1), u"Name");
    // The numbers spread the objects out: "Near" is the 301st, the deleted one the 302nd, "Far"
    // the 503rd and "Last" the 504th.
    for (int i = 0; i < 300; ++i)
        Use(101000, otPoint);
    Use(701000, otUnformattedText, QStringLiteral("Near"));
    Kmd->DeleteObject(Use(103000, otPoint));
    for (int i = 0; i < 200; ++i)
        Use(101000, otPoint);
    Use(102000, otPoint);
    Use(701000, otUnformattedText, QStringLiteral("Last"));
    const uint32_t first = Kmd->nIndex + 1;
    MapLegend::TMapLegend legend;
    legend.OnlyUsedSymbols = true;
    MapLegend::Build(*Kmd, legend, Centre);
    const std::vector<TZelkObject> made = Made(first);
    EXPECT_EQ(Descriptions(made), QStringList({"Filler", "Far", "Name"}));
    ASSERT_EQ(made.size(), 6u);
    EXPECT_EQ(made[4].Text, QStringLiteral("Last"));
}

TEST(MapLegendSettings, TheStoredForm)
{
    MapLegend::TMapLegend legend;
    // The d entry is absent while DescriptionSymbol is 0. The y value is in hundredths of a
    // millimetre, so y500 is a row step of 5 mm.
    EXPECT_EQ(legend.ToParameterString(),
              QStringLiteral("\tu0\tv1\th4\tw8\ty500\tp1\tl1\ta1\tr1\tt1\tz1\ts0"));
    legend.OnlyUsedSymbols = true;
    legend.IconWidth = 12;
    legend.LineSpacing100 = 650;
    legend.ShowRectangleSymbols = false;
    legend.DescriptionSymbol = 701000;
    MapLegend::TMapLegend back;
    back.LoadFrom(legend.ToParameterString());
    EXPECT_TRUE(back.OnlyUsedSymbols);
    EXPECT_EQ(back.IconWidth, 12);
    EXPECT_EQ(back.LineSpacing100, 650);
    EXPECT_FALSE(back.ShowRectangleSymbols);
    EXPECT_EQ(back.DescriptionSymbol, 701000);
    // An empty string gives the initial values; d reads 0.
    back.LoadFrom(QString());
    EXPECT_EQ(back.IconHeight, 4);
    EXPECT_TRUE(back.ShowAlsoHiddenSymbols);
    // `back` still held 701000 from the load before, so loading an empty string has to reset
    // fields and not merely leave them.
    EXPECT_EQ(back.DescriptionSymbol, 0);
}

}
