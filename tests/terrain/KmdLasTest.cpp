// The point-cloud file: what a save writes, heights above ground, refused
// files, the 1 m index with map coordinates, weighted neighbourhoods, the
// parameter string and the settings record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "platform/PlatformRegistry.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemLasHeader.h"
#include "terrain/KmdLas.h"

namespace {

// Drives saving, loading and indexing of point clouds through real files in a temporary folder.
// Tests on the fixture put points into the shared LasData, save them, then check the raw bytes or
// set Filename and call Load; others call KmdLasFile or a bare TKmdLas directly. Refusals are
// judged by the boxes collected in ZelkTest::ShownBoxes, so that list is emptied before the step
// under test. Points go in as real-world centimetres, and building the index overwrites x and y
// with map coordinates, so later comparisons need the input values kept or converted again.
QByteArray KmdLasTestBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, so the callers' size checks fail instead
    // of reading past the end.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and leaves just this helper, not the calling test. The local
// QFile closes on return, so the bytes are on disk before the caller loads them.
void KmdLasTestWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Coordinates are centimetres: x = 10040 means 100.40 m. HeightAboveGound is not set here, because
// saving works it out from the terrain model.
TLasPointRecord KmdLasTestPoint(int32_t x, int32_t y, int32_t z, uint8_t cls = 2, uint16_t intensity = 10)
{
    TLasPointRecord p;
    p.x = x;
    p.y = y;
    p.z = z;
    p.Intensity = intensity;
    p.ReturnNumber = 1;
    p.NumberOfReturns = 1;
    p.Classification = cls;
    return p;
}

// An open georeferenced map (1:10,000 at 0 / 0 m) with LasData emptied
// before and after.
class KmdLasFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        DemLasSys::ResetLasData();
        // Must come before the first ASSERT: GoogleTest runs TearDown even when SetUp fails
        // fatally, and TearDown writes this value back to the global.
        SavedMapIsOpen = MapIsOpen;
        const QString name = Folder.File(QStringLiteral("cloud.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 0;
        cs.RealWorldOfsY = 0;
        // Borrowed from the map, which owns the cloud; the pointer is good until ReleaseMap in
        // TearDown.
        Las = Kmd->Las.get();
        Las->Init();
    }
    void TearDown() override
    {
        DemLasSys::ResetLasData();
        // The current map is cleared before the map is released, so the global never points at a
        // released document.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        MapIsOpen = SavedMapIsOpen;
        ZelkTest::ResetBoxes();
    }
    QString File(const char* name) const { return Folder.File(QString::fromLatin1(name)); }
    // Saves the points as a point-cloud file through LasData.
    void SaveCloud(const char* name, std::vector<TLasPointRecord> points)
    {
        // Save takes its points from the shared LasData and not from Las->Points, so the helper
        // fills the point list, the imported count and the counts per class there first.
        TLasData& d = LasData();
        d.PointRecord = std::move(points);
        d.iImportedPoints = uint32_t(d.PointRecord.size());
        for (const TLasPointRecord& p : d.PointRecord)
            ++d.classificationArray[p.Classification];
        Las->Init();
        // A failure here ends the helper alone; the calling test goes on and fails at its own
        // checks.
        ASSERT_TRUE(Las->Save(File(name)));
    }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TKmdLas* Las = nullptr;
    bool SavedMapIsOpen = false;
};

}

TEST_F(KmdLasFileTest, SaveWritesHeaderCountsAndPointsWithWholeMetreExtents)
{
    SaveCloud("three.kmdLas", {KmdLasTestPoint(10040, 50000, 300, 2, 7), KmdLasTestPoint(20560, 50100, 100, 5, 90),
                               KmdLasTestPoint(15000, 50049, 200, 5, 40)});
    const QByteArray b = KmdLasTestBytes(File("three.kmdLas"));
    // The header with its class table takes 180 bytes and a point 19, so three points make 237
    // bytes.
    ASSERT_EQ(b.size(), 180 + 3 * 19);
    // The mark is stored with its length in front: byte 0 holds 8, and the eight characters follow
    // from byte 1.
    EXPECT_EQ(b[0], 8);
    EXPECT_EQ(b.mid(1, 8), QByteArray("ZELK_LAS"));
    EXPECT_EQ(b[16], 12);
    EXPECT_EQ(b[17], 1);
    TKmdLasHeader h;
    std::memcpy(&h, b.constData(), sizeof h);
    EXPECT_EQ(h.NumberOfPoints, 3u);
    // Horizontal extents are rounded to the nearest metre, not widened: 100.40 m becomes 100 m and
    // 205.60 m becomes 206 m. A point can therefore lie outside its own header's extents. Heights
    // below stay exact, 100 to 300 cm.
    EXPECT_EQ(h.EastingMin100, 10000);
    EXPECT_EQ(h.EastingMax100, 20600);
    EXPECT_EQ(h.NorthingMin100, 50000);
    EXPECT_EQ(h.NorthingMax100, 50100);
    EXPECT_EQ(h.HeightMin100, 100);
    EXPECT_EQ(h.HeightMax100, 300);
    EXPECT_EQ(h.IntensityMin, 7);
    EXPECT_EQ(h.IntensityMax, 90);
    uint32_t classes[32];
    // The class table is 32 counters of four bytes, 128 in all, from byte 52 to the end of the
    // header at 180.
    std::memcpy(classes, b.constData() + 52, sizeof classes);
    EXPECT_EQ(classes[2], 1u);
    EXPECT_EQ(classes[5], 2u);
    // Saving does not load: the cloud takes over the file name and the parameter string, but its
    // points come in with a later Load.
    EXPECT_FALSE(Las->Loaded);
    EXPECT_EQ(Las->Filename, File("three.kmdLas"));
    EXPECT_TRUE(Las->ParameterString.startsWith(File("three.kmdLas")));
}

TEST_F(KmdLasFileTest, SaveReplacesTheFileWholeAndAFailedSaveLeavesNothing)
{
    SaveCloud("points.kmdLas", {KmdLasTestPoint(10040, 50000, 300), KmdLasTestPoint(20560, 50100, 100)});
    SaveCloud("points.kmdLas", {KmdLasTestPoint(10040, 50000, 300)});
    EXPECT_EQ(KmdLasTestBytes(File("points.kmdLas")).size(), 180 + 19) << "the second save replaced the first";
    // The pattern matches any file whose name begins with "points", so a temporary file left
    // beside the target under such a name would show up in the list.
    EXPECT_EQ(QDir(Folder.Path()).entryList({QStringLiteral("points*")}, QDir::Files), QStringList{"points.kmdLas"}) << "no temporary left";
    // A folder that is not there: a box naming the file, and nothing written.
    ZelkTest::ResetBoxes();
    TLasData& d = LasData();
    d.PointRecord = {KmdLasTestPoint(10040, 50000, 300)};
    d.iImportedPoints = 1;
    EXPECT_FALSE(Las->Save(File("missing/points.kmdLas")));
    // Asserted, not just expected, because the next line reads element 0.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(File("missing/points.kmdLas")));
    EXPECT_EQ(QDir(Folder.Path()).entryList({QStringLiteral("points*")}, QDir::Files), QStringList{"points.kmdLas"});
}

TEST_F(KmdLasFileTest, HeightsAboveGroundComeFromTheDocumentsModel)
{
    // A model of 100 m over 0..10 m with one node without height.
    std::vector<uint32_t> heights(11 * 11, 10000);
    heights[0] = 0;   // the north-west node
    // West edge 0, north edge 1000 cm, 100 cm between nodes: 11 nodes a side span 10 m. Every node
    // stands at 10000 cm except the first, whose 0 means no height.
    ASSERT_TRUE(Kmd->Dem->SetGrid(0, 1000, 100, 11, 11, heights));
    // The first point is 700 m up: it raises no maximum either.
    SaveCloud("agl.kmdLas", {KmdLasTestPoint(500, 500, 80000, 4), KmdLasTestPoint(500, 500, 12345, 5),
                             KmdLasTestPoint(500, 500, 9000, 2), KmdLasTestPoint(0, 1000, 12000, 3)});
    const TLasData& d = LasData();
    // 80000 - 10000 = 70000 cm does not fit the 16-bit field, so it becomes 65535 instead of
    // wrapping round to 4464.
    EXPECT_EQ(+d.PointRecord[0].HeightAboveGound, 65535) << "700 m up is clamped";
    EXPECT_EQ(+d.PointRecord[1].HeightAboveGound, 2345);
    EXPECT_EQ(+d.PointRecord[2].HeightAboveGound, 0) << "below the ground";
    EXPECT_EQ(+d.PointRecord[3].HeightAboveGound, 0) << "no ground height";
    // The maxima skip the clamped point: 12345 - 10000 = 2345 wins although 65535 is stored in the
    // first record. Otherwise one stray point high in the air would set the range for the whole
    // cloud.
    EXPECT_EQ(Las->Header.HeightAboveGoundMax100, 2345);
    EXPECT_EQ(Las->Header.HeightVegetationAboveGoundMax100, 2345);
}

TEST_F(KmdLasFileTest, DamagedFilesAreRefusedAndNamed)
{
    SaveCloud("sound.kmdLas", {KmdLasTestPoint(10040, 50000, 300), KmdLasTestPoint(20560, 50100, 100)});
    const QByteArray sound = KmdLasTestBytes(File("sound.kmdLas"));
    // Each case changes a sound file of 218 bytes in one way. An offset of -1 leaves the bytes
    // alone, and -2 replaces the whole content with zeros.
    struct Case {
        const char* what;
        int at;          // byte changed, -1 for none
        char value;
        int extra;       // bytes added (negative: cut)
        const char* report;
    };
    // The expected reports also fix the order of the checks. Zeros of full length declare 0
    // points, which does not fit 218 bytes either, yet the answer is the wrong mark, so the mark
    // is tested before the count is held against the size. An empty or cut file is reported by its
    // size.
    const Case cases[] = {
        {"one byte longer", -1, 0, 1, "its size does not match"},
        {"one byte shorter", -1, 0, -1, "its size does not match"},
        {"version 11", 16, 11, 0, "written in a version this program cannot read"},
        {"minor version 2", 17, 2, 0, "written in a version this program cannot read"},
        {"wrong mark", 1, 'X', 0, "no point-cloud file of this program"},
        {"count of 65535", 12, char(0xFF), 0, "its size does not match"},
        {"header only", -1, 0, -(2 * 19 + 100), "its size does not match"},
        // What a crash right after a save can leave under the name.
        {"empty", -1, 0, -int(sound.size()), "its size does not match"},
        {"zeros of its length", -2, 0, 0, "no point-cloud file of this program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray b = c.at == -2 ? QByteArray(sound.size(), '\0') : sound;
        if (c.at >= 0)
            b[c.at] = c.value;
        // The count has to be changed in two bytes: with the upper two still 0, 0xFF 0xFF reads as
        // 65535 points, far more than the two in the file.
        if (c.at == 12)
            b[13] = char(0xFF);
        // With extra at 0 the else branch chops nothing, so cases that only change a byte keep
        // their length.
        if (c.extra > 0)
            b += QByteArray(c.extra, '\0');
        else
            b.chop(-c.extra);
        KmdLasTestWrite(File("bad.kmdLas"), b);
        ZelkTest::ResetBoxes();
        Las->Filename = File("bad.kmdLas");
        Las->Load(false, false);
        EXPECT_FALSE(Las->Loaded);
        EXPECT_TRUE(Las->Points.empty());
        // Exactly one box: a refused file must not be reported a second time by a caller further
        // up.
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.report))) << text.toStdString();
        EXPECT_TRUE(text.contains(File("bad.kmdLas")));
        // Words, not the routine: that goes to the log.
        EXPECT_FALSE(text.contains(QStringLiteral("TKmdLas"))) << text.toStdString();
    }
}

// A LAS or LAZ file chosen in the manager is not its kind of file: the box
// says where a point-cloud file of the manager comes from.
TEST_F(KmdLasFileTest, ALasFileIsToldWhereTheManagersFilesComeFrom)
{
    for (const char* name : {"cloud.las", "cloud.laz"}) {
        SCOPED_TRACE(name);
        // The content is 304 bytes, longer than the 180-byte header, so the file is not simply too
        // short to be looked at.
        KmdLasTestWrite(File(name), QByteArray("LASF") + QByteArray(300, '\0'));
        ZelkTest::ResetBoxes();
        Las->Filename = File(name);
        Las->Load(false, false);
        EXPECT_FALSE(Las->Loaded);
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
        EXPECT_TRUE(text.contains(QLatin1String(name))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("*.kmdLas"))) << text.toStdString();
        EXPECT_TRUE(text.contains(s_CreateVegetationBaseMap)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Unknown"))) << text.toStdString();
    }
}

TEST_F(KmdLasFileTest, LoadIndexesEveryPointAndGivesEachItsMapCoordinate)
{
    // Extents 100 m .. 206 m easting (points at 100.40 and 205.60 round to them),
    // 500 .. 501 m northing; one point lies 0.4 m past the east edge.
    std::vector<TLasPointRecord> points = {KmdLasTestPoint(10040, 50000, 300, 25), KmdLasTestPoint(20560, 50090, 100, 5),
                                           KmdLasTestPoint(11270, 50010, 100, 2),
                                           KmdLasTestPoint(20640, 50020, 100, 2)};
    SaveCloud("index.kmdLas", points);
    Las->Filename = File("index.kmdLas");
    Las->Load(false, false);
    ASSERT_TRUE(Las->Loaded);
    const TSpatialIndex& ix = Las->SpatialIndex;
    EXPECT_EQ(ix.EastingMin, 100);
    EXPECT_EQ(ix.EastingMax, 206);
    EXPECT_EQ(ix.NorthingMin, 500);
    EXPECT_EQ(ix.NorthingMax, 501);
    // Width is 206 - 100 = 106 columns and Height 501 - 500 = 1 row. The maximum edges are
    // exclusive, so the last column is the metre from 205 to 206.
    EXPECT_EQ(ix.Width, 106);
    EXPECT_EQ(ix.Height, 1);
    // The unary plus hands the macro a promoted copy instead of a reference to the record's field,
    // and makes a byte print as a number, not as a character.
    EXPECT_EQ(+Las->Points[0].Classification, 18) << "class 25 counts as 18";
    // 112.70 m lies in column 112 - 100.
    int32_t cell = 0;
    ASSERT_TRUE(ix.GetTileIndex(112, 500, cell));
    EXPECT_EQ(cell, 12);
    ASSERT_EQ(ix.CellPointCount(cell), 1u);
    // PointIndex holds positions in Las->Points, grouped by cell, and CellStart says where a
    // cell's group begins. The single entry of cell 12 is point 2, the one at 112.70 m.
    EXPECT_EQ(ix.PointIndex[ix.CellStart[size_t(cell)]], 2u);
    // 206.40 m is past the 206 m edge: no cell, but a map coordinate all the same.
    EXPECT_FALSE(ix.GetTileIndex(206, 500, cell));
    // Load has replaced the point's real-world centimetres with map coordinates, so the expected
    // value is converted afresh from 206.40 m and 500.20 m.
    const TPoint m = RealWorld2Zelk(*Kmd->ScaleCs, 206.40, 500.20);
    EXPECT_EQ(+Las->Points[3].x, m.x);
    EXPECT_EQ(+Las->Points[3].y, m.y);
    size_t indexed = 0;
    for (int32_t c = 0; c < ix.Width * ix.Height; ++c)
        indexed += ix.CellPointCount(c);
    // Three of four: the point past the east edge stays in Points but is in no cell, so walking
    // the cells does not reach it.
    EXPECT_EQ(indexed, 3u);
    EXPECT_EQ(+Las->Points[0].z, 300) << "heights keep their centimetres";
    // The information rows read the header.
    const DemLasHeader::TRows rows = DemLasHeader::KmdLasInfoRows(*Las);
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0].second, QStringLiteral("index.kmdLas"));
    EXPECT_EQ(rows[2].second, QStringLiteral("12.1"));
    EXPECT_EQ(rows[3].second, QStringLiteral("4"));
    // Close empties the cloud and says so in the parameter string.
    Las->Close();
    EXPECT_FALSE(Las->Loaded);
    EXPECT_TRUE(Las->Points.empty());
    EXPECT_TRUE(Las->SpatialIndex.CellStart.empty());
}

TEST_F(KmdLasFileTest, OldVersionZeroFilesReadSeventeenBytesAPoint)
{
    SaveCloud("new.kmdLas", {KmdLasTestPoint(10040, 50000, 300, 5, 9), KmdLasTestPoint(10140, 50100, 100, 5, 8)});
    QByteArray b = KmdLasTestBytes(File("new.kmdLas"));
    // Minor version 0 keeps the same 180-byte header and shortens just the records, so the old
    // file is made by cutting the last two bytes from each 19-byte record.
    QByteArray old = b.left(180);
    old[17] = 0;
    for (int i = 0; i < 2; ++i)
        old += b.mid(180 + 19 * i, 17);
    KmdLasTestWrite(File("old.kmdLas"), old);
    TKmdLasHeader h;
    uint32_t classes[32];
    std::vector<TLasPointRecord> points;
    ASSERT_EQ(KmdLasFile::Read(File("old.kmdLas"), h, classes, points), QString());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(+points[1].x, 10140);
    EXPECT_EQ(+points[1].Intensity, 8);
    // The return number lies within the first 17 bytes. The number of returns and the class were
    // in the two bytes cut off, so they read as 0 although class 5 was saved.
    EXPECT_EQ(+points[1].ReturnNumber, 1);
    EXPECT_EQ(+points[1].NumberOfReturns, 0);
    EXPECT_EQ(+points[1].Classification, 0);
    old += '\0';
    EXPECT_EQ(KmdLasFile::ReadBytes(old, h, classes, points), QString::fromLatin1(KmdLasFile::InvalidSizeV0));
}

TEST_F(KmdLasFileTest, DamagedExtentsCannotMakeAHugeIndex)
{
    TKmdLasHeader h;
    // These extents are 40,000,000 m a side, or 1.6e15 cells of 1 m. The refusal has to come
    // before the cell table is allocated; in centimetres the span of 4,000,000,000 does not even
    // fit int32_t.
    h.EastingMin100 = -2000000000;
    h.EastingMax100 = 2000000000;
    h.NorthingMin100 = -2000000000;
    h.NorthingMax100 = 2000000000;
    std::vector<TLasPointRecord> points(3);
    TSpatialIndex ix;
    EXPECT_EQ(KmdLasFile::BuildIndex(h, points, ix, *Kmd->ScaleCs), QString::fromLatin1(KmdLasFile::IndexTooLarge));
    EXPECT_TRUE(ix.CellStart.empty());
    // Points beyond the map's coordinates: one refusal, no report per point.
    ZelkTest::ResetBoxes();
    TKmdLasHeader small;
    small.EastingMax100 = small.NorthingMax100 = 100;
    std::vector<TLasPointRecord> far(1000, KmdLasTestPoint(2000000000, 2000000000, 100));
    TScaleAndCooSystem large = *Kmd->ScaleCs;
    // At 1:1 a position 20,000 km away cannot be expressed in map coordinates. The scale is
    // changed in a copy, so the fixture's map keeps 1:10,000.
    large.MapScale = 1;
    EXPECT_EQ(KmdLasFile::BuildIndex(small, far, ix, large), QString::fromLatin1(KmdLasFile::OutsideMap));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST(KmdLasNeighbourhood, KernelsWeighByManhattanDistance)
{
    TKmdLas las(nullptr);
    las.CreateVegetationBaseMapParameter.CellSize = 2;
    TSpatialIndex& ix = las.SpatialIndex;
    ix.EastingMin = 0;
    ix.NorthingMin = 0;
    ix.Width = ix.Height = 100;
    ix.EastingMax = ix.NorthingMax = 100;
    std::vector<TTile> tiles;
    // Cells of 2 m and kernel 3 make a 6 m square, hence 36 tiles of 1 m. The four corner blocks
    // of 2 x 2 weigh 71, which is 16 tiles; the centre and the four side blocks weigh 100, which
    // is 20.
    ix.AddTiles(tiles, 10, 16, 20, 26, 3, true);
    ASSERT_EQ(tiles.size(), 36u);
    EXPECT_EQ(std::count_if(tiles.begin(), tiles.end(), [](const TTile& t) { return t.Weight == 71; }), 16);
    EXPECT_EQ(std::count_if(tiles.begin(), tiles.end(), [](const TTile& t) { return t.Weight == 100; }), 20);
    // Tiles are numbered row by row from the south-west corner: row 20 times 100 columns plus
    // column 10 is 2010.
    EXPECT_EQ(tiles.front().Index, 20 * 100 + 10);
    // At the index's corner only the cells inside count.
    ix.AddTiles(tiles, -2, 4, -2, 4, 3, true);
    // Of the range -2 to 4 only 0 to 3 exists on each axis, leaving 4 x 4 tiles. The list is
    // refilled by each call, not appended to.
    EXPECT_EQ(tiles.size(), 16u);
    ix.AddTiles(tiles, 10, 18, 20, 28, 4, true);
    EXPECT_TRUE(tiles.empty()) << "kernel 4 has no weights";
    ix.AddTiles(tiles, 10, 11, 20, 21, 1, false);
    EXPECT_EQ(tiles.size(), 1u);
    // Arguments are the kernel size and the position in it, with 0, 0 a corner. The corner of
    // kernel 7 is 3 + 3 = 6 steps from the centre; 100 divided by the root of 6 is 41. Likewise 4
    // steps give 50, 2 steps 71 and 1 step 100.
    EXPECT_EQ(LasKernelWeight(7, 0, 0), 41);
    EXPECT_EQ(LasKernelWeight(5, 0, 0), 50);
    EXPECT_EQ(LasKernelWeight(5, 0, 2), 71);
    EXPECT_EQ(LasKernelWeight(5, 1, 2), 100);
}

TEST_F(KmdLasFileTest, ParameterStringCarriesFileLoadedAndFrame)
{
    SaveCloud("ps.kmdLas", {KmdLasTestPoint(10040, 50000, 300), KmdLasTestPoint(20560, 50100, 100)});
    Las->Filename = File("ps.kmdLas");
    Las->Load(false, false);
    ASSERT_TRUE(Las->Loaded);
    Las->ToggleShowFrame();
    EXPECT_FALSE(Las->IsShowingFrame);
    // Taken after the toggle, so the string carries the hidden frame as well as the file name and
    // the loaded state.
    const QString stored = Las->ParameterString;
    // A fresh cloud of the same document reloads what the string names.
    Las->Init();
    Las->ParameterString = stored;
    // With true, Load takes its file and settings from ParameterString; the calls with false use
    // Filename.
    Las->Load(true, false);
    EXPECT_TRUE(Las->Loaded);
    EXPECT_FALSE(Las->IsShowingFrame);
    EXPECT_EQ(Las->Points.size(), 2u);
    // Without a map the commands do nothing.
    MapIsOpen = false;
    Las->ToggleShowFrame();
    Las->Close();
    EXPECT_TRUE(Las->Loaded);
    EXPECT_FALSE(Las->IsShowingFrame);
    MapIsOpen = true;
    // A missing file asks; Cancel leaves the cloud unloaded.
    ZelkTest::ResetBoxes();
    Las->Filename = File("missing.kmdLas");
    Las->Load(false, false);
    // The cloud was still loaded from the step before, so this also shows that a load which fails
    // does not keep the old state.
    EXPECT_FALSE(Las->Loaded);
}

TEST(KmdLasSettingsRecord, TheRecordIsCheckedOnRead)
{
    TCreateVegetationBaseMapParameter p;
    p.CellSize = 3;
    p.NeighborhoodKernelVegetation = 7;
    p.ThresholdVegetationHigh = 2.5;
    p.ShowBuildingsInYellowColor = true;
    const QByteArray bytes = p.ToBytes();
    ASSERT_EQ(bytes.size(), 120);
    TCreateVegetationBaseMapParameter q;
    ASSERT_TRUE(q.FromBytes(bytes));
    EXPECT_EQ(q.CellSize, 3);
    EXPECT_EQ(q.NeighborhoodKernelVegetation, 7);
    EXPECT_EQ(q.ThresholdVegetationHigh, 2.5);
    EXPECT_TRUE(q.ShowBuildingsInYellowColor);
    struct Case {
        const char* what;
        int at;
        QByteArray value;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"kernel 4", 24, QByteArray("\x04\0\0\0", 4)},
        {"cell size 0", 0, QByteArray(4, '\0')},
        {"threshold not finite", 56, QByteArray(reinterpret_cast<const char*>(&nan), 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray b = bytes;
        b.replace(c.at, c.value.size(), c.value);
        TCreateVegetationBaseMapParameter r;
        // 9 is neither the default nor the stored 3, so finding it again proves that FromBytes
        // checks the whole record before it assigns anything.
        r.CellSize = 9;
        EXPECT_FALSE(r.FromBytes(b));
        EXPECT_EQ(r.CellSize, 9) << "nothing taken";
    }
    EXPECT_FALSE(q.FromBytes(bytes.left(100)));
}

TEST(KmdLasSettingsRecord, TheRegistryKeepsTheRecordAndRefusesADamagedOne)
{
    TKmdLas las(nullptr);
    las.CreateVegetationBaseMapParameter.CellSize = 4;
    ASSERT_TRUE(las.SaveDefaultSettingsToRegistry());
    TKmdLas other(nullptr);
    EXPECT_TRUE(other.LoadDefaultSettingsFromRegistry());
    EXPECT_EQ(other.CreateVegetationBaseMapParameter.CellSize, 4);
    // Has to be the key the settings are loaded from; otherwise the damaged record would go unseen
    // and the load below would succeed with 4.
    const QString key = QStringLiteral("Software\\Zelk\\ZELK 2018 Ruzadidazazo\\DefaultSettings");
    Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(key, true));
    QByteArray bad = las.CreateVegetationBaseMapParameter.ToBytes();
    bad[24] = 4;   // kernel 4
    reg.WriteBinaryData(QStringLiteral("CreateVegetationBaseMapParameter"), bad);
    reg.CloseKey();
    other.CreateVegetationBaseMapParameter.CellSize = 9;
    EXPECT_FALSE(other.LoadDefaultSettingsFromRegistry());
    // Unlike FromBytes, which leaves the object alone, a refused load from the registry puts the
    // defaults back: neither the 9 set above nor the stored 4 survives.
    EXPECT_EQ(other.CreateVegetationBaseMapParameter.CellSize, 2) << "the defaults";
    ASSERT_TRUE(reg.OpenKey(key, true));
    // The damaged value would outlast the test and be met by whatever reads these settings next.
    reg.DeleteValue(QStringLiteral("CreateVegetationBaseMapParameter"));
    reg.CloseKey();
}

TEST_F(KmdLasFileTest, BatchMapCoordinatesMatchTheSingleConversion)
{
    TScaleAndCooSystem cs = *Kmd->ScaleCs;
    for (double angle : {0.0, 7.25}) {
        cs.RealWorldAngle = angle;
        cs.RealWorldOfsX = 600000;
        cs.RealWorldOfsY = 200000;
        // Built anew for each angle, after the fields are set, so the converter works from the
        // same settings as the single conversion.
        const TRealWorldToMap toMap(cs);
        // The values carry a third decimal and lie on both sides of the offsets, so rounding is
        // compared for negative and positive distances, with and without rotation.
        for (double e : {599000.004, 600123.455, 601999.995})
            for (double n : {199000.015, 200000.5, 200999.985}) {
                TPoint a, b;
                ASSERT_TRUE(toMap.Map(e, n, a));
                ASSERT_TRUE(TryRealWorld2Zelk(cs, e, n, b));
                EXPECT_EQ(a.x, b.x);
                EXPECT_EQ(a.y, b.y);
            }
    }
}

TEST_F(KmdLasFileTest, ALargeCloudIsIndexedInFileOrderCellByCell)
{
    // 120,000 points over 20 x 20 m, enough to be mapped in slices.
    std::vector<TLasPointRecord> points;
    // The products need 64 bits: 119,999 x 104,729 is about 12.6 billion. Positions repeat after
    // 2000 points, so each occurs 60 times and cells hold true duplicates.
    for (int32_t i = 0; i < 120000; ++i)
        points.push_back(KmdLasTestPoint(100000 + int32_t(int64_t(i) * 7919 % 2000), 200000 + int32_t(int64_t(i) * 104729 % 2000), 100));
    TKmdLasHeader h;
    h.EastingMin100 = 100000;
    h.EastingMax100 = 102000;
    h.NorthingMin100 = 200000;
    h.NorthingMax100 = 202000;
    // BuildIndex overwrites x and y, so the cells have to be checked against this copy.
    const std::vector<TLasPointRecord> before = points;
    TSpatialIndex ix;
    ASSERT_EQ(KmdLasFile::BuildIndex(h, points, ix, *Kmd->ScaleCs), QString());
    ASSERT_EQ(ix.Width * ix.Height, 400);
    // Offsets run from 0 to 1999 cm, inside the 2000 cm extents, so no point may be missing from
    // the index.
    ASSERT_EQ(ix.PointIndex.size(), points.size());
    for (int32_t cell = 0; cell < 400; ++cell)
        for (uint32_t k = ix.CellStart[size_t(cell)]; k < ix.CellStart[size_t(cell) + 1]; ++k) {
            const uint32_t i = ix.PointIndex[k];
            // The first entry of a cell is skipped, as the one before it belongs to another cell
            // or does not exist.
            if (k > ix.CellStart[size_t(cell)]) {
                ASSERT_LT(ix.PointIndex[k - 1], i) << "file order";
            }
            int32_t expected = 0;
            ASSERT_TRUE(ix.GetTileIndex(before[i].x / 100, before[i].y / 100, expected));
            ASSERT_EQ(expected, cell);
        }
    const TPoint m = RealWorld2Zelk(*Kmd->ScaleCs, before[119999].x / 100.0, before[119999].y / 100.0);
    EXPECT_EQ(+points[119999].x, m.x);
    EXPECT_EQ(+points[119999].y, m.y);
}
