// Walks the fuzzer's bytes as a clipboard metafile and maps every polygon
// and polyline point as the paste does: the walker must refuse or read,
// never read past the data, crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "exchange/ImpWmf.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    const QByteArray wmf = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const ImpWmf::TInput in = ImpWmf::InputOf(wmf);
    ImpWmf::TScale s;
    s.MappingMode = in.MappingMode;
    s.PictureWidth = s.WindowX = in.PictureWidth;
    s.PictureHeight = s.WindowY = in.PictureHeight;
    s.Update(TPoint{0, 0});
    QString damage;
    uint64_t words = 0;
    ImpWmf::WalkRecords(wmf, [&](const ImpWmf::TRecord& r) {
        words += r.ParamWords + 3;
        if (words * 2 > size) {
            std::fprintf(stderr, "%llu words from %zu bytes\n", static_cast<unsigned long long>(words), size);
            std::abort();
        }
        switch (r.Function) {
        case ImpWmf::META_SETMAPMODE: s.MappingMode = r.Param(0); break;
        case ImpWmf::META_SETWINDOWEXT: s.WindowX = r.Param(1); s.WindowY = r.Param(0); s.Update(TPoint{0, 0}); break;
        case ImpWmf::META_SETVIEWPORTEXT: s.PictureWidth = r.Param(1); s.PictureHeight = r.Param(0); s.Update(TPoint{0, 0}); break;
        case ImpWmf::META_POLYGON:
        case ImpWmf::META_POLYLINE: {
            const int n = r.Param(0);
            for (int i = 0; i < n && uint32_t(2 * i + 2) < r.ParamWords; ++i) {
                TPoint p;
                s.Map(r.Param(uint32_t(1 + 2 * i)), r.Param(uint32_t(2 + 2 * i)), p);
            }
            break;
        }
        default: break;
        }
        return true;
    }, damage);
    return 0;
}
