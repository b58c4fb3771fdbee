// RunnabilityRasterTest.cpp — the pixel lists of small maps made by our own
// code, imaged colour by colour and symbol by symbol in memory: block-out
// areas replacing what lies below, lines added above, the raster folded
// from them, and the limits of a run.
#include <gtest/gtest.h>

#include <QDir>

#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/FeaturesRunnability.h"
#include "course/FileFeaturesRunnability.h"
#include "course/ImpassableFeatures.h"
#include "course/RouteAnalyzer.h"
#include "document/Files.h"
#include "render/RasterBuffers.h"
#include "symbols/IofSetBuilder.h"
#include "render/Redraw.h"

namespace {

using namespace CsTest;

// Builds small maps with three colours and images them in memory. The hooks and flags it sets are
// globals that outlive a test, so SetUp saves them before changing them and TearDown puts them
// back; a further global needs both steps too.
class RunnabilityRaster : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        SavedArea = ScreenAreaHook;
        SavedAntiAlias = AntiAlias;
        SavedAbort = UserAbort;
        SavedHooks = Redraw::AnalysisHooks;
        SavedTemp = ImpassableFeatures::TemporaryPathHook;
        SavedScale = Kmd->ScaleCs->MapScale;
        ScreenAreaHook = [] { return TScreenArea{QSize(256, 256), QSize(256, 256)}; };
        AntiAlias = false;
        UserAbort = false;
        // The lambda holds this, so the hook must not outlive the fixture; TearDown replaces it
        // with the saved one.
        ImpassableFeatures::TemporaryPathHook = [this] { return Folder.Path() + QStringLiteral("/tmp/"); };
        Kmd->ScaleCs->MapScale = 15000;
        // Index 0 is the top colour.
        Kmd->ColorList.AddNum(QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100"), 0);
        // The place in the list sets the stacking, not the number after n: black (1) lies above
        // green (3), and green above yellow (2). Imaging starts at the bottom, with yellow.
        Kmd->ColorList.AddNum(QStringLiteral("Green\tn3\tc76\tm0\ty91\tk0"), 0);
        Kmd->ColorList.AddNum(QStringLiteral("Yellow\tn2\tc0\tm27\ty79\tk0"), 0);
        F = Cs->FeaturesRunnability.get();
        F->isWeightedGraphRouteAnalyzer = true;
    }
    void TearDown() override
    {
        ScreenAreaHook = SavedArea;
        AntiAlias = SavedAntiAlias;
        UserAbort = SavedAbort;
        Redraw::AnalysisHooks = SavedHooks;
        ImpassableFeatures::TemporaryPathHook = SavedTemp;
        Kmd->ScaleCs->MapScale = SavedScale;
        CsProject::TearDown();
    }
    PBaseSym Append(ZelkTest::TSymbolRecordBuilder& b) { return CsTest::AppendBuiltSymbol(Kmd, b); }
    void Line(int32_t number, int16_t width, int16_t colour)
    {
        ZelkTest::TSymbolRecordBuilder b(stLineSym, number);
        TLineSym& l = b.As<TLineSym>();
        l.LineWidth = width;
        l.LineColor = colour;
        l.MainLength = 300;   // dashes: imaged as one stroke
        l.MainGap = 100;
        l.nColors = 1;
        l.Colors[0] = colour;
        Append(b);
    }
    void Area(int32_t number, int16_t colour)
    {
        ZelkTest::TSymbolRecordBuilder b(stAreaSym, number);
        TAreaSym& a = b.As<TAreaSym>();
        a.FillOn = 1;
        a.FillColor = colour;
        a.nColors = 1;
        a.Colors[0] = colour;
        Append(b);
    }
    // LMain is a shared working object: it is filled here and AppendObject, which gets no points
    // itself, takes them from it. A failed ASSERT leaves only this helper, and the test goes on.
    void AddObject(int32_t sym, uint8_t otp, std::initializer_list<TPoint> points)
    {
        LMain.Init(sym, otp, 0, 0);
        for (const TPoint& p : points)
            LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    }
    // (x, y) is the lower left corner; the first point is repeated at the end to close the ring.
    void Square(int32_t sym, double x, double y, double size)
    {
        AddObject(sym, otArea, {Xy(x, y), Xy(x + size, y), Xy(x + size, y + size), Xy(x, y + size), Xy(x, y)});
    }
    // The symbol numbers under the pixel of map point (x, y) mm at 0.1 mm a pixel over (0, 0) – (10, 10).
    std::vector<int32_t> At(double x, double y) const
    {
        std::vector<int32_t> out;
        // Rows count from the top, and the division is cut to a whole number: (2, 5.02) gives 4.98
        // / 0.1 = 49.8, so row 49, and column 20. The tests use y = 5.02 since 5 lies on the
        // border of two pixels. The indexes keep their order, lowest symbol first.
        for (uint16_t i : F->SymbolsIdxImageArray.At(int32_t((10 - y) / 0.1), int32_t(x / 0.1)))
            out.push_back(F->SymbolSemanticsIndex.List.at(i).ZelkSymNum);
        return out;
    }

    std::function<TScreenArea()> SavedArea;
    bool SavedAntiAlias = false;
    bool SavedAbort = false;
    Redraw::TAnalysisHooks SavedHooks;
    std::function<QString()> SavedTemp;
    double SavedScale = 0;
    TFeaturesRunnability* F = nullptr;
};

TEST_F(RunnabilityRaster, BlockOutSymbolsReplaceWhatLiesBelowAndOthersAddAbove)
{
    Area(401000, 2);   // open land, yellow: the bottom colour
    Area(410000, 3);   // dark green: vegetation, fight (10 %)
    Line(506000, 35, 1);   // a small footpath to the classifier, black: the top colour, block-out
    Line(513000, 35, 1);   // black, no IOF meaning: no effect, not block-out
    // Open land covers the whole extent and dark green its right half. The path crosses both at y
    // = 5 and the line without meaning at y = 8, so x = 2 and x = 7 show the two grounds.
    Square(401000, 0, 0, 10);
    AddObject(410000, otArea, {Xy(5, 0), Xy(10, 0), Xy(10, 10), Xy(5, 10), Xy(5, 0)});
    AddObject(506000, otLine, {Xy(0, 5), Xy(10, 5)});
    AddObject(513000, otLine, {Xy(0, 8), Xy(10, 8)});
    const LRect rc{0, 0, int32_t(10 * Mm), int32_t(10 * Mm)};
    QStringList hints;
    F->ProgressHint = [&hints](const QString& hint) { hints << hint; };
    const bool ran = F->PrepareRunnabilityArray(rc, 254, QString());
    // The lambda refers to the local hints, so it is taken off before an ASSERT can leave the
    // test. That is why the result waits in ran.
    F->ProgressHint = nullptr;
    ASSERT_TRUE(ran);
    EXPECT_EQ(hints, (QStringList{"1/4", "2/4", "3/4", "4/4", ""})) << "one image per pair of colour and symbol";
    ASSERT_EQ(F->SymbolsIdxImageArray.Rows(), 100);
    ASSERT_EQ(F->SymbolsIdxImageArray.Cols(), 100);
    EXPECT_EQ(At(2, 2), std::vector<int32_t>{401000});
    EXPECT_EQ(At(7, 2), std::vector<int32_t>{410000}) << "the block-out area imaged later wipes the open land";
    EXPECT_EQ(At(2, 5.02), std::vector<int32_t>{506000});
    EXPECT_EQ(At(7, 5.02), std::vector<int32_t>{506000});
    // 513000 is not block-out, so it goes behind the ground's entry, whereas the path at y = 5
    // left only itself.
    EXPECT_EQ(At(2, 8.02), (std::vector<int32_t>{401000, 513000}));
    EXPECT_EQ(At(7, 8.02), (std::vector<int32_t>{410000, 513000}));
    ASSERT_EQ(F->SymbolSemanticsIndex.List.size(), 4u);
    EXPECT_EQ(F->SymbolSemanticsIndex.List[1].IofSymNum, 410000);
    EXPECT_EQ(F->SymbolSemanticsIndex.List[2].IofSymNum, 506000);
    EXPECT_EQ(F->SymbolSemanticsIndex.List[3].IofSymNum, 0);
    // The path is drawn 0.2 mm wide and solid (its dashes gone): 0.15 mm off its middle is beside it.
    EXPECT_EQ(At(2, 5.25), std::vector<int32_t>{401000});
    for (double x : {0.35, 1.2, 3.05, 6.45, 9.5})
        EXPECT_EQ(At(x, 5.02), std::vector<int32_t>{506000}) << x;
    // The other line keeps its width of 0.35 mm.
    EXPECT_EQ(At(2, 8.12).size(), 2u);
    EXPECT_TRUE(F->TmpTiffFileList.isEmpty()) << "no image files without an export path";
    EXPECT_FALSE(QDir(F->GetTmpRunnabilityPath()).exists());

    Calc::TByteImageArray raster;
    // Starts as true so that the false expected below must have been set by the call.
    bool urban = true;
    ASSERT_TRUE(F->CombineRunnabilityLayers(83, QString(), raster, urban));
    // The raster is indexed by row from the top, then column: [80][20] is the pixel at x = 2.0 to
    // 2.1 and y = 1.9 to 2.0 mm. Row 49 holds the path and row 19 the other line.
    EXPECT_EQ(raster[80][20], 86) << "open land";
    // 10 % of 83 is 8.3, held as the whole number 8.
    EXPECT_EQ(raster[80][70], 8) << "vegetation, fight: 10 % of the forest's 83";
    EXPECT_EQ(raster[49][20], 93) << "the footpath";
    EXPECT_EQ(raster[19][20], 86) << "a symbol without IOF meaning changes nothing";
    EXPECT_FALSE(urban) << "a few pixels of path in open land and forest";
}

// With runnability on, the route analyzer's layer is the pixel lists of
// its extent folded with the forest's runnability.
TEST_F(RunnabilityRaster, TheRouteAnalyzersLayerFoldsTheMapsSymbols)
{
    Area(401000, 2);
    // The open land fills the lower left quarter of the 4 × 2 mm extent. With 0.1 mm a pixel that
    // is rows 10 to 19 and columns 0 to 19 of 20 × 40, so [15][5] is inside, [5][5] above it and
    // [15][30] to its right.
    AddObject(401000, otArea, {Xy(0, 0), Xy(2, 0), Xy(2, 1), Xy(0, 1), Xy(0, 0)});
    TRouteAnalyzer& a = *Cs->RouteAnalyzer;
    a.Settings.UseRunnability = true;
    a.extent = LRect{0, 0, int32_t(4 * Mm), int32_t(2 * Mm)};
    // SetUp turned this on; it is turned off here to see that PrepareRunnabilityLayer sets it
    // itself.
    F->isWeightedGraphRouteAnalyzer = false;
    ASSERT_TRUE(a.PrepareRunnabilityLayer(0.1));
    EXPECT_TRUE(F->isWeightedGraphRouteAnalyzer) << "the user's percentages count";
    EXPECT_EQ(F->runRes, 254);
    ASSERT_EQ(a.CombinedRunnabilityArray.size(), 20u);
    ASSERT_EQ(a.CombinedRunnabilityArray[0].size(), 40u);
    EXPECT_EQ(a.CombinedRunnabilityArray[15][5], 86) << "open land";
    EXPECT_EQ(a.CombinedRunnabilityArray[5][5], 83) << "white is the forest";
    EXPECT_EQ(a.CombinedRunnabilityArray[15][30], 83);
    EXPECT_TRUE(a.isUrbanTerrainType == false);
    // TearDown does not restore the analyzer's settings or its layer, so the test resets them.
    a.Settings.UseRunnability = false;
    a.CombinedRunnabilityArray.clear();
}

// Boulder points 10 m apart are imaged as the dense boulder field's virtual area between them.
TEST_F(RunnabilityRaster, BoulderPointsAreImagedAsTheirVirtualArea)
{
    IofTest::Add(Kmd, IofTest::Point(208001, {IofTest::Patch(1)}));
    Kmd->BuildSymTable();
    // 10 m at 1:15,000 is 10 × 1000 / 15000 = 0.667 mm on the map. The factor 0.866 below, about
    // √3 / 2, makes the three sides equal.
    const double side = 10 * 1000.0 / 15000;   // mm
    AddObject(208001, otPoint, {Xy(4, 4)});
    AddObject(208001, otPoint, {Xy(4 + side, 4)});
    AddObject(208001, otPoint, {Xy(4 + side / 2, 4 + side * 0.866)});
    const LRect rc{0, 0, int32_t(10 * Mm), int32_t(10 * Mm)};
    ASSERT_TRUE(F->PrepareRunnabilityArray(rc, 254, QString()));
    EXPECT_EQ(Kmd->FileFeaturesRunnability->DenseBoulderFieldAreaObjList.size(), 1u);
    // A spot 0.3 of a side above the base, close to the triangle's centre and away from the three
    // points. 209000 is the area's number, not that of the boulder symbol 208001.
    const std::vector<int32_t> centre = At(4 + side / 2, 4 + side * 0.3);
    EXPECT_NE(std::find(centre.begin(), centre.end(), 209000), centre.end());
    EXPECT_TRUE(At(2, 2).empty()) << "nothing away from the boulders";
    EXPECT_NE(F->GetRunnabilitySymbolRecordIndexBySymNum(209000), 0);
}

// A map file of one area symbol 401000 in colour n2 (yellow) or n3 (dark
// green) with a square at (x, y) mm, showing the files of shown as its background maps.
void RunRasterBackgroundMap(const QString& name, int16_t colour, double x, double y, const QStringList& shown)
{
    ASSERT_TRUE(WriteNewMapFile(name, true));
    TKmd* bm = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, true, false, bm, true));
    TKmd* const saved = CurrentKmd;
    // SaveFileWithName gets no map as an argument, so the new map has to be the current one until
    // it is saved.
    SetCurrentKmd(bm);
    bm->ScaleCs->MapScale = 15000;
    bm->ScaleCs->SaveDataInParameterStrings();
    const QString c = colour == 2 ? QStringLiteral("Yellow\tn2\tc0\tm27\ty79\tk0")
                                  : QStringLiteral("Green\tn3\tc76\tm0\ty91\tk0");
    // The colour goes into the parameter strings and into the list in use, and AddNum gets the
    // result of AppendParString. The background maps below are added the same way, with 8 in place
    // of 9.
    bm->ColorList.AddNum(c, bm->AppendParString(c, 9, 0));
    ZelkTest::TSymbolRecordBuilder b(stAreaSym, 401000);
    TAreaSym& a = b.As<TAreaSym>();
    a.FillOn = 1;
    a.FillColor = colour;
    a.nColors = 1;
    a.Colors[0] = colour;
    std::vector<uint8_t>& bytes = b.Finish();
    // The builder's bytes end with b, so the symbol is copied into memory of its own before it
    // joins the map.
    PBaseSym sm = AllocSym(int32_t(bytes.size()));
    std::memcpy(sm, bytes.data(), bytes.size());
    Symbols::CheckSymbol(sm);
    ASSERT_EQ(Symbols::AppendSymbol(bm, sm), 401000);
    bm->BuildSymTable();
    LMain.Init(401000, otArea, 0, 0);
    for (const TPoint& p : {Xy(x, y), Xy(x + 2, y), Xy(x + 2, y + 2), Xy(x, y + 2), Xy(x, y)})
        LMain.AddPoint(p);
    ASSERT_TRUE(bm->AppendObject(0, 0, isNormal, false, false));
    for (const QString& s : shown)
        bm->Bm->BackgroundMapList.AddNum(s, bm->AppendParString(s, 8, 0));
    ASSERT_TRUE(Files::SaveFileWithName(name));
    // The former map becomes current again before bm is released, so the current map is not one
    // already released.
    SetCurrentKmd(saved);
    ReleaseMap(bm);
}

// Map files shown as background maps are imaged first, their own background
// maps before them: a symbol number several maps use enters the list once,
// with the meaning of the map met first. Maps that show each other are taken once.
TEST_F(RunnabilityRaster, ABackgroundMapsSymbolMetFirstWins)
{
    const QString near = Folder.File(QStringLiteral("near.kmd")), far = Folder.File(QStringLiteral("far.kmd"));
    // near does not exist yet; far only stores its name. The main map shows near and near shows
    // far, so the images come in the order far, near, main.
    RunRasterBackgroundMap(far, 2, 1, 1, {near});   // shows near again: no loop
    RunRasterBackgroundMap(near, 3, 1, 6, {far});
    Kmd->Bm->BackgroundMapList.AddNum(near, Kmd->AppendParString(near, 8, 0));

    Area(401000, 3);   // the main map's 401000 is dark green
    Square(401000, 6, 6, 3);
    const LRect rc{0, 0, int32_t(10 * Mm), int32_t(10 * Mm)};
    ASSERT_TRUE(F->PrepareRunnabilityArray(rc, 254, QString()));
    ASSERT_EQ(F->SymbolSemanticsIndex.List.size(), 1u);
    EXPECT_EQ(F->SymbolSemanticsIndex.List[0].ZelkSymNum, 401000);
    // Only the far map draws 401000 in yellow. The other two have it in dark green, which the
    // first test sees classed as 410000, so this number tells whose meaning was kept.
    EXPECT_EQ(F->SymbolSemanticsIndex.List[0].IofSymNum, 401000) << "open land, as the farthest map has it";
    EXPECT_EQ(At(2, 2), std::vector<int32_t>{401000}) << "the far background map's object";
    EXPECT_EQ(At(2, 7), std::vector<int32_t>{401000}) << "the near background map's object";
    EXPECT_EQ(At(7, 7), std::vector<int32_t>{401000});
    EXPECT_TRUE(At(5, 5).empty());
    Kmd->Bm->BackgroundMapList.Clear();
}

TEST_F(RunnabilityRaster, TheImagesAreWrittenOnlyWhenAnExportPathIsGiven)
{
    Area(401000, 2);
    Square(401000, 0, 0, 10);
    const QString out = Folder.File(QStringLiteral("images"));
    const LRect rc{0, 0, int32_t(10 * Mm), int32_t(10 * Mm)};
    // 25.4 pixels per inch make a pixel of 1 mm, hence an image of 10 × 10 pixels. The file name
    // ends with the colour number 2 and the symbol number.
    ASSERT_TRUE(F->PrepareRunnabilityArray(rc, 25.4, out));
    ASSERT_EQ(F->TmpTiffFileList.size(), 1);
    EXPECT_TRUE(F->TmpTiffFileList[0].endsWith(QStringLiteral("_rF_2_401000.tiff")));
    Calc::TBooleanImageArray black;
    ASSERT_TRUE(ImpassableFeatures::ReadRasterFileBlackPixels(F->TmpTiffFileList[0], black));
    ASSERT_EQ(black.size(), 10u);
    for (int32_t r = 0; r < 10; ++r)
        for (int32_t c = 0; c < 10; ++c)
            EXPECT_EQ(black[size_t(r)][size_t(c)], !F->SymbolsIdxImageArray.At(r, c).empty()) << r << " " << c;
}

TEST_F(RunnabilityRaster, ARunWithoutExtentOrResolutionFailsAndClearsTheOldFolder)
{
    const QString old = Folder.Path() + QStringLiteral("/tmp/_run_") +
                        QFileInfo(Kmd->WorkFile.FileName()).completeBaseName();
    ASSERT_TRUE(QDir().mkpath(old));
    // A single entry stands for an earlier result; both refused runs have to leave it in place.
    F->SymbolsIdxImageArray.Init(1, 1);
    F->SymbolsIdxImageArray.Add(0, 0, 7, false);
    // The extent has no width. The run fails, yet the folder of an earlier run is removed all the
    // same.
    EXPECT_FALSE(F->PrepareRunnabilityArray(LRect{0, 0, 0, int32_t(10 * Mm)}, 254, QString()));
    EXPECT_FALSE(QDir(old).exists());
    EXPECT_FALSE(F->PrepareRunnabilityArray(LRect{0, 0, int32_t(10 * Mm), int32_t(10 * Mm)}, 0.5, QString()));
    EXPECT_EQ(F->SymbolsIdxImageArray.At(0, 0).size(), 1u) << "the old pixel lists stay";
}

TEST_F(RunnabilityRaster, MoreThan255SymbolsWarn)
{
    // The second pass adds to the symbols of the first, so it makes just one more. With 255
    // symbols the highest index is 254, the last one the runnability file can hold; the 256th
    // symbol gets 255, and the run has to warn once.
    for (int n : {255, 256}) {
        SCOPED_TRACE(n);
        // Forgets the boxes shown so far, so the count below belongs to this pass alone.
        ZelkTest::ResetBoxes();
        for (int i = int(Kmd->Symbols->SymList.Count()); i < n; ++i) {
            Area(401000 + i, 2);
            Square(401000 + i, 0, 0, 1);
        }
        const LRect rc{0, 0, int32_t(1 * Mm), int32_t(1 * Mm)};
        ASSERT_TRUE(F->PrepareRunnabilityArray(rc, 25.4, QString()));
        EXPECT_EQ(F->SymbolSemanticsIndex.List.size(), size_t(n));
        EXPECT_EQ(F->isSymIndex2Bytes, n >= 256);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), n >= 256 ? 1u : 0u);
    }
}

}
