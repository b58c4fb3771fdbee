// Reads a route graph file made of the fuzzer's bytes: it must refuse or
// read, never crash or hang, never hold more than a small multiple of the
// file's size, and a file it reads must point its edges at its own nodes
// and write back to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sanitizer/allocator_interface.h>

#include "course/RouteGraphFile.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const size_t before = __sanitizer_get_current_allocated_bytes();
    RouteGraphFile::TContents contents;
    RouteGraphFile::TFault fault = RouteGraphFile::TFault::None;
    QString why;
    const bool read = RouteGraphFile::Parse(bytes, contents, fault, why);
    const size_t now = __sanitizer_get_current_allocated_bytes();
    if (now > before && now - before > 64 * size + (1u << 20)) {
        std::fprintf(stderr, "reading holds %zu bytes for a file of %zu\n", now - before, size);
        std::abort();
    }
    if (!read) {
        if (fault == RouteGraphFile::TFault::None || why.isEmpty())
            std::abort();
        return 0;
    }
    for (size_t i = 0; i < contents.Nodes.size(); ++i)
        for (const TNeighbor& e : contents.Nodes.Edges(i))
            if (e.toNode < 0 || size_t(e.toNode) >= contents.Nodes.size() || e.distance < 0 || e.time < 0)
                std::abort();
    QByteArray again;
    if (!RouteGraphFile::Build(contents.Nodes, true, contents.Perimeter, again, fault, why))
        std::abort();
    const int32_t from = contents.Version >= 3 ? 28 : 20;
    const bool small = contents.Perimeter.size() < 3;   // fewer points are not written
    if (!small && again.mid(28) != bytes.mid(from))
        std::abort();
    return 0;
}
