// Reads the fuzzer's bytes as a point-cloud file (*.kmdLas, from memory and
// from a file, then its 1 m index) and as a LAS file: each must refuse or
// read, never crash or hang, and never hold much more than the file's size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sanitizer/allocator_interface.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "coords/ScaleAndCooSystemSys.h"
#include "terrain/DemLasSys.h"
#include "terrain/KmdLas.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const size_t before = __sanitizer_get_current_allocated_bytes();
    // The index may take its fixed minimum of cells beside the points.
    const size_t bound = 4 * size + size_t(KmdLasFile::MinIndexCells) * 4 + (1u << 20);
    const auto check = [&](const char* what) {
        const size_t now = __sanitizer_get_current_allocated_bytes();
        if (now > before && now - before > bound) {
            std::fprintf(stderr, "%s holds %zu bytes for a file of %zu\n", what, now - before, size);
            std::abort();
        }
    };
    TKmdLasHeader h;
    uint32_t classes[32];
    std::vector<TLasPointRecord> points;
    const QString fault = KmdLasFile::ReadBytes(bytes, h, classes, points);
    check("reading");
    static const QString file =
        QDir::tempPath() + QStringLiteral("/zelk_fuzz_%1.kmdLas").arg(QCoreApplication::applicationPid());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes);
        f.close();
        TKmdLasHeader fh;
        uint32_t fileClasses[32];
        std::vector<TLasPointRecord> fromFile;
        if (KmdLasFile::Read(file, fh, fileClasses, fromFile) != fault)
            std::abort();
    }
    if (fault.isEmpty()) {
        TScaleAndCooSystem cs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        TSpatialIndex index;
        if (KmdLasFile::BuildIndex(h, points, index, cs).isEmpty()) {
            check("the index");
            size_t indexed = 0;
            for (int64_t c = 0; c < int64_t(index.Width) * index.Height; ++c)
                indexed += index.CellPointCount(int32_t(c));
            if (indexed > points.size())
                std::abort();
        }
    }
    // The same bytes as a LAS file.
    static const QString las = QDir::tempPath() + QStringLiteral("/zelk_fuzz_%1.las").arg(QCoreApplication::applicationPid());
    QFile l(las);
    if (l.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        l.write(bytes);
        l.close();
        DemLasSys::ResetLasData();
        DemLasSys::ReadLasFile(las, {});
        check("the LAS reader");
        DemLasSys::GetLasHeader(las);
        DemLasSys::ResetLasData();
    }
    return 0;
}
