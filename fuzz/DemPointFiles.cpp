// Reads the fuzzer's bytes (after the first, whose low bit picks the reader)
// as a text file of points or as an ESRI ASCII grid: the readers must refuse
// or read, never crash or hang, and hold no more points than the file has
// numbers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <QDir>
#include <QFile>

#include "platform/PlatformMessages.h"
#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"
#include "terrain/DemImportEsri.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    if (size < 1)
        return 0;
    // A refused file shows one box: answered at once, not printed.
    if (!Platform::HasMessageBoxAnswerer())
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDOK; });
    static const QString name = QDir::temp().filePath(QStringLiteral("zelk-fuzz-points-%1.txt").arg(getpid()));
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    TDemAsciiData points;
    DemImportAscii::TReadOptions options;
    options.ShiftBelowSeaLevel = (data[0] & 2) != 0;
    if (data[0] & 1) {
        int32_t cell = 0;
        DemImportEsri::CommandAnalyze(name, points, options, cell);
    } else {
        DemImportAscii::IsAsciiGridRegular(name);
        DemImportAscii::CommandAnalyze(false, name, points, options);
    }
    // Every point comes from a number of its own in the file.
    if (points.iImportedPoints > size || points.PointRecord.size() != points.iImportedPoints) {
        std::fprintf(stderr, "%u points from %zu bytes\n", points.iImportedPoints, size);
        std::abort();
    }
    DemImportAscii::ClearAsciiData();
    return 0;
}
