// Converts a version-12 map file made of the fuzzer's bytes and loads the
// result: it must refuse or read, never crash, loop or run away. With
// ZELK_FUZZ_SEEDS naming a folder, first writes seed files made by the
// tests' writer of older map files there.
#include "OldMapFuzz.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStart();
    OldMapFuzz::WriteSeeds(12);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    return OldMapFuzz::ReadOne(12, data, size);
}
