// Imports the fuzzer's bytes as a SOSI file into a new map: the reader must
// end every file and store only points the map can hold; the extent scan
// reads the same bytes without fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "exchange/ImportSosi.h"
#include "platform/PlatformMessages.h"
#include "FuzzStart.h"

namespace {

// Runs its body once per process. The application is created with new and never deleted, so no Qt
// teardown runs at exit.
void FuzzSosiSetUp() {
    static int argc = 1;
    static char name[] = "fuzz_SosiRead";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QGuiApplication(argc, argv);
        FuzzStart();
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDNO; });
        return a;
    }();
    (void)app;
}

}  // namespace

// The bytes take two paths: CheckSosi reads them from a file and fills in the origin, then
// ImportSosiFile takes them decoded from memory together with that origin.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSosiSetUp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString base = QDir::temp().filePath(QStringLiteral("zelk-fuzz-sosi-%1").arg(getpid()));
    {
        // The inner scope closes the file, which flushes it before CheckSosi opens it by name.
        QFile f(base + QStringLiteral(".sos"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    ImportSosi::TPrepared prepared;
    ImportSosi::CheckSosi(base + QStringLiteral(".sos"), prepared);

    const QString map = base + QStringLiteral(".kmd");
    // Clears the map left by the previous input, as the path stays the same throughout the
    // process.
    QFile::remove(map);
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(map, false) || !OpenKmd(map, map, false, false, kmd, true))
        return 0;
    SetCurrentKmd(kmd);
    // A reference into the map itself, so the scale and the real-world setting are in place before
    // the import uses the map.
    TScaleAndCooSystem& cs = *kmd->ScaleCs;
    cs.MapScale = 10000;
    cs.IsRealWorldCord = true;
    ImportSosi::ImportSosiFile(ImportSosi::DecodeSosi(bytes), *kmd, prepared.OriginNorthing, prepared.OriginEasting);
    TZelkObject o;
    for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
        if (!kmd->GetObject(l, o, false))
            continue;
        for (uint32_t i = 0; i < o.nItem; ++i) {
            // The mask takes away the bits that aren't part of the coordinate; left in, they would
            // distort the comparison with the limits, which themselves still count as inside.
            const int32_t x = o.Poly[i].x & CoordinateMask, y = o.Poly[i].y & CoordinateMask;
            if (x < DrawingAreaMin || x > DrawingAreaMax || y < DrawingAreaMin || y > DrawingAreaMax) {
                std::fprintf(stderr, "object %u point %u outside the drawing area\n", l, i);
                std::abort();
            }
        }
    }
    // The current map is unset before its release, so the global never refers to a released map.
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    return 0;
}
