// VectorState.h — the processor's vector registers made ready for a long
// pass of arithmetic.
#pragma once

namespace VectorState {

// The program is built for SSE2. A library built for AVX may leave the upper
// halves of the vector registers marked in use (the window's painting does);
// until something clears them every SSE instruction after it waits on them,
// and a pass over millions of coordinates ran three times slower. A long pass
// clears them first. Only the upper halves go, which SSE code never holds
// anything in; a build for AVX manages them itself.
inline void ClearUpperHalves()
{
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        __asm__ volatile("vzeroupper");
#endif
}

}
