// The DEM's text exports: the ESRI ASCII grid as GDAL reads it, the XYZ
// list, the tiles and their names, and a stopped export.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemExport.h"

namespace {

// Reads without text translation, so the carriage returns the tests compare stay in. A file that
// cannot be opened gives an empty array, which fails the comparison.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A cone 40 m high over 61 x 41 nodes, its rim without height.
TDem Cone(uint16_t cell = 100)
{
    TDem dem(nullptr);
    const int32_t columns = 61, rows = 41;
    std::vector<uint32_t> h;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const double d = std::hypot(c - 30, r - 20);
            // Heights are in hundredths of a metre and 0 means none. Adding c raises each column
            // by 1 cm, so a mirrored grid would not pass: the top at column 30 is 34000 + 30 =
            // 340.30 m.
            h.push_back(d >= 19.5 ? 0u : uint32_t(std::lround((340 - 2 * d) * 100 + c)));
        }
    // The position is that of the upper left node. With 1 m cells the rows run from 1225040 m down
    // to 1225000 m.
    dem.SetGrid(267200000, 122504000, cell, columns, rows, h);
    return dem;
}

// A failure comes back as text beginning with "failed: ". Callers test for that prefix or let the
// text fail their checks; read as a number it gives 0.
QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

class DemExportTest : public ::testing::Test {
protected:
    static QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }
    ZelkTest::TTempFolder Folder;
};

TEST_F(DemExportTest, EsriGridLayout)
{
    TDem dem(nullptr);
    ASSERT_TRUE(dem.SetGrid(267200000, 122500200, 100, 3, 2, {52347, 0, 100, 1, 2, 3}));
    const QString file = Folder.File(QStringLiteral("g.asc"));
    EXPECT_EQ(DemExport::ExportEsriAsciiGrid(dem, file), DemExport::TResult::Created);
    // The lower row of nodes lies at 1225002 − 1 = 1225001 m, and the corner half a cell further
    // out, at 1225000.50. Rows are written from the north, and the height 0 becomes -9999.
    EXPECT_EQ(ReadAll(file), QByteArray("NCOLS 3\r\nNROWS 2\r\nXLLCORNER 2671999.50\r\nYLLCORNER 1225000.50\r\n"
                                        "CELLSIZE 1.00\r\nNODATA_VALUE -9999\r\n\r\n"
                                        " 523.47 -9999 1.00\r\n 0.01 0.02 0.03\r\n"));
    const QString xyz = Folder.File(QStringLiteral("g.xyz"));
    EXPECT_EQ(DemExport::ExportAsciiGridXyz(dem, xyz), DemExport::TResult::Created);
    // Unlike the grid, the list starts with the southern row, gives the nodes themselves without
    // the half cell, and writes a missing height as 0.00.
    EXPECT_EQ(ReadAll(xyz), QByteArray("2672000.00 1225001.00 0.01\r\n2672001.00 1225001.00 0.02\r\n"
                                       "2672002.00 1225001.00 0.03\r\n2672000.00 1225002.00 523.47\r\n"
                                       "2672001.00 1225002.00 0.00\r\n2672002.00 1225002.00 1.00\r\n"));
}

TEST_F(DemExportTest, StoppedExportLeavesNoFile)
{
    const TDem dem = Cone();
    const QString file = Folder.File(QStringLiteral("stop.asc"));
    int rows = 0;
    // The stop question looks at the count the step callback last reported. The export has to ask
    // again after each row, or the count would pass 10.
    const auto stop = [&rows] { return rows == 10; };
    const auto step = [&rows](int done) { rows = done; };
    EXPECT_EQ(DemExport::ExportEsriAsciiGrid(dem, file, stop, step), DemExport::TResult::Stopped);
    EXPECT_EQ(rows, 10);
    // The whole folder is listed, so a partial file left under another name would fail too.
    EXPECT_TRUE(QDir(Folder.Path()).entryList(QDir::Files).isEmpty());
    // An unwritable place fails and claims nothing.
    EXPECT_EQ(DemExport::ExportAsciiGridXyz(dem, Folder.File(QStringLiteral("no/such.xyz"))), DemExport::TResult::Failed);
}

TEST_F(DemExportTest, TilesAndTheirNames)
{
    // Inside one kilometre square with 1 m cells: one tile, named after its corner.
    const TDem dem = Cone();
    QStringList created;
    const QString base = Folder.File(QStringLiteral("DEM_EsriAsciiGrid.asc"));
    EXPECT_EQ(DemExport::TileCount(dem), 1);
    ASSERT_EQ(DemExport::ExportEsriAsciiGridTiles(dem, base, created), DemExport::TResult::Created);
    ASSERT_EQ(created.size(), 1);
    // The name takes the base name without its extension, then the tile's lower left corner in
    // metres.
    EXPECT_EQ(QFileInfo(created[0]).fileName(), QStringLiteral("DEM_EsriAsciiGrid_2672000_1225000.asc"));
    const QByteArray tile = ReadAll(created[0]);
    // 1000 m at 1 m cells takes 1001 nodes, both edges included. The tile keeps its full size
    // though the model covers only 61 by 41 nodes of it.
    EXPECT_TRUE(tile.startsWith("NCOLS 1001\r\nNROWS 1001\r\nXLLCORNER 2671999.50\r\nYLLCORNER 1224999.50\r\n"
                                "CELLSIZE 1.00\r\nNODATA_VALUE -9999\r\n\r\n"));
    // Six header lines and an empty one make the 7; each row of nodes ends its own line.
    EXPECT_EQ(tile.count("\r\n"), 7 + 1001);
    // The cone's top, node (20, 30) at (2,672,030 m, 1,225,020 m), sits on
    // line 1000 - 20 = 980, value 30.
    const QList<QByteArray> lines = tile.split('\n');
    // Each row starts with a blank and still carries its carriage return. Without trimming, the
    // split would give an empty first value and shift the columns by one.
    const QList<QByteArray> values = lines[7 + 980].trimmed().split(' ');
    ASSERT_EQ(values.size(), 1001);
    EXPECT_EQ(values[30], QByteArray("340.30"));
    // Column 500 lies at 2672500 m, beyond the model's last node at 2672060 m.
    EXPECT_EQ(values[500], QByteArray("-9999"));

    // 2 m cells: tiles 2,000 m apart, each spanning 2,000 m.
    const TDem coarse = Cone(200);
    EXPECT_EQ(DemExport::ExportEsriAsciiGridTiles(coarse, Folder.File(QStringLiteral("c.asc")), created),
              DemExport::TResult::Created);
    // The list still held the first export's tile, so a size of 1 also shows that each export
    // starts it afresh.
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(QFileInfo(created[0]).fileName(), QStringLiteral("c_2672000_1224000.asc"));
    EXPECT_TRUE(ReadAll(created[0]).contains("CELLSIZE 2.00\r\n"));
    TDem wide(nullptr);
    // Runs from 2671500 m to 2674500 m. Tiles start at the full kilometre below the model's edge,
    // 2671000, and not at a multiple of their 2000 m width; the second starts at 2673000 and
    // reaches 2675000, so two are enough.
    ASSERT_TRUE(wide.SetGrid(267150000, 122650000, 200, 1501, 2, std::vector<uint32_t>(3002, 100)));
    EXPECT_EQ(DemExport::ExportEsriAsciiGridTiles(wide, Folder.File(QStringLiteral("w.asc")), created),
              DemExport::TResult::Created);
    QStringList names;
    for (const QString& c : created)
        names << QFileInfo(c).fileName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("w_2671000_1226000.asc"), QStringLiteral("w_2673000_1226000.asc")}));
}

TEST_F(DemExportTest, GdalReadsTheGridAndTheXyz)
{
    const QString gdalinfo = Tool("gdalinfo"), location = Tool("gdallocationinfo"), translate = Tool("gdal_translate");
    if (gdalinfo.isEmpty() || location.isEmpty() || translate.isEmpty())
        GTEST_SKIP() << "gdal-bin is not installed";
    const TDem dem = Cone();
    const QString asc = Folder.File(QStringLiteral("cone.asc"));
    ASSERT_EQ(DemExport::ExportEsriAsciiGrid(dem, asc), DemExport::TResult::Created);
    const QString info = RunTool(gdalinfo, {asc});
    EXPECT_TRUE(info.contains(QStringLiteral("Size is 61, 41"))) << info.toStdString();
    // The corners lie half a cell outside the border nodes.
    EXPECT_TRUE(info.contains(QStringLiteral("Origin = (2671999.500000000000000,1225040.500000000000000)")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("NoData Value=-9999"))) << info.toStdString();
    // Column first, as gdallocationinfo takes them, while At takes the row first. The nodes are
    // the top, a corner without height and one on the slope: (45, 12) is 17 cells from the middle,
    // so 340 − 34 + 0.45 = 306.45 m.
    for (const auto& [col, row] : {std::pair{30, 20}, std::pair{0, 0}, std::pair{45, 12}}) {
        const double expected = dem.At(row, col) == 0 ? -9999 : dem.At(row, col) / 100.0;
        const QString v = RunTool(location, {QStringLiteral("-valonly"), asc, QString::number(col), QString::number(row)});
        EXPECT_NEAR(v.trimmed().toDouble(), expected, 0.005) << col << ", " << row;
    }
    // The XYZ list through GDAL gives the same grid.
    const QString xyz = Folder.File(QStringLiteral("cone.xyz"));
    ASSERT_EQ(DemExport::ExportAsciiGridXyz(dem, xyz), DemExport::TResult::Created);
    const QString back = Folder.File(QStringLiteral("back.asc"));
    // GDAL turns the list back into a grid whose first line is the northern row, so the comparison
    // also checks the list's row order. Declaring 0 as the missing value leaves the numbers
    // unchanged, and they can be compared with the model directly.
    ASSERT_FALSE(RunTool(translate, {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("AAIGrid"),
                                 QStringLiteral("-a_nodata"), QStringLiteral("0"), xyz, back})
                     .startsWith(QStringLiteral("failed")));
    const QList<QByteArray> lines = ReadAll(back).split('\n');
    // The header keys start with letters.
    int dataLine = 0;
    // Counts the header lines instead of assuming their number. The cast is needed because isalpha
    // is undefined for negative char values.
    while (dataLine < lines.size() && !lines[dataLine].trimmed().isEmpty() &&
           std::isalpha(static_cast<unsigned char>(lines[dataLine].trimmed()[0])))
        ++dataLine;
    // Splitting after the final line break leaves one empty piece, hence the 1 taken off.
    ASSERT_EQ(lines.size() - dataLine - 1, 41) << ReadAll(back).left(300).toStdString();
    for (int r = 0; r < 41; ++r) {
        // Folds runs of blanks into one and strips the ends, so that the split gives exactly one
        // piece a column.
        const QList<QByteArray> v = lines[dataLine + r].simplified().split(' ');
        ASSERT_EQ(v.size(), 61);
        for (int c = 0; c < 61; ++c)
            ASSERT_NEAR(v[c].toDouble(), dem.At(r, c) / 100.0, 0.005) << r << ", " << c;
    }
}

}
