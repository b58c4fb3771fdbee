/*
 * Runs the tile commands for cropping, smoothing, matching, merging and point-cloud import in the
 * built program and compares files, logs and exit codes. The helpers write synthetic tiles and
 * script files into the fixture's temporary folder, and Shell starts bash with a function named
 * run that gives a program process its own settings folders. One test does the same work once over
 * a whole folder and once in parallel processes, and expects identical bytes. The others chain
 * commands whose output folder is the input of a later step, so the order of the steps in a script
 * matters.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "document/Kmd.h"
#include "support/TestSupport.h"
#include "terrain/LasFileBytes.h"
#include "terrain/Dem.h"

// The elevation tiles' script commands run by the built program without a
// display: a whole folder at once, or one process per one-tile folder.
namespace {

// A file that can't be opened gives an empty array, the same as an empty file. Callers therefore
// check that the bytes are not empty before they compare two results, or two missing files would
// pass as equal.
QByteArray TileScriptBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns false if the file can't be opened. The file is closed when f goes out of scope, so a
// script is complete on disk once the function has returned.
bool WriteTileScriptFile(const QString& path, const QString& body)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write((QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelkScript>\n") + body +
             QStringLiteral("\n</ZelkScript>\n"))
                .toUtf8());
    return true;
}

// Writes a square tile of n by n cells of 1 m; west and north are in metres and are stored in
// centimetres. The heights are base plus a rough repeating pattern of 0 to 1600 that gives the
// filters something to change: row 1, column 1 has (7 + 13) % 17 = 3, so base + 300. A grid that
// SetGrid refuses is not written, and an empty text from Write means success.
bool WriteScriptTile(const QString& path, double west, double north, int32_t n, uint32_t base)
{
    std::vector<uint32_t> h(size_t(n) * size_t(n));
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            h[size_t(r) * size_t(n) + size_t(c)] = base + uint32_t(((r * 7 + c * 13) % 17) * 100);
    TDem dem(nullptr);
    return dem.SetGrid(int32_t(west * 100), int32_t(north * 100), 100, n, n, std::move(h)) &&
           DemFile::Write(path, dem.Header, dem.Heights).isEmpty();
}

// Builds one command element from a flat list of names and values in turn. A last name without a
// value is left out, and an empty list gives an element without children. The text goes in
// unescaped, so a value must not hold characters that are special in XML.
QString TileStep(const char* command, const QStringList& children)
{
    QString s = QStringLiteral("<") + QLatin1String(command) + QLatin1Char('>');
    for (qsizetype i = 0; i + 1 < children.size(); i += 2)
        s += QLatin1Char('<') + children[i] + QLatin1Char('>') + children[i + 1] + QStringLiteral("</") + children[i] +
             QLatin1Char('>');
    return s + QStringLiteral("</") + QLatin1String(command) + QLatin1Char('>');
}

class DemTileScripts : public ::testing::Test {
protected:
    ZelkTest::TTempFolder Dir;

    // Makes the folder with any missing parents and returns its path; a folder that exists already
    // is kept as it is.
    QString Sub(const QString& name)
    {
        QDir().mkpath(Dir.File(name));
        return Dir.File(name);
    }

    // Runs the line through sh with the program as $0 and a home of its own
    // for each process; the exit code of sh and the log lines of the script.
    int Shell(const QString& line, QString* output = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The function run takes a script path as $1 and finds the program in the variable ZELK.
        // It makes new settings and temporary folders on each call, so parallel runs share none.
        // It prints the standard error and then the log named there, deletes the folders, and
        // returns the program's exit code saved in e. The export makes run known to the bash
        // processes that xargs starts.
        const QString run = QStringLiteral(
            "run() { h=$(mktemp -d) && mkdir -p \"$h/c\" \"$h/d\" \"$h/r\" \"$h/t\" && chmod 700 \"$h/r\" && "
            "XDG_CONFIG_HOME=\"$h/c\" XDG_DATA_HOME=\"$h/d\" XDG_CACHE_HOME=\"$h/d\" XDG_RUNTIME_DIR=\"$h/r\" "
            "TMPDIR=\"$h/t\" \"$ZELK\" \"$1\" 2>\"$h/err\"; e=$?; cat \"$h/err\"; "
            "l=$(sed -n 's/^Log file: //p' \"$h/err\"); [ -n \"$l\" ] && cat \"$l\"; "
            "rm -rf \"$h\"; return $e; }; export -f run 2>/dev/null; ");
        env.insert(QStringLiteral("ZELK"), QStringLiteral(ZELK_PROGRAM));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), run + line});
        // The limit of two minutes holds for the whole line, including the parallel processes of
        // an xargs call. A timeout gives -1 and leaves output untouched.
        if (!p.waitForStarted(ZelkTest::WaitMs) || !p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(ZelkTest::WaitMs);
            return -1;
        }
        if (output)
            *output = QString::fromUtf8(p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

TEST_F(DemTileScripts, OneProcessPerTileGivesTheFolderRunsFilesAndHonestExitCodes)
{
    const QString in = Sub(QStringLiteral("in"));
    const QString map = Dir.File(QStringLiteral("map.kmd"));
    ASSERT_TRUE(WriteNewMapFile(map, false));
    QStringList tiles;
    // The four tiles form a square of two by two. With 201 cells of 1 m a tile spans 200 m, so
    // neighbours share their edge cells. Tile 3 starts at 600200 east and 200200 north with base
    // 43000; the different bases keep the tiles from being copies of each other.
    for (int k = 0; k < 4; ++k) {
        tiles << QStringLiteral("t%1.kmdDem").arg(k);
        ASSERT_TRUE(WriteScriptTile(in + QLatin1Char('/') + tiles.last(), 600000 + 200 * (k % 2),
                                    200400 - 200 * (k / 2), 201, 40000 + 1000 * uint32_t(k)));
    }
    // Both ways of running use these same steps, so a difference in the results can come only from
    // how the tiles were spread over processes.
    const auto steps = [&](const QString& input, const QString& crop, const QString& smooth, const QString& m) {
        return QStringLiteral("<File.Open><File>") + m + QStringLiteral("</File></File.Open>") +
               TileStep("Dem.CropTiles", {QStringLiteral("InputFolder"), input, QStringLiteral("OutputFolder"), crop,
                                          QStringLiteral("TileSize"), QStringLiteral("100")}) +
               TileStep("Dem.Smooth", {QStringLiteral("TemplateFile"), m, QStringLiteral("InputFolder"), input,
                                       QStringLiteral("OutputFolder"), smooth, QStringLiteral("FilterRadius"),
                                       QStringLiteral("2")});
    };
    const QString whole = Dir.File(QStringLiteral("whole.xml"));
    // The folder for smoothing is made beforehand, but the one for cropping is not, so the crop
    // step has to create it.
    ASSERT_TRUE(WriteTileScriptFile(whole, steps(in, Dir.File(QStringLiteral("crop")),
                                                 Sub(QStringLiteral("smooth")), map)));
    QString log;
    ASSERT_EQ(Shell(QStringLiteral("run \"") + whole + QLatin1Char('"'), &log), 0) << log.toStdString();

    // Each tile in a folder of its own, as a link; each process its own map.
    QStringList scripts;
    Sub(QStringLiteral("fan-smooth"));
    for (int k = 0; k < 4; ++k) {
        const QString folder = Sub(QStringLiteral("one%1").arg(k));
        // The link keeps the tile's name, since output names are derived from it and are compared
        // with those of the folder run.
        ASSERT_TRUE(QFile::link(in + QLatin1Char('/') + tiles[k], folder + QLatin1Char('/') + tiles[k]));
        const QString m = Dir.File(QStringLiteral("map%1.kmd").arg(k));
        // A map copy for each script, so that processes running at the same time do not open the
        // same map file.
        ASSERT_TRUE(QFile::copy(map, m));
        scripts << Dir.File(QStringLiteral("one%1.xml").arg(k));
        ASSERT_TRUE(WriteTileScriptFile(scripts.last(), steps(folder, Dir.File(QStringLiteral("fan-crop")),
                                                              Dir.File(QStringLiteral("fan-smooth")), m)));
    }
    const QString list = Dir.File(QStringLiteral("scripts.txt"));
    QFile listFile(list);
    ASSERT_TRUE(listFile.open(QIODevice::WriteOnly));
    // xargs splits its input at blanks and line ends, so the paths must hold no blanks.
    listFile.write((scripts.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    listFile.close();
    // Up to four processes run at once, and -n 1 gives one path to each bash, which sees it as $0.
    // xargs returns 0 only if every one of them did.
    ASSERT_EQ(Shell(QStringLiteral("xargs -P 4 -n 1 bash -c 'run \"$0\"' < \"") + list + QLatin1Char('"'), &log), 0)
        << log.toStdString();
    for (const QString& t : tiles) {
        SCOPED_TRACE(t.toStdString());
        const QByteArray cropped = TileScriptBytes(Dir.File(QStringLiteral("crop/")) + t);
        ASSERT_FALSE(cropped.isEmpty());
        // A square of 100 m at 1 m cells has 101 cells a side, as both edges count. With 4 bytes
        // for a height and 52 bytes besides, the file has 52 + 40804 = 40856 bytes.
        EXPECT_EQ(cropped.size(), 52 + 4 * 101 * 101);
        EXPECT_EQ(TileScriptBytes(Dir.File(QStringLiteral("fan-crop/")) + t), cropped);
        // The filter radius is part of the name: t0.kmdDem becomes t0_filter_2.kmdDem.
        const QString smoothed = QFileInfo(t).completeBaseName() + QStringLiteral("_filter_2.kmdDem");
        const QByteArray s = TileScriptBytes(Dir.File(QStringLiteral("smooth/")) + smoothed);
        ASSERT_FALSE(s.isEmpty());
        EXPECT_EQ(TileScriptBytes(Dir.File(QStringLiteral("fan-smooth/")) + smoothed), s);
    }

    // A tile cut short fails its own process, and xargs says so.
    QFile broken(Dir.File(QStringLiteral("one3/")) + tiles[3]);
    // This path is a link to the tile in the input folder. It must be removed first, because
    // opening it for writing would cut the original, which is read again just below.
    ASSERT_TRUE(QFile::remove(broken.fileName()));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The whole tile has 52 + 4 * 201 * 201 = 161656 bytes, so 1000 bytes end early in the
    // heights.
    broken.write(TileScriptBytes(in + QLatin1Char('/') + tiles[3]).left(1000));
    broken.close();
    // Tile 0 still succeeds, so the broken tile affects its own process alone.
    EXPECT_EQ(Shell(QStringLiteral("run \"") + scripts[0] + QLatin1Char('"')), 0);
    EXPECT_EQ(Shell(QStringLiteral("run \"") + scripts[3] + QStringLiteral("\""), &log), 4);
    // Cropping fails the run too: no "false" line of the runner, but the
    // tile's own error line.
    EXPECT_FALSE(log.contains(QLatin1String("  Dem.CropTiles: false"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: DemResize.CropTilesCommand: not loaded: ") +
                             Dir.File(QStringLiteral("one3/")) + tiles[3]))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("  Dem.Smooth: false"))) << log.toStdString();
    // xargs exits with 123 when a command it ran ended with a code from 1 to 125, so the 4 of one
    // tile is not passed on as such but the failure is still seen.
    EXPECT_EQ(Shell(QStringLiteral("xargs -P 4 -n 1 bash -c 'run \"$0\"' < \"") + list + QLatin1Char('"')), 123);
    const QString cropOnly = Dir.File(QStringLiteral("crop-only.xml"));
    ASSERT_TRUE(WriteTileScriptFile(cropOnly, QStringLiteral("<File.Open><File>") + Dir.File(QStringLiteral("map3.kmd")) +
                                                  QStringLiteral("</File></File.Open>") +
                                                  TileStep("Dem.CropTiles", {QStringLiteral("InputFolder"),
                                                                             Dir.File(QStringLiteral("one3")),
                                                                             QStringLiteral("OutputFolder"),
                                                                             Dir.File(QStringLiteral("crop-only"))})));
    // A run that fails with nothing else to say still names its failure.
    EXPECT_EQ(Shell(QStringLiteral("run \"") + cropOnly + QLatin1Char('"'), &log), 4) << log.toStdString();
    // The runner's command name must not appear at all. The error line expected next does not
    // match this search, because there "Dem" is followed by "Resize".
    EXPECT_FALSE(log.contains(QLatin1String("Dem.CropTiles"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("ERROR: DemResize.CropTilesCommand: not loaded: "))) << log.toStdString();
    const QString cropNoOutput = Dir.File(QStringLiteral("crop-no-output.xml"));
    // The input folder one0 holds a good tile, so the missing OutputFolder is the one thing left
    // to fail. The error then comes from DemImportXml and not from DemResize.
    ASSERT_TRUE(WriteTileScriptFile(cropNoOutput, QStringLiteral("<File.Open><File>") + Dir.File(QStringLiteral("map0.kmd")) +
                                                      QStringLiteral("</File></File.Open>") +
                                                      TileStep("Dem.CropTiles", {QStringLiteral("InputFolder"),
                                                                                 Dir.File(QStringLiteral("one0"))})));
    EXPECT_EQ(Shell(QStringLiteral("run \"") + cropNoOutput + QLatin1Char('"'), &log), 4) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("ERROR: DemImportXml.CropTilesCommand: "))) << log.toStdString();
}

TEST_F(DemTileScripts, MatchAndMergeReadTheirChildrenAndMissingOnesFail)
{
    const QString in = Sub(QStringLiteral("in"));
    const QString map = Dir.File(QStringLiteral("map.kmd"));
    ASSERT_TRUE(WriteNewMapFile(map, false));
    // The tiles lie side by side and meet at 600200 east. The second has a base 1000 higher, which
    // is 10 m.
    ASSERT_TRUE(WriteScriptTile(in + QStringLiteral("/a.kmdDem"), 600000, 200200, 201, 40000));
    ASSERT_TRUE(WriteScriptTile(in + QStringLiteral("/b.kmdDem"), 600200, 200200, 201, 41000));
    const QString script = Dir.File(QStringLiteral("gather.xml"));
    // Matching has to create a folder two levels deep, and merging reads from it, so the two must
    // stay in this order. The smoothing step lacks its TemplateFile on purpose and comes last,
    // after the steps whose files are checked below.
    ASSERT_TRUE(WriteTileScriptFile(
        script, QStringLiteral("<File.Open><File>") + map + QStringLiteral("</File></File.Open>") +
                    TileStep("Dem.MatchTiles", {QStringLiteral("InputFolder"), in, QStringLiteral("OutputFolder"),
                                                Dir.File(QStringLiteral("matched/deeper"))}) +
                    TileStep("Dem.MergeTiles", {QStringLiteral("InputFolder"), Dir.File(QStringLiteral("matched/deeper")),
                                                QStringLiteral("OutputFolder"), Dir.File(QStringLiteral("merged"))}) +
                    TileStep("Dem.CropTiles", {QStringLiteral("InputFolder"), in, QStringLiteral("OutputFolder"),
                                               Dir.File(QStringLiteral("cropped"))}) +
                    TileStep("Dem.Smooth", {QStringLiteral("InputFolder"), in, QStringLiteral("OutputFolder"),
                                            Dir.File(QStringLiteral("cropped")), QStringLiteral("FilterRadius"),
                                            QStringLiteral("1")})));
    QString log;
    // One failed step is enough for exit code 4, although the steps before it have written their
    // files.
    EXPECT_EQ(Shell(QStringLiteral("run \"") + script + QLatin1Char('"'), &log), 4) << log.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Dir.File(QStringLiteral("matched/deeper/a.kmdDem"))));
    EXPECT_TRUE(QFileInfo::exists(Dir.File(QStringLiteral("matched/deeper/b.kmdDem"))));
    // The default 5,000 m tile: one file.
    EXPECT_TRUE(QFileInfo::exists(Dir.File(QStringLiteral("merged/600_200.kmdDem"))));
    // Crop's default 5,000 m square keeps the whole tile.
    EXPECT_EQ(TileScriptBytes(Dir.File(QStringLiteral("cropped/a.kmdDem"))).size(), 52 + 4 * 201 * 201);
    // Without its template the smoothing does nothing, and says why; it is
    // the run's only failure.
    EXPECT_TRUE(log.contains(QLatin1String("  Dem.Smooth: false"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("  Dem.CropTiles: false"))) << log.toStdString();
    // Counts the word anywhere in the output, so an error line from another step would fail the
    // test too.
    EXPECT_EQ(log.count(QLatin1String("ERROR")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("ERROR-Dem.Smooth: child 'TemplateFile' not found"))) << log.toStdString();
}

// A point-cloud tile through import, base map and crop, as the tile
// benchmark runs it: the exit code says what the log lines say.
TEST_F(DemTileScripts, LasTileChainExitsAsItsLogSays)
{
    // The folder own holds nothing but the map at first, while the point cloud lies outside it.
    // The later steps read own as their input folder, so they depend on the import putting its
    // results beside the map. The slash at the end of out lets file names be appended directly.
    const QString own = Sub(QStringLiteral("own")), out = Sub(QStringLiteral("out")) + QLatin1Char('/');
    const QString map = own + QStringLiteral("/map.kmd"), las = Dir.File(QStringLiteral("t.las"));
    ASSERT_TRUE(WriteNewMapFile(map, false));
    ZelkTest::TLasTestFile f;
    f.Format = 0;
    f.XMin = 600000;
    f.XMax = 600200;
    f.YMin = 200000;
    f.YMax = 200200;
    f.ZMin = 400;
    f.ZMax = 500;
    // One point in the middle of each square metre, 40,000 in all. Coordinates are in centimetres:
    // x = 0 gives 60000050, which is 600000.50 m and lies within the bounds set above.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            ZelkTest::TLasTestPoint p;
            p.X = 60000000 + 100 * x + 50;
            p.Y = 20000000 + 100 * y + 50;
            // One point in five of a row is a tree; for y = 0 these are x = 0, 5, 10 and so on.
            // The ground points around them leave the terrain model enough to work with.
            const bool tree = (x * 7 + y * 3) % 5 == 0;
            // The ground rises from 450.00 m to 469.90 m eastwards and trees stand 15 m above it.
            // The highest point is 484.90 m, inside the range of 400 to 500.
            p.Z = 45000 + 10 * x + (tree ? 1500 : 0);
            // In LAS point format 0 byte 15 holds the classification: 2 is ground and 5 is high
            // vegetation, the classes that the script selects below.
            p.Byte15 = tree ? 5 : 2;
            f.Points.push_back(p);
        }
    QFile lasFile(las);
    ASSERT_TRUE(lasFile.open(QIODevice::WriteOnly));
    lasFile.write(f.Bytes());
    lasFile.close();
    const QString script = Dir.File(QStringLiteral("tile.xml"));
    // The import makes a terrain model from the ground class and a point-cloud file. The base map
    // and the crop come after it because own has no tiles for them before.
    ASSERT_TRUE(WriteTileScriptFile(
        script,
        QStringLiteral("<File.Open><File>") + map + QStringLiteral("</File></File.Open><Dem.DemImport><LasImport><File>") +
            las +
            QStringLiteral("</File></LasImport><CreateKmdDem><Enabled>true</Enabled><Cellsize100>100</Cellsize100>"
                           "<LasDtm><Enabled>true</Enabled><Classification><Ground>true</Ground></Classification>"
                           "</LasDtm></CreateKmdDem><CreateKmdLas><Enabled>true</Enabled></CreateKmdLas></Dem.DemImport>"
                           "<Dem.CreateVegetationBaseMap><InputFolder>") +
            own + QStringLiteral("</InputFolder><OutputFolder>") + out +
            QStringLiteral("</OutputFolder><CellSize>2</CellSize><LasClassification><Ground>true</Ground>"
                           "<HighVegetation>true</HighVegetation></LasClassification></Dem.CreateVegetationBaseMap>") +
            TileStep("Dem.CropTiles", {QStringLiteral("InputFolder"), own, QStringLiteral("OutputFolder"),
                                       Dir.File(QStringLiteral("crop")), QStringLiteral("TileSize"),
                                       QStringLiteral("100")})));
    QString log;
    EXPECT_EQ(Shell(QStringLiteral("run \"") + script + QLatin1Char('"'), &log), 0) << log.toStdString();
    // Checked beside the exit code, so that a run which logs an error but still returns 0 fails
    // here.
    EXPECT_FALSE(log.contains(QLatin1String("ERROR"))) << log.toStdString();
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("t.png"))) << log.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Dir.File(QStringLiteral("crop/t_DTM.kmdDem")))) << log.toStdString();
}

}  // namespace
