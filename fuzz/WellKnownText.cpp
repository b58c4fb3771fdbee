// Pastes the fuzzer's bytes as Well-Known Text into a new map with a UTM
// grid: the reader must make objects or skip lines, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <unistd.h>
#include <QDir>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "exchange/ImportWellKnownText.h"
#include "platform/PlatformMessages.h"
#include "FuzzStart.h"

namespace {

// Runs each input through the Well-Known Text import on one map kept for the whole process. The
// map is made on the first call, in a temporary file named after the process id, so parallel runs
// do not share it. It becomes the current map because the import is handed only the text. Objects
// are deselected and deleted after each input, so the next one starts without them.
TKmd* FuzzWktMap() {
    static TKmd* kmd = [] {
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDOK; });
        const QString name = QDir::temp().filePath(QStringLiteral("zelk-fuzz-wkt-%1.kmd").arg(getpid()));
        TKmd* k = nullptr;
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, k, true))
            return static_cast<TKmd*>(nullptr);
        SetCurrentKmd(k);
        MapIsOpen = true;
        TScaleAndCooSystem& cs = *k->ScaleCs;
        cs.MapScale = 10000;
        cs.GridZone = 2032;
        cs.IsRealWorldCord = true;
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6000000;
        return k;
    }();
    return kmd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    TKmd* kmd = FuzzWktMap();
    // A map that could not be made is remembered as null, so later inputs also end here.
    if (!kmd)
        return 0;
    ImportWellKnownText::Command(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    ObjectIteration::DeselectAllObjects();
    for (uint32_t l = 1; l <= kmd->nIndex; ++l)
        kmd->DeleteObject(l);
    return 0;
}
