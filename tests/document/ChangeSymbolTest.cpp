// Giving objects another symbol: which object types take which symbol types,
// how one object changes for its new symbol, and the runs over the selection
// and over all objects of a symbol or an imported layer.
#include <gtest/gtest.h>

#include "document/ChangeSymbolSelectedObjects.h"
#include "document/ChangeSymbols.h"
#include "document/CheckFixture.h"
#include "document/LongWork.h"
#include "document/Undo.h"
#include "symbols/Symbols.h"

namespace {

using CheckTest::Mm;
using CheckTest::TVertex;

class ChangeSymbol : public CheckTest::TCheckFixture {
protected:
    // The hooks of a test refer to its local variables, which are gone by now, so they are cleared
    // before the base class takes the map down.
    void TearDown() override
    {
        LongWork::Hooks() = {};
        HitHoleIndex = 0;
        TCheckFixture::TearDown();
    }
    // Numbers are given in whole units, so 101 becomes symbol 101000. The record is fetched again
    // after appending, so that the caller gets the one the map looks up; the cast is needed
    // because the lookup hands it out as const.
    TBaseSym& Symbol(uint8_t otp, int32_t n)
    {
        PBaseSym s = NewSymbolRecord(otp);
        s->SymNum = n * 1000;
        Symbols::CheckSymbol(s);
        EXPECT_EQ(Symbols::AppendSymbol(Kmd, s), n * 1000);
        const TBaseSym* record = nullptr;
        EXPECT_TRUE(Kmd->GetSymInfo(n * 1000, record));
        return *const_cast<TBaseSym*>(record);
    }
    // Reads into an object of its own and leaves LMain as it is.
    TZelkObject Stored(uint32_t l)
    {
        TZelkObject o;
        EXPECT_TRUE(Kmd->GetObject(l, o, false));
        return o;
    }
    // GetObjectIndex loads the entry into the shared MainObjectIndex, where the layer is set, and
    // SaveObjectIndex writes it back; nothing may load another entry in between. The index is
    // returned so that the call can wrap the one that adds the object.
    uint32_t WithImportLayer(uint32_t l, const QString& layer)
    {
        EXPECT_TRUE(Kmd->GetObjectIndex(l, false));
        MainObjectIndex.ImpLayer = int16_t(GetImpLayerNumber(layer, true));
        EXPECT_TRUE(Kmd->SaveObjectIndex(l));
        return l;
    }
};

TEST_F(ChangeSymbol, ObjectTypesTakeTheSymbolTypesOfTheTable)
{
    // Rows: object type; columns: symbol types 1..7 that it may take.
    struct Row {
        uint8_t otp;
        const char* takes;   // one character per symbol type 1..7
    };
    // Position t - 1 stands for symbol type t: "0110010" for a line means that it takes types 2, 3
    // and 6. Nothing is selected while the table is checked, so the rule on the number of
    // coordinates below does not come in yet.
    const Row rows[] = {
        {otPoint, "1000000"},           {otLine, "0110010"},   {otArea, "0110010"},
        {otUnformattedText, "0001010"}, {otFormattedText, "0001010"}, {otLineText, "0111010"},
        {otRectangle, "0110001"},       {otCircle, "0000000"}, {otDot, "0000000"},
    };
    for (const Row& r : rows)
        for (uint8_t t = 1; t <= 7; ++t)
            EXPECT_EQ(ChangeSymbolSelectedObjects::IsChangeAllowed(r.otp, t), r.takes[t - 1] == '1')
                << int(r.otp) << " <- " << int(t);

    // An area whose hole is selected takes nothing.
    HitHoleIndex = 5;
    EXPECT_FALSE(ChangeSymbolSelectedObjects::IsChangeAllowed(otArea, otLine));
    // Back to zero, or the hole would still count in the checks that follow.
    HitHoleIndex = 0;

    // A single selected line takes an area symbol only with 3 coordinates or more.
    const uint32_t shortLine = AddObject(-2, otLine, {{0, 0}, {10, 0}});
    const uint32_t longLine = AddObject(-2, otLine, {{0, 0}, {10, 0}, {10, 10}});
    ObjectIteration::SelectSingleObject(shortLine);
    // The check is given the two types only, so the object itself has to be in LMain, where Read
    // puts it.
    Read(shortLine);
    EXPECT_FALSE(ChangeSymbolSelectedObjects::IsChangeAllowed(otLine, otArea));
    ObjectIteration::SelectSingleObject(longLine);
    Read(longLine);
    EXPECT_TRUE(ChangeSymbolSelectedObjects::IsChangeAllowed(otLine, otArea));
    // Among several, the run decides object by object.
    ObjectIteration::ToggleObjectSelection(shortLine);
    // LMain now holds the line with two coordinates, yet the answer is yes because two objects are
    // selected.
    Read(shortLine);
    EXPECT_TRUE(ChangeSymbolSelectedObjects::IsChangeAllowed(otLine, otArea));
}

TEST_F(ChangeSymbol, OneObjectChangesForItsNewSymbol)
{
    TBaseSym& line = Symbol(stLineSym, 101);
    TBaseSym& area = Symbol(stAreaSym, 102);
    TBaseSym& text = Symbol(stTextSym, 103);
    TBaseSym& lineText = Symbol(stLineTextSym, 104);

    struct Case {
        const char* what;
        uint8_t otp;
        std::vector<TPoint> points;
        const TBaseSym* target;
        bool saved;
        uint8_t otpAfter;
        uint32_t itemsAfter;
        // In tenths of a degree, counted from east: westward is 1800 and northward 900.
        int16_t angAfter;
    };
    // Both have two coordinates, the fewest that give a direction.
    const std::vector<TPoint> westward{At(0, 0), At(-10, 0)}, northward{At(0, 0), At(0, 10)};
    std::vector<TPoint> longText;
    for (int i = 0; i < 7; ++i)
        longText.push_back(At(i, 0));
    // A text without formatting has five coordinates, its anchor and the four corners of its box,
    // so line texts of two and of seven coordinates both end with five.
    const Case cases[] = {
        {"line text westward as text", otLineText, westward, &text, true, otUnformattedText, 5, 1800},
        {"line text northward as text", otLineText, northward, &text, true, otUnformattedText, 5, 900},
        {"a long line text keeps five coordinates", otLineText, longText, &text, true, otUnformattedText, 5, 0},
        {"line as line text", otLine, westward, &lineText, true, otLineText, 2, 0},
        {"two-coordinate line never an area", otLine, westward, &area, false, otLine, 2, 0},
        {"three-coordinate line becomes an area", otLine, {At(0, 0), At(1, 0), At(1, 1)}, &area, true, otArea, 3, 0},
        {"formatted text stays formatted", otFormattedText, {At(0, 0), At(1, 0), At(1, 1), At(0, 1), At(0, 0)},
         &text, true, otFormattedText, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LMain.Init(-1, c.otp, 0, 0);
        for (const TPoint& p : c.points)
            LMain.AddPoint(p);
        LMain.Text = QStringLiteral("abc");
        // The result tells whether the object is to be saved. A refused one must keep its type and
        // its coordinates.
        EXPECT_EQ(ChangeSymbolSelectedObjects::ChangeMain(LMain, *c.target), c.saved);
        EXPECT_EQ(LMain.Otp, c.otpAfter);
        EXPECT_EQ(LMain.nItem, c.itemsAfter);
        EXPECT_EQ(LMain.Ang, c.angAfter);
        // Each object starts with the text "abc", also the plain line, which shows that a line
        // turned into a line text gets a text of its own.
        if (c.target == &lineText && c.otp == otLine) {
            EXPECT_EQ(LMain.Text, QStringLiteral("LTEXT"));
        }
        if (c.saved) {
            EXPECT_EQ(LMain.Sym, c.target->SymNum);
        }
    }

    // An area with a hole given a line symbol keeps its outer ring only.
    LMain.Init(-1, otArea, 0, 0);
    for (const TPoint& p : {At(0, 0), At(10, 0), At(10, 10), At(0, 0)})
        LMain.AddPoint(p);
    // HoleFlag in y marks the first coordinate of a hole; the coordinates after it belong to the
    // same hole. The area thus has 4 + 4 coordinates, of which the first 4 must remain.
    LMain.AddPoint({At(2, 2).x, At(2, 2).y | HoleFlag});
    for (const TPoint& p : {At(4, 2), At(4, 4), At(2, 2)})
        LMain.AddPoint(p);
    ASSERT_TRUE(ChangeSymbolSelectedObjects::ChangeMain(LMain, line));
    EXPECT_EQ(LMain.Otp, otLine);
    EXPECT_EQ(LMain.nItem, 4u);

    // A text runs as a line text from its anchor along the baseline of its box.
    LMain.Init(-1, otUnformattedText, 0, 0);
    // The anchor, then the four corners of the box from the lower left.
    for (const TPoint& p : {At(5, 5), At(4, 5), At(9, 5), At(9, 7), At(4, 7)})
        LMain.AddPoint(p);
    // Copied before the change, which overwrites the coordinates.
    const TPoint first = LMain.Poly[0], second = LMain.Poly[1], third = LMain.Poly[2];
    ASSERT_TRUE(ChangeSymbolSelectedObjects::ChangeMain(LMain, lineText));
    EXPECT_EQ(LMain.Otp, otLineText);
    ASSERT_EQ(LMain.nItem, 2u);
    // The end is the anchor plus the lower edge of the box: 5 + 9 - 4 = 10 and 5 + 5 - 5 = 5, so
    // the line runs from (5, 5) to (10, 5) mm.
    EXPECT_EQ(LMain.Poly[1].x, first.x + third.x - second.x);
    EXPECT_EQ(LMain.Poly[1].y, first.y + third.y - second.y);

    // A rectangle becomes its outline.
    LMain.Init(-1, otRectangle, 0, 0);
    for (const TPoint& p : {At(0, 0), At(10, 0), At(10, 5), At(0, 5)})
        LMain.AddPoint(p);
    ASSERT_TRUE(ChangeSymbolSelectedObjects::ChangeMain(LMain, area));
    EXPECT_EQ(LMain.Otp, otArea);
    // A lower bound only: the four corners are needed, and the outline may have more coordinates
    // than that.
    EXPECT_GE(LMain.nItem, 4u);
}

TEST_F(ChangeSymbol, EscapeStopsTheRunOverTheSelectionWithRecordingBackOn)
{
    TBaseSym& line = Symbol(stLineSym, 101);
    Symbol(stLineSym, 102);
    std::vector<uint32_t> objects;
    for (int i = 0; i < 200; ++i)
        objects.push_back(AddObject(102000, otLine, {{0, double(i)}, {10, double(i)}}));
    for (const uint32_t l : objects)
        ObjectIteration::ToggleObjectSelection(l);
    int changedSoFar = 0;
    // Progress notes how far the run has come, and TestAbort raises UserAbort once that is 50, as
    // the Escape key would. The fixture sets UserAbort back to false in its Restore.
    LongWork::Hooks().Progress = [&](int counter, int) { changedSoFar = counter; };
    LongWork::Hooks().TestAbort = [&] {
        if (changedSoFar >= 50)
            UserAbort = true;
    };
    const auto r = ChangeSymbolSelectedObjects::ChangeSelected(line);
    EXPECT_TRUE(r.Aborted);
    // The objects changed before the stop stay changed: 50 of 200.
    EXPECT_EQ(r.Changed, 50u);
    // Must hold on the aborted path too, or later commands could not be undone.
    EXPECT_TRUE(Undo::UndoEnabled);
    int changed = 0;
    // Counts the stored objects themselves, so the reported number is checked against the map.
    for (const uint32_t l : objects)
        changed += Stored(l).Sym == 101000;
    EXPECT_EQ(changed, 50);
}

TEST_F(ChangeSymbol, AllObjectsOfASymbolOrOfAnImportedLayer)
{
    Symbol(stLineSym, 101);
    Symbol(stLineSym, 102);
    Symbol(stAreaSym, 103);
    // Three coordinates each, the fewest with which a line may become an area.
    auto add = [this](int32_t sym, uint8_t otp = otLine) {
        return AddObject(sym, otp, {{0, 0}, {10, 0}, {10, 10}});
    };
    const uint32_t a = add(101000), b = add(101000), other = add(102000), point = add(101000, otPoint);
    // A hidden object changes like a visible one.
    ASSERT_TRUE(Kmd->GetObjectIndex(b, false));
    MainObjectIndex.Status = isHidden;
    ASSERT_TRUE(Kmd->SaveObjectIndex(b));
    const uint32_t undefined = add(-1);
    const uint32_t inLayer[] = {WithImportLayer(add(-1), "roads"), WithImportLayer(add(symImageObject), "roads"),
                                WithImportLayer(add(symLayoutObject), "roads")};
    const uint32_t graphicInLayer = WithImportLayer(add(symGraphicObject), "roads");
    const uint32_t symbolInLayer = WithImportLayer(add(102000), "roads");
    const uint32_t otherLayer = WithImportLayer(add(-1), "rivers");

    ObjectIteration::SelectSingleObject(a);
    auto r = ChangeSymbols::ChangeSymbols({101000, QString(), 103000});
    // Three objects have symbol 101000, but one is a point, so two change.
    EXPECT_EQ(r.Changed, 2u);
    EXPECT_EQ(Stored(a).Sym, 103000);
    EXPECT_EQ(Stored(a).Otp, otArea);
    EXPECT_EQ(Stored(b).Sym, 103000);
    EXPECT_EQ(Stored(point).Sym, 101000);   // a point never takes an area symbol
    EXPECT_EQ(Stored(other).Sym, 102000);
    // The run also clears the selection made just before it.
    EXPECT_EQ(SelectedObjectCount, 0u);

    // By layer: undefined, image and layout objects of it, never graphic ones or symbolled ones.
    r = ChangeSymbols::ChangeSymbols({0, QStringLiteral("roads"), 102000});
    // Five objects lie in "roads". The one with symbol 102000 already has the target symbol, so it
    // is this count that shows it was passed over.
    EXPECT_EQ(r.Changed, 3u);
    for (const uint32_t l : inLayer)
        EXPECT_EQ(Stored(l).Sym, 102000) << l;
    EXPECT_EQ(Stored(graphicInLayer).Sym, symGraphicObject);
    EXPECT_EQ(Stored(undefined).Sym, -1);
    EXPECT_EQ(Stored(otherLayer).Sym, -1);

    // By the undefined symbol: every object without one, whatever its layer.
    r = ChangeSymbols::ChangeSymbols({-1, QString(), 101000});
    // The run by layer has already given a symbol to the undefined object in "roads", which leaves
    // two.
    EXPECT_EQ(r.Changed, 2u);
    EXPECT_EQ(Stored(undefined).Sym, 101000);
    EXPECT_EQ(Stored(otherLayer).Sym, 101000);
    EXPECT_EQ(Stored(symbolInLayer).Sym, 102000);
    EXPECT_EQ(Stored(graphicInLayer).Sym, symGraphicObject);
}

}
