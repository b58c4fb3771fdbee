// Loading colours and symbols from another map, on maps built here: colour
// renumbering followed into the symbols, tree groups under free ids,
// identical symbols kept once, replace with a cross-reference table, and a
// translation that leaves the other map as it is.
#include <gtest/gtest.h>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/CrtFile.h"
#include "symbols/LoadColorsAndSymbolsFrom.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/Symbols.h"

using namespace MapLoadColorsAndSymbolsFrom;

namespace {

class LoadFromMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        Target = Open(QStringLiteral("target.kmd"));
        Source = Open(QStringLiteral("source.kmd"));
        SetCurrentKmd(Target);
    }
    void TearDown() override
    {
        CrtFile::CrtSymbolTable.clear();
        SymbolTreeGroupIdMap.clear();
        SetCurrentKmd(nullptr);
        ReleaseMap(Source);
        ReleaseMap(Target);
    }
    TKmd* Open(const QString& file)
    {
        const QString name = Folder.File(file);
        TKmd* kmd = nullptr;
        EXPECT_TRUE(WriteNewMapFile(name, false));
        EXPECT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        return kmd;
    }
    static void Colours(TKmd* kmd, std::initializer_list<int> numbers)
    {
        for (int n : numbers)
            kmd->ColorList.AddNum(MakeColorString(QStringLiteral("C%1").arg(n), n, 0, 0, 0, n, false, 100), 0);
    }
    static void Line(TKmd* kmd, int32_t number, int16_t colour, int group = 0)
    {
        PBaseSym sm = SymTest::Make(SymTest::LineSymbol(number, colour, 10));
        sm->SymbolTreeGroup[0] = uint16_t(group);
        Symbols::CheckSymbol(sm);
        ASSERT_EQ(Symbols::AppendSymbol(kmd, sm), number);
    }
    static void Tree(TKmd* kmd, int first, int last)
    {
        for (int g = first; g <= last; ++g)
            kmd->Symbols->SymTreeList.Add(QStringLiteral("G%1\tg%1\tf1").arg(g));
    }
    const TBaseSym* Sym(TKmd* kmd, int32_t number) { return kmd->Symbols->FindSymbol(number); }

    ZelkTest::TTempFolder Folder;
    TKmd* Target = nullptr;
    TKmd* Source = nullptr;
};

TEST_F(LoadFromMap, AddingRenumbersCollidingColoursAndGroupsAndKeepsIdenticalSymbolsOnce)
{
    Colours(Target, {1, 2, 40});
    Colours(Source, {1, 2, 30});
    Line(Target, 101000, 1);
    Tree(Target, 1, 2);
    Tree(Source, 1, 3);
    Line(Source, 201000, 1, 1);
    Line(Source, 202000, 2, 3);
    Line(Source, 203000, 30, 2);
    Target->Symbols->BuildSymTable();
    LoadColorsAndSymbols(*Target, *Source, {false, false, -1});
    FinishLoadingSymbols(*Target);

    EXPECT_EQ(static_cast<const TLineSym*>(Sym(Target, 201000))->LineColor, 41);
    EXPECT_EQ(static_cast<const TLineSym*>(Sym(Target, 202000))->LineColor, 42);
    EXPECT_EQ(static_cast<const TLineSym*>(Sym(Target, 203000))->LineColor, 30);
    EXPECT_EQ(Sym(Target, 201000)->SymbolTreeGroup[0], 3);
    EXPECT_EQ(Sym(Target, 202000)->SymbolTreeGroup[0], 5);
    EXPECT_EQ(Sym(Target, 203000)->SymbolTreeGroup[0], 4);
    const TNumStringList& tree = Target->Symbols->SymTreeList;
    ASSERT_EQ(tree.Count(), 5);
    EXPECT_EQ(tree.Strings(4), QStringLiteral("G3\tg5"));
    EXPECT_TRUE(SymbolTreeGroupIdMap.isEmpty());

    // The same again without colours and groups, the records made equal to
    // those loaded: each is found identical and stays once.
    const int count = Target->Symbols->SymList.Count();
    Source->ColorList.Clear();
    Source->Symbols->SymTreeList.Clear();
    for (int i = 0; i < Source->Symbols->SymList.Count(); ++i)
        Source->Symbols->SymList.GetSym(i)->SymbolTreeGroup[0] = 0;
    for (int32_t n : {201000, 202000, 203000})
        const_cast<TBaseSym*>(Sym(Target, n))->SymbolTreeGroup[0] = 0;
    for (int i = 0; i < Source->Symbols->SymList.Count(); ++i) {
        PBaseSym s = Source->Symbols->SymList.GetSym(i);
        const TBaseSym* t = Sym(Target, s->SymNum);
        std::memcpy(s->Bytes() + sizeof(TBaseSym), t->Bytes() + sizeof(TBaseSym), size_t(s->Size) - sizeof(TBaseSym));
    }
    LoadColorsAndSymbols(*Target, *Source, {false, false, -1});
    EXPECT_EQ(Target->Symbols->SymList.Count(), count);
}

TEST_F(LoadFromMap, WithAllGroupIdsTakenNoGroupComesAndSymbolsKeepTheirIds)
{
    Tree(Target, 1, 255);
    Tree(Source, 1, 2);
    Line(Source, 201000, 1, 2);
    Target->Symbols->BuildSymTable();
    int id = 0;
    EXPECT_FALSE(NextFreeGroupIdFound(Target->Symbols->SymTreeList, id));
    LoadColorsAndSymbols(*Target, *Source, {false, false, -1});
    EXPECT_EQ(Target->Symbols->SymTreeList.Count(), 255);
    Target->Symbols->BuildSymTable();
    EXPECT_EQ(Sym(Target, 201000)->SymbolTreeGroup[0], 2);
}

TEST_F(LoadFromMap, ReplacingTakesTheWholeSetAndRenumbersObjectsByTheTable)
{
    Colours(Target, {1});
    Line(Target, 101000, 1);
    Line(Target, 103000, 1);
    Colours(Source, {7});
    Line(Source, 102000, 7);
    Tree(Source, 1, 1);
    Source->Symbols->StatusManagerList.Add(QStringLiteral("Night\ts102000|2"));
    for (int32_t sym : {101000, 103000, 101000}) {
        LMain.Init(sym, otLine, 0, 0);
        LMain.AddPoint({0, 0});
        LMain.AddPoint({25600, 0});
        ASSERT_TRUE(Target->AppendObject(0, 0, 1, false, false));
    }
    const QString table = Folder.File(QStringLiteral("t.crt"));
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("101.000 102.000\n103.000 -1\n");
    }
    QString name = table;
    ASSERT_TRUE(CrtFile::LoadCrtFile(name, true));
    LoadColorsAndSymbols(*Target, *Source, {true, true, -1});
    FinishLoadingSymbols(*Target);

    ASSERT_EQ(Target->Symbols->SymList.Count(), 1);
    EXPECT_EQ(Target->Symbols->SymList.GetSym(0)->SymNum, 102000);
    EXPECT_EQ(Target->ColorList.Count(), 1);
    EXPECT_EQ(GetIntField(Target->ColorList.Strings(0), QLatin1Char('n'), -1), 7);
    EXPECT_EQ(Target->Symbols->SymTreeList.Count(), 1);
    EXPECT_EQ(Target->Symbols->StatusManagerList.Count(), 1);
    for (uint32_t l : {1u, 3u}) {
        ASSERT_TRUE(Target->GetObject(l, LMain, false));
        EXPECT_EQ(LMain.Sym, 102000);
    }
    EXPECT_FALSE(Target->GetObjectIndex(2, false));
    // The stored chain holds the new set only.
    Target->Symbols->SymList.Clear();
    ASSERT_TRUE(Symbols::LoadSymbols(Target));
    EXPECT_EQ(Target->Symbols->SymList.Count(), 1);
}

TEST_F(LoadFromMap, TheTranslationChangesTheLoadedTextsNotTheOtherMap)
{
    Colours(Source, {5});
    Line(Source, 102000, 5);
    Source->Symbols->SymList.GetSym(0)->SetDescription(QStringLiteral("Path"));
    Source->Symbols->TranslationList.Add(QStringLiteral("English\ts102.000|Path"));
    Source->Symbols->TranslationList.Add(QStringLiteral("Deutsch (Deutsch)\ts102.000|Weg\tc5|Braun"));
    LoadColorsAndSymbols(*Target, *Source, {true, false, 1});
    FinishLoadingSymbols(*Target);
    EXPECT_EQ(Target->Symbols->SymList.GetSym(0)->GetDescription(), QStringLiteral("Weg"));
    EXPECT_EQ(GetFirstField(Target->ColorList.Strings(0)), QStringLiteral("Braun"));
    EXPECT_EQ(Source->Symbols->SymList.GetSym(0)->GetDescription(), QStringLiteral("Path"));
    EXPECT_EQ(GetFirstField(Source->ColorList.Strings(0)), QStringLiteral("C5"));

    LoadColors(*Target, *Source, {false, false, 1});
    EXPECT_EQ(Target->ColorList.Count(), 2);
    EXPECT_EQ(GetFirstField(Source->ColorList.Strings(0)), QStringLiteral("C5"));
}

TEST(LoadFromMapText, TheScaleQuestionNamesBothMaps)
{
    EXPECT_EQ(ScaleQuestionDetail(15000, QString(), 10000, QStringLiteral("/s.kmd")),
              QStringLiteral("\n1:15,000 (") + s_Undefined + QStringLiteral(")\n1:10,000 (/s.kmd)\n"));
}

} // namespace
