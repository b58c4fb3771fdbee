// Cutting a model to whole cells of a new extent, and cropping a folder of
// tiles to centred squares.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "languages/Strings.h"
#include "terrain/DemResize.h"
#include "DemTileFixture.h"

namespace {

using ZelkTest::ReadDemTile;
using ZelkTest::WriteDemTile;

// Fills in just the extent and the cell size, in hundredths of a metre; the heights keep the
// header's defaults.
TDemHeader ResizeHeader(int32_t west100, int32_t east100, int32_t south100, int32_t north100, uint16_t cell100)
{
    TDemHeader h;
    h.EastingMin100 = west100;
    h.EastingMax100 = east100;
    h.NorthingMin100 = south100;
    h.NorthingMax100 = north100;
    h.Cellsize100 = cell100;
    return h;
}

TEST(DemResizeSnap, ValuesGoOntoTheGridInWholeCellsInsideTheModel)
{
    // The wanted values e1 to n2 are in metres, while the header and the expected extent are in
    // hundredths, so 1200.4 is answered by 120000.
    struct Case {
        const char* what;
        TDemHeader h;
        double e1, e2, n1, n2;
        DemResize::TResizeExtent expected;
    };
    // In the second case, values half way between two nodes move outwards: 1,100 m is 49.5 cells
    // from 1,001 and takes cell 49, or 1,099 m; 801 m is 150.5 cells from 500 and takes 151, or
    // 802 m. In the third, each pair is put in order and then clipped to the model's own edges.
    const Case cases[] = {
        {"1 m cells: rounded to whole metres, 301 columns", ResizeHeader(100000, 200000, 50000, 90000, 100), 1200.4,
         1499.6, 600, 800, {120000, 150000, 60000, 80000}},
        {"2 m cells from 1,001 m: 1,100 becomes 1,099", ResizeHeader(100100, 200100, 50000, 90000, 200), 1100, 1501,
         600, 801, {109900, 150100, 60000, 80200}},
        {"swapped and outside the model", ResizeHeader(100000, 200000, 50000, 90000, 100), 2500, 900, 950, 400,
         {100000, 200000, 50000, 90000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemResize::TResizeExtent got;
        QString fault;
        ASSERT_TRUE(DemResize::SnapExtent(c.h, c.e1, c.e2, c.n1, c.n2, got, fault)) << fault.toStdString();
        EXPECT_EQ(got.MinEasting100, c.expected.MinEasting100);
        EXPECT_EQ(got.MaxEasting100, c.expected.MaxEasting100);
        EXPECT_EQ(got.MinNorthing100, c.expected.MinNorthing100);
        EXPECT_EQ(got.MaxNorthing100, c.expected.MaxNorthing100);
    }
    const TDemHeader h = ResizeHeader(100000, 200000, 50000, 90000, 100);
    DemResize::TResizeExtent got;
    QString fault;
    // An extent without width is refused, and the fault names the two fields of the axis
    // concerned.
    EXPECT_FALSE(DemResize::SnapExtent(h, 1300, 1300, 600, 800, got, fault));
    EXPECT_TRUE(fault.contains(QLatin1String("MinimumEastingR and MaximumEastingR")));
    // These two differ as typed but both land on 700 m, so the check for an empty extent has to
    // follow the rounding.
    EXPECT_FALSE(DemResize::SnapExtent(h, 1300, 1400, 700.2, 699.8, got, fault));
    EXPECT_TRUE(fault.contains(QLatin1String("MinimumNorthingR and MaximumNorthingR")));
}

class DemCropTiles : public ZelkTest::DemTileTest {};

// 1,100 m tiles at 1 m: node (r, c) holds 100,000 + 2,000 r + c centimetres.
uint32_t CropHeight(int32_t r, int32_t c) { return uint32_t(100000 + 2000 * r + c); }

TEST_F(DemCropTiles, TilesAreCutToCentredSquaresClippedToTheTile)
{
    UnattendedRun = true;
    const QString in = Sub(QStringLiteral("in")), out = Sub(QStringLiteral("out"));
    ASSERT_TRUE(WriteDemTile(in + QStringLiteral("/a.kmdDem"), 600000, 201100, 1, 1101, 1101, CropHeight));
    // Heights only on the outermost rows and columns: nothing inside to keep.
    ASSERT_TRUE(WriteDemTile(in + QStringLiteral("/border.kmdDem"), 610000, 201100, 1, 1101, 1101,
                             [](int32_t r, int32_t c) {
                                 return r == 0 || c == 0 || r == 1100 || c == 1100 ? 50000u : 0u;
                             }));
    TCropTilesSettings s;
    EXPECT_EQ(s.TileSizeMeter, 5000);
    s.InputFolder = in;
    s.OutputFolder = out;   // no trailing separator: still the folder
    s.TileSizeMeter = 1000;
    ASSERT_TRUE(DemResize::CropTilesCommand(s));
    // A tile whose cut holds no height is passed over: the command has returned true, yet no file
    // is written for it.
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/border.kmdDem")));
    TDem cut;
    ASSERT_TRUE(ReadDemTile(out + QStringLiteral("/a.kmdDem"), cut));
    // The tile is 1,100 m wide and the square 1,000 m, so 50 m go on each side: 600,050 to 601,050
    // m east.
    EXPECT_EQ(cut.Header.EastingMin100, 60005000);
    EXPECT_EQ(cut.Header.EastingMax100, 60105000);
    EXPECT_EQ(cut.Header.NorthingMax100, 20105000);
    EXPECT_EQ(cut.Header.NorthingMin100, 20005000);
    ASSERT_EQ(cut.Columns(), 1001);
    ASSERT_EQ(cut.Rows(), 1001);
    // Row 0 is the northern edge, so the first node kept is row 50, column 50 of the source.
    EXPECT_EQ(cut.At(0, 0), CropHeight(50, 50));
    EXPECT_EQ(cut.At(1000, 1000), CropHeight(1050, 1050));
    // Rounded outwards to whole metres.
    EXPECT_EQ(cut.Header.HeightMin100, 200000);
    // The highest node kept is (1050, 1050) with 100000 + 2100000 + 1050 = 2201050, raised to
    // 2201100; the lowest, (50, 50), holds 200050 and is lowered to 200000.
    EXPECT_EQ(cut.Header.HeightMax100, 2201100);

    // A square larger than the tile keeps the whole tile.
    s.TileSizeMeter = 5000;
    // This run writes into the same folder, so it has to replace the a.kmdDem of the first run;
    // otherwise the smaller cut would be read back below.
    ASSERT_TRUE(DemResize::CropTilesCommand(s));
    ASSERT_TRUE(ReadDemTile(out + QStringLiteral("/a.kmdDem"), cut));
    TDem source;
    ASSERT_TRUE(ReadDemTile(in + QStringLiteral("/a.kmdDem"), source));
    EXPECT_EQ(cut.Header.EastingMin100, source.Header.EastingMin100);
    EXPECT_EQ(cut.Header.NorthingMin100, source.Header.NorthingMin100);
    EXPECT_EQ(cut.Heights, source.Heights);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(DemCropTiles, NoDocumentOrABrokenTileFails)
{
    UnattendedRun = true;
    const QString in = Sub(QStringLiteral("in")), out = Sub(QStringLiteral("out"));
    ASSERT_TRUE(WriteDemTile(in + QStringLiteral("/a.kmdDem"), 600000, 200100, 1, 101, 101, CropHeight));
    // The fields are filled by position: input folder, output folder, tile size. Changing the
    // order of the two folders in the struct would still compile and swap them here.
    TCropTilesSettings s{in, out, 50};
    MapIsOpen = false;
    // The tile itself is good, so the closed map is the reason for the failure, and nothing may
    // have been written by then.
    EXPECT_FALSE(DemResize::CropTilesCommand(s));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/a.kmdDem")));
    MapIsOpen = true;
    // A header that promises more rows than the file holds.
    QByteArray bytes = ZelkTest::FileBytes(in + QStringLiteral("/a.kmdDem"));
    // The header is left as it was, so the data is now four bytes shorter than the header says.
    bytes.chop(4);
    QFile broken(in + QStringLiteral("/b.kmdDem"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(bytes);
    broken.close();
    EXPECT_FALSE(DemResize::CropTilesCommand(s));
    // One bad tile makes the whole command return false, but the good tile is still written.
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/a.kmdDem")));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/b.kmdDem")));
    // A folder that is not there fails too.
    EXPECT_FALSE(DemResize::CropTilesCommand(TCropTilesSettings{Folder.File(QStringLiteral("gone")), out, 50}));
    ZelkTest::ResetBoxes();
}

TEST_F(DemCropTiles, AnEmptyCutIsReportedOutsideScripts)
{
    TDem& dem = *Kmd->Dem;
    // A 5 x 5 grid at 1 m from 600,000 m east and 200,004 m north, with every cell 0, meaning no
    // height. The extents below cut out its inner nodes 1 to 3 both ways.
    ASSERT_TRUE(dem.SetGrid(60000000, 20000400, 100, 5, 5, std::vector<uint32_t>(25, 0)));
    QString asked;
    // The hook notes that it was asked and returns an empty name, which stands for a cancelled
    // dialog.
    DemHooks().SaveFileDialog = [&](const QString&, const QString&, const QString&) {
        asked = QStringLiteral("asked");
        return QString();
    };
    EXPECT_EQ(DemResize::ResizeDem(60000100, 60000300, 20000100, 20000300, false, QString()),
              DemResize::TResizeResult::Empty);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("Invalid HeightMin")));
    EXPECT_FALSE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_InternalError));
    // The empty cut is found before a file name is asked for, so the user isn't made to choose one
    // in vain.
    EXPECT_TRUE(asked.isEmpty());
    ZelkTest::ResetBoxes();
    // Node (2, 2) is the centre of the cut, and one height there is enough to get past the empty
    // check. The cell is written directly, without touching the header, so the check has to look
    // at the cells themselves.
    dem.At(2, 2) = 30000;
    // A cancelled save writes nothing.
    EXPECT_EQ(DemResize::ResizeDem(60000100, 60000300, 20000100, 20000300, false, QString()),
              DemResize::TResizeResult::Failed);
    EXPECT_EQ(asked, QStringLiteral("asked"));
}

}  // namespace

#include "terrain/DemExport.h"

namespace {

// The crop gives the cells GDAL's own window cut gives on the text exports.
TEST_F(DemCropTiles, TheCropEqualsGdalsWindowOnTheExports)
{
    const QString translate = ZelkTest::GdalTool("gdal_translate");
    if (translate.isEmpty())
        GTEST_SKIP() << "gdal_translate (gdal-bin) is not installed";
    UnattendedRun = true;
    const QString in = Sub(QStringLiteral("in")), out = Sub(QStringLiteral("out"));
    // Every ninth diagonal has no height, so the comparison covers holes as well as values.
    ASSERT_TRUE(WriteDemTile(in + QStringLiteral("/a.kmdDem"), 600000, 200110, 1, 111, 111,
                             [](int32_t r, int32_t c) { return (r + c) % 9 == 0 ? 0u : CropHeight(r, c); }));
    // From 110 m a centred square of 100 m leaves 5 m on each side, which gives 101 nodes each
    // way.
    ASSERT_TRUE(DemResize::CropTilesCommand(TCropTilesSettings{in, out, 100}));
    TDem source, cut;
    ASSERT_TRUE(ReadDemTile(in + QStringLiteral("/a.kmdDem"), source));
    ASSERT_TRUE(ReadDemTile(out + QStringLiteral("/a.kmdDem"), cut));
    const QString sourceAsc = Folder.File(QStringLiteral("source.asc")), cutAsc = Folder.File(QStringLiteral("cut.asc"));
    ASSERT_EQ(DemExport::ExportEsriAsciiGrid(source, sourceAsc), DemExport::TResult::Created);
    ASSERT_EQ(DemExport::ExportEsriAsciiGrid(cut, cutAsc), DemExport::TResult::Created);
    // Node centres 600,005 .. 600,105 m: the window runs half a cell beyond.
    const QString gdalAsc = Folder.File(QStringLiteral("gdal.asc"));
    QString output;
    // The -projwin option takes the upper left corner and then the lower right, so the northern
    // value comes before the southern one. The window is 101 m wide, one metre for each node kept.
    ASSERT_TRUE(ZelkTest::RunGdal(translate,
                                  {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("AAIGrid"),
                                   QStringLiteral("-projwin"), QStringLiteral("600004.5"), QStringLiteral("200105.5"),
                                   QStringLiteral("600105.5"), QStringLiteral("200004.5"), sourceAsc, gdalAsc},
                                  output))
        << output.toStdString();
    ZelkTest::TAsciiGrid ours, theirs;
    ASSERT_TRUE(ZelkTest::ReadAsciiGrid(cutAsc, ours));
    ASSERT_TRUE(ZelkTest::ReadAsciiGrid(gdalAsc, theirs));
    // Fixes the width on its own, since two grids could agree with each other and both have the
    // wrong size.
    EXPECT_EQ(ours.Columns, 101);
    ZelkTest::ExpectSameGrid(ours, theirs);
}

}  // namespace
