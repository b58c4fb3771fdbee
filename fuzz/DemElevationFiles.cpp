// Reads the fuzzer's bytes (after the first, which picks the reader: 0 an
// SRTM tile, 1 a GML coverage, 2 a float GeoTIFF) as an elevation file on a
// map in UTM zone 32: the readers must refuse or read, never crash, hang or
// take memory the file does not justify.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <QDir>
#include <QFile>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/WorkState.h"
#include "platform/PlatformMessages.h"
#include "terrain/DemImport.h"
#include "terrain/DemImportGml.h"
#include "terrain/DemImportHgt.h"
#include "terrain/DemImportTiff.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    if (size < 1)
        return 0;
    if (!Platform::HasMessageBoxAnswerer())
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDOK; });
    UnattendedRun = true;   // no chooser: a map without grid is refused
    CurrentScaleCs().GridZone = 2032;
    // A small raster limit keeps a run fast; the checks stay the same.
    DemImportTiff::MaxSamples = uint64_t(1) << 22;
    static const QString folder = QDir::temp().filePath(QStringLiteral("zelk-fuzz-elevation-%1").arg(getpid()));
    QDir().mkpath(folder);
    const int reader = data[0] % 3;
    const QString name = folder + (reader == 0 ? QStringLiteral("/N46E007.hgt")
                                   : reader == 1 ? QStringLiteral("/coverage.gml")
                                                 : QStringLiteral("/dem.tif"));
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    TDemAsciiData points;
    DemImportAscii::TReadOptions options;
    options.ShiftBelowSeaLevel = (data[0] & 8) != 0;
    uint64_t most = size;   // a GML value needs a byte at least
    if (reader == 0) {
        DemImportHgt::CommandAnalyze(name, points, options);
        most = size / 2;
    } else if (reader == 1) {
        DemImportGml::CommandAnalyze(name, points, options);
    } else {
        int32_t cell = 0;
        bool projected = false;
        DemImportTiff::CommandAnalyze(name, points, options, cell, projected);
        most = DemImportTiff::MaxSamples;
    }
    if (points.iImportedPoints > most || points.PointRecord.size() != points.iImportedPoints) {
        std::fprintf(stderr, "%u points from %zu bytes\n", points.iImportedPoints, size);
        std::abort();
    }
    return 0;
}
