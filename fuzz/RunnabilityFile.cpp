// Reads a runnability file made of the fuzzer's bytes: it must refuse or
// read, never crash or hang, never hold more than a small multiple of the
// file's size, and a file it reads must name only symbols its list has.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sanitizer/allocator_interface.h>

#include "course/FeaturesRunnability.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const size_t before = __sanitizer_get_current_allocated_bytes();
    RunnabilityFile::THeader header;
    TSymbolsIdxImageArray pixels;
    TRunnabilitySymbolIndex index;
    QString fault;
    const bool read = RunnabilityFile::Parse(bytes, header, pixels, index, fault);
    const size_t now = __sanitizer_get_current_allocated_bytes();
    if (now > before && now - before > 64 * size + (1u << 20)) {
        std::fprintf(stderr, "reading holds %zu bytes for a file of %zu\n", now - before, size);
        std::abort();
    }
    if (!read) {
        if (fault.isEmpty())
            std::abort();
        return 0;
    }
    for (int32_t r = 0; r < pixels.Rows(); ++r)
        for (int32_t c = 0; c < pixels.Cols(); ++c)
            for (uint16_t i : pixels.At(r, c))
                if (i >= index.List.size())
                    std::abort();
    // What was read is written back to the same pixel bytes.
    const QByteArray again = RunnabilityFile::Build(header, pixels, index);
    if (again.left(header.IndexPosition).mid(RunnabilityFile::HeaderSize) !=
        bytes.left(header.IndexPosition).mid(RunnabilityFile::HeaderSize))
        std::abort();
    return 0;
}
