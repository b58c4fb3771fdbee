// Feeds the fuzzer's bytes to the readers of pasted clipboard content: the
// object, symbol and symbol-element blocks and the coordinate text. They
// must accept or refuse, never read past the bytes, crash or loop.
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QString>

#include "document/ObjectClipboard.h"
#include "document/Paste.h"
#include "document/ZelkObject.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    uint64_t seen = 0;
    Func::ForEachObjectRecord(bytes, [&](const Func::TObjectRecordView& r) {
        // Touch the first and last item the record claims.
        const uint64_t items = uint64_t(r.Header->nItem) + r.Header->nText + r.Header->nObjectString
                               + r.Header->nDatabaseString;
        seen += r.Items[0] + r.Items[items * 8 - 1];
    });
    std::vector<int32_t> offsets;
    Func::CheckSymbolBlock(bytes, &offsets);
    Func::CheckSymbolGraphicsBlock(bytes, &offsets);
    Paste::TGridAccess grid;
    grid.GridDefined = true;
    grid.ToGrid = [](double lat, double lon, double& e, double& n) {
        e = lat;
        n = lon;
        return true;
    };
    const QString text = QString::fromUtf8(bytes);
    seen += Paste::ParseTextToCoordinates(text, grid).size();
    seen += uint64_t(Paste::ParseGeoCoord(text).size());
    return seen == 0 ? 0 : 0;
}
