// The elevation import of a script: a tile through the whole chain writes
// what a direct run writes, point clouds are named by their Enabled models
// and taken folder by folder with archives unpacked aside, the settings read
// as scripts write them, and a failure stops the command with false.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <tiffio.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QScopeGuard>
#include <QFileInfo>
#include <QProcess>

#include "background/Tiff.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/KmdFile.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "document/XmlScriptLog.h"
#include "foundation/Compress.h"
#include "foundation/FileClass.h"
#include "platform/PlatformFile.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemAnalyzeFiles.h"
#include "terrain/DemContourLinesXml.h"
#include "terrain/DemImportAscii.h"
#include "terrain/DemImportXml.h"
#include "terrain/DemLasSys.h"
#include "terrain/DemWizard.h"
#include "terrain/DemWizardFixture.h"
#include "terrain/LasFileBytes.h"

namespace {

QDomElement ImportElementDixT(QDomDocument& doc, const QString& body)
{
    EXPECT_TRUE(bool(doc.setContent(QStringLiteral("<Dem.DemImport>") + body + QStringLiteral("</Dem.DemImport>"))));
    return doc.documentElement();
}

// A cloud of 10 × 10 m at 1 m: ground at 400 m, a roof of 410 m as first
// returns over the east half.
ZelkTest::TLasTestFile RoofCloudDixT()
{
    ZelkTest::TLasTestFile las;
    las.Offset[0] = las.XMin = 400000;
    las.XMax = 400010;
    las.Offset[1] = las.YMin = 5100000;
    las.YMax = 5100010;
    for (int y = 0; y <= 10; ++y)
        for (int x = 0; x <= 10; ++x) {
            ZelkTest::TLasTestPoint g;
            g.X = x * 100;
            g.Y = y * 100;
            g.Z = 40000;
            g.Byte14 = x >= 5 ? 0x12 : 0x09;
            g.Byte15 = 2;
            las.Points.push_back(g);
            if (x >= 5) {
                ZelkTest::TLasTestPoint roof = g;
                roof.Z = 41000;
                roof.Byte14 = 0x11;
                roof.Byte15 = 6;
                las.Points.push_back(roof);
            }
        }
    return las;
}

// The files of a folder but its map, by name.
QStringList OutputsDixT(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    names.removeAll(QStringLiteral("map.kmd"));
    return names;
}

// A 5 x 4 Int16 GeoTIFF, DEFLATE, 5 m pixels from (400000, 5100020) in UTM
// zone 32 north: heights 400 m + the pixel's index.
bool WriteInt16GeoTiffDixT(const QString& path)
{
    Tiff::InstallGeoTiffTags();
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 5);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 4);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4);
    const double scale[3] = {5, 5, 0};
    const double tie[6] = {0, 0, 0, 400000, 5100020, 0};
    TIFFSetField(t, 33550, 3, scale);
    TIFFSetField(t, 33922, 6, tie);
    const uint16_t keys[] = {1, 1, 0, 3, 1024, 0, 1, 1, 1025, 0, 1, 1, 3072, 0, 1, 32632};
    TIFFSetField(t, 34735, 16, keys);
    bool ok = true;
    for (uint32_t y = 0; y < 4; ++y) {
        int16_t row[5];
        for (int16_t c = 0; c < 5; ++c)
            row[c] = int16_t(400 + int16_t(y) * 5 + c);
        ok = ok && TIFFWriteScanline(t, row, y, 0) >= 0;
    }
    TIFFClose(t);
    return ok;
}

// A new map in its own folder as the current document, no window listening.
class DemImportXmlRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedListener = DemWizardListener();
        DemWizardListener() = TDemWizardListener();
        SavedMapIsOpen = MapIsOpen;
        SavedUnattended = UnattendedRun;
        UnattendedRun = true;
        DemImportAscii::ClearAsciiData();
        XmlScriptLog::Begin();
        OpenMapDixT(QStringLiteral("a"));
    }
    void TearDown() override
    {
        DemImportAscii::ClearAsciiData();
        DemLasSys::ResetLasData();
        CloseMapDixT();
        XmlScriptLog::End();
        DemWizardListener() = SavedListener;
        MapIsOpen = SavedMapIsOpen;
        UnattendedRun = SavedUnattended;
        UserAbort = false;
        ZelkTest::ResetBoxes();
    }
    void OpenMapDixT(const QString& folder, int scale = 1000)
    {
        CloseMapDixT();
        ASSERT_TRUE(QDir().mkpath(Folder.File(folder)));
        const QString name = Folder.File(folder + QStringLiteral("/map.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        Kmd->ScaleCs->MapScale = scale;
    }
    void CloseMapDixT()
    {
        if (!Kmd)
            return;
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        Kmd = nullptr;
    }
    static std::string LogDixT() { return XmlScriptLog::Lines().join(QLatin1Char('\n')).toStdString(); }
    QString Tile(const QString& name) const { return Folder.File(QStringLiteral("tiles/") + name); }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TDemWizardListener SavedListener;
    bool SavedMapIsOpen = false;
    bool SavedUnattended = false;
};

TEST_F(DemImportXmlRun, AnXyzTileWritesWhatADirectRunWrites)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(QDir().mkpath(Folder.File(QStringLiteral("tiles"))));
    const QString xyz = Tile(QStringLiteral("cone.xyz"));
    ASSERT_TRUE(ZelkTest::WriteConeXyz(xyz));
    QDomDocument doc;
    // The later settings replace the earlier ones; 2 m cells win over the
    // analysis's proposal.
    const QDomElement node = ImportElementDixT(
        doc, QStringLiteral("<XyzImport><File>") + xyz +
                 QStringLiteral("</File></XyzImport>"
                                "<CreateKmdDem><Enabled>false</Enabled><Cellsize100>50</Cellsize100></CreateKmdDem>"
                                "<CreateKmdDem><Enabled>true</Enabled><Cellsize100>200</Cellsize100></CreateKmdDem>"));
    ASSERT_TRUE(DemImportXml::Command(node));
    const QString scripted = Folder.File(QStringLiteral("a/cone_DTM.kmdDem"));
    EXPECT_EQ(OutputsDixT(Folder.File(QStringLiteral("a"))), QStringList{QStringLiteral("cone_DTM.kmdDem")});
    ASSERT_TRUE(Kmd->Dem && Kmd->Dem->Loaded);
    EXPECT_EQ(Kmd->Dem->Filename, scripted);
    EXPECT_EQ(Kmd->Dem->Header.Cellsize100, 200);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    // The same tile by hand into a second map's folder.
    OpenMapDixT(QStringLiteral("b"));
    DemImportAscii::ClearAsciiData();
    TDemImportParameter par;
    TDemCreateKmdDem& b = *par.CreateKmdDem;
    b.Wizard.iDemFilesGridZone = 1000;
    ASSERT_TRUE(DemAnalyzeFiles::AnalyzeDemFiles(b, {xyz}, {}));
    par.IsCreateDem = true;
    b.IsGrid = b.Wizard.DataTypeItem == 0;
    b.Dtm->Header.Cellsize100 = b.Dsm->Header.Cellsize100 = 200;
    b.KmdDemFileName = Folder.File(QStringLiteral("b/cone_DTM.kmdDem"));
    b.SetFileNames(true, false, false);
    ASSERT_TRUE(DemWizard::CreateAll(par));
    EXPECT_EQ(OutputsDixT(Folder.File(QStringLiteral("b"))), QStringList{QStringLiteral("cone_DTM.kmdDem")});
    QFile s(scripted), d(Folder.File(QStringLiteral("b/cone_DTM.kmdDem")));
    ASSERT_TRUE(s.open(QIODevice::ReadOnly) && d.open(QIODevice::ReadOnly));
    EXPECT_TRUE(s.readAll() == d.readAll());
}

// A GeoTIFF named as the input file is read as the raster it is, its pixels
// the cells of the model beside the map; the map keeps the model loaded as
// the file's pages, with the file's heights.
TEST_F(DemImportXmlRun, AGeoTiffNamedAsTheInputFileBecomesTheModel)
{
    const QString tif = Folder.File(QStringLiteral("tile.tif"));
    ASSERT_TRUE(WriteInt16GeoTiffDixT(tif));
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    cs.IsRealWorldCord = true;
    cs.RealWorldOfsX = 400000;
    cs.RealWorldOfsY = 5100000;
    cs.GridZone = 2032;
    QDomDocument doc;
    const QDomElement node = ImportElementDixT(
        doc, QStringLiteral("<XyzImport><File>") + tif +
                 QStringLiteral("</File></XyzImport><CreateKmdDem><Enabled>true</Enabled></CreateKmdDem>"));
    ASSERT_TRUE(DemImportXml::Command(node)) << LogDixT();
    const QString model = Folder.File(QStringLiteral("a/tile_DTM.kmdDem"));
    TDem m(nullptr);
    ASSERT_TRUE(DemFile::Read(model, m.Header, m.Heights).isEmpty());
    ASSERT_EQ(m.Columns(), 5);
    ASSERT_EQ(m.Rows(), 4);
    EXPECT_EQ(m.Header.Cellsize100, 500);
    EXPECT_EQ(m.At(0, 0), 40000u);
    EXPECT_EQ(m.At(1, 3), 40800u);
    EXPECT_EQ(m.At(3, 4), 41900u);
    ASSERT_TRUE(Kmd->Dem && Kmd->Dem->Loaded);
    EXPECT_EQ(Kmd->Dem->Filename, model);
    EXPECT_TRUE(Kmd->Dem->Heights == m.Heights);
#if defined(__linux__) && defined(MADV_POPULATE_READ)
    EXPECT_TRUE(Kmd->Dem->Heights.IsMapped());
#endif
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(DemImportXmlRun, PointCloudOutputsAreNamedByTheModelsEnabled)
{
    ASSERT_TRUE(QDir().mkpath(Folder.File(QStringLiteral("tiles"))));
    ASSERT_TRUE(RoofCloudDixT().Write(Tile(QStringLiteral("tile.las"))));
    struct Case {
        const char* dtm;
        const char* dsm;
        const char* las;
        QStringList files;
    };
    const Case cases[] = {
        {"true", "false", "true", {"tile.kmdLas", "tile_DTM.kmdDem"}},
        {"false", "true", "True", {"tile_DSM.kmdDem"}},
        {"true", "true", "1", {"tile_DSM.kmdDem", "tile_DTM.kmdDem", "tile_Diff.kmdDem"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dtm) + " " + c.dsm + " " + c.las);
        for (const QString& f : OutputsDixT(Folder.File(QStringLiteral("a"))))
            QFile::remove(Folder.File(QStringLiteral("a/") + f));
        QDomDocument doc;
        const QString classes = QStringLiteral("<Classification><Ground>true</Ground><Building>true</Building>"
                                               "</Classification>");
        const QDomElement node = ImportElementDixT(
            doc, QStringLiteral("<LasImport><Directory>") + Folder.File(QStringLiteral("tiles")) +
                     QStringLiteral("</Directory></LasImport><CreateKmdDem><Enabled>true</Enabled>"
                                    "<Cellsize100>100</Cellsize100><LasDtm><Enabled>%1</Enabled><ReturnType>2"
                                    "</ReturnType>%3</LasDtm><LasDsm><Enabled>%2</Enabled>%3</LasDsm></CreateKmdDem>"
                                    "<CreateKmdLas><Enabled>%4</Enabled></CreateKmdLas>")
                         .arg(QLatin1String(c.dtm), QLatin1String(c.dsm), classes, QLatin1String(c.las)));
        ASSERT_TRUE(DemImportXml::Command(node));
        EXPECT_EQ(OutputsDixT(Folder.File(QStringLiteral("a"))), c.files);
    }
}

TEST_F(DemImportXmlRun, FoldersAreTakenPatternByPatternAndArchivesUnpackedAside)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is not installed";
    const QString tiles = Folder.File(QStringLiteral("tiles"));
    ASSERT_TRUE(QDir().mkpath(tiles));
    ASSERT_TRUE(RoofCloudDixT().Write(Tile(QStringLiteral("a.las"))));
    ASSERT_TRUE(RoofCloudDixT().Write(Folder.File(QStringLiteral("d.las"))));
    ASSERT_TRUE(QFile::copy(Tile(QStringLiteral("a.las")), Tile(QStringLiteral("b.zlas"))));
    // A LAZ tile unpacked by a stand-in for the decompressor, found on PATH.
    const QByteArray savedPath = qgetenv("PATH");
    const QString savedCommand = LazDecompressorCommand;
    struct TRestoreDixT {
        QByteArray Path;
        QString Command;
        ~TRestoreDixT()
        {
            qputenv("PATH", Path);
            LazDecompressorCommand = Command;
        }
    } restore{savedPath, savedCommand};
    LazDecompressorCommand.clear();
    ASSERT_TRUE(QDir().mkpath(Folder.File(QStringLiteral("bin"))));
    {
        QFile fake(Folder.File(QStringLiteral("bin/laszip")));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\ncp \"" + QFile::encodeName(Folder.File(QStringLiteral("d.las"))) + "\" \"$4\"\n");
        fake.close();
        fake.setPermissions(fake.permissions() | QFileDevice::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(Folder.File(QStringLiteral("bin"))) + ':' + savedPath);
    QFile(Tile(QStringLiteral("b.laz"))).open(QIODevice::WriteOnly);
    const QString zip = QStringLiteral("import zipfile,sys\n"
                                       "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
                                       "  z.write(sys.argv[2], sys.argv[3])\n");
    ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral("-c"), zip, Tile(QStringLiteral("c.zip")),
                                 Folder.File(QStringLiteral("d.las")), QStringLiteral("d.las")}),
              0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral("-c"), zip, Folder.File(QStringLiteral("up.zip")),
                                 Folder.File(QStringLiteral("d.las")), QStringLiteral("../up.las")}),
              0);
    {
        QDomDocument doc;
        DemImportXml::TDemImportXmlFiles files;
        ASSERT_TRUE(DemImportXml::CollectFiles(
            ImportElementDixT(doc, QStringLiteral("<XyzImport><Directory>") + tiles +
                                       QStringLiteral("</Directory></XyzImport><LasImport><File>") +
                                       Folder.File(QStringLiteral("none.las")) +
                                       QStringLiteral("</File><Directory>") + tiles +
                                       QStringLiteral("\\</Directory></LasImport>")),
            files));
        EXPECT_EQ(files.Las, QStringList({Tile(QStringLiteral("b.laz")), Tile(QStringLiteral("a.las")),
                                          Tile(QStringLiteral("b.zlas")), Tile(QStringLiteral("c.zip"))}));
        EXPECT_EQ(files.Xyz, QStringList{Tile(QStringLiteral("c.zip"))});
        // The named file that is not there is kept for the failure it makes.
        EXPECT_EQ(files.Missing, QStringList{Folder.File(QStringLiteral("none.las"))});
    }
    QFile::remove(Tile(QStringLiteral("b.zlas")));
    QDomDocument doc;
    const QString settings = QStringLiteral("<CreateKmdDem><Enabled>true</Enabled><Cellsize100>100</Cellsize100>"
                                            "<LasDtm><Enabled>true</Enabled><Classification><Ground>true"
                                            "</Ground></Classification></LasDtm></CreateKmdDem>");
    ASSERT_TRUE(DemImportXml::Command(ImportElementDixT(
        doc, QStringLiteral("<LasImport><Directory>") + tiles + QStringLiteral("</Directory></LasImport>") + settings)))
        << LogDixT();
    EXPECT_EQ(OutputsDixT(Folder.File(QStringLiteral("a"))),
              QStringList({QStringLiteral("a_DTM.kmdDem"), QStringLiteral("b_DTM.kmdDem"), QStringLiteral("d_DTM.kmdDem")}));
    // The unpacked files went into folders of their own and are gone with them.
    EXPECT_EQ(QDir(tiles).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("a.las"), QStringLiteral("b.laz"), QStringLiteral("c.zip")}));
    // An entry naming a place outside is refused and nothing is written.
    QDomDocument up;
    EXPECT_FALSE(DemImportXml::Command(ImportElementDixT(
        up, QStringLiteral("<LasImport><File>") + Folder.File(QStringLiteral("up.zip")) +
                QStringLiteral("</File></LasImport>") + settings)));
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("up.las"))));
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("a/up_DTM.kmdDem"))));
}

TEST(DemImportXmlSettings, ReadAsScriptsWriteThem)
{
    QDomDocument doc;
    const QDomElement node = ImportElementDixT(
        doc, QStringLiteral("<CreateKmdDem><Enabled>true</Enabled><CreateVegetationBaseMap>True"
                            "</CreateVegetationBaseMap><LasDtm><Enabled>1</Enabled><ReturnType> 2 </ReturnType>"
                            "<Classification><Ground>true</Ground><Water>yes</Water></Classification>"
                            "<CreateIntensityMap>true</CreateIntensityMap></LasDtm>"
                            "<LasDsm><Enabled>true</Enabled><ReturnType>x</ReturnType></LasDsm></CreateKmdDem>"
                            "<createkmdlas><Enabled>true</Enabled></createkmdlas>"));
    for (bool las : {true, false}) {
        SCOPED_TRACE(las);
        TDemImportParameter par;
        TDemCreateKmdDem& b = *par.CreateKmdDem;
        b.LasDsm.Classification.Ground = true;   // left alone without a Classification
        DemImportXml::ReadSettings(node, par, las);
        EXPECT_TRUE(par.IsCreateDem);
        EXPECT_FALSE(b.CreateVegetationBaseMap);
        EXPECT_FALSE(b.LasDtm.Create);
        EXPECT_FALSE(b.CreateKmdLas);
        EXPECT_EQ(b.LasDtm.ReturnType, las ? 2 : 0);
        EXPECT_EQ(b.LasDtm.Classification.Ground, las);
        EXPECT_FALSE(b.LasDtm.Classification.Water);
        EXPECT_EQ(b.LasDtm.CreateIntensityMap, las);
        EXPECT_EQ(b.LasDsm.Create, las);
        EXPECT_EQ(b.LasDsm.ReturnType, 0);
        EXPECT_TRUE(b.LasDsm.Classification.Ground);
        EXPECT_EQ(b.Dtm->Header.Cellsize100, 0);
    }
}

TEST_F(DemImportXmlRun, FailuresStopTheCommandWithFalse)
{
    ASSERT_TRUE(QDir().mkpath(Folder.File(QStringLiteral("tiles"))));
    QFile bad(Tile(QStringLiteral("bad.xyz")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no numbers here\n");
    bad.close();
    const QString enabled = QStringLiteral("<CreateKmdDem><Enabled>true</Enabled></CreateKmdDem>");
    const QString cases[] = {
        QStringLiteral("<XyzImport><Directory>") + Folder.File(QStringLiteral("nowhere")) +
            QStringLiteral("</Directory></XyzImport>"),
        QStringLiteral("<XyzImport><File>") + bad.fileName() + QStringLiteral("</File></XyzImport>"),
        QStringLiteral("<XyzImport><File>") + Folder.File(QStringLiteral("gone.xyz")) + QStringLiteral("</File></XyzImport>"),
    };
    for (const QString& body : cases) {
        SCOPED_TRACE(body.toStdString());
        QDomDocument doc;
        const qsizetype errors = XmlScriptLog::Lines().filter(QStringLiteral("ERROR")).size();
        EXPECT_FALSE(DemImportXml::Command(ImportElementDixT(doc, body + enabled)));
        EXPECT_TRUE(OutputsDixT(Folder.File(QStringLiteral("a"))).isEmpty());
        // Each failure leaves its reason in the log.
        EXPECT_GT(XmlScriptLog::Lines().filter(QStringLiteral("ERROR")).size(), errors) << LogDixT();
    }
    // The same file in an archive: what is said of it names the archive the
    // script named and its entry, not the folder it was unpacked into.
    {
        ASSERT_TRUE(Compress::CompressFileToZip(bad.fileName(), Folder.File(QStringLiteral("bad.zip"))));
        ZelkTest::ResetBoxes();
        QDomDocument doc;
        EXPECT_FALSE(DemImportXml::Command(ImportElementDixT(
            doc, QStringLiteral("<XyzImport><File>") + Folder.File(QStringLiteral("bad.zip")) +
                     QStringLiteral("</File></XyzImport>") + enabled)));
        QString said = XmlScriptLog::Lines().join(QLatin1Char('\n'));
        for (const auto& b : ZelkTest::ShownBoxes())
            said += QLatin1Char('\n') + b.Request.Text;
        EXPECT_TRUE(said.contains(QStringLiteral("bad.zip (bad.xyz)"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("zelk-dem-entry"))) << said.toStdString();
    }
    // A LAZ tile without its decompressor: the log line names the program.
    const QString savedCommand = LazDecompressorCommand;
    const auto restoreCommand = qScopeGuard([&] { LazDecompressorCommand = savedCommand; });
    LazDecompressorCommand = QStringLiteral("zelk-no-such-laszip -i %IN% -o %OUT%");
    {
        QFile laz(Tile(QStringLiteral("cloud.laz")));
        ASSERT_TRUE(laz.open(QIODevice::WriteOnly));
        laz.write("LASF");
    }
    QDomDocument lazDoc;
    EXPECT_FALSE(DemImportXml::Command(ImportElementDixT(
        lazDoc, QStringLiteral("<LasImport><File>") + Tile(QStringLiteral("cloud.laz")) + QStringLiteral("</File></LasImport>") +
                    QStringLiteral("<CreateKmdDem><Enabled>true</Enabled></CreateKmdDem>"))));
    EXPECT_TRUE(XmlScriptLog::Lines().join(QLatin1Char('\n')).contains(QStringLiteral("\"zelk-no-such-laszip\" is not installed")))
        << LogDixT();
    CloseMapDixT();
    QDomDocument doc;
    EXPECT_FALSE(DemImportXml::Command(ImportElementDixT(doc, enabled)));
}

}  // namespace

namespace {

TEST(DemContourLinesXmlCrop, TheTileExtentSnapsToTheGridOnlyWhenItKeepsAnArea)
{
    struct Case {
        int32_t e0, e1, n0, n1, tile;
        bool valid;
        double x0, x1, y0, y1;
    };
    const Case cases[] = {
        // Truncated to whole metres, then the nearest multiple.
        {267200050, 267299950, 120000000, 120100000, 1000, true, 2672000, 2673000, 1200000, 1201000},
        // Both eastings give the same multiple.
        {267200050, 267249950, 120000000, 120100000, 1000, false, 0, 0, 0, 0},
        // Halves go to the even neighbour.
        {250000, 750000, 0, 1000000, 5000, true, 0, 10000, 0, 10000},
        {0, 100000, 0, 100000, 0, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e0);
        TDemHeader h;
        h.EastingMin100 = c.e0;
        h.EastingMax100 = c.e1;
        h.NorthingMin100 = c.n0;
        h.NorthingMax100 = c.n1;
        const DemContourLinesXml::TTileCrop crop = DemContourLinesXml::TileCrop(h, c.tile);
        EXPECT_EQ(crop.Valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(crop.XMin, c.x0);
            EXPECT_EQ(crop.XMax, c.x1);
            EXPECT_EQ(crop.YMin, c.y0);
            EXPECT_EQ(crop.YMax, c.y1);
        }
    }
    const QStringList tpi = DemContourLinesXml::TpiTemporaryFiles(QStringLiteral("/d/tile.kmdDem"));
    ASSERT_EQ(tpi.size(), 17);
    EXPECT_EQ(tpi.first(), QStringLiteral("/d/tile_filter_0.kmdDem"));
    EXPECT_EQ(tpi.last(), QStringLiteral("/d/tile_combine_0_1.kmdDem"));
}

}  // namespace

namespace {

// A full disk while a tile's map is written: the box names the tile's map
// the user asked for, never the work name it is written under, and no work
// file stays behind.
TEST(DemContourLinesXmlRun, AFullDiskNamesTheTilesMapNotItsWorkName)
{
    ZelkTest::TTempFolder t;
    ASSERT_TRUE(QDir().mkpath(t.File(QStringLiteral("in"))));
    ASSERT_TRUE(QDir().mkpath(t.File(QStringLiteral("out"))));
    const QString templ = t.File(QStringLiteral("template.kmd"));
    ASSERT_TRUE(WriteNewMapFile(templ, false));
    {
        // The disk fills before the model is read: any bytes will do.
        QFile tile(t.File(QStringLiteral("in/tile.kmdDem")));
        ASSERT_TRUE(tile.open(QIODevice::WriteOnly));
        tile.write("x");
    }
    QDomDocument doc;
    ASSERT_TRUE(bool(doc.setContent(QStringLiteral("<Dem.CreateContourLines><Enabled>true</Enabled><TemplateFile>") +
                                    templ + QStringLiteral("</TemplateFile><InputFolder>") +
                                    t.File(QStringLiteral("in")) + QStringLiteral("</InputFolder><OutputFolder>") +
                                    t.File(QStringLiteral("out")) +
                                    QStringLiteral("</OutputFolder></Dem.CreateContourLines>"))));
    const Files::TFilesHooks savedFiles = Files::FilesHooks();
    const auto savedXml = DemContourLinesXml::DemContourLinesXmlHooks();
    const bool savedMapIsOpen = MapIsOpen;
    Files::FilesHooks() = Files::TFilesHooks{};
    Files::FilesHooks().CreateNewChild = [](const QString&) { return true; };
    Files::FilesHooks().CloseDocumentWindow = [](TKmd* kmd) { Files::CloseDocument(kmd); };
    const auto closeAll = [] {
        while (!OpenDocumentList().empty()) {
            TKmd* k = OpenDocumentList().back().Kmd;
            k->Usage = 1;
            Files::CloseDocument(k);
        }
        SetCurrentKmd(nullptr);
    };
    DemContourLinesXml::DemContourLinesXmlHooks().CloseDocument = closeAll;
    ZelkTest::ResetBoxes();
    XmlScriptLog::Begin();
    bool hit = false;
    Platform::SetFileFaultHook([&hit](const Platform::TFileFault& f) -> int64_t {
        if (f.Op != Platform::TFileFaultOp::Write || !f.Name.contains(QLatin1String(".kmd.part")))
            return -1;
        hit = true;
        return 0;
    });
    const bool done = DemContourLinesXml::Command(doc.documentElement());
    Platform::SetFileFaultHook({});
    const QStringList log = XmlScriptLog::Lines();
    XmlScriptLog::End();
    closeAll();
    Files::FilesHooks() = savedFiles;
    DemContourLinesXml::DemContourLinesXmlHooks() = savedXml;
    MapIsOpen = savedMapIsOpen;

    EXPECT_FALSE(done);
    EXPECT_TRUE(hit);
    const QString map = t.File(QStringLiteral("out/tile.kmd"));
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes()) {
        const QString text = b.Request.Text;
        EXPECT_TRUE(text.contains(map)) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String(".part"))) << text.toStdString();
        EXPECT_TRUE(text.contains(PlainFileErrorText(ENOSPC))) << text.toStdString();
    }
    const QString logText = log.join(QLatin1Char('\n'));
    EXPECT_FALSE(logText.contains(QLatin1String(".part"))) << logText.toStdString();
    EXPECT_TRUE(QDir(t.File(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Outside the tile's run the work name is named as it stands.
    EXPECT_EQ(ShownFileName(map + QStringLiteral(".part")), map + QStringLiteral(".part"));
    ZelkTest::ResetBoxes();
}

// A tile whose name is not UTF-8 cannot be opened: the run does not take
// the folder as empty or the tile as done, it names the tile and fails.
TEST(DemContourLinesXmlRun, ATileNamedNotInUtf8IsAnErrorNotLeftOut)
{
    ZelkTest::TTempFolder t;
    ASSERT_TRUE(QDir().mkpath(t.File(QStringLiteral("in"))));
    const QString templ = t.File(QStringLiteral("template.kmd"));
    ASSERT_TRUE(WriteNewMapFile(templ, false));
    const QByteArray tile = QFile::encodeName(t.File(QStringLiteral("in"))) + "/h\xf6he.kmdDem";
    const int fd = ::open(tile.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    QDomDocument doc;
    ASSERT_TRUE(bool(doc.setContent(QStringLiteral("<Dem.CreateContourLines><Enabled>true</Enabled><TemplateFile>") +
                                    templ + QStringLiteral("</TemplateFile><InputFolder>") +
                                    t.File(QStringLiteral("in")) + QStringLiteral("</InputFolder><OutputFolder>") +
                                    t.File(QStringLiteral("out")) +
                                    QStringLiteral("</OutputFolder></Dem.CreateContourLines>"))));
    XmlScriptLog::Begin();
    const bool done = DemContourLinesXml::Command(doc.documentElement());
    const QString log = XmlScriptLog::Lines().join(QLatin1Char('\n'));
    XmlScriptLog::End();
    ::unlink(tile.constData());
    EXPECT_FALSE(done);
    EXPECT_TRUE(log.contains(QStringLiteral("h\\xF6he.kmdDem"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("not UTF-8"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("no elevation model"))) << log.toStdString();
}

}  // namespace

namespace {

void PutLe(QByteArray& b, uint32_t v, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        b += char((v >> (8 * k)) & 0xFF);
}

// An archive of so many central entries over one kernel: each local header
// is held as stored bytes by the deflate stream of the entry before it, so
// every entry runs on through the later headers into the same 64 MB of
// newlines (a kernel of some 65 KB).
QByteArray OverlappingArchiveDixT(int entries)
{
    const QByteArray plain((64 << 20), '\n');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray kernel(int(deflateBound(&z, uLong(plain.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(kernel.data());
    z.avail_out = uInt(kernel.size());
    deflate(&z, Z_FINISH);
    kernel.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    struct TEntry { QByteArray Name, Local; uint32_t Crc, Packed, Size, Offset; };
    std::vector<TEntry> e(static_cast<size_t>(entries));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(plain.constData()), uInt(plain.size()));
    uint32_t size = uint32_t(plain.size()), packed = uint32_t(kernel.size());
    for (int i = entries - 1; i >= 0; --i) {
        TEntry& t = e[size_t(i)];
        t.Name = QByteArray("a") + QByteArray::number(i).rightJustified(4, '0') + ".xyz";
        PutLe(t.Local, 0x04034b50, 4);
        for (const uint32_t v : {20u, 0u, 8u, 0u, 0x21u})
            PutLe(t.Local, v, 2);
        PutLe(t.Local, uint32_t(crc), 4);
        PutLe(t.Local, packed, 4);
        PutLe(t.Local, size, 4);
        PutLe(t.Local, uint32_t(t.Name.size()), 2);
        PutLe(t.Local, 0, 2);
        t.Local += t.Name;
        t.Crc = uint32_t(crc);
        t.Packed = packed;
        t.Size = size;
        // The entry before holds this header as a stored block, then the rest.
        crc = crc32_combine(crc32(0, reinterpret_cast<const Bytef*>(t.Local.constData()), uInt(t.Local.size())), crc,
                            z_off_t(size));
        size += uint32_t(t.Local.size());
        packed += uint32_t(5 + t.Local.size());
    }
    QByteArray body;
    for (int i = 0; i < entries; ++i) {
        e[size_t(i)].Offset = uint32_t(body.size());
        body += e[size_t(i)].Local;
        if (i + 1 < entries) {
            const uint32_t n = uint32_t(e[size_t(i) + 1].Local.size());
            body += char(0);
            PutLe(body, n, 2);
            PutLe(body, n ^ 0xFFFF, 2);
        }
    }
    body += kernel;
    QByteArray central;
    for (const TEntry& t : e) {
        PutLe(central, 0x02014b50, 4);
        for (const uint32_t v : {20u, 20u, 0u, 8u, 0u, 0x21u})
            PutLe(central, v, 2);
        PutLe(central, t.Crc, 4);
        PutLe(central, t.Packed, 4);
        PutLe(central, t.Size, 4);
        PutLe(central, uint32_t(t.Name.size()), 2);
        for (int k = 0; k < 4; ++k)
            PutLe(central, 0, 2);
        PutLe(central, 0100644u << 16, 4);
        PutLe(central, t.Offset, 4);
        central += t.Name;
    }
    QByteArray end;
    PutLe(end, 0x06054b50, 4);
    for (const uint32_t v : {0u, 0u, uint32_t(entries), uint32_t(entries)})
        PutLe(end, v, 2);
    PutLe(end, uint32_t(central.size()), 4);
    PutLe(end, uint32_t(body.size()), 4);
    PutLe(end, 0, 2);
    return body + central + end;
}

}  // namespace

// A 164 KB archive of 1,000 central entries over one 64 MB kernel of
// newlines: the script unpacks the first entry alone and reads it in linear
// time, its peak memory well under the entry's size, and says the entry holds
// no height by the archive's name; unpacking all its entries is refused at once.
TEST_F(DemImportXmlRun, AThousandEntriesOverOneKernelAreReadAsOne)
{
    const QByteArray bytes = OverlappingArchiveDixT(1000);
    ASSERT_LT(bytes.size(), 200 << 10);
    ASSERT_TRUE(QDir().mkpath(Folder.File(QStringLiteral("tiles"))));
    QFile f(Tile(QStringLiteral("overlap.zip")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QString body = QStringLiteral("<XyzImport><File>") + f.fileName() +
                         QStringLiteral("</File></XyzImport><CreateKmdDem><Enabled>true</Enabled></CreateKmdDem>");
    const int64_t growth = ZelkTest::PeakGrowth([&] {
        QDomDocument doc;
        DemImportXml::Command(ImportElementDixT(doc, body));
    });
    if (growth >= 0)
        EXPECT_LT(growth, int64_t(48) << 20);
    QDomDocument doc;
    EXPECT_FALSE(DemImportXml::Command(ImportElementDixT(doc, body)));
    QString said = XmlScriptLog::Lines().join(QLatin1Char('\n'));
    for (const auto& b : ZelkTest::ShownBoxes())
        said += QLatin1Char('\n') + b.Request.Text;
    EXPECT_TRUE(said.contains(QStringLiteral("overlap.zip (a0000.xyz)"))) << said.toStdString();
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({QStringLiteral("zelk-dem-entry-*")}, QDir::Dirs).isEmpty());
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(Compress::ExtractZipFile(f.fileName(), Folder.File(QStringLiteral("all"))));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("would become 62.5 GB")))
        << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
    EXPECT_TRUE(QDir(Folder.File(QStringLiteral("all"))).isEmpty());
}

// Escape while the script unpacks an archive stops the import there: no
// entry folder, no model, no box; the log says the user stopped it.
TEST_F(DemImportXmlRun, EscapeWhileUnpackingLeavesNothing)
{
    const LongWork::THooks saved = LongWork::Hooks();
    const auto restore = qScopeGuard([&] { LongWork::Hooks() = saved; });
    int looks = 0;
    LongWork::Hooks().TestAbort = [&] { UserAbort = ++looks == 2; };
    ASSERT_TRUE(QDir().mkpath(Folder.File(QStringLiteral("tiles"))));
    QFile xyz(Tile(QStringLiteral("big.xyz")));
    ASSERT_TRUE(xyz.open(QIODevice::WriteOnly));
    for (int i = 0; i < 200000; ++i)
        xyz.write(QStringLiteral("%1.00 %2.00 100.00\n").arg(600000 + i % 400).arg(200000 + i / 400).toLatin1());
    xyz.close();
    ASSERT_TRUE(Compress::CompressFileToZip(xyz.fileName(), Tile(QStringLiteral("big.zip"))));
    QDomDocument doc;
    EXPECT_FALSE(DemImportXml::Command(ImportElementDixT(
        doc, QStringLiteral("<XyzImport><File>") + Tile(QStringLiteral("big.zip")) +
                 QStringLiteral("</File></XyzImport><CreateKmdDem><Enabled>true</Enabled></CreateKmdDem>"))));
    EXPECT_EQ(looks, 2);
    EXPECT_TRUE(LogDixT().find("stopped by the user while unpacking") != std::string::npos) << LogDixT();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(OutputsDixT(Folder.File(QStringLiteral("a"))).isEmpty());
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({QStringLiteral("zelk-dem-entry-*")}, QDir::Dirs).isEmpty());
}
