// Reads a .kmdDem file made of the fuzzer's bytes, from memory and from a
// file, and queries the grid it gives: it must refuse or read, never crash
// or hang, and never hold more than the file's size and a small constant.
// The tile tools then take the file as a tile beside a sound neighbour.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>
#include <sanitizer/allocator_interface.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "terrain/Dem.h"
#include "terrain/DemMatchingKmdDemTiles.h"
#include "terrain/DemMergingKmdDemTiles.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const size_t before = __sanitizer_get_current_allocated_bytes();
    const size_t bound = 2 * size + (1u << 20);
    TDemHeader h;
    TDemHeights heights;
    const QString fault = DemFile::ReadBytes(bytes, h, heights);
    const size_t now = __sanitizer_get_current_allocated_bytes();
    if (now > before && now - before > bound) {
        std::fprintf(stderr, "reading holds %zu bytes for a file of %zu\n", now - before, size);
        std::abort();
    }
    // The file reader (a private mapping of a sound file) gives the same
    // answer and the same grid.
    static const QString file = QDir::tempPath() + QStringLiteral("/zelk_fuzz_%1.kmdDem").arg(QCoreApplication::applicationPid());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes);
        f.close();
        TDemHeader fh;
        TDemHeights fromFile;
        if (DemFile::Read(file, fh, fromFile) != fault ||
            (fault.isEmpty() && (!(fromFile == heights) || std::memcmp(&fh, &h, sizeof h) != 0)))
            std::abort();
    }
    if (size < (1u << 16)) {
        // Matched against and merged with a 3 x 3 tile east of it, into folders of their own.
        static const QString folder =
            QDir::tempPath() + QStringLiteral("/zelk_fuzz_tiles_%1").arg(QCoreApplication::applicationPid());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + QStringLiteral("/in"));
        QFile tile(folder + QStringLiteral("/in/a.kmdDem"));
        if (tile.open(QIODevice::WriteOnly)) {
            tile.write(bytes);
            tile.close();
            TDemHeader read;
            std::memcpy(&read, bytes.constData(), std::min(size, sizeof read));
            TDem neighbour(nullptr);
            const uint16_t cell = read.Cellsize100 > 0 && read.Cellsize100 < 10000 ? read.Cellsize100 : 100;
            const int32_t east = std::clamp(read.EastingMax100, -1000000000, 1000000000);
            const int32_t north = std::clamp(read.NorthingMax100, -1000000000, 1000000000);
            if (neighbour.SetGrid(east, north, cell, 3, 3, std::vector<uint32_t>(9, 50000)) &&
                DemFile::Write(folder + QStringLiteral("/in/b.kmdDem"), neighbour.Header, neighbour.Heights).isEmpty()) {
                DemMatchingKmdDemTiles::Command(folder + QStringLiteral("/in"), folder + QStringLiteral("/matched"));
                DemMergingKmdDemTiles::Command(folder + QStringLiteral("/in"), folder + QStringLiteral("/merged"), 0);
            }
        }
        QDir(folder).removeRecursively();
    }
    if (fault.isEmpty()) {
        // A grid that was read answers every query inside and around it.
        TDem dem(nullptr);
        dem.Header = h;
        dem.Heights = std::move(heights);
        dem.Loaded = true;
        const int32_t rows = h.NorthingCount, columns = h.EastingCount;
        for (int32_t r : {-1, 0, rows / 2, rows - 1, rows})
            for (int32_t c : {-1, 0, columns / 2, columns - 1, columns}) {
                dem.GetHeightNeighborsMean100(r, c, 1, 2);
                dem.GetHeightBy8SectorsLowestMax100(r, c, 0, 2);
                dem.GetNeighborSectorsLowerThan(r, c, 1, 2, 100000);
                dem.GetHeightRealWorld100(dem.GetRealWorldCoordFromCell(r, c));
            }
        if (size < (1u << 16))
            dem.Resample(dem.Header.Cellsize100 * 2);
    }
    return 0;
}
