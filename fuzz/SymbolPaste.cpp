// Feeds the fuzzer's bytes to the symbol paste as another program may offer
// them on the clipboard: the records it takes must lie inside the bytes and
// pass the symbol check without reading past them.
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QGuiApplication>

#include "symbols/Config.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolsCommands.h"
#include "FuzzStart.h"

// The check measures text symbols with the system's fonts, which need a GUI
// application; offscreen, since no screen is there.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStart();
    static int argc = 1;
    static char name[] = "fuzz_SymbolPaste";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end: Qt's fonts outlive any destruction order at exit.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return app ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int32_t at : Symbols::PastableSymbolRecords(bytes)) {
        PBaseSym sm = CopySym(reinterpret_cast<const TBaseSym*>(bytes.constData() + at));
        Symbols::CheckSymbol(sm);
        FreeSym(sm);
    }
    return 0;
}
