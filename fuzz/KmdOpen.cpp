// Opens a map file made of the fuzzer's bytes and reads every object: it must
// refuse or read, never crash or hang.
#include <cstddef>
#include <cstdint>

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
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDNO; });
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

    TKmd* kmd = nullptr;
    if (OpenKmd(file, file, false, false, kmd, true)) {
        for (uint32_t l = 1; l <= kmd->nIndex; ++l)
            kmd->GetObject(l, LMain, true);
        ReleaseMap(kmd);
    }
    return 0;
}
