// DemTileFixture.h — tile files written by our own model code and an open
// georeferenced map, for the tile tools' tests.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <QDir>
#include <QFile>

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
