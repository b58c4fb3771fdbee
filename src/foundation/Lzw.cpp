/*
 * Turns bytes into LZW codes of growing width and back, in both bit orders, keeping the table and
 * a few unfinished bits between calls. After an Init the decoder shifts fed bytes into Bits, cuts
 * codes off and passes them to Code, which emits strings and grows the table. The encoder extends
 * Current while the longer string is known, and otherwise writes its code and stores the longer
 * string. Both sides must widen codes at the same moment, so WriteCode tracks the reader's table.
 * Finish has to end the encoding, because the last string and bits are still held back.
 */
#include "foundation/Lzw.h"

#include <algorithm>
#include <cstring>

// ---- Decoder ------------------------------------------------------------------

void TLzwDecoder::LzwDecodeInit(int rootCodeSize, TOutput output)
{
    // The block version clears all targets and resets the stream, so the caller's target is set
    // only after it.
    LzwDecodeInit(rootCodeSize, TBlockOutput());
    Output = std::move(output);
}

void TLzwDecoder::LzwDecodeInit(int rootCodeSize, uint8_t* out, size_t capacity)
{
    LzwDecodeInit(rootCodeSize, TBlockOutput());
    Out = out;
    // Without a buffer no target is left, and the bytes are only counted.
    Capacity = out ? capacity : 0;
}

void TLzwDecoder::LzwDecodeInit(int rootCodeSize, TBlockOutput output)
{
    Root = std::clamp(rootCodeSize, 1, 8);
    ClearCode = 1 << Root;
    EndCode = ClearCode + 1;
    Output = nullptr;
    BlockOutput = std::move(output);
    Out = nullptr;
    Capacity = 0;
    Count = 0;
    Bits = 0;
    BitCount = 0;
    Ended = false;
    // Root codes are their own one-byte strings. Later entries start above EndCode, so these
    // survive a Reset.
    for (int c = 0; c < ClearCode; ++c) {
        Prefix[c] = 0;
        Suffix[c] = uint8_t(c);
        First[c] = uint8_t(c);
        Length[c] = 1;
    }
    Reset();
}

// With a root of 1 bit the first free code, 4, needs 3 bits already.
int FirstWidth(int root) { return std::max(root + 1, 3); }

void TLzwDecoder::Reset()
{
    // The old entries stay in the arrays; Code refuses numbers above NextCode, so they are not
    // read before they are rewritten.
    NextCode = EndCode + 1;
    Width = FirstWidth(Root);
    Previous = -1;
}

void TLzwDecoder::Emit(int code, int extra)
{
    // Every string is shorter than the table, so the stack holds it and the
    // extra byte; it is filled from its end, which gives the bytes in order.
    int length = Length[code];
    const int total = length + (extra >= 0 ? 1 : 0);
    if (Out && Count + size_t(total) <= Capacity) {
        // Straight into place.
        uint8_t* at = Out + Count;
        if (extra >= 0)
            at[length] = uint8_t(extra);
        for (int n = length; n > 0; --n) {
            at[n - 1] = Suffix[code];
            code = Prefix[code];
        }
        Count += size_t(total);
        return;
    }
    for (int n = length; n > 0; --n) {
        Stack[n - 1] = Suffix[code];
        code = Prefix[code];
    }
    if (extra >= 0)
        Stack[length++] = uint8_t(extra);
    if (Out) {
        // Only what fits is copied, but Count grows by the whole string, so a count above the
        // capacity tells that output was cut.
        if (Count < Capacity)
            std::memcpy(Out + Count, Stack, std::min(size_t(length), Capacity - Count));
        Count += size_t(length);
        return;
    }
    Count += size_t(length);
    if (BlockOutput) {
        BlockOutput(Stack, length);
        return;
    }
    if (Output)
        for (int n = 0; n < length; ++n)
            Output(Stack[n]);
}

bool TLzwDecoder::Code(int code, bool tiffOrder)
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
        // For "aaa" with root 8 the codes are 97 and 258. 258 is still the next free code when it
        // arrives, so it stands for "a" plus its own first byte, "aa".
        Emit(Previous, first);
    }
    // A full table stays in use unchanged until a clear code arrives. At width 9 the step to 10
    // comes when NextCode reaches 512 in GIF order and 511 in TIFF order; at 12 bits the width
    // stops growing.
    if (NextCode < MaxCodes) {
        Prefix[NextCode] = uint16_t(Previous);
        Suffix[NextCode] = first;
        First[NextCode] = First[Previous];
        Length[NextCode] = uint16_t(Length[Previous] + 1);
        ++NextCode;
        // TIFF writers change width one code early.
        if (NextCode + (tiffOrder ? 1 : 0) == (1 << Width) && Width < MaxBits)
            ++Width;
    }
    Previous = code;
    return true;
}

template <bool TiffOrder>
inline bool TLzwDecoder::Feed(uint8_t byte)
{
    if (Ended)
        return false;
    // GIF: new bits above the ones held; TIFF: read from the top, new bits below.
    if (TiffOrder)
        Bits |= uint32_t(byte) << (24 - BitCount);
    else
        Bits |= uint32_t(byte) << BitCount;
    BitCount += 8;
    // Fewer than Width bits are left over between calls, so at most 11 + 8 = 19 are held and fit
    // the 32-bit store. With short codes one byte can complete several.
    while (BitCount >= Width) {
        int code;
        if (TiffOrder) {
            code = int(Bits >> (32 - Width));
            Bits <<= Width;
        } else {
            code = int(Bits & ((1u << Width) - 1));
            Bits >>= Width;
        }
        BitCount -= Width;
        if (!Code(code, TiffOrder)) {
            Ended = true;
            return false;
        }
    }
    return true;
}

bool TLzwDecoder::LzwDecodeByteGif(uint8_t byte) { return Feed<false>(byte); }

bool TLzwDecoder::LzwDecodeByteTiff(uint8_t byte) { return Feed<true>(byte); }

bool TLzwDecoder::LzwDecodeBytesGif(const uint8_t* bytes, size_t count)
{
    bool ok = !Ended;
    for (size_t i = 0; i < count && ok; ++i)
        ok = Feed<false>(bytes[i]);
    return ok;
}

bool TLzwDecoder::LzwDecodeBytesTiff(const uint8_t* bytes, size_t count)
{
    bool ok = !Ended;
    for (size_t i = 0; i < count && ok; ++i)
        ok = Feed<true>(bytes[i]);
    return ok;
}

// ---- Encoder ------------------------------------------------------------------

bool TLzwEncoder::Init(int root, bool tiffOrder, TWriter writer, bool writeClear)
{
    Root = std::clamp(root, 1, 8);
    ClearCode = 1 << Root;
    EndCode = ClearCode + 1;
    TiffOrder = tiffOrder;
    Writer = std::move(writer);
    Error = false;
    Pending = 0;
    PendingBits = 0;
    Current = None;
    Hash.assign(HashSize, 0);
    ResetTable();
    ReaderNext = ClearCode + 2;
    ReaderWidth = FirstWidth(Root);
    ReaderFirst = true;
    if (writeClear)
        WriteCode(ClearCode);
    return !Error;
}

void TLzwEncoder::ResetTable()
{
    NextCode = ClearCode + 2;
    std::fill(Hash.begin(), Hash.end(), 0);
}

// Gives the code of prefix plus suffix, or -1 with slot at the free place where Byte may store the
// pair. The search ends because at most 4,096 codes share 16,384 slots, so it meets a free one.
int TLzwEncoder::Find(uint16_t prefix, uint8_t suffix, uint32_t& slot) const
{
    const uint64_t key = (uint64_t(prefix) << 8 | suffix) + 1;
    slot = uint32_t((key * 2654435761u) >> 8) & (HashSize - 1);
    for (;;) {
        const uint64_t e = Hash[slot];
        if (e == 0)
            return -1;
        if (e >> 16 == key)
            return int(e & 0xFFFF);
        slot = (slot + 1) & (HashSize - 1);
    }
}

void TLzwEncoder::PutByte(uint8_t b)
{
    // The first refusal, or an empty Writer, sets Error until the next Init; later bytes are
    // dropped.
    if (Error)
        return;
    if (!Writer || !Writer(b))
        Error = true;
}

void TLzwEncoder::WriteCode(int code)
{
    const int width = ReaderWidth;
    if (TiffOrder) {
        Pending |= uint32_t(code) << (32 - PendingBits - width);
        PendingBits += width;
        while (PendingBits >= 8) {
            PutByte(uint8_t(Pending >> 24));
            Pending <<= 8;
            PendingBits -= 8;
        }
    } else {
        Pending |= uint32_t(code) << PendingBits;
        PendingBits += width;
        while (PendingBits >= 8) {
            PutByte(uint8_t(Pending & 0xFF));
            Pending >>= 8;
            PendingBits -= 8;
        }
    }
    // Follow the reader's table: it makes an entry for every code but the
    // first after a clear, and widens as its own order says.
    if (code == ClearCode) {
        // The clear code itself still went out at the old width; the new one counts from the next
        // code on.
        ReaderNext = ClearCode + 2;
        ReaderWidth = FirstWidth(Root);
        ReaderFirst = true;
        return;
    }
    if (code == EndCode)
        return;
    // With root 8 ReaderNext is still 258 after the first code and reaches 512 after the 255th, so
    // in GIF order 255 codes have 9 bits; in TIFF order it is 254.
    if (!ReaderFirst && ReaderNext < MaxCodes) {
        ++ReaderNext;
        if (ReaderNext + (TiffOrder ? 1 : 0) == (1 << ReaderWidth) && ReaderWidth < 12)
            ++ReaderWidth;
    }
    ReaderFirst = false;
}

bool TLzwEncoder::Byte(uint8_t byte)
{
    if (Error)
        return false;
    // Bytes beyond a small root alphabet keep their low bits.
    const uint8_t b = uint8_t(byte & (ClearCode - 1));
    // The bytes "abab" with root 8: a waits; b writes 97 and makes 258 = "ab"; a writes 98 and
    // makes 259 = "ba"; b finds 258, which Finish writes.
    if (Current == None) {
        Current = b;
        return true;
    }
    uint32_t slot = 0;
    const int found = Find(Current, b, slot);
    if (found >= 0) {
        Current = uint16_t(found);
        return true;
    }
    // GIF readers take 4,096 codes; TIFF readers stop two earlier.
    const int full = TiffOrder ? MaxCodes - 2 : MaxCodes;
    if (NextCode >= full) {
        // Current belongs to the old table, so its code must go out before the clear code. The
        // longer string is not stored, as slot means nothing after the reset.
        WriteCode(Current);
        ResetTable();
        WriteCode(ClearCode);
    } else {
        Hash[slot] = ((uint64_t(Current) << 8 | b) + 1) << 16 | uint64_t(NextCode);
        WriteCode(Current);
        ++NextCode;
    }
    Current = b;
    return !Error;
}

bool TLzwEncoder::Finish()
{
    if (Current != None)
        WriteCode(Current);
    Current = None;
    WriteCode(EndCode);
    // The last bits are padded with zeros to a full byte. The hash table is then freed, so another
    // byte needs an Init first.
    if (PendingBits > 0 && !Error)
        PutByte(uint8_t(TiffOrder ? Pending >> 24 : Pending & 0xFF));
    Pending = 0;
    PendingBits = 0;
    Hash.clear();
    Hash.shrink_to_fit();
    return !Error;
}

bool TLzwEncoder::LzwEncodeInitGif(int rootCodeSize, TWriter writer, bool writeClear)
{
    return Init(rootCodeSize, false, std::move(writer), writeClear);
}

bool TLzwEncoder::LzwEncodeByteGif(uint8_t byte) { return Byte(byte); }

bool TLzwEncoder::LzwEncodeFinishGif() { return Finish(); }

bool TLzwEncoder::LzwEncodeInitTiff(TWriter writer) { return Init(8, true, std::move(writer), true); }

bool TLzwEncoder::LzwEncodeByteTiff(uint8_t byte) { return Byte(byte); }

bool TLzwEncoder::LzwEncodeFinishTiff() { return Finish(); }
