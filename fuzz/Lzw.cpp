// Feeds the fuzzer's bytes to both LZW decoders (the first byte picks the
// root size of the GIF order): they must stop or go on, never overrun,
// crash or loop.
#include <cstddef>
#include <cstdint>

#include "foundation/Lzw.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    if (size < 1)
        return 0;
    size_t produced = 0;
    TLzwDecoder d;
    d.LzwDecodeInit(1 + data[0] % 8, [&](uint8_t) { ++produced; });
    for (size_t i = 1; i < size && d.LzwDecodeByteGif(data[i]); ++i) {
    }
    d.LzwDecodeInit(8, [&](uint8_t) { ++produced; });
    for (size_t i = 1; i < size && d.LzwDecodeByteTiff(data[i]); ++i) {
    }
    return produced > 0 ? 0 : 0;
}
