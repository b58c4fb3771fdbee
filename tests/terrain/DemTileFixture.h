// DemTileFixture.h — tile files written by our own model code and an open
// georeferenced map, for the tile tools' tests.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"

namespace ZelkTest {

// A tile of cols x rows nodes whose north-west node lies at (west, north)
// metres; height(r, c) gives each node's centimetres.
inline bool WriteDemTile(const QString& path, double west, double north, double cellMetres, int32_t cols, int32_t rows,
                         const std::function<uint32_t(int32_t r, int32_t c)>& height)
{
    std::vector<uint32_t> h(size_t(cols) * size_t(rows));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            h[size_t(r) * size_t(cols) + size_t(c)] = height(r, c);
    TDem dem(nullptr);
    if (!dem.SetGrid(int32_t(west * 100), int32_t(north * 100), uint16_t(cellMetres * 100), cols, rows, std::move(h)))
        return false;
    return DemFile::Write(path, dem.Header, dem.Heights).isEmpty();
}

inline bool ReadDemTile(const QString& path, TDem& dem)
{
    dem.Reset();
    dem.Loaded = DemFile::Read(path, dem.Header, dem.Heights).isEmpty();
    return dem.Loaded;
}

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ESRI ASCII grid as numbers: the header's values and the cells, row by row.
struct TAsciiGrid {
    int64_t Columns = 0, Rows = 0;
    double XllCorner = 0, YllCorner = 0, Cell = 0, NoData = -9999;
    std::vector<double> Values;
};

inline bool ReadAsciiGrid(const QString& path, TAsciiGrid& g)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> words = f.readAll().simplified().split(' ');
    qsizetype i = 0;
    while (i + 1 < words.size()) {
        const QByteArray key = words[i].toLower();
        if (key == "ncols")
            g.Columns = words[i + 1].toLongLong();
        else if (key == "nrows")
            g.Rows = words[i + 1].toLongLong();
        else if (key == "xllcorner")
            g.XllCorner = words[i + 1].toDouble();
        else if (key == "yllcorner")
            g.YllCorner = words[i + 1].toDouble();
        else if (key == "cellsize")
            g.Cell = words[i + 1].toDouble();
        else if (key == "nodata_value")
            g.NoData = words[i + 1].toDouble();
        else
            break;
        i += 2;
    }
    for (; i < words.size(); ++i)
        g.Values.push_back(words[i].toDouble());
    return g.Columns > 0 && g.Rows > 0 && g.Values.size() == size_t(g.Columns * g.Rows);
}

// A GDAL tool from the Debian package, or empty when it is not installed.
inline QString GdalTool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

inline bool RunGdal(const QString& program, const QStringList& args, QString& output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool done = p.waitForStarted(ZelkTest::WaitMs) && p.waitForFinished(120000);
    output = QString::fromUtf8(p.readAll());
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Two grids of one raster and one value wherever either has data (cells
// without data on both sides agree whatever their marker).
inline void ExpectSameGrid(const TAsciiGrid& a, const TAsciiGrid& b)
{
    ASSERT_EQ(a.Columns, b.Columns);
    ASSERT_EQ(a.Rows, b.Rows);
    EXPECT_NEAR(a.XllCorner, b.XllCorner, 1e-6);
    EXPECT_NEAR(a.YllCorner, b.YllCorner, 1e-6);
    EXPECT_NEAR(a.Cell, b.Cell, 1e-9);
    int differing = 0;
    for (size_t k = 0; k < a.Values.size(); ++k) {
        const bool noA = a.Values[k] == a.NoData, noB = b.Values[k] == b.NoData;
        if (noA != noB || (!noA && std::abs(a.Values[k] - b.Values[k]) > 0.005))
            ++differing;
    }
    EXPECT_EQ(differing, 0);
}

// An open, current map in real-world metres at 1:10,000.
class DemTileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetBoxes();
        SavedMapIsOpen = MapIsOpen;
        SavedUnattended = UnattendedRun;
        const QString name = Folder.File(QStringLiteral("tiles.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 600000;
        cs.RealWorldOfsY = 200000;
    }
    void TearDown() override
    {
        DemHooks() = TDemHooks();
        UnattendedRun = SavedUnattended;
        MapIsOpen = SavedMapIsOpen;
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ResetBoxes();
    }
    QString Sub(const QString& name) const
    {
        QDir().mkpath(Folder.File(name));
        return Folder.File(name);
    }
    TTempFolder Folder;
    TKmd* Kmd = nullptr;
    bool SavedMapIsOpen = false;
    bool SavedUnattended = false;
};

}  // namespace ZelkTest
