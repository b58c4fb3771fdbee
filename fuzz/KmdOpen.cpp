// Opens a map file made of the fuzzer's bytes and reads every object: it must
// refuse or read, never crash or hang.
#include <cstddef>
#include <cstdint>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "document/Index.h"
#include "document/Kmd.h"
#include "platform/PlatformMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_KmdOpen";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const QString file = [] {
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDNO; });
        return QDir::tempPath() + QStringLiteral("/zelk_fuzz_%1.kmd").arg(QCoreApplication::applicationPid());
    }();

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
