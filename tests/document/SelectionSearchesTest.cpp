// The selecting searches: by property, by symbol class, duplicates and dates,
// on small maps built by our own code.
#include "document/CheckFixture.h"

#include <cstring>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/BySymbol.h"
#include "document/SelectByProperties.h"
#include "document/SelectDuplicateObjects.h"
#include "document/SelectObjectsbyDate.h"
#include "foundation/StringX.h"

#include <QKeyEvent>
#include <QTest>

using namespace CheckTest;
using namespace ObjectIteration;

namespace {

// Each test builds a small map, runs a search and compares Selected() with the expected indices.
// Since objects are numbered in the order they are added, the expected lists are written in that
// order.
class Searches : public TCheckFixture {
protected:
    // The hooks set by the tests capture local counters by reference, so they must be gone before
    // another test runs a search.
    void TearDown() override
    {
        Selection::Hooks() = {};
        TCheckFixture::TearDown();
    }
    // Rewrites object l with a change made to it.
    template <typename F>
    void Change(uint32_t l, F f)
    {
        ASSERT_TRUE(Kmd->GetObject(l, LMain, false));
        f(LMain);
        ASSERT_TRUE(Kmd->SaveObject(l, false, false));
    }
    // Changes the object's entry in the index table and leaves the object itself alone. All three
    // fields are written, so a call without a layer also takes the object out of its layer.
    void SetEntry(uint32_t l, uint8_t status, uint8_t viewType, int16_t layer = 0)
    {
        ASSERT_TRUE(Kmd->GetObjectIndex(l, false));
        MainObjectIndex.Status = status;
        MainObjectIndex.ViewType = viewType;
        MainObjectIndex.ImpLayer = layer;
        ASSERT_TRUE(Kmd->UpdateObjectIndexTable(l));
    }
    // The low half of the double goes into ModificationDate1 and the high half into
    // ModificationDate2. The bits are copied unchanged, so a date compares equal to the bound it
    // was made from.
    static void SetModified(TZelkObject& o, double date)
    {
        uint64_t bits;
        std::memcpy(&bits, &date, sizeof bits);
        o.ModificationDate1 = int32_t(uint32_t(bits));
        o.ModificationDate2 = int32_t(uint32_t(bits >> 32));
    }
};

TEST_F(Searches, ByPropertyComparesEachPropertyOnlyWhereObjectsHaveIt)
{
    Kmd->ScaleCs->MapScale = 10000;   // 1 mm on the map is 10 m
    const uint32_t point = AddObject(-1, otPoint, {{0, 0}});
    const uint32_t line = AddObject(-1, otLine, {{0, 0}, {2, 0}});                 // 20 m
    const uint32_t area = AddObject(-1, otArea, {{0, 0}, {0.05, 0}, {0.05, 0.05}, {0, 0.05}, {0, 0}});   // 0.25 m²
    const uint32_t text = AddObject(-1, otUnformattedText, {{0, 0}});
    const uint32_t formatted = AddObject(-1, otFormattedText, {{0, 0}});
    const uint32_t lineText = AddObject(-1, otLineText, {{0, 0}, {1, 0}});         // 10 m
    const uint32_t rect = AddObject(-1, otRectangle, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // At 1 mm this line is 10 m long, so it passes "length above 0" but not "at least 20". Its
    // negative elevation also keeps it out of the search for elevation 0.
    const uint32_t high = AddObject(-1, otLine, {{5, 5}, {6, 5}});
    Change(high, [](TZelkObject& o) { o.SetHeightMeter(-12.5); });
    using namespace SelectByProperties;
    struct Case { const char* what; int property, op; double value; std::vector<uint32_t> expected; };
    // An object lacking the property is left out, not treated as 0: both texts have a single
    // vertex, yet "at most 1 vertex" finds the point alone. An object type can be compared for
    // equal or not equal; an ordering finds nothing.
    const Case cases[] = {
        {"elevation 0: every non-text object without one", pElevation, opEqual, 0,
         {point, line, area, lineText, rect}},
        {"negative elevation", pElevation, opLess, 0, {high}},
        {"length above 0: lines and line texts only", pLength, opGreater, 0, {line, lineText, high}},
        {"length in terrain metres", pLength, opGreaterEqual, 20, {line}},
        {"area below 1", pArea, opLess, 1, {area}},
        {"vertices, no texts", pVertices, opLessEqual, 1, {point}},
        {"type not point", pObjectType, opNotEqual, otPoint, {line, area, text, formatted, lineText, rect, high}},
        {"type text: unformatted only", pObjectType, opEqual, otUnformattedText, {text}},
        {"type takes no ordering", pObjectType, opLess, 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectObjects({c.property, c.op, c.value, smAllObjects, QString()});
        EXPECT_EQ(Selected(), c.expected);
    }
}

TEST_F(Searches, ByPropertyLeavesOutLayoutPreviewAndUnknownSymbolObjects)
{
    const uint32_t unsymbolized = AddObject(-1, otLine, {{0, 0}, {1, 0}});
    // No symbol 101 is added in this test, and the object is found by none of the modes below.
    const uint32_t unknown = AddObject(101000, otLine, {{0, 0}, {1, 0}});
    const uint32_t layout = AddObject(symLayoutObject, otLine, {{0, 0}, {1, 0}});
    const uint32_t preview = AddObject(-1, otLine, {{0, 0}, {1, 0}});
    const uint32_t graphic = AddObject(symGraphicObject, otLine, {{0, 0}, {1, 0}});
    const uint32_t inLayer = AddObject(-1, otLine, {{0, 0}, {1, 0}});
    SetEntry(preview, isNormal, 3);
    SetEntry(inLayer, isNormal, 0, 4);
    // The layer is given by name and resolved to the number after n: "Roads" leads to 4, the value
    // set in the entry of inLayer.
    Kmd->ImpLayerList.Add(QStringLiteral("Roads\tn4"));
    (void)unknown;
    (void)layout;
    using namespace SelectByProperties;
    struct Case { TSelectFromMode mode; const char* layer; std::vector<uint32_t> expected; };
    // An object in a layer still counts as unsymbolized, so inLayer shows up in three of the
    // cases. An empty layer name matches nothing, not even the objects whose layer is 0.
    const Case cases[] = {
        {smAllObjects, "", {unsymbolized, graphic, inLayer}},
        {smUnsymbolizedObjects, "", {unsymbolized, inLayer}},
        {smGraphicObjects, "", {graphic}},
        {smObjectsWithSelectedLayer, "Roads", {inLayer}},
        {smObjectsWithSelectedLayer, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Every object here has two vertices, so the property holds for all of them and the mode
        // alone decides.
        SelectObjects({pVertices, opEqual, 2, c.mode, QString::fromUtf8(c.layer)});
        EXPECT_EQ(Selected(), c.expected);
    }
}

TEST_F(Searches, ByPropertyOpensTheInformationOnlyBelowTwoThousandObjects)
{
    int shown = 0;
    Selection::Hooks().ObjectInformation = [&] { ++shown; };
    {
        // The batch ends with this block, before the first search runs.
        TKmd::TObjectBatch batch(*Kmd);
        for (int k = 0; k < 2000; ++k)
            AddObject(-1, otPoint, {{1, 1}});
    }
    using namespace SelectByProperties;
    EXPECT_EQ(SelectObjects({pVertices, opEqual, 1, smAllObjects, QString()}), 2000u);
    // Exactly 2000 objects already count as too many for the information to open.
    EXPECT_EQ(shown, 0);
    // A height of its own makes object 7 the single hit of the next search, which is well below
    // the limit.
    Change(7, [](TZelkObject& o) { o.SetHeightMeter(3); });
    EXPECT_EQ(SelectObjects({pElevation, opEqual, 3, smAllObjects, QString()}), 1u);
    EXPECT_EQ(shown, 1);
    // With one hit, the search also sets the single selected object.
    EXPECT_EQ(SingleSelectedObject, 7u);
}

TEST_F(Searches, BySymbolClasses)
{
    AddSymbol<TLineSym>(stLineSym, 102, 20);
    AddSymbol<TAreaSym>(stAreaSym, 103, 20);
    // An object carries its symbol number times 1000: symbol 102 is stored as 102000.
    const uint32_t road = AddObject(102000, otLine, {{0, 0}, {1, 0}});
    // A line drawn with an area symbol: the symbol exists, but its type does not fit the object.
    // That makes it invalid, not unknown.
    const uint32_t wrongType = AddObject(103000, otLine, {{0, 0}, {1, 0}});
    const uint32_t unknown = AddObject(101000, otLine, {{0, 0}, {1, 0}});
    const uint32_t plain = AddObject(-1, otLine, {{0, 0}, {1, 0}});
    const uint32_t layered = AddObject(-1, otArea, {{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    const uint32_t layeredImage = AddObject(symImageObject, otArea, {{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    const uint32_t layeredSymbol = AddObject(103000, otArea, {{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    const uint32_t graphic = AddObject(symGraphicObject, otLine, {{0, 0}, {1, 0}});
    const uint32_t preview = AddObject(102000, otLine, {{0, 0}, {1, 0}});
    SetEntry(layered, isNormal, 0, 2);
    SetEntry(layeredImage, isNormal, 0, 2);
    SetEntry(layeredSymbol, isNormal, 0, 2);
    // This preview object has the same symbol and shape as road. Its view type alone keeps it out
    // of the result for the selected symbols.
    SetEntry(preview, isNormal, 2);
    Kmd->ImpLayerList.Add(QStringLiteral("Fields\tn2"));
    TSymList& list = Kmd->Symbols->SymList;
    list.DeselectAll();
    list.GetSym(0)->Selected = 1;
    // With -1 there is no active symbol, so the Selected flags in the list decide.
    Kmd->Symbols->SymIndex = -1;
    using namespace BySymbol;
    struct Case { int selectClass; const char* layer; std::vector<uint32_t> expected; };
    // The objects in a layer are those without a real symbol: layeredSymbol lies in layer 2 as
    // well but has symbol 103 and is left out. Classes may overlap, as layered is both in a layer
    // and unsymbolized.
    const Case cases[] = {
        {scSelectedSymbols, "", {road}},
        {scObjectsInLayer, "Fields", {layered, layeredImage}},
        {scObjectsInLayer, "Nowhere", {}},
        {scUnsymbolized, "", {plain, layered}},
        {scUnknownSymbol, "", {unknown}},
        {scInvalidSymbolType, "", {wrongType}},
        {scGraphic, "", {graphic}},
        {scImage, "", {layeredImage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selectClass);
        SelectObjects(c.selectClass, QString::fromUtf8(c.layer));
        EXPECT_EQ(Selected(), c.expected);
    }
    // One active symbol becomes the only selected one, whatever flags the others carried.
    list.GetSym(1)->Selected = 1;
    Kmd->Symbols->SymIndex = 1;
    Kmd->Symbols->ActSym = list.GetSym(1);
    // Cleared first, so that 103000 afterwards can only come from this search.
    Kmd->FindLastSymbolNumber = 0;
    SelectObjects(scSelectedSymbols, QString());
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{wrongType, layeredSymbol}));
    EXPECT_FALSE(list.GetSym(0)->Selected);
    EXPECT_EQ(Kmd->FindLastSymbolNumber, 103000);
    // Takes back the pointer into the symbol list and the index, so no active symbol is left at
    // the end of the test.
    Kmd->Symbols->ActSym = nullptr;
    Kmd->Symbols->SymIndex = -1;
}

TEST_F(Searches, DuplicatesKeepTheLowestIndexOfEachGroup)
{
    const auto line = [&](int32_t sym, std::initializer_list<TVertex> v) { return AddObject(sym, otLine, v); };
    // Filler objects so the copies fall at 5, 9 and 12.
    for (int k = 0; k < 4; ++k)
        line(-1, {{double(k), 20}, {double(k), 21}});
    const uint32_t a = line(-1, {{0, 0}, {5, 0}, {5, 5}});                    // 5
    // The same vertices in the opposite order do not make a duplicate, so this line stays
    // unselected.
    const uint32_t reversed = line(-1, {{5, 5}, {5, 0}, {0, 0}});             // 6
    const uint32_t hidden1 = line(-1, {{30, 0}, {31, 0}});                    // 7
    const uint32_t hidden2 = line(-1, {{30, 0}, {31, 0}});                    // 8
    const uint32_t b = line(-1, {{0, 0}, {5, 0}, {5, 5}});                    // 9
    const uint32_t colour1 = line(-1, {{40, 0}, {41, 0}});                    // 10
    const uint32_t colour2 = line(-1, {{40, 0}, {41, 0}});                    // 11
    const uint32_t c = line(-1, {{0, 0}, {5, 0}, {5, 5}});                    // 12
    AddSymbol<TLineSym>(stLineSym, 102, 20);
    const uint32_t sym1 = line(102000, {{50, 0}, {51, 0}});                   // 13
    const uint32_t sym2 = line(102000, {{50, 0}, {51, 0}});                   // 14
    const uint32_t text1 = AddObject(-1, otUnformattedText, {{60, 0}});
    const uint32_t text2 = AddObject(-1, otUnformattedText, {{60, 0}});
    const uint32_t angle1 = AddObject(-1, otPoint, {{70, 0}});
    const uint32_t angle2 = AddObject(-1, otPoint, {{70, 0}});
    // A hidden object is not compared, which leaves hidden1 without a partner.
    SetEntry(hidden2, isHidden, 0);
    // Without a symbol the colour belongs to the object, so a different colour makes a different
    // object.
    Change(colour2, [](TZelkObject& o) { o.Col = 5; });
    // With a symbol, neither colour nor elevation counts: sym2 remains a duplicate of sym1.
    Change(sym2, [](TZelkObject& o) { o.Col = 5; o.SetHeightMeter(100); });
    // The elevation is ignored without a symbol too, so b still matches a.
    Change(b, [](TZelkObject& o) { o.SetHeightMeter(3); });
    Change(text1, [](TZelkObject& o) { o.Text = QStringLiteral("Hill"); });
    // Texts are compared with case, so "Hill" and "hill" are two different objects.
    Change(text2, [](TZelkObject& o) { o.Text = QStringLiteral("hill"); });
    // The angle is compared as well, so these two points at the same place stay apart.
    Change(angle2, [](TZelkObject& o) { o.Ang = 450; });
    (void)a; (void)reversed; (void)hidden1; (void)colour1; (void)sym1; (void)angle1;
    int shown = 0;
    Selection::Hooks().ObjectInformation = [&] { ++shown; };
    EXPECT_EQ(SelectDuplicateObjects::Command(true), 3u);
    // Objects 5, 9 and 12 form one group: 5 is kept, 9 and 12 are selected. The pair 13 and 14
    // adds 14, which makes three.
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{b, c, sym2}));
    EXPECT_EQ(shown, 1);
    // Without the information windows, as the import chains run it.
    EXPECT_EQ(SelectDuplicateObjects::Command(false), 3u);
    EXPECT_EQ(shown, 1);
}

TEST_F(Searches, TwoIdenticalObjectsLeaveOneSelected)
{
    AddObject(-1, otArea, {{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    // A single object cannot have a duplicate; the function becomes available with the second.
    EXPECT_FALSE(SelectDuplicateObjects::IsFunctionEnabled());
    AddObject(-1, otArea, {{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    EXPECT_TRUE(SelectDuplicateObjects::IsFunctionEnabled());
    SelectDuplicateObjects::Command(false);
    // The first object is kept, so the selected one is the copy with index 2.
    EXPECT_EQ(SingleSelectedObject, 2u);
}

TEST_F(Searches, ByDateBoundsAreInclusive)
{
    const double day = 46000;   // a day in 2025
    std::vector<uint32_t> l;
    // Creation dates rise by a quarter day while modification dates fall by a whole day, so the
    // two kinds of search cannot give the same result by chance. Quarters are exact in a double,
    // so the bounds can be met exactly.
    for (int k = 0; k < 4; ++k) {
        l.push_back(AddObject(-1, otLine, {{double(k), 0}, {double(k), 1}}));
        Change(l.back(), [&](TZelkObject& o) {
            o.SetCreationDate(day + k * 0.25);
            SetModified(o, day + 10 - k);
        });
    }
    // Its creation date, day + 0.75, lies within the range of the third case, so the view type is
    // what excludes it.
    SetEntry(l[3], isNormal, 3);   // an unmodified course preview object
    using namespace SelectObjectsbyDate;
    struct Case { const char* what; bool creation; double from, to; std::vector<uint32_t> expected; };
    // In the last case the modification dates are day + 10, 9, 8 and 7. The range from 9 to 10
    // therefore takes the first two objects, each lying on a bound.
    const Case cases[] = {
        {"one instant", true, day + 0.25, day + 0.25, {l[1]}},
        {"both ends", true, day, day + 0.5, {l[0], l[1], l[2]}},
        {"preview never", true, day, day + 2, {l[0], l[1], l[2]}},
        {"modification", false, day + 9, day + 10, {l[0], l[1]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectObjects({c.creation, c.from, c.to, true});
        EXPECT_EQ(Selected(), c.expected);
    }
    // The objects of selected symbols only: with none selected, nothing.
    SelectObjects({true, day, day + 2, false});
    EXPECT_TRUE(Selected().empty());
}

TEST_F(Searches, ByDateSettingsRoundTripWithTheirDefaults)
{
    using namespace SelectObjectsbyDate;
    const double now = 46000.75;
    // Empty stored settings give the defaults: from the start of the current day, here 46000.0, up
    // to the present moment.
    const TSettings fresh = LoadSettings(QString(), now);
    EXPECT_TRUE(fresh.CreationDate);
    EXPECT_TRUE(fresh.AllObjects);
    EXPECT_EQ(fresh.From, 46000.0);
    EXPECT_EQ(fresh.To, now);
    // Both flags are the opposite of their defaults, so a field that was not read back would show.
    const TSettings s{false, 45000.125, 45001.5, false};
    SaveSettings(*Kmd, s);
    QString stored;
    Kmd->LoadPString(stored, RecType);
    // The record begins with a tab, so its first field is empty. The dates have ten decimals and a
    // point; 0.125 and 0.5 are exact, so they read back without loss.
    EXPECT_EQ(stored, QStringLiteral("\tc0\tf45000.1250000000\tt45001.5000000000\ta0"));
    const TSettings back = LoadSettings(stored, now);
    EXPECT_EQ(back.CreationDate, s.CreationDate);
    EXPECT_EQ(back.From, s.From);
    EXPECT_EQ(back.To, s.To);
    EXPECT_EQ(back.AllObjects, s.AllObjects);
    // A range must not run backwards, but a single instant is valid, in line with the inclusive
    // bounds.
    EXPECT_FALSE(IsRangeValid({true, 2, 1, true}));
    EXPECT_TRUE(IsRangeValid({true, 2, 2, true}));
}

TEST_F(Searches, LastModifiedTakesAHundredAndTheirTies)
{
    struct Case { const char* what; int objects, ties; uint32_t expected; };
    // In the second case the hundredth newest object is one of 150 sharing a stamp, so all 150 are
    // taken. In the third all stamps differ, and the limit gives exactly 100.
    const Case cases[] = {
        {"fewer than a hundred", 40, 0, 40},
        {"150 share the newest stamp", 500, 150, 150},
        {"ties of the hundredth", 300, 0, 100},
    };
    int sorted = -1;
    Selection::Hooks().SortSelectedObjectTable = [&](int column) { sorted = column; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeselectAllObjects();
        // The objects of the previous case stay as deleted entries, which no search takes.
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            if (Kmd->Entry(l)->IsLive())
                Kmd->DeleteObject(l);
        // New objects are numbered after the deleted ones, so the expected indices are counted
        // from here.
        const uint32_t base = Kmd->nIndex;
        {
            TKmd::TObjectBatch batch(*Kmd);
            for (int k = 0; k < c.objects; ++k) {
                LMain.Init(-1, otPoint, 0, 0);
                LMain.AddPoint({k * 256, 0});
                // The tied objects come first and are newer than the rest: 46000 + 499 * 0.001
                // stays below 47000. The date is set in LMain before appending, so no second save
                // is needed.
                SetModified(LMain, k < c.ties ? 47000.0 : 46000.0 + k * 0.001);
                ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
            }
        }
        // Reset in each pass, so a sort left over from the previous case cannot satisfy the check.
        sorted = -1;
        EXPECT_EQ(SelectObjectsbyDate::SelectLastModified(), c.expected);
        // Column 6 holds the modification date, which sorts with the newest first.
        EXPECT_EQ(sorted, 6);
        if (c.ties > 0) {
            const std::vector<uint32_t> s = Selected();
            // The tied objects were added first, so with 150 ties the selection runs from base + 1
            // to base + 150.
            EXPECT_EQ(s.front(), base + 1);
            EXPECT_EQ(s.back(), base + uint32_t(c.ties));
        }
    }
}

TEST_F(Searches, EscapeClearsTheSelectionInEverySearch)
{
    // Enough objects for the searches that look for Escape every 1,000 entries; pairs of copies.
    {
        TKmd::TObjectBatch batch(*Kmd);
        // The integer division places two points at each position, giving 1,050 pairs, so the
        // search for duplicates has something to select too.
        for (int k = 0; k < 2100; ++k)
            AddObject(-1, otPoint, {{double(k / 2), 0}});
    }
    QObject receiver;
    struct Case { const char* what; std::function<void()> run; };
    const Case cases[] = {
        {"by property", [] { SelectByProperties::SelectObjects({SelectByProperties::pVertices,
                                                                SelectByProperties::opEqual, 1,
                                                                SelectByProperties::smAllObjects, QString()}); }},
        {"by symbol", [] { BySymbol::SelectObjects(BySymbol::scUnsymbolized, QString()); }},
        {"duplicates", [] { SelectDuplicateObjects::Command(false); }},
        {"by date", [] { SelectObjectsbyDate::SelectObjects({true, 0, 1e9, true}); }},
        {"last modified", [] { SelectObjectsbyDate::SelectLastModified(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.run();
        // Without this check, an empty selection after Escape could just mean that the search
        // finds nothing on this map.
        EXPECT_GT(SelectedObjectCount, 0u);   // without Escape the search selects
        // A new abort watch looks at the input at its first poll.
        QCoreApplication::postEvent(&receiver, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        c.run();
        EXPECT_EQ(SelectedObjectCount, 0u);
        EXPECT_TRUE(Selected().empty());
        // The key held back during the search arrives afterwards; let it go by.
        QCoreApplication::processEvents();
        // The flag stays set after an abort. Clearing it lets the first run of the next case go
        // through to the end.
        UserAbort = false;
    }
}

}
