// Reads the fuzzer's bytes as a WMS and as a WMTS capabilities answer: both
// readers must report or read every input, never crash, loop or expand
// entities without bound. The first byte picks the map's grid.
#include <cstddef>
#include <cstdint>
#include <QByteArray>

#include "background/WmsCapabilities.h"
#include "background/WmsWmts.h"
#include "platform/PlatformMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return 1; });
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    const QByteArray document =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TWmsServer wms;
    WmsCapabilities::ReadWms(document, wms, data[0] % 2 ? 2056 : 21781);
    TWmsServer wmts;
    WmsCapabilities::ReadWmts(document, wmts, data[0] % 4 >= 2);
    return 0;
}
