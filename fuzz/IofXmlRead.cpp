// Reads the fuzzer's bytes as an IOF XML course file: the reader must report
// or read every input, never crash, loop or expand entities without bound.
#include <cstddef>
#include <cstdint>
#include <QByteArray>

#include "course/CsImportIofXml.h"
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
    CsImportIofXml::TIofXmlData result;
    QString error;
    CsImportIofXml::ReadIofXml(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), result,
                               error);
    return 0;
}
