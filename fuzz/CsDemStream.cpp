// Reads a course-setting block made of the fuzzer's bytes, as stored (zlib)
// and as the stream itself compressed: it must refuse or read, never crash,
// and never hold much more than what really inflates.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <zlib.h>
#include <sanitizer/allocator_interface.h>

#include <QByteArray>

#include "terrain/CsDem.h"
#include "FuzzStart.h"

namespace {

void CsDemFuzzRead(const QByteArray& compressed, size_t inflatedBound)
{
    const size_t before = __sanitizer_get_current_allocated_bytes();
    TDemHeader h;
    TDemHeights heights;
    const QString fault = CsDemStream::Read(compressed, h, heights);
    const size_t now = __sanitizer_get_current_allocated_bytes();
    // The stream, then four bytes a node beside it.
    if (now > before && now - before > 3 * inflatedBound + (4u << 20)) {
        std::fprintf(stderr, "reading holds %zu bytes for %zu inflated\n", now - before, inflatedBound);
        std::abort();
    }
    if (fault.isEmpty() && heights.size() != size_t(h.EastingCount) * size_t(h.NorthingCount))
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // As stored: whatever inflates is at most 1032 times the input.
    CsDemFuzzRead(bytes, 1032 * size + 64);
    // The same bytes as an inflated stream: header checks and row reading.
    uLongf length = compressBound(uLong(size));
    QByteArray packed(qsizetype(length), '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &length, data, uLong(size), 1) == Z_OK) {
        packed.resize(qsizetype(length));
        CsDemFuzzRead(packed, size + 64);
    }
    return 0;
}
