// Reads the fuzzer's bytes as a WMTS capabilities answer: the reader must
// report or read every input, never crash, loop or expand entities without
// bound. The first byte picks an easting-first or a northing-first grid.
#include <cstddef>
#include <cstdint>
#include <QByteArray>

#include "background/WmsCapabilities.h"
#include "background/WmsWmts.h"
#include "platform/PlatformMessages.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    static const bool quiet = [] {
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return 1; });
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    TWmsServer server;
    WmsCapabilities::ReadWmts(QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)),
                              server, data[0] % 2 == 1);
    return 0;
}
