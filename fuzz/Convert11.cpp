// Converts a map file of version 9, 10 or 11 made of the fuzzer's bytes (the
// first byte chooses the version) and loads the result: it must refuse or
// read, never crash, loop or run away. ZELK_FUZZ_SEEDS as for Convert12.
#include "OldMapFuzz.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStart();
    for (int version : {9, 10, 11})
        OldMapFuzz::WriteSeeds(version);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    if (size < 1)
        return 0;
    return OldMapFuzz::ReadOne(9 + data[0] % 3, data + 1, size - 1);
}
