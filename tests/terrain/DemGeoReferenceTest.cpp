// Placing a map on an elevation model: the proposal, the answers and the
// model loaded into maps without real-world coordinates.
#include <gtest/gtest.h>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemGeoReference.h"

namespace {

using DemGeoReference::TExtent;
using GeorefRaster::TAnswer;
using GeorefRaster::TChoice;

TEST(DemGeoReference, ProposesTheModelCentreToTheWholeKilometre)
{
    struct Case {
        TExtent Extent;
        const char* Easting;
        const char* Northing;
    };
    const Case cases[] = {
        // Centre 601 km / 200.7 km.
        {{60050000, 20080000, 60150000, 20060000}, "601000", "201000"},
        // Exactly half-way rounds to the even kilometre.
        {{260000000, 100100000, 260100000, 99900000}, "2600000", "1000000"},
        {{260100000, 100100000, 260200000, 99900000}, "2602000", "1000000"},
        // Northings beyond what 32 bits can add.
        {{50000000, 1500000000, 50200000, 1499800000}, "501000", "14999000"},
    };
    TScaleAndCooSystem cs;
    cs.MapScale = 15000;
    cs.RealWorldAngle = 1.234;
    for (const Case& c : cases) {
        const DemGeoReference::TProposal p = DemGeoReference::Proposals(cs, c.Extent);
        EXPECT_EQ(p.EastingOffset, QLatin1String(c.Easting));
        EXPECT_EQ(p.NorthingOffset, QLatin1String(c.Northing));
        EXPECT_EQ(p.Angle, QStringLiteral("1.23"));
        EXPECT_EQ(p.MapScale, 15000);
        EXPECT_FALSE(p.ExistingOffset);
    }
    const DemGeoReference::TProposal p = DemGeoReference::Proposals(cs, cases[0].Extent);
    EXPECT_TRUE(p.HorizontalSize.endsWith(QStringLiteral(": 600500.00..601500.00")));
    EXPECT_TRUE(p.VerticalSize.endsWith(QStringLiteral(": 200800.00..200600.00")));
    cs.IsRealWorldCord = true;
    cs.RealWorldOfsX = 5000;
    EXPECT_TRUE(DemGeoReference::Proposals(cs, cases[0].Extent).ExistingOffset);
    EXPECT_EQ(DemGeoReference::Proposals(cs, cases[0].Extent).ExistingOffsetText, QStringLiteral("(5000 / 0 / 1.23)"));
    // Switched on with both offsets 0 is a map not placed yet.
    cs.RealWorldOfsX = 0;
    EXPECT_FALSE(DemGeoReference::Proposals(cs, cases[0].Extent).ExistingOffset);
}

class DemGeoReferenceAnswers : public ::testing::Test {
protected:
    void TearDown() override { DemGeoReference::DialogHook = nullptr; }
    TScaleAndCooSystem Cs;
    const TExtent Extent{60050000, 20080000, 60150000, 20060000};
};

TEST_F(DemGeoReferenceAnswers, WithoutTheDialogTheProposalIsStored)
{
    Cs.MapScale = 10000;
    Cs.RealWorldAngle = 2.5;
    ASSERT_TRUE(DemGeoReference::Command(Cs, Extent, false));
    EXPECT_TRUE(Cs.IsRealWorldCord);
    EXPECT_EQ(Cs.RealWorldOfsX, 601000);
    EXPECT_EQ(Cs.RealWorldOfsY, 201000);
    EXPECT_EQ(Cs.MapScale, 10000);
    EXPECT_EQ(Cs.RealWorldAngle, 2.5);
    EXPECT_EQ(Cs.RealWorldGridDistance, 1000);
    EXPECT_FALSE(Cs.ParameterString.isEmpty());
}

TEST_F(DemGeoReferenceAnswers, TheDialogsAnswersDecide)
{
    Cs.MapScale = 10000;
    // Without a dialog to ask, or on Cancel, nothing changes.
    EXPECT_FALSE(DemGeoReference::Command(Cs, Extent, true));
    DemGeoReference::DialogHook = [](const DemGeoReference::TProposal&, TAnswer&) { return false; };
    EXPECT_FALSE(DemGeoReference::Command(Cs, Extent, true));
    DemGeoReference::DialogHook = [](const DemGeoReference::TProposal&, TAnswer& a) {
        a.Choice = TChoice::ExistingOffset;
        return true;
    };
    EXPECT_FALSE(DemGeoReference::Command(Cs, Extent, true));
    EXPECT_FALSE(Cs.IsRealWorldCord);
    EXPECT_EQ(Cs.RealWorldOfsX, 0);

    // Typed values: a decimal offset leaves that offset, angles come into
    // -360..360, the scale's thousands separators are read.
    Cs.RealWorldOfsY = 7000;
    DemGeoReference::DialogHook = [](const DemGeoReference::TProposal& p, TAnswer& a) {
        EXPECT_EQ(a.EastingOffset, p.EastingOffset);
        a.Choice = TChoice::NewOffset;
        a.NorthingOffset = QStringLiteral("201000.5");
        a.Angle = QStringLiteral("360");
        a.MapScale = QStringLiteral("15,000");
        return true;
    };
    ASSERT_TRUE(DemGeoReference::Command(Cs, Extent, true));
    EXPECT_EQ(Cs.RealWorldOfsX, 601000);
    EXPECT_EQ(Cs.RealWorldOfsY, 7000);
    EXPECT_EQ(Cs.RealWorldAngle, 360);
    EXPECT_EQ(Cs.MapScale, 15000);
}

// A model loaded into a new map: the map is moved onto it, and a model left
// off the map (the user kept the offsets) is no fault of the program.
class DemGeoReferenceLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("new.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        Kmd->ScaleCs->MapScale = 10000;
        TDem dem(nullptr);
        // 1 km x 600 m at UTM-like coordinates, centre 601 km / 200.7 km.
        ASSERT_TRUE(dem.SetGrid(60050000, 20100000, 1000, 101, 61, std::vector<uint32_t>(101 * 61, 30000)));
        DemPath = Folder.File(QStringLiteral("terrain.kmdDem"));
        ASSERT_TRUE(dem.SaveKmdDem(dem, false, DemPath));
    }
    void TearDown() override
    {
        DemGeoReference::DialogHook = nullptr;
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    void Load()
    {
        Kmd->Dem->Filename = DemPath;
        Kmd->Dem->LoadKmdDem(false, true);
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    QString DemPath;
};

TEST_F(DemGeoReferenceLoading, AnEmptyMapIsPlacedOnTheModelWithoutAsking)
{
    int asked = 0;
    DemGeoReference::DialogHook = [&](const DemGeoReference::TProposal&, TAnswer&) { return ++asked, false; };
    Load();
    ASSERT_TRUE(Kmd->Dem->Loaded);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsX, 601000);
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsY, 201000);
    EXPECT_TRUE(CheckRectangleInsideDrawingArea(Kmd->Dem->GetDemExtent()));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(DemGeoReferenceLoading, AModelLeftOffTheMapIsNoFault)
{
    LMain.Init(101000, 1, 0, 0);
    LMain.AddPoint(TPoint{0, 0});
    ASSERT_TRUE(Kmd->AppendObject(vtNormal, 0, isNormal, true, true));
    int asked = 0;
    DemGeoReference::DialogHook = [&](const DemGeoReference::TProposal&, TAnswer&) { return ++asked, false; };
    Load();
    ASSERT_TRUE(Kmd->Dem->Loaded);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsX, 0);
    // Its frame lies on the drawing area's edge, and nothing was reported.
    for (const TPoint& p : Kmd->Dem->GetFramePoints())
        EXPECT_TRUE(CheckPointInsideDrawingArea(p));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

}
