#include "background/LzwDecode.h"

#include <algorithm>

void TLzwDecoder::LzwDecodeInit(int rootCodeSize, TOutput output)
{
    Root = std::clamp(rootCodeSize, 2, 8);
    ClearCode = 1 << Root;
    EndCode = ClearCode + 1;
    Output = std::move(output);
    Bits = 0;
    BitCount = 0;
    Ended = false;
    for (int c = 0; c < ClearCode; ++c) {
        Prefix[c] = 0;
        Suffix[c] = uint8_t(c);
        First[c] = uint8_t(c);
    }
    Reset();
}

void TLzwDecoder::Reset()
{
    NextCode = EndCode + 1;
    Width = Root + 1;
    Previous = -1;
}

void TLzwDecoder::Emit(int code)
{
    // A string is at most one byte longer than the number of codes made, so
    // the stack of 4,096 bytes holds the longest.
    int n = 0;
    while (code > EndCode && n < MaxCodes - 1) {
        Stack[n++] = Suffix[code];
        code = Prefix[code];
    }
    Stack[n++] = Suffix[code];
    while (n > 0)
        Output(Stack[--n]);
}

bool TLzwDecoder::Code(int code)
{
    if (code == ClearCode) {
        Reset();
        return true;
    }
    if (code == EndCode)
        return false;
    if (Previous < 0) {
        // The first code after a clear names a root byte.
        if (code >= ClearCode)
            return false;
        Emit(code);
        Previous = code;
        return true;
    }
    if (code > NextCode || (code == NextCode && NextCode >= MaxCodes))
        return false;
    uint8_t first;
    if (code < NextCode) {
        Emit(code);
        first = First[code];
    } else {
        // The code being defined: the previous string and its own first byte.
        first = First[Previous];
        Emit(Previous);
        Output(first);
    }
    if (NextCode < MaxCodes) {
        Prefix[NextCode] = uint16_t(Previous);
        Suffix[NextCode] = first;
        First[NextCode] = First[Previous];
        ++NextCode;
        if (NextCode == (1 << Width) && Width < MaxBits)
            ++Width;
    }
    Previous = code;
    return true;
}

bool TLzwDecoder::LzwDecodeByteGif(uint8_t byte)
{
    if (Ended)
        return false;
    Bits |= uint32_t(byte) << BitCount;
    BitCount += 8;
    while (BitCount >= Width) {
        const int code = int(Bits & ((1u << Width) - 1));
        Bits >>= Width;
        BitCount -= Width;
        if (!Code(code)) {
            Ended = true;
            return false;
        }
    }
    return true;
}
