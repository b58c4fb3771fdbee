// Reads the fuzzer's bytes as a DXF drawing (the first byte picks the angle
// and whether inserts become points): the reader must end every file, store
// only objects inside the drawing area with their points in the object, and
// the offset proposal must read the same bytes without fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <QDir>
#include <QFile>

#include "document/ZelkObject.h"
#include "exchange/ImpDxf.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    ImpDxf::TPlacement placement;
    placement.Angle = (data[0] & 0x7F) * 3;
    placement.Factor = 100;
    ImpDxf::TTextOptions options;
    options.InsertAsPoint = data[0] & 0x80;
    TZelkObject object{TZelkObject::TGrowOnDemand{16}};
    ImpDxf::TDxfReader reader(bytes, object, placement, options);
    int64_t stored = 0;
    reader.Store = [&](TZelkObject& o, const QString&) {
        if (o.nItem > o.Poly.size()) {
            std::fprintf(stderr, "%u points in room for %zu\n", o.nItem, o.Poly.size());
            std::abort();
        }
        for (uint32_t i = 0; i < o.nItem; ++i) {
            const int32_t x = o.Poly[i].x & CoordinateMask, y = o.Poly[i].y & CoordinateMask;
            if (x < DrawingAreaMin || x > DrawingAreaMax || y < DrawingAreaMin || y > DrawingAreaMax) {
                std::fprintf(stderr, "point %u outside the drawing area\n", i);
                std::abort();
            }
        }
        ++stored;
        return true;
    };
    // Blocks inserting blocks twice over multiply: the user's Escape ends
    // such a drawing, here a budget does.
    reader.Aborted = [&] { return stored > 100000; };
    reader.ReadFile();

    static const QString name = QDir::temp().filePath(QStringLiteral("zelk-fuzz-dxf-%1.dxf").arg(getpid()));
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    ImpDxf::TPrepared prepared;
    ImpDxf::GetDxfExtent(name, prepared);
    ImpDxf::CheckDxf(name);
    return 0;
}
