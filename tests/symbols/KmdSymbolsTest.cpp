#include <gtest/gtest.h>

#include "SymbolBuilder.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "symbols/Colors.h"
#include "support/TestSupport.h"
#include "symbols/Symbols.h"

using namespace SymTest;
using namespace Symbols;

namespace {

TKmd* OpenMap(const QString& fileName)
{
    TKmd* kmd = nullptr;
    EXPECT_TRUE(OpenKmd(fileName, fileName, false, false, kmd, true));
    return kmd;
}

int32_t AppendChecked(TKmd* kmd, const QByteArray& bytes)
{
    PBaseSym sm = Make(bytes);
    CheckSymbol(sm);
    return AppendSymbol(kmd, sm);
}

} // namespace

TEST(KmdSymbols, EveryTypeIsSavedAndReopenedByteForByte)
{
    ZelkTest::TTempFolder folder;
    const QString name = folder.File("symbols.kmd");
    ASSERT_TRUE(WriteNewMapFile(name, false));
    TKmd* kmd = OpenMap(name);
    ASSERT_NE(kmd, nullptr);
    SetCurrentKmd(kmd);
    EXPECT_EQ(CurrentSymbolHost(), kmd);

    ASSERT_NE(AppendChecked(kmd, PointSymbol(101000, {{seCircle, 1, 20, 100, {{0, 0}}}})), 0);
    ASSERT_NE(AppendChecked(kmd, LineSymbol(102000, 3, 35, {{{seDot, 4, 0, 50, {{0, 0}}}}})), 0);
    RecordBytes area(3, 832);
    area.Number(103000).I32(796, 102000).U8(814, 1).U8(815, 1).I16(800, 6).U8(816, 1);
    area.U16(830, uint16_t(area.AppendElements({{seDot, 7, 0, 30, {{0, 0}}}})));
    ASSERT_NE(AppendChecked(kmd, area.Finish()), 0);
    ASSERT_NE(AppendChecked(kmd, TextSymbol(104000, "Times New Roman", 120, 1)), 0);
    RecordBytes multi(5, 1036);
    multi.Number(105000).ShortString(796, "Courier New").I16(830, 80);
    ASSERT_NE(AppendChecked(kmd, multi.Finish()), 0);
    ASSERT_NE(AppendChecked(kmd, LineTextSymbol(106000, 100, 2)), 0);
    ASSERT_NE(AppendChecked(kmd, RectSymbol(107000, 3, 25)), 0);
    // 300 more: a second index block.
    for (int i = 0; i < 300; ++i)
        ASSERT_NE(AppendChecked(kmd, PointSymbol(200000 + 1000 * i, {})), 0);
    TSymList& list = kmd->Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i) {
        CopyBorderLineInfoToAreaSymbol(kmd, list.GetSym(i));
        kmd->Symbols->oldSymSize = list.GetSym(i)->Size;
        ASSERT_TRUE(SaveSymbol(kmd, i, true));
    }
    EXPECT_TRUE(kmd->FileChanged);

    // The work file as a map file of its own, opened afresh.
    const QString copy = folder.File("copy.kmd");
    kmd->FlushWork();
    ASSERT_TRUE(kmd->WorkFile.CopyTo(copy));
    TKmd* reopened = OpenMap(copy);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->Symbols->SymList.Count(), list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(SymToBytes(reopened->Symbols->SymList.GetSym(i)), SymToBytes(list.GetSym(i)));
    }
    const TBaseSym* found = nullptr;
    EXPECT_TRUE(reopened->GetSymInfo(106000, found));
    EXPECT_EQ(found->Otp, stLineTextSym);

    SetCurrentKmd(nullptr);
    ReleaseMap(reopened);
    ReleaseMap(kmd);
}

TEST(KmdSymbols, ObjectsMarkTheirSymbolsAndTakeNewColours)
{
    ZelkTest::TTempFolder folder;
    const QString name = folder.File("objects.kmd");
    ASSERT_TRUE(WriteNewMapFile(name, false));
    TKmd* kmd = OpenMap(name);
    ASSERT_NE(kmd, nullptr);
    SetCurrentKmd(kmd);
    ASSERT_NE(AppendChecked(kmd, PointSymbol(101000, {{seDot, 1, 0, 50, {{0, 0}}}})), 0);
    ASSERT_NE(AppendChecked(kmd, PointSymbol(102000, {})), 0);

    auto appendObject = [&](int32_t sym, uint8_t otp, int32_t col) {
        LMain.Init(sym, otp, 0, 0);
        LMain.Col = col;
        LMain.AddPoint({0, 0});
        LMain.AddPoint({25600, 25600});
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    };
    appendObject(101000, otPoint, 0);
    appendObject(symGraphicObject, otLine, 7);
    appendObject(symGraphicObject, otLine, 8);

    TSymList& list = kmd->Symbols->SymList;
    list.MarkAllUsed();
    EXPECT_TRUE(list.GetSym(0)->IsStatusMarked());
    EXPECT_FALSE(list.GetSym(1)->IsStatusMarked());

    kmd->Colors->ChangeColorNumberInAllGraphicObjects(7, 9);
    TZelkObject obj;
    ASSERT_TRUE(kmd->GetObject(2, obj, false));
    EXPECT_EQ(obj.Col, 9);
    ASSERT_TRUE(kmd->GetObject(3, obj, false));
    EXPECT_EQ(obj.Col, 8);

    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}

// The entry of an object keeps its one colour: the symbol's when it has
// exactly one, a graphic object's own, else -1; reading the object back
// gives it that colour whatever the record held.
TEST(KmdSymbols, AnEntryKeepsTheSingleColourOfItsObject)
{
    ZelkTest::TTempFolder folder;
    const QString name = folder.File("colour.kmd");
    ASSERT_TRUE(WriteNewMapFile(name, false));
    TKmd* kmd = OpenMap(name);
    ASSERT_NE(kmd, nullptr);
    SetCurrentKmd(kmd);
    ASSERT_NE(AppendChecked(kmd, PointSymbol(101000, {{seDot, 4, 0, 50, {{0, 0}}}})), 0);
    ASSERT_NE(AppendChecked(kmd, PointSymbol(102000, {{seDot, 4, 0, 50, {{0, 0}}}, {seDot, 5, 0, 30, {{0, 0}}}})), 0);
    struct Case {
        const char* what;
        int32_t sym;
        uint8_t otp;
        int16_t entry;
        int32_t readBack;
    };
    const Case cases[] = {
        {"symbol of one colour", 101000, otPoint, 4, 4},
        {"symbol of two colours", 102000, otPoint, -1, 77},
        {"missing symbol", 999000, otPoint, -1, 77},
        {"graphic object", symGraphicObject, otLine, 77, 77},
        {"image object", symImageObject, otArea, -1, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LMain.Init(c.sym, c.otp, 0, 0);
        LMain.Col = 77;
        LMain.AddPoint({0, 0});
        LMain.AddPoint({25600, 0});
        LMain.AddPoint({25600, 25600});
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
        const uint32_t l = MainObjectIndex.Index;
        EXPECT_EQ(kmd->Entry(l)->Color, c.entry);
        TZelkObject obj;
        ASSERT_TRUE(kmd->GetObject(l, obj, false));
        EXPECT_EQ(obj.Col, c.readBack);
    }
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}
