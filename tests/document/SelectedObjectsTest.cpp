// The rows of the selected-objects table and what the object information
// shows: cells by object type, typed sorting, row look-ups after sorting,
// labels, coordinates and the elevation edit.
#include "document/CheckFixture.h"

#include <cstring>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/ObjectInformation.h"
#include "document/SelectedObjectTable.h"
#include "languages/Strings.h"
#include "foundation/StringX.h"

using namespace CheckTest;

namespace {

// Rows are built from objects stored in the fixture's map, so the helpers below write a change
// back before a row is loaded or updated. Some tests skip the map and fill a row or LMain by hand.
class SelectedObjects : public TCheckFixture {
protected:
    // Works through LMain, the shared working object, so whatever it held before is replaced. A
    // failed ASSERT ends this helper, not the test that called it.
    template <typename F>
    void Change(uint32_t l, F f)
    {
        ASSERT_TRUE(Kmd->GetObject(l, LMain, false));
        f(LMain);
        ASSERT_TRUE(Kmd->SaveObject(l, false, false));
    }
    // The date is a double stored as two 32-bit halves, the low one in ModificationDate1. For
    // 45000.5 the bits are 0x40E5F91000000000, so the halves are 0 and 0x40E5F910. Swapping them
    // would give a quite different date.
    static void SetModified(TZelkObject& o, double date)
    {
        uint64_t bits;
        std::memcpy(&bits, &date, sizeof bits);
        o.ModificationDate1 = int32_t(uint32_t(bits));
        o.ModificationDate2 = int32_t(uint32_t(bits >> 32));
    }
};

TEST_F(SelectedObjects, CellsShowADashWhereTheTypeHasNoValue)
{
    Kmd->ScaleCs->MapScale = 10000;
    struct Case { uint8_t otp; bool length, area, angle; };
    const Case cases[] = {
        {otPoint, false, false, true}, {otLine, true, false, false}, {otArea, false, true, false},
        {otUnformattedText, false, false, false}, {otFormattedText, false, false, false},
        {otLineText, true, false, false}, {otRectangle, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.otp));
        // Every type gets the same four vertices, so the differences between the cells come from
        // the object type alone.
        const uint32_t l = AddObject(-1, c.otp, {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
        TSelectedObjectRow row;
        ASSERT_TRUE(SelectedObjectTable::LoadRow(*Kmd, l, row));
        EXPECT_EQ(row.P.Index, QString::number(l));
        // Both sides are booleans: the cell must be a dash exactly when the case says the type has
        // no such value.
        EXPECT_EQ(row.P.Length == u"-", !c.length);
        EXPECT_EQ(row.P.Area == u"-", !c.area);
        EXPECT_EQ(row.P.Angle == u"-", !c.angle);
        // Width and height are left empty rather than dashed for the other types.
        EXPECT_EQ(row.P.WidthAndHeight.isEmpty(), c.otp != otRectangle);
    }
}

TEST_F(SelectedObjects, ADateNeverSetShowsEmptyNotAsTheEpochDay)
{
    const uint32_t l = AddObject(-1, otPoint, {{1, 1}});
    Change(l, [](TZelkObject& o) {
        // Two zero halves make the double 0.0, whose day lies in 1899. It has to be read as "no
        // date" instead of being formatted.
        o.CreationDate1 = o.CreationDate2 = 0;
        SetModified(o, 45000.5);
    });
    TSelectedObjectRow row;
    ASSERT_TRUE(SelectedObjectTable::LoadRow(*Kmd, l, row));
    EXPECT_TRUE(row.P.CreationDate.isEmpty());
    // The same missing date is checked at three places: the row's field, column 5 of the table and
    // the fifth row of the information.
    EXPECT_TRUE(SelectedObjectTable::CellText(row, 5).isEmpty());
    EXPECT_TRUE(ObjectInformation::InfoRows(row, otPoint)[4].Value.isEmpty());
    EXPECT_EQ(row.P.ModificationDate, FileDateText(45000.5));
    EXPECT_FALSE(row.P.ModificationDate.isEmpty());
    EXPECT_FALSE(FileDateText(45000.5).contains(QStringLiteral("1899")));
}

TEST_F(SelectedObjects, SortingReadsTypedValuesAndRowsFollowTheirObjects)
{
    Kmd->ScaleCs->MapScale = 1000;   // 1 mm on the map is 1 m
    // Eight fillers push the two lines to indices 9 and 10. Sorted as text, "10" would come before
    // "9", so column 0 tells numeric from text order.
    for (int k = 1; k <= 8; ++k)
        AddObject(-1, otPoint, {{double(k), 20}});
    // Index 9: 2.5 m long, 9 vertices, -10 m, older; index 10: 10 m, 10 vertices, -5 m, newer.
    const uint32_t nine = AddObject(-1, otLine, {{0, 0}, {0.5, 0}, {1, 0}, {1.5, 0}, {2, 0}, {2.5, 0},
                                                {2.5, 0}, {2.5, 0}, {2.5, 0}});
    // The last step goes from 8 to 10, so ten vertices span 10 mm, which is 10 m at this scale.
    const uint32_t ten = AddObject(-1, otLine, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0},
                                               {8, 0}, {10, 0}});
    Change(nine, [](TZelkObject& o) { o.SetHeightMeter(-10); SetModified(o, 45000.5); });
    Change(ten, [](TZelkObject& o) { o.SetHeightMeter(-5); SetModified(o, 46000.25); });
    TSelectedObjectRows rows;
    for (uint32_t l : {ten, nine, 3u})
        ASSERT_TRUE(rows.Add(*Kmd, l));
    // An object has at most one row: adding it again is refused and the count stays at three.
    EXPECT_FALSE(rows.Add(*Kmd, nine));
    EXPECT_EQ(rows.Count(), 3);
    struct Case { int column; std::vector<uint32_t> expected; };
    const Case cases[] = {
        {0, {3, nine, ten}},      // 9 before 10
        {7, {3, nine, ten}},      // vertices: 1, 9, 10
        {9, {nine, ten, 3}},      // 2.50 before 10.00, the point's "-" after them
        {8, {nine, ten, 3}},      // -10 before -5 before 0
        {6, {ten, nine, 3}},      // newest first; the point was never modified
    };
    // The sorts run on the same rows one after another, so each starts from the order the previous
    // one left. In column 9 a text sort would put "10.00" before "2.50".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        rows.Sort(c.column);
        EXPECT_EQ(rows.IndexList(), c.expected);
    }
    // After a sort, an update rewrites the row of its object and a removal takes that row.
    rows.Sort(0);
    Change(ten, [](TZelkObject& o) { o.SetHeightMeter(7); });
    // The change went into the map alone. The row keeps its old height until Update loads the
    // object again, finding the row by object index and not by its position.
    EXPECT_TRUE(rows.Update(*Kmd, ten));
    EXPECT_EQ(rows.Row(rows.Find(ten)).P.Height, FloatToFixedStr(7, 2));
    // Object 5 exists in the map but has no row, so neither call has anything to work on.
    EXPECT_FALSE(rows.Update(*Kmd, 5));
    EXPECT_FALSE(rows.Remove(5));
    EXPECT_TRUE(rows.Remove(nine));
    EXPECT_EQ(rows.IndexList(), (std::vector<uint32_t>{3, ten}));
    // The rows were 3, nine, ten; with nine gone, ten moves up from position 2 to 1.
    EXPECT_EQ(rows.Find(ten), 1);
    EXPECT_EQ(rows.Find(nine), -1);
}

TEST_F(SelectedObjects, InformationLabelsFollowTheColourTextAndTheRectangle)
{
    // InfoRows needs just a row and an object type, so the row is filled by hand and no object is
    // stored.
    TSelectedObjectRow row;
    row.P.Colors = QStringLiteral("C=0 M=0 Y=0 K=100");
    // The label follows the form of the text: colour components give the singular, a list of
    // numbers gives the colour numbers, and an empty text gives the plural.
    EXPECT_EQ(ObjectInformation::InfoRows(row, otLine)[3].Label, s_Color);
    row.P.Colors = QStringLiteral("1, 4");
    EXPECT_EQ(ObjectInformation::InfoRows(row, otLine)[3].Label, s_ColorNumbers);
    row.P.Colors.clear();
    EXPECT_EQ(ObjectInformation::InfoRows(row, otLine)[3].Label, s_Colors);
    row.P.WidthAndHeight = QStringLiteral("2.00 | 1.00");
    const auto rect = ObjectInformation::InfoRows(row, otRectangle);
    EXPECT_EQ(rect[8].Label, s_Width + QStringLiteral(" | ") + s_Height + QStringLiteral(" [mm]"));
    EXPECT_EQ(rect[8].Value, row.P.WidthAndHeight);
    // The row still carries a width and height, yet a line shows its length: the object type
    // decides, not which fields are filled. The unit changes with it, from mm to m.
    EXPECT_EQ(ObjectInformation::InfoRows(row, otLine)[8].Label, s_Length + QStringLiteral(" [m]"));
}

TEST_F(SelectedObjects, CoordinateDecimalsFollowTheScaleAndTheSymbolEditor)
{
    // Paper coordinates have two decimals. Real-world ones lose decimals as the scale grows: two
    // at 4000, one at 10000 and 15000, none at 100000. The symbol editor overrides the real-world
    // setting, as the last case shows.
    struct Case { bool realWorld; double scale; bool symbolEditor; bool expectReal; int decimals; };
    const Case cases[] = {
        {false, 15000, false, false, 2}, {true, 4000, false, true, 2},  {true, 10000, false, true, 1},
        {true, 15000, false, true, 1},   {true, 100000, false, true, 0}, {true, 15000, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Kmd->ScaleCs->IsRealWorldCord = c.realWorld;
        Kmd->ScaleCs->MapScale = c.scale;
        Kmd->Symbols->SymEditor = c.symbolEditor;
        const ObjectInformation::TCoordinateMode m = ObjectInformation::CoordinateMode(*Kmd);
        EXPECT_EQ(m.RealWorld, c.expectReal);
        EXPECT_EQ(m.Decimals, c.decimals);
    }
    // The last case leaves both flags on, so they are switched off again.
    Kmd->Symbols->SymEditor = false;
    Kmd->ScaleCs->IsRealWorldCord = false;
}

TEST_F(SelectedObjects, CoordinateRowsNameFlagsAndCuts)
{
    Kmd->ScaleCs->IsRealWorldCord = false;
    const uint32_t area = AddObject(-1, otArea, {{0, 0}, {1, 0, Bez1Flag}, {2, 0, Bez2Flag}, {2, 2}, {0, 0},
                                                {0.5, 0.5, 0, HoleFlag}, {0.7, 0.5}, {0.5, 0.5}});
    ASSERT_TRUE(Kmd->GetObject(area, LMain, false));
    std::vector<ObjectInformation::TCoordinateRow> rows;
    ASSERT_TRUE(ObjectInformation::CoordinateRows(*Kmd, LMain, rows));
    ASSERT_EQ(rows.size(), 8u);
    // Vertex numbers start at 1 while the rows start at 0, so rows[1] is vertex 2.
    EXPECT_EQ(rows[1].Vertex, QStringLiteral("2 (Bezier1)"));
    EXPECT_EQ(rows[2].Vertex, QStringLiteral("3 (Bezier2)"));
    EXPECT_EQ(rows[5].Vertex, QStringLiteral("6 (Hole)"));
    EXPECT_EQ(rows[3].X, FloatToFixedStr(2, 2));
    // A point with three words: its position and two cut angles (y word under X).
    LMain.Init(-1, otPoint, 0, 0);
    LMain.AddPoint({0, 0});
    LMain.AddPoint({0, 900});     // x word 0 → 90.0°, y word 900 → 0.0°
    LMain.AddPoint({-900, 1800});
    ASSERT_TRUE(ObjectInformation::CoordinateRows(*Kmd, LMain, rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].Vertex, QStringLiteral("Cut"));
    EXPECT_EQ(rows[1].X, FloatToFixedStr(0, 1) + u'°');
    EXPECT_EQ(rows[1].Y, FloatToFixedStr(90, 1) + u'°');
    // Each word is an angle in tenths of a degree, shown as 90° minus its value and brought into
    // the range from 0° to 360°. The y word 1800 gives 90 - 180 = -90, shown as 270°; the x word
    // -900 gives 90 + 90 = 180°.
    EXPECT_EQ(rows[2].X, FloatToFixedStr(270, 1) + u'°');
    EXPECT_EQ(rows[2].Y, FloatToFixedStr(180, 1) + u'°');
}

TEST_F(SelectedObjects, NoCoordinateListAboveAMillionCoordinates)
{
    TZelkObject o;
    o.Init(-1, otLine, 0, 0);
    // The capacity has to grow before nItem is raised, or the count would claim more vertices than
    // the array holds.
    EnsurePolyCapacity(o.Poly, ObjectInformation::MaxListedCoordinates + 1);
    o.nItem = ObjectInformation::MaxListedCoordinates + 1;
    // Starts with one row, so the empty result below proves that a refusal also clears the
    // caller's list.
    std::vector<ObjectInformation::TCoordinateRow> rows(1);
    EXPECT_FALSE(ObjectInformation::CoordinateRows(*Kmd, o, rows));
    EXPECT_TRUE(rows.empty());
}

TEST_F(SelectedObjects, ElevationEditSavesOnlyAChangedNumberOfTheShownObject)
{
    const uint32_t a = AddObject(-1, otLine, {{0, 0}, {1, 0}});
    const uint32_t b = AddObject(-1, otLine, {{0, 1}, {1, 1}});
    ObjectIteration::SelectSingleObject(a);
    // The cases build on each other: the second leaves 12.25 m, and each later one is refused and
    // must find that value unchanged. Both comma and point are accepted as the decimal sign.
    struct Case { uint32_t shown; const char* text; bool saved; double metres; };
    const Case cases[] = {
        {a, "123,5", true, 123.5}, {a, "12.25", true, 12.25}, {a, "hill", false, 12.25},
        {a, "0.00", false, 12.25},  // the old text: nothing changed
        {b, "7", false, 12.25},     // another object than the one selected
        {0, "7", false, 12.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // "0.00" stands for the text the field showed before the edit. It stays the same in all
        // passes, so typing "0.00" counts as no change although the object is at 12.25 m.
        EXPECT_EQ(ObjectInformation::CommitElevation(*Kmd, c.shown, QStringLiteral("0.00"), QString::fromUtf8(c.text)),
                  c.saved);
        // Reads the object back from the map, so the check sees what was really saved.
        ASSERT_TRUE(Kmd->GetObject(a, LMain, false));
        EXPECT_DOUBLE_EQ(LMain.GetHeightMeter(), c.metres);
    }
    ObjectChangePrepared = false;
}

}
