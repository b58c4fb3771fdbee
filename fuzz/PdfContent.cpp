// Plays the fuzzer's bytes as a PDF content stream into a map: the tokenizer
// and the interpreter must end every content, keep their nesting, save levels
// and forms bounded and never crash or hang.
#include <cstddef>
#include <cstdint>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "document/Index.h"
#include "document/Kmd.h"
#include "exchange/ImpPdf.h"
#include "exchange/ImpMisc.h"
#include "exchange/PdfContentTokenizer.h"
#include "platform/PlatformMessages.h"
#include "FuzzStart.h"

namespace {

// One map for the run: each input starts with its objects gone.
TKmd* FuzzMap() {
    static int argc = 1;
    static char name[] = "fuzz_PdfContent";
    static char* argv[] = {name, nullptr};
    static TKmd* kmd = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
        FuzzStart();
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDNO; });
        const QString map = QDir::temp().filePath(QStringLiteral("zelk-fuzz-PdfContent-%1.kmd").arg(getpid()));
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
    // The tokens alone first: a build without qpdf plays no content.
    PdfContent::TTokenizer tokens(std::string_view(reinterpret_cast<const char*>(data), size));
    PdfContent::TToken t;
    size_t written = 0;
    while (tokens.Next(t))
        written += t.Unparse().size();
    (void)written;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ImpMisc::BeginImport();
    ImpPdf::PlayContent(bytes);
    for (uint32_t l = 1; l <= kmd->nIndex; ++l)
        kmd->DeleteObject(l);
    return 0;
}
