// Every elevation product in one run without a window: the fixed order, the
// files and stored settings of a cone run, the offsets of an empty map, the
// smoothed levels' moves and restore, and the end after a failed step.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/KmdFile.h"
#include "document/WorkState.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemAnalyzeFiles.h"
#include "terrain/DemImportAscii.h"
#include "terrain/DemWizard.h"
#include "terrain/DemWizardFixture.h"

namespace {

// A new 1:10,000 map as the current document, and a listener recording what
// a run tells its window; both put back after.
class DemWizardRun : public ::testing::Test {
protected:
    // The old listener and open flag are saved before anything is changed, since both are globals
    // that TearDown has to put back. The listener is blanked before its callbacks are set, so none
    // from elsewhere stays in. All callbacks append to the one list Steps, which therefore holds
    // the order of calls across them; the names in brackets mark callbacks other than Step.
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedListener = DemWizardListener();
        SavedMapIsOpen = MapIsOpen;
        const QString name = Folder.File(QStringLiteral("wizard.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        Kmd->ScaleCs->MapScale = 10000;
        DemImportAscii::ClearAsciiData();
        TDemWizardListener& l = DemWizardListener();
        l = TDemWizardListener();
        l.Step = [this](const QString& s) { Steps << s; };
        l.DisableButtons = [this] { Steps << QStringLiteral("(disable)"); };
        l.Finish = [this] { Steps << QStringLiteral("(finish)"); };
        l.ShowEntireMap = [this] { Steps << QStringLiteral("(entire map)"); };
        l.RedrawScreen = [this] { Steps << QStringLiteral("(redraw)"); };
    }
    // UserAbort is cleared because the stopped run sets it and it would reach the next test. The
    // listener's lambdas capture this fixture, so the saved one returns before the fixture is
    // destroyed. The current map is set to null before the release, so that it never points at a
    // released map.
    void TearDown() override
    {
        DemImportAscii::ClearAsciiData();
        UserAbort = false;
        DemWizardListener() = SavedListener;
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        MapIsOpen = SavedMapIsOpen;
        ZelkTest::ResetBoxes();
    }
    // The cone analysed into par as the wizard's first pages leave it.
    void PrepareCone(TDemImportParameter& par)
    {
        // The same file names are used on each call, so two runs within one test write over each
        // other's model and pictures unless the test removes or renames them.
        const QString xyz = Folder.File(QStringLiteral("cone.xyz"));
        ASSERT_TRUE(ZelkTest::WriteConeXyz(xyz));
        TDemCreateKmdDem& b = *par.CreateKmdDem;
        ASSERT_TRUE(DemAnalyzeFiles::AnalyzeDemFiles(b, {xyz}, {}));
        par.IsCreateDem = true;
        b.IsGrid = true;
        b.KmdDemFileName = Folder.File(QStringLiteral("cone.kmdDem"));
        // Called after KmdDemFileName is set; a test that changes the name afterwards calls it
        // again so that the other names follow.
        b.SetFileNames(true, false, false);
        ZelkTest::SetConeProducts(par, Folder.File(QStringLiteral("cone")));
    }
    // Entries are numbered from 1 to nIndex inclusive. A deleted object keeps its entry, so nIndex
    // alone would count too many and IsLive has to be asked.
    int CountSymbol(int32_t symbol) const
    {
        int n = 0;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            const TObjectIndex* e = Kmd->Entry(l);
            if (e && e->IsLive() && e->Sym == symbol)
                ++n;
        }
        return n;
    }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TDemWizardListener SavedListener;
    bool SavedMapIsOpen = false;
    // What the run told its listener, in call order; a test that makes several runs clears it
    // between them.
    QStringList Steps;
};

TEST_F(DemWizardRun, ConeRunMakesEveryProductInOrderAndStoresItsSettings)
{
    // Without python3 the cone file cannot be written and PrepareCone would fail, so the test is
    // skipped instead of reported as broken.
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is not installed";
    TDemImportParameter par;
    PrepareCone(par);
    // Works from the header that the analysis filled in, before any model file exists. The cone's
    // centre is 600030 / 200030 m, which rounds to 600000 / 200000.
    ASSERT_TRUE(DemWizard::CentreEmptyMapOnDem(*Kmd, par.CreateKmdDem->Dtm->Header));
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsX, 600000);
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsY, 200000);
    EXPECT_TRUE(Kmd->ScaleCs->IsRealWorldCord);
    DemWizard::CreateAll(par);

    // The smoothed contours are a step of their own after the plain ones, and the settings are
    // stored only after the last product. A map that was empty at the start ends with the entire
    // map shown.
    EXPECT_EQ(Steps, QStringList({"(disable)", "Dem", "ContourLines", "TpiContourLines", "HypsometricMap",
                                  "Hillshading", "SlopeGradient", "Settings", "(entire map)", "(finish)"}));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    for (const QString& f : ZelkTest::ConeRunFiles(Folder.File(QStringLiteral("cone"))))
        EXPECT_TRUE(QFileInfo(f).size() > 0) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(par.CreateKmdDem->FileNameDtmTpiSmoothed));
    // Plain rings every 2.5 m with index lines, smoothed ones every 5 m.
    EXPECT_GT(CountSymbol(101000), 5);
    // The cone falls from 500 m to about 478.8 m at the corners. Below the summit only 487.5 m is
    // a multiple of 12.5 m, a ring 25 m from the centre, so more than zero is all that can be
    // asked.
    EXPECT_GT(CountSymbol(102000), 0);
    // At 5 m spacing the levels below the summit are 495, 490, 485 and 480 m, hence more than two.
    EXPECT_GT(CountSymbol(101001), 2);
    // The plain settings are back and the document shows the terrain model.
    EXPECT_EQ(par.CreateContourLines.EquidistanceLevel1, 250u);
    // The smoothed step works with its levels moved into the plain fields, so 101001 here would
    // mean that they were not restored.
    EXPECT_EQ(par.CreateContourLines.SymbolNumberLevel1, 101000);
    ASSERT_TRUE(Kmd->Dem->Loaded);
    EXPECT_EQ(Kmd->Dem->Filename, Folder.File(QStringLiteral("cone.kmdDem")));
    for (int32_t type : {1064, 1066, 1067, 1071, 1083}) {
        // Declared inside the loop, so a string read for one type cannot satisfy the check for the
        // next.
        QString stored;
        Kmd->LoadPString(stored, type);
        EXPECT_FALSE(stored.isEmpty()) << type;
    }
}

TEST_F(DemWizardRun, AMapWithObjectsKeepsItsOffsetsAndIsRedrawn)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is not installed";
    TDemImportParameter par;
    PrepareCone(par);
    // Contours are left out of the second run, so the expected steps go straight from the model to
    // the hypsometric map.
    par.IsCreateContourLines = false;
    // Set by hand because this test makes its first run without calling CentreEmptyMapOnDem.
    Kmd->ScaleCs->IsRealWorldCord = true;
    Kmd->ScaleCs->RealWorldOfsX = 600000;
    Kmd->ScaleCs->RealWorldOfsY = 200000;
    // An object made beforehand by the first contours of another run.
    TDemImportParameter first;
    PrepareCone(first);
    // Only the plain contours are left: the cheapest product that puts objects into the map.
    first.IsCreateHypsometricMap = first.IsCreateHillshading = first.IsCreateSlopeGradient = false;
    first.CreateContourLines.CreateSmoothedContoursUsingTpi = false;
    DemWizard::CreateAll(first);
    ASSERT_GT(Kmd->nIndex, 0u);
    // Drops the steps of the first run, so that the list below belongs to the second alone.
    Steps.clear();
    // False because the map now has objects. For the same reason the run ends with "(redraw)" and
    // not "(entire map)", which would change the user's view.
    EXPECT_FALSE(DemWizard::CentreEmptyMapOnDem(*Kmd, par.CreateKmdDem->Dtm->Header));
    DemWizard::CreateAll(par);
    EXPECT_EQ(Steps, QStringList({"(disable)", "Dem", "HypsometricMap", "Hillshading", "SlopeGradient", "Settings",
                                  "(redraw)", "(finish)"}));
}

// Stopped while the traced pieces are joined: no contour of the run stays,
// the run ends there and stores nothing.
TEST_F(DemWizardRun, AStopWhileJoiningContoursKeepsNoneAndEndsTheRun)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is not installed";
    TDemImportParameter par;
    PrepareCone(par);
    int joining = 0;
    DemWizardListener().Progress = [&joining](int32_t bar, int32_t percent) {
        // The conditions are tested from left to right, so joining goes up only for contour
        // progress beyond 50 percent, and only the first such call sets UserAbort.
        if (bar == dwbContourLines && percent > 50 && ++joining == 1)
            UserAbort = true;
    };
    EXPECT_FALSE(DemWizard::CreateAll(par));
    // Exactly one: after the stop no further progress beyond 50 percent was reported for the
    // contours.
    EXPECT_EQ(joining, 1);
    // The run breaks off inside the contour step, yet the listener still gets its finish call;
    // neither the settings step nor a redraw comes before it.
    EXPECT_EQ(Steps, QStringList({"(disable)", "Dem", "ContourLines", "(finish)"}));
    for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
        // The traced pieces keep their index entries after removal, so each entry is asked whether
        // it is live instead of expecting nIndex to be 0.
        const TObjectIndex* e = Kmd->Entry(l);
        EXPECT_FALSE(e && e->IsLive()) << l;
    }
    EXPECT_GT(Kmd->nIndex, 0u);   // pieces had been traced
    QString stored;
    Kmd->LoadPString(stored, 1083);
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(par.CreateHillshading.Filename));
}

// Needs no cone and no python3: par is never analysed, so the model step fails by itself.
TEST_F(DemWizardRun, AFailedModelEndsTheRunWithNothingStored)
{
    TDemImportParameter par;
    par.IsCreateDem = par.IsCreateHypsometricMap = true;
    par.CreateKmdDem->KmdDemFileName = Folder.File(QStringLiteral("none.kmdDem"));
    par.CreateKmdDem->SetFileNames(true, false, false);   // no cell size: the builder refuses
    DemWizard::CreateAll(par);
    // The hypsometric map was asked for as well, but is never announced once the model has failed.
    EXPECT_EQ(Steps, QStringList({"(disable)", "Dem", "(finish)"}));
    QString stored;
    Kmd->LoadPString(stored, 1067);
    EXPECT_TRUE(stored.isEmpty());
}

// Hill shading as the first product is made while the model's file is
// written: the run ends as one made in turn, with the same files, and a
// picture that cannot be written leaves the model loaded all the same.
TEST_F(DemWizardRun, HillShadingWhileTheModelIsWrittenEndsAsARunInTurn)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is not installed";
    // An unreadable file gives an empty array, so the sizes are checked before these bytes serve
    // as a reference.
    const auto bytes = [](const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // In turn: the hypsometric map first.
    TDemImportParameter inTurn;
    PrepareCone(inTurn);
    // With the hypsometric map kept, hill shading is not the first product and is made after the
    // model is written. This run supplies the reference files for the cases below.
    inTurn.IsCreateContourLines = inTurn.IsCreateSlopeGradient = false;
    DemWizard::CreateAll(inTurn);
    EXPECT_EQ(Steps, QStringList({"(disable)", "Dem", "HypsometricMap", "Hillshading", "Settings", "(entire map)",
                                  "(finish)"}));
    const QByteArray model = bytes(Folder.File(QStringLiteral("cone.kmdDem")));
    const QByteArray picture = bytes(inTurn.CreateHillshading.Filename);
    // The model holds 61 × 61 heights of four bytes, 14884 in all, plus its header; the picture is
    // expected to have more than one byte for each point.
    ASSERT_GT(model.size(), 61 * 61 * 4);
    ASSERT_GT(picture.size(), 61 * 61);
    // Both references are in memory now. Removing the files ensures that what is compared later
    // was written by the later run.
    QFile::remove(Folder.File(QStringLiteral("cone.kmdDem")));
    QFile::remove(inTurn.CreateHillshading.Filename);
    struct Case {
        const char* what;
        bool slope;
        bool pictureFolderMissing;
        QStringList steps;
    };
    // Hill shading is the first product in each row. In the last row its folder does not exist,
    // yet the steps are those of the first row, because a failed picture does not end the run.
    const Case cases[] = {
        {"hill shading", false, false, {"(disable)", "Dem", "Hillshading", "Settings", "(entire map)", "(finish)"}},
        {"and slope", true, false,
         {"(disable)", "Dem", "Hillshading", "SlopeGradient", "Settings", "(entire map)", "(finish)"}},
        {"no picture folder", false, true, {"(disable)", "Dem", "Hillshading", "Settings", "(entire map)", "(finish)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is set up once for all rows, so the imported points, the boxes, the
        // document's model and the steps of the row before have to be cleared by hand.
        DemImportAscii::ClearAsciiData();
        ZelkTest::ResetBoxes();
        Kmd->Dem->Reset();
        Kmd->Dem->Filename.clear();
        Steps.clear();
        TDemImportParameter par;
        PrepareCone(par);
        par.IsCreateContourLines = par.IsCreateHypsometricMap = false;
        par.IsCreateSlopeGradient = c.slope;
        if (c.pictureFolderMissing)
            par.CreateHillshading.Filename = Folder.File(QStringLiteral("missing/cone_HillShading.tif"));
        // True even when the picture could not be written; that failure shows only as the single
        // box counted below.
        EXPECT_TRUE(DemWizard::CreateAll(par));
        EXPECT_EQ(Steps, c.steps);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), c.pictureFolderMissing ? 1u : 0u);
        // Compared byte for byte, so making the picture during the writing must not alter the
        // model file in any row, the failed picture included.
        EXPECT_EQ(bytes(Folder.File(QStringLiteral("cone.kmdDem"))), model);
        ASSERT_TRUE(Kmd->Dem->Loaded);
        EXPECT_EQ(Kmd->Dem->Filename, Folder.File(QStringLiteral("cone.kmdDem")));
        // After the run the settings point at the document's own model, not at one that belonged
        // to the import.
        EXPECT_EQ(par.CreateHillshading.Dem, Kmd->Dem.get());
        // BeforeNaming must not stay set once the run is over, whether or not the picture
        // succeeded.
        EXPECT_FALSE(par.CreateHillshading.BeforeNaming);
        // The slope file exists only in the row that asks for it, which is why it is removed at
        // the end of each row.
        EXPECT_EQ(QFileInfo::exists(par.CreateSlopeGradient.Filename), c.slope);
        if (c.pictureFolderMissing) {
            EXPECT_FALSE(QFileInfo::exists(par.CreateHillshading.Filename));
            // Skips the removal below, which is harmless because this is the last row.
            continue;
        }
        EXPECT_EQ(bytes(par.CreateHillshading.Filename), picture);
        EXPECT_TRUE(QFileInfo::exists(Folder.File(QStringLiteral("cone_HillShading.tfw"))));
        QString stored;
        Kmd->LoadPString(stored, 1066);
        EXPECT_FALSE(stored.isEmpty());
        QFile::remove(Folder.File(QStringLiteral("cone.kmdDem")));
        QFile::remove(par.CreateHillshading.Filename);
        QFile::remove(par.CreateSlopeGradient.Filename);
    }
}

// A model that cannot be written ends the run before any product takes a
// name, whether hill shading was made while it was written (the first
// product) or not: the model's box alone, the pictures that were there kept,
// nothing stored.
TEST_F(DemWizardRun, AModelThatCannotBeWrittenLeavesEveryProductAsItWas)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is not installed";
    // Hill shading is requested in every row, as PrepareCone leaves it; the flags choose what
    // comes before or after it.
    struct Case {
        const char* what;
        bool contours, hypsometric, slope;
        QStringList steps;
    };
    // Hill shading is announced only when it is the first product, since it then starts before the
    // outcome of the writing is known. In the second row the slope is never announced: the failure
    // is noticed before the next product begins.
    const Case cases[] = {
        {"hill shading first", false, false, false, {"(disable)", "Dem", "Hillshading", "(finish)"}},
        {"hill shading first, then slope", false, false, true, {"(disable)", "Dem", "Hillshading", "(finish)"}},
        {"hypsometric map first", false, true, false, {"(disable)", "Dem", "(finish)"}},
        {"contours first", true, false, false, {"(disable)", "Dem", "(finish)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemImportAscii::ClearAsciiData();
        ZelkTest::ResetBoxes();
        Steps.clear();
        TDemImportParameter par;
        PrepareCone(par);
        par.IsCreateContourLines = c.contours;
        par.IsCreateHypsometricMap = c.hypsometric;
        par.IsCreateSlopeGradient = c.slope;
        TDemCreateKmdDem& b = *par.CreateKmdDem;
        // The folder "missing" is never created, so the model cannot be written. SetFileNames is
        // repeated because PrepareCone had set the names for a folder that exists.
        b.KmdDemFileName = Folder.File(QStringLiteral("missing/cone.kmdDem"));
        b.SetFileNames(true, false, false);
        const QStringList products = {par.CreateHypsometricMap.Filename, par.CreateHillshading.Filename,
                                      par.CreateSlopeGradient.Filename};
        // Files with known content stand under all three product names, requested or not; any
        // replaced or truncated picture would no longer read "old".
        for (const QString& p : products) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // Taken before the run to show afterwards that not even a deleted object was added to the
        // index.
        const uint32_t objects = Kmd->nIndex;
        EXPECT_FALSE(DemWizard::CreateAll(par));
        EXPECT_EQ(Steps, c.steps);
        // Asserted, not just expected, because the next line reads the first box.
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
        // The box has to name the file that failed, and must not be the general internal error.
        EXPECT_TRUE(text.contains(b.KmdDtmFilename)) << text.toStdString();
        EXPECT_FALSE(text.contains(s_InternalError)) << text.toStdString();
        for (const QString& p : products) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("old")) << p.toStdString();
        }
        // This name was not planted beforehand and each test has a folder of its own, so a world
        // file here could only come from this run.
        EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("cone_HillShading.tfw"))));
        EXPECT_FALSE(Kmd->Dem->Loaded);
        EXPECT_EQ(Kmd->nIndex, objects);
        // The failed run too must leave BeforeNaming unset.
        EXPECT_FALSE(par.CreateHillshading.BeforeNaming);
        QString stored;
        Kmd->LoadPString(stored, 1066);
        EXPECT_TRUE(stored.isEmpty());
    }
}

TEST_F(DemWizardRun, AModelWithoutItsHeightsMakesNoProducts)
{
    // As a refused loading leaves it: the header read, the heights not.
    TDemHeader& h = Kmd->Dem->Header;
    // The header promises 50 × 50 nodes of 1 m while no heights are filled in, so Loaded and the
    // header alone make the model look usable.
    h.Cellsize100 = 100;
    h.EastingCount = h.NorthingCount = 50;
    Kmd->Dem->Loaded = true;
    TDemImportParameter par;
    // IsCreateDem stays unset: the products are to come from the document's model, which
    // UseDocumentDem enters into par.
    par.IsCreateHypsometricMap = par.IsCreateHillshading = par.IsCreateSlopeGradient = true;
    DemWizard::UseDocumentDem(par, *Kmd);
    par.CreateHypsometricMap.Filename = Folder.File(QStringLiteral("hyps.tif"));
    par.CreateHillshading.Filename = Folder.File(QStringLiteral("hill.tif"));
    par.CreateSlopeGradient.Filename = Folder.File(QStringLiteral("slope.tif"));
    EXPECT_FALSE(DemWizard::CreateAll(par));
    // Refused before the first step is announced, but the buttons are still disabled and the
    // finish call still comes.
    EXPECT_EQ(Steps, QStringList({"(disable)", "(finish)"}));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.endsWith(s_NoDemLoaded));
    for (const char* f : {"hyps.tif", "hill.tif", "slope.tif"})
        EXPECT_FALSE(QFileInfo::exists(Folder.File(QString::fromLatin1(f)))) << f;
    // The flag and header were faked directly in the document, and h refers to its header, so both
    // are put back before TearDown releases the map.
    Kmd->Dem->Loaded = false;
    h = TDemHeader();
}

TEST_F(DemWizardRun, EmptyMapOffsetsAreTheCentreInWholeKilometres)
{
    // Inputs are the model's bounds in centimetres, results the map offsets in metres; the centre
    // is half the sum of each pair.
    struct Case {
        int32_t e0, e1, n0, n1;   // cm
        int32_t x, y;             // m
    };
    // First row: (60000000 + 60006000) / 2 = 60003000 cm, that is 600.03 km, which rounds down to
    // 600000 m.
    const Case cases[] = {
        {60000000, 60006000, 20000000, 20006000, 600000, 200000},
        {60040000, 60060000, 20140000, 20160000, 600000, 202000},   // 600.5 km, 201.5 km: halves to even
        {60090000, 60110000, 20250000, 20270000, 601000, 203000},   // 601 km, 202.6 km
    };
    for (const Case& c : cases) {
        // Cleared for each row, because the first two expect the same easting and a leftover value
        // would pass.
        Kmd->ScaleCs->RealWorldOfsX = Kmd->ScaleCs->RealWorldOfsY = 0;
        TDemHeader h;
        h.EastingMin100 = c.e0;
        h.EastingMax100 = c.e1;
        h.NorthingMin100 = c.n0;
        h.NorthingMax100 = c.n1;
        ASSERT_TRUE(DemWizard::CentreEmptyMapOnDem(*Kmd, h));
        EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsX, c.x) << c.e0;
        EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsY, c.y) << c.n0;
    }
}

// MoveTpiLevels skips smoothed levels whose equidistance is 0 and packs the others into the plain
// levels from level one up, each with its line and depression symbols. Plain levels left over
// become 0.
TEST(DemWizardSettings, LowestSmoothedLevelBecomesLevelOne)
{
    // t holds the smoothed equidistances put in; l, s and d hold the equidistances, symbols and
    // depression symbols expected in the plain levels afterwards.
    struct Case {
        uint32_t t1, t2, t3;
        uint32_t l1, l2, l3;
        int32_t s1, s2, s3, d1, d2, d3;
    };
    // Plain 100/500/2500 with symbols 1/2/3, depressions 11/12/13; smoothed
    // levels carry symbols 21/22/23, depressions 31/32/33.
    const Case cases[] = {
        {200, 1000, 5000, 200, 1000, 5000, 21, 22, 23, 31, 32, 33},
        {0, 1000, 5000, 1000, 5000, 0, 22, 23, 0, 32, 33, 0},
        {0, 0, 5000, 5000, 0, 0, 23, 0, 0, 33, 0, 0},
        {0, 0, 0, 100, 500, 2500, 1, 2, 3, 11, 12, 13},
    };
    for (const Case& c : cases) {
        TDemCreateContourLinesRecord r;
        r.EquidistanceOriginal = 100;
        r.EquidistanceLevel1 = 100, r.EquidistanceLevel2 = 500, r.EquidistanceLevel3 = 2500;
        r.SymbolNumberLevel1 = 1, r.SymbolNumberLevel2 = 2, r.SymbolNumberLevel3 = 3;
        r.SymbolNumberLevel1Depr = 11, r.SymbolNumberLevel2Depr = 12, r.SymbolNumberLevel3Depr = 13;
        r.UseDifferentSymbolsForDepressions = true;
        // A value found nowhere else in the record, so it is clear whether the smoothed base
        // interval was taken over.
        r.EquidistanceTpiOriginal = 999;
        r.EquidistanceTpiLevel1 = c.t1, r.EquidistanceTpiLevel2 = c.t2, r.EquidistanceTpiLevel3 = c.t3;
        r.SymbolNumberTpiLevel1 = 21, r.SymbolNumberTpiLevel2 = 22, r.SymbolNumberTpiLevel3 = 23;
        r.SymbolNumberTpiLevel1Depr = 31, r.SymbolNumberTpiLevel2Depr = 32, r.SymbolNumberTpiLevel3Depr = 33;
        DemWizard::MoveTpiLevels(r);
        SCOPED_TRACE(testing::Message() << c.t1 << "/" << c.t2 << "/" << c.t3);
        // The sum is 0 only when no smoothed level is set, and then the whole plain record stays
        // as it was. With 0/1000/5000 the base becomes 999, level one 1000 with symbols 22 and 32,
        // level two 5000 with 23 and 33, and level three 0.
        EXPECT_EQ(r.EquidistanceOriginal, c.t1 + c.t2 + c.t3 ? 999 : 100);
        // Compared as a whole, so a failure prints all three levels and shows a wrong shift at
        // once.
        EXPECT_EQ(std::vector<uint32_t>({r.EquidistanceLevel1, r.EquidistanceLevel2, r.EquidistanceLevel3}),
                  std::vector<uint32_t>({c.l1, c.l2, c.l3}));
        EXPECT_EQ(std::vector<int32_t>({r.SymbolNumberLevel1, r.SymbolNumberLevel2, r.SymbolNumberLevel3,
                                        r.SymbolNumberLevel1Depr, r.SymbolNumberLevel2Depr, r.SymbolNumberLevel3Depr}),
                  std::vector<int32_t>({c.s1, c.s2, c.s3, c.d1, c.d2, c.d3}));
    }
    // Of these three intervals only 500 is accepted; neither its neighbour 501 nor its double 1000
    // passes.
    EXPECT_TRUE(DemWizard::IsRuzadidazazoInterval(500));
    EXPECT_FALSE(DemWizard::IsRuzadidazazoInterval(501));
    EXPECT_FALSE(DemWizard::IsRuzadidazazoInterval(1000));
}

}  // namespace
