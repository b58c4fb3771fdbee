// RunnabilitySymbolsTest.cpp — which symbols of a small map made by our own
// code count for the runnability rasters, by colour, with their IOF meaning.
#include <gtest/gtest.h>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/FeaturesRunnability.h"
#include "course/FileFeaturesRunnability.h"
#include "symbols/MapSymbolSemantics.h"

namespace {

using namespace CsTest;

class RunnabilitySymbols : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        SavedScale = Kmd->ScaleCs->MapScale;
        Kmd->ScaleCs->MapScale = 15000;
        Kmd->ColorList.AddNum(QStringLiteral("Purple\tn5\tc0\tm100\ty0\tk0"), 0);
        Kmd->ColorList.AddNum(QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100"), 0);
        Kmd->ColorList.AddNum(QStringLiteral("Brown\tn4\tc0\tm56\ty100\tk18"), 0);
        Kmd->ColorList.AddNum(QStringLiteral("Green\tn3\tc76\tm0\ty91\tk0"), 0);
        F = Cs->FeaturesRunnability.get();
        F->isWeightedGraphRouteAnalyzer = true;
    }
    void TearDown() override
    {
        Kmd->ScaleCs->MapScale = SavedScale;
        CsProject::TearDown();
    }
    PBaseSym Append(ZelkTest::TSymbolRecordBuilder& b) { return CsTest::AppendBuiltSymbol(Kmd, b); }
    PBaseSym Line(int32_t number, int16_t width, int16_t colour)
    {
        return CsTest::AppendPlainLine(Kmd, number, width, colour);
    }
    PBaseSym Area(int32_t number, int16_t colour) { return CsTest::AppendPlainArea(Kmd, number, colour); }
    void Use(int32_t sym, uint8_t otp)
    {
        LMain.Init(sym, otp, 0, 0);
        for (const TPoint& p : {Xy(0, 0), Xy(5, 0), Xy(5, 5), Xy(0, 0)})
            LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    }

    double SavedScale = 0;
    TFeaturesRunnability* F = nullptr;
};

TEST_F(RunnabilitySymbols, UsedSymbolsOfTheirColourClassEnterTheListOnce)
{
    Area(408000, 3);   // vegetation, green
    Use(408000, otArea);
    Line(101000, 14, 4);   // a contour: never imaged
    Use(101000, otLine);
    Line(506000, 25, 1);   // a footpath, black
    Use(506000, otLine);
    Line(507000, 25, 1);   // not used by any object
    Area(409000, 4);       // vegetation in brown: the wrong colour group
    Use(409000, otArea);
    QStringList sl;
    ASSERT_TRUE(F->PrepareSymbolRunnability(sl));
    QStringList numbers;
    for (const QString& line : sl)
        numbers << line.section(QLatin1Char('\t'), 2, 2);
    // The classifier's IOF row and its default runnability; a symbol of no
    // IOF meaning takes the placeholder row.
    EXPECT_EQ(sl, (QStringList{"410000\tVegetation, fight\t408000\t\t10", "0\t-\t506000\t\t9999"}));
    EXPECT_EQ(numbers, (QStringList{"408000", "506000"}));
    EXPECT_EQ(F->SymbolSemanticsIndex.SpecificationType, QStringLiteral("ISOM"));
    // Colours top first; the black entry holds the footpath, the green the vegetation.
    const TFileFeaturesRunnability& ff = *Kmd->FileFeaturesRunnability;
    ASSERT_EQ(ff.relevantSymbolsByColorArray.size(), 4u);
    EXPECT_EQ(ff.relevantSymbolsByColorArray[3].symNumArray, std::vector<int32_t>{408000});
    EXPECT_EQ(ff.relevantSymbolsByColorArray[2].symNumArray, std::vector<int32_t>{});
    EXPECT_EQ(ff.relevantSymbolsByColorArray[1].symNumArray, std::vector<int32_t>{506000});
    // Marks are cleared afterwards.
    EXPECT_FALSE(Kmd->Symbols->FindSymbol(408000)->IsStatusMarked());

    // The user's value wins; without the weighted flag every symbol runs at 100.
    Cs->UserDefinedSymbolRunnabilityList.Add(QStringLiteral("410000\tnVegetation, fight\tr55"));
    ASSERT_TRUE(F->PrepareSymbolRunnability(sl));
    EXPECT_EQ(sl.value(0).section(QLatin1Char('\t'), 4), QStringLiteral("55"));
    F->isWeightedGraphRouteAnalyzer = false;
    ASSERT_TRUE(F->PrepareSymbolRunnability(sl));
    EXPECT_EQ(sl.value(0).section(QLatin1Char('\t'), 4), QStringLiteral("100"));
    EXPECT_EQ(sl.value(1).section(QLatin1Char('\t'), 4), QStringLiteral("100"));
}

}
