#include <gtest/gtest.h>

#include "SymbolBuilder.h"
#include "languages/Strings.h"
#include "document/KmdFile.h"

using namespace SymTest;

namespace {

// A document with colours of known groups and the symbols given.
class QueryDoc : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddColour(doc.Colours, "Black", 1, 0, 0, 0, 100);
        AddColour(doc.Colours, "Blue", 2, 100, 0, 0, 0);
        AddColour(doc.Colours, "Yellow", 3, 0, 0, 100, 0);
        AddColour(doc.Colours, "Brown", 4, 0, 0, 100, 20);
    }
    PBaseSym Add(const QByteArray& bytes)
    {
        PBaseSym sm = Make(bytes);
        doc.Symbols.SymList.Add(sm);
        doc.Symbols.BuildSymTable();
        return sm;
    }
    FakeDocument doc;
    CurrentDocument current{doc};
};

} // namespace

TEST_F(QueryDoc, PointElementCounts)
{
    auto* ps = static_cast<PPointSym>(Add(PointSymbol(101000, {
        {seDot, 1, 0, 40, {{0, 0}}},
        {seArea, 2, 0, 0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {seDot, 3, 0, 60, {{5, 5}}},
    })));
    EXPECT_EQ(ps->DotSymbolEltCount(), 2);
    EXPECT_EQ(ps->AreaSymbolEltCount(), 1);
    EXPECT_EQ(ps->GetSymbolEltCount(), 3);
    EXPECT_EQ(ps->GetSymbolEltsMaxVertexCount(), 4);
    EXPECT_TRUE(ps->HasSymbolEltColorGroup(cgBlue));
    EXPECT_FALSE(ps->HasSymbolEltColorGroup(cgBrown));
    EXPECT_EQ(ps->CircleSymbolSize(false), 0);      // no circle
}

TEST_F(QueryDoc, QueriesAnswerFromTheCurrentDocumentsRecord)
{
    Add(PointSymbol(102000, {{seCircle, 1, 20, 100, {{0, 0}}}}));
    // An editor copy with other elements: the document's record answers.
    PBaseSym copy = Make(PointSymbol(102000, {}));
    auto* ps = static_cast<PPointSym>(copy);
    EXPECT_EQ(ps->CircleSymbolEltCount(), 1);
    EXPECT_EQ(ps->CircleSymbolSize(false), 100 * 256);
    EXPECT_EQ(ps->CircleSymbolSize(true), 120 * 256);
    // Not in the document: the empty answer.
    ps->SymNum = 999000;
    EXPECT_EQ(ps->CircleSymbolEltCount(), 0);
    FreeSym(copy);
}

TEST_F(QueryDoc, LineGroupsCombineOnlyGroupsInUse)
{
    auto* ls = static_cast<PLineSym>(Add(LineSymbol(103000, 1, 30, {
        {{seCircle, 2, 10, 50, {{0, 0}}}},          // primary
        {}, {}, {},
        {{seDot, 4, 0, 50, {{0, 0}}}},              // end
    }, 1, 1)));
    EXPECT_TRUE(ls->HasSymbolEltType(seCircle));
    EXPECT_TRUE(ls->HasSymbolEltType(seDot));
    EXPECT_EQ(ls->GetPrimarySymColorNum(), 2);
    EXPECT_EQ(ls->GetPrimarySymbolEltsCount(), 1);
    EXPECT_EQ(ls->GetSymbolEltColorGroup(), cgBrown);   // end group's colour wins
    EXPECT_EQ(ls->GetMainLineColorGroup(), cgBlack);
    ls->UseSymbolFlags = 0;
    EXPECT_FALSE(ls->HasSymbolEltType(seDot));
    EXPECT_EQ(ls->GetSymbolEltColorGroup(), cgBlue);
    ls->nPrimSym = 0;
    EXPECT_EQ(ls->GetPrimarySymColorNum(), -1);
    EXPECT_EQ(ls->GetSymbolEltColorGroup(), cgUndefined);
}

TEST_F(QueryDoc, AreaColourPositionsAndBorder)
{
    Add(LineSymbol(201000, 1, 30));
    RecordBytes r(3, 832);
    r.Number(202000).I32(796, 201000).I16(800, 3).U8(814, 1).U8(815, 1).U8(816, 1).I16(26, 2).I16(28, 3).I16(30, 2);
    r.U16(830, uint16_t(r.AppendElements({{seDot, 2, 0, 70, {{0, 0}}}})));
    auto* as = static_cast<PAreaSym>(Add(r.Finish()));
    EXPECT_EQ(as->GetFillColorGroup(), cgYellow);
    EXPECT_EQ(as->GetFirstStructColor(), 2);        // fill on, no usable hatch: entry 1
    EXPECT_EQ(as->GetStructColorGroup(), cgBlue);
    EXPECT_EQ(as->GetStructDotDiameter(), 70);
    EXPECT_TRUE(as->IsBorderSolidMainLine());
    ASSERT_NE(as->GetBorderSym(), nullptr);
    EXPECT_EQ(as->GetBorderSym()->SymNum, 201000);
    as->BorderSym = 999000;
    EXPECT_EQ(as->GetBorderSym(), UnknownSymbol());
    EXPECT_FALSE(as->IsBorderSolidMainLine());
}

TEST_F(QueryDoc, IteratorChangesElements)
{
    PBaseSym sm = Add(PointSymbol(104000, {{seCircle, 1, 20, 100, {{0, 0}}}, {seLine, 1, 5, 0, {{0, 0}, {1, 1}}}}));
    TOSym w;
    ASSERT_TRUE(w.FirstSymEltFromPointSymbol(sm, -1));
    EXPECT_FALSE(w.FirstSymEltFromPointSymbol(sm, 3));   // more data than allowed
    ASSERT_TRUE(w.FirstSymEltFromPointSymbol(sm, -1));
    w.ChangeSymbolElementsType(seLine, seArea);
    EXPECT_FALSE(w.HasSymbolElementType(seArea));        // only circles change
    w.ChangeSymbolElementsType(seCircle, seDot);
    w.FirstSymElt();
    ASSERT_TRUE(w.NextSymElt());
    EXPECT_EQ(w.SymElt->stType, seDot);
    EXPECT_EQ(w.SymElt->stDiameter, 120);
    w.ChangeSymbolElementsColor(3);
    EXPECT_TRUE(w.ColorUsedInSymbolElements(3));
    std::vector<int> colours;
    w.GetSymbolElementsColorNumList(colours);
    EXPECT_EQ(colours, std::vector<int>{3});
}

TEST(SymbolWalk, NeverReadsPastTheDeclaredLengthOrTheRecord)
{
    struct Case { const char* what; QByteArray bytes; int elements; };
    // The second element claims 50 coordinates in a record that holds one.
    RecordBytes lying(1, 800);
    lying.U16(796, uint16_t(lying.AppendElements({{seDot, 1, 0, 10, {{0, 0}}}, {seLine, 1, 5, 0, {{1, 1}}, 50}})));
    // DataSize larger than the bytes: the record is refused for walking.
    RecordBytes tooLong(1, 800);
    tooLong.AppendElements({{seDot, 1, 0, 10, {{0, 0}}}});
    tooLong.U16(796, 40);
    // A negative count must not walk backwards.
    RecordBytes negative(1, 800);
    negative.U16(796, uint16_t(negative.AppendElements({{seDot, 1, 0, 10, {{0, 0}}, -3}})));
    // Declared length shorter than the bytes: the walk stops at the length.
    RecordBytes shortDecl(1, 800);
    shortDecl.AppendElements({{seDot, 1, 0, 10, {{0, 0}}}, {seDot, 1, 0, 10, {{0, 0}}}});
    shortDecl.U16(796, 3);
    const Case cases[] = {
        {"lying count", lying.Finish(), 2},
        {"data past Size", tooLong.Finish(), 0},
        {"negative count", negative.Finish(), 0},
        {"declared length", shortDecl.Finish(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken as it is, past the checks of outside records.
        PBaseSym sm = CopySym(reinterpret_cast<const TBaseSym*>(c.bytes.constData()));
        TOSym w;
        int n = 0;
        if (w.FirstSymEltFromPointSymbol(sm, -1))
            while (w.NextSymElt() && n < 100) {
                ++n;
                if (n == 2) {
                    EXPECT_FALSE(w.CurrentEltFits());
                }
            }
        EXPECT_EQ(n, c.elements);
        FreeSym(sm);
    }
}

TEST(ObjectsWithoutSymbols, UnknownSymbolCarriesTheInterfaceString)
{
    EXPECT_EQ(UnknownSymbol()->GetDescription(), s_UnknownSymbol.left(64));
}

// Looked up often and in any order, a number finds the list's record as the
// list stands, after changes with and without a new table.
TEST_F(QueryDoc, LookupsByNumberFollowTheList)
{
    TSymbols& s = doc.Symbols;
    const int count = 1500;   // more numbers than places to remember them
    for (int i = 1; i <= count; ++i)
        s.SymList.Add(Make(LineSymbol(i * 1000, 1, 10)));
    s.BuildSymTable();
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < count; ++i) {
            const int n = (i * 7919) % count + 1;
            ASSERT_EQ(s.FindSymbol(n * 1000), s.SymList.GetSym(n - 1)) << n;
        }
    EXPECT_EQ(s.FindSymbol(count * 1000 + 1000), nullptr);

    // A number changed in the list and not yet in the table is found nowhere.
    s.SymList.GetSym(5)->SymNum = 999999000;
    EXPECT_EQ(s.FindSymbol(6000), nullptr);
    EXPECT_EQ(s.FindSymbol(999999000), nullptr);
    s.BuildSymTable();
    EXPECT_EQ(s.FindSymbol(999999000), s.SymList.GetSym(5));
    EXPECT_EQ(s.FindSymbol(6000), nullptr);

    // A second record of a number: the first in the list wins.
    EXPECT_EQ(s.FindSymbol(3000), s.SymList.GetSym(2));
    s.SymList.Insert(0, Make(LineSymbol(3000, 1, 10)));
    s.BuildSymTable();
    EXPECT_EQ(s.FindSymbol(3000), s.SymList.GetSym(0));
    EXPECT_EQ(s.FindSymbol(4000), s.SymList.GetSym(4));
    s.SymTable.Clear();
    EXPECT_EQ(s.FindSymbol(4000), nullptr);
}

// A pass's kept answers are the table's, and are asked again once the list
// or the table changed.
TEST_F(QueryDoc, KeptLookupsAnswerAsTheTable)
{
    TSymbols& s = doc.Symbols;
    const int count = 1500;   // past the first size of the kept answers
    for (int i = 1; i <= count; ++i)
        s.SymList.Add(Make(LineSymbol(i * 1000, 1, 10)));
    s.BuildSymTable();
    TSymbolLookups kept(s);
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i <= count; ++i) {
            const int n = (i * 7919) % (count + 1) + 1;   // one number the list lacks
            ASSERT_EQ(kept.Find(n * 1000), s.FindSymbol(n * 1000)) << n;
        }

    // Renumbered and saved: the list says so.
    s.SymList.GetSym(5)->SymNum = 999999000;
    s.SymList.MarkChanged();
    s.BuildSymTable();
    EXPECT_EQ(kept.Find(999999000), s.SymList.GetSym(5));
    EXPECT_EQ(kept.Find(6000), nullptr);
    // A new first record of a number, then a table made anew.
    EXPECT_EQ(kept.Find(3000), s.SymList.GetSym(2));
    s.SymList.Insert(0, Make(LineSymbol(3000, 1, 10)));
    s.BuildSymTable();
    EXPECT_EQ(kept.Find(3000), s.SymList.GetSym(0));
    // The table emptied.
    EXPECT_EQ(kept.Find(4000), s.SymList.GetSym(4));
    s.SymTable.Clear();
    EXPECT_EQ(kept.Find(4000), nullptr);
}

TEST_F(QueryDoc, ObjectIndexEntries)
{
    Add(LineSymbol(201000, 1, 30));
    RecordBytes area(3, 832);
    area.Number(202000).I32(796, 201000).U8(814, 1).U8(815, 1).I16(800, 3).I16(26, 1).I16(28, 3);
    Add(area.Finish());
    RecordBytes dbl(2, 872);
    dbl.Number(203000).U16(822, 1).I16(834, 20).I16(828, 2).I16(854, 4).I16(26, 2).I16(28, 2).I16(30, 4);
    Add(dbl.Finish());
    Add(TextSymbol(204000, "Arial", 100, 1));

    struct Case { int32_t sym; uint8_t objType; bool unknown, invalid; TColorGroupArray groups; };
    const Case cases[] = {
        {202000, otArea, false, false, {cgYellow, cgBlack}},        // fill, then the border's main line
        {203000, otLine, false, false, {cgBlue}},                   // framing colour left out
        {204000, otFormattedText, false, false, {}},
        {201000, otPoint, false, true, {}},
        {999000, otPoint, true, false, {}},
        {symGraphicObject, otLine, false, false, {cgBrown}},
        {symImageObject, otRectangle, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sym);
        TObjectIndex e;
        e.Sym = c.sym;
        e.ObjType = c.objType;
        e.Color = 4;
        EXPECT_EQ(e.HasUnknownSymbol(), c.unknown);
        EXPECT_EQ(e.HasInvalidSymbolType(), c.invalid);
        TColorGroupArray groups{cgWhite};
        e.GetColorGroupList(groups);
        EXPECT_EQ(groups, c.groups);
    }
    TObjectIndex e;
    e.ObjType = 5;
    EXPECT_EQ(e.GetObjectType(), s_TextObject);
    e.ObjType = 11;
    EXPECT_EQ(e.GetObjectType(), s_InvalidObjectType);
    e.SetEncrypted(true);
    EXPECT_TRUE(e.IsEncrypted());
    e.ViewType = 3;
    EXPECT_TRUE(e.IsPreviewObject());
    EXPECT_TRUE(e.IsUnmodifiedPreviewObject());
}
