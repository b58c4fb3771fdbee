// Reads the fuzzer's bytes as an Illustrator file into a map (inflating its
// compressed data first): the tokenizer and the reader must end every file
// and never crash or hang.
#include <cstddef>
#include <cstdint>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "document/Index.h"
#include "document/Kmd.h"
#include "exchange/ImpAi.h"
#include "exchange/ImpMisc.h"
#include "platform/PlatformMessages.h"
#include "FuzzStart.h"

namespace {

// One map for the run: each input starts with its objects gone.
TKmd* FuzzMap() {
    static int argc = 1;
    static char name[] = "fuzz_AiRead";
    static char* argv[] = {name, nullptr};
    static TKmd* kmd = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
        FuzzStart();
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDNO; });
        const QString map = QDir::temp().filePath(QStringLiteral("zelk-fuzz-AiRead-%1.kmd").arg(getpid()));
        QFile::remove(map);
        TKmd* k = nullptr;
        if (!WriteNewMapFile(map, false) || !OpenKmd(map, map, false, false, k, true))
            return static_cast<TKmd*>(nullptr);
        SetCurrentKmd(k);
        return k;
    }();
    return kmd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TKmd* kmd = FuzzMap();
    if (!kmd)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ImpMisc::BeginImport();
    QByteArray ai = bytes;
    ImpAi::DecompressPartialAi(ai);
    ImpAi::ReadAi(ai);
    for (uint32_t l = 1; l <= kmd->nIndex; ++l)
        kmd->DeleteObject(l);
    return 0;
}
