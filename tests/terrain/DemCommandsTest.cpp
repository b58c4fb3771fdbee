// The DEM menu's commands on a document, the frame drawn into an image, the
// wizard's LAS settings and the two-file check.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QImage>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformDC.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemCalculateSlope.h"
#include "terrain/DemClassifyVegetationHeight.h"
#include "terrain/DemCreateContourLines.h"
#include "terrain/DemCreateHillshading.h"
#include "terrain/DemCreateHypsometricMap.h"
#include "terrain/DemExtractFeatures.h"
#include "terrain/DemImport.h"
#include "terrain/DemWizard.h"

namespace {

// Runs the DEM commands against a real map file in a temporary folder and checks what they store,
// draw, load and report. The fixture opens a new map, makes it current and georeferences it. Tests
// then mostly write a small DEM with WriteDem, load it through the map's own Dem object and read
// the outcome from its parameter string, its heights or the recorded message boxes. The current
// map, the hooks and the box list are global, so TearDown resets them for the next test.
class DemCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("commands.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        // WriteDem's corner and the pixel positions in the frame test are worked out from this
        // origin, 600000 m east and 200000 m north, so they must change together with it.
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 600000;
        cs.RealWorldOfsY = 200000;
        // The lambda captures nothing and counts in a static member, which outlives each fixture
        // object and is therefore zeroed here.
        RedrawScreenHook = [] { ++Redraws; };
        Redraws = 0;
    }
    void TearDown() override
    {
        RedrawScreenHook = nullptr;
        // Hooks set by the tests capture locals by reference. Those locals are gone by now, so the
        // hooks must be dropped before anything calls them again.
        DemHooks() = TDemHooks();
        // The map stops being the current one before it is released, so the global never refers to
        // a released map.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    // A 100 m x 60 m DEM whose north-west node lies 20 m east and 10 m south of the map's origin.
    QString WriteDem()
    {
        TDem dem(nullptr);
        // Positions, spacing and heights are in centimetres: 60002000 is 600020 m east, 19999000
        // is 199990 m north, and nodes lie 5 m apart. 21 columns span 20 x 5 = 100 m and 13 rows
        // span 12 x 5 = 60 m, all at 200 m height.
        EXPECT_TRUE(dem.SetGrid(60002000, 19999000, 500, 21, 13, std::vector<uint32_t>(21 * 13, 20000)));
        const QString path = Folder.File(QStringLiteral("terrain.kmdDem"));
        EXPECT_TRUE(dem.SaveKmdDem(dem, false, path));
        return path;
    }
    QString Stored() { return Kmd->Dem->ParameterString; }
    static inline int Redraws = 0;
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
};

TEST_F(DemCommands, OpenCloseAndFrameStoreTheirFields)
{
    TDem& dem = *Kmd->Dem;
    // Close with nothing loaded changes and stores nothing.
    dem.CommandClose();
    EXPECT_TRUE(Stored().isEmpty());
    EXPECT_EQ(Redraws, 0);

    const QString path = WriteDem();
    QString asked;
    // Takes the place of the file dialog: it keeps the title and filter for the check below and
    // answers with the DEM just written.
    DemHooks().OpenFileDialog = [&](const QString& title, const QString& filter, const QString&) {
        asked = title + QLatin1Char('|') + filter;
        return path;
    };
    const TScaleAndCooSystem before = *Kmd->ScaleCs;
    dem.CommandOpen();
    EXPECT_TRUE(dem.Loaded);
    EXPECT_TRUE(asked.endsWith(QStringLiteral("(*.kmdDem;*.kmdCsDem)")));
    // Inside the drawing area of a georeferenced map: the map stays where it is.
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsX, before.RealWorldOfsX);
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsY, before.RealWorldOfsY);
    // The parameter string starts with the file name, followed by tab-separated fields that each
    // begin with a letter: l for loaded, f for the frame.
    EXPECT_EQ(GetFirstField(Stored()), path);
    EXPECT_TRUE(GetBoolField(Stored(), QLatin1Char('l'), false));
    EXPECT_EQ(Redraws, 1);

    dem.ToggleShowFrame();
    // The default handed to GetBoolField is the opposite of the expected value, here and in the
    // checks around it, so a field that was never stored fails too.
    EXPECT_FALSE(GetBoolField(Stored(), QLatin1Char('f'), true));
    dem.ToggleShowFrame();
    EXPECT_TRUE(GetBoolField(Stored(), QLatin1Char('f'), false));
    // One redraw came from opening and one from each of the two toggles.
    EXPECT_EQ(Redraws, 3);

    dem.CommandClose();
    EXPECT_FALSE(dem.Loaded);
    EXPECT_FALSE(GetBoolField(Stored(), QLatin1Char('l'), true));
    EXPECT_EQ(GetFirstField(Stored()), path);

    // Reopening the map reloads it from the string when l is 1.
    SetBoolField(dem.ParameterString, QLatin1Char('l'), true);
    // With true as first argument the file name and flags come from ParameterString; tests that
    // pass false set Filename themselves.
    dem.LoadKmdDem(true, false);
    EXPECT_TRUE(dem.Loaded);
    // Row 12, column 20 is the last node of the 13 x 21 grid, so the heights were read to the end.
    EXPECT_EQ(dem.At(12, 20), 20000u);
}

TEST_F(DemCommands, SettingUpAnOpenedMapReloadsItsDem)
{
    TDem& dem = *Kmd->Dem;
    dem.ParameterString = WriteDem() + QStringLiteral("\tf0\tl1");
    ASSERT_TRUE(Files::InitOpenedDocument(true));
    EXPECT_TRUE(dem.Loaded);
    EXPECT_FALSE(dem.IsShowingFrame);
    // Closed (l0): the name stays, nothing is loaded.
    dem.CommandClose();
    ASSERT_TRUE(Files::InitOpenedDocument(true));
    EXPECT_FALSE(dem.Loaded);
    EXPECT_FALSE(dem.Filename.isEmpty());
}

// The map reopened quietly (an optimise reloads it) keeps the model its
// settings name when that model is loaded already; any other reopen, or a
// model the settings do not name, reads the file. The file is replaced after
// loading, so a read shows the new heights.
TEST_F(DemCommands, AQuietReopenKeepsTheModelItsSettingsNameLoaded)
{
    struct Case { const char* what; bool quiet; bool otherName; bool closed; bool changed; bool loaded; uint32_t height; };
    // The height tells where the model came from: 20000 is the one already in memory, 30000 the
    // file written after loading. The 0 is not compared, as nothing is loaded in that row.
    const Case cases[] = {
        {"quiet, the named model loaded", true, false, false, false, true, 20000},
        {"a reopen that shows", false, false, false, false, true, 30000},
        {"quiet, the settings name another file", true, true, false, false, true, 30000},
        {"quiet, the model closed in the settings", true, false, true, false, false, 0},
        {"quiet, a height changed in memory", true, false, false, true, true, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDem& dem = *Kmd->Dem;
        // Each row starts afresh: Reset drops the model of the row before, and WriteDem puts the
        // 20000 heights back into a file that row may have overwritten with 30000.
        dem.Reset();
        const QString path = WriteDem();
        dem.Filename = path;
        dem.LoadKmdDem(false, false);
        ASSERT_TRUE(dem.Loaded);
        // Changes index 12 * 21 + 20 = 272, the very node read back below. The expected 30000
        // shows that a model altered in memory is read again and the 25000 is lost.
        if (c.changed)
            dem.Heights[size_t(12) * 21 + 20] = 25000;
        TDem newer(nullptr);
        ASSERT_TRUE(newer.SetGrid(60002000, 19999000, 500, 21, 13, std::vector<uint32_t>(21 * 13, 30000)));
        const QString other = Folder.File(QStringLiteral("other.kmdDem"));
        ASSERT_TRUE(newer.SaveKmdDem(newer, false, c.otherName ? other : path));
        if (c.otherName)
            SetFirstField(dem.ParameterString, other);
        SetBoolField(dem.ParameterString, QLatin1Char('l'), !c.closed);
        SetBoolField(dem.ParameterString, QLatin1Char('f'), false);
        ASSERT_TRUE(Files::InitOpenedDocument(c.quiet));
        EXPECT_EQ(dem.Loaded, c.loaded);
        if (c.loaded) {
            EXPECT_EQ(dem.At(12, 20), c.height);
        }
        // The frame flag must follow the stored f0 in every row, also where the loaded model is
        // kept and no file is read.
        EXPECT_FALSE(dem.IsShowingFrame);
    }
}

TEST_F(DemCommands, MissingFileAsksThenGivesUp)
{
    TDem& dem = *Kmd->Dem;
    // The folder "gone" does not exist and no DEM lies beside the map yet, so neither place yields
    // a file and the question has to be asked.
    dem.ParameterString = Folder.File(QStringLiteral("gone/terrain.kmdDem")) + QStringLiteral("\tl1\tf1");
    int questions = 0;
    DemHooks().AskYesNo = [&](const QString&) {
        ++questions;
        return false;
    };
    dem.LoadKmdDem(true, true);
    EXPECT_FALSE(dem.Loaded);
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(GetBoolField(Stored(), QLatin1Char('l'), true));
    // A file of that name beside the map is taken without a question.
    const QString beside = WriteDem();
    // The l field is set again because giving up has just cleared it.
    dem.ParameterString = Folder.File(QStringLiteral("gone/terrain.kmdDem")) + QStringLiteral("\tl1");
    dem.LoadKmdDem(true, false);
    EXPECT_TRUE(dem.Loaded);
    EXPECT_EQ(questions, 1);
    // Filename now holds the place where the file was found, not the one the settings named.
    EXPECT_EQ(dem.Filename, beside);
}

TEST_F(DemCommands, FrameIsDashedRedAndGoneWhenHidden)
{
    TDem& dem = *Kmd->Dem;
    dem.Filename = WriteDem();
    dem.LoadKmdDem(false, false);
    ASSERT_TRUE(dem.Loaded);
    // The view is global state shared with other tests, so it is saved here and put back right
    // after each drawing.
    const double zx = ZoomX, zy = ZoomY;
    const int32_t ox = OffsetX, oy = OffsetY;
    // 4 pixels a metre, the map's origin at pixel (10, 10).
    const auto view = [this] {
        // Dividing by the map units in one metre gives 4 pixels a metre. ZoomY is negative because
        // north is up while pixel rows count downwards, and for the same reason the two offsets,
        // 10 pixels turned into map units, have opposite signs.
        ZoomX = 4.0 / RealWorldDistance2Zelk(*Kmd->ScaleCs, 1.0);
        ZoomY = -ZoomX;
        OffsetX = -int32_t(std::lround(10 / ZoomX));
        OffsetY = int32_t(std::lround(10 / ZoomX));
    };
    view();
    const auto draw = [&] {
        // The frame covers columns 90 to 490 and rows 50 to 50 + 60 * 4 = 290, so all of it fits
        // into the image.
        QImage image(500, 320, QImage::Format_RGB32);
        image.fill(Qt::white);
        Platform::TDeviceContext dc(&image);
        dem.MarkFrame(dc);
        // The context is destroyed only after the return value has been made, so it has to let go
        // of the image first.
        dc.SelectImage(nullptr);
        return image;
    };
    const QImage shown = draw();
    ZoomX = zx, ZoomY = zy, OffsetX = ox, OffsetY = oy;
    // The north edge lies 10 m south of the origin: pixel row 10 + 40 = 50,
    // from x = 10 + 80 = 90 to 90 + 400 = 490.
    int red = 0, white = 0;
    for (int x = 90; x < 490; ++x) {
        const QRgb p = shown.pixel(x, 50);
        red += p == qRgb(225, 0, 0);
        white += p == qRgb(255, 255, 255);
    }
    // Of the 400 pixels counted, these loose limits tell a dashed line from a solid or missing one
    // without fixing the dash pattern.
    EXPECT_GT(red, 100);
    EXPECT_GT(white, 40);   // dashed: gaps along the line
    // A pixel well inside the frame stays white: only the outline is drawn, with no fill.
    EXPECT_EQ(shown.pixel(250, 150), qRgb(255, 255, 255));

    dem.ToggleShowFrame();
    // The view has to be set again, or the frame could be missing merely because it lies outside
    // the image.
    view();
    const QImage hidden = draw();
    ZoomX = zx, ZoomY = zy, OffsetX = ox, OffsetY = oy;
    QImage blank(500, 320, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(hidden, blank);
}

TEST_F(DemCommands, LasSettingsDefaultsAndStore)
{
    // An empty string stands for settings never stored, so what comes back are the defaults.
    const Dem::TImportLasSettings d = Dem::LoadDataFromImportLasParameterStrings(QString());
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(d.Dtm[k], k == 1) << k;   // only "Ground"
        EXPECT_TRUE(d.Dsm[k]) << k;
    }
    EXPECT_EQ(d.DtmReturn, 1);   // "Last return"
    EXPECT_EQ(d.DsmReturn, 0);   // "First return"
    EXPECT_TRUE(d.CreateVegetationBaseMap);
    Dem::TImportLasSettings s = d;
    s.Dtm[0] = true;
    s.Dsm[7] = false;
    s.DsmReturn = 2;
    s.CreateVegetationBaseMap = false;
    Dem::SaveDataToImportLasParameterStrings(Kmd, s);
    const QString ps = Kmd->Dem->ImportLasPs;
    // Dtm[0] is stored under u and Dsm[7] under W.
    EXPECT_TRUE(GetBoolField(ps, QLatin1Char('u'), false));
    EXPECT_FALSE(GetBoolField(ps, QLatin1Char('W'), true));
    // Every value changed above differs from its default, so a field lost in storing or loading
    // would come back as the default and fail.
    const Dem::TImportLasSettings back = Dem::LoadDataFromImportLasParameterStrings(ps);
    EXPECT_TRUE(back.Dtm[0]);
    EXPECT_FALSE(back.Dsm[7]);
    EXPECT_EQ(back.DsmReturn, 2);
    EXPECT_FALSE(back.CreateVegetationBaseMap);
}

// Only a LAS import has read the wizard's LAS page: an import of a grid
// leaves the stored LAS choices (or their defaults) for the next LAS import.
TEST_F(DemCommands, OnlyALasImportStoresItsLasChoices)
{
    for (const uint8_t type : {uint8_t(dgtRegularXyz), uint8_t(dgtLas)}) {
        SCOPED_TRACE(int(type));
        Kmd->Dem->ImportLasPs.clear();
        TDemImportParameter par;
        ASSERT_TRUE(par.CreateKmdDem);
        par.IsCreateDem = true;
        TDemCreateKmdDem& b = *par.CreateKmdDem;
        b.GridTypeDtm = type;
        // Clearing both sets and choosing only Water contradicts the defaults, which have Ground
        // in the DTM and every class in the DSM. The three checks below can therefore tell stored
        // choices from defaults.
        DemCreateKmdDem::ClearLasClassification(b.LasDtm.Classification);
        DemCreateKmdDem::ClearLasClassification(b.LasDsm.Classification);
        b.LasDtm.Classification.Water = true;
        DemWizard::SaveDataToParameterStrings(par);
        const Dem::TImportLasSettings s = Dem::LoadDataFromImportLasParameterStrings(Kmd->Dem->ImportLasPs);
        const bool las = type == dgtLas;
        EXPECT_EQ(s.Dtm[1], !las) << "Ground";
        EXPECT_EQ(s.Dtm[7], las) << "Water";
        EXPECT_EQ(s.Dsm[0], !las) << "Unclassified";
    }
}

TEST_F(DemCommands, CheckDemPathesShowsOneBox)
{
    const QString a = WriteDem();
    // The same existing file given twice is accepted without a box; the missing one below brings
    // up exactly one.
    EXPECT_TRUE(Dem::CheckDemPathes(a, a));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_FALSE(Dem::CheckDemPathes(a, Folder.File(QStringLiteral("none.kmdDem"))));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 1311);
}

}

namespace {

// A damaged file is the file's fault: an ordinary error box naming it and
// what is wrong with it, no routine's name.
TEST_F(DemCommands, ADamagedFileIsAnErrorOfTheFile)
{
    // Each row either cuts the file or overwrites bytes from offset at. The eight letters of the
    // false mark fill offsets 1 to 8 and end just before the version byte at 9, so each row
    // damages one thing only.
    struct Case { const char* what; qint64 at; QByteArray bytes; bool cut; const QString& text; };
    const Case cases[] = {
        {"cut short", 0, {}, true, s_DemFileDamaged},
        {"another mark", 1, "NOT_A_DM", false, s_NotADemFile},
        {"an unknown version", 9, "\x63", false, s_DemFileVersionUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        // Writes an intact file again, so the damage of the row before does not carry over.
        const QString path = WriteDem();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        if (c.cut) {
            ASSERT_TRUE(f.resize(f.size() - 3));
        }
        ASSERT_TRUE(f.seek(c.at));
        // In the cut row bytes is empty and this writes nothing, leaving the shortened file as it
        // is.
        f.write(c.bytes);
        f.close();
        TDem& dem = *Kmd->Dem;
        dem.Filename = path;
        dem.LoadKmdDem(false, true);
        EXPECT_FALSE(dem.Loaded);
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
        EXPECT_EQ(text, MergeMessageParts(c.text, QLatin1Char('"') + path + QLatin1Char('"')));
        EXPECT_FALSE(text.contains(QStringLiteral("Dem."))) << text.toStdString();
    }
}

}  // namespace

namespace {

// Each product of a document without a grid fails with one ordinary box
// naming what is missing, and writes no file.
TEST_F(DemCommands, ProductsRefuseADocumentWithoutAGrid)
{
    TDem* dem = Kmd->Dem.get();
    const QString file = Folder.File(QStringLiteral("product.tif"));
    // Fills the fields the raster records have in common. It is generic because those records are
    // different types.
    const auto raster = [&](auto& r) {
        r.Dem = dem;
        r.Filename = file;
        r.LoadAsBackgroundMap = false;
    };
    const std::function<bool()> runs[] = {
        [&] { TDemCreateHypsometricMapRecord r; raster(r); return r.Command(); },
        [&] { TDemCreateHillShadingRecord r; raster(r); return r.Command(); },
        [&] {
            TDemCreateHillShadingRecord r;
            raster(r);
            // Takes the hillshading through a fixed resolution and a .jpg name, next to the run
            // above that keeps the record's defaults.
            r.IsResolutionCellSize = false;
            r.Resolution = 1;
            r.Filename = Folder.File(QStringLiteral("product.jpg"));
            return r.Command();
        },
        [&] { TDemCreateSlopeGradientRecord r; raster(r); return r.CalculateSlope(); },
        [&] { TDemCreateSlopeGradientRecord r; raster(r); return r.ExtractCliffFeaturesFromSlope(); },
        [&] { TDemClassifyVegetationHeightRecord r; raster(r); return r.Command(); },
        [&] {
            TDemCreateContourLinesRecord r;
            r.UseDem(dem);
            // An interval and a kind of contour are set, so that the missing grid is what the
            // command has to complain about.
            r.EquidistanceLevel1 = 500;
            r.CreateNotSmoothedContours = true;
            return DemCreateContourLines::CreateContourLines(r);
        },
        [&] {
            TDemExtractFeaturesRecord r;
            r.ExtractLandformFeatures = true;
            // This command gets its terrain model by file name, not through a Dem pointer, so here
            // a file that does not exist plays the part of the missing grid.
            r.FileNameDtm = Folder.File(QStringLiteral("missing.kmdDem"));
            return DemExtractFeatures::Command(r);
        },
    };
    int run = 0;
    for (const auto& product : runs) {
        SCOPED_TRACE(run++);
        // Boxes are cleared before each run, so the count of one below belongs to this product
        // alone.
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(product());
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
        EXPECT_TRUE(text.contains(s_NoDemLoaded)) << text.toStdString();
        EXPECT_FALSE(text.contains(s_InternalError)) << text.toStdString();
    }
    // Only the map written by SetUp may be left, which rules out half-written products and
    // leftover work files in the folder.
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files), QStringList({QStringLiteral("commands.kmd")}));
    // The contour and feature runs could add objects to the map itself; an index count of 0 shows
    // that none was appended.
    EXPECT_EQ(Kmd->nIndex, 0u);
}

}
