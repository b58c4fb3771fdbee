// Opens a map file made of the fuzzer's bytes and reads every object: it must
// refuse or read, never crash or hang, and never hold more than a small
// multiple of the file's size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sanitizer/allocator_interface.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "document/Index.h"
#include "document/Kmd.h"
#include "platform/PlatformMessages.h"
#include "render/KmdRenderDocument.h"

namespace {

// Text symbols measure their texts with the system's fonts, which need a GUI
// application; offscreen, since no screen is there.
QGuiApplication& Application()
{
    static int argc = 1;
    static char name[] = "fuzz_KmdOpen";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QGuiApplication(argc, argv);
        InstallDocumentHooks();
        InstallRenderHooks();
        // Yes to converting an older version (an OK/Cancel question), so the
        // readers of versions 6 to 12 are reached too; No to every other question.
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest& r) {
            return (r.Style & 0xF) == Platform::MB_OKCANCEL ? Platform::IDOK : Platform::IDNO;
        });
        return a;
    }();
    return *app;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Application();
    static const QString file =
        QDir::tempPath() + QStringLiteral("/zelk_fuzz_%1.kmd").arg(QCoreApplication::applicationPid());

    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();

    // What an open document may hold: four times the file and a constant for
    // the document's own tables (the object index's block list alone is 512 KiB).
    const size_t before = __sanitizer_get_current_allocated_bytes();
    const size_t bound = 4 * size + (16u << 20);
    auto checkMemory = [&](const char* when) {
        const size_t now = __sanitizer_get_current_allocated_bytes();
        if (now > before && now - before > bound) {
            std::fprintf(stderr, "%s holds %zu bytes for a file of %zu\n", when, now - before, size);
            std::abort();
        }
    };
    TKmd* kmd = nullptr;
    if (OpenKmd(file, file, false, false, kmd, true)) {
        checkMemory("the open document");
        for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
            kmd->GetObject(l, LMain, true);
            checkMemory("reading an object");
        }
        ReleaseMap(kmd);
    }
    return 0;
}
