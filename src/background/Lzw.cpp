/*
 * Decodes and encodes LZW streams in the two forms GIF and TIFF use, which differ in bit order and
 * in when the code width grows. The decoder gathers bytes into codes, turns each code into its
 * string and adds one table entry a code, until an end code or a bad code stops it for good. The
 * encoder keeps the longest string known so far as one code and writes it when the next byte no
 * longer fits. Both start with an init call; the encoder also needs its finish call, which writes
 * the last string and the end code.
 */
#include "background/Lzw.h"

#include <algorithm>
#include <cstring>

// ---- Decoder ------------------------------------------------------------------

void TLzwDecoder::LzwDecodeInit(int rootCodeSize, TOutput output)
{
    Root = std::clamp(rootCodeSize, 1, 8);
    ClearCode = 1 << Root;
    EndCode = ClearCode + 1;
    Output = std::move(output);
    Bits = 0;
    BitCount = 0;
    Ended = false;
    // Only the root entries are filled in. Those above need no clearing, here or in Reset, because
    // Code refuses a code that has not been defined since the last clear.
    for (int c = 0; c < ClearCode; ++c) {
        Prefix[c] = 0;
        Suffix[c] = uint8_t(c);
        First[c] = uint8_t(c);
    }
    Reset();
}

// With a root of 1 bit the first free code, 4, needs 3 bits already.
int FirstWidth(int root) { return std::max(root + 1, 3); }

void TLzwDecoder::Reset()
{
    NextCode = EndCode + 1;
    Width = FirstWidth(Root);
    Previous = -1;
}

void TLzwDecoder::Emit(int code)
{
    // A string is at most one byte longer than the number of codes made, so
    // the stack of 4,096 bytes holds the longest.
    int n = 0;
    // Walks the prefixes from the last byte to the first, so the stack turns the string round
    // before it is output.
    while (code > EndCode && n < MaxCodes - 1) {
        Stack[n++] = Suffix[code];
        code = Prefix[code];
    }
    Stack[n++] = Suffix[code];
    while (n > 0)
        Output(Stack[--n]);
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
    // Once the table is full, NextCode is 4,096 and there is no code still being defined; without
    // the second test such a code would index past the tables.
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
    // A full table stays as it is and decoding goes on with 12-bit codes until a clear code
    // arrives.
    if (NextCode < MaxCodes) {
        Prefix[NextCode] = uint16_t(Previous);
        Suffix[NextCode] = first;
        First[NextCode] = First[Previous];
        ++NextCode;
        // TIFF writers change width one code early.
        if (NextCode + (tiffOrder ? 1 : 0) == (1 << Width) && Width < MaxBits)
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
    // A loop, because one byte can complete more than one code when they are 3 bits wide. Code may
    // change Width, so it is read afresh each round.
    while (BitCount >= Width) {
        const int code = int(Bits & ((1u << Width) - 1));
        Bits >>= Width;
        BitCount -= Width;
        if (!Code(code, false)) {
            Ended = true;
            return false;
        }
    }
    return true;
}

bool TLzwDecoder::LzwDecodeByteTiff(uint8_t byte)
{
    if (Ended)
        return false;
    // Read from the top: new bits go below the ones held.
    Bits |= uint32_t(byte) << (24 - BitCount);
    BitCount += 8;
    while (BitCount >= Width) {
        const int code = int(Bits >> (32 - Width));
        Bits <<= Width;
        BitCount -= Width;
        // False stands for the end code as well as for a damaged stream; the caller cannot tell
        // them apart here.
        if (!Code(code, true)) {
            Ended = true;
            return false;
        }
    }
    return true;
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
    // The reader's table is followed apart from the encoder's own, because it lags one entry
    // behind: after the first code the encoder has made 258, the reader nothing yet. The width of
    // a code has to follow the reader.
    ReaderNext = ClearCode + 2;
    ReaderWidth = FirstWidth(Root);
    ReaderFirst = true;
    // Without a leading clear code the reader must start with a fresh table by itself.
    if (writeClear)
        WriteCode(ClearCode);
    return !Error;
}

void TLzwEncoder::ResetTable()
{
    NextCode = ClearCode + 2;
    std::fill(Hash.begin(), Hash.end(), 0);
}

int TLzwEncoder::Find(uint16_t prefix, uint8_t suffix, uint32_t& slot) const
{
    // An entry holds this key above the 16 bits of its code, and 0 marks a free slot. Prefix 65
    // with suffix 66 gives 16,707.
    const uint64_t key = (uint64_t(prefix) << 8 | suffix) + 1;
    slot = uint32_t((key * 2654435761u) >> 8) & (HashSize - 1);
    // Probes onward from the hashed slot. It ends only because the table always keeps free slots,
    // and on -1 slot is where Byte can store the new pair.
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
    // The first failed write is remembered, and the writer is not called again.
    if (Error)
        return;
    if (!Writer || !Writer(b))
        Error = true;
}

void TLzwEncoder::WriteCode(int code)
{
    const int width = ReaderWidth;
    if (TiffOrder) {
        // At most 7 bits wait from before and a code has at most 12, so the 32 bits never
        // overflow.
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
        ReaderNext = ClearCode + 2;
        ReaderWidth = FirstWidth(Root);
        ReaderFirst = true;
        return;
    }
    if (code == EndCode)
        return;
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
        // The current string goes out before the clear code, since the reader needs the old table
        // to read it. The new pair is not stored; its byte starts the next string.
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

// Writes the string still held, the end code and the last bits, filled up with zeros to a byte. It
// also frees the hash table, so a new Init is needed before more bytes are fed.
bool TLzwEncoder::Finish()
{
    if (Current != None)
        WriteCode(Current);
    Current = None;
    WriteCode(EndCode);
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
