// Reads the sketch area of a map file made of the fuzzer's bytes (its first 60
// bytes are the file header): the reader must load or refuse, never crash,
// loop or take more memory than the file's size allows.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QCoreApplication>

#include "document/Kmd.h"
#include "platform/PlatformMessages.h"
#include "sketch/SketchLayerSys.h"
#include "FuzzStart.h"

namespace {

TKmd& Document()
{
    static int argc = 1;
    static char name[] = "fuzz_SketchLoad";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static std::unique_ptr<TKmd> kmd = [] {
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDOK; });
        return std::make_unique<TKmd>();
    }();
    return *kmd;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    TKmd& kmd = Document();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    kmd.FileHeader.FromBytes(bytes);
    TSketchMemoryIo file(bytes);
    TSketchFile reader(&kmd);
    kmd.SketchLayer->InitializeLayers();
    reader.LoadFromFile(file);
    kmd.SketchLayer->InitializeLayers();
    return 0;
}
