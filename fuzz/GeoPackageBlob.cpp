// Reads the fuzzer's bytes as one GeoPackage geometry blob: the reader must
// refuse or read, never crash, hang or read past the blob, and never make
// more points than the blob has bytes for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "exchange/GeoPackageSys.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    GeoPackageSys::TWkbGeometry g;
    QString detail;
    GeoPackageSys::ReadGeometryBlob(data, size, g, detail);
    size_t points = 0;
    for (const auto& part : g.Parts)
        for (const auto& ring : part.Rings)
            points += ring.size();
    if (points * 16 > size)
        std::abort();
    uint32_t type = 0;
    GeoPackageSys::ReadBlobType(data, size, type);
    return 0;
}
