// Lzw.h — the program's LZW coder with codes of up to 12 bits, in the two bit
// orders in use: GIF (codes packed from the least significant bit, the width
// grows when the next free code reaches a power of two) and TIFF (packed from
// the most significant bit, the width grows one code earlier). Streaming both
// ways: bytes are fed one at a time and results leave through a callback, so
// readers decode straight from file chunks and writers encode into a file.
// Maps of versions 6 to 8, the PDF import and the GIF export use it; TIFF
// files are read and written by libtiff.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

class TLzwDecoder {
public:
    using TOutput = std::function<void(uint8_t)>;
    // Takes the string of one code at a time: for callers that copy in bulk.
    using TBlockOutput = std::function<void(const uint8_t* bytes, int count)>;

    // Starts a stream: root code size 1 to 8 bits (8 for bytes, and always 8
    // in the TIFF order); each decoded byte goes to output.
    void LzwDecodeInit(int rootCodeSize, TOutput output);
    void LzwDecodeInit(int rootCodeSize, TBlockOutput output);
    // Decodes into out; bytes past capacity are dropped (counted all the same).
    void LzwDecodeInit(int rootCodeSize, uint8_t* out, size_t capacity);
    // The bytes decoded since the Init.
    size_t LzwDecodedCount() const { return Count; }
    // Feed one byte of the stream in GIF or TIFF bit order. False when the
    // end code has arrived or a code beyond the next free one (the stream is
    // damaged); feed no more then.
    bool LzwDecodeByteGif(uint8_t byte);
    bool LzwDecodeByteTiff(uint8_t byte);
    // Feed many bytes; the result is that of the last byte fed.
    bool LzwDecodeBytesGif(const uint8_t* bytes, size_t count);
    bool LzwDecodeBytesTiff(const uint8_t* bytes, size_t count);

private:
    static constexpr int MaxCodes = 4096;
    static constexpr int MaxBits = 12;

    template <bool TiffOrder>
    bool Feed(uint8_t byte);
    bool Code(int code, bool tiffOrder);
    void Reset();
    // Writes the string of code, first byte first, with extra after it when >= 0.
    void Emit(int code, int extra = -1);

    TOutput Output;
    TBlockOutput BlockOutput;
    uint8_t* Out = nullptr;
    size_t Capacity = 0;
    size_t Count = 0;
    int Root = 8;
    int ClearCode = 256;
    int EndCode = 257;
    int NextCode = 258;
    int Width = 9;
    int Previous = -1;
    uint32_t Bits = 0;
    int BitCount = 0;
    bool Ended = false;
    uint16_t Prefix[MaxCodes] = {};
    uint8_t Suffix[MaxCodes] = {};
    uint8_t First[MaxCodes] = {};
    uint16_t Length[MaxCodes] = {};
    uint8_t Stack[MaxCodes + 1] = {};
};

class TLzwEncoder {
public:
    // Takes one output byte; false stops the job (nothing more is written).
    using TWriter = std::function<bool(uint8_t)>;

    // GIF order with root size 1 to 8; with writeClear the stream starts with
    // the clear code. False when the writer refused.
    bool LzwEncodeInitGif(int rootCodeSize, TWriter writer, bool writeClear);
    bool LzwEncodeByteGif(uint8_t byte);
    // Writes the pending code and the end code and the last partial byte.
    bool LzwEncodeFinishGif();

    // TIFF order, root size 8; always starts with the clear code.
    bool LzwEncodeInitTiff(TWriter writer);
    bool LzwEncodeByteTiff(uint8_t byte);
    bool LzwEncodeFinishTiff();

private:
    static constexpr int MaxCodes = 4096;
    static constexpr uint16_t None = 4096;
    // Open addressing over (prefix, suffix); every pair is in the table at
    // most once, so the look-up finds what a search of the table would.
    static constexpr int HashSize = 1 << 14;

    bool Init(int root, bool tiffOrder, TWriter writer, bool writeClear);
    bool Byte(uint8_t byte);
    bool Finish();
    void ResetTable();
    int Find(uint16_t prefix, uint8_t suffix, uint32_t& slot) const;
    void WriteCode(int code);
    void PutByte(uint8_t b);

    TWriter Writer;
    bool TiffOrder = false;
    bool Error = false;
    int Root = 8, ClearCode = 256, EndCode = 257;
    int NextCode = 258;
    uint16_t Current = None;
    // The reader's table, one entry behind this one: codes are written with
    // the width it will read them with.
    int ReaderNext = 258, ReaderWidth = 9;
    bool ReaderFirst = true;
    uint32_t Pending = 0;
    int PendingBits = 0;
    std::vector<uint64_t> Hash;   // (prefix << 8 | suffix) + 1, shifted by 16, | code; 0 empty
};
