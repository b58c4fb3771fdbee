// A folder of tiles merged into square tiles on a kilometre grid, each widened
// by 1 km, written when enough of it is covered and framed in the map.
#include <gtest/gtest.h>

#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "coords/Scale.h"
#include "document/XmlScriptLog.h"
#include "terrain/DemMatchingKmdDemTiles.h"
#include "terrain/DemMergingKmdDemTiles.h"
#include "DemTileFixture.h"

namespace {

using ZelkTest::ReadDemTile;
using ZelkTest::WriteDemTile;

QStringList MergedNames(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.kmdDem")}, QDir::Files, QDir::Name);
}

class DemMergeTiles : public ZelkTest::DemTileTest {};

TEST_F(DemMergeTiles, TilesGoIntoWidenedKilometreTilesWithAFrame)
{
    const QString in = Sub(QStringLiteral("in")), out = Sub(QStringLiteral("out"));
    // 600 .. 603 km east, 200 .. 201.5 km north at 10 m, in two halves that
    // overlap on one column: the later file wins there, except where it has no data.
    ASSERT_TRUE(WriteDemTile(in + QStringLiteral("/a.kmdDem"), 600000, 201500, 10, 151, 151,
                             [](int32_t, int32_t) { return 40000u; }));
    ASSERT_TRUE(WriteDemTile(in + QStringLiteral("/b.kmdDem"), 601500, 201500, 10, 151, 151,
                             [](int32_t r, int32_t c) { return c == 0 && r < 10 ? 0u : 50000u; }));
    const int before = Kmd->ObjectCount();
    ASSERT_TRUE(DemMergingKmdDemTiles::Command(in, out, 5000));
    ASSERT_EQ(MergedNames(out), QStringList{QStringLiteral("600_200.kmdDem")});
    TDem m;
    ASSERT_TRUE(ReadDemTile(out + QStringLiteral("/600_200.kmdDem"), m));
    EXPECT_EQ(m.Header.EastingMin100, 59900000);
    EXPECT_EQ(m.Header.EastingMax100, 60600000);
    EXPECT_EQ(m.Header.NorthingMin100, 19900000);
    EXPECT_EQ(m.Header.NorthingMax100, 20600000);
    ASSERT_EQ(m.Columns(), 701);
    ASSERT_EQ(m.Rows(), 701);
    // Row of 201.5 km: (206 - 201.5) km / 10 m = 450; column of 600 km: 100.
    EXPECT_EQ(m.At(450, 100), 40000u);
    EXPECT_EQ(m.At(450, 250), 40000u);   // b has no data here
    EXPECT_EQ(m.At(460, 250), 50000u);   // b, later, wins
    EXPECT_EQ(m.At(449, 100), 0u);
    EXPECT_EQ(m.Header.HeightMin100, 40000);
    EXPECT_EQ(m.Header.HeightMax100, 50000);
    ASSERT_EQ(Kmd->ObjectCount(), before + 1);
    TZelkObject frame;
    ASSERT_TRUE(Kmd->GetObject(uint32_t(before + 1), frame, false));
    EXPECT_EQ(frame.Sym, DemMergingKmdDemTiles::FrameSymbol);
    EXPECT_EQ(frame.Otp, 2);
    ASSERT_EQ(frame.nItem, 5u);
    EXPECT_EQ(TPoint(frame.Poly[0]), RealWorld2Zelk(606000, 206000));
    EXPECT_EQ(TPoint(frame.Poly[2]), RealWorld2Zelk(599000, 199000));
    EXPECT_EQ(TPoint(frame.Poly[4]), TPoint(frame.Poly[0]));

    // Without a tile size: one model of the whole input, named by its south-west corner.
    const QString whole = Sub(QStringLiteral("whole"));
    ASSERT_TRUE(DemMergingKmdDemTiles::Command(in, whole, 0));
    ASSERT_EQ(MergedNames(whole), QStringList{QStringLiteral("600_200.kmdDem")});
    ASSERT_TRUE(ReadDemTile(whole + QStringLiteral("/600_200.kmdDem"), m));
    EXPECT_EQ(m.Columns(), 301);
    EXPECT_EQ(m.Rows(), 151);
    EXPECT_EQ(m.At(0, 0), 40000u);
    EXPECT_EQ(m.At(150, 300), 50000u);
}

TEST_F(DemMergeTiles, SmallTileSizesAreRefusedAndOthersNameEveryTileApart)
{
    const QString in = Sub(QStringLiteral("in"));
    ASSERT_TRUE(WriteDemTile(in + QStringLiteral("/a.kmdDem"), 600000, 203000, 10, 301, 301,
                             [](int32_t, int32_t) { return 40000u; }));
    const QString small = Sub(QStringLiteral("small"));
    EXPECT_FALSE(DemMergingKmdDemTiles::Command(in, small, 800));
    EXPECT_TRUE(MergedNames(small).isEmpty());
    ZelkTest::ResetBoxes();
    // 1,500 m tiles over 600 .. 603 km east, 199.5 .. 204 km north: six names.
    const QString out = Sub(QStringLiteral("out"));
    const int before = Kmd->ObjectCount();
    ASSERT_TRUE(DemMergingKmdDemTiles::Command(in, out, 1500));
    EXPECT_EQ(MergedNames(out),
              QStringList({QStringLiteral("600_199.kmdDem"), QStringLiteral("600_201.kmdDem"),
                           QStringLiteral("600_202.kmdDem"), QStringLiteral("601_199.kmdDem"),
                           QStringLiteral("601_201.kmdDem"), QStringLiteral("601_202.kmdDem")}));
    EXPECT_EQ(Kmd->ObjectCount(), before + 6);
}

TEST_F(DemMergeTiles, TheHeightRangeLeavesEmptyCellsOut)
{
    const QString in = Sub(QStringLiteral("in")), out = Sub(QStringLiteral("out"));
    ASSERT_TRUE(WriteDemTile(in + QStringLiteral("/a.kmdDem"), 600000, 201000, 5, 201, 201,
                             [](int32_t r, int32_t) { return r < 100 ? 0u : 40000u + uint32_t(r); }));
    TKmdDemIndexArray index;
    ASSERT_TRUE(Dem::CreateKmdDemIndexList(Dem::TileFiles(in), index));
    TDem merged;
    ASSERT_TRUE(DemMergingKmdDemTiles::MergeDemFiles(index, merged));
    EXPECT_EQ(merged.Header.HeightMin100, 40100);
    EXPECT_EQ(merged.Header.HeightMax100, 40200);
    ASSERT_TRUE(DemMergingKmdDemTiles::Command(in, out, 5000));
    TDem m;
    ASSERT_TRUE(ReadDemTile(out + QStringLiteral("/600_200.kmdDem"), m));
    EXPECT_EQ(m.Header.HeightMin100, 40100);
    EXPECT_EQ(m.Header.HeightMax100, 40200);
}

// A tile the disk refuses (here a folder stands where it goes; a full disk
// acts alike) fails the merge as what it is: the file and the system's reason,
// in an ordinary box or, while a script runs, in its log.
TEST_F(DemMergeTiles, ATileTheDiskRefusesIsNamedWithItsReason)
{
    const QString in = Sub(QStringLiteral("in")), out = Sub(QStringLiteral("out"));
    ASSERT_TRUE(WriteDemTile(in + QStringLiteral("/a.kmdDem"), 600000, 201000, 10, 101, 101,
                             [](int32_t, int32_t) { return 40000u; }));
    const QString taken = out + QStringLiteral("/600_200.kmdDem");
    ASSERT_TRUE(QDir().mkpath(taken));
    const int before = Kmd->ObjectCount();
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(DemMergingKmdDemTiles::Command(in, out, 1000));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_FALSE(text.contains(QLatin1String("Internal error"))) << text.toStdString();
    EXPECT_TRUE(text.contains(taken)) << text.toStdString();
    // The reason is the line after the file's.
    EXPECT_FALSE(text.section(taken, 1).section(QStringLiteral("\r\n"), 1).trimmed().isEmpty()) << text.toStdString();
    EXPECT_EQ(Kmd->ObjectCount(), before);   // no frame around a tile not written

    struct TLogScope {
        const bool Flag = XmlScriptLog::IsErrorOrWarning();
        TLogScope() { XmlScriptLog::Begin(); }
        ~TLogScope()
        {
            XmlScriptLog::End();
            XmlScriptLog::IsErrorOrWarning() = Flag;
        }
    } log;
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(DemMergingKmdDemTiles::Command(in, out, 1000));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    ASSERT_EQ(XmlScriptLog::Lines().size(), 1);
    const QString line = XmlScriptLog::Lines()[0];
    EXPECT_TRUE(line.startsWith(QLatin1String("ERROR: Dem.MergeTiles: "))) << line.toStdString();
    EXPECT_TRUE(line.contains(taken)) << line.toStdString();
    EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << line.toStdString();
    EXPECT_TRUE(XmlScriptLog::IsErrorOrWarning());
}

}  // namespace

namespace {

// A header whose extent claims far more ground than its rows hold is refused
// before any grid is sized from it, by the merge and by the matching.
TEST_F(DemMergeTiles, AHeaderClaimingMoreGroundThanItsRowsIsRefused)
{
    const QString in = Sub(QStringLiteral("in")), out = Sub(QStringLiteral("out"));
    const QString path = in + QStringLiteral("/a.kmdDem");
    ASSERT_TRUE(WriteDemTile(path, 600000, 200020, 10, 3, 3, [](int32_t, int32_t) { return 40000u; }));
    QByteArray bytes = ZelkTest::FileBytes(path);
    const int32_t far = 2000000000;   // EastingMax100 at offset 24
    std::memcpy(bytes.data() + 24, &far, 4);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    EXPECT_FALSE(DemMergingKmdDemTiles::Command(in, out, 0));
    EXPECT_TRUE(MergedNames(out).isEmpty());
    EXPECT_FALSE(DemMatchingKmdDemTiles::Command(in, out));
    EXPECT_TRUE(MergedNames(out).isEmpty());
    ZelkTest::ResetBoxes();
}

}  // namespace

#include "terrain/DemExport.h"

namespace {

// The merged cells are GDAL's merge of the text exports where no-data cells
// never overwrite (the exports write no height as -9999).
TEST_F(DemMergeTiles, TheMergeEqualsGdalMergeOnTheExports)
{
    const QString merge = ZelkTest::GdalTool("gdal_merge.py"), translate = ZelkTest::GdalTool("gdal_translate");
    if (merge.isEmpty() || translate.isEmpty())
        GTEST_SKIP() << "gdal_merge.py (python3-gdal) is not installed";
    const QString in = Sub(QStringLiteral("in")), out = Sub(QStringLiteral("out"));
    // Two tiles overlapping on ten columns; the later one has holes there.
    ASSERT_TRUE(WriteDemTile(in + QStringLiteral("/a.kmdDem"), 600000, 200050, 1, 51, 51,
                             [](int32_t r, int32_t c) { return uint32_t(40000 + 10 * r + c); }));
    ASSERT_TRUE(WriteDemTile(in + QStringLiteral("/b.kmdDem"), 600040, 200060, 1, 51, 51, [](int32_t r, int32_t c) {
        return (r * 3 + c) % 5 == 0 ? 0u : uint32_t(50000 + 10 * r + c);
    }));
    ASSERT_TRUE(DemMergingKmdDemTiles::Command(in, out, 0));
    TDem merged;
    ASSERT_TRUE(ReadDemTile(out + QStringLiteral("/600_200.kmdDem"), merged));
    QStringList args{QStringLiteral("-q"), QStringLiteral("-n"), QStringLiteral("-9999"), QStringLiteral("-a_nodata"),
                     QStringLiteral("-9999"), QStringLiteral("-init"), QStringLiteral("-9999"), QStringLiteral("-o"),
                     Folder.File(QStringLiteral("gdal.tif"))};
    for (const char* name : {"a", "b"}) {
        TDem tile;
        ASSERT_TRUE(ReadDemTile(in + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".kmdDem"), tile));
        const QString asc = Folder.File(QLatin1String(name) + QStringLiteral(".asc"));
        ASSERT_EQ(DemExport::ExportEsriAsciiGrid(tile, asc), DemExport::TResult::Created);
        args << asc;
    }
    QString output;
    ASSERT_TRUE(ZelkTest::RunGdal(merge, args, output)) << output.toStdString();
    const QString gdalAsc = Folder.File(QStringLiteral("gdal.asc")), oursAsc = Folder.File(QStringLiteral("ours.asc"));
    ASSERT_TRUE(ZelkTest::RunGdal(translate,
                                  {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("AAIGrid"),
                                   Folder.File(QStringLiteral("gdal.tif")), gdalAsc},
                                  output))
        << output.toStdString();
    ASSERT_EQ(DemExport::ExportEsriAsciiGrid(merged, oursAsc), DemExport::TResult::Created);
    ZelkTest::TAsciiGrid ours, theirs;
    ASSERT_TRUE(ZelkTest::ReadAsciiGrid(oursAsc, ours));
    ASSERT_TRUE(ZelkTest::ReadAsciiGrid(gdalAsc, theirs));
    EXPECT_EQ(ours.Columns, 91);
    ZelkTest::ExpectSameGrid(ours, theirs);
}

}  // namespace
